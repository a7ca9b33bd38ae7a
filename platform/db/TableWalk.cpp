// The walk of TTable: the rows in the order of the current index, read once
// and kept, the rows read ahead within a transaction, and the moves over
// them.
#include <QSqlError>
#include <algorithm>

#include "platform/db/DbErrors.h"
#include "platform/db/DbNative.h"
#include "platform/db/DbSql.h"
#include "platform/db/DbValue.h"
#include "platform/db/Table.h"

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
  QStringList order, reversed;
  const bool descending = ix && ix->descending;
  if (ix) {
    for (const QString& name : ix->fields) {
      const int field = FieldByName(name).Index();
      m_keyFields << field;
      order << KeySql(field) + (descending ? QStringLiteral(" DESC") : QString());
      reversed << KeySql(field) + (descending ? QString() : QStringLiteral(" DESC"));
    }
  }
  order << (descending ? QStringLiteral("rowid DESC") : QStringLiteral("rowid"));
  reversed << (descending ? QStringLiteral("rowid") : QStringLiteral("rowid DESC"));
  m_orderBy = order.join(QStringLiteral(", "));
  m_orderByReversed = reversed.join(QStringLiteral(", "));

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
  m_unlistedEnd = false;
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
  if (sqlite3* connection = DbNative::Connection(m_db->Connection())) {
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
      if (result == SQLITE_OK) result = DbNative::Bind(native, position++, v);
    for (const QVariant& v : after)
      if (result == SQLITE_OK) result = DbNative::Bind(native, position++, v);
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
      for (int i = 0; i < width; ++i) row.push_back(DbNative::Column(native, i + 1));
    }
    if (result != SQLITE_DONE) {
      const QSqlError error = DbNative::Error(connection);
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

bool TTable::LoadRow(qint64 rowId) {
  if (LoadAhead(rowId)) return true;
  if (sqlite3* connection = DbNative::Connection(m_db->Connection())) {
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
      for (size_t i = 0; i < m_fields.size(); ++i) m_values[i] = DbNative::Column(native, int(i));
    } else if (result != SQLITE_DONE) {
      const QSqlError error = DbNative::Error(connection);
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
  m_unlistedEnd = false;
  m_position = -1;
  m_positionKnown = true;
  m_eof = m_bof = true;
  std::fill(m_values.begin(), m_values.end(), QVariant());
}

void TTable::StandOnFound(const QSqlQuery& query) {
  ReadValues(query, 1, m_values);
  m_rowId = query.value(0).toLongLong();
  m_hasRow = true;
  m_unlistedEnd = false;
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
  // An end is found by itself, and the walk read only when the cursor moves on from it: opening
  // a long table, or going to one of its ends, costs what it costs on a short one.
  if (!ListFresh() && StandAtEndUnlisted(last)) {
    FireDataChanged(-1);
    return;
  }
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

bool TTable::StandAtEndUnlisted(bool last) {
  if (m_filter) return false;
  qint64 rowId = 0;
  bool found = false;
  if (!m_viewEmpty) {
    const QString where = m_viewWhere.isEmpty() ? QString() : QStringLiteral(" WHERE ") + m_viewWhere;
    QSqlQuery& query =
        Prepared(m_viewStatements, QStringLiteral("SELECT rowid FROM %1%2 ORDER BY %3 LIMIT 1")
                                       .arg(DbSql::Quote(m_stored), where, last ? m_orderByReversed : m_orderBy));
    BindView(query);
    Run(query, "Reading table \"%1\"");
    found = query.next();
    if (found) rowId = query.value(0).toLongLong();
    query.finish();
  }
  if (!found) {
    NoRow();
    return true;
  }
  // Gone before it could be read (another program deleted it): the walk is read after all.
  if (!LoadRow(rowId)) return false;
  m_positionKnown = false;
  m_bof = !last;
  m_eof = last;
  m_unlistedEnd = true;
  m_unlistedStamp = CurrentStamp();
  return true;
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

bool TTable::IsEmpty() {
  CheckActive();
  SyncExternal();
  if (ListFresh() || m_filter) return RecordCount() == 0;
  if (m_viewEmpty) return true;
  const QString where = m_viewWhere.isEmpty() ? QString() : QStringLiteral(" WHERE ") + m_viewWhere;
  QSqlQuery& query =
      Prepared(m_viewStatements, QStringLiteral("SELECT 1 FROM %1%2 LIMIT 1").arg(DbSql::Quote(m_stored), where));
  BindView(query);
  Run(query, "Reading table \"%1\"");
  const bool empty = !query.next();
  query.finish();
  return empty;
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
