// Searches, ranges, filters, bookmarks and master links of TTable.
#include <QSqlError>

#include "platform/db/DbErrors.h"
#include "platform/db/DbNative.h"
#include "platform/db/DbSql.h"
#include "platform/db/DbValue.h"
#include "platform/db/Table.h"

namespace {

// Locate applies its case and partial-key options to these types only; the others compare as whole
// values.
bool IsText(TFieldType type) {
  return type == TFieldType::Alpha || type == TFieldType::Memo;
}

}  // namespace

// On a closed cursor the name is only noted, without a check. On an open one an empty name picks
// the primary index, and a table that has none gets position -1 instead of an error.
void TTable::SetIndexName(const QString& name) {
  if (!Active()) {
    m_indexName = name;
    return;
  }
  int found = -1;
  for (int i = 0; i < m_def.indexes.size(); ++i) {
    const TIndexDef& ix = m_def.indexes[i];
    if (name.isEmpty() ? ix.IsPrimary() : ix.name.compare(name, Qt::CaseInsensitive) == 0) found = i;
  }
  if (found < 0 && !name.isEmpty())
    throw EDbIndexNotFound(QStringLiteral("Table \"%1\" has no index \"%2\".").arg(m_stored, name));
  // The name is resolved before anything changes, so an unknown index leaves the order and the
  // range as they were.
  CheckBrowseMode();
  m_indexName = found >= 0 ? m_def.indexes[found].name : QString();
  m_indexPosition = found;
  // The range values belong to the key fields of the index being left and mean nothing for the new
  // one.
  m_hasRange = false;
  m_rangeLow.clear();
  m_rangeHigh.clear();
  BuildView();
  // Range and filter changes go back to First(); a change of order resolves the position instead,
  // and a cursor that then has a row is at neither end.
  ResolvePosition();
  if (m_hasRow) m_eof = m_bof = false;
  FireViewChanged();
  FireDataChanged(-1);
}

namespace {

// The stored forms of key values for the current index, cut at the first null (a null key part
// stands for "from the start").
QVariantList KeyPrefix(const QVariantList& stored) {
  QVariantList prefix;
  for (const QVariant& v : stored) {
    // Values after the gap are dropped even when they are set: 5, null, 7 gives just 5.
    if (!v.isValid()) break;
    prefix << v;
  }
  return prefix;
}

}  // namespace

// Builds the statement shared by FindKey, FindNearest and Locate. The caller passes at least one
// condition, since WHERE is written regardless. The view's own condition goes in front, so its
// placeholders come first: callers run BindView and then bind their values from the position it
// returns. The rowid is column 0, where RunSearch looks for it.
QString TTable::SearchSql(QStringList where) const {
  if (!m_viewWhere.isEmpty()) where.prepend(m_viewWhere);
  // A filtered search reads every candidate: the filter decides which of them is in the walk.
  return QStringLiteral("SELECT rowid, %1 FROM %2 WHERE %3 ORDER BY %4%5")
      .arg(m_columnList, DbSql::Quote(m_stored), where.join(QStringLiteral(" AND ")), m_orderBy,
           m_filter ? QString() : QStringLiteral(" LIMIT 1"));
}

// Stands on the first candidate that belongs to the walk and leaves it to the caller to fire the
// data change. With a filter, a candidate belongs when IndexOf knows its rowid, so callers run
// EnsureList beforehand.
bool TTable::RunSearch(QSqlQuery& query) {
  Run(query, "Searching table \"%1\"");
  bool found = false;
  while (!found && query.next()) {
    if (m_filter && IndexOf(query.value(0).toLongLong()) < 0) continue;
    StandOnFound(query);
    found = true;
  }
  // The statement is cached and will be bound again; finishing it also ends its read, which an
  // unfinished SELECT would keep open in SQLite.
  query.finish();
  return found;
}

