#include "platform/db/Database.h"

#include <sqlite3.h>

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <QSqlError>
#include <QThread>
#include <QUrl>
#include <unistd.h>
#include <algorithm>

#include "platform/db/DbAliases.h"
#include "platform/db/DbErrors.h"
#include "platform/db/DbNative.h"
#include "platform/db/DbSchema.h"
#include "platform/db/DbSql.h"

namespace {

QAtomicInt g_connectionCounter;

// The folders of the open databases; the program's threads may each open some.
struct TOpenFolders {
  QMutex mutex;
  QStringList folders;
};
TOpenFolders& OpenFolderList() {
  static TOpenFolders list;
  return list;
}

TWritableProbe& WritableProbe() {
  static TWritableProbe probe;
  return probe;
}

QString Key(const QString& storedName) {
  return storedName.toLower();
}

}  // namespace

TWritableProbe SetWritableProbe(TWritableProbe probe) {
  return std::exchange(WritableProbe(), std::move(probe));
}

bool PathIsWritable(const QString& path) {
  if (WritableProbe()) return WritableProbe()(path);
  return ::access(QFile::encodeName(path).constData(), W_OK) == 0;
}

TDatabase::TDatabase(const QString& aliasOrFolder, bool durable)
    : m_folder(GetAliasPath(aliasOrFolder)), m_durable(durable) {
  if (QFileInfo(m_folder).isDir()) {
    const QString file = FileName();
    m_readOnly = !PathIsWritable(m_folder) || (QFileInfo::exists(file) && !PathIsWritable(file));
    if (m_readOnly && !QFileInfo::exists(file))
      throw EDbReadOnly(QStringLiteral("The data folder %1 is read-only and holds no tables, so it cannot be opened.")
                            .arg(QDir::toNativeSeparators(m_folder)));
  } else if (!QDir().mkpath(m_folder)) {
    throw EDbError(QStringLiteral("Cannot create the database folder %1.").arg(QDir::toNativeSeparators(m_folder)));
  }
  OpenConnection();
  const QMutexLocker lock(&OpenFolderList().mutex);
  OpenFolderList().folders << m_folder;
}

QStringList TDatabase::OpenFolders() {
  const QMutexLocker lock(&OpenFolderList().mutex);
  return OpenFolderList().folders;
}

void TDatabase::CheckWritable() const {
  if (m_readOnly) throw EDbReadOnly(ReadOnlyText());
}

QString TDatabase::ReadOnlyText() const {
  return QStringLiteral("The data folder %1 is read-only; nothing can be changed there.")
      .arg(QDir::toNativeSeparators(m_folder));
}

TDatabase::TDatabase(TMemory) : m_durable(false) {
  static QAtomicInt counter;
  // A name of its own in a cache that every connection of the process can open.
  m_memoryName = QStringLiteral("file:tw-memory-%1-%2?mode=memory&cache=shared")
                     .arg(QCoreApplication::applicationPid())
                     .arg(counter.fetchAndAddRelaxed(1));
  OpenConnection();
}

std::unique_ptr<TDatabase> TDatabase::InMemory() {
  return std::unique_ptr<TDatabase>(new TDatabase(TMemory{}));
}

TDatabase::~TDatabase() {
  for (TDbUser* user : QList<TDbUser*>(m_users)) user->DatabaseClosing();
  m_users.clear();
  CloseConnection();
  if (m_memoryName.isEmpty()) {
    const QMutexLocker lock(&OpenFolderList().mutex);
    OpenFolderList().folders.removeOne(m_folder);
  }
}

QString TDatabase::FileName() const {
  if (!m_memoryName.isEmpty()) return m_memoryName;
  return m_folder + QStringLiteral("/tables.sqlite");
}

