/*
 * Runs whole communication sessions against a scripted fake link and checks what they leave
 * behind: bytes sent to the switch box, the row in the communication log table, the text log, and
 * the status, state and notes of the history events. A session test stores a machine, scripts the
 * link, queues events, starts the next pending one on a named device and runs the queue to its
 * end. Tests that act in mid-session let the fake fall silent, so that the session waits, and then
 * work on its form. Device and machine settings are stored before the start, since the session
 * takes them from there.
 */
#include <QRegularExpression>

#include "SessionTestSupport.h"
#include "comm/CommLog.h"
#include "platform/db/Table.h"
#include "platform/serial/ModemDevice.h"

namespace {

using CommAppTest = SessionTest;

// Device name under which sessions on com1 are started. The check for " Using Direct to COM1" in
// the text log spells it out again, so the two must change together.
const QString kCom1 = QStringLiteral("Direct to COM1");

// The expected texts need rounding to whole seconds before the split into hours, minutes and
// seconds: 3599600 ms is 3599.6 s, becomes 3600 s and reads 1:00:00, where rounding the seconds
// part alone would give 0:59:60. A half goes up, so 3500 gives 4 seconds while 3499 stays at 3.
// Hours carry no leading zero and may take two digits.
TEST(CommLogDurationText, CarriesRoundedSecondsIntoMinutesAndHours) {
  struct TCase {
    qint64 ms;
    const char* text;
  };
  const TCase cases[] = {{3725, "0:00:04"},   {3499, "0:00:03"},       {3500, "0:00:04"},
                         {3907000, "1:05:07"}, {59500, "0:01:00"},      {3599600, "1:00:00"},
                         {0, "0:00:00"},       {36000000, "10:00:00"}};
  for (const TCase& c : cases) EXPECT_EQ(CommLogDuration(c.ms), QLatin1StringView(c.text)) << c.ms;
}

// Copy of one log row, usable after the table is closed. The end time differs from run to run, so
// only its presence is kept, in ended.
struct TCommLogRow {
  int id = 0;
  QString machineId, commType, result, duration, logEntry;
  int store = 0, machine = 0;
  bool ended = false;
};

// Opens the table anew on each call, so it must be called after the session of interest has ended.
// Rows keep the table's order, which the tests rely on when they take back() for the latest
// session.
std::vector<TCommLogRow> CommLogRows() {
  std::vector<TCommLogRow> rows;
  std::unique_ptr<TTable> table = OpenCommLogTable();
  for (table->First(); !table->Eof(); table->Next()) {
    TCommLogRow row;
    row.id = table->FieldByName(QStringLiteral("ID")).AsInteger();
    row.machineId = table->FieldByName(QStringLiteral("MachineID")).AsString();
    row.commType = table->FieldByName(QStringLiteral("CommType")).AsString();
    row.result = table->FieldByName(QStringLiteral("Result")).AsString();
    row.duration = table->FieldByName(QStringLiteral("Duration")).AsString();
    row.logEntry = table->FieldByName(QStringLiteral("LogEntry")).AsString();
    row.store = table->FieldByName(QStringLiteral("StoreNumber")).AsInteger();
    row.machine = table->FieldByName(QStringLiteral("MachineNumber")).AsInteger();
    row.ended = !table->FieldByName(QStringLiteral("EndTime")).IsNull();
    rows.push_back(row);
  }
  return rows;
}

// An absent or unreadable text log gives an empty array, just as an empty one does, so callers
// have to check for text they expect.
QByteArray CommErrorText() {
  QFile file(Places::CommErrorFile());
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// AddMachine has to come first, because the fetched machine is used straight away. Update() stores
// both settings before the fetched object is released on return.
void SetSwitch(const QString& id, const QString& type, int32_t number) {
  std::unique_ptr<tMachine> machine = GetMachine(id);
  machine->SetSwitchType(type);
  machine->SetSwitchNumber(number);
  machine->Update();
}

TEST_F(CommAppTest, ASessionOnAPortLogsItsLinesAndItsRowAndLeavesTheTextLog) {
  AddMachine(QStringLiteral("A"));
  SetSwitch(QStringLiteral("A"), QStringLiteral("Distributed"), 10);
  qint32 baud = 0;
  // The speed is read inside the LogOn call, while the session still has its port. If LogOn were
  // never reached, baud would stay 0 and the check below would fail.
  FakeScript().onCall = [&](TdmCommFake& link, const TFakeCall& call) {
    if (call.what == QLatin1StringView("LogOn")) baud = link.Port()->BaudRate();
  };
  Queue(QStringLiteral("A"));
  History().StartNextPending(kCom1);
  ASSERT_TRUE(RunQueue());

  // The switch box: DC3 DC2 DC2 EOT, the gap, DC3 "0A" SOH.
  EXPECT_TRUE(com1.Received().startsWith(QByteArray::fromHex("13121204") + "\x13" "0A\x01")) << com1.Received().toHex().toStdString();
  EXPECT_EQ(baud, 19200);

  const std::vector<TCommLogRow> rows = CommLogRows();
  // Stops the test on a wrong count, since the checks below index rows[0].
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].machineId, "A");
  EXPECT_EQ(rows[0].store, 7);
  EXPECT_EQ(rows[0].machine, 3);
  EXPECT_EQ(rows[0].commType, "");
  EXPECT_EQ(rows[0].result, "Successful");
  EXPECT_TRUE(rows[0].ended);
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+:\\d\\d:\\d\\d$")).match(rows[0].duration).hasMatch())
      << rows[0].duration.toStdString();

