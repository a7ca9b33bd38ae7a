/*
 * Starts the schedules planned in the calendar files, driven by a timer that each tick arms again.
 * A tick reads the settings, turns a calendar day into run entries when a new day's start has come
 * or the files have changed, and then hands the entries that are due to the runner. An entry whose
 * time had passed when it was planned is overdue: it is offered to the user's runner instead of
 * started, unless a start of the same schedule takes its place. Starts already dealt with are
 * known from a set in memory and from a stored last time, so planning a day again does not repeat
 * them.
 */
#include "shell/AutoScheduler.h"

#include <QDateTime>
#include <QtDebug>
#include <algorithm>
#include <cmath>
#include <limits>

#include "framework/EcrFnct.h"
#include "platform/Clock.h"
#include "platform/ShownDates.h"
#include "shell/CalendarRoutines.h"
#include "shell/MainMenu.h"

namespace {

// The spans below are fractions of this: 86400000 / 144 is 600000 ms, ten minutes of lead, and
// 86400000 / 360 is 240000 ms, four minutes.
constexpr qint64 kDayMs = 86400000;
// A schedule is started this long before its earliest event.
constexpr qint64 kLeadMs = kDayMs / 144;
// Passed events of an overdue schedule are moved this far past the offer.
constexpr qint64 kOverdueMoveMs = kDayMs / 360;

// Hands out the pointer itself by reference, so the same function serves to read and to replace
// it. Null means that no runner is installed.
TAutoScheduleRunner*& InstalledRunner() {
  static TAutoScheduleRunner* runner = nullptr;
  return runner;
}

// Date-times in whole milliseconds since day zero, so that day boundaries
// compare exactly.
qint64 ToMs(double dateTime) {
  // Rounds, because many times of day have no exact double as a fraction of a day, and cutting off
  // could land a millisecond short of a boundary.
  return std::llround(dateTime * kDayMs);
}

double ToDays(qint64 ms) {
  return ms / static_cast<double>(kDayMs);
}

qint64 NowMs() {
  return ToMs(EcrClock::FromQt(ClockNow()));
}

qint64 FloorDay(qint64 ms) {
  // The remainder of a negative number is negative in C++, so times before day zero need their own
  // branch: -1 goes to -86400000, the start of the day before, not to 0.
  return ms >= 0 ? ms - ms % kDayMs : ms - (kDayMs + ms % kDayMs) % kDayMs;
}

// DateOfMs and MsOfDate both count from this date; 1 January 1900 is day 2.
const QDate kDayZero(1899, 12, 30);

QDate DateOfMs(qint64 ms) {
  return kDayZero.addDays(FloorDay(ms) / kDayMs);
}

qint64 MsOfDate(const QDate& date) {
  return kDayZero.daysTo(date) * kDayMs;
}

QString TextOfMs(qint64 ms) {
  return QDateTime(DateOfMs(ms), QTime(0, 0)).addMSecs(ms - FloorDay(ms)).toString(QStringLiteral("M/d/yyyy h:mm:ss"));
}

QTime TimeOfDayOfMs(qint64 ms) {
  return QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms - FloorDay(ms)));
}

// The due time of an event at time of day t on the calendar day that begins
// at dayMs + startMs: an event at or before the day's start belongs to the
// next morning.
qint64 EventDueMs(const QTime& t, qint64 dayMs, qint64 startMs) {
  // With a day start of 6:00, an event at 7:00 falls on the day itself, while events at 5:00 and
  // at 6:00 fall on the next morning. An invalid time counts as midnight.
  const qint64 tMs = t.isValid() ? t.msecsSinceStartOfDay() : 0;
  return tMs > startMs ? dayMs + tMs : dayMs + kDayMs + tMs;
}

// Schedule ids are compared without case, so the key lowers them. The due time is left out because
// the same start carries a different one once it is overdue.
QPair<QString, qint64> KeyOf(const TCalendarAutoScheduler::TRunEntry& entry) {
  return {entry.scheduleId.toLower(), ToMs(entry.earliest)};
}

bool SameSchedule(const TCalendarAutoScheduler::TRunEntry& a, const TCalendarAutoScheduler::TRunEntry& b) {
  return a.scheduleId.compare(b.scheduleId, Qt::CaseInsensitive) == 0;
}

}  // namespace

