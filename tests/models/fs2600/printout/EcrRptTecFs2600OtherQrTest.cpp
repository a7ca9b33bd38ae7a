// The Fs2600 customer, day-part, combo and check-track printouts, and the
// heading of every PLU and other printout of the Fs2600.

#include "Fs2600PrintoutTest.h"

namespace {

using TRow = QList<std::pair<const char*, QVariant>>;

// Polls of the remaining printouts. A test first calls Poll to store rows, then Body to print
// them; the two are tied together by pollId.
class Fs2600OtherPrintoutTest : public Fs2600PrintoutTest {
protected:
  // Stores the rows as a new poll and returns its id, which is also the one Body prints next. With
  // numbered false the rows go in without a "Number", as the heading test does with its single
  // empty row.
  int Poll(const char* cls, const QList<TRow>& rows, bool numbered = true) {
    // The report is made again only when the class changes, so successive polls of one class print
    // through the same report and anything it carried over from an earlier run would show.
    if (rptTable != QLatin1StringView(cls)) MakeReport(cls);
    AddPoll(++pollId, "AREA 1", 2);
    int number = 0;
    for (TRow row : rows) {
      if (numbered) row.prepend({"Number", ++number});
      AddRow(pollId, row);
    }
    return pollId;
  }
  // The printed lines after the heading.
  QStringList Body(bool zeroSkip) { return PrintLines(pollId, zeroSkip).mid(2); }

  // Id of the last poll added, raised by Poll before use. Body reads it, so it prints the newest
  // poll and needs a Poll before it.
  int pollId = 0;
};

// The caption is spelled differently from report to report ("Reg. No:", "Reg No:", "Reg No.:") and
// is matched as a whole text, so the table must keep each spelling. Reports captioned "Totalizer:"
// show the poll's "Daily" where the others show the register number 2.
TEST_F(Fs2600OtherPrintoutTest, EachNamesItsReportAndItsThirdCaption) {
  const struct {
    const char* cls;
    const char* heading;
    const char* third;
    const char* value;  // of the poll's row: "Misc Info 3" 2, "Data Type" "Daily"
  } cases[] = {
      {"tEcrRptTecFs2600PLU", "PLU Report", "Reg. No:", "2"},
      {"tEcrRptTecFs2600PLUByDept", "PLU Report", "Reg. No:", "2"},
      {"tEcrRptTecFs2600PluGrp", "PLU Group Report", "Reg No:", "2"},
      {"tEcrRptTecFs2600PLUStck", "PLU Stock Report", "Totalizer:", "Daily"},
      {"tEcrRptTecFs2600Customer", "Customer Report", "Totalizer:", "Daily"},
      {"tEcrRptTecFs2600DayPart", "Day Part Report", "Reg No:", "2"},
      {"tEcrRptTecFs2600ComboTL", "Combo Total Report", "Reg No.:", "2"},
      {"tEcrRptTecFs2600ComboHr", "Combo Hourly Range", "Totalizer:", "Daily"},
      {"tEcrRptTecFs2600ComboDtl", "Combo Detail Report", "Reg No:", "2"},
      {"tEcrRptTecFs2600ChkwithSales", "Check Track with Sales", "Totalizer:", "Daily"},
      {"tEcrRptTecFs2600ChkwoSales", "Check Track without Sales", "Totalizer:", "Daily"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cls);
    // One row of nothing: the heading prints over any row.
    Poll(c.cls, {{}}, false);
    const QStringList texts = Print(pollId).Texts(0);
    EXPECT_TRUE(texts.contains(QLatin1StringView(c.heading)));
    const qsizetype at = texts.indexOf(QLatin1StringView(c.third));
    // A missing caption ends the test here with the printed texts in the message; the other checks
    // let the remaining classes run.
    ASSERT_GE(at, 0) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains(QLatin1StringView(c.value))) << texts.join('|').toStdString();
    for (const char* t : {"Polled Register:", "Till", "Two"}) EXPECT_TRUE(texts.contains(QLatin1StringView(t))) << t;
  }
}

TEST_F(Fs2600OtherPrintoutTest, ACustomerLineGoesOnlyWhenItsAmountAndCountAreBothZero) {
  MakeNames({{"Code", TFieldType::Long}, {"Name", TFieldType::Alpha}}, {{5, "SMITH"}});
  // A default QVariant is null, which stores an empty field rather than a 0. Zero Skip has to
  // treat both as nothing.
  const QVariant null;
  Poll("tEcrRptTecFs2600Customer", {{{"Code", 5}, {"GS Amt", 25}, {"Counter", 0}},
                                    {{"Code", 6}, {"GS Amt", 0}, {"Counter", 2}},
                                    {{"Code", 7}, {"GS Amt", 0}, {"Counter", 0}},
                                    {{"Code", 8}, {"GS Amt", null}, {"Counter", null}},
                                    {{"Code", 5}, {"GS Amt", 7.5}, {"Counter", 1}}});
  // Code 5 stays for its amount with a count of 0, and code 6 for its count of 2 with no amount.
  // Code 7 (both 0) and code 8 (both null) go. Code 5 comes twice and prints twice, as rows of one
  // customer are not added up.
  EXPECT_EQ(Body(true), (QStringList{"DetailBand1: 5 | SMITH | $25.00 | 0", "DetailBand1: 6 | Undefined | $0.00 | 2",
                                     "DetailBand1: 5 | SMITH | $7.50 | 1"}));
  EXPECT_EQ(Body(false).size(), 5);
  // value(1) is the line under the page heading; if it were absent, value would give an empty text
  // and a plain failure instead of an index out of range.
  EXPECT_EQ(PrintLines(pollId, true).value(1), "ColumnHeaderBand1: Customer | GS Amount | Count");
}

