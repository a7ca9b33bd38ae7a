#include "platform/db/Table.h"

#include <sqlite3.h>

#include <QDateTime>
#include <QSqlDriver>
#include <QSqlError>
#include <algorithm>
#include <atomic>
#include <cstring>

#include "platform/db/DbErrors.h"
#include "platform/db/DbSql.h"
#include "platform/db/DbValue.h"
#include "platform/db/TableRules.h"

namespace {

// The SQLite connection under a Qt connection, for statements run on it directly (a row binds
// its values without Qt's per-value bookkeeping); nullptr when Qt's SQLite is not the one this
// engine is linked with, and then Qt runs them.
sqlite3* NativeConnection(const QSqlDatabase& connection) {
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
int BindNative(sqlite3_stmt* statement, int position, const QVariant& value) {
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

}  // namespace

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

namespace {

// A column of the row a native statement stands on, as Qt's SQLite driver reads it, with SQL
// null as no value (as ReadValues keeps it).
QVariant NativeColumn(sqlite3_stmt* statement, int column) {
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
    default:
      return QVariant(QString(reinterpret_cast<const QChar*>(sqlite3_column_text16(statement, column)),
                              sqlite3_column_bytes16(statement, column) / qsizetype(sizeof(QChar))));
  }
}

QSqlError NativeError(sqlite3* connection) {
  return QSqlError(QString(), QString::fromUtf8(sqlite3_errmsg(connection)), QSqlError::StatementError,
                   QString::number(sqlite3_extended_errcode(connection)));
}

// Prepares Sql on Connection for repeated use; raises with What (its "%1" the table) on failure.
sqlite3_stmt* PrepareNative(sqlite3* connection, const QString& sql, const char* what, const QString& table) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare16_v3(connection, sql.utf16(), int(sql.size() * 2), SQLITE_PREPARE_PERSISTENT, &statement,
                           nullptr) != SQLITE_OK) {
    const QSqlError error = NativeError(connection);
    sqlite3_finalize(statement);
    DbSql::Raise(error, QString::fromLatin1(what).arg(table), table);
  }
  return statement;
}

}  // namespace

// Sql prepared on the table's connection into Made, or taken from the statements that closed
// cursors gave back to the database.
void TTable::PrepareInto(TStatement& made, const QString& sql, const char* what) {
  made.native = m_db->TakeStatement(sql);
  if (!made.native) made.native = PrepareNative(made.connection, sql, what, m_stored);
  made.db = m_db;
  made.sql = sql;
}

TTable::TTable(TDatabase& db, const QString& tableName) : m_db(&db), m_tableName(tableName) {
  m_db->Attach(this);
}

TTable::~TTable() {
  try {
    Close();
  } catch (...) {
    // Closing gives up a pending row and releases statements; nothing here can be reported.
  }
  ClearMasterLink();
  for (TTable* detail : std::vector<TTable*>(m_details)) detail->ClearMasterLink();
  if (m_db) m_db->Detach(this);
}

void TTable::DatabaseClosing() {
  try {
    Close();
  } catch (...) {
  }
  ReleaseStatements();
  m_db = nullptr;
}

void TTable::SetTableName(const QString& tableName) {
  if (Active())
    throw EDbInvalidState(
        QStringLiteral("Table \"%1\" is open: close it before naming another table.").arg(OwnerName()));
  m_tableName = tableName;
}

void TTable::CheckActive() const {
  if (!Active()) throw EDbInvalidState(QStringLiteral("Table \"%1\" is not open.").arg(OwnerName()));
}

void TTable::Open() {
  if (Active()) return;
  if (!m_db)
    throw EDbInvalidState(QStringLiteral("Table \"%1\" cannot be opened: its database is closed.").arg(m_tableName));
  const QString stored = m_db->RequireTable(m_tableName);
  const TTableDef& def = m_db->TableDefinition(stored);
  if (m_fields.empty() || def.fields != m_def.fields || stored != m_stored || def.indexes != m_def.indexes) {
    m_def = def;
    m_stored = stored;
    m_fields.clear();
    static std::atomic<quint64> fieldSets{0};
    m_fieldSetId = ++fieldSets;
    m_fieldExact.clear();
    m_fieldFolded.clear();
    m_autoIncField = -1;
    const TIndexDef* primary = m_def.PrimaryIndex();
    QStringList columns;
    for (int i = 0; i < m_def.fields.size(); ++i) {
      const TFieldDef& f = m_def.fields[i];
      bool key = false;
      if (primary)
        for (const QString& k : primary->fields) key = key || k.compare(f.name, Qt::CaseInsensitive) == 0;
      m_fields.push_back(std::make_unique<TField>(*this, i, f, key));
      m_fieldExact.insert(f.name, i);
      m_fieldFolded.insert(f.name.toCaseFolded(), i);
      if (f.type == TFieldType::AutoInc) m_autoIncField = i;
      columns << f.name;
    }
    m_columnList = DbSql::QuoteList(columns);
  }
  m_rules = TableRulesFor(m_stored);
  ReleaseStatements();
  m_values.assign(m_fields.size(), QVariant());
  m_modified.assign(m_fields.size(), 0);
  m_tableState = &m_db->TableState(m_stored);
  ++m_tableState->openCursors;
  m_state = TDataSetState::Browse;
  try {
    // An index named before opening is selected now.
    m_indexPosition = -1;
    for (int i = 0; i < m_def.indexes.size(); ++i) {
      const TIndexDef& ix = m_def.indexes[i];
      if (m_indexName.isEmpty() ? ix.IsPrimary() : ix.name.compare(m_indexName, Qt::CaseInsensitive) == 0)
        m_indexPosition = i;
    }
    if (m_indexPosition < 0 && !m_indexName.isEmpty())
      throw EDbIndexNotFound(QStringLiteral("Table \"%1\" has no index \"%2\".").arg(m_stored, m_indexName));
    m_hasRange = false;
    if (m_master) m_masterHasValues = ReadMasterValues(m_masterValues);
    BuildView();
    m_hasRow = false;
    First();
  } catch (...) {
    Close();
    throw;
  }
  FireViewChanged();
}

