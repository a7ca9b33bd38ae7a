/*
 * Runs the report engine on small sets of rows and checks which bands land on which page, in which
 * order and with which texts. The usual test builds a TReport from bands and controls, gives it
 * rows through a data set or a NeedData callback, calls Prepare and reads the returned
 * TReportDocument. Handlers capture the test's variables by reference and run during Prepare, so
 * those variables must outlive the call. A report can be prepared more than once, and what a
 * handler changed on a control stays changed from row to row.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFontMetricsF>
#include <QImage>
#include <memory>

#include "ReportDocumentTexts.h"
#include "platform/report/MemoryDataSet.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportFonts.h"

namespace {

// Rows shaped like a PLU-by-department report table.
std::unique_ptr<TMemoryDataSet> PluRows(const QList<QVariantList>& rows) {
  // AppendRow wants one value per field, so each row passed in must hold four, in this order. The
  // kinds decide the text where a control has no mask: the Currency value 10.0 prints as $10.00,
  // the Float value 3.0 as 3.
  auto set = std::make_unique<TMemoryDataSet>(QList<TReportField>{{"Department", TFieldKind::Integer},
                                                                  {"Code", TFieldKind::Integer},
                                                                  {"GS Amt", TFieldKind::Currency},
                                                                  {"GS Item", TFieldKind::Float}});
  for (const auto& row : rows) set->AppendRow(row);
  return set;
}

// The bands form a chain, detail to child1 to child2, and each link is asked on its own:
// suppressing the detail band of row 2 must not take its children along.
TEST(ReportChildBands, EveryLinkOfTheChainIsDecidedForEveryRow) {
  TReport report;
  report.SetDataSet(PluRows({{1, 1, 10.0, 1.0}, {1, 2, 20.0, 2.0}, {1, 3, 30.0, 3.0}}));
  TReportBand* detail = report.AddBand(TBandType::Detail, "DetailBand1", 20);
  detail->AddDataText("qrCode", 16, 2, "Code");
  TReportBand* child1 = report.AddChildBand(detail, "ChildBand1", 18);
  TReportBand* child2 = report.AddChildBand(child1, "ChildBand2", 18);
  child1->AddDataText("qrAmt", 16, 2, "GS Amt");
  child2->AddDataText("qrItem", 16, 2, "GS Item");

  QStringList asked;
  auto code = [&] { return report.DataSet()->FieldValue("code").toInt(); };
  detail->SetBeforePrint([&](TReportBand& band, bool& print) {
    asked << band.Name();
    print = code() != 2;
  });
  // This handler leaves print alone and its band still prints for all three rows, so print comes
  // in as true.
  child1->SetBeforePrint([&](TReportBand& band, bool& print) { asked << band.Name(); });
  child2->SetBeforePrint([&](TReportBand& band, bool& print) {
    asked << band.Name();
    print = code() != 3;
  });

  const TReportDocument doc = report.Prepare();
  EXPECT_EQ(asked.size(), 9) << "three handlers for each of three rows";
  EXPECT_EQ(AllBands(doc), (QStringList{"DetailBand1", "ChildBand1", "ChildBand2",  // row 1
                                        "ChildBand1", "ChildBand2",                 // row 2: detail suppressed
                                        "DetailBand1", "ChildBand1"}));             // row 3: last child suppressed
  EXPECT_EQ(TextsOf(doc, "ChildBand1"), (QStringList{"$10.00", "$20.00", "$30.00"}));
}

TEST(ReportSums, SummaryAddsOnlyTheRowsWhoseDetailBandPrinted) {
  TReport report;
  report.SetDataSet(PluRows({{1, 1, 1000.5, 1.0}, {1, 2, 200.0, 5.0}, {1, 3, 34.25, 2.5}, {1, 4, QVariant(), 1.0}}));
  TReportBand* detail = report.AddBand(TBandType::Detail, "DetailBand1", 20);
  detail->SetBeforePrint([&](TReportBand&, bool& print) { print = report.DataSet()->FieldValue("Code").toInt() != 2; });
  TReportBand* summary = report.AddBand(TBandType::Summary, "QRBand1", 20);
  summary->AddLabel("lblTotal", 16, 2, "Total");
  // The table name before the dot is dropped, the field name may contain a blank, and case does
  // not matter, as the next expression shows.
  summary->AddExpr("qrAmt", 200, 2, "SUM(theTable.GS Amt)", "$###,###,###.00");
  summary->AddExpr("qrItems", 300, 2, "SUM(thetable.Gs Item)");
  summary->AddExpr("qrLines", 400, 2, "COUNT");
  summary->AddExpr("qrAmts", 500, 2, "COUNT(GS Amt)");
  summary->AddExpr("qrMax", 600, 2, "MAX(GS Amt)", "0.00");

  const TReportDocument doc = report.Prepare();
  // Row 2 is suppressed, so the sums are 1000.5 + 34.25 = 1034.75 and 1 + 2.5 + 1 = 4.5. COUNT
  // takes the three printed rows, while COUNT(GS Amt) leaves out the null amount of row 4 and
  // gives 2.
  EXPECT_EQ(TextsOf(doc, "QRBand1"), (QStringList{"Total", "$1,034.75", "4.5", "3", "2", "1000.50"}));
}

TEST(ReportSums, MasterBandAndRunningTotals) {
  TReport report;
  report.SetDataSet(PluRows({{1, 1, 1.0, 0.0}, {1, 2, 2.0, 0.0}, {1, 3, 4.0, 0.0}}));
  TReportBand* detail = report.AddBand(TBandType::Detail, "DetailBand1", 20);
  TReportBand* child = report.AddChildBand(detail, "ChildBand1", 20);
  // A running total in the detail band includes its own row.
  detail->AddExpr("qrRunning", 16, 2, "SUM(GS Amt)");
  detail->SetBeforePrint([&](TReportBand&, bool& print) { print = report.DataSet()->FieldValue("Code").toInt() != 3; });
  // This one adds whenever the child prints, whatever the detail band did.
  TReportBand* summary = report.AddBand(TBandType::Summary, "SummaryBand1", 20);
  summary->AddExpr("qrAll", 16, 2, "SUM(GS Amt)")->SetMaster(child);

  const TReportDocument doc = report.Prepare();
  // Row 3 has no detail line, so the running total ends at 1 + 2 = 3. The total tied to the child
  // band still gets that row and reaches 1 + 2 + 4 = 7.
  EXPECT_EQ(TextsOf(doc, "DetailBand1"), (QStringList{"1", "3"}));
  EXPECT_EQ(TextsOf(doc, "SummaryBand1"), (QStringList{"7"}));
}

// A total of every row takes the rows whose lines are hidden too, once each.
TEST(ReportSums, EveryRowTotalsTakeHiddenRows) {
  TReport report;
  report.SetDataSet(PluRows({{1, 1, 1.0, 0.0}, {1, 2, 2.0, 0.0}, {1, 3, 4.0, 0.0}}));
  TReportBand* detail = report.AddBand(TBandType::Detail, "DetailBand1", 20);
  TReportBand* child = report.AddChildBand(detail, "ChildBand1", 20);
  detail->SetBeforePrint([&](TReportBand&, bool& print) { print = report.DataSet()->FieldValue("Code").toInt() != 3; });
  // The child never prints, so a total that has it as master and counts only printed lines would
  // stay empty.
  child->SetBeforePrint([](TReportBand&, bool& print) { print = false; });
  TReportBand* summary = report.AddBand(TBandType::Summary, "SummaryBand1", 20);
  summary->AddExpr("qrAll", 16, 2, "SUM(GS Amt)")->SetEveryRow(true);
  summary->AddExpr("qrPrinted", 116, 2, "SUM(GS Amt)");
  TReportExpr* hidden = summary->AddExpr("qrOfHidden", 216, 2, "SUM(GS Amt)");
  hidden->SetMaster(child);
  hidden->SetEveryRow(true);

  const TReportDocument doc = report.Prepare();
  // The first and third totals take all rows, 1 + 2 + 4 = 7, the third although its master never
  // printed. The second follows the detail band, which hides row 3, and gives 3.
  EXPECT_EQ(TextsOf(doc, "SummaryBand1"), (QStringList{"7", "3", "7"}));
}

// Builds the PLU-by-department layout: a group per department with a
// footer subtotal, and a summary total.
void BuildGroupedReport(TReport& report) {
  TReportBand* group = report.AddGroupHeader("qrDeptGroup", "TheTable.Department", 20);
  group->AddLabel("lblDept", 16, 2, "Dept:");
  group->AddDataText("qrDept", 60, 2, "Department");
  TReportBand* detail = report.AddBand(TBandType::Detail, "DetailBand1", 20);
  detail->AddDataText("qrCode", 16, 2, "Code");
  TReportBand* footer = report.AddGroupFooter(group, "qrDeptFooter", 20);
  footer->AddDataText("qrLastCode", 16, 2, "Code");
  // Without the reset the second department's footer would print 35.00 instead of 5.00, because
  // the 30.00 of the first would still be in the sum. The summary total below has no reset and so
  // runs over all groups.
  footer->AddExpr("qlblSubAmt", 200, 2, "SUM(GS Amt)", "0.00")->SetResetAfterPrint(true);
  TReportBand* summary = report.AddBand(TBandType::Summary, "QRBand1", 20);
  summary->AddExpr("qrTotal", 200, 2, "SUM(GS Amt)", "0.00");
}

// The rows must be sorted by department, since a group ends where the value changes. The subtotals
// are 10 + 20 = 30, 5 and 1 + 2 = 3, together 38; the codes differ in every row, so a printed code
// tells which row was current.
const QList<QVariantList> kGroupedRows = {
    {1, 11, 10.0, 1.0}, {1, 12, 20.0, 1.0}, {2, 21, 5.0, 1.0}, {3, 31, 1.0, 1.0}, {3, 32, 2.0, 1.0}};
// The bands the grouped report prints for those rows, in order.
const QStringList kGroupedBands = {"qrDeptGroup", "DetailBand1", "DetailBand1",  "qrDeptFooter",  //
                                   "qrDeptGroup", "DetailBand1", "qrDeptFooter",                  //
                                   "qrDeptGroup", "DetailBand1", "DetailBand1",  "qrDeptFooter",  //
                                   "QRBand1"};

TEST(ReportGroups, FooterEndsEachGroupWhileItsLastRowIsCurrent) {
  TReport report;
  report.SetDataSet(PluRows(kGroupedRows));
  BuildGroupedReport(report);

  const TReportDocument doc = report.Prepare();
  EXPECT_EQ(AllBands(doc), kGroupedBands);
  EXPECT_EQ(TextsOf(doc, "qrDeptGroup"), (QStringList{"Dept:", "1", "Dept:", "2", "Dept:", "3"}));
  // A change of department shows only in the row after it, yet the footer must still read the row
  // before: the first one prints code 12 and not 21, and its sum leaves out the 5.00 of the next
  // group.
  EXPECT_EQ(TextsOf(doc, "qrDeptFooter"), (QStringList{"12", "30.00", "21", "5.00", "32", "3.00"}));
  EXPECT_EQ(TextsOf(doc, "QRBand1"), (QStringList{"38.00"}));
}

TEST(ReportGroups, RowsFromACallbackGroupTheSameWay) {
  TReport report;
  // The test keeps this set and hands the report only its address, whereas the other tests pass a
  // unique_ptr and give the set away.
  TMemoryDataSet rows({{"Department"}, {"Code"}, {"GS Amt"}, {"GS Item"}});
  for (const auto& row : kGroupedRows) rows.AppendRow(row);
  // The callback feeds the rows one by one; expressions read the set it moves.
  report.SetDataSet(&rows);
  bool started = false;
  // The callback is asked before every row, the first included, so it has to tell First from Next.
  // The flag is never cleared: a second Prepare would go on from the end of the set and find no
  // rows.
  report.SetNeedData([&](TReport&, bool& more) {
    if (!started) {
      rows.First();
      started = true;
    } else {
      rows.Next();
    }
    // False ends the run, and no row is printed for that call.
    more = !rows.Eof();
  });
  BuildGroupedReport(report);

  const TReportDocument doc = report.Prepare();
  EXPECT_EQ(AllBands(doc), kGroupedBands);
  EXPECT_EQ(TextsOf(doc, "QRBand1"), (QStringList{"38.00"}));
}

TEST(ReportGroups, NestedGroupsCloseInnerFootersFirst) {
  TReport report;
  auto set = std::make_unique<TMemoryDataSet>(QList<TReportField>{{"Store"}, {"Dept"}});
  // From the second row to the third the store changes while the department stays 2. The inner
  // group must close and open again all the same, because the outer one did.
  for (const auto& row : QList<QVariantList>{{"A", 1}, {"A", 2}, {"B", 2}}) set->AppendRow(row);
  report.SetDataSet(std::move(set));
  // The order of these calls sets the nesting: the header added first is the outer group.
  TReportBand* outer = report.AddGroupHeader("Store", "Store", 10);
  TReportBand* inner = report.AddGroupHeader("Dept", "Dept", 10);
  report.AddGroupFooter(outer, "StoreEnd", 10);
  report.AddGroupFooter(inner, "DeptEnd", 10);
  report.AddBand(TBandType::Detail, "Row", 10);

  EXPECT_EQ(AllBands(report.Prepare()), (QStringList{"Store", "Dept", "Row", "DeptEnd",     //
                                                     "Dept", "Row", "DeptEnd", "StoreEnd",  //
                                                     "Store", "Dept", "Row", "DeptEnd", "StoreEnd"}));
}

// A long listing: page header with the page number, a title on the first
// page, a column header, 27-unit detail lines and a page footer.
struct PagedListing {
  TReport report;
  explicit PagedListing(int rows) {
    auto set = std::make_unique<TMemoryDataSet>(QList<TReportField>{{"Line", TFieldKind::Integer}});
    for (int i = 1; i <= rows; ++i) set->AppendRow({i});
    report.SetDataSet(std::move(set));
    // A fixed print time makes the date in the page header the same on every run.
    report.SetPrintDateTime(QDateTime(QDate(2024, 3, 7), QTime(9, 5)));
    TReportBand* header = report.AddBand(TBandType::PageHeader, "TitleBand1", 40);
    header->AddLabel("lblDate", 16, 6, "Date Printed:");
    header->AddSysData("qrDate", 96, 6, TSysDataKind::DateTime);
    header->AddSysData("qrPage", 637, 6, TSysDataKind::PageNumber, "Page: ");
    report.AddBand(TBandType::Title, "Title", 60)->AddLabel("lblTitle", 244, 20, "Machine Listing");
    report.AddBand(TBandType::ColumnHeader, "ColumnHeaderBand1", 20)->AddLabel("lblId", 16, 2, "Id");
    report.AddBand(TBandType::Detail, "DetailBand1", 27)->AddDataText("qrLine", 16, 4, "Line");
    report.AddBand(TBandType::PageFooter, "Footer", 20)->AddLabel("lblEnd", 16, 2, "continued");
  }
};

TEST(ReportPages, OverflowStartsANewPageWithItsHeaders) {
  // Sixty lines of 27 units take 1620, and the other bands 140 on the first page and 80 on the
  // second, 1840 in all. That is too much for one Letter page of 1056 units and fits on two with
  // their margins.
  PagedListing listing(60);
  const TReportDocument doc = listing.report.Prepare();
  ASSERT_EQ(doc.PageCount(), 2);
  // Band positions are measured from the top of the content area, so its height is the lowest
  // place a band may reach.
  const double bottom = doc.setup.ContentRect().height();

  const QStringList first = doc.BandNames(0);
  const QStringList second = doc.BandNames(1);
  EXPECT_EQ(first.mid(0, 3), (QStringList{"TitleBand1", "Title", "ColumnHeaderBand1"}));
  EXPECT_EQ(second.mid(0, 3), (QStringList{"TitleBand1", "ColumnHeaderBand1", "DetailBand1"}));
  EXPECT_EQ(first.back(), "Footer");
  EXPECT_EQ(second.back(), "Footer");
  EXPECT_EQ(first.count("DetailBand1") + second.count("DetailBand1"), 60);
  EXPECT_TRUE(doc.Texts(0).contains("Page: 1"));
  EXPECT_TRUE(doc.Texts(1).contains("Page: 2"));
  EXPECT_TRUE(doc.Texts(1).contains("3/7/2024 9:05:00 AM"));
  EXPECT_FALSE(doc.Texts(1).contains("Machine Listing")) << "the title is on the first page only";

  // No line is cut by the page's end or the footer, and the rows go on from
  // one page to the next.
  QStringList lines;
  for (const auto& page : doc.pages)
    for (const auto& band : page.bands) {
      EXPECT_LE(band.top + band.height, bottom + 0.01) << band.name.toStdString();
      if (band.name == "DetailBand1") {
        // Detail lines must also keep clear of the footer's 20 units. The 0.01 allows for rounding
        // in the sums of heights.
        EXPECT_LE(band.top + band.height, bottom - 20 + 0.01);
        lines << band.items.front().text;
      }
      if (band.name == "Footer") {
        // The footer stands at the bottom of the content area, not behind the last line. The
        // second page shows the difference, since its lines do not fill it.
        EXPECT_DOUBLE_EQ(band.top, bottom - 20);
      }
    }
  EXPECT_EQ(lines.first(), "1");
  EXPECT_EQ(lines.last(), "60");
  EXPECT_EQ(lines.size(), 60);
}

TEST(ReportPages, PageHeaderAndLastFooterOptions) {
  PagedListing listing(60);
  // Each option concerns one page only: the first loses its header but keeps its footer, and the
  // last keeps its header but loses its footer. The room gained is too small to change the number
  // of pages.
  listing.report.SetFirstPageHeader(false);
  listing.report.SetLastPageFooter(false);
  const TReportDocument doc = listing.report.Prepare();
  ASSERT_EQ(doc.PageCount(), 2);
  EXPECT_EQ(doc.BandNames(0).front(), "Title");
  EXPECT_EQ(doc.BandNames(1).front(), "TitleBand1");
  EXPECT_EQ(doc.BandNames(0).back(), "Footer");
  EXPECT_NE(doc.BandNames(1).back(), "Footer");
}

TEST(ReportPages, ForceNewPageAndReprintedGroupHeader) {
  TReport report;
  auto set = std::make_unique<TMemoryDataSet>(QList<TReportField>{{"Dept"}, {"Line"}});
  // Rows 1 to 45 belong to department 1 and need 1215 units, more than a page holds, so that group
  // is sure to run onto the second page. Rows 46 to 50 form a second group there.
  for (int i = 1; i <= 50; ++i) set->AppendRow({i <= 45 ? 1 : 2, i});
  report.SetDataSet(std::move(set));
  TReportBand* group = report.AddGroupHeader("qrDeptGroup", "Dept", 30);
  group->SetReprintOnNewPage(true);
  int headerCalls = 0;
  group->SetBeforePrint([&](TReportBand&, bool&) { ++headerCalls; });
  report.AddBand(TBandType::Detail, "DetailBand1", 27);
  TReportBand* summary = report.AddBand(TBandType::Summary, "Summary", 20);
  // The second page still has room for the summary, so a third page can come only from this
  // setting.
  summary->SetForceNewPage(true);

  const TReportDocument doc = report.Prepare();
  ASSERT_EQ(doc.PageCount(), 3);
  EXPECT_EQ(doc.BandNames(1).front(), "qrDeptGroup") << "the open group's header heads the next page";
  // The header is placed three times, once for each group and once as a reprint on page 2, but the
  // handler is called only for the first two. Anything the handler counts or changes is therefore
  // done once per group.
  EXPECT_EQ(headerCalls, 2) << "a reprinted header does not run its handler again";
  EXPECT_EQ(doc.BandNames(2), QStringList{"Summary"});
}

// A row whose chain of child bands runs onto another page says there whose
// lines go on; a row that starts at the top of a page needs no such line.
TEST(ReportPages, AChainThatRunsOnToTheNextPageIsContinuedThere) {
  TReport report;
  report.SetDataSet(PluRows({{1, 7, 0.0, 0.0}, {1, 8, 0.0, 0.0}}));
  report.AddBand(TBandType::PageHeader, "TitleBand1", 40);
  TReportBand* detail = report.AddBand(TBandType::Detail, "DetailBand1", 20);
  TReportBand* band = detail;
  // Every child hangs on the band before it, because a band takes only one child. A row thus
  // becomes a chain of 41 bands, 820 units high.
  for (int i = 1; i <= 40; ++i) band = report.AddChildBand(band, QStringLiteral("ChildBand%1").arg(i), 20);
  TReportBand* continued = report.AddContinuationBand(detail, "Continued", 20);
  TReportLabel* caption = continued->AddLabel("lblContinued", 16, 2, QString());
  // The handler runs while the interrupted row is still current, so it can name that row's code.
  // It asks the report for the data set each time, and so keeps working when the set is replaced
  // further down.
  continued->SetBeforePrint([&](TReportBand&, bool&) {
    caption->SetCaption(QStringLiteral("Code %1 (continued)").arg(report.DataSet()->FieldValue("Code").toInt()));
  });
  const TReportDocument doc = report.Prepare();
  // 41 bands a row, some 45 to a page.
  ASSERT_EQ(doc.PageCount(), 2);
  EXPECT_EQ(doc.BandNames(0).count("Continued"), 0);
  // Row 7 fits on the first page as a whole. Row 8 starts below it and is cut off there, so the
  // second page opens with its continuation line right after the page header.
  EXPECT_EQ(doc.BandNames(1).mid(0, 2), (QStringList{"TitleBand1", "Continued"}));
  EXPECT_EQ(TextsOf(doc, "Continued"), QStringList{"Code 8 (continued)"});

  // A page that starts with the row's own band is no continuation.
  report.SetDataSet(PluRows({{1, 7, 0.0, 0.0}}));
  // An A6 sheet is 148 mm high, about 559 units, so the 820 units of a single row need at least
  // two pages. The row's own band is on the first, and every later page opens in the middle of the
  // chain.
  report.Page().SetPaper(QPageSize::A6);
  const TReportDocument small = report.Prepare();
  ASSERT_GE(small.PageCount(), 2);
  for (int i = 1; i < small.PageCount(); ++i) EXPECT_EQ(small.BandNames(i).value(1), "Continued") << i;
}

TEST(ReportPages, BandTallerThanAPageGetsAPageOfItsOwn) {
  TReport report;
  report.SetDataSet(PluRows({{1, 1, 0.0, 0.0}, {1, 2, 0.0, 0.0}, {1, 3, 0.0, 0.0}}));
  report.AddBand(TBandType::PageHeader, "TitleBand1", 40);
  // At 2000 units the band fits no Letter page of 1056. A rule that only moved a band to a new
  // page when it did not fit would never place it; here each row gets one page, header included,
  // and the run ends.
  report.AddBand(TBandType::Detail, "DetailBand1", 2000)->AddDataText("qrCode", 16, 2, "Code");
  const TReportDocument doc = report.Prepare();
  ASSERT_EQ(doc.PageCount(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(doc.BandNames(i), (QStringList{"TitleBand1", "DetailBand1"}));
}

TEST(ReportRuns, NothingPrintsForNoRowsOrWhenTheReportHandlerSaysSo) {
  TReport report;
  report.SetDataSet(PluRows({}));
  report.AddBand(TBandType::PageHeader, "TitleBand1", 40)->AddLabel("lblTitle", 16, 4, "Department Report");
  report.AddBand(TBandType::Detail, "DetailBand1", 20);
  report.AddBand(TBandType::Summary, "Summary", 20)->AddExpr("qrTotal", 16, 2, "SUM(GS Amt)", "0.00");
  EXPECT_TRUE(report.Prepare().IsEmpty());

  report.SetPrintIfEmpty(true);
  const TReportDocument shown = report.Prepare();
  ASSERT_EQ(shown.PageCount(), 1);
  // The page header prints without any row, and a sum over no rows is 0.00 and not empty text.
  EXPECT_EQ(shown.Texts(), (QStringList{"Department Report", "0.00"}));

  report.SetDataSet(PluRows({{1, 1, 1.0, 1.0}}));
  int runs = 0;
  bool allow = false;
  // The handler can call off the whole run. Printing of empty reports is still switched on from
  // above, so the first Prepare below also shows that a no from here outweighs that setting.
  report.SetBeforePrint([&](TReport& r, bool& print) {
    ++runs;
    EXPECT_TRUE(r.Running());
    print = allow;
  });
  EXPECT_TRUE(report.Prepare().IsEmpty());
  allow = true;
  EXPECT_EQ(report.Prepare().PageCount(), 1);
  EXPECT_EQ(runs, 2) << "the report handler runs at the start of every run";
  // The report counts as running only during Prepare, as the check in the handler shows from the
  // other side.
  EXPECT_FALSE(report.Running());
}

TEST(ReportRuns, CallbackRowsEndWhenTheHandlerSaysNoMore) {
  const QStringList ids = {"Store 1", "Store 2", "Store 3"};
  TReport report;
  report.Page().SetOrientation(TPageOrientation::Landscape);
  int next = 0;
  // This report has no data set at all: the NeedData handler writes the texts straight into the
  // controls for each row.
  TReportBand* detail = report.AddBand(TBandType::Detail, "DetailBand1", 32);
  TReportLabel* id = detail->AddLabel("ScriptId", 16, 4, {});
  TReportMemo* actions = detail->AddMemo("Actions", 200, 4, 400, 17);
  report.SetBeforePrint([&](TReport&, bool& print) {
    // The start of the run is the place to reset the position. Without it the second Prepare at
    // the end of the test would find next at 3 and print nothing.
    next = 0;
    print = !ids.isEmpty();
  });
  report.SetNeedData([&](TReport&, bool& more) {
    more = next < ids.size();
    // Leaving here is necessary, since next equals the size of the list by now and ids[next] would
    // read past its end.
    if (!more) return;
    id->SetCaption(ids[next]);
    actions->Lines().clear();
    // Heights set for one row stay for the next, so both go back to their base before lines are
    // added. Without this the third row would start from the height of the second.
    detail->SetHeight(32);
    actions->SetHeight(17);
    for (int i = 0; i <= next; ++i) {
      if (i > 0) {
        detail->SetHeight(detail->Height() + 17);
        // The memo does not stretch by itself here, and lines below its height would be left out,
        // so memo and band grow by 17 for each further line. The third row has three actions, so
        // its band is 32 + 17 + 17 = 66 high.
        actions->SetHeight(actions->Height() + 17);
      }
      actions->Lines() << QStringLiteral("Action %1").arg(i + 1);
    }
    ++next;
  });

  const TReportDocument doc = report.Prepare();
  EXPECT_EQ(doc.setup.PageWidth(), 1056);
  EXPECT_EQ(TextsOf(doc, "DetailBand1"), (QStringList{"Store 1", "Action 1", "Store 2", "Action 1", "Action 2",
                                                      "Store 3", "Action 1", "Action 2", "Action 3"}));
  std::vector<double> heights;
  for (const auto& band : doc.pages[0].bands) heights.push_back(band.height);
  EXPECT_EQ(heights, (std::vector<double>{32, 49, 66}));
  // Three captions and 1 + 2 + 3 action lines make nine texts.
  EXPECT_EQ(report.Prepare().Texts().size(), 9) << "a second run starts again";
}

TEST(ReportControlsTest, DisabledControlsAndMissingFieldsPrintNothing) {
  TReport report;
  report.SetDataSet(PluRows({{1, 1, 0.0, 0.0}, {1, 2, 0.0, 0.0}, {1, 3, 0.0, 0.0}}));
  TReportBand* detail = report.AddBand(TBandType::Detail, "DetailBand1", 20);
  detail->AddDataText("qrCode", 16, 2, "Code");
  // A field the data set lacks raises no error; the control adds no text to any row.
  detail->AddDataText("qrMissing", 60, 2, "No Such Field");
  TReportLabel* mark = detail->AddLabel("lblConsol", 100, 2, "Consolidated Data");
  mark->SetEnabled(false);
  // A handler's change lasts until a handler changes it again.
  detail->SetBeforePrint([&](TReportBand&, bool&) {
    if (report.DataSet()->FieldValue("Code").toInt() == 2) mark->SetEnabled(true);
  });

  const TReportDocument doc = report.Prepare();
  EXPECT_EQ(doc.Texts(), (QStringList{"1", "2", "Consolidated Data", "3", "Consolidated Data"}));
}

TEST(ReportControlsTest, HandlersLookAheadToTheNextRow) {
  // Pairs of rows: the odd row prints with the discount of the row after it.
  TReport report;
  auto set = std::make_unique<TMemoryDataSet>(
      QList<TReportField>{{"Number", TFieldKind::Integer}, {"Detail Disc Amount", TFieldKind::Float}});
  for (const auto& row : QList<QVariantList>{{1, 0.0}, {2, 1.5}, {3, 0.0}, {4, 2.25}, {5, 0.0}}) set->AppendRow(row);
  report.SetDataSet(std::move(set));
  TReportBand* detail = report.AddBand(TBandType::Detail, "DetailBand1", 20);
  detail->AddDataText("qrNumber", 16, 2, "Number");
  TReportLabel* disc = detail->AddLabel("DiscAmt", 200, 2, {});
  detail->SetBeforePrint([&](TReportBand&, bool& print) {
    TReportDataSet* rows = report.DataSet();
    // Row 5 has no partner. It is odd and would pass the next check, but looking ahead from the
    // last row gives null, so the row is left out first.
    if (rows->IsLastRow()) {
      print = false;
      return;
    }
    if (rows->FieldValue("Number").toInt() % 2 == 0) {
      print = false;
      return;
    }
    disc->SetCaption(rows->PeekFieldValue("detail disc amount").toString());
  });

  // Row 1 prints with the 1.5 of row 2, and row 3 with the 2.25 of row 4; the even rows and the
  // unpaired row 5 give no line of their own.
  EXPECT_EQ(report.Prepare().Texts(), (QStringList{"1", "1.5", "3", "2.25"}));
}

TEST(ReportControlsTest, DumpGivesEachTextItsAnchorAndEachFrameItsLines) {
  TReport report;
  report.SetDataSet(PluRows({{1, 7, 1234.5, 2.0}}));
  report.SetTitle("PLU Report");
  TReportBand* detail = report.AddBand(TBandType::Detail, "DetailBand1", 27);
  detail->Frame().top = true;
  detail->AddLabel("lblCode", 16, 8, "Code")->Font().bold = true;
  TReportDataText* amount = detail->AddDataText("qrAmt", 275, 8, "GS Amt");
  amount->SetWidth(145);
  // A right-aligned text is dumped by its right edge, here 275 + 145 = 420, so the result does not
  // depend on the width of the font.
  amount->SetAlignment(TTextAlign::Right);
  TReportSysData* title = detail->AddSysData("qrTitle", 300, 0, TSysDataKind::ReportTitle);
  title->SetWidth(200);
  // Centred text is dumped by its middle: 300 + 200 / 2 = 400.
  title->SetAlignment(TTextAlign::Center);
  title->Font().size = 18;
  // A horizontal line runs through the middle of its box, so a box at 20 with height 6 gives a
  // line at 20 + 3 = 23.
  detail->AddShape("rule", TShapeKind::HorLine, 0, 20, 740, 6)->SetPenWidth(2);
  detail->AddShape("box", TShapeKind::Rectangle, 600, 2, 40, 20);

  const TReportDocument doc = report.Prepare();
  const double width = doc.setup.ContentRect().width();
  // The items follow in the order they were added, and the line of the band's top frame comes
  // last, across the full content width. That width depends on the margins and is therefore filled
  // in from the document.
  EXPECT_EQ(doc.Dump(), QStringLiteral("page 1\n"
                                       "  band DetailBand1 detail top=0 height=27\n"
                                       "    text left=16 top=8 bold \"Code\"\n"
                                       "    text right=420 top=8 \"$1,234.50\"\n"
                                       "    text center=400 top=0 size=18 \"PLU Report\"\n"
                                       "    line 0,23 740,23 width=2\n"
                                       "    rect 600,2 40x20 width=1\n"
                                       "    line 0,0 %1,0 width=1\n")
                            .arg(QString::number(width, 'f', 2)));
}

TEST(ReportControlsTest, StretchingMemoMakesItsBandTaller) {
  TReport report;
  report.SetDataSet(PluRows({{1, 1, 0.0, 0.0}}));
  TReportBand* detail = report.AddBand(TBandType::Detail, "DetailBand1", 20);
  TReportMemo* memo = detail->AddMemo("memo", 16, 2, 300, 16);
  memo->SetLines({"one", "two", "three"});
  // A memo 16 units high has room for one line of the default font, and the band keeps its own
  // height of 20.
  const double oneLine = report.Prepare().pages[0].bands[0].height;
  EXPECT_EQ(oneLine, 20);
  EXPECT_EQ(report.Prepare().Texts(), QStringList{"one"}) << "lines below a fixed memo are left out";

  memo->SetAutoStretch(true);
  const TReportDocument doc = report.Prepare();
  // The exact height depends on the font in use, so only a lower bound is checked: three lines
  // need more than twice the band's own 20 units.
  EXPECT_GT(doc.pages[0].bands[0].height, 40);
  EXPECT_EQ(doc.Texts(), (QStringList{"one", "two", "three"}));
}

TEST(ReportErrors, BadExpressionsAndBandsAreRefusedClearly) {
  const char* bad[] = {"SUM(", "SUM()", "FOO(Code)", "'open", "SUM(a(b))", "  "};
  for (const char* text : bad) {
    TReport report;
    report.SetDataSet(PluRows({{1, 1, 0.0, 0.0}}));
    // AddExpr takes the text as it is; a bad expression is reported only when Prepare runs.
    report.AddBand(TBandType::Summary, "Summary", 20)->AddExpr("e", 0, 0, text);
    EXPECT_THROW(report.Prepare(), EReportError) << text;
    // The exception must not leave the report marked as running.
    EXPECT_FALSE(report.Running());
  }
  TReport report;
  report.SetDataSet(PluRows({{1, 1, 0.0, 0.0}}));
  // A sum is a valid expression for a control but not for deciding where a group starts.
  report.AddGroupHeader("g", "SUM(Code)", 10);
  EXPECT_THROW(report.Prepare(), EReportError);

  TReport bands;
  TReportBand* detail = bands.AddBand(TBandType::Detail, "DetailBand1", 10);
  // The refusals that follow keep the structure unambiguous: one detail band in a report, child
  // bands only through AddChildBand, one child for each band, and names that differ by more than
  // case, for bands as well as for the controls of a band.
  EXPECT_THROW(bands.AddBand(TBandType::Detail, "DetailBand2", 10), EReportError);
  EXPECT_THROW(bands.AddBand(TBandType::Child, "Child", 10), EReportError);
  EXPECT_THROW(bands.AddBand(TBandType::Summary, "detailband1", 10), EReportError);
  bands.AddChildBand(detail, "ChildBand1", 10);
  EXPECT_THROW(bands.AddChildBand(detail, "ChildBand2", 10), EReportError);
  detail->AddLabel("QRLabel1", 0, 0, "x");
  EXPECT_THROW(detail->AddLabel("qrlabel1", 0, 0, "y"), EReportError);
}

TEST(ReportPageSetup, UnitsPaperAndOrientation) {
  TReportPageSetup page;
  // 8.5 by 11 inches at 96 units an inch are 816 by 1056.
  EXPECT_EQ(page.PageSize(), QSizeF(816, 1056)) << "Letter at 1/96 inch";
  EXPECT_NEAR(page.LeftMargin(), 10, 1e-9);
  page.SetMargins(12.7, 10, 12.7, 10);
  // Margins start out in millimetres, and 12.7 mm is half an inch, or 48 units. ContentRect gives
  // report units whatever unit the margins are set in.
  EXPECT_NEAR(page.ContentRect().left(), 48, 1e-9);
  page.SetUnits(TReportUnits::Inches);
  EXPECT_NEAR(page.LeftMargin(), 0.5, 1e-9) << "margins keep their size when the units change";
  page.SetMargins(0.39, 0.39, 0.39, 0.39);
  EXPECT_NEAR(page.ContentRect().width(), 816 - 2 * 0.39 * 96, 1e-9);
  page.SetUnits(TReportUnits::Pixels);
  // The 0.39 inch set above comes back as 0.39 * 96 = 37.44.
  EXPECT_NEAR(page.TopMargin(), 37.44, 1e-9);
  page.SetOrientation(TPageOrientation::Landscape);
  EXPECT_EQ(page.PageSize(), QSizeF(1056, 816));
  page.SetPaper(QPageSize::A4);
  // The orientation outlasts the change of paper, so the height is the short side of A4, 210 mm.
  EXPECT_NEAR(page.PageHeight(), 210 / 25.4 * 96, 0.01);
  EXPECT_THROW(page.SetMargins(-1, 0, 0, 0), EReportError);

  TReport report;
  report.Page().SetUnits(TReportUnits::Inches);
  // Left and right margins of 5 inches take 10 of the 8.5 the paper has. Setting them is accepted,
  // and Prepare refuses the layout.
  report.Page().SetMargins(5, 1, 5, 1);
  report.AddBand(TBandType::Title, "Title", 10);
  EXPECT_THROW(report.Prepare(), EReportError) << "no room between the margins";
}

}  // namespace

namespace {

// A text of fixed width is cut at its box only when it would run past it.
TEST(ReportTexts, OnlyATextWiderOrTallerThanItsBoxIsCut) {
  TReport report;
  TReportBand* title = report.AddBand(TBandType::Title, "TitleBand1", 40);
  // The second text is too wide for its box. The third is the same short text as the first in a
  // box only 3 units high, so there the height alone causes the cut.
  struct {
    const char* text;
    double width;
    double height;
    bool cut;
  } const cases[] = {{"12.50", 120, 0, false},
                     {"A caption far too long to fit a narrow box", 30, 0, true},
                     {"12.50", 120, 3, true}};
  int n = 0;
  for (const auto& c : cases) {
    TReportLabel* label = title->AddLabel(QStringLiteral("lbl%1").arg(++n), 10, 2, QLatin1StringView(c.text));
    // The given width is meant to hold, so the label must not size itself to its text.
    label->SetAutoSize(false);
    label->SetWidth(c.width);
    // A height of 0 in the table leaves the label at the height it has.
    if (c.height > 0) label->SetHeight(c.height);
  }
  // The report has no rows, so without this there would be no page to look at.
  report.SetPrintIfEmpty(true);
  const TReportDocument doc = report.Prepare();
  ASSERT_EQ(doc.PageCount(), 1);
  std::vector<bool> cut;
  for (const TPlacedBand& band : doc.pages[0].bands)
    for (const TReportItem& item : band.items)
      if (item.kind == TReportItem::Kind::Text) cut.push_back(item.clip);
  ASSERT_EQ(cut.size(), std::size(cases));
  for (size_t i = 0; i < cut.size(); ++i) EXPECT_EQ(cut[i], cases[i].cut) << cases[i].text;
}

// A text given a room prints in a smaller size where it would not fit, its
// baseline kept, and is cut only when even the smallest size it may take
// runs past the room.
TEST(ReportTexts, ATextWithRoomShrinksBeforeItIsCut) {
  TReport report;
  TReportBand* title = report.AddBand(TBandType::Title, "TitleBand1", 40);
  const TTextMeasurer measurer;
  const QString text = QStringLiteral("WWWWWWWWWW");
  const double full = measurer.TextWidth(TReportFont{}, text);
  // The default size is 10. Four fifths of the full width, with 2 units to spare, leads to size 8.
  // Half the width would need size 5, below the least allowed 6, so the text prints in 6 and is
  // cut. A least size of 0 turns shrinking off, and the text is cut at size 10.
  struct {
    double room;
    double minSize;
    double size;  // printed in
    bool cut;
  } const cases[] = {{full + 1, 6, 10, false}, {full * 0.8 + 2, 6, 8, false}, {full * 0.5, 6, 6, true}, {full * 0.8, 0, 10, true}};
  int n = 0;
  for (const auto& c : cases)
    title->AddLabel(QStringLiteral("lbl%1").arg(++n), 10, 2, text)->SetRoom(10, c.room, c.minSize);
  report.SetPrintIfEmpty(true);
  const TReportDocument doc = report.Prepare();
  ASSERT_EQ(doc.PageCount(), 1);
  std::vector<const TReportItem*> texts;
  for (const TPlacedBand& band : doc.pages[0].bands)
    for (const TReportItem& item : band.items)
      if (item.kind == TReportItem::Kind::Text) texts.push_back(&item);
  ASSERT_EQ(texts.size(), std::size(cases));
  // The labels stand at top 2 in the default font, which fixes the baseline. A smaller font has a
  // smaller ascent, so its box has to move down to keep that line.
  const double baseline = 2 + measurer.Ascent(TReportFont{});
  for (size_t i = 0; i < texts.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_DOUBLE_EQ(texts[i]->font.size, cases[i].size);
    EXPECT_EQ(texts[i]->clip, cases[i].cut);
    // This compares two truth values and reads as "if it fits, it is not cut". The reverse is not
    // demanded: a text slightly wider than its room may still go uncut.
    EXPECT_LE(measurer.TextWidth(texts[i]->font, text) <= cases[i].room, !cases[i].cut);
    EXPECT_NEAR(texts[i]->box.top() + measurer.Ascent(texts[i]->font), baseline, 0.01);
  }
}

// Figures are measured by adding their advances where the font allows it:
// the widths must be those of the shaped text all the same.
TEST(ReportTexts, FiguresMeasureAsTheirShapedText) {
  const TTextMeasurer measurer;
  QImage device(1, 1, QImage::Format_RGB32);
  // The image serves only to set the resolution. Its 960 dots an inch are ten times the 96 units
  // of the report, so the advances below are divided by 10.
  device.setDotsPerMeterX(qRound(960 / 0.0254));
  device.setDotsPerMeterY(qRound(960 / 0.0254));
  TReportFont bold;
  bold.bold = true;
  TReportFont courier;
  courier.family = QStringLiteral("Courier New");
  courier.size = 8;
  for (const TReportFont& font : {TReportFont{}, bold, courier}) {
    const QFontMetricsF metrics(ToQFont(font), &device);
    // Besides figures with their signs and separators the list has the empty text, which must
    // measure 0, and texts that mix letters with figures.
    for (const char* text : {"0", "1,234.56", "-$11.10", "(17)", "12/17/2026 10:58", "99.5%", "", "Item 12", "TAX 1"})
      EXPECT_NEAR(measurer.TextWidth(font, QLatin1StringView(text)),
                  metrics.horizontalAdvance(QLatin1StringView(text)) / 10, 1e-9)
          << text << " in " << font.family.toStdString();
  }
}

}  // namespace