void TDatabase::OpenConnection() {
  // Connection names are shared by everything in the process that uses Qt Sql, also by a copy
  // of this engine inside a library loaded at run time: the address keeps them apart.
  m_connectionName = QStringLiteral("tw_db_%1_%2")
                         .arg(g_connectionCounter.fetchAndAddRelaxed(1))
                         .arg(reinterpret_cast<quintptr>(this), 0, 16);
  m_connection = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
  // Long enough to outwait another program's largest write (a whole report read).
  // File names given as URIs (a database in memory) are taken as such, also when attached;
  // a folder path, always absolute, is never one.
  QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=30000;QSQLITE_OPEN_URI");
  if (m_readOnly) {
    // The shared-memory file of WAL cannot be made in a folder that may not be written: the
    // file is then read as one that nobody changes, without it.
    const bool noSharedMemory =
        !PathIsWritable(m_folder) && !QFileInfo::exists(FileName() + QStringLiteral("-shm"));
    QUrl uri = QUrl::fromLocalFile(FileName());
    uri.setQuery(noSharedMemory ? QStringLiteral("mode=ro&immutable=1") : QStringLiteral("mode=ro"));
    m_connection.setDatabaseName(uri.toString(QUrl::FullyEncoded));
    options += QStringLiteral(";QSQLITE_OPEN_READONLY");
  } else {
    m_connection.setDatabaseName(FileName());
  }
  m_connection.setConnectOptions(options);
  if (!m_connection.open()) {
    const QString error = m_connection.lastError().text();
    CloseConnection();
    throw EDbSqlError(
        QStringLiteral("Cannot open the database %1: %2").arg(QDir::toNativeSeparators(FileName()), error));
  }
  try {
    // Before the first write: making the file and its metadata would wait for the disk.
    // A durable database has every commit on disk before the commit returns,
    // whatever the engine's build takes as its default (in WAL mode, NORMAL
    // would leave the last commits to the next checkpoint).
    if (!m_readOnly)
      Exec(m_durable ? QStringLiteral("PRAGMA synchronous = FULL") : QStringLiteral("PRAGMA synchronous = OFF"), {},
           QStringLiteral("Opening the database"));
    if (m_memoryName.isEmpty() && !m_readOnly) {
      QSqlQuery wal = SetWalMode();
      if (!wal.next() || wal.value(0).toString().compare(QStringLiteral("wal"), Qt::CaseInsensitive) != 0)
        throw EDbSqlError(QStringLiteral("The database %1 cannot be shared: WAL mode was refused.")
                              .arg(QDir::toNativeSeparators(FileName())));
      wal.finish();
    }
    // Room for the indexes of a large report table, so that a long import does not read
    // its pages back from the file over and over.
    Exec(QStringLiteral("PRAGMA cache_size = -16384"), {}, QStringLiteral("Opening the database"));
    if (!m_readOnly) DbSchema::EnsureMetadata(*this);
  } catch (...) {
    CloseConnection();
    throw;
  }
}

QSqlQuery TDatabase::SetWalMode() {
  // A new file is switched to WAL by whichever program opens it first; one that comes at that very
  // moment is told "database is locked" at once, without the busy timeout, and tries again.
  QElapsedTimer waited;
  waited.start();
  for (;;) {
    QSqlQuery query(m_connection);
    query.setForwardOnly(true);
    if (query.exec(QStringLiteral("PRAGMA journal_mode=WAL"))) return query;
    const int code = query.lastError().nativeErrorCode().toInt() & 0xFF;
    const bool busy = code == 5 || code == 6;  // SQLITE_BUSY, SQLITE_LOCKED
    if (!busy || waited.hasExpired(30000)) DbSql::Raise(query.lastError(), QStringLiteral("Opening the database"));
    QThread::msleep(5);
  }
}

void TDatabase::CloseConnection() {
  m_dataVersionQuery.reset();
  m_kept.clear();
  for (const auto& spare : m_spare) sqlite3_finalize(spare.second);
  m_spare.clear();
  if (m_connection.isOpen() && m_transactionDepth > 0) {
    QSqlQuery(QStringLiteral("ROLLBACK"), m_connection);
    m_transactionDepth = 0;
  }
  m_attached.clear();
  m_connection.close();
  m_connection = QSqlDatabase();
  if (!m_connectionName.isEmpty()) QSqlDatabase::removeDatabase(m_connectionName);
  m_connectionName.clear();
}

