// The Ma1535 financial and cashier printouts laid out over a stored poll
// and read back from the text export: the chain of total lines under Zero
// Skip, the captions of the financial report items, the media differences
// and the taxable totals.

#include "Ma1535PrintoutTest.h"
#include "models/ma1535/printout/EcrRptTecMa1535FinQR.h"

namespace {

// Every label of the chain in printing order, as a poll with no totals at
// all prints it without Zero Skip.
const char* const kFinancialLabels[] = {
    "GT", "NET GT", "NEG GT", "GS", "ST + %", "ST", "NS w/o Tax", "Tax 1", "Tax 2", "Tax 3", "Tax 4", "NS w/ Tax",
    "HASH DPT", "- HASH DPT", "MISC VOID", "% -", "V.CPN", "DISC", "BTR", "MEDIA TL", "CASH", "CHECK", "CHARGE",
    "COUPON", "CREDIT-1", "CREDIT-2", "CREDIT-3", "CREDIT-4", "CREDIT-5", "FS TL", "R/A", "PO", "LOAN", "PICK UP",
    "CASH ID", "CHECK ID", "CHARGE ID", "COUPON ID", "CREDIT-1 ID", "CREDIT-2 ID", "CREDIT-3 ID", "CREDIT-4 ID",
    "CREDIT-5 ID", "FS ID", "FS CG", "CASH DIF", "CHECK DIF", "CHARGE DIF", "COUPON DIF", "CREDIT-1 DIF",
    "CREDIT-2 DIF", "CREDIT-3 DIF", "CREDIT-4 DIF", "CREDIT-5 DIF", "ITEM %+", "ITEM ADD ON", "VOID/CORR", "ALL VOID",
    "S.CPN", "- DEPT", "RTN", "ITEM % -", "ITEM DISC", "- TAX", "REG -", "TXBL TL 1", "TAX 1", "TXBL TL 2", "TAX 2",
    "TXBL TL 3", "TAX 3", "TXBL TL 4", "TAX 4", "NS w/o TAX", "EX CUS", "TAX EX 1", "TAX EX 2", "TAX EX 3",
    "TAX EX 4", "FC01", "FC02", "FC03", "FC04", "CLEAR CTR", "NO-SALE", "POWER OFF/ON", "VALID CTR"};

// The poll of the financial cases: GT 0, a count without an amount, a tax
// whose taxable part is 0 and one whose tax is 0, differences under and
// over one currency unit, and counters.
const QList<std::pair<const char*, QVariant>> kFinancialRow = {
    {"GT Amount", 0.0},          {"Net GT Amount", 1500.25},   {"GS Amount", 0.0},
    {"GS Count", 3},             {"Tax1 Amount", 12.34},       {"Txbl1woTax Amount", 0.0},
    {"Txbl1wTax Amount", 1234.56}, {"Tax2 Amount", 0.0},        {"Txbl2woTax Amount", 10.0},
    {"CID Amount", 50.0},        {"CHKID Amount", 20.0},       {"CID Dif", 0.75},
    {"CHKID Dif", -0.40},        {"CHGID Dif", 1.0},           {"CPNID Dif", -1.5},
    {"EX CUS Count", 2},         {"Valid Count", 7}};

class EcrRptTecMa1535FinQr : public Ma1535PrintoutTest {
protected:
  // Item 27 has a caption of its own, item 28 an empty one; item 2 is missing.
  void MakeItems() {
    MakeNames({{"ItemNumber", TFieldType::Short}, {"Caption", TFieldType::Alpha}},
              {{27, "DRAWER CASH"}, {28, ""}, {1, "GRAND TOTAL"}});
  }
  QStringList Printed(int pollId, bool zeroSkip, const char* heading = "Count Amount") {
    ZeroSkip = zeroSkip;
    return Body(Print(pollId), QLatin1StringView(heading));
  }
};

TEST_F(EcrRptTecMa1535FinQr, TheFinancialLinesFollowTheChainUnderZeroSkip) {
  MakeReport("tEcrRptTecMa1535Financial");
  MakeItems();
  AddPoll(1, "AREA 1", 4);
  SetReportName(1, "Financial (Accumulative)");
  AddRow(1, kFinancialRow);
  const QStringList on = Printed(1, true);
  // GT 0 hides its line only; "Tax 1" reads the taxable part without tax,
  // which is 0; the differences under one unit are hidden.
  EXPECT_EQ(on, (QStringList{"NET GT $1,500.25", "GS 3 $0.00", "Tax 2 $0.00", "DRAWER CASH $50.00",
                             "CHECK ID $20.00", "CHARGE DIF $1.00", "COUPON DIF ($1.50)", "TXBL TL 1 $1222.22",
                             "TAX 1 $12.34", "EX CUS 2", "VALID CTR 7"}))
      << on.join('\n').toStdString();

  const QStringList off = Printed(1, false);
  QStringList labels;
  for (const char* label : kFinancialLabels) labels << QLatin1StringView(label);
  labels.replace(labels.indexOf("GT"), "GRAND TOTAL");
  labels.replace(labels.indexOf("CASH ID"), "DRAWER CASH");
  ASSERT_EQ(off.size(), labels.size()) << off.join('\n').toStdString();
  for (qsizetype i = 0; i < off.size(); ++i)
    EXPECT_TRUE(off[i] == labels[i] || off[i].startsWith(labels[i] + u' ')) << off[i].toStdString();
  for (const char* line : {"GRAND TOTAL $0.00", "CASH DIF $0.75", "CHECK DIF ($0.40)", "Tax 1 $12.34",
                           "TXBL TL 2 $0", "NEG GT", "CLEAR CTR"})
    EXPECT_TRUE(off.contains(QLatin1StringView(line))) << line << "\n" << off.join('\n').toStdString();

  // The heading prints whatever Zero Skip hides, titled with the poll's report.
  const QStringList all = TextLines(Print(1));
  EXPECT_TRUE(all.contains("Financial (Accumulative)")) << all.join('\n').toStdString();
  for (const char* label : {"Machine ID:", "Store Number:", "Polled Date:", "Machine Number:", "Type:", "Area:",
                            "Date Printed:", "Page:"})
    EXPECT_TRUE(all.join(' ').contains(QLatin1StringView(label))) << label;
  for (const char* hidden : {"ECR Date:", "Z Counter:", "Totalizer:", "Polled Register:"})
    EXPECT_FALSE(all.join(' ').contains(QLatin1StringView(hidden))) << hidden;
}

TEST_F(EcrRptTecMa1535FinQr, WithoutItemsEveryLineKeepsItsOwnCaption) {
  MakeReport("tEcrRptTecMa1535Financial");
  AddPoll(1, "AREA 1", 4);
  AddRow(1, kFinancialRow);
  const QStringList on = Printed(1, true);
  EXPECT_TRUE(on.contains("CASH ID $50.00")) << on.join('\n').toStdString();
}

TEST_F(EcrRptTecMa1535FinQr, AConsolidatedPollShowsItsFirstAndLastStoreMachineAndDate) {
  MakeReport("tEcrRptTecMa1535Financial");
  AddPoll(1, "AREA 1", -1);
  AddRow(1, kFinancialRow);
  const QString heading = TextLines(Print(1)).join(' ');
  for (const char* label : {"First Store:", "Last Store:", "First Machine:", "Last Machine:", "First Date:", "Last Date:"})
    EXPECT_TRUE(heading.contains(QLatin1StringView(label))) << label << "\n" << heading.toStdString();
}

TEST_F(EcrRptTecMa1535FinQr, ACashiersTotalsPrintWhereItsOwnLineIsHidden) {
  MakeReport("tEcrRptTecMa1535Cashier");
  MakeItems();
  AddPoll(1, "AREA 1", 4);
  // Cashier 1 has no GT and no taxable sales: its own line hides, its GS
  // and its small difference do not.
  AddRow(1, {{"Cashier Number", 1}, {"Cashier Name", "ANNE"}, {"Net GT Amount", 0.0}, {"GS Amount", 4.5},
             {"CID Dif", 0.75}});
  AddRow(1, {{"Cashier Number", 2}, {"Cashier Name", "BOB"}, {"Net GT Amount", 9.0}, {"CID Dif", 1.0}});
  const QStringList on = Printed(1, true, "Cashier Count Amount");
  EXPECT_EQ(on, (QStringList{"GS $4.50", "CASH DIF $0.75", "2 BOB", "NET GT $9.00", "CASH DIF $1.00"}))
      << on.join('\n').toStdString();

  const QStringList off = Printed(1, false, "Cashier Count Amount");
  // Without Zero Skip every line prints, the tax lines are the financial
  // printout's alone and EX CUS is its label.
  const qsizetype perCashier = std::size(kFinancialLabels) - 17 + 1;
  EXPECT_EQ(off.size(), 2 * perCashier) << off.join('\n').toStdString();
  EXPECT_TRUE(off.contains("1 ANNE"));
  EXPECT_TRUE(off.contains("EX CUS"));
  EXPECT_TRUE(off.contains("GRAND TOTAL"));
  for (const char* absent : {"Tax 1", "TXBL TL 1", "TAX EX 4", "NS w/o TAX"})
    EXPECT_FALSE(off.filter(QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(absent) + "( |$)")).size())
        << absent;
  EXPECT_TRUE(TextLines(Print(1)).contains("Cashier Report"));
}

}  // namespace
