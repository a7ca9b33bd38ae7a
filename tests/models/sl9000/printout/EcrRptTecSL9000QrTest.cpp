// The scale's report printouts read back from their text export, with Zero
// Skip on and off: the lines, the names and hours they show, the totals of
// every row and the vendor without a vendor; and every printout fits its
// page with the longest values its fields hold.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "PrintoutFitTest.h"
#include "TecPrintoutTest.h"
#include "models/sl9000/EcrRptTecSL9000Qr.h"
#include "framework/EcrPrg.h"
#include "models/sl9000/EcrTecSL9000.h"
#include "platform/report/ReportOutput.h"

namespace {

// Polls are stored as rows in the report's table, printed through the report, and read back as
// lines of cells.
class SL9000PrintoutTest : public TecPrintoutTest {
protected:
  SL9000PrintoutTest() { RegisterTecSL9000(); }

  // The text export's lines from the column headings on, each as its texts
  // joined by " | ".
  QStringList Printed(int pollId, bool zeroSkip) {
    // The flag has to be set before Print, which reads it. Setting it on each call also keeps one
    // call's choice from reaching the next.
    ZeroSkip = zeroSkip;
    const TReportDocument doc = Print(pollId);
    // The first two lines of the export are kept apart for the tests that check the report's
    // title. A document without pages gives an empty heading.
    heading = doc.pages.empty() ? QString() : DocumentText(doc).section(u'\n', 0, 1);
    QStringList lines;
    bool columns = false;
    // Cells are parted by two or more spaces, so single spaces stay inside a cell: "01:00 am -
    // 01:59 am" remains one text.
    static const QRegularExpression gap(QStringLiteral("\\s{2,}"));
    for (const QString& line : DocumentText(doc).split(u'\n')) {
      const QString cells = line.trimmed().split(gap, Qt::SkipEmptyParts).join(QStringLiteral(" | "));
      // Once the line with the column headings is met the flag stays set, so that line and all
      // after it are kept, while the page heading above is dropped.
      if (cells.startsWith(QLatin1StringView(firstHeading))) columns = true;
      if (columns && !cells.isEmpty()) lines << cells;
    }
    return lines;
  }

  int Poll(const char* cls, const QList<QList<std::pair<const char*, QVariant>>>& rows) {
    // The table is made when the report class changes. Further polls of the same report go into
    // the same table under a new number, so earlier rows are there to be mistaken for the current
    // ones.
    if (rptTable != QLatin1StringView(cls)) MakeReport(cls);
    // The number goes up before it is used, so the first poll is 1 and the member holds the latest
    // one afterwards. The 7 is the register number that the heading test looks for.
    AddPoll(++pollId, "AREA 1", 7);
    for (const auto& row : rows) AddRow(pollId, row);
    return pollId;
  }

