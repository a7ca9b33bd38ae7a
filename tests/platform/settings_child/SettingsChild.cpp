// A second program on settings files, for the crash and two-process tests:
//   settings_child keys <file> <prefix> <count>
//       prints "ready", waits for a line on its input, then writes the keys <prefix>1 to
//       <prefix><count> of section "Keys", one rewrite of the file each, the
//       value of each key its own name;
//   settings_child count <file>...
//       rewrites the key "Counter" of section "State" in each file in turn,
//       one up from what it finds, until it is killed; it prints "ready" once
//       its first round is written.
#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

#include "platform/IniFile.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  try {
    if (args.size() == 5 && args[1] == "keys") {
      std::printf("ready\n");
      std::fflush(stdout);
      char line[16];
      if (!std::fgets(line, sizeof line, stdin)) return 2;
      TIniFile ini(args[2]);
      const int count = args[4].toInt();
      for (int i = 1; i <= count; ++i) {
        const QString key = args[3] + QString::number(i);
        ini.WriteString(QStringLiteral("Keys"), key, key);
      }
      return 0;
    }
    if (args.size() >= 3 && args[1] == "count") {
      for (bool first = true;; first = false) {
        for (qsizetype i = 2; i < args.size(); ++i) {
          TIniFile ini(args[i]);
          ini.WriteInteger(QStringLiteral("State"), QStringLiteral("Counter"),
                           ini.ReadInteger(QStringLiteral("State"), QStringLiteral("Counter"), -1000000) + 1);
        }
        if (first) {
          std::printf("ready\n");
          std::fflush(stdout);
        }
      }
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  std::fprintf(stderr, "usage: settings_child keys <file> <prefix> <count> | count <file>...\n");
  return 2;
}
