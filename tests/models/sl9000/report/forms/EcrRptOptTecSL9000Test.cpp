// The option dialogs of the scale's reports, driven offscreen as a user
// does: what each shows for a new report, what it stores, and the range it
// refuses.

#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "framework/EcrUnit.h"
#include "framework/MachineUnit.h"
#include "framework/ObjPerst.h"
#include "framework/forms/KorvaneEdit.h"
#include "models/sl9000/EcrTecSL9000.h"
#include "models/sl9000/report/forms/EcrRptOptTecSL9000.h"
#include "platform/Messages.h"
#include "tec/report/EcrRptTec.h"

namespace {

// Clicks the button instead of setting the index, so the dialog reacts as it does to a user. The
// index follows the order of the buttons and must be in range.
void Pick(TTecRadioGroup* group, int index) {
  group->findChildren<QRadioButton*>().at(index)->click();
}

QStringList Items(TTecRadioGroup* group) {
  QStringList items;
  for (QRadioButton* b : group->findChildren<QRadioButton*>()) items << b->text();
  return items;
}

// Selecting everything first makes the keys replace the old text. Keys pass through the field's
// input checks, which setting the text directly would bypass.
void TypeInto(TKorvaneEdit* field, const char* text) {
  field->setFocus();
  field->selectAll();
  QTest::keyClicks(field, QString::fromLatin1(text));
}

const QStringList kModes{"Read Reports (X)", "Reset Reports (Z)"};
const QStringList kZOptions{"Clear Data and Create Report", "Clear Data Only"};

// Holds one machine of the latest ROM. Its reports store the options, so a dialog closed and a new
// one made for the same report share what was chosen.
class EcrRptOptTecSL9000Test : public ::testing::Test {
protected:
  EcrRptOptTecSL9000Test() {
    messages.SetFailureHandler([](const QString& what) { ADD_FAILURE() << what.toStdString(); });
    RegisterMachineUnit();
    RegisterTecSL9000();
    RegisterTecSL9000ReportDialogs();
    model = NewComponentOf<tEcr>(FindStreamableClass(QStringLiteral("tEcrTecSL9000V28")), nullptr);
  }

  // The report must belong to the model, for the pointer is dereferenced unchecked.
  tEcrRpt& Rpt(const char* cls) { return *model->FindRptByClass(QString::fromLatin1(cls)); }

  // The dialog the report names, made as a prompted poll makes it.
  template <class T>
  std::unique_ptr<T> Dialog(tEcrRpt& rpt) {
    std::unique_ptr<TEcrOptionsDialog> made = rpt.GetOptFrmClass()->create(rpt);
    // If the dialog is of another class the cast gives null, made still owns it and deletes it. On
    // success ownership moves to the returned pointer, so the dialog is never freed twice.
    auto* dialog = dynamic_cast<T*>(made.get());
    EXPECT_TRUE(dialog) << rpt.ClassName().toStdString();
    if (dialog) made.release();
    return std::unique_ptr<T>(dialog);
  }

