/*
 * Opens and closes a cursor over one table, holds its current row's values and writes that row
 * back through prepared statements. Open builds the field objects and the view and stands on the
 * first row; Insert, Append and Edit then move m_state to a state in which SetStoredValue accepts
 * values and marks them in m_modified. Post runs hooks and rules, then PostInsert or PostEdit
 * writes the row, while Cancel goes back to what was saved at the start. Writes raise the table's
 * change counter, which makes the kept row list stale unless its stamp is moved along.
 */
#include "platform/db/Table.h"

#include <QDateTime>
#include <QSqlDriver>
#include <QSqlError>
#include <algorithm>
#include <atomic>

#include "platform/db/DbErrors.h"
#include "platform/db/DbNative.h"
#include "platform/db/DbSql.h"
#include "platform/db/DbValue.h"
#include "platform/db/TableRules.h"

// Sql prepared on the table's connection into Made, or taken from the statements that closed
// cursors gave back to the database.
void TTable::PrepareInto(TStatement& made, const QString& sql, const char* what) {
  // The caller must have set made.connection already, since a statement not found among the
  // returned ones is prepared on it.
  made.native = m_db->TakeStatement(sql);
  if (!made.native) made.native = DbNative::Prepare(made.connection, sql, what, m_stored);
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
  // A copy of the list is walked, so that a detail can be taken off m_details while its link is
  // cleared.
  for (TTable* detail : std::vector<TTable*>(m_details)) detail->ClearMasterLink();
  if (m_db) m_db->Detach(this);
}

void TTable::DatabaseClosing() {
  try {
    Close();
  } catch (...) {
  }
  // Close returns at once for a cursor that is not open, so the statements are released here in
  // any case. With m_db null afterwards, Open refuses and the destructor skips Detach.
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
  // Field objects are rebuilt only when the table or its definition differs from the last opening.
  // Otherwise they are kept across Close and Open, and pointers held by callers stay good.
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
  // The count goes up just before the state becomes Browse, and nothing between them can throw.
  // Close, which acts only on an active cursor, therefore always takes back exactly one.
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
    // A range does not survive reopening, whereas the index name and the master link do.
    m_hasRange = false;
    if (m_master) m_masterHasValues = ReadMasterValues(m_masterValues);
    BuildView();
    m_hasRow = false;
    First();
  } catch (...) {
    // Without this a failed opening would leave the cursor active and the count of open cursors
    // one too high.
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
  // The serial moves whenever the list changes, so that what was read against the old list can be
  // told apart from the new one.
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
  // The hooks fire last, when the cursor is already inactive and its values are cleared, so a
  // listener sees the closed state.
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
  // Back to unknown: the table may have gained or lost a column default by the next opening, so
  // the first insert asks again.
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
  // A cursor that was never opened has no fields, and is reported as not open rather than as
  // lacking this field. After a Close the fields remain and can still be found.
  if (m_fields.empty()) CheckActive();
  throw EDbFieldNotFound(QStringLiteral("Field \"%1\" not found in table \"%2\".").arg(name, OwnerName()));
}

const QVariant& TTable::StoredValue(int index) const {
  // While a filter judges a candidate row, m_filterRow points to that row's values, so the same
  // field objects read the candidate instead of the current row.
  return m_filterRow ? (*m_filterRow)[index] : m_values[index];
}

