// The Ma1535 department, PLU, clerk sales, hourly and in-drawer printouts
// over polls of two pages and more: their footers, running totals and
// summaries, counted afresh on every print, and the names they look up.

#include "Ma1535PrintoutTest.h"
#include "models/ma1535/printout/EcrRptTecMa1535HourlyQR.h"
#include "models/ma1535/printout/EcrRptTecMa1535InDrawer.h"
#include "models/ma1535/printout/EcrRptTecMa1535PLUClerkSalesQR.h"
#include "platform/db/Table.h"

namespace {

class EcrRptTecMa1535ListQr : public Ma1535PrintoutTest {
protected:
  // Prints the poll twice on the same printout, as a preview and then its
  // print do: both runs give the same pages.
  QStringList PrintedTwice(int pollId, const QString& heading) {
    const QStringList first = Body(Print(pollId), heading);
    // The second run needs the very object Print has just used, since a new printout would start
    // with fresh totals and prove nothing.
    auto* qr = dynamic_cast<TQrEcrRpt*>(printout.get());
    EXPECT_TRUE(qr);
    const QStringList again = qr ? Body(qr->Prepare(), heading) : QStringList{};
    // Totals that were not reset would double here: a grand total of 2,282.50 would read 4,565.00
    // on the second run.
    EXPECT_EQ(again, first) << "a second run counts on from the first";
    return first;
  }
};

TEST_F(EcrRptTecMa1535ListQr, TheDepartmentsGrandTotalHoldsEveryDepartment) {
  MakeReport("tEcrRptTecMa1535Dept");
  AddPoll(1, "AREA 1", 4);
  // Sixty departments run onto a second page; one without sales has a
  // group, one has neither.
  for (int d = 1; d <= 60; ++d)
    AddRow(1, {{"Dept Number", d}, {"Dept Name", QStringLiteral("DEPT %1").arg(d)}, {"Total", d * 1.25},
               {"Count", d}, {"Qty", d}, {"Group", 1}});
  // Department 61 has no sales but prints for its group, 62 prints for its total of -5 although
  // its counts are zero, and 63 has nothing to show and is hidden.
  AddRow(1, {{"Dept Number", 61}, {"Dept Name", "GROUPED"}, {"Total", 0.0}, {"Count", 0}, {"Qty", 0.0}, {"Group", 3}});
  AddRow(1, {{"Dept Number", 62}, {"Dept Name", "EMPTY"}, {"Total", -5.0}, {"Count", 0}, {"Qty", 0.0}, {"Group", 0}});
  AddRow(1, {{"Dept Number", 63}, {"Dept Name", "NOTHING"}, {"Total", 0.0}, {"Count", 0}, {"Qty", 0.0}, {"Group", 0}});
  ZeroSkip = true;
  const QString heading = QStringLiteral("Department Name Total Quantity Sales Entries Group Name");
  const QStringList lines = PrintedTwice(1, heading);
  // Makes sure the poll really breaks over a page, without which the grand total would not be
  // tested across one.
  EXPECT_GE(Print(1).PageCount(), 2);
  EXPECT_TRUE(lines.contains("DEPT 1 $1.25 1 1")) << lines.join('\n').toStdString();
  EXPECT_TRUE(lines.contains("GROUPED $.00 0 0"));
  EXPECT_TRUE(lines.contains("EMPTY ($5.00) 0 0"));
  EXPECT_FALSE(lines.join('\n').contains("NOTHING"));
  // 1.25 * (1 + ... + 60) less 5.
  EXPECT_EQ(lines.last(), "Grand Total $2,282.50");
}

TEST_F(EcrRptTecMa1535ListQr, EachGroupsFooterSumsItsOwnPrintedLines) {
  MakeReport("tEcrRptTecMa1535PLUByGroup");
  AddPoll(1, "AREA 1", 4);
  // Two groups of thirty PLUs; in each a PLU without sales, hidden under Zero Skip.
  for (int group = 1; group <= 2; ++group) {
    // Thirty lines with a stock of 2 give 60 for each group. The first price gives counts of 30
    // and 60, and amounts of 30 * 0.25 = 7.50 and 30 * 0.50 = 15.00.
    for (int p = 1; p <= 30; ++p)
      AddRow(1, {{"Group", group}, {"Group Name", QStringLiteral("GROUP %1").arg(group)},
                 {"PLU Code", group * 1000 + p}, {"PLU Name", QStringLiteral("PLU %1").arg(p)},
                 {"Stock Count", 2.0}, {"Price1 Count", 1.0 * group}, {"Price1 Total", 0.25 * group},
                 {"Price2 Count", 5.0}, {"Price2 Total", 5.0}});
    // The stock of 50 is there to be missed: a footer that also summed hidden lines would show 110
    // in place of 60.
    AddRow(1, {{"Group", group}, {"PLU Code", group * 1000 + 99}, {"Stock Count", 50.0}});
  }
  ZeroSkip = true;
  // The stock's heading stands over the report named "PLU" alone.
  const QStringList lines = PrintedTwice(1, QStringLiteral("PLU # Description Total Count Total Amount"));
  // The second price shows on its line but counts in no total.
  EXPECT_TRUE(lines.contains("1001 PLU 1 2 1 $.25")) << lines.join('\n').toStdString();
  EXPECT_TRUE(lines.contains("Price 2 Count 5 Price 2 Total $5.00"));
  // A group's footer has no caption, so it is found as a line of three bare numbers. PLU lines
  // contain letters and the last line begins with "Totals:", so neither matches.
  const QStringList footers = lines.filter(QRegularExpression("^[0-9.]+ [0-9.]+ [0-9.]+$"));
  EXPECT_EQ(footers, (QStringList{"60.00 30.00 7.50", "60.00 60.00 15.00"})) << lines.join('\n').toStdString();
  // The sum of both footers: 60 + 60, 30 + 60 and 7.50 + 15.00.
  EXPECT_EQ(lines.last(), "Totals: 120.00 90.00 22.50");
  EXPECT_TRUE(lines.contains("2 GROUP 2"));
}

TEST_F(EcrRptTecMa1535ListQr, ThePluStockHeadingShowsOnThePluReportOnly) {
  MakeReport("tEcrRptTecMa1535PLU");
  // Both polls hold the same row and differ in their report name, so the name alone must decide
  // whether the stock heading prints.
  for (const auto& [pollId, name, heading] :
       {std::tuple{1, "PLU", true}, std::tuple{2, "PLU (Accumulative)", false}}) {
    AddPoll(pollId, "AREA 1", 4);
    SetReportName(pollId, name);
    AddRow(pollId, {{"PLU Code", 4011}, {"PLU Name", "BANANAS"}, {"Stock Count", 12.0}, {"Price3 Count", 2.0}});
    ZeroSkip = true;
    const QStringList lines = TextLines(Print(pollId));
    EXPECT_EQ(lines.contains("PLU # Description Group Name Stock Count Total Count Total Amount"), heading) << name;
    // Only the third price sold: the PLU's line and the third price's print.
    EXPECT_TRUE(lines.contains("4011 BANANAS 12")) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains("Price 3 Count 2 Price 3 Total"));
    // The second price has no sales, so under Zero Skip its line is left out even though the third
    // one prints.
    EXPECT_FALSE(lines.join('\n').contains("Price 2"));
  }
}

