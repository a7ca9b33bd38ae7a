/*
 * Keeps each table's definition in two metadata tables and turns definitions into the SQL that
 * makes tables and indexes. Save writes a record and Load reads it back, with field lists and type
 * names in the same encoding on both sides; a table with no recorded fields is described from
 * SQLite's column list instead. EnsureMetadata has to run before Load, Save or Forget, which name
 * the metadata tables without checking for them. Creating a table or an index does not record it,
 * and nothing here opens a transaction, so a caller that needs both to stand or fall together has
 * to open one.
 */
#include "platform/db/DbSchema.h"

#include <QSqlQuery>
#include <algorithm>

#include "platform/db/Database.h"
#include "platform/db/DbErrors.h"
#include "platform/db/DbSql.h"

namespace DbSchema {
namespace {

// Both names already carry their quotes and are pasted into the SQL as they are; passing them
// through DbSql::Quote would double the quotes and name another table.
const QString kFields = QStringLiteral("\"__tw_fields\"");
const QString kIndexes = QStringLiteral("\"__tw_indexes\"");

struct TypeName {
  TFieldType type;
  const char* name;
};
// These spellings are stored in the database as "field_type". Changing one makes Load reject the
// definitions already recorded with it, and a new field type needs a line here before it can be
// saved.
const TypeName kTypeNames[] = {
    {TFieldType::Alpha, "alpha"},     {TFieldType::Number, "number"},       {TFieldType::Money, "money"},
    {TFieldType::Date, "date"},       {TFieldType::Short, "short"},         {TFieldType::Long, "long"},
    {TFieldType::Time, "time"},       {TFieldType::Timestamp, "timestamp"}, {TFieldType::Logical, "logical"},
    {TFieldType::AutoInc, "autoinc"}, {TFieldType::Memo, "memo"},           {TFieldType::Binary, "binary"},
    {TFieldType::Bytes, "bytes"},
};

// Columns of a table made by free SQL, read from its declared types.
TTableDef Inferred(TDatabase& db, const QString& storedName) {
  // Only names and types are filled in: size, required flag and indexes stay as a new definition
  // has them. A table that does not exist yields no rows, so the result then has no fields.
  TTableDef def;
  def.name = storedName;
  QSqlQuery info = db.Exec(QStringLiteral("SELECT name, type FROM pragma_table_info(?)"), {storedName},
                           QStringLiteral("Reading the columns of \"%1\"").arg(storedName));
  while (info.next()) {
    const QString type = info.value(1).toString().toUpper();
    TFieldDef field;
    field.name = info.value(0).toString();
    // The first match decides, in the order SQLite itself uses to give a declared type its
    // affinity. VARCHAR(40) becomes Memo, DOUBLE PRECISION becomes Number and a column without a
    // type becomes Binary, while a type holding both INT and CHAR becomes Long.
    if (type.contains(QStringLiteral("INT")))
      field.type = TFieldType::Long;
    else if (type.contains(QStringLiteral("CHAR")) || type.contains(QStringLiteral("CLOB")) ||
             type.contains(QStringLiteral("TEXT")))
      field.type = TFieldType::Memo;
    else if (type.isEmpty() || type.contains(QStringLiteral("BLOB")))
      field.type = TFieldType::Binary;
    else
      field.type = TFieldType::Number;
    def.fields << field;
  }
  return def;
}

// The rows one of the definition tables holds for a table, in their order.
QSqlQuery DefinitionRows(TDatabase& db, const QString& definitionTable, const QString& columns,
                         const QString& storedName) {
  // Table and column names cannot be bound, so they are pasted in, and only the table's name is a
  // bound value. The ORDER BY is what restores field and index order, since SQLite promises none
  // without it.
  return db.Exec(
      QStringLiteral("SELECT %1 FROM %2 WHERE \"table_name\" = ? ORDER BY \"position\"").arg(columns, definitionTable),
      {storedName}, QStringLiteral("Reading the definition of \"%1\"").arg(storedName));
}

}  // namespace

QString TypeNameOf(TFieldType type) {
  for (const TypeName& t : kTypeNames)
    if (t.type == type) return QString::fromLatin1(t.name);
  return {};
}

// The comparison is exact, case included. Memo on failure is only a filler, so a caller that must
// tell a real memo from an unknown name has to pass ok and check it.
TFieldType TypeFromName(const QString& name, bool* ok) {
  for (const TypeName& t : kTypeNames) {
    if (name == QLatin1String(t.name)) {
      if (ok) *ok = true;
      return t.type;
    }
  }
  if (ok) *ok = false;
  return TFieldType::Memo;
}

// Repeated calls do no harm, but a table that exists is left as it is: a column added to this text
// does not reach databases that already have the table. The primary key allows one row per table
// and position, which is why Save clears the old rows before it inserts.
void EnsureMetadata(TDatabase& db) {
  db.Exec(
      QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (\"table_name\" VARCHAR(255) NOT NULL, "
                     "\"position\" INTEGER NOT NULL, \"field_name\" VARCHAR(255) NOT NULL, "
                     "\"field_type\" VARCHAR(16) NOT NULL, \"size\" INTEGER NOT NULL, \"required\" INTEGER NOT NULL, "
                     "PRIMARY KEY (\"table_name\", \"position\"))")
          .arg(kFields),
      {}, QStringLiteral("Preparing the database"));
  db.Exec(
      QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (\"table_name\" VARCHAR(255) NOT NULL, "
                     "\"position\" INTEGER NOT NULL, \"index_name\" VARCHAR(255) NOT NULL, \"fields\" TEXT NOT NULL, "
                     "\"is_unique\" INTEGER NOT NULL, \"case_insensitive\" INTEGER NOT NULL, "
                     "\"descending\" INTEGER NOT NULL, PRIMARY KEY (\"table_name\", \"position\"))")
          .arg(kIndexes),
      {}, QStringLiteral("Preparing the database"));
}

TTableDef Load(TDatabase& db, const QString& storedName) {
  TTableDef def;
  def.name = storedName;
  QSqlQuery fields =
      DefinitionRows(db, kFields, QStringLiteral("\"field_name\", \"field_type\", \"size\", \"required\""), storedName);
  while (fields.next()) {
    TFieldDef field;
    field.name = fields.value(0).toString();
    bool ok = false;
    field.type = TypeFromName(fields.value(1).toString(), &ok);
    // An unknown type stops the load here; otherwise the field would pass as the Memo that
    // TypeFromName returns as filler.
    if (!ok)
      throw EDbSqlError(
          QStringLiteral("The definition of table \"%1\" is damaged: field \"%2\" has the unknown type \"%3\".")
              .arg(storedName, field.name, fields.value(1).toString()));
    field.size = fields.value(2).toInt();
    field.required = fields.value(3).toInt() != 0;
    def.fields << field;
  }
  // Field rows decide whether a record exists. Without them the index rows are not read either,
  // even if there are some.
  if (def.fields.isEmpty()) return Inferred(db, storedName);
  QSqlQuery indexes = DefinitionRows(
      db, kIndexes, QStringLiteral("\"index_name\", \"fields\", \"is_unique\", \"case_insensitive\", \"descending\""),
      storedName);
  while (indexes.next()) {
    TIndexDef index;
    index.name = indexes.value(0).toString();
    // Undoes the join in Save: two names stored with a line break between them come back as two
    // entries in key order. A line break therefore cannot be part of a field name.
    index.fields = indexes.value(1).toString().split(u'\n');
    index.unique = indexes.value(2).toInt() != 0;
    index.caseInsensitive = indexes.value(3).toInt() != 0;
    index.descending = indexes.value(4).toInt() != 0;
    def.indexes << index;
  }
  return def;
}

// Names are compared byte for byte, so storedName must be spelled as it was when saved. Deleting a
// record that does not exist changes nothing, which lets Save call this for a new table.
void Forget(TDatabase& db, const QString& storedName) {
  const QString what = QStringLiteral("Updating the definition of \"%1\"").arg(storedName);
  db.Exec(QStringLiteral("DELETE FROM %1 WHERE \"table_name\" = ?").arg(kFields), {storedName}, what);
  db.Exec(QStringLiteral("DELETE FROM %1 WHERE \"table_name\" = ?").arg(kIndexes), {storedName}, what);
}

namespace {

// Rows of one metadata table in as few statements as the bound values allow:
// a statement of its own for each field made the definition of a wide table
// cost as much as a few hundred of its rows.
void InsertRows(TDatabase& db, const QString& table, const QString& columns, int width,
                const QList<QVariant>& values, const QString& what) {
  // With the widest rows used here, 7 values each, a full statement binds 700 values, below the
  // limit of 999 that older SQLite builds set. Check that product before raising this number or
  // adding columns.
  constexpr int kRowsAtOnce = 100;
  // Values is one flat list, row after row, so its length must be a multiple of width. An empty
  // list gives no rows and no statement, as for a table without indexes.
  const int rows = width ? int(values.size()) / width : 0;
  // For 250 rows of width 6, first runs through 0, 100 and 200; the last pass has n = 50 and binds
  // the 300 values from position 1200 on.
  for (int first = 0; first < rows; first += kRowsAtOnce) {
    const int n = std::min(kRowsAtOnce, rows - first);
    const QString row = u'(' + QStringList(width, QStringLiteral("?")).join(QStringLiteral(", ")) + u')';
    db.Exec(QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                .arg(table, columns, QStringList(n, row).join(QStringLiteral(", "))),
            values.mid(qsizetype(first) * width, qsizetype(n) * width), what);
  }
}

}  // namespace

void Save(TDatabase& db, const QString& storedName, const TTableDef& def) {
  // The old rows must go first: new ones would collide with them on table and position, and a
  // definition that became shorter would keep its old tail.
  Forget(db, storedName);
  const QString what = QStringLiteral("Recording the definition of \"%1\"").arg(storedName);
  QList<QVariant> fields;
  fields.reserve(qsizetype(def.fields.size()) * 6);
  for (int i = 0; i < def.fields.size(); ++i) {
    const TFieldDef& f = def.fields[i];
    // Only these two types get a width from DbSql::ColumnSql, so any other type is recorded with
    // size 0 whatever the definition carries. The values appended below must follow the column
    // list given to InsertRows, six for each field.
    const bool sized = f.type == TFieldType::Alpha || f.type == TFieldType::Bytes;
    fields << storedName << i << f.name << TypeNameOf(f.type) << (sized ? f.size : 0) << (f.required ? 1 : 0);
  }
  InsertRows(db, kFields,
             QStringLiteral("\"table_name\", \"position\", \"field_name\", \"field_type\", \"size\", \"required\""), 6,
             fields, what);
  QList<QVariant> indexes;
  for (int i = 0; i < def.indexes.size(); ++i) {
    const TIndexDef& ix = def.indexes[i];
    // A null name (a default primary index) is bound as SQL NULL: store it as the empty text.
    indexes << storedName << i << (ix.name.isNull() ? QStringLiteral("") : ix.name) << ix.fields.join(u'\n')
            << (ix.unique ? 1 : 0) << (ix.caseInsensitive ? 1 : 0) << (ix.descending ? 1 : 0);
  }
  InsertRows(db, kIndexes,
             QStringLiteral("\"table_name\", \"position\", \"index_name\", \"fields\", \"is_unique\", "
                            "\"case_insensitive\", \"descending\""),
             7, indexes, what);
}

// The required flag does not reach SQLite, because ColumnSql writes no NOT NULL; it lives only in
// the record that Save makes.
void CreateTable(TDatabase& db, const QString& storedName, const TTableDef& def) {
  QStringList columns;
  for (const TFieldDef& f : def.fields) columns << DbSql::ColumnSql(f);
  db.Exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(DbSql::Quote(storedName), columns.join(QStringLiteral(", "))), {},
          QStringLiteral("Creating table \"%1\"").arg(storedName));
}

