// The TEC option dialogs with a PLU, customer or cashier selection, driven
// through their controls offscreen.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <functional>
#include <string>

#include "framework/EcrRpt.h"
#include "platform/Messages.h"
#include "tec/report/EcrRptTec.h"
#include "tec/report/forms/EcrRptOptTec1450.h"
#include "tec/report/forms/EcrRptOptTecRange.h"

namespace {

// Clicks as a user would, so the handlers behind the group run and dependent controls are updated
// before the next check.
void Pick(TTecRadioGroup* group, int index) {
  group->findChildren<QRadioButton*>().at(index)->click();
}

// Reads the texts from the buttons as they are now, so a test can call it again after a choice
// that changes the wording.
QStringList Items(TTecRadioGroup* group) {
  QStringList items;
  for (QRadioButton* b : group->findChildren<QRadioButton*>()) items << b->text();
  return items;
}

// GoogleTest builds a new fixture for each test, but within one test all dialogs share this
// report. Loops over cases therefore put the options back themselves.
class EcrRptOptTecRangeTest : public ::testing::Test {
protected:
  EcrRptOptTecRangeTest() {
    // Turns a failure reported by the scripted messages into a failure of the running test, so it
    // cannot pass unnoticed.
    messages.SetFailureHandler([](const QString& what) { ADD_FAILURE() << what.toStdString(); });
  }
  tEcrRpt rpt{TBare{}};
  ScriptedMessages messages;
};

TEST_F(EcrRptOptTecRangeTest, AWrongCharacterIsToldAndNothingIsStoredUntilTheCodesAreRight) {
  // There is one message for each wrong character, not for each field: "12a4" and "1,2" have one,
  // "ab" has two.
  const struct {
    const char* from;
    int told;
  } cases[] = {{"12a4", 1}, {"1,2", 1}, {"ab", 2}};
  for (const auto& c : cases) {
    messages.Clear();
    // The options are put back for each case, with a From of 5 that no case types, so a write by a
    // refused dialog would show.
    rpt.SetInt64Opt(RptOptSelFrom, 5);
    rpt.SetInt64Opt(RptOptSelOn, 0);
    rpt.SetIntOpt(RptOptMode, 0);
    auto dialog = TfmEcrRptOpt::Make<TfmEcrRptOptTecPLU>(rpt);
    Pick(dialog->rgRange(), 1);
    // The mode is changed too, to show that a wrong code holds back every option checked here and
    // not just the range.
    Pick(dialog->rgMode(), 1);
    dialog->edtFrom()->setText(QString::fromLatin1(c.from));
    // The To code is valid, so all the messages come from the From field.
    dialog->edtTo()->setText(QStringLiteral("99"));
    dialog->btnAccept()->click();
    const QString told = QString::fromLatin1(c.from) + QStringLiteral(" is not a valid number.");
    // The list is the same text repeated told times, because each message quotes the whole entry:
    // "ab" gives "ab is not a valid number." twice.
    EXPECT_EQ(messages.Texts(), QStringList(QList<QString>(c.told, told))) << c.from;
    EXPECT_NE(dialog->result(), QDialog::Accepted) << c.from;
    // Nothing was written, and Cancel leaves it so.
    EXPECT_EQ(rpt.GetInt64Opt(RptOptSelFrom), 5) << c.from;
    EXPECT_EQ(rpt.GetIntOpt(RptOptMode), 0) << c.from;
    dialog->btnCancel()->click();
    EXPECT_EQ(rpt.GetInt64Opt(RptOptSelOn), 0) << c.from;
  }
  // Put right, the same dialog stores the range, a 14-digit code exactly.
  auto dialog = TfmEcrRptOpt::Make<TfmEcrRptOptTecPLU>(rpt);
  Pick(dialog->rgRange(), 1);
  dialog->edtFrom()->setText(QStringLiteral("1x"));
  // A first refused attempt, so that what follows shows the dialog can still be corrected and
  // accepted. Its message is cleared next to keep it out of the final check.
  dialog->btnAccept()->click();
  messages.Clear();
  dialog->edtFrom()->clear();
  dialog->edtTo()->setText(QStringLiteral("12345678901234567"));
  // The field holds at most 14 characters and QLineEdit applies that limit to setText() as well,
  // so the last three of the 17 digits are dropped.
  EXPECT_EQ(dialog->edtTo()->text(), QStringLiteral("12345678901234"));
  dialog->btnAccept()->click();
  EXPECT_TRUE(messages.Texts().isEmpty());
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  EXPECT_EQ(rpt.GetInt64Opt(RptOptSelOn), 1);
  EXPECT_EQ(rpt.GetInt64Opt(RptOptSelFrom), 0);  // an empty field
  EXPECT_EQ(rpt.GetInt64Opt(RptOptSelTo), 12345678901234);
}

// A range that ends before it starts selects nothing at the register: the
// dialog says so and stores nothing. A blank "To" is 0.
TEST_F(EcrRptOptTecRangeTest, ARangeWhoseFromIsAboveItsToIsRefused) {
  // Fills the dialogs that take their codes as text.
  const auto typed = [](auto* dialog, const char* from, const char* to) {
    dialog->edtFrom()->setText(QString::fromLatin1(from));
    dialog->edtTo()->setText(QString::fromLatin1(to));
  };
  // Fills the dialogs that use spin boxes. An empty string converts to 0, which matches the blank
  // To of the text dialogs, so the same table of ranges serves both kinds.
  const auto entered = [](auto* dialog, const char* from, const char* to) {
    dialog->OvcFrom()->setValue(QString::fromLatin1(from).toDouble());
    dialog->OvcTo()->setValue(QString::fromLatin1(to).toDouble());
  };
  // Each makes its dialog on the report, chooses the range, fills it in and
  // accepts; it answers whether the dialog closed.
  const auto run = [this](auto dialog, auto fill, const char* from, const char* to) {
    // The range must be chosen before accepting, since with the range off the limits are not what
    // gets stored.
    Pick(dialog->rgRange(), 1);
    fill(dialog.get(), from, to);
    dialog->btnAccept()->click();
    // The click is handled before it returns, so the result can be read straight away. A refused
    // dialog has not been accepted and gives false; the dialog itself is destroyed when this
    // function ends.
    return dialog->result() == QDialog::Accepted;
  };
  const struct {
    const char* dialog;
    // Wrapping each call in a std::function lets four unrelated dialog types share one table. A
    // new dialog is made on each call, so nothing typed for one range reaches the next.
    std::function<bool(const char*, const char*)> accept;
  } dialogs[] = {
      {"PLU", [&](auto f, auto t) { return run(TfmEcrRptOpt::Make<TfmEcrRptOptTecPLU>(rpt), typed, f, t); }},
      {"customer", [&](auto f, auto t) { return run(TfmEcrRptOpt::Make<TfmEcrRptOptTecCustomer>(rpt), typed, f, t); }},
      {"1450 PLU", [&](auto f, auto t) { return run(TfmEcrRptOpt::Make<TfmEcrRptOptTec1450PLU>(rpt), entered, f, t); }},
      {"1450 customer",
       [&](auto f, auto t) { return run(TfmEcrRptOpt::Make<TfmEcrRptOptTec1450Cust>(rpt), entered, f, t); }},
  };
  // Equal limits are valid, and so is 0 to 0; a range is refused only when From is greater. The
  // blank To of the second case counts as 0, so 5 is above it.
  const struct {
    const char* from;
    const char* to;
    const char* told;  // nullptr: stored
  } ranges[] = {
      {"20", "10", "The range is not valid: From 20 is greater than To 10."},
      {"5", "", "The range is not valid: From 5 is greater than To 0."},
      {"10", "10", nullptr},
      {"0", "0", nullptr},
      {"3", "4", nullptr},
  };
  for (const auto& d : dialogs) {
    for (const auto& r : ranges) {
      SCOPED_TRACE(std::string(d.dialog) + " " + r.from + " to " + r.to);
      messages.Clear();
      rpt.SetInt64Opt(RptOptSelOn, 0);
      // The limits 7 and 8 appear in none of the ranges, so finding them afterwards proves that
      // nothing was written, and a stored range cannot be mistaken for them.
      rpt.SetInt64Opt(RptOptSelFrom, 7);
      rpt.SetInt64Opt(RptOptSelTo, 8);
      const bool closed = d.accept(r.from, r.to);
      if (r.told) {
        EXPECT_EQ(messages.Texts(), QStringList{QString::fromLatin1(r.told)});
        EXPECT_FALSE(closed);
        // The selection flag must stay off as well, otherwise a refused range would switch on a
        // selection with the old limits.
        EXPECT_EQ(rpt.GetInt64Opt(RptOptSelOn), 0);
        EXPECT_EQ(rpt.GetInt64Opt(RptOptSelFrom), 7);
        EXPECT_EQ(rpt.GetInt64Opt(RptOptSelTo), 8);
      } else {
        EXPECT_TRUE(messages.Texts().isEmpty());
        EXPECT_TRUE(closed);
        EXPECT_EQ(rpt.GetInt64Opt(RptOptSelOn), 1);
        EXPECT_EQ(rpt.GetInt64Opt(RptOptSelFrom), QString::fromLatin1(r.from).toLongLong());
        EXPECT_EQ(rpt.GetInt64Opt(RptOptSelTo), QString::fromLatin1(r.to).toLongLong());
      }
    }
  }
}

TEST_F(EcrRptOptTecRangeTest, ThePluDialogAlwaysConsolidatesAnInLinePoll) {
  // For an in-line poll the mask is bit 0 plus the ticked terminals: boxes 1 and 3 give 1 + 2 + 8
  // = 11. With none ticked bit 1 is still set, giving 3. Type 0 ignores the boxes and stores 2.
  const struct {
    int type;
    std::vector<int> boxes;
    int32_t mask;
    int consolidate;
  } cases[] = {{1, {}, 3, 2}, {1, {1, 3}, 11, 2}, {0, {1, 3}, 2, 0}};
  for (const auto& c : cases) {
    // The report starts as in-line with an empty mask, so no box is ticked at first and each click
    // below ticks one rather than clearing it.
    rpt.SetIntOpt(RptOptRegType, 1);
    rpt.SetIntOpt(RptOptTermMask, 0);
    rpt.SetInt64Opt(RptOptSelOn, 1);
    rpt.SetInt64Opt(RptOptSelFrom, 7);
    auto dialog = TfmEcrRptOpt::Make<TfmEcrRptOptTecPLU>(rpt);
    // A stored selection opens the range group with its old From code filled in.
    EXPECT_FALSE(dialog->gbRange()->isHidden());
    EXPECT_EQ(dialog->edtFrom()->text(), QStringLiteral("7"));
    EXPECT_EQ(Items(dialog->rgConsolidate()), QStringList{"Consolidate Report Only"});
    // The boxes are clicked before the type is chosen, so the last case leaves ticks behind in a
    // group that is then hidden; they must not reach the mask.
    for (int n : c.boxes) dialog->gbRegisters()->Box(n)->click();
    Pick(dialog->rgType(), c.type);
    EXPECT_EQ(dialog->gbRegisters()->isHidden(), c.type == 0);
    Pick(dialog->rgRange(), 0);
    EXPECT_TRUE(dialog->gbRange()->isHidden());
    dialog->btnAccept()->click();
    EXPECT_EQ(rpt.GetIntOpt(RptOptTermMask), c.mask);
    EXPECT_EQ(rpt.GetIntOpt(RptOptConsolidate), c.consolidate);
    // Switching the range off clears the limit as well as the flag, so the 7 stored above does not
    // survive.
    EXPECT_EQ(rpt.GetInt64Opt(RptOptSelOn), 0);
    EXPECT_EQ(rpt.GetInt64Opt(RptOptSelFrom), 0);
  }
}

TEST_F(EcrRptOptTecRangeTest, TheCustomerDialogReadsTheMasterAlone) {
  rpt.SetIntOpt(RptOptConsolidate, 1);
  // The mask 35 is bits 0, 1 and 5. Accepting must replace it with 2, since this dialog has no
  // boxes to take terminals from.
  rpt.SetIntOpt(RptOptTermMask, 35);
  rpt.SetIntOpt(RptOptArea, 1);
  auto dialog = TfmEcrRptOpt::Make<TfmEcrRptOptTecCustomer>(rpt);
  // These controls do not exist in this dialog, so their accessors return null and callers must
  // check before using them.
  EXPECT_EQ(dialog->gbRegisters(), nullptr);
  EXPECT_EQ(dialog->rgConsolidate(), nullptr);
  // With one area on offer, the stored area 1 has no entry and is written back as 0 below.
  EXPECT_EQ(Items(dialog->rgArea()), QStringList{"Daily"});
  EXPECT_EQ(Items(dialog->rgType()), (QStringList{"Standalone", "IRC (Master Only)"}));
  EXPECT_EQ(dialog->gbRange()->objectName(), QStringLiteral("gbCusRange"));
  EXPECT_EQ(dialog->edtFrom()->maxLength(), 12);
  Pick(dialog->rgType(), 1);
  Pick(dialog->rgRange(), 1);
  dialog->edtFrom()->setText(QStringLiteral("100"));
  dialog->edtTo()->setText(QStringLiteral("200"));
  dialog->btnAccept()->click();
  EXPECT_EQ(rpt.GetIntOpt(RptOptRegType), 1);
  EXPECT_EQ(rpt.GetIntOpt(RptOptTermMask), 2);
  EXPECT_EQ(rpt.GetIntOpt(RptOptArea), 0);
  EXPECT_EQ(rpt.GetIntOpt(RptOptConsolidate), 1);  // left as it was
  EXPECT_EQ(rpt.GetInt64Opt(RptOptSelFrom), 100);
  EXPECT_EQ(rpt.GetInt64Opt(RptOptSelTo), 200);
}

TEST_F(EcrRptOptTecRangeTest, AFloatingCashierIsReadFromTheMasterByItsCode) {
  rpt.SetIntOpt(RptOptRegType, 1);
  // Bit n of the mask belongs to box n, so 1 << 4 ticks box 4.
  rpt.SetIntOpt(RptOptTermMask, 1 << 4);
  auto dialog = TfmEcrRptOpt::Make<TfmEcrRptOptTecCash>(rpt);
  EXPECT_EQ(Items(dialog->rgType()), (QStringList{"Standalone", "IRC"}));
  EXPECT_TRUE(dialog->gbRange()->isHidden());
  EXPECT_FALSE(dialog->gbRegisters()->isHidden());
  EXPECT_TRUE(dialog->gbRegisters()->Box(4)->isChecked());
  // A floating cashier is chosen by a single code, so there is no To field and the To limit is
  // stored as 0.
  EXPECT_EQ(dialog->edtTo(), nullptr);
  Pick(dialog->rgRange(), 1);
  EXPECT_EQ(Items(dialog->rgType()), (QStringList{"Standalone", "IRC (Master Only)"}));
  // The entry is renamed from "IRC" to "IRC (Master Only)" while the choice stays on it; falling
  // back to the first entry would silently change the register type.
  EXPECT_EQ(dialog->rgType()->ItemIndex(), 1);
  EXPECT_TRUE(dialog->gbRegisters()->isHidden());
  EXPECT_TRUE(dialog->rgConsolidate()->isHidden());
  EXPECT_FALSE(dialog->gbRange()->isHidden());
  dialog->edtFrom()->setText(QStringLiteral("7"));
  dialog->btnAccept()->click();
  // Box 4 was ticked when the dialog opened, but a floating cashier is read from the master, so 2
  // is stored and not 16.
  EXPECT_EQ(rpt.GetIntOpt(RptOptTermMask), 2);
  EXPECT_EQ(rpt.GetInt64Opt(RptOptSelOn), 1);
  EXPECT_EQ(rpt.GetInt64Opt(RptOptSelFrom), 7);
  EXPECT_EQ(rpt.GetInt64Opt(RptOptSelTo), 0);
  EXPECT_EQ(rpt.GetIntOpt(RptOptRegType), 1);

  // Non-floating in-line cashiers: the terminals ticked, no consolidate bit.
  auto again = TfmEcrRptOpt::Make<TfmEcrRptOptTecCash>(rpt);
  EXPECT_EQ(again->edtFrom()->text(), QStringLiteral("7"));
  // Going back to the non-floating choice restores the plain wording and makes the terminal boxes
  // count again.
  Pick(again->rgRange(), 0);
  EXPECT_EQ(Items(again->rgType()), (QStringList{"Standalone", "IRC"}));
  EXPECT_TRUE(again->gbRegisters()->Box(1)->isChecked());  // the mask 2 stored above
  again->gbRegisters()->Box(5)->click();
  again->btnAccept()->click();
  // Box 1 from the stored mask and box 5 from the click give 2 + 32 = 34. Bit 0 stays clear here,
  // unlike the 3 and 11 of an in-line PLU poll.
  EXPECT_EQ(rpt.GetIntOpt(RptOptTermMask), 2 | 1 << 5);
  EXPECT_EQ(rpt.GetInt64Opt(RptOptSelOn), 0);
  EXPECT_EQ(rpt.GetInt64Opt(RptOptSelFrom), 0);
}

TEST_F(EcrRptOptTecRangeTest, TheReportsFindTheSelectionDialogsOnceRegistered) {
  // The dialogs are found by name in a registry, so they must be registered before the lookups
  // below.
  RegisterTecRangeDialogs();
  for (const char* name : {"TfmEcrRptOptTecPLU", "TfmEcrRptOptTecCustomer", "TfmEcrRptOptTecCash"}) {
    const TEcrOptionsDialogClass* cls = TecRptOptionsDialog(QString::fromLatin1(name));
    ASSERT_TRUE(cls->create) << name;
    // Creates the dialog through the registered entry instead of Make, so a name tied to the wrong
    // class shows up in the object name checked below.
    auto dialog = cls->create(rpt);
    ASSERT_NE(dialog, nullptr) << name;
    EXPECT_EQ(dynamic_cast<QDialog&>(*dialog).objectName(), QString::fromLatin1(name).mid(1));
  }
}

}  // namespace
