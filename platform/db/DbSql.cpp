/*
 * Builds the pieces of SQL used for tables, indexes and key searches, and turns SQLite's errors
 * into the engine's exceptions. The functions keep no state between calls and mostly return text
 * for a caller to put into a statement. Two of them depend on each other: ColumnSql names its
 * width checks after the field, and Raise finds the field by reading that name back from the
 * error.
 */
#include "platform/db/DbSql.h"

#include <QRegularExpression>

#include "platform/db/DbErrors.h"

namespace DbSql {

// Quote a name once only: a"b becomes "a""b", and a second pass would quote the quotes.
QString Quote(const QString& identifier) {
  QString text = identifier;
  text.replace(u'"', QStringLiteral("\"\""));
  return u'"' + text + u'"';
}

QString QuoteList(const QStringList& identifiers) {
  QStringList quoted;
  quoted.reserve(identifiers.size());
  for (const QString& id : identifiers) quoted << Quote(id);
  return quoted.join(QStringLiteral(", "));
}

QString StoredTableName(const QString& callerName) {
  QString name = callerName.trimmed();
  // One ending is removed and the case of the rest is kept, so "x.db.db" becomes "x.db".
  if (name.endsWith(QStringLiteral(".db"), Qt::CaseInsensitive)) name.chop(3);
  return name;
}

bool IsReservedName(const QString& storedName) {
  return storedName.startsWith(QStringLiteral("__tw_"), Qt::CaseInsensitive) ||
         storedName.startsWith(QStringLiteral("sqlite_"), Qt::CaseInsensitive);
}

// Index names share one namespace across an SQLite database, so the table's name in front keeps
// equal index names of two tables apart: Polls@ByDate. An empty index name gives Polls@. The
// result is not yet quoted.
QString IndexSqlName(const QString& storedTable, const QString& indexName) {
  return storedTable + u'@' + indexName;
}

QString ColumnSql(const TFieldDef& field) {
  const QString name = Quote(field.name);
  switch (field.type) {
    case TFieldType::Alpha:
      // SQLite does not enforce the declared VARCHAR width, so the CHECK does. Here length counts
      // characters, for a blob it counts bytes, and a null value passes. Raise looks for the
      // "width of " prefix, so change both together.
      return QStringLiteral("%1 VARCHAR(%2) CONSTRAINT %3 CHECK (length(%1) <= %2)")
          .arg(name)
          .arg(field.size)
          .arg(Quote(QStringLiteral("width of ") + field.name));
    case TFieldType::Bytes:
      return QStringLiteral("%1 BLOB CONSTRAINT %3 CHECK (length(%1) <= %2)")
          .arg(name)
          .arg(field.size)
          .arg(Quote(QStringLiteral("width of ") + field.name));
    case TFieldType::Memo:
      return name + QStringLiteral(" TEXT");
    case TFieldType::Number:
    case TFieldType::Money:
      return name + QStringLiteral(" DOUBLE PRECISION");
    case TFieldType::Date:
    case TFieldType::Time:
    case TFieldType::Timestamp:
      // 23 characters hold a full timestamp with milliseconds, such as 2024-01-31T12:30:45.678.
      return name + QStringLiteral(" VARCHAR(23)");
    case TFieldType::Short:
    case TFieldType::Long:
    case TFieldType::Logical:
      return name + QStringLiteral(" INTEGER");
    // The one auto-increment field of a table is SQLite's row id: numbered by the engine,
    // never reusing the number of a deleted row.
    case TFieldType::AutoInc:
      // SQLite accepts AUTOINCREMENT only on a column declared exactly INTEGER PRIMARY KEY, and a
      // table can have only one such column.
      return name + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT");
    case TFieldType::Binary:
      return name + QStringLiteral(" BLOB");
  }
  return name;
}

QString KeyColumn(const TFieldDef& field, bool caseInsensitive) {
  // SQLite uses an index for a text comparison only when the collations agree, so searches on a
  // case-insensitive index need the same key text the index was made with.
  const bool text = field.type == TFieldType::Alpha || field.type == TFieldType::Memo;
  return caseInsensitive && text ? Quote(field.name) + QStringLiteral(" COLLATE NOCASE") : Quote(field.name);
}

// Several keys are compared as one row value, from left to right: (2, 5) is above (2, 3), and (3,
// 0) is above (2, 9). Keys must hold at least one entry.
QString KeyComparison(const QStringList& keys, const QString& op) {
  if (keys.size() == 1) return QStringLiteral("%1 %2 ?").arg(keys[0], op);
  return QStringLiteral("(%1) %2 (%3)")
      .arg(keys.join(QStringLiteral(", ")), op, QStringList(keys.size(), QStringLiteral("?")).join(u','));
}

bool IsReadOnlyError(const QSqlError& error) {
  bool ok = false;
  const int code = error.nativeErrorCode().toInt(&ok);
  // An extended code keeps its primary code in the low byte: 264 & 0xFF is 8. An error without a
  // numeric code is not taken as read-only.
  return ok && (code & 0xFF) == 8;  // SQLITE_READONLY and its extended codes
}

void Raise(const QSqlError& error, const QString& what, const QString& table, const TTableDef* def) {
  if (IsReadOnlyError(error))
    throw EDbReadOnly(QStringLiteral("%1 failed: the database is read-only; nothing can be changed there.").arg(what));
  const QString detail = error.databaseText().isEmpty() ? error.text() : error.databaseText();
  const QString code = error.nativeErrorCode();
  static const QRegularExpression check(QStringLiteral("CHECK constraint failed: width of (.*)$"));
  if (const auto m = check.match(detail); m.hasMatch())
    throw EDbValueTooLong(
        table.isEmpty()
            ? QStringLiteral("The value of field \"%1\" is longer than the field allows.").arg(m.captured(1))
            : QStringLiteral("The value of field \"%1\" of table \"%2\" is longer than the field allows.")
                  .arg(m.captured(1), table));
  if (code == "2067" || code == "1555" || detail.contains(QStringLiteral("UNIQUE constraint failed"))) {
    // SQLite names the columns as table.column, in key order.
    QStringList columns = detail.section(QStringLiteral(": "), 1).split(QStringLiteral(", "));
    // With table Polls, "Polls.Region, Polls.Day" becomes Region and Day. Cutting by the table's
    // length keeps a table name with a dot in it from being split; without a matching table name
    // the cut is at the first dot.
    for (QString& c : columns) {
      if (!table.isEmpty() && c.startsWith(table + u'.'))
        c = c.mid(table.size() + 1);
      else
        c = c.section(u'.', 1);
    }
    QString index = QStringLiteral("a unique index");
    if (def) {
      for (const TIndexDef& ix : def->indexes) {
        // The error gives columns, not the index, so the index is found by its whole field list in
        // key order, ignoring case. Without a match the message keeps the general wording.
        if (ix.IsUnique() && ix.fields.join(u'\n').compare(columns.join(u'\n'), Qt::CaseInsensitive) == 0) {
          index = ix.IsPrimary() ? QStringLiteral("the primary index") : QStringLiteral("index \"%1\"").arg(ix.name);
          break;
        }
      }
    }
    throw EDbKeyViolation(QStringLiteral("Key violation in table \"%1\": another row has the same key in %2 (%3).")
                              .arg(table, index, QuoteList(columns)));
  }
  throw EDbSqlError(QStringLiteral("%1 failed: %2").arg(what, detail));
}

}  // namespace DbSql
