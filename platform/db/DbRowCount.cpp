#include "platform/db/DbRowCount.h"

#include "platform/db/Database.h"
#include "platform/db/DbSql.h"

namespace {

const QString kCounts = QStringLiteral("__tw_row_counts");

QString CountTrigger(const QString& stored, const char* event) {
  return QStringLiteral("__tw_count_%1_%2").arg(stored.toLower(), QLatin1String(event));
}

qint64 Counted(TDatabase& db, const QString& stored, const QString& what) {
  return db.ScalarValue(QStringLiteral("SELECT count(*) FROM %1").arg(DbSql::Quote(stored)), {}, what).toLongLong();
}

// Whether the table's rows are kept counted: the count table and both
// triggers, on this very table (a table renamed takes its triggers along).
bool IsKept(TDatabase& db, const QString& stored, const QString& what) {
  return db.ScalarValue(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE (type = 'table' AND name = ?) OR "
                                       "(type = 'trigger' AND tbl_name = ? AND name IN (?, ?))"),
                        {kCounts, stored, CountTrigger(stored, "insert"), CountTrigger(stored, "delete")}, what)
             .toInt() == 3;
}

// Counts the rows once and has the triggers keep the count from then on, in
// one write: no row another program adds meanwhile is missed or counted twice.
void StartKeeping(TDatabase& db, const QString& stored, const QString& what) {
  TTransaction transaction(db);
  db.Exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (\"table_name\" TEXT PRIMARY KEY, \"rows\" BIGINT NOT NULL)")
              .arg(DbSql::Quote(kCounts)),
          {}, what);
  // The table's name is part of the trigger text: it cannot be a bound value there.
  QString key = stored.toLower();
  key.replace(u'\'', QStringLiteral("''"));
  struct TEvent {
    const char* name;
    const char* sql;
    const char* step;
  };
  for (const TEvent& e : {TEvent{"insert", "INSERT", "+ 1"}, TEvent{"delete", "DELETE", "- 1"}}) {
    const QString trigger = DbSql::Quote(CountTrigger(stored, e.name));
    db.Exec(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(trigger), {}, what);
    db.Exec(QStringLiteral("CREATE TRIGGER %1 AFTER %2 ON %3 BEGIN UPDATE %4 SET \"rows\" = \"rows\" %5 "
                           "WHERE \"table_name\" = '%6'; END")
                .arg(trigger, QLatin1String(e.sql), DbSql::Quote(stored), DbSql::Quote(kCounts),
                     QLatin1String(e.step), key),
            {}, what);
  }
  db.Exec(QStringLiteral("INSERT INTO %1 (\"table_name\", \"rows\") VALUES (?, (SELECT count(*) FROM %2)) "
                         "ON CONFLICT (\"table_name\") DO UPDATE SET \"rows\" = excluded.\"rows\"")
              .arg(DbSql::Quote(kCounts), DbSql::Quote(stored)),
          {stored.toLower()}, what);
  transaction.Commit();
}

}  // namespace

namespace DbRowCount {

qint64 Rows(TDatabase& db, const QString& stored) {
  const QString what = QStringLiteral("Counting the rows of \"%1\"").arg(stored);
  if (db.ReadOnly()) return Counted(db, stored, what);
  const auto read = [&] {
    return db.ScalarValue(QStringLiteral("SELECT \"rows\" FROM %1 WHERE \"table_name\" = ?").arg(DbSql::Quote(kCounts)),
                          {stored.toLower()}, what);
  };
  QVariant rows;
  if (IsKept(db, stored, what)) rows = read();
  if (!rows.isValid()) {
    StartKeeping(db, stored, what);
    rows = read();
  }
  return rows.toLongLong();
}

}  // namespace DbRowCount
