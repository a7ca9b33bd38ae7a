// The options dialog each TEC reader opens on the brand's models: the Fs1450
// and the Ma1450 have dialogs of their own.

#include "TecTest.h"
#include "tec/report/EcrRptTecCashier.h"
#include "tec/report/EcrRptTecDept.h"
#include "tec/report/EcrRptTecFinancial.h"
#include "tec/report/EcrRptTecGroup.h"
#include "tec/report/EcrRptTecMedia.h"
#include "tec/report/EcrRptTecPLU.h"
#include "tec/report/EcrRptTecSalesPerson.h"

namespace {

// One expectation per reader. The reader text serves just to name the reader in a failure message;
// the pairing with the real reader goes by position.
struct TDialogCase {
  const char* reader;
  const char* on1450;  // on the Fs1450 and the Ma1450
  const char* other;   // on the Fs1650 and the Ma1650
};

// In the order of the readers the model makes.
const TDialogCase kCases[] = {
    {"all media", "TfmEcrRptOptTec1450", "TfmEcrRptOptTecDailyX"},
    {"credit card", "TfmEcrRptOptTec1450", "TfmEcrRptOptTec"},
    {"media", "TfmEcrRptOptTec1450", "TfmEcrRptOptTecDailyX"},
    {"hourly", "TfmEcrRptOptTec1450", "TfmEcrRptOptTecDaily"},
    {"PLU", "TfmEcrRptOptTec1450PLU", "TfmEcrRptOptTecPLU"},
    {"group", "TfmEcrRptOptTec1450", "TfmEcrRptOptTecX"},
    {"PLU group", "TfmEcrRptOptTec1450", "TfmEcrRptOptTec"},
    {"salesperson", "TfmEcrRptOptTec1450", "TfmEcrRptOptTecDaily"},
    {"cashier", "TfmEcrRptOptTec1450", "TfmEcrRptOptTec"},
    {"department", "TfmEcrRptOptTec1450", "TfmEcrRptOptTec"},
};

// Builds one machine holding ten readers, which the test then takes through four model names.
class EcrRptTecOptionsDialogTest : public TecTest {
protected:
  EcrRptTecOptionsDialogTest() {
    RegisterEcrRptTec();
    // This order must match kCases, since the test pairs entry i with report i + 1. The PLU entry,
    // for instance, has index 4 and is checked against report 5. A reader added here needs its row
    // at the same place there.
    tTecTestModel::RptMakers() = {MakerOf<tEcrRptTecAllMedia>(),    MakerOf<tEcrRptTecCrdtCard>(),
                                  MakerOf<tEcrRptTecMedia>(),       MakerOf<tEcrRptTecHourly>(),
                                  MakerOf<tEcrRptTecPLU>(),         MakerOf<tEcrRptTecGroup>(),
                                  MakerOf<tEcrRptTecPluGrp>(),      MakerOf<tEcrRptTecSalesPerson>(),
                                  MakerOf<tEcrRptTecCashier>(),     MakerOf<tEcrRptTecDept>()};
    machine = NewComponent<tMachine>(nullptr);
    machine->SetMachineId(QStringLiteral("Front"));
    machine->SetEcr(NewComponent<tTecTestModel>(nullptr));
  }
  // The model name is static and outlives the fixture, so it is put back for the tests that run
  // later in the same process.
  ~EcrRptTecOptionsDialogTest() override { tTecTestModel::ModelNameForTests() = QStringLiteral("Fs1450"); }

  std::unique_ptr<tMachine> machine;
};

TEST_F(EcrRptTecOptionsDialogTest, TheFs1450AndTheMa1450OpenTheirOwnDialogs) {
  for (const char* model : {"Fs1450", "Ma1450", "Fs1650", "Ma1650"}) {
    // The name changes under a machine that already exists. A dialog class remembered from
    // construction would fail from the second model on.
    tTecTestModel::ModelNameForTests() = QString::fromLatin1(model);
    // Both 1450 models share one column of the table and both 1650 models the other.
    const bool on1450 = QByteArray(model).contains("1450");
    for (size_t i = 0; i < std::size(kCases); ++i) {
      const TDialogCase& c = kCases[i];
      tEcrRpt* rpt = machine->GetEcr()->Rpt(static_cast<int>(i) + 1);
      // A null report has to end the test here, because the next check dereferences it.
      ASSERT_NE(rpt, nullptr) << c.reader;
      EXPECT_EQ(rpt->GetOptFrmClass()->name, QString::fromLatin1(on1450 ? c.on1450 : c.other))
          << model << ", " << c.reader;
    }
  }
}

}  // namespace
