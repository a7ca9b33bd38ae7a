// The option dialogs of the TEC 1350's reports, driven offscreen as a user
// does, and the mode letter the link then asks the register with.

#include <gtest/gtest.h>

#include <QDoubleSpinBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include "comm/CommBase.h"
#include "comm/CommTec.h"
#include "framework/MachineUnit.h"
#include "framework/ObjPerst.h"
#include "models/tec1350/EcrTec1350.h"
#include "models/tec1350/report/forms/EcrRptOptTec1350.h"
#include "models/tec1350/report/forms/EcrRptOptTec1350Clerk.h"
#include "models/tec1350/report/forms/EcrRptOptTec1350PLU.h"
#include "tec/report/EcrRptTec.h"

namespace {

void Pick(TTecRadioGroup* group, int index) {
  group->findChildren<QRadioButton*>().at(index)->click();
}

QStringList Items(TTecRadioGroup* group) {
  QStringList items;
  for (QRadioButton* b : group->findChildren<QRadioButton*>()) items << b->text();
  return items;
}

// Types Text over what the field holds, as a user who selected it does.
template <class Field>
void TypeInto(Field* field, const char* text) {
  field->setFocus();
  field->selectAll();
  QTest::keyClicks(field, QString::fromLatin1(text));
  QTest::keyClick(field, Qt::Key_Tab);
}

class EcrRptOptTec1350Test : public ::testing::Test {
protected:
  EcrRptOptTec1350Test() {
    RegisterMachineUnit();
    RegisterTec1350();
    machine->SetEcr(NewComponent<tEcrTec1350>(nullptr));
    dm->Create(nullptr, &memo, nullptr, 1, nullptr, machine.get());
  }

  tEcrRpt& Rpt(const char* cls) { return *machine->GetEcr()->FindRptByClass(QString::fromLatin1(cls)); }
  // The mode letter the link asks the register with, from the stored options.
  QByteArray Letter(const tEcrRpt& rpt) const { return dm->ModeLetter(rpt.GetIntOpt(RptOptArea), rpt.GetIntOpt(RptOptMode)); }

