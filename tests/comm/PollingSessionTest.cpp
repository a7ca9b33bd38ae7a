/*
 * Runs polling sessions from start to finish against a scripted link and checks what they leave
 * behind. A test stores machines, queues events on a port, sets the outcomes of logons and actions
 * in FakeScript(), starts the port with StartNextPending and pumps messages with RunQueue until
 * the work is done. Results are then read from the calls the script recorded, the history records
 * and the session's log. A hook set as onCall runs inside a link's call and lets a test act in the
 * middle of a session. The script, the session manager and the history are shared by the whole
 * process, so a test with several cases resets the script between them and gives its cases
 * distinct machine or script names.
 */
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <map>
#include <set>

#include "SessionTestSupport.h"
#include "platform/Places.h"
#include "framework/OdbBde.h"
#include "platform/db/Database.h"
#include "support/LogCapture.h"

namespace {

using PollSessionTest = SessionTest;

// The same string names a machine's line and its pending queue, so starting a queue or marking it
// busy takes exactly the name the machine was stored with.
const QString kCom1 = QStringLiteral("Direct to COM1");
const QString kCom2 = QStringLiteral("Direct to COM2");

// Counts from the script's last Reset. A result of 1 for a machine that had several events means
// they shared one logon.
int LogonsOf(const QString& machineId) {
  int count = 0;
  for (const TFakeCall& call : FakeScript().calls)
    if (call.what == QLatin1StringView("LogOn") && call.machineId == machineId) ++count;
  return count;
}

// The machines in the order their operations ran. A retried operation is listed again for each
// try, so the list shows tries as well as events.
QStringList OperationMachines() {
  QStringList ids;
  for (const TFakeCall& call : FakeScript().calls)
    if (call.what != QLatin1StringView("LogOn")) ids << call.machineId;
  return ids;
}

// Rewrites the stored event as if it had been deferred before; the count is -1 for an event never
// deferred, so 0 stands for one deferral. A failed ASSERT here returns from this helper alone, and
// the calling test runs on.
void SetDeferred(const QString& id, int32_t defRetryCount) {
  std::unique_ptr<tHistoryEvent> event = LoadHistoryEvent(id);
  ASSERT_TRUE(event);
  event->DefRetryCount = defRetryCount;
  History().UpdateEvent(*event);
}

// Two programs on one data folder: the port the other one holds is busy,
// and the log says which program and process hold it, at every try.
TEST_F(PollSessionTest, APortAnotherProgramHoldsIsBusyWithThatProgramNamed) {
  AddMachine(QStringLiteral("A"));
  QProcess holder;
  holder.start(QStringLiteral(TW_SERIAL_PORT_HOLDER), {com1.SlavePath()});
  ASSERT_TRUE(holder.waitForStarted());
  // The holder prints its line once it has the port. The loop ends when a full line can be read or
  // when 30 seconds bring no data, and the assertion below tells the two apart. Starting the queue
  // earlier could find the port still free.
  while (!holder.canReadLine() && holder.waitForReadyRead(30000)) {
  }
  ASSERT_EQ(holder.readLine().trimmed(), QByteArray("OPEN"));
  Queue(QStringLiteral("A"), QStringLiteral("held"));
  // The port is tried within this call, so the busy line is already the last one in the log before
  // any message is pumped.
  History().StartNextPending(kCom1);
  TPollSession* session = ComCtrl().Session(1);
  ASSERT_TRUE(session && session->Form());
  TCommWindow* form = session->Form();
  const QString held = QStringLiteral(" Device Busy: Serial port %1 (COM1) is in use by another program, "
                                      "serial_port_holder (process %2)")
                           .arg(com1.SlavePath())
                           .arg(holder.processId());
  EXPECT_TRUE(form->LogLines().last().endsWith(held)) << form->LogLines().last().toStdString();
  // Calling the timer's handler directly makes the second try at once instead of after the real
  // interval.
  form->BusyTimerTimer();
  ASSERT_TRUE(PumpUntil([&] { return session->BusyTimeOuts() == 1; }));
  EXPECT_TRUE(form->LogLines().last().endsWith(held)) << form->LogLines().last().toStdString();
  // One line for the first try and one for the try after the time-out.
  EXPECT_EQ(form->LogLines().filter(QStringLiteral("Device Busy")).size(), 2);
  // The port is still held, so without the cancel the session would keep waiting for it and the
  // queue would not drain soon.
  form->btnCancelAllClick();
  ASSERT_TRUE(RunQueue());
  EXPECT_EQ(FakeScript().Count(QStringLiteral("LogOn")), 0);
  // The holder is expected to exit when its input ends; the wait that follows keeps it from
  // outliving the test.
  holder.closeWriteChannel();
  EXPECT_TRUE(holder.waitForFinished(30000));
}

// The events are queued as One, Fresh, Zero with deferred counts 1, -1 and 0. They must run by
// rising count, which gives Fresh, Zero, One, so the order of queueing does not decide.
TEST_F(PollSessionTest, FreshEventsGoFirstThenTheFewestDeferredRetries) {
  for (const char* id : {"One", "Fresh", "Zero"}) AddMachine(QLatin1StringView(id));
  SetDeferred(Queue(QStringLiteral("One")), 1);
  Queue(QStringLiteral("Fresh"));
  SetDeferred(Queue(QStringLiteral("Zero")), 0);
  History().StartNextPending(kCom1);
  ASSERT_TRUE(RunQueue());
  EXPECT_EQ(OperationMachines(), (QStringList{"Fresh", "Zero", "One"}));
  // A busy port starts nothing.
  Queue(QStringLiteral("Fresh"));
  // The mark alone must hold the queue back: no session is live here, yet the start may neither
  // open one nor take the event out of pending.
  History().SetQueueBusy(kCom1, true);
  History().StartNextPending(kCom1);
  EXPECT_EQ(ComCtrl().LiveSessions(), 0);
  EXPECT_EQ(PendingRecords().size(), 1u);
}

// Two events are queued so that the capture also covers the step from one event to the next on the
// same machine.
TEST_F(PollSessionTest, ASessionWritesNothingOfItsWorkingsToTheConsole) {
  AddMachine(QStringLiteral("A"));
  Queue(QStringLiteral("A"));
  Queue(QStringLiteral("A"));
  // The debug messages a stretch of the program writes to the console.
  const TLogCapture capture(QtDebugMsg);
  History().StartNextPending(kCom1);
  ASSERT_TRUE(RunQueue());
  EXPECT_EQ(OperationMachines(), (QStringList{"A", "A"}));
  EXPECT_EQ(TLogCapture::Lines(), QStringList());
}

// The script fails the first operation and lets its retry succeed, so operations 1 and 2 belong to
// "noticed" and operation 3 to "quiet". The hook stops after the second, which leaves the last
// event without notes.
TEST_F(PollSessionTest, WhatTheLinkNoticesIsKeptWithTheEventInTheHistory) {
  AddMachine(QStringLiteral("A"));
  Queue(QStringLiteral("A"), QStringLiteral("noticed"));
  Queue(QStringLiteral("A"), QStringLiteral("quiet"));
  FakeScript().actions = {TFakeOutcome::Failure, TFakeOutcome::Success};
  int operations = 0;
  FakeScript().onCall = [&](TdmCommFake& link, const TFakeCall& call) {
    if (call.what == QLatin1StringView("LogOn") || ++operations > 2) return;
    // Said on the failed try and again on its retry: kept once.
    link.Notice(QStringLiteral("The register did not confirm its reset."));
    // Given on the retry alone. With the first notice said twice and this one once, the notes must
    // hold two lines, in the order they were first said.
    if (operations == 2) link.Notice(QStringLiteral("Second notice."));
  };
  History().StartNextPending(kCom1);
  ASSERT_TRUE(RunQueue());
  const auto history = HistoryRecords();
  ASSERT_EQ(history.size(), 2u);
  EXPECT_EQ(history[0]->ScriptId, "noticed");
  EXPECT_EQ(history[0]->Status, kHisSuccessWithRetry);
  EXPECT_EQ(history[0]->Notes, "The register did not confirm its reset.\nSecond notice.");
  EXPECT_EQ(history[1]->Notes, "");
}

TEST_F(PollSessionTest, AnUnexpectedMessageIsNoticedInTheLogAndTheHistoryNotInABox) {
  struct TCase {
    const char* script;
    bool whilePolling;
    tMpMessage message;
    const char* notice;
  };
  // In both cases the link is silent at the step under test, so the session stays in that state
  // until the stray message arrives: MpsLoggingOn for the silent logon, MpsPolling for the silent
  // action.
  const TCase cases[] = {
      {"logging on", false, MpmPollStart, "Unexpected Message: MpmPollStart State: MpsLoggingOn"},
      {"polling", true, MpmDone, "Unexpected Message: MpmDone State: MpsPolling"},
  };
  AddMachine(QStringLiteral("A"));
  for (const TCase& c : cases) {
    FakeScript().Reset();
    if (c.whilePolling)
      FakeScript().actions = {TFakeOutcome::Silent};
    else
      FakeScript().logons = {TFakeOutcome::Silent};
    Queue(QStringLiteral("A"), QLatin1StringView(c.script));
    History().StartNextPending(kCom1);
    // The message may be posted only when the session has reached the step; sent earlier it would
    // meet another state and the notice would name that one.
    ASSERT_TRUE(PumpUntil([&] {
      return FakeScript().Count(c.whilePolling ? QStringLiteral("SendPrg") : QStringLiteral("LogOn")) == 1;
    }));
    PostPollMsg(&ComCtrl(), 1, c.message);
    // The notice must be in the log before the cancel is clicked. Otherwise the cancel could end
    // the state under test before the stray message was handled.
    ASSERT_TRUE(PumpUntil([] { return ComCtrl().Session(1)->Form()->LogLines().join(QLatin1Char('\n')).contains(
                                          QStringLiteral(" Unexpected Message: ")); }));
    ComCtrl().Session(1)->Form()->btnCancelAllClick();
    ASSERT_TRUE(RunQueue());
    const std::unique_ptr<tHistoryEvent> event = Finished(QLatin1StringView(c.script));
    ASSERT_TRUE(event) << c.script;
    // The stray message must not settle the event: its status comes from the cancel, and the
    // message survives only as a note.
    EXPECT_EQ(event->Status, kHisUserCancel) << c.script;
    EXPECT_EQ(event->Notes, QLatin1StringView(c.notice)) << c.script;
  }
  EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join(QLatin1Char('\n')).toStdString();
}

TEST_F(PollSessionTest, TwoPortsRunAtOnceInSessionsOfTheirOwn) {
  AddMachine(QStringLiteral("A"), kCom1);
  AddMachine(QStringLiteral("B"), kCom2);
  Queue(QStringLiteral("A"), QStringLiteral("a1"));
  Queue(QStringLiteral("B"), QStringLiteral("b1"));
  Queue(QStringLiteral("A"), QStringLiteral("a2"));
  // Records how many sessions are live at the moment of each logon, in the order of the logons.
  std::vector<int> liveAtLogon;
  FakeScript().onCall = [&](TdmCommFake&, const TFakeCall& call) {
    if (call.what == QLatin1StringView("LogOn")) liveAtLogon.push_back(ComCtrl().LiveSessions());
  };
  History().StartNextPending(kCom1);
  History().StartNextPending(kCom2);
  ASSERT_TRUE(RunQueue());

  // The first logon sees one live session because it is made inside the first StartNextPending,
  // before the second port is started. The second sees both, so neither port waits for the other
  // to finish.
  EXPECT_EQ(liveAtLogon, (std::vector<int>{1, 2}));
  std::map<QString, std::set<int>> indexes;
  // Gathers the slots each machine's calls came from. One slot per machine means a2 ran in the
  // session of a1, and the two slots must differ.
  for (const TFakeCall& call : FakeScript().calls) indexes[call.machineId].insert(call.sessionIndex);
  ASSERT_EQ(indexes[QStringLiteral("A")].size(), 1u);
  ASSERT_EQ(indexes[QStringLiteral("B")].size(), 1u);
  EXPECT_NE(*indexes[QStringLiteral("A")].begin(), *indexes[QStringLiteral("B")].begin());
  for (const char* script : {"a1", "a2", "b1"}) {
    ASSERT_TRUE(Finished(QLatin1StringView(script))) << script;
    EXPECT_EQ(Finished(QLatin1StringView(script))->Status, kHisSuccessful);
  }
  EXPECT_EQ(LogonsOf(QStringLiteral("A")), 1);
  EXPECT_EQ(ComCtrl().TopSession(), 0);
}

TEST_F(PollSessionTest, ARegisterThatNeverAnswersIsRetriedAsTheSettingsSay) {
  // The logons expected are (initRetry + 1) * (defRetry + 1), since a deferral starts the initial
  // retries afresh. For 1 and 1, two logons fail, the event is deferred, and two more fail: 4,
  // with both counts ending at 0. For 2 and 0, three logons fail and the initial count ends at 1,
  // while the deferred count stays at -1.
  struct TCase {
    int initRetry, defRetry;
    int logons;
    int32_t initCount, defCount;
  };
  // Each test is count < setting - 1, the counts starting at -1.
  const TCase cases[] = {{1, 1, 4, 0, 0}, {0, 0, 1, -1, -1}, {2, 0, 3, 1, -1}, {0, 2, 3, -1, 1}};
  int n = 0;
  for (const TCase& c : cases) {
    // The history keeps the records of earlier cases, so a machine of its own lets LogonsOf and
    // Finished find this case's event alone.
    const QString machine = QStringLiteral("R%1").arg(++n);
    AddMachine(machine);
    Retries(c.initRetry, c.defRetry);
    // Ten failures are more than the four logons of the longest case, so the script cannot run dry
    // and let a logon succeed.
    for (int i = 0; i < 10; ++i) FakeScript().logons.push_back(TFakeOutcome::Failure);
    int outcome = 0;
    Queue(machine, machine, false, [&outcome](void*, int32_t o) { outcome = o; });
    History().StartNextPending(kCom1);
    ASSERT_TRUE(RunQueue());
    const std::unique_ptr<tHistoryEvent> event = Finished(machine);
    ASSERT_TRUE(event) << n;
    EXPECT_EQ(LogonsOf(machine), c.logons) << n;
    EXPECT_EQ(event->Status, kHisFailed) << n;
    EXPECT_EQ(event->State, kHisLogon) << n;
    EXPECT_EQ(event->InitRetryCount, c.initCount) << n;
    EXPECT_EQ(event->DefRetryCount, c.defCount) << n;
    EXPECT_EQ(outcome, kEventFailed) << n;
    // Drops the failures this case did not use; left over, they would add to those of the next
    // case.
    FakeScript().Reset();
  }
  EXPECT_TRUE(PendingRecords().empty());
}

TEST_F(PollSessionTest, FailedActionsAreRetriedOnTheSameLogon) {
  struct TCase {
    std::vector<TFakeOutcome> actions;
    int initRetry, defRetry;
    int operations;
    int32_t status;
  };
  // With retries 1 and 1 the action may run (1 + 1) * (1 + 1) = 4 times, so four failures exhaust
  // it and one failure costs a single extra run. With 0 and 0 the first failure is final.
  const TCase cases[] = {
      {{}, 1, 1, 1, kHisSuccessful},
      {{TFakeOutcome::Failure}, 1, 1, 2, kHisSuccessWithRetry},
      {{TFakeOutcome::Failure, TFakeOutcome::Failure, TFakeOutcome::Failure, TFakeOutcome::Failure}, 1, 1, 4,
       kHisFailed},
      {{TFakeOutcome::Failure}, 0, 0, 1, kHisFailed},
  };
  int n = 0;
  for (const TCase& c : cases) {
    const QString machine = QStringLiteral("F%1").arg(++n);
    AddMachine(machine);
    Retries(c.initRetry, c.defRetry);
    FakeScript().actions.assign(c.actions.begin(), c.actions.end());
    Queue(machine, machine);
    History().StartNextPending(kCom1);
    ASSERT_TRUE(RunQueue());
    ASSERT_TRUE(Finished(machine)) << n;
    EXPECT_EQ(Finished(machine)->Status, c.status) << n;
    EXPECT_EQ(FakeScript().Count(QStringLiteral("SendPrg")), c.operations) << n;
    // No wait time was asked for in Retries, so even a deferred retry stays on the logon already
    // made. With a wait of 30 seconds, the test of the deferred action further down expects a
    // second logon.
    EXPECT_EQ(LogonsOf(machine), 1) << n;
    FakeScript().Reset();
  }
}

TEST_F(PollSessionTest, ADeferredEventWaitsOutTheRestOfTheWaitTime) {
  AddMachine(QStringLiteral("A"));
  // One initial retry, two deferred ones and a wait of 30 seconds between deferred tries.
  Retries(1, 2, 30);
  const QString id = Queue(QStringLiteral("A"));
  {
    std::unique_ptr<tHistoryEvent> event = LoadHistoryEvent(id);
    // Makes the stored event look as if it had been deferred a moment ago: one deferral used and
    // the wait counted from RetryTime, so nearly all of the 30 seconds is still to come.
    event->Status = kHisRetry;
    event->DefRetryCount = 0;
    event->RetryTime = EcrClock::Now();
    History().UpdateEvent(*event);
  }
  History().StartNextPending(kCom1);
  TPollSession* session = ComCtrl().Session(1);
  ASSERT_TRUE(session);
  TCommWindow* form = session->Form();
  ASSERT_TRUE(form);
  // The rest of the 30 seconds: the whole of it unless the start itself took
  // a second or more, as it can on a loaded machine.
  const QRegularExpression waiting(QStringLiteral(" Waiting for Deferred Retry in (\\d+) seconds$"));
  const QRegularExpressionMatch match = waiting.match(form->LogLines().last());
  ASSERT_TRUE(match.hasMatch()) << form->LogLines().last().toStdString();
  const int remaining = match.captured(1).toInt();
  EXPECT_LE(remaining, 30);
  EXPECT_GE(remaining, 20);
  EXPECT_TRUE(form->BusyTimer().Enabled());
  // The timer runs for just the remaining seconds, in milliseconds, so 28 seconds left would give
  // 28000.
  EXPECT_EQ(form->BusyTimer().Interval(), remaining * 1000);
  // Silence is expected during the wait, so the timer that watches for a dead link must be off, or
  // it would end the wait as a failure.
  EXPECT_FALSE(form->NoActivityTimer().Enabled());
  EXPECT_EQ(FakeScript().Count(QStringLiteral("LogOn")), 0);

  // The wait is over: its end uses one of the busy time-outs, then logs on.
  session->Event()->RetryTime -= 31.0 / 86400.0;
  // Starts at -1 so that a logon never made cannot be taken for one made with no time-outs used.
  int busyAtLogon = -1;
  FakeScript().onCall = [&](TdmCommFake&, const TFakeCall& call) {
    if (call.what == QLatin1StringView("LogOn")) busyAtLogon = session->BusyTimeOuts();
  };
  // RetryTime counts in days, so taking off 31.0 / 86400.0 moved it 31 seconds back, past the
  // whole wait. The handler is called directly because the real timer still has its old interval
  // to run.
  form->BusyTimerTimer();
  ASSERT_TRUE(RunQueue());
  EXPECT_EQ(busyAtLogon, 1);
  ASSERT_EQ(HistoryRecords().size(), 1u);
  // The logon and the action both succeed at their first try here; the status says "with retry"
  // because the event had been deferred before.
  EXPECT_EQ(HistoryRecords()[0]->Status, kHisSuccessWithRetry);
}

TEST_F(PollSessionTest, ADeviceInUseIsWaitedForAndSixBusyTimeOutsFailTheEvent) {
  AddMachine(QStringLiteral("A"));
  // A port object opened in this same process takes the device first, which gives a different
  // message from that of a port held by another program.
  TComPort other;
  other.SetDevicePath(com1.SlavePath());
  other.Open();
  Queue(QStringLiteral("A"), QStringLiteral("busy"));
  History().StartNextPending(kCom1);
  TPollSession* session = ComCtrl().Session(1);
  ASSERT_TRUE(session && session->Form());
  TCommWindow* form = session->Form();
  // The path is left as a placeholder because the text is used twice: whole for the log line, and
  // without its prefix for the event's reason.
  const QString inUse = QStringLiteral(" Device Busy: Serial port %1 (COM1) is already open in this program");
  EXPECT_TRUE(form->LogLines().last().endsWith(inUse.arg(com1.SlavePath()))) << form->LogLines().last().toStdString();
  EXPECT_EQ(form->BusyTimer().Interval(), 20000);
  EXPECT_TRUE(form->BusyTimer().Enabled());
  EXPECT_FALSE(form->NoActivityTimer().Enabled());
  // Each round sets off one time-out and waits until it is counted. The sixth ends the session, so
  // the loop and the wait both ask for slot 1 first; once it is empty, session and form must not
  // be used again.
  for (int i = 0; i < 6 && ComCtrl().Session(1); ++i) {
    form->BusyTimerTimer();
    ASSERT_TRUE(PumpUntil([&] { return !ComCtrl().Session(1) || session->BusyTimeOuts() > i; }));
  }
  ASSERT_TRUE(RunQueue());
  EXPECT_EQ(FakeScript().Count(QStringLiteral("LogOn")), 0);
  ASSERT_TRUE(Finished(QStringLiteral("busy")));
  EXPECT_EQ(Finished(QStringLiteral("busy"))->Status, kHisFailed);
  // The state tells that the event failed while waiting for the line, before any logon.
  EXPECT_EQ(Finished(QStringLiteral("busy"))->State, kHisPhoneBusy);
  // mid(14) cuts off " Device Busy: ", which is 14 characters with its leading and trailing
  // spaces, and leaves the bare reason.
  EXPECT_EQ(Finished(QStringLiteral("busy"))->Reason, inUse.arg(com1.SlavePath()).mid(14));

  // A modem another session is using is busy the same way; once the port is
  // free, the next busy time-out logs on.
  TapiDevicesInUse() << QStringLiteral("Office Modem");
  AddMachine(QStringLiteral("M"), QStringLiteral("Office Modem"));
  Queue(QStringLiteral("M"));
  History().StartNextPending(QStringLiteral("Office Modem"));
  ASSERT_TRUE(ComCtrl().Session(1) && ComCtrl().Session(1)->Form());
  EXPECT_TRUE(ComCtrl().Session(1)->Form()->LogLines().last().endsWith(
      QStringLiteral(" Device Busy: The modem Office Modem is in use by another session")));
  // Ends the session still waiting for the modem, which would otherwise stay live and keep
  // RunQueue from finishing.
  FinalizeComCtrl();

  other.Close();
  Queue(QStringLiteral("A"), QStringLiteral("free"));
  // A queue marked busy starts nothing, so the mark must be off before the port is started again.
  History().SetQueueBusy(kCom1, false);
  History().StartNextPending(kCom1);
  ASSERT_TRUE(RunQueue());
  EXPECT_EQ(Finished(QStringLiteral("free"))->Status, kHisSuccessful);
}

// The queue holds a1, b1, a2, a3. After a1 the session looks for more events of the machine it is
// logged on to, so a2 and a3 overtake b1, and B gets its logon when A has nothing left.
TEST_F(PollSessionTest, OneLogonCarriesTheSameMachinesEventsThenThePortGoesOn) {
  AddMachine(QStringLiteral("A"));
  AddMachine(QStringLiteral("B"));
  Queue(QStringLiteral("A"), QStringLiteral("a1"));
  Queue(QStringLiteral("B"), QStringLiteral("b1"));
  Queue(QStringLiteral("A"), QStringLiteral("a2"));
  Queue(QStringLiteral("A"), QStringLiteral("a3"));
  History().StartNextPending(kCom1);
  ASSERT_TRUE(RunQueue());
  EXPECT_EQ(OperationMachines(), (QStringList{"A", "A", "A", "B"}));
  EXPECT_EQ(LogonsOf(QStringLiteral("A")), 1);
  EXPECT_EQ(LogonsOf(QStringLiteral("B")), 1);
  EXPECT_EQ(HistoryRecords().size(), 4u);
}

TEST_F(PollSessionTest, TheMachinesNextEventIsFoundThoughItsHistoryIdIsAnotherEventsPendingId) {
  AddMachine(QStringLiteral("A"));
  AddMachine(QStringLiteral("B"));
  // A history longer than the pending series, as a folder of an older run has.
  OpenHistoryFile();
  // Fills the history with the ids 0 to 4, so the next event moved there takes the id 5, while the
  // pending series has yet to begin.
  for (int i = 0; i < 5; ++i) {
    auto old = NewComponent<tHistoryEvent>(nullptr);
    old->HisEvId = EventIdOf(i);
    old->MachineId = QStringLiteral("B");
    old->ScriptId = QStringLiteral("old");
    old->Status = kHisSuccessful;
    old->Location = QStringLiteral("History");
    HistoryFile()->SetObject(old.get());
    HistoryFile()->Insert();
    // The object is destroyed at the end of this pass, so the file must let go of it first.
    HistoryFile()->SetObject(nullptr);
  }
  EXPECT_EQ(Queue(QStringLiteral("A"), QStringLiteral("a1")), EventIdOf(1));
  Queue(QStringLiteral("A"), QStringLiteral("a2"));
  for (int i = 1; i <= 4; ++i) Queue(QStringLiteral("B"), QStringLiteral("b%1").arg(i));
  // a1 goes to the history as the pending id of b3, which is not the last.
  ASSERT_EQ(History().PendingIds().indexOf(EventIdOf(5)), 4);
  History().StartNextPending(kCom1);
  ASSERT_TRUE(RunQueue());
  ASSERT_TRUE(Finished(QStringLiteral("a1")));
  EXPECT_EQ(Finished(QStringLiteral("a1"))->HisEvId, EventIdOf(5));
  // A second logon of A would mean that a2 was passed over and picked up later.
  EXPECT_EQ(LogonsOf(QStringLiteral("A")), 1);
  EXPECT_EQ(OperationMachines(), (QStringList{"A", "A", "B", "B", "B", "B"}));
}

TEST_F(PollSessionTest, AFailedActionDeferredWaitsOutTheWaitTimeBeforeItsNextTry) {
  AddMachine(QStringLiteral("A"));
  // No initial retry and one deferred retry, so the first failure leads straight to the 30-second
  // wait.
  Retries(0, 1, 30);
  FakeScript().actions = {TFakeOutcome::Failure};
  Queue(QStringLiteral("A"), QStringLiteral("deferred"));
  History().StartNextPending(kCom1);
  TPollSession* waiting = nullptr;
  ASSERT_TRUE(PumpUntil(
      [&] {
        // The deferred event may be waiting in another slot than the one it failed in, so every
        // slot is searched for the waiting line.
        for (int i = 1; i <= TfmComCtrl::kSlots; ++i)
          if (TPollSession* s = ComCtrl().Session(i); s && s->Form() && !s->Form()->LogLines().isEmpty() &&
                                                      s->Form()->LogLines().last().contains(
                                                          QStringLiteral(" Waiting for Deferred Retry in ")))
            waiting = s;
        // A second SendPrg also ends the pumping. An action retried without its wait then fails
        // the assertion below at once rather than after the full five seconds.
        return waiting != nullptr || FakeScript().Count(QStringLiteral("SendPrg")) > 1;
      },
      5000));
  ASSERT_TRUE(waiting);
  EXPECT_EQ(FakeScript().Count(QStringLiteral("SendPrg")), 1);
  EXPECT_EQ(LogonsOf(QStringLiteral("A")), 1);
  EXPECT_EQ(waiting->Event()->DefRetryCount, 0);

  // The wait is over: a new logon, and the action runs again.
  waiting->Event()->RetryTime -= 31.0 / 86400.0;
  waiting->Form()->BusyTimerTimer();
  ASSERT_TRUE(RunQueue());
  EXPECT_EQ(FakeScript().Count(QStringLiteral("SendPrg")), 2);
  // The logon is not held through the wait, unlike a retry on the same logon: the second try makes
  // its own.
  EXPECT_EQ(LogonsOf(QStringLiteral("A")), 2);
  ASSERT_TRUE(Finished(QStringLiteral("deferred")));
  EXPECT_EQ(Finished(QStringLiteral("deferred"))->Status, kHisSuccessWithRetry);
}

TEST_F(PollSessionTest, AfterASingleItemCommandAnotherOfTheSameKindIsOffered) {
  struct TCase {
    const char* scriptId;
    int kind;  // 0 send, 1 save, 2 report
    const char* operation;
  };
  const TCase cases[] = {{"Send a Prog", 0, "SendPrg"}, {"Save a Prog", 1, "GetPrg"}, {"Prompted", 2, "ReadRpt"}};
  int n = 0;
  for (const TCase& c : cases) {
    const QString machine = QStringLiteral("O%1").arg(++n);
    AddMachine(machine);
    Queue(machine, QLatin1StringView(c.scriptId), c.kind);
    // The offer: pick the first item (a report's options accepted), then
    // cancel the second offer.
    messages.QueueChoice(0);
    // A report asks one thing more than a program, its options, and the answers are used up in the
    // order queued, so this one must stand between the two choices.
    if (c.kind == 2) messages.QueueAnswer(TMsgButton::Yes);
    messages.QueueChoice(-1);
    History().StartNextPending(kCom1);
    ASSERT_TRUE(RunQueue());
    // One run for the queued event and one for the item picked in the first offer.
    EXPECT_EQ(FakeScript().Count(QLatin1StringView(c.operation)), 2) << c.scriptId;
    EXPECT_EQ(LogonsOf(machine), 1) << c.scriptId;
    int offered = 0;
    for (const auto& event : HistoryRecords())
      if (event->MachineId == machine) {
        EXPECT_EQ(event->ScriptId, QLatin1StringView(c.scriptId));
        EXPECT_EQ(event->Status, kHisSuccessful);
        // An event that comes from an offer carries "User" as its schedule; the one queued by the
        // test does not, so this counts the offers taken.
        if (event->SchedId == QLatin1StringView("User")) ++offered;
      }
    EXPECT_EQ(offered, 1) << c.scriptId;
    // The last answer cancels the second offer. An answer left over would mean that offer was
    // never made.
    EXPECT_EQ(messages.QueuedAnswers(), 0u);
    FakeScript().Reset();
  }
  // Other commands are not followed by an offer.
  AddMachine(QStringLiteral("Plain"));
  // No answers are queued for this command, and one SendPrg shows that nothing followed it.
  Queue(QStringLiteral("Plain"), QStringLiteral("Send Programs"));
  History().StartNextPending(kCom1);
  ASSERT_TRUE(RunQueue());
  EXPECT_EQ(FakeScript().Count(QStringLiteral("SendPrg")), 1);
}

TEST_F(PollSessionTest, CallbacksAndExportOptionsSurviveTheTripThroughPending) {
  AddMachine(QStringLiteral("A"));
  std::unique_ptr<tMachine> machine = GetMachine(QStringLiteral("A"));
  std::unique_ptr<tActn> action = NewActnOf(tActnRpt::StaticClass(), machine.get(), machine->GetEcr());
  static_cast<tActnRpt&>(*action).SetRpt(*machine->GetEcr()->Rpt(1));
  action->AutoExport = 1;
  action->FileName = QStringLiteral("export.txt");
  int outcome = 0;
  // Only the address matters: the callback must get back this very pointer as its user data.
  int marker = 0;
  void* seen = nullptr;
  std::unique_ptr<tHistoryEvent> event = tHistoryEvent::New(
      nullptr,
      [&](void* userData, int32_t o) {
        seen = userData;
        outcome = o;
      },
      &marker, action.get(), kCom1, QStringLiteral("A"), QStringLiteral("script"), QStringLiteral("Sched"), false);
  // The session works from the pending queue, so the callback, its user data and the export
  // options all have to come through it, though none of them is an argument of the start.
  History().AddPending(*event);
  History().StartNextPending(kCom1);
  ASSERT_TRUE(RunQueue());
  ASSERT_EQ(FakeScript().Count(QStringLiteral("ReadRpt")), 1);
  // The logon is recorded before the operation, so the last call is the ReadRpt whose options are
  // checked.
  const TFakeCall& call = FakeScript().calls.back();
  EXPECT_TRUE(call.autoExport);
  EXPECT_EQ(call.fileName, "export.txt");
  EXPECT_EQ(outcome, kEventSucceeded);
  EXPECT_EQ(seen, &marker);
}

TEST_F(PollSessionTest, AnEventGoneFromPendingWhenReloadedFailsAndTheMachineGoesOn) {
  AddMachine(QStringLiteral("A"));
  std::unique_ptr<tMachine> machine = GetMachine(QStringLiteral("A"));
  // An action whose program is not there is read back again before it runs.
  std::unique_ptr<tActn> action = NewActnOf(tActnPrgSnd::StaticClass(), machine.get(), machine->GetEcr());
  int outcome = 0;
  std::unique_ptr<tHistoryEvent> event =
      tHistoryEvent::New(nullptr, [&](void*, int32_t o) { outcome = o; }, nullptr, action.get(), kCom1,
                         QStringLiteral("A"), QStringLiteral("vanishing"), QStringLiteral("Sched"), false);
  History().AddPending(*event);
  Queue(QStringLiteral("A"), QStringLiteral("next"));
  // The logon is the moment between the start of the event and the run of its action, so the
  // record disappears just before the session reads it back.
  FakeScript().onCall = [&](TdmCommFake&, const TFakeCall& call) {
    if (call.what != QLatin1StringView("LogOn")) return;
    // Another program removes the record meanwhile.
    OpenPendingFile();
    // A blank object with just the id filled in serves as the search key for Find on the HisEvId
    // index.
    auto key = NewComponent<tHistoryEvent>(nullptr);
    key->HisEvId = event->HisEvId;
    PendingFile()->SetIndexName(QStringLiteral("HisEvId"));
    PendingFile()->SetObject(key.get());
    // The hook runs at every logon, so a later one may find the record already gone and must then
    // delete nothing.
    if (PendingFile()->Find()) PendingFile()->Delete();
    PendingFile()->SetObject(nullptr);
  };
  History().StartNextPending(kCom1);
  ASSERT_TRUE(RunQueue());
  ASSERT_TRUE(Finished(QStringLiteral("vanishing")));
  EXPECT_EQ(Finished(QStringLiteral("vanishing"))->Status, kHisFailed);
  EXPECT_EQ(outcome, kEventFailed);
  ASSERT_TRUE(Finished(QStringLiteral("next")));
  EXPECT_EQ(Finished(QStringLiteral("next"))->Status, kHisSuccessful);
}

TEST_F(PollSessionTest, ACancelEndedInsideTheCancelsOwnWaitEndsTheSessionOnce) {
  AddMachine(QStringLiteral("A"));
  // Keeps the session in its wait after the cancel for 40 ms, long enough for the Cancel All
  // posted 5 ms after the click to arrive inside it.
  SessionWaits().AfterCancel = 40;
  FakeScript().actions = {TFakeOutcome::Silent};
  Queue(QStringLiteral("A"), QStringLiteral("cancelled"));
  Queue(QStringLiteral("A"), QStringLiteral("other"));
  FakeScript().onCall = [&](TdmCommFake& link, const TFakeCall& call) {
    if (call.what != QLatin1StringView("SendPrg")) return;
    TCommWindow* form = ComCtrl().Session(link.SessionIndex())->Form();
    const uint8_t index = link.SessionIndex();
    // The zero timer puts the click after the link's call has returned, so the operation is under
    // way when it is cancelled. With the window as its context, the timer is dropped if the window
    // goes first.
    QTimer::singleShot(0, form, [form, index] {
      form->btnCancelClick();
      // Cancel All comes while the session waits after the cancel.
      QTimer::singleShot(5, &ComCtrl(), [index] { PostPollMsg(&ComCtrl(), index, MpmUserCancelAll); });
    });
  };
  History().StartNextPending(kCom1);
  ASSERT_TRUE(RunQueue());
  ASSERT_TRUE(Finished(QStringLiteral("cancelled")));
  EXPECT_EQ(Finished(QStringLiteral("cancelled"))->Status, kHisUserCancel);
  ASSERT_TRUE(Finished(QStringLiteral("other")));
  EXPECT_EQ(Finished(QStringLiteral("other"))->Status, kHisUserCancel);
  // One history record per event, and the end steps ran once.
  EXPECT_EQ(HistoryRecords().size(), 2u);
  QFile log(Places::CommErrorFile());
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  EXPECT_EQ(log.readAll().count("Terminating Communications"), 1);
}

TEST_F(PollSessionTest, ACancelInAStepPausedMidWayNeverLetsTheStepResumeIntoAnotherOperation) {
  struct TCase {
    PollState during;  // the state of the step the cancel comes in
    PollState after;   // where the step goes once its pause is over
    bool posts;        // the step ends the operation with its success
    int32_t firstStatus;
  };
  const TCase cases[] = {
      // The report is saved and the read ends well: the cancel waits for the
      // save and then has nothing to cancel.
      {PollGood, PollDone, true, kHisSuccessful},
      // The save is over and the read goes on with another pass: the cancel
      // waits for the save, then cancels.
      {PollGood, PollSendCmnd, false, kHisUserCancel},
      // A pause between two blocks: the cancel acts at once; the success the
      // step posts on resuming belongs to no event any more.
      {PollNextBlk, PollDone, true, kHisUserCancel},
  };
  int n = 0;
  for (const TCase& c : cases) {
    const QString machine = QStringLiteral("Z%1").arg(++n);
    AddMachine(machine);
    // Half the length of the step's pause of 80 ms. A session that went on as soon as this wait
    // was over would start the next operation while the step is still paused.
    SessionWaits().AfterCancel = 40;
    std::map<QString, std::vector<int32_t>> outcomes;
    const QStringList scripts = {machine + QStringLiteral("-1"), machine + QStringLiteral("-2"),
                                 machine + QStringLiteral("-3")};
    for (const QString& script : scripts)
      Queue(machine, script, 2, [&outcomes, script](void*, int32_t o) { outcomes[script].push_back(o); });
    // The first read ends in the paused step below.
    FakeScript().actions = {TFakeOutcome::Silent};
    bool paused = false;
    bool first = true;
    int startedWhilePaused = 0;
    FakeScript().onCall = [&](TdmCommFake& link, const TFakeCall& call) {
      // Any call to the link made during the pause would share the state machine with the
      // unfinished step, so the count must stay 0.
      if (paused) ++startedWhilePaused;
      // Only the first read gets the paused step; the two events after it run normally and show
      // that the session is still usable.
      if (call.what != QLatin1StringView("ReadRpt") || !first) return;
      first = false;
      TdmCommFake* module = &link;
      // Stands in for a step of the link's state machine: it enters the state, pauses with
      // messages, then goes on to the next state and may report success.
      link.SetCallback([module, &c, &paused] {
        module->SetCurrentState(c.during);
        if (c.during == PollGood) module->LogStatus(QStringLiteral("Saving Report to Database "), false);
        TCommWindow* form = ComCtrl().Session(module->SessionIndex())->Form();
        // The click is posted rather than made here, so that it arrives during the pause below,
        // inside the step.
        QTimer::singleShot(0, form, [form] { form->btnCancelClick(); });
        paused = true;
        WaitWithMessages(80);
        paused = false;
        module->SetCurrentState(c.after);
        if (c.posts) module->PostResult(MpmSuccessfull);
      });
      // Starts the step once ReadRpt has returned, as a block coming in from the line would.
      QTimer::singleShot(0, [module] { module->SignalMsg(GotBlock); });
    };
    History().StartNextPending(kCom1);
    ASSERT_TRUE(RunQueue()) << n;
    EXPECT_EQ(startedWhilePaused, 0) << n;
    // One read for each event: the cancelled one is not tried again, and no later one is lost or
    // repeated.
    EXPECT_EQ(FakeScript().Count(QStringLiteral("ReadRpt")), 3) << n;
    // This cancel ends one event, not the session, so the events after it go on with the same
    // logon.
    EXPECT_EQ(LogonsOf(machine), 1) << n;
    for (const QString& script : scripts) {
      ASSERT_TRUE(Finished(script)) << script.toStdString();
      // A success posted after the cancel must not report the same event a second time, nor be
      // credited to the next one.
      EXPECT_EQ(outcomes[script].size(), 1u) << script.toStdString();
    }
    EXPECT_EQ(Finished(scripts[0])->Status, c.firstStatus) << n;
    EXPECT_EQ(Finished(scripts[1])->Status, kHisSuccessful) << n;
    EXPECT_EQ(Finished(scripts[2])->Status, kHisSuccessful) << n;
    FakeScript().Reset();
  }
}

// The Cancel All is posted from within a step and handled during the step's own pause, so the
// session ends while the step is still on the stack. The link module may be destroyed only after
// the step has returned.
TEST_F(PollSessionTest, TheLinkModuleOutlivesASessionEndedUnderItsOwnStateMachine) {
  AddMachine(QStringLiteral("A"));
  FakeScript().actions = {TFakeOutcome::Silent};
  Queue(QStringLiteral("A"));
  bool finished = false;
  FakeScript().onCall = [&](TdmCommFake& link, const TFakeCall& call) {
    if (call.what != QLatin1StringView("SendPrg")) return;
    TdmCommFake* module = &link;
    link.SetCallback([module, &finished] {
      PostPollMsg(&ComCtrl(), module->SessionIndex(), MpmUserCancelAll);
      // The state machine pauses with messages, as every link does.
      WaitWithMessages(30);
      // The session is already ending or gone at this point, and this line still writes to the
      // module, which therefore has to exist.
      module->SetCurrentState(PollDone);
      finished = true;
    });
    QTimer::singleShot(0, [module] { module->SignalMsg(GotAck); });
  };
  History().StartNextPending(kCom1);
  ASSERT_TRUE(RunQueue());
  // Shows that the step ran to its last line and was not cut off.
  EXPECT_TRUE(finished);
  EXPECT_EQ(HistoryRecords().at(0)->Status, kHisUserCancel);
}

TEST_F(PollSessionTest, AFailingLineEventFailsTheStepAtOnce) {
  AddMachine(QStringLiteral("A"));
  Retries(0, 0);
  FakeScript().actions = {TFakeOutcome::Silent};
  Queue(QStringLiteral("A"), QStringLiteral("broken"));
  FakeScript().onCall = [&](TdmCommFake& link, const TFakeCall& call) {
    if (call.what != QLatin1StringView("SendPrg")) return;
    // The exception is thrown from inside the step that the line event sets off. The session must
    // turn it into a failure of the event, as the silent action would bring no result of its own.
    link.SetCallback([] { throw Exception(QStringLiteral("replay failed")); });
    TdmCommFake* module = &link;
    QTimer::singleShot(0, [module] { module->SignalMsg(GotAck); });
  };
  History().StartNextPending(kCom1);
  ASSERT_TRUE(RunQueue());
  ASSERT_TRUE(Finished(QStringLiteral("broken")));
  EXPECT_EQ(Finished(QStringLiteral("broken"))->Status, kHisFailed);
}

TEST_F(PollSessionTest, AStoreThatFailsForGoodEndsTheEventOnceAfterTheRetries) {
  struct TCase {
    QStringList failing;  // the writes that fail from the start on
    int reads;
    int32_t outcome;
  };
  const TCase cases[] = {
      // No record can be written: every try fails at its first store, before
      // any logon, and after the one initial retry the event fails.
      {{QStringLiteral("UPDATE ON \"Pending\""), QStringLiteral("DELETE ON \"Pending\""),
        QStringLiteral("INSERT ON \"History\"")},
       0,
       kEventFailed},
      // The report is read and stored, then its move to the history fails:
      // it is not read a second time.
      {{QStringLiteral("INSERT ON \"History\"")}, 1, kEventSucceeded},
  };
  Retries(1, 1);
  int n = 0;
  for (const TCase& c : cases) {
    const QString machine = QStringLiteral("D%1").arg(++n);
    AddMachine(machine);
    std::vector<int32_t> outcomes;
    Queue(machine, machine, 2, [&](void*, int32_t o) { outcomes.push_back(o); });
    // Reaches the SQL connection under the object database, so that the triggers act on the tables
    // the session itself writes to.
    auto* driver = dynamic_cast<TBdeOdbDriver*>(&ObjectDatabase()->Driver());
    ASSERT_TRUE(driver && driver->Connection());
    TDatabase& db = *driver->Connection();
    // Each trigger aborts its kind of write with the text of a full disk. The triggers are
    // numbered by position, full0 onwards, so that the loop further down can drop them by name.
    for (int i = 0; i < c.failing.size(); ++i)
      db.Exec(QStringLiteral("CREATE TRIGGER \"full%1\" BEFORE %2 BEGIN SELECT RAISE(ABORT, 'database or disk is "
                             "full'); END")
                  .arg(i)
                  .arg(c.failing[i]),
              {}, QStringLiteral("test"));
    // The messages add up over the cases, so the count before the start is what the later one is
    // compared with.
    const int shown = static_cast<int>(messages.Texts().filter(QStringLiteral("disk is full")).size());
    History().StartNextPending(kCom1);
    ASSERT_TRUE(RunQueue()) << n;
    // Comparing the whole list checks two things at once: the right outcome, and that it was
    // reported a single time.
    EXPECT_EQ(outcomes, std::vector<int32_t>{c.outcome}) << n;
    // Told in the session's log, never in a box that would hold the port.
    EXPECT_EQ(messages.Texts().filter(QStringLiteral("disk is full")).size(), shown) << n;
    if (c.reads > 0) {
      QFile log(Places::CommErrorFile());
      ASSERT_TRUE(log.open(QIODevice::ReadOnly)) << n;
      EXPECT_TRUE(log.readAll().contains("disk is full")) << n;
    }
    EXPECT_EQ(FakeScript().Count(QStringLiteral("ReadRpt")), c.reads) << n;
    // The event must leave the queue in memory even where its record could not be deleted; left
    // there, it would be started again and again.
    EXPECT_TRUE(History().PendingIds().isEmpty()) << n;

    // Once the disk has room again, the next start fails what is left, once.
    for (int i = 0; i < c.failing.size(); ++i)
      db.Exec(QStringLiteral("DROP TRIGGER \"full%1\"").arg(i), {}, QStringLiteral("test"));
    // Ending the session manager and the history unit makes the next History() begin anew from the
    // stored files, as a restarted program would.
    FinalizeComCtrl();
    FinalizeHistoryUnit();
    EXPECT_TRUE(History().FailAllPending());
    EXPECT_TRUE(PendingRecords().empty()) << n;
    int records = 0;
    for (const auto& event : HistoryRecords())
      if (event->ScriptId == machine) ++records;
    // In both cases the insert into the history failed during the run, so the one record comes
    // from FailAllPending; a second would mean the event was finished twice.
    EXPECT_EQ(records, 1) << n;
    FakeScript().Reset();
  }
}

TEST_F(PollSessionTest, TheSessionWritesBackOnlyItsStamps) {
  AddMachine(QStringLiteral("A"));
  // The edit is made at the logon, when the session already holds its own copy of the machine with
  // the old phone number.
  FakeScript().onCall = [&](TdmCommFake&, const TFakeCall& call) {
    if (call.what != QLatin1StringView("LogOn")) return;
    // The machine editor saves a change while the session runs.
    std::unique_ptr<tMachine> edited = GetMachine(QStringLiteral("A"));
    edited->SetPhone(QStringLiteral("555-0100"));
    edited->Update();
  };
  Queue(QStringLiteral("A"));
  History().StartNextPending(kCom1);
  ASSERT_TRUE(RunQueue());
  // Without this, GetMachine could return a cached copy and the checks below would say nothing
  // about what was stored.
  ForgetCachedMachine(QStringLiteral("A"));
  std::unique_ptr<tMachine> stored = GetMachine(QStringLiteral("A"));
  // The editor's phone number and the session's time of sending must both be there. Writing the
  // whole machine back from the session's copy would have lost the phone number.
  EXPECT_EQ(stored->Phone(), "555-0100");
  EXPECT_GT(stored->GetEcr()->Prg(1)->LastSnt(), 0);
}

TEST_F(PollSessionTest, SessionSlotsClimbThenTakeTheLowestFreeOne) {
  // Sessions whose line cannot be had, kept alive: nothing is pumped.
  std::unique_ptr<tMachine> machine = NewSessionMachine(QStringLiteral("S"), QStringLiteral("Direct to COM99"));
  std::unique_ptr<tHistoryEvent> event =
      tHistoryEvent::New(nullptr, {}, nullptr, nullptr, QStringLiteral("Direct to COM99"), QStringLiteral("S"),
                         QStringLiteral("slots"), QStringLiteral("Sched"), false);
  TfmComCtrl& manager = ComCtrl();
  // The start succeeds though the line cannot be had: the session takes a slot and waits there.
  // The three starts take slots 1, 2 and 3.
  ASSERT_TRUE(manager.StartNewSessionHistory(*machine, *event));
  ASSERT_TRUE(manager.StartNewSessionHistory(*machine, *event));
  ASSERT_TRUE(manager.StartNewSessionHistory(*machine, *event));
  manager.ReleaseSession(2);
  EXPECT_EQ(manager.TopSession(), 3);
  manager.ReleaseSession(3);
  // Slot 2 was already empty, so releasing 3 brings the top down past it to 1, the highest slot
  // still taken.
  EXPECT_EQ(manager.TopSession(), 1);
  manager.ReleaseSession(1);
  EXPECT_EQ(manager.TopSession(), 0);

  for (int i = 1; i <= TfmComCtrl::kSlots; ++i) ASSERT_TRUE(manager.StartNewSessionHistory(*machine, *event)) << i;
  EXPECT_EQ(manager.TopSession(), 128);
  // With all 128 slots taken the start is refused, and no running session gives way to it.
  EXPECT_FALSE(manager.StartNewSessionHistory(*machine, *event));
  // A gap in the middle shows that the next session takes the lowest free slot, though the top
  // stays at 128.
  manager.ReleaseSession(5);
  ASSERT_TRUE(manager.StartNewSessionHistory(*machine, *event));
  EXPECT_TRUE(manager.Session(5));
  EXPECT_EQ(manager.Session(5)->SessionIndex(), 5);
  // A late report to an empty slot is dropped.
  manager.ReleaseSession(77);
  PostPollMsg(&manager, 77, MpmSuccessfull);
  // Ends the sessions still waiting, since none of them would finish by itself and the next test
  // needs empty slots.
  FinalizeComCtrl();
}

TEST_F(PollSessionTest, UserCommandsQueueOneEventPerItemAndStartThePort) {
  AddMachine(QStringLiteral("A"));
  // Prompted: the machine, "REPORT POLL", the report, its options; then the
  // offer of another report is cancelled.
  messages.QueueChoice(0);
  messages.QueueChoice(2);
  messages.QueueChoice(0);
  messages.QueueAnswer(TMsgButton::Yes);
  messages.QueueChoice(-1);
  History().PromptedPoll();
  ASSERT_TRUE(RunQueue());
  ASSERT_TRUE(Finished(QStringLiteral("Prompted")));
  EXPECT_EQ(Finished(QStringLiteral("Prompted"))->SchedId, "User");
  EXPECT_EQ(FakeScript().Count(QStringLiteral("ReadRpt")), 1);

  // Sending all programs asks for the machine alone, so a single choice is enough.
  messages.QueueChoice(0);
  History().SendAllPrg();
  ASSERT_TRUE(RunQueue());
  ASSERT_TRUE(Finished(QStringLiteral("Send All")));
  EXPECT_EQ(FakeScript().Count(QStringLiteral("SendPrg")), 1);

  // A cancelled choice queues nothing.
  messages.QueueChoice(-1);
  History().SaveAllPrg();
  // Saving one program asks twice, for the machine and then for the program. This cancels at the
  // second question, where the command above was cancelled at the first.
  messages.QueueChoice(0);
  messages.QueueChoice(-1);
  History().SaveAPrg();
  EXPECT_TRUE(PendingRecords().empty());
  // The two records are those of the prompted report and of Send All; the cancelled commands and
  // the cancelled offer left none.
  EXPECT_EQ(HistoryRecords().size(), 2u);
}

}  // namespace
