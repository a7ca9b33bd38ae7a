#pragma once

// Statements of the table engine run on SQLite directly, under Qt's
// connection: a row binds and reads its values without Qt's per-value
// bookkeeping. Where Qt's SQLite is not the library this engine is linked
// with, the statements run through Qt instead.

#include <sqlite3.h>

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <memory>

#include "platform/db/Table.h"

namespace DbNative {

// The SQLite connection under a Qt connection; nullptr when Qt's SQLite is
// not the one this engine is linked with.
sqlite3* Connection(const QSqlDatabase& connection);
// Binds as Qt's SQLite driver does, but a null text or byte array binds
// empty, not null.
int Bind(sqlite3_stmt* statement, int position, const QVariant& value);
// A column of the row a statement stands on, as Qt's SQLite driver reads
// it, with SQL null as no value (as TTable keeps it).
QVariant Column(sqlite3_stmt* statement, int column);
// The connection's last error as Qt words it.
QSqlError Error(sqlite3* connection);
// Sql prepared on Connection for repeated use; raises with What (its "%1"
// the table) on failure.
sqlite3_stmt* Prepare(sqlite3* connection, const QString& sql, const char* what, const QString& table);

}  // namespace DbNative


// A statement run on SQLite directly where it can be, else (Query) through Qt.
// A native statement goes back to its database when let go, for the next cursor that runs the
// same SQL.
struct TTable::TStatement {
  sqlite3* connection = nullptr;
  sqlite3_stmt* native = nullptr;
  std::unique_ptr<QSqlQuery> query;
  TDatabase* db = nullptr;
  QString sql;
  ~TStatement() {
    if (db && native)
      db->KeepStatement(sql, native);
    else
      sqlite3_finalize(native);
  }
};

