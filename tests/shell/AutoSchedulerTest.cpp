/*
 * Drives the calendar's automatic scheduler by hand through a manual clock and checks what it
 * plans, starts, offers and tells. Each test writes the settings and calendar files, fills the
 * fake schedules, makes a scheduler and ticks it at chosen times; the outcome is read from the
 * fake runner's log, the notices and the scheduler's run list. A start or offer counts as run only
 * when the test calls the callback kept by the fake runner, which is how a program that ends too
 * early is played. The settings and files outlive a scheduler, so making a second one acts as a
 * restart.
 */
#include <QDir>
#include <QMap>

#include "ShellTestSupport.h"
#include "framework/EcrFnct.h"
#include "platform/Clock.h"
#include "shell/AutoScheduler.h"
#include "shell/CalendarRoutines.h"
#include "shell/MainMenu.h"

namespace {

// The stored schedules as the calendar sees them: ids with their events'
// times of day.
class TFakeSchedules : public TCalendarSchedules {
public:
  QStringList order;
  QMap<QString, QList<QTime>> events;
  // Counts the calls of ListSchedules, by which a test tells whether a tick planned anew or left
  // the plan alone.
  int lists = 0;
  void Add(const QString& id, QList<QTime> times) {
    order << id;
    events[id] = std::move(times);
  }
  void Remove(const QString& id) {
    order.removeAll(id);
    events.remove(id);
  }
  QStringList ListSchedules() override {
    ++lists;
    return order;
  }
  // No value means that the schedule is not stored, which differs from a stored one with an empty
  // list of events. The lookup minds case: with "Twice" stored, "twice" finds nothing.
  std::optional<QList<QTime>> ScheduleEventTimes(const QString& id) override {
    if (!events.contains(id)) return std::nullopt;
    return events[id];
  }
};

// Runs nothing: it logs what it is told in the order told and keeps the callbacks, so a test
// decides if and when a run is reported back.
class TFakeRunner : public TAutoScheduleRunner {
public:
  QStringList log;
  std::function<void()> duringStart;
  // What each start or offer is told back with, by schedule id: its run
  // started its first event, or it was refused.
  QMap<QString, std::function<void()>> settle;
  // The callback is stored before duringStart is called, so the hook could already settle this
  // very start. It is not called here, which leaves the start unconfirmed.
  void StartSchedule(const QString& id, std::function<void()> ran) override {
    log << "start " + id;
    settle[id] = std::move(ran);
    if (duringStart) duringStart();
  }
  // Each offer becomes one log line, with several passed times joined by commas, such as "overdue
  // Night passed 02:00 to 10:04". A later offer or start of the same id replaces its callback in
  // settle.
  void OfferOverdue(const QList<TOverdueSchedule>& overdue) override {
    for (const TOverdueSchedule& o : overdue) {
      QStringList passed;
      for (const QTime& t : o.passed) passed << t.toString("hh:mm");
      log << QStringLiteral("overdue %1 passed %2 to %3").arg(o.scheduleId, passed.join(','), o.movedTo.toString("hh:mm"));
      settle[o.scheduleId] = o.settled;
    }
  }
};

const QDate kToday(2003, 6, 11);

// The day offset counts from kToday, so At(-1, 23, 0) is 10 June 2003 at 23:00.
QDateTime At(int dayOffset, int h, int m) {
  return QDateTime(kToday.addDays(dayOffset), QTime(h, m));
}

class AutoSchedulerTest : public ShellTest {
protected:
  // The clock comes before the object that installs it, since members are destroyed in reverse
  // order and the clock must still exist when it is taken out of use.
  TManualClock clock{At(0, 10, 0)};
  TScopedClock installClock{clock};
  TFakeSchedules schedules;
  TFakeRunner runner;
  QStringList notices;
  QString dataDir = DataDirOfAlias();

