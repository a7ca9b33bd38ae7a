// The calendar's auto-scheduler end to end: a schedule planned on today in
// "calendar.txt" is started by the main window's tick on a hand-moved clock,
// runs its script against the simulated register and stores its poll once.
#include <gtest/gtest.h>

#include <QFileInfo>

#include "PollRunTestSupport.h"
#include "comm/ComCtrlFmU.h"
#include "comm/HistoryUnit.h"
#include "framework/EcrFnct.h"
#include "framework/GlobalValues.h"
#include "platform/Clock.h"
#include "platform/IniFile.h"
#include "platform/Registry.h"
#include "platform/Waits.h"
#include "platform/db/Database.h"
#include "platform/db/DbAliases.h"
#include "platform/db/DbSql.h"
#include "platform/serial/ComPorts.h"
#include "shell/AutoScheduler.h"
#include "shell/CalendarRoutines.h"
#include "shell/MainMenu.h"
#include "shell/ScheduleCalendar.h"
#include "shell/ScheduleRun.h"
#include "support/RootVariable.h"
#include "support/TempDir.h"
#include "tools/pollrun/PollRun.h"
#include "tools/tecsim/TecSim.h"
#include "tools/tecsim/TecSimModels.h"

namespace {

// The run window's place: the runs the calendar starts are kept here and
// stepped by the test.
class TKeptRuns : public TScheduleWindows {
public:
  std::vector<std::unique_ptr<TScheduleRun>> runs;
  TScheduleRun* ShowRun(std::unique_ptr<TScheduleRun> run) override {
    run->StopTimer();
    runs.push_back(std::move(run));
    return runs.back().get();
  }
};

class PollRunCalendarTest : public ::testing::Test {
protected:
  PollRunCalendarTest() {
    RegisterPollRunClasses();
    TRegistry registry(TRegRoot::LocalMachine);
    if (registry.OpenKey(QStringLiteral("Software\\Borland\\Database Engine"), true))
      registry.WriteString(QStringLiteral("DLLPath"),
                           QFileInfo(QString::fromLocal8Bit(TW_COMM_TBLSCN_LIBRARY)).absolutePath());
    TecSimModels::Serve(tecsim, TTecSimModel::Fs1450);
  }
  ~PollRunCalendarTest() override {
    SetScheduleWindows(nullptr);
    ReleasePollRunUnits();
    SetAliasFileName(QString());
  }

  int Pollrun(QStringList args) { return RunPollRunOn(dir.path(), std::move(args), last); }

  // The financial polls stored for M1.
  int FinancialPolls() {
    TDatabase& db = EcrDatabase(GetAliasName());
    const QString table = db.FindTable(QStringLiteral("AllPolls"));
    if (table.isEmpty()) return 0;
    return db.ScalarValue(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ? AND %3 = ?")
                              .arg(DbSql::Quote(table), DbSql::Quote(QStringLiteral("Machine Id")),
                                   DbSql::Quote(QStringLiteral("Report Name"))),
                          {QStringLiteral("M1"), QStringLiteral("Financial")}, QStringLiteral("Counting polls"))
        .toInt();
  }

  TestTempDir dir;
  TRootVariable root{dir.path()};
  TTecSim tecsim;
  QString last;
};

TEST_F(PollRunCalendarTest, AScheduleOnTodayStartsWhenDueStoresItsPollOnceAndStartsNoMoreThatDay) {
  ASSERT_EQ(Pollrun({"machine", "add", "M1", "--model", "Fs1450", "--port", tecsim.DevicePath()}), 0)
      << last.toStdString();
  ASSERT_EQ(Pollrun({"script", "add", "Day M1", "--machine", "M1", "--poll", "Financial", "--mode", "z"}), 0)
      << last.toStdString();
  ASSERT_EQ(Pollrun({"schedule", "add", "Day", "--event", "14:00,M1,Day M1"}), 0) << last.toStdString();

  // The program's start, as Tillward makes it.
  RegisterScheduleUnit();
  TComPorts::InstallDefaultResolver();
  ASSERT_TRUE(OpenObjectDatabase());
  History().FailAllPending();
  TKeptRuns windows;
  SetScheduleWindows(&windows);
  InstallScheduleCalendar();

  const QDate today(2026, 6, 11);
  TManualClock clock(QDateTime(today, QTime(13, 49)));
  TScopedClock useClock(clock);
  OpenSettingsSection(QStringLiteral("CalendarFiles"))->WriteBool(QStringLiteral("Active"), true);
  WriteCalendarStartTime(0.25);
  const QString dataDir = DataDirOfAlias();
  SaveCalendarFile(dataDir + kCalendarFileName, {CalendarDateText(today), QStringLiteral("0=Day")});

  TCalendarAutoScheduler scheduler(dataDir);
  // The first tick plans yesterday's calendar day, which holds nothing, and
  // today's, which holds Day.
  scheduler.Tick();
  EXPECT_EQ(scheduler.RunList().size(), 1);
  EXPECT_TRUE(windows.runs.empty());
  // A minute on, ten minutes before its event, Day starts.
  clock.Set(QDateTime(today, QTime(13, 50)));
  scheduler.Tick();
  ASSERT_EQ(windows.runs.size(), 1u);
  EXPECT_TRUE(scheduler.RunList().isEmpty());
  EXPECT_EQ(ReadCalendarSettings().LastTimeRan, 0);

  // The run waits for its event's time, then polls the register; the start
  // is noted as run.
  clock.Set(QDateTime(today, QTime(14, 0, 1)));
  ASSERT_TRUE(RunScheduleToTheEnd(*windows.runs[0]));
  const double lastTimeRan = ReadCalendarSettings().LastTimeRan;
  EXPECT_NEAR(lastTimeRan, EcrClock::FromQt(QDateTime(today, QTime(14, 0))), 1e-6);
  ASSERT_EQ(windows.runs[0]->FinalStatuses(), std::vector<int>{kSchSuccessful}) << windows.runs[0]->LineText(0).toStdString();
  EXPECT_EQ(FinancialPolls(), 1);

  // Later ticks of the same day start nothing more.
  for (int minute = 1; minute <= 3; ++minute) {
    clock.Set(QDateTime(today, QTime(14, minute)));
    scheduler.Tick();
  }
  EXPECT_EQ(windows.runs.size(), 1u);
  EXPECT_EQ(FinancialPolls(), 1);
  EXPECT_EQ(ReadCalendarSettings().LastTimeRan, lastTimeRan);
}

}  // namespace