void TTable::Close() {
  if (!Active()) return;
  m_state = TDataSetState::Browse;
  ReleaseStatements();
  m_list.clear();
  ++m_listSerial;
  m_listValid = false;
  m_listIndex.clear();
  m_listIndexValid = false;
  std::fill(m_values.begin(), m_values.end(), QVariant());
  m_hasRow = false;
  m_eof = m_bof = true;
  m_state = TDataSetState::Inactive;
  if (m_tableState) --m_tableState->openCursors;
  m_tableState = nullptr;
  FireViewChanged();
  FireDataChanged(-1);
}

void TTable::ReleaseStatements() {
  m_rowStatements.clear();
  m_viewStatements.clear();
  m_findStatements.clear();
  m_lookupStatements.clear();
  m_fetch.reset();
  DropAhead();
  m_aheadStatements.clear();
  m_inserts.clear();
  m_hasDefaults = -1;
}

TField& TTable::Fields(int index) {
  if (index < 0 || index >= FieldCount())
    throw EDbFieldNotFound(QStringLiteral("Table \"%1\" has no field number %2.").arg(OwnerName()).arg(index));
  return *m_fields[index];
}

TField* TTable::FindField(const QString& name) {
  auto it = m_fieldExact.constFind(name);
  if (it != m_fieldExact.constEnd()) return m_fields[*it].get();
  it = m_fieldFolded.constFind(name.toCaseFolded());
  return it != m_fieldFolded.constEnd() ? m_fields[*it].get() : nullptr;
}

TField& TTable::FieldByName(const QString& name) {
  if (TField* f = FindField(name)) return *f;
  if (m_fields.empty()) CheckActive();
  throw EDbFieldNotFound(QStringLiteral("Field \"%1\" not found in table \"%2\".").arg(name, OwnerName()));
}

const QVariant& TTable::StoredValue(int index) const {
  return m_filterRow ? (*m_filterRow)[index] : m_values[index];
}

void TTable::SetStoredValue(int index, QVariant stored) {
  if (m_state != TDataSetState::Edit && m_state != TDataSetState::Insert && m_state != TDataSetState::Append)
    throw EDbInvalidState(QStringLiteral("Table \"%1\" is not in edit or insert mode: field \"%2\" cannot be set.")
                              .arg(OwnerName(), m_def.fields[index].name));
  m_values[index] = std::move(stored);
  m_modified[index] = 1;
  if (!OnDataChanged.Empty()) OnDataChanged.Fire(*this, index);
}

// --- Statements -----------------------------------------------------------------------------

QSqlQuery& TTable::Prepared(std::unordered_map<QString, std::unique_ptr<QSqlQuery>>& cache, const QString& sql) {
  auto it = cache.find(sql);
  if (it != cache.end()) return *it->second;
  auto query = std::make_unique<QSqlQuery>(m_db->Connection());
  query->setForwardOnly(true);
  if (!query->prepare(sql))
    DbSql::Raise(query->lastError(), QStringLiteral("Reading table \"%1\"").arg(m_stored), m_stored);
  return *cache.emplace(sql, std::move(query)).first->second;
}

void TTable::Run(QSqlQuery& query, const char* what) {
  // The text is made only for a failure: a row is not worth a formatted message.
  if (!query.exec()) DbSql::Raise(query.lastError(), QString::fromLatin1(what).arg(m_stored), m_stored, &m_def);
}

void TTable::Bind(QSqlQuery& query, int position, const QVariant& stored) {
  // Qt binds a null QString or QByteArray as SQL NULL; an empty value must stay empty.
  if (stored.typeId() == QMetaType::QString && stored.toString().isNull())
    query.bindValue(position, QStringLiteral(""));
  else if (stored.typeId() == QMetaType::QByteArray && stored.toByteArray().isNull())
    query.bindValue(position, QByteArray(""));
  else
    query.bindValue(position, stored);
}

void TTable::ReadValues(const QSqlQuery& query, int firstColumn, std::vector<QVariant>& out) const {
  out.resize(m_fields.size());
  for (size_t i = 0; i < m_fields.size(); ++i) {
    QVariant v = query.value(firstColumn + int(i));
    out[i] = v.isNull() ? QVariant() : std::move(v);
  }
}

// --- The walk -------------------------------------------------------------------------------

TTable::TStamp TTable::CurrentStamp() const {
  return {m_tableState ? m_tableState->changes : 0, m_db->GlobalStamp()};
}

void TTable::SyncExternal() {
  const qint64 version = m_db->DataVersion();
  if (version != m_dataVersion) {
    m_dataVersion = version;
    m_listValid = false;
  }
}

const TIndexDef* TTable::CurrentIndex() const {
  return m_indexPosition >= 0 && m_indexPosition < m_def.indexes.size() ? &m_def.indexes[m_indexPosition] : nullptr;
}

QString TTable::KeySql(int keyField) const {
  const TIndexDef* ix = CurrentIndex();
  return DbSql::KeyColumn(m_def.fields[keyField], ix && ix->caseInsensitive);
}

QVariant TTable::KeyStorage(int keyField, const QVariant& value) const {
  const TFieldDef& f = m_def.fields[keyField];
  return DbValue::ToStorage(f.type, value, f.name, m_stored);
}