QSqlQuery TDatabase::Exec(const QString& sql, const QVariantList& values, const QString& what, const QString& table,
                          const TTableDef* def) {
  QSqlQuery query(m_connection);
  query.setForwardOnly(true);
  if (!query.prepare(sql)) RaiseFor(query.lastError(), what, table, def);
  for (int i = 0; i < values.size(); ++i) query.bindValue(i, values[i]);
  if (!query.exec()) RaiseFor(query.lastError(), what, table, def);
  return query;
}

void TDatabase::RaiseFor(const QSqlError& error, const QString& what, const QString& table,
                         const TTableDef* def) const {
  if (m_readOnly && DbSql::IsReadOnlyError(error)) throw EDbReadOnly(ReadOnlyText());
  DbSql::Raise(error, what, table, def);
}

QSqlQuery& TDatabase::Kept(const QString& sql, const QString& what) const {
  auto it = m_kept.find(sql);
  if (it != m_kept.end()) return *it->second;
  // Bounded: free SQL of ever new texts must not grow the store without end.
  constexpr size_t kMaxKept = 64;
  if (m_kept.size() >= kMaxKept) m_kept.clear();
  auto query = std::make_unique<QSqlQuery>(m_connection);
  query->setForwardOnly(true);
  if (!query->prepare(sql)) RaiseFor(query->lastError(), what, {}, nullptr);
  return *m_kept.emplace(sql, std::move(query)).first->second;
}

sqlite3_stmt* TDatabase::TakeStatement(const QString& sql) {
  for (auto it = m_spare.begin(); it != m_spare.end(); ++it) {
    if (it->first != sql) continue;
    sqlite3_stmt* statement = it->second;
    m_spare.erase(it);
    return statement;
  }
  return nullptr;
}

void TDatabase::KeepStatement(const QString& sql, sqlite3_stmt* statement) {
  if (!statement) return;
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  m_spare.emplace_front(sql, statement);
  // A few tables' worth: the oldest go.
  constexpr size_t kMaxSpare = 32;
  while (m_spare.size() > kMaxSpare) {
    sqlite3_finalize(m_spare.back().second);
    m_spare.pop_back();
  }
}

QVariant TDatabase::ScalarValue(const QString& sql, const QVariantList& values, const QString& what) {
  QSqlQuery& query = Kept(sql, what);
  for (int i = 0; i < values.size(); ++i) query.bindValue(i, values[i]);
  if (!query.exec()) {
    const QSqlError error = query.lastError();
    query.finish();
    RaiseFor(error, what, {}, nullptr);
  }
  QVariant value;
  if (query.next()) value = query.value(0);
  query.finish();
  return value;
}

TDatabase::TTableState& TDatabase::TableState(const QString& storedName) {
  return m_tables[Key(storedName)];
}

void TDatabase::AnythingChanged() {
  ++m_globalStamp;
}

qint64 TDatabase::SchemaVersion() {
  return ScalarValue(QStringLiteral("PRAGMA schema_version"), {}, QStringLiteral("Reading the schema version"))
      .toLongLong();
}

qint64 TDatabase::DataVersion() {
  if (!m_dataVersionQuery) {
    m_dataVersionQuery = std::make_unique<QSqlQuery>(m_connection);
    m_dataVersionQuery->setForwardOnly(true);
    m_dataVersionQuery->prepare(QStringLiteral("PRAGMA data_version"));
  }
  if (!m_dataVersionQuery->exec())
    DbSql::Raise(m_dataVersionQuery->lastError(), QStringLiteral("Reading the data version"));
  const qint64 version = m_dataVersionQuery->next() ? m_dataVersionQuery->value(0).toLongLong() : 0;
  m_dataVersionQuery->finish();
  return version;
}

void TDatabase::SchemaChanged() {
  m_defs.clear();
  ++m_globalStamp;
}

