#include "platform/db/TableBackup.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <algorithm>
#include <set>

#include "platform/db/Database.h"
#include "platform/db/DbSchema.h"
#include "platform/db/DbSql.h"

namespace {

const QString kChanges = QStringLiteral("__tw_backup_changes");

QString TriggerName(const QString& stored, const char* event) {
  return QStringLiteral("__tw_backup_%1_%2").arg(stored.toLower(), QLatin1String(event));
}

bool Watched(TDatabase& db, const QString& stored) {
  const QVariant count = db.ScalarValue(
      QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'trigger' AND tbl_name = ? AND name IN (?, ?, ?)"),
      {stored, TriggerName(stored, "insert"), TriggerName(stored, "update"), TriggerName(stored, "delete")},
      QStringLiteral("Reading the backup triggers of \"%1\"").arg(stored));
  return count.toLongLong() == 3;
}

// Triggers that note every row id touched; the old notes of the table go.
void Watch(TDatabase& db, const QString& stored) {
  const QString what = QStringLiteral("Watching \"%1\" for its backup").arg(stored);
  TTransaction transaction(db);
  db.Exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (\"table_name\" TEXT NOT NULL, \"row\" INTEGER NOT NULL)")
              .arg(DbSql::Quote(kChanges)),
          {}, what);
  db.Exec(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (\"table_name\")")
              .arg(DbSql::Quote(kChanges + QStringLiteral("@table")), DbSql::Quote(kChanges)),
          {}, what);
  db.Exec(QStringLiteral("DELETE FROM %1 WHERE \"table_name\" = ?").arg(DbSql::Quote(kChanges)), {stored.toLower()},
          what);
  // The table's name is part of the trigger text: it cannot be a bound value there.
  QString key = stored.toLower();
  key.replace(u'\'', QStringLiteral("''"));
  struct TEvent {
    const char* name;
    const char* sql;
    const char* row;
  };
  const TEvent events[] = {{"insert", "INSERT", "NEW"}, {"update", "UPDATE", "NEW"}, {"delete", "DELETE", "OLD"}};
  for (const TEvent& e : events) {
    const QString trigger = DbSql::Quote(TriggerName(stored, e.name));
    db.Exec(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(trigger), {}, what);
    QString body = QStringLiteral("INSERT INTO %1 (\"table_name\", \"row\") VALUES ('%2', %3.rowid);")
                       .arg(DbSql::Quote(kChanges), key, QLatin1String(e.row));
    // A row moved to another id by an update is noted under both.
    if (QLatin1String(e.name) == QLatin1String("update"))
      body += QStringLiteral(" INSERT INTO %1 (\"table_name\", \"row\") VALUES ('%2', OLD.rowid);")
                  .arg(DbSql::Quote(kChanges), key);
    db.Exec(QStringLiteral("CREATE TRIGGER %1 AFTER %2 ON %3 BEGIN %4 END")
                .arg(trigger, QLatin1String(e.sql), DbSql::Quote(stored), body),
            {}, what);
  }
  transaction.Commit();
}

bool SameDefinition(const TTableDef& a, const TTableDef& b) {
  return a.fields == b.fields && a.indexes == b.indexes;
}

qint64 RowCount(TDatabase& db, const QString& stored) {
  return db.ScalarValue(QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM %1 LIMIT 1)").arg(DbSql::Quote(stored)),
                        {}, QStringLiteral("Reading \"%1\"").arg(stored))
      .toLongLong();
}

}  // namespace

int RefreshTableBackup(TDatabase& db, const QString& name, TDatabase& backup) {
  const QString stored = db.RequireTable(name);
  const TTableDef def = db.TableDefinition(stored);
  const QString existing = backup.FindTable(stored);
  const bool matches = !existing.isEmpty() && SameDefinition(backup.TableDefinition(existing), def);

  if (!matches || !Watched(db, stored)) {
    if (!existing.isEmpty() && RowCount(db, stored) == 0 && RowCount(backup, existing) > 0) return 0;
    // Watched before the copy, so that nothing written meanwhile goes unnoted; a row noted and
    // copied as well is only brought over once more.
    Watch(db, stored);
    db.CopyTable(stored, backup, stored, TDatabase::TCopyMode::Replace);
    return int(backup.ScalarValue(QStringLiteral("SELECT count(*) FROM %1").arg(DbSql::Quote(stored)), {},
                                  QStringLiteral("Reading the backup of \"%1\"").arg(stored))
                   .toLongLong());
  }

  const QString what = QStringLiteral("Refreshing the backup of \"%1\"").arg(stored);
  std::set<qint64> rows;
  qint64 lastNote = 0;
  {
    QSqlQuery notes =
        db.Exec(QStringLiteral("SELECT rowid, \"row\" FROM %1 WHERE \"table_name\" = ?").arg(DbSql::Quote(kChanges)),
                {stored.toLower()}, what);
    while (notes.next()) {
      lastNote = std::max(lastNote, notes.value(0).toLongLong());
      rows.insert(notes.value(1).toLongLong());
    }
  }
  if (rows.empty()) return 0;

  QStringList columns;
  bool autoInc = false;
  for (const TFieldDef& f : def.fields) {
    autoInc = autoInc || f.type == TFieldType::AutoInc;
    if (f.type != TFieldType::AutoInc) columns << f.name;
  }
  const QString list = QStringLiteral("rowid") + (columns.isEmpty() ? QString() : QStringLiteral(", ")) +
                       DbSql::QuoteList(columns);
  const int width = int(columns.size()) + 1;
  QStringList marks;
  for (int i = 0; i < width; ++i) marks << QStringLiteral("?");

  int written = 0;
  TTransaction transaction(backup);
  QSqlQuery read(db.Connection());
  read.setForwardOnly(true);
  if (!read.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?").arg(list, DbSql::Quote(stored))))
    DbSql::Raise(read.lastError(), what);
  QSqlQuery remove(backup.Connection());
  if (!remove.prepare(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(DbSql::Quote(existing))))
    DbSql::Raise(remove.lastError(), what);
  QSqlQuery write(backup.Connection());
  if (!write.prepare(
          QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(DbSql::Quote(existing), list, marks.join(u','))))
    DbSql::Raise(write.lastError(), what);
  // Every noted row goes first, so that a key that moved from one row to another is free again.
  for (const qint64 row : rows) {
    remove.bindValue(0, row);
    if (!remove.exec()) DbSql::Raise(remove.lastError(), what, existing, &def);
    written += remove.numRowsAffected() > 0 ? 1 : 0;
  }
  for (const qint64 row : rows) {
    read.bindValue(0, row);
    if (!read.exec()) DbSql::Raise(read.lastError(), what);
    if (read.next()) {
      for (int i = 0; i < width; ++i) write.bindValue(i, read.value(i));
      if (!write.exec()) DbSql::Raise(write.lastError(), what, existing, &def);
      ++written;
    }
    read.finish();
  }
  if (autoInc) DbSchema::RaiseSequence(backup, existing, DbSchema::Sequence(db, stored));
  transaction.Commit();
  backup.TableChanged(existing);
  db.Exec(QStringLiteral("DELETE FROM %1 WHERE \"table_name\" = ? AND rowid <= ?").arg(DbSql::Quote(kChanges)),
          {stored.toLower(), lastNote}, what);
  return written;
}
