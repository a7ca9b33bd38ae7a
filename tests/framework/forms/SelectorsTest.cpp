#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "FormsTestSupport.h"
#include "framework/forms/EcrGetUnit.h"
#include "framework/forms/EcrPrgOptsU.h"
#include "framework/forms/EcrPrgSlctFmU.h"
#include "framework/forms/EcrRptSlctFmU.h"

namespace {

class SelectorsTest : public FormsTest {
protected:
  std::unique_ptr<tEcr> model = NewComponent<tFormsModel>(nullptr);
  // The framework's windows with their choosers.
  TEcrFormDialogs realDialogs;
};

QStringList Items(QListWidget* list) {
  QStringList items;
  for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
  return items;
}

}  // namespace

TEST_F(SelectorsTest, ModelChooserWithOneMakerAndACancelledModelGivesNothing) {
  TScopedEcrDialogs choosers(realDialogs);
  QStringList seen;
  WhenModal([&seen](QWidget* makerForm) {
    auto* makers = qobject_cast<TfmEcrGet*>(makerForm);
    ASSERT_NE(makers, nullptr);
    seen << makers->windowTitle() << Items(makers->lbMfgGet()) << QString::number(makers->lbMfgGet()->currentRow());
    // Its click opens the model level, which the user cancels.
    WhenModal(
        [&seen](QWidget* modelForm) {
          seen << modelForm->windowTitle();
          qobject_cast<QDialog*>(modelForm)->reject();
        },
        makerForm);
    makers->lbMfgGetClick(makers->lbMfgGet()->item(0));
  });
  std::unique_ptr<tEcr> chosen = tEcr::CreateSelected();
  EXPECT_EQ(chosen, nullptr);
  EXPECT_EQ(seen, (QStringList{"Select Manufacturer", "Forms Maker", "0", "Select Model"}));
}

TEST_F(SelectorsTest, ModelChooserStartsOnTheFirstEntryAndAnswersThePickedOne) {
  TfmEcrGet dialog("ROM Version");
  dialog.AddItem("2.3", 1);
  dialog.AddItem("1.0", 0);
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), "Select ROM Version");
  EXPECT_EQ(Items(dialog.lbMfgGet()), (QStringList{"1.0", "2.3"}));
  EXPECT_EQ(dialog.lbMfgGet()->currentItem()->text(), "1.0");
  dialog.lbMfgGetClick(dialog.lbMfgGet()->item(0));
  EXPECT_EQ(dialog.Chosen(), 0);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(SelectorsTest, MultipleChoiceAcceptsNothingSelectedButNotAnEmptyList) {
  TfmEcrPrgSlct empty({}, TfmEcrPrgSlct::MultipleCaption(0));
  empty.AcceptClick();
  EXPECT_EQ(empty.result(), QDialog::Rejected);
  EXPECT_FALSE(empty.isHidden() && empty.result() == QDialog::Accepted);

  const QStringList names = TfmEcrPrgSlct::ProgramNames(*model, 2);
  EXPECT_EQ(names, (QStringList{"Alpha Table", "Beta Table"}));
  TfmEcrPrgSlct none(names, TfmEcrPrgSlct::MultipleCaption(2));
  EXPECT_EQ(none.windowTitle(), "Programs To Maintain");
  none.AcceptClick();
  EXPECT_EQ(none.result(), QDialog::Accepted);
  EXPECT_TRUE(none.Result().isEmpty());

  TfmEcrPrgSlct both(names, TfmEcrPrgSlct::MultipleCaption(1));
  both.lbPrgSlct()->item(1)->setSelected(true);
  both.lbPrgSlct()->item(0)->setSelected(true);
  both.AcceptClick();
  EXPECT_EQ(both.Result(), names);
}

TEST_F(SelectorsTest, SelectPrgsThroughTheSeamGivesCopiesInListOrder) {
  WhenModal([](QWidget* form) {
    auto* dialog = qobject_cast<TfmEcrPrgSlct*>(form);
    EXPECT_EQ(dialog->windowTitle(), "Programs To Send");
    EXPECT_TRUE(dialog->Accept()->isVisible());
    dialog->lbPrgSlct()->item(1)->setSelected(true);
    dialog->Accept()->click();
  });
  TEcrChosenPrgs chosen;
  EXPECT_TRUE(model->SelectPrgs(0, chosen));
  ASSERT_EQ(chosen.size(), 1u);
  EXPECT_EQ(chosen[0].first, "Beta Table");
  ASSERT_NE(chosen[0].second, nullptr);
  EXPECT_NE(chosen[0].second.get(), model->Prg(2));
}

