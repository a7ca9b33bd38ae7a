// A second program on the same database folder, for the two-process tests:
//   db_second_process append <folder> <table> <first> <count>
// appends rows "Number" = first .. first+count-1 with "Name" "second <n>", one post each.
#include <QCoreApplication>
#include <cstdio>

#include "platform/db/Database.h"
#include "platform/db/Table.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() != 6 || args[1] != "append") {
    std::fprintf(stderr, "usage: db_second_process append <folder> <table> <first> <count>\n");
    return 2;
  }
  try {
    TDatabase db(args[2]);
    TTable table(db, args[3]);
    table.Open();
    const int first = args[4].toInt();
    const int count = args[5].toInt();
    for (int n = first; n < first + count; ++n) {
      table.Append();
      table.FieldByName("Number").SetAsInteger(n);
      table.FieldByName("Name").SetAsString(QStringLiteral("second %1").arg(n));
      table.Post();
    }
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
