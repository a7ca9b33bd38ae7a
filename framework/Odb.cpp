/*
 * Stores whole objects as records: their keys go into a list of fields, the object itself is
 * streamed to bytes, and a driver keeps both behind a numeric handle. A database holds the driver
 * and its connection, and object files enrol with it so that closing the database closes them too.
 * The database must be connected before a file can be created or opened. Moving the driver's
 * position and decoding the record there gives the current object; inserting and updating go the
 * other way, with the field values put back if the store refuses.
 */
#include "framework/Odb.h"

#include <QBuffer>
#include <exception>
#include <utility>

#include "framework/ObjCombo.h"
#include "framework/ObjPerst.h"

TW_DEFINE_CLASS(TObjectFileData, TObject)
TW_DEFINE_ABSTRACT_CLASS(TObjectFile, TObject)

namespace {

[[noreturn]] void ThrowInvalidValue() {
  throw EReadError(QStringLiteral("Invalid property value"));
}

// --- stored bodies ---

void WriteOdbField(const TOdbField& field, TObjectWriter& writer) {
  writer.WriteString(field.Name());
  writer.WriteInteger(static_cast<int32_t>(field.Type()));
  // The size is written ahead of the buffer, because the reader uses it as the buffer's length.
  writer.WriteInteger(field.Size());
  writer.WriteBytes(field.Buffer());
}

void ReadOdbField(TOdbField& field, TObjectReader& reader) {
  QString name = reader.ReadString();
  const int32_t type = reader.ReadInteger();
  const int32_t size = reader.ReadInteger();
  // A field's size is a single byte in AddField, so nothing above 255 can come from a valid field.
  if (size < 0 || size > 255) ThrowInvalidValue();
  field.Load(std::move(name), type, size, reader.ReadBytes(size));
}

// Options occupy bits 0 to 3. Both the writer's loops and the reader's range checks depend on
// this, so a further option needs a higher number here.
constexpr int kOptionBits = 4;

// Options are stored as a count followed by bit numbers, not as a mask. Options of 5 have bits 0
// and 2 set, so the record gets 2, 0, 2, and the reader rebuilds 1 | 4 = 5.
void WriteOdbIndex(const TOdbIndex& index, TObjectWriter& writer) {
  WriteObject(writer, &index.FieldNameList());
  writer.WriteString(index.Name());
  int32_t count = 0;
  for (int bit = 0; bit < kOptionBits; ++bit)
    if (index.Options() & (1u << bit)) ++count;
  writer.WriteInteger(count);
  for (int bit = 0; bit < kOptionBits; ++bit)
    if (index.Options() & (1u << bit)) writer.WriteInteger(bit);
}

void ReadOdbIndex(TOdbIndex& index, TObjectReader& reader) {
  std::unique_ptr<TUnorderedList> names = ReadObjectOf<TUnorderedList>(reader);
  // The names are read as string combos; a list of anything else cannot be an index's.
  if (!names || !names->ItemClass()->InheritsFrom(TStringCombo::StaticClass())) throw EInvalidObjectType();
  QString name = reader.ReadString();
  const int32_t count = reader.ReadInteger();
  if (count < 0 || count > kOptionBits) ThrowInvalidValue();
  TOdbIndexOptions options = 0;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t bit = reader.ReadInteger();
    if (bit < 0 || bit >= kOptionBits) ThrowInvalidValue();
    // Bits are combined with OR, so their order does not matter and a repeated bit changes
    // nothing.
    options = static_cast<TOdbIndexOptions>(options | (1u << bit));
  }
  index.Load(std::move(name), options, std::move(names));
}

// --- the driver registry ---

struct TDriverEntry {
  QString name;
  // Not owned: the driver class must live as long as the registry does.
  const TOdbDriverClass* driverClass;
};

// The vector is built on first use, so a driver may register itself during static initialisation,
// whatever the order in which source files are initialised.
std::vector<TDriverEntry>& DriverRegistry() {
  static std::vector<TDriverEntry> registry;
  return registry;
}

std::unique_ptr<TObjectStream> NewMemoryStream() {
  auto buffer = std::make_unique<QBuffer>();
  // Opened for both directions, because the same buffer is first filled and then read back from
  // the start.
  buffer->open(QIODevice::ReadWrite);
  return std::make_unique<TObjectStream>(std::move(buffer));
}