QString TDatabase::FindTable(const QString& name) const {
  const QString stored = DbSql::StoredTableName(name);
  if (stored.isEmpty() || DbSql::IsReservedName(stored)) return {};
  const QString what = QStringLiteral("Looking up table \"%1\"").arg(name);
  QSqlQuery& query =
      Kept(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND lower(name) = lower(?)"), what);
  query.bindValue(0, stored);
  if (!query.exec()) {
    const QSqlError error = query.lastError();
    query.finish();
    DbSql::Raise(error, what);
  }
  QString found;
  // lower() folds ASCII only; a name differing in other letters is matched here.
  while (query.next()) {
    const QString candidate = query.value(0).toString();
    if (candidate == stored) {
      found = candidate;
      break;
    }
    if (candidate.compare(stored, Qt::CaseInsensitive) == 0) found = candidate;
  }
  query.finish();
  if (found.isEmpty()) {
    for (const QString& candidate : TableNames())
      if (candidate.compare(stored, Qt::CaseInsensitive) == 0) return candidate;
  }
  return found;
}

bool TDatabase::TableExists(const QString& name) const {
  return !FindTable(name).isEmpty();
}

QString TDatabase::RequireTable(const QString& name) const {
  const QString stored = FindTable(name);
  if (stored.isEmpty())
    throw EDbTableNotFound(
        QStringLiteral("Table \"%1\" does not exist in %2.").arg(name, QDir::toNativeSeparators(m_folder)));
  return stored;
}

QStringList TDatabase::TableNames() const {
  QSqlQuery query(m_connection);
  query.setForwardOnly(true);
  if (!query.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'")))
    DbSql::Raise(query.lastError(), QStringLiteral("Listing the tables"));
  QStringList names;
  while (query.next()) {
    const QString name = query.value(0).toString();
    if (!DbSql::IsReservedName(name)) names << name;
  }
  std::sort(names.begin(), names.end(),
            [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  return names;
}

const TTableDef& TDatabase::TableDefinition(const QString& name) {
  const QString stored = RequireTable(name);
  // Another connection (another program, or the table-definition library) may have changed a
  // definition since it was read. A database in memory is reached by this process alone, whose
  // definitions are written through its own connection (which forgets them then); a connection
  // that attached it can still make or drop its tables, which moves its schema version. Its data
  // version moves with every write transaction of such a connection, written there or not: the
  // data's, where staged rows are swapped in.
  const qint64 version = m_memoryName.isEmpty() ? DataVersion() : SchemaVersion();
  if (version != m_defsVersion) {
    m_defs.clear();
    m_defsVersion = version;
  }
  auto it = m_defs.find(Key(stored));
  if (it == m_defs.end()) it = m_defs.insert(Key(stored), DbSchema::Load(*this, stored));
  return *it;
}

void TDatabase::CheckNotOpen(const QString& storedName, const QString& what) const {
  const auto it = m_tables.find(Key(storedName));
  if (it != m_tables.end() && it->second.openCursors > 0)
    throw EDbTableBusy(QStringLiteral("Table \"%1\" is open and cannot be %2.").arg(storedName, what));
}

void TDatabase::EmptyTable(const QString& name) {
  const QString stored = RequireTable(name);
  Exec(QStringLiteral("DELETE FROM %1").arg(DbSql::Quote(stored)), {},
       QStringLiteral("Emptying table \"%1\"").arg(stored));
  TableChanged(stored);
}

void TDatabase::DeleteTable(const QString& name) {
  const QString stored = RequireTable(name);
  CheckNotOpen(stored, QStringLiteral("deleted"));
  TTransaction transaction(*this);
  Exec(QStringLiteral("DROP TABLE %1").arg(DbSql::Quote(stored)), {},
       QStringLiteral("Deleting table \"%1\"").arg(stored));
  DbSchema::Forget(*this, stored);
  transaction.Commit();
  TableChanged(stored);
  SchemaChanged();
}

void TDatabase::RenameTable(const QString& name, const QString& newName) {
  const QString stored = RequireTable(name);
  const QString target = DbSql::StoredTableName(newName);
  if (target.isEmpty() || DbSql::IsReservedName(target))
    throw EDbInvalidDefinition(QStringLiteral("\"%1\" cannot be a table name.").arg(newName));
  const QString existing = FindTable(target);
  if (!existing.isEmpty() && existing != stored)
    throw EDbTableExists(
        QStringLiteral("Table \"%1\" cannot be renamed to \"%2\": that table exists.").arg(stored, target));
  if (target == stored) return;
  CheckNotOpen(stored, QStringLiteral("renamed"));
  TTableDef def = TableDefinition(stored);
  TTransaction transaction(*this);
  DbSchema::DropIndexes(*this, stored, def);
  // A rename that only changes letter case goes through a name of our own: SQLite sees the
  // two spellings as one table.
  if (target.compare(stored, Qt::CaseInsensitive) == 0) {
    const QString step = QStringLiteral("__tw_rename");
    Exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(DbSql::Quote(stored), DbSql::Quote(step)), {},
         QStringLiteral("Renaming table \"%1\"").arg(stored));
    Exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(DbSql::Quote(step), DbSql::Quote(target)), {},
         QStringLiteral("Renaming table \"%1\"").arg(stored));
  } else {
    Exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(DbSql::Quote(stored), DbSql::Quote(target)), {},
         QStringLiteral("Renaming table \"%1\"").arg(stored));
  }
  DbSchema::Forget(*this, stored);
  def.name = target;
  DbSchema::Save(*this, target, def);
  DbSchema::CreateIndexes(*this, target, def);
  transaction.Commit();
  TableChanged(stored);
  TableChanged(target);
  SchemaChanged();
}

void TDatabase::CopyTable(const QString& name, TDatabase& target, const QString& targetName, TCopyMode mode) {
  const QString stored = RequireTable(name);
  TTableDef def = TableDefinition(stored);
  def.name = targetName;
  const QString targetStored = DbSql::StoredTableName(targetName);
  if (&target == this && targetStored.compare(stored, Qt::CaseInsensitive) == 0)
    throw EDbTableExists(QStringLiteral("Table \"%1\" cannot be copied onto itself.").arg(stored));
  const QString existing = target.FindTable(targetStored);
  if (!existing.isEmpty() && mode == TCopyMode::FailIfExists)
    throw EDbTableExists(
        QStringLiteral("Table \"%1\" cannot be copied to \"%2\": that table exists.").arg(stored, targetStored));

  bool hasAutoInc = false;
  QStringList columns;
  for (const TFieldDef& f : def.fields) {
    columns << f.name;
    hasAutoInc = hasAutoInc || f.type == TFieldType::AutoInc;
  }
  // Row ids travel with the rows, so that an auto-increment column keeps its numbers.
  const QString selectList = (hasAutoInc ? QString() : QStringLiteral("rowid, ")) + DbSql::QuoteList(columns);
  const QString insertList = (hasAutoInc ? QString() : QStringLiteral("rowid, ")) + DbSql::QuoteList(columns);
  const int width = int(columns.size()) + (hasAutoInc ? 0 : 1);
  const qint64 sequence = hasAutoInc ? DbSchema::Sequence(*this, stored) : 0;
  const QString what = QStringLiteral("Copying table \"%1\"").arg(stored);

  TTransaction transaction(target);
  if (!existing.isEmpty()) target.DeleteTable(existing);
  CreateTable(target, def);
  if (&target == this) {
    Exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4")
             .arg(DbSql::Quote(targetStored), insertList, selectList, DbSql::Quote(stored)),
         {}, what, targetStored, &def);
  } else if (const QString alias = target.AttachedAlias(*this); !alias.isEmpty()) {
    // SQLite copies the rows itself.
    target.Exec(QStringLiteral("INSERT INTO main.%1 (%2) SELECT %3 FROM %4.%5")
                    .arg(DbSql::Quote(targetStored), insertList, selectList, alias, DbSql::Quote(stored)),
                {}, what, targetStored, &def);
  } else {
    QSqlQuery read = Exec(QStringLiteral("SELECT %1 FROM %2").arg(selectList, DbSql::Quote(stored)), {}, what);
    QStringList marks;
    for (int i = 0; i < width; ++i) marks << QStringLiteral("?");
    QSqlQuery write(target.Connection());
    write.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(DbSql::Quote(targetStored), insertList, marks.join(u',')));
    while (read.next()) {
      for (int i = 0; i < width; ++i) write.bindValue(i, read.value(i));
      if (!write.exec()) DbSql::Raise(write.lastError(), what, targetStored, &def);
    }
  }
  if (hasAutoInc) DbSchema::RaiseSequence(target, targetStored, sequence);
  transaction.Commit();
  target.TableChanged(targetStored);
}

