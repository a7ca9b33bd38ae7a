#include <QDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "CommFormsTestSupport.h"
#include "comm/CommLog.h"
#include "framework/forms/EcrPrgSlctFmU.h"
#include "platform/db/Table.h"

namespace {

using CommunicateTest = CommFormsTest;

const QString kCom1 = QStringLiteral("Direct to COM1");

void SetSwitch(const QString& id, const QString& type, int32_t number) {
  std::unique_ptr<tMachine> machine = GetMachine(id);
  machine->SetSwitchType(type);
  machine->SetSwitchNumber(number);
  machine->Update();
}

TfrmCommunicate* OnlyForm() {
  const QList<TfrmCommunicate*> forms = CommunicateForms();
  return forms.size() == 1 ? forms.first() : nullptr;
}

QString CommLogResult() {
  std::unique_ptr<TTable> table = OpenCommLogTable();
  QString result;
  for (table->First(); !table->Eof(); table->Next()) result = table->FieldByName(QStringLiteral("Result")).AsString();
  return result;
}

TEST(CommunicatePlacement, StandsByThePortsPlaceInTheQueueList) {
  struct TCase {
    int queueIndex;
    QPoint at;
  };
  // (1024 - 324) / 2 = 350; (768 - 600) / 2 = 84.
  const TCase cases[] = {{0, {116, 84}}, {1, {584, 84}}, {2, {350, 84}}, {3, {116, 84}}, {-1, {350, 84}}};
  for (const TCase& c : cases)
    EXPECT_EQ(TfrmCommunicate::Placement(c.queueIndex, QSize(1024, 768)), c.at) << c.queueIndex;
}

TEST_F(CommunicateTest, TheWindowShowsTheLogLightsAndButtonsAndGoesWithItsSession) {
  AddMachine(QStringLiteral("A"));
  SetSwitch(QStringLiteral("A"), QStringLiteral("4 Port"), 2);
  bool sentAtLogon = false;
  FakeScript().onCall = [&](TdmCommFake&, const TFakeCall& call) {
    // The switch box's strings have just gone out.
    if (call.what == QLatin1StringView("LogOn") && OnlyForm())
      sentAtLogon = OnlyForm()->Lights()->Lit(TStatusLights::Txd);
  };
  FakeScript().actions = {TFakeOutcome::Silent};
  Queue(QStringLiteral("A"), QStringLiteral("shown"));
  History().StartNextPending(kCom1);
  ASSERT_TRUE(PumpUntil([] { return FakeScript().Count(QStringLiteral("SendPrg")) == 1; }));

  TfrmCommunicate* form = OnlyForm();
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(sentAtLogon);
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(form->windowTitle(), "Communicating with: A");
  EXPECT_FALSE(form->windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_TRUE(form->windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_TRUE(form->windowFlags() & Qt::WindowMaximizeButtonHint);
  const QString log = form->mmoProgress()->toPlainText();
  for (const char* line : {" Initiating Communications", " Using Direct to COM1", "CTS: OFF  DSR: OFF  DCD: OFF"})
    EXPECT_TRUE(log.contains(QLatin1StringView(line))) << line;
  EXPECT_EQ(log.split(QLatin1Char('\n')), ComCtrl().Session(1)->Form()->LogLines());
  EXPECT_TRUE(form->btnCancel()->isEnabled());
  EXPECT_TRUE(form->btnCancelAll()->isEnabled());

  // Bytes from the register light RXD; the window does not close by hand.
  com1.Send("x");
  EXPECT_TRUE(PumpUntil([form] { return form->Lights()->Lit(TStatusLights::Rxd); }));
  EXPECT_FALSE(form->close());
  EXPECT_TRUE(form->isVisible());

  form->btnCancelAll()->click();
  EXPECT_FALSE(form->btnCancel()->isEnabled());
  ASSERT_TRUE(RunQueue());
  EXPECT_EQ(Finished(QStringLiteral("shown"))->Status, kHisUserCancel);
  EXPECT_EQ(CommLogResult(), "User Cancel");
  DeleteLater();
  EXPECT_TRUE(CommunicateForms().isEmpty());
}

TEST_F(CommunicateTest, CancelEndsTheItemAndTheSessionGoesOnWithTheNext) {
  AddMachine(QStringLiteral("A"));
  FakeScript().actions = {TFakeOutcome::Silent, TFakeOutcome::Success};
  Queue(QStringLiteral("A"), QStringLiteral("first"));
  Queue(QStringLiteral("A"), QStringLiteral("second"));
  History().StartNextPending(kCom1);
  ASSERT_TRUE(PumpUntil([] { return FakeScript().Count(QStringLiteral("SendPrg")) == 1; }));
  TfrmCommunicate* form = OnlyForm();
  ASSERT_NE(form, nullptr);
  form->btnCancel()->click();
  ASSERT_TRUE(RunQueue());
  EXPECT_EQ(Finished(QStringLiteral("first"))->Status, kHisUserCancel);
  EXPECT_EQ(Finished(QStringLiteral("second"))->Status, kHisSuccessful);
  EXPECT_EQ(FakeScript().Count(QStringLiteral("SendPrg")), 2);
  QFile text(Places::CommErrorFile());
  ASSERT_TRUE(text.open(QIODevice::ReadOnly));
  EXPECT_TRUE(QString::fromLocal8Bit(text.readAll()).contains(QStringLiteral(" Cancelling Department")));
}

TEST_F(CommunicateTest, PrintPrintsTheProgressLogOnTheDefaultPrinter) {
  AddMachine(QStringLiteral("A"));
  FakeScript().actions = {TFakeOutcome::Silent};
  Queue(QStringLiteral("A"), QStringLiteral("printed"));
  History().StartNextPending(kCom1);
  ASSERT_TRUE(PumpUntil([] { return FakeScript().Count(QStringLiteral("SendPrg")) == 1; }));
  TfrmCommunicate* form = OnlyForm();
  ASSERT_NE(form, nullptr);
  form->btPrint()->click();
  EXPECT_GT(QFileInfo(PdfPath()).size(), 0);
  const QString pdf = PdfText(PdfPath());
  if (HavePdfToText()) {
    EXPECT_TRUE(pdf.contains(QStringLiteral("Initiating Communications"))) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains(QStringLiteral("Using Direct to COM1")));
  }
  form->btnCancelAll()->click();
  ASSERT_TRUE(RunQueue());
  EXPECT_TRUE(messages.Shown().empty());
}

// The check for an idle line cancels the selector its own session offers,
// and leaves a window of the user open.
TEST_F(CommunicateTest, TheIdleCheckCancelsOnlyTheSelectorsOfItsOwnSession) {
  AddMachine(QStringLiteral("A"));
  QDialog userWindow;
  userWindow.setWindowTitle(QStringLiteral("The user's own"));
  userWindow.show();
  Queue(QStringLiteral("A"), QStringLiteral("Send a Prog"));
  bool selectorSeen = false;
  WhenModal([&](QWidget* modal) {
    selectorSeen = qobject_cast<TfmEcrPrgSlct*>(modal) != nullptr;
    TCommWindow* window = ComCtrl().Session(1)->Form();
    window->NoActivityTimerTimer();
    window->NoActivityTimerTimer();
    // Not cancelled by the check: the test must not hang.
    if (modal->isVisible()) static_cast<QDialog*>(modal)->reject();
  });
  History().StartNextPending(kCom1);
  ASSERT_TRUE(RunQueue());
  EXPECT_TRUE(selectorSeen);
  EXPECT_TRUE(userWindow.isVisible());
  EXPECT_EQ(Finished(QStringLiteral("Send a Prog"))->Status, kHisSuccessful);
  QFile text(Places::CommErrorFile());
  ASSERT_TRUE(text.open(QIODevice::ReadOnly));
  EXPECT_TRUE(QString::fromLocal8Bit(text.readAll()).contains(QStringLiteral(" No Activity. Closing\r\n\r\n")));
}

// A session that starts while the user answers a question, and the selector
// it offers by itself after its item, leave the keyboard with the question:
// the Enter meant for it answers it, and the selector waits for its turn.
TEST_F(CommunicateTest, WhatASessionOpensByItselfLeavesTheKeyboardWithTheQuestionBeingAnswered) {
  AddMachine(QStringLiteral("A"));
  Queue(QStringLiteral("A"), QStringLiteral("Send a Prog"));
  QMessageBox question(QMessageBox::Question, QStringLiteral("Confirm"),
                       QStringLiteral("A communication session is still running.\nEnd every session and exit?"),
                       QMessageBox::Yes | QMessageBox::No);
  question.setDefaultButton(QMessageBox::Yes);
  bool offered = false;
  bool keyboardKept = false;
  bool sessionWindowShown = false;
  bool selectorStayed = false;
  QTimer watch;
  watch.setInterval(2);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    TfmEcrPrgSlct* selector = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* s = qobject_cast<TfmEcrPrgSlct*>(top); s && s->isVisible()) selector = s;
    if (!selector) return;
    watch.stop();
    offered = true;
    // Once the window that came has settled, the user presses Enter where
    // the keyboard is.
    QTimer::singleShot(0, selector, [&, selector] {
      QTimer::singleShot(0, selector, [&, selector] {
        sessionWindowShown = OnlyForm() && OnlyForm()->isVisible();
        keyboardKept = QGuiApplication::focusWindow() == question.windowHandle();
        if (QWindow* focus = QGuiApplication::focusWindow()) QTest::keyClick(focus, Qt::Key_Return);
        selectorStayed = selector->isVisible();
        if (question.isVisible()) question.done(QMessageBox::No);
        if (selector->isVisible()) selector->btnCancelClick();
      });
    });
  });
  watch.start();
  // The user is at the question when the queue starts the session.
  QTimer::singleShot(0, &question, [&question] {
    question.activateWindow();
    QTimer::singleShot(0, [] { History().StartNextPending(kCom1); });
  });
  question.exec();
  ASSERT_TRUE(RunQueue());
  EXPECT_TRUE(offered);
  EXPECT_TRUE(sessionWindowShown);
  EXPECT_TRUE(keyboardKept);
  EXPECT_EQ(question.clickedButton(), question.button(QMessageBox::Yes));
  EXPECT_TRUE(selectorStayed);
  EXPECT_EQ(Finished(QStringLiteral("Send a Prog"))->Status, kHisSuccessful);
  EXPECT_EQ(FakeScript().Count(QStringLiteral("SendPrg")), 1);
}

