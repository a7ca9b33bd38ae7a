/*
 * Runs SQL with named parameters and holds the result in memory as rows to walk through. SetSql
 * cuts the text at its parameters, the Bind methods store converted values by name, and Run joins
 * the pieces with one "?" per value. Open then copies the whole result and builds a TField per
 * column, while ExecSql reports the number of changed rows. Each parameter must be bound before
 * either is called, and bindings stay for further runs until SetSql is called again.
 */
#include "platform/db/Query.h"

#include <QSqlError>
#include <QSqlRecord>

#include "platform/db/DbErrors.h"
#include "platform/db/DbSql.h"
#include "platform/db/DbValue.h"

namespace {

bool IsNameStart(QChar c) {
  return c.isLetter() || c == u'_';
}
bool IsNameChar(QChar c) {
  return c.isLetterOrNumber() || c == u'_';
}

}  // namespace

TQuery::TQuery(TDatabase& db, const QString& sql) : m_db(&db) {
  m_db->Attach(this);
  SetSql(sql);
}

TQuery::~TQuery() {
  if (m_db) m_db->Detach(this);
}

// With m_db null, the destructor leaves out Detach and Run raises EDbInvalidState.
void TQuery::DatabaseClosing() {
  Close();
  m_db = nullptr;
}

// Each part is a piece of text and the parameter that follows it. "a = :x AND b = :y" gives ("a =
// ", x), (" AND b = ", y) and a last part with empty text and no parameter. The old result and all
// bindings are dropped.
void TQuery::SetSql(const QString& sql) {
  Close();
  m_sql = sql;
  m_parts.clear();
  m_parameterNames.clear();
  m_bound.clear();
  // Split the text at its parameters, passing over quoted texts, quoted names, comments and
  // the "::" of a cast.
  QString text;
  int i = 0;
  const int n = int(sql.size());
  while (i < n) {
    const QChar c = sql[i];
    if (c == u'\'' || c == u'"') {
      const int start = i++;
      while (i < n) {
        // A doubled quote is part of the text, so 'it''s :x' is passed over as one piece. An
        // unclosed quote runs to the end of the SQL.
        if (sql[i] == c) {
          if (i + 1 < n && sql[i + 1] == c)
            i += 2;
          else {
            ++i;
            break;
          }
        } else {
          ++i;
        }
      }
      text += sql.mid(start, i - start);
    } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
      const int end = sql.indexOf(u'\n', i);
      // Comments are left out: Qt would read a ":name" inside one as a parameter of its own.
      const int stop = end < 0 ? n : end;
      // The space keeps the words on both sides apart. The scan resumes at the newline itself,
      // which is copied as ordinary text.
      text += u' ';
      i = stop;
    } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
      const int end = sql.indexOf(QStringLiteral("*/"), i + 2);
      const int stop = end < 0 ? n : end + 2;
      text += u' ';
      i = stop;
    } else if (c == u':' && i + 1 < n && sql[i + 1] == u':') {
      text += QStringLiteral("::");
      i += 2;
    } else if (c == u':' && i + 1 < n && IsNameStart(sql[i + 1])) {
      int end = i + 1;
      while (end < n && IsNameChar(sql[end])) ++end;
      const QString name = sql.mid(i + 1, end - i - 1);
      // Parts hold the case-folded name, the same key as in m_bound, so ":Id" and ":id" share one
      // value. m_parameterNames lists the name once, in its first spelling.
      m_parts.push_back({text, name.toCaseFolded()});
      bool known = false;
      for (const QString& p : m_parameterNames) known = known || p.compare(name, Qt::CaseInsensitive) == 0;
      if (!known) m_parameterNames << name;
      text.clear();
      i = end;
    } else {
      text += c;
      ++i;
    }
  }
  m_parts.push_back({text, QString()});
}

QStringList TQuery::ParameterNames() const {
  return m_parameterNames;
}

void TQuery::BindValue(const QString& name, const QVariant& value) {
  BindList(name, {value});
}

void TQuery::BindList(const QString& name, const QVariantList& values) {
  // The name may be given with or without its colon.
  QString key = name.startsWith(u':') ? name.mid(1) : name;
  key = key.toCaseFolded();
  bool known = false;
  for (const QString& p : m_parameterNames) known = known || p.toCaseFolded() == key;
  if (!known) throw EDbError(QStringLiteral("The query has no parameter \":%1\".").arg(key));
  QVariantList converted;
  // Converted here, once, so every run sends the same values. A later call for the same name
  // replaces the whole list.
  for (const QVariant& v : values) converted << DbValue::ToSqlParameter(v);
  m_bound[key] = converted;
}

