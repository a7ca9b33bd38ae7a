/*
 * Stores machines as objects in one database file, finds them by id and hands them out as copies.
 * A lookup positions the file on a record, compares its raw bytes with those of the last machine
 * read, and decodes the record only when they differ. Storing uses the same bytes to notice that
 * the record has changed since the copy was read. The open file, the cached machine, the busy flag
 * and the delete listeners sit in one shared state, and a function holds the flag while it works
 * on the file. RegisterMachineUnit supplies the versioned read and write routines that decoding
 * and storing rely on.
 */
#include "framework/MachineUnit.h"

#include "framework/EcrPrg.h"
#include "framework/EcrRpt.h"
#include "framework/EcrUnit.h"
#include "framework/EcrUnitDialogs.h"
#include "framework/GlobalValues.h"
#include "framework/OdbUnitFile.h"
#include "platform/Waits.h"

TW_DEFINE_CLASS(tMachine, TComponent)
TW_DEFINE_ABSTRACT_CLASS(tMachineFile, TObjectFile)

namespace {

const QString kMachineFileName = QStringLiteral("Machine");
// Names the key column and the index over it alike, so SetIndexName and FieldByName take the same
// constant.
const QString kMachineIdField = QStringLiteral("MachineId");

struct TMachineUnitState {
  std::unique_ptr<tMachineFile> file;
  // One access to the machine file at a time: waits that pump messages can
  // re-enter from a timer, a session or a query of another program.
  bool busy = false;
  std::unique_ptr<tMachine> cached;
  std::vector<std::function<void(const QString&)>> deletedListeners;
};

// Built on the first call, so the state does not depend on the order in which static objects of
// other units are set up.
TMachineUnitState& UnitState() {
  static TMachineUnitState state;
  return state;
}

// Cloning does not carry the stored bytes along, so they are set again here; without them
// RewriteMachine would skip its check for changes. A null machine gives a null copy.
std::unique_ptr<tMachine> Copy(const tMachine* machine) {
  if (!machine) return nullptr;
  std::unique_ptr<tMachine> copy = CloneObjectOf(machine);
  copy->SetStoredRecord(machine->StoredRecord());
  return copy;
}

// Stands the file on the record of Id without decoding it; false when there is none.
bool FindMachineRecord(tMachineFile& file, const QString& id) {
  // The key is a throwaway machine with nothing but its id set, since the index compares only that
  // field.
  file.SetIndexName(kMachineIdField);
  auto key = NewComponent<tMachine>(nullptr);
  key->SetMachineId(id);
  return file.FindRecord(*key);
}

// The machine of a stored record; EMachineDamaged, naming it, when the
// record does not decode into a machine.
std::unique_ptr<tMachine> DecodeMachine(const QString& id, const QByteArray& record) {
  try {
    // Whole: a record cut short would read as a machine whose model and
    // programs are rebuilt from nothing, and be polled as if it were sound.
    return DecodeWholeStoredObject<tMachine>(record);
  } catch (const std::exception& e) {
    throw EMachineDamaged(QStringLiteral("The stored record of the machine \"%1\" is damaged and cannot be read (%2).")
                              .arg(id, QString::fromUtf8(e.what())));
  }
}

// The cast holds because the file is constructed for the tMachine class. The file must stand on a
// loaded object, as after a successful Find.
const tMachine& CurrentMachine(tMachineFile& file) {
  return static_cast<const tMachine&>(*file.GetObject());
}

// A write transaction of the machine file's database for one store: rolled
// back unless committed.
class TMachineTransaction {
public:
  explicit TMachineTransaction(tMachineFile& file) : m_driver(file.Database()->Driver()) {
    m_driver.StartTransaction();
  }
  // Runs on an early return as well as on an exception, so a store that gives up halfway needs no
  // rollback of its own. A destructor must not throw, hence the catch.
  ~TMachineTransaction() {
    if (!m_open) return;
    try {
      m_driver.Rollback();
    } catch (const std::exception&) {
      // The failure that ended the store is the one the caller hears of.
    }
  }
  TMachineTransaction(const TMachineTransaction&) = delete;
  TMachineTransaction& operator=(const TMachineTransaction&) = delete;
  void Commit() {
    m_driver.Commit();
    // Cleared after Commit has returned: a commit that throws leaves the transaction marked open
    // and the destructor rolls it back.
    m_open = false;
  }

private:
  TOdbDriver& m_driver;
  bool m_open = true;
};

}  // namespace

