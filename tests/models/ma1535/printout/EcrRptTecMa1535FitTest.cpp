// Every printout of the Ma1535, from a poll that holds the longest values
// its fields can: nothing overlaps, nothing runs off the page, the headings
// stand over their figures and the figures export as numbers.

#include "PrintoutFitTest.h"
#include "models/ma1535/EcrTecMA1535.h"

namespace {

// One case for each report class, with the key fields of the rows its poll holds; the two
// financial reports need none. Fourteen nines fill the PLU code to its widest, and the clerk sales
// case has two PLUs under one clerk.
const TFitCase kMa1535FitCases[] = {
    {"tEcrRptTecMa1535Cashier", nullptr, {{{"Cashier Number", 1}}, {{"Cashier Number", 2}}}},
    {"tEcrRptTecMa1535CashierAcc", nullptr, {{{"Cashier Number", 1}}}},
    {"tEcrRptTecMa1535PLU", nullptr, {{{"PLU Code", 99999999999999.0}}}},
    {"tEcrRptTecMa1535PLUAcc", nullptr, {{{"PLU Code", 99999999999999.0}}}},
    {"tEcrRptTecMa1535PLUByGroup", nullptr, {{{"PLU Code", 99999999999999.0}, {"Group", 1}}}},
    {"tEcrRptTecMa1535PLUClerkSales", nullptr,
     {{{"Clerk Id", 1}, {"PLU Id", 1}, {"PLU Code", 99999999999999.0}},
      {{"Clerk Id", 1}, {"PLU Id", 40}, {"PLU Code", 99999999999999.0}}}},
    {"tEcrRptTecMa1535Dept", nullptr, {{{"Dept Number", 1}}}},
    {"tEcrRptTecMa1535DeptAcc", nullptr, {{{"Dept Number", 1}}}},
    {"tEcrRptTecMa1535Financial"},
    {"tEcrRptTecMa1535FinancialAcc"},
    {"tEcrRptTecMa1535Hourly", nullptr, {{{"Hourly Id", 24}}}},
    {"tEcrRptTecMa1535InDrawer", nullptr, {{{"InDrawer Id", 5}}}},
};

class EcrRptTecMa1535Fit : public PrintoutFitTest {
protected:
  // The model and the printouts are registered here because the test looks the model up by name
  // and then prints each of its reports.
  EcrRptTecMa1535Fit() {
    RegisterTecMa1535();
    RegisterTecReportPrintouts();
  }
};

// The loop runs over the model's own reports and not over the cases, so a report added to the
// model without a case fails here by name.
TEST_F(EcrRptTecMa1535Fit, EveryPrintoutFitsItsLongestPoll) {
  tEcr& model = Model("tEcrTecMA1535");
  for (int i = 1; i <= model.RptCount(); ++i) {
    const QString rptClass = model.Rpt(i)->ClassName();
    const TFitCase* c = nullptr;
    for (const TFitCase& fit : kMa1535FitCases)
      if (rptClass == QLatin1StringView(fit.report)) c = &fit;
    if (!c) {
      ADD_FAILURE() << "no case for " << rptClass.toStdString();
      continue;
    }
    // The same case is printed from four kinds of poll, as a layout that holds the longest values
    // may still fail on a consolidated heading, on cents or on zeros.
    for (const TFitPoll kind : {TFitPoll::Longest, TFitPoll::Consolidated, TFitPoll::Cents, TFitPoll::Zeros}) {
      const QStringList faults = Faults(PrintPoll(model, *c, kind));
      EXPECT_TRUE(faults.isEmpty()) << c->report << ", poll kind " << int(kind) << "\n"
                                    << faults.join('\n').toStdString();
    }
  }
}

}  // namespace
