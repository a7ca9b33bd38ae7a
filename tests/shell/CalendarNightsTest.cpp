// Two nights of a shop, offscreen, on a clock the test moves: the calendar
// plans a Z of two registers (an Fs1650 and an Fs2600, each simulated on a
// pseudo-terminal) on two days, the program is restarted between them, and
// there is no printer. Each night stores one Z per register, the run window
// shows every event Successful with its printout's PDF noted, and nothing is
// ever offered as overdue.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QPrinter>

#include "PollRunTestSupport.h"
#include "comm/ComCtrlFmU.h"
#include "comm/HistoryUnit.h"
#include "comm/forms/CommForms.h"
#include "framework/EcrFnct.h"
#include "framework/GlobalValues.h"
#include "platform/Clock.h"
#include "platform/IniFile.h"
#include "platform/Messages.h"
#include "platform/Registry.h"
#include "platform/Waits.h"
#include "platform/db/Database.h"
#include "platform/db/DbAliases.h"
#include "platform/db/DbSql.h"
#include "platform/report/forms/ReportPrinting.h"
#include "platform/serial/ComPorts.h"
#include "shell/AutoScheduler.h"
#include "shell/CalendarRoutines.h"
#include "shell/MainMenu.h"
#include "shell/ScheduleCalendar.h"
#include "shell/ScheduleRun.h"
#include "shell/ScheduleUnit.h"
#include "shell/forms/ScheduleFm.h"
#include "support/RootVariable.h"
#include "support/TempDir.h"
#include "tools/pollrun/PollRun.h"
#include "tools/tecsim/TecSim.h"
#include "tools/tecsim/TecSimModels.h"

namespace {

const QStringList kMachines = {"M1", "M2"};

class CalendarNightsTest : public ::testing::Test {
protected:
  CalendarNightsTest() {
    RegisterPollRunClasses();
    TdmCommTec::SetTimeScale(0.1);
    TRegistry registry(TRegRoot::LocalMachine);
    if (registry.OpenKey(QStringLiteral("Software\\Borland\\Database Engine"), true))
      registry.WriteString(QStringLiteral("DLLPath"),
                           QFileInfo(QString::fromLocal8Bit(TW_SHELL_TBLSCN_LIBRARY)).absolutePath());
    TecSimModels::Serve(registers[0], TTecSimModel::Fs1650);
    TecSimModels::Serve(registers[1], TTecSimModel::Fs2600);
    messages.SetFailureHandler([](const QString& failure) { ADD_FAILURE() << failure.toStdString(); });
  }
  ~CalendarNightsTest() override {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (qobject_cast<TfmSchedule*>(top)) top->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    UninstallScheduleForms();
    UninstallCommWindows();
    SetDefaultPrinterSource({});
    ReleasePollRunUnits();
    TdmCommTec::SetTimeScale(1);
    SetAliasFileName(QString());
  }

  int Pollrun(QStringList args) { return RunPollRunOn(dir.path(), std::move(args), last); }

  // The program's start as Tillward makes it, with its windows, and no
  // printer anywhere.
  void StartProgram() {
    RegisterScheduleUnit();
    TComPorts::InstallDefaultResolver();
    ASSERT_TRUE(OpenObjectDatabase());
    History().FailAllPending();
    InstallCommWindows();
    InstallScheduleForms();
    InstallScheduleCalendar();
    SetDefaultPrinterSource([] { return std::unique_ptr<QPrinter>(); });
    SetCurrentReportPresenter(&presenter);
  }

  // The Z polls stored of each machine.
  std::map<QString, int> ZPolls() {
    std::map<QString, int> polls;
    TDatabase& db = EcrDatabase(GetAliasName());
    for (const QString& id : kMachines)
      polls[id] = db.ScalarValue(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ? AND %3 = ? AND %4 = ?")
                                     .arg(DbSql::Quote(db.FindTable(QStringLiteral("AllPolls"))),
                                          DbSql::Quote(QStringLiteral("Machine Id")),
                                          DbSql::Quote(QStringLiteral("Report Name")),
                                          DbSql::Quote(QStringLiteral("Poll Type"))),
                                 {id, QStringLiteral("Financial"), QStringLiteral("Z")}, QStringLiteral("Counting Zs"))
                      .toInt();
    return polls;
  }

  static int Resets(const TTecSim& sim) {
    int resets = 0;
    for (const TTecSim::TAnswer& answer : sim.Answers()) resets += answer.Reset ? 1 : 0;
    return resets;
  }

  static std::vector<TfmSchedule*> RunWindows() {
    std::vector<TfmSchedule*> windows;
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* w = qobject_cast<TfmSchedule*>(top); w && w->isVisible()) windows.push_back(w);
    return windows;
  }
  static int OverduePrompts() {
    int prompts = 0;
    for (QWidget* top : QApplication::topLevelWidgets()) prompts += qobject_cast<TfrmOvedueSched*>(top) ? 1 : 0;
    return prompts;
  }

  // Ticks the calendar at When, as the main window's timer would.
  void TickAt(TCalendarAutoScheduler& scheduler, const QDateTime& when) {
    clock.Set(when);
    scheduler.Tick();
    QApplication::processEvents();
    EXPECT_EQ(OverduePrompts(), 0) << when.toString().toStdString();
    for (const auto& entry : scheduler.RunList()) EXPECT_FALSE(entry.Overdue()) << entry.scheduleId.toStdString();
  }