// --- tMachine ---

tMachine::~tMachine() {
  try {
    // The pointer is cleared before the model is destroyed, so code that asks this machine for its
    // model meanwhile gets nullptr and not a half-destroyed object.
    delete std::exchange(m_ecr, nullptr);
  } catch (...) {
    // The machine goes in any case.
  }
}

void tMachine::SetEcr(std::unique_ptr<tEcr> ecr) {
  if (ecr.get() == m_ecr) {
    // The machine already owns this very model; letting the unique_ptr go prevents it from being
    // freed here while m_ecr still points to it.
    ecr.release();
    return;
  }
  delete std::exchange(m_ecr, nullptr);
  // The unique_ptr keeps the new model until it is attached. If CreateBare throws, the new model
  // is freed and the machine is left without one, the old model being gone already.
  if (ecr) ecr->CreateBare(this);
  m_ecr = ecr.release();
}

bool tMachine::DoMaint(int mode, const QStringList& machineIds) {
  if (!m_ecr) {
    std::unique_ptr<tEcr> chosen = tEcr::CreateSelected();
    if (!chosen) throw EUserAbort();
    SetEcr(std::move(chosen));
  }
  return CurrentEcrDialogs().MaintainMachine(*this, mode, machineIds);
}

void tMachine::Update() {
  // Looks the record up by the present id. After a change of MachineId, call RewriteMachine with
  // the former id instead.
  RewriteMachine(*this, m_machineId);
}

// The order of these calls is the record format. ReadMachineBody must read in the same order, and
// a change here needs a new version number, or records already stored would be read shifted.
void WriteMachineBody(const tMachine& m, TObjectWriter& writer, int version) {
  writer.WriteString(m.m_machineId);
  writer.WriteString(m.m_commPort);
  writer.WriteInteger(m.m_baudRate);
  writer.WriteString(m.m_romVersion);
  writer.WriteInteger(m.m_storeNumber);
  writer.WriteInteger(m.m_machineNumber);
  writer.WriteString(m.m_dialStr);
  writer.WriteString(m.m_programId);
  writer.WriteString(m.m_contact1);
  writer.WriteString(m.m_contact2);
  writer.WriteInteger(m.m_switchNumber);
  writer.WriteString(m.m_address);
  writer.WriteString(m.m_state);
  writer.WriteString(m.m_city);
  writer.WriteInteger(m.m_currency);
  writer.WriteInteger(m.m_zip);
  writer.WriteString(m.m_phone);
  writer.WriteString(m.m_fax);
  writer.WriteString(m.m_switchType);
  if (version >= 2) writer.WriteString(m.m_timeZone);
  WriteObject(writer, m.m_ecr);
}

void WriteMachine(const tMachine& m, TObjectWriter& writer) {
  WriteMachineBody(m, writer, 2);
}

void WriteMachineVersion1(const tMachine& m, TObjectWriter& writer) {
  WriteMachineBody(m, writer, 1);
}

void ReadMachine(tMachine& m, TObjectReader& reader) {
  ReadMachineBody(m, reader, 2);
}

void ReadMachineVersion1(tMachine& m, TObjectReader& reader) {
  ReadMachineBody(m, reader, 1);
}

