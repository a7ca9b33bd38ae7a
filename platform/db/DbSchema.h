#pragma once

#include <QString>

#include "platform/db/TableDef.h"

class TDatabase;

// How the engine keeps a table's definition beside the table. SQLite's column types are loose,
// so each database holds two tables of its own: "__tw_fields" (one row per column: declared
// type, size, required flag, in column order) and "__tw_indexes" (one row per index: name, key
// fields one per line, unique, case-insensitive and descending flags, in definition order).
namespace DbSchema {

void EnsureMetadata(TDatabase& db);
// The definition recorded for a stored table; a table made by free SQL without a record gets
// one read from SQLite's own description of its columns.
TTableDef Load(TDatabase& db, const QString& storedName);
void Save(TDatabase& db, const QString& storedName, const TTableDef& def);
void Forget(TDatabase& db, const QString& storedName);
// CREATE TABLE for the definition's columns; the indexes are made apart.
void CreateTable(TDatabase& db, const QString& storedName, const TTableDef& def);
void CreateIndexes(TDatabase& db, const QString& storedName, const TTableDef& def);
void CreateIndex(TDatabase& db, const QString& storedName, const TTableDef& def, const TIndexDef& index);
void DropIndex(TDatabase& db, const QString& storedName, const TIndexDef& index);
void DropIndexes(TDatabase& db, const QString& storedName, const TTableDef& def);
// The highest auto-increment number ever given in the table (0 when none). Schema is the alias
// of an attached database the table is in, empty for the database's own.
qint64 Sequence(TDatabase& db, const QString& storedName, const QString& schema = QString());
void RaiseSequence(TDatabase& db, const QString& storedName, qint64 atLeast, const QString& schema = QString());

QString TypeNameOf(TFieldType type);
TFieldType TypeFromName(const QString& name, bool* ok);

}  // namespace DbSchema