  const QByteArray text = CommErrorText();
  ASSERT_TRUE(text.endsWith("\r\n"));
  // Empty lines are dropped on both sides, so the text log and the row's LogEntry must agree in
  // the text and order of their lines but may differ in blank ones.
  const QStringList lines = QString::fromLocal8Bit(text).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  EXPECT_EQ(lines.join(QStringLiteral("\r\n")), rows[0].logEntry.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)
                                                     .join(QStringLiteral("\r\n")));
  const QRegularExpression timed(QStringLiteral("^\\d{1,2}:\\d\\d:\\d\\d\\S* "));
  // Every line but the line states, which fill the empty line after "Using".
  for (const QString& line : lines)
    if (!line.startsWith(QStringLiteral("CTS: "))) {
      EXPECT_TRUE(timed.match(line).hasMatch()) << line.toStdString();
    }
  const QString all = lines.join(QLatin1Char('\n'));
  for (const char* expected : {" Initiating Communications", " Using Direct to COM1", "CTS: OFF  DSR: OFF  DCD: OFF",
                               " Terminating Communications"})
    EXPECT_TRUE(all.contains(QLatin1StringView(expected))) << expected;

  // "AppendCommErr" adds the next session's lines.
  OpenSettingsSection(QStringLiteral("History"))->WriteBool(QStringLiteral("AppendCommErr"), true);
  Queue(QStringLiteral("A"));
  History().StartNextPending(kCom1);
  ASSERT_TRUE(RunQueue());
  // Each session writes this line once, so 2 shows that the first session's text was kept; a
  // rewritten log would give 1.
  EXPECT_EQ(CommErrorText().count("Terminating Communications"), 2);
  EXPECT_EQ(CommLogRows().size(), 2u);
}

