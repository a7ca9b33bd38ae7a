// The option dialogs of the Fs1450 and Ma1450 reports, driven offscreen.

#include <gtest/gtest.h>

#include <QDoubleSpinBox>
#include <QPushButton>
#include <QRadioButton>

#include "framework/EcrRpt.h"
#include "framework/ObjPerst.h"
#include "tec/report/EcrRptTec.h"
#include "tec/report/forms/EcrRptOptTec1450.h"

namespace {

// The index follows the order in which the buttons were added to the group. A click, unlike
// setting the state in code, also runs the handlers that show or hide other controls.
void Pick(TTecRadioGroup* group, int index) {
  group->findChildren<QRadioButton*>().at(index)->click();
}

// Collects the texts whether or not the buttons are visible, so a choice that is merely hidden
// would still appear in the list and fail the comparison.
QStringList Items(TTecRadioGroup* group) {
  QStringList items;
  for (QRadioButton* b : group->findChildren<QRadioButton*>()) items << b->text();
  return items;
}

// Registers the classes on each call, before the lookup by name, so a test can use it without any
// setup of its own.
std::unique_ptr<tEcrRpt> Report(const char* className) {
  RegisterEcrRptTec();
  return NewComponentOf<tEcrRpt>(FindStreamableClass(QString::fromLatin1(className)), nullptr);
}

TEST(EcrRptOptTec1450Test, TheReportDecidesTheModesAndAreasOffered) {
  const QStringList x{"Read Reports (X)"};
  const QStringList xz{"Read Reports (X)", "Read Reports (Z)"};
  const QStringList daily{"Daily"};
  const QStringList both{"Daily", "Periodic (GT)"};
  const struct {
    const char* report;
    QStringList modes;
    QStringList areas;
  } cases[] = {{"tEcrRptTecMedia", x, daily},         {"tEcrRptTecAllMedia", x, daily},
               {"tEcrRptTecHourly", xz, daily},       {"tEcrRptTecSalesPerson", xz, daily},
               {"tEcrRptTecGroup", x, both},          {"tEcrRptTecDept", xz, both},
               {"tEcrRptTecCashier", xz, both},       {"tEcrRptTecCrdtCard", xz, both}};
  for (const auto& c : cases) {
    auto rpt = Report(c.report);
    // Stored answers the shortened lists do not have select their last item.
    rpt->SetIntOpt(RptOptMode, 1);
    // Area 3 lies beyond both area lists, while mode 1 lies beyond the X-only list alone and is
    // the Z entry of the longer one.
    rpt->SetIntOpt(RptOptArea, 3);
    rpt->SetIntOpt(RptOptRegType, 1);
    rpt->SetInt64Opt(RptOptSelOn, 1);
    auto dialog = TfmEcrRptOpt::Make<TfmEcrRptOptTec1450>(*rpt);
    EXPECT_EQ(Items(dialog->rgMode()), c.modes) << c.report;
    EXPECT_EQ(Items(dialog->rgArea()), c.areas) << c.report;
    // The dialog is never shown, so isVisible() would be false for everything; isHidden() tells
    // whether the control itself was hidden. Where Z is offered, the stored mode 1 selects it and
    // the group stays.
    EXPECT_EQ(dialog->rgZReport()->isHidden(), c.modes.size() == 1) << c.report;
    dialog->btnAccept()->click();
    // The corrected choice is what gets stored. For tEcrRptTecGroup the mode goes from 1 to 0,
    // with one entry, and the area from 3 to 1, with two.
    EXPECT_EQ(rpt->GetIntOpt(RptOptMode), c.modes.size() - 1) << c.report;
    EXPECT_EQ(rpt->GetIntOpt(RptOptArea), c.areas.size() - 1) << c.report;
    // The mask 2 is 1 << 1, bit 1 alone.
    EXPECT_EQ(rpt->GetIntOpt(RptOptTermMask), 2) << c.report;
    // The selection switched on before the dialog was made is switched off by accepting.
    EXPECT_EQ(rpt->GetInt64Opt(RptOptSelOn), 0) << c.report;
    EXPECT_EQ(rpt->GetIntOpt(RptOptRegType), 1) << c.report;  // left as it was
  }
}

TEST(EcrRptOptTec1450Test, ThePluRangeIsStoredOnlyWhenChosenAndCancelKeepsTheOptions) {
  auto rpt = Report("tEcrRptTecPLU");
  rpt->SetInt64Opt(RptOptSelOn, 1);
  rpt->SetInt64Opt(RptOptSelFrom, 3);
  rpt->SetInt64Opt(RptOptSelTo, 123456);  // beyond the field: shown as its end
  auto dialog = TfmEcrRptOpt::Make<TfmEcrRptOptTec1450PLU>(*rpt);
  EXPECT_FALSE(dialog->gbRange()->isHidden());
  EXPECT_EQ(dialog->OvcFrom()->value(), 3);
  EXPECT_EQ(dialog->OvcTo()->value(), 9999);
  EXPECT_TRUE(dialog->rgZReport()->isHidden());
  // Choosing Z brings up the Z group at once, before anything is accepted.
  Pick(dialog->rgMode(), 1);
  EXPECT_FALSE(dialog->rgZReport()->isHidden());
  dialog->OvcFrom()->setValue(10);
  dialog->OvcTo()->setValue(20);
  dialog->btnCancel()->click();
  EXPECT_EQ(rpt->GetInt64Opt(RptOptSelFrom), 3);
  EXPECT_EQ(rpt->GetIntOpt(RptOptMode), 0);
  // Cancel left the report alone, but the dialog object still holds mode 1 and the range 10 to 20,
  // so accepting it now stores them.
  dialog->btnAccept()->click();
  EXPECT_EQ(rpt->GetInt64Opt(RptOptSelOn), 1);
  EXPECT_EQ(rpt->GetInt64Opt(RptOptSelFrom), 10);
  EXPECT_EQ(rpt->GetInt64Opt(RptOptSelTo), 20);
  EXPECT_EQ(rpt->GetIntOpt(RptOptMode), 1);
  EXPECT_EQ(rpt->GetIntOpt(RptOptTermMask), 2);

  Pick(dialog->rgRange(), 0);
  EXPECT_TRUE(dialog->gbRange()->isHidden());
  // With the range switched off, accepting writes 0 over the stored 10 and 20, so no old limits
  // stay behind a selection that is off.
  dialog->btnAccept()->click();
  EXPECT_EQ(rpt->GetInt64Opt(RptOptSelOn), 0);
  EXPECT_EQ(rpt->GetInt64Opt(RptOptSelFrom), 0);
  EXPECT_EQ(rpt->GetInt64Opt(RptOptSelTo), 0);
}

TEST(EcrRptOptTec1450Test, TheCustomerRangeIsRoundedToWholeCodes) {
  auto rpt = Report("tEcrRptTecCustomer");
  rpt->SetIntOpt(RptOptZReport, 1);
  // This dialog offers X alone, so the stored mode 1 must come back as 0, while the Z option set
  // above is not touched.
  rpt->SetIntOpt(RptOptMode, 1);
  auto dialog = TfmEcrRptOpt::Make<TfmEcrRptOptTec1450Cust>(*rpt);
  EXPECT_EQ(Items(dialog->rgMode()), QStringList{"Read Reports (X)"});
  EXPECT_TRUE(dialog->gbRange()->isHidden());
  Pick(dialog->rgRange(), 1);
  EXPECT_FALSE(dialog->gbRange()->isHidden());
  dialog->OvcFrom()->setValue(999999999999.0);
  // A QDoubleSpinBox limits setValue() to its maximum, so 1e15 becomes 999999999999. That equals
  // the From value, and a range of one code is accepted.
  dialog->OvcTo()->setValue(1e15);  // refused beyond its range
  dialog->btnAccept()->click();
  EXPECT_EQ(rpt->GetIntOpt(RptOptMode), 0);
  EXPECT_EQ(rpt->GetIntOpt(RptOptZReport), 1);  // left as it was
  EXPECT_EQ(rpt->GetInt64Opt(RptOptSelOn), 1);
  // Twelve digits are far below 2^53, so the double in the spin box holds the code exactly and the
  // stored integer can be compared without a tolerance.
  EXPECT_EQ(rpt->GetInt64Opt(RptOptSelFrom), 999999999999);
  EXPECT_EQ(rpt->GetInt64Opt(RptOptSelTo), 999999999999);
  EXPECT_EQ(rpt->GetIntOpt(RptOptTermMask), 2);
}

TEST(EcrRptOptTec1450Test, TheReportsFindThe1450DialogsOnceRegistered) {
  RegisterTec1450Dialogs();
  auto rpt = Report("tEcrRptTecDept");
  for (const char* name : {"TfmEcrRptOptTec1450", "TfmEcrRptOptTec1450PLU", "TfmEcrRptOptTec1450Cust"}) {
    const TEcrOptionsDialogClass* cls = TecRptOptionsDialog(QString::fromLatin1(name));
    // Checked before the call below, which needs a creator to be present.
    ASSERT_TRUE(cls->create) << name;
    auto dialog = cls->create(*rpt);
    ASSERT_NE(dialog, nullptr) << name;
    // The object name is the class name without its leading T, such as fmEcrRptOptTec1450. The
    // cast to a reference throws if the created dialog is not a QDialog, which also fails the
    // test.
    EXPECT_EQ(dynamic_cast<QDialog&>(*dialog).objectName(), QString::fromLatin1(name).mid(1));
  }
}

}  // namespace
