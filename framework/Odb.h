#pragma once

#include <QIODevice>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "framework/ObjArray.h"
#include "framework/ObjBase.h"
#include "framework/ObjList.h"
#include "framework/OdbField.h"
#include "framework/OdbIndex.h"
#include "framework/OdbMisc.h"

// The object database: object files, each one table of streamed objects of
// one class beside a few key columns copied out of the objects, bound to one
// storage driver. The driver in use is TBdeOdbDriver (OdbBde.h); the one
// object database of the program is opened by GlobalValues.h.
//
// Everything here runs on the user-interface thread and takes no locks. Waits
// that pump messages can re-enter an object file in the middle of another of
// its operations: the owners of the files guard each with a busy flag.

class TObjectFile;
class TObjectDatabase;
class TObjectStream;
class TOdbDriver;

// Registers the streamed classes of the object database (TOdbField,
// TOdbIndex and their compare functions "CompareOdbField" and
// "CompareOdbIndex") beside the object library's own; does nothing the second
// time. Every object file calls it when it is made.
void RegisterOdbLibrary();

// The key fields of an object file (a TUnorderedList of TOdbField, in
// definition order) and its indexes (of TOdbIndex), as plain sequences.
std::vector<TOdbField*> OdbFieldsOf(const TUnorderedList& fields);
std::vector<TOdbIndex*> OdbIndexesOf(const TUnorderedList& indexes);
// The key field of that name (any case) in a list, or nullptr.
TOdbField* FindOdbField(const TUnorderedList& fields, const QString& name);

// --- the driver ---

// A position saved by a driver; the driver that made it frees it.
class TOdbDriverBookmark {
public:
  virtual ~TOdbDriverBookmark() = default;
};

// One entry of a driver's handle table: the handle number and the driver's
// own object of the open file (its table), owned.
class TObjectFileData : public TObject {
  TW_DECLARE_CLASS(TObjectFileData)

public:
  TObjectFileData(int32_t handle, std::unique_ptr<TObject> table);
  explicit TObjectFileData(TBare);

  int32_t Handle() const { return m_handle; }
  TObject* Table() const { return m_table.get(); }

private:
  int32_t m_handle = 0;
  std::unique_ptr<TObject> m_table;
};

// Orders handle-table entries by handle number.
uint8_t CompareObjectFileData(const TObject* a, const TObject* b);

// The class reference of a driver: its name and its "virtual constructor",
// which makes a driver on a database name. Drivers define theirs with
// TOdbDriver::New<TheDriver>.
struct TOdbDriverClass {
  const char* className;
  std::unique_ptr<TOdbDriver> (*create)(const QString& databaseName);
};

// The storage driver: maps object files onto tables. Per-file operations name
// the open file by the handle OpenFile gave; a handle the driver does not hold
// raises EOdbInvalidObjectFileHandle. The object files check that the driver
// is connected before every per-file call (EOdbDatabaseNotOpened).
class TOdbDriver {
public:
  virtual ~TOdbDriver();
  TOdbDriver(const TOdbDriver&) = delete;
  TOdbDriver& operator=(const TOdbDriver&) = delete;

  // Makes a driver of class D and takes its field types, as every driver
  // class's create routine does.
  template <class D>
  static std::unique_ptr<TOdbDriver> New(const QString& databaseName) {
    std::unique_ptr<TOdbDriver> driver(new D(databaseName));
    driver->m_fieldTypes = driver->GetFieldTypes();
    return driver;
  }

  const QString& DatabaseName() const { return m_databaseName; }
  bool Connected() const { return m_connected; }
  // The key field types the driver supports, taken when it was made.
  TOdbFieldTypes FieldTypes() const { return m_fieldTypes; }
  // Raises EOdbDatabaseNotOpened unless connected.
  void CheckConnected() const;

