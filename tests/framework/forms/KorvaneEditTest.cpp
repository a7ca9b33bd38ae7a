/*
 * Drives a TKorvaneEdit in a shown window with key strokes and focus changes, and compares the
 * text, limits, signals and messages that result. A typical test sets type and mask, puts a text
 * in, moves the focus in with Enter, types a script and moves the focus out with Leave, which runs
 * the exit check. Messages land in a scripted list, except in the one test that shows real boxes.
 * The table tests reuse one field for all their rows, so mask, flags and focus carry over from row
 * to row and the order of the setters matters.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <limits>

#include "framework/forms/KorvaneEdit.h"
#include "platform/Messages.h"
#include "platform/forms/GuiMessages.h"

namespace {

constexpr TDataType kDouble = TDataType::DTDouble;
constexpr TDataType kInteger = TDataType::DTInteger;

// Keys of a typing script: upper-case letters are keys, everything else is
// typed as it stands.
//   H Home, E End, L Left, R Right, S Shift+Left (selects one more to the left),
//   B Backspace, X Delete
void Type(QWidget* w, const char* script) {
  // The caret follows the script: with "12.34" in the field, "ELLB" goes to the end, steps back
  // over 4 and 3 and so stands behind the point, and the backspace then leaves "1234".
  for (const char* p = script; *p; ++p) {
    switch (*p) {
      case 'H':
        QTest::keyClick(w, Qt::Key_Home);
        break;
      case 'E':
        QTest::keyClick(w, Qt::Key_End);
        break;
      case 'L':
        QTest::keyClick(w, Qt::Key_Left);
        break;
      case 'R':
        QTest::keyClick(w, Qt::Key_Right);
        break;
      case 'S':
        QTest::keyClick(w, Qt::Key_Left, Qt::ShiftModifier);
        break;
      case 'B':
        QTest::keyClick(w, Qt::Key_Backspace);
        break;
      case 'X':
        QTest::keyClick(w, Qt::Key_Delete);
        break;
      default:
        QTest::keyClick(w, *p);
        break;
    }
  }
}

// A window with a plain line edit (first in the focus chain, so activating the
// window enters nothing) and the field under test.
class KorvaneEditTest : public ::testing::Test {
protected:
  void SetUp() override {
    // A failure reported by the scripted messages becomes a test failure here instead of passing
    // unnoticed.
    messages.SetFailureHandler([](const QString& failure) { ADD_FAILURE() << failure.toStdString(); });
    auto* layout = new QVBoxLayout(&window);
    other = new QLineEdit(&window);
    edit = new TKorvaneEdit(&window);
    layout->addWidget(other);
    layout->addWidget(edit);
    window.show();
    QApplication::setActiveWindow(&window);
    // Focus works only in an active window. Without this wait, the focus moves in the tests could
    // come to nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Starting on the plain line edit makes the first Enter a real change of focus.
    other->setFocus(Qt::OtherFocusReason);
  }

  // A field with the mask and type set as a form sets them, messages cleared.
  void Setup(const char* mask, TDataType type) {
    // The type goes first so that the mask is judged by it. Going to integer while the previous
    // mask still has a point gives a message of its own, which the Clear below drops.
    edit->SetDataType(type);
    edit->SetEditMask(QString::fromLatin1(mask));
    messages.Clear();
  }
  // The Tab reason marks a move between fields, as a user makes it. A change of the active window
  // carries another reason, and the field ignores that one.
  void Enter() { edit->setFocus(Qt::TabFocusReason); }
  void Leave() { other->setFocus(Qt::TabFocusReason); }

  // Members are destroyed in reverse order, so the messages outlive the window and the two fields,
  // which the window owns as its children.
  ScriptedMessages messages;
  QWidget window;
  QLineEdit* other = nullptr;
  TKorvaneEdit* edit = nullptr;
};

TEST_F(KorvaneEditTest, ANewFieldHasTheInitialValues) {
  EXPECT_EQ(edit->EditMask(), "0");
  EXPECT_EQ(edit->RangeHigh(), "32767");
  EXPECT_EQ(edit->RangeLow(), "-32768");
  EXPECT_TRUE(edit->PopulateZeros());
  EXPECT_EQ(edit->DataType(), kDouble);
  EXPECT_FALSE(edit->LeaveBlank());
  EXPECT_FALSE(edit->IsCurrency());
  EXPECT_EQ(edit->LastGoodText(), "0");
  // One more than the length of the mask "0".
  EXPECT_EQ(edit->MaxLength(), 2);
  EXPECT_TRUE(messages.Texts().isEmpty());
}

struct MaskCase {
  const char* given;
  TDataType type;
  const char* mask;
  bool currency;
  const char* high;
  const char* low;
  QStringList messages;
};
const QString kOnlyValues = "Only values allowed for mask are 0,$, and .";
const QString kDollarFirst = "A $ can only be used at the beginning of the mask.";
const QString kOnePeriod = "Only one period allowed in the mask!!!";
// The digit places give the limits: "0000.00" becomes 9999.99 and its negative. A double mask
// without decimals keeps a bare point at the end, as in "99.", while an integer mask gives "99".
// The single "0" is special and takes the wide limits of its type. Each misplaced dollar gives a
// message and one about invalid characters follows, so "$0$0$" yields three; further points share
// one message.
const MaskCase kMasks[] = {
    {"0000.00", kDouble, "0000.00", false, "9999.99", "-9999.99", {}},
    {"$00.00", kDouble, "$00.00", true, "99.99", "-99.99", {}},
    {"000000", kDouble, "000000", false, "999999.", "-999999.", {}},
    {"0", kDouble, "0", false, "1.7E+0308", "-1.7E+0308", {}},
    {"0", kInteger, "0", false, "32767", "-32768", {}},
    {"000", kInteger, "000", false, "999", "-999", {}},
    {"00.00", kInteger, "00", false, "99", "-99", {}},  // cut without a message
    {"0a0", kDouble, "00", false, "99.", "-99.", {kOnlyValues}},
    {"0.0.0", kDouble, "0.00", false, "9.99", "-9.99", {kOnePeriod}},
    {"0$0", kDouble, "00", false, "99.", "-99.", {kDollarFirst, kOnlyValues}},
    {"$0$0$", kDouble, "$00", true, "99.", "-99.", {kDollarFirst, kDollarFirst, kOnlyValues}},
    {"0.0.0.0", kDouble, "0.000", false, "9.999", "-9.999", {kOnePeriod}},   // every further point goes
    {"x.y", kDouble, "0", false, "1.7E+0308", "-1.7E+0308", {kOnlyValues}},  // no digit place left
    {"$.00", kInteger, "$0", true, "9", "-9", {}},
};

TEST_F(KorvaneEditTest, MaskMistakesAreCorrectedWithTheirMessagesAndGiveTheRange) {
  for (const auto& c : kMasks) {
    edit->SetDataType(c.type);
    // Cleared between the two setters, so that just the messages about the mask are compared.
    messages.Clear();
    edit->SetEditMask(QString::fromLatin1(c.given));
    EXPECT_EQ(edit->EditMask(), c.mask) << c.given;
    EXPECT_EQ(edit->IsCurrency(), c.currency) << c.given;
    EXPECT_EQ(edit->RangeHigh(), c.high) << c.given;
    EXPECT_EQ(edit->RangeLow(), c.low) << c.given;
    // The limit counts the corrected mask, not the given one: "$0$0$" is cut to "$00" and allows 4
    // characters.
    EXPECT_EQ(edit->MaxLength(), QString::fromLatin1(c.mask).size() + 1) << c.given;
    EXPECT_EQ(messages.Texts(), c.messages) << c.given;
  }
}

TEST_F(KorvaneEditTest, ACurrencyMaskShowsADollarOnlyInAFieldWithoutAValue) {
  // An empty field and a plain "0" both count as having no value. The "12" stays without a dollar
  // even though the mask is a currency mask by then.
  for (const auto& [before, after] : {std::pair{"", "$0"}, {"0", "$0"}, {"12", "12"}}) {
    edit->setText(before);
    edit->SetEditMask("$00.00");
    EXPECT_EQ(edit->text(), after) << before;
  }
}

TEST_F(KorvaneEditTest, SwitchingToIntegerCutsTheMaskAndKeepsTheRange) {
  Setup("00.00", kDouble);
  edit->SetDataType(kInteger);
  EXPECT_EQ(edit->EditMask(), "00");
  // The limits are not worked out again when the type changes, so they still have the decimals of
  // the mask "00.00".
  EXPECT_EQ(edit->RangeHigh(), "99.99");
  EXPECT_EQ(edit->RangeLow(), "-99.99");
  EXPECT_EQ(messages.Texts(), QStringList{"Floating numbers not allowed for integer!"});

  messages.Clear();
  // The mask is already "00" here, so switching back and forth finds no point to cut and must stay
  // silent.
  edit->SetDataType(kInteger);
  edit->SetDataType(kDouble);
  edit->SetDataType(kInteger);
  EXPECT_TRUE(messages.Texts().isEmpty()) << "a mask without a point is not cut";
}

// Typed into an empty field just entered.
struct TypingCase {
  const char* name;
  const char* mask;
  TDataType type;
  const char* start;  // set before entering; entering selects it all
  const char* script;
  const char* text;
};
// Two rules decide most rows: no side of the point may get more digits than the mask has places,
// and a key that breaks this is dropped while the rest goes on. In "1234" with the caret behind
// the 1, a point would leave three decimals and is refused; behind the 2 it leaves two and gives
// "12.34". Selected text counts as gone before the check: "ELLSS9" on "12.34" selects "2." and the
// 9 makes it "1934".
const TypingCase kTyping[] = {
    {"four integer places", "0000.00", kDouble, "", "12345", "1234"},
    {"two decimal places", "0000.00", kDouble, "", ".567", ".56"},
    {"integer and decimals", "0000.00", kDouble, "", "12.345", "12.34"},
    {"minus at the start", "0000.00", kDouble, "", "-12", "-12"},
    {"the sign is not a place", "0000.00", kDouble, "", "-12345", "-1234"},
    {"minus after a digit", "0000.00", kDouble, "", "1-2", "12"},
    {"minus in front of digits", "0000.00", kDouble, "", "12H-", "-12"},
    {"minus in the middle", "0000.00", kDouble, "", "12L-", "12"},
    {"no second minus", "0000.00", kDouble, "", "-5H-", "-5"},
    {"minus replacing a selected minus", "0000.00", kDouble, "-5", "-", "-"},
    {"letters and spaces", "0000.00", kDouble, "", "1a b2$,", "12"},
    {"no point in an integer field", "000", kInteger, "", "1.5", "15"},
    {"integer field with sign", "000", kInteger, "", "-9999", "-999"},
    {"a point at the end of a mask without decimals", "00", kDouble, "", "1.5", "1."},
    {"no second point", "0000.00", kDouble, "", "1.2.3", "1.23"},
    {"typing replaces the selection", "0000.00", kDouble, "1234.56", "7", "7"},
    {"a point replacing the selected point", "0000.00", kDouble, "12.34", "ELLS.", "12.34"},
    {"a digit replacing a selection with the point", "0000.00", kDouble, "12.34", "ELLSS9", "1934"},
    {"a point beside the point", "0000.00", kDouble, "12.34", "ELL.", "12.34"},
    {"digit before a full integer part", "0000.00", kDouble, "1234.5", "H9", "1234.5"},
    {"digit after full decimals", "0000.00", kDouble, "12.34", "E5", "12.34"},
    {"digit after free decimals", "0000.00", kDouble, "12.3", "E4", "12.34"},
    {"digit before a free integer part", "0000.00", kDouble, "123.4", "H9", "9123.4"},
    {"a point leaving too many decimals", "0000.00", kDouble, "1234", "HR.", "1234"},
    {"a point leaving few enough decimals", "0000.00", kDouble, "1234", "HRR.", "12.34"},
    {"the mask of one place", "0", kDouble, "", "12", "1"},
};

TEST_F(KorvaneEditTest, TheKeyFilterTakesOnlyWhatFitsTheMask) {
  for (const auto& c : kTyping) {
    // Leaving can fail: the row that ends in a lone minus does not convert, so the field keeps the
    // focus and the Enter below changes nothing. The row after it must therefore start empty,
    // because no new entry selects its text.
    Leave();
    Setup(c.mask, c.type);
    edit->setText(c.start);
    Enter();
    ASSERT_TRUE(edit->hasFocus()) << c.name;
    Type(edit, c.script);
    EXPECT_EQ(edit->text(), c.text) << c.name;
  }
  // An empty text leaves as zero, which is inside the limits, so the last Leave adds no message.
  edit->setText("");
  Leave();
  EXPECT_TRUE(messages.Texts().isEmpty());
}

TEST_F(KorvaneEditTest, BackspaceEnterAndEditingKeysPass) {
  Setup("0000.00", kDouble);
  edit->setText("");
  Enter();
  // Two backspaces reduce 123 to 1, and the 4 is appended.
  Type(edit, "123BB4");
  EXPECT_EQ(edit->text(), "14");
  QSignalSpy returned(edit, &QLineEdit::returnPressed);
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(returned.count(), 1);
  // With Ctrl held, the A is a command and must not be dropped as a letter.
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(edit->selectedText(), "14") << "select all still works";
}

struct RollbackCase {
  const char* name;
  const char* start;
  const char* script;
  const char* text;
};
// Losing the point joins both sides into one run of digits. With four integer places, "1234.5" may
// become "12345", one digit too many, but "1234.56" would become "123456", two too many, and is
// put back. Backspace behind the point and Delete in front of it are treated alike.
const RollbackCase kRollbacks[] = {
    {"backspace over the point of a full field", "1234.56", "ELLB", "1234.56"},
    {"delete of the point of a full field", "1234.56", "ELLLX", "1234.56"},
    {"the digits still fit without the point", "12.34", "ELLB", "1234"},
    {"one digit more than the places", "1234.5", "ELB", "12345"},
    {"deleting a digit", "1234.56", "EB", "1234.5"},
};

TEST_F(KorvaneEditTest, TakingThePointAwayRollsBackWhenTooManyDigitsWouldBeLeft) {
  for (const auto& c : kRollbacks) {
    // The "12345" of one row is above 9999.99, so leaving fails and the focus stays in the field.
    // The rows work either way, since each script begins with End and does not depend on the
    // selection made on entering.
    Leave();
    Setup("0000.00", kDouble);
    edit->setText(c.start);
    Enter();
    // Created after entering, so that it counts the changes made by the script alone. Even an edit
    // that is rolled back must emit at least once.
    QSignalSpy changed(edit, &TKorvaneEdit::Changed);
    Type(edit, c.script);
    EXPECT_EQ(edit->text(), c.text) << c.name;
    // The remembered text must follow each accepted edit, because it is what the next rollback
    // restores. The point flag must agree with the text after a rollback as well.
    EXPECT_EQ(edit->LastGoodText(), c.text) << c.name;
    EXPECT_EQ(edit->HasPoint(), edit->text().contains('.')) << c.name;
    EXPECT_GE(changed.count(), 1) << c.name;
  }
  Leave();
  messages.Clear();
}

TEST_F(KorvaneEditTest, AValueSetByTheProgramIsShownEvenWhereAnEditWouldRollBack) {
  Setup("0000.00", kDouble);
  edit->setText("12.50");
  // Going from "12.50" to six digits without a point is the very change that is undone when a user
  // makes it. Set by the program it must stay, and it becomes the new text to roll back to.
  edit->SetAsInteger(123456);
  EXPECT_EQ(edit->text(), "123456");
  EXPECT_EQ(edit->LastGoodText(), "123456");
}

TEST_F(KorvaneEditTest, EnteringSelectsAllAndTakesTheDollarOff) {
  Setup("$00.00", kDouble);
  edit->SetAsFloat(3);
  EXPECT_EQ(edit->text(), "$3.00");
  Enter();
  // The dollar is display only: it goes on entering, so the selection covers just the number, and
  // returns on leaving.
  EXPECT_EQ(edit->text(), "3.00");
  EXPECT_EQ(edit->selectedText(), "3.00");
  Leave();
  EXPECT_EQ(edit->text(), "$3.00");
  EXPECT_FALSE(edit->hasSelectedText());
}

struct ExitCase {
  const char* name;
  const char* mask;
  TDataType type;
  bool leaveBlank;
  bool populateZeros;
  const char* script;  // typed into the emptied field
  const char* text;    // after leaving
};
// Leaving first turns an empty text into zero, then fills the decimals up to the mask, then puts
// the dollar in front. A zero is added before a point only where the point is the first character,
// so ".5" becomes "0.50" but "-.5" becomes "-.50". Without PopulateZeros an empty field still
// becomes "0", but nothing is filled.
const ExitCase kExits[] = {
    {"decimals filled", "0000.00", kDouble, false, true, "12.5", "12.50"},
    {"a point without decimals", "0000.00", kDouble, false, true, "12.", "12.00"},
    {"a leading point", "0000.00", kDouble, false, true, ".5", "0.50"},
    {"no point", "0000.00", kDouble, false, true, "7", "7.00"},
    {"empty becomes zero", "0000.00", kDouble, false, true, "", "0.00"},
    {"empty stays empty with LeaveBlank", "0000.00", kDouble, true, true, "", ""},
    {"a value with LeaveBlank", "0000.00", kDouble, true, true, "1", "1.00"},
    {"no fill without PopulateZeros", "0000.00", kDouble, false, false, "12.5", "12.5"},
    {"empty without PopulateZeros", "0000.00", kDouble, false, false, "", "0"},
    {"currency", "$00.00", kDouble, false, true, "3", "$3.00"},
    {"empty currency", "$00.00", kDouble, false, true, "", "$0.00"},
    {"integer field", "000", kInteger, false, true, "", "0"},
    {"the high limit", "0000.00", kDouble, false, true, "9999.99", "9999.99"},
    {"the low limit", "0000.00", kDouble, false, true, "-9999.99", "-9999.99"},
    {"negative", "0000.00", kDouble, false, true, "-.5", "-.50"},
};

TEST_F(KorvaneEditTest, LeavingFillsTheDecimalsAndAnnouncesTheExit) {
  for (const auto& c : kExits) {
    Setup(c.mask, c.type);
    // Both flags are set for each row, because they stay as the previous row left them.
    edit->SetLeaveBlank(c.leaveBlank);
    edit->SetPopulateZeros(c.populateZeros);
    edit->setText("");
    Enter();
    Type(edit, c.script);
    QSignalSpy exited(edit, &TKorvaneEdit::Exited);
    Leave();
    EXPECT_EQ(edit->text(), c.text) << c.name;
    EXPECT_TRUE(other->hasFocus()) << c.name;
    // A field left blank on purpose has no value to announce, so Exited is not emitted. The same
    // flag with a typed value emits it as usual.
    const bool blank = c.leaveBlank && !*c.script;
    EXPECT_EQ(exited.count(), blank ? 0 : 1) << c.name;
    EXPECT_FALSE(edit->hasSelectedText()) << c.name;
    EXPECT_TRUE(messages.Texts().isEmpty()) << c.name << ": " << messages.Texts().join('|').toStdString();
  }
}

struct RangeCase {
  const char* name;
  const char* mask;
  TDataType type;
  const char* low;  // nullptr: as the mask gives it
  const char* high;
  const char* text;  // set by the program, then the field is entered and left
  QString message;
  TMsgKind kind;
};
// The first row must stay first: it has no mask and relies on the limits of a new field, which the
// masks of the later rows replace. A text that does not convert is told as an error, a number
// outside the limits as a plain message. A limit that is not a number is reported just like a bad
// text.
const RangeCase kRanges[] = {
    {"above the limits of a new field", nullptr, kDouble, nullptr, nullptr, "40000",
     "The number must be between -32768 and 32767.", TMsgKind::Plain},
    {"below the mask's limits", "0000.00", kDouble, nullptr, nullptr, "-10000",
     "The number must be between -9999.99 and 9999.99.", TMsgKind::Plain},
    {"below a low limit of the form", "0000.00", kDouble, "10", nullptr, "9.99",
     "The number must be between 10 and 9999.99.", TMsgKind::Plain},
    {"an empty field below the low limit", "00", kInteger, "1", "99", "", "The number must be between 1 and 99.",
     TMsgKind::Plain},
    {"whole numbers in an integer field", "000", kInteger, "0", "100", "101", "The number must be between 0 and 100.",
     TMsgKind::Plain},
    {"a lone minus", "0000.00", kDouble, nullptr, nullptr, "-", "'-' is not a valid floating point value",
     TMsgKind::Error},
    {"a lone point", "0000.00", kDouble, nullptr, nullptr, ".", "'.' is not a valid floating point value",
     TMsgKind::Error},
    {"a pasted word", "000", kInteger, nullptr, nullptr, "abc", "'abc' is not a valid integer value", TMsgKind::Error},
    {"decimals in an integer field", "000", kInteger, nullptr, nullptr, "1.5", "'1.5' is not a valid integer value",
     TMsgKind::Error},
    {"a limit that is not a number", "000", kInteger, "low", nullptr, "5", "'low' is not a valid integer value",
     TMsgKind::Error},
};

TEST_F(KorvaneEditTest, AValueOutsideTheRangeIsToldAndKeepsTheFocus) {
  for (const auto& c : kRanges) {
    edit->SetDataType(c.type);
    // Setting the mask replaces both limits, so those of the row have to come after it. This also
    // removes the limits of the previous row.
    if (c.mask) edit->SetEditMask(c.mask);
    if (c.low) edit->SetRangeLow(c.low);
    if (c.high) edit->SetRangeHigh(c.high);
    edit->setText(c.text);
    // Dropped here are the messages of the setup, such as the one for changing to integer while
    // the mask "0000.00" of the row before is still set.
    messages.Clear();
    Enter();
    QSignalSpy exited(edit, &TKorvaneEdit::Exited);
    Leave();
    // Checked with ASSERT, because the next lines index the first message.
    ASSERT_EQ(messages.Shown().size(), 1u) << c.name;
    EXPECT_EQ(messages.Shown()[0].text, c.message) << c.name;
    EXPECT_EQ(messages.Shown()[0].kind, c.kind) << c.name;
    EXPECT_TRUE(edit->hasFocus()) << c.name;
    EXPECT_FALSE(other->hasFocus()) << c.name;
    EXPECT_EQ(exited.count(), 0) << c.name;
    // An empty text has become "0" before the check, and that is what was found too low. The other
    // texts come back unchanged, without filled decimals.
    EXPECT_EQ(edit->text(), *c.text ? c.text : "0") << c.name << ": the text stays for correction";
    EXPECT_EQ(edit->selectedText(), edit->text()) << c.name << ": selected for retyping";

    // Corrected, the field can be left.
    edit->setText("");
    // LeaveBlank lets the empty field go without a range check; otherwise its zero would fail
    // again where the low limit is 1 or 10. It is switched off afterwards, since the row with the
    // empty text needs the check.
    edit->SetLeaveBlank(true);
    Leave();
    EXPECT_TRUE(other->hasFocus()) << c.name;
    edit->SetLeaveBlank(false);
  }
}

TEST_F(KorvaneEditTest, TheFocusReturningFromAFailedExitDoesNotLeaveTheNextField) {
  auto* next = new TKorvaneEdit(&window);
  window.layout()->addWidget(next);
  next->show();
  // The new field must be one that cannot be left: its empty text counts as zero, below 5. If the
  // returning focus ran its exit check, a second message would show.
  next->SetRangeLow("5");  // its empty text would fail its own check
  next->setText("");
  QSignalSpy nextExited(next, &TKorvaneEdit::Exited);
  edit->setText("40000");
  Enter();
  // The next field gets the focus for a moment, then the failed check of the first one takes it
  // back.
  next->setFocus(Qt::TabFocusReason);
  EXPECT_TRUE(edit->hasFocus());
  EXPECT_EQ(messages.Texts(), QStringList{"The number must be between -32768 and 32767."});
  EXPECT_EQ(nextExited.count(), 0);
  // Still empty and not "0", so the exit handling of the next field did not run at all.
  EXPECT_EQ(next->text(), "");
}

TEST_F(KorvaneEditTest, AnotherWindowTakingTheFocusNeitherLeavesNorEntersTheField) {
  Setup("0000.00", kDouble);
  // The value is above 9999.99 on purpose, so an exit check during the window switch would give
  // itself away with a message.
  edit->setText("40000");
  Enter();
  QSignalSpy exited(edit, &TKorvaneEdit::Exited);
  QWidget popup;
  popup.show();
  QApplication::setActiveWindow(&popup);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&popup));
  popup.close();
  QApplication::setActiveWindow(&window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  EXPECT_TRUE(messages.Texts().isEmpty()) << "no exit check on a window switch";
  EXPECT_EQ(edit->text(), "40000");
  EXPECT_EQ(exited.count(), 0);
  // A real move to the other field must still be handled after the switch, with the decimals
  // filled and the exit announced once.
  edit->setText("1");
  Leave();
  EXPECT_EQ(exited.count(), 1);
  EXPECT_EQ(edit->text(), "1.00");
}

// With the real message box the field must have the focus again once the box
// is closed, and the box must not start a second check of its own.
TEST_F(KorvaneEditTest, WithAMessageBoxTheFocusIsBackInTheFieldAfterTheBox) {
  // Real boxes replace the scripted messages until the end of the test.
  GuiMessages gui;
  TScopedMessages scoped(gui);
  auto* next = new TKorvaneEdit(&window);
  window.layout()->addWidget(next);
  next->show();
  next->SetRangeLow("5");
  next->setText("");
  QStringList boxes;
  // The box blocks inside the setFocus call below, but timers keep running in its event loop. The
  // timer therefore has to be started before the focus moves, or nobody would close the box.
  auto* poll = new QTimer(&window);
  poll->setInterval(5);
  QObject::connect(poll, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    boxes << box->text();
    box->accept();
  });
  poll->start();
  edit->setText("40000");
  Enter();
  next->setFocus(Qt::TabFocusReason);
  // Gives late focus events time to arrive while the timer still runs, so that a second box would
  // be closed and recorded too.
  QTest::qWait(50);
  poll->stop();
  // The box took the activation. The window has to be active again before the focus of its field
  // can be asked for.
  QApplication::setActiveWindow(&window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  EXPECT_EQ(boxes, QStringList{"The number must be between -32768 and 32767."});
  EXPECT_TRUE(edit->hasFocus());
  EXPECT_EQ(next->text(), "");
}

struct FloatReadCase {
  const char* mask;
  const char* text;
  double value;
  QString message;
};
// Texts still being typed, such as a lone "-" or "$", read as zero without a message. A dollar in
// front of digits is dropped only under a currency mask: "$3.00" gives 3 with "$00.00", while "$3"
// under "0000.00" gives 0 and an error.
const FloatReadCase kFloatReads[] = {
    {"$00.00", "$3.00", 3, {}},
    {"$00.00", "3.00", 3, {}},
    {"$00.00", "$", 0, {}},
    {"0000.00", "", 0, {}},
    {"0000.00", "-", 0, {}},
    {"0000.00", "$", 0, {}},
    {"0000.00", "-12.5", -12.5, {}},
    {"0000.00", "12.", 12, {}},
    {"0000.00", "abc", 0, "Error Occured trying to convert string: 'abc to Float."},
    {"0000.00", "$3", 0, "Error Occured trying to convert string: '$3 to Float."},
    {"0000.00", "1-2", 0, "Error Occured trying to convert string: '1-2 to Float."},
};

TEST_F(KorvaneEditTest, GetAsFloatReadsTheTextAndTellsWhatDoesNotConvert) {
  for (const auto& c : kFloatReads) {
    Setup(c.mask, kDouble);
    edit->setText(c.text);
    EXPECT_EQ(edit->GetAsFloat(), c.value) << c.mask << " " << c.text;
    EXPECT_EQ(messages.Texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message}) << c.text;
    if (!c.message.isEmpty()) {
      EXPECT_EQ(messages.Shown()[0].kind, TMsgKind::Error);
    }
  }
}

struct IntegerReadCase {
  const char* mask;
  const char* text;
  int32_t value;
  QString message;
};
// The result has 32 bits, so 2147483647 is the last value that reads, and one more gives 0 and an
// error, although ten places let it be entered.
const IntegerReadCase kIntegerReads[] = {
    {"000", "123", 123, {}},
    {"000", "-45", -45, {}},
    {"000", "", 0, {}},
    {"000", "-", 0, {}},
    {"$000", "$12", 12, {}},
    {"$000", "$", 0, {}},
    {"0000000000", "2147483647", 2147483647, {}},
    {"0000000000", "2147483648", 0, "Error Occured trying to convert String: '2147483648 to Integer."},
    {"000", "12.5", 0, "Error Occured trying to convert String: '12.5 to Integer."},
    {"000", "$12", 0, "Error Occured trying to convert String: '$12 to Integer."},
};

TEST_F(KorvaneEditTest, GetAsIntegerReadsTheTextAndTellsWhatDoesNotConvert) {
  for (const auto& c : kIntegerReads) {
    Setup(c.mask, kInteger);
    edit->setText(c.text);
    EXPECT_EQ(edit->GetAsInteger(), c.value) << c.mask << " " << c.text;
    EXPECT_EQ(messages.Texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message}) << c.text;
  }
}

struct FloatWriteCase {
  const char* mask;
  bool populateZeros;
  double value;
  const char* text;
};
// A value wider than the mask, set by the program, is shown whole.
const FloatWriteCase kFloatWrites[] = {
    {"0000.00", true, 12.5, "12.50"},   {"0000.00", true, 0, "0.00"}, {"0000.00", true, 0.125, "0.125"},
    {"0000.00", false, 12.5, "12.5"},   {"$00.00", true, 3, "$3.00"}, {"$00.00", true, 0.5, "$0.50"},
    {"000000", true, 123456, "123456"}, {"0", true, 1e20, "1E20"},    {"0", true, -0.1, "-0.1"},
};

TEST_F(KorvaneEditTest, SetAsFloatShowsTheValueWithItsDecimals) {
  for (const auto& c : kFloatWrites) {
    Setup(c.mask, kDouble);
    edit->SetPopulateZeros(c.populateZeros);
    // The value becomes its shortest text and is then filled, never cut: 12.5 gives "12.50" with
    // two decimal places, but 0.125 keeps all three. Exponent forms such as "1E20" stay as they
    // are.
    edit->SetAsFloat(c.value);
    EXPECT_EQ(edit->text(), c.text) << c.mask << " " << c.value;
  }
  EXPECT_TRUE(messages.Texts().isEmpty());
}

TEST_F(KorvaneEditTest, SetAsFloatOfAValueWithoutATextTellsAndKeepsTheText) {
  Setup("0000.00", kDouble);
  edit->setText("1.00");
  // Neither value has a decimal text. The field must keep "1.00" and not show a zero that could
  // pass for a real amount.
  for (double v : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    messages.Clear();
    edit->SetAsFloat(v);
    EXPECT_EQ(edit->text(), "1.00");
    ASSERT_EQ(messages.Texts(), QStringList{"An Error occurred trying to convert the number to a string."});
    EXPECT_EQ(messages.Shown()[0].kind, TMsgKind::Error);
  }
}

TEST_F(KorvaneEditTest, SetAsIntegerShowsTheValue) {
  Setup("$000", kInteger);
  edit->SetAsInteger(12);
  EXPECT_EQ(edit->text(), "$12");
  // The dollar shown by the setter must not disturb reading the value back.
  EXPECT_EQ(edit->GetAsInteger(), 12);
  Setup("000", kInteger);
  edit->SetAsInteger(-5);
  EXPECT_EQ(edit->text(), "-5");
  EXPECT_TRUE(messages.Texts().isEmpty());
}

TEST_F(KorvaneEditTest, TheLengthLimitHoldsForTypingOnly) {
  Setup("000000", kDouble);
  // Set after the mask, because the mask sets a length limit of its own, here 7.
  edit->SetMaxLength(3);
  edit->setText("");
  Enter();
  Type(edit, "12345");
  EXPECT_EQ(edit->text(), "123");
  // Six digits go in despite the limit of 3, so a value from the program is not cut short.
  edit->SetAsFloat(123456);
  EXPECT_EQ(edit->text(), "123456");
  edit->setText("");
  Leave();
}

}  // namespace