// Without a runner the settled callback is not called, so the start is not stored as the last one
// run.
void TAutoScheduleRunner::StartSchedule(const QString& scheduleId, std::function<void()>) {
  qInfo().noquote() << "calendar: no schedule runner is installed; not starting" << scheduleId;
}

void TAutoScheduleRunner::OfferOverdue(const QList<TOverdueSchedule>& overdue) {
  for (const TOverdueSchedule& o : overdue)
    qInfo().noquote() << "calendar: no schedule runner is installed; not offering" << o.scheduleId;
}

TAutoScheduleRunner& CurrentAutoScheduleRunner() {
  static TAutoScheduleRunner none;
  return InstalledRunner() ? *InstalledRunner() : none;
}

// Returns the one replaced so that a caller can put it back; null restores the logging stand-by.
// The pointer is only borrowed.
TAutoScheduleRunner* SetAutoScheduleRunner(TAutoScheduleRunner* runner) {
  TAutoScheduleRunner* previous = InstalledRunner();
  InstalledRunner() = runner;
  return previous;
}

QString CalendarOffText() {
  return QStringLiteral(
      "The calendar is off: the schedules planned in it do not run. To turn it on, tick \"Calendar Is Active\" "
      "in Setup > Preferences.");
}

// The stored time moves forward alone: when a 22:00 start is settled before a 21:00 one, the later
// call for 21:00 changes nothing.
void NoteCalendarStartSettled(double earliest) {
  if (ReadCalendarSettings().LastTimeRan < earliest) WriteCalendarLastTimeRan(earliest);
}

TCalendarAutoScheduler::TCalendarAutoScheduler(QString dataDir, TCalendarSchedules& schedules,
                                               TAutoScheduleRunner& runner, QObject* parent)
    : TCalendarAutoScheduler(std::move(dataDir), parent) {
  // The delegated constructor has already started the timer, but it fires from the event loop,
  // after both pointers are set. The two objects are borrowed and must outlive this one.
  m_schedules = &schedules;
  m_runner = &runner;
}

TCalendarAutoScheduler::TCalendarAutoScheduler(QString dataDir, QObject* parent)
    : QObject(parent), m_dataDir(std::move(dataDir)) {
  m_timer.setObjectName(QStringLiteral("theTimer"));
  // Single shot, so that the wait for the next tick begins when the present one has ended, however
  // long it took.
  m_timer.setSingleShot(true);
  m_timer.setInterval(kFirstTickMs);
  connect(&m_timer, &QTimer::timeout, this, &TCalendarAutoScheduler::Tick);
  m_timer.start();
}

// Looked up at each call, so a provider installed later is used without making the scheduler anew.
TCalendarSchedules& TCalendarAutoScheduler::Schedules() const {
  return m_schedules ? *m_schedules : CurrentCalendarSchedules();
}

TAutoScheduleRunner& TCalendarAutoScheduler::Runner() const {
  return m_runner ? *m_runner : CurrentAutoScheduleRunner();
}

void TCalendarAutoScheduler::Notice(const QString& text, const QString& scheduleId) {
  const QString printable = PrintableText(text);
  qWarning().noquote() << "calendar:" << printable;
  if (m_notice) m_notice(printable, scheduleId);
}

