#include "tools/tecsim/TecSimTec1350Reports.h"

#include <QTime>
#include <cstdint>

#include "tools/tecsim/TecSimModels.h"

namespace TecSimTec1350Reports {

namespace {

using namespace TecSimModels;
using namespace TecSimModels::Framing;

// Offsets of the frame less the two bytes of DLE STX: where they sit in a body.
constexpr int kBody = 2;
constexpr int kRecords = 25 - kBody;

QByteArray Block(const TTecSim::TRequest& request, int index, uint8_t type, const QByteArray& records) {
  const char code = request.Code.isEmpty() ? ' ' : request.Code.at(0);
  QByteArray body = TTecSim::BlockBody1350(code, index, type, records, 0, '1');
  // The register echoes the mode letter of the request.
  body[9 - kBody] = request.Mode;
  return body;
}

QByteArray Header(const TTecSim::TRequest& request, int zCounter) {
  QByteArray body = Block(request, 2, 0x22, QByteArray(18, '\0'));
  Put(body, 12 - kBody, Bcd(42, 2));
  body[14 - kBody] = 7;
  Put(body, 16 - kBody, Bcd(261217, 3));
  Put(body, 23 - kBody, Bcd(1, 3));
  Put(body, body.size() - 2, Bcd(zCounter, 2));
  return body;
}

// The "$" block: no record, the counter in its last two bytes.
QByteArray Last(const TTecSim::TRequest& request, int index, int zCounter) {
  QByteArray body = Block(request, index, 0x24, QByteArray());
  Put(body, body.size() - 2, Bcd(zCounter, 2));
  return body;
}

// The whole answer: the first part, the header, Data in blocks of PerBlock
// bytes, the "$" block.
std::vector<QByteArray> Answer(const TTecSim::TRequest& request, int zCounter, const QByteArray& data, int perBlock) {
  std::vector<QByteArray> bodies{Block(request, 1, 0x26, QByteArray(4, '\0')), Header(request, zCounter)};
  int index = 3;
  for (qsizetype at = 0; at < data.size(); at += perBlock) bodies.push_back(Block(request, index++, 0x20, data.mid(at, perBlock)));
  bodies.push_back(Last(request, index, zCounter));
  return bodies;
}

// A 16-byte item: 5 bytes not read, the amount, the count.
QByteArray Item(int64_t cents, int64_t count, char kind = '\0') {
  QByteArray r(16, '\0');
  r[0] = kind;
  Put(r, 5, SignedBcd(cents, 6));
  Put(r, 11, SignedBcd(count, 5));
  return r;
}

// --- the financial and clerk reports: items at their slots ---

// A column and the slot of its item in the daily and the periodic record
// (-1: the area has no such item), and what it holds: 'A' amount / 100, 'C'
// count, 'H' count / 100, 'W' count / 100 kept whole, 'G' a grand total.
struct TSpot {
  const char* column;
  int daily;
  int periodic;
  char from;
};

QVariant SpotValue(const TSpot& s, bool periodic, int base) {
  const int slot = periodic ? s.periodic : s.daily;
  if (slot < 0) return {};
  // The periodic record's totals are the register's others.
  const int b = periodic ? base + 100 : base;
  switch (s.from) {
    case 'A':
      return Cents(Amount(b, slot));
    case 'C':
      return static_cast<double>(Count(slot));
    case 'H':
      return Cents(Count(slot));
    case 'W':
      return Whole(Count(slot), 100);
    default:
      return Cents(GrandTotal(slot));
  }
}

const TSpot kFinancialSpots[] = {
    {"GT Amount", 0, -1, 'G'},      {"Net GT Amount", 1, -1, 'G'},   {"GS Amount", 2, 0, 'A'},
    {"GS Count", 2, 0, 'H'},        {"NS Count", 5, 3, 'W'},         {"Ex Gst Amount", 11, 9, 'A'},
    {"Cash Id Amount", 27, 25, 'A'}, {"Check Id Count", 28, -1, 'C'}, {"Scpn Count", 40, 32, 'C'},
    {"Neg DP Count", 41, 33, 'W'},   {"Trf Gt Amount", 46, -1, 'A'},  {"EX CUS Count", 59, 48, 'C'},
    {"GST Ex Amount", 60, 49, 'A'},  {"Nns Amount", 67, 56, 'A'},     {"Cur04 Count", 71, -1, 'C'},
    {"NS Ctr Count", 72, -1, 'W'},   {"Vali Count", 73, -1, 'C'},
};
constexpr int kFinancialDaily = 74, kFinancialPeriodic = 57;

const TSpot kClerkSpots[] = {
    {"GS Amount", 0, 0, 'A'},      {"GS Count", 0, 0, 'H'},     {"NS Tax Count", 2, 2, 'H'},
    {"Media Count", 4, 4, 'C'},    {"Nns Amount", 5, 5, 'A'},   {"Cash Id Amount", 6, -1, 'A'},
    {"FS Id Count", 11, -1, 'C'},  {"Neg1 Amount", 12, 6, 'A'}, {"Tax Amount", 15, 9, 'A'},
};
constexpr int kClerkDaily = 16, kClerkPeriodic = 10;
constexpr int kClerkCode = 3;
constexpr int kClerkBase = 7;

// Items 0 to Count - 1 of a record; the daily financial record's first two
// are grand totals (a 9-byte amount).
QByteArray Items(int base, int count, bool grandTotals) {
  QByteArray r;
  for (int s = 0; s < count; ++s) {
    if (grandTotals && s < 2) {
      QByteArray grand(16, '\0');
      Put(grand, 5, SignedBcd(GrandTotal(s), 9));
      r += grand;
    } else {
      r += Item(Amount(base, s), Count(s));
    }
  }
  return r;
}

std::vector<QByteArray> Financial(const TTecSim::TRequest& request, int zCounter, bool periodic) {
  // The slices of blocks 3 to 8 (daily) or 3 to 7 (periodic), 224 bytes each.
  const QByteArray record = periodic ? Items(100, kFinancialPeriodic, false) : Items(0, kFinancialDaily, true);
  return Answer(request, zCounter, record.leftJustified(224 * (periodic ? 5 : 6), '\0'), 224);
}

std::vector<QByteArray> Clerk(const TTecSim::TRequest& request, int zCounter, bool periodic) {
  QByteArray record(16, '\0');
  Put(record, 4, Bcd(kClerkCode, 1));
  record += periodic ? Items(kClerkBase + 100, kClerkPeriodic, false) : Items(kClerkBase, kClerkDaily, false);
  // Daily: blocks 3 and 4; periodic: block 3 alone.
  return Answer(request, zCounter, record.leftJustified(224 * (periodic ? 1 : 2), '\0'), 224);
}

// --- the 16-byte reports: records and the rows they make ---

struct TData {
  std::vector<QByteArray> records;
  std::vector<TRow> rows;
};

// The number the reader gives record R of a report of 14 records a block:
// (block - 1) x 14 + index - 1 for the departments, (block - 3) x 14 + index
// + 1 for the others, blocks counted from 3.
double DeptNumber(size_t r) {
  return static_cast<double>(14 * (2 + r / 14) + r % 14) - 1;
}
double Number(size_t r) {
  return static_cast<double>(14 * (r / 14) + r % 14 + 1);
}

constexpr int kDepts = 5, kGroups = 3, kThirds = 2;

TData Dept() {
  TData d;
  auto row = [&d](const char* type, QVariant code = {}, QVariant gs = {}, QVariant amount = {}, QVariant count = {}) {
    d.rows.push_back({{"Number", DeptNumber(d.records.size() - 1)}, {"Data Type", QString::fromLatin1(type)},
                      {"Code", code}, {"GS Count", gs}, {"DP Amount", amount}, {"DP Count", count}});
  };
  auto marker = [&](uint8_t level, int code) {
    QByteArray m = Rec('4');
    m[2] = static_cast<char>(level);
    Put(m, 4, Bcd(code, 1));
    d.records.push_back(m);
    row("0");
  };
  for (int n = 1; n <= kDepts; ++n) {
    marker(0x03, n);
    QByteArray customers = Rec('1');
    customers[1] = '\xFE';
    Put(customers, 12, SignedBcd(10 * n, 4));
    d.records.push_back(customers);
    row("0");
    d.records.push_back(Item(Amount(20, n), Count(n), '1'));
    row("1", double(n), double(10 * n), Cents(Amount(20, n)), Whole(Count(n), 100));
  }
  for (int g = 1; g <= kGroups; ++g) {
    marker(0x02, g);
    QByteArray total = Rec('1');
    Put(total, 6, SignedBcd(Amount(30, g), 5));
    Put(total, 11, SignedBcd(Count(g), 5));
    d.records.push_back(total);
    row("2", double(g), {}, Cents(Amount(30, g)), Whole(Count(g), 100));
  }
  for (int k = 1; k <= kThirds; ++k) {
    marker(0x70, k);
    QByteArray pending = Rec('1');
    pending[4] = '\x8D';
    Put(pending, 6, SignedBcd(500 + k, 5));
    d.records.push_back(pending);
    row("0");
    QByteArray total = Rec('1');
    total[4] = '\x8E';
    Put(total, 11, SignedBcd(Count(k), 5));
    d.records.push_back(total);
    // The third section keeps its amount as the register counts it.
    row("3", double(k), {}, double(500 + k), Whole(Count(k), 100));
  }
  return d;
}

TData Hourly() {
  TData d;
  for (int h = 9; h <= 14; ++h) {
    QByteArray marker = Rec('4');
    Put(marker, 14, Bcd(h * 100 + 30, 2));
    d.records.push_back(marker);
    QByteArray sales = Rec('1');
    Put(sales, 5, SignedBcd(Amount(40, h), 6));
    Put(sales, 12, SignedBcd(h * 3, 4));
    d.records.push_back(sales);
    d.rows.push_back({{"Number", Number(d.records.size() - 1)}, {"Code", QTime(h, 30)},
                      {"Amt", Cents(Amount(40, h))}, {"Cust Cnt", double(h * 3)}});
  }
  return d;
}

TData Plu(bool byDept) {
  TData d;
  for (int code : PluCodes()) {
    QByteArray marker = Rec('4');
    Put(marker, 14, Bcd(code, 2));
    d.records.push_back(marker);
    d.records.push_back(Item(Amount(50, code), Count(code), '1'));
    TRow row{{"Number", Number(d.records.size() - 1)}, {"Code", double(code)}, {"Amt", Cents(Amount(50, code))},
             {"Item", Cents(Count(code))}};
    // The register's PLU table links PLU N to department N; a code it does not hold to none.
    if (byDept) row["Link Dept"] = double(code <= 25 ? code : 0);
    d.rows.push_back(row);
  }
  return d;
}

std::vector<QByteArray> Records(const TTecSim::TRequest& request, int zCounter, const TData& data) {
  QByteArray bytes;
  for (const QByteArray& r : data.records) bytes += r;
  return Answer(request, zCounter, bytes, 16 * 14);
}

constexpr int kMediaItems = 11;

std::vector<TRow> SpotRows(const TSpot* spots, size_t count, bool periodic, int base) {
  TRow row;
  for (size_t i = 0; i < count; ++i) row[QString::fromLatin1(spots[i].column)] = SpotValue(spots[i], periodic, base);
  return {row};
}

}  // namespace

const std::vector<TReport>& Reports() {
  static const std::vector<TReport> reports{
      {"Clerk", 0x0A, false}, {"Dept", 0x03, false},      {"Financial", 0x07, false}, {"Hourly", 0x06, false},
      {"Media", ')', false},  {"PLU", 0x05, false},       {"PLU By Dept", 0x05, false},
      {"Clerk", 0x0A, true},  {"Financial", 0x07, true},
  };
  return reports;
}

const std::vector<int>& PluCodes() {
  static const std::vector<int> codes{3, 7, 12, 25, 40};
  return codes;
}

QByteArray Frame(const QByteArray& body) {
  return QByteArray("\x10\x02", 2) + body + QByteArray("\x10\x03\x00", 3);
}

std::vector<TRow> ExpectedRows(const TReport& report) {
  switch (report.Code) {
    case 0x07:
      return SpotRows(kFinancialSpots, std::size(kFinancialSpots), report.Periodic, 0);
    case 0x0A: {
      std::vector<TRow> rows = SpotRows(kClerkSpots, std::size(kClerkSpots), report.Periodic, kClerkBase);
      rows[0]["Code"] = double(kClerkCode);
      rows[0]["Number"] = report.Periodic ? 1.0 : 2.0;
      return rows;
    }
    case 0x03:
      return Dept().rows;
    case 0x06:
      return Hourly().rows;
    case ')': {
      TRow row;
      const char* const items[kMediaItems] = {"Media",  "Cash Id", "Check Id", "Chg Id", "Misc Id", "CPN Id",
                                              "FS Id",  "Cur1",    "Cur2",     "Cur3",   "Cur4"};
      for (int k = 0; k < kMediaItems; ++k) {
        row[QString::fromLatin1(items[k]) + QStringLiteral(" Amount")] = Cents(Amount(60, k));
        if (k != 1) row[QString::fromLatin1(items[k]) + QStringLiteral(" Count")] = double(Count(k));
      }
      return {row};
    }
    default:
      return Plu(report.Name != QLatin1StringView("PLU")).rows;
  }
}

std::vector<QByteArray> Report(const TTecSim::TRequest& request, int zCounter) {
  // The totals of a read and reset went with its first pass.
  if (request.Second) return {Block(request, 1, 0x26, QByteArray(4, '\0'))};
  const char code = request.Code.isEmpty() ? 0 : request.Code.at(0);
  const bool periodic = request.Mode == 'A' || request.Mode == 'C';
  switch (code) {
    case 0x07:
      return Financial(request, zCounter, periodic);
    case 0x0A:
      return Clerk(request, zCounter, periodic);
    case 0x03:
      return Records(request, zCounter, Dept());
    case 0x06:
      return Records(request, zCounter, Hourly());
    case ')': {
      QByteArray record;
      for (int k = 0; k < kMediaItems; ++k) record += Item(Amount(60, k), Count(k));
      return Answer(request, zCounter, record, 176);
    }
    case 0x05:
      return Records(request, zCounter, Plu(false));
    default:
      return TTecSim::DefaultReport1350(request, zCounter);
  }
}

void Serve(TTecSim& sim) {
  sim.SetReportAnswer([](const TTecSim::TRequest& request, int zCounter) { return Report(request, zCounter); });
}

}  // namespace TecSimTec1350Reports