void TTable::BuildView() {
  m_viewStatements.clear();
  m_findStatements.clear();
  m_lookupStatements.clear();
  m_keyFields.clear();
  const TIndexDef* ix = CurrentIndex();
  QStringList order;
  if (ix) {
    for (const QString& name : ix->fields) {
      const int field = FieldByName(name).Index();
      m_keyFields << field;
      order << KeySql(field) + (ix->descending ? QStringLiteral(" DESC") : QString());
    }
  }
  order << (ix && ix->descending ? QStringLiteral("rowid DESC") : QStringLiteral("rowid"));
  m_orderBy = order.join(QStringLiteral(", "));

  QStringList where;
  m_viewValues.clear();
  m_viewEmpty = false;
  auto bound = [&](const QVariantList& values, const char* op) {
    if (values.isEmpty()) return;
    QStringList keys;
    for (int i = 0; i < values.size(); ++i) {
      keys << KeySql(m_keyFields[i]);
      m_viewValues << values[i];
    }
    where << DbSql::KeyComparison(keys, QLatin1String(op));
  };
  if (m_hasRange) {
    bound(m_rangeLow, ">=");
    bound(m_rangeHigh, "<=");
  }
  if (m_master) {
    if (!m_masterHasValues) m_viewEmpty = true;
    for (int i = 0; i < m_detailFields.size() && m_masterHasValues; ++i) {
      where << DbSql::Quote(FieldByName(m_detailFields[i]).FieldName()) + QStringLiteral(" = ?");
      m_viewValues << m_masterValues[i];
    }
  }
  m_viewWhere = where.join(QStringLiteral(" AND "));
  m_linkedKeys = 0;
  if (m_master && m_masterHasValues)
    while (m_linkedKeys < m_keyFields.size() &&
           std::any_of(m_detailFields.begin(), m_detailFields.end(),
                       [&](const QString& name) { return FieldByName(name).Index() == m_keyFields[m_linkedKeys]; }))
      ++m_linkedKeys;
  m_listValid = false;
  m_positionKnown = false;
}

int TTable::BindView(QSqlQuery& query) {
  for (int i = 0; i < m_viewValues.size(); ++i) Bind(query, i, m_viewValues[i]);
  return int(m_viewValues.size());
}

