/*
 * Checks table definitions and brings the tables of a database into line with them. A definition
 * is built up in memory, passes Validate, and is then either used to make a new table or compared
 * with the stored one. Making a table goes through CreateUnlessMade, which looks again inside its
 * own transaction. DefineTable takes the cheapest way that fits: nothing at all, indexes and the
 * saved definition only, or a full copy of the rows by Rebuild. Each change is committed together
 * with the saved definition, so a failure before the commit leaves both as they were.
 */
#include "platform/db/TableDef.h"

#include <QSet>
#include <QSqlQuery>

#include "platform/db/Database.h"
#include "platform/db/DbErrors.h"
#include "platform/db/DbSchema.h"
#include "platform/db/DbSql.h"
#include "platform/db/DbValue.h"

namespace {

// Codes below 0x20 and 0x7F count, so a name with a tab or a line break inside is refused, while
// accented letters and inner spaces pass.
bool HasControlCharacters(const QString& name) {
  for (QChar c : name)
    if (c.unicode() < 0x20 || c.unicode() == 0x7F) return true;
  return false;
}

// Does not return, so each check in Validate can rely on the ones before it having passed.
[[noreturn]] void Invalid(const TTableDef& def, const QString& problem) {
  throw EDbInvalidDefinition(QStringLiteral("The definition of table \"%1\" is not valid: %2.").arg(def.name, problem));
}

bool IsSized(TFieldType type) {
  return type == TFieldType::Alpha || type == TFieldType::Bytes;
}

// Names are compared with their case, so a field renamed from "Name" to "NAME" counts as changed
// and leads to a rebuild. Size matters for alpha and bytes fields only. The required flag is left
// out on purpose of callers that weigh it separately.
bool SameField(const TFieldDef& a, const TFieldDef& b) {
  return a.name == b.name && a.type == b.type && (!IsSized(a.type) || a.size == b.size);
}

}  // namespace

QString FieldTypeName(TFieldType type) {
  return DbSchema::TypeNameOf(type);
}

// Nothing is checked here; a wrong size or a repeated name comes to light in Validate. The
// returned reference lets calls be chained.
TTableDef& TTableDef::AddField(const QString& fieldName, TFieldType type, int size, bool required) {
  fields.push_back({fieldName, type, size, required});
  return *this;
}

TTableDef& TTableDef::AddIndex(const QString& indexName, const QStringList& keyFields, bool unique,
                               bool caseInsensitive, bool descending) {
  indexes.push_back({indexName, keyFields, unique, caseInsensitive, descending});
  return *this;
}

// The pointer leads into the fields list, so it must not be kept across a later AddField. Null
// when no field has the name in any case.
const TFieldDef* TTableDef::FindField(const QString& fieldName) const {
  for (const TFieldDef& f : fields)
    if (f.name.compare(fieldName, Qt::CaseInsensitive) == 0) return &f;
  return nullptr;
}

const TIndexDef* TTableDef::PrimaryIndex() const {
  for (const TIndexDef& ix : indexes)
    if (ix.IsPrimary()) return &ix;
  return nullptr;
}