void TCalendarAutoScheduler::Tick() {
  // A nested call would change the run list while StartDue is walking it.
  if (m_ticking) return;
  m_ticking = true;
  m_timer.stop();
  m_timer.setInterval(kTickMs);
  // The next tick is armed whatever this one meets: one bad tick must not
  // end the calendar for the rest of the run.
  struct TRearm {
    TCalendarAutoScheduler& s;
    ~TRearm() {
      s.m_ticking = false;
      s.m_timer.start();
    }
  } rearm{*this};

  QString failure;
  // Runs a step and keeps the text of the first failure alone, so that the step after it still
  // gets its turn and the user is told the earlier cause.
  const auto attempt = [&failure](const auto& step) {
    try {
      step();
    } catch (const Exception& e) {
      if (failure.isEmpty()) failure = e.Message();
    } catch (const std::exception& e) {
      if (failure.isEmpty()) failure = QString::fromUtf8(e.what());
    } catch (...) {
      if (failure.isEmpty()) failure = QStringLiteral("unknown failure");
    }
  };

  bool active = false;
  qint64 startMs = 0;
  attempt([&] {
    const qint64 nowMs = NowMs();
    const qint64 todayMs = FloorDay(nowMs);
    const TCalendarSettings settings = ReadCalendarSettings();
    active = settings.Active;
    if (!active) {
      TellCalendarOff();
      return;
    }
    // Cleared while the calendar is on, so that turning it off later is told again.
    m_offTold = false;
    startMs = ToMs(settings.StartTime);
    const qint64 timeOfDayMs = nowMs - todayMs;
    // Zero means that no day has been planned yet in this run.
    if (m_lastLoadDayMs == 0) {
      // The first tick of a run plans the calendar day that began yesterday
      // and, once its start has come, today's as well, so that a start
      // missed yesterday and today's start of the same schedule are seen
      // together and run once.
      Evaluate(nowMs, todayMs - kDayMs, startMs, false);
      if (timeOfDayMs >= startMs) Evaluate(nowMs, todayMs, startMs, false);
    } else if (todayMs + timeOfDayMs - m_lastLoadDayMs >= kDayMs && timeOfDayMs >= startMs) {
      // The last planned day is held as its date plus its start time. A day planned from Monday
      // 6:00 is followed by Tuesday's planning at the first tick from Tuesday 6:00 on.
      Evaluate(nowMs, todayMs, startMs, false);
    } else if (LoadCalendarFile(m_dataDir + kCalendarFileName) != m_calendarLines ||
               LoadCalendarFile(m_dataDir + kAutoSetsFileName) != m_setLines) {
      // The calendar was changed since the day was planned: the change
      // counts from now on, today included.
      Evaluate(nowMs, FloorDay(m_lastLoadDayMs), startMs, true);
    }
  });
  // What an earlier evaluation planned starts even when this tick's failed.
  if (active) attempt([&] { StartDue(NowMs(), startMs); });

  // A failure that repeats unchanged is logged but not told again, since ticks come every minute.
  // A tick without failure clears the text, so the same failure is told anew if it returns.
  if (failure.isEmpty()) {
    m_failureTold.clear();
  } else if (failure != m_failureTold) {
    m_failureTold = failure;
    Notice(QStringLiteral("The calendar could not plan or start its schedules: %1. It tries again every minute.")
               .arg(failure));
  } else {
    qWarning().noquote() << "calendar: the tick failed again:" << failure;
  }
}

void TCalendarAutoScheduler::TellCalendarOff() {
  if (m_offTold) return;
  const QStringList calendarLines = LoadCalendarFile(m_dataDir + kCalendarFileName);
  const QStringList setLines = LoadCalendarFile(m_dataDir + kAutoSetsFileName);
  // Returns without marking the matter as told, so that a schedule planned while the calendar is
  // off still brings the notice at a later tick.
  if (!CalendarPlansFrom(calendarLines, setLines, ClockToday())) return;
  m_offTold = true;
  Notice(CalendarOffText());
}

// Works out a day's entries without touching the run list; Evaluate decides which of them are
// taken over.
TCalendarAutoScheduler::TPlan TCalendarAutoScheduler::Plan(qint64 nowMs, qint64 dayMs, qint64 startMs,
                                                           const QStringList& calendarLines,
                                                           const QStringList& setLines) {
  TPlan plan;
  const QStringList schedules = Schedules().ListSchedules();
  const QDate day = DateOfMs(dayMs);
  QStringList due;
  TCalendarFaults calendarFaults(kCalendarFileName);
  TCalendarFaults setFaults(kAutoSetsFileName);
  CalendarSchedulesOnDate(calendarLines, due, day, &calendarFaults);
  AutoSetSchedulesOnDate(setLines, schedules, due, 0, day, &setFaults);
  for (const TCalendarFaults* faults : {&calendarFaults, &setFaults})
    for (const QString& text : faults->Texts())
      if (!m_faultsTold.contains(text)) {
        // Remembered by text, so a faulty line is told once and not at each new planning of a day.
        m_faultsTold.insert(text);
        Notice(text);
      }

  QStringList seen;
  for (const QString& id : due) {
    // A day line naming a schedule twice still runs it once.
    if (IndexOfId(seen, id) >= 0) continue;
    seen << id;
    const std::optional<QList<QTime>> times = Schedules().ScheduleEventTimes(id);
    if (!times || times->isEmpty()) continue;
    // A schedule is started once for all its events, at the earliest of them in calendar-day
    // terms. With a day start of 6:00 and events at 5:00 and 22:00, that is 22:00, since 5:00
    // belongs to the next morning.
    qint64 earliest = std::numeric_limits<qint64>::max();
    for (const QTime& t : *times) earliest = std::min(earliest, EventDueMs(t, dayMs, startMs));
    if (earliest < dayMs + startMs) continue;
    // The overdue mark replaces the due time, while the earliest time is kept beside it for the
    // key, the notices and the stored last time.
    const TRunEntry entry{id, nowMs > earliest ? kOverdue : ToDays(earliest), ToDays(earliest), day};
    plan.entries << entry;
    plan.memo << id + (entry.Overdue() ? QStringLiteral(" overdue") : TimeOfDayOfMs(earliest).toString(u" h:mm:ss"));
  }
  return plan;
}