namespace {

// The primary index on the auto-increment field alone is the row id itself.
bool IsRowIdIndex(const TTableDef& def, const TIndexDef& index) {
  // Goes by the field and direction alone, not by the index's name or flags, so any ascending
  // index on just that field counts. A descending one is still made as a real index.
  if (index.fields.size() != 1) return false;
  const TFieldDef* f = def.FindField(index.fields.first());
  return f && f->type == TFieldType::AutoInc && !index.descending;
}

}  // namespace

void CreateIndex(TDatabase& db, const QString& storedName, const TTableDef& def, const TIndexDef& index) {
  if (IsRowIdIndex(def, index)) return;
  QStringList keys;
  for (const QString& name : index.fields) {
    const TFieldDef* f = def.FindField(name);
    QString key = f ? DbSql::KeyColumn(*f, index.caseInsensitive) : DbSql::Quote(name);
    // The direction has to come last, after any collation from KeyColumn, as in "Name" COLLATE
    // NOCASE DESC.
    if (index.descending) key += QStringLiteral(" DESC");
    keys << key;
  }
  const QString label =
      index.IsPrimary() ? QStringLiteral("the primary index") : QStringLiteral("index \"%1\"").arg(index.name);
  // Run directly rather than through db.Exec so that the error can be looked at here. Rows already
  // in the table can break a new unique index, and the message of DbSql::Raise about another row
  // with the same key would not fit that case.
  QSqlQuery query(db.Connection());
  const QString sql = QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                          .arg(index.IsUnique() ? QStringLiteral("UNIQUE ") : QString(),
                               DbSql::Quote(DbSql::IndexSqlName(storedName, index.name)), DbSql::Quote(storedName),
                               keys.join(QStringLiteral(", ")));
  if (!query.exec(sql)) {
    const QString detail = query.lastError().databaseText();
    if (detail.contains(QStringLiteral("UNIQUE constraint failed")))
      throw EDbKeyViolation(
          QStringLiteral("Key violation in table \"%1\": rows with the same key stop %2 from being made.")
              .arg(storedName, label));
    DbSql::Raise(query.lastError(), QStringLiteral("Creating %1 of \"%2\"").arg(label, storedName));
  }
}

