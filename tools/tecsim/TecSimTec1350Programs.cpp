/*
 * Generates fixed, repeatable program tables for the simulated register and turns them into its
 * replies. Small functions compute each record from its number, and the finished tables are built
 * once and shared by the lookups. Serve cuts each table into numbered, typed block bodies and
 * hands them to the simulator under the table's code. SentRecords goes the other way, stripping
 * head and trailer from data frames so that the joined records can be compared with a table.
 */
#include "tools/tecsim/TecSimTec1350Programs.h"

#include <algorithm>
#include <functional>

#include "tools/tecsim/TecSimReports.h"

namespace TecSimTec1350Programs {

namespace {

using TecSimModels::Framing::Bcd;
using TecSimModels::Framing::Bytes;

constexpr char kSpace = '\xA9';
// The head of a block: 23 bytes after DLE STX, and 8 more in the first block
// the PC sends.
constexpr int kHead = 2 + 23;
constexpr int kFirstExtra = 8;

// A time of the day, hours and minutes in BCD.
QByteArray Time(int n) {
  // The remainders keep both parts valid times: n = 5 gives 35 % 24 = 11 and 65 % 60 = 5, so
  // 11:05.
  return Bcd((n * 7) % 24, 1) + Bcd((n * 13) % 60, 1);
}

TProgram Table(const char* name, char code, int recSize, int perBlock, int count,
               const std::function<QByteArray(int)>& record) {
  // RecSize is only stored, never checked against what the record function returns, so change the
  // two together.
  TProgram p{name, code, recSize, perBlock, {}};
  for (int n = 1; n <= count; ++n) p.Records.push_back(record(n));
  return p;
}

// A name of Width bytes: Stem, the number, and bytes that test the code: F
// (0x10), the backslash (0x40) and e acute (0xA3) take turns.
QByteArray Name(const char* stem, int n, int width) {
  static const QByteArray kTails[] = {QByteArray("\x10", 1), QByteArray("\x40", 1), QByteArray("\xA3", 1)};
  // The tail directly follows the number, so stem and number must leave one byte of the width free
  // or Text cuts it off.
  return Text((QByteArray(stem) + QByteArray::number(n)).constData(), width, kTails[n % 3]);
}

QByteArray Dept(int n) {
  // The pieces add up to the table's 18 bytes. Each remainder keeps its value within the digits
  // its BCD field holds.
  return Bcd(n, 1) + Bytes({(n * 37) % 256}) + Bcd(n % 10, 1) + Bcd(n % 15 + 1, 1) + Bytes({0}) +
         Bcd(n * 125 % 10000, 2) + Bcd(int64_t(n) * 12345 % 1000000, 3) + Name("DEPT", n, 8);
}

QByteArray HrRange(int n) {
  return n % 4 == 0 ? Bytes({0xFF, 0x00}) : Time(n);
}

QByteArray Other(int) {
  return Bcd(1, 1) + Bcd(2, 1) + Bcd(3, 1) + Bcd(4, 1) + Bcd(5, 1) + Bcd(6, 1) + Bcd(7, 1) + Bcd(123456, 3) +
         Bcd(150, 2) + Bcd(15, 1) + Bcd(725, 2);
}

// Taxes 1 to 3 on, ending at 40, 50 and 60 with increases 1, 2 and 3: they
// reach brackets 6, 12 and 18; the brackets past them are FF FF.
QByteArray Tax(int) {
  // 32 bytes of settings come before 64 brackets of two bytes, which makes the 160 of the table.
  QByteArray r = Bytes({0x24, 5, 0x24, 6, 0x24, 40}) + Bcd(25, 2) + Bcd(1, 2) + Bcd(82500, 3) + Bytes({0x24, 50}) +
                 Bcd(50, 2) + Bcd(2, 2) + Bcd(60000, 3) + Bytes({0x24, 60}) + Bcd(75, 2) + Bcd(3, 2) +
                 Bcd(12500, 3) + Bytes({0});
  for (int k = 1; k <= 64; ++k) r += k <= 18 ? Bcd(k * 11, 2) : Bytes({0xFF, 0xFF});
  return r;
}

}  // namespace

QByteArray Text(const char* text, int width, const QByteArray& tail) {
  QByteArray out;
  for (const char* c = text; *c; ++c) {
    if (*c >= '0' && *c <= '9')
      out += static_cast<char>(*c - '0');
    else if (*c >= 'A' && *c <= 'Z')
      out += static_cast<char>(0x0B + (*c - 'A'));
    else
      out += kSpace;
  }
  out += tail;
  // Cutting before filling keeps the fill count from going negative.
  out = out.left(width);
  return out + QByteArray(width - out.size(), kSpace);
}

QByteArray PluRecord(int n, int cents) {
  // The remainder of n by 4 lands in the top two bits of its byte: n = 3 gives 0xC0.
  return Bcd(n, 2) + Bcd(n % 100, 1) + Name("PLU", n, 12) + Bytes({(n % 4) << 6}) + Bcd(cents, 3) + Bcd(n % 10, 1);
}

const std::vector<TProgram>& Programs() {
  // Built on the first call and kept until the program ends, so the pointers the lookups return
  // stay valid.
  static const std::vector<TProgram> programs{
      Table("Cash Key Price", '\x92', 9, 1, 1, [](int) { return Bcd(1234, 3) + Bcd(50000, 3) + Bcd(999999, 3); }),
      Table("Non-Taxable Amount Limit", '\x86', 2, 1, 1, [](int) { return Bcd(1250, 2); }),
      Table("Clerk", 'K', 10, 8, 8, [](int n) { return Bcd(n, 2) + Name("CLERK", n, 8); }),
      Table("Department", '\x1A', 18, 12, 15, Dept),
      Table("Financial Report Name", '\x0E', 8, 29, 77, [](int n) { return Name("FIN", n, 8); }),
      Table("Foreign Currency", 'X', 5, 4, 4, [](int n) { return Bcd(int64_t(n) * 1234567, 5); }),
      Table("Group", '\x10', 9, 15, 15, [](int n) { return Bcd(n, 1) + Name("GRP", n, 8); }),
      Table("Hourly Range Table", 'L', 2, 24, 24, HrRange),
      Table("Other", 'y', 15, 1, 1, Other),
      Table("PLU", 'm', 20, 11, 25, [](int n) { return PluRecord(n, n * 101); }),
      Table("Percent Rate", '[', 3, 2, 2, [](int n) { return Bcd(n * 12500, 3); }),
      Table("Print Line Item Name", '\x0F', 8, 25, 25, [](int n) { return Name("LINE", n, 8); }),
      Table("Store/Commercial Message", '#', 24, 7, 7, [](int n) { return Name("THANK YOU ", n, 24); }),
      Table("System Options", '1', 1, 30, 30, [](int n) { return Bytes({(n * 53) % 256}); }),
      Table("Tax Table", '\x85', 160, 1, 1, Tax),
      // The register's 171 keys, and the PLU codes of its preset keys.
      Table("Keyboard", '^', 1, 129, 171, [](int n) { return Bytes({(n * 41) % 256}); }),
      Table("PLU Preset Code", '\x1E', 2, 116, 258, [](int n) { return Bcd(1000 + n * 7, 2); }),
  };
  return programs;
}

const TProgram* ProgramNamed(const QString& name) {
  for (const TProgram& p : Programs())
    if (name == QLatin1StringView(p.Name)) return &p;
  return nullptr;
}

const TProgram* ProgramCoded(char code) {
  for (const TProgram& p : Programs())
    if (p.Code == code) return &p;
  return nullptr;
}

std::vector<QByteArray> Answer(const TProgram& program) {
  std::vector<QByteArray> bodies;
  const size_t count = program.Records.size();
  const size_t per = static_cast<size_t>(std::max(1, program.PerBlock));
  // Rounds up, so 25 PLUs at 11 a block make blocks of 11, 11 and 3. An empty table still gets one
  // block without records.
  const size_t blocks = std::max<size_t>(1, (count + per - 1) / per);
  for (size_t b = 0; b < blocks; ++b) {
    QByteArray data;
    const size_t end = std::min(count, (b + 1) * per);
    for (size_t i = b * per; i < end; ++i) data += program.Records[i];
    // The single block must be tested first, as it is also block 0. Two blocks give 22 and 24 with
    // no 20 between.
    const uint8_t type = blocks == 1 ? 0x26 : b == 0 ? 0x22 : b + 1 == blocks ? 0x24 : 0x20;
    bodies.push_back(TTecSim::BlockBody1350(program.Code, static_cast<int>(b + 1), type, data,
                                            static_cast<int>(end - b * per)));
  }
  return bodies;
}

QByteArray SentRecords(const std::vector<QByteArray>& frames) {
  QByteArray out;
  for (const QByteArray& frame : frames) {
    // The 3 is the trailer: DLE, ETX and the check byte. Shorter frames add nothing.
    if (frame.size() < kHead + 3) continue;
    // Bytes 5 and 6 hold the block number, high byte first; block 1 has its records at offset 33,
    // the others at 25.
    const bool first = frame.at(5) == 0 && frame.at(6) == 1;
    const int start = kHead + (first ? kFirstExtra : 0);
    out += frame.mid(start, frame.size() - start - 3);
  }
  return out;
}

void Serve(TTecSim& sim) {
  // The answers are computed here, once per table, not at each request.
  for (const TProgram& p : Programs()) sim.SetProgram(QByteArray(1, p.Code), Answer(p));
}

}  // namespace TecSimTec1350Programs
