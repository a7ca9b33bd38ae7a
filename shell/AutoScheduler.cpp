#include "shell/AutoScheduler.h"

#include <QDateTime>
#include <QtDebug>
#include <algorithm>
#include <cmath>
#include <limits>

#include "framework/EcrFnct.h"
#include "platform/Clock.h"
#include "shell/CalendarRoutines.h"
#include "shell/MainMenu.h"

namespace {

constexpr qint64 kDayMs = 86400000;
// A schedule is started this long before its earliest event.
constexpr qint64 kLeadMs = kDayMs / 144;
// Passed events of an overdue schedule are moved this far past the offer.
constexpr qint64 kOverdueMoveMs = kDayMs / 360;

TAutoScheduleRunner*& InstalledRunner() {
  static TAutoScheduleRunner* runner = nullptr;
  return runner;
}

// Date-times in whole milliseconds since day zero, so that day boundaries
// compare exactly.
qint64 ToMs(double dateTime) {
  return std::llround(dateTime * kDayMs);
}

qint64 NowMs() {
  return ToMs(EcrClock::FromQt(ClockNow()));
}

qint64 FloorDay(qint64 ms) {
  return ms >= 0 ? ms - ms % kDayMs : ms - (kDayMs + ms % kDayMs) % kDayMs;
}

const QDate kDayZero(1899, 12, 30);

QDate DateOfMs(qint64 ms) {
  return kDayZero.addDays(FloorDay(ms) / kDayMs);
}

QString TextOfMs(qint64 ms) {
  return QDateTime(DateOfMs(ms), QTime(0, 0)).addMSecs(ms - FloorDay(ms)).toString(QStringLiteral("M/d/yyyy h:mm:ss"));
}

QTime TimeOfDayOfMs(qint64 ms) {
  return QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms - FloorDay(ms)));
}

}  // namespace

void TAutoScheduleRunner::StartSchedule(const QString& scheduleId) {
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

TAutoScheduleRunner* SetAutoScheduleRunner(TAutoScheduleRunner* runner) {
  TAutoScheduleRunner* previous = InstalledRunner();
  InstalledRunner() = runner;
  return previous;
}

TCalendarAutoScheduler::TCalendarAutoScheduler(QString dataDir, TCalendarSchedules& schedules,
                                               TAutoScheduleRunner& runner, QObject* parent)
    : TCalendarAutoScheduler(std::move(dataDir), parent) {
  m_schedules = &schedules;
  m_runner = &runner;
}

TCalendarAutoScheduler::TCalendarAutoScheduler(QString dataDir, QObject* parent)
    : QObject(parent), m_dataDir(std::move(dataDir)) {
  m_timer.setObjectName(QStringLiteral("theTimer"));
  m_timer.setSingleShot(true);
  m_timer.setInterval(kFirstTickMs);
  connect(&m_timer, &QTimer::timeout, this, &TCalendarAutoScheduler::Tick);
  m_timer.start();
}

TCalendarSchedules& TCalendarAutoScheduler::Schedules() const {
  return m_schedules ? *m_schedules : CurrentCalendarSchedules();
}

TAutoScheduleRunner& TCalendarAutoScheduler::Runner() const {
  return m_runner ? *m_runner : CurrentAutoScheduleRunner();
}

void TCalendarAutoScheduler::Notice(const QString& text) {
  qWarning().noquote() << "calendar:" << text;
  if (m_notice) m_notice(text);
}

void TCalendarAutoScheduler::Tick() {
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
  attempt([&] {
    const qint64 nowMs = NowMs();
    const qint64 todayMs = FloorDay(nowMs);
    const qint64 dayMs = m_lastLoadDayMs != 0 ? todayMs : todayMs - kDayMs;
    const TCalendarSettings settings = ReadCalendarSettings();
    active = settings.Active;
    if (!active) return;
    const qint64 startMs = ToMs(settings.StartTime);
    const qint64 timeOfDayMs = nowMs - todayMs;
    const bool firstOfRun = m_lastLoadDayMs == 0;
    if (firstOfRun || (dayMs + timeOfDayMs - m_lastLoadDayMs >= kDayMs && timeOfDayMs >= startMs))
      Evaluate(nowMs, dayMs, startMs, ToMs(settings.LastTimeRan));
  });
  // What an earlier evaluation planned starts even when this tick's failed.
  if (active) attempt([&] { StartDue(NowMs()); });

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

void TCalendarAutoScheduler::Evaluate(qint64 nowMs, qint64 dayMs, qint64 startMs, qint64 lastTimeRanMs) {
  const QStringList calendarLines = LoadCalendarFile(m_dataDir + kCalendarFileName);
  const QStringList setLines = LoadCalendarFile(m_dataDir + kAutoSetsFileName);
  QStringList memo{QStringLiteral("Loaded - ") + TextOfMs(nowMs)};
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
        m_faultsTold.insert(text);
        Notice(text);
      }

  QList<TRunEntry> planned;
  QStringList seen;
  for (const QString& id : due) {
    // A day line naming a schedule twice still runs it once.
    if (IndexOfId(seen, id) >= 0) continue;
    seen << id;
    const std::optional<QList<QTime>> times = Schedules().ScheduleEventTimes(id);
    if (!times || times->isEmpty()) continue;
    qint64 earliest = std::numeric_limits<qint64>::max();
    for (const QTime& t : *times) {
      const qint64 tMs = t.isValid() ? t.msecsSinceStartOfDay() : 0;
      // An event at or before the day's start belongs to the next morning.
      earliest = std::min(earliest, tMs > startMs ? dayMs + tMs : dayMs + kDayMs + tMs);
    }
    if (earliest > lastTimeRanMs && earliest >= dayMs + startMs) {
      const TRunEntry entry{id, nowMs > earliest ? kOverdue : earliest / static_cast<double>(kDayMs)};
      planned << entry;
      memo << id + (entry.Overdue() ? QStringLiteral(" overdue") : TimeOfDayOfMs(earliest).toString(u" h:mm:ss"));
    }
  }
  WriteCalendarLastTimeRan(nowMs / static_cast<double>(kDayMs));
  m_runList << planned;
  m_memo = memo;
  m_lastLoadDayMs = dayMs + startMs;
}

void TCalendarAutoScheduler::StartDue(qint64 nowMs) {
  QList<TOverdueSchedule> overdue;
  for (qsizetype i = 0; i < m_runList.size();) {
    const TRunEntry entry = m_runList[i];
    if (!entry.Overdue() && nowMs + kLeadMs < ToMs(entry.dueTime)) {
      ++i;
      continue;
    }
    // The entry leaves the list whatever becomes of it: a schedule is
    // started or offered once per calendar day.
    m_runList.removeAt(i);
    if (!Schedules().ScheduleEventTimes(entry.scheduleId)) continue;
    if (entry.Overdue()) {
      overdue << TOverdueSchedule{entry.scheduleId, TimeOfDayOfMs(nowMs), TimeOfDayOfMs(nowMs + kOverdueMoveMs)};
      continue;
    }
    try {
      Runner().StartSchedule(entry.scheduleId);
    } catch (const Exception& e) {
      qWarning().noquote() << "calendar: starting" << entry.scheduleId << "failed:" << e.Message();
    } catch (const std::exception& e) {
      qWarning().noquote() << "calendar: starting" << entry.scheduleId << "failed:" << e.what();
    }
  }
  if (!overdue.isEmpty()) Runner().OfferOverdue(overdue);
}
