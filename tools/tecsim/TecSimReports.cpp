/*
 * Builds two sales reports, by department and by PLU, as lists of block bodies. DeptReport and
 * PluReport compute their lines, turn each into a fixed-size record and pass the records to
 * RecordBlocks, which cuts them into numbered blocks between a header and an end block. Each block
 * is first laid out as a whole line frame and then trimmed by Body, so the offsets used here count
 * from the frame's start. No state is kept between calls; the counter comes from the caller.
 */
#include "tools/tecsim/TecSimReports.h"

#include <cstdlib>

#include "tools/tecsim/TecSimModels.h"

namespace TecSimModels {

namespace Framing {

constexpr int kHeaderBytes = 30;  // before a report block's record

QByteArray Bytes(std::initializer_list<int> values) {
  QByteArray out;
  for (int v : values) out += static_cast<char>(v);
  return out;
}

// Fills from the last byte back, two digits a byte: 1234 in 3 bytes gives 00 12 34. Digits that do
// not fit are lost from the top, and a negative value gives zeros.
QByteArray Bcd(int64_t value, int bytes) {
  QByteArray out(bytes, '\0');
  for (int i = bytes - 1; i >= 0 && value > 0; --i) {
    const int low = static_cast<int>(value % 10);
    value /= 10;
    const int high = static_cast<int>(value % 10);
    value /= 10;
    out[i] = static_cast<char>((high << 4) | low);
  }
  return out;
}

QByteArray SignedBcd(int64_t value, int bytes) {
  const bool negative = value < 0;
  const int64_t magnitude = std::llabs(value);
  // Times ten leaves the last low nibble free for the sign: -1234 in 3 bytes goes from 12340 to 01
  // 23 40, then 01 23 4D.
  QByteArray out = Bcd(magnitude * 10, bytes);
  out[bytes - 1] = static_cast<char>((static_cast<uint8_t>(out.at(bytes - 1)) & 0xF0) | (negative ? 0x0D : 0x0C));
  return out;
}

void Put(QByteArray& frame, int at, const QByteArray& bytes) {
  frame.replace(at, bytes.size(), bytes);
}

double Cents(int64_t cents) {
  return static_cast<double>(cents) / 100;
}

// Division cuts toward zero, so twice the remainder decides whether to step away from it: 5 / 2
// stays 2, 7 / 2 becomes 4, -7 / 2 becomes -4. The divisor has to be above zero.
double Whole(int64_t value, int64_t divisor) {
  int64_t q = value / divisor;
  const int64_t twice = 2 * (value % divisor);
  if (twice > divisor || (twice == divisor && q % 2 != 0)) ++q;
  if (twice < -divisor || (twice == -divisor && q % 2 != 0)) --q;
  return static_cast<double>(q);
}

QByteArray Rec(char kind) {
  QByteArray r(16, '\0');
  r[0] = kind;
  return r;
}

QByteArray ReportBody(const TTecSim::TRequest& request, int index, char mark, const QByteArray& record) {
  QByteArray frame(kHeaderBytes, '\0');
  frame[2] = '\x01';
  frame[3] = '\xF0';
  frame[4] = '1';
  // A full block, fourteen 16-byte or seven 32-byte records, holds 224 record bytes and gives 239
  // here. Above 240 record bytes the value would wrap.
  frame[5] = static_cast<char>((record.size() + 15) & 0xFF);
  Put(frame, 6, TTecSim::ReportBlockDigits(index));
  frame[8] = '3';
  frame[9] = request.Mode;
  frame[10] = request.Code.isEmpty() ? ' ' : request.Code.at(0);
  frame[11] = '8';
  frame[12] = mark;
  Put(frame, 13, QByteArray("\x00\x01\x00\x00\x00\x00\x10\x00", 8));
  frame += record;
  frame += QByteArray(3, '\0');  // where DLE ETX and the check byte go
  return frame;
}

QByteArray Body(const QByteArray& frame) {
  return frame.mid(2, frame.size() - 5);
}

QByteArray HeaderBlock(const TTecSim::TRequest& request, int zCounter) {
  QByteArray frame = ReportBody(request, 0, 'S', QByteArray(16, '\0'));
  // Overwrites the last of the eight fixed bytes ReportBody put at 13 to 20, so the date has to go
  // in afterwards.
  Put(frame, 20, Bcd(20261217, 4));
  Put(frame, 27, Bcd(1, 3));
  Put(frame, frame.size() - 10, Bcd(zCounter, 2));
  return Body(frame);
}

QByteArray EndBlock(const TTecSim::TRequest& request, int index, int zCounter) {
  QByteArray frame = ReportBody(request, index, 'E', QByteArray());
  // Without a record the frame is 33 bytes long, so the counter takes offsets 23 and 24. Two bytes
  // keep its last four digits.
  Put(frame, frame.size() - 10, Bcd(zCounter, 2));
  return Body(frame);
}

}  // namespace Framing

using namespace Framing;

namespace {

// The 16 bytes of a total item: 5 not read, the amount and the count.
QByteArray TotalItem(int64_t amount, int64_t count) {
  return QByteArray(5, '\0') + SignedBcd(amount, 6) + SignedBcd(count, 5);
}

// Records cut into blocks of PerBlock records, after the header and before the end block.
std::vector<QByteArray> RecordBlocks(const TTecSim::TRequest& request, int zCounter,
                                     const std::vector<QByteArray>& records, int perBlock) {
  std::vector<QByteArray> bodies{HeaderBlock(request, zCounter)};
  const int count = static_cast<int>(records.size());
  // The header block took index 0 and the end block takes the number after the data: 15 records at
  // 14 a block give blocks 0 to 3.
  int index = 1;
  for (int first = 0; first < count; first += perBlock) {
    QByteArray data;
    for (int r = first; r < std::min(count, first + perBlock); ++r) data += records[static_cast<size_t>(r)];
    bodies.push_back(Body(ReportBody(request, index++, 'M', data)));
  }
  bodies.push_back(EndBlock(request, index, zCounter));
  return bodies;
}

// The department's lines: zero where it sold nothing and on its coupon and
// negative department lines.
bool DeptLineZero(int code, int kind) {
  return !DeptSold(code) || kind == static_cast<int>(TDeptTotal::SCPN) || kind == static_cast<int>(TDeptTotal::NegDP);
}

// The character at +4 of a department's lines after its gross sales.
constexpr char kDeptTotalMarks[kDeptLineKinds] = {0, 'R', 0x10, 'c', 'Z', 'g', 'a', 0x02, 0x0F};

}  // namespace

bool DeptSold(int code) {
  return code % 4 != 0;
}

std::vector<TDeptLine> DeptLines(int zCounter) {
  std::vector<TDeptLine> lines;
  for (int code = 1; code <= kDepts; ++code)
    for (int kind = 0; kind < kDeptLineKinds; ++kind) {
      const bool zero = DeptLineZero(code, kind);
      lines.push_back({static_cast<TDeptTotal>(kind), code, zero ? 0 : Amount(code, kind), zero ? 0 : Count(kind)});
    }
  for (int group = 1; group <= kGroups; ++group) {
    // Group and major-group figures come straight from the rule; they are not sums of the
    // department lines above.
    lines.push_back({TDeptTotal::GpGS, group, Amount(20 + group, 0), Count(0)});
    lines.push_back({TDeptTotal::GpTL, group, Amount(20 + group, 1), Count(1)});
  }
  for (int major = 1; major <= kMajorGroups; ++major) {
    lines.push_back({TDeptTotal::MgpGS, major, Amount(30 + major, 0), Count(0)});
    lines.push_back({TDeptTotal::MgpTL, major, Amount(30 + major, 1), Count(1)});
  }
  lines.push_back({TDeptTotal::Reset, 0, 0, zCounter});
  return lines;
}

QByteArray DeptLineRecord(const TDeptLine& line) {
  QByteArray record = TotalItem(line.Amount, line.Count);
  const int kind = static_cast<int>(line.Total);
  const QByteArray code = Bcd(line.Code, 1);
  switch (line.Total) {
    case TDeptTotal::GS:
      record[0] = '3';
      record[2] = '\x03';
      Put(record, 4, code);
      break;
    case TDeptTotal::GpGS:
    case TDeptTotal::MgpGS:
      record[0] = '3';
      record[2] = line.Total == TDeptTotal::GpGS ? '\x02' : '\x01';
      Put(record, 4, code);
      break;
    case TDeptTotal::GpTL:
    case TDeptTotal::MgpTL:
      record[0] = '1';
      record[2] = line.Total == TDeptTotal::GpTL ? '\x02' : '\x01';
      // The group's number is not in this record, so only its place, right after that group's
      // gross line, tells which group it belongs to.
      record[4] = 'Q';
      break;
    case TDeptTotal::Reset:
      record[0] = '6';
      break;
    default:
      record[0] = '1';
      record[2] = '\x03';
      // Indexed by the enumerator, so kDeptTotalMarks has to keep the order of TDeptTotal. Entry 0
      // is not reached, as GS has its own case.
      record[4] = kDeptTotalMarks[kind];
      break;
  }
  return record;
}

int64_t PluCode(int n) {
  return 4900000 + int64_t{n} * 7;
}

int PluDept(int n) {
  return n % 10 + 1;
}

std::vector<TPluLine> PluLines() {
  std::vector<TPluLine> lines;
  for (int n = 1; n <= kPlus; ++n) {
    const bool zero = n % 5 == 0;
    lines.push_back({n, PluCode(n), PluDept(n), zero ? 0 : Amount(n, n - 1), zero ? 0 : Count(n - 1)});
  }
  return lines;
}

QByteArray PluLineRecord(const TPluLine& line) {
  QByteArray record(32, '\0');
  Put(record, 4, Bcd(line.Dept, 1));
  Put(record, 9, Bcd(line.Code, 7));
  // From +16 on the entry is laid out like TotalItem: the amount at 16 + 5, the count at 16 + 11.
  Put(record, 21, SignedBcd(line.Amount, 6));
  Put(record, 27, SignedBcd(line.Quantity, 5));
  return record;
}

std::vector<QByteArray> DeptReport(const TTecSim::TRequest& request, int zCounter) {
  std::vector<QByteArray> records;
  for (const TDeptLine& line : DeptLines(zCounter)) records.push_back(DeptLineRecord(line));
  return RecordBlocks(request, zCounter, records, kDeptRecordsPerBlock);
}

std::vector<QByteArray> PluReport(const TTecSim::TRequest& request, int zCounter) {
  std::vector<QByteArray> records;
  for (const TPluLine& line : PluLines()) records.push_back(PluLineRecord(line));
  return RecordBlocks(request, zCounter, records, kPlusPerReportBlock);
}

}  // namespace TecSimModels
