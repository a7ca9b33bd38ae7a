/*
 * Tests start-up, the settings files and the menu dispatcher while comm and messages record what
 * the program asks of the queue and the user. Start-up runs against pending events, after killed
 * calendar saves and on a data folder that may not be written. The dispatcher tests call
 * TdmEffector methods directly, then compare the recorded log and messages. Answers to modal lists
 * are queued before the call that shows them, because that call returns only once the list is
 * closed.
 */
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QThread>
#include <functional>
#include <signal.h>

#include "ShellTestSupport.h"
#include "comm/ScrptUnit.h"
#include "framework/forms/MachSlctUnit.h"
#include "shell/ScheduleUnit.h"
#include "support/ModalDriver.h"
#include "shell/CommSetup.h"
#include "shell/Effector.h"
#include "shell/CalendarPlan.h"
#include "shell/MainMenu.h"
#include "platform/db/Database.h"
#include "platform/db/DbAliases.h"
#include "platform/db/DbErrors.h"

namespace {

// A program table whose editor only notes that it was opened.
class tShellPrg : public tEcrPrg {
  TW_DECLARE_CLASS(tShellPrg)

public:
  explicit tShellPrg(TBare) : tEcrPrg(TBare{}) {}
  QString GetPrgName() const override { return QStringLiteral("Shell Table"); }
  void Maintain() override { Edited() << PrgName(); }
  // One list shared by every instance, so an edit counts whichever copy of the program it was made
  // on. It lives as long as the process; a test that reads it clears it first.
  static QStringList& Edited() {
    static QStringList edited;
    return edited;
  }
};

class tShellModel : public tFormsModel {
  TW_DECLARE_CLASS(tShellModel)

public:
  explicit tShellModel(TBare) : tFormsModel(TBare{}) {}
  // Names tFormsMaker rather than the direct base, so any Create of tFormsModel itself is
  // bypassed. The maintenance test relies on Shell Table being the model's sole program.
  void Create(TComponent* owner) override {
    tFormsMaker::Create(owner);
    AddPrg(NewComponent<tShellPrg>(this));
  }
};

TW_DEFINE_CLASS(tShellPrg, tEcrPrg)
TW_DEFINE_CLASS(tShellModel, tFormsModel)

void RegisterShellModel() {
  // The class registry outlasts a single test, so the flag turns repeated calls into no-ops.
  static bool registered = false;
  if (registered) return;
  RegisterStreamableClass<tShellModel>(ReadEcr, WriteEcr);
  RegisterStreamableClass<tShellPrg>(ReadEcrPrg, WriteEcrPrg);
  registered = true;
}

}  // namespace

TEST_F(ShellTest, CalendarSettingsKeepTheTimeOfDayOfTheStart) {
  TCalendarSettings none = ReadCalendarSettings();
  EXPECT_FALSE(none.Active);
  EXPECT_EQ(none.StartTime, 0);
  EXPECT_EQ(none.LastTimeRan, 0);

  std::unique_ptr<TSettingsSection> ini = OpenSettingsSection("CalendarFiles");
  ini->WriteBool("Active", true);
  // The whole part counts days and the fraction is the time of day: 45000.25 must come back as
  // 0.25, a quarter of a day or 06:00. Last Time Ran keeps both parts.
  ini->WriteFloat("Start Time", 45000.25);
  ini->WriteFloat("Last Time Ran", 46000.5);
  // The section object is still open here, so its writes must be visible to a separate reader at
  // once.
  const TCalendarSettings set = ReadCalendarSettings();
  EXPECT_TRUE(set.Active);
  EXPECT_DOUBLE_EQ(set.StartTime, 0.25);
  EXPECT_DOUBLE_EQ(set.LastTimeRan, 46000.5);
}

TEST_F(ShellTest, StartUpEndsWhatAnEarlierRunLeftPending) {
  comm.pending = {"000001", "000002"};
  EXPECT_TRUE(RunStartUp());
  EXPECT_EQ(comm.log, (QStringList{"EnsureHistory", "FailAllPending"}));
  EXPECT_EQ(shellDialogs.waits, QStringList{"Initializing Variables... Please Wait"});
  EXPECT_NE(MachineFile(), nullptr);

  // Nothing pending: nothing to end.
  comm.log.clear();
  // The test does not empty comm.pending itself; the second start finds nothing because the first
  // one's FailAllPending ended the events.
  EXPECT_TRUE(RunStartUp());
  EXPECT_EQ(comm.log, QStringList{"EnsureHistory"});
}