TEST_F(SelectorsTest, SingleProgramAndReportSelectorsPickByClick) {
  TScopedEcrDialogs choosers(realDialogs);
  WhenModal([](QWidget* form) {
    auto* dialog = qobject_cast<TfmEcrPrgSlct*>(form);
    EXPECT_EQ(dialog->windowTitle(), "Program Selector");
    EXPECT_FALSE(dialog->Accept()->isVisible());
    dialog->lbPrgSlctClick(dialog->lbPrgSlct()->item(0));
  });
  std::unique_ptr<tEcrPrg> prg = model->SelectAPrg(2);
  ASSERT_NE(prg, nullptr);
  EXPECT_EQ(prg->PrgName(), "Alpha Table");

  WhenModal([](QWidget* form) { qobject_cast<TfmEcrPrgSlct*>(form)->btnCancel()->click(); });
  EXPECT_EQ(model->SelectAPrg(0), nullptr);

  WhenModal([](QWidget* form) {
    auto* dialog = qobject_cast<TfmEcrRptSlct*>(form);
    EXPECT_EQ(dialog->windowTitle(), "Report Selection");
    EXPECT_EQ(dialog->findChild<QLabel*>("lblRptSlct")->text(), "Select a report  or cancel");
    dialog->lbRptSlctClick(dialog->lbRptSlct()->item(0));
  });
  std::unique_ptr<tEcrRpt> rpt = model->SelectARpt();
  ASSERT_NE(rpt, nullptr);
  EXPECT_EQ(rpt->RptName(), "Forms Report");

  WhenModal([](QWidget* form) { qobject_cast<TfmEcrRptSlct*>(form)->btnCancel()->click(); });
  EXPECT_EQ(model->SelectARpt(), nullptr);
}

TEST_F(SelectorsTest, ProgramIdGridShowsTransfersAndKeepsEditsOnClose) {
  model->Prg(1)->SetPrgId("Shop");
  model->Prg(2)->SetLastSnt(EcrClock::FromQt(QDateTime(QDate(2024, 3, 7), QTime(13, 5))));
  TfmEcrPrgOpts grid(*model, "House");
  grid.show();
  QTableWidget* table = grid.OvcTable1();
  ASSERT_EQ(table->rowCount(), 2);
  EXPECT_EQ(table->horizontalHeaderItem(1)->text(), "Program ID");
  EXPECT_EQ(table->item(0, 0)->text(), "Alpha Table");
  EXPECT_EQ(table->item(0, 1)->text(), "Shop");
  EXPECT_EQ(table->item(1, 1)->text(), "Default");
  EXPECT_EQ(table->item(0, 2)->text(), "Never");
  EXPECT_EQ(table->item(0, 3)->text(), "Never");
  EXPECT_EQ(table->item(1, 2)->text(), "3/7/2024 13:05:00");

  // Typed into the open editor, kept by the close box.
  table->setCurrentCell(1, 1);
  table->editItem(table->item(1, 1));
  auto editors = table->viewport()->findChildren<QLineEdit*>();
  ASSERT_EQ(editors.size(), 1);
  EXPECT_EQ(editors.first()->maxLength(), 20);
  editors.first()->setText("Typed");
  grid.close();
  EXPECT_EQ(model->Prg(2)->GetPrgId(), "Typed");
  EXPECT_EQ(model->Prg(1)->GetPrgId(), "Shop");
}

TEST_F(SelectorsTest, SetAllWithAnEmptyDefaultLeavesEveryProgramOnDefault) {
  model->Prg(1)->SetPrgId("Shop");
  TfmEcrPrgOpts grid(*model, "");
  grid.btnSetPrgIdClick();
  grid.btnExitClick();
  for (int r = 1; r <= 2; ++r) EXPECT_EQ(model->Prg(r)->GetPrgId(), "Default") << r;
}
