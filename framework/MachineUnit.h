#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "framework/Component.h"
#include "framework/ObjPerst.h"
#include "framework/Odb.h"

class tEcr;

// The stored machine was changed by another program after this copy of it was
// read; storing the copy would undo that change, so nothing is stored.
TW_EXCEPTION_CLASS(EMachineChanged, Exception)
// The stored record of a machine cannot be decoded; the message names the machine.
TW_EXCEPTION_CLASS(EMachineDamaged, Exception)

// One cash register of the shop as the program knows it: identity, address
// and contacts, how to reach it, and its register model, which holds the
// register's program tables and reports. Machines are kept in the object file
// "Machine"; everything the functions below hand out is a copy the receiver
// frees.
class tMachine : public TComponent {
  TW_DECLARE_CLASS(tMachine)

public:
  explicit tMachine(TBare) : TComponent(TBare{}) {}
  // Frees the model (a failure there is ignored), then the component.
  ~tMachine() override;

  const QString& MachineId() const { return m_machineId; }
  void SetMachineId(const QString& value) { m_machineId = value; }
  // "Direct to COM" and the port number, or the name of a modem device.
  const QString& CommPort() const { return m_commPort; }
  void SetCommPort(const QString& value) { m_commPort = value; }
  int32_t BaudRate() const { return m_baudRate; }
  void SetBaudRate(int32_t value) { m_baudRate = value; }
  // Stored and read back; nothing sets it (the ROM shown is the model's).
  const QString& ROMVersion() const { return m_romVersion; }
  void SetROMVersion(const QString& value) { m_romVersion = value; }
  int32_t StoreNumber() const { return m_storeNumber; }
  void SetStoreNumber(int32_t value) { m_storeNumber = value; }
  int32_t MachineNumber() const { return m_machineNumber; }
  void SetMachineNumber(int32_t value) { m_machineNumber = value; }
  const QString& DialStr() const { return m_dialStr; }
  void SetDialStr(const QString& value) { m_dialStr = value; }
  // The program set given to every program of the model whose id is "Default".
  const QString& ProgramID() const { return m_programId; }
  void SetProgramID(const QString& value) { m_programId = value; }
  const QString& Contact1() const { return m_contact1; }
  void SetContact1(const QString& value) { m_contact1 = value; }
  const QString& Contact2() const { return m_contact2; }
  void SetContact2(const QString& value) { m_contact2 = value; }
  int32_t SwitchNumber() const { return m_switchNumber; }
  void SetSwitchNumber(int32_t value) { m_switchNumber = value; }
  const QString& Address() const { return m_address; }
  void SetAddress(const QString& value) { m_address = value; }
  const QString& State() const { return m_state; }
  void SetState(const QString& value) { m_state = value; }
  const QString& City() const { return m_city; }
  void SetCity(const QString& value) { m_city = value; }
  // Currency decimal places.
  uint8_t Currency() const { return m_currency; }
  void SetCurrency(uint8_t value) { m_currency = value; }
  int32_t Zip() const { return m_zip; }
  void SetZip(int32_t value) { m_zip = value; }
  const QString& Phone() const { return m_phone; }
  void SetPhone(const QString& value) { m_phone = value; }
  const QString& Fax() const { return m_fax; }
  void SetFax(const QString& value) { m_fax = value; }
  // "None", "4 Port", "8 Port", "Distributed" or "CAS-81".
  const QString& SwitchType() const { return m_switchType; }
  void SetSwitchType(const QString& value) { m_switchType = value; }
  // The register's time zone as the user writes it; the program keeps it for
  // the user and computes nothing from it.
  const QString& TimeZone() const { return m_timeZone; }
  void SetTimeZone(const QString& value) { m_timeZone = value; }

  // The model, owned by the machine; nullptr for a new machine.
  tEcr* GetEcr() const { return m_ecr; }
  // Gives the machine its model (freeing one it had).
  void SetEcr(std::unique_ptr<tEcr> ecr);

  // The machine editor on this machine (Mode 1 a new machine, 0 an existing
  // one; MachineIds the ids for the duplicate check): true when the user
  // saved. A machine without a model first has the user choose one; when
  // none is chosen EUserAbort is raised. The chosen model stays either way.
  bool DoMaint(int mode, const QStringList& machineIds);
  // Stores this machine over the record of its MachineId and refreshes the
  // cached machine. When no record has that id nothing is written.
  // EMachineChanged when another program changed the record since this copy
  // was read (see StoredRecord).
  void Update();

  // The stored record this copy was read from (GetMachine keeps it with every
  // copy it hands out); empty when not known, as for a new machine or a copy
  // made from a record elsewhere. Not part of the machine record: a machine
  // copied through a stream loses it, and is then stored without the check.
  const QByteArray& StoredRecord() const { return m_storedRecord; }
  void SetStoredRecord(const QByteArray& record) { m_storedRecord = record; }

private:
  friend void ReadMachine(tMachine& machine, TObjectReader& reader);
  friend void WriteMachine(const tMachine& machine, TObjectWriter& writer);
  friend void ReadMachineVersion1(tMachine& machine, TObjectReader& reader);
  friend void WriteMachineVersion1(const tMachine& machine, TObjectWriter& writer);
  friend void ReadMachineBody(tMachine& machine, TObjectReader& reader, int version);
  friend void WriteMachineBody(const tMachine& machine, TObjectWriter& writer, int version);