// A save of the calendar's three files killed at any moment: after the next
// start the three are those of one save, never a mix, and nothing of the
// killed saves is left beside them.
TEST_F(ShellTest, AStartLeavesTheCalendarFilesOfOneSaveAfterAKillAtAnyMoment) {
  ASSERT_TRUE(RunStartUp());
  const QString dataDir = DataDirOfAlias();
  const QStringList names = {kCalendarFileName, kColorsFileName, kAutoSetsFileName};
  // A fresh seed each run varies the kill moments; the trace prints it so that a failing sequence
  // of delays can be used again.
  const quint32 seed = QRandomGenerator::global()->generate();
  SCOPED_TRACE(testing::Message() << "kill moments from seed " << seed);
  QRandomGenerator random(seed);
  // The round read after the previous kill. An equal round is accepted, since a kill may come
  // before another save is complete; a smaller one means older files came back.
  int last = 0;
  for (int kill = 0; kill < 24; ++kill) {
    QProcess child;
    child.start(QStringLiteral(TW_SHELL_CALENDAR_HELPER), {dataDir});
    ASSERT_TRUE(child.waitForStarted());
    // Waits for the helper's first output, so the delay below is counted from a child at work and
    // not from its launch.
    ASSERT_TRUE(child.waitForReadyRead(30000)) << child.readAllStandardError().toStdString();
    // bounded excludes its limit, so the delay is 0 to 19999 microseconds, just under 20 ms.
    QThread::usleep(random.bounded(20000));
    ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
    ASSERT_TRUE(child.waitForFinished(30000));
    // Must come before the files are read: the three are only required to agree once a start has
    // run.
    ASSERT_TRUE(RunStartUp());
    QStringList rounds;
    for (const QString& name : names) rounds << LoadCalendarFile(dataDir + name).join(u',');
    // Three files of round 7 give a count of 3; rounds 7, 7, 6 give 2 and fail.
    ASSERT_EQ(rounds.count(rounds.first()), 3) << "after kill " << kill << ": " << rounds.join(" | ").toStdString();
    EXPECT_GE(rounds.first().toInt(), last) << "a save was undone";
    last = rounds.first().toInt();
    const QStringList left = QDir(dataDir).entryList({"*.~*", "calendar.set*"}, QDir::Files | QDir::Hidden);
    EXPECT_TRUE(left.isEmpty()) << "after kill " << kill << ": " << left.join(' ').toStdString();
  }
}

// Run as root, the test cannot take the right to write away: the probe gives the system's answer
// for a user who may not write the data folder.
TEST_F(ShellTest, AStartOnADataFolderThatMayNotBeWrittenLetsTheUserLookAndEndsNothing) {
  EXPECT_TRUE(RunStartUp());  // the first run makes the folder and its files
  // Closes what the first start opened, so that the next one opens the data again with the probe
  // in place.
  FinalizeMachineUnit();
  CloseEcrDatabases();
  FinalizeGlobalValues();
  const QString folder = QDir::cleanPath(GetAliasPath(GetAliasName()));
  // Installing the probe returns the previous one, which is kept here. The destructor closes the
  // databases while the refusing probe still holds and then puts the old one back, even when an
  // ASSERT leaves the test early.
  struct TProbe {
    TWritableProbe previous;
    ~TProbe() {
      FinalizeMachineUnit();
      CloseEcrDatabases();
      FinalizeGlobalValues();
      SetWritableProbe(std::move(previous));
    }
  } probe{SetWritableProbe([folder](const QString& path) { return !path.startsWith(folder); })};
  comm.log.clear();
  comm.pending = {"000001"};
  shellDialogs.waits.clear();
  const bool started = RunStartUp();
  EXPECT_TRUE(started);
  const QString refused =
      QStringLiteral("The data folder %1 is read-only; nothing can be changed there.").arg(QDir::toNativeSeparators(folder));
  EXPECT_EQ(messages.Texts(), QStringList{refused});
  EXPECT_EQ(comm.log, QStringList{"EnsureHistory"}) << "what an earlier run left pending stays pending";
  ASSERT_NE(MachineFile(), nullptr);
  EXPECT_EQ(MachineFile()->RecordCount(), 0);
  auto machine = NewComponent<tMachine>(nullptr);
  machine->SetMachineId(QStringLiteral("Till"));
  MachineFile()->SetObject(machine.get());
  try {
    MachineFile()->Insert();
    ADD_FAILURE() << "a machine was stored in a folder that may not be written";
  } catch (const EDbReadOnly& e) {
    EXPECT_EQ(e.Message(), refused);
  }
}

TEST_F(ShellTest, HistoryTxtHoldsTheThreeValuesAndThreeFixedLines) {
  WriteHistoryTxt("3", "2", "45");
  QFile file(HistoryTxtPath());
  // Opened without text translation, so the comparison covers the CR LF line ends too.
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray("3\r\n2\r\n45\r\n100\r\n0\r\n2\r\n"));
  EXPECT_EQ(HistoryTxtPath(), dir.path() + "/Q7_TEC_DATA/History.txt");
}

