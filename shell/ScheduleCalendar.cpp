/*
 * Bridges the calendar to the stored schedules: event times are read from the loaded records, and
 * due or overdue schedules are loaded afresh and handed to the current schedule windows.
 */
#include "shell/ScheduleCalendar.h"

#include <QtDebug>

#include "shell/ScheduleRun.h"
#include "shell/ScheduleUnit.h"

QStringList TSchedCalendarSchedules::ListSchedules() {
  // Nobody may be there to answer: a schedule that cannot be read is logged
  // here and told when the schedule list is opened.
  QStringList ids, unreadable;
  ::ListSchedules(ids, &unreadable);
  for (const QString& what : unreadable) qWarning().noquote() << "calendar:" << what;
  return ids;
}

// No value means the schedule is missing or damaged, since LoadSchedule gives null for both; an
// empty list means it has no events.
std::optional<QList<QTime>> TSchedCalendarSchedules::ScheduleEventTimes(const QString& scheduleId) {
  const std::unique_ptr<tSchedule> schedule = LoadSchedule(scheduleId);
  if (!schedule) return std::nullopt;
  QList<QTime> times;
  for (int i = 1; i <= schedule->EventCount(); ++i) times << schedule->Event(i)->TimeOfDay();
  return times;
}

void TSchedAutoScheduleRunner::StartSchedule(const QString& scheduleId, std::function<void()> ran) {
  std::unique_ptr<tSchedule> schedule = LoadSchedule(scheduleId);
  if (!schedule) return;
  auto run = StartScheduleRun(std::move(schedule), true);
  // Set before the run is handed over; the first step comes from the run's timer, so no event can
  // have started yet.
  run->OnFirstStart = std::move(ran);
  CurrentScheduleWindows().ShowRun(std::move(run));
}

void TSchedAutoScheduleRunner::OfferOverdue(const QList<TOverdueSchedule>& overdue) {
  for (const TOverdueSchedule& late : overdue) {
    std::unique_ptr<tSchedule> schedule = LoadSchedule(late.scheduleId);
    if (!schedule) continue;
    for (int i = 1; i <= schedule->EventCount(); ++i) {
      tSchEvent* event = schedule->Event(i);
      // Moves only this loaded copy, so the stored times stay; with 08:00 passed, a 09:00 event
      // keeps its time.
      if (late.passed.contains(event->TimeOfDay())) event->SetTimeOfDay(late.movedTo);
    }
    auto prompt = std::make_unique<TOverduePrompt>(std::move(schedule));
    prompt->Settled = late.settled;
    CurrentScheduleWindows().ShowOverdue(std::move(prompt));
  }
}

void InstallScheduleCalendar() {
  static TSchedCalendarSchedules schedules;
  static TSchedAutoScheduleRunner runner;
  SetCalendarSchedules(&schedules);
  SetAutoScheduleRunner(&runner);
}