// Looks for an exact match on the first n key fields. A null value here asks for rows where that
// field is null, whereas FindNearest and SetRange cut the key at it. A miss returns false without
// going to another row.
bool TTable::FindKey(const QVariantList& keyValues) {
  CheckBrowseMode();
  const TIndexDef* ix = CurrentIndex();
  if (!ix) throw EDbIndexNotFound(QStringLiteral("Table \"%1\" has no index to search by key.").arg(m_stored));
  const int n = int(keyValues.size());
  if (n < 1 || n > ix->fields.size())
    throw EDbError(QStringLiteral("A key search on table \"%1\" got %2 values; its index has %3 fields.")
                       .arg(m_stored)
                       .arg(n)
                       .arg(ix->fields.size()));
  QVariantList stored;
  quint64 nulls = 0;
  for (int i = 0; i < n; ++i) {
    stored << KeyStorage(m_keyFields[i], keyValues[i]);
    if (!stored.back().isValid()) nulls |= quint64(1) << i;
  }
  // The number of values has been checked by now, so a wrong count raises even when the view is
  // empty.
  if (m_viewEmpty) return false;
  if (m_filter) EnsureList();

  // Only the shape of the key decides the SQL: the count sits in the low 8 bits and the null mask
  // above it. Two values with the second null give 2 | (2 << 8) = 514. Index, range and filter are
  // not part of this number, so a cached statement fits only the view it was prepared for.
  const quint64 key = quint64(n) | (nulls << 8);
  auto it = m_findStatements.find(key);
  if (it == m_findStatements.end()) {
    QStringList where;
    for (int i = 0; i < n; ++i)
      where << ((nulls >> i) & 1 ? DbSql::Quote(m_def.fields[m_keyFields[i]].name) + QStringLiteral(" IS NULL")
                                 : KeySql(m_keyFields[i]) + QStringLiteral(" = ?"));
    auto query = std::make_unique<QSqlQuery>(m_db->Connection());
    query->setForwardOnly(true);
    if (!query->prepare(SearchSql(where)))
      DbSql::Raise(query->lastError(), QStringLiteral("Searching table \"%1\"").arg(m_stored), m_stored);
    it = m_findStatements.emplace(key, std::move(query)).first;
  }
  QSqlQuery& query = *it->second;
  int position = BindView(query);
  // A null became IS NULL and has no placeholder. For the key 7, null, 9 the 7 goes to the first
  // free position and the 9 to the very next one.
  for (int i = 0; i < n; ++i)
    if (stored[i].isValid()) Bind(query, position++, stored[i]);
  const bool found = RunSearch(query);
  if (found) FireDataChanged(-1);
  return found;
}

// Goes to the first row at or after the key in index order. When there is none it stands on the
// last row and returns false.
bool TTable::FindNearest(const QVariantList& keyValues) {
  CheckBrowseMode();
  const TIndexDef* ix = CurrentIndex();
  if (!ix) throw EDbIndexNotFound(QStringLiteral("Table \"%1\" has no index to search by key.").arg(m_stored));
  if (keyValues.size() > ix->fields.size())
    throw EDbError(QStringLiteral("A key search on table \"%1\" got %2 values; its index has %3 fields.")
                       .arg(m_stored)
                       .arg(keyValues.size())
                       .arg(ix->fields.size()));
  QVariantList stored;
  for (int i = 0; i < keyValues.size(); ++i) stored << KeyStorage(m_keyFields[i], keyValues[i]);
  stored = KeyPrefix(stored);
  // With no value given, or a null as the first one, there is no lower limit and the nearest row
  // is simply the first.
  if (stored.isEmpty()) {
    First();
    return m_hasRow;
  }
  bool found = false;
  if (!m_viewEmpty) {
    if (m_filter) EnsureList();
    const int n = int(stored.size());
    QStringList keys;
    for (int i = 0; i < n; ++i) keys << KeySql(m_keyFields[i]);
    // In a descending index the rows that follow have lower keys, so the comparison turns round:
    // seeking 50 among 90, 60, 40 must find 40, the first row with a key <= 50.
    const QString from = DbSql::KeyComparison(keys, ix->descending ? QStringLiteral("<=") : QStringLiteral(">="));
    QSqlQuery& query = Prepared(m_viewStatements, SearchSql({from}));
    int position = BindView(query);
    for (const QVariant& v : stored) Bind(query, position++, v);
    found = RunSearch(query);
  }
  // An empty view comes here too, since found was never set.
  if (!found) {
    Last();
    return false;
  }
  FireDataChanged(-1);
  return true;
}

