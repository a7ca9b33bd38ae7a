// The calendar files: the input is "calendar.txt", a form feed, then
// "autosets.txt" and "colors.txt" after another. No line, however made, may
// raise out of the planning, hang or crash it: a line that does not read is
// named and skipped.

#include <QDateTime>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "FuzzSupport.h"
#include "platform/Ansi.h"
#include "platform/Clock.h"
#include "shell/CalendarPlan.h"
#include "shell/CalendarRoutines.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 20000) return 0;
  const QString text = Ansi::Decode(QByteArrayView(data, static_cast<qsizetype>(size)));
  const QStringList files = text.split(u'\f');
  const QStringList calendar = files.value(0).split(u'\n');
  const QStringList sets = files.value(1).split(u'\n');
  const QStringList colors = files.value(2).split(u'\n');
  const QStringList schedules{"A", "B", "Night"};
  TManualClock clock(QDateTime(QDate(2003, 6, 11), QTime(9, 0)));
  TScopedClock installClock(clock);
  try {
    for (const QDate& date : {QDate(2003, 6, 11), QDate(2002, 12, 2), QDate(1999, 1, 1)}) {
      QStringList result;
      TCalendarFaults faults(kCalendarFileName);
      CalendarSchedulesOnDate(calendar, result, date, &faults);
      AutoSetSchedulesOnDate(sets, schedules, result, 0, date, &faults);
    }
    TCalendarPlan plan(calendar, schedules, colors, sets);
    plan.RebuildDaySets();
    for (int day = 0; day < kCalendarWindowDays; ++day) plan.DayColor(day);
    plan.PurgeColorSets();
    plan.MoveWindow(kCalendarWindowDays);
    plan.FinishCalendarLines();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "the planning raised: %s\n", e.what());
    std::abort();
  }
  return 0;
}