namespace {

// A native statement taken from its database's spares, or prepared anew, and given back to them.
struct TSpareStatement {
  TDatabase& db;
  QString sql;
  sqlite3_stmt* statement = nullptr;
  TSpareStatement(TDatabase& d, sqlite3* connection, const QString& s, const char* what, const QString& table)
      : db(d), sql(s), statement(db.TakeStatement(sql)) {
    if (!statement) statement = DbNative::Prepare(connection, sql, what, table);
  }
  ~TSpareStatement() { db.KeepStatement(sql, statement); }
  TSpareStatement(const TSpareStatement&) = delete;
  TSpareStatement& operator=(const TSpareStatement&) = delete;
};

// The rows of one database's table written into another's, a row at a time on SQLite directly,
// with both statements kept prepared: for the few rows of most reads this costs less than
// attaching the source, after which the target's connection prepares every statement it keeps
// anew. Each value goes over as it is stored, as INSERT ... SELECT takes it.
int CopyRowsNatively(TDatabase& source, sqlite3* from, const QString& stored, TDatabase& target, sqlite3* to,
                     const QString& targetStored, const TTableDef& targetDef, const QString& list, int width,
                     const QString& what) {
  QStringList marks;
  for (int i = 0; i < width; ++i) marks << QStringLiteral("?");
  const TSpareStatement read(source, from,
                             QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(list, DbSql::Quote(stored)),
                             "Reading \"%1\"", stored);
  const TSpareStatement write(
      target, to,
      QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(DbSql::Quote(targetStored), list, marks.join(u',')),
      "Adding rows to \"%1\"", targetStored);
  int added = 0;
  int step = SQLITE_ROW;
  while ((step = sqlite3_step(read.statement)) == SQLITE_ROW) {
    for (int i = 0; i < width; ++i) sqlite3_bind_value(write.statement, i + 1, sqlite3_column_value(read.statement, i));
    if (sqlite3_step(write.statement) != SQLITE_DONE) {
      const QSqlError error = DbNative::Error(to);
      sqlite3_reset(write.statement);
      DbSql::Raise(error, what, targetStored, &targetDef);
    }
    sqlite3_reset(write.statement);
    ++added;
  }
  if (step != SQLITE_DONE) DbSql::Raise(DbNative::Error(from), what);
  return added;
}

}  // namespace