// Stops at the first problem by raising EDbInvalidDefinition. Fields are checked before indexes
// because the index checks look up their key fields among them.
void TTableDef::Validate() const {
  const QString stored = DbSql::StoredTableName(name);
  if (stored.isEmpty()) Invalid(*this, QStringLiteral("the table has no name"));
  if (DbSql::IsReservedName(stored) || HasControlCharacters(stored))
    Invalid(*this, QStringLiteral("\"%1\" cannot be a table name").arg(stored));
  if (fields.isEmpty()) Invalid(*this, QStringLiteral("it has no fields"));
  QSet<QString> names;
  int autoIncs = 0;
  for (const TFieldDef& f : fields) {
    const QString folded = f.name.toCaseFolded();
    if (f.name.trimmed().isEmpty()) Invalid(*this, QStringLiteral("a field has no name"));
    // These three are SQLite's own names for the row id. A column of that name would hide it, and
    // Rebuild reads and writes rowid by name.
    if (HasControlCharacters(f.name) || folded == "rowid" || folded == "_rowid_" || folded == "oid")
      Invalid(*this, QStringLiteral("\"%1\" cannot be a field name").arg(f.name));
    if (names.contains(folded)) Invalid(*this, QStringLiteral("the field \"%1\" is named twice").arg(f.name));
    names.insert(folded);
    if (f.type == TFieldType::Alpha && (f.size < 1 || f.size > 255))
      Invalid(*this, QStringLiteral("the alpha field \"%1\" needs a size of 1 to 255, not %2").arg(f.name).arg(f.size));
    if (f.type == TFieldType::Bytes && (f.size < 1 || f.size > 255))
      Invalid(*this, QStringLiteral("the bytes field \"%1\" needs a size of 1 to 255, not %2").arg(f.name).arg(f.size));
    if (f.type == TFieldType::AutoInc) ++autoIncs;
  }
  if (autoIncs > 1) Invalid(*this, QStringLiteral("it has more than one auto-increment field"));
  QSet<QString> indexNames;
  bool primary = false;
  for (const TIndexDef& ix : indexes) {
    const QString label =
        ix.IsPrimary() ? QStringLiteral("the primary index") : QStringLiteral("index \"%1\"").arg(ix.name);
    // The primary index is checked for being the only one, not for its name; the name rules below
    // are for the others.
    if (ix.IsPrimary()) {
      if (primary) Invalid(*this, QStringLiteral("it has two primary indexes"));
      primary = true;
    } else {
      if (HasControlCharacters(ix.name) || ix.name.trimmed().isEmpty())
        Invalid(*this, QStringLiteral("\"%1\" cannot be an index name").arg(ix.name));
      if (indexNames.contains(ix.name.toCaseFolded()))
        Invalid(*this, QStringLiteral("the index \"%1\" is named twice").arg(ix.name));
      indexNames.insert(ix.name.toCaseFolded());
    }
    if (ix.fields.isEmpty()) Invalid(*this, QStringLiteral("%1 has no fields").arg(label));
    QSet<QString> keyNames;
    for (const QString& key : ix.fields) {
      if (!FindField(key))
        Invalid(*this, QStringLiteral("%1 names the field \"%2\", which the table lacks").arg(label, key));
      if (keyNames.contains(key.toCaseFolded()))
        Invalid(*this, QStringLiteral("%1 names \"%2\" twice").arg(label, key));
      keyNames.insert(key.toCaseFolded());
    }
  }
}

namespace {

// Stricter than SameField alone: a differing required flag or index also makes the definitions
// differ.
bool SameDefinition(const TTableDef& stored, const TTableDef& def) {
  if (stored.fields.size() != def.fields.size() || stored.indexes != def.indexes) return false;
  for (int i = 0; i < def.fields.size(); ++i)
    if (!SameField(stored.fields[i], def.fields[i]) || stored.fields[i].required != def.fields[i].required) return false;
  return true;
}

// Makes the table unless one of that name is there once the write lock is held: another program
// on the same folder may have made it since the caller looked. Answers whether it made the table;
// EDbTableExists when the one found is not of this definition.
bool CreateUnlessMade(TDatabase& db, const TTableDef& def) {
  const QString stored = DbSql::StoredTableName(def.name);
  TTransaction transaction(db);
  if (const QString existing = db.FindTable(stored); !existing.isEmpty()) {
    db.SchemaChanged();
    if (!SameDefinition(DbSchema::Load(db, existing), def))
      throw EDbTableExists(
          QStringLiteral("Table \"%1\" was made meanwhile by another program, with another definition.").arg(existing));
    // Leaves without a commit, as nothing has been written.
    return false;
  }
  // Table, indexes and saved definition share one transaction, so no other program finds the table
  // without its definition.
  DbSchema::CreateTable(db, stored, def);
  DbSchema::CreateIndexes(db, stored, def);
  DbSchema::Save(db, stored, def);
  transaction.Commit();
  db.SchemaChanged();
  db.TableChanged(stored);
  return true;
}

}  // namespace

// A table already there is an error here even if its definition is the same. One of the same
// definition that appears between this look and the transaction is accepted, since the answer of
// CreateUnlessMade is not used.
void CreateTable(TDatabase& db, const TTableDef& def) {
  def.Validate();
  const QString stored = DbSql::StoredTableName(def.name);
  if (db.TableExists(stored)) throw EDbTableExists(QStringLiteral("Table \"%1\" exists already.").arg(stored));
  CreateUnlessMade(db, def);
}

// True when the table was made, false when one of the same definition was there. A table of
// another definition raises EDbTableExists and is not restructured; that is what DefineTable does.
bool EnsureTable(TDatabase& db, const TTableDef& def) {
  def.Validate();
  return CreateUnlessMade(db, def);
}