TEST_F(Fs2600OtherPrintoutTest, ADayPartGoesOnlyWhenItsAmountAndCountAreBothZero) {
  const QVariant null;
  // The middle row mixes a 0 amount with a null count, so it checks that the two kinds of nothing
  // together still drop the line.
  Poll("tEcrRptTecFs2600DayPart",
       {{{"Hour", QTime(11, 0)}, {"CodeNumber", 2}, {"GS Amount", 0}, {"GS Count", 3}},
        {{"Hour", QTime(12, 0)}, {"CodeNumber", 3}, {"GS Amount", 0}, {"GS Count", null}},
        {{"Hour", QTime(13, 0)}, {"CodeNumber", 4}, {"GS Amount", 12.5}, {"GS Count", 0}}});
  EXPECT_EQ(Body(true), (QStringList{"DetailBand1: 11:00:00 AM | 2 | $0.00 | 3",
                                     "DetailBand1: 1:00:00 PM | 4 | $12.50 | 0"}));
  EXPECT_EQ(Body(false).size(), 3);
}

// A combo's sales and its discount come as two rows under the combo's code,
// and a combo may come without a discount: each line pairs a combo with its
// own discount, and the totals are those of every row of the poll.
TEST_F(Fs2600OtherPrintoutTest, ComboDetailLinesPairEachComboWithItsOwnDiscount) {
  // The second case shows why rows are paired by code and not by position: combo 1 has one row, so
  // taking rows two by two would join it to the sales of combo 2. Its totals are 20 + 430.15 + 5 =
  // 455.15, 4 + 3 + 1 = 8 and 2.25 + 1 = 3.25. A combo without a discount prints no text in that
  // column. The discount total is written without trailing zeros, "$12.5" for 10.25 + 2.25, while
  // the amounts keep two decimals.
  const struct {
    const char* what;
    bool zeroSkip;
    QList<TRow> rows;
    QStringList lines;
  } cases[] = {
      {"two combos",
       true,
       {{{"Code", 1}, {"Detail Amount", 20}, {"Detail Count", 4}, {"Detail Disc Amount", 0}},
        {{"Code", 1}, {"Detail Amount", 0}, {"Detail Count", 0}, {"Detail Disc Amount", 10.25}},
        {{"Code", 2}, {"Detail Amount", 8.5}, {"Detail Count", 1}, {"Detail Disc Amount", 0}},
        {{"Code", 2}, {"Detail Amount", 0}, {"Detail Count", 0}, {"Detail Disc Amount", 2.25}}},
       {"DetailBand1: 1 | $20.00 | 4 | $10.25", "DetailBand1: 2 | $8.50 | 1 | $2.25",
        "SummaryBand1: Total | $28.50 | 5 | $12.5"}},
      {"a combo without a discount leaves the pairs after it whole",
       true,
       {{{"Code", 1}, {"Detail Amount", 20}, {"Detail Count", 4}, {"Detail Disc Amount", 0}},
        {{"Code", 2}, {"Detail Amount", 430.15}, {"Detail Count", 3}, {"Detail Disc Amount", 0}},
        {{"Code", 2}, {"Detail Amount", 0}, {"Detail Count", 0}, {"Detail Disc Amount", 2.25}},
        {{"Code", 3}, {"Detail Amount", 5}, {"Detail Count", 1}, {"Detail Disc Amount", 0}},
        {{"Code", 3}, {"Detail Amount", 0}, {"Detail Count", 0}, {"Detail Disc Amount", 1}}},
       {"DetailBand1: 1 | $20.00 | 4", "DetailBand1: 2 | $430.15 | 3 | $2.25", "DetailBand1: 3 | $5.00 | 1 | $1.00",
        "SummaryBand1: Total | $455.15 | 8 | $3.25"}},
      {"a combo goes under Zero Skip only with no sales and no discount",
       true,
       {{{"Code", 1}, {"Detail Amount", 0}, {"Detail Count", 0}, {"Detail Disc Amount", 0}},
        {{"Code", 1}, {"Detail Amount", 0}, {"Detail Count", 0}, {"Detail Disc Amount", 3}},
        {{"Code", 2}, {"Detail Amount", 0}, {"Detail Count", 0}, {"Detail Disc Amount", 0}},
        {{"Code", 2}, {"Detail Amount", 0}, {"Detail Count", 0}, {"Detail Disc Amount", 0}},
        {{"Code", 4}, {"Detail Amount", 8}, {"Detail Count", 2}, {"Detail Disc Amount", 0}}},
       {"DetailBand1: 1 | $0.00 | 0 | $3.00", "DetailBand1: 4 | $8.00 | 2", "SummaryBand1: Total | $8.00 | 2 | $3"}},
      {"the last combo of the poll prints, with or without a discount",
       false,
       {{{"Code", 1}, {"Detail Amount", 5}, {"Detail Count", 1}, {"Detail Disc Amount", 0}},
        {{"Code", 1}, {"Detail Amount", 0}, {"Detail Count", 0}, {"Detail Disc Amount", 0.5}},
        {{"Code", 3}, {"Detail Amount", 6}, {"Detail Count", 2}, {"Detail Disc Amount", 0}}},
       {"DetailBand1: 1 | $5.00 | 1 | $0.50", "DetailBand1: 3 | $6.00 | 2", "SummaryBand1: Total | $11.00 | 3 | $0.5"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The first case makes the report and the others reuse it, so the discount total must also
    // start afresh between polls: 12.5 kept from the first case would turn the second's $3.25 into
    // $15.75.
    Poll("tEcrRptTecFs2600ComboDtl", c.rows);
    EXPECT_EQ(Body(c.zeroSkip), c.lines);
    // The discount total starts again with every run.
    EXPECT_EQ(Body(c.zeroSkip), c.lines);
  }
  EXPECT_EQ(PrintLines(pollId, true).value(1), "ColumnHeaderBand1: Code | Amount | Counter | Discount Amt");
}

TEST_F(Fs2600OtherPrintoutTest, CheckTrackRowsShowANameOrAnAmount) {
  const QVariant null;
  // Data Type 0 carries a check's code and names, and Data Type 1 its sales amount. The row of
  // Data Type 2 has both a code and an amount, yet prints in neither mode.
  const QList<TRow> rows{{{"Data Type", 0}, {"Code", 4}, {"Upper Name", "TABLE"}, {"Lower Name", "NINE"}},
                         {{"Data Type", 1}, {"GS", 18.75}},
                         {{"Data Type", 1}, {"GS", 0}},
                         {{"Data Type", 2}, {"Code", 9}, {"GS", 5}},
                         {{"Data Type", 0}, {"Code", 5}, {"Upper Name", "BAR"}, {"Lower Name", null}}};
  for (const char* cls : {"tEcrRptTecFs2600ChkwithSales", "tEcrRptTecFs2600ChkwoSales"}) {
    SCOPED_TRACE(cls);
    Poll(cls, rows);
    // Zero Skip drops the amount row of 0 but keeps the name rows, which have no amount at all.
    // The null lower name leaves no text, so the last line ends at "BAR".
    EXPECT_EQ(Body(true), (QStringList{"DetailBand1: 4 | TABLE | NINE", "DetailBand1: $18.75", "DetailBand1: 5 | BAR"}));
    EXPECT_EQ(Body(false), (QStringList{"DetailBand1: 4 | TABLE | NINE", "DetailBand1: $18.75", "DetailBand1: $0.00",
                                        "DetailBand1: 5 | BAR"}));
    EXPECT_EQ(PrintLines(pollId, true).value(1), "ColumnHeaderBand1: GS Amount");
  }
}

TEST_F(Fs2600OtherPrintoutTest, ComboTotalsAndHoursPrintEveryRow) {
  // The second row is zero throughout and still prints under Zero Skip, unlike in the customer and
  // day-part reports. Its unset register number and discount leave no text, which is why its line
  // starts with the amount.
  Poll("tEcrRptTecFs2600ComboTL", {{{"Reg No", 2}, {"Amount", 40}, {"Counter", 6}, {"Combo Disc", 3.5}},
                                   {{"Amount", 0}, {"Counter", 0}}});
  EXPECT_EQ(Body(true), (QStringList{"DetailBand1: 2 | $40.00 | 6 | $3.50", "DetailBand1: $0.00 | 0"}));
  Poll("tEcrRptTecFs2600ComboHr", {{{"Hour", QTime(9, 0)}, {"Amount", 1200}, {"Counter", 3}}});
  // mid(1) keeps the column headings, so they are compared with the row. Six columns are headed
  // but three fields are set, and the amount prints as a bare 1200, without the currency form of
  // the combo totals.
  EXPECT_EQ(PrintLines(pollId, true).mid(1),
            (QStringList{"ColumnHeaderBand1: Hour | Amount | Counter | Discount Amt | Reset Count | Register No",
                         "DetailBand1: 9:00:00 AM | 1200 | 3"}));
}

}  // namespace