// The user types in a window of their own while the session reads: the
// selector the session offers after its item comes without the keyboard,
// and the keys typed meanwhile reach the user's window.
TEST_F(CommunicateTest, TheSelectorOfferedAfterAnItemLeavesTheKeyboardWithTheWindowBeingTypedIn) {
  AddMachine(QStringLiteral("A"));
  Queue(QStringLiteral("A"), QStringLiteral("Send a Prog"));
  QWidget userWindow;
  userWindow.setWindowTitle(QStringLiteral("The user's own"));
  auto* edit = new QLineEdit(&userWindow);
  FakeScript().onCall = [&](TdmCommFake&, const TFakeCall& call) {
    if (call.what != QLatin1StringView("SendPrg")) return;
    // Mid-item, the user goes to their own window and types there.
    userWindow.show();
    userWindow.activateWindow();
    edit->setFocus();
    QTest::qWaitForWindowActive(&userWindow);
  };
  bool offered = false;
  bool keyboardKept = false;
  QTimer watch;
  watch.setInterval(2);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    TfmEcrPrgSlct* selector = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* s = qobject_cast<TfmEcrPrgSlct*>(top); s && s->isVisible()) selector = s;
    if (!selector) return;
    watch.stop();
    offered = true;
    QTimer::singleShot(0, selector, [&, selector] {
      QTimer::singleShot(0, selector, [&, selector] {
        keyboardKept = QApplication::activeWindow() == &userWindow;
        if (QWidget* focus = QApplication::focusWidget()) QTest::keyClicks(focus, QStringLiteral("abc"));
        selector->btnCancelClick();
      });
    });
  });
  watch.start();
  History().StartNextPending(kCom1);
  ASSERT_TRUE(RunQueue());
  EXPECT_TRUE(offered);
  EXPECT_TRUE(keyboardKept);
  EXPECT_EQ(edit->text(), QStringLiteral("abc"));
  EXPECT_EQ(Finished(QStringLiteral("Send a Prog"))->Status, kHisSuccessful);
}