TEST_F(CommAppTest, SwitchBoxesGetTheirStringsOrNothing) {
  struct TCase {
    const char* type;
    int32_t number;
    QByteArray bytes;
  };
  // Port 3 of a 4 Port box is sent as the third letter, C, and 5 lies beyond its four ports, so
  // nothing goes out. A Distributed box gets its number as two hex digits, 255 as FF, and 0 sends
  // nothing. None stays silent even with a number set.
  const TCase cases[] = {
      {"4 Port", 3, QByteArray::fromHex("1b1404") + QByteArray::fromHex("1b14") + "C"},
      {"4 Port", 5, {}},
      {"Distributed", 0, {}},
      {"Distributed", 255, QByteArray::fromHex("13121204") + "\x13" "FF\x01"},
      {"None", 2, {}},
  };
  int n = 0;
  for (const TCase& c : cases) {
    // A machine of its own for each case, S1 to S5, keeps one case's switch settings out of the
    // next.
    const QString id = QStringLiteral("S%1").arg(++n);
    AddMachine(id);
    SetSwitch(id, QLatin1StringView(c.type), c.number);
    // The record grows across sessions, and the comparison below is for the exact bytes, so the
    // previous case's bytes must go first.
    com1.ClearRecord();
    Queue(id);
    History().StartNextPending(kCom1);
    ASSERT_TRUE(RunQueue());
    EXPECT_EQ(com1.Received(), c.bytes) << c.type << " " << c.number;
  }
}

// 266 is 10A in hex, three digits where the box takes two. The refusal must come before LogOn, or
// the session would talk to whichever register the switch happens to be set to.
TEST_F(CommAppTest, ASwitchNumberTwoHexDigitsCannotCarryIsRefused) {
  AddMachine(QStringLiteral("A"));
  SetSwitch(QStringLiteral("A"), QStringLiteral("Distributed"), 266);
  Retries(0, 0);
  Queue(QStringLiteral("A"), QStringLiteral("refused"));
  History().StartNextPending(kCom1);
  ASSERT_TRUE(RunQueue());
  // 266 sent as one byte would have been 10: another register.
  EXPECT_TRUE(com1.Received().isEmpty()) << com1.Received().toHex().toStdString();
  EXPECT_EQ(FakeScript().Count(QStringLiteral("LogOn")), 0);
  ASSERT_TRUE(Finished(QStringLiteral("refused")));
  EXPECT_EQ(Finished(QStringLiteral("refused"))->Status, kHisFailed);
}

TEST_F(CommAppTest, ASwitchNumberTheBoxCannotTakeFailsTheEventAtOnceWithANotice) {
  AddMachine(QStringLiteral("A"));
  SetSwitch(QStringLiteral("A"), QStringLiteral("Distributed"), 300);
  // Retries left: a setting no retry can mend must not use them.
  Retries(1, 1);
  int outcome = 0;
  // The callback hands over the event's outcome, which is checked apart from the stored status:
  // the caller must hear of the failure too.
  Queue(QStringLiteral("A"), QStringLiteral("refused"), 0, [&outcome](void*, int32_t o) { outcome = o; });
  History().StartNextPending(kCom1);
  ASSERT_TRUE(RunQueue());
  // One row means one session: the retries allowed above started no second one.
  EXPECT_EQ(CommLogRows().size(), 1u);
  EXPECT_TRUE(com1.Received().isEmpty()) << com1.Received().toHex().toStdString();
  const std::unique_ptr<tHistoryEvent> event = Finished(QStringLiteral("refused"));
  ASSERT_TRUE(event);
  EXPECT_EQ(event->Status, kHisFailed);
  // Both counts go from 1 to -1 rather than staying at 1, which leaves nothing for a later start
  // to use up.
  EXPECT_EQ(event->InitRetryCount, -1);
  EXPECT_EQ(event->DefRetryCount, -1);
  EXPECT_EQ(event->Notes, "Switch number 300 is beyond the 1 to 255 a Distributed switch box takes");
  EXPECT_EQ(outcome, kEventFailed);
  EXPECT_TRUE(PendingRecords().empty());
  // The notice goes into the event's notes. A message box would hold up an unattended session.
  EXPECT_TRUE(messages.Texts().isEmpty());
}

