// The cashier printouts of the Fs1450, Ma1450 and Ma1650 over stored cashier
// rows, Zero Skip off and on.

#include "TecCashierPrintoutTest.h"
#include "models/tec1450_1650/report/EcrRptTec1450CashierQr.h"
#include "models/tec1450_1650/report/EcrRptTecMaCashierQr.h"
#include "models/tec1450_1650/report/EcrTec1450.h"

namespace {

// The family is registered on construction because the tests ask MakeReport() for their reports by
// class name.
class FamilyCashierQrTest : public TecPrintoutTest {
protected:
  FamilyCashierQrTest() { RegisterTec1450Family(); }
};

using TRow = QList<std::pair<const char*, QVariant>>;

// With Zero Skip off the line must be printed for each case; with it on, it must appear with the
// same text exactly when withZeroSkip is true.
struct LineCase {
  const char* line;  // printed with Zero Skip off
  bool withZeroSkip;
};

// Values every model's table holds, distinct so that a swapped or misnamed
// field shows.
const TRow kCommon = {
    {"Number", 7},           {"Code", 7},
    {"Upper Name", "ANN"},   {"Lower Name", "LEE"},
    {"GS Amount", 1.5},      {"GS Count", 0},
    {"Prct1 Count", 3},      {"Prct1 Amount", 0},
    {"Prct2 Count", 0},      {"Prct2 Amount", 0},
    {"Tax01 Amount", -2.25}, {"Tax02 Amount", 0},
    {"Crdt Id02 Count", 0},  {"Crdt Id02 Amount", 8.5},
    {"Cur01 Count", 99},     {"Cur01 Amount", 7},
    {"NS TL Count", 0},      {"Gst Ex Amount", 3},
    {"Trf Neg Amount", -4},  {"EX CUS Count", 9},
};

// Lines that all three models print alike from kCommon. Together they fix the rule for Zero Skip:
// an amount or a count other than zero keeps a line, a negative one included, while zeros and
// empty fields do not. Negative amounts print in parentheses.
const LineCase kCommonCases[] = {
    {"DetailBand1: 7 | ANN | LEE", true},
    {"QRChildBand2: GS | A $1.50 | I 0", true},         // an amount alone
    {"QRChildBand3: %I (%+) | C 3 | A $0.00", true},    // a count alone
    {"QRChildBand4: %II (%+) | C 0 | A $0.00", false},  // both zero
    {"QRChildBand5: NS (without tax)", false},          // both empty
    {"QRChildBand6: TAX 1 | A ($2.25)", true},          // negative
    {"QRChildBand7: TAX 2 | A $0.00", false},
    {"ChildBand49: CREDIT2 ID | C 0 | A $8.50", true},
    {"ChildBand63: TRF(-) | A ($4.00)", true},
    {"ChildBand76: EX CUS | C 9", true},
    {"ChildBand91: NS CTR | C 0", false},
    {"ChildBand99: GST Ex | A $3.00", true},  // "Gst Ex Amount" in the tables
};

// What sets one model apart: its row is added to kCommon and its cases to kCommonCases, so a field
// or band must not be repeated with a different value in both.
struct ModelCase {
  const char* cls;
  CashierColumns columns;
  const char* regNoCaption;
  const char* regNo;  // what follows it for a poll of register 4
  double regNoLeft;   // where it stands, or 0: where its caption leaves room
  int lines;          // printed per cashier with Zero Skip off, its heading line included
  TRow row;           // on top of kCommon
  std::vector<LineCase> cases;
};

// The 91 lines are the cashier's heading, the spacer ChildBand1 and 89 counter lines. The spacer
// is printed with Zero Skip on as well.
const ModelCase kMa1650 = {
    "tEcrRptTecMa1650Cashier",
    {224, 416, 608},
    "Register #:",
    "4",
    608,
    1 + 1 + 89,
    {{"Prct Itm01 Count", 5},
     {"Prct Itm01 Amount", 0},
     {"Prct Itm02 Amount", 0},
     {"NS wo Tax/Cus Amount", 4.4},
     {"Hold Count", 5},
     {"PB RO Amount", 6}},
    {{"ChildBand1:", true},  // the spacer
                             // The reader leaves these counts empty; one that holds a value shows,
                             // but the line is kept by its amount alone.
     {"ChildBand57: %1 ITM (%-) | C 5 | A $0.00", false},
     {"ChildBand58: %2 ITM (%-) | A $0.00", false},
     {"ChildBand82: CUR1 | A $7.00", true},  // no count on the Ma lines
     {"ChildBand90: NS WO TAX/CUS | A $4.40", true},
     {"ChildBand93: HOLD CTR | C 5", true},
     {"ChildBand104: PB RO | A $6.00", true}},
};

// The Ma1450 prints the same lines as the Ma1650. Only the class, the register text and the
// spelling of one field differ, so the expected cases, ChildBand90 included, are kept as they are.
ModelCase Ma1450() {
  ModelCase c = kMa1650;
  c.cls = "tEcrRptTecMa1450Cashier";
  c.regNo = "Two";
  // The loop changes the names in the copied row, so kMa1650 keeps its own. Under the old name the
  // amount would not reach the Ma1450's column and ChildBand90 would lack its $4.40.
  for (auto& [field, value] : c.row)
    if (QLatin1StringView(field) == QLatin1StringView("NS wo Tax/Cus Amount")) field = "NSwoTx/Cus Amount";
  return c;
}

// There is no spacer here, hence 1 + 88. Unlike on the Ma models, the item percent lines count
// towards Zero Skip: ChildBand57 stays for its count of 4 though its amount is zero, and CUR1
// shows its count of 99.
const ModelCase kFs1450 = {
    "tEcrRptTec1450Cashier",
    {248, 424, 616},
    "Reg No.:",
    "Two",
    600,
    1 + 88,
    {{"Chg Tip Count", 11},
     {"Chg Tip Amount", 12},
     {"Prct Itm01 Count", 4},
     {"Prct Itm01 Amount", 0},
     {"Prct Itm02 Count", 0},
     {"Prct Itm02 Amount", 0},
     {"NSwoTx/Cus Amount", 4.4},
     {"Tray Count", 5},
     {"Tip Pd Count", 2},
     {"Tip Pd Amount", 0},
     {"EatIn Count", 0},
     {"EatIn Amount", 0},
     {"TakeOut Count", 1.5},
     {"TakeOut Amount", 9},
     {"PB RO Amount", 6}},
    {{"ChildBand12: CHG TIP | C 11 | A $12.00", true},
     {"ChildBand57: %1 ITM (%-) | C 4 | A $0.00", true},
     {"ChildBand58: %2 ITM (%-) | C 0 | A $0.00", false},
     {"ChildBand82: CUR1 | C 99 | A $7.00", true},
     {"ChildBand90: NS WO TAX/CUS | A $4.40", true},
     {"ChildBand92: TRAY CTR | C 5", true},
     {"ChildBand96: TIP PAID | C 2 | A $0.00", true},
     {"ChildBand97: EAT IN | A $0.00 | I 0", false},
     {"ChildBand98: TAKE OUT | A $9.00 | I 1.5", true}},
};

std::vector<ModelCase> Models() {
  return {kMa1650, Ma1450(), kFs1450};
}

TEST_F(FamilyCashierQrTest, LinesAndZeroSkip) {
  // Runs on across the models, so each report prints a poll of its own.
  int pollId = 0;
  for (const ModelCase& m : Models()) {
    SCOPED_TRACE(m.cls);
    MakeReport(m.cls);
    AddPoll(++pollId, "AREA 1", 4);
    AddRow(pollId, kCommon + m.row);
    std::vector<LineCase> cases(std::begin(kCommonCases), std::end(kCommonCases));
    cases.insert(cases.end(), m.cases.begin(), m.cases.end());
    for (const bool zeroSkip : {false, true}) {
      // Set before Print(), which lays the same stored poll out anew for each setting.
      ZeroSkip = zeroSkip;
      const QStringList lines = CashierLines(Print(pollId), m.columns);
      int printing = 0;
      for (const LineCase& c : cases) {
        // True for each case with Zero Skip off; with it on, only for the cases marked to stay.
        EXPECT_EQ(lines.contains(QLatin1StringView(c.line)), !zeroSkip || c.withZeroSkip)
            << c.line << " Zero Skip " << zeroSkip << "\n"
            << lines.join('\n').toStdString();
        // Counts the cases that stay. For the Ma1650 these are 8 common and 5 of its own, so 13 of
        // its 91 lines are left; for the Fs1450 8 and 7 leave 15 of 89. A further line would make
        // the size check fail.
        printing += c.withZeroSkip;
      }
      // Every line not in the cases is empty.
      EXPECT_EQ(lines.size(), zeroSkip ? printing : m.lines) << lines.join('\n').toStdString();
    }
  }
}

TEST_F(FamilyCashierQrTest, CashierWithAllTotalsZeroPrintsItsHeadingLineAlone) {
  int pollId = 0;
  for (const ModelCase& m : Models()) {
    SCOPED_TRACE(m.cls);
    MakeReport(m.cls);
    AddPoll(++pollId, "AREA 1", 4);
    // TRow holds bare pointers to field names, so this list owns the characters and has to live
    // until AddRow() has read them.
    QList<QByteArray> names;
    TRow zero = {{"Number", 7}, {"Code", 12}, {"Upper Name", "BO"}, {"Lower Name", "RAY"}};
    // The names come from the table's definition, so each count and amount the model has is set to
    // zero, whichever they are.
    for (const TFieldDef& f : rpt->GetTableDef().fields)
      if (f.name.endsWith(QLatin1StringView(" Amount")) || f.name.endsWith(QLatin1StringView(" Count")))
        names << f.name.toLatin1();
    for (const QByteArray& n : names) zero.append({n.constData(), 0});
    AddRow(pollId, zero);
    // A second cashier with a single amount shows that hiding the first one's lines does not carry
    // over to the next.
    AddRow(pollId, {{"Number", 14}, {"Code", 3}, {"Upper Name", "SUE"}, {"Tax03 Amount", 1}});
    ZeroSkip = true;
    // Only the Fs1450, with 89 lines, goes without the spacer, so the line count tells the models
    // apart here.
    const QStringList spacer = m.lines == 1 + 88 ? QStringList() : QStringList{"ChildBand1:"};
    EXPECT_EQ(CashierLines(Print(pollId), m.columns), QStringList{"DetailBand1: 12 | BO | RAY"} + spacer +
                                                          QStringList{"DetailBand1: 3 | SUE"} + spacer +
                                                          QStringList{"QRChildBand8: TAX 3 | A $1.00"});
    ZeroSkip = false;
    const QStringList lines = CashierLines(Print(pollId), m.columns);
    // With Zero Skip off both cashiers print in full, whatever their values. The first takes
    // indexes 0 to m.lines - 1, so the second one's heading stands at m.lines.
    ASSERT_EQ(lines.size(), 2 * m.lines);
    EXPECT_EQ(lines[m.lines], "DetailBand1: 3 | SUE");
  }
}

// A misspelt field would print blank and never stop Zero Skip from hiding
// its line.
TEST_F(FamilyCashierQrTest, LinesShowColumnsOfTheirTable) {
  const struct {
    const char* cls;
    std::span<const TCashierPrintLine> lines;
    size_t count;
  } printouts[] = {{"tEcrRptTecMa1650Cashier", TQrEcrRptTecMa1650Cashier::Lines(), 89},
                   {"tEcrRptTecMa1450Cashier", TQrEcrRptTecMa1450Cashier::Lines(), 89},
                   {"tEcrRptTec1450Cashier", TQrEcrRptTec1450Cashier::Lines(), 88}};
  for (const auto& p : printouts) {
    MakeReport(p.cls);
    const TTableDef def = rpt->GetTableDef();
    EXPECT_EQ(p.lines.size(), p.count) << p.cls;
    for (const TCashierPrintLine& line : p.lines)
      for (const char* field : {line.counter, line.amount, line.item}) {
        // A line without a counter, an amount or an item has a null pointer there.
        if (field) {
          EXPECT_TRUE(def.FindField(QString::fromLatin1(field))) << p.cls << " " << line.caption << " " << field;
        }
      }
  }
}

TEST_F(FamilyCashierQrTest, TheHeadingNamesThePrintoutTheRegisterAndTheConsolidation) {
  // The area decides which marks the heading carries: none, "Consolidated Data", or
  // "CONSOLIDATION" together with "First Store:". The register number passed in is -1 for the last
  // of them.
  const struct {
    const char* area;
    int miscInfo3;
    bool consolidatedData;
    bool consolidation;
  } polls[] = {{"AREA 1", 4, false, false}, {"AREA 4", 4, true, false}, {"AREA 2", -1, false, true}};
  int pollId = 0;
  for (const ModelCase& m : Models()) {
    SCOPED_TRACE(m.cls);
    MakeReport(m.cls);
    for (const auto& c : polls) {
      AddPoll(++pollId, c.area, c.miscInfo3);
      AddRow(pollId, {{"Number", 7}, {"Code", 1}});
      const TReportDocument doc = Print(pollId);
      const QStringList texts = doc.Texts(0);
      EXPECT_TRUE(texts.contains("Cashier Report"));
      EXPECT_EQ(HeadingTextAt(doc, 536, 38), m.regNoCaption);
      // The Ma1650 prints the poll's own number, so 4 or -1. The other two print "Two" whatever
      // the number is.
      const QString regNo = QLatin1StringView(m.regNo) == QLatin1StringView("4") ? QString::number(c.miscInfo3)
                                                                                 : QString::fromLatin1(m.regNo);
      const HeadingValue value = HeadingValueAfter(doc, QString::fromLatin1(m.regNoCaption));
      EXPECT_EQ(value.text, regNo);
      // Checked for each model because the captions differ in width; the value must start at least
      // 4 units to the right of where its caption ends.
      EXPECT_GE(value.left, value.captionRight + 4) << "apart from its caption";
      if (m.regNoLeft > 0) EXPECT_EQ(value.left, m.regNoLeft);
      EXPECT_EQ(HeadingTextAt(doc, 362, 98), "Two");
      EXPECT_TRUE(Lines(doc).contains("ColumnHeaderBand1: Counter | Amount | Item"));
      EXPECT_EQ(texts.contains("Consolidated Data"), c.consolidatedData);
      EXPECT_EQ(texts.contains("CONSOLIDATION"), c.consolidation);
      EXPECT_EQ(texts.contains("First Store:"), c.consolidation);
    }
  }
}

// A cashier whose lines run on to another page is named at its top.
TEST_F(FamilyCashierQrTest, ACashiersLinesOnANewPageSayWhoseTheyAre) {
  int pollId = 0;
  for (const ModelCase& m : Models()) {
    SCOPED_TRACE(m.cls);
    MakeReport(m.cls);
    AddPoll(++pollId, "AREA 1", 4);
    AddRow(pollId, {{"Number", 1}, {"Code", 3}});
    AddRow(pollId, {{"Number", 2}, {"Code", 5}});
    // With Zero Skip off even cashiers without totals print all their lines, which is what fills
    // the pages here.
    ZeroSkip = false;
    const TReportDocument doc = Print(pollId);
    ASSERT_GE(doc.PageCount(), 4);
    const QStringList faults = UncontinuedPages(doc);
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
    // Page index 1 is the second page, still within the lines of the first cashier, whose code is
    // 3.
    EXPECT_TRUE(doc.Texts(1).contains("Cashier 3 (continued)"));
  }
}

}  // namespace
