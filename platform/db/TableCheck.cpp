#include <QSqlQuery>

#include "platform/db/Database.h"
#include "platform/db/DbErrors.h"
#include "platform/db/DbSchema.h"
#include "platform/db/DbSql.h"
#include "platform/db/TableDef.h"

namespace {

// SQLite's own check of the table and its indexes: every row readable, every index entry matching
// a row and every row in every index.
bool RowsAndIndexesWhole(TDatabase& db, const QString& stored) {
  QSqlQuery check = db.Exec(QStringLiteral("PRAGMA integrity_check(%1)").arg(DbSql::Quote(stored)), {},
                            QStringLiteral("Checking table \"%1\"").arg(stored));
  while (check.next())
    if (check.value(0).toString() != QLatin1StringView("ok")) return false;
  return true;
}

QStringList StoredColumns(TDatabase& db, const QString& stored) {
  QStringList columns;
  QSqlQuery info = db.Exec(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {stored},
                           QStringLiteral("Reading the columns of \"%1\"").arg(stored));
  while (info.next()) columns << info.value(0).toString();
  return columns;
}

bool DefinitionNamesColumns(const TTableDef& def, const QStringList& columns) {
  if (def.fields.size() != columns.size()) return false;
  for (int i = 0; i < columns.size(); ++i)
    if (def.fields[i].name.compare(columns[i], Qt::CaseInsensitive) != 0) return false;
  return true;
}

// The primary index on an auto-increment field is the row id itself and has no index of its own.
bool HasOwnIndex(const TTableDef& def, const TIndexDef& index) {
  if (index.fields.size() != 1 || index.descending) return true;
  const TFieldDef* field = def.FindField(index.fields.first());
  return !field || field->type != TFieldType::AutoInc;
}

bool IndexesThere(TDatabase& db, const QString& stored, const TTableDef& def) {
  for (const TIndexDef& index : def.indexes) {
    if (!HasOwnIndex(def, index)) continue;
    const QVariant found =
        db.ScalarValue(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = ?"),
                       {DbSql::IndexSqlName(stored, index.name)}, QStringLiteral("Checking table \"%1\"").arg(stored));
    if (found.toLongLong() == 0) return false;
  }
  return true;
}

}  // namespace

bool VerifyTable(TDatabase& db, const QString& tableName) {
  const QString stored = db.RequireTable(tableName);
  db.SchemaChanged();
  const TTableDef def = DbSchema::Load(db, stored);
  return DefinitionNamesColumns(def, StoredColumns(db, stored)) && IndexesThere(db, stored, def) &&
         RowsAndIndexesWhole(db, stored);
}

void RepairTable(TDatabase& db, const QString& tableName) {
  const QString stored = db.RequireTable(tableName);
  db.CheckWritable();
  db.CheckNotOpen(stored, QStringLiteral("repaired"));
  db.SchemaChanged();
  try {
    TTransaction transaction(db);
    TTableDef def = DbSchema::Load(db, stored);
    if (!DefinitionNamesColumns(def, StoredColumns(db, stored))) {
      // The columns are what the rows hold: the definition is read again from them, with the
      // indexes of the old record that still name columns of the table.
      DbSchema::Forget(db, stored);
      TTableDef read = DbSchema::Load(db, stored);
      for (const TIndexDef& index : def.indexes) {
        bool named = true;
        for (const QString& field : index.fields) named = named && read.FindField(field);
        if (named) read.indexes << index;
      }
      def = read;
      DbSchema::Save(db, stored, def);
    }
    DbSchema::DropIndexes(db, stored, def);
    DbSchema::CreateIndexes(db, stored, def);
    transaction.Commit();
  } catch (...) {
    db.SchemaChanged();
    throw;
  }
  db.SchemaChanged();
  db.TableChanged(stored);
  if (!RowsAndIndexesWhole(db, stored))
    throw EDbError(QStringLiteral("Table \"%1\" is damaged and could not be repaired.").arg(stored));
}
