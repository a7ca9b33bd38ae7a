// The brand's cashier printout over stored cashier rows, Zero Skip off and on.

#include "TecCashierPrintoutTest.h"
#include "tec/report/EcrRptTecCashierQr.h"

namespace {

constexpr CashierColumns kColumns{224, 416, 608};

// One cashier, each line's fields distinct so that a swapped or misnamed
// field shows.
const QList<std::pair<const char*, QVariant>> kCashier = {
    {"Number", 8},           {"Code", 7},
    {"Upper Name", "ANN"},   {"Lower Name", "LEE"},
    {"GS Amount", 1.5},      {"GS Count", 0},
    {"Prct1 Count", 3},      {"Prct1 Amount", 0},
    {"Prct2 Count", 0},      {"Prct2 Amount", 0},
    {"Tax01 Amount", -2.25}, {"Tax02 Amount", 0},
    {"Chg Tip Count", 11},   {"Chg Tip Amount", 12},
    {"Prct Itm01 Count", 4}, {"Prct Itm01 Amount", 0},
    {"Prct Itm02 Count", 0}, {"Prct Itm02 Amount", 5.75},
    {"Crdt Id02 Count", 0},  {"Crdt Id02 Amount", 8.5},
    {"EX CUS Count", 9},     {"NS Item/Cus Count", 1.5},
    {"NS TL Count", 0},      {"Gst Ex Amount", 3},
    {"Trf Neg Amount", -4},  {"PB RO Amount", 6},
};

struct LineCase {
  const char* line;  // printed with Zero Skip off
  bool withZeroSkip;
};

const LineCase kLineCases[] = {
    {"DetailBand1: 7 | ANN | LEE", true},
    {"QRChildBand2: GS | A $1.50 | I 0", true},         // an amount alone
    {"QRChildBand3: %I (%+) | C 3 | A $0.00", true},    // a count alone
    {"QRChildBand4: %II (%+) | C 0 | A $0.00", false},  // both zero
    {"QRChildBand5: NS (without tax)", false},          // both empty
    {"QRChildBand6: TAX 1 | A ($2.25)", true},          // negative
    {"QRChildBand7: TAX 2 | A $0.00", false},
    {"ChildBand12: CHG TIP | C 11 | A $12.00", true},
    {"ChildBand50: %1 ITM (%-) | C 4 | A $0.00", true},  // its own count, not the %I one
    {"ChildBand51: %2 ITM (%-) | C 0 | A $5.75", true},  // its own amount, not the %II one
    {"ChildBand42: CREDIT2 ID | C 0 | A $8.50", true},
    {"ChildBand69: EX CUS | C 9", true},
    {"ChildBand81: NS ITEM/CUS | I 1.5", true},
    {"ChildBand83: NS CTR | C 0", false},
    {"ChildBand89: GST Ex | A $3.00", true},  // "Gst Ex Amount" in the table
    {"ChildBand56: TRF(-) | A ($4.00)", true},
    {"ChildBand94: PB RO | A $6.00", true},
};

TEST_F(TecPrintoutTest, CashierLinesAndZeroSkip) {
  int pollId = 0;
  for (const char* cls : {"tEcrRptTecCashier", "tEcrRptTecFS1650Cashier"}) {
    SCOPED_TRACE(cls);
    MakeReport(cls);
    AddPoll(++pollId, "AREA 1", 2);
    AddRow(pollId, kCashier);
    for (const bool zeroSkip : {false, true}) {
      ZeroSkip = zeroSkip;
      const QStringList lines = CashierLines(Print(pollId), kColumns);
      int printing = 0;
      for (const LineCase& c : kLineCases) {
        EXPECT_EQ(lines.contains(QLatin1StringView(c.line)), !zeroSkip || c.withZeroSkip)
            << c.line << " Zero Skip " << zeroSkip << "\n"
            << lines.join('\n').toStdString();
        printing += c.withZeroSkip;
      }
      // Every line not in the cases is empty.
      EXPECT_EQ(lines.size(), zeroSkip ? printing : 1 + 93) << lines.join('\n').toStdString();
    }
  }
}

TEST_F(TecPrintoutTest, CashierWithAllTotalsZeroPrintsItsHeadingLineAlone) {
  MakeReport("tEcrRptTecCashier");
  AddPoll(1, "AREA 1", 2);
  QList<QByteArray> names;
  QList<std::pair<const char*, QVariant>> zero = {
      {"Number", 8}, {"Code", 12}, {"Upper Name", "BO"}, {"Lower Name", "RAY"}};
  for (const TFieldDef& f : rpt->GetTableDef().fields)
    if (f.name.endsWith(QLatin1StringView(" Amount")) || f.name.endsWith(QLatin1StringView(" Count")))
      names << f.name.toLatin1();
  for (const QByteArray& n : names) zero.append({n.constData(), 0});
  AddRow(1, zero);
  AddRow(1, {{"Number", 16}, {"Code", 3}, {"Upper Name", "SUE"}, {"Tax03 Amount", 1}});
  ZeroSkip = true;
  EXPECT_EQ(CashierLines(Print(1), kColumns),
            (QStringList{"DetailBand1: 12 | BO | RAY", "DetailBand1: 3 | SUE", "QRChildBand8: TAX 3 | A $1.00"}));
  ZeroSkip = false;
  const QStringList lines = CashierLines(Print(1), kColumns);
  ASSERT_EQ(lines.size(), 2 * 94);
  EXPECT_EQ(lines[0], "DetailBand1: 12 | BO | RAY");
  EXPECT_EQ(lines[1], "QRChildBand2: GS | A $0.00 | I 0");
  EXPECT_EQ(lines[93], "ChildBand94: PB RO | A $0.00");
  EXPECT_EQ(lines[94], "DetailBand1: 3 | SUE");
  EXPECT_EQ(lines[95], "QRChildBand2: GS");
}

// A misspelt field would print blank and never stop Zero Skip from hiding
// its line.
TEST_F(TecPrintoutTest, CashierLinesShowColumnsOfTheTable) {
  for (const char* cls : {"tEcrRptTecCashier", "tEcrRptTecFS1650Cashier"}) {
    MakeReport(cls);
    const TTableDef def = rpt->GetTableDef();
    EXPECT_EQ(TQrEcrRptTecCashier::Lines().size(), 93u);
    for (const TCashierPrintLine& line : TQrEcrRptTecCashier::Lines())
      for (const char* field : {line.counter, line.amount, line.item})
        if (field) {
          EXPECT_TRUE(def.FindField(QString::fromLatin1(field))) << cls << " " << line.caption << " " << field;
        }
  }
}

TEST_F(TecPrintoutTest, CashierRegisterNumberIsTheRegistersDescriptionsSecondHalf) {
  MakeReport("tEcrRptTecCashier");
  AddPoll(1, "AREA 1", 2);
  AddRow(1, kCashier);
  const TReportDocument doc = Print(1);
  EXPECT_EQ(HeadingTextAt(doc, 536, 38), "Register No:");
  // The caption is wider than the room the layout leaves it: its value
  // moves right to keep clear of it.
  const HeadingValue regNo = HeadingValueAfter(doc, "Register No:");
  EXPECT_EQ(regNo.text, "Two");
  EXPECT_GE(regNo.left, regNo.captionRight + 4);
  EXPECT_EQ(HeadingTextAt(doc, 362, 98), "Two");
  EXPECT_TRUE(Lines(doc).contains("ColumnHeaderBand1: Counter | Amount | Item"));
}

// A cashier whose lines run on to another page is named at its top.
TEST_F(TecPrintoutTest, ACashiersLinesOnANewPageSayWhoseTheyAre) {
  int pollId = 0;
  for (const char* cls : {"tEcrRptTecCashier", "tEcrRptTecFS1650Cashier"}) {
    SCOPED_TRACE(cls);
    MakeReport(cls);
    AddPoll(++pollId, "AREA 1", 2);
    AddRow(pollId, {{"Number", 1}, {"Code", 3}});
    AddRow(pollId, {{"Number", 2}, {"Code", 5}});
    ZeroSkip = false;
    const TReportDocument doc = Print(pollId);
    ASSERT_GE(doc.PageCount(), 4);
    EXPECT_TRUE(UncontinuedPages(doc).isEmpty()) << UncontinuedPages(doc).join('\n').toStdString();
    EXPECT_EQ(doc.BandNames(1).value(2), "ContinuedBand");
    EXPECT_TRUE(doc.Texts(1).contains("Cashier 3 (continued)"));
    EXPECT_TRUE(doc.Texts(doc.PageCount() - 1).contains("Cashier 5 (continued)"));
  }
}

}  // namespace