// Searches by any fields, indexed or not, and finds the first match in the current order. Each
// field adds one condition and its parameters together, which keeps the list in step with the
// placeholders.
bool TTable::Locate(const QStringList& fieldNames, const QVariantList& values, TLocateOptions options) {
  CheckBrowseMode();
  if (fieldNames.isEmpty() || fieldNames.size() != values.size())
    throw EDbError(QStringLiteral("A search on table \"%1\" needs one value for each of its %2 fields.")
                       .arg(m_stored)
                       .arg(fieldNames.size()));
  QStringList where;
  QVariantList parameters;
  for (int i = 0; i < fieldNames.size(); ++i) {
    const TField& field = FieldByName(fieldNames[i]);
    const QString column = DbSql::Quote(field.FieldName());
    const QVariant stored = DbValue::ToStorage(field.DataType(), values[i], field.FieldName(), m_stored);
    const QString collate =
        options.caseInsensitive && IsText(field.DataType()) ? QStringLiteral(" COLLATE NOCASE") : QString();
    // In SQL a comparison with NULL is never true, so a null has to be asked for with IS NULL.
    if (!stored.isValid()) {
      where << column + QStringLiteral(" IS NULL");
    } else if (options.partialKey && IsText(field.DataType())) {
      where << QStringLiteral("substr(%1, 1, ?)%2 = ?").arg(column, collate);
      // Two parameters, in the order of the placeholders: the length, then the text. "Sm" compares
      // the first 2 characters, so "Smith" matches; % and _ have no special meaning, as they would
      // with LIKE.
      parameters << DbValue::CharCount(stored.toString()) << stored;
    } else {
      where << column + collate + QStringLiteral(" = ?");
      parameters << stored;
    }
  }
  if (m_viewEmpty) return false;
  if (m_filter) EnsureList();
  // Values are bound and not written into the SQL, so repeated searches on the same fields yield
  // the same text and can share one prepared statement.
  QSqlQuery& query = Prepared(m_viewStatements, SearchSql(where));
  int position = BindView(query);
  for (const QVariant& v : parameters) Bind(query, position++, v);
  const bool found = RunSearch(query);
  if (found) FireDataChanged(-1);
  return found;
}

void TTable::SetRange(const QVariantList& low, const QVariantList& high) {
  CheckBrowseMode();
  const TIndexDef* ix = CurrentIndex();
  if (!ix) throw EDbIndexNotFound(QStringLiteral("Table \"%1\" has no index to set a range on.").arg(m_stored));
  if (low.size() > ix->fields.size() || high.size() > ix->fields.size())
    throw EDbError(QStringLiteral("A range on table \"%1\" got more values than its index has fields (%2).")
                       .arg(m_stored)
                       .arg(ix->fields.size()));
  // Both bounds are converted before either is stored, so a value that is refused leaves the
  // former range in place. They may differ in length, and each is cut at its own first null.
  QVariantList lowStored, highStored;
  for (int i = 0; i < low.size(); ++i) lowStored << KeyStorage(m_keyFields[i], low[i]);
  for (int i = 0; i < high.size(); ++i) highStored << KeyStorage(m_keyFields[i], high[i]);
  m_rangeLow = KeyPrefix(lowStored);
  m_rangeHigh = KeyPrefix(highStored);
  m_hasRange = true;
  BuildView();
  First();
  FireViewChanged();
}

void TTable::CancelRange() {
  // Without a range nothing happens at all: no browse check, no move to the first row, no event.
  if (!m_hasRange) return;
  CheckBrowseMode();
  m_hasRange = false;
  m_rangeLow.clear();
  m_rangeHigh.clear();
  BuildView();
  First();
  FireViewChanged();
}

// An empty function takes the filter off. On a closed cursor it is only stored, as there is no
// view to rebuild.
void TTable::SetFilter(std::function<bool(TTable&)> accept) {
  if (!Active()) {
    m_filter = std::move(accept);
    return;
  }
  CheckBrowseMode();
  m_filter = std::move(accept);
  // The statements differ with and without a filter (a filtered search reads every candidate).
  BuildView();
  First();
  FireViewChanged();
}