int TDatabase::AppendRows(const QString& name, TDatabase& target, const QString& targetName, TRowIds rowIds) {
  const QString stored = RequireTable(name);
  const QString targetStored = target.RequireTable(targetName);
  const TTableDef sourceDef = TableDefinition(stored);
  const TTableDef targetDef = target.TableDefinition(targetStored);
  const bool keep = rowIds == TRowIds::Keep;
  // Looked up by name once each, not field by field: a wide table has a hundred and more.
  QSet<QString> sourceFields;
  sourceFields.reserve(sourceDef.fields.size());
  for (const TFieldDef& f : sourceDef.fields) sourceFields.insert(f.name.toCaseFolded());
  QStringList columns;
  for (const TFieldDef& f : targetDef.fields) {
    // The row id carries an auto-increment column's number.
    if (f.type == TFieldType::AutoInc) continue;
    if (sourceFields.contains(f.name.toCaseFolded())) columns << f.name;
  }
  const QString list = (keep ? QStringLiteral("rowid") : QString()) +
                       (keep && !columns.isEmpty() ? QStringLiteral(", ") : QString()) + DbSql::QuoteList(columns);
  const int width = int(columns.size()) + (keep ? 1 : 0);
  const QString what = QStringLiteral("Adding the rows of \"%1\" to \"%2\"").arg(stored, targetStored);
  int added = 0;
  TTransaction transaction(target);
  if (width == 0) {
    // Nothing to copy but the rows themselves.
    const qint64 rows = ScalarValue(QStringLiteral("SELECT count(*) FROM %1").arg(DbSql::Quote(stored)), {}, what)
                            .toLongLong();
    for (qint64 i = 0; i < rows; ++i)
      target.Exec(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(DbSql::Quote(targetStored)), {}, what,
                  targetStored, &targetDef);
    added = int(rows);
  } else if (&target == this || !target.AttachedAlias(*this).isEmpty()) {
    // SQLite copies the rows itself, with a statement kept prepared: the column list of a wide
    // table costs more to parse than a row costs to copy.
    const QString source = &target == this ? DbSql::Quote(stored)
                                           : target.AttachedAlias(*this) + u'.' + DbSql::Quote(stored);
    QSqlQuery& insert = target.Kept(QStringLiteral("INSERT INTO main.%1 (%2) SELECT %2 FROM %3 ORDER BY rowid")
                                        .arg(DbSql::Quote(targetStored), list, source),
                                    what);
    if (!insert.exec()) {
      const QSqlError error = insert.lastError();
      insert.finish();
      target.RaiseFor(error, what, targetStored, &targetDef);
    }
    added = insert.numRowsAffected();
    insert.finish();
  } else if (sqlite3* const from = DbNative::Connection(m_connection),
             *const to = DbNative::Connection(target.m_connection);
             from && to) {
    added = CopyRowsNatively(*this, from, stored, target, to, targetStored, targetDef, list, width, what);
  } else {
    QSqlQuery read = Exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(list, DbSql::Quote(stored)), {}, what);
    QStringList marks;
    for (int i = 0; i < width; ++i) marks << QStringLiteral("?");
    QSqlQuery write(target.Connection());
    if (!write.prepare(
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(DbSql::Quote(targetStored), list, marks.join(u','))))
      DbSql::Raise(write.lastError(), what, targetStored, &targetDef);
    while (read.next()) {
      for (int i = 0; i < width; ++i) write.bindValue(i, read.value(i));
      if (!write.exec()) DbSql::Raise(write.lastError(), what, targetStored, &targetDef);
      ++added;
    }
  }
  if (keep) {
    bool autoInc = false;
    for (const TFieldDef& f : targetDef.fields) autoInc = autoInc || f.type == TFieldType::AutoInc;
    if (autoInc) DbSchema::RaiseSequence(target, targetStored, DbSchema::Sequence(*this, stored));
  }
  transaction.Commit();
  target.TableChanged(targetStored);
  return added;
}