// Losing the text log must not spoil the communication itself: the event still ends as successful,
// and the failure is told in its notes and in the table row's LogEntry.
TEST_F(CommAppTest, ATextLogThatCannotBeWrittenIsNoticedWhetherRewrittenOrAppended) {
  AddMachine(QStringLiteral("A"));
  // A folder where the file should be: neither rewritten nor added to.
  ASSERT_TRUE(QDir().mkpath(Places::CommErrorFile()));
  // Both settings are tried because a folder in the file's place has to be noticed on either way
  // of writing. The script name tells the two events apart for Finished().
  for (const bool append : {false, true}) {
    OpenSettingsSection(QStringLiteral("History"))->WriteBool(QStringLiteral("AppendCommErr"), append);
    const QString script = append ? QStringLiteral("appended") : QStringLiteral("rewritten");
    Queue(QStringLiteral("A"), script);
    History().StartNextPending(kCom1);
    ASSERT_TRUE(RunQueue());
    const std::unique_ptr<tHistoryEvent> event = Finished(script);
    ASSERT_TRUE(event);
    EXPECT_EQ(event->Status, kHisSuccessful);
    EXPECT_TRUE(event->Notes.startsWith(QStringLiteral("Cannot save \""))) << append << event->Notes.toStdString();
    EXPECT_TRUE(CommLogRows().back().logEntry.contains(QStringLiteral(" Cannot save \""))) << append;
  }
  // Nothing in the session waits on a box.
  EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join(QLatin1Char('\n')).toStdString();
}

TEST_F(CommAppTest, CancelDuringTheLogonCancelsEveryEventOfTheMachine) {
  AddMachine(QStringLiteral("A"));
  // A silent logon keeps the session in its logon phase, so that the cancel below meets it there.
  FakeScript().logons = {TFakeOutcome::Silent};
  Queue(QStringLiteral("A"), QStringLiteral("first"));
  Queue(QStringLiteral("A"), QStringLiteral("second"));
  History().StartNextPending(kCom1);
  ASSERT_TRUE(ComCtrl().Session(1));
  TCommWindow* form = ComCtrl().Session(1)->Form();
  // One cancel here has to end both events, since without a logon the second has no connection to
  // run on either.
  form->btnCancelClick();
  ASSERT_TRUE(RunQueue());
  for (const char* script : {"first", "second"}) {
    ASSERT_TRUE(Finished(QLatin1StringView(script)));
    EXPECT_EQ(Finished(QLatin1StringView(script))->Status, kHisUserCancel);
  }
  // The first event keeps the state it was cancelled in, which shows that it had not got past the
  // logon.
  EXPECT_EQ(Finished(QStringLiteral("first"))->State, kHisLogon);
  const QString log = QString::fromLocal8Bit(CommErrorText());
  EXPECT_TRUE(log.contains(QStringLiteral(" Cancelling Initializing Communications")));
  EXPECT_TRUE(log.contains(QStringLiteral(" Cancelling All Events for Machine:\r\n")));
  EXPECT_EQ(CommLogRows().at(0).result, "User Cancel");
}

TEST_F(CommAppTest, CancelAllWhilePollingEndsTheSession) {
  AddMachine(QStringLiteral("A"));
  FakeScript().actions = {TFakeOutcome::Silent};
  Queue(QStringLiteral("A"), QStringLiteral("first"));
  Queue(QStringLiteral("A"), QStringLiteral("second"));
  History().StartNextPending(kCom1);
  // Waits until the first program is being sent, so that the cancel falls into the polling phase
  // and not into the logon.
  ASSERT_TRUE(PumpUntil([] { return FakeScript().Count(QStringLiteral("SendPrg")) == 1; }));
  ComCtrl().Session(1)->Form()->btnCancelAllClick();
  ASSERT_TRUE(RunQueue());
  // Still 1 after the queue has run: the second event was cancelled without being sent.
  EXPECT_EQ(FakeScript().Count(QStringLiteral("SendPrg")), 1);
  for (const char* script : {"first", "second"}) EXPECT_EQ(Finished(QLatin1StringView(script))->Status, kHisUserCancel);
  EXPECT_EQ(CommLogRows().at(0).result, "User Cancel");
}