  ScriptedMessages messages;
  std::unique_ptr<tEcr> model;
};

TEST_F(EcrRptOptTecSL9000Test, EachReportNamesItsDialog) {
  const std::pair<const char*, const char*> kNamed[] = {
      {"tEcrRptTecSL9000Hourly", "TfmEcrRptOptTecSL9000"},
      {"tEcrRptTecSL9000Vendor", "TfmEcrRptOptTecSL9000"},
      {"tEcrRptTecSL9000MkDown", "TfmEcrRptOptTecSL9000PLU"},
      {"tEcrRptTecSL9000PLU", "TfmEcrRptOptTecSL9000PLU"},
      {"tEcrRptTecSL9000Rewrap", "TfmEcrRptOptTecSL9000PLU"},
  };
  for (const auto& [report, dialog] : kNamed) {
    tEcrRpt& rpt = Rpt(report);
    EXPECT_EQ(rpt.GetOptFrmClass()->name, QLatin1StringView(dialog)) << report;
    // Checks the class really made as well as its name, since the factory might build something
    // else under that name.
    if (QLatin1StringView(dialog) == QLatin1StringView("TfmEcrRptOptTecSL9000PLU"))
      EXPECT_TRUE(Dialog<TfmEcrRptOptTecSL9000PLU>(rpt));
    else
      EXPECT_TRUE(Dialog<TfmEcrRptOptTecSL9000>(rpt));
  }
}

// The Z options show only for a reset; what they hold is kept while hidden.
TEST_F(EcrRptOptTecSL9000Test, TheZOptionsShowOnlyForAResetAndKeepTheirChoiceHidden) {
  tEcrRpt& rpt = Rpt("tEcrRptTecSL9000Hourly");
  auto dialog = Dialog<TfmEcrRptOptTecSL9000>(rpt);
  ASSERT_TRUE(dialog);
  EXPECT_EQ(Items(dialog->rgMode()), kModes);
  EXPECT_EQ(Items(dialog->rgZReport()), kZOptions);
  EXPECT_EQ(dialog->rgMode()->ItemIndex(), 0);
  // The dialog is never shown, so isVisible would be false for all its parts. isHidden tells
  // whether the group itself was hidden.
  EXPECT_TRUE(dialog->rgZReport()->isHidden());
  Pick(dialog->rgMode(), 1);
  EXPECT_FALSE(dialog->rgZReport()->isHidden());
  // Chooses the second Z option while the group can be reached, then returns to X, which hides it
  // with the choice still in place.
  Pick(dialog->rgZReport(), 1);
  Pick(dialog->rgMode(), 0);
  EXPECT_TRUE(dialog->rgZReport()->isHidden());
  dialog->btnAccept()->click();
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  // Accept stores both groups, the hidden one too: mode 0 with Z option 1.
  EXPECT_EQ(rpt.GetIntOpt(RptOptMode), 0);
  EXPECT_EQ(rpt.GetIntOpt(RptOptZReport), 1);
  // The read code follows the mode stored.
  EXPECT_EQ(static_cast<tEcrRptTec&>(rpt).GetTecRptCode(), QStringLiteral("831"));

  // A second dialog on the same report changes just the mode. The Z option is not touched, so it
  // must come from what the first dialog stored.
  auto again = Dialog<TfmEcrRptOptTecSL9000>(rpt);
  Pick(again->rgMode(), 1);
  again->btnAccept()->click();
  // The same report now gives 931 where it gave 831 for a read.
  EXPECT_EQ(static_cast<tEcrRptTec&>(rpt).GetTecRptCode(), QStringLiteral("931"));
  // Opened again, the dialog shows what is stored.
  auto shown = Dialog<TfmEcrRptOptTecSL9000>(rpt);
  EXPECT_EQ(shown->rgMode()->ItemIndex(), 1);
  EXPECT_EQ(shown->rgZReport()->ItemIndex(), 1);
  EXPECT_FALSE(shown->rgZReport()->isHidden());
  EXPECT_TRUE(messages.Texts().isEmpty());
}

TEST_F(EcrRptOptTecSL9000Test, ARangeIsTypedAndAnInvertedOneKeepsTheDialogOpen) {
  tEcrRpt& rpt = Rpt("tEcrRptTecSL9000PLU");
  auto dialog = Dialog<TfmEcrRptOptTecSL9000PLU>(rpt);
  ASSERT_TRUE(dialog);
  EXPECT_EQ(Items(dialog->rgRange()), (QStringList{"All", "PLU Range"}));
  EXPECT_EQ(dialog->rgMode()->ItemIndex(), 0);
  EXPECT_EQ(dialog->rgRange()->ItemIndex(), 0);
  EXPECT_TRUE(dialog->rgZReport()->isHidden());
  EXPECT_TRUE(dialog->gbPluRange()->isHidden());
  // The range fields appear with the choice of "PLU Range", before anything is accepted.
  Pick(dialog->rgRange(), 1);
  EXPECT_FALSE(dialog->gbPluRange()->isHidden());

  struct TRangeCase {
    const char* from;
    const char* to;
    bool accepted;
    int64_t storedFrom, storedTo;
  };
  // The order matters, because all three run on one dialog and one report. Equal ends are accepted
  // as a range of one PLU. The refused pair must leave 0 to 999999, stored by the case before it.
  const TRangeCase kRanges[] = {
      {"000100", "000100", true, 100, 100},  // one PLU
      {"0", "999999", true, 0, 999999},
      {"000200", "000100", false, 0, 999999},  // refused: the range before stays
  };
  for (const TRangeCase& c : kRanges) {
    SCOPED_TRACE(c.from);
    // Clears the messages of the case before, so the comparison below sees this case's alone.
    messages.Clear();
    Pick(dialog->rgMode(), 1);
    TypeInto(dialog->edtFrom(), c.from);
    TypeInto(dialog->edtTo(), c.to);
    // Puts the focus on the first field, so that finding it on edtTo afterwards proves the refusal
    // moved it there.
    dialog->edtFrom()->setFocus();
    // An earlier accept leaves its result on the dialog. Reset to 0, it stays 0 when the range is
    // refused.
    dialog->setResult(0);
    dialog->btnAccept()->click();
    EXPECT_EQ(dialog->result(), c.accepted ? QDialog::Accepted : 0);
    EXPECT_EQ(messages.Texts(), c.accepted ? QStringList() : QStringList{"Range To must be greater than Range From"});
    // focusWidget names the child that would have the focus in this dialog, so the check does not
    // need an active window.
    if (!c.accepted) EXPECT_EQ(dialog->focusWidget(), dialog->edtTo());
    EXPECT_EQ(rpt.GetIntOpt(RptOptMode), 1);
    EXPECT_EQ(rpt.GetInt64Opt(RptOptSelOn), 1);
    EXPECT_EQ(rpt.GetInt64Opt(RptOptSelFrom), c.storedFrom);
    EXPECT_EQ(rpt.GetInt64Opt(RptOptSelTo), c.storedTo);
  }

  // Shown again: the range as stored; "All" then clears it.
  auto shown = Dialog<TfmEcrRptOptTecSL9000PLU>(rpt);
  // The new dialog shows the last accepted range, not the refused one that was still typed in the
  // old dialog.
  EXPECT_EQ(shown->rgRange()->ItemIndex(), 1);
  EXPECT_EQ(shown->edtFrom()->text(), "0");
  EXPECT_EQ(shown->edtTo()->text(), "999999");
  EXPECT_FALSE(shown->gbPluRange()->isHidden());
  EXPECT_FALSE(shown->rgZReport()->isHidden());
  Pick(shown->rgRange(), 0);
  EXPECT_TRUE(shown->gbPluRange()->isHidden());
  shown->btnAccept()->click();
  EXPECT_EQ(shown->result(), QDialog::Accepted);
  // With "All" the switch and both ends go back to 0, so the old 999999 does not linger in the
  // report.
  EXPECT_EQ(rpt.GetInt64Opt(RptOptSelOn), 0);
  EXPECT_EQ(rpt.GetInt64Opt(RptOptSelFrom), 0);
  EXPECT_EQ(rpt.GetInt64Opt(RptOptSelTo), 0);
}

// The fields take six figures and nothing but figures.
TEST_F(EcrRptOptTecSL9000Test, TheRangeFieldsTakeSixFiguresOnly) {
  auto dialog = Dialog<TfmEcrRptOptTecSL9000PLU>(Rpt("tEcrRptTecSL9000Rewrap"));
  Pick(dialog->rgRange(), 1);
  // In "12a3" the letter is dropped and the 3 after it still taken. Of "1234567" the seventh
  // figure is dropped.
  const std::pair<const char*, const char*> kTyped[] = {{"12a3", "123"}, {"1234567", "123456"}};
  for (const auto& [typed, kept] : kTyped) {
    TypeInto(dialog->edtFrom(), typed);
    EXPECT_EQ(dialog->edtFrom()->text(), QLatin1StringView(kept)) << typed;
  }
}

}  // namespace
