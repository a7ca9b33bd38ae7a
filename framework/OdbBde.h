#pragma once

#include <QString>
#include <cstdint>
#include <memory>

#include "framework/Odb.h"
#include "platform/db/Table.h"

class TDatabase;

// The object-file driver over the table engine of platform/db: every object
// file is one table of the database named after the object database (an
// alias such as "Q7_TEC_DATA", or a folder).
//
// Table layout of an object file, kept as the program has always laid it out:
//   one column per key field, in definition order, named as the field:
//     string: alpha of size - 1 characters; float: number; integer: long;
//     auto-increment: auto-increment
//   "Object": binary, the whole object stream record
//   one index per index of the file, in definition order; the first primary
//   one is the table's unnamed primary key, the others keep their names.
// So the machine file is the table "Machine" with "MachineId" (alpha 31) and
// "Object", primary key "MachineId".
//
// The engine's tables are all of the Paradox kind: the store enforces unique
// keys itself (a second record with the same primary key fails with the
// engine's EDbKeyViolation and nothing is stored), so the object files check
// no keys; Pack raises EBdePackOnlyAppliesToDbaseTables. The engine has no
// exclusive opening: OpenFileExclusive raises EOdbFileLockingNotSupported.
// Tables are shared: other programs on the same alias read and write them at
// the same time; what one commits the other's next First, Find or count sees.
//
// A record lock is a write transaction of the driver's connection: it holds
// off every other program's writes to the database until it is released, and
// a lock another program holds is waited for up to the engine's busy timeout
// before LockObject answers false. The system takes no locks.

// Table kinds as the driver tells them apart.
enum class TBdeTableKind : uint8_t { Default = 0, Paradox = 1, DBase = 2 };

// One open object file: a cursor on its table, with the name of the object
// file's primary index, remembered on opening (the table knows its primary key
// by no name).
class TOdbBdeTable : public TObject, public TTable {
public:
  TOdbBdeTable(TDatabase& db, const QString& tableName, TBdeTableKind kind, bool exclusive);
  ~TOdbBdeTable() override;

  TBdeTableKind Kind() const { return m_kind; }
  bool Exclusive() const { return m_exclusive; }
  const QString& PrimaryIndexName() const { return m_primaryIndexName; }
  void SetPrimaryIndexName(const QString& name) { m_primaryIndexName = name; }
  bool Locked() const { return m_locked; }
  void SetLocked(bool locked) { m_locked = locked; }

private:
  TBdeTableKind m_kind;
  bool m_exclusive;
  bool m_locked = false;
  QString m_primaryIndexName;
};

class TBdeOdbDriver : public TOdbDriver {
public:
  // The class reference the program makes its object database with.
  static const TOdbDriverClass& DriverClass();

  ~TBdeOdbDriver() override;

  // The engine's connection while open, else nullptr.
  TDatabase* Connection() const { return m_db.get(); }
  TBdeTableKind TableKind() const { return m_tableKind; }
  // The table of an open file.
  TOdbBdeTable& Table(int32_t handle) const;

  bool CheckKeysOnInsert() override;
  bool CheckKeysOnUpdate() override;
  void StartTransaction() override;
  void Commit() override;
  void Rollback() override;
  // Opens the engine's database of the driver's name; an unknown alias or a
  // folder that cannot be made fails with the engine's exception.
  void Open(const QString& serverName, const QString& userName, const QString& password) override;
  // Releases every lock and closes the tables and the connection.
  void Close() override;
  int32_t OpenFile(const QString& name, TObjectFile& objectFile) override;
  void CloseFile(int32_t handle) override;
  void DeleteFile(const QString& name) override;
  void CreateFile(const QString& name, TObjectFile& objectFile) override;
  void AppendRecord(int32_t handle, TUnorderedList& fields, QIODevice& stream) override;
  void UpdateRecord(int32_t handle, TUnorderedList& fields, QIODevice& stream) override;
  void DeleteRecord(int32_t handle) override;
  QString GetIndexName(int32_t handle) override;
  void SetIndexName(int32_t handle, const QString& name) override;
  void ReadObjectData(int32_t handle, QIODevice& stream) override;
  void ReadKeyFields(int32_t handle, TUnorderedList& fields) override;
  bool LockObject(int32_t handle) override;
  void UnlockObject(int32_t handle) override;
  bool Next(int32_t handle) override;
  bool Prior(int32_t handle) override;
  bool First(int32_t handle) override;
  bool Last(int32_t handle) override;
  bool FindKey(int32_t handle, TUnorderedList& fields, const TOdbIndex& index) override;
  bool FindNearest(int32_t handle, TUnorderedList& fields, const TOdbIndex& index) override;
  int32_t RecordCount(int32_t handle) override;
  std::unique_ptr<TOdbDriverBookmark> GetBookmark(int32_t handle) override;
  bool GotoBookmark(int32_t handle, const TOdbDriverBookmark& bookmark) override;
  void FreeBookmark(int32_t handle, std::unique_ptr<TOdbDriverBookmark> bookmark) override;
  bool IsEmpty(int32_t handle) override;
  void Pack(int32_t handle) override;
  TOdbFieldTypes GetFieldTypes() override;

  // The engine's description of the database, as the kind of its tables is
  // chosen from: its type ("STANDARD", a folder of local tables) and its
  // default driver ("PARADOX": the engine keeps no other kind of table).
  QString DatabaseType() const;
  QString DefaultDriver() const;

protected:
  explicit TBdeOdbDriver(const QString& databaseName);
  friend class TOdbDriver;

  // Puts the current record into edit mode (one attempt).
  virtual void EditRecord(TOdbBdeTable& table);

private:
  void SetFields(TOdbBdeTable& table, TUnorderedList& fields, QIODevice& stream);
  // SetFields and Post on a record being inserted or edited; on failure the
  // record is cancelled and the failure goes on to the caller.
  void PostFields(TOdbBdeTable& table, TUnorderedList& fields, QIODevice& stream);
  QVariantList KeyValues(TUnorderedList& fields, const TOdbIndex& index) const;
  TTableDef TableDefOf(const QString& name, TObjectFile& objectFile) const;

  std::unique_ptr<TDatabase> m_db;
  TBdeTableKind m_tableKind = TBdeTableKind::Default;
  int m_locks = 0;
};

// Registers TBdeOdbDriver under the name "BDE"; does nothing the second time.
// The program calls it at start (GlobalValues' openers do).
void RegisterBdeOdbDriver();