// The stored time carries over from earlier runs of the program; the set covers this run,
// including starts that were handed over but are not settled yet.
bool TCalendarAutoScheduler::Handled(const TRunEntry& entry, double lastTimeRan) const {
  return ToMs(entry.earliest) <= ToMs(lastTimeRan) || m_handled.contains(KeyOf(entry));
}

void TCalendarAutoScheduler::SetHandled(const TRunEntry& entry) {
  m_handled.insert(KeyOf(entry));
}

// Loads both files, plans the day and merges the result into the run list. Tick compares the lines
// kept here with the files to notice later changes.
void TCalendarAutoScheduler::Evaluate(qint64 nowMs, qint64 dayMs, qint64 startMs, bool replacing) {
  m_calendarLines = LoadCalendarFile(m_dataDir + kCalendarFileName);
  m_setLines = LoadCalendarFile(m_dataDir + kAutoSetsFileName);
  const TPlan plan = Plan(nowMs, dayMs, startMs, m_calendarLines, m_setLines);
  const double lastTimeRan = ReadCalendarSettings().LastTimeRan;
  const QDate day = DateOfMs(dayMs);
  const auto planned = [](const QList<TRunEntry>& list, const TRunEntry& entry) {
    return std::any_of(list.begin(), list.end(), [&](const TRunEntry& e) { return KeyOf(e) == KeyOf(entry); });
  };
  // After a change to the files, entries of this day that are no longer planned are withdrawn;
  // entries of other days stay.
  if (replacing)
    m_runList.removeIf([&](const TRunEntry& e) { return e.day == day && !planned(plan.entries, e); });
  // Entries already listed or handled are passed over, so planning the same day again adds just
  // what is new.
  for (const TRunEntry& entry : plan.entries)
    if (!Handled(entry, lastTimeRan) && !planned(m_runList, entry)) m_runList << entry;
  m_memo = QStringList{QStringLiteral("Loaded - ") + TextOfMs(nowMs)} + plan.memo;
  // Set last: when planning a new day throws, that day does not count as planned and the next tick
  // tries it again.
  m_lastLoadDayMs = dayMs + startMs;
}