// Points an object file's current stream at a stream for the length of a hook.
class TStreamScope {
public:
  TStreamScope(QIODevice*& slot, QIODevice& stream) : m_slot(slot) { m_slot = &stream; }
  // Runs also when the hook throws, so the slot is not left pointing at a stream that is about to
  // be destroyed.
  ~TStreamScope() { m_slot = nullptr; }
  TStreamScope(const TStreamScope&) = delete;
  TStreamScope& operator=(const TStreamScope&) = delete;

private:
  QIODevice*& m_slot;
};

}  // namespace

void RegisterOdbLibrary() {
  static bool registered = false;
  if (registered) return;
  // The library's own classes go first, since an index record contains a list of string combos and
  // needs them to be readable.
  RegisterObjectLibrary();
  RegisterStreamableClass<TOdbField>(ReadOdbField, WriteOdbField);
  RegisterStreamableClass<TOdbIndex>(ReadOdbIndex, WriteOdbIndex);
  RegisterCompareFunc(QStringLiteral("CompareOdbField"), CompareOdbField);
  RegisterCompareFunc(QStringLiteral("CompareOdbIndex"), CompareOdbIndex);
  registered = true;
}

// Returns the fields in list order. The pointers stay owned by the list and are good only while it
// keeps those items. The cast is unchecked, so the list must hold TOdbField items.
std::vector<TOdbField*> OdbFieldsOf(const TUnorderedList& fields) {
  std::vector<TOdbField*> result;
  // The list owns its fields; handing them out for change does not change the list.
  fields.VisitItems([&result](const TObject* item) {
    result.push_back(const_cast<TOdbField*>(static_cast<const TOdbField*>(item)));
  });
  return result;
}

std::vector<TOdbIndex*> OdbIndexesOf(const TUnorderedList& indexes) {
  std::vector<TOdbIndex*> result;
  indexes.VisitItems([&result](const TObject* item) {
    result.push_back(const_cast<TOdbIndex*>(static_cast<const TOdbIndex*>(item)));
  });
  return result;
}

// Names match without regard to case. The result is null when no field matches, which callers have
// to test.
TOdbField* FindOdbField(const TUnorderedList& fields, const QString& name) {
  for (TOdbField* field : OdbFieldsOf(fields))
    if (field->Name().compare(name, Qt::CaseInsensitive) == 0) return field;
  return nullptr;
}

// --- TObjectFileData ---

TObjectFileData::TObjectFileData(int32_t handle, std::unique_ptr<TObject> table)
    : m_handle(handle), m_table(std::move(table)) {}

TObjectFileData::TObjectFileData(TBare) : TObject(TBare{}) {}

// Orders entries by handle number alone, which lets a probe without a table find a real entry in
// IndexOfHandle.
uint8_t CompareObjectFileData(const TObject* a, const TObject* b) {
  const int32_t x = static_cast<const TObjectFileData*>(a)->Handle();
  const int32_t y = static_cast<const TObjectFileData*>(b)->Handle();
  return x < y ? kCompareBefore : x > y ? kCompareAfter : kCompareEqual;
}

// --- TOdbDriver ---

TOdbDriver::TOdbDriver(QString databaseName)
    : m_databaseName(std::move(databaseName)), m_files(TObjectFileData::StaticClass(), CompareObjectFileData, 200, 50) {
  // The list owns its entries, so deleting one in ReleaseHandle also frees the driver's table
  // stored in it.
  m_files.SetOwnsObjects(true);
}

TOdbDriver::~TOdbDriver() = default;

void TOdbDriver::CheckConnected() const {
  if (!m_connected) OdbError<EOdbDatabaseNotOpened>();
}

// False means that TObjectFile does not look for duplicate keys itself. A driver that cannot
// refuse them on its own overrides this and CheckKeysOnUpdate to have KeyCheck run before the
// write.
bool TOdbDriver::CheckKeysOnInsert() {
  return false;
}
bool TOdbDriver::CheckKeysOnUpdate() {
  return false;
}
// Transactions and locking are optional for a driver: unless it overrides these methods, calling
// them is an error and not a silent no-op.
void TOdbDriver::StartTransaction() {
  OdbError<EOdbTransactionNotSupported>();
}
void TOdbDriver::Commit() {
  OdbError<EOdbTransactionNotSupported>();
}
void TOdbDriver::Rollback() {
  OdbError<EOdbTransactionNotSupported>();
}
// A driver with nothing to connect to can leave this empty. TObjectDatabase::Open sets the
// connected flag itself once the call returns.
void TOdbDriver::Open(const QString&, const QString&, const QString&) {}
void TOdbDriver::Close() {}
int32_t TOdbDriver::OpenFileExclusive(const QString&, TObjectFile&) {
  OdbError<EOdbFileLockingNotSupported>();
}
bool TOdbDriver::LockObject(int32_t) {
  OdbError<EOdbObjectLockingNotSupported>();
}
void TOdbDriver::UnlockObject(int32_t) {
  OdbError<EOdbObjectLockingNotSupported>();
}
bool TOdbDriver::IsEmpty(int32_t handle) {
  return RecordCount(handle) == 0;
}
void TOdbDriver::Pack(int32_t) {}

