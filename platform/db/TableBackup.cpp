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

bool HasAutoInc(const TTableDef& def) {
  return std::any_of(def.fields.begin(), def.fields.end(),
                     [](const TFieldDef& f) { return f.type == TFieldType::AutoInc; });
}

// A row added without a row id of its own takes the next after the table's
// last: past every row the backup holds, so the refresh finds it by its row id
// alone and no note is written for it (a note per row added cost more than the
// row itself). Only a numbered table (an auto-increment field, which is the
// row id) is given rows below its last, with numbers of their own: there every
// added row is noted.
bool NotesInserts(const TTableDef& def) {
  return HasAutoInc(def);
}

bool Watched(TDatabase& db, const QString& stored, const TTableDef& def) {
  QStringList wanted{TriggerName(stored, "update"), TriggerName(stored, "delete")};
  if (NotesInserts(def)) wanted << TriggerName(stored, "insert");
  // One value, so that the statement is kept prepared: every printout asks.
  const QString names =
      db.ScalarValue(QStringLiteral("SELECT group_concat(name, char(10)) FROM sqlite_master WHERE type = 'trigger' "
                                    "AND tbl_name = ? AND substr(name, 1, 12) = '__tw_backup_'"),
                     {stored}, QStringLiteral("Reading the backup triggers of \"%1\"").arg(stored))
          .toString();
  QStringList found = names.isEmpty() ? QStringList() : names.split(u'\n');
  // A table watched by an earlier edition noted its inserts as well: watched
  // anew (and copied whole once), it notes only what it must.
  std::sort(wanted.begin(), wanted.end());
  std::sort(found.begin(), found.end());
  return found == wanted;
}

// Triggers that note every row id touched; the old notes of the table go.
void Watch(TDatabase& db, const QString& stored, const TTableDef& def) {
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
    if (QLatin1String(e.name) == QLatin1String("insert") && !NotesInserts(def)) continue;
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

// A write kept prepared on the database's connection, as its reads are: the column list of a
// wide table costs more to parse than the rows of a refresh cost to write. Answers the rows it
// wrote. A write that fails is raised as the engine's own statements raise it (a key or a width
// named), which runs it once more: a failed statement has written nothing.
int KeptWrite(TDatabase& db, const QString& sql, const QVariantList& values, const QString& what, const QString& table,
              const TTableDef& def) {
  try {
    db.ScalarValue(sql, values, what);
  } catch (const std::exception&) {
    db.Exec(sql, values, what, table, &def);
    throw;
  }
  return db.ScalarValue(QStringLiteral("SELECT changes()"), {}, what).toInt();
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

  if (!matches || !Watched(db, stored, def)) {
    if (!existing.isEmpty() && RowCount(db, stored) == 0 && RowCount(backup, existing) > 0) return refresh;
    // Watched before the copy, so that nothing written meanwhile goes unnoted; a row noted and
    // copied as well is only brought over once more.
    Watch(db, stored, def);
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
  if (lastNote == 0) {
    // Nothing noted and no row past the backup's last: the backup holds the table already. A
    // printout refreshes it each time, and most times nothing changed since.
    const qint64 last =
        db.ScalarValue(QStringLiteral("SELECT max(rowid) FROM %1").arg(DbSql::Quote(stored)), {}, what).toLongLong();
    const qint64 backedUp =
        backup.ScalarValue(QStringLiteral("SELECT max(rowid) FROM %1").arg(DbSql::Quote(existing)), {}, what)
            .toLongLong();
    if (last <= backedUp) return refresh;
  }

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
    // The backup's own connection writes: it keeps the backup's log open from one refresh to the
    // next, where a connection that attached it anew would make the disk take the log's folder
    // entry again at every commit. The data is attached to it and read, never locked for writing.
    const qint64 sequence = autoInc ? DbSchema::Sequence(db, stored) : 0;
    // The data stays attached from one refresh to the next: attaching reads the data's whole
    // schema anew, which costs more than a refresh that has a row or two to bring. Nothing is
    // held between refreshes: the data is only read, in the refresh's own transaction.
    const QString alias = backup.AttachDatabase(db);
    const QString target = QStringLiteral("main.") + DbSql::Quote(existing);
    const QString source = alias + u'.' + DbSql::Quote(stored);
    const QString noted = QStringLiteral("SELECT \"row\" FROM %1.%2 WHERE \"table_name\" = ? AND rowid <= ?")
                              .arg(alias, DbSql::Quote(kChanges));
    TTransaction transaction(backup, true);
    // The rows added since the last refresh are those past the backup's last.
    const qint64 backedUp =
        backup.ScalarValue(QStringLiteral("SELECT max(rowid) FROM %1").arg(target), {}, what).toLongLong();
    const QVariantList noteKeys{stored.toLower(), lastNote, backedUp};
    if (lastNote > 0) {
      // Every noted row goes first, so that a key that moved from one row to another is free again.
      written += KeptWrite(backup, QStringLiteral("DELETE FROM %1 WHERE rowid IN (%2)").arg(target, noted),
                           noteKeys.mid(0, 2), what, existing, def);
      written += KeptWrite(backup,
                           QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 WHERE rowid IN (%4) AND rowid <= ? "
                                          "ORDER BY rowid")
                               .arg(target, list, source, noted),
                           noteKeys, what, existing, def);
    }
    written += KeptWrite(backup,
                         QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 WHERE rowid > ? ORDER BY rowid")
                             .arg(target, list, source),
                         {backedUp}, what, existing, def);
    if (autoInc) DbSchema::RaiseSequence(backup, existing, sequence);
    transaction.Commit();
  }
  backup.TableChanged(existing);
  if (lastNote > 0) {
    refresh.table = stored;
    refresh.lastNote = lastNote;
  }
  return refresh;
}

void ForgetBackedUpChanges(TDatabase& db, const TBackupRefresh& refresh) {
  if (refresh.lastNote == 0) return;
  db.Exec(QStringLiteral("DELETE FROM %1 WHERE \"table_name\" = ? AND rowid <= ?").arg(DbSql::Quote(kChanges)),
          {refresh.table.toLower(), refresh.lastNote},
          QStringLiteral("Refreshing the backup of \"%1\"").arg(refresh.table));
}
