// A second program on the same object file, for the two-process tests:
//   odb_second_process write <folder> <key> <note>   stores an item
//   odb_second_process read <folder> <key>           prints the stored item's note
#include <QCoreApplication>
#include <cstdio>

#include "../OdbTestSupport.h"
#include "framework/OdbBde.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  const bool write = args.size() == 5 && args[1] == "write";
  const bool read = args.size() == 4 && args[1] == "read";
  if (!write && !read) {
    std::fprintf(stderr, "usage: odb_second_process write <folder> <key> <note> | read <folder> <key>\n");
    return 2;
  }
  try {
    RegisterOdbTestClasses();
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