void ReadMachineBody(tMachine& m, TObjectReader& reader, int version) {
  m.m_machineId = reader.ReadString();
  m.m_commPort = reader.ReadString();
  m.m_baudRate = reader.ReadInteger();
  m.m_romVersion = reader.ReadString();
  m.m_storeNumber = reader.ReadInteger();
  m.m_machineNumber = reader.ReadInteger();
  m.m_dialStr = reader.ReadString();
  m.m_programId = reader.ReadString();
  m.m_contact1 = reader.ReadString();
  m.m_contact2 = reader.ReadString();
  m.m_switchNumber = reader.ReadInteger();
  m.m_address = reader.ReadString();
  m.m_state = reader.ReadString();
  m.m_city = reader.ReadString();
  // A byte on the machine: a stored number beyond it is damage, not decimal places to wrap.
  const int32_t currency = reader.ReadInteger();
  // Checked before the cast to a byte, which would turn 256 into 0 and -1 into 255 without notice.
  if (currency < 0 || currency > 255)
    throw EReadError(QStringLiteral("Currency Decimal Places is %1, not a number from 0 to 255").arg(currency));
  m.m_currency = static_cast<uint8_t>(currency);
  m.m_zip = reader.ReadInteger();
  m.m_phone = reader.ReadString();
  m.m_fax = reader.ReadString();
  m.m_switchType = reader.ReadString();
  m.m_timeZone = version >= 2 ? reader.ReadString() : QString();

  std::unique_ptr<tEcr> model;
  try {
    model = ReadObjectOf<tEcr>(reader);
  } catch (const std::exception&) {
    // A model that cannot be read costs the machine its model, not its record.
    model = NewComponent<tEcr>(nullptr);
  }
  // Applies to the base model from the catch above as well. The class is looked up before the
  // assignment frees the object whose name it is taken from.
  if (model && !model->Prgs()) {
    const TClass* cls = FindStreamableClass(model->ClassName() + model->GetClassSuffix());
    model = NewComponentOf<tEcr>(cls, nullptr);
  }
  if (model) model->CreateBare(&m);
  // Overwrites the pointer without freeing what it held, so the machine passed in must not have a
  // model yet.
  m.m_ecr = model.release();
}

// --- the machine file ---

tMachineFile::tMachineFile(TObjectDatabase& database)
    : TObjectFile(database, tMachine::StaticClass(), kMachineFileName) {}

// Only the id gets a column of its own; the other properties live in the object record. That is
// why ids can be listed and records found without decoding a machine.
void tMachineFile::ObjectToFields(const TObject& object) {
  FieldByName(kMachineIdField).SetAsString(static_cast<const tMachine&>(object).MachineId());
}

void tMachineFile::FieldsToObject(TObject& object) {
  static_cast<tMachine&>(object).SetMachineId(FieldByName(kMachineIdField).GetAsString());
}

void tMachineFile::DefineFields() {
  AddField(kMachineIdField, TOdbFieldType::String, 32);
}

void tMachineFile::DefineIndexes() {
  AddIndex(kMachineIdField, kOdbIndexPrimaryUnique, {kMachineIdField});
}

// --- the unit's functions ---

void OpenMachineFile() {
  OpenUnitFile(UnitState().file, FinalizeMachineUnit);
}

void EnsureMachineFile() {
  OpenMachineFile();
}

tMachineFile* MachineFile() {
  return UnitState().file.get();
}

bool MachineFileBusy() {
  return UnitState().busy;
}

std::unique_ptr<tMachine> GetMachine(const QString& machineId) {
  TMachineUnitState& state = UnitState();
  TBusyFlagHold hold(state.busy);
  OpenMachineFile();
  tMachineFile& file = *state.file;
  // The cached copy answers only while it is still the stored machine: with
  // two programs on one data folder the other may have changed it meanwhile.
  if (!FindMachineRecord(file, machineId)) {
    // The record is gone, so a cached copy under this id must not outlive it.
    if (state.cached && state.cached->MachineId() == machineId) state.cached.reset();
    return nullptr;
  }
  const QByteArray record = file.RecordData();
  if (state.cached && state.cached->MachineId() == machineId && state.cached->StoredRecord() == record)
    return Copy(state.cached.get());
  state.cached.reset();
  std::unique_ptr<tMachine> machine = DecodeMachine(machineId, record);
  // Programs count from 1. With ProgramID "A", a program stored as "Default" is handed out as "A";
  // the record in the file is not touched by this.
  if (tEcr* model = machine->GetEcr())
    for (int i = 1; i <= model->PrgCount(); ++i)
      if (model->Prg(i)->GetPrgId() == tEcrPrg::kDefaultPrgId) model->Prg(i)->SetPrgId(machine->ProgramID());
  // The bytes as read, not a new encoding of the machine, whose program ids may just have been
  // replaced. RewriteMachine compares them with the file, so they must match what is stored there.
  machine->SetStoredRecord(record);
  state.cached = std::move(machine);
  // The caller gets its own copy, so its edits do not reach the cached machine.
  return Copy(state.cached.get());
}

