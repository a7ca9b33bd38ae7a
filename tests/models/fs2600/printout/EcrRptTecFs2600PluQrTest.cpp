// The Fs2600 PLU printouts: a PLU's heading and level lines, the totals per
// level, the department subtotals and the PLU group lines, under Zero Skip
// and without it.

#include "Fs2600PrintoutTest.h"
#include "platform/report/Report.h"

namespace {

using TRow = QList<std::pair<const char*, QVariant>>;

class Fs2600PluPrintoutTest : public Fs2600PrintoutTest {
protected:
  // A poll of the rows, each numbered in turn, under a fresh report of cls.
  int Poll(const char* cls, const QList<TRow>& rows) {
    if (rptTable != QLatin1StringView(cls)) MakeReport(cls);
    AddPoll(++pollId, "AREA 1", 2);
    int number = 0;
    for (TRow row : rows) {
      row.prepend({"Number", ++number});
      AddRow(pollId, row);
    }
    return pollId;
  }
  void PluNames() {
    MakeNames({{"PLU Code", TFieldType::Long}, {"PLU Name", TFieldType::Alpha}}, {{11, "COFFEE"}, {12, "TEA"}});
  }
  // The printed lines of the bands whose names match pattern.
  static QStringList Only(const QStringList& lines, const char* pattern) {
    return lines.filter(QRegularExpression(QString::fromLatin1(pattern)));
  }

  int pollId = 0;
};

QString Level(int band, int level, const char* amount, const char* items) {
  return QStringLiteral("QRChildBand%1: Price Level %2 | Amount | %3 | Number of Items | %4")
      .arg(band)
      .arg(level)
      .arg(QLatin1StringView(amount), QLatin1StringView(items));
}

// Under Zero Skip a level line goes only when it sold nothing: no amount
// and no whole item. The same test keeps or drops the level's total.
TEST_F(Fs2600PluPrintoutTest, ALevelLineGoesOnlyWhenItsItemsAndAmountAreBothNothing) {
  const QVariant null;
  const struct {
    const char* what;
    QVariant amount, items;
    bool prints;
  } cases[] = {
      {"half an item rounds to the even 0", 0.0, 0.5, false},
      {"so does less than half a refund", 0.0, -0.4, false},
      {"nothing at all", null, null, false},
      {"a weighed item's amount counts", 1.2, 0.4, true},
      {"an amount alone counts", -2.0, 0.0, true},
      {"a half more than one rounds to 2", null, 1.5, true},
      {"more than half an item is one", 0.0, 0.6, true},
  };
  PluNames();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Poll("tEcrRptTecFs2600PLU", {{{"Code", 11}, {"LinkDp", 3}, {"GS Amt1", c.amount}, {"GS Item1", c.items}}});
    const QStringList lines = PrintLines(pollId, true);
    EXPECT_EQ(Only(lines, "^QRChildBand1:").size(), c.prints ? 1 : 0) << lines.join('\n').toStdString();
    EXPECT_EQ(Only(lines, "^QRChildBand6:").size(), c.prints ? 1 : 0);
    EXPECT_EQ(Only(lines, "^QRChildBand[2-57-9]|^QRChildBand10").size(), 0) << "the levels sold nothing";
    EXPECT_EQ(Only(lines, "^DetailBand1:"), QStringList{"DetailBand1: COFFEE | PLU Code | 11 | Link Dept | 3"});
  }
}

// A PLU that sold nothing at a level hides only its own line there; the
// level's total stays while other PLUs sold at it, and sums every row of the
// poll, the hidden lines' too.
TEST_F(Fs2600PluPrintoutTest, TotalsStayWhileTheirSumsAreNotNothingAndSumEveryRow) {
  PluNames();
  Poll("tEcrRptTecFs2600PLU", {{{"Code", 11}, {"LinkDp", 3}, {"GS Amt2", 4.5}, {"GS Item2", 3}, {"GS Item1", 0.4}},
                               {{"Code", 12}, {"LinkDp", 4}, {"GS Amt1", 1.25}, {"GS Item1", 1}, {"GS Amt2", 2},
                                {"GS Item2", 0.4}},
                               {{"Code", 13}, {"LinkDp", 5}, {"GS Amt1", 2.5}, {"GS Item1", 2}}});
  const QStringList expected{
      "DetailBand1: COFFEE | PLU Code | 11 | Link Dept | 3",
      Level(2, 2, "$4.50", "3"),
      "DetailBand1: TEA | PLU Code | 12 | Link Dept | 4",
      Level(1, 1, "$1.25", "1"),
      Level(2, 2, "$2.00", "0.4"),
      "DetailBand1: Undefined | PLU Code | 13 | Link Dept | 5",
      Level(1, 1, "$2.50", "2"),
      "SummaryBand1: Total",
      Level(6, 1, "$3.75", "3.4"),
      Level(7, 2, "$6.50", "3.4"),
  };
  EXPECT_EQ(PrintLines(pollId, true).mid(1), expected);
  // Without Zero Skip every line prints, its empty values too.
  const QStringList all = PrintLines(pollId, false);
  EXPECT_EQ(Only(all, "^QRChildBand[1-5]:").size(), 3 * 5);
  EXPECT_EQ(Only(all, "^QRChildBand([6-9]|10):").size(), 5);
  EXPECT_TRUE(all.contains(Level(8, 3, "$.00", "0"))) << all.join('\n').toStdString();
  EXPECT_TRUE(all.contains("QRChildBand3: Price Level 3 | Amount | Number of Items"));
}

