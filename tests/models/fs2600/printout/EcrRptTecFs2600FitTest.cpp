// Every printout of the Fs2600, from a poll that holds the longest values
// its fields can: nothing overlaps, nothing runs off the page, the headings
// stand over their figures and the figures export as numbers.

#include "PrintoutFitTest.h"
#include "models/fs2600/EcrTecFs2600.h"
#include "tec/report/EcrRptTecQr.h"

namespace {

// The most hours a clock report keeps, in the form its reader writes them.
const char* const kLongestHours = "9999:59 hrs";
// An employee's code has four figures.
constexpr int kLongestEmployee = 9999;

const TFitCase kFitCases[] = {
    {"tEcrRptTecFs2600Financial"},
    {"tEcrRptTecFs2600Media"},
    {"tEcrRptTecFs2600AllMedia"},
    {"tEcrRptTecFs2600Cashier", nullptr, {{{"Number", 1}}, {{"Number", 2}}}},
    // A department's gross sales, returns, totals and negative totals.
    {"tEcrRptTecFs2600Dept", "tEcrPrgTecFs2600Dept",
     {{{"Number", 1}, {"Data Type", 0}},
      {{"Number", 2}, {"Data Type", 3}},
      {{"Number", 3}, {"Data Type", 7}},
      {{"Number", 4}, {"Data Type", 8}}}},
    {"tEcrRptTecFs2600CrdtCard", "tEcrPrgTecFs2600CrdtCrdName"},
    {"tEcrRptTecGroup", nullptr, {{{"Number", 1}, {"Data Type", 0}}, {{"Number", 2}, {"Data Type", 1}}}},
    {"tEcrRptTecHourly"},
    // The report keeps a PLU's code as a whole number of nine figures.
    {"tEcrRptTecFs2600PLU", "tEcrPrgTecFs2600PLU", {{{"Code", -999999999}}}},
    {"tEcrRptTecFs2600PLUByDept", "tEcrPrgTecFs2600PLU", {{{"Code", -999999999}}}},
    // A group's line and the groups' totals.
    {"tEcrRptTecFs2600PluGrp", "tEcrPrgTecFs2600PLUGrp",
     {{{"Number", 1}, {"Data Type", 0}}, {{"Number", 2}, {"Data Type", 1}}}},
    {"tEcrRptTecFs2600Customer", "tEcrPrgTecFs2600Cstmr"},
    {"tEcrRptTecFs2600DayPart"},
    // An employee's heading, hours, time slot, clock-out, totals and hours by job.
    {"tEcrRptTecFs2600ClkDaily", "tEcrPrgTecFs2600Emply",
     {{{"Number", 1}, {"Data Type", 0}, {"Code", kLongestEmployee}, {"WrkHrs", kLongestHours}, {"Overwrk", kLongestHours}},
      {{"Number", 2}, {"Data Type", 10}, {"Code", kLongestEmployee}, {"WrkHrs", kLongestHours}, {"Overwrk", kLongestHours}},
      {{"Number", 3}, {"Data Type", 1}, {"Code", kLongestEmployee}},
      {{"Number", 4}, {"Data Type", 4}, {"Code", kLongestEmployee}},
      {{"Number", 5}, {"Data Type", 5}, {"Code", kLongestEmployee}, {"BrkTimeTl", kLongestHours}, {"WrkTl", kLongestHours}},
      {{"Number", 6}, {"Data Type", 6}, {"Code", kLongestEmployee}, {"WrkHrs", kLongestHours}, {"Overwrk", kLongestHours}}}},
    {"tEcrRptTecFs2600ClkPrdc", "tEcrPrgTecFs2600Emply",
     {{{"Number", 1}, {"Data Type", 0}, {"Code", kLongestEmployee}, {"WrkHrs", kLongestHours}, {"Overwrk", kLongestHours}},
      {{"Number", 2}, {"Data Type", 1}, {"Code", kLongestEmployee}, {"WrkHrs", kLongestHours}, {"Overwrk", kLongestHours}}}},
    {"tEcrRptTecFs2600ClkWkly", "tEcrPrgTecFs2600Emply",
     {{{"Number", 1}, {"Data Type", 0}, {"Code", kLongestEmployee}, {"WrkHrs", kLongestHours}, {"Overwrk", kLongestHours}},
      {{"Number", 2}, {"Data Type", 1}, {"Code", kLongestEmployee}, {"WrkHrs", kLongestHours}, {"Overwrk", kLongestHours}}}},
    // A combo's sales and its discount.
    {"tEcrRptTecFs2600ComboDtl", nullptr, {{{"Number", 1}}, {{"Number", 2}}}},
};

// The printouts of the reports the register keeps that the model's menus
// do not offer.
const TFitCase kFitUnlisted[] = {
    {"tEcrRptTecFs2600ComboTL"},
    {"tEcrRptTecFs2600ComboHr"},
    // A check's name and its sales.
    {"tEcrRptTecFs2600ChkwithSales", nullptr, {{{"Number", 1}, {"Data Type", 0}}, {{"Number", 2}, {"Data Type", 1}}}},
    {"tEcrRptTecFs2600ChkwoSales", nullptr, {{{"Number", 1}, {"Data Type", 0}}, {{"Number", 2}, {"Data Type", 1}}}},
    {"tEcrRptTecFs2600PLUStck"},
};

class EcrRptTecFs2600Fit : public PrintoutFitTest {
protected:
  EcrRptTecFs2600Fit() {
    RegisterTecFs2600();
    RegisterTecReportPrintouts();
  }
};

TEST_F(EcrRptTecFs2600Fit, EveryPrintoutFitsItsLongestPoll) {
  tEcr& model = Model("tEcrTecFs2600");
  std::vector<const TFitCase*> cases;
  for (int i = 1; i <= model.RptCount(); ++i) {
    const QString rptClass = model.Rpt(i)->ClassName();
    const TFitCase* c = nullptr;
    for (const TFitCase& fit : kFitCases)
      if (rptClass == QLatin1StringView(fit.report)) c = &fit;
    if (c)
      cases.push_back(c);
    else
      ADD_FAILURE() << "no case for " << rptClass.toStdString();
  }
  for (const TFitCase& c : kFitUnlisted) cases.push_back(&c);
  for (const TFitCase* c : cases)
    for (const TFitPoll kind : {TFitPoll::Longest, TFitPoll::Consolidated, TFitPoll::Cents, TFitPoll::Zeros}) {
      const QStringList faults = Faults(PrintPoll(model, *c, kind));
      EXPECT_TRUE(faults.isEmpty()) << c->report << ", poll kind " << int(kind) << "\n"
                                    << faults.join('\n').toStdString();
    }
}

}  // namespace
