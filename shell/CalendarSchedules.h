#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>
#include <optional>

// What the calendar needs of the stored schedules (the "Sched" file), and no
// more: their ids in the order of the schedule list, and the times of day of
// one schedule's events. The schedule unit installs the version over its
// file; until it does, no schedule is stored.
class TCalendarSchedules {
public:
  virtual ~TCalendarSchedules() = default;
  // The ids of all stored schedules, in the order of the schedule list.
  virtual QStringList ListSchedules() { return {}; }
  // The time of day of every event of the schedule, in the schedule's order;
  // nullopt when no schedule of that id is stored.
  virtual std::optional<QList<QTime>> ScheduleEventTimes(const QString& scheduleId) {
    (void)scheduleId;
    return std::nullopt;
  }
};

// The schedules in force; never null.
TCalendarSchedules& CurrentCalendarSchedules();
// Installs schedules (nullptr puts back the empty stand-in) and returns the
// ones replaced. The caller keeps ownership.
TCalendarSchedules* SetCalendarSchedules(TCalendarSchedules* schedules);

class TScopedCalendarSchedules {
public:
  explicit TScopedCalendarSchedules(TCalendarSchedules& schedules) : m_previous(SetCalendarSchedules(&schedules)) {}
  ~TScopedCalendarSchedules() { SetCalendarSchedules(m_previous); }
  TScopedCalendarSchedules(const TScopedCalendarSchedules&) = delete;
  TScopedCalendarSchedules& operator=(const TScopedCalendarSchedules&) = delete;

private:
  TCalendarSchedules* m_previous;
};