void CreateIndexes(TDatabase& db, const QString& storedName, const TTableDef& def) {
  // The first index that fails throws and ends the loop, leaving the earlier ones made unless the
  // caller rolls back.
  for (const TIndexDef& index : def.indexes) CreateIndex(db, storedName, def, index);
}

void DropIndex(TDatabase& db, const QString& storedName, const TIndexDef& index) {
  // IF EXISTS is needed because CreateIndex makes nothing for an index that is the row id itself.
  db.Exec(QStringLiteral("DROP INDEX IF EXISTS %1").arg(DbSql::Quote(DbSql::IndexSqlName(storedName, index.name))), {},
          QStringLiteral("Dropping an index of \"%1\"").arg(storedName));
}

void DropIndexes(TDatabase& db, const QString& storedName, const TTableDef& def) {
  for (const TIndexDef& index : def.indexes) DropIndex(db, storedName, index);
}

qint64 Sequence(TDatabase& db, const QString& storedName, const QString& schema) {
  // The alias is pasted in unquoted, so it must be a plain identifier; "src" gives
  // src.sqlite_sequence.
  const QString in = schema.isEmpty() ? QString() : schema + u'.';
  // SQLite creates sqlite_sequence only with the first AUTOINCREMENT table, and reading it before
  // that is an error, so its absence is answered with 0.
  if (db.ScalarValue(QStringLiteral("SELECT count(*) FROM %1sqlite_master WHERE name = 'sqlite_sequence'").arg(in), {},
                     QStringLiteral("Reading a sequence"))
          .toLongLong() == 0)
    return 0;
  return db
      .ScalarValue(QStringLiteral("SELECT seq FROM %1sqlite_sequence WHERE name = ?").arg(in), {storedName},
                   QStringLiteral("Reading the sequence of \"%1\"").arg(storedName))
      .toLongLong();
}

void RaiseSequence(TDatabase& db, const QString& storedName, qint64 atLeast, const QString& schema) {
  // The sequence only ever goes up. At 40, a request for 25 returns here, while 90 is written and
  // the next row gets at least 91.
  if (atLeast <= Sequence(db, storedName, schema)) return;
  const QString in = schema.isEmpty() ? QString() : schema + u'.';
  const QString what = QStringLiteral("Setting the sequence of \"%1\"").arg(storedName);
  // SQLite's sequence table has no unique key on name, so an upsert is not possible, and an UPDATE
  // would miss a table that has no row there yet. Deleting and inserting covers both cases.
  db.Exec(QStringLiteral("DELETE FROM %1sqlite_sequence WHERE name = ?").arg(in), {storedName}, what);
  db.Exec(QStringLiteral("INSERT INTO %1sqlite_sequence (name, seq) VALUES (?, ?)").arg(in), {storedName, atLeast},
          what);
}

}  // namespace DbSchema