  // The start time is stored as a fraction of a day: 06:00 is 21,600,000 ms, and divided by
  // 86,400,000 that gives 0.25.
  static void Settings(bool active, QTime start) {
    std::unique_ptr<TSettingsSection> ini = OpenSettingsSection("CalendarFiles");
    ini->WriteBool("Active", active);
    WriteCalendarStartTime(start.msecsSinceStartOfDay() / 86400000.0);
  }
  // "calendar.txt" with today as its base.
  void Calendar(const QStringList& dayLines) const {
    // The first line is the base date and each day line counts from it, so "-1=Night" plans Night
    // for 10 June and "0=Morning" plans Morning for 11 June.
    SaveCalendarFile(dataDir + kCalendarFileName, QStringList{CalendarDateText(kToday)} + dayLines);
  }
  void Sets(const QStringList& lines) const { SaveCalendarFile(dataDir + kAutoSetsFileName, lines); }
  // Every call gives a scheduler with no memory of an earlier one, apart from what the settings
  // and the calendar files hold.
  std::unique_ptr<TCalendarAutoScheduler> Make() {
    auto s = std::make_unique<TCalendarAutoScheduler>(dataDir, schedules, runner);
    s->SetNoticeHandler([this](const QString& text, const QString&) { notices << text; });
    return s;
  }
  // The clock is set before the tick, as the tick takes its time from it. Calling Tick directly
  // spares the test from waiting for the timer.
  void TickAt(TCalendarAutoScheduler& s, const QDateTime& when) {
    clock.Set(when);
    s.Tick();
  }
  // Writes each waiting entry as its id with the day of the month and the time, such as "Morning
  // 11 14:00", so a start that slips to the next day shows up as 12.
  static QStringList Entries(const TCalendarAutoScheduler& s) {
    QStringList entries;
    for (const auto& e : s.RunList())
      entries << e.scheduleId +
                     (e.Overdue() ? QStringLiteral(" overdue") : EcrClock::ToQt(e.dueTime).toString(" d hh:mm"));
    return entries;
  }
};

TEST_F(AutoSchedulerTest, TheTimerTicksAfterOneSecondThenAMinuteAfterEachTickAndNeverOverlaps) {
  Settings(true, QTime(6, 0));
  // A schedule starts ten minutes ahead of its first event, so one due at 10:05 is already started
  // by a tick at 10:00.
  schedules.Add("Morning", {QTime(10, 5)});
  Calendar({"0=Morning"});
  const auto s = Make();
  EXPECT_TRUE(s->Timer().isActive());
  EXPECT_TRUE(s->Timer().isSingleShot());
  EXPECT_EQ(s->Timer().interval(), TCalendarAutoScheduler::kFirstTickMs);
  bool timerDuringStart = true;
  // Looks at the timer from inside the start. It has to be idle there and armed again only after
  // the tick, or a long start could be met by the next tick.
  runner.duringStart = [&] {
    timerDuringStart = s->Timer().isActive();
    // A tick reached again while one runs (a start that lets messages run)
    // does nothing.
    s->Tick();
  };
  // The first tick plans yesterday and today, and starts Morning.
  TickAt(*s, At(0, 10, 0));
  // A minute later Morning is still ahead of its event, yet it is not started a second time.
  TickAt(*s, At(0, 10, 1));
  EXPECT_EQ(runner.log, QStringList{"start Morning"});
  EXPECT_FALSE(timerDuringStart);
  EXPECT_TRUE(s->Timer().isActive());
  EXPECT_EQ(s->Timer().interval(), TCalendarAutoScheduler::kTickMs);
}

// The daily evaluation and the starts, tick by tick, with the start of the
// calendar day at 06:00 and the program started at the first tick's time.
struct TTick {
  QDateTime at;
  QStringList started;  // what the runner was told at this tick
  QStringList runList;  // what waits after it
};
// The ticks of one case run in order on the same scheduler, so the run list after one tick is what
// the next one begins with.
struct TDayCase {
  const char* name;
  QStringList calendar;  // day lines from today
  QMap<QString, QList<QTime>> stored;
  std::vector<TTick> ticks;
};

// The calendar day runs from 06:00 to 06:00. In the first case yesterday's Night at 02:00
// therefore falls on 11 June, has passed by 10:00 and is offered, moved to 10:04, four minutes
// after the tick; Morning at 14:00 waits and starts at 13:50. A missed start is dropped when the
// same schedule's next one is close: with 10:12 ahead at 10:00 there is no offer, while with 10:30
// ahead there is an offer and the later start stays planned as well.
const TDayCase kDays[] = {
    {"started at 10:00 the first tick plans yesterday's day and today's",
     {"-1=Night", "0=Morning"},
     {{"Night", {QTime(2, 0)}}, {"Morning", {QTime(14, 0)}}},
     {{At(0, 10, 0), {"overdue Night passed 02:00 to 10:04"}, {"Morning 11 14:00"}},
      {At(0, 10, 1), {}, {"Morning 11 14:00"}},
      {At(0, 13, 49), {}, {"Morning 11 14:00"}},
      {At(0, 13, 50), {"start Morning"}, {}},
      {At(0, 13, 51), {}, {}}}},
    {"started at 05:00 today's day waits for 06:00",
     {"-1=Night", "0=Morning"},
     {{"Night", {QTime(5, 30)}}, {"Morning", {QTime(6, 30)}}},
     {{At(0, 5, 0), {}, {"Night 11 05:30"}},
      {At(0, 5, 19), {}, {"Night 11 05:30"}},
      {At(0, 5, 20), {"start Night"}, {}},
      {At(0, 5, 59), {}, {}},
      {At(0, 6, 0), {}, {"Morning 11 06:30"}},
      {At(0, 6, 20), {"start Morning"}, {}}}},
    {"an event at or before the day's start is due the next morning",
     {"0=Late"},
     {{"Late", {QTime(6, 0), QTime(23, 0)}}},
     {{At(0, 10, 0), {}, {"Late 11 23:00"}}}},
    {"an event before the start is due tomorrow",
     {"0=Early"},
     {{"Early", {QTime(2, 0)}}},
     {{At(0, 10, 0), {}, {"Early 12 02:00"}}, {At(1, 1, 50), {"start Early"}, {}}}},
    {"a schedule deleted since it was planned",
     {"0=Gone\tKept"},
     {{"Kept", {QTime(20, 0)}}},
     {{At(0, 10, 0), {}, {"Kept 11 20:00"}}}},
    {"planned twice on a day, one entry",
     {"0=Twice\ttwice"},
     {{"Twice", {QTime(20, 0)}}},
     {{At(0, 10, 0), {}, {"Twice 11 20:00"}}}},
    {"missed earlier today: offered, not dropped",
     {"0=Morning"},
     {{"Morning", {QTime(9, 0)}}},
     {{At(0, 10, 0), {"overdue Morning passed 09:00 to 10:04"}, {}}, {At(0, 10, 1), {}, {}}}},
    {"missed yesterday and today: one offer for both",
     {"-1=Morning", "0=Morning"},
     {{"Morning", {QTime(9, 0), QTime(11, 0)}}},
     {{At(0, 10, 0), {"overdue Morning passed 09:00 to 10:04"}, {}}, {At(0, 10, 1), {}, {}}}},
    {"missed yesterday with today's start near: today's runs alone",
     {"-1=Night", "0=Night"},
     {{"Night", {QTime(10, 12)}}},
     {{At(0, 10, 0), {}, {"Night 11 10:12"}}, {At(0, 10, 2), {"start Night"}, {}}}},
    {"missed yesterday with today's start starting: today's runs alone",
     {"-1=Night", "0=Night"},
     {{"Night", {QTime(10, 3)}}},
     {{At(0, 10, 0), {"start Night"}, {}}, {At(0, 10, 1), {}, {}}}},
    {"missed yesterday with today's start far: both",
     {"-1=Night", "0=Night"},
     {{"Night", {QTime(10, 30)}}},
     {{At(0, 10, 0), {"overdue Night passed 10:30 to 10:04"}, {"Night 11 10:30"}}}},
};

TEST_F(AutoSchedulerTest, PlansEachCalendarDayOnceAndStartsWhatFallsDue) {
  Settings(true, QTime(6, 0));
  for (const TDayCase& c : kDays) {
    // The fakes are shared by all cases, so what the last case stored is taken out first.
    schedules.order.clear();
    schedules.events.clear();
    for (auto it = c.stored.begin(); it != c.stored.end(); ++it) schedules.Add(it.key(), it.value());
    Calendar(c.calendar);
    // Begins each case with no earlier run noted, so that a start before the first tick counts as
    // missed and not as done.
    WriteCalendarLastTimeRan(0);
    notices.clear();
    const auto s = Make();
    for (const TTick& t : c.ticks) {
      // Emptied before each tick, so the log holds only what that tick caused.
      runner.log.clear();
      TickAt(*s, t.at);
      EXPECT_EQ(runner.log, t.started) << c.name << " at " << t.at.toString().toStdString();
      EXPECT_EQ(Entries(*s), t.runList) << c.name << " at " << t.at.toString().toStdString();
    }
  }
}

TEST_F(AutoSchedulerTest, LastTimeRanHoldsTheLatestStartRunSoARestartNeitherRepeatsNorDropsOne) {
  Settings(true, QTime(6, 0));
  schedules.Add("Morning", {QTime(9, 0)});
  schedules.Add("Evening", {QTime(20, 0)});
  Calendar({"0=Morning\tEvening"});
  // An earlier run of the program ran Morning.
  WriteCalendarLastTimeRan(EcrClock::FromQt(At(0, 9, 0)));
  auto s = Make();
  // Morning at 09:00 is not later than the noted last run and so is taken as done; without that
  // note it would be offered here as missed.
  TickAt(*s, At(0, 10, 0));
  EXPECT_EQ(Entries(*s), QStringList{"Evening 11 20:00"});
  EXPECT_TRUE(runner.log.isEmpty());
  EXPECT_EQ(s->Memo().value(0), "Loaded - 6/11/2003 10:00:00");
  // The load day is the start of the calendar day, 06:00, and not the 10:00 of the tick that
  // planned it.
  EXPECT_DOUBLE_EQ(s->LastLoadDay(), EcrClock::FromQt(At(0, 6, 0)));
  // Planning writes nothing; a start is noted once its run starts an event.
  EXPECT_DOUBLE_EQ(ReadCalendarSettings().LastTimeRan, EcrClock::FromQt(At(0, 9, 0)));
  TickAt(*s, At(0, 19, 50));
  // Evening is handed to the runner at 19:50, but its callback has not been called, so the last
  // run stays at 09:00.
  EXPECT_EQ(runner.log, QStringList{"start Evening"});
  EXPECT_DOUBLE_EQ(ReadCalendarSettings().LastTimeRan, EcrClock::FromQt(At(0, 9, 0)));

  // The program ends before the run reached its event: a restart offers it.
  s = Make();
  runner.log.clear();
  TickAt(*s, At(0, 21, 0));
  EXPECT_EQ(runner.log, QStringList{"overdue Evening passed 20:00 to 21:04"});
  // It ran this time; the next restart offers nothing, and tomorrow plans anew.
  runner.settle["Evening"]();
  // What is noted is the planned 20:00, not the 21:00 of the tick that offered it.
  EXPECT_DOUBLE_EQ(ReadCalendarSettings().LastTimeRan, EcrClock::FromQt(At(0, 20, 0)));
  s = Make();
  runner.log.clear();
  TickAt(*s, At(0, 21, 30));
  TickAt(*s, At(0, 21, 31));
  EXPECT_TRUE(runner.log.isEmpty());
  EXPECT_TRUE(s->RunList().isEmpty());
  Calendar({"0=Morning\tEvening", "1=Evening"});
  // A tick at exactly 06:00 already belongs to the new calendar day and plans it.
  TickAt(*s, At(1, 6, 0));
  EXPECT_EQ(Entries(*s), QStringList{"Evening 12 20:00"});
  // A refused offer is settled as well: it is not offered again.
  runner.log.clear();
  notices.clear();
  s = Make();
  TickAt(*s, At(1, 21, 0));
  EXPECT_EQ(runner.log, QStringList{"overdue Evening passed 20:00 to 21:04"});
  EXPECT_EQ(notices, QStringList{"The schedule Evening missed its start of 6/12/2003 20:00:00; it is offered to run now."});
  runner.settle["Evening"]();
  s = Make();
  runner.log.clear();
  // The callback moved the last run to 12 June 20:00, so a further restart one minute later finds
  // nothing missed.
  TickAt(*s, At(1, 21, 1));
  EXPECT_TRUE(runner.log.isEmpty());
}

TEST_F(AutoSchedulerTest, AMissedStartAndADailySetDueNowRunOnce) {
  // With the day starting at 00:00, 04:22 falls on the calendar day itself; with a start at 06:00
  // it would count for the next morning.
  Settings(true, QTime(0, 0));
  schedules.Add("Z", {QTime(4, 22)});
  Sets({"Z=6/1/2003,6/30/2003,1,1"});
  // The last run is that of 9 June, which leaves the start of 10 June missed and that of 11 June
  // still to come.
  WriteCalendarLastTimeRan(EcrClock::FromQt(At(-2, 4, 22)));
  const auto s = Make();
  // Started at 04:19: yesterday's start was missed and today's is three
  // minutes away; only today's runs, and the user is told.
  TickAt(*s, At(0, 4, 19));
  EXPECT_EQ(runner.log, QStringList{"start Z"});
  EXPECT_EQ(notices, QStringList{"The schedule Z missed its start of 6/10/2003 04:22:00; its next start, "
                                 "6/11/2003 04:22:00, runs in its place."});
  // Ticks through 04:22 and past it, since an entry left behind by the early start would show up
  // as a second one.
  for (int minute = 20; minute <= 30; ++minute) TickAt(*s, At(0, 4, minute));
  EXPECT_EQ(runner.log, QStringList{"start Z"});
}

TEST_F(AutoSchedulerTest, AChangeOfTodaysPlanCountsAtTheNextTick) {
  Settings(true, QTime(6, 0));
  schedules.Add("Noon", {QTime(12, 0)});
  schedules.Add("Evening", {QTime(20, 0)});
  schedules.Add("Early", {QTime(8, 0)});
  Calendar({"0=Noon"});
  const auto s = Make();
  TickAt(*s, At(0, 10, 0));
  EXPECT_EQ(Entries(*s), QStringList{"Noon 11 12:00"});
  // Evening joins today, Noon leaves it, and Early, already past, is offered.
  Calendar({"0=Evening\tEarly"});
  // Taken before the tick that meets the changed file; the count has to grow then and stand still
  // at the following tick.
  const int lists = schedules.lists;
  TickAt(*s, At(0, 10, 1));
  EXPECT_EQ(Entries(*s), QStringList{"Evening 11 20:00"});
  EXPECT_EQ(runner.log, QStringList{"overdue Early passed 08:00 to 10:05"});
  EXPECT_GT(schedules.lists, lists);
  // Unchanged, the files plan nothing anew.
  const int replans = schedules.lists;
  TickAt(*s, At(0, 10, 2));
  EXPECT_EQ(schedules.lists, replans);
}

TEST_F(AutoSchedulerTest, OffWithSchedulesPlannedItSaysSoOnceAndHowToTurnItOn) {
  Settings(false, QTime(6, 0));
  schedules.Add("Noon", {QTime(12, 0)});
  // Three days back lies wholly in the past, so there is nothing to warn about; the line for two
  // days ahead, written below, brings the notice, and two ticks give it once.
  Calendar({"-3=Noon"});
  const auto s = Make();
  TickAt(*s, At(0, 10, 0));
  EXPECT_TRUE(notices.isEmpty());
  Calendar({"2=Noon"});
  TickAt(*s, At(0, 10, 1));
  TickAt(*s, At(0, 10, 2));
  EXPECT_EQ(notices, QStringList{CalendarOffText()});
  EXPECT_TRUE(notices[0].contains("\"Calendar Is Active\" in Setup > Preferences"));
  EXPECT_TRUE(runner.log.isEmpty());
}

TEST_F(AutoSchedulerTest, InactiveItPlansAndStartsNothingAndThenStartsWhatBecameDue) {
  Settings(true, QTime(6, 0));
  schedules.Add("Evening", {QTime(20, 0)});
  schedules.Add("Noon", {QTime(12, 0)});
  Calendar({"0=Evening\tNoon"});
  const auto s = Make();
  TickAt(*s, At(0, 10, 0));
  EXPECT_EQ(Entries(*s), (QStringList{"Evening 11 20:00", "Noon 11 12:00"}));
  Settings(false, QTime(6, 0));
  const double lastRan = ReadCalendarSettings().LastTimeRan;
  // While inactive the ticks pass both due times and the start of a new day, leaving the last run
  // alone. The timer keeps going, as otherwise turning the calendar on again would not be noticed.
  TickAt(*s, At(0, 21, 0));
  TickAt(*s, At(1, 7, 0));
  EXPECT_TRUE(runner.log.isEmpty());
  EXPECT_EQ(ReadCalendarSettings().LastTimeRan, lastRan);
  EXPECT_TRUE(s->Timer().isActive());
  Settings(true, QTime(6, 0));
  TickAt(*s, At(1, 7, 1));
  // Both were planned before the pause, so they come out as starts and not as overdue offers, in
  // the order of the run list.
  EXPECT_EQ(runner.log, (QStringList{"start Evening", "start Noon"}));
}

TEST_F(AutoSchedulerTest, AScheduleInTheCalendarAndASetStartsOnce) {
  Settings(true, QTime(0, 0));
  schedules.Add("Both", {QTime(20, 0)});
  Calendar({"0=Both"});
  // The set spells the name in lower case, so the two plans have to be matched without regard to
  // case to give a single entry.
  Sets({"both=6/1/2003,6/30/2003,1,1"});
  const auto s = Make();
  TickAt(*s, At(0, 10, 0));
  TickAt(*s, At(0, 10, 1));
  EXPECT_EQ(Entries(*s), QStringList{"Both 11 20:00"});
}

TEST_F(AutoSchedulerTest, AFailingTickArmsTheNextAndIsToldOnce) {
  Settings(true, QTime(6, 0));
  schedules.Add("Evening", {QTime(20, 0)});
  // A calendar file that is there but cannot be read.
  ASSERT_TRUE(QDir(dataDir).mkdir(kCalendarFileName));
  const auto s = Make();
  TickAt(*s, At(0, 10, 0));
  TickAt(*s, At(0, 10, 1));
  TickAt(*s, At(0, 10, 2));
  EXPECT_TRUE(s->Timer().isActive());
  EXPECT_EQ(s->Timer().interval(), TCalendarAutoScheduler::kTickMs);
  // Asserted, because the next check reads the first notice and must not do so on an empty list.
  // Three failing ticks gave just this one.
  ASSERT_EQ(notices.size(), 1);
  EXPECT_TRUE(notices[0].startsWith("The calendar could not plan or start its schedules: Cannot open file"))
      << notices[0].toStdString();
  // Mended, the next tick plans as the first would have.
  ASSERT_TRUE(QDir(dataDir).rmdir(kCalendarFileName));
  Calendar({"-1=Evening", "0=Evening"});
  TickAt(*s, At(0, 10, 3));
  EXPECT_EQ(runner.log, QStringList{"overdue Evening passed 20:00 to 10:07"});
  EXPECT_EQ(Entries(*s), QStringList{"Evening 11 20:00"});
  // The added notice is about the missed start of Evening; the failure is not told again.
  EXPECT_EQ(notices.size(), 2);
}

TEST_F(AutoSchedulerTest, ABadLineIsToldOnceAndTheOtherLinesStillPlan) {
  Settings(true, QTime(6, 0));
  schedules.Add("A", {QTime(20, 0)});
  schedules.Add("B", {QTime(21, 0)});
  // The hex escape ends at the r, which is no hex digit; a letter from a to f there would become
  // part of it. In the notice the control character is shown as a question mark.
  Calendar({"ze\x01ro=B", "0=A"});
  Sets({"B=6/1/2003,6/30/2003,1,-2", "B=6/1/2003,6/30/2003,1,1"});
  // Lies after yesterday's 21:00, so the start of B that its valid set gives for 10 June is not
  // offered as missed.
  WriteCalendarLastTimeRan(EcrClock::FromQt(At(-1, 23, 0)));
  const auto s = Make();
  TickAt(*s, At(0, 10, 0));
  TickAt(*s, At(0, 10, 1));
  EXPECT_EQ(Entries(*s), (QStringList{"A 11 20:00", "B 11 21:00"}));
  // The next calendar day is planned from the same files, so the bad lines are read again but must
  // not be told again.
  TickAt(*s, At(1, 6, 0));
  // Every notice is told, each once, with no raw control character.
  EXPECT_EQ(notices, (QStringList{"calendar.txt, line 2: 'ze?ro' is not a valid integer value. The line is skipped.",
                                  "autosets.txt, line 1: Range check error ('-2'). The line is skipped."}));
}

}  // namespace