TEST_F(CommAppTest, AnIdleLineEndsTheSessionAsFailed) {
  AddMachine(QStringLiteral("A"));
  // Without retries the first idle end is final, so the event is already failed when the queue has
  // run.
  Retries(0, 0);
  FakeScript().actions = {TFakeOutcome::Silent};
  Queue(QStringLiteral("A"), QStringLiteral("idle"));
  History().StartNextPending(kCom1);
  ASSERT_TRUE(PumpUntil([] { return FakeScript().Count(QStringLiteral("SendPrg")) == 1; }));
  TCommWindow* form = ComCtrl().Session(1)->Form();
  // The first tick takes note of the log, the next finds it unchanged.
  form->NoActivityTimerTimer();
  form->NoActivityTimerTimer();
  ASSERT_TRUE(RunQueue());
  EXPECT_EQ(Finished(QStringLiteral("idle"))->Status, kHisFailed);
  EXPECT_TRUE(QString::fromLocal8Bit(CommErrorText()).contains(QStringLiteral(" No Activity. Closing\r\n\r\n")));
  EXPECT_EQ(CommLogRows().at(0).result, "Failed");
}

// Checks the log text and the signal for each kind of line error, first by calling LineError
// directly, then by closing the far end of a live line.
TEST_F(CommAppTest, LineErrorsAreLoggedAndReachTheLink) {
  struct TCase {
    int code;
    bool lineBreak;
    const char* text;
  };
  // Every line names the port; none is without a text.
  const TCase cases[] = {{0, true, "<B>"},
                         {0, false, " <Comm. Error 0: a line error without a cause on serial port %1 (COM1)> "},
                         {3, false, " <Comm. Error 3 parity on serial port %1 (COM1)> "},
                         {8, false, " <Comm. Error 8 Xmit Queue full on serial port %1 (COM1)> "},
                         {42, false, " <Comm. Error 42 Undefined on serial port %1 (COM1)> "}};
  AddMachine(QStringLiteral("A"));
  FakeScript().actions = {TFakeOutcome::Silent};
  Queue(QStringLiteral("A"));
  History().StartNextPending(kCom1);
  ASSERT_TRUE(PumpUntil([] { return FakeScript().Count(QStringLiteral("SendPrg")) == 1; }));
  TCommWindow* form = ComCtrl().Session(1)->Form();
  std::vector<PollMsg> events;
  // Records the event at the time of each signal, so that both the number of errors reaching the
  // link and their kind can be compared.
  form->LinkModule()->SetCallback([&] { events.push_back(form->LinkModule()->CurrentEvent()); });
  for (const TCase& c : cases) {
    form->LineError(c.code, c.lineBreak);
    // Only the end of the line is compared, as the log puts the time in front.
    const QString text = QString::fromLatin1(c.text).arg(com1.SlavePath());
    EXPECT_TRUE(form->LogLines().last().endsWith(text)) << form->LogLines().last().toStdString();
  }
  // Five cases must give exactly five CommErr events, so neither the break nor the unknown code 42
  // is swallowed.
  EXPECT_EQ(events, std::vector<PollMsg>(std::size(cases), CommErr));
  // The register's end of the line closes: the port's device went away.
  com1.Hangup();
  // The hangup is noticed only while events are pumped, and it must raise one more event, the
  // sixth.
  ASSERT_TRUE(PumpUntil([&] { return events.size() == std::size(cases) + 1; }));
  EXPECT_TRUE(form->LogLines().last().endsWith(
      QStringLiteral(" <Comm. Error 0: the device of serial port %1 (COM1) went away> ").arg(com1.SlavePath())))
      << form->LogLines().last().toStdString();
  EXPECT_FALSE(form->LogLines().join('\n').contains(QStringLiteral("<UNDEFINED")));
  form->btnCancelAllClick();
  ASSERT_TRUE(RunQueue());
}