namespace {

// Copies every row into a table made from the new definition, converting each kept column, then
// puts the new table in the old one's place. Row ids (and so auto-increment numbers and
// bookmarks) are kept.
void Rebuild(TDatabase& db, const QString& stored, const TTableDef& old, const TTableDef& def) {
  const QString temp = QStringLiteral("__tw_restructure");
  db.Exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(DbSql::Quote(temp)), {}, QStringLiteral("Restructuring"));
  DbSchema::CreateTable(db, temp, def);

  QStringList oldColumns;
  for (const TFieldDef& f : old.fields) oldColumns << f.name;
  QList<int> source;  // per new field: its old column, or -1
  int autoIncField = -1;
  for (int i = 0; i < def.fields.size(); ++i) {
    int from = -1;
    for (int j = 0; j < old.fields.size(); ++j)
      if (old.fields[j].name.compare(def.fields[i].name, Qt::CaseInsensitive) == 0) from = j;
    // With old fields Id, Name, Phone and new fields Name, City, the list becomes 1, -1. Fields
    // are matched by name alone, so a renamed field counts as new and its old values are not
    // carried over.
    source << from;
    if (def.fields[i].type == TFieldType::AutoInc) autoIncField = i;
  }
  QStringList newColumns;
  for (const TFieldDef& f : def.fields) newColumns << f.name;
  // Without an auto-increment field the row id must be written as a column of its own: three
  // fields take four marks. With one, that field is itself the row id, and three fields take three
  // marks.
  const QString insertList = (autoIncField < 0 ? QStringLiteral("rowid, ") : QString()) + DbSql::QuoteList(newColumns);
  const int width = int(newColumns.size()) + (autoIncField < 0 ? 1 : 0);
  QStringList marks;
  for (int i = 0; i < width; ++i) marks << QStringLiteral("?");

  const QString what = QStringLiteral("Restructuring table \"%1\"").arg(stored);
  QSqlQuery read = db.Exec(
      QStringLiteral("SELECT rowid, %1 FROM %2").arg(DbSql::QuoteList(oldColumns), DbSql::Quote(stored)), {}, what);
  QSqlQuery write(db.Connection());
  write.prepare(
      QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(DbSql::Quote(temp), insertList, marks.join(u',')));
  while (read.next()) {
    const QVariant rowId = read.value(0);
    int column = 0;
    if (autoIncField < 0) write.bindValue(column++, rowId);
    for (int i = 0; i < def.fields.size(); ++i) {
      const TFieldDef& to = def.fields[i];
      QVariant value;
      if (source[i] >= 0) {
        const TFieldDef& from = old.fields[source[i]];
        // The row id is column 0 of the read, so old field 0 is found at 1.
        const QVariant oldValue = read.value(source[i] + 1);
        try {
          value =
              DbValue::ToStorage(to.type, DbValue::AsVariant(from.type, oldValue, from.name, stored), to.name, stored);
        } catch (const EDbError&) {
          throw EDbRestructureError(
              QStringLiteral(
                  "Table \"%1\" was left as it was: the value \"%2\" of field \"%3\" cannot become a %4 value.")
                  .arg(stored, DbValue::AsString(from.type, oldValue), to.name, FieldTypeName(to.type)));
        }
        // A Number of 2.0 may become a whole 2, but 2.5 differs from any whole result and stops
        // the restructuring rather than losing its fraction.
        const bool toWhole =
            to.type == TFieldType::Short || to.type == TFieldType::Long || to.type == TFieldType::AutoInc;
        const bool lostFraction = toWhole && oldValue.isValid() && value.isValid() &&
                                  (from.type == TFieldType::Number || from.type == TFieldType::Money) &&
                                  oldValue.toDouble() != value.toDouble();
        // A timestamp at midnight fits a date without loss; one at 14:30 is refused.
        const bool lostTime = to.type == TFieldType::Date && from.type == TFieldType::Timestamp && oldValue.isValid() &&
                              DbValue::ParseTimestamp(oldValue.toString()).time() != QTime(0, 0);
        if (lostFraction || lostTime)
          throw EDbRestructureError(
              QStringLiteral(
                  "Table \"%1\" was left as it was: the value \"%2\" of field \"%3\" would change as a %4 value.")
                  .arg(stored, DbValue::AsString(from.type, oldValue), to.name, FieldTypeName(to.type)));
        // Measured after conversion, so a value that was not text before is judged by the text it
        // becomes.
        if (to.type == TFieldType::Alpha && value.isValid() && DbValue::CharCount(value.toString()) > to.size)
          throw EDbRestructureError(
              QStringLiteral(
                  "Table \"%1\" was left as it was: the value \"%2\" of field \"%3\" is longer than %4 characters.")
                  .arg(stored, value.toString(), to.name)
                  .arg(to.size));
        if (to.type == TFieldType::Bytes && value.isValid() && value.toByteArray().size() > to.size)
          throw EDbRestructureError(
              QStringLiteral("Table \"%1\" was left as it was: a value of field \"%2\" is longer than %3 bytes.")
                  .arg(stored, to.name)
                  .arg(to.size));
      }
      // An auto-increment field that is new, or empty in this row, takes the row's id as its
      // number. Any other new field stays null.
      if (i == autoIncField && !value.isValid()) value = rowId;
      write.bindValue(column++, value);
    }
    if (!write.exec()) {
      try {
        DbSql::Raise(write.lastError(), what, stored, &def);
      } catch (const EDbKeyViolation& e) {
        throw EDbRestructureError(QStringLiteral("Table \"%1\" was left as it was: %2").arg(stored, e.Message()));
      }
    }
  }
  // SQLite will not drop a table that a statement is still reading, so the read is ended first.
  read.finish();
  // Read while the old table still stands, then handed to the new one after the rename, because
  // the counter can be higher than the last row left.
  const qint64 sequence = DbSchema::Sequence(db, stored);
  db.Exec(QStringLiteral("DROP TABLE %1").arg(DbSql::Quote(stored)), {}, what);
  db.Exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(DbSql::Quote(temp), DbSql::Quote(stored)), {}, what);
  if (autoIncField >= 0) DbSchema::RaiseSequence(db, stored, sequence);
}

}  // namespace