bool TTable::GotoBookmark(const TBookmark& bookmark) {
  CheckBrowseMode();
  if (!bookmark.valid) return false;
  SyncExternal();
  EnsureList();
  // The bookmark holds a rowid, not a position, so it still fits after a change of order. A row
  // that is outside the present walk is not found.
  const int position = IndexOf(bookmark.rowId);
  if (position < 0) return false;
  MoveToPosition(position);
  m_eof = m_bof = false;
  FireDataChanged(-1);
  // The row actually reached is compared with the bookmark, so true means the cursor stands on
  // that very row and not merely at its position.
  return m_hasRow && m_rowId == bookmark.rowId;
}

// Asks only for an open cursor and does not move it, so unlike GotoBookmark it involves no browse
// check.
bool TTable::BookmarkValid(const TBookmark& bookmark) {
  CheckActive();
  if (!bookmark.valid) return false;
  EnsureList();
  return IndexOf(bookmark.rowId) >= 0;
}

// --- Master-detail --------------------------------------------------------------------------

void TTable::SetMasterLink(TTable* master, const QStringList& masterFields, const QStringList& detailFields) {
  // The arguments are checked before the old link is touched, so a refused call leaves that link
  // working.
  if (!master || master == this || masterFields.isEmpty() || masterFields.size() != detailFields.size())
    throw EDbError(QStringLiteral("The master link of table \"%1\" needs another table and as many master fields as "
                                  "detail fields.")
                       .arg(OwnerName()));
  // Called only for the exception an unknown field raises. A closed table skips this, and a wrong
  // name then shows when ReadMasterValues looks it up.
  if (Active())
    for (const QString& name : detailFields) FieldByName(name);
  // The master holds plain pointers to its details. The old entry goes first, or linking again to
  // the same master would list this table twice.
  if (m_master) std::erase(m_master->m_details, this);
  m_master = master;
  m_master->m_details.push_back(this);
  m_masterFields = masterFields;
  m_detailFields = detailFields;
  m_masterHasValues = false;
  m_masterValues.clear();
  if (Active()) {
    CheckBrowseMode();
    // The master values must be current before BuildView, which sets up the view for them;
    // MasterChanged keeps the same order.
    m_masterHasValues = ReadMasterValues(m_masterValues);
    BuildView();
    First();
    FireViewChanged();
  }
}

// Drops the link on both sides before rebuilding, so that the new view no longer depends on a
// master.
void TTable::ClearMasterLink() {
  if (!m_master) return;
  std::erase(m_master->m_details, this);
  m_master = nullptr;
  m_masterFields.clear();
  m_detailFields.clear();
  m_masterValues.clear();
  m_masterHasValues = false;
  if (Active()) {
    CheckBrowseMode();
    BuildView();
    First();
    FireViewChanged();
  }
}

// Collects the master's link values in the stored form of the detail fields, so that they compare
// with this table's columns even when the two types differ. False means no detail row can belong:
// there is no master, it is closed or has no row, or a link value is null. The list may then hold
// the values read before the null, so callers go by the result.
bool TTable::ReadMasterValues(QVariantList& values) const {
  values.clear();
  if (!m_master || !m_master->Active() || !m_master->m_hasRow) return false;
  for (int i = 0; i < m_masterFields.size(); ++i) {
    const TField* from =
        m_master->m_fields.empty() ? nullptr : const_cast<TTable*>(m_master)->FindField(m_masterFields[i]);
    if (!from)
      throw EDbFieldNotFound(
          QStringLiteral("Field \"%1\" not found in table \"%2\".").arg(m_masterFields[i], m_master->OwnerName()));
    const TField* to = const_cast<TTable*>(this)->FindField(m_detailFields[i]);
    if (!to)
      throw EDbFieldNotFound(
          QStringLiteral("Field \"%1\" not found in table \"%2\".").arg(m_detailFields[i], OwnerName()));
    const QVariant v = DbValue::ToStorage(to->DataType(), from->Value(), to->FieldName(), m_stored);
    if (!v.isValid()) return false;
    values << v;
  }
  return true;
}