// Takes three calls through the modem path: one that connects, one that meets a busy line, and one
// whose device does not exist. The last two both fail, but the state of the event tells them
// apart.
TEST_F(CommAppTest, AModemCallLogsOnOnceConnectedAndItsFailuresAreTold) {
  const QByteArray init = "ATE0V1X4&D2\r";
  const QByteArray dial = "ATDT5551234\r";
  TModemSettings office;
  office.Name = QStringLiteral("Office Modem");
  office.DevicePath = com2.SlavePath();
  office.InitTimeoutMs = 150;
  office.CallTimeoutMs = 300;
  TModemSettings gone;
  gone.Name = QStringLiteral("Gone Modem");
  gone.DevicePath = dir.file(QStringLiteral("no-such-tty"));
  SetCommModems({office, gone});
  // Empties the modem list when the test is left, also when an ASSERT returns early, so that these
  // modems do not reach later tests.
  struct TModems {
    ~TModems() { SetCommModems({}); }
  } modems;
  // The dial string is set before the machine is stored. Its dash is dropped on the way to the
  // modem: 555-1234 is dialled as ATDT5551234.
  auto addModemMachine = [this](const QString& id, const QString& device) {
    std::unique_ptr<tMachine> machine = NewSessionMachine(id, device);
    machine->SetDialStr(QStringLiteral("555-1234"));
    StoreMachine(*machine);
  };
  addModemMachine(QStringLiteral("M"), QStringLiteral("Office Modem"));
  addModemMachine(QStringLiteral("G"), QStringLiteral("Gone Modem"));
  Retries(0, 0);

  com2.Answer(init, "OK\r\n");
  com2.Answer(dial, "\r\nCONNECT 9600\r\n", 1);
  qint32 baud = 0;
  FakeScript().onCall = [&baud](TdmCommFake& link, const TFakeCall& call) {
    if (call.what == QLatin1StringView("LogOn")) baud = link.Port()->BaudRate();
  };
  Queue(QStringLiteral("M"), QStringLiteral("connected"));
  History().StartNextPending(QStringLiteral("Office Modem"));
  ASSERT_TRUE(RunQueue());
  EXPECT_EQ(Finished(QStringLiteral("connected"))->Status, kHisSuccessful);
  EXPECT_EQ(FakeScript().Count(QStringLiteral("LogOn")), 1);
  // The machine's 19200 is the register's; the modem keeps its own speed.
  EXPECT_EQ(baud, office.BaudRate);
  // The modem must be given back after the call, or the next one on it could not start.
  EXPECT_TRUE(TapiDevicesInUse().isEmpty());
  EXPECT_TRUE(QString::fromLocal8Bit(CommErrorText()).contains(QStringLiteral(" Dialing 5551234, attempt 1 of 1")));

  // A busy line after the call began.
  com2.Answer(dial, "\r\nBUSY\r\n");
  Queue(QStringLiteral("M"), QStringLiteral("busy line"));
  History().StartNextPending(QStringLiteral("Office Modem"));
  ASSERT_TRUE(RunQueue());
  EXPECT_TRUE(QString::fromLocal8Bit(CommErrorText()).contains(QStringLiteral(" Modem Connection Failed")));
  EXPECT_EQ(Finished(QStringLiteral("busy line"))->Status, kHisFailed);
  // The modem did dial, so the event had reached the logon state before the busy answer ended it.
  EXPECT_EQ(Finished(QStringLiteral("busy line"))->State, kHisLogon);

  // A modem that never got going: the busy path, no initial retry.
  Queue(QStringLiteral("G"), QStringLiteral("no modem"));
  History().StartNextPending(QStringLiteral("Gone Modem"));
  ASSERT_TRUE(RunQueue());
  EXPECT_TRUE(QString::fromLocal8Bit(CommErrorText()).contains(QStringLiteral(" TAPIFAIL")));
  EXPECT_EQ(Finished(QStringLiteral("no modem"))->Status, kHisFailed);
  // Here no call ever began, so the state is device busy instead of logon.
  EXPECT_EQ(Finished(QStringLiteral("no modem"))->State, kHisDeviceBusy);
  // Still the one LogOn of the first call: neither failed call got as far as the register.
  EXPECT_EQ(FakeScript().Count(QStringLiteral("LogOn")), 1);
  EXPECT_TRUE(TapiDevicesInUse().isEmpty());
}

}  // namespace
