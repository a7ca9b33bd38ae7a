#pragma once

#include <QString>

// The routines of the main window's unit that need no window.

// The calendar settings of the brand settings file (section "CalendarFiles")
// that the auto-scheduler works from.
struct TCalendarSettings {
  bool Active = false;
  // The time of day of the calendar day's start, a fraction of a day.
  double StartTime = 0;
  double LastTimeRan = 0;
};
TCalendarSettings ReadCalendarSettings();
// The calendar window keeps the day's start as a time of day, the
// auto-scheduler the moment of its last daily evaluation, both as date-time
// numbers (days since 1899-12-30), as ReadCalendarSettings reads them.
void WriteCalendarStartTime(double timeOfDay);
void WriteCalendarLastTimeRan(double dateTime);

// The text of the application-wide exception handler.
QString ExceptionHandlerText(const QString& message);

// The folder of the current data alias, ending in a path separator.
QString DataDirOfAlias();

// The start-up work of the main window's first activation: the object
// database and the "Machine" file, the global event queue, and every event
// an earlier run left pending ended as Failed. The wait notice stays up
// meanwhile. False when the object database could not be opened (the user
// has been told and the program asked to end). A data folder the program may
// not write is opened to be looked at: the user is told so, and nothing is
// made, changed or ended there.
bool RunStartUp();
