#include "shell/ScheduleCalendar.h"

#include <QtDebug>

#include "shell/ScheduleUnit.h"

QStringList TSchedCalendarSchedules::ListSchedules() {
  // Nobody may be there to answer: a schedule that cannot be read is logged
  // here and told when the schedule list is opened.
  QStringList ids, unreadable;
  ::ListSchedules(ids, &unreadable);
  for (const QString& what : unreadable) qWarning().noquote() << "calendar:" << what;
  return ids;
}

std::optional<QList<QTime>> TSchedCalendarSchedules::ScheduleEventTimes(const QString& scheduleId) {
  const std::unique_ptr<tSchedule> schedule = LoadSchedule(scheduleId);
  if (!schedule) return std::nullopt;
  QList<QTime> times;
  for (int i = 1; i <= schedule->EventCount(); ++i) times << schedule->Event(i)->TimeOfDay();
  return times;
}

void TSchedAutoScheduleRunner::StartSchedule(const QString& scheduleId) {
  std::unique_ptr<tSchedule> schedule = LoadSchedule(scheduleId);
  if (!schedule) return;
  RunSchedule(std::move(schedule), true);
}

void TSchedAutoScheduleRunner::OfferOverdue(const QList<TOverdueSchedule>& overdue) {
  for (const TOverdueSchedule& late : overdue) {
    std::unique_ptr<tSchedule> schedule = LoadSchedule(late.scheduleId);
    if (!schedule) continue;
    for (int i = 1; i <= schedule->EventCount(); ++i) {
      tSchEvent* event = schedule->Event(i);
      if (event->TimeOfDay() < late.before) event->SetTimeOfDay(late.movedTo);
    }
    ShowOverdueSchedule(std::move(schedule));
  }
}

void InstallScheduleCalendar() {
  static TSchedCalendarSchedules schedules;
  static TSchedAutoScheduleRunner runner;
  SetCalendarSchedules(&schedules);
  SetAutoScheduleRunner(&runner);
}