// A deferred retry runs in a session of its own: its window shows the lines
// of the earlier attempt above its own, so what went wrong then (a device
// that went away, a register that did not answer) stays in view; its own
// log keeps only its own lines. A long line wraps in the window.
TEST_F(CommunicateTest, ARetrysWindowKeepsTheEarlierAttemptsLinesAndWrapsLongOnes) {
  AddMachine(QStringLiteral("A"));
  Retries(0, 2, 1);
  FakeScript().actions = {TFakeOutcome::Failure};
  QString shownAtRetry;
  QStringList ownAtRetry;
  bool wrapped = false;
  FakeScript().onCall = [&](TdmCommFake& link, const TFakeCall& call) {
    if (call.what != QLatin1StringView("SendPrg")) return;
    TfrmCommunicate* form = OnlyForm();
    if (FakeScript().Count(QStringLiteral("SendPrg")) == 1) {
      link.LogMemo()->AddLine(QStringLiteral("07:00:00  <Comm. Error 0: the device of serial port /dev/ttyUSB0 "
                                             "(COM1) went away> "));
      return;
    }
    shownAtRetry = form ? form->mmoProgress()->toPlainText() : QString();
    ownAtRetry = form && form->Window() ? form->Window()->LogLines() : QStringList();
    wrapped = form && form->mmoProgress()->horizontalScrollBar()->maximum() == 0;
  };
  Queue(QStringLiteral("A"), QStringLiteral("retried"));
  History().StartNextPending(kCom1);
  ASSERT_TRUE(RunQueue());
  ASSERT_EQ(FakeScript().Count(QStringLiteral("SendPrg")), 2);
  EXPECT_TRUE(shownAtRetry.contains(QStringLiteral("went away"))) << shownAtRetry.toStdString();
  EXPECT_TRUE(shownAtRetry.contains(QStringLiteral("--- Session of "))) << shownAtRetry.toStdString();
  EXPECT_FALSE(ownAtRetry.join('\n').contains(QStringLiteral("went away")));
  EXPECT_TRUE(wrapped);
  EXPECT_EQ(Finished(QStringLiteral("retried"))->Status, kHisSuccessWithRetry);
}