// Returns a copy in ascending order, so a caller may release handles while walking the result.
std::vector<int32_t> TOdbDriver::Handles() const {
  std::vector<int32_t> handles;
  for (int32_t i = 1; i <= m_files.GetCount(); ++i)
    handles.push_back(static_cast<const TObjectFileData*>(m_files.GetItem(i))->Handle());
  return handles;
}

// Gives the table the lowest unused handle, starting at 1. With 1, 2 and 4 in use, the candidate
// moves to 2 and then 3, the loop stops at 4, and 3 is returned. Released numbers are therefore
// used again.
int32_t TOdbDriver::AddHandle(std::unique_ptr<TObject> table) {
  // The table is sorted by handle, so the first gap is the lowest free number.
  int32_t handle = 1;
  for (int32_t i = 1; i <= m_files.GetCount(); ++i) {
    const int32_t used = static_cast<const TObjectFileData*>(m_files.GetItem(i))->Handle();
    if (used == handle)
      ++handle;
    else if (used > handle)
      break;
  }
  auto entry = std::make_unique<TObjectFileData>(handle, std::move(table));
  m_files.Add(entry.get());
  entry.release();
  // A handle that fills a gap belongs in the middle, and both the search in IndexOfHandle and the
  // gap search above need ascending order.
  m_files.Sort();
  return handle;
}

// Positions count from 1, so 0 means not found. Handles of 0 or less are never given out and are
// answered without a search.
int32_t TOdbDriver::IndexOfHandle(int32_t handle) const {
  if (handle <= 0) return 0;
  const TObjectFileData probe(handle, nullptr);
  return m_files.Search(&probe);
}

// Turns a handle into the driver's own table object. An unknown handle throws, so callers need no
// test of their own.
TObject& TOdbDriver::HandleTable(int32_t handle) const {
  const int32_t index = IndexOfHandle(handle);
  if (index == 0) OdbError<EOdbInvalidObjectFileHandle>();
  return *static_cast<const TObjectFileData*>(m_files.GetItem(index))->Table();
}

void TOdbDriver::ReleaseHandle(int32_t handle) {
  const int32_t index = IndexOfHandle(handle);
  if (index == 0) OdbError<EOdbInvalidObjectFileHandle>();
  m_files.Delete(index);
  m_files.Sort();
}

// The name is checked without regard to case, so "Abc" and "abc" cannot both be registered. Only
// the address of the class is kept, hence it must not be a temporary.
void RegisterOdbDriver(const TOdbDriverClass& driverClass, const QString& name) {
  if (FindOdbDriver(name)) OdbError<EOdbDriverAlreadyRegistered>(name);
  DriverRegistry().push_back({name, &driverClass});
}

const TOdbDriverClass* FindOdbDriver(const QString& name) {
  for (const TDriverEntry& entry : DriverRegistry())
    if (entry.name.compare(name, Qt::CaseInsensitive) == 0) return entry.driverClass;
  return nullptr;
}

// --- TObjectDatabase ---

TObjectDatabase::TObjectDatabase(const TOdbDriverClass& driverClass, const QString& databaseName)
    : m_driver(driverClass.create(databaseName)) {}

// Files may outlive their database. Each one is told so here, after which it no longer calls the
// database from its own destructor.
TObjectDatabase::~TObjectDatabase() {
  if (Connected()) {
    try {
      Close();
    } catch (const std::exception&) {
      // A destructor cannot report; the driver goes with the database anyway.
    }
  }
  for (TObjectFile* file : m_files) file->DatabaseGone();
}

// Opening a connected database does nothing, and the arguments are then ignored. The flag is set
// after the driver call, so a failed connection leaves the database unconnected.
void TObjectDatabase::Open(const QString& serverName, const QString& userName, const QString& password) {
  if (Connected()) return;
  m_driver->Open(serverName, userName, password);
  m_driver->m_connected = true;
}