void TTable::MasterChanged() {
  if (!Active()) return;
  QVariantList values;
  const bool has = ReadMasterValues(values);
  // Moving between two master rows with the same link values, say two orders of customer 12,
  // changes nothing here: the detail keeps its row, and the browse check below is not reached.
  if (has == m_masterHasValues && values == m_masterValues) return;
  CheckBrowseMode();
  m_masterHasValues = has;
  m_masterValues = values;
  BuildView();
  First();
  FireViewChanged();
}

// Reads one field of the row with the given key while the cursor keeps its place: StandOnFound is
// not called and no event is fired. Nulls match as in FindKey. The text is written only when a row
// is found.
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
  // The null mask has 32 bits in the shape below; a longer key would run into the field number.
  if (n > 32) throw EDbError(QStringLiteral("A key search on table \"%1\" got too many values.").arg(m_stored));
  QVariantList stored;
  quint64 nulls = 0;
  for (int i = 0; i < n; ++i) {
    stored << KeyStorage(m_keyFields[i], keyValues[i]);
    if (!stored.back().isValid()) nulls |= quint64(1) << i;
  }
  if (m_viewEmpty) return false;
  if (m_filter) EnsureList();
  // Bit 0 tells whether there is a filter, bits 1 to 7 hold the count, bits 8 to 39 the null mask,
  // and the field number starts at bit 40. Field 3 looked up by two values with the second null
  // and no filter gives (3 << 40) | 512 | 4.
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
    // With a native SQLite handle the statement is stepped directly; otherwise a QSqlQuery does
    // the same work in the else branch below.
    made->connection = DbNative::Connection(m_db->Connection());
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
      // The look-up in the map has already made an empty slot. It is removed again, and as the
      // reference points into it, nothing may use it from here on.
      m_lookupStatements.erase(shape);
      throw;
    }
    statement = std::move(made);
  }
  bool found = false;
  if (sqlite3_stmt* native = statement->native) {
    int position = 1, result = SQLITE_OK;
    // The view's values come first because its condition was put in front of the key's. SQLite
    // counts parameters from 1.
    for (const QVariant& v : m_viewValues)
      if (result == SQLITE_OK) result = DbNative::Bind(native, position++, v);
    for (const QVariant& v : stored)
      if (v.isValid() && result == SQLITE_OK) result = DbNative::Bind(native, position++, v);
    // SQLITE_OK means keep going: a row sets it back so that a filtered-out candidate leads to the
    // next step, and a hit sets SQLITE_DONE to leave. Any other value afterwards is an error,
    // including a failed bind, which skips the loop.
    while (result == SQLITE_OK) {
      result = sqlite3_step(native);
      if (result != SQLITE_ROW) break;
      result = SQLITE_OK;
      if (m_filter && IndexOf(sqlite3_column_int64(native, 0)) < 0) continue;
      text = DbValue::AsString(type, DbNative::Column(native, 1));
      found = true;
      result = SQLITE_DONE;
    }
    if (result != SQLITE_DONE) {
      // The error is taken before another call on the connection can replace it, and the reset
      // comes before Raise, so the cached statement is ready for its next use.
      const QSqlError error = DbNative::Error(statement->connection);
      sqlite3_reset(native);
      DbSql::Raise(error, QStringLiteral("Searching table \"%1\"").arg(m_stored), m_stored);
    }
    // After a hit the statement is still in the middle of its rows; it must be reset before it can
    // be bound again, and until then it keeps its read open.
    sqlite3_reset(native);
  } else {
    QSqlQuery& query = *statement->query;
    int position = BindView(query);
    for (const QVariant& v : stored)
      if (v.isValid()) Bind(query, position++, v);
    Run(query, "Searching table \"%1\"");
    while (!found && query.next()) {
      if (m_filter && IndexOf(query.value(0).toLongLong()) < 0) continue;
      // QSqlQuery can return a null as a variant that has a type and counts as valid, so it is
      // turned into the invalid one that stands for null here.
      const QVariant v = query.value(1);
      text = DbValue::AsString(type, v.isNull() ? QVariant() : v);
      found = true;
    }
    query.finish();
  }
  return found;
}
