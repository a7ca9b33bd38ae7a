// The totals of the printouts that add their lines up print a negative sum
// as the lines print theirs: in brackets.

#include "TecPrintoutTest.h"

namespace {

// The line and total fields hold complete printed entries, the band name and a colon followed by
// the cells joined with " | ", so a case checks the neighbouring cells as well as the bracketed
// amount.
struct TotalCase {
  const char* report;
  QList<std::pair<const char*, QVariant>> row;  // one line of -$50.00
  const char* line;
  const char* total;
};

const TotalCase kTotals[] = {
    {"tEcrRptTecGroup",
     {{"Number", 1}, {"Data Type", 0}, {"GP Code", 3}, {"GP GS Amount", -50}, {"GP GS Count", 2}},
     "DetailBand1: GP Code | 3 | ($50.00) | 2",
     "QRBand1: Total | ($50.00) | 2"},
    {"tEcrRptTecPluGrp",
     {{"Number", 1}, {"Data Type", 2}, {"Code", 3}, {"Amount", -50}, {"Item", 2}},
     "DetailBand1: 3 | ($50.00) | 2",
     "QRBand1: TOTALS | ($50.00) | 2"},
    {"tEcrRptTecCrdtCard",
     {{"Number", 1}, {"Code", 3}, {"GS Amt", -50}, {"GS Ctr", 2}},
     "DetailBand1: 3 | Undefined | ($50.00) | 2",
     "SummaryBand1: Total | ($50.00) | 2"},
    // The PLU total is masked as its lines print, under a dollar too.
    {"tEcrRptTecPLU",
     {{"Number", 1}, {"Code", 3}, {"LinkDp", 1}, {"GS Amt", -50}, {"GS Item", 2}},
     "DetailBand1: 3 | Undefined | 1 | ($50.00) | 2",
     "QRBand1: Total | ($50.00) | 2"},
    {"tEcrRptTecPLU",
     {{"Number", 1}, {"Code", 3}, {"LinkDp", 1}, {"GS Amt", 0.5}, {"GS Item", 2}},
     "DetailBand1: 3 | Undefined | 1 | $0.50 | 2",
     "QRBand1: Total | $0.50 | 2"},
    {"tEcrRptTecPLUByDept",
     {{"Number", 1}, {"Department", 1}, {"Code", 3}, {"LinkDp", 1}, {"GS Amt", -50}, {"GS Item", 2}},
     "DetailBand1: 3 | Undefined | 1 | ($50.00) | 2",
     "QRBand1: Total | ($50.00) | 2"},
};

TEST_F(TecPrintoutTest, TotalsPrintNegativesAsTheirLinesDo) {
  int pollId = 0;
  QString made;
  for (const TotalCase& c : kTotals) {
    SCOPED_TRACE(c.report);
    // A report is made only when the class name differs from the previous case, so the two
    // tEcrRptTecPLU cases share one report because they stand next to each other in the table.
    if (made != QLatin1StringView(c.report)) MakeReport(c.report);
    made = QString::fromLatin1(c.report);
    // A new poll id for each case keeps earlier rows out of the sum. The second PLU case expects
    // $0.50; added to the -50 of the case before it, the total would be -49.50.
    AddPoll(++pollId, "AREA 1", 2);
    AddRow(pollId, c.row);
    const QStringList lines = Lines(Print(pollId));
    EXPECT_TRUE(lines.contains(QLatin1StringView(c.line))) << lines.join('\n').toStdString();
    // The list must hold an entry equal to the whole text, so an amount printed with a minus sign
    // fails. The joined lines show what was printed instead.
    EXPECT_TRUE(lines.contains(QLatin1StringView(c.total))) << lines.join('\n').toStdString();
  }
}

}  // namespace