TEST_F(Fs2600PluPrintoutTest, TheRowOfCodeZeroPrintsItsLevelsWithoutAHeading) {
  PluNames();
  Poll("tEcrRptTecFs2600PLU", {{{"Code", 0}, {"GS Amt3", 9}, {"GS Item3", 2}}});
  for (bool zeroSkip : {true, false}) {
    const QStringList lines = PrintLines(pollId, zeroSkip);
    EXPECT_TRUE(Only(lines, "^DetailBand1:").isEmpty()) << zeroSkip;
    EXPECT_TRUE(lines.contains(Level(3, 3, "$9.00", "2"))) << zeroSkip;
  }
}

TEST_F(Fs2600PluPrintoutTest, EachDepartmentHasTheSubtotalsOfAllItsRowsInFixedForm) {
  PluNames();
  Poll("tEcrRptTecFs2600PLUByDept",
       {{{"Department", 1}, {"Code", 11}, {"LinkDp", 1}, {"GS Amt1", 1.2}, {"GS Item1", 0.4}, {"GS Amt2", 0},
         {"GS Item2", 0.5}},
        {{"Department", 1}, {"Code", 12}, {"LinkDp", 1}, {"GS Amt1", 123456789.5}, {"GS Item1", 2}},
        {{"Department", 2}, {"Code", 13}, {"LinkDp", 2}, {"GS Amt5", 3.333}, {"GS Item5", 1}}});
  const QStringList expected{
      "QRGroup1: Dept: 1",
      "DetailBand1: COFFEE | PLU Code | 11 | Link Dept | 1",
      Level(1, 1, "$1.20", "0.4"),
      "DetailBand1: TEA | PLU Code | 12 | Link Dept | 1",
      Level(1, 1, "$123,456,789.50", "2"),
      "qrGroupFooter: 123456790.70 | 2.90",
      "QRGroup1: Dept: 2",
      "DetailBand1: Undefined | PLU Code | 13 | Link Dept | 2",
      Level(5, 5, "$3.33", "1"),
      "qrGroupFooter: 3.33 | 1.00",
  };
  const QStringList lines = PrintLines(pollId, true);
  EXPECT_EQ(Only(lines, "^(QRGroup1|DetailBand1|QRChildBand[1-5]|qrGroupFooter):"), expected)
      << lines.join('\n').toStdString();

  // Without Zero Skip too, the subtotals are the department's sums of every level.
  const QStringList all = PrintLines(pollId, false);
  EXPECT_EQ(Only(all, "^qrGroupFooter:"),
            (QStringList{"qrGroupFooter: 123456790.70 | 2.90", "qrGroupFooter: 3.33 | 1.00"}));

  // A run cut short in a department leaves the next run of the same
  // printout, and a new one, to start from nothing.
  QList<TRow> many;
  for (int n = 0; n < 60; ++n)
    many.append({{"Department", 7}, {"Code", 100 + n}, {"LinkDp", 7}, {"GS Amt1", 1}, {"GS Item1", 1}});
  const int big = Poll("tEcrRptTecFs2600PLUByDept", many);
  const QStringList whole = Only(PrintLines(big, false), "^qrGroupFooter:");
  EXPECT_EQ(whole, QStringList{"qrGroupFooter: 60.00 | 60.00"});
  auto* qr = dynamic_cast<TQrEcrRpt*>(printout.get());
  ASSERT_TRUE(qr);
  EXPECT_THROW(qr->Report().PrepareInto([](const TReportDocument&) { throw std::runtime_error("cancelled"); }),
               std::runtime_error);
  EXPECT_EQ(Only(Lines(qr->Prepare()), "^qrGroupFooter:"), whole);
  EXPECT_EQ(Only(PrintLines(big, false), "^qrGroupFooter:"), whole);
}

