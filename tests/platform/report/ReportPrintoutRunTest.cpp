// What the poll printouts ask of the engine, over a report table linked to
// its poll as the printouts have it: groups on a column, handlers that keep
// their own totals and control states from row to row, and sums of the rows
// that printed.

#include <gtest/gtest.h>

#include <memory>

#include "ReportDocumentTexts.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "platform/db/TableDef.h"
#include "platform/report/CursorDataSet.h"
#include "platform/report/FormatFloat.h"
#include "platform/report/MemoryDataSet.h"
#include "platform/report/Report.h"
#include "support/TempDir.h"

namespace {

// A report table of three polls, keyed "Poll Id", "Department", "Code" as
// the PLU-by-department table is, and its poll table.
class ReportOverAPoll : public ::testing::Test {
protected:
  void SetUp() override {
    db = std::make_unique<TDatabase>(dir.path());
    TTableDef polls;
    polls.name = "Polls.db";
    polls.AddField("Poll Id", TFieldType::Long).AddIndex("", {"Poll Id"});
    CreateTable(*db, polls);
    TTableDef rows;
    rows.name = "Rows.db";
    rows.AddField("Poll Id", TFieldType::Long)
        .AddField("Department", TFieldType::Long)
        .AddField("Code", TFieldType::Long)
        .AddField("GS Amt", TFieldType::Money)
        .AddField("GS Item", TFieldType::Number);
    rows.AddIndex("", {"Poll Id", "Department", "Code"});
    CreateTable(*db, rows);
    TTable p(*db, "Polls");
    p.Open();
    for (int id : {1, 2, 3}) p.AppendRecord({id});
    TTable r(*db, "Rows");
    r.Open();
    for (const QVariantList& row : QList<QVariantList>{{1, 1, 1, 99.0, 1.0},
                                                        {2, 1, 11, 5.0, 2.0},
                                                        {2, 1, 12, 0.0, 0.0},
                                                        {2, 2, 21, 0.0, 0.0},
                                                        {2, 2, 22, QVariant(), QVariant()},
                                                        {2, 3, 31, 2.5, 1.0},
                                                        {3, 9, 91, 7.0, 7.0}})
      r.AppendRecord(row);
  }