// Merges into a fresh copy of the stored machine, so edits made by others while the session ran
// survive. Copies read earlier keep the older bytes, and storing one after a stamp was written
// raises EMachineChanged.
void UpdateMachineStamps(const tMachine& session) {
  TMachineUnitState& state = UnitState();
  TBusyFlagHold hold(state.busy);
  OpenMachineFile();
  tMachineFile& file = *state.file;
  file.SetIndexName(kMachineIdField);
  {
    auto key = NewComponent<tMachine>(nullptr);
    key->SetMachineId(session.MachineId());
    file.SetObject(key.get());
  }
  if (!file.Find()) return;
  std::unique_ptr<tMachine> stored = Copy(&CurrentMachine(file));
  const tEcr* from = session.GetEcr();
  tEcr* to = stored->GetEcr();
  if (!from || !to) return;
  bool changed = false;
  // Strictly later: with 10.5 here and 10.25 stored the stamp is taken over, with equal values
  // nothing is set and changed stays false.
  auto later = [&changed](double mine, double theirs, auto set) {
    if (mine > theirs) {
      set(mine);
      changed = true;
    }
  };
  for (int i = 1; i <= from->PrgCount(); ++i) {
    const tEcrPrg* prg = from->Prg(i);
    // The same position is tried first, which tells several programs of one class apart. If the
    // class there differs, as after a change of model, a search by class name decides, and a
    // program without a counterpart is skipped.
    tEcrPrg* target = i <= to->PrgCount() && to->Prg(i)->ClassType() == prg->ClassType()
                          ? to->Prg(i)
                          : to->FindPrgByClass(prg->ClassName());
    if (!target) continue;
    later(prg->LastSvd(), target->LastSvd(), [target](double v) { target->SetLastSvd(v); });
    later(prg->LastSnt(), target->LastSnt(), [target](double v) { target->SetLastSnt(v); });
  }
  for (int i = 1; i <= from->RptCount(); ++i) {
    const tEcrRpt* rpt = from->Rpt(i);
    tEcrRpt* target = i <= to->RptCount() && to->Rpt(i)->ClassType() == rpt->ClassType()
                          ? to->Rpt(i)
                          : to->FindRptByClass(rpt->ClassName());
    if (target) later(rpt->LastRead(), target->LastRead(), [target](double v) { target->SetLastRead(v); });
  }
  if (!changed) return;
  file.SetObject(stored.get());
  file.Update();
  state.cached.reset();
}

void GetMachineIdList(QStringList& list) {
  TMachineUnitState& state = UnitState();
  TBusyFlagHold hold(state.busy);
  OpenMachineFile();
  tMachineFile& file = *state.file;
  // Emptied after the file is open, so a failure to open leaves the caller's list as it was.
  list.clear();
  file.SetIndexName(kMachineIdField);
  for (bool found = file.FirstRecord(); found; found = file.NextRecord())
    list << file.FieldByName(kMachineIdField).GetAsString();
}

bool RewriteMachine(tMachine& machine, const QString& storedId) {
  TMachineUnitState& state = UnitState();
  // Declared before the transaction and therefore destroyed after it: a rollback still runs while
  // the file is held.
  TBusyFlagHold hold(state.busy);
  OpenMachineFile();
  tMachineFile& file = *state.file;
  // The check and the rewrite in one write transaction: no other program can
  // store the machine in between.
  TMachineTransaction transaction(file);
  // Only the machine found is rewritten: after a failed find the file stands
  // on some other machine's record.
  if (!FindMachineRecord(file, storedId)) return false;
  // An empty stored record means the origin is unknown, and the machine is then stored unchecked.
  if (!machine.StoredRecord().isEmpty() && file.RecordData() != machine.StoredRecord())
    throw EMachineChanged(QStringLiteral("The machine \"%1\" was changed by another program after it was read here. "
                                         "Your changes were not stored, so the other program's are kept; open the "
                                         "machine again to see them.")
                              .arg(storedId));
  file.SetObject(&machine);
  file.Update();
  // Read inside the transaction, so these are the bytes just written and not those of a later
  // change by another program.
  const QByteArray record = file.RecordData();
  transaction.Commit();
  // Set after the commit, so a failed store leaves the old bytes in place. With the new ones the
  // same object can be stored again without being taken for outdated.
  machine.SetStoredRecord(record);
  if (storedId != machine.MachineId()) ForgetCachedMachine(storedId);
  state.cached = Copy(&machine);
  return true;
}