// Closes every open file and then the driver, carrying on past failures. The first exception is
// kept and thrown at the end, so one failing file does not keep the others or the connection open.
void TObjectDatabase::Close() {
  std::exception_ptr failure;
  // A copy is walked, since a close handler that creates another file would change m_files under
  // the loop.
  for (TObjectFile* file : std::vector<TObjectFile*>(m_files)) {
    if (!file->IsOpen()) continue;
    try {
      file->Close();
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
  }
  // The driver comes after the files, because a file passes its handle to the driver only while
  // the database is connected.
  if (Connected()) {
    try {
      m_driver->Close();
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
    // Cleared even if the driver's Close threw, so the database counts as disconnected either way.
    m_driver->m_connected = false;
  }
  if (failure) std::rethrow_exception(failure);
}

void TObjectDatabase::AddFile(TObjectFile* file) {
  m_files.push_back(file);
}

void TObjectDatabase::RemoveFile(TObjectFile* file) {
  std::erase(m_files, file);
}

// --- TOdbBookmark ---

TOdbBookmark::TOdbBookmark(TObjectFile& file, QString indexName, std::unique_ptr<TOdbDriverBookmark> bookmark)
    : m_file(file), m_indexName(std::move(indexName)), m_handle(file.Handle()), m_bookmark(std::move(bookmark)) {}

// The bookmark refers to its file and asks it for the database and handle here, so the file object
// must still exist. If the file was closed or its handle differs, the driver is not called and the
// bookmark is simply destroyed.
TOdbBookmark::~TOdbBookmark() {
  // The driver frees its bookmark while the file it was taken on is still open.
  TObjectDatabase* db = m_file.Database();
  if (!db || !db->Connected() || m_file.Handle() != m_handle || m_handle == 0) return;
  try {
    db->Driver().FreeBookmark(m_handle, std::move(m_bookmark));
  } catch (const std::exception&) {
  }
}

// --- TObjectFile ---

TObjectFile::TObjectFile(TObjectDatabase& database, const TClass* objectClass, QString fileName)
    : m_database(&database),
      m_objectClass(objectClass),
      m_fileName(std::move(fileName)),
      m_fields(TOdbField::StaticClass(), CompareOdbField),
      m_indexes(TOdbIndex::StaticClass(), CompareOdbIndex) {
  Q_ASSERT(objectClass);
  // Field and index lists must be streamable before this file works with them. Repeated calls
  // return at once.
  RegisterOdbLibrary();
  database.AddFile(this);
}

TObjectFile::~TObjectFile() {
  if (IsOpen()) {
    try {
      Close();
    } catch (const std::exception&) {
    }
  }
  if (m_database) m_database->RemoveFile(this);
}

// Called by the database's destructor. With the handle cleared and the pointer null, later calls
// that need a driver throw instead of reaching a destroyed database.
void TObjectFile::DatabaseGone() {
  m_database = nullptr;
  m_handle = 0;
}

// Does nothing by default. A file with an AutoInc field overrides it to copy the number given by
// the store back into the object; Insert calls it for that.
void TObjectFile::FieldsToObject(TObject&) {}

// An event without a handler is skipped. An exception from a handler goes on to the caller, so a
// handler for one of the "before" events can stop the operation by throwing.
void TObjectFile::Fire(const TOdbNotifyEvent& event) {
  if (event) event(*this);
}

void TObjectFile::BeforeInsert() {
  Fire(OnBeforeInsert);
}
void TObjectFile::AfterInsert() {
  Fire(OnAfterInsert);
}
void TObjectFile::BeforeUpdate() {
  Fire(OnBeforeUpdate);
}
void TObjectFile::AfterUpdate() {
  Fire(OnAfterUpdate);
}
void TObjectFile::BeforeDelete() {
  Fire(OnBeforeDelete);
}
void TObjectFile::AfterDelete() {
  Fire(OnAfterDelete);
}
void TObjectFile::BeforeWrite() {
  Fire(OnBeforeWrite);
}
void TObjectFile::AfterRead() {
  Fire(OnAfterRead);
}
void TObjectFile::BeforeOpen() {
  Fire(OnBeforeOpen);
}
void TObjectFile::AfterOpen() {
  Fire(OnAfterOpen);
}
void TObjectFile::BeforeClose() {
  Fire(OnBeforeClose);
}
void TObjectFile::AfterClose() {
  Fire(OnAfterClose);
}

// Runs the definitions once, on first need. While they run, m_defining makes a nested call return
// at once, so DefineIndexes may use Fields() or FieldByName() without endless recursion.
void TObjectFile::EnsureDefined() {
  if (m_defined || m_defining) return;
  m_defining = true;
  try {
    DefineFields();
    DefineIndexes();
  } catch (...) {
    // Whatever was added before the failure is dropped. Otherwise the next attempt would add the
    // same fields a second time.
    m_fields.Clear();
    m_indexes.Clear();
    m_defining = false;
    throw;
  }
  m_defining = false;
  m_defined = true;
}

// Needs only a living database, not a connection, so fields can be defined before the database is
// opened. OpenDriver is the stricter form for work on stored data.
TOdbDriver& TObjectFile::Driver() const {
  if (!m_database) OdbError<EOdbDatabaseNotOpened>();
  return m_database->Driver();
}

TOdbDriver& TObjectFile::OpenDriver() const {
  TOdbDriver& driver = Driver();
  driver.CheckConnected();
  return driver;
}

void TObjectFile::AddField(const QString& name, TOdbFieldType type, uint8_t size) {
  // A type the driver cannot store is refused at definition time, before any file is created with
  // it.
  if (!Driver().FieldTypes().Contains(type)) OdbError<EOdbFieldTypeNotSupported>();
  auto field = std::make_unique<TOdbField>(name, type, size);
  // The unique_ptr lets go only after the list has taken the field, so a failing Append leaks
  // nothing.
  m_fields.Append(field.get());
  field.release();
}

void TObjectFile::AddIndex(const QString& name, TOdbIndexOptions options, const QStringList& fieldNames) {
  auto index = std::make_unique<TOdbIndex>(name, options, fieldNames);
  m_indexes.Append(index.get());
  index.release();
}

const TUnorderedList& TObjectFile::Fields() {
  EnsureDefined();
  return m_fields;
}

const TUnorderedList& TObjectFile::Indexes() {
  EnsureDefined();
  return m_indexes;
}

TOdbField& TObjectFile::FieldByName(const QString& name) {
  EnsureDefined();
  TOdbField* field = FindOdbField(m_fields, name);
  if (!field) OdbError<EOdbFieldDoesNotExist>(name);
  return *field;
}

// Returns null for an unknown name, whereas FieldByName throws.
TOdbIndex* TObjectFile::FindIndex(const QString& name) {
  EnsureDefined();
  for (TOdbIndex* index : OdbIndexesOf(m_indexes))
    if (index->Name().compare(name, Qt::CaseInsensitive) == 0) return index;
  return nullptr;
}

// Does not run the definitions itself. Insert, which relies on it, calls EnsureDefined first.
bool TObjectFile::HasAutoIncField() {
  for (const TOdbField* field : OdbFieldsOf(m_fields))
    if (field->Type() == TOdbFieldType::AutoInc) return true;
  return false;
}

void TObjectFile::CreateFile() {
  // The driver is handed this object and takes the layout from it, so the fields and indexes must
  // be in place.
  EnsureDefined();
  OpenDriver().CreateFile(m_fileName, *this);
}

// Opening an open file does nothing. After the driver returns a handle, the first defined index is
// selected and the first record becomes the current object; an empty file opens without one.
void TObjectFile::Open() {
  if (IsOpen()) return;
  EnsureDefined();
  TOdbDriver& driver = OpenDriver();
  BeforeOpen();
  m_handle = driver.OpenFile(m_fileName, *this);
  try {
    AfterOpen();
    if (m_indexes.GetCount() > 0) SetIndexName(OdbIndexesOf(m_indexes).front()->Name());
    if (driver.First(m_handle)) {
      // The store's own failures pass on; a record that does not decode, for
      // whatever reason, leaves the file open without a current object.
      std::unique_ptr<TObjectStream> stream = FetchCurrent();
      try {
        DecodeCurrent(*stream);
      } catch (const std::exception&) {
      }
    }
  } catch (...) {
    // A file that failed to open is closed, so that its owner may create it and try again.
    const int32_t handle = std::exchange(m_handle, 0);
    try {
      driver.CloseFile(handle);
    } catch (const std::exception&) {
    }
    throw;
  }
}

void TObjectFile::Close() {
  if (!IsOpen()) return;
  BeforeClose();
  // Cleared before the driver call, so a failing CloseFile cannot lead to the same handle being
  // closed twice. In that case AfterClose does not run.
  const int32_t handle = std::exchange(m_handle, 0);
  // A handle of a driver that was disconnected meanwhile stands for nothing any more.
  if (m_database && m_database->Connected()) m_database->Driver().CloseFile(handle);
  AfterClose();
}

int32_t TObjectFile::RecordCount() {
  return OpenDriver().RecordCount(m_handle);
}

bool TObjectFile::IsEmpty() {
  return OpenDriver().IsEmpty(m_handle);
}

// The object stays owned by this file. The pointer is good only until the current object is
// replaced, as moving to another record does.
TObject* TObjectFile::GetObject() const {
  if (!m_current) OdbError<EOdbObjectFileNotPositioned>();
  return m_current.get();
}

// Keeps a copy, so the caller still owns its object; null clears the current one. The copy is made
// before the old object is released, so a failed copy changes nothing and passing GetObject()
// itself works.
void TObjectFile::SetObject(const TObject* object) {
  if (!object) {
    m_current.reset();
    return;
  }
  if (!object->InheritsFrom(m_objectClass)) throw EInvalidObjectType();
  std::unique_ptr<TObject> copy = CloneObject(object);
  m_current = std::move(copy);
}

void TObjectFile::ReadCurrent() {
  std::unique_ptr<TObjectStream> stream = FetchCurrent();
  DecodeCurrent(*stream);
}

// Gets the bytes of the record at the driver's position and lets AfterRead work on them through
// m_stream before they are decoded. The handler may leave the position anywhere, hence the second
// rewind.
std::unique_ptr<TObjectStream> TObjectFile::FetchCurrent() {
  TOdbDriver& driver = OpenDriver();
  std::unique_ptr<TObjectStream> stream = NewMemoryStream();
  driver.ReadObjectData(m_handle, stream->Stream());
  stream->Rewind();
  {
    TStreamScope scope(m_stream, stream->Stream());
    AfterRead();
  }
  stream->Rewind();
  return stream;
}

// Takes the object from the stream, checks its class and then fills the fields from it, so fields
// and current object agree afterwards. An empty object in the stream leaves the file without a
// current one and the fields unchanged.
void TObjectFile::DecodeCurrent(TObjectStream& stream) {
  // Released before decoding: a record that cannot be read leaves no object
  // behind that would pass for it.
  m_current.reset();
  std::unique_ptr<TObject> object = stream.ReadObject();
  if (object && !object->InheritsFrom(m_objectClass)) throw EInvalidObjectType();
  m_current = std::move(object);
  if (m_current) ObjectToFields(*m_current);
}

// The counterpart of FetchCurrent: the object is streamed first and BeforeWrite then sees the
// finished bytes, so changes made there reach the store and AfterRead has to undo them.
std::unique_ptr<TObjectStream> TObjectFile::WriteCurrent(const TObject& object) {
  std::unique_ptr<TObjectStream> stream = NewMemoryStream();
  stream->WriteObject(&object);
  stream->Rewind();
  {
    TStreamScope scope(m_stream, stream->Stream());
    BeforeWrite();
  }
  stream->Rewind();
  return stream;
}

// Pairs fields by position, which works because the kept list is a copy of the same definitions.
// Only values are assigned, so pointers to the fields stay good.
void TObjectFile::RestoreFields(const TUnorderedList& kept) {
  const std::vector<TOdbField*> fields = OdbFieldsOf(m_fields);
  const std::vector<TOdbField*> saved = OdbFieldsOf(kept);
  for (size_t i = 0; i < fields.size() && i < saved.size(); ++i) fields[i]->AssignValue(*saved[i]);
}

// Looks up the present field values in each given index and throws on the first hit. The lookups
// move the driver, so index and position are saved first and put back on both ways out; otherwise
// the caller's update would go to another record.
void TObjectFile::KeyCheck(const std::vector<TOdbIndex*>& indexes) {
  TOdbDriver& driver = OpenDriver();
  const QString indexName = driver.GetIndexName(m_handle);
  std::unique_ptr<TOdbDriverBookmark> bookmark = driver.GetBookmark(m_handle);
  // The index is set before the bookmark is used, as the bookmark was taken under it. This may run
  // only once, because it gives the bookmark away.
  auto restore = [&] {
    driver.SetIndexName(m_handle, indexName);
    driver.GotoBookmark(m_handle, *bookmark);
    driver.FreeBookmark(m_handle, std::move(bookmark));
  };
  try {
    for (const TOdbIndex* index : indexes) {
      driver.SetIndexName(m_handle, index->Name());
      if (driver.FindKey(m_handle, m_fields, *index)) OdbError<EOdbKeyViolation>(index->Name());
    }
  } catch (...) {
    restore();
    throw;
  }
  restore();
}

void TObjectFile::Insert() {
  EnsureDefined();
  TOdbDriver& driver = OpenDriver();
  BeforeInsert();
  // Tested after BeforeInsert, so a handler may still supply the object.
  if (!m_current) OdbError<EOdbObjectFileNotPositioned>();
  std::unique_ptr<TObject> kept = CloneObject(&m_fields);
  try {
    // An empty file has no record to collide with, so the lookups are left out even if the driver
    // wants them.
    if (!driver.CheckKeysOnInsert() || driver.IsEmpty(m_handle)) {
      ObjectToFields(*m_current);
    } else {
      ObjectToFields(*m_current);
      std::vector<TOdbIndex*> unique;
      for (TOdbIndex* index : OdbIndexesOf(m_indexes))
        if (index->IsUniqueKey()) unique.push_back(index);
      if (!unique.empty()) KeyCheck(unique);
    }
    if (HasAutoIncField()) {
      // The store numbers the record first; the object then learns its keys
      // and the record is rewritten with it. Should the rewrite fail, the
      // numbered record goes again, so that no record without its object stays.
      QBuffer empty;
      empty.open(QIODevice::ReadWrite);
      driver.AppendRecord(m_handle, m_fields, empty);
      try {
        // The number is put into a copy, so the current object stays as it was if the rewrite
        // fails. It learns its number only after the update has succeeded.
        std::unique_ptr<TObject> numbered = CloneObject(m_current.get());
        FieldsToObject(*numbered);
        std::unique_ptr<TObjectStream> data = WriteCurrent(*numbered);
        driver.UpdateRecord(m_handle, m_fields, data->Stream());
      } catch (...) {
        try {
          driver.DeleteRecord(m_handle);
        } catch (const std::exception&) {
        }
        throw;
      }
      FieldsToObject(*m_current);
    } else {
      std::unique_ptr<TObjectStream> data = WriteCurrent(*m_current);
      driver.AppendRecord(m_handle, m_fields, data->Stream());
    }
  } catch (...) {
    RestoreFields(static_cast<const TUnorderedList&>(*kept));
    throw;
  }
  AfterInsert();
}

void TObjectFile::Update() {
  EnsureDefined();
  TOdbDriver& driver = OpenDriver();
  if (!m_current) OdbError<EOdbObjectFileNotPositioned>();
  BeforeUpdate();
  // The copy is both the state to return to on failure and the old values against which changed
  // keys are found. It must be taken before ObjectToFields overwrites the fields.
  std::unique_ptr<TObject> kept = CloneObject(&m_fields);
  const auto& keptFields = static_cast<const TUnorderedList&>(*kept);
  try {
    ObjectToFields(*m_current);
    if (driver.CheckKeysOnUpdate()) {
      // Only a key that changes can collide with another record.
      std::vector<TOdbIndex*> changed;
      for (TOdbIndex* index : OdbIndexesOf(m_indexes)) {
        if (!index->IsUniqueKey()) continue;
        for (const QString& name : index->FieldNameTexts()) {
          const TOdbField* before = FindOdbField(keptFields, name);
          const TOdbField* after = FindOdbField(m_fields, name);
          if (!before || !after) OdbError<EOdbFieldDoesNotExist>(name);
          // One differing field is enough to have the index checked. For a key of two fields going
          // from (7, 1) to (7, 2), the second differs and the index is added once; an unchanged
          // key would only find its own record.
          if (!before->IsEqual(*after)) {
            changed.push_back(index);
            break;
          }
        }
      }
      if (!changed.empty()) KeyCheck(changed);
    }
    std::unique_ptr<TObjectStream> data = WriteCurrent(*m_current);
    driver.UpdateRecord(m_handle, m_fields, data->Stream());
  } catch (...) {
    RestoreFields(keptFields);
    throw;
  }
  AfterUpdate();
}

void TObjectFile::Delete() {
  TOdbDriver& driver = OpenDriver();
  if (!m_current) OdbError<EOdbObjectFileNotPositioned>();
  BeforeDelete();
  driver.DeleteRecord(m_handle);
  AfterDelete();
  // After the last record there is no neighbour to read, so the current object is dropped.
  // Otherwise the record the driver now stands on becomes current.
  if (driver.IsEmpty(m_handle)) {
    m_current.reset();
    return;
  }
  // The record is gone either way; a neighbour that does not decode must not
  // make the delete look failed.
  std::unique_ptr<TObjectStream> stream = FetchCurrent();
  try {
    DecodeCurrent(*stream);
  } catch (const std::exception&) {
  }
}

QString TObjectFile::GetIndexName() {
  return OpenDriver().GetIndexName(m_handle);
}

void TObjectFile::SetIndexName(const QString& name) {
  TOdbDriver& driver = OpenDriver();
  // The driver is asked to switch only when the name really differs. The comparison is
  // case-sensitive, unlike FindIndex.
  if (name != driver.GetIndexName(m_handle)) driver.SetIndexName(m_handle, name);
}

// The object is read only when the driver reached a record. On false the current object stays as
// it was, and the same holds for Next and Last.
bool TObjectFile::First() {
  const bool reached = OpenDriver().First(m_handle);
  if (reached) ReadCurrent();
  return reached;
}

bool TObjectFile::Next() {
  const bool reached = OpenDriver().Next(m_handle);
  if (reached) ReadCurrent();
  return reached;
}

bool TObjectFile::Last() {
  const bool reached = OpenDriver().Last(m_handle);
  if (reached) ReadCurrent();
  return reached;
}

// Searches the current index for the key of the current object and, on a hit, replaces that object
// with the stored one. On a miss the object stays, but the fields now hold its values.
bool TObjectFile::Find() {
  if (!m_current) return false;
  EnsureDefined();
  TOdbDriver& driver = OpenDriver();
  ObjectToFields(*m_current);
  const QString indexName = driver.GetIndexName(m_handle);
  const TOdbIndex* index = FindIndex(indexName);
  if (!index) OdbError<EOdbIndexDoesNotExist>(indexName);
  if (!driver.FindKey(m_handle, m_fields, *index)) return false;
  ReadCurrent();
  return true;
}

// Moves without decoding an object: only the key fields are read, and the current object is left
// alone. This suits walks over many records and also passes records whose object cannot be
// decoded.
bool TObjectFile::FirstRecord() {
  EnsureDefined();
  TOdbDriver& driver = OpenDriver();
  const bool reached = driver.First(m_handle);
  if (reached) driver.ReadKeyFields(m_handle, m_fields);
  return reached;
}

bool TObjectFile::NextRecord() {
  EnsureDefined();
  TOdbDriver& driver = OpenDriver();
  const bool reached = driver.Next(m_handle);
  if (reached) driver.ReadKeyFields(m_handle, m_fields);
  return reached;
}

bool TObjectFile::LastRecord() {
  EnsureDefined();
  TOdbDriver& driver = OpenDriver();
  const bool reached = driver.Last(m_handle);
  if (reached) driver.ReadKeyFields(m_handle, m_fields);
  return reached;
}

// Like Find, but the key comes from the caller's object, and a hit fills only the key fields. The
// class is checked first, since ObjectToFields expects an object of this file's class.
bool TObjectFile::FindRecord(const TObject& key) {
  if (!key.InheritsFrom(m_objectClass)) throw EInvalidObjectType();
  EnsureDefined();
  TOdbDriver& driver = OpenDriver();
  ObjectToFields(key);
  const QString indexName = driver.GetIndexName(m_handle);
  const TOdbIndex* index = FindIndex(indexName);
  if (!index) OdbError<EOdbIndexDoesNotExist>(indexName);
  if (!driver.FindKey(m_handle, m_fields, *index)) return false;
  driver.ReadKeyFields(m_handle, m_fields);
  return true;
}

// Gives the stored bytes as the driver returns them; AfterRead does not run, so changes made by
// BeforeWrite are still in them.
QByteArray TObjectFile::RecordData() {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  OpenDriver().ReadObjectData(m_handle, buffer);
  return buffer.data();
}

std::unique_ptr<TOdbBookmark> TObjectFile::GetBookmark() {
  TOdbDriver& driver = OpenDriver();
  // The index name is kept with the bookmark, because the position is to be restored under the
  // same index.
  QString indexName = driver.GetIndexName(m_handle);
  return std::make_unique<TOdbBookmark>(*this, std::move(indexName), driver.GetBookmark(m_handle));
}

bool TObjectFile::GotoBookmark(const TOdbBookmark& bookmark) {
  TOdbDriver& driver = OpenDriver();
  // Driver bookmarks belong to one open handle, so one taken on another file or under another
  // handle is refused before the driver sees it.
  if (&bookmark.File() != this || bookmark.Handle() != m_handle) OdbError<EOdbInvalidObjectFileHandle>();
  // Must come before the jump, for the index may have been changed since the bookmark was taken.
  // It stays selected even if the driver does not find the record.
  SetIndexName(bookmark.IndexName());
  if (!driver.GotoBookmark(m_handle, bookmark.DriverBookmark())) return false;
  ReadCurrent();
  return true;
}
