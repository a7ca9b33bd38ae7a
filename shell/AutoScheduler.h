#pragma once

#include <QDate>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QTimer>
#include <functional>

#include "shell/CalendarSchedules.h"

// A schedule the auto-scheduler found past its time: it is offered to the
// user, with every event whose time has passed (the times of day in Passed)
// moved to MovedTo (four minutes after the offer).
struct TOverdueSchedule {
  QString scheduleId;
  QList<QTime> passed;
  QTime movedTo;
  // Told once the offer is settled: its run started its first event, or the
  // user refused it. A program ended meanwhile settles nothing, so the next
  // start of the program offers it again.
  std::function<void()> settled;
};

// What the auto-scheduler hands on: the schedule unit installs the version
// that runs schedules and shows the overdue prompt; until it does, nothing is
// started and the log says what would have been.
class TAutoScheduleRunner {
public:
  virtual ~TAutoScheduleRunner() = default;
  // Starts the stored schedule as the calendar does (run as scheduled,
  // started by the calendar); ran is told when its run starts its first
  // event. A failure it raises is logged and ignored.
  virtual void StartSchedule(const QString& scheduleId, std::function<void()> ran);
  // Offers the overdue schedules of one tick, in run-list order, each to run
  // unless the user refuses; shown without waiting.
  virtual void OfferOverdue(const QList<TOverdueSchedule>& overdue);
};

// The runner in force; never null.
TAutoScheduleRunner& CurrentAutoScheduleRunner();
TAutoScheduleRunner* SetAutoScheduleRunner(TAutoScheduleRunner* runner);

// The words the user is given while the calendar is off but plans schedules.
QString CalendarOffText();

// The main window's calendar auto-scheduler: once per calendar day (from the
// "Start Time" of one date to that of the next) it works out from
// "calendar.txt" and "autosets.txt" which schedules fall due, and at every
// tick starts those whose earliest event is less than 10 minutes away and
// offers those already past. The first tick comes one second after creation,
// every later one 60 seconds after the previous one ended; a tick that fails
// still arms the next, and says so once.
//
// "Last Time Ran" holds the latest planned start that has been run (its run
// started its first event) or refused: a start at or before it is never
// planned again, so a restart neither repeats a read nor drops a start that
// was missed. A change of the calendar files plans the current day anew at
// the next tick.
class TCalendarAutoScheduler : public QObject {
  Q_OBJECT

public:
  static constexpr int kFirstTickMs = 1000;
  static constexpr int kTickMs = 60000;

  // A run-list entry: due at dueTime (days since 1899-12-30), or overdue;
  // earliest is its earliest event's due time and day the calendar day it
  // was planned on.
  struct TRunEntry {
    QString scheduleId;
    double dueTime = 0;
    double earliest = 0;
    QDate day;
    bool Overdue() const { return dueTime == kOverdue; }
  };
  static constexpr double kOverdue = -1;

  // Reads the calendar files from dataDir (ending in a separator) and the
  // schedules through schedules; hands on through runner. The timer starts
  // at once.
  TCalendarAutoScheduler(QString dataDir, TCalendarSchedules& schedules, TAutoScheduleRunner& runner,
                         QObject* parent = nullptr);
  // The same through the schedules and the runner in force at each tick.
  explicit TCalendarAutoScheduler(QString dataDir, QObject* parent = nullptr);

  // One tick: what the timer runs. A tick called while one runs does nothing.
  void Tick();

  const QTimer& Timer() const { return m_timer; }
  const QList<TRunEntry>& RunList() const { return m_runList; }
  // The date plus start time of the calendar day last evaluated; 0 before.
  double LastLoadDay() const { return m_lastLoadDayMs / 86400000.0; }
  // The short log of the last evaluation, "Loaded - " and the time first.
  const QStringList& Memo() const { return m_memo; }

  // Where failures, skipped lines and missed starts are told (the main
  // window's status line and the history); logged as well either way.
  // The schedule a notice is about comes with it (empty for none).
  using TNoticeHandler = std::function<void(const QString& text, const QString& scheduleId)>;
  void SetNoticeHandler(TNoticeHandler handler) { m_notice = std::move(handler); }

private:
  struct TPlan {
    QList<TRunEntry> entries;
    QStringList memo;
  };
  TPlan Plan(qint64 nowMs, qint64 dayMs, qint64 startMs, const QStringList& calendarLines,
             const QStringList& setLines);
  // Plans the day into the run list: what is new joins it, and with
  // replacing, what the day no longer plans leaves it.
  void Evaluate(qint64 nowMs, qint64 dayMs, qint64 startMs, bool replacing);
  void StartDue(qint64 nowMs, qint64 startMs);
  void TellCalendarOff();
  void Notice(const QString& text, const QString& scheduleId = QString());
  bool Handled(const TRunEntry& entry, double lastTimeRan) const;
  void SetHandled(const TRunEntry& entry);

  QString m_dataDir;
  TCalendarSchedules& Schedules() const;
  TAutoScheduleRunner& Runner() const;

  TCalendarSchedules* m_schedules = nullptr;
  TAutoScheduleRunner* m_runner = nullptr;
  QTimer m_timer;
  bool m_ticking = false;
  qint64 m_lastLoadDayMs = 0;
  QList<TRunEntry> m_runList;
  QStringList m_memo;
  // The calendar files as the current day was planned from them.
  QStringList m_calendarLines;
  QStringList m_setLines;
  // The planned starts of this run of the program that were started,
  // offered or taken into another start: id (in lower case) and earliest.
  QSet<QPair<QString, qint64>> m_handled;
  // The failure told last: the same failure at the next ticks is only logged.
  QString m_failureTold;
  // Skipped lines are told once per run of the program.
  QSet<QString> m_faultsTold;
  bool m_offTold = false;
  TNoticeHandler m_notice;
};

// Notes in "Last Time Ran" that the planned start at earliest (days since
// 1899-12-30) was run or refused; it never moves back.
void NoteCalendarStartSettled(double earliest);