  QString m_machineId;
  QString m_commPort;
  int32_t m_baudRate = 0;
  QString m_romVersion;
  int32_t m_storeNumber = 0;
  int32_t m_machineNumber = 0;
  QString m_dialStr;
  QString m_programId;
  QString m_contact1;
  QString m_contact2;
  int32_t m_switchNumber = 0;
  QString m_address;
  QString m_state;
  QString m_city;
  uint8_t m_currency = 0;
  int32_t m_zip = 0;
  QString m_phone;
  QString m_fax;
  QString m_switchType;
  QString m_timeZone;
  tEcr* m_ecr = nullptr;  // owned, also as a component
  QByteArray m_storedRecord;
};

// The object file "Machine": one key field "MachineId" (string, 32) and the
// primary index "MachineId".
class tMachineFile : public TObjectFile {
  TW_DECLARE_CLASS(tMachineFile)

public:
  explicit tMachineFile(TObjectDatabase& database);

  void ObjectToFields(const TObject& object) override;
  void FieldsToObject(TObject& object) override;
  void DefineFields() override;
  void DefineIndexes() override;
};

// Opens the "Machine" file once (creating its table when it is missing) and
// counts it among the open object files.
void OpenMachineFile();
// The same; the main window calls it at start-up.
void EnsureMachineFile();
// The open machine file, or nullptr.
tMachineFile* MachineFile();

// The machine list: a copy of the machine the user chose, or nullptr on
// Cancel. With SelectDisabled (machine maintenance) the Select button is off.
std::unique_ptr<tMachine> SelectMachine(bool selectDisabled);
// Whether the machine file is being read or written now, further up the
// stack (everything runs on one thread): a reader of a record nested in a
// machine record asks it rather than wait for the file.
bool MachineFileBusy();
// A copy of the stored machine of that id (exact), or nullptr. Programs of
// its model whose id is "Default" (or empty) carry the machine's ProgramID.
// The last machine read is cached: while its stored record is unchanged a
// session asking again and again gets it without decoding the record again;
// a record another program changed is read anew. EMachineDamaged for a
// record that cannot be decoded.
std::unique_ptr<tMachine> GetMachine(const QString& machineId);
// Replaces List by the MachineId of every stored machine, in id order. The
// ids come from the key column, so a damaged record is listed too.
void GetMachineIdList(QStringList& list);
// Stores Machine over the record of StoredId (its id when it was read; the
// machine's own id may have been changed since) in one transaction, and makes
// a copy of it the cached machine. False, with nothing written, when no
// record has that id; EMachineChanged, with nothing written, when the record
// is no longer the one Machine was read from.
bool RewriteMachine(tMachine& machine, const QString& storedId);
// Deletes the stored machine of that id, also one whose record is damaged,
// with a cached copy of it, and tells the listeners (the schedules drop
// their events of it); nothing when none is stored.
void DeleteMachine(const QString& machineId);
// Called with the id of every machine DeleteMachine removed.
void AddMachineDeletedListener(std::function<void(const QString& machineId)> listener);
// Rewrites the file's current record from its current object and caches a
// copy of it (the machine list after an edit); the cached machine.
tMachine* RewriteCurrentMachine(tMachineFile& file);
// The machine list deleted a machine: a cached copy of it goes too.
void ForgetCachedMachine(const QString& machineId);

// The machine record, "tMachine" version 2: fields 1 to 19, the time zone and
// the model; version 1, without the time zone, is read as a machine without
// one. A model that cannot be read gives the machine a base model; a model
// without a program list (a maker chosen, no model yet) is replaced by a
// fresh object of its class (with the class's suffix).
void ReadMachine(tMachine& machine, TObjectReader& reader);
void WriteMachine(const tMachine& machine, TObjectWriter& writer);
void ReadMachineVersion1(tMachine& machine, TObjectReader& reader);
void WriteMachineVersion1(const tMachine& machine, TObjectWriter& writer);
// The body of a record of either version, which the four above read and write.
void ReadMachineBody(tMachine& machine, TObjectReader& reader, int version);
void WriteMachineBody(const tMachine& machine, TObjectWriter& writer, int version);

// Registers tMachine (and the register framework's classes); does nothing the second time.
void RegisterMachineUnit();
// Closes and frees the machine file, releases its count, closes the object
// database when no file is left and frees the cached machine (the end of the
// run, or a test).
void FinalizeMachineUnit();

// Writes what a poll session changes in its copy of a machine (the
// programs' LastSvd and LastSnt, the reports' LastRead, each where it is
// later than the stored one) into the stored machine of the same id,
// leaving everything else as stored. Nothing when no record has that id.
void UpdateMachineStamps(const tMachine& session);