  // Virtual operations, in the order every driver shares.
  // Whether the object file checks unique keys itself before writing.
  virtual bool CheckKeysOnInsert();
  virtual bool CheckKeysOnUpdate();
  // Base: EOdbTransactionNotSupported.
  virtual void StartTransaction();
  virtual void Commit();
  virtual void Rollback();
  // Base: nothing. The database marks the driver connected once Open returns.
  virtual void Open(const QString& serverName, const QString& userName, const QString& password);
  virtual void Close();
  // Opens the file's table for shared use and returns its handle. A missing
  // table fails with the store's own exception.
  virtual int32_t OpenFile(const QString& name, TObjectFile& objectFile) = 0;
  // Base: EOdbFileLockingNotSupported.
  virtual int32_t OpenFileExclusive(const QString& name, TObjectFile& objectFile);
  virtual void CloseFile(int32_t handle) = 0;
  virtual void DeleteFile(const QString& name) = 0;
  // Creates the table with the file's key fields, the "Object" column and the
  // file's indexes.
  virtual void CreateFile(const QString& name, TObjectFile& objectFile) = 0;
  // Adds a record from the key fields and the whole stream; auto-increment
  // values the store gives are copied back into their key fields. A record
  // that cannot be stored is given up: nothing is written.
  virtual void AppendRecord(int32_t handle, TUnorderedList& fields, QIODevice& stream) = 0;
  // Rewrites the current record; on failure the stored record is unchanged.
  virtual void UpdateRecord(int32_t handle, TUnorderedList& fields, QIODevice& stream) = 0;
  virtual void DeleteRecord(int32_t handle) = 0;
  virtual QString GetIndexName(int32_t handle) = 0;
  virtual void SetIndexName(int32_t handle, const QString& name) = 0;
  // Writes the current record's object data into the stream.
  virtual void ReadObjectData(int32_t handle, QIODevice& stream) = 0;
  // Copies the current record's stored key values into the key fields.
  virtual void ReadKeyFields(int32_t handle, TUnorderedList& fields) = 0;
  // Locks the current record; false when another user holds it. Base:
  // EOdbObjectLockingNotSupported.
  virtual bool LockObject(int32_t handle);
  virtual void UnlockObject(int32_t handle);
  // Each answers whether a record was reached.
  virtual bool Next(int32_t handle) = 0;
  virtual bool Prior(int32_t handle) = 0;
  virtual bool First(int32_t handle) = 0;
  virtual bool Last(int32_t handle) = 0;
  // Exact search for the values of the index's fields on the current index;
  // true and standing on the record when found.
  virtual bool FindKey(int32_t handle, TUnorderedList& fields, const TOdbIndex& index) = 0;
  // Moves to the first record at or after those values.
  virtual bool FindNearest(int32_t handle, TUnorderedList& fields, const TOdbIndex& index) = 0;
  virtual int32_t RecordCount(int32_t handle) = 0;
  virtual std::unique_ptr<TOdbDriverBookmark> GetBookmark(int32_t handle) = 0;
  // False (and no move) when the record is gone.
  virtual bool GotoBookmark(int32_t handle, const TOdbDriverBookmark& bookmark) = 0;
  virtual void FreeBookmark(int32_t handle, std::unique_ptr<TOdbDriverBookmark> bookmark) = 0;
  // Base: RecordCount = 0.
  virtual bool IsEmpty(int32_t handle);
  // Base: nothing.
  virtual void Pack(int32_t handle);
  virtual TOdbFieldTypes GetFieldTypes() = 0;

  // The handle table: handles in use, ascending.
  std::vector<int32_t> Handles() const;

protected:
  explicit TOdbDriver(QString databaseName);

  // Enters an open file's table and gives it the lowest handle number from 1
  // upward that is not in use.
  int32_t AddHandle(std::unique_ptr<TObject> table);
  // The table of a handle; EOdbInvalidObjectFileHandle when not held.
  TObject& HandleTable(int32_t handle) const;
  // Removes the handle and frees its table.
  void ReleaseHandle(int32_t handle);

private:
  friend class TObjectDatabase;
  int32_t IndexOfHandle(int32_t handle) const;

  QString m_databaseName;
  bool m_connected = false;
  TOdbFieldTypes m_fieldTypes;
  TArray m_files;  // of TObjectFileData, sorted by handle after every change
};

// The process-wide registry of drivers by name (any case). The system makes
// its object database from the driver class itself and never looks a name up.
void RegisterOdbDriver(const TOdbDriverClass& driverClass, const QString& name);
// The driver registered under the name, or nullptr.
const TOdbDriverClass* FindOdbDriver(const QString& name);

// --- the database ---

// A set of object files on one driver, connected exactly when its driver is.
// It does not own its files; going, it closes the open ones and leaves every
// file without a database, so that a file outliving it fails cleanly
// (EOdbDatabaseNotOpened) instead of reaching a freed driver.
class TObjectDatabase {
public:
  TObjectDatabase(const TOdbDriverClass& driverClass, const QString& databaseName);
  ~TObjectDatabase();
  TObjectDatabase(const TObjectDatabase&) = delete;
  TObjectDatabase& operator=(const TObjectDatabase&) = delete;

