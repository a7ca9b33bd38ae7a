// A second program on the same database folder, for the two-process tests:
//   db_second_process append <folder> <table> <first> <count>
// appends rows "Number" = first .. first+count-1 with "Name" "second <n>", one post each;
//   db_second_process look <folder> <table>
// prints "read-only" or "writable", the table's row count, and what became of an appended row.
#include <QCoreApplication>
#include <cstdio>

#include "platform/db/Database.h"
#include "platform/db/Table.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  const bool look = args.size() == 4 && args[1] == "look";
  if (!look && (args.size() != 6 || args[1] != "append")) {
    std::fprintf(stderr,
                 "usage: db_second_process append <folder> <table> <first> <count> | look <folder> <table>\n");
    return 2;
  }
  if (look) {
    try {
      TDatabase db(args[2]);
      TTable table(db, args[3]);
      table.Open();
      std::printf("%s\n%d\n", db.ReadOnly() ? "read-only" : "writable", table.RecordCount());
      try {
        table.AppendRecord({9999, QStringLiteral("look")});
        std::printf("appended\n");
      } catch (const std::exception& e) {
        std::printf("%s\n", e.what());
      }
      return 0;
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s\n", e.what());
      return 1;
    }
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