void TTable::BuildList() {
  m_list.clear();
  ++m_listSerial;
  m_listIndex.clear();
  m_listIndexValid = false;
  m_positionKnown = false;
  if (!m_viewEmpty) {
    const QString where = m_viewWhere.isEmpty() ? QString() : QStringLiteral(" WHERE ") + m_viewWhere;
    const QString columns = m_filter ? QStringLiteral("rowid, ") + m_columnList : QStringLiteral("rowid");
    QSqlQuery& query = Prepared(
        m_viewStatements,
        QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %4").arg(columns, DbSql::Quote(m_stored), where, m_orderBy));
    BindView(query);
    Run(query, "Reading table \"%1\"");
    if (!m_filter) {
      while (query.next()) m_list.push_back(query.value(0).toLongLong());
    } else {
      std::vector<QVariant> candidate;
      try {
        while (query.next()) {
          ReadValues(query, 1, candidate);
          m_filterRow = &candidate;
          if (m_filter(*this)) m_list.push_back(query.value(0).toLongLong());
          m_filterRow = nullptr;
        }
      } catch (...) {
        m_filterRow = nullptr;
        query.finish();
        throw;
      }
    }
    query.finish();
  }
  m_listValid = true;
  m_listStamp = CurrentStamp();
}

void TTable::EnsureList() {
  if (!ListFresh()) BuildList();
}

int TTable::IndexOf(qint64 rowId) {
  if (m_position >= 0 && m_position < int(m_list.size()) && m_list[m_position] == rowId) return m_position;
  if (!m_listIndexValid) {
    m_listIndex.clear();
    m_listIndex.reserve(qsizetype(m_list.size()));
    for (size_t i = 0; i < m_list.size(); ++i) m_listIndex.insert(m_list[i], int(i));
    m_listIndexValid = true;
  }
  return m_listIndex.value(rowId, -1);
}

void TTable::ResolvePosition() {
  EnsureList();
  if (m_positionKnown) return;
  m_positionKnown = true;
  if (!m_hasRow) {
    m_position = -1;
    if (!m_list.empty()) MoveToPosition(0);
    return;
  }
  const int found = IndexOf(m_rowId);
  if (found >= 0) {
    m_position = found;
    return;
  }
  // The current row left the walk (deleted elsewhere, or no longer in range): stand on the row
  // that now has its place.
  if (m_list.empty())
    NoRow();
  else
    MoveToPosition(std::min(PlaceOf(m_values, m_rowId), int(m_list.size()) - 1));
}

int TTable::PlaceOf(const std::vector<QVariant>& values, qint64 rowId) {
  const TIndexDef* ix = CurrentIndex();
  QStringList keys;
  QVariantList bound;
  for (int field : m_keyFields) {
    // A null key cannot be compared; the place is then guessed from the last position.
    if (!values[field].isValid()) return std::clamp(m_position, 0, int(m_list.size()));
    keys << KeySql(field);
    bound << values[field];
  }
  keys << QStringLiteral("rowid");
  bound << rowId;
  QStringList where;
  if (!m_viewWhere.isEmpty()) where << m_viewWhere;
  where << DbSql::KeyComparison(keys, ix && ix->descending ? QStringLiteral("<") : QStringLiteral(">"));
  QSqlQuery& query =
      Prepared(m_viewStatements, QStringLiteral("SELECT rowid FROM %1 WHERE %2 ORDER BY %3")
                                     .arg(DbSql::Quote(m_stored), where.join(QStringLiteral(" AND ")), m_orderBy));
  int position = BindView(query);
  for (const QVariant& v : bound) Bind(query, position++, v);
  Run(query, "Reading table \"%1\"");
  int place = int(m_list.size());
  while (query.next()) {
    const int at = IndexOf(query.value(0).toLongLong());
    if (at >= 0) {
      place = at;
      break;
    }
  }
  query.finish();
  return place;
}

namespace {
// The rows a walk reads in one statement while its database holds a transaction.
constexpr int kRowsAhead = 64;
// The key of the statement that reads one row by its row id among the cursor's native ones (no
// statement's text).
const QString kRowById = QStringLiteral("\x01row by id");
}  // namespace

void TTable::DropAhead() {
  m_aheadIds.clear();
  m_aheadRows.clear();
  m_aheadNext = 0;
}

bool TTable::AheadValid() const {
  return m_aheadNext < m_aheadIds.size() && m_aheadStamp == CurrentStamp() &&
         m_aheadTransaction == m_db->TransactionSerial() && m_db->InTransaction() && m_aheadList == m_listSerial;
}

// While the database holds a transaction, what this connection reads cannot change but by its
// own writes, which move the stamp: a walk forward then reads the rows that follow the one
// asked for in the same statement, in the walk's order, and takes them from there as long as
// they are the walk's next rows and nothing was written meanwhile.
bool TTable::LoadAhead(qint64 rowId) {
  if (AheadValid() && m_aheadIds[m_aheadNext] == rowId) {
    m_values = std::move(m_aheadRows[m_aheadNext]);
    ++m_aheadNext;
    m_rowId = rowId;
    m_hasRow = true;
    return true;
  }
  if (!m_db->InTransaction() || m_filter || !ListFresh() || m_list.empty()) return false;
  // Only the walk's first row, or the row after the current one, starts a batch.
  int at = -1;
  if (m_list.front() == rowId)
    at = 0;
  else if (m_hasRow && m_state == TDataSetState::Browse && m_position >= 0 && m_position + 1 < int(m_list.size()) &&
           m_list[size_t(m_position)] == m_rowId && m_list[size_t(m_position) + 1] == rowId)
    at = m_position + 1;
  if (at < 0) return false;
  QStringList where;
  if (!m_viewWhere.isEmpty()) where << m_viewWhere;
  QVariantList after;
  if (at > 0) {
    // The rows after the current one in the walk's order: its key and row id. The leading key
    // fields that the master link holds equal are left out of the comparison: with them in it,
    // SQLite sorts every row after the current one for each batch.
    QStringList keys;
    const qsizetype fixed = m_linkedKeys;
    for (qsizetype i = 0; i < m_keyFields.size(); ++i) {
      const int field = m_keyFields[i];
      if (!m_values[size_t(field)].isValid()) return false;
      if (i < fixed) continue;
      keys << KeySql(field);
      after << m_values[size_t(field)];
    }
    keys << QStringLiteral("rowid");
    after << m_rowId;
    const TIndexDef* ix = CurrentIndex();
    where << DbSql::KeyComparison(keys, ix && ix->descending ? QStringLiteral("<") : QStringLiteral(">"));
  }
  const QString sql =
      QStringLiteral("SELECT rowid, %1 FROM %2%3 ORDER BY %4 LIMIT %5")
          .arg(m_columnList, DbSql::Quote(m_stored),
               where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND ")), m_orderBy)
          .arg(kRowsAhead);
  DropAhead();
  // Takes a row read if it is the walk's next one.
  auto next = [this, at](qint64 id) {
    const size_t place = size_t(at) + m_aheadIds.size();
    if (place >= m_list.size() || m_list[place] != id) return false;
    m_aheadIds.push_back(id);
    m_aheadRows.emplace_back();
    return true;
  };
  if (sqlite3* connection = NativeConnection(m_db->Connection())) {
    // Straight from SQLite: the values are those Qt's driver would give.
    std::unique_ptr<TStatement>& statement = m_aheadStatements[sql];
    if (!statement) {
      auto made = std::make_unique<TStatement>();
      made->connection = connection;
      try {
        PrepareInto(*made, sql, "Reading table \"%1\"");
      } catch (...) {
        m_aheadStatements.erase(sql);
        throw;
      }
      statement = std::move(made);
    }
    sqlite3_stmt* native = statement->native;
    int position = 1, result = SQLITE_OK;
    for (const QVariant& v : m_viewValues)
      if (result == SQLITE_OK) result = BindNative(native, position++, v);
    for (const QVariant& v : after)
      if (result == SQLITE_OK) result = BindNative(native, position++, v);
    const int width = int(m_fields.size());
    while (result == SQLITE_OK) {
      result = sqlite3_step(native);
      if (result != SQLITE_ROW) break;
      if (!next(sqlite3_column_int64(native, 0))) {
        result = SQLITE_DONE;
        break;
      }
      result = SQLITE_OK;
      std::vector<QVariant>& row = m_aheadRows.back();
      row.reserve(size_t(width));
      for (int i = 0; i < width; ++i) row.push_back(NativeColumn(native, i + 1));
    }
    if (result != SQLITE_DONE) {
      const QSqlError error = NativeError(connection);
      sqlite3_reset(native);
      DropAhead();
      DbSql::Raise(error, QStringLiteral("Reading table \"%1\"").arg(m_stored), m_stored);
    }
    sqlite3_reset(native);
  } else {
    QSqlQuery& query = Prepared(m_viewStatements, sql);
    int position = BindView(query);
    for (const QVariant& v : after) Bind(query, position++, v);
    Run(query, "Reading table \"%1\"");
    while (query.next() && next(query.value(0).toLongLong())) ReadValues(query, 1, m_aheadRows.back());
    query.finish();
  }
  m_aheadStamp = CurrentStamp();
  m_aheadTransaction = m_db->TransactionSerial();
  m_aheadList = m_listSerial;
  if (m_aheadIds.empty()) return false;
  m_values = std::move(m_aheadRows.front());
  m_aheadNext = 1;
  m_rowId = rowId;
  m_hasRow = true;
  return true;
}

bool TTable::FindKeyString(const QVariantList& keyValues, const QString& fieldName, QString& text) {
  CheckActive();
  const TIndexDef* ix = CurrentIndex();
  if (!ix) throw EDbIndexNotFound(QStringLiteral("Table \"%1\" has no index to search by key.").arg(m_stored));
  const int n = int(keyValues.size());
  if (n < 1 || n > ix->fields.size())
    throw EDbError(QStringLiteral("A key search on table \"%1\" got %2 values; its index has %3 fields.")
                       .arg(m_stored)
                       .arg(n)
                       .arg(ix->fields.size()));
  const int field = FieldByName(fieldName).Index();
  if (n > 32) throw EDbError(QStringLiteral("A key search on table \"%1\" got too many values.").arg(m_stored));
  QVariantList stored;
  quint64 nulls = 0;
  for (int i = 0; i < n; ++i) {
    stored << KeyStorage(m_keyFields[i], keyValues[i]);
    if (!stored.back().isValid()) nulls |= quint64(1) << i;
  }
  if (m_viewEmpty) return false;
  if (m_filter) EnsureList();
  const quint64 shape = (quint64(field) << 40) | (nulls << 8) | (quint64(n) << 1) | (m_filter ? 1 : 0);
  const TFieldType type = m_def.fields[field].type;
  std::unique_ptr<TStatement>& statement = m_lookupStatements[shape];
  if (!statement) {
    QStringList where;
    for (int i = 0; i < n; ++i)
      where << (stored[i].isValid() ? KeySql(m_keyFields[i]) + QStringLiteral(" = ?")
                                    : DbSql::Quote(m_def.fields[m_keyFields[i]].name) + QStringLiteral(" IS NULL"));
    if (!m_viewWhere.isEmpty()) where.prepend(m_viewWhere);
    // A filtered look-up reads every candidate: the filter decides which of them is in the walk.
    const QString sql = QStringLiteral("SELECT rowid, %1 FROM %2 WHERE %3 ORDER BY %4%5")
                            .arg(DbSql::Quote(m_def.fields[field].name), DbSql::Quote(m_stored),
                                 where.join(QStringLiteral(" AND ")), m_orderBy,
                                 m_filter ? QString() : QStringLiteral(" LIMIT 1"));
    auto made = std::make_unique<TStatement>();
    made->connection = NativeConnection(m_db->Connection());
    try {
      if (made->connection) {
        PrepareInto(*made, sql, "Searching table \"%1\"");
      } else {
        made->query = std::make_unique<QSqlQuery>(m_db->Connection());
        made->query->setForwardOnly(true);
        if (!made->query->prepare(sql))
          DbSql::Raise(made->query->lastError(), QStringLiteral("Searching table \"%1\"").arg(m_stored), m_stored);
      }
    } catch (...) {
      m_lookupStatements.erase(shape);
      throw;
    }
    statement = std::move(made);
  }
  bool found = false;
  if (sqlite3_stmt* native = statement->native) {
    int position = 1, result = SQLITE_OK;
    for (const QVariant& v : m_viewValues)
      if (result == SQLITE_OK) result = BindNative(native, position++, v);
    for (const QVariant& v : stored)
      if (v.isValid() && result == SQLITE_OK) result = BindNative(native, position++, v);
    while (result == SQLITE_OK) {
      result = sqlite3_step(native);
      if (result != SQLITE_ROW) break;
      result = SQLITE_OK;
      if (m_filter && IndexOf(sqlite3_column_int64(native, 0)) < 0) continue;
      text = DbValue::AsString(type, NativeColumn(native, 1));
      found = true;
      result = SQLITE_DONE;
    }
    if (result != SQLITE_DONE) {
      const QSqlError error = NativeError(statement->connection);
      sqlite3_reset(native);
      DbSql::Raise(error, QStringLiteral("Searching table \"%1\"").arg(m_stored), m_stored);
    }
    sqlite3_reset(native);
  } else {
    QSqlQuery& query = *statement->query;
    int position = BindView(query);
    for (const QVariant& v : stored)
      if (v.isValid()) Bind(query, position++, v);
    Run(query, "Searching table \"%1\"");
    while (!found && query.next()) {
      if (m_filter && IndexOf(query.value(0).toLongLong()) < 0) continue;
      const QVariant v = query.value(1);
      text = DbValue::AsString(type, v.isNull() ? QVariant() : v);
      found = true;
    }
    query.finish();
  }
  return found;
}

bool TTable::LoadRow(qint64 rowId) {
  if (LoadAhead(rowId)) return true;
  if (sqlite3* connection = NativeConnection(m_db->Connection())) {
    // Straight from SQLite, as a read ahead: a cursor that stands on a row of a wide table
    // would otherwise pay Qt's driver for every column each time.
    std::unique_ptr<TStatement>& statement = m_aheadStatements[kRowById];
    if (!statement) {
      auto made = std::make_unique<TStatement>();
      made->connection = connection;
      try {
        PrepareInto(*made, QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?").arg(m_columnList, DbSql::Quote(m_stored)),
                    "Reading table \"%1\"");
      } catch (...) {
        m_aheadStatements.erase(kRowById);
        throw;
      }
      statement = std::move(made);
    }
    sqlite3_stmt* native = statement->native;
    int result = sqlite3_bind_int64(native, 1, rowId);
    if (result == SQLITE_OK) result = sqlite3_step(native);
    const bool found = result == SQLITE_ROW;
    if (found) {
      m_values.resize(m_fields.size());
      for (size_t i = 0; i < m_fields.size(); ++i) m_values[i] = NativeColumn(native, int(i));
    } else if (result != SQLITE_DONE) {
      const QSqlError error = NativeError(connection);
      sqlite3_reset(native);
      DbSql::Raise(error, QStringLiteral("Reading table \"%1\"").arg(m_stored), m_stored, &m_def);
    }
    sqlite3_reset(native);
    if (found) {
      m_rowId = rowId;
      m_hasRow = true;
    }
    return found;
  }
  if (!m_fetch) {
    m_fetch = std::make_unique<QSqlQuery>(m_db->Connection());
    m_fetch->setForwardOnly(true);
    if (!m_fetch->prepare(
            QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?").arg(m_columnList, DbSql::Quote(m_stored))))
      DbSql::Raise(m_fetch->lastError(), QStringLiteral("Reading table \"%1\"").arg(m_stored), m_stored);
  }
  m_fetch->bindValue(0, rowId);
  Run(*m_fetch, "Reading table \"%1\"");
  const bool found = m_fetch->next();
  if (found) ReadValues(*m_fetch, 0, m_values);
  m_fetch->finish();
  if (found) {
    m_rowId = rowId;
    m_hasRow = true;
  }
  return found;
}

void TTable::MoveToPosition(int position) {
  // A row that went since the walk was read (deleted by another program) makes the walk be read
  // again; the cursor then stands on the row that has the place.
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (m_list.empty()) {
      NoRow();
      return;
    }
    position = std::clamp(position, 0, int(m_list.size()) - 1);
    if (LoadRow(m_list[position])) {
      m_position = position;
      m_positionKnown = true;
      return;
    }
    m_dataVersion = m_db->DataVersion();
    BuildList();
  }
  throw EDbRecordNotFound(
      QStringLiteral("The rows of table \"%1\" keep changing; the cursor cannot stand on one.").arg(m_stored));
}

void TTable::NoRow() {
  m_hasRow = false;
  m_position = -1;
  m_positionKnown = true;
  m_eof = m_bof = true;
  std::fill(m_values.begin(), m_values.end(), QVariant());
}

void TTable::StandOnFound(const QSqlQuery& query) {
  ReadValues(query, 1, m_values);
  m_rowId = query.value(0).toLongLong();
  m_hasRow = true;
  m_positionKnown = false;
  m_eof = m_bof = false;
}

void TTable::FireDataChanged(int field) {
  OnDataChanged.Fire(*this, field);
  if (field < 0)
    for (TTable* detail : std::vector<TTable*>(m_details)) detail->MasterChanged();
}

void TTable::FireViewChanged() {
  OnViewChanged.Fire(*this);
}

void TTable::CheckBrowseMode() {
  CheckActive();
  if (m_state == TDataSetState::Browse) return;
  if (Modified())
    Post();
  else
    Cancel();
}

void TTable::First() {
  StandAtEnd(false);
}

void TTable::Last() {
  StandAtEnd(true);
}

void TTable::StandAtEnd(bool last) {
  CheckBrowseMode();
  SyncExternal();
  EnsureList();
  if (m_list.empty())
    NoRow();
  else {
    MoveToPosition(last ? int(m_list.size()) - 1 : 0);
    // The end reached is flagged; the other end only when the walk emptied while moving.
    m_bof = !last || m_list.empty();
    m_eof = last || m_list.empty();
  }
  FireDataChanged(-1);
}

bool TTable::Step(int delta) {
  CheckBrowseMode();
  ResolvePosition();
  if (!m_hasRow) {
    NoRow();
    return false;
  }
  const qint64 from = m_rowId;
  bool reread = false;
  for (int attempt = 0; attempt < 3; ++attempt) {
    const int to = m_position + delta;
    if (to < 0 || to >= int(m_list.size())) break;
    if (LoadRow(m_list[to])) {
      m_position = to;
      m_positionKnown = true;
      m_eof = m_bof = false;
      FireDataChanged(-1);
      return true;
    }
    // The neighbour was deleted by another program: read the walk again and step from the
    // cursor's row, or from the place its row had when that went too.
    m_dataVersion = m_db->DataVersion();
    BuildList();
    reread = true;
    const int at = IndexOf(from);
    if (at >= 0) {
      m_position = at;
      continue;
    }
    const int place = PlaceOf(m_values, from);
    m_position = delta > 0 ? place - 1 : place;
  }
  // Nothing beyond: the cursor stays at the end it reached, on a row that still exists.
  if (reread && IndexOf(m_rowId) < 0) {
    if (m_list.empty())
      NoRow();
    else
      MoveToPosition(delta > 0 ? int(m_list.size()) - 1 : 0);
  } else {
    m_positionKnown = true;
  }
  if (m_hasRow) {
    m_eof = delta > 0;
    m_bof = delta < 0;
  }
  if (m_rowId != from) FireDataChanged(-1);
  return false;
}

bool TTable::Next() {
  return Step(1);
}

bool TTable::Prior() {
  return Step(-1);
}

int TTable::RecordCount() {
  CheckActive();
  SyncExternal();
  EnsureList();
  return int(m_list.size());
}

int TTable::RecNo() {
  CheckActive();
  if (!m_hasRow) return -1;
  ResolvePosition();
  return m_hasRow ? m_position : -1;
}

void TTable::MoveTo(int position) {
  CheckBrowseMode();
  EnsureList();
  if (position < 0 || position >= int(m_list.size()))
    throw EDbInvalidState(
        QStringLiteral("Table \"%1\" has no row %2: it shows %3 rows.").arg(m_stored).arg(position).arg(m_list.size()));
  MoveToPosition(position);
  m_eof = m_bof = false;
  FireDataChanged(-1);
}

void TTable::Refresh() {
  CheckBrowseMode();
  m_dataVersion = m_db->DataVersion();
  m_listValid = false;
  m_positionKnown = false;
  ResolvePosition();
  if (m_hasRow && !LoadRow(m_rowId)) {
    m_listValid = false;
    m_positionKnown = false;
    ResolvePosition();
  }
  if (!m_hasRow) NoRow();
  FireViewChanged();
  FireDataChanged(-1);
}

bool TTable::PeekRow(int position, std::vector<QVariant>& values) {
  CheckActive();
  EnsureList();
  if (position < 0 || position >= int(m_list.size())) return false;
  const qint64 rowId = m_list[position];
  const bool newRow = m_state == TDataSetState::Insert || m_state == TDataSetState::Append;
  if (m_hasRow && rowId == m_rowId && !newRow) {
    values = m_values;
    return true;
  }
  QSqlQuery& query = Prepared(
      m_rowStatements, QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?").arg(m_columnList, DbSql::Quote(m_stored)));
  query.bindValue(0, rowId);
  Run(query, "Reading table \"%1\"");
  const bool found = query.next();
  if (found) ReadValues(query, 0, values);
  query.finish();
  return found;
}

// --- Editing --------------------------------------------------------------------------------

bool TTable::Modified() const {
  return std::any_of(m_modified.begin(), m_modified.end(), [](char m) { return m != 0; });
}

bool TTable::FieldModified(int index) const {
  return index >= 0 && index < int(m_modified.size()) && m_modified[index] != 0;
}

bool TTable::KeptByRule(const QString& fieldName) const {
  for (const auto& rule : m_rules)
    if (rule->ownFields.contains(fieldName, Qt::CaseInsensitive)) return true;
  return false;
}

void TTable::StartNewRow(TDataSetState state) {
  CheckActive();
  if (m_state != TDataSetState::Browse) Post();
  m_savedHasRow = m_hasRow;
  m_savedRowId = m_rowId;
  // Most fields of a row posted before were left empty: only the others need clearing.
  for (QVariant& value : m_values)
    if (value.isValid()) value = QVariant();
  std::fill(m_modified.begin(), m_modified.end(), 0);
  m_state = state;
  if (m_master && m_masterHasValues) {
    for (int i = 0; i < m_detailFields.size(); ++i) {
      const int field = FieldByName(m_detailFields[i]).Index();
      m_values[field] = m_masterValues[i];
      m_modified[field] = 1;
    }
  }
  OnNewRecord.Fire(*this);
  for (const auto& rule : m_rules)
    if (rule->newRecord) rule->newRecord(*this);
  FireDataChanged(-1);
}

void TTable::Insert() {
  StartNewRow(TDataSetState::Insert);
}

void TTable::Append() {
  StartNewRow(TDataSetState::Append);
}

void TTable::Edit() {
  CheckActive();
  if (m_state != TDataSetState::Browse) return;
  if (!m_hasRow) ResolvePosition();
  if (!m_hasRow) {
    Insert();
    return;
  }
  // Start from what is stored now, not from what was read when the cursor came here.
  if (!LoadRow(m_rowId))
    throw EDbRecordNotFound(
        QStringLiteral("The row of table \"%1\" that was to be edited has been deleted by another user.")
            .arg(m_stored));
  m_savedValues = m_values;
  std::fill(m_modified.begin(), m_modified.end(), 0);
  m_state = TDataSetState::Edit;
  FireDataChanged(-1);
}

void TTable::Cancel() {
  CheckActive();
  if (m_state == TDataSetState::Browse) return;
  const TDataSetState was = m_state;
  m_state = TDataSetState::Browse;
  std::fill(m_modified.begin(), m_modified.end(), 0);
  if (was == TDataSetState::Edit)
    m_values = m_savedValues;
  else if (m_savedHasRow) {
    m_rowId = m_savedRowId;
    m_hasRow = true;
    if (!LoadRow(m_rowId)) {
      m_positionKnown = false;
      ResolvePosition();
    }
  } else {
    m_hasRow = false;
    std::fill(m_values.begin(), m_values.end(), QVariant());
    m_positionKnown = false;
    ResolvePosition();
    if (!m_hasRow) NoRow();
  }
  FireDataChanged(-1);
}

void TTable::ValidateRow(bool allFields) const {
  for (size_t i = 0; i < m_fields.size(); ++i) {
    if (!allFields && !m_modified[i]) continue;
    const TFieldDef& f = m_def.fields[int(i)];
    const QVariant& v = m_values[i];
    if (!v.isValid()) {
      if (f.required && f.type != TFieldType::AutoInc)
        throw EDbFieldRequired(QStringLiteral("Field \"%1\" of table \"%2\" must have a value.").arg(f.name, m_stored));
      continue;
    }
    if (f.type == TFieldType::Alpha) {
      const QString text = v.toString();
      if (text.size() > f.size && DbValue::CharCount(text) > f.size)
        throw EDbValueTooLong(
            QStringLiteral("The value \"%1\" has %2 characters: field \"%3\" of table \"%4\" holds at most %5.")
                .arg(text)
                .arg(DbValue::CharCount(text))
                .arg(f.name, m_stored)
                .arg(f.size));
    } else if (f.type == TFieldType::Bytes && v.toByteArray().size() > f.size) {
      throw EDbValueTooLong(QStringLiteral("The value has %1 bytes: field \"%2\" of table \"%3\" holds at most %4.")
                                .arg(v.toByteArray().size())
                                .arg(f.name, m_stored)
                                .arg(f.size));
    }
  }
}

void TTable::Post() {
  CheckActive();
  if (m_state == TDataSetState::Browse) return;
  m_db->CheckWritable();
  BeforePost.Fire(*this);
  for (const auto& rule : m_rules)
    if (rule->beforePost) rule->beforePost(*this);
  if (m_state == TDataSetState::Edit)
    PostEdit();
  else
    PostInsert();
  std::fill(m_modified.begin(), m_modified.end(), 0);
  m_state = TDataSetState::Browse;
  AfterPost.Fire(*this);
  FireDataChanged(-1);
}

void TTable::PostInsert() {
  ValidateRow(true);
  if (m_hasDefaults < 0) {
    QSqlQuery info =
        m_db->Exec(QStringLiteral("SELECT count(*) FROM pragma_table_info(?) WHERE dflt_value IS NOT NULL"), {m_stored},
                   QStringLiteral("Reading the columns of table \"%1\"").arg(m_stored));
    m_hasDefaults = info.next() && info.value(0).toLongLong() > 0 ? 1 : 0;
  }
  m_insertKey.assign(m_fields.size(), '0');
  for (size_t i = 0; i < m_fields.size(); ++i)
    if (m_values[i].isValid() || (m_hasDefaults && int(i) != m_autoIncField)) m_insertKey[i] = '1';
  std::unique_ptr<TStatement>& statement = m_inserts[m_insertKey];
  if (!statement) {
    QStringList columns, marks;
    for (size_t i = 0; i < m_fields.size(); ++i) {
      if (m_insertKey[i] == '0') continue;
      columns << m_def.fields[int(i)].name;
      marks << QStringLiteral("?");
    }
    const QString sql = columns.isEmpty()
                            ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(DbSql::Quote(m_stored))
                            : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                  .arg(DbSql::Quote(m_stored), DbSql::QuoteList(columns), marks.join(u','));
    auto made = std::make_unique<TStatement>();
    made->connection = NativeConnection(m_db->Connection());
    if (made->connection) {
      try {
        PrepareInto(*made, sql, "Adding a row to table \"%1\"");
      } catch (...) {
        m_inserts.erase(m_insertKey);
        throw;
      }
    } else {
      made->query = std::make_unique<QSqlQuery>(m_db->Connection());
      made->query->setForwardOnly(true);
      if (!made->query->prepare(sql)) {
        const QSqlError error = made->query->lastError();
        m_inserts.erase(m_insertKey);
        DbSql::Raise(error, QStringLiteral("Adding a row to table \"%1\"").arg(m_stored), m_stored);
      }
    }
    statement = std::move(made);
  }
  qint64 rowId = 0;
  if (sqlite3_stmt* native = statement->native) {
    int position = 1, result = SQLITE_OK;
    for (size_t i = 0; i < m_fields.size() && result == SQLITE_OK; ++i)
      if (m_insertKey[i] == '1') result = BindNative(native, position++, m_values[i]);
    if (result == SQLITE_OK) result = sqlite3_step(native);
    if (result != SQLITE_DONE) {
      const QSqlError error = NativeError(statement->connection);
      sqlite3_reset(native);
      DbSql::Raise(error, QStringLiteral("Adding a row to table \"%1\"").arg(m_stored), m_stored, &m_def);
    }
    rowId = sqlite3_last_insert_rowid(statement->connection);
    sqlite3_reset(native);
  } else {
    QSqlQuery& query = *statement->query;
    int position = 0;
    for (size_t i = 0; i < m_fields.size(); ++i)
      if (m_insertKey[i] == '1') Bind(query, position++, m_values[i]);
    Run(query, "Adding a row to table \"%1\"");
    rowId = query.lastInsertId().toLongLong();
    query.finish();
  }
  m_tableState->changes++;
  if (m_autoIncField >= 0) m_values[m_autoIncField] = qlonglong(rowId);
  m_rowId = rowId;
  m_hasRow = true;
  m_positionKnown = false;
  m_eof = m_bof = false;
}

void TTable::PostEdit() {
  ValidateRow(false);
  if (!Modified()) return;
  QStringList sets;
  for (size_t i = 0; i < m_fields.size(); ++i)
    if (m_modified[i]) sets << DbSql::Quote(m_def.fields[int(i)].name) + QStringLiteral(" = ?");
  QSqlQuery& query = Prepared(
      m_rowStatements,
      QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(DbSql::Quote(m_stored), sets.join(QStringLiteral(", "))));
  int position = 0;
  for (size_t i = 0; i < m_fields.size(); ++i)
    if (m_modified[i]) Bind(query, position++, m_values[i]);
  query.bindValue(position, m_rowId);
  Run(query, "Changing a row of table \"%1\"");
  const int changed = query.numRowsAffected();
  query.finish();
  if (changed == 0)
    throw EDbRecordNotFound(
        QStringLiteral("The row of table \"%1\" being edited has been deleted by another user.").arg(m_stored));
  // The walk keeps its order: the edited row stays where it was until the cursor is refreshed.
  const bool fresh = ListFresh();
  m_tableState->changes++;
  const bool rowIdChanged =
      m_autoIncField >= 0 && m_modified[m_autoIncField] && m_values[m_autoIncField].toLongLong() != m_rowId;
  if (rowIdChanged) {
    m_rowId = m_values[m_autoIncField].toLongLong();
    m_positionKnown = false;
  } else if (fresh) {
    // Nor does the change of this row touch the rows read ahead of it.
    const bool aheadValid = AheadValid();
    m_listStamp = CurrentStamp();
    if (aheadValid) m_aheadStamp = m_listStamp;
  }
}

void TTable::Delete() {
  CheckActive();
  if (m_state == TDataSetState::Insert || m_state == TDataSetState::Append) {
    Cancel();
    return;
  }
  if (m_state == TDataSetState::Edit) Cancel();
  if (!m_hasRow) ResolvePosition();
  if (!m_hasRow) throw EDbInvalidState(QStringLiteral("Table \"%1\" has no row to delete.").arg(m_stored));
  m_db->CheckWritable();
  BeforeDelete.Fire(*this);
  const qint64 rowId = m_rowId;
  // Where the row stands in the walk, read before it goes.
  EnsureList();
  const int position = IndexOf(rowId);
  QSqlQuery& query =
      Prepared(m_rowStatements, QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(DbSql::Quote(m_stored)));
  query.bindValue(0, rowId);
  Run(query, "Deleting a row of table \"%1\"");
  query.finish();
  m_tableState->changes++;
  int next = m_position;
  if (position >= 0) {
    m_list.erase(m_list.begin() + position);
    ++m_listSerial;
    m_listIndexValid = false;
    m_listStamp = CurrentStamp();
    next = position;
  }
  const bool wasLast = next >= int(m_list.size());
  MoveToPosition(wasLast ? int(m_list.size()) - 1 : std::max(next, 0));
  if (m_hasRow) {
    m_bof = false;
    m_eof = wasLast;
  }
  AfterDelete.Fire(*this);
  FireViewChanged();
  FireDataChanged(-1);
}

void TTable::AppendRecord(const QVariantList& values) {
  if (values.size() > FieldCount())
    throw EDbError(QStringLiteral("%1 values were given for table \"%2\", which has %3 fields.")
                       .arg(values.size())
                       .arg(OwnerName())
                       .arg(FieldCount()));
  Append();
  try {
    for (int i = 0; i < values.size(); ++i)
      if (values[i].isValid()) Fields(i).SetValue(values[i]);
    Post();
  } catch (...) {
    Cancel();
    throw;
  }
}
