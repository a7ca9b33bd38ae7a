// A second program on the same object file, for the two-process tests:
//   odb_second_process write <folder> <key> <note>   stores an item
//   odb_second_process read <folder> <key>           prints the stored item's note
//   odb_second_process start <root> <rounds> <key>   for each round n, starts on the fresh folder
//       <root>/<n> at the same moment as the other program of that round (each leaves
//       "<n>.<key>.ready" in the root and waits for a second such file), opens the object file
//       "Pending" there, creating it on its first open, and stores the item <key>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <cstdio>

#include "../OdbTestSupport.h"
#include "framework/OdbBde.h"

namespace {

// Waits for the other program of the round; false when it never comes.
bool MeetTheOther(const QString& root, int round, const QString& key) {
  QFile mark(QStringLiteral("%1/%2.%3.ready").arg(root).arg(round).arg(key));
  if (!mark.open(QIODevice::WriteOnly)) return false;
  mark.close();
  const QStringList filter{QStringLiteral("%1.*.ready").arg(round)};
  QElapsedTimer waited;
  waited.start();
  while (!waited.hasExpired(30000)) {
    if (QDir(root).entryList(filter, QDir::Files).size() >= 2) return true;
    QThread::usleep(100);
  }
  return false;
}

void StartAndStore(const QString& folder, const QString& key) {
  TObjectDatabase db(TBdeOdbDriver::DriverClass(), folder);
  db.Open({}, {}, {});
  TOdbTestFile file(db, QStringLiteral("Pending"));
  OpenCreating(file);
  const TOdbTestItem item(key, 1, QString());
  file.SetObject(&item);
  file.Insert();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  const bool write = args.size() == 5 && args[1] == "write";
  const bool read = args.size() == 4 && args[1] == "read";
  const bool start = args.size() == 5 && args[1] == "start";
  if (!write && !read && !start) {
    std::fprintf(stderr,
                 "usage: odb_second_process write <folder> <key> <note> | read <folder> <key> | "
                 "start <root> <rounds> <key>\n");
    return 2;
  }
  try {
    RegisterOdbTestClasses();
    if (start) {
      for (int round = 1; round <= args[3].toInt(); ++round) {
        if (!MeetTheOther(args[2], round, args[4])) {
          std::fprintf(stderr, "round %d: the other program never came\n", round);
          return 1;
        }
        StartAndStore(QStringLiteral("%1/%2").arg(args[2]).arg(round), args[4]);
      }
      return 0;
    }
    TObjectDatabase db(TBdeOdbDriver::DriverClass(), args[2]);
    db.Open({}, {}, {});
    TOdbTestFile file(db);
    OpenCreating(file);
    const TOdbTestItem item(args[3], 7, write ? args[4] : QString());
    file.SetObject(&item);
    if (write) {
      file.Insert();
      return 0;
    }
    if (!file.Find()) return 3;
    std::printf("%s\n", ItemOf(file.GetObject()).Note.toUtf8().constData());
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