TEST_F(ShellTest, DispatcherHandsCommandsToTheQueueAndSaysWhatIsNotThereYet) {
  TdmEffector effector;
  struct TCase {
    // Exactly one of the two names below is set in each row.
    void (TdmEffector::*operation)();
    const char* queued;    // what the queue was asked, or null
    const char* function;  // the function named as not available, or null
  };
  const TCase cases[] = {
      {&TdmEffector::SaveAPrg, "SaveAPrg", nullptr},
      {&TdmEffector::SaveSelectedPrgs, "SaveSelectedPrgs", nullptr},
      {&TdmEffector::SaveAllPrg, "SaveAllPrg", nullptr},
      {&TdmEffector::SendAPrg, "SendAPrg", nullptr},
      {&TdmEffector::SendSelectedPrgs, "SendSelectedPrgs", nullptr},
      {&TdmEffector::SendAllPrg, "SendAllPrg", nullptr},
      {&TdmEffector::DoReports, nullptr, "Polled Data"},
      {&TdmEffector::DoFileNames, nullptr, "Preferences"},
      {&TdmEffector::DoExports, nullptr, "Exports"},
      {&TdmEffector::ShowLog, nullptr, "Polling Logs"},
  };
  for (const TCase& c : cases) {
    comm.log.clear();
    messages.Clear();
    (effector.*c.operation)();
    // A null name expects an empty list, so each row also checks what must not happen: SaveAPrg
    // logs its name and shows no message, DoReports shows the "Polled Data" message and logs
    // nothing.
    EXPECT_EQ(comm.log, c.queued ? QStringList{QLatin1StringView(c.queued)} : QStringList{});
    EXPECT_EQ(messages.Texts(), c.function ? QStringList{"\"" + QLatin1StringView(c.function) +
                                                         "\" is not available in this version yet."}
                                           : QStringList{});
  }
  // A prompted poll makes sure the queue exists first.
  comm.log.clear();
  effector.PromptedPoll();
  EXPECT_EQ(comm.log, (QStringList{"EnsureHistory", "PromptedPoll"}));
}

// Scripted and Setup > Scripts begin with the machine list, Scheduled and
// Setup > Schedules with the schedule list; a cancelled list runs nothing.
TEST_F(ShellTest, TheScriptAndScheduleCommandsOpenTheirListsAndACancelRunsNothing) {
  RegisterScheduleUnit();
  StoreMachine(*NewMachine("Front"));
  TdmEffector effector;
  for (auto operation : {&TdmEffector::PollAScript, &TdmEffector::ScriptMaint}) {
    // Stays false if no dialog opens at all, so the check after the call catches that as well as a
    // wrong form.
    bool machineList = false;
    WhenModal([&](QWidget* form) {
      machineList = qobject_cast<TfmMachSelct*>(form) != nullptr;
      static_cast<QDialog*>(form)->reject();
    });
    (effector.*operation)();
    EXPECT_TRUE(machineList);
  }
  for (auto operation : {&TdmEffector::PollASchedule, &TdmEffector::DoSchedMaint}) {
    messages.Clear();
    // -1 cancels the list. Exactly one message shown then means that nothing followed the cancel.
    messages.QueueChoice(-1);
    (effector.*operation)();
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].caption, "Schedule List");
  }
  EXPECT_EQ(HeadlessScheduleRuns(), 0);
  FinalizeScheduleUnit();
  FinalizeScrptUnit();
}

TEST_F(ShellTest, WithoutTheQueueTheCommandsSayCommunicationIsNotThere) {
  // The call returns the queue it replaces, which is put back at the end. The checks between are
  // EXPECTs, so a failing one does not skip that.
  TShellComm* installed = SetCurrentShellComm(nullptr);
  TdmEffector effector;
  effector.PromptedPoll();
  effector.SendAllPrg();
  EXPECT_EQ(messages.Texts(), (QStringList{"\"Prompted\" is not available in this version yet.",
                                           "\"Send All Programs\" is not available in this version yet."}));
  SetCurrentShellComm(installed);
}

TEST_F(ShellTest, MaintainOffersTheProgramsUntilCancelledAndCancelAtTheMachineListDoesNothing) {
  RegisterShellModel();
  std::unique_ptr<tMachine> machine = NewMachine("Front");
  machine->SetEcr(NewComponent<tShellModel>(nullptr));
  StoreMachine(*machine);
  tShellPrg::Edited().clear();
  TdmEffector effector;
  // The machine list is cancelled: no program list.
  WhenModal([](QWidget* list) { qobject_cast<QDialog*>(list)->reject(); });
  effector.TestFm();
  // The program list is shown through messages, so an empty record proves it was never reached.
  EXPECT_TRUE(messages.Shown().empty());

  // A machine: its programs come back after each edit until cancelled.
  WhenModal([](QWidget* list) {
    auto* select = list->findChild<QPushButton*>("btnSelect");
    select->click();
  });
  // Two picks of the first program and a cancel: the list is shown three times and the editor
  // opened twice. The machine list is answered just once, as only the program list returns.
  messages.QueueChoice(0);
  messages.QueueChoice(0);
  messages.QueueChoice(-1);
  effector.TestFm();
  ASSERT_EQ(messages.Shown().size(), 3u);
  for (const TShownMessage& shown : messages.Shown()) EXPECT_EQ(shown.items, QStringList{"Shell Table"});
  EXPECT_EQ(tShellPrg::Edited(), (QStringList{"Shell Table", "Shell Table"}));
}
