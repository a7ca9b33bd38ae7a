// Every printout of the four models of the family, from a poll that holds
// the longest values its fields can: nothing overlaps, nothing runs off the
// page, the headings stand over their figures and the figures export as
// numbers.

#include "FamilyTest.h"
#include "PrintoutFitTest.h"
#include "tec/report/EcrRptTecQr.h"

namespace {

const TFitCase kFitCases[] = {
    {"tEcrRptTecFinancial"},
    {"tEcrRptTec1450Financial"},
    {"tEcrRptTecMa1450Financial"},
    {"tEcrRptTecMa1650Financial", "tEcrPrgTecFinRptItem"},
    {"tEcrRptTecCashier", nullptr, {{{"Number", 1}}, {{"Number", 2}}}},
    {"tEcrRptTecFS1650Cashier", nullptr, {{{"Number", 1}}, {{"Number", 2}}}},
    {"tEcrRptTec1450Cashier", nullptr, {{{"Number", 1}}, {{"Number", 2}}}},
    {"tEcrRptTecMa1450Cashier", nullptr, {{{"Number", 1}}, {{"Number", 2}}}},
    {"tEcrRptTecMa1650Cashier", nullptr, {{{"Number", 1}}, {{"Number", 2}}}},
    {"tEcrRptTecMedia"},
    {"tEcrRptTecAllMedia"},
    // A department's gross sales, returns, totals and negative totals.
    {"tEcrRptTecDept", "Dept", {{{"Number", 1}, {"Data Type", 0}}, {{"Number", 2}, {"Data Type", 3}}, {{"Number", 3}, {"Data Type", 7}}, {{"Number", 4}, {"Data Type", 8}}}},
    // A minor and a major group.
    {"tEcrRptTecGroup", nullptr, {{{"Number", 1}, {"Data Type", 0}}, {{"Number", 2}, {"Data Type", 1}}}},
    {"tEcrRptTecPluGrp", nullptr, {{{"Data Type", 2}}}},
    // A PLU's code has fourteen figures.
    {"tEcrRptTecPLU", "PLU", {{{"Code", 99999999999999.0}}}},
    {"tEcrRptTecPLUByDept", "PLU", {{{"Code", 99999999999999.0}}}},
    {"tEcrRptTecMA1650PLU", "tEcrPrgTecMa1650PLU", {{{"Code", 99999999999999.0}}}},
    {"tEcrRptTecMA1650PLUByDept", "tEcrPrgTecMa1650PLU", {{{"Code", 99999999999999.0}}}},
    // A salesperson's gross sales, net sales, net sales with tax and returns.
    {"tEcrRptTecSalesPerson", "tEcrPrgTecSalesPerson",
     {{{"Number", 1}, {"Data Type", 0}}, {{"Number", 2}, {"Data Type", 1}}, {{"Number", 3}, {"Data Type", 2}}, {{"Number", 4}, {"Data Type", 3}}}},
    // A customer's code has twelve figures.
    {"tEcrRptTecCustomer", "tEcrPrgTecCstmrFile", {{{"Data Type", 1}, {"Code", 999999999999.0}}}},
    {"tEcrRptTecCrdtCard", "tEcrPrgTecCrdtCrdName"},
    {"tEcrRptTecHourly"},
};

class EcrRptTecFamilyFit : public PrintoutFitTest {
protected:
  EcrRptTecFamilyFit() {
    RegisterTec1450Family();
    RegisterTecReportPrintouts();
  }
};

TEST_F(EcrRptTecFamilyFit, EveryPrintoutFitsItsLongestPoll) {
  for (const char* modelClass : {"tEcrTecFs1450", "tEcrTecMa1450", "tEcrTecFs1650", "tEcrTecMa1650"}) {
    tEcr& model = Model(modelClass);
    for (int i = 1; i <= model.RptCount(); ++i) {
      const QString rptClass = model.Rpt(i)->ClassName();
      SCOPED_TRACE(std::string(modelClass) + " " + rptClass.toStdString());
      const TFitCase* c = nullptr;
      for (const TFitCase& fit : kFitCases)
        if (rptClass == QLatin1StringView(fit.report)) c = &fit;
      if (!c) {
        ADD_FAILURE() << "no case for " << rptClass.toStdString() << " of " << modelClass;
        continue;
      }
      for (const TFitPoll kind : {TFitPoll::Longest, TFitPoll::Consolidated, TFitPoll::Cents, TFitPoll::Zeros}) {
        const QStringList faults = Faults(PrintPoll(model, *c, kind));
        EXPECT_TRUE(faults.isEmpty()) << modelClass << " " << c->report << ", poll kind " << int(kind) << "\n"
                                      << faults.join('\n').toStdString();
      }
    }
  }
}

}  // namespace