void DeleteMachine(const QString& machineId) {
  TMachineUnitState& state = UnitState();
  bool found = false;
  {
    // The hold ends with this block, before the listeners run, so a listener can use the machine
    // file itself.
    TBusyFlagHold hold(state.busy);
    OpenMachineFile();
    tMachineFile& file = *state.file;
    found = FindMachineRecord(file, machineId);
    if (found) file.Delete();
  }
  ForgetCachedMachine(machineId);
  if (!found) return;
  // A listener must not add another one from here: push_back may move the vector while it is being
  // walked.
  for (const auto& listener : state.deletedListeners) listener(machineId);
}

void AddMachineDeletedListener(std::function<void(const QString&)> listener) {
  UnitState().deletedListeners.push_back(std::move(listener));
}

std::unique_ptr<tMachine> SelectMachine(bool selectDisabled) {
  {
    // Held for the opening alone. GetMachineIdList takes its own hold, and none is in force while
    // the dialog waits for the user.
    TBusyFlagHold hold(UnitState().busy);
    OpenMachineFile();
  }
  QStringList ids;
  GetMachineIdList(ids);
  const QString chosen = CurrentEcrDialogs().SelectMachine(ids, selectDisabled);
  // Read after the dialog closes, so a machine deleted in the meantime also gives nullptr.
  return chosen.isEmpty() ? nullptr : GetMachine(chosen);
}

// The returned pointer belongs to the cache: the caller must not free it, nor keep it past a call
// that replaces or drops the cached machine.
tMachine* RewriteCurrentMachine(tMachineFile& file) {
  TMachineUnitState& state = UnitState();
  TBusyFlagHold hold(state.busy);
  file.Update();
  state.cached = Copy(&CurrentMachine(file));
  // The copy brought along the bytes from before the update; with the new ones GetMachine
  // recognises the cached machine as current.
  state.cached->SetStoredRecord(file.RecordData());
  return state.cached.get();
}

void ForgetCachedMachine(const QString& machineId) {
  TMachineUnitState& state = UnitState();
  if (state.cached && state.cached->MachineId() == machineId) state.cached.reset();
}

void RegisterMachineUnit() {
  static bool registered = false;
  if (registered) return;
  RegisterEcrUnit();
  RegisterOdbLibrary();
  // Records of either version are read; new ones are written as version 2.
  const auto reader = [](void (*read)(tMachine&, TObjectReader&)) -> ReaderRoutine {
    return [read](TObject& object, TObjectReader& r) { read(static_cast<tMachine&>(object), r); };
  };
  const auto writer = [](void (*write)(const tMachine&, TObjectWriter&)) -> WriterRoutine {
    return [write](const TObject& object, TObjectWriter& w) { write(static_cast<const tMachine&>(object), w); };
  };
  // Both lists run from version 1 upwards, so a further version goes at the end and the older
  // readers stay in place.
  RegisterStreamable(tMachine::StaticClass(), {reader(ReadMachineVersion1), reader(ReadMachine)},
                     {writer(WriteMachineVersion1), writer(WriteMachine)});
  // Set last, so a registration that throws is tried again on the next call.
  registered = true;
}

// The delete listeners stay registered, so they are still told of deletions if the file is opened
// again later.
void FinalizeMachineUnit() {
  TMachineUnitState& state = UnitState();
  CloseUnitFile(state.file);
  state.cached.reset();
}