  // Opens the driver and marks it connected; nothing when connected already.
  void Open(const QString& serverName, const QString& userName, const QString& password);
  // Closes every open object file (each with its close events), then the
  // driver. A file that fails to close does not keep the others open; the
  // first failure is passed on at the end.
  void Close();
  bool Connected() const { return m_driver->Connected(); }

  TOdbDriver& Driver() const { return *m_driver; }
  const std::vector<TObjectFile*>& Files() const { return m_files; }

private:
  friend class TObjectFile;
  void AddFile(TObjectFile* file);
  void RemoveFile(TObjectFile* file);

  std::unique_ptr<TOdbDriver> m_driver;
  std::vector<TObjectFile*> m_files;
};

// --- object files ---

// A saved position of an object file: the index that was current and the
// driver's bookmark, freed with it.
class TOdbBookmark {
public:
  TOdbBookmark(TObjectFile& file, QString indexName, std::unique_ptr<TOdbDriverBookmark> bookmark);
  ~TOdbBookmark();
  TOdbBookmark(const TOdbBookmark&) = delete;
  TOdbBookmark& operator=(const TOdbBookmark&) = delete;

  TObjectFile& File() const { return m_file; }
  const QString& IndexName() const { return m_indexName; }
  // The handle of the file when the bookmark was taken.
  int32_t Handle() const { return m_handle; }
  const TOdbDriverBookmark& DriverBookmark() const { return *m_bookmark; }

private:
  TObjectFile& m_file;
  QString m_indexName;
  int32_t m_handle;
  std::unique_ptr<TOdbDriverBookmark> m_bookmark;
};

// Called with the object file as sender.
using TOdbNotifyEvent = std::function<void(TObjectFile& sender)>;

// One object file: the base of every object file of the system. A subclass
// names its key fields (DefineFields: AddField), its indexes (DefineIndexes:
// AddIndex) and how an object's key values reach the key fields
// (ObjectToFields). The definition is built on the file's first use, once the
// subclass exists: a C++ base class cannot call its subclass's overrides while
// it is being constructed.
//
// The file holds a current object, its own: the object of the record the file
// stands on, or the one last given to SetObject. Looking a record up is: build
// an object holding only the key, SetObject it, Find, then GetObject.
//
// Opening a file whose table is missing fails with the store's exception
// (EDbTableNotFound of platform/db/DbErrors.h for TBdeOdbDriver); the owners
// of the files then call CreateFile and Open again.
class TObjectFile : public TObject {
  TW_DECLARE_CLASS(TObjectFile)

public:
  TObjectFile(TObjectDatabase& database, const TClass* objectClass, QString fileName);
  // Closes the file when open (the close events of the base run, not a
  // subclass's overrides, which are gone by then; a failure to close is
  // swallowed), and leaves the database.
  ~TObjectFile() override;
  TObjectFile(const TObjectFile&) = delete;
  TObjectFile& operator=(const TObjectFile&) = delete;

  // Virtual operations, in the order every object file shares.
  // Copies the key values of an object into the key fields.
  virtual void ObjectToFields(const TObject& object) = 0;
  // Copies key values the store generated (auto-increment) back into the
  // object. Base: nothing.
  virtual void FieldsToObject(TObject& object);
  virtual void DefineFields() = 0;
  virtual void DefineIndexes() = 0;
  // The firers of the twelve events: each calls its notification, when one
  // is assigned. Hooks for subclasses and owners; the system assigns none.
  virtual void BeforeInsert();
  virtual void AfterInsert();
  virtual void BeforeUpdate();
  virtual void AfterUpdate();
  virtual void BeforeDelete();
  virtual void AfterDelete();
  // The record's data is in CurrentStream(), at its start.
  virtual void BeforeWrite();
  virtual void AfterRead();
  virtual void BeforeOpen();
  virtual void AfterOpen();
  virtual void BeforeClose();
  virtual void AfterClose();

  TOdbNotifyEvent OnBeforeInsert, OnAfterInsert, OnBeforeUpdate, OnAfterUpdate, OnBeforeDelete, OnAfterDelete,
      OnBeforeWrite, OnAfterRead, OnBeforeOpen, OnAfterOpen, OnBeforeClose, OnAfterClose;

  // The database, or nullptr once it has gone.
  TObjectDatabase* Database() const { return m_database; }
  const TClass* ObjectClass() const { return m_objectClass; }
  const QString& FileName() const { return m_fileName; }
  // The driver's handle of the open file; 0 while closed.
  int32_t Handle() const { return m_handle; }

