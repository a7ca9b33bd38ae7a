#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The definition of a table as the suite's table definitions give it: fields in
// column order, an unnamed primary index and any named secondary indexes. The
// engine creates a table from it, or brings an existing table in line with it
// while keeping every stored row.

class TDatabase;

enum class TFieldType {
  Alpha,      // text of at most `size` characters
  Number,     // floating point
  Money,      // floating point, kept as a double as the suite always has
  Date,       // a calendar date
  Short,      // 16-bit signed integer
  Long,       // 32-bit signed integer
  Time,       // a time of day, to the millisecond
  Timestamp,  // a date and a time of day
  Logical,    // true or false
  AutoInc,    // 32-bit integer given by the engine on post; at most one per table
  Memo,       // text of any length
  Binary,     // bytes of any length (blob)
  Bytes,      // at most `size` bytes
};

// The lower-case name of a type ("alpha", "number", ...) as the engine records it.
QString FieldTypeName(TFieldType type);

struct TFieldDef {
  QString name;  // stored as given; found again without regard to case
  TFieldType type = TFieldType::Alpha;
  int size = 0;           // characters for Alpha, bytes for Bytes; ignored for the other types
  bool required = false;  // a post with no value in this field is refused

  friend bool operator==(const TFieldDef&, const TFieldDef&) = default;
};

struct TIndexDef {
  QString name;         // empty for the primary index
  QStringList fields;   // key fields in key order, as named in the field list
  bool unique = false;  // the primary index is unique whatever this says
  bool caseInsensitive = false;
  bool descending = false;  // the whole key runs from high to low

  bool IsPrimary() const { return name.isEmpty(); }
  bool IsUnique() const { return unique || IsPrimary(); }
  friend bool operator==(const TIndexDef&, const TIndexDef&) = default;
};

struct TTableDef {
  // The table's name as callers give it: "AllPolls.DB", "Default.tEcrPrgTecDept.db",
  // "Machine". A trailing ".db" (any case) is not part of the stored name.
  QString name;
  QList<TFieldDef> fields;   // in column order
  QList<TIndexDef> indexes;  // the primary index (if any) and the named ones, in definition order

  TTableDef& AddField(const QString& fieldName, TFieldType type, int size = 0, bool required = false);
  TTableDef& AddIndex(const QString& indexName, const QStringList& keyFields, bool unique = false,
                      bool caseInsensitive = false, bool descending = false);

  // The field of that name (any case), or nullptr.
  const TFieldDef* FindField(const QString& fieldName) const;
  // The primary index, or nullptr when the table has none.
  const TIndexDef* PrimaryIndex() const;
  // Throws EDbInvalidDefinition when the definition cannot make a table: no fields, an empty or
  // repeated field name, an alpha or bytes field without a size, an alpha field over 255 characters,
  // two auto-increment fields, an index on a field not in the list, two primary indexes, an index
  // name used twice.
  void Validate() const;
};

// What DefineTable did.
enum class TDefineResult {
  Created,      // the table did not exist and was created
  Unchanged,    // the table already matched the definition
  Restructured  // columns or indexes were changed; every row was kept
};

// Creates the table of the definition in the database; EDbTableExists when a table of that name
// (any case) exists already, EDbInvalidDefinition for a definition that cannot make a table.
// A table that another program makes while this call waits for the write lock is taken as made
// here when its definition is this one.
void CreateTable(TDatabase& db, const TTableDef& def);

// Creates the table unless a table of that name and of this very definition exists already (as
// when another program on the same folder has just made it): true when it made the table.
// EDbTableExists when the table there has another definition, EDbInvalidDefinition as above.
bool EnsureTable(TDatabase& db, const TTableDef& def);

// Creates the table when it is missing; otherwise brings it in line with the definition keeping
// its rows: columns are matched by name (any case) and added, retyped and reordered, columns the
// definition leaves out are dropped with their values, indexes are dropped and created. A change
// that would alter a kept value (a value longer than a narrowed alpha field, a text that is no
// number in a field turned numeric, a fraction in a field turned integer, rows breaking a new
// unique index) is refused with EDbRestructureError and leaves the table as it was.
TDefineResult DefineTable(TDatabase& db, const TTableDef& def);

// The same on the database kept in a folder (its "tables.sqlite"), opened for this call only.
TDefineResult DefineTableInFolder(const QString& folder, const TTableDef& def);

// The definition of an existing table as the engine recorded it; EDbTableNotFound when missing.
TTableDef ReadTableDef(TDatabase& db, const QString& tableName);

// Whether a table reads back whole: SQLite finds its rows and every index of it intact, each index
// the definition records is there, and the recorded definition names the columns the table has.
// EDbTableNotFound when missing. Reads only.
bool VerifyTable(TDatabase& db, const QString& tableName);

// Puts right a table that VerifyTable finds wanting, keeping its rows: every index the definition
// records is built anew from the rows, and a recorded definition that no longer names the table's
// columns is read again from the table itself. EDbError when the table is still not whole after
// that (its rows themselves are damaged); EDbTableBusy when a cursor has it open.
void RepairTable(TDatabase& db, const QString& tableName);
