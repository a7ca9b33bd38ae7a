// Printing a poll of a TEC report whose class has no printout of its own yet.

#include "TecTest.h"
#include "tec/report/EcrRptTecCashier.h"
#include "tec/report/EcrRptTecDept.h"
#include "tec/report/EcrRptTecFinancial.h"
#include "tec/report/EcrRptTecGroup.h"
#include "tec/report/EcrRptTecMedia.h"
#include "tec/report/EcrRptTecPLU.h"
#include "tec/report/EcrRptTecSalesPerson.h"

namespace {

class EcrRptTecPresentTest : public TecTest {
protected:
  EcrRptTecPresentTest() { RegisterEcrRptTec(); }
};

struct PresentCase {
  const char* cls;
  tTecTestModel::TMaker maker;
};

// Those with a Present of their own (they will open their name tables) and
// some that print through the base's.
const PresentCase kReports[] = {
    {"tEcrRptTecDept", MakerOf<tEcrRptTecDept>()},
    {"tEcrRptTecPLU", MakerOf<tEcrRptTecPLU>()},
    {"tEcrRptTecPLUByDept", MakerOf<tEcrRptTecPLUByDept>()},
    {"tEcrRptTecCrdtCard", MakerOf<tEcrRptTecCrdtCard>()},
    {"tEcrRptTecCustomer", MakerOf<tEcrRptTecCustomer>()},
    {"tEcrRptTecPluGrp", MakerOf<tEcrRptTecPluGrp>()},
    {"tEcrRptTecSalesPerson", MakerOf<tEcrRptTecSalesPerson>()},
    {"tEcrRptTecFinancial", MakerOf<tEcrRptTecFinancial>()},
    {"tEcrRptTecCashier", MakerOf<tEcrRptTecCashier>()},
    {"tEcrRptTecHourly", MakerOf<tEcrRptTecHourly>()},
};

TEST_F(EcrRptTecPresentTest, AReportWithoutItsPrintoutSaysSo) {
  tTecTestModel::PrgMakers() = {MakerOf<tEcrPrg>()};
  for (const PresentCase& c : kReports) {
    tTecTestModel::RptMakers() = {c.maker};
    auto machine = NewComponent<tMachine>(nullptr);
    machine->SetMachineId(QStringLiteral("Front"));
    machine->SetEcr(NewComponent<tTecTestModel>(nullptr));
    tEcrRpt* rpt = machine->GetEcr()->Rpt(1);
    ASSERT_EQ(rpt->ClassName(), QLatin1String(c.cls));
    if (rpt->GetQrClass()) continue;  // its printout is built
    for (const bool print : {false, true}) {
      messages.Clear();
      rpt->Present(print, 1);
      EXPECT_EQ(messages.Texts(), QStringList{"ReportFormClass is NIL."}) << c.cls << " print " << print;
    }
  }
}

}  // namespace