  // One night: the calendar starts Night ten minutes early, its window
  // waits for 22:00, then both registers are read and reset. The window's
  // steps are taken here, on the test's clock.
  void Night(TCalendarAutoScheduler& scheduler, const QDate& day) {
    TickAt(scheduler, QDateTime(day, QTime(21, 49)));
    EXPECT_TRUE(RunWindows().empty());
    TickAt(scheduler, QDateTime(day, QTime(21, 50)));
    const std::vector<TfmSchedule*> windows = RunWindows();
    ASSERT_EQ(windows.size(), 1u);
    TfmSchedule& window = *windows[0];
    TScheduleRun& run = window.Run();
    run.StopTimer();
    run.Step();
    EXPECT_EQ(run.CountDown(), "10 minutes.");
    clock.Set(QDateTime(day, QTime(22, 0, 1)));
    ASSERT_TRUE(RunScheduleToTheEnd(run)) << "the run waits for nothing";
    ASSERT_EQ(run.FinalStatuses(), (std::vector<int>{kSchSuccessful, kSchSuccessful}));
    // Each line says Successful, and under it where its printout went.
    for (int i = 0; i < window.lbSchedule()->count(); ++i) {
      const QStringList shown = window.lbSchedule()->item(i)->text().split(u'\n');
      SCOPED_TRACE(shown.join(u'|').toStdString());
      ASSERT_EQ(shown.size(), 2);
      EXPECT_TRUE(shown[0].endsWith(QStringLiteral("Successfull")));
      EXPECT_TRUE(shown[1].contains(QStringLiteral("there is no printer, so its printout was written to")));
      const QString pdf = shown[1].section(QStringLiteral("written to "), 1).trimmed();
      EXPECT_TRUE(QFileInfo(pdf).isFile()) << pdf.toStdString();
      EXPECT_TRUE(pdf.startsWith(QDir::toNativeSeparators(DataExportFolder()))) << pdf.toStdString();
    }
    // Later ticks of the night start nothing more.
    for (int minute = 1; minute <= 3; ++minute) TickAt(scheduler, QDateTime(day, QTime(22, minute)));
    EXPECT_EQ(RunWindows().size(), 1u);
    window.close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  TestTempDir dir;
  TRootVariable root{dir.path()};
  ScriptedMessages messages;
  TTecSim registers[2];
  TManualClock clock{QDateTime(QDate(2026, 6, 11), QTime(9, 0))};
  TScopedClock useClock{clock};
  TWindowReportPresenter presenter;
  QString last;
};

TEST_F(CalendarNightsTest, ACalendarZOfTwoRegistersRunsOnceANightAcrossARestartWithNoPrinter) {
  ASSERT_EQ(Pollrun({"machine", "add", "M1", "--model", "Fs1650", "--port", registers[0].DevicePath()}), 0)
      << last.toStdString();
  ASSERT_EQ(Pollrun({"machine", "add", "M2", "--model", "Fs2600", "--port", registers[1].DevicePath(), "--baud",
                     "9600", "--store", "3", "--number", "4"}),
            0)
      << last.toStdString();
  for (const QString& id : kMachines)
    ASSERT_EQ(Pollrun({"script", "add", "Z " + id, "--machine", id, "--poll", "Financial", "--mode", "z"}), 0)
        << last.toStdString();
  ASSERT_EQ(Pollrun({"schedule", "add", "Night", "--event", "22:00,M1,Z M1", "--event", "22:00,M2,Z M2",
                     "--auto-report"}),
            0)
      << last.toStdString();

  const QDate first(2026, 6, 11);
  StartProgram();
  OpenSettingsSection(QStringLiteral("CalendarFiles"))->WriteBool(QStringLiteral("Active"), true);
  WriteCalendarStartTime(0.25);
  const QString dataDir = DataDirOfAlias();
  SaveCalendarFile(dataDir + kCalendarFileName, {CalendarDateText(first), QStringLiteral("0=Night"), QStringLiteral("1=Night")});

  // The first night.
  auto scheduler = std::make_unique<TCalendarAutoScheduler>(dataDir);
  TickAt(*scheduler, QDateTime(first, QTime(10, 0)));
  ASSERT_EQ(scheduler->RunList().size(), 1);
  Night(*scheduler, first);
  EXPECT_EQ(ZPolls(), (std::map<QString, int>{{"M1", 1}, {"M2", 1}}));
  EXPECT_EQ(Resets(registers[0]), 1);
  EXPECT_EQ(Resets(registers[1]), 1);

  // The program ends and starts again the next morning: what ran last night
  // is neither offered nor run again.
  scheduler.reset();
  scheduler = std::make_unique<TCalendarAutoScheduler>(dataDir);
  TickAt(*scheduler, QDateTime(first.addDays(1), QTime(9, 0)));
  TickAt(*scheduler, QDateTime(first.addDays(1), QTime(9, 1)));
  EXPECT_EQ(scheduler->RunList().size(), 1);
  EXPECT_TRUE(RunWindows().empty());

  // The second night.
  Night(*scheduler, first.addDays(1));
  EXPECT_EQ(ZPolls(), (std::map<QString, int>{{"M1", 2}, {"M2", 2}}));
  EXPECT_EQ(Resets(registers[0]), 2);
  EXPECT_EQ(Resets(registers[1]), 2);
  EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join(u'\n').toStdString();
}

}  // namespace