// Odd ids carry PLU 4011 and even ones 4012, and only ids 1 to 3 have sales. Each clerk therefore
// prints 4011, 4012 and 4011 again, while the other 37 rows are hidden.
TEST_F(EcrRptTecMa1535ListQr, AClerkOrPluTheTablesLackPrintsNoName) {
  MakeReport("tEcrRptTecMa1535PLUClerkSales");
  AddPoll(1, "AREA 1", 4);
  // Clerk 1 and PLU 4011 are named; clerk 2 and PLU 4012 are not.
  for (int clerk = 1; clerk <= 2; ++clerk)
    for (int id = 1; id <= 40; ++id)
      AddRow(1, {{"Clerk Id", clerk}, {"PLU Id", id}, {"PLU Code", 4010 + (id % 2 ? 1 : 2)},
                 {"PLU Total", id <= 3 ? 1.5 : 0.0}, {"PLU Count", id <= 3 ? 1.0 : 0.0}});
  TTableDef cashiers;
  cashiers.name = "Cashiers";
  cashiers.AddField("Cashier Num", TFieldType::Short).AddField("Cashier Name", TFieldType::Alpha, 12).AddIndex("", {"Cashier Num"});
  CreateTable(db, cashiers);
  {
    // The inner scope ends this table object once its record is written, before the printout opens
    // the table for itself.
    TTable t(db, "Cashiers");
    t.Open();
    t.AppendRecord({1, "ANNE"});
  }
  TTableDef plus;
  plus.name = "Plus";
  plus.AddField("PLU Code", TFieldType::Number).AddField("PLU Name", TFieldType::Alpha, 18).AddIndex("", {"PLU Code"});
  CreateTable(db, plus);
  {
    TTable t(db, "Plus");
    t.Open();
    t.AppendRecord({4011, "BANANAS"});
  }
  // Gives the printout its two lookup tables from the test's database. It owns them from then on,
  // and they must be open before it looks up a name. The cast to a reference throws if another
  // printout was made.
  beforePrint = [this](TQrEcrRpt& qr) {
    auto& clerks = dynamic_cast<TQrEcrRptTecMa1535PLUClerkSales&>(qr);
    clerks.tblCashier() = std::make_unique<TTable>(db, "Cashiers");
    clerks.tblCashier()->Open();
    clerks.tblPLU() = std::make_unique<TTable>(db, "Plus");
    clerks.tblPLU()->Open();
  };
  ZeroSkip = true;
  const QStringList lines = PrintedTwice(1, QStringLiteral("Clerk Name PLU Number PLU Descr. PLU Total PLU Qty"));
  // Each clerk's name once before its lines; zero lines hidden.
  EXPECT_EQ(lines, (QStringList{"1 ANNE", "4011 BANANAS $1.50 1", "4012 $1.50 1", "4011 BANANAS $1.50 1", "2",
                                "4011 BANANAS $1.50 1", "4012 $1.50 1", "4011 BANANAS $1.50 1"}))
      << lines.join('\n').toStdString();
}