// The register sends its PLUs in its own order: the printout groups them by
// department all the same, each department once with its subtotals.
TEST_F(Fs2600PluPrintoutTest, PluByDepartmentPrintsEachDepartmentOnce) {
  PluNames();
  Poll("tEcrRptTecFs2600PLUByDept", {{{"Department", 2}, {"Code", 11}, {"LinkDp", 2}, {"GS Amt1", 1}, {"GS Item1", 1}},
                                     {{"Department", 1}, {"Code", 12}, {"LinkDp", 1}, {"GS Amt1", 2}, {"GS Item1", 2}},
                                     {{"Department", 2}, {"Code", 13}, {"LinkDp", 2}, {"GS Amt1", 4}, {"GS Item1", 3}}});
  const QStringList lines = PrintLines(pollId, true);
  EXPECT_EQ(Only(lines, "^(QRGroup1|DetailBand1|qrGroupFooter):"),
            (QStringList{"QRGroup1: Dept: 1", "DetailBand1: TEA | PLU Code | 12 | Link Dept | 1",
                         "qrGroupFooter: 2.00 | 2.00", "QRGroup1: Dept: 2",
                         "DetailBand1: COFFEE | PLU Code | 11 | Link Dept | 2",
                         "DetailBand1: Undefined | PLU Code | 13 | Link Dept | 2", "qrGroupFooter: 5.00 | 4.00"}))
      << lines.join('\n').toStdString();
  EXPECT_TRUE(lines.contains(Level(6, 1, "$7.00", "6")));
}

TEST_F(Fs2600PluPrintoutTest, GroupRowsAndTheTotalsRowEachPrintTheirOwnLayout) {
  MakeNames({{"Number", TFieldType::Long}, {"Name", TFieldType::Alpha}}, {{1, "DRINKS"}, {2, "FOOD"}});
  const QVariant null;
  Poll("tEcrRptTecFs2600PluGrp",
       {{{"Data Type", 0}, {"Code", 1}, {"GS Amount", 10.5}, {"GS Count", 3}},
        {{"Data Type", 0}, {"Code", 2}, {"GS Amount", 0}, {"GS Count", null}},
        {{"Data Type", 1}, {"Grp Tl Amount", 30.25}, {"Grp Tl Count", 7}},
        {{"Data Type", 0}, {"Code", 9}, {"GS Amount", 4}, {"GS Count", 2}, {"Grp Tl Amount", 99}},
        {{"Data Type", 2}, {"Code", 1}, {"GS Amount", 5}},
        {{"Data Type", 1}, {"Grp Tl Amount", 0}, {"Grp Tl Count", 0}}});
  const QStringList expected{"DetailBand1: 1 | DRINKS | $10.50 | 3", "DetailBand1: Totals | $30.25 | 7",
                             "DetailBand1: 9 | Undefined | $4.00 | 2"};
  const TReportDocument doc = (ZeroSkip = true, Print(pollId));
  EXPECT_EQ(Lines(doc).mid(2), expected) << doc.Dump().toStdString();
  EXPECT_EQ(Lines(doc).value(1), "ColumnHeaderBand1: Amount | Number of Items");
  // Only the totals row is ruled along its top.
  const QStringList bands = doc.Dump().split(QRegularExpression("\\n(?=\\s*band )"));
  const QStringList details = bands.filter(QRegularExpression("^\\s*band DetailBand1 "));
  ASSERT_EQ(details.size(), 3);
  const QRegularExpression rule("\\bline\\b");
  EXPECT_FALSE(details[0].contains(rule)) << details[0].toStdString();
  EXPECT_TRUE(details[1].contains(rule)) << details[1].toStdString();
  EXPECT_FALSE(details[2].contains(rule)) << details[2].toStdString();

  const QStringList all = PrintLines(pollId, false);
  EXPECT_EQ(all.mid(2), (QStringList{expected[0], "DetailBand1: 2 | FOOD | $0.00", expected[1], expected[2],
                                     "DetailBand1: Totals | $0.00 | 0"}));
}

TEST_F(Fs2600PluPrintoutTest, EveryStockRowPrints) {
  Poll("tEcrRptTecFs2600PLUStck", {});
  AddRow(pollId, {{"Code", 11}, {"Stock Qty", 0}, {"Reg No", 2}});
  AddRow(pollId, {{"Code", 12}, {"Stock Qty", 40}, {"Reg No", 3}});
  const QStringList lines = PrintLines(pollId, true);
  EXPECT_EQ(lines.mid(1), (QStringList{"ColumnHeaderBand1: Code | Stock Qty | Register No", "DetailBand1: 11 | 0 | 2",
                                       "DetailBand1: 12 | 40 | 3"}));
}

// A level's total prints a negative sum as its lines print theirs.
TEST_F(Fs2600PluPrintoutTest, ALevelTotalPrintsANegativeSumInBrackets) {
  PluNames();
  Poll("tEcrRptTecFs2600PLU", {{{"Code", 11}, {"LinkDp", 3}, {"GS Amt1", -50}, {"GS Item1", -2}}});
  const QStringList lines = PrintLines(pollId, true);
  EXPECT_TRUE(lines.contains(Level(1, 1, "($50.00)", "-2"))) << lines.join('\n').toStdString();
  EXPECT_TRUE(lines.contains(Level(6, 1, "($50.00)", "-2"))) << lines.join('\n').toStdString();
}

}  // namespace