void TTable::SetStoredValue(int index, QVariant stored) {
  if (m_state != TDataSetState::Edit && m_state != TDataSetState::Insert && m_state != TDataSetState::Append)
    throw EDbInvalidState(QStringLiteral("Table \"%1\" is not in edit or insert mode: field \"%2\" cannot be set.")
                              .arg(OwnerName(), m_def.fields[index].name));
  m_values[index] = std::move(stored);
  // The mark is set even when the new value equals the old one, so PostEdit writes the column in
  // either case.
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
  // Only a statement that prepared successfully enters the cache. The map holds pointers, so the
  // returned reference stays good when later entries make it rehash.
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
    // A typed null from the driver becomes an invalid QVariant, the one form of null that
    // ValidateRow and PostInsert test for with isValid.
    out[i] = v.isNull() ? QVariant() : std::move(v);
  }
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
  // Taken after the Post above, so cancelling the new row returns to the row just posted. If that
  // Post throws, the earlier row is still being edited and no new one is started.
  m_savedHasRow = m_hasRow;
  m_savedRowId = m_rowId;
  // Most fields of a row posted before were left empty: only the others need clearing.
  for (QVariant& value : m_values)
    if (value.isValid()) value = QVariant();
  std::fill(m_modified.begin(), m_modified.end(), 0);
  // The state changes before the hook and the rules run, because SetStoredValue refuses values in
  // Browse. Rules run after the hook, so a value they set replaces the hook's.
  m_state = state;
  if (m_master && m_masterHasValues) {
    for (int i = 0; i < m_detailFields.size(); ++i) {
      const int field = FieldByName(m_detailFields[i]).Index();
      // The link values go in before OnNewRecord, so its handlers can already read which master
      // row the new row belongs to.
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
  // Saved after the reload, so Cancel restores the row as stored when editing began, not as it was
  // when the cursor arrived.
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
    // The row stood on before the insert may have been deleted meanwhile; its position is then
    // unknown and ResolvePosition looks for another place to stand.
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
    // An edit checks just the fields it changed, so an old value that breaks a limit does not
    // block a change elsewhere in the row. An insert checks them all.
    if (!allFields && !m_modified[i]) continue;
    const TFieldDef& f = m_def.fields[int(i)];
    const QVariant& v = m_values[i];
    if (!v.isValid()) {
      // An empty auto-increment field passes even when required, because its number is given by
      // the insert itself.
      if (f.required && f.type != TFieldType::AutoInc)
        throw EDbFieldRequired(QStringLiteral("Field \"%1\" of table \"%2\" must have a value.").arg(f.name, m_stored));
      continue;
    }
    if (f.type == TFieldType::Alpha) {
      const QString text = v.toString();
      // QString::size counts UTF-16 units, which are never fewer than the characters, so the
      // slower count runs only when the units exceed the limit. A text of 4 units in a field of
      // size 3 passes if CharCount gives 3.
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
  // Hook and rules run before validation, so they can still fill required fields. If anything
  // throws up to the write, m_state and the marks stay as they are, and the caller can correct the
  // row and post again or cancel.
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
  // Asked once and kept until ReleaseStatements. Only whether the table has any default counts,
  // not which column has it.
  if (m_hasDefaults < 0) {
    // Kept prepared by the database: a read opens its staging tables anew each time.
    m_hasDefaults =
        m_db->ScalarValue(QStringLiteral("SELECT count(*) FROM pragma_table_info(?) WHERE dflt_value IS NOT NULL"),
                          {m_stored}, QStringLiteral("Reading the columns of table \"%1\"").arg(m_stored))
                    .toLongLong() > 0
            ? 1
            : 0;
  }
  // One character per field names the columns given, and this text is the key of the cached
  // statement. With four fields, the first an empty auto-increment one and values in the second
  // and fourth, it is "0101" and two values are bound. With a column default in the table it is
  // "0111", and the third is bound as an explicit null.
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
    made->connection = DbNative::Connection(m_db->Connection());
    if (made->connection) {
      try {
        PrepareInto(*made, sql, "Adding a row to table \"%1\"");
      } catch (...) {
        // The lookup above has already made an empty entry for this key; it is taken out again
        // when preparing fails.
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
    // Native parameters count from 1, those of QSqlQuery below from 0. Every column marked '1' is
    // bound on each run, so no value of the previous row is left in the cached statement.
    int position = 1, result = SQLITE_OK;
    for (size_t i = 0; i < m_fields.size() && result == SQLITE_OK; ++i)
      if (m_insertKey[i] == '1') result = DbNative::Bind(native, position++, m_values[i]);
    if (result == SQLITE_OK) result = sqlite3_step(native);
    if (result != SQLITE_DONE) {
      const QSqlError error = DbNative::Error(statement->connection);
      // The statement stays cached after a failure, and SQLite accepts new bindings only once it
      // has been reset. The error is read first.
      sqlite3_reset(native);
      DbSql::Raise(error, QStringLiteral("Adding a row to table \"%1\"").arg(m_stored), m_stored, &m_def);
    }
    // Read straight after the step, since the next insert on this connection would replace it.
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
  // Where the new row falls in the walk is not worked out here; it is left to be found when a
  // position is needed.
  m_positionKnown = false;
  m_eof = m_bof = false;
}

void TTable::PostEdit() {
  ValidateRow(false);
  if (!Modified()) return;
  // A row stood on at an end found by itself keeps its place in the walk as read before the edit.
  if (m_unlistedEnd && !ListFresh() && m_unlistedStamp == CurrentStamp()) BuildList();
  QStringList sets;
  for (size_t i = 0; i < m_fields.size(); ++i)
    if (m_modified[i]) sets << DbSql::Quote(m_def.fields[int(i)].name) + QStringLiteral(" = ?");
  // The text depends on the set of changed fields, so each combination gets its own cached
  // statement. With the second and fourth changed, positions 0 and 1 take their values and
  // position 2 the row id.
  QSqlQuery& query = Prepared(
      m_rowStatements,
      QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(DbSql::Quote(m_stored), sets.join(QStringLiteral(", "))));
  int position = 0;
  for (size_t i = 0; i < m_fields.size(); ++i)
    if (m_modified[i]) Bind(query, position++, m_values[i]);
  // This is the row id from before the edit, which still finds the row when the auto-increment
  // field itself was changed.
  query.bindValue(position, m_rowId);
  Run(query, "Changing a row of table \"%1\"");
  const int changed = query.numRowsAffected();
  query.finish();
  if (changed == 0)
    throw EDbRecordNotFound(
        QStringLiteral("The row of table \"%1\" being edited has been deleted by another user.").arg(m_stored));
  // The walk keeps its order: the edited row stays where it was until the cursor is refreshed.
  const bool fresh = ListFresh();
  // Freshness had to be read before this line, because raising the counter makes the list's stamp
  // out of date.
  m_tableState->changes++;
  const bool rowIdChanged =
      m_autoIncField >= 0 && m_modified[m_autoIncField] && m_values[m_autoIncField].toLongLong() != m_rowId;
  // The auto-increment field holds the row id, so changing it renames the row. The list still has
  // the old id; its stamp is left behind so that the list is read again.
  if (rowIdChanged) {
    m_rowId = m_values[m_autoIncField].toLongLong();
    m_positionKnown = false;
  } else if (fresh) {
    // Nor does the change of this row touch the rows read ahead of it.
    const bool aheadValid = AheadValid();
    // Moving the stamp along keeps the list fresh despite the raised counter, so it is not read
    // again and the row keeps its place even if its key changed.
    m_listStamp = CurrentStamp();
    if (aheadValid) m_aheadStamp = m_listStamp;
  }
}

void TTable::Delete() {
  CheckActive();
  // A row not yet posted is not in the table, so deleting it just gives it up. A pending edit is
  // dropped below, and then the stored row goes.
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
  // Used when the row is not in the walk, so that the cursor stays near where it stood.
  int next = m_position;
  if (position >= 0) {
    m_list.erase(m_list.begin() + position);
    ++m_listSerial;
    m_listIndexValid = false;
    m_listStamp = CurrentStamp();
    // After the erase the following row has this position. Of 5 rows, deleting position 2 leaves 4
    // and stands on 2, the former 3. Deleting position 4 gives 4 >= 4, so the cursor moves to 3
    // and Eof is set. Deleting the only row asks for position -1.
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
  // The number of values is checked before this, so a list that is too long leaves the cursor and
  // any pending edit untouched.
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