  TestTempDir dir;
  std::unique_ptr<TDatabase> db;
};

// The PLU-by-department shape: a header per department that starts its
// subtotals, lines that Zero Skip may hide but that count towards the
// subtotals either way, a footer that shows them, and a total of the lines
// that printed.
TEST_F(ReportOverAPoll, GroupsSubtotalsAndTotalsOfOnePoll) {
  TTable polls(*db, "Polls");
  polls.Open();
  TTable rows(*db, "Rows");
  rows.SetMasterLink(&polls, "Poll Id");
  rows.Open();
  ASSERT_TRUE(polls.FindKey({2}));
  TCursorDataSet data(rows);

  TReport report;
  report.SetDataSet(&data);
  TReportBand* group = report.AddGroupHeader("qrDeptGroup", "TheTable.Department", 20);
  group->AddLabel("lblDept", 16, 2, "Dept:")->Font().bold = true;
  group->AddDataText("qrDept", 60, 2, "Department");
  TReportBand* detail = report.AddBand(TBandType::Detail, "DetailBand1", 20);
  detail->AddDataText("qrCode", 16, 2, "Code");
  detail->AddDataText("qrAmt", 300, 2, "GS Amt");
  TReportBand* footer = report.AddGroupFooter(group, "qrDeptFooter", 20);
  TReportLabel* subQty = footer->AddLabel("qlblSubQty", 300, 2, {});
  TReportLabel* subAmt = footer->AddLabel("qlblSubAmt", 400, 2, {});
  TReportBand* summary = report.AddBand(TBandType::Summary, "QRBand1", 20);
  summary->AddLabel("lblTotal", 16, 2, "Total");
  summary->AddExpr("qrTotal", 300, 2, "SUM(theTable.GS Amt)", "$###,###,###.00");
  summary->AddExpr("qrItems", 400, 2, "SUM(thetable.Gs Item)");

  // The printout's own state, kept from row to row.
  const bool zeroSkip = true;
  int64_t amount = 0;
  int64_t items = 0;
  int headers = 0;
  group->SetBeforePrint([&](TReportBand&, bool&) {
    ++headers;
    amount = items = 0;
  });
  detail->SetBeforePrint([&](TReportBand&, bool& print) {
    const double a = FieldNumber(data.FieldValue("GS Amt"));
    const double i = FieldNumber(data.FieldValue("GS Item"));
    if (zeroSkip) print = a != 0 || i != 0;
    amount += std::llround(a * 10000);
    items += std::llround(i * 10000);
  });
  footer->SetBeforePrint([&](TReportBand&, bool&) {
    subQty->SetCaption(CurrencyToStr(amount / 10000.0));
    subAmt->SetCaption(FloatToStrF(items / 10000.0, TFloatFormat::ffFixed, 8, 2));
  });

  const TReportDocument doc = report.Prepare();
  EXPECT_EQ(AllBands(doc), (QStringList{"qrDeptGroup", "DetailBand1", "qrDeptFooter",  //
                                        "qrDeptGroup", "qrDeptFooter",                 // every line hidden
                                        "qrDeptGroup", "DetailBand1", "qrDeptFooter", "QRBand1"}));
  EXPECT_EQ(headers, 3);
  EXPECT_EQ(TextsOf(doc, "qrDeptGroup"), (QStringList{"Dept:", "1", "Dept:", "2", "Dept:", "3"}));
  EXPECT_EQ(TextsOf(doc, "DetailBand1"), (QStringList{"11", "$5.00", "31", "$2.50"}));
  EXPECT_EQ(TextsOf(doc, "qrDeptFooter"), (QStringList{"$5.00", "2.00", "$0.00", "0.00", "$2.50", "1.00"}));
  EXPECT_EQ(TextsOf(doc, "QRBand1"), (QStringList{"Total", "$7.50", "3"}));

  // The same printout again on another poll: the run starts its sums afresh.
  ASSERT_TRUE(polls.FindKey({3}));
  const TReportDocument other = report.Prepare();
  EXPECT_EQ(TextsOf(other, "QRBand1"), (QStringList{"Total", "$7.00", "7"}));
  EXPECT_EQ(TextsOf(other, "qrDeptFooter"), (QStringList{"$7.00", "7.00"}));
}

// The department printout's way with its lines: the handler switches the
// band's top rule and its labels, and what it leaves stays for the rows
// after, hidden ones included; the page header's handler runs on every page.
TEST(ReportState, HandlerChangesLastFromRowToRowAndPageToPage) {
  TReport report;
  auto set = std::make_unique<TMemoryDataSet>(QList<TReportField>{{"Code", TFieldKind::Integer},
                                                                  {"Data Type", TFieldKind::Integer}});
  // Kinds: 0 gross sales (name shown), 3 return (top rule on, name off),
  // 8 negative totals (rule off, the name as the line before left it).
  for (const QVariantList& row :
       QList<QVariantList>{{1, 0}, {1, 8}, {2, 0}, {2, 3}, {2, 8}, {3, 0}, {3, 9}, {3, 8}, {4, 0}})
    set->AppendRow(row);
  report.SetDataSet(std::move(set));
  TReportBand* header = report.AddBand(TBandType::PageHeader, "TitleBand1", 40);
  TReportLabel* consol = header->AddLabel("lblConsol", 600, 2, "Consolidated Data");
  consol->SetEnabled(false);
  TReportBand* detail = report.AddBand(TBandType::Detail, "DetailBand1", 300);
  detail->AddDataText("qrCode", 16, 2, "Code");
  TReportLabel* name = detail->AddLabel("lblName", 60, 2, "Name");
  TReportLabel* kind = detail->AddLabel("lblDataType", 200, 2, {});

  int pageHeaders = 0;
  header->SetBeforePrint([&](TReportBand&, bool&) { consol->SetEnabled(++pageHeaders % 2 == 0); });
  detail->SetBeforePrint([&](TReportBand& band, bool& print) {
    switch (report.DataSet()->FieldValue("Data Type").toInt()) {
      case 0:
        name->SetEnabled(true);
        kind->SetCaption("GS");
        break;
      case 3:
        name->SetEnabled(false);
        kind->SetCaption("RTN");
        band.Frame().top = true;
        break;
      case 8:
        kind->SetCaption("Negative Totals");
        band.Frame().top = false;
        break;
      default:
        print = false;  // hidden: changes nothing
    }
  });

  const TReportDocument doc = report.Prepare();
  QStringList lines;
  for (int p = 0; p < doc.PageCount(); ++p)
    for (const TPlacedBand& band : doc.pages[p].bands) {
      QStringList line;
      bool rule = false;
      for (const TReportItem& item : band.items) {
        if (item.kind == TReportItem::Kind::Text) line << item.text;
        if (item.kind == TReportItem::Kind::Line && item.box.top() == 0 && item.box.bottom() == 0) rule = true;
      }
      lines << QStringLiteral("%1%2 %3").arg(p + 1).arg(rule ? "=" : "").arg(line.join(u'|'));
    }
  EXPECT_EQ(lines, (QStringList{"1 ",  // the first page header: the mark off
                                "1 1|Name|GS", "1 1|Name|Negative Totals", "1 2|Name|GS",
                                "2 Consolidated Data",  // the second page header: the mark on
                                "2= 2|RTN", "2 2|Negative Totals", "2 3|Name|GS",
                                "3 ", "3 3|Name|Negative Totals", "3 4|Name|GS"}));
  EXPECT_EQ(pageHeaders, doc.PageCount());
}

// A band's handler may decide for its child as well: a child it switches off
// is left out, its own handler not asked, and the chain goes on behind it.
TEST(ReportState, ABandsHandlerDecidesForItsChildToo) {
  TReport report;
  auto set = std::make_unique<TMemoryDataSet>(QList<TReportField>{{"Code", TFieldKind::Integer}});
  for (int code : {1, 2, 3}) set->AppendRow({code});
  report.SetDataSet(std::move(set));
  TReportBand* detail = report.AddBand(TBandType::Detail, "DetailBand1", 20);
  TReportBand* spacer = report.AddChildBand(detail, "ChildBand1", 24);
  TReportBand* line = report.AddChildBand(spacer, "QRChildBand2", 20);
  QStringList asked;
  detail->SetBeforePrint([&](TReportBand& band, bool& print) {
    const int code = report.DataSet()->FieldValue("Code").toInt();
    print = code != 3;
    band.ChildBand()->SetEnabled(code != 2);
  });
  spacer->SetBeforePrint([&](TReportBand& band, bool&) { asked << band.Name(); });
  line->SetBeforePrint([&](TReportBand& band, bool&) { asked << band.Name(); });

  EXPECT_EQ(AllBands(report.Prepare()), (QStringList{"DetailBand1", "ChildBand1", "QRChildBand2",  //
                                                     "DetailBand1", "QRChildBand2",                 //
                                                     "ChildBand1", "QRChildBand2"}));
  EXPECT_EQ(asked, (QStringList{"ChildBand1", "QRChildBand2", "QRChildBand2", "ChildBand1", "QRChildBand2"}));
}

}  // namespace
