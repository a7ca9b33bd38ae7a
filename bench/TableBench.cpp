// The table engine against raw SQLite statements on the poll index layout: appending rows in
// one transaction, then finding every row by its primary key. Both run in the same process on
// tables of the same definition, each in a folder of its own, and store the same values.
//   table_bench [rows [rounds]]     (default 100000 rows, 3 rounds)
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "BenchClock.h"
#include "platform/db/Database.h"
#include "platform/db/DbValue.h"
#include "platform/db/Table.h"
#include "platform/db/TableDef.h"
#include "tests/platform/db/AllPollsDef.h"

namespace {

// Row n takes entry n % 4, and both find loops repeat that expression to build the second half of
// the key. Row 1 therefore holds "tEcrRptTecDept" and row 4 holds "tEcrRptTecFncl". Change the
// expression in one place and the lookups miss.
const QString kClasses[] = {"tEcrRptTecFncl", "tEcrRptTecDept", "tEcrRptTecCashier", "tEcrRptTecPLU"};
const QDateTime kStart(QDate(2024, 1, 1), QTime(6, 0));

// The values of row n (1-based), as a poll of some register would give them.
struct Poll {
  QString ecrRptClass, reportName, machineId;
  QDateTime pollDate, ecrDate, fromDate, toDate;
  int store, machine, zCounter;
};

// Depends on n alone, so each round and both paths get identical data. Row 27, for instance, has
// class "tEcrRptTecPLU", machine id "Till 7", store 2, machine 7, a poll date of 06:27 on the
// first day and an ecr date five seconds earlier.
Poll PollOf(int n) {
  Poll p;
  p.ecrRptClass = kClasses[n % 4];
  p.reportName = QStringLiteral("Report %1").arg(n % 4);
  p.machineId = QStringLiteral("Till %1").arg(n % 20);
  p.pollDate = kStart.addSecs(n * 60);
  p.ecrDate = p.pollDate.addSecs(-5);
  p.fromDate = p.pollDate.addDays(-1);
  p.toDate = p.pollDate;
  p.store = n % 5;
  p.machine = n % 20;
  p.zCounter = n;
  return p;
}

// Made before the clock starts: the polls are the same for both paths.
std::vector<Poll> g_polls;

// "Poll Id" is not assigned here or in RawAppend. The find loops look for row n under id n, so
// they count on a fresh table that numbers its rows from 1 in the order they were appended.
void CursorAppend(TDatabase& db, int rows) {
  TTable t(db, "AllPolls.DB");
  t.Open();
  TTransaction transaction(db);
  for (int n = 1; n <= rows; ++n) {
    // Rows count from 1 and the vector from 0, so row n sits at n - 1.
    const Poll& p = g_polls[n - 1];
    t.Append();
    t.FieldByName("EcrRptClass").SetAsString(p.ecrRptClass);
    t.FieldByName("Report Name").SetAsString(p.reportName);
    t.FieldByName("EcrClass").SetAsString(QStringLiteral("tEcrTecFs2600"));
    t.FieldByName("Poll Date").SetAsDateTime(p.pollDate);
    t.FieldByName("Ecr Date").SetAsDateTime(p.ecrDate);
    t.FieldByName("From Date").SetAsDateTime(p.fromDate);
    t.FieldByName("To Date").SetAsDateTime(p.toDate);
    t.FieldByName("Poll Type").SetAsString(QStringLiteral("Z1"));
    t.FieldByName("Polled Area").SetAsString(QStringLiteral("All"));
    t.FieldByName("Machine Id").SetAsString(p.machineId);
    t.FieldByName("Store Number").SetAsInteger(p.store);
    t.FieldByName("Machine Number").SetAsInteger(p.machine);
    t.FieldByName("Z Counter").SetAsInteger(p.zCounter);
    t.FieldByName("Data Type").SetAsString(QStringLiteral("Daily"));
    t.FieldByName("ROM").SetAsInteger(1);
    // The seven columns after this one get no value in this loop; RawAppend binds null to the same
    // seven.
    t.FieldByName("Misc Info 1").SetAsInteger(0);
    t.Post();
  }
  transaction.Commit();
}

void RawAppend(TDatabase& db, int rows) {
  QSqlDatabase c = db.Connection();
  QSqlQuery insert(c);
  // Prepared once and executed per row, so the loop does not pay for parsing the SQL again. The 23
  // placeholders follow the column list, and the bindValue positions below count along that list
  // from 0, so a column added in the middle shifts every position after it.
  insert.prepare(
      "INSERT INTO \"AllPolls\" (\"EcrRptClass\", \"Report Name\", \"EcrClass\", \"Poll Date\", \"Ecr Date\", "
      "\"From Date\", \"To Date\", \"Poll Type\", \"Polled Area\", \"Machine Id\", \"Store Number\", \"Machine "
      "Number\", "
      "\"Z Counter\", \"Data Type\", \"ROM\", \"Misc Info 1\", \"Misc Info 2\", \"Misc Info 3\", \"Misc Info 4\", "
      "\"Misc Info 5\", \"Misc Data 1\", \"Misc Data 2\", \"Misc Data 3\") "
      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  // A QSqlQuery built from a text runs it at once, so the temporary object is enough. IMMEDIATE
  // makes SQLite take the write lock here rather than at the first insert.
  QSqlQuery(QStringLiteral("BEGIN IMMEDIATE"), c);
  for (int n = 1; n <= rows; ++n) {
    const Poll& p = g_polls[n - 1];
    insert.bindValue(0, p.ecrRptClass);
    insert.bindValue(1, p.reportName);
    insert.bindValue(2, QStringLiteral("tEcrTecFs2600"));
    // Bound as finished text, because a QDateTime would leave the stored format to Qt's SQLite
    // driver.
    insert.bindValue(3, DbValue::TimestampText(p.pollDate));
    insert.bindValue(4, DbValue::TimestampText(p.ecrDate));
    insert.bindValue(5, DbValue::TimestampText(p.fromDate));
    insert.bindValue(6, DbValue::TimestampText(p.toDate));
    insert.bindValue(7, QStringLiteral("Z1"));
    insert.bindValue(8, QStringLiteral("All"));
    insert.bindValue(9, p.machineId);
    insert.bindValue(10, p.store);
    insert.bindValue(11, p.machine);
    insert.bindValue(12, p.zCounter);
    insert.bindValue(13, QStringLiteral("Daily"));
    insert.bindValue(14, 1);
    insert.bindValue(15, 0);
    // Positions 16 to 22 are "Misc Info 2" to "Misc Data 3". An invalid QVariant is bound as NULL.
    for (int i = 16; i < 23; ++i) insert.bindValue(i, QVariant());
    if (!insert.exec()) {
      std::fprintf(stderr, "raw insert failed: %s\n", qPrintable(insert.lastError().text()));
      return;
    }
  }
  QSqlQuery(QStringLiteral("COMMIT"), c);
}

// The sum proves that rows were really read and lets main compare the two paths. Row 27 adds its Z
// counter 27 and the 6 characters of "Till 7", which makes 33; a row that is not found adds
// nothing.
qint64 CursorFind(TDatabase& db, int rows) {
  TTable t(db, "AllPolls");
  t.Open();
  qint64 check = 0;
  for (int n = 1; n <= rows; ++n) {
    // The key values go in the order "Poll Id", "EcrRptClass", the same pair that RawFind puts in
    // its WHERE clause.
    if (!t.FindKey({n, kClasses[n % 4]})) continue;
    check += t.FieldByName("Z Counter").AsInteger() + t.FieldByName("Machine Id").AsString().size();
  }
  return check;
}

qint64 RawFind(TDatabase& db, int rows) {
  QSqlQuery find(db.Connection());
  // Has to come before the query runs; it spares Qt from caching rows for backward movement, which
  // a single read does not need.
  find.setForwardOnly(true);
  find.prepare("SELECT rowid, * FROM \"AllPolls\" WHERE \"Poll Id\" = ? AND \"EcrRptClass\" = ?");
  qint64 check = 0;
  for (int n = 1; n <= rows; ++n) {
    find.bindValue(0, n);
    find.bindValue(1, kClasses[n % 4]);
    find.exec();
    // The leading rowid is column 0 and "Poll Id" column 1, so the columns of the INSERT list
    // start at 2. "Machine Id", at position 9 there, becomes 11, and "Z Counter", at 12, becomes
    // 14.
    if (find.next()) check += find.value(14).toInt() + find.value(11).toString().size();
    // Resets the statement, so that the next pass can bind new values to it.
    find.finish();
  }
  return check;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
  // At least one round is needed for a meaningful table, since the best times start at 1e9 and are
  // lowered only inside the loop.
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
  for (int n = 1; n <= rows; ++n) g_polls.push_back(PollOf(n));
  // Declared outside the loop, so the folder outlives the databases of each round, which are
  // closed at the end of their pass.
  QTemporaryDir dir;

  // Each round on fresh tables; the best time of each path counts, so that a busy machine
  // does not decide the ratio.
  double rawAppend = 1e9, cursorAppend = 1e9, rawFind = 1e9, cursorFind = 1e9;
  for (int round = 0; round < rounds; ++round) {
    // The round number in the folder name gives each pass empty tables, and with them ids that
    // start again at 1.
    TDatabase rawDb(dir.filePath(QStringLiteral("raw%1").arg(round)));
    TDatabase cursorDb(dir.filePath(QStringLiteral("cursor%1").arg(round)));
    DefineTable(rawDb, AllPollsDef());
    DefineTable(cursorDb, AllPollsDef());
    qint64 rawCheck = 0, cursorCheck = 0;
    rawAppend = std::min(rawAppend, Seconds([&] { RawAppend(rawDb, rows); }));
    cursorAppend = std::min(cursorAppend, Seconds([&] { CursorAppend(cursorDb, rows); }));
    // The finds read what the two appends above have just stored, so they cannot move ahead of
    // them.
    rawFind = std::min(rawFind, Seconds([&] { rawCheck = RawFind(rawDb, rows); }));
    cursorFind = std::min(cursorFind, Seconds([&] { cursorCheck = CursorFind(cursorDb, rows); }));
    // Different sums mean that the paths did not do the same work, so the program stops with exit
    // code 1 before it prints any times.
    if (rawCheck != cursorCheck) {
      std::printf("the two walks read different rows (%lld, %lld)\n", static_cast<long long>(rawCheck),
                  static_cast<long long>(cursorCheck));
      return 1;
    }
  }

  std::printf("%d rows of AllPolls, best of %d rounds\n", rows, rounds);
  std::printf("%-34s %9s %9s %7s\n", "", "raw s", "cursor s", "ratio");
  // A ratio above 1 means that the cursor path took longer than the raw statements.
  std::printf("%-34s %9.3f %9.3f %7.2f\n", "append in one transaction", rawAppend, cursorAppend,
              cursorAppend / rawAppend);
  std::printf("%-34s %9.3f %9.3f %7.2f\n", "FindKey walk on the primary key", rawFind, cursorFind,
              cursorFind / rawFind);
  // Adds the best append to the best find of each path, which may come from different rounds.
  std::printf("%-34s %9.3f %9.3f %7.2f\n", "both", rawAppend + rawFind, cursorAppend + cursorFind,
              (cursorAppend + cursorFind) / (rawAppend + rawFind));
  return 0;
}
