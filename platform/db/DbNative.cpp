#include "platform/db/DbNative.h"

#include <QSqlDriver>
#include <cstring>

#include "platform/db/DbSql.h"

namespace DbNative {

// The SQLite connection under a Qt connection, for statements run on it directly (a row binds
// its values without Qt's per-value bookkeeping); nullptr when Qt's SQLite is not the one this
// engine is linked with, and then Qt runs them.
sqlite3* Connection(const QSqlDatabase& connection) {
  const QVariant handle = connection.driver() ? connection.driver()->handle() : QVariant();
  if (!handle.isValid() || std::strcmp(handle.typeName(), "sqlite3*") != 0) return nullptr;
  sqlite3* native = *static_cast<sqlite3* const*>(handle.constData());
  if (!native) return nullptr;
  static const bool sameLibrary = [&connection] {
    QSqlQuery query(connection);
    return query.exec(QStringLiteral("SELECT sqlite_source_id()")) && query.next() &&
           query.value(0).toString() == QLatin1String(sqlite3_sourceid());
  }();
  return sameLibrary ? native : nullptr;
}

// Binds as Qt's SQLite driver does, but a null text or byte array binds empty, not null.
int Bind(sqlite3_stmt* statement, int position, const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
      return sqlite3_bind_null(statement, position);
    case QMetaType::Bool:
      return sqlite3_bind_int(statement, position, value.toBool() ? 1 : 0);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
      return sqlite3_bind_int64(statement, position, value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
      return sqlite3_bind_double(statement, position, value.toDouble());
    case QMetaType::QByteArray: {
      const QByteArray bytes = value.toByteArray();
      return bytes.isEmpty()
                 ? sqlite3_bind_zeroblob(statement, position, 0)
                 : sqlite3_bind_blob(statement, position, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    }
    case QMetaType::QDateTime:
    case QMetaType::QDate:
    case QMetaType::QTime: {
      QString text;
      if (value.typeId() == QMetaType::QDateTime && value.toDateTime().isValid())
        text = value.toDateTime().toString(Qt::ISODateWithMs);
      else if (value.typeId() == QMetaType::QDate && value.toDate().isValid())
        text = value.toDate().toString(Qt::ISODate);
      else if (value.typeId() == QMetaType::QTime && value.toTime().isValid())
        text = value.toTime().toString(QStringLiteral("hh:mm:ss.zzz"));
      else
        return sqlite3_bind_null(statement, position);
      return sqlite3_bind_text16(statement, position, text.utf16(), int(text.size() * 2), SQLITE_TRANSIENT);
    }
    default: {
      const QString text = value.toString();
      static const char16_t kEmpty[] = u"";
      return sqlite3_bind_text16(statement, position, text.isNull() ? static_cast<const void*>(kEmpty) : text.utf16(),
                                 int(text.size() * 2), SQLITE_TRANSIENT);
    }
  }
}

// A column of the row a native statement stands on, as Qt's SQLite driver reads it, with SQL
// null as no value (as ReadValues keeps it).
QVariant Column(sqlite3_stmt* statement, int column) {
  switch (sqlite3_column_type(statement, column)) {
    case SQLITE_NULL:
      return {};
    case SQLITE_INTEGER:
      return QVariant(qlonglong(sqlite3_column_int64(statement, column)));
    case SQLITE_FLOAT:
      return QVariant(sqlite3_column_double(statement, column));
    case SQLITE_BLOB:
      return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(statement, column)),
                                 sqlite3_column_bytes(statement, column)));
    default: {
      // Text is stored as UTF-8: Qt decodes it faster than SQLite translates
      // it to UTF-16 for every value. Empty text stays empty, not null.
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
      const int bytes = sqlite3_column_bytes(statement, column);
      return QVariant(bytes > 0 ? QString::fromUtf8(text, bytes) : QString(0, QChar()));
    }
  }
}

QSqlError Error(sqlite3* connection) {
  return QSqlError(QString(), QString::fromUtf8(sqlite3_errmsg(connection)), QSqlError::StatementError,
                   QString::number(sqlite3_extended_errcode(connection)));
}

// Prepares Sql on Connection for repeated use; raises with What (its "%1" the table) on failure.
sqlite3_stmt* Prepare(sqlite3* connection, const QString& sql, const char* what, const QString& table) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare16_v3(connection, sql.utf16(), int(sql.size() * 2), SQLITE_PREPARE_PERSISTENT, &statement,
                           nullptr) != SQLITE_OK) {
    const QSqlError error = Error(connection);
    sqlite3_finalize(statement);
    DbSql::Raise(error, QString::fromLatin1(what).arg(table), table);
  }
  return statement;
}

}  // namespace DbNative
