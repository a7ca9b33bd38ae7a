// The Ma1535 report options dialog, driven through its controls offscreen.

#include <gtest/gtest.h>

#include <QPushButton>
#include <QRadioButton>

#include "models/ma1535/forms/EcrRptOptTec1535.h"
#include "models/ma1535/report/EcrRptTecMa1535.h"

namespace {

// Buttons are taken in the order they were added to the group, so index 0 is the X mode and index
// 1 the Z mode.
QRadioButton* Item(TTecRadioGroup* group, int index) {
  return group->findChildren<QRadioButton*>().at(index);
}

TEST(EcrRptOptTec1535, TheModeShowsAndStoresTheReportsOptionTwo) {
  tEcrRptTecMa1535Dept rpt{TBare{}};
  auto dialog = TfmEcrRptOpt::Make<TfmEcrRptOptTec1535>(rpt);
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Report Options"));
  EXPECT_EQ(dialog->rgMode()->title(), QStringLiteral("Mode"));
  EXPECT_EQ(Item(dialog->rgMode(), 0)->text(), QStringLiteral("Read Reports (X)"));
  EXPECT_EQ(Item(dialog->rgMode(), 1)->text(), QStringLiteral("Read Reports (Z)"));
  // Nothing has set the mode of this bare report yet, and the dialog shows that as X.
  EXPECT_TRUE(Item(dialog->rgMode(), 0)->isChecked());
  Item(dialog->rgMode(), 1)->click();
  dialog->btnAccept()->click();
  // Accepting stores the index of the checked button in the report, here 1 for Z.
  EXPECT_EQ(rpt.GetIntOpt(RptOptMode), 1);

  // Shown again it says Z; cancelled, it changes nothing.
  auto again = TfmEcrRptOpt::Make<TfmEcrRptOptTec1535>(rpt);
  // The second dialog is a new object, so a checked Z can only come from the report's stored
  // option.
  EXPECT_TRUE(Item(again->rgMode(), 1)->isChecked());
  Item(again->rgMode(), 0)->click();
  again->btnCancel()->click();
  EXPECT_EQ(rpt.GetIntOpt(RptOptMode), 1);
}

TEST(EcrRptOptTec1535, EveryReaderButTheInDrawerOneShowsIt) {
  RegisterMa1535ReportDialogs();
  tEcrRptTecMa1535Cashier cashier{TBare{}};
  tEcrRptTecMa1535InDrawer drawer{TBare{}};
  ASSERT_TRUE(cashier.GetOptFrmClass()->create);
  EXPECT_EQ(cashier.GetOptFrmClass()->name, QStringLiteral("TfmEcrRptOptTec1535"));
  EXPECT_EQ(drawer.GetOptFrmClass(), TfmEcrRptOptNone());
  const std::unique_ptr<TEcrOptionsDialog> made = cashier.GetOptFrmClass()->create(cashier);
  // The name alone would not prove the factory right, so the object it makes is checked for its
  // type too.
  EXPECT_TRUE(dynamic_cast<TfmEcrRptOptTec1535*>(made.get()));
}

}  // namespace
