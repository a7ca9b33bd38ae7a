#include "platform/db/TableBackup.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <algorithm>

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
      QStringLiteral(
          "SELECT count(*) FROM sqlite_master WHERE type = 'trigger' AND tbl_name = ? AND name IN (?, ?, ?)"),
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
  return db
      .ScalarValue(QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM %1 LIMIT 1)").arg(DbSql::Quote(stored)), {},
                   QStringLiteral("Reading \"%1\"").arg(stored))
      .toLongLong();
}

}  // namespace

int RefreshTableBackup(TDatabase& db, const QString& name, TDatabase& backup) {
  const TBackupRefresh refresh = RefreshTableBackupKeepingNotes(db, name, backup);
  ForgetBackedUpChanges(db, refresh);
  return refresh.written;
}

TBackupRefresh RefreshTableBackupKeepingNotes(TDatabase& db, const QString& name, TDatabase& backup) {
  TBackupRefresh refresh;
  const QString stored = db.RequireTable(name);
  const TTableDef def = db.TableDefinition(stored);
  const QString existing = backup.FindTable(stored);
  const bool matches = !existing.isEmpty() && SameDefinition(backup.TableDefinition(existing), def);

  if (!matches || !Watched(db, stored)) {
    if (!existing.isEmpty() && RowCount(db, stored) == 0 && RowCount(backup, existing) > 0) return refresh;
    // Watched before the copy, so that nothing written meanwhile goes unnoted; a row noted and
    // copied as well is only brought over once more.
    Watch(db, stored);
    {
      TDbAttachment attached(backup, db);
      db.CopyTable(stored, backup, stored, TDatabase::TCopyMode::Replace);
    }
    refresh.written = int(backup
                              .ScalarValue(QStringLiteral("SELECT count(*) FROM %1").arg(DbSql::Quote(stored)), {},
                                           QStringLiteral("Reading the backup of \"%1\"").arg(stored))
                              .toLongLong());
    return refresh;
  }

  const QString what = QStringLiteral("Refreshing the backup of \"%1\"").arg(stored);
  const qint64 lastNote =
      db.ScalarValue(QStringLiteral("SELECT max(rowid) FROM %1 WHERE \"table_name\" = ?").arg(DbSql::Quote(kChanges)),
                     {stored.toLower()}, what)
          .toLongLong();
  if (lastNote == 0) return refresh;

  QStringList columns;
  bool autoInc = false;
  for (const TFieldDef& f : def.fields) {
    autoInc = autoInc || f.type == TFieldType::AutoInc;
    if (f.type != TFieldType::AutoInc) columns << f.name;
  }
  const QString list =
      QStringLiteral("rowid") + (columns.isEmpty() ? QString() : QStringLiteral(", ")) + DbSql::QuoteList(columns);

  int& written = refresh.written;
  {
    // The data's engine, whose cache holds the rows, writes them into the backup itself. The
    // transaction takes the backup's write lock only: the data is read, never locked for writing.
    TDbAttachment attached(db, backup);
    const QString target = attached.Alias() + u'.';
    const QString noted = QStringLiteral("SELECT \"row\" FROM main.%1 WHERE \"table_name\" = ? AND rowid <= ?")
                              .arg(DbSql::Quote(kChanges));
    const QVariantList noteKeys{stored.toLower(), lastNote};
    TTransaction transaction(db, true);
    // Every noted row goes first, so that a key that moved from one row to another is free again.
    written +=
        db.Exec(QStringLiteral("DELETE FROM %1%2 WHERE rowid IN (%3)").arg(target, DbSql::Quote(existing), noted),
                noteKeys, what, existing, &def)
            .numRowsAffected();
    written += db.Exec(QStringLiteral("INSERT INTO %1%2 (%3) SELECT %3 FROM main.%4 WHERE rowid IN (%5) ORDER BY rowid")
                           .arg(target, DbSql::Quote(existing), list, DbSql::Quote(stored), noted),
                       noteKeys, what, existing, &def)
                   .numRowsAffected();
    if (autoInc) DbSchema::RaiseSequence(db, existing, DbSchema::Sequence(db, stored), attached.Alias());
    transaction.Commit();
  }
  backup.TableChanged(existing);
  refresh.table = stored;
  refresh.lastNote = lastNote;
  return refresh;
}

void ForgetBackedUpChanges(TDatabase& db, const TBackupRefresh& refresh) {
  if (refresh.lastNote == 0) return;
  db.Exec(QStringLiteral("DELETE FROM %1 WHERE \"table_name\" = ? AND rowid <= ?").arg(DbSql::Quote(kChanges)),
          {refresh.table.toLower(), refresh.lastNote},
          QStringLiteral("Refreshing the backup of \"%1\"").arg(refresh.table));
}
