/*
 * Carries the storage driver's operations over to TDatabase and TTable: an open object file is one
 * TOdbBdeTable behind a handle, with a column per key field and a binary column for the streamed
 * object. Open has to run first, because it makes the connection the file operations work on and
 * settles the table kind, which in turn decides key checking and how the primary index is named.
 * Records are written through PostFields and SetFields, and searches take their values from
 * KeyValues. An object lock is a transaction on the shared connection, counted in m_locks so that
 * Close can commit what is left over before it drops the connection.
 */
#include "framework/OdbBde.h"

#include <QFileInfo>
#include <exception>

#include "framework/ObjPerst.h"
#include "platform/db/Database.h"
#include "platform/db/DbErrors.h"
#include "platform/db/TableDef.h"

namespace {

const QString kObjectColumn = QStringLiteral("Object");

class TBdeBookmark : public TOdbDriverBookmark {
public:
  explicit TBdeBookmark(TBookmark bookmark) : Bookmark(bookmark) {}
  TBookmark Bookmark;
};

// SQLite's words for a database another connection is writing.
bool IsLockConflict(const EDbError& error) {
  // The error is told apart by its message text, in any case: "database is locked" matches here,
  // and LockObject then answers false instead of raising.
  return error.Message().contains(QStringLiteral("locked"), Qt::CaseInsensitive) ||
         error.Message().contains(QStringLiteral("busy"), Qt::CaseInsensitive);
}

}  // namespace

// --- TOdbBdeTable ---

TOdbBdeTable::TOdbBdeTable(TDatabase& db, const QString& tableName, TBdeTableKind kind, bool exclusive)
    : TTable(db, tableName), m_kind(kind), m_exclusive(exclusive) {}

TOdbBdeTable::~TOdbBdeTable() = default;

// --- TBdeOdbDriver ---

const TOdbDriverClass& TBdeOdbDriver::DriverClass() {
  // A function-local static, so the reference handed out stays valid for the registry and for
  // databases made from it.
  static const TOdbDriverClass driverClass{"TBdeOdbDriver", &TOdbDriver::New<TBdeOdbDriver>};
  return driverClass;
}

void RegisterBdeOdbDriver() {
  // The lookup makes a second call do nothing.
  if (!FindOdbDriver(QStringLiteral("BDE"))) RegisterOdbDriver(TBdeOdbDriver::DriverClass(), QStringLiteral("BDE"));
}

TBdeOdbDriver::TBdeOdbDriver(const QString& databaseName) : TOdbDriver(databaseName) {}

TBdeOdbDriver::~TBdeOdbDriver() {
  // The tables go before the connection they were made on.
  try {
    Close();
  } catch (const std::exception&) {
  }
}

TOdbBdeTable& TBdeOdbDriver::Table(int32_t handle) const {
  // The cast holds because OpenFile enters only TOdbBdeTable objects in the handle table. An
  // unknown handle raises in HandleTable before the cast is reached.
  return static_cast<TOdbBdeTable&>(HandleTable(handle));
}

QString TBdeOdbDriver::DatabaseType() const {
  return QStringLiteral("STANDARD");
}

QString TBdeOdbDriver::DefaultDriver() const {
  return QStringLiteral("PARADOX");
}

bool TBdeOdbDriver::CheckKeysOnInsert() {
  // True makes the object file look for duplicate keys itself before it writes. For the other
  // kinds no such check comes first, and uniqueness rests on the unique flag that TableDefOf gives
  // the indexes.
  return m_tableKind == TBdeTableKind::DBase;
}

bool TBdeOdbDriver::CheckKeysOnUpdate() {
  return m_tableKind == TBdeTableKind::DBase;
}

void TBdeOdbDriver::StartTransaction() {
  if (!m_db) OdbError<EOdbDatabaseNotOpened>();
  // Transactions started here are not counted in m_locks, so Close does not commit them; the
  // caller has to end them with Commit or Rollback.
  m_db->StartTransaction();
}

