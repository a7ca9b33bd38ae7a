// Every printout of the TEC 1350, from a poll that holds the longest values
// its fields can: nothing overlaps, nothing runs off the page, the headings
// stand over their figures and the figures export as numbers.

#include "PrintoutFitTest.h"
#include "models/tec1350/EcrTec1350.h"

namespace {

// A PLU's code has four figures.
constexpr int kLongestPlu1350 = 9999;

const TFitCase kFit1350[] = {
    {"tEcrRptTec1350Financial"},
    {"tEcrRptTec1350Media"},
    {"tEcrRptTec1350Clerk", "tEcrPrgTec1350Clerk", {{{"Number", 1}}, {{"Number", 2}}}},
    // Each section's first code under its heading, and a code after it.
    {"tEcrRptTec1350Dept", "tEcrPrgTec1350DP",
     {{{"Number", 1}, {"Data Type", "1"}, {"Code", 1}},
      {{"Number", 2}, {"Data Type", "1"}},
      {{"Number", 3}, {"Data Type", "2"}, {"Code", 1}},
      {{"Number", 4}, {"Data Type", "2"}}}},
    {"tEcrRptTec1350Hourly"},
    {"tEcrRptTec1350PLU", "tEcrPrgTec1350PLU", {{{"Code", kLongestPlu1350}}}},
    {"tEcrRptTec1350PLUByDept", "tEcrPrgTec1350PLU", {{{"Code", kLongestPlu1350}}}},
};

class EcrRptTec1350Fit : public PrintoutFitTest {
protected:
  EcrRptTec1350Fit() { RegisterTec1350(); }
};

TEST_F(EcrRptTec1350Fit, EveryPrintoutFitsItsLongestPoll) {
  tEcr& model = Model("tEcrTec1350");
  for (int i = 1; i <= model.RptCount(); ++i) {
    const QString rptClass = model.Rpt(i)->ClassName();
    SCOPED_TRACE(rptClass.toStdString());
    const TFitCase* c = nullptr;
    for (const TFitCase& fit : kFit1350)
      if (rptClass == QLatin1StringView(fit.report)) c = &fit;
    if (!c) {
      ADD_FAILURE() << "no case for " << rptClass.toStdString();
      continue;
    }
    for (const TFitPoll kind : {TFitPoll::Longest, TFitPoll::Consolidated, TFitPoll::Cents, TFitPoll::Zeros}) {
      const QStringList faults = Faults(PrintPoll(model, *c, kind));
      EXPECT_TRUE(faults.isEmpty()) << c->report << ", poll kind " << int(kind) << "\n" << faults.join('\n').toStdString();
    }
  }
}

}  // namespace
