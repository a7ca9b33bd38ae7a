#pragma once

#include "shell/AutoScheduler.h"
#include "shell/CalendarSchedules.h"

// The calendar over the stored schedules: what it lists and plans are the
// schedules of the "Sched" file, and what falls due is started or offered as
// overdue through the schedule runs and the overdue prompt.
class TSchedCalendarSchedules : public TCalendarSchedules {
public:
  QStringList ListSchedules() override;
  std::optional<QList<QTime>> ScheduleEventTimes(const QString& scheduleId) override;
};

class TSchedAutoScheduleRunner : public TAutoScheduleRunner {
public:
  // Run as scheduled, started by the calendar; the run goes to its window.
  void StartSchedule(const QString& scheduleId, std::function<void()> ran) override;
  // Each overdue schedule with its passed events moved to the time given,
  // in the overdue prompt, without waiting.
  void OfferOverdue(const QList<TOverdueSchedule>& overdue) override;
};

// Installs both for the program's run (once; a second call does nothing).
void InstallScheduleCalendar();
