// A program saving the calendar's three files, for the crash test of the set:
//   shell_calendar_helper <data folder ending in a separator>
// saves the three over and over, each round every file holding one line, the
// round's number (one up from what it finds), until it is killed; it prints
// "ready" once its first round is saved.
#include <QCoreApplication>
#include <cstdio>

#include "shell/CalendarPlan.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() != 2) {
    std::fprintf(stderr, "usage: shell_calendar_helper <data folder>\n");
    return 2;
  }
  try {
    for (bool first = true;; first = false) {
      const TCalendarFileSet found = LoadCalendarFiles(args[1]);
      const int round = found.calendarLines.isEmpty() ? 1 : found.calendarLines.first().toInt() + 1;
      const QStringList line{QString::number(round)};
      SaveCalendarFiles(args[1], {line, line, line});
      if (first) {
        std::printf("ready\n");
        std::fflush(stdout);
      }
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