void TCalendarAutoScheduler::StartDue(qint64 nowMs, qint64 startMs) {
  // An entry acts when it is overdue or its due time is at most ten minutes away: one due at 22:00
  // acts from 21:50.
  const auto acts = [nowMs](const TRunEntry& e) { return e.Overdue() || nowMs + kLeadMs >= ToMs(e.dueTime); };
  const auto when = [](const TRunEntry& e) { return ShownDateTime(EcrClock::ToQt(e.earliest)); };
  QList<TOverdueSchedule> overdue;
  QList<TRunEntry> toStart;
  // Each schedule is looked at once per tick, at its first entry that acts:
  // of its entries that act now, one runs; an overdue one is taken into a
  // start of the same schedule that comes before its moved events would.
  for (qsizetype i = 0; i < m_runList.size(); ++i) {
    // Copied, because the list is changed below while the entry is still needed.
    const TRunEntry first = m_runList[i];
    if (!acts(first)) continue;
    QList<TRunEntry> acting, later;
    for (const TRunEntry& e : m_runList)
      if (SameSchedule(e, first)) (acts(e) ? acting : later) << e;
    // Taken off the list before the runner is called, so that a failing start is not met again at
    // the next tick. At least the entry just looked at goes, which makes the restarted loop end.
    m_runList.removeIf([&](const TRunEntry& e) { return SameSchedule(e, first) && acts(e); });
    i = -1;  // the list changed; start again from its head

    // The schedule no longer exists; its acting entries are dropped without a notice.
    if (!Schedules().ScheduleEventTimes(first.scheduleId)) continue;
    const auto starting = std::find_if(acting.begin(), acting.end(), [](const TRunEntry& e) { return !e.Overdue(); });
    // Finds a later start whose ten minutes of lead begin within the next four. At 21:47 a start
    // due at 22:00 qualifies, as 21:50 lies before 21:51.
    const auto nextStart = std::find_if(later.begin(), later.end(), [&](const TRunEntry& e) {
      return ToMs(e.dueTime) - kLeadMs <= nowMs + kOverdueMoveMs;
    });
    // A start that acts now comes first, then a near one, which stays on the run list for its own
    // tick. With neither, the acting entries are all overdue and one of them is offered.
    const TRunEntry* runner = starting != acting.end() ? &*starting : nextStart != later.end() ? &*nextStart : nullptr;
    const TRunEntry* offered = nullptr;
    if (!runner) {
      // The latest of the missed starts is offered for them all.
      for (const TRunEntry& e : acting)
        if (!offered || e.earliest > offered->earliest) offered = &e;
    }
    // The pointers are compared by address, so acting and later must not be changed between
    // choosing and this loop. Each acting entry is marked as handled, the offered one too; a near
    // start is not, or it would not be run.
    for (const TRunEntry& e : acting) {
      SetHandled(e);
      if (&e == runner || &e == offered) continue;
      if (e.Overdue())
        Notice(runner ? QStringLiteral("The schedule %1 missed its start of %2; its next start, %3, runs in its place.")
                            .arg(e.scheduleId, when(e), when(*runner))
                      : QStringLiteral("The schedule %1 missed its start of %2; the offer of its start of %3 "
                                       "runs in its place.")
                            .arg(e.scheduleId, when(e), when(*offered)),
               e.scheduleId);
      else
        Notice(QStringLiteral("The schedule %1 is planned twice at %2; it runs once.").arg(e.scheduleId, when(e)),
               e.scheduleId);
    }
    if (starting != acting.end()) toStart << *starting;
    if (offered) {
      const std::optional<QList<QTime>> times = Schedules().ScheduleEventTimes(offered->scheduleId);
      const qint64 dayMs = MsOfDate(offered->day);
      // Collects the event times that lie before now, each once, for the runner to move to the new
      // time given below.
      QList<QTime> passed;
      for (const QTime& t : times.value_or(QList<QTime>()))
        if (EventDueMs(t, dayMs, startMs) < nowMs && !passed.contains(t)) passed << t;
      Notice(QStringLiteral("The schedule %1 missed its start of %2; it is offered to run now.")
                 .arg(offered->scheduleId, when(*offered)),
             offered->scheduleId);
      // Copied for the callback, which may run after the list that the offered entry points into
      // is gone.
      const double earliest = offered->earliest;
      // The new time is a time of day, so an offer at 23:58 moves the passed events to 0:02.
      overdue << TOverdueSchedule{offered->scheduleId, passed, TimeOfDayOfMs(nowMs + kOverdueMoveMs),
                                  [earliest] { NoteCalendarStartSettled(earliest); }};
    }
  }
  // The starts come after the run list is settled, and a failure is caught for each one, so the
  // remaining schedules are still started.
  for (const TRunEntry& entry : toStart) {
    const double earliest = entry.earliest;
    try {
      Runner().StartSchedule(entry.scheduleId, [earliest] { NoteCalendarStartSettled(earliest); });
    } catch (const Exception& e) {
      qWarning().noquote() << "calendar: starting" << entry.scheduleId << "failed:" << e.Message();
    } catch (const std::exception& e) {
      qWarning().noquote() << "calendar: starting" << entry.scheduleId << "failed:" << e.what();
    }
  }
  // All overdue schedules go to the runner in a single call, once the due ones have been started.
  if (!overdue.isEmpty()) Runner().OfferOverdue(overdue);
}