void TBdeOdbDriver::Commit() {
  if (!m_db) OdbError<EOdbDatabaseNotOpened>();
  m_db->Commit();
}

void TBdeOdbDriver::Rollback() {
  if (!m_db) OdbError<EOdbDatabaseNotOpened>();
  m_db->Rollback();
}

void TBdeOdbDriver::Open(const QString&, const QString&, const QString&) {
  // The local store knows no server and no users; the three are accepted as
  // the program has always passed them (empty).
  if (m_db) return;
  m_db = std::make_unique<TDatabase>(DatabaseName());
  if (QFileInfo(DatabaseName()).isDir()) m_tableKind = TBdeTableKind::Paradox;
  // This choice comes after the folder test and overrides it: with STANDARD and PARADOX as
  // answered above, the kind ends as Paradox even when the database name is not a folder.
  if (DatabaseType() == QLatin1String("STANDARD")) {
    const QString driver = DefaultDriver();
    if (driver == QLatin1String("DBASE"))
      m_tableKind = TBdeTableKind::DBase;
    else if (driver == QLatin1String("PARADOX"))
      m_tableKind = TBdeTableKind::Paradox;
  }
}

void TBdeOdbDriver::Close() {
  std::exception_ptr failure;
  // Handles returns a copy of the numbers, so CloseFile can remove entries from the handle table
  // while the loop runs.
  for (int32_t handle : Handles()) {
    try {
      CloseFile(handle);
    } catch (...) {
      // Only the first failure is kept; the remaining files are still closed, and it is raised
      // again once everything has been released.
      if (!failure) failure = std::current_exception();
    }
  }
  // Locks not released by their files: the connection's write transaction
  // would be rolled back when it closes, losing what was written under them.
  while (m_db && m_locks > 0) {
    // Counted down before the commit, so that a commit that keeps failing cannot hold the loop
    // here forever.
    --m_locks;
    try {
      m_db->Commit();
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
  }
  m_locks = 0;
  m_db.reset();
  if (failure) std::rethrow_exception(failure);
}

int32_t TBdeOdbDriver::OpenFile(const QString& name, TObjectFile& objectFile) {
  if (!m_db) OdbError<EOdbDatabaseNotOpened>();
  auto table = std::make_unique<TOdbBdeTable>(*m_db, name, m_tableKind, false);
  // Opened before it gets a handle: when the table is missing, the exception leaves no entry
  // behind and the unique_ptr frees the table object.
  table->Open();
  if (m_tableKind == TBdeTableKind::Paradox) {
    for (const TOdbIndex* index : OdbIndexesOf(objectFile.Indexes())) {
      // Takes the first primary index, the same one TableDefOf turns into the nameless primary
      // key. The two choices must agree, or GetIndexName and SetIndexName would translate the
      // wrong name.
      if (index->Has(kOdbIndexPrimary)) {
        table->SetPrimaryIndexName(index->Name());
        break;
      }
    }
  }
  return AddHandle(std::move(table));
}

void TBdeOdbDriver::CloseFile(int32_t handle) {
  TOdbBdeTable& table = Table(handle);
  std::exception_ptr failure;
  try {
    // A lock still held is committed before the table closes. If either step fails, the handle is
    // released all the same and the failure is passed on afterwards, so the number is no longer
    // valid whatever the outcome.
    UnlockObject(handle);
    table.Close();
  } catch (...) {
    failure = std::current_exception();
  }
  // Frees the table, so the reference above must not be used from here on.
  ReleaseHandle(handle);
  if (failure) std::rethrow_exception(failure);
}

void TBdeOdbDriver::DeleteFile(const QString& name) {
  if (!m_db) OdbError<EOdbDatabaseNotOpened>();
  m_db->DeleteTable(name);
}

TTableDef TBdeOdbDriver::TableDefOf(const QString& name, TObjectFile& objectFile) const {
  TTableDef def;
  def.name = name;
  for (const TOdbField* field : OdbFieldsOf(objectFile.Fields())) {
    switch (field->Type()) {
      case TOdbFieldType::String:
        def.AddField(field->Name(), TFieldType::Alpha, field->MaxLength());
        break;
      case TOdbFieldType::Float:
        def.AddField(field->Name(), TFieldType::Number);
        break;
      case TOdbFieldType::Integer:
        def.AddField(field->Name(), TFieldType::Long);
        break;
      case TOdbFieldType::AutoInc:
        def.AddField(field->Name(), TFieldType::AutoInc);
        break;
    }
  }
  def.AddField(kObjectColumn, TFieldType::Binary);
  bool primaryTaken = false;
  // With two indexes marked primary, the first becomes the primary key with an empty name and the
  // second is created under its own name like an ordinary index.
  for (const TOdbIndex* index : OdbIndexesOf(objectFile.Indexes())) {
    TIndexDef ix;
    ix.fields = index->FieldNameTexts();
    ix.caseInsensitive = index->Has(kOdbIndexCaseInsensitive);
    ix.descending = index->Has(kOdbIndexDescending);
    ix.unique = index->IsUniqueKey();
    // The first primary index is the table's primary key, which has no name;
    // a table of the default kind keeps it as a named unique index.
    if (index->Has(kOdbIndexPrimary) && !primaryTaken && m_tableKind != TBdeTableKind::Default) {
      primaryTaken = true;
      // Empty, not null: the engine records the name as given.
      ix.name = QStringLiteral("");
    } else {
      ix.name = index->Name();
    }
    def.indexes << ix;
  }
  return def;
}

void TBdeOdbDriver::CreateFile(const QString& name, TObjectFile& objectFile) {
  if (!m_db) OdbError<EOdbDatabaseNotOpened>();
  // Two programs starting on a fresh folder both find the file missing; the one that comes second
  // opens what the first made.
  EnsureTable(*m_db, TableDefOf(name, objectFile));
}

void TBdeOdbDriver::SetFields(TOdbBdeTable& table, TUnorderedList& fields, QIODevice& stream) {
  for (const TOdbField* field : OdbFieldsOf(fields)) {
    TField& column = table.FieldByName(field->Name());
    switch (field->Type()) {
      case TOdbFieldType::String:
        column.SetAsString(field->GetAsString());
        break;
      case TOdbFieldType::Float:
        column.SetAsFloat(field->GetAsFloat());
        break;
      case TOdbFieldType::Integer:
        column.SetAsInteger(field->GetAsInteger());
        break;
      case TOdbFieldType::AutoInc:
        // The store numbers the record and the number never changes: setting
        // it would store the key field's 0 (or an old number) as the key.
        break;
    }
  }
  // The whole stream is stored, wherever its writer left the position.
  stream.seek(0);
  QByteArray data = stream.readAll();
  // Reading an empty stream can give a null array; the column is handed an empty one that is not
  // null.
  if (data.isNull()) data = QByteArray("", 0);
  table.FieldByName(kObjectColumn).SetAsBytes(data);
}

void TBdeOdbDriver::PostFields(TOdbBdeTable& table, TUnorderedList& fields, QIODevice& stream) {
  try {
    SetFields(table, fields, stream);
    table.Post();
  } catch (...) {
    try {
      // Leaves the insert or edit state, so that the half-filled record is dropped and not posted
      // by a later operation on the table.
      table.Cancel();
    } catch (const std::exception&) {
      // The failure that stopped the post is the one the caller hears of.
    }
    throw;
  }
}

void TBdeOdbDriver::AppendRecord(int32_t handle, TUnorderedList& fields, QIODevice& stream) {
  TOdbBdeTable& table = Table(handle);
  table.Insert();
  PostFields(table, fields, stream);
  // Read back only after the post, when the store has numbered the record. A key field that went
  // in as 0 holds 7 afterwards if the store gave 7, and the object file can then copy it into the
  // object.
  for (TOdbField* field : OdbFieldsOf(fields))
    if (field->Type() == TOdbFieldType::AutoInc) field->SetAsInteger(table.FieldByName(field->Name()).AsInteger());
}

void TBdeOdbDriver::EditRecord(TOdbBdeTable& table) {
  table.Edit();
}

void TBdeOdbDriver::UpdateRecord(int32_t handle, TUnorderedList& fields, QIODevice& stream) {
  TOdbBdeTable& table = Table(handle);
  // The engine's Edit on a table without a current record starts a new one:
  // an update must never turn into an insert.
  if (table.RecNo() < 0)
    throw EDbInvalidState(QStringLiteral("Table \"%1\" has no current record to update.").arg(table.TableName()));
  try {
    EditRecord(table);
  } catch (const EDbError&) {
    // Gives up this file's own lock, committing its transaction, and tries once more. Without a
    // lock this is a plain second attempt. A second failure goes to the caller, and after a
    // successful retry the file no longer holds the lock.
    UnlockObject(handle);
    EditRecord(table);
  }
  PostFields(table, fields, stream);
}

void TBdeOdbDriver::DeleteRecord(int32_t handle) {
  Table(handle).Delete();
}

QString TBdeOdbDriver::GetIndexName(int32_t handle) {
  TOdbBdeTable& table = Table(handle);
  // An empty index name on a Paradox table stands for the primary key, so the name from the file's
  // definition is given back. If the primary index is "ByNo", SetIndexName("ByNo") sets an empty
  // name on the table and this returns "ByNo" again.
  if (table.Kind() == TBdeTableKind::Paradox && table.IndexName().isEmpty()) return table.PrimaryIndexName();
  return table.IndexName();
}

void TBdeOdbDriver::SetIndexName(int32_t handle, const QString& name) {
  TOdbBdeTable& table = Table(handle);
  // The comparison is exact: a name differing only in case is passed to the table as it is, not
  // mapped to the primary key.
  if (table.Kind() == TBdeTableKind::Paradox && name == table.PrimaryIndexName())
    table.SetIndexName(QString());
  else
    table.SetIndexName(name);
}

void TBdeOdbDriver::ReadObjectData(int32_t handle, QIODevice& stream) {
  const QByteArray data = Table(handle).FieldByName(kObjectColumn).AsBytes();
  // A short write counts as a failure too, so that a truncated object is never taken for a whole
  // one.
  if (stream.write(data) != data.size()) throw EWriteError();
}

void TBdeOdbDriver::ReadKeyFields(int32_t handle, TUnorderedList& fields) {
  TOdbBdeTable& table = Table(handle);
  for (TOdbField* field : OdbFieldsOf(fields)) {
    const TField& column = table.FieldByName(field->Name());
    switch (field->Type()) {
      case TOdbFieldType::String:
        field->SetAsString(column.AsString());
        break;
      case TOdbFieldType::Float:
        field->SetAsFloat(column.AsFloat());
        break;
      // Auto-increment values are read here although SetFields never writes them.
      case TOdbFieldType::Integer:
      case TOdbFieldType::AutoInc:
        field->SetAsInteger(column.AsInteger());
        break;
    }
  }
}

bool TBdeOdbDriver::LockObject(int32_t handle) {
  TOdbBdeTable& table = Table(handle);
  // A file holds at most one lock: asking again starts no second transaction, so a single
  // UnlockObject releases it.
  if (table.Locked()) return true;
  try {
    m_db->StartTransaction();
  } catch (const EDbSqlError& e) {
    if (IsLockConflict(e)) return false;
    throw;
  }
  // Marked and counted only once the transaction has started; a refused lock leaves nothing to
  // undo.
  table.SetLocked(true);
  ++m_locks;
  return true;
}

void TBdeOdbDriver::UnlockObject(int32_t handle) {
  TOdbBdeTable& table = Table(handle);
  if (!table.Locked()) return;
  // Flag and count are cleared before the commit, so if the commit fails, Close does not try to
  // commit the same lock again.
  table.SetLocked(false);
  --m_locks;
  m_db->Commit();
}

bool TBdeOdbDriver::Next(int32_t handle) {
  return Table(handle).Next();
}

bool TBdeOdbDriver::Prior(int32_t handle) {
  return Table(handle).Prior();
}

bool TBdeOdbDriver::First(int32_t handle) {
  TOdbBdeTable& table = Table(handle);
  table.First();
  // Standing at both ends at once means the table has no records; one end alone only tells where
  // the cursor is.
  return !(table.Bof() && table.Eof());
}

bool TBdeOdbDriver::Last(int32_t handle) {
  TOdbBdeTable& table = Table(handle);
  table.Last();
  return !(table.Bof() && table.Eof());
}

QVariantList TBdeOdbDriver::KeyValues(TUnorderedList& fields, const TOdbIndex& index) const {
  QVariantList values;
  // The values follow the order of the index, not of the field definitions: with No = 5 and Name =
  // "X", an index on Name and No gives "X", 5. The table matches them against its current index,
  // so the index passed in must be the current one.
  for (const QString& name : index.FieldNameTexts()) {
    const TOdbField* field = FindOdbField(fields, name);
    if (!field) OdbError<EOdbFieldDoesNotExist>(name);
    switch (field->Type()) {
      case TOdbFieldType::String:
        values << field->GetAsString();
        break;
      case TOdbFieldType::Float:
        values << field->GetAsFloat();
        break;
      default:
        values << field->GetAsInteger();
        break;
    }
  }
  return values;
}

bool TBdeOdbDriver::FindKey(int32_t handle, TUnorderedList& fields, const TOdbIndex& index) {
  TOdbBdeTable& table = Table(handle);
  return table.FindKey(KeyValues(fields, index));
}

bool TBdeOdbDriver::FindNearest(int32_t handle, TUnorderedList& fields, const TOdbIndex& index) {
  TOdbBdeTable& table = Table(handle);
  return table.FindNearest(KeyValues(fields, index));
}

int32_t TBdeOdbDriver::RecordCount(int32_t handle) {
  return Table(handle).RecordCount();
}

std::unique_ptr<TOdbDriverBookmark> TBdeOdbDriver::GetBookmark(int32_t handle) {
  return std::make_unique<TBdeBookmark>(Table(handle).GetBookmark());
}

bool TBdeOdbDriver::GotoBookmark(int32_t handle, const TOdbDriverBookmark& bookmark) {
  TOdbBdeTable& table = Table(handle);
  const auto* own = dynamic_cast<const TBdeBookmark*>(&bookmark);
  // A bookmark of another driver's type, or one that is not valid, gives false without moving the
  // cursor.
  return own && own->Bookmark.valid && table.GotoBookmark(own->Bookmark);
}

void TBdeOdbDriver::FreeBookmark(int32_t handle, std::unique_ptr<TOdbDriverBookmark>) {
  // Called only to raise for an unknown handle; the bookmark itself is freed when the unnamed
  // parameter goes out of scope.
  Table(handle);
}

bool TBdeOdbDriver::IsEmpty(int32_t handle) {
  // Asked of the table, not read off the cursor's ends: records another
  // program stored meanwhile count too.
  return Table(handle).IsEmpty();
}

void TBdeOdbDriver::Pack(int32_t handle) {
  const TOdbBdeTable& table = Table(handle);
  if (table.Kind() != TBdeTableKind::DBase) OdbError<EBdePackOnlyAppliesToDbaseTables>();
  if (!table.Exclusive()) OdbError<EBdeTableNotOpenedExclusively>();
}

TOdbFieldTypes TBdeOdbDriver::GetFieldTypes() {
  return TOdbFieldTypes::All();
}
