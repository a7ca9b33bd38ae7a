/*
 * Builds the simulated Fs2600's answers to report requests and, beside them, the rows the PC must
 * store from those answers. Serve hooks Report into the simulator, and Report picks a builder by
 * the request's code and returns finished blocks. Reports of 224-byte records lay totals at
 * numbered slots, and the spot tables say which column reads which slot. Reports of 16-byte
 * records come from functions that make the records and the expected rows together in one TData:
 * Report sends the first, ExpectedRows returns the second. Each side builds its own copy, so they
 * agree only for the same report and reset counter.
 */
#include "tools/tecsim/TecSimFs2600Reports.h"

#include <QDate>
#include <QTime>
#include <cstdint>
#include <functional>

#include "tools/tecsim/TecSimReports.h"

namespace TecSimFs2600 {

namespace {

using namespace TecSimModels;
using namespace TecSimModels::Framing;

// A 16-byte total entry: 5 bytes not read, the amount, the count.
QByteArray Entry(int64_t cents, int64_t count, char kind = '1') {
  // The two fields meet and fill the record: 5 + 6 = 11 and 11 + 5 = 16. Builders that need a code
  // or an hour write it afterwards into the first five bytes, as PluGroup does at place 4.
  QByteArray r = Rec(kind);
  Put(r, 5, SignedBcd(cents, 6));
  Put(r, 11, SignedBcd(count, 5));
  return r;
}

QByteArray Frame(const TTecSim::TRequest& request, int index, char mark, const QByteArray& record) {
  return ReportBody(request, index, mark, record);
}

// The header, the records PerBlock to a data block, and an end block of none.
std::vector<QByteArray> RecordBlocks(const TTecSim::TRequest& request, int zCounter, const std::vector<QByteArray>& recs,
                                     int perBlock) {
  // Data blocks are numbered from 1 and the end block takes the next number: 37 records at 14 a
  // block give data blocks 1 to 3 and end block 4. An empty list gives the header and end block 1
  // alone. perBlock must be above zero, or the loop never moves on.
  std::vector<QByteArray> bodies{HeaderBlock(request, zCounter)};
  int index = 1;
  for (size_t at = 0; at < recs.size(); at += static_cast<size_t>(perBlock)) {
    QByteArray data;
    // The last block holds what is left and is not padded.
    for (size_t r = at; r < std::min(recs.size(), at + static_cast<size_t>(perBlock)); ++r) data += recs[r];
    bodies.push_back(Body(Frame(request, index++, 'M', data)));
  }
  bodies.push_back(EndBlock(request, index, zCounter));
  return bodies;
}

// The number a record of a reader numbering (block - 1) x 14 + index - 1
// gets at place R of a report of PerBlock records a block.
int Numbered(int r, int perBlock, int first) {
  // With 13 records a block and a first number of 13, place 12 gets 25 but place 13 gets 13 + 14 +
  // 0 = 27: the reader counts 14 places for every block, so 26 stays unused.
  return first + (r / perBlock) * 14 + r % perBlock;
}

// --- the 224-byte reports: entries at their slots ---

struct TSpot {
  const char* column;
  // Counted through the whole report, or through one cashier's part of it, not from the start of a
  // block.
  int slot;
  char from;  // 'A' amount / 100, 'C' count, 'H' count / 100, 'W' count / 100 kept whole, 'G' grand total, 'N' none
};

// The base reaches the amounts only; a count hangs on its slot alone, so the cashiers all have the
// same counts. An unknown letter gives an invalid QVariant, which stands for an empty column.
QVariant SpotValue(const TSpot& s, int base) {
  switch (s.from) {
    case 'A':
      return Cents(Amount(base, s.slot));
    case 'C':
      return static_cast<double>(Count(s.slot));
    case 'H':
      return Cents(Count(s.slot));
    case 'W':
      return Whole(Count(s.slot), 100);
    case 'G':
      return Cents(GrandTotal(s.slot));
    default:
      return {};
  }
}

// Entries First to Last (slots) of the rule, 16 bytes each.
QByteArray Entries(int base, int first, int last) {
  // Both ends are included, so slots 0 to 13 make 14 entries, which is a full 224 bytes.
  QByteArray r;
  for (int s = first; s <= last; ++s) r += Entry(Amount(base, s), Count(s), '\0');
  return r;
}

// Slots 13 and 14 lie on either side of the first block's end, and 55, 69, 83 and 95 are the last
// of their blocks, so blocks put together wrongly show up here. Slot 2 feeds two columns, one by
// its amount and one by its count.
const TSpot kFinancialSpots[] = {
    {"GT Amount", 0, 'G'},       {"Net GT Amount", 1, 'G'},     {"GS Amount", 2, 'A'},
    {"GS Count", 2, 'H'},        {"Hash Count", 13, 'W'},       {"Neg Hash Count", 14, 'W'},
    {"Combo Disc Amount", 24, 'A'}, {"Loan Amount", 40, 'A'},
    {"Corr Count", 55, 'C'},     {"Neg DP Count", 68, 'H'},     {"Neg Tax Amount", 69, 'A'},
    {"EX CUS Count", 78, 'C'},   {"Guest Count", 83, 'C'},      {"Cur05 Amount", 88, 'A'},
    {"NS Item/Cus Count", 91, 'H'}, {"NSwoTx/Cus Amount", 92, 'A'}, {"Tray Count", 94, 'C'},
    {"Reset Count", 95, 'C'},
};

// Sends 96 slots in seven blocks of 14. There is no separate end block: the seventh data block has
// the mark 'E' in place of 'M'.
std::vector<QByteArray> Financial(const TTecSim::TRequest& request, int zCounter) {
  std::vector<QByteArray> bodies{HeaderBlock(request, zCounter)};
  for (int b = 0; b < 7; ++b) {
    // The seventh block would reach slot 97 and is cut at 95. Its 12 entries take 192 bytes, and
    // the padding further down brings it to 224.
    QByteArray record = Entries(0, 14 * b, std::min(95, 14 * b + 13));
    if (b == 0)
      for (int s : {0, 1}) {
        // The first two slots are grand totals. Their amount is 9 bytes long, from place 5 to 13,
        // and so runs over the place where a plain entry starts its count; the whole entry is
        // replaced, not just its amount.
        QByteArray grand(16, '\0');
        Put(grand, 5, SignedBcd(GrandTotal(s), 9));
        record.replace(16 * s, 16, grand);
      }
    record = record.leftJustified(224, '\0');
    // The last data block ends the report and carries the counter in bytes no total uses.
    QByteArray frame = Frame(request, b + 1, b == 6 ? 'E' : 'M', record);
    if (b == 6) Put(frame, frame.size() - 10, Bcd(zCounter, 2));
    bodies.push_back(Body(frame));
  }
  return bodies;
}

// The last slot of each of a cashier's seven blocks is among these (11, 25, 39, 53, 67, 81 and
// 94), so a change to the split in Cashier shows in the expected rows.
const TSpot kCashierSpots[] = {
    {"GS Amount", 0, 'A'},          {"GS Count", 0, 'H'},         {"Tax05 Amount", 8, 'A'},
    {"Hash Count", 11, 'H'},        {"Neg Hash Count", 12, 'H'},  {"Clk Chg Amount", 25, 'A'},
    {"Loan Amount", 39, 'A'},       {"TakeOut Count", 53, 'C'},
    {"Neg DP Count", 67, 'H'},      {"EX CUS Count", 77, 'C'},    {"EX04 Amount", 81, 'A'},
    {"Guest Count", 82, 'C'},       {"Cur05 Count", 87, 'C'},     {"NS Item/Cus Count", 90, 'H'},
    {"Srvc Adjt Amount", 94, 'A'},
};
constexpr int kCashiers = 2;

// Each cashier takes seven blocks and the numbers run on from one to the next: 1 to 7, then 8 to
// 14, with 15 for the end block. ExpectedRows relies on this when it numbers the rows.
std::vector<QByteArray> Cashier(const TTecSim::TRequest& request, int zCounter) {
  std::vector<QByteArray> bodies{HeaderBlock(request, zCounter)};
  int index = 1;
  for (int c = 1; c <= kCashiers; ++c) {
    // The head takes the room of two entries, so the first block has slots 0 to 11 only (32 + 12 x
    // 16 = 224) and the next one starts at slot 12.
    QByteArray head(32, '\0');
    Put(head, 4, Bcd(CashierCode(c), 1));
    // The names are cut as well as padded to six characters. ExpectedRows treats them the same
    // way, and the two must change together.
    Put(head, 5, UpperName(c).leftJustified(6, ' ', true));
    Put(head, 21, LowerName(c).leftJustified(6, ' ', true));
    const QByteArray parts[7] = {head + Entries(c, 0, 11),  Entries(c, 12, 25), Entries(c, 26, 39), Entries(c, 40, 53),
                                 Entries(c, 54, 67),        Entries(c, 68, 81), Entries(c, 82, 94)};
    // Only the last part needs the padding: slots 82 to 94 are 13 entries, 208 bytes.
    for (const QByteArray& part : parts) bodies.push_back(Body(Frame(request, index++, 'M', part.leftJustified(224, '\0'))));
  }
  bodies.push_back(EndBlock(request, index, zCounter));
  return bodies;
}

// Slots 13 and 14 part the two blocks of Media, and 25 is the last entry sent.
const TSpot kMediaSpots[] = {
    {"Media Amount", 0, 'A'},     {"Media Count", 0, 'C'},     {"Credit05 Amount", 10, 'A'},
    {"Cash Id Amount", 11, 'A'},  {"Chg Id Count", 13, 'C'},
    {"Misc Id Amount", 14, 'A'},  {"Crdt Id05 Count", 20, 'C'}, {"Cur05 Amount", 25, 'A'},
    {"Cur05 Count", 25, 'C'},
};

std::vector<QByteArray> Media(const TTecSim::TRequest& request, int zCounter) {
  // The second data block ends the report itself with the mark 'E', so no end block follows. Its
  // 12 entries are padded from 192 to 224 bytes.
  return {HeaderBlock(request, zCounter), Body(Frame(request, 1, 'M', Entries(0, 0, 13))),
          Body(Frame(request, 2, 'E', Entries(0, 14, 25).leftJustified(224, '\0')))};
}

std::vector<QByteArray> AllMedia(const TTecSim::TRequest& request, int zCounter) {
  // Three 16-byte records in one: an amount and a count in the first, the second amount at 16 + 5,
  // and the register number 1 at 32 + 13, the place it also has in the reset records of Credit and
  // Group.
  QByteArray record(48, '\0');
  Put(record, 5, SignedBcd(Amount(0, 0), 6));
  Put(record, 11, SignedBcd(Count(0), 5));
  Put(record, 21, SignedBcd(Amount(0, 1), 6));
  Put(record, 45, SignedBcd(1, 3));
  return {HeaderBlock(request, zCounter), Body(Frame(request, 1, 'M', record)), EndBlock(request, 2, zCounter)};
}

// --- the 16-byte reports: records and the rows they make ---

struct TData {
  // Records stand in sending order. They need not pair with the rows: Plu makes one row from up to
  // four records, and Customer has a row that no record stands for.
  std::vector<QByteArray> records;
  // Where the reader numbers by blocks, the row numbers hang on this too, so a builder that
  // changes it must number its rows to match.
  int perBlock = 14;
  std::vector<TRow> rows;
};

constexpr int kPlus = 12;
int64_t Fs2600PluCode(int n) {
  return 1000 + int64_t{n} * 7;
}

// Each PLU is a heading and one entry for each level it has, which is 2, 3 and 1 in turn. That
// makes 12 headings, 24 entries and the end record, 37 in all. PLU 5 takes records 13 to 16 and so
// runs over the end of the first block of 14.
TData Plu(bool byDept) {
  TData d;
  for (int n = 1; n <= kPlus; ++n) {
    QByteArray heading = Rec('4');
    Put(heading, 4, Bcd(PluDept(n), 1));
    Put(heading, 9, Bcd(Fs2600PluCode(n), 7));
    d.records.push_back(heading);
    TRow row{{"Code", static_cast<double>(Fs2600PluCode(n))}, {"LinkDp", static_cast<double>(PluDept(n))}};
    // Both PLU reports send the same records; only the expected row differs.
    if (byDept) row["Department"] = 0.0;
    const int levels = n % 3 + 1;
    for (int l = 1; l <= 5; ++l) {
      const QString amt = QStringLiteral("GS Amt%1").arg(l), item = QStringLiteral("GS Item%1").arg(l);
      // A level the PLU lacks sends no record, and its two columns must stay empty, not zero.
      if (l > levels) {
        row[amt] = row[item] = QVariant();
        continue;
      }
      d.records.push_back(Entry(Amount(n, l), Count(l)));
      row[amt] = Cents(Amount(n, l));
      row[item] = Cents(Count(l));
    }
    // The row carries the number of its last record; the end record closes the last PLU.
    row["Number"] = static_cast<double>(d.records.size() + (n == kPlus ? 1 : 0));
    d.rows.push_back(row);
  }
  d.records.push_back(Rec('6'));
  return d;
}

TData PluGroup() {
  TData d;
  for (int g = 1; g <= 5; ++g) {
    QByteArray group = Entry(Amount(40 + g, 0), Count(0), '3');
    // The code goes into a byte ahead of the amount. The total record that follows carries no
    // code, so its row expects an empty one.
    Put(group, 4, Bcd(g, 1));
    d.records.push_back(group);
    d.records.push_back(Entry(Amount(40 + g, 1), Count(1), '1'));
    // Taken with both records in the list, so it is 2g: group 1 gets the numbers -1 and 0, group 2
    // gets 1 and 2.
    const double n = static_cast<double>(d.records.size());
    d.rows.push_back({{"Number", n - 3}, {"Code", static_cast<double>(g)}, {"GS Amount", Cents(Amount(40 + g, 0))},
                      {"GS Count", Cents(Count(0))}, {"Grp Tl Amount", QVariant()}, {"Data Type", 0.0}});
    d.rows.push_back({{"Number", n - 2}, {"Code", QVariant()}, {"Grp Tl Amount", Cents(Amount(40 + g, 1))},
                      {"Grp Tl Count", Cents(Count(1))}, {"GS Amount", QVariant()}, {"Data Type", 1.0}});
  }
  return d;
}

// Hours are not padded and may pass 24, minutes have two digits: 9 and 5 give "9:05 hrs", 41 and 1
// give "41:01 hrs".
QString Hours(int h, int m) {
  return QString::number(h) + (m < 10 ? QStringLiteral(":0") : QStringLiteral(":")) + QString::number(m) +
         QStringLiteral(" hrs");
}

// A negative code or job leaves its field as Rec made it. The code takes bytes 3 and 4 and the job
// byte 4, so a call passes one of them, never both. The callers give byte1 as 0xFE for an
// employee's own line, 0x00 for the last job line and 0x01 for an earlier one.
QByteArray HoursRecord(int code2At3, int job, int h, int m, int oh, int om, uint8_t byte1) {
  QByteArray r = Rec('3');
  r[1] = static_cast<char>(byte1);
  if (code2At3 >= 0) Put(r, 3, Bcd(code2At3, 2));
  if (job >= 0) Put(r, 4, Bcd(job, 1));
  Put(r, 8, Bcd(h, 2));
  Put(r, 10, Bcd(m, 1));
  Put(r, 13, Bcd(oh, 2));
  Put(r, 15, Bcd(om, 1));
  return r;
}

// Five records an employee: hours, punch in, punch out, totals and job hours. Three employees make
// 15, two more than a block holds, so the last two rows are numbered 27 and 28 and the number 26
// is skipped.
TData ClockDaily() {
  TData d;
  d.perBlock = 13;
  const auto add = [&d](const QByteArray& rec, TRow row) {
    // Uses the record's place counted from 0, so it must run before the record is added.
    row["Number"] = static_cast<double>(Numbered(static_cast<int>(d.records.size()), 13, 13));
    d.records.push_back(rec);
    d.rows.push_back(std::move(row));
  };
  for (int e = 1; e <= 3; ++e) {
    const int h = 8 + e, m = 5 * e, oh = e - 1, om = 10;
    add(HoursRecord(100 + e, -1, h, m, oh, om, 0xFE), {{"Code", 100.0 + e}, {"WrkHrs", Hours(h, m)},
                                                       {"Overwrk", Hours(oh, om)}, {"Data Type", 0.0}});
    for (bool in : {true, false}) {
      QByteArray punch = Rec('4');
      // Only the punch in names a job; the row of the punch out expects an empty JobCode.
      if (in) Put(punch, 4, Bcd(e, 1));
      Put(punch, 7, Bcd(20261217, 4));
      // The time is hour x 100 + minute in four digits: 801 for 8:01, 1603 for 16:03.
      Put(punch, 14, Bcd(in ? 800 + e : 1600 + e, 2));
      add(punch, {{"Status", QStringLiteral("No")}, {"JobCode", in ? QVariant(double(e)) : QVariant()},
                  {"Date", QDate(2026, 12, 17)}, {"Time", in ? QTime(8, e) : QTime(16, e)},
                  {"Data Type", in ? 1.0 : 4.0}});
    }
    QByteArray totals = Rec('3');
    // Hours take one byte here, not the two of HoursRecord: the break stands at 9 and 10, the work
    // time at 14 and 15.
    Put(totals, 9, Bcd(0, 1));
    Put(totals, 10, Bcd(30, 1));
    Put(totals, 14, Bcd(8, 1));
    Put(totals, 15, Bcd(e, 1));
    add(totals, {{"Status", QStringLiteral("No")}, {"BrkTimeTl", Hours(0, 30)}, {"WrkTl", Hours(8, e)},
                 {"Data Type", 5.0}});
    add(HoursRecord(-1, e, h, m, oh, om, 0x00), {{"JobCode", double(e)}, {"WrkHrs", Hours(h, m)},
                                                 {"Overwrk", Hours(oh, om)}, {"Code", QVariant()}, {"Data Type", 6.0}});
  }
  return d;
}

// Serves the weekly and the monthly report alike. Three records for each of three employees fit
// into one block of 13, so the numbers run from 13 to 21 without a gap.
TData ClockPeriodic() {
  TData d;
  d.perBlock = 13;
  const auto add = [&d](const QByteArray& rec, TRow row) {
    row["Number"] = static_cast<double>(Numbered(static_cast<int>(d.records.size()), 13, 13));
    d.records.push_back(rec);
    d.rows.push_back(std::move(row));
  };
  for (int e = 1; e <= 3; ++e) {
    add(HoursRecord(200 + e, -1, 40 + e, e, e, 0, 0xFE),
        {{"Code", 200.0 + e}, {"WrkHrs", Hours(40 + e, e)}, {"Overwrk", Hours(e, 0)}, {"Data Type", 0.0}});
    for (int job : {1, 2})
      add(HoursRecord(-1, job, 20 + job, e, 0, 0, job == 2 ? 0x00 : 0x01),
          {{"Code", QVariant()}, {"JobCode", double(job)}, {"WrkHrs", Hours(20 + job, e)}, {"Overwrk", Hours(0, 0)},
           {"Data Type", 1.0}});
  }
  return d;
}

TData Credit(int zCounter) {
  TData d;
  for (int k = 1; k <= 5; ++k) {
    QByteArray r = Rec('1');
    Put(r, 4, Bcd(k, 1));
    // Amount and count are each a byte shorter than in Entry and stand elsewhere: places 6 to 10
    // and 12 to 15.
    Put(r, 6, SignedBcd(Amount(50 + k, 0), 5));
    Put(r, 12, SignedBcd(Count(k), 4));
    d.records.push_back(r);
  }
  QByteArray reset = Rec('6');
  Put(reset, 9, SignedBcd(zCounter, 2));
  Put(reset, 13, SignedBcd(1, 3));
  d.records.push_back(reset);
  // One block: its record count numbers the rows.
  d.perBlock = static_cast<int>(d.records.size());
  // The numbers need the final record count, so the rows are made only after the reset record is
  // in. With six records the credits get 6 + k - 2, which is 5 to 9, and the reset row gets 2 x 6
  // - 2 = 10.
  for (int k = 1; k <= 5; ++k)
    d.rows.push_back({{"Number", double(d.perBlock + k - 2)}, {"Code", double(k)},
                      {"GS Amt", Cents(Amount(50 + k, 0))}, {"GS Ctr", double(Count(k))}, {"Reset Cnt", QVariant()},
                      {"Data Type", 1.0}});
  d.rows.push_back({{"Number", double(2 * d.perBlock - 2)}, {"Code", QVariant()}, {"Reset Cnt", double(zCounter)},
                    {"Reg No", 1.0}, {"Data Type", 0.0}});
  return d;
}

TData Customer() {
  TData d;
  // A row of zeros that no record stands for; its Number 0 puts it ahead of the customers.
  d.rows.push_back({{"Number", 0.0}, {"Code", 0.0}, {"GS Amt", 0.0}, {"Counter", 0.0}, {"Data Type", 0.0}});
  for (int c = 1; c <= 4; ++c) {
    // Twelve digits, 100000001111 for the first customer, fill the six bytes from place 10 to the
    // end of the record.
    const int64_t code = 100000000000 + int64_t{c} * 1111;
    QByteArray r = Rec('4');
    Put(r, 10, Bcd(code, 6));
    d.records.push_back(r);
    QByteArray sales = Rec('1');
    Put(sales, 5, SignedBcd(Amount(60 + c, 0), 6));
    Put(sales, 11, SignedBcd(Count(c), 5));
    d.records.push_back(sales);
    // The row takes its number from the sales record: 13 plus that record's place counted from 0,
    // so customer 1 gets 14 and customer 4 gets 20.
    d.rows.push_back({{"Number", 12.0 + 2 * c}, {"Code", static_cast<double>(code)},
                      {"GS Amt", Cents(Amount(60 + c, 0))}, {"Counter", double(Count(c))}, {"Data Type", 1.0}});
  }
  return d;
}

TData DayPart(int zCounter) {
  TData d;
  for (int p = 1; p <= 3; ++p) {
    QByteArray r = Rec('4');
    Put(r, 3, Bcd((6 + 4 * p) * 100, 2));
    Put(r, 15, Bcd(p, 1));
    d.records.push_back(r);
    d.records.push_back(Entry(Amount(70 + p, 0), Count(p), '1'));
    // The parts start at 10:00, 14:00 and 18:00. Only the first row expects zeros in Code and
    // Reset Count; the later ones leave both empty.
    d.rows.push_back({{"Number", 12.0 + 2 * p}, {"CodeNumber", double(p)}, {"Hour", QTime(6 + 4 * p, 0)},
                      {"Code", p == 1 ? QVariant(0.0) : QVariant()}, {"GS Amount", Cents(Amount(70 + p, 0))},
                      {"GS Count", Cents(Count(p))}, {"Reset Count", p == 1 ? QVariant(0.0) : QVariant()}});
  }
  // The reset counter stands where the other entries have their count. This is the seventh record,
  // so its row gets 13 + 6 = 19.
  d.records.push_back(Entry(Amount(79, 0), zCounter, '6'));
  d.rows.push_back({{"Number", 19.0}, {"CodeNumber", QVariant()}, {"GS Amount", QVariant()},
                    {"Reset Amount", Whole(Amount(79, 0), 100)}, {"Reset Count", double(zCounter)}});
  return d;
}

// Every combo makes two rows under one code, the first with its sales, the second with its
// discount. The discount record carries no code, so the row repeats that of the record before it.
// Numbers are the list's size less 2 and start at -1.
TData ComboDetail() {
  TData d;
  for (int k = 1; k <= 3; ++k) {
    QByteArray combo = Entry(Amount(80 + k, 0), Count(k), '3');
    Put(combo, 4, Bcd(k, 1));
    d.records.push_back(combo);
    d.rows.push_back({{"Number", double(d.records.size()) - 2}, {"Code", double(k)},
                      {"Detail Amount", Cents(Amount(80 + k, 0))}, {"Detail Count", double(Count(k))},
                      {"Detail Disc Amount", 0.0}, {"Data Type", 0.0}});
    d.records.push_back(Entry(Amount(80 + k, 1), 0, '1'));
    d.rows.push_back({{"Number", double(d.records.size()) - 2}, {"Code", double(k)}, {"Detail Amount", 0.0},
                      {"Detail Count", 0.0}, {"Detail Disc Amount", Cents(Amount(80 + k, 1))}, {"Data Type", 0.0}});
  }
  return d;
}

TData Group() {
  TData d;
  for (int g = 1; g <= 4; ++g) {
    QByteArray r = Entry(Amount(90 + g, 0), Count(0), '3');
    r[2] = 0x02;
    Put(r, 4, Bcd(g, 1));
    d.records.push_back(r);
    d.rows.push_back({{"Number", 14.0 + g}, {"GP Code", double(g)}, {"GP GS Amount", Cents(Amount(90 + g, 0))},
                      {"GP GS Count", Cents(Count(0))}, {"Data Type", 0.0}});
  }
  // The reset record follows the groups, whose rows have the numbers 15 to 18, and takes 19.
  QByteArray reset = Rec('6');
  Put(reset, 13, Bcd(1, 3));
  d.records.push_back(reset);
  d.rows.push_back({{"Number", 19.0}, {"GP Code", QVariant()}, {"Reg Num", 1.0}, {"Data Type", 3.0}});
  return d;
}

TData Hourly() {
  TData d;
  for (int k = 1; k <= 3; ++k) {
    // Both records are built as one so that places count from the start of the pair: 27 is place
    // 11 of the second record, where Entry has its count. They are cut apart again at 16.
    QByteArray pair = Entry(Amount(95 + k, 0), Count(k), '3') + Rec('1');
    Put(pair, 3, Bcd((8 + k) * 100, 2));
    Put(pair, 27, SignedBcd(k * 3, 5));
    d.records.push_back(pair.left(16));
    d.records.push_back(pair.mid(16));
    d.rows.push_back({{"Code", QTime(8 + k, 0)}, {"GS Amt", Cents(Amount(95 + k, 0))}, {"GS Item", Cents(Count(k))},
                      {"GS Ctr", double(k * 3)}});
  }
  return d;
}

// Codes A, B, D, G and 5 are dealt with by the callers; a code not listed gives no records and no
// rows. Two codes serve more than one report: 7 is told apart by the report's name, which changes
// only the rows, and l by the periodic area.
TData Data(const TReport& report, int zCounter) {
  const QByteArray& c = report.Code;
  if (c == "7") return Plu(report.Name == QLatin1StringView("PLU By Dept"));
  if (c == "J") return PluGroup();
  if (c == "l" && !report.Periodic) return ClockDaily();
  if (c == "l" || c == "n") return ClockPeriodic();
  if (c == "F") return Credit(zCounter);
  if (c == "W") return Customer();
  if (c == "M") return DayPart(zCounter);
  if (c == "U") return ComboDetail();
  if (c == "4") return Group();
  if (c == "C") return Hourly();
  return {};
}

std::vector<TRow> SpotRows(const TSpot* spots, size_t n, int base) {
  TRow row;
  for (size_t i = 0; i < n; ++i) row[QLatin1StringView(spots[i].column)] = SpotValue(spots[i], base);
  return {row};
}

// The area decides for code l alone. For code 7 the first entry in the list, PLU, is found for
// both PLU reports, which is enough because their records are the same. Returns null for a code
// not in the list.
const TReport* Named(const QByteArray& code, bool periodic) {
  for (const TReport& r : Reports())
    if (r.Code == code && (r.Code != "l" || r.Periodic == periodic)) return &r;
  return nullptr;
}

}  // namespace

// Built once and never changed, so the pointers Named hands out stay valid.
const std::vector<TReport>& Reports() {
  static const std::vector<TReport> reports = {
      {"All Media Sales", "B", false, false},        {"Credit", "F", false, false},
      {"Customer", "W", false, true},                {"Department", "5", false, false},
      {"Group", "4", false, false},                  {"Hourly", "C", false, false},
      {"PLU", "7", false, true},                     {"PLU By Dept", "7", false, false},
      {"PLU Group", "J", false, false},              {"Cashier", "D", false, false},
      {"Combo Detail", "U", false, false},           {"Day Part", "M", false, false},
      {"Emp Clock In/Out Daily", "l", false, true},  {"Emp Clock In/Out Monthly", "n", true, true},
      {"Emp Clock In/Out Weekly", "l", true, true},  {"Financial", "A", false, false},
      {"Media", "G", false, false},
  };
  return reports;
}

std::vector<TRow> ExpectedRows(const TReport& report, int zCounter) {
  const QByteArray& c = report.Code;
  if (c == "A") return SpotRows(kFinancialSpots, std::size(kFinancialSpots), 0);
  if (c == "G") return SpotRows(kMediaSpots, std::size(kMediaSpots), 0);
  if (c == "B")
    return {{{"Media Amount", Cents(Amount(0, 0))}, {"Media Count", double(Count(0))},
             {"CashId Amount", Cents(Amount(0, 1))}, {"Reg No", 1.0}}};
  if (c == "D") {
    std::vector<TRow> rows;
    for (int cashier = 1; cashier <= kCashiers; ++cashier) {
      TRow row = SpotRows(kCashierSpots, std::size(kCashierSpots), cashier).front();
      // The number of the cashier's last block as Cashier sends it: 7, then 14.
      row["Number"] = 7.0 * cashier;
      row["Code"] = double(CashierCode(cashier));
      row["Upper Name"] = QString::fromLatin1(UpperName(cashier).leftJustified(6, ' ', true));
      row["Lower Name"] = QString::fromLatin1(LowerName(cashier).leftJustified(6, ' ', true));
      row["Reset Count"] = cashier == 1 ? QVariant(0.0) : QVariant();
      rows.push_back(row);
    }
    return rows;
  }
  if (c == "5") {
    std::vector<TRow> rows;
    int r = 0;
    for (const TDeptLine& line : DeptLines(zCounter)) {
      // The kind indexes the three tables below, so each keeps the order of line.Total and has 14
      // places, 0 to 13.
      const int kind = static_cast<int>(line.Total);
      static const char* const amounts[] = {"GS Amount",  "",          "Disc Amount",  "RTN Amount",   "SCPN Amount",
                                            "Vd/Cor Amount", "Reg Neg Amount", "DP Amount", "Neg DP Amount",
                                            "GP GS Amount", "GP TL Amount", "MGP GS Amount", "Mgptl Amount",
                                            "Reset Amount"};
      static const char* const counts[] = {"GS Count",  "GS2 Count",  "Disc Count",   "RTN Count",   "SCPN Count",
                                           "Vd/Cor Count", "Reg Neg Count", "DP Count", "Neg DP Count",
                                           "GP GS Count", "GP TL Count", "MGP GS Count", "Mgptl Count", "Reset Count"};
      // Kinds 1, 5 and 13 keep their count whole: a count of 300 is expected as 300 there and as 3
      // for the other kinds.
      static const int divisors[] = {100, 1, 100, 100, 100, 1, 100, 100, 100, 100, 100, 100, 100, 1};
      TRow row{{"Number", 13.0 + r++}, {"Data Type", double(kind)}};
      // A line has one code, and its kind says which of the three columns gets it; the others must
      // be empty.
      row["Code"] = kind == 0 ? QVariant(double(line.Code)) : QVariant();
      row["GP Code"] = kind == 9 ? QVariant(double(line.Code)) : QVariant();
      row["MGP Code"] = kind == 11 ? QVariant(double(line.Code)) : QVariant();
      // A kind without a name in the table has no amount column, and the row then says nothing
      // about one.
      if (*amounts[kind])
        row[QLatin1StringView(amounts[kind])] =
            kind == 13 ? Whole(line.Amount, 100) : Cents(line.Amount);
      row[QLatin1StringView(counts[kind])] = static_cast<double>(line.Count) / divisors[kind];
      rows.push_back(row);
    }
    return rows;
  }
  return Data(report, zCounter).rows;
}

std::vector<QByteArray> Report(const TTecSim::TRequest& request, int zCounter) {
  // R and V pick the weekly report for code l, any other mode the daily one; no other code depends
  // on it.
  const bool periodic = request.Mode == 'R' || request.Mode == 'V';
  const QByteArray& c = request.Code;
  if (c == "A") return Financial(request, zCounter);
  if (c == "G") return Media(request, zCounter);
  if (c == "B") return AllMedia(request, zCounter);
  if (c == "D") return Cashier(request, zCounter);
  if (c == "5") return DeptReport(request, zCounter);
  const TReport* report = Named(c, periodic);
  // A code the list does not hold gets the simulator's default answer.
  if (!report) return TTecSim::DefaultReport(request, zCounter);
  const TData d = Data(*report, zCounter);
  return RecordBlocks(request, zCounter, d.records, d.perBlock);
}

void Serve(TTecSim& sim) {
  sim.SetReportAnswer([](const TTecSim::TRequest& request, int zCounter) { return Report(request, zCounter); });
}

}  // namespace TecSimFs2600
