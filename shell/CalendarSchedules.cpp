/*
 * Keeps one shared pointer to the schedules in force; while it is null, callers get a static
 * object that stores no schedules.
 */
#include "shell/CalendarSchedules.h"

namespace {

TCalendarSchedules*& Installed() {
  static TCalendarSchedules* schedules = nullptr;
  return schedules;
}

}  // namespace

TCalendarSchedules& CurrentCalendarSchedules() {
  static TCalendarSchedules none;
  return Installed() ? *Installed() : none;
}

TCalendarSchedules* SetCalendarSchedules(TCalendarSchedules* schedules) {
  TCalendarSchedules* previous = Installed();
  Installed() = schedules;
  return previous;
}