void TDatabase::StartTransaction(bool deferred) {
  // A deferred transaction may only read; one that writes is refused at its first write.
  if (!deferred) CheckWritable();
  if (m_transactionDepth == 0) ++m_transactionSerial;
  if (m_transactionDepth == 0)
    // Kept prepared, as every statement of a read that runs again at the next.
    ScalarValue(deferred ? QStringLiteral("BEGIN DEFERRED") : QStringLiteral("BEGIN IMMEDIATE"), {},
                QStringLiteral("Starting a transaction"));
  else
    Exec(QStringLiteral("SAVEPOINT tw_%1").arg(m_transactionDepth), {},
         QStringLiteral("Starting a nested transaction"));
  ++m_transactionDepth;
}

void TDatabase::Commit() {
  if (m_transactionDepth == 0) throw EDbInvalidState(QStringLiteral("Commit without a transaction."));
  if (m_transactionDepth == 1)
    ScalarValue(QStringLiteral("COMMIT"), {}, QStringLiteral("Committing a transaction"));
  else
    Exec(QStringLiteral("RELEASE SAVEPOINT tw_%1").arg(m_transactionDepth - 1), {},
         QStringLiteral("Committing a nested transaction"));
  --m_transactionDepth;
}

void TDatabase::Rollback() {
  if (m_transactionDepth == 0) throw EDbInvalidState(QStringLiteral("Rollback without a transaction."));
  // Whatever happens below, cursors must read again what they hold.
  SchemaChanged();
  if (m_transactionDepth == 1) {
    --m_transactionDepth;
    Exec(QStringLiteral("ROLLBACK"), {}, QStringLiteral("Rolling back a transaction"));
  } else {
    const QString name = QStringLiteral("tw_%1").arg(m_transactionDepth - 1);
    --m_transactionDepth;
    Exec(QStringLiteral("ROLLBACK TO SAVEPOINT %1").arg(name), {}, QStringLiteral("Rolling back a nested transaction"));
    Exec(QStringLiteral("RELEASE SAVEPOINT %1").arg(name), {}, QStringLiteral("Rolling back a nested transaction"));
  }
}