  // Start of the line that opens the table. A test sets it before it calls Printed.
  const char* firstHeading = "";
  QString heading;
  int pollId = 0;
};

TEST(SL9000PeriodText, EachHourIsNamedWithTwelveForNoonAndMidnight) {
  // Hour 0 must read 12 am and hour 12 must read 12 pm, while 13 goes back to 01. The values just
  // outside the day, -1 and 24, give an empty text.
  const std::pair<int, const char*> kCases[] = {
      {0, "12:00 am - 12:59 am"}, {1, "01:00 am - 01:59 am"}, {11, "11:00 am - 11:59 am"},
      {12, "12:00 pm - 12:59 pm"}, {13, "01:00 pm - 01:59 pm"}, {23, "11:00 pm - 11:59 pm"},
      {-1, ""},                   {24, ""},
  };
  for (const auto& [period, text] : kCases)
    EXPECT_EQ(TQrEcrRptTecSL9000Hourly::PeriodText(period), QLatin1StringView(text)) << period;
}

TEST_F(SL9000PrintoutTest, HourlyLinesHideUnderZeroSkipOnlyWithoutAFigureAndTotalsSumThemAll) {
  firstHeading = "Period";
  // A weight the scale did not send, as opposed to a weight of zero.
  const QVariant null;
  // Hour 0 has no figure at all. Each of the others has at least one: a weight of 0.005, full
  // sales, or a count of 2, and one such figure is enough to keep a line under Zero Skip.
  Poll("tEcrRptTecSL9000Hourly", {{{"Period", 0}, {"Weight", null}, {"Package", 0}, {"Amount", 0}},
                                  {{"Period", 1}, {"Weight", 0.005}, {"Package", 0}, {"Amount", 0}},
                                  {{"Period", 13}, {"Weight", 1.5}, {"Package", 1234}, {"Amount", 1234.5}},
                                  {{"Period", 30}, {"Weight", 0}, {"Package", 2}, {"Amount", 0}}});
  // The totals take in each row: weights 0.005 + 1.5 + 0 = 1.505, counts 0 + 0 + 1,234 + 2 =
  // 1,236.
  const QStringList on{
      "Period | Time | Weight | Count | Dollars",
      "1 | 01:00 am - 01:59 am | 0.005 | 0 | $0.00",
      "13 | 01:00 pm - 01:59 pm | 1.500 | 1,234 | $1,234.50",
      // A period the scale has no hour for is named by none.
      "30 | 0.000 | 2 | $0.00",
      "Totals | 1.505 | 1,236 | $1,234.50",
  };
  EXPECT_EQ(Printed(pollId, true), on);
  // Without Zero Skip the midnight line comes back right under the headings. Its null weight
  // prints no cell, so the count follows the time directly, and the totals do not change.
  QStringList off = on;
  off.insert(1, "0 | 12:00 am - 12:59 am | 0 | $0.00");
  EXPECT_EQ(Printed(pollId, false), off);
  EXPECT_TRUE(heading.contains("Hourly Report")) << heading.toStdString();
}

TEST_F(SL9000PrintoutTest, PluLinesNameTheirPluAndEachPluReportHasItsTitle) {
  firstHeading = "PLU Number";
  // Names for PLU 12 and 40 alone. PLU 999999 is left without one on purpose and prints as
  // "Undefined".
  MakeNames({{"PLU_Number", TFieldType::Long}, {"Name1", TFieldType::Alpha}}, {{12, "APPLES"}, {40, "PEARS"}});
  const struct {
    const char* cls;
    const char* title;
  } kReports[] = {{"tEcrRptTecSL9000PLU", "PLU Report"},
                  {"tEcrRptTecSL9000MkDown", "PLU Mark Down Report"},
                  {"tEcrRptTecSL9000Rewrap", "PLU Rewrap Report"}};
  for (const auto& r : kReports) {
    SCOPED_TRACE(r.cls);
    // PLU 40 has a name but no sales. The last row has no weight and a negative amount, as after a
    // refund, and must be printed and summed as it stands.
    Poll(r.cls, {{{"PLU_Number", 12}, {"Dept_Number", 3}, {"Package", 2}, {"Weight", 0.75}, {"Amount", 3.5}},
                 {{"PLU_Number", 40}, {"Dept_Number", 3}, {"Package", 0}, {"Weight", 0}, {"Amount", 0}},
                 {{"PLU_Number", 999999}, {"Dept_Number", 9999}, {"Package", 1}, {"Amount", -1.25}}});
    // The totals are 2 + 0 + 1 = 3 pieces and 3.50 - 1.25 = 2.25. The missing weight of PLU 999999
    // leaves no cell between 9999 and 1.
    const QStringList on{
        "PLU Number | Name | Dept Number | Weight | Count | Dollars",
        "12 | APPLES | 3 | 0.750 | 2 | $3.50",
        "999999 | Undefined | 9999 | 1 | -$1.25",
        "Totals | 0.750 | 3 | $2.25",
    };
    EXPECT_EQ(Printed(pollId, true), on);
    // Index 2 is behind the headings and APPLES, the place of PLU 40 in number order.
    QStringList off = on;
    off.insert(2, "40 | PEARS | 3 | 0.000 | 0 | $0.00");
    EXPECT_EQ(Printed(pollId, false), off);
    EXPECT_TRUE(heading.contains(QLatin1StringView(r.title))) << heading.toStdString();
  }
}

// Vendor 99 is what the scale sold without a vendor: left out, unless Zero
// Skip prints the lines that carry sales, which it does.
TEST_F(SL9000PrintoutTest, VendorNinetyNinePrintsOnlyUnderZeroSkipAndOnlyWithSales) {
  firstHeading = "Vendor Number";
  MakeNames({{"Vendor_Number", TFieldType::Short}, {"Vendor_Name", TFieldType::Alpha}}, {{1, "FARM"}, {99, "NONE"}});
  // Vendor 2 has no name and no sales, while vendor 99 has both. Each of the two is hidden under
  // one setting and shown under the other.
  Poll("tEcrRptTecSL9000Vendor",
       {{{"Count", 1}, {"Vendor_Number", 1}, {"Customer", 4}, {"Package", 6}, {"Amount", 20}},
        {{"Count", 2}, {"Vendor_Number", 2}, {"Customer", 0}, {"Package", 0}, {"Amount", 0}},
        {{"Count", 3}, {"Vendor_Number", 99}, {"Customer", 1}, {"Package", 1}, {"Amount", 2.5}}});
  // Zero Skip drops vendor 2, which sold nothing, and lets vendor 99 through. Customers are not
  // totalled, so the last line has two figures.
  EXPECT_EQ(Printed(pollId, true), (QStringList{"Vendor Number | Name | Customer | Count | Dollars",
                                                 "1 | FARM | 4 | 6 | $20.00", "99 | NONE | 1 | 1 | $2.50",
                                                 "Totals | 7 | $22.50"}));
  // Vendor 99 is gone, yet the totals stay at 6 + 0 + 1 = 7 and 20.00 + 2.50 = 22.50: they count
  // rows that are not printed.
  EXPECT_EQ(Printed(pollId, false), (QStringList{"Vendor Number | Name | Customer | Count | Dollars",
                                                  "1 | FARM | 4 | 6 | $20.00", "2 | Undefined | 0 | 0 | $0.00",
                                                  "Totals | 7 | $22.50"}));
  // Without sales vendor 99 stays out either way.
  Poll("tEcrRptTecSL9000Vendor", {{{"Count", 1}, {"Vendor_Number", 99}, {"Package", 0}, {"Amount", 0}}});
  // A poll whose single row is left out still prints its headings and a totals line of zeros.
  for (bool zeroSkip : {true, false})
    EXPECT_EQ(Printed(pollId, zeroSkip), (QStringList{"Vendor Number | Name | Customer | Count | Dollars",
                                                       "Totals | 0 | $0.00"}))
        << zeroSkip;
}

// The register number heads the page as "Reg No: ".
TEST_F(SL9000PrintoutTest, TheHeadingShowsTheRegisterNumber) {
  firstHeading = "Period";
  Poll("tEcrRptTecSL9000Hourly", {{{"Period", 9}, {"Package", 1}}});
  ZeroSkip = false;
  // Read from the whole text, because Printed drops what stands above the column headings.
  const QString text = DocumentText(Print(pollId));
  EXPECT_TRUE(text.contains(QRegularExpression("Reg No:\\s+7"))) << text.toStdString();
}

// The same reports filled with the longest values and measured against the page, instead of read
// as text.
class SL9000PrintoutFit : public PrintoutFitTest {
protected:
  // The printouts are registered apart from the model, and both are needed before a report can be
  // printed here.
  SL9000PrintoutFit() {
    RegisterTecSL9000();
    RegisterTecReportPrintouts();
  }
};

TEST_F(SL9000PrintoutFit, EveryPrintoutOfEachRomFitsItsLongestPoll) {
  // The scale's numbers: six figures a PLU, four a department, two a vendor.
  const TFitRow plu{{"PLU_Number", 1}, {"Dept_Number", 9999}};
  const struct {
    const char* model;
    const char* plus;
  } kRoms[] = {{"tEcrTecSL9000V10", "tEcrPrgTecSL9000PLU"},
               {"tEcrTecSL9000V23", "tEcrPrgTecSL9000PLUV23"},
               {"tEcrTecSL9000V28", "tEcrPrgTecSL9000PLUV28"}};
  for (const auto& rom : kRoms) {
    tEcr& model = Model(rom.model);
    // Each case gives the report, the program table that supplies its names, and the keys of its
    // rows. The hourly report takes no names from a table, hence the nullptr. Periods 23 and 0 are
    // the last and the first hour of the day.
    const TFitCase cases[] = {
        {"tEcrRptTecSL9000Hourly", nullptr, {{{"Period", 23}}, {{"Period", 0}}}},
        {"tEcrRptTecSL9000MkDown", rom.plus, {plu, {{"PLU_Number", 999999}, {"Dept_Number", 9999}}}},
        {"tEcrRptTecSL9000PLU", rom.plus, {plu}},
        {"tEcrRptTecSL9000Rewrap", rom.plus, {plu}},
        {"tEcrRptTecSL9000Vendor", "tEcrPrgTecSL9000Vendor", {{{"Count", 1}, {"Vendor_Number", 39}}, {{"Count", 2}, {"Vendor_Number", 99}}}},
    };
    // Five reports in four kinds of poll on three ROMs make sixty printouts. The message carries
    // ROM, report and kind, since the loops add no trace.
    for (const TFitCase& c : cases)
      for (const TFitPoll kind : {TFitPoll::Longest, TFitPoll::Consolidated, TFitPoll::Cents, TFitPoll::Zeros}) {
        const QStringList faults = Faults(PrintPoll(model, c, kind));
        EXPECT_TRUE(faults.isEmpty()) << rom.model << " " << c.report << ", poll kind " << int(kind) << "\n"
                                      << faults.join('\n').toStdString();
      }
  }
}

}  // namespace