  // Lets the driver create the table from the file's definition; the file
  // stays closed. A table of this very definition that another program has
  // just made counts as made.
  void CreateFile();
  // Nothing when open. Otherwise gets a handle, selects the first defined
  // index and stands on the first record, whose object becomes the current
  // object. A first record that cannot be decoded leaves the file open
  // without a current object: one damaged record does not lock the user out
  // of all the others.
  void Open();
  // Nothing when closed. The current object is kept.
  void Close();
  bool IsOpen() const { return m_handle != 0; }

  int32_t RecordCount();
  // No record at all.
  bool IsEmpty();

  // The current object, owned by the file (keep a CloneObject of it);
  // EOdbObjectFileNotPositioned when there is none.
  TObject* GetObject() const;
  // Makes a copy of the object the current object, or clears it for none;
  // EInvalidObjectType for an object not of the file's object class.
  void SetObject(const TObject* object);
  bool HasObject() const { return m_current != nullptr; }

  // The key field of that name (any case); EOdbFieldDoesNotExist with the
  // name as detail.
  TOdbField& FieldByName(const QString& name);
  const TUnorderedList& Fields();
  const TUnorderedList& Indexes();
  // The index of that name (any case), or nullptr.
  TOdbIndex* FindIndex(const QString& name);

  // Stores the current object as a new record. A driver that asks for key
  // checks has the unique keys checked first (EOdbKeyViolation, the index name
  // as detail). On failure nothing is stored and the key fields, index and
  // position are what they were.
  void Insert();
  // Rewrites the record the file stands on (position it with Find first)
  // from the current object; on failure the stored record is unchanged.
  void Update();
  // Deletes the record the file stands on and reads the one it then stands
  // on (the following one, or the new last), or clears the current object
  // when none is left or that record does not decode.
  void Delete();

  QString GetIndexName();
  // Changes the driver's index only when the name differs (exactly).
  void SetIndexName(const QString& name);

  // Move, and on reaching a record make its object the current object.
  bool First();
  bool Next();
  bool Last();
  // Exact search on the current index for the key values of the current
  // object; found: its record's object becomes the current object; not found
  // (or no current object): false, and the current object stays.
  bool Find();

  // Moves and searches that leave the record undecoded, so that a damaged
  // record can still be listed by its key and deleted: the key fields take
  // the record's stored key values, the current object is left as it is.
  // FindRecord searches the current index for the key values of Key.
  bool FirstRecord();
  bool NextRecord();
  bool LastRecord();
  bool FindRecord(const TObject& key);
  // The data of the record the file stands on, as stored.
  QByteArray RecordData();

  std::unique_ptr<TOdbBookmark> GetBookmark();
  // Back to a bookmark of this file: its index and its record, whose object
  // becomes the current object. False (and no move) when the record is gone.
  bool GotoBookmark(const TOdbBookmark& bookmark);

  // The record's data while BeforeWrite and AfterRead run; nullptr otherwise.
  QIODevice* CurrentStream() const { return m_stream; }

protected:
  // Only inside DefineFields and DefineIndexes; both keep definition order.
  // EOdbFieldTypeNotSupported for a type the driver does not support.
  void AddField(const QString& name, TOdbFieldType type, uint8_t size = 0);
  void AddIndex(const QString& name, TOdbIndexOptions options, const QStringList& fieldNames);

private:
  friend class TObjectDatabase;
  friend class TOdbBookmark;

  void EnsureDefined();
  TOdbDriver& Driver() const;
  TOdbDriver& OpenDriver() const;
  void ReadCurrent();
  // The current record's data, after the read hook; then its object.
  std::unique_ptr<TObjectStream> FetchCurrent();
  void DecodeCurrent(TObjectStream& stream);
  std::unique_ptr<TObjectStream> WriteCurrent(const TObject& object);
  void KeyCheck(const std::vector<TOdbIndex*>& indexes);
  void RestoreFields(const TUnorderedList& kept);
  bool HasAutoIncField();
  void Fire(const TOdbNotifyEvent& event);
  void DatabaseGone();

  TObjectDatabase* m_database;
  const TClass* m_objectClass;
  QString m_fileName;
  int32_t m_handle = 0;
  std::unique_ptr<TObject> m_current;
  TUnorderedList m_fields;
  TUnorderedList m_indexes;
  bool m_defined = false;
  bool m_defining = false;
  QIODevice* m_stream = nullptr;
};
