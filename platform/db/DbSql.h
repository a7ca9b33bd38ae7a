#pragma once

#include <QSqlError>
#include <QString>
#include <QStringList>

#include "platform/db/TableDef.h"

// SQL text the engine builds. Every identifier is quoted; every value is bound.
namespace DbSql {

// "name" with inner quotes doubled.
QString Quote(const QString& identifier);
// The quoted names joined by ", ".
QString QuoteList(const QStringList& identifiers);

// The stored name of a table as callers name it: "AllPolls.DB" and "AllPolls" are both "AllPolls".
QString StoredTableName(const QString& callerName);
// Names the engine keeps for itself; callers cannot make tables of these names.
bool IsReservedName(const QString& storedName);

// The SQLite index that carries an index of a table.
QString IndexSqlName(const QString& storedTable, const QString& indexName);

// The column declaration of a field, with the check that keeps alpha and bytes values within
// their width whatever writes them.
QString ColumnSql(const TFieldDef& field);

// A column reference with the collation of a case-insensitive key on text fields.
QString KeyColumn(const TFieldDef& field, bool caseInsensitive);

// The key columns compared, in index order, with as many bound values: "k >= ?" for one key,
// "(k1, k2) >= (?,?)" for more.
QString KeyComparison(const QStringList& keys, const QString& op);

// The engine's error for a failed statement: key violations and width checks get their own
// classes; `table` names the table in the message and `def`, when given, finds the index of a
// key violation.
[[noreturn]] void Raise(const QSqlError& error, const QString& what, const QString& table = {},
                        const TTableDef* def = nullptr);
// SQLite refused a write because the database was opened to be read only.
bool IsReadOnlyError(const QSqlError& error);

}  // namespace DbSql