// The static text helpers are checked first, then both printouts over polls under Zero Skip.
TEST_F(EcrRptTecMa1535ListQr, TheHourlyAndInDrawerLinesNameTheirHourAndMedia) {
  const struct {
    QVariant id;
    const char* period;
    const char* media;
  } ids[] = {{1, "00:00 - 00:59", "CASH ID"}, {5, "04:00 - 04:59", "CREDIT-1 ID"}, {9, "08:00 - 08:59", "CREDIT-5 ID"},
             {24, "23:00 - 23:59", ""},       {0, "", ""},                      {25, "", ""},
             {QVariant(), "", ""}};
  // Hours run from 1 to 24 and media from 1 to 9, so 24 names an hour but no media. Zero, 25 and a
  // null value give an empty text in both.
  for (const auto& c : ids) {
    EXPECT_EQ(TQrEcrRptTecMa1535Hourly::PeriodText(c.id), QLatin1StringView(c.period)) << c.id.toString().toStdString();
    EXPECT_EQ(TQrEcrRptTecMa1535InDrawer::MediaText(c.id), QLatin1StringView(c.media)) << c.id.toString().toStdString();
  }
  // The amount drops trailing zeros, rounds to four decimals and puts the minus sign before the
  // currency sign.
  EXPECT_EQ(TQrEcrRptTecMa1535Hourly::AmountText(12.5), "$12.5");
  EXPECT_EQ(TQrEcrRptTecMa1535Hourly::AmountText(0.123456), "$0.1235");
  EXPECT_EQ(TQrEcrRptTecMa1535Hourly::AmountText(-3.25), "-$3.25");

  MakeReport("tEcrRptTecMa1535InDrawer");
  AddPoll(1, "AREA 1", 4);
  // Media 3, the charge, gets zero and is hidden. The rest add up to 10 * (45 - 3) = 420.
  for (int id = 1; id <= 9; ++id) AddRow(1, {{"InDrawer Id", id}, {"Total", id == 3 ? 0.0 : id * 10.0}});
  ZeroSkip = true;
  const QStringList drawer = PrintedTwice(1, QStringLiteral("Media Type Amount"));
  EXPECT_FALSE(drawer.join('\n').contains("CHARGE ID"));
  EXPECT_TRUE(drawer.contains("CREDIT-1 ID $50.00")) << drawer.join('\n').toStdString();
  EXPECT_EQ(drawer.last(), "Total In Drawer $420.00");

  MakeReport("tEcrRptTecMa1535Hourly");
  AddPoll(2, "AREA 1", 4);
  // Only the last hour has sales, so 23 of the 24 lines are hidden; Zero Skip is still on from the
  // drawer printout above.
  for (int id = 1; id <= 24; ++id) AddRow(2, {{"Hourly Id", id}, {"Count", id == 24 ? 3 : 0}, {"Total", id == 24 ? 12.5 : 0.0}});
  const QStringList hours = PrintedTwice(2, QStringLiteral("Time Period Sales Count Sales Amount"));
  EXPECT_EQ(hours, QStringList{"23:00 - 23:59 3 $12.5"});
}

}  // namespace
