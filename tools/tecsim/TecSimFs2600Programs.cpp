/*
 * Builds canned program tables for the simulated register and cuts them into the data frames it
 * answers with. Small record builders turn a record number into fixed-layout bytes, so the same
 * number gives the same record on every run and expected values can be recomputed. Table collects
 * those records with their block sizes, and Programs holds the whole set, built once on first use.
 * Answer packs a program's records into typed block bodies, and Serve hands the bodies of every
 * program to a simulator under the program's code.
 */
#include "tools/tecsim/TecSimFs2600Programs.h"

#include <algorithm>
#include <functional>

#include "tools/tecsim/TecSimReports.h"

namespace TecSimFs2600Programs {

namespace {

using TecSimModels::Framing::Bcd;
using TecSimModels::Framing::Bytes;

// Register text of Width characters: Stem and the number N, blank-filled.
QByteArray Text(const char* stem, int n, int width) {
  // The number goes on before the cut, so a width too small for both loses the last digits first,
  // and records could then share a text.
  QByteArray text = QByteArray(stem) + QByteArray::number(n);
  text = text.left(width);
  return text + QByteArray(width - text.size(), ' ');
}

// A time of the day, an hour byte and a minute byte of BCD.
QByteArray Time(int n) {
  // Hour and minute wrap separately, so times don't rise with n: 5 gives 35 % 24 = 11 and 65 % 60
  // = 5, the bytes 11 05.
  return Bcd((n * 7) % 24, 1) + Bcd((n * 13) % 60, 1);
}

// FF holds no decimal digits, so this value can't be mistaken for one that Time makes, midnight
// included.
const QByteArray kNoTime = QByteArray::fromHex("FFFF");

// The fields add up to the 33 bytes given in the table: 3 of BCD, 16 of text, 3 zeros, 7 raw bytes
// and 4 zeros. The odd factors on the raw bytes keep each of them from repeating within 256
// records.
QByteArray Dept(int n) {
  return Bcd(n % 100, 1) + Bcd(n % 10, 1) + Bcd(n % 30, 1) + Text("DEPT ", n, 16) + QByteArray(3, '\0') +
         Bytes({(n * 37) % 256, (n * 53) % 256, 0, (n * 29) % 256, (n * 71) % 256, 0x43 + (n % 5) * 16, n % 2 ? 0x12 : 0}) +
         QByteArray(4, '\0');
}

// 30 bytes of fixed fields and six groups of 4 make 54. Every third record has the top bit set in
// the byte after the text; n % 128 leaves that bit free.
QByteArray Combo(int n) {
  QByteArray r = Bcd(n % 100, 1) + Bcd(n % 9, 1) + Text("COMBO ", n, 16) + Bytes({n % 128 | (n % 3 == 0 ? 0x80 : 0)}) + Time(n) + Time(n + 5) +
                 Bytes({n % 6}) + Bcd(int64_t(n) * 1250000, 5) + Bytes({(n * 37) % 256});
  for (int i = 1; i <= 6; ++i) r += Bytes({(n + i) % 3}) + Bcd(int64_t(n) * 1000 + i, 3);
  return r;
}

QByteArray Menu(int n) {
  QByteArray r = Bytes({(n * 37) % 256});
  for (int i = 1; i <= 20; ++i) r += Bcd(int64_t(n) * 100 + i, 3);
  return r;
}

// The ten closing bytes run through the remainders of 11 and skip one: record 1 gives 2 to 10,
// then 0. The value 10 fills both BCD digits.
QByteArray Emply(int n) {
  QByteArray r = Bcd(1000 + n, 2) + Text("EMP ", n, 12) + Bcd(n % 20, 1);
  for (int i = 1; i <= 10; ++i) r += Bcd((n + i) % 11, 1);
  return r;
}

// The record number is ignored, so every record would be alike; the table asks for just one. Ten
// groups of 13 bytes and 3 closing bytes make 133.
QByteArray JobCd(int) {
  QByteArray r;
  for (int i = 1; i <= 10; ++i) r += Text("JOB ", i, 12) + Bytes({i % 4});
  return r + Bcd(8, 1) + Bcd(40, 1) + Bytes({2});
}

QByteArray Cashier(int n) {
  return Bcd(n, 1) + Bcd((n * 7) % 100, 1) + Bcd(n * 125 % 10000, 2) + Bytes({(n * 37) % 256, 0}) +
         Text("CASHIER", n, 12) + QByteArray(4, '\0');
}

QByteArray FuncKey(int n) {
  QByteArray r;
  for (int i = 0; i < 10; ++i) r += Bytes({(n * 29 + i * 11) % 256});
  return r;
}

QByteArray Limits(int) {
  QByteArray r;
  for (int k = 1; k <= 11; ++k) r += Bcd(int64_t(k) * 123456, 4);
  return r + Bytes({0x45, 0x23});
}

QByteArray Cstmr(int n) {
  return Bcd(int64_t(n) * 4711, 6) + Text("CUSTOMER ", n, 16) + Bcd(int64_t(n) * 150000, 4) + Bcd(n % 4, 1) +
         QByteArray(15, '\0');
}

// Every third record carries kNoTime in place of a time, so readers meet both cases; the 14 bytes
// after it are filled either way.
QByteArray HrRange(int n) {
  QByteArray r = n % 3 == 0 ? kNoTime : Time(n);
  for (int d = 0; d < 14; ++d) r += Bcd((n + d) % 10, 1);
  return r;
}

// 30 bytes of 3-byte rates, 25 of 5-byte values and four groups of 11 make 99. The first byte of
// the groups runs 18, 36, 54, 72 and the second 92, 85, 78, 71.
QByteArray Rates(int) {
  QByteArray r;
  for (int i = 1; i <= 10; ++i) r += Bcd(i * 12500, 3);
  for (int i = 1; i <= 5; ++i) r += Bcd(int64_t(i) * 1234567, 5);
  // Break counters past 9: two BCD digits, as the register holds them.
  for (int t = 1; t <= 4; ++t)
    r += Bcd(t * 18 % 100, 1) + Bcd(99 - t * 7, 1) + Bcd(t * 11, 2) + Bcd(t * 25, 2) + Bcd(t * 100, 2) + Bcd(t * 62500, 3);
  return r;
}

// 99 amounts of 2 bytes make 198 bytes, twice the record size its program states; Answer appends
// records whole and doesn't consult that size.
QByteArray Amounts(int) {
  QByteArray r;
  for (int i = 1; i <= 99; ++i) r += Bcd(i * 25, 2);
  return r;
}

// The parts come to 67 bytes: 24 up to the first loop, 15 and 5 from the loops, 15 after them and
// two stock figures of 4.
QByteArray Plu(int n) {
  QByteArray r = Bcd(int64_t(n) * 100003, 7) + Text("PLU ", n, 16) + Bcd(n % 100, 1);
  for (int i = 1; i <= 5; ++i) r += Bcd((int64_t(n) * 1234 + i * 5) % 1000000, 3);
  for (int i = 1; i <= 5; ++i) r += Bcd((n + i) % 100, 1);
  r += Bytes({(n * 37) % 256, (n * 53) % 256, (n * 29) % 256, (n * 71) % 256, (n * 83) % 256}) + Bcd(n % 100, 1) + Bytes({0}) +
       Bcd((n * 3) % 100, 1) + QByteArray(5, '\0') + Bcd(n % 10, 1) + Bcd((n * 2) % 100, 1);
  // Stock figures in hundredths, the last nibble the sign.
  const auto stock = [](int64_t hundredths) {
    // Multiplying by 10 frees the last nibble for the sign: -1250 becomes 12500, packed as 00 01
    // 25 00, and ends as 00 01 25 0D. That leaves seven digits for the figure itself.
    QByteArray b = Bcd((hundredths < 0 ? -hundredths : hundredths) * 10, 4);
    b[3] = static_cast<char>((b[3] & 0xF0) | (hundredths < 0 ? 0x0D : 0x0C));
    return b;
  };
  // The first figure is negative for odd records and positive for even ones, so both sign nibbles
  // turn up: record 2 gives 750, packed as 00 00 75 0C.
  return r + stock(n % 2 ? -1250 * n : 375 * n) + stock(n * 100);
}

// Records are numbered from 1. Nothing compares recSize with what the builder returns, so a change
// to a record layout needs the matching number changed in the table.
TProgram Table(const char* name, const char* code, int recSize, int first, int perBlock, int count,
               const std::function<QByteArray(int)>& record) {
  TProgram p{name, code, recSize, first, perBlock, {}};
  for (int n = 1; n <= count; ++n) p.Records.push_back(record(n));
  return p;
}

// A list of one text per entry.
TProgram TextList(const char* name, const char* code, int width, int perBlock, int count) {
  return Table(name, code, width, perBlock, perBlock, count, [width](int n) { return Text("ENTRY ", n, width); });
}

}  // namespace

// The list is built on the first call and stays constant, so references and pointers into it hold
// until the program ends.
const std::vector<TProgram>& Programs() {
  static const std::vector<TProgram> programs = [] {
    // The numbers after the code are record size, records in the first block, records in later
    // blocks and record count. Codes differ by case alone in places, such as PD and pD, so they
    // must be compared exactly.
    std::vector<TProgram> p{
        // Departments: one record less in the first block, as the register sends them.
        Table("Department Table", "P5", 33, 6, 7, 15, Dept),
        Table("Combo", "pC", 54, 4, 4, 9, Combo),
        Table("Menu", "pJ", 61, 3, 3, 7, Menu),
        Table("Employee", "pD", 25, 9, 9, 20, Emply),
        Table("Job Code & Working Time", "pE", 133, 1, 2, 1, JobCd),
        Table("Cashier Name", "PD", 22, 10, 10, 23, Cashier),
        TextList("Credit Card Name", "Pq", 12, 13, 12),
        TextList("Display Message", "Pz", 16, 5, 4),
        TextList("Display Name", "Pn", 16, 14, 30),
        TextList("Error Message", "PG", 16, 14, 16),
        TextList("Financial Report Item", "PJ", 12, 19, 40),
        TextList("Guidance Message", "PK", 36, 6, 13),
        TextList("Invoice Commercial Msg", "QB", 40, 4, 3),
        TextList("Major Group Name", "P3", 12, 11, 10),
        TextList("Minor Group Name", "P4", 12, 19, 30),
        Table("Function Key", "Q1", 10, 21, 21, 25, FuncKey),
        Table("Key Status", "Ps", 1, 101, 101, 100, [](int n) { return Bytes({(n * 37) % 256}); }),
        Table("Amount Limit for Customer Table ", "Pk", 46, 1, 2, 1, Limits),
        Table("Disc Limit", "Q2", 3, 7, 7, 9, [](int n) { return Bcd(int64_t(n) * 2550, 3); }),
        Table("Canada Tax & Gratuity Rate", "PN", 5, 2, 2, 3,
              [](int n) { return Bcd(n * 750, 2) + Bcd(int64_t(n) * 123456, 3); }),
        Table("Customer", "pQ", 42, 6, 6, 8, Cstmr),
        Table("Drawer Warning", "Q5", 1, 2, 2, 3, [](int n) { return Bcd(n * 15, 1); }),
        Table("Media Warning", "Q0", 4, 11, 11, 10, [](int n) { return Bcd(int64_t(n) * 50075, 4); }),
        Table("Hourly Range Table", "PE", 16, 14, 14, 20, HrRange),
        Table("Day Part", "Qd", 2, 7, 7, 6, [](int n) { return n % 2 ? Time(n) : kNoTime; }),
        TextList("PLU Group Name", "Px", 16, 14, 30),
        TextList("Print Line Item Name", "PI", 12, 19, 40),
        TextList("Read Reset Report", "Q6", 12, 19, 25),
        TextList("Store/Commercial Message", "PF", 40, 5, 9),
        Table("RKP Message", "p:", 42, 5, 5, 12,
              [](int n) {
                return Text("KITCHEN ", n, 20) + Text("BAR ", n, 20) + Bytes({(n * 37) % 256, (n * 53) % 256});
              }),
        Table("Report Print Item", "Pw", 1, 131, 131, 130, [](int n) { return Bytes({(n * 37) % 256}); }),
        Table("System Option", "PB", 1, 51, 51, 50, [](int n) { return Bytes({(n * 53) % 256}); }),
        Table("Set Menu", "Q9", 24, 9, 9, 11,
              [](int n) {
                QByteArray r = Bcd(n % 100, 1) + Bytes({n % 4}) + Bcd(n % 8, 1);
                for (int i = 1; i <= 7; ++i) r += Bcd(int64_t(n) * 1000 + i, 3);
                return r;
              }),
        Plus(11),
        // Level 1 of the key layout: one code a key position.
        Table("SFKC", "PA", 1, 229, 229, 255, [](int n) { return Bytes({(n * 41) % 256}); }),
        // The PLU codes behind the keys, column after column over the 186 positions.
        Table("PLU Key/Display Key", "PH", 7, 32, 33, 930,
              [](int n) { return Bcd(int64_t(n) * 100019 % 1000000000, 7); }),
    };
    // The rates: one rates record in the first block, the break amounts in the second.
    TProgram rates{"Percent/SI/Exchange Rate & Tax Table", "QX", 99, 1, 1, {Rates(1), Amounts(1)}};
    // With one record to a block, the two records of different layout travel in separate blocks,
    // typed S and E.
    p.push_back(rates);
    return p;
  }();
  return programs;
}

QByteArray PluRecord(int n) {
  return Plu(n);
}

// A longer table begins with the same records as a shorter one, since each depends on its number
// alone. A count of 0 gives a program without records, for which Answer returns no bodies.
TProgram Plus(int count) {
  return Table("PLU", "P7", 67, 4, 4, count, Plu);
}

// The match is exact, including case and blanks: "Amount Limit for Customer Table " is found only
// with its trailing blank. An unknown name gives null.
const TProgram* ProgramNamed(const QString& name) {
  for (const TProgram& p : Programs())
    if (name == QLatin1StringView(p.Name)) return &p;
  return nullptr;
}

std::vector<QByteArray> Answer(const TProgram& program) {
  std::vector<std::pair<size_t, size_t>> cuts;  // first record, count
  const size_t count = program.Records.size();
  for (size_t at = 0; at < count;) {
    // Both block sizes must be at least 1, because a take of 0 would never move on. The 15
    // departments are cut into 6, 7 and 2.
    const size_t take = std::min(count - at, static_cast<size_t>(at == 0 ? program.FirstBlock : program.PerBlock));
    cuts.emplace_back(at, take);
    at += take;
  }
  std::vector<QByteArray> bodies;
  for (size_t b = 0; b < cuts.size(); ++b) {
    QByteArray data;
    for (size_t i = cuts[b].first; i < cuts[b].first + cuts[b].second; ++i) data += program.Records[i];
    // The single block is tested first because it is both first and last. Three blocks get S, M,
    // E; two get S, E.
    const char type = cuts.size() == 1 ? 'O' : b == 0 ? 'S' : b + 1 == cuts.size() ? 'E' : 'M';
    bodies.push_back(TTecSim::BlockBody('4', program.Code, static_cast<int>(b), type, data));
  }
  return bodies;
}

// Each program is stored under its own code, so two entries with the same code would compete for
// one key.
void Serve(TTecSim& sim) {
  for (const TProgram& p : Programs()) sim.SetProgram(p.Code, Answer(p));
}

}  // namespace TecSimFs2600Programs