// The last stage ends the session through the session manager first: the
// event is finished, the line freed, the row written; then the window goes.
// A window of the user in front stays open.
TEST_F(CommunicateTest, TheIdleChecksLastStageEndsTheSessionThenItsWindow) {
  AddMachine(QStringLiteral("A"));
  // The first stage's failure retries the item on the same logon.
  Retries(2, 0);
  FakeScript().actions = {TFakeOutcome::Silent, TFakeOutcome::Silent};
  int outcome = 0;
  Queue(QStringLiteral("A"), QStringLiteral("idle"), 0, [&outcome](void*, int32_t result) { outcome = result; });
  History().StartNextPending(kCom1);
  ASSERT_TRUE(PumpUntil([] { return FakeScript().Count(QStringLiteral("SendPrg")) == 1; }));
  TCommWindow* window = ComCtrl().Session(1)->Form();

  QWidget userWindow;
  userWindow.setWindowTitle(QStringLiteral("The user's own"));
  userWindow.show();
  userWindow.activateWindow();
  window->NoActivityTimerTimer();
  window->NoActivityTimerTimer();
  ASSERT_TRUE(PumpUntil([] { return FakeScript().Count(QStringLiteral("SendPrg")) == 2; }));
  ASSERT_NE(ComCtrl().Session(1), nullptr);
  EXPECT_TRUE(userWindow.isVisible());
  window->NoActivityTimerTimer();

  ASSERT_TRUE(RunQueue());
  EXPECT_TRUE(userWindow.isVisible());
  EXPECT_EQ(Finished(QStringLiteral("idle"))->Status, kHisFailed);
  EXPECT_EQ(outcome, kEventFailed);
  EXPECT_TRUE(PendingRecords().empty());
  EXPECT_FALSE(History().IsQueueBusy(kCom1));
  EXPECT_EQ(CommLogResult(), "Failed");
  EXPECT_EQ(FakeScript().Count(QStringLiteral("LogOn")), 1);
  DeleteLater();
  EXPECT_TRUE(CommunicateForms().isEmpty());
}

}  // namespace