TDefineResult DefineTable(TDatabase& db, const TTableDef& def) {
  def.Validate();
  QString existing = db.FindTable(def.name);
  if (existing.isEmpty()) {
    try {
      if (CreateUnlessMade(db, def)) return TDefineResult::Created;
    } catch (const EDbTableExists&) {
      // Made meanwhile by another program in another shape: brought in line below.
    }
    // Looked up again because the table now there was made by another program, after the first
    // look.
    existing = db.FindTable(def.name);
  }
  const TTableDef old = db.TableDefinition(existing);
  bool sameColumns = old.fields.size() == def.fields.size();
  // When only required flags differ, the columns still count as the same: no row is copied and
  // just the definition is saved.
  bool sameFlags = sameColumns;
  for (int i = 0; sameColumns && i < def.fields.size(); ++i) {
    sameColumns = SameField(old.fields[i], def.fields[i]);
    sameFlags = sameColumns && sameFlags && old.fields[i].required == def.fields[i].required;
  }
  if (sameFlags && old.indexes == def.indexes) return TDefineResult::Unchanged;

  // Checked only once a change is known to be needed, so a call that ends as Unchanged does not
  // meet these conditions.
  db.CheckWritable();
  db.CheckNotOpen(existing, QStringLiteral("restructured"));
  try {
    TTransaction transaction(db);
    // Drops come before creations: an index that keeps its name but changes its fields is in both
    // loops, and its name must be free before it is made again.
    if (sameColumns) {
      for (const TIndexDef& ix : old.indexes)
        if (!def.indexes.contains(ix)) DbSchema::DropIndex(db, existing, ix);
      for (const TIndexDef& ix : def.indexes)
        if (!old.indexes.contains(ix)) DbSchema::CreateIndex(db, existing, def, ix);
    } else {
      // The old indexes went with the dropped table, so all are made anew, after the rename and
      // over the full set of rows.
      Rebuild(db, existing, old, def);
      DbSchema::CreateIndexes(db, existing, def);
    }
    DbSchema::Save(db, existing, def);
    transaction.Commit();
  } catch (const EDbKeyViolation& e) {
    db.SchemaChanged();
    // Reached for instance when a new unique index meets rows with equal keys; the transaction was
    // not committed, so the old table stands.
    throw EDbRestructureError(QStringLiteral("Table \"%1\" was left as it was: %2").arg(existing, e.Message()));
  } catch (...) {
    db.SchemaChanged();
    throw;
  }
  db.SchemaChanged();
  db.TableChanged(existing);
  return TDefineResult::Restructured;
}

// The database is opened for this one call and goes out of scope with it.
TDefineResult DefineTableInFolder(const QString& folder, const TTableDef& def) {
  TDatabase db(folder);
  return DefineTable(db, def);
}

TTableDef ReadTableDef(TDatabase& db, const QString& tableName) {
  TTableDef def = db.TableDefinition(tableName);
  return def;
}