TTransaction::TTransaction(TDatabase& db, bool deferred) : m_db(db) {
  m_db.StartTransaction(deferred);
}

QString TDatabase::AttachDatabase(const TDatabase& source) {
  // Named after the source's own connection, which no other database of the process has: an
  // attachment kept from one use to the next is known for the same database's by its alias
  // alone, also where a closed database's place was taken by another.
  const QString alias = QStringLiteral("tw_attached_") + source.m_connectionName;
  const auto attached = m_attached.constFind(&source);
  if (attached != m_attached.cend() && *attached == alias) return alias;
  if (m_transactionDepth > 0)
    throw EDbInvalidState(QStringLiteral("The database %1 cannot be attached inside a transaction.")
                              .arg(QDir::toNativeSeparators(source.FileName())));
  if (attached != m_attached.cend()) DetachDatabase(source);
  Exec(QStringLiteral("ATTACH DATABASE ? AS %1").arg(alias), {source.FileName()},
       QStringLiteral("Attaching the database %1").arg(QDir::toNativeSeparators(source.FileName())));
  m_attached.insert(&source, alias);
  return alias;
}

void TDatabase::DetachDatabase(const TDatabase& source) {
  const QString alias = m_attached.take(&source);
  if (alias.isEmpty()) return;
  Exec(QStringLiteral("DETACH DATABASE %1").arg(alias), {},
       QStringLiteral("Detaching the database %1").arg(QDir::toNativeSeparators(source.FileName())));
}

QString TDatabase::AttachedAlias(const TDatabase& source) const {
  return m_attached.value(&source);
}

void TDatabase::SetCommitsSynced(bool synced) {
  // The engine takes the setting between transactions only; inside one, the
  // outer commit decides.
  if (!m_durable || m_readOnly || m_transactionDepth > 0) return;
  Exec(synced ? QStringLiteral("PRAGMA synchronous = FULL") : QStringLiteral("PRAGMA synchronous = NORMAL"), {},
       QStringLiteral("Setting how commits reach the disk"));
}

TUnsyncedCommits::~TUnsyncedCommits() {
  try {
    m_db.SetCommitsSynced(true);
  } catch (...) {
    // A connection that cannot take the setting is a broken one: its next statement says so.
  }
}

TDbAttachment::~TDbAttachment() {
  try {
    m_target.DetachDatabase(m_source);
  } catch (...) {
    // Left attached, it goes with the connection.
  }
}

TTransaction::~TTransaction() {
  if (!m_open) return;
  try {
    m_db.Rollback();
  } catch (...) {
    // A failed rollback leaves SQLite to undo the transaction when the connection closes.
  }
}

void TTransaction::Commit() {
  m_db.Commit();
  m_open = false;
}