  std::unique_ptr<tMachine> machine = NewComponent<tMachine>(nullptr);
  std::unique_ptr<TdmCommTec> dm = NewComponent<TdmCommTec>(nullptr);
  TStringLogMemo memo;
};

TEST_F(EcrRptOptTec1350Test, TheReportDecidesTheModesAndAreasOfferedAndTheLetterAsked) {
  const QStringList x{"Read Reports (X)"};
  const QStringList xz{"Read Reports (X)", "Read Reports (Z)"};
  const QStringList daily{"Daily"};
  const QStringList both{"Daily", "Periodic (GT)"};
  const struct {
    const char* report;
    QStringList modes;
    QStringList areas;
    const char* stored;  // the letter of what a reset of the periodic area, kept from before, is stored as
    const char* picked;  // the letter once the user picks the first mode and the last area
  } cases[] = {
      {"tEcrRptTec1350Dept", xz, both, "C", "A"},
      {"tEcrRptTec1350Financial", xz, both, "C", "A"},
      {"tEcrRptTec1350Hourly", xz, daily, "3", "1"},
      {"tEcrRptTec1350Media", x, daily, "1", "1"},
  };
  for (const auto& c : cases) {
    tEcrRpt& rpt = Rpt(c.report);
    EXPECT_EQ(rpt.GetOptFrmClass()->name, QStringLiteral("TfmEcrRptOptTec1350")) << c.report;
    rpt.SetIntOpt(RptOptMode, 1);
    rpt.SetIntOpt(RptOptArea, 3);
    rpt.SetInt64Opt(RptOptSelOn, 1);
    auto dialog = TfmEcrRptOpt::Make<TfmEcrRptOptTec1350>(rpt);
    EXPECT_EQ(Items(dialog->rgMode()), c.modes) << c.report;
    EXPECT_EQ(Items(dialog->rgArea()), c.areas) << c.report;
    // A stored index beyond the items shown selects the last.
    dialog->btnAccept()->click();
    EXPECT_EQ(rpt.GetIntOpt(RptOptMode), c.modes.size() - 1) << c.report;
    EXPECT_EQ(rpt.GetIntOpt(RptOptArea), c.areas.size() - 1) << c.report;
    EXPECT_EQ(rpt.GetInt64Opt(RptOptSelOn), 0) << c.report;
    EXPECT_EQ(Letter(rpt), QByteArray(c.stored)) << c.report;
    Pick(dialog->rgMode(), 0);
    Pick(dialog->rgArea(), static_cast<int>(c.areas.size()) - 1);
    dialog->btnAccept()->click();
    EXPECT_EQ(Letter(rpt), QByteArray(c.picked)) << c.report;
  }
}

TEST_F(EcrRptOptTec1350Test, TheClerkDialogAlwaysAsksForTheOneClerkTyped) {
  tEcrRpt& clerk = Rpt("tEcrRptTec1350Clerk");
  EXPECT_EQ(clerk.GetOptFrmClass()->name, QStringLiteral("TfmEcrRptOptTec1350Clerk"));
  auto dialog = TfmEcrRptOpt::Make<TfmEcrRptOptTec1350Clerk>(clerk);
  EXPECT_EQ(Items(dialog->rgMode()), (QStringList{"Read Reports (X)", "Reset Reports (Z)"}));
  EXPECT_EQ(Items(dialog->rgArea()), (QStringList{"Daily", "Periodic (GT)"}));
  // Clerk 0 is asked for as it is.
  dialog->btnAccept()->click();
  EXPECT_EQ(clerk.GetInt64Opt(RptOptSelOn), 1);
  EXPECT_EQ(clerk.GetInt64Opt(RptOptSelFrom), 0);
  Pick(dialog->rgMode(), 1);
  Pick(dialog->rgArea(), 1);
  TypeInto(dialog->OvcCashCode(), "7");
  dialog->btnAccept()->click();
  EXPECT_EQ(clerk.GetInt64Opt(RptOptSelFrom), 7);
  EXPECT_EQ(Letter(clerk), QByteArray("C"));
  // The field takes one digit of 0 to 8.
  TypeInto(dialog->OvcCashCode(), "9");
  dialog->btnAccept()->click();
  EXPECT_NE(clerk.GetInt64Opt(RptOptSelFrom), 9);
  EXPECT_LE(clerk.GetInt64Opt(RptOptSelFrom), 8);
  // Shown again as stored.
  auto again = TfmEcrRptOpt::Make<TfmEcrRptOptTec1350Clerk>(clerk);
  EXPECT_EQ(again->OvcCashCode()->value(), clerk.GetInt64Opt(RptOptSelFrom));
  EXPECT_EQ(again->rgMode()->ItemIndex(), 1);
}

TEST_F(EcrRptOptTec1350Test, ThePluDialogReadsTheDailyAreaAndStoresARangeOnlyWhenOneIsChosen) {
  for (const char* report : {"tEcrRptTec1350PLU", "tEcrRptTec1350PLUByDept"}) {
    tEcrRpt& plu = Rpt(report);
    EXPECT_EQ(plu.GetOptFrmClass()->name, QStringLiteral("TfmEcrRptOptTec1350PLU")) << report;
    auto dialog = TfmEcrRptOpt::Make<TfmEcrRptOptTec1350PLU>(plu);
    EXPECT_EQ(Items(dialog->rgArea()), QStringList{"Daily"});
    EXPECT_TRUE(dialog->gbRange()->isHidden());
    Pick(dialog->rgRange(), 1);
    EXPECT_FALSE(dialog->gbRange()->isHidden());
    // A range whose From is above its To goes to the register as typed.
    TypeInto(dialog->OvcFrom(), "500");
    TypeInto(dialog->OvcTo(), "20");
    Pick(dialog->rgMode(), 1);
    dialog->btnAccept()->click();
    EXPECT_EQ(plu.GetInt64Opt(RptOptSelOn), 1) << report;
    EXPECT_EQ(plu.GetInt64Opt(RptOptSelFrom), 500) << report;
    EXPECT_EQ(plu.GetInt64Opt(RptOptSelTo), 20) << report;
    EXPECT_EQ(Letter(plu), QByteArray("3")) << report;
    // "All": zeros, whatever the hidden fields hold.
    Pick(dialog->rgRange(), 0);
    EXPECT_TRUE(dialog->gbRange()->isHidden());
    dialog->btnAccept()->click();
    EXPECT_EQ(plu.GetInt64Opt(RptOptSelOn), 0) << report;
    EXPECT_EQ(plu.GetInt64Opt(RptOptSelFrom), 0) << report;
    EXPECT_EQ(plu.GetInt64Opt(RptOptSelTo), 0) << report;
  }
}

TEST_F(EcrRptOptTec1350Test, TheReportsFindTheirDialogsOnceRegistered) {
  RegisterTec1350ReportDialogs();
  for (const char* report : {"tEcrRptTec1350Clerk", "tEcrRptTec1350Dept", "tEcrRptTec1350Financial",
                             "tEcrRptTec1350Hourly", "tEcrRptTec1350Media", "tEcrRptTec1350PLU",
                             "tEcrRptTec1350PLUByDept"}) {
    const TEcrOptionsDialogClass* cls = Rpt(report).GetOptFrmClass();
    ASSERT_TRUE(cls && cls->create) << report;
    EXPECT_TRUE(cls->create(Rpt(report))) << report;
  }
}

}  // namespace
