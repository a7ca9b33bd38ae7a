// The TEC report option dialogs, driven through their controls offscreen.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <functional>

#include "framework/EcrRpt.h"
#include "tec/report/EcrRptTec.h"
#include "tec/report/forms/EcrRptOptTec.h"
#include "tec/report/forms/EcrRptOptTec1450.h"
#include "tec/report/forms/EcrRptOptTecRange.h"

namespace {

// Index counts the group's radio buttons in child order, from 0. The click runs the button's own
// signals, so the dialog reacts as it would to a user; Qt ignores a click on a disabled button.
void Pick(TTecRadioGroup* group, int index) {
  group->findChildren<QRadioButton*>().at(index)->click();
}

// The tests share one pattern: options are stored in the report, a dialog made from it loads them,
// clicks change its controls, and Accept writes the answers back. GoogleTest builds a new fixture
// for each test, so options never carry over between tests, but dialogs made within one test all
// see what the earlier ones stored.
class EcrRptOptTecTest : public ::testing::Test {
protected:
  tEcrRpt rpt{TBare{}};
};

TEST_F(EcrRptOptTecTest, TheTerminalMaskFollowsTypeBoxesAndConsolidation) {
  // Box n stands for bit n of the mask, and bit 0 marks a consolidation: boxes 1 and 5
  // consolidated give 2 + 32 + 1 = 35. A standalone register gives 2 whatever was ticked, and so
  // does an in-line one with nothing ticked.
  const struct {
    const char* what;
    int type;
    std::vector<int> boxes;
    int consolidate;
    int32_t mask;
  } cases[] = {{"standalone, boxes ticked before", 0, {1, 5}, 0, 2},
               {"master and 05 consolidated", 1, {1, 5}, 1, 35},
               {"in-line, nothing ticked", 1, {}, 0, 2},
               {"backup and 16, register only", 1, {2, 16}, 0, 4 | 1 << 16}};
  for (const auto& c : cases) {
    // Without this reset the mask accepted by the previous case would load as ticked boxes, and
    // the clicks below would untick them.
    rpt.SetIntOpt(RptOptTermMask, 0);
    rpt.SetIntOpt(RptOptRegType, 1);
    auto dialog = TfmEcrRptOpt::Make<TfmEcrRptOptTec>(rpt);
    // Boxes come before the consolidation, which is enabled only once two are ticked. The type
    // comes last, so that the standalone case has ticked boxes to discard.
    for (int n : c.boxes) dialog->Box(n)->click();
    Pick(dialog->rgConsolidate(), c.consolidate);
    Pick(dialog->rgType(), c.type);
    dialog->btnAccept()->click();
    EXPECT_EQ(rpt.GetIntOpt(RptOptTermMask), c.mask) << c.what;
    EXPECT_EQ(rpt.GetIntOpt(RptOptRegType), c.type) << c.what;
  }
}

TEST_F(EcrRptOptTecTest, ConsolidatingNeedsTwoTerminals) {
  rpt.SetIntOpt(RptOptRegType, 1);
  auto dialog = TfmEcrRptOpt::Make<TfmEcrRptOptTec>(rpt);
  dialog->Box(1)->click();
  EXPECT_FALSE(dialog->rgConsolidate()->isEnabled());
  dialog->Box(3)->click();
  EXPECT_TRUE(dialog->rgConsolidate()->isEnabled());
  Pick(dialog->rgConsolidate(), 2);
  // Back to one terminal: the group is disabled and its choice of 2 falls back to 0, so no stale
  // consolidation stays selected.
  dialog->Box(3)->click();
  EXPECT_FALSE(dialog->rgConsolidate()->isEnabled());
  EXPECT_EQ(dialog->rgConsolidate()->ItemIndex(), 0);
}

TEST_F(EcrRptOptTecTest, LoadingShowsTheStoredAnswersAndCancelKeepsThem) {
  rpt.SetIntOpt(RptOptMode, 1);
  rpt.SetIntOpt(RptOptArea, 1);
  rpt.SetIntOpt(RptOptRegType, 1);
  // The mask is 131: bit 0 for the consolidation, bits 1 and 7 for the boxes. The value 2
  // therefore ticks box 1, and box 2 (value 4) stays clear.
  rpt.SetIntOpt(RptOptTermMask, 1 | 2 | 1 << 7);
  rpt.SetIntOpt(RptOptConsolidate, 2);
  rpt.SetIntOpt(RptOptZReport, 1);
  rpt.SetInt64Opt(RptOptSelFrom, 9);
  auto dialog = TfmEcrRptOpt::Make<TfmEcrRptOptTec>(rpt);
  EXPECT_FALSE(dialog->rgZReport()->isHidden());
  EXPECT_EQ(dialog->rgArea()->ItemIndex(), 1);
  EXPECT_TRUE(dialog->Box(1)->isChecked());
  EXPECT_TRUE(dialog->Box(7)->isChecked());
  EXPECT_FALSE(dialog->Box(2)->isChecked());
  EXPECT_EQ(dialog->rgConsolidate()->ItemIndex(), 2);
  // Making the dialog already clears the stored selection start, before any button is pressed, so
  // Cancel does not bring the 9 back.
  EXPECT_EQ(rpt.GetInt64Opt(RptOptSelFrom), 0);
  // The group's visibility follows the mode at once, while the report keeps its stored mode of 1
  // through the Cancel below.
  Pick(dialog->rgMode(), 0);
  EXPECT_TRUE(dialog->rgZReport()->isHidden());
  dialog->btnCancel()->click();
  EXPECT_EQ(rpt.GetIntOpt(RptOptMode), 1);
}

TEST_F(EcrRptOptTecTest, TheNarrowerDialogsStoreTheirFixedAnswers) {
  rpt.SetIntOpt(RptOptZReport, 1);
  rpt.SetIntOpt(RptOptArea, 1);
  auto x = TfmEcrRptOpt::Make<TfmEcrRptOptTecDailyX>(rpt);
  EXPECT_EQ(x->rgMode()->Count(), 1);
  EXPECT_EQ(x->rgArea()->Count(), 1);
  // This dialog has no such group, so callers must expect a null pointer; accepting still
  // overwrites the stored 1 with 0.
  EXPECT_EQ(x->rgZReport(), nullptr);
  x->btnAccept()->click();
  EXPECT_EQ(rpt.GetIntOpt(RptOptZReport), 0);
  EXPECT_EQ(rpt.GetIntOpt(RptOptArea), 0);  // its one area, the daily one

  auto daily = TfmEcrRptOpt::Make<TfmEcrRptOptTecDaily>(rpt);
  EXPECT_EQ(daily->rgMode()->findChildren<QRadioButton*>().at(1)->text(), QStringLiteral("Read Reports (Z)"));

  auto gt = TfmEcrRptOpt::Make<TfmEcrRptOptTecGTMaster>(rpt);
  gt->btnAccept()->click();
  // The X dialog left the area at 0, so this 1 comes from accepting the GT dialog without touching
  // a control.
  EXPECT_EQ(rpt.GetIntOpt(RptOptArea), 1);
  EXPECT_EQ(rpt.GetIntOpt(RptOptTermMask), 2);
  EXPECT_EQ(gt->result(), QDialog::Accepted);
}

TEST_F(EcrRptOptTecTest, TheDailyMasterAsksAboutEmployeesOnlyWhenAReportIsMade) {
  rpt.SetIntOpt(RptOptMode, 1);
  rpt.SetIntOpt(RptOptRegType, 1);
  rpt.SetIntOpt(RptOptNotCheckedOut, 1);
  auto dialog = TfmEcrRptOpt::Make<TfmEcrRptOptTecDailyMaster>(rpt);
  EXPECT_FALSE(dialog->rgCancel()->isHidden());
  EXPECT_EQ(dialog->rgCancel()->ItemIndex(), 1);
  Pick(dialog->rgZReport(), 1);
  EXPECT_TRUE(dialog->rgCancel()->isHidden());
  // Set after the dialog has loaded, so the 2 survives only if accepting leaves an in-line
  // register's consolidation alone.
  rpt.SetIntOpt(RptOptConsolidate, 2);
  dialog->btnAccept()->click();
  // Hiding the employee question does not reset its answer.
  EXPECT_EQ(rpt.GetIntOpt(RptOptNotCheckedOut), 1);
  EXPECT_EQ(rpt.GetIntOpt(RptOptZReport), 1);
  EXPECT_EQ(rpt.GetIntOpt(RptOptConsolidate), 2);
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

// "Consolidate Report Only" left from an in-line choice makes the link store
// nothing of a one-block answer: a dialog that leaves the consolidation as it
// was clears it for a standalone register. The 1450 registers always are.
TEST_F(EcrRptOptTecTest, AStandaloneRegisterKeepsNoConsolidationOfAnEarlierInLineChoice) {
  // Each makes its dialog, answers "Standalone" where it asks, and accepts.
  const auto standalone = [](auto* dialog) {
    // The parameter is generic, so the check is made for each dialog type: one without a type
    // group compiles and is simply accepted.
    if constexpr (requires { dialog->rgType(); }) Pick(dialog->rgType(), 0);
    dialog->btnAccept()->click();
  };
  const struct {
    const char* dialog;
    std::function<void(tEcrRpt&)> answer;
  } cases[] = {
      {"full", [&](tEcrRpt& r) { standalone(TfmEcrRptOpt::Make<TfmEcrRptOptTec>(r).get()); }},
      {"daily", [&](tEcrRpt& r) { standalone(TfmEcrRptOpt::Make<TfmEcrRptOptTecDaily>(r).get()); }},
      {"read only", [&](tEcrRpt& r) { standalone(TfmEcrRptOpt::Make<TfmEcrRptOptTecX>(r).get()); }},
      {"PLU", [&](tEcrRpt& r) { standalone(TfmEcrRptOpt::Make<TfmEcrRptOptTecPLU>(r).get()); }},
      {"cashier", [&](tEcrRpt& r) { standalone(TfmEcrRptOpt::Make<TfmEcrRptOptTecCash>(r).get()); }},
      {"customer", [&](tEcrRpt& r) { standalone(TfmEcrRptOpt::Make<TfmEcrRptOptTecCustomer>(r).get()); }},
      {"daily master", [&](tEcrRpt& r) { standalone(TfmEcrRptOpt::Make<TfmEcrRptOptTecDailyMaster>(r).get()); }},
      {"GT master", [&](tEcrRpt& r) { standalone(TfmEcrRptOpt::Make<TfmEcrRptOptTecGTMaster>(r).get()); }},
      {"1450", [&](tEcrRpt& r) { standalone(TfmEcrRptOpt::Make<TfmEcrRptOptTec1450>(r).get()); }},
      {"1450 PLU", [&](tEcrRpt& r) { standalone(TfmEcrRptOpt::Make<TfmEcrRptOptTec1450PLU>(r).get()); }},
      {"1450 customer", [&](tEcrRpt& r) { standalone(TfmEcrRptOpt::Make<TfmEcrRptOptTec1450Cust>(r).get()); }},
  };
  for (const auto& c : cases) {
    // Each dialog shares the report, and the one before has cleared the consolidation; without
    // storing it again later cases would pass without testing anything.
    rpt.SetIntOpt(RptOptRegType, 1);
    rpt.SetIntOpt(RptOptConsolidate, 2);
    rpt.SetIntOpt(RptOptTermMask, 2 | 4 | 1);  // master and backup, consolidated
    c.answer(rpt);
    EXPECT_EQ(rpt.GetIntOpt(RptOptConsolidate), 0) << c.dialog;
  }
}

TEST_F(EcrRptOptTecTest, TheReportsFindTheirDialogsOnceRegistered) {
  RegisterTecReportDialogs();
  for (const char* name : {"TfmEcrRptOptTec", "TfmEcrRptOptTecDaily", "TfmEcrRptOptTecX", "TfmEcrRptOptTecDailyX",
                           "TfmEcrRptOptTecDailyMaster", "TfmEcrRptOptTecGTMaster"}) {
    const TEcrOptionsDialogClass* cls = TecRptOptionsDialog(QString::fromLatin1(name));
    // Stops the test before an empty maker could be called on the next line.
    ASSERT_TRUE(cls->create) << name;
    EXPECT_NE(cls->create(rpt), nullptr) << name;
  }
}

}  // namespace