QSqlQuery TQuery::Run() {
  if (!m_db) throw EDbInvalidState(QStringLiteral("The query cannot run: its database is closed."));
  QString sql;
  QVariantList values;
  // Values are gathered in the order of the marks: "id IN (:ids)" with three values becomes "id IN
  // (?, ?, ?)". A parameter used twice adds its values twice, which keeps marks and values in
  // step.
  for (const TPart& part : m_parts) {
    sql += part.text;
    if (part.parameter.isEmpty()) continue;
    const auto it = m_bound.constFind(part.parameter);
    if (it == m_bound.constEnd())
      throw EDbError(QStringLiteral("The query parameter \":%1\" was given no value.").arg(part.parameter));
    if (it->isEmpty()) {
      // An empty list matches nothing.
      sql += QStringLiteral("NULL");
      continue;
    }
    QStringList marks;
    for (const QVariant& v : *it) {
      marks << QStringLiteral("?");
      values << v;
    }
    sql += marks.join(QStringLiteral(", "));
  }
  QSqlQuery query(m_db->Connection());
  // Rows are read once from top to bottom, so the driver need not keep earlier ones.
  query.setForwardOnly(true);
  if (!query.prepare(sql)) DbSql::Raise(query.lastError(), QStringLiteral("The query"));
  for (int i = 0; i < values.size(); ++i) {
    const QVariant& v = values[i];
    // A null QString would be bound as SQL NULL. Here it stands for empty text; null is expressed
    // by an invalid QVariant.
    if (v.typeId() == QMetaType::QString && v.toString().isNull())
      query.bindValue(i, QStringLiteral(""));
    else
      query.bindValue(i, v);
  }
  if (!query.exec()) {
    // For a write refused by a read-only database CheckWritable goes first; Raise follows if it
    // returns.
    if (m_db->ReadOnly() && DbSql::IsReadOnlyError(query.lastError())) m_db->CheckWritable();
    DbSql::Raise(query.lastError(), QStringLiteral("The query"));
  }
  return query;
}

void TQuery::Open() {
  Close();
  QSqlQuery query = Run();
  const QSqlRecord record = query.record();
  const int columns = record.count();
  while (query.next()) {
    std::vector<QVariant> row(columns);
    for (int i = 0; i < columns; ++i) {
      QVariant v = query.value(i);
      // The driver may return a null that still carries a type. TField::IsNull tests isValid, so
      // nulls are stored as invalid QVariants.
      row[i] = v.isNull() ? QVariant() : std::move(v);
    }
    m_rows.push_back(std::move(row));
  }
  query.finish();
  // Fields are rebuilt on each Open, so a TField reference kept from an earlier Open is no longer
  // valid. Close alone leaves them in place.
  m_fields.clear();
  m_fieldIndex.clear();
  for (int i = 0; i < columns; ++i) {
    TFieldDef def;
    def.name = record.fieldName(i);
    def.type = TFieldType::Memo;
    // The first value that is not null decides the column's type; a column of nulls only, or
    // without rows, stays Memo.
    for (const auto& row : m_rows) {
      if (row[i].isValid()) {
        def.type = DbValue::GuessType(row[i]);
        break;
      }
    }
    m_fields.push_back(std::make_unique<TField>(*this, i, def, false));
    // When two columns share a name, the first one is found by name and the other only by its
    // index.
    if (!m_fieldIndex.contains(def.name.toCaseFolded())) m_fieldIndex.insert(def.name.toCaseFolded(), i);
  }
  m_active = true;
  First();
}

int TQuery::ExecSql() {
  Close();
  QSqlQuery query = Run();
  // Read before finish, which ends the statement.
  const int changed = query.numRowsAffected();
  query.finish();
  m_db->AnythingChanged();
  const QString head = m_sql.trimmed().left(6).toUpper();
  if (head.startsWith(QStringLiteral("CREATE")) || head.startsWith(QStringLiteral("DROP")) ||
      head.startsWith(QStringLiteral("ALTER")))
    m_db->SchemaChanged();
  return changed;
}

void TQuery::Close() {
  m_active = false;
  m_rows.clear();
  m_row = -1;
  m_eof = m_bof = true;
}

// On a result with rows, the beginning flag is set while row 0 is current and readable. Last does
// the same with the end flag.
void TQuery::First() {
  m_row = m_rows.empty() ? -1 : 0;
  m_bof = true;
  m_eof = m_rows.empty();
}

void TQuery::Last() {
  m_row = int(m_rows.size()) - 1;
  m_eof = true;
  m_bof = m_rows.empty();
}

// At the end the row does not move: with two rows, the second Next after First returns false and
// the fields still read row 1. Prior mirrors this at the top.
bool TQuery::Next() {
  if (m_row + 1 < int(m_rows.size())) {
    ++m_row;
    m_bof = false;
    m_eof = false;
  } else {
    m_eof = true;
  }
  return !m_eof;
}

bool TQuery::Prior() {
  if (m_row > 0) {
    --m_row;
    m_bof = false;
    m_eof = false;
  } else {
    m_bof = true;
  }
  return !m_bof;
}

TField& TQuery::Fields(int index) {
  if (index < 0 || index >= FieldCount())
    throw EDbFieldNotFound(QStringLiteral("The query has no column number %1.").arg(index));
  return *m_fields[index];
}

TField* TQuery::FindField(const QString& name) {
  const auto it = m_fieldIndex.constFind(name.toCaseFolded());
  return it == m_fieldIndex.constEnd() ? nullptr : m_fields[*it].get();
}

TField& TQuery::FieldByName(const QString& name) {
  if (TField* f = FindField(name)) return *f;
  throw EDbFieldNotFound(QStringLiteral("Field \"%1\" not found in the query result.").arg(name));
}

const QVariant& TQuery::StoredValue(int index) const {
  // Without a current row, as in an empty or closed result, each field reads as null instead of
  // failing.
  if (m_row < 0 || m_row >= int(m_rows.size())) return m_null;
  return m_rows[m_row][index];
}

// Every TField setter ends here. Conversion comes first, so a value that does not fit the column's
// guessed type raises EDbConversionError instead.
void TQuery::SetStoredValue(int index, QVariant) {
  throw EDbInvalidState(QStringLiteral("The query result cannot be changed: field \"%1\" is read-only.")
                            .arg(m_fields[index]->FieldName()));
}
