#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

#include "shell/ScheduleUnit.h"

// "2 hours and 5 minutes.", "One hour and One minute.", "45 seconds.": the
// count-down to an event SecondsLeft away.
QString CountDownText(int64_t secondsLeft);
// How long the run waits before its next look: every second in the last
// minute, else up to the next whole minute of the clock, at most 20 s.
int CountDownInterval(int64_t secondsLeft, const QTime& now);
// The due time of an event at time of day T by the run mode, R being the
// reference time of day of mode 3 (see ReferenceTime).
QDateTime DueTimeOf(int mode, const QDateTime& now, int64_t offsetSecs, const QTime& t, const QTime& r);
// Mode 3's reference: the earliest event time later than the time of day of
// Now, or the earliest of all when none is later.
QTime ReferenceTime(const std::vector<QTime>& times, const QTime& now);

// One run of a schedule: what the run window shows and drives, with no
// widget, so that a run needs no window. It owns the schedule until it
// releases it. Every time it reads is the platform clock's.
class TScheduleRun {
public:
  // Sets every event Pending with its due time, the export file by the
  // schedule's AppendFile (deleting what the rule deletes), and the lines.
  TScheduleRun(std::unique_ptr<tSchedule> schedule, bool startedByCalendar);
  ~TScheduleRun();
  TScheduleRun(const TScheduleRun&) = delete;
  TScheduleRun& operator=(const TScheduleRun&) = delete;

  // One step of the run: starts the next event when it is due, else counts
  // down; releases the schedule once every event has ended. The milliseconds
  // until the next step, or -1 when the run has nothing left to do.
  int Step();

  // Lets the run's own timer take the steps (a window, or no window at all).
  void StartTimer();
  void StopTimer();
  bool TimerActive() const { return m_timer.isActive(); }

  bool Held() const { return m_schedule != nullptr; }
  const tSchedule* Schedule() const { return m_schedule.get(); }
  // Frees the schedule; results still to come reach nothing. Lines keep their texts.
  void Release();
  // Released, or every event ended.
  bool Finished() const;

  // The lines in due-time order (sorted by text), with their events while held.
  int LineCount() const { return static_cast<int>(m_lines.size()); }
  QString LineText(int index) const;
  // The status of the line's event; kSchPending once released (drawn black).
  int LineStatus(int index) const;
  const tSchEvent* LineEvent(int index) const;
  // Why the line's event failed, and what its polls noted (a printout
  // written to a file), one a line; kept once released.
  QString LineReason(int index) const;
  int NextIndex() const { return m_next; }
  int SelectedLine() const { return m_selected; }
  const QString& CountDown() const { return m_countDown; }
  // What went wrong without a register, one line each (a missing machine).
  const QStringList& Notices() const { return m_notices; }
  // The events' final statuses by line, kept when the schedule goes.
  std::vector<int> FinalStatuses() const;

  bool AutoReport() const { return m_autoReport; }
  bool AutoExport() const { return m_autoExport; }
  const TScheduleExportFile& ExportFile() const { return m_export; }
  const QString& ScheduleId() const { return m_scheduleId; }

  // Told after every change the window must show (a line's status, the count-down).
  std::function<void()> OnChanged;
  // Told once, when the run starts its first event.
  std::function<void()> OnFirstStart;

private:
  struct TLine {
    QString text;
    tSchEvent* event;
    int lastStatus = kSchPending;
    QString reason;
  };
  void EventDone(tSchEvent& event);
  void Changed();

  std::unique_ptr<tSchedule> m_schedule;
  std::vector<TLine> m_lines;
  int m_next = 0;
  int m_selected = 0;
  QString m_countDown;
  QStringList m_notices;
  bool m_autoReport = false;
  bool m_autoExport = false;
  bool m_startedByCalendar = false;
  QString m_scheduleId;
  TScheduleExportFile m_export;
  QTimer m_timer;
  // Results of the events' actions reach the run only while it lives.
  std::shared_ptr<TScheduleRun*> m_self;
};

// The overdue prompt's logic: a count-down of 100 one-second steps after
// which the schedule runs by itself, started by the calendar, unless the
// user refused. It owns the schedule until it is run or refused.
class TOverduePrompt {
public:
  explicit TOverduePrompt(std::unique_ptr<tSchedule> schedule);
  ~TOverduePrompt();
  TOverduePrompt(const TOverduePrompt&) = delete;
  TOverduePrompt& operator=(const TOverduePrompt&) = delete;

  QString ScheduleId() const { return m_scheduleId; }
  int Remaining() const { return m_countDown; }
  // One second: the count goes down; at 0 the schedule runs. True while counting.
  bool Tick();
  // "Run": the schedule goes to its run (RunSchedule, started by the calendar).
  TScheduleRun* Run();
  // "Do Not Run": the schedule is freed.
  void Refuse();
  bool Done() const { return !m_schedule; }

  // Told once the offer is settled: refused, or its run started its first
  // event. A prompt freed unanswered (the program ends) settles nothing.
  std::function<void()> Settled;

private:
  std::unique_ptr<tSchedule> m_schedule;
  QString m_scheduleId;
  int m_countDown = 100;
};
