/*
 * Makes up the simulated register's report answers together with the rows a correct reading of
 * them must give. Figures come from arithmetic rules on the block, the place in it and the
 * generation, with the report code added for amounts, so the same request gives the same bytes and
 * a reset changes the figures. Answer encodes the data parts and fills the rows in one walk from
 * the same numbers; ReportData and ExpectedRows each hand out one half, so they agree when called
 * with the same code and generation. The rest builds the cashier, department and group records and
 * the matching name lists.
 */
#include "tools/tecsim/TecSimMa1535Reports.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <functional>

namespace TecSimMa1535 {

namespace {

// --- encoding ---

// Unsigned packed BCD of Value in Bytes bytes at At.
void PutBcd(QByteArray& data, int at, int bytes, int64_t value) {
  // Works back from the last byte, two digits at a time: 1037 in two bytes becomes 10 37. Digits
  // too many for the field are lost without notice, and the value must not be negative; PutSigned
  // strips the sign first.
  for (int i = at + bytes - 1; i >= at; --i, value /= 100)
    data[i] = static_cast<char>(((value % 100 / 10) << 4) | (value % 10));
}

// A signed value: its digits at At, its sign in the low nibble of the byte
// before (1 negative).
void PutSigned(QByteArray& data, int at, int bytes, int64_t value) {
  // The whole byte before the field is overwritten, so At must be at least 1 and that byte must
  // not belong to a neighbouring field. With At 1 and 8 bytes, -1234567 becomes 01 and then 00 00
  // 00 00 01 23 45 67.
  data[at - 1] = static_cast<char>(value < 0 ? 0x01 : 0x00);
  PutBcd(data, at, bytes, value < 0 ? -value : value);
}

// Places that a report does not fill keep the byte 0x99, so reading a wrong place gives nines and
// not a plausible zero.
QByteArray Part() {
  return QByteArray(45, static_cast<char>(0x99));
}

// The rules of the values: an amount of the block's value in place Slot, a
// count, and a wide count. Every fourth amount is negative; none has a
// digit in the top place of its field.
int64_t AmountRule(uint8_t code, int block, int slot, int generation) {
  // For code 'p', block 1 and generation 0, slot 1 gives 1234567 + 10007 + 311 + 112 = 1244997.
  // Slot 2 makes block plus slot 3, so its 1245308 turns negative. A new generation moves the size
  // by 53 and leaves the sign alone.
  const int64_t v = 1234567 + block * 10007 + slot * 311 + generation * 53 + code;
  return (block + slot) % 4 == 3 ? -v : v;
}
int64_t CountRule(int block, int slot, int generation) {
  // The remainder keeps the count within the four digits of its two-byte field. Block 6, slot 2,
  // generation 0 gives 222 + 10 + 0 + 3 = 235.
  return (block * 37 + slot * 5 + generation * 11 + 3) % 10000;
}
// The slot does not enter, so a line can carry just one wide count; a second would get the same
// value and the same place.
int64_t WideCountRule(int block, int generation) {
  return block * 1009 + generation * 17 + 5;
}

double Scaled(int64_t value, int divisor) {
  return static_cast<double>(value) / divisor;
}
// A value kept in a whole-number column.
double Whole(int64_t value, int divisor) {
  // Under the default rounding mode a half goes to the even neighbour: 250 over 100 gives 2, and
  // 350 gives 4.
  return std::nearbyint(static_cast<double>(value) / divisor);
}

// --- the cashier and financial lines ---

// The values of a line: the place ("A", "A9", "C", "C4", "D", "F"), the
// column and whether the column is a whole number.
struct TValue {
  // Points at a string literal, which outlives the static line tables.
  const char* mark;
  QString field;
  // Chooses between Whole and Scaled for the expected value only; the encoded digits are the same
  // either way. Amounts ignore it.
  bool whole;
};
using TLine = std::vector<TValue>;

TLine Line(std::initializer_list<TValue> values) {
  return values;
}
// The amount comes first and takes slot 1, the count slot 2; swapping them would change the
// generated values.
TLine AC(const QString& item, const char* count = "C", bool whole = true) {
  return {{"A", item + QStringLiteral(" Amount"), false}, {count, item + QStringLiteral(" Count"), whole}};
}
// One block fills four places, and its last two columns go by the id instead of the number: Media1
// Amount, Media1 Count, CID Amount and CID Dif for the first.
TLine Media(int n, const QString& id) {
  return {{"A", QStringLiteral("Media%1 Amount").arg(n), false},
          {"C", QStringLiteral("Media%1 Count").arg(n), true},
          {"D", id + QStringLiteral(" Amount"), false},
          {"F", id + QStringLiteral(" Dif"), false}};
}

// Block N of a cashier carries line N - 1.
const std::vector<TLine>& CashierLines() {
  // The position in the list is the block number, so adding or moving a line shifts the place and
  // the values of those behind it. With the lines appended below there are 54, which must stay
  // under 100 for the cashiers' block numbers to keep apart.
  static const std::vector<TLine> lines = [] {
    std::vector<TLine> l = {
        Line({{"A9", "GT Amount", false}}),
        Line({{"A9", "Net GT Amount", false}}),
        Line({{"A9", "Neg GT Amount", false}}),
        AC("GS", "C4", false),
        AC("StPrct"),
        AC("St"),
        Line({{"A", "NSwoTax Amount", false}}),
        AC("NSwTax", "C4", false),
        AC("Hash", "C4"),
        AC("Neg Hash", "C4"),
        AC("MVoid"),
        AC("NegStPrct", "C", false),
        AC("Vcpn"),
        AC("Neg St"),
        AC("BR", "C", false),
        Line({{"A", "Adjustment", false}}),
        AC("Media"),
        Line({{"A", "Commission", false}}),
        AC("FdStmp"),
        AC("RA"),
        AC("PO"),
        AC("Loan"),
        AC("Pickup"),
        Line({{"A", "FdStmp Id Amount", false}}),
        Line({{"A", "FdStmp Chg Amount", false}}),
        AC("ItemPrct"),
        AC("Item"),
        AC("Void"),
        AC("All Vd"),
        AC("Scpn", "C4", false),
        Line({{"A", "NegDept Total", false}, {"C4", "NegDept Count", true}}),
        AC("Rtn", "C4", false),
        AC("NegItemPrc"),
        AC("NegItem"),
        Line({{"A", "Neg Tax Amount", false}}),
        AC("Reg Minus"),
        Line({{"C", "Customer Count", true}}),
        Line({{"C", "Clear Count", true}}),
        Line({{"C", "Non Sale Count", true}}),
        Line({{"C", "Valid Count", true}}),
        Line({{"C", "Pwr Off On Count", true}}),
    };
    // Paired by position with media 1 to 9, so the list and the loop bound must change together.
    const char* ids[] = {"CID", "CHKID", "CHGID", "CPNID", "Credit1ID", "Credit2ID", "Credit3ID", "Credit4ID", "Credit5ID"};
    for (int n = 1; n <= 9; ++n) l.push_back(Media(n, QLatin1StringView(ids[n - 1])));
    for (int n = 1; n <= 4; ++n) l.push_back(AC(QStringLiteral("FC%1").arg(n)));
    return l;
  }();
  return lines;
}

// The financial report: the cashier's lines without the commission, with
// "EX CUS Count" before the customers and the four taxes before the media;
// its "NegStPrct Count" is a whole number, its "NegDept Count" not.
const std::vector<TLine>& FinancialLines() {
  static const std::vector<TLine> lines = [] {
    std::vector<TLine> l;
    for (const TLine& line : CashierLines()) {
      // A line is recognised by its first column's name. Renaming one of these columns in the
      // cashier's list would quietly switch off the matching step here.
      const QString first = line.front().field;
      if (first == QLatin1StringView("Commission")) continue;
      TLine copy = line;
      for (TValue& v : copy) {
        if (v.field == QLatin1StringView("NegStPrct Count")) v.whole = true;
        if (v.field == QLatin1StringView("NegDept Count")) v.whole = false;
      }
      // Taking out the commission and putting this line in cancel out, so the customer count is
      // block 37 in both reports.
      if (first == QLatin1StringView("Customer Count")) l.push_back(Line({{"C", "EX CUS Count", true}}));
      if (first == QLatin1StringView("Media1 Amount"))
        for (int tax = 1; tax <= 4; ++tax)
          for (const char* name : {"Txbl%1wTax Amount", "Txbl%1woTax Amount", "Tax%1 Amount", "Tax%1 Exempt"})
            l.push_back(Line({{"A", QString::fromLatin1(name).arg(tax), false}}));
      l.push_back(copy);
    }
    return l;
  }();
  return lines;
}

// The data part of block Block (from 1) of a line report, and its values.
QByteArray LineBlock(uint8_t code, int block, const TLine& line, int generation, TRow* row) {
  QByteArray d = Part();
  // Slots count the columns of the line from 1, counts included, and feed the value rules; they
  // are not byte positions.
  int slot = 0;
  for (const TValue& v : line) {
    // Wrapped so that the comparisons below look at the text; comparing the bare pointers would
    // compare addresses.
    const QByteArray mark(v.mark);
    ++slot;
    if (mark == "A" || mark == "A9" || mark == "D" || mark == "F") {
      const int64_t value = AmountRule(code, block, slot, generation);
      if (mark == "A") PutSigned(d, 1, 8, value);
      if (mark == "A9") PutSigned(d, 1, 9, value);
      if (mark == "D") PutSigned(d, 28, 8, value);
      // The last digits land in byte 44, the end of the 45-byte part, and the sign in byte 36,
      // just behind the D place.
      if (mark == "F") PutSigned(d, 37, 8, value);
      (*row)[v.field] = Scaled(value, 10000);
    } else if (mark == "C") {
      // Counts written here have no sign byte. The 235 of block 6 goes out as 02 35 and is
      // expected as 2 in a whole column or 2.35 otherwise.
      const int64_t value = CountRule(block, slot, generation);
      PutBcd(d, 16, 2, value);
      (*row)[v.field] = v.whole ? Whole(value, 100) : Scaled(value, 100);
    } else {
      // Any mark not handled above ends up here, so a new mark needs its own branch. Block 9 at
      // generation 0 gives 9086, expected as 909 when whole.
      const int64_t value = WideCountRule(block, generation);
      PutBcd(d, 21, 4, value);
      (*row)[v.field] = v.whole ? Whole(value, 10) : Scaled(value, 10);
    }
  }
  return d;
}

// --- the reports of one row a block ---

int64_t PluCode(int n) {
  // Fourteen digits, the full seven-byte field: PLU 1 is 12000001000003. Codes this size are exact
  // in a double, which the rows rely on, and they rise with n.
  return 12000000000000 + n * 1000003LL;
}
int PluGroup(int n) {
  return n % 3 + 1;
}
// Runs from 1 to kGroups, with department kGroups itself falling into group 1. The department
// report and the department records both use it, so they agree on the group.
int DeptGroup(int dept) {
  return dept % kGroups + 1;
}
constexpr int kHours = 24;
constexpr int kDrawers = 9;
constexpr int kPlus = 6;
constexpr int kClerks = 2;
constexpr int kClerkLines = 40;

// A missing name and one of blanks only both give "Undefined"; any other name is returned as it
// is, padding included.
QString NameOf(const std::map<int64_t, QString>& names, int64_t key) {
  const auto found = names.find(key);
  return found == names.end() || found->second.trimmed().isEmpty() ? QStringLiteral("Undefined") : found->second;
}

// One report answer, and the rows it makes, in one walk.
struct TAnswerRows {
  // Not one part for each row: a cashier's row takes 54 parts and a PLU's row takes two.
  std::vector<QByteArray> data;
  std::vector<TRow> rows;
};

// The names reach only the rows, never the data parts. A code without a case gives an empty
// answer.
TAnswerRows Answer(uint8_t code, int generation, const TNames& names) {
  TAnswerRows a;
  switch (code) {
    // Both codes share one layout. The code enters the amounts but not the counts, so the two
    // reports differ in amounts alone.
    case 'y':
    case 0x80:
      for (int cashier = 1; cashier <= kCashiers; ++cashier) {
        TRow row{{QStringLiteral("Cashier Number"), cashier},
                 {QStringLiteral("Cashier Name"), NameOf(names.cashiers, cashier)}};
        const auto& lines = CashierLines();
        for (size_t b = 0; b < lines.size(); ++b)
          a.data.push_back(LineBlock(code, static_cast<int>(b) + 1 + 100 * cashier, lines[b], generation, &row));
        a.rows.push_back(row);
      }
      break;
    case 'p':
    // The braces are needed because the case labels below may not jump over the initialisation of
    // these locals.
    case 'q': {
      TRow row;
      const auto& lines = FinancialLines();
      for (size_t b = 0; b < lines.size(); ++b)
        a.data.push_back(LineBlock(code, static_cast<int>(b) + 1, lines[b], generation, &row));
      a.rows.push_back(row);
      break;
    }
    case 'r':
    case 's':
      for (int dept = 1; dept <= kDepts; ++dept) {
        QByteArray d = Part();
        const int64_t total = AmountRule(code, dept, 1, generation);
        // A signed field's first digit stays 0: a 1 there counts alone.
        const int64_t count = CountRule(dept, 1, generation) % 1000 * (dept % 3 == 0 ? -1 : 1);
        // The division cuts off the fraction before the value is used, so the part and the row get
        // the same integer.
        const int64_t qty = AmountRule(code, dept, 2, generation) / 3;
        PutSigned(d, 1, 8, total);
        // Department 3 at generation 0 has 119, made negative: sign byte 01, digits 01 19, and -1
        // in the row after rounding.
        PutSigned(d, 16, 2, count);
        PutSigned(d, 19, 7, qty);
        PutBcd(d, 35, 1, DeptGroup(dept));
        a.data.push_back(d);
        a.rows.push_back({{QStringLiteral("Dept Number"), dept},
                          {QStringLiteral("Dept Name"), NameOf(names.depts, dept)},
                          {QStringLiteral("Group Name"), NameOf(names.groups, DeptGroup(dept))},
                          {QStringLiteral("Total"), Scaled(total, 10000)},
                          {QStringLiteral("Count"), Whole(count, 100)},
                          {QStringLiteral("Qty"), Scaled(qty, 1000)},
                          {QStringLiteral("Group"), DeptGroup(dept)}});
      }
      break;
    case 0x83:
      // The part does not carry the hour; the row's id is the part's position in the answer.
      // Departments, drawers and clerks are numbered by position as well.
      for (int hour = 1; hour <= kHours; ++hour) {
        QByteArray d = Part();
        const int64_t total = AmountRule(code, hour, 1, generation);
        const int64_t count = CountRule(hour, 2, generation);
        PutSigned(d, 1, 8, total);
        PutBcd(d, 16, 2, count);
        a.data.push_back(d);
        a.rows.push_back({{QStringLiteral("Hourly Id"), hour},
                          {QStringLiteral("Total"), Scaled(total, 10000)},
                          {QStringLiteral("Count"), Whole(count, 100)}});
      }
      break;
    case 0x84:
      for (int drawer = 1; drawer <= kDrawers; ++drawer) {
        QByteArray d = Part();
        const int64_t total = AmountRule(code, drawer, 3, generation);
        // The total sits in the D place of a media line, not in the A place the other reports use
        // for theirs.
        PutSigned(d, 28, 8, total);
        a.data.push_back(d);
        a.rows.push_back({{QStringLiteral("InDrawer Id"), drawer}, {QStringLiteral("Total"), Scaled(total, 10000)}});
      }
      break;
    case 't':
    case 'u':
      // A PLU takes two consecutive parts, the first with its code, group and first price, the
      // second with prices 2 and 3. The second has no code, so only the order ties it to its PLU.
      for (int plu = 1; plu <= kPlus; ++plu) {
        const bool stock = code == 't';
        QByteArray odd = Part(), even = Part();
        const int64_t p1 = AmountRule(code, plu, 1, generation), c1 = AmountRule(code, plu, 2, generation) / 7;
        const int64_t st = AmountRule(code, plu, 3, generation) / 11;
        PutSigned(odd, 1, 8, p1);
        PutBcd(odd, 11, 7, PluCode(plu));
        PutSigned(odd, 19, 7, c1);
        PutBcd(odd, 35, 1, PluGroup(plu));
        // For 'u' this place and its sign byte keep their 0x99, and the row has no stock column.
        if (stock) PutSigned(odd, 37, 7, st);
        const int64_t p2 = AmountRule(code, plu, 4, generation), p3 = AmountRule(code, plu, 5, generation);
        const int64_t c2 = AmountRule(code, plu, 6, generation) / 7, c3 = AmountRule(code, plu, 7, generation) / 7;
        PutSigned(even, 1, 8, p2);
        PutSigned(even, 10, 8, p3);
        PutSigned(even, 19, 7, c2);
        PutSigned(even, 28, 7, c3);
        a.data.push_back(odd);
        a.data.push_back(even);
        // The PLU name is expected as "Undefined" whatever names the caller passes; only the group
        // name is looked up.
        TRow row{{QStringLiteral("PLU Code"), static_cast<double>(PluCode(plu))},
                 {QStringLiteral("Group"), PluGroup(plu)},
                 {QStringLiteral("PLU Name"), QStringLiteral("Undefined")},
                 {QStringLiteral("Group Name"), NameOf(names.groups, PluGroup(plu))},
                 {QStringLiteral("Price1 Total"), Scaled(p1, 10000)},
                 {QStringLiteral("Price1 Count"), Scaled(c1, 1000)},
                 {QStringLiteral("Price2 Total"), Scaled(p2, 10000)},
                 {QStringLiteral("Price2 Count"), Scaled(c2, 1000)},
                 {QStringLiteral("Price3 Total"), Scaled(p3, 10000)},
                 {QStringLiteral("Price3 Count"), Scaled(c3, 1000)}};
        if (stock) row[QStringLiteral("Stock Count")] = Scaled(st, 1000);
        a.rows.push_back(row);
      }
      break;
    case 'v':
      for (int clerk = 1; clerk <= kClerks; ++clerk)
        for (int line = 1; line <= kClerkLines; ++line) {
          QByteArray d = Part();
          // Up to 40 lines under a clerk's hundred keep the blocks distinct. The PLU code depends
          // on the line alone, so both clerks sell the same codes with different figures.
          const int block = clerk * 100 + line;
          const int64_t total = AmountRule(code, block, 1, generation), count = AmountRule(code, block, 2, generation) / 9;
          PutSigned(d, 1, 8, total);
          PutBcd(d, 11, 7, PluCode(line));
          PutSigned(d, 19, 7, count);
          a.data.push_back(d);
          a.rows.push_back({{QStringLiteral("Clerk Id"), clerk},
                            {QStringLiteral("PLU Id"), line},
                            {QStringLiteral("PLU Code"), static_cast<double>(PluCode(line))},
                            {QStringLiteral("PLU Total"), Scaled(total, 10000)},
                            {QStringLiteral("PLU Count"), Scaled(count, 1000)}});
        }
      break;
    default:
      break;
  }
  return a;
}

// --- program tables ---

QByteArray Text(const QString& text, int width) {
  // Cuts longer text as well as padding short text, so the fields placed behind a name keep their
  // offsets.
  return text.toLatin1().leftJustified(width, ' ', true);
}

QString CashierName(int n) {
  return QStringLiteral("CASHIER %1").arg(n);
}
QString DeptName(int n) {
  return QStringLiteral("DEPT %1").arg(n, 2, 10, QLatin1Char('0'));
}
QString GroupName(int n) {
  return QStringLiteral("GROUP %1").arg(n);
}

}  // namespace

// The code is not a key: "PLU" and "PLU By Group" both read 't' and differ in the order of their
// expected rows.
const std::vector<TReport>& Reports() {
  static const std::vector<TReport> reports{
      {QStringLiteral("Cashier"), QStringLiteral("tEcrRptTecMa1535Cashier"), 'y'},
      {QStringLiteral("Cashier (Accumulative)"), QStringLiteral("tEcrRptTecMa1535CashierAcc"), 0x80},
      {QStringLiteral("Department"), QStringLiteral("tEcrRptTecMa1535Dept"), 'r'},
      {QStringLiteral("Dept. (Accumulative)"), QStringLiteral("tEcrRptTecMa1535DeptAcc"), 's'},
      {QStringLiteral("Financial"), QStringLiteral("tEcrRptTecMa1535Financial"), 'p'},
      {QStringLiteral("Financial (Accumulative)"), QStringLiteral("tEcrRptTecMa1535FinancialAcc"), 'q'},
      {QStringLiteral("Hourly Report"), QStringLiteral("tEcrRptTecMa1535Hourly"), 0x83},
      {QStringLiteral("In-drawer report"), QStringLiteral("tEcrRptTecMa1535InDrawer"), 0x84},
      {QStringLiteral("PLU"), QStringLiteral("tEcrRptTecMa1535PLU"), 't'},
      {QStringLiteral("PLU (Accumulative)"), QStringLiteral("tEcrRptTecMa1535PLUAcc"), 'u'},
      {QStringLiteral("PLU By Group"), QStringLiteral("tEcrRptTecMa1535PLUByGroup"), 't'},
      {QStringLiteral("PLU Clerk Sales"), QStringLiteral("tEcrRptTecMa1535PLUClerkSales"), 'v'},
  };
  return reports;
}

// The name must match exactly, case included; null means there is no such report. The pointer
// leads into the static list and stays valid.
const TReport* ReportNamed(const QString& name) {
  for (const TReport& r : Reports())
    if (r.Name == name) return &r;
  return nullptr;
}

std::vector<QByteArray> ReportData(uint8_t code, int generation) {
  return Answer(code, generation, {}).data;
}

std::vector<TRow> ExpectedRows(const TReport& report, int generation, const TNames& names) {
  std::vector<TRow> rows = Answer(report.Code, generation, names).rows;
  // The table kept by group orders its rows by the group first.
  if (report.Name == QLatin1StringView("PLU By Group"))
    std::stable_sort(rows.begin(), rows.end(), [](const TRow& a, const TRow& b) {
      // The six PLUs fall into groups 2, 3, 1, 2, 3, 1, so the sorted rows are PLUs 3, 6, 1, 4, 2,
      // 5.
      const int ga = a.at(QStringLiteral("Group")).toInt(), gb = b.at(QStringLiteral("Group")).toInt();
      return ga != gb ? ga < gb : a.at(QStringLiteral("PLU Code")).toDouble() < b.at(QStringLiteral("PLU Code")).toDouble();
    });
  return rows;
}

std::vector<QByteArray> CashierRecords() {
  std::vector<QByteArray> records;
  for (int n = 1; n <= kCashiers; ++n) {
    // 26 bytes: the name fills 0 to 17, and the fields below fill the zeroed eight without a gap.
    QByteArray r = Text(CashierName(n), 18) + QByteArray(8, '\0');
    PutBcd(r, 18, 2, 1000 + n);  // the code
    PutBcd(r, 20, 1, 45);        // high and low amount limit digits
    PutBcd(r, 21, 2, 250 + n);   // commission rate in hundredths
    PutBcd(r, 23, 1, 3);
    r[24] = static_cast<char>(0x52);  // returns and negative PLUs prohibited, and less than zero
    // One byte holds two digits, so this works for numbers up to 99.
    PutBcd(r, 25, 1, n);
    records.push_back(r);
  }
  return records;
}

std::vector<QByteArray> DeptRecords() {
  std::vector<QByteArray> records;
  for (int n = 1; n <= kDepts; ++n) {
    // 28 bytes, of which the last ten are all set below.
    QByteArray r = Text(DeptName(n), 18) + QByteArray(10, '\0');
    // Department 1 costs 199, stored as 00 00 01 99.
    PutBcd(r, 18, 4, 100 * n + 99);  // Price1 in cents
    PutBcd(r, 22, 1, 21);            // Tax1, Tax3 and FS
    PutBcd(r, 23, 1, DeptGroup(n));
    PutBcd(r, 24, 1, 53);            // Halo 5, Lalo 3
    PutBcd(r, 25, 1, 52);            // Single and Hash; age restriction 2
    r[26] = static_cast<char>(0x35);  // store coupons and gas; scale and FS print
    PutBcd(r, 27, 1, n % 3);
    records.push_back(r);
  }
  return records;
}

std::vector<QByteArray> DeptGrpRecords() {
  std::vector<QByteArray> records;
  // A record is the name alone; the group number is its position, counted from 1.
  for (int n = 1; n <= kGroups; ++n) records.push_back(Text(GroupName(n), 18));
  return records;
}

// Built with the same name functions and width as the records, so the names keep their trailing
// blanks, such as "CASHIER 1" with nine behind it. NameOf passes those on into the expected rows.
TNames RegisterNames() {
  TNames names;
  for (int n = 1; n <= kCashiers; ++n) names.cashiers[n] = QString::fromLatin1(Text(CashierName(n), 18));
  for (int n = 1; n <= kDepts; ++n) names.depts[n] = QString::fromLatin1(Text(DeptName(n), 18));
  for (int n = 1; n <= kGroups; ++n) names.groups[n] = QString::fromLatin1(Text(GroupName(n), 18));
  return names;
}

}  // namespace TecSimMa1535
