/*
 * Stores scripts, each a list of register actions for one register model, in a database file, and
 * turns a run of one into a series of history events for a machine's port. Loading finds the
 * record by its id, decodes it through ReadScrpt and rejects it as damaged when it names no usable
 * model. The open file, the busy flag, the current machine id, the delete listeners and the window
 * hooks are shared through one static state. ReadScrpt passes the current machine id to the action
 * reader, so that id has to be set before a script is loaded for a machine.
 */
#include "comm/ScrptUnit.h"

#include <vector>

#include "comm/ActnUnit.h"
#include "comm/HistoryUnit.h"
#include "framework/EcrUnit.h"
#include "framework/EcrUnitDialogs.h"
#include "framework/GlobalValues.h"
#include "framework/MachineUnit.h"
#include "framework/ObjPerst.h"
#include "framework/OdbUnitFile.h"
#include "platform/Messages.h"
#include "platform/Waits.h"

TW_DEFINE_CLASS(tScrpt, TComponent)
TW_DEFINE_ABSTRACT_CLASS(tScrptFile, TObjectFile)

namespace {

const QString kScrptFileName = QStringLiteral("Scripts");
const QString kScrptIdField = QStringLiteral("ScrptId");

// One instance serves the whole unit. The windows pointer is not owned, and while it is null the
// headless windows answer instead.
struct TScrptUnitState {
  std::unique_ptr<tScrptFile> file;
  bool busy = false;
  QString machineId;
  std::vector<std::function<void(const QString&)>> deletedListeners;
  TScrptWindows* windows = nullptr;
};

TScrptUnitState& UnitState() {
  static TScrptUnitState state;
  return state;
}

// Reports any two actions as equal, so it gives no order between them. RegisterScrptUnit also
// registers it by name.
uint8_t CompareActns(const TObject*, const TObject*) {
  return kCompareEqual;
}

// The array owns its items, which is why AddAction can release its pointer into it.
std::unique_ptr<TArray> NewActionArray() {
  auto actions = std::make_unique<TArray>(tActn::StaticClass(), CompareActns, 1, 1);
  actions->SetOwnsObjects(true);
  return actions;
}

// Searches with a throwaway script that carries nothing but the id. The record it finds is left
// undecoded, so a damaged one can still be found, rewritten or deleted; on success callers go
// straight on to use the file's current record.
bool FindScrptRecord(tScrptFile& file, const QString& id) {
  auto key = NewComponent<tScrpt>(nullptr);
  key->ScrptID = id;
  return FindUndecodedRecord(file, kScrptIdField, *key);
}

QString DamagedText(const QString& id, const QString& why) {
  return QStringLiteral("The stored record of the script \"%1\" is damaged and cannot be read (%2).").arg(id, why);
}

// The script of a stored record; EScrptDamaged, naming it, when the record
// does not decode or no longer names its register model.
std::unique_ptr<tScrpt> DecodeScrpt(const QString& id, const QByteArray& record) {
  std::unique_ptr<tScrpt> script;
  try {
    script = DecodeStoredObject<tScrpt>(record);
  } catch (const std::exception& e) {
    throw EScrptDamaged(DamagedText(id, QString::fromUtf8(e.what())));
  }
  // ReadScrpt falls back to plain tEcr when the class name is missing, unknown or not a register
  // class, so tEcr itself counts as damage here.
  if (!script->EcrClass || script->EcrClass == tEcr::StaticClass())
    throw EScrptDamaged(DamagedText(id, QStringLiteral("it names no register model")));
  return script;
}

// The current machine id of the action readers for the scope of one read.
class TActnMachineScope {
public:
  explicit TActnMachineScope(const QString& id) : m_hold(ActnBusyFlag()), m_saved(ActnCurrentMachineId()) {
    ActnCurrentMachineId() = id;
  }
  ~TActnMachineScope() { ActnCurrentMachineId() = m_saved; }
  TActnMachineScope(const TActnMachineScope&) = delete;
  TActnMachineScope& operator=(const TActnMachineScope&) = delete;

private:
  // Declared before m_saved, so the flag is held before the old id is read and let go only after
  // the destructor has put that id back.
  TBusyFlagHold m_hold;
  QString m_saved;
};

class THeadlessScrptWindows : public TScrptWindows {};

}  // namespace

// --- tScrpt ---

tScrpt::tScrpt(TBare) : TComponent(TBare{}), m_actions(NewActionArray()) {}

// An exception leaving a destructor would end the program, so one raised while clearing the
// actions is swallowed.
tScrpt::~tScrpt() {
  try {
    ClearActions();
  } catch (...) {
    // A script goes in any case.
  }
}

// Without a model the user picks one. When nothing is picked EUserAbort is thrown and the
// half-made script is freed on the way out, so a caller never gets a script without a class.
std::unique_ptr<tScrpt> tScrpt::New(TComponent* owner, const tEcr* model) {
  auto script = NewComponent<tScrpt>(owner);
  if (model) {
    script->EcrClass = model->ClassType();
  } else {
    std::unique_ptr<tEcr> picked = tEcr::CreateSelected();
    if (!picked) throw EUserAbort();
    script->EcrClass = picked->ClassType();
  }
  return script;
}

// The index counts from 1, as the loop in Run does.
tActn* tScrpt::Action(int index) const {
  return static_cast<tActn*>(m_actions->GetItem(index));
}

void tScrpt::AddAction(std::unique_ptr<tActn> action) {
  m_actions->Add(action.release());
}

void tScrpt::ClearActions() {
  m_actions->Clear();
}

bool tScrpt::Maint(const tMachine& machine) {
  ScrptCurrentMachineId() = machine.MachineId();
  return CurrentScrptWindows().MaintainScrpt(*this, machine);
}

// Queues one pending event per action, in list order, then has the history start the port's next
// event. The run options are written into the script's own actions before each event is made from
// them, so they stay set on this script afterwards.
void tScrpt::Run(const tMachine& machine, bool autoReport, TResultCallback callback, bool autoExport,
                 bool appendFile, const QString& fileName, bool startedByCalendar, const QString& schedId) {
  if (ActionCount() == 0) {
    // Nothing would ever report back: the run ends here, and says why.
    const QString why =
        QStringLiteral("The script %1 contains no actions; nothing was sent to the register.").arg(ScrptID);
    RecordRefusedEvent(machine.MachineId(), machine.CommPort(), ScrptID, schedId, startedByCalendar, why);
    // The count is 0 because no event finished. The callback runs before Run returns.
    if (callback) callback(kEventFailed, 0, why);
    return;
  }
  // The count lives as long as the last event that reports to it, whatever
  // becomes of this copy of the script.
  std::shared_ptr<int32_t> finished = m_finished;
  tEventCallback eventCallback;
  if (callback)
    eventCallback = [finished, callback](void*, int32_t result) {
      ++*finished;
      // The outcome text comes from the event now being notified; when there is none the callback
      // gets an empty text.
      const tHistoryEvent* event = tHistoryEvent::BeingNotified();
      callback(result, *finished, event ? event->OutcomeText() : QString());
    };
  std::unique_ptr<TEcrProgressWindow> progress = CurrentEcrDialogs().ShowSaveProgress(nullptr);
  progress->SetCaption(QStringLiteral("Getting Script List"));
  const int count = ActionCount();
  for (int i = 1; i <= count; ++i) {
    ProcessMessages();
    tActn& action = *Action(i);
    action.AutoReport = autoReport ? 1 : 0;
    action.AutoExport = autoExport ? 1 : 0;
    action.AppendFile = appendFile ? 1 : 0;
    action.FileName = fileName;
    std::unique_ptr<tHistoryEvent> event =
        tHistoryEvent::New(nullptr, eventCallback, nullptr, &action, machine.CommPort(), machine.MachineId(),
                           ScrptID, schedId, startedByCalendar);
    History().AddPending(*event);
    // Whole-number division: with 3 actions the bar shows 33, 66 and then 100.
    progress->SetPercent(i * 100 / count);
    RandomPauseWithMessages();
  }
  progress.reset();
  // Called once, after the loop, when every action of the script has been added to the pending
  // events.
  History().StartNextPending(machine.CommPort());
}

// Builds an event with no action and no callback, marks it failed and moves it to the history, so
// a run that was refused still leaves a record with its reason.
void RecordRefusedEvent(const QString& machineId, const QString& port, const QString& scriptId,
                        const QString& schedId, bool startedByCalendar, const QString& reason) {
  OpenPendingFile();
  OpenHistoryFile();
  std::unique_ptr<tHistoryEvent> event =
      tHistoryEvent::New(nullptr, {}, nullptr, nullptr, port, machineId, scriptId, schedId, startedByCalendar);
  event->Status = event->State = kHisFailed;
  event->Reason = reason;
  event->AddNote(reason);
  History().MoveToHistory(*event);
}

// --- records ---

void ReadScrpt(tScrpt& script, TObjectReader& reader) {
  script.ScrptID = reader.ReadString();
  // The empty list goes in first, so a null result or a swallowed read error leaves a script with
  // no actions and never a null list.
  script.m_actions = NewActionArray();
  try {
    if (std::unique_ptr<TArray> actions = ReadActionList(reader, ScrptCurrentMachineId()))
      script.m_actions = std::move(actions);
  } catch (const ENestedRecord&) {
    throw;
  } catch (const EInvalidObjectType&) {
    // Something that is no action in the list: damage too.
    throw;
  } catch (const std::exception&) {
    // A script whose actions cannot be read has none.
  }
  // Stands unless a known class derived from tEcr is named below. DecodeScrpt treats this value as
  // damage.
  script.EcrClass = tEcr::StaticClass();
  try {
    const QString className = reader.ReadString();
    if (!className.isEmpty()) {
      const TClass* cls = FindStreamableClass(className);
      if (cls && cls->InheritsFrom(tEcr::StaticClass())) script.EcrClass = cls;
    }
  } catch (const std::exception&) {
    // No class name, or one this build does not know: a tEcr script.
  }
}

// The order id, actions, class name must match ReadScrpt. A script without a class writes an empty
// name, which reads back as tEcr.
void WriteScrpt(const tScrpt& script, TObjectWriter& writer) {
  writer.WriteString(script.ScrptID);
  WriteObject(writer, &script.Actions());
  writer.WriteString(script.EcrClass ? script.EcrClass->Name() : QString());
}

// --- the script file ---

tScrptFile::tScrptFile(TObjectDatabase& database) : TObjectFile(database, tScrpt::StaticClass(), kScrptFileName) {}

void tScrptFile::ObjectToFields(const TObject& object) {
  FieldByName(kScrptIdField).SetAsString(static_cast<const tScrpt&>(object).ScrptID);
}

void tScrptFile::FieldsToObject(TObject& object) {
  static_cast<tScrpt&>(object).ScrptID = FieldByName(kScrptIdField).GetAsString();
}

void tScrptFile::DefineFields() {
  AddField(kScrptIdField, TOdbFieldType::String, 32);
}

void tScrptFile::DefineIndexes() {
  AddIndex(kScrptIdField, kOdbIndexPrimaryUnique, {kScrptIdField});
}

// The copy is made while the scope holds machineId as the actions' current machine; the previous
// id is back when the function returns.
std::unique_ptr<tActn> CopyActnFor(const tActn& action, const QString& machineId) {
  TActnMachineScope scope(machineId);
  return CloneObjectOf(&action);
}

bool& ScrptBusyFlag() {
  return UnitState().busy;
}

QString& ScrptCurrentMachineId() {
  return UnitState().machineId;
}

void OpenScrptFile() {
  OpenUnitFile(UnitState().file, FinalizeScrptUnit);
}

tScrptFile* ScrptFile() {
  return UnitState().file.get();
}

// Adds to the list the ids of scripts made for the model, or of all readable scripts when model is
// null. Ids already in the list are not added twice.
void GetScrptList(QStringList& list, const tEcr* model, QStringList* damaged) {
  TScrptUnitState& state = UnitState();
  std::unique_ptr<TEcrWaitWindow> notice = CurrentEcrDialogs().ShowWaitMessage(QStringLiteral("Loading Scripts..."));
  TBusyFlagHold hold(state.busy);
  OpenScrptFile();
  tScrptFile& file = *state.file;
  file.SetIndexName(kScrptIdField);
  for (bool found = file.FirstRecord(); found; found = file.NextRecord()) {
    const QString id = file.FieldByName(kScrptIdField).GetAsString();
    std::unique_ptr<tScrpt> script;
    try {
      script = DecodeScrpt(id, file.RecordData());
    } catch (const EScrptDamaged&) {
      // Kept as stored: the user is told which and decides.
      if (damaged) {
        // A damaged record is listed whatever model was asked for, since its own cannot be read.
        // Callers that pass no damaged list never see it.
        if (!list.contains(id)) list << id;
        *damaged << id;
      }
      continue;
    }
    // The class must match exactly; a script for a class derived from the model's is left out.
    if (model && script->EcrClass != model->ClassType()) continue;
    if (!list.contains(id)) list << id;
  }
  file.SetObject(nullptr);
}

// Returns null when no record has the id, and throws EScrptDamaged when there is one that cannot
// be decoded, so callers can tell the two apart.
std::unique_ptr<tScrpt> LoadScrpt(const QString& scriptId) {
  TScrptUnitState& state = UnitState();
  TBusyFlagHold hold(state.busy);
  OpenScrptFile();
  tScrptFile& file = *state.file;
  std::unique_ptr<tScrpt> script;
  if (FindScrptRecord(file, scriptId)) script = DecodeScrpt(scriptId, file.RecordData());
  file.SetObject(nullptr);
  return script;
}

std::unique_ptr<tScrpt> LoadScrptFor(const QString& scriptId, const QString& machineId) {
  QString& current = ScrptCurrentMachineId();
  // A copy, not a reference: current is overwritten next, and the old id must come back on both
  // the normal and the throwing path.
  const QString saved = current;
  current = machineId;
  try {
    std::unique_ptr<tScrpt> script = LoadScrpt(scriptId);
    current = saved;
    return script;
  } catch (...) {
    current = saved;
    throw;
  }
}

void InsertScrpt(const tScrpt& script) {
  TScrptUnitState& state = UnitState();
  TBusyFlagHold hold(state.busy);
  OpenScrptFile();
  WriteThroughFile(*state.file, script, &TObjectFile::Insert);
}

// Looks the record up by storedId and not by the script's own id, so a script stored as "A" and
// since renamed "B" replaces the record of "A". Returns false, with nothing written, when storedId
// is not found.
bool RewriteScrpt(const tScrpt& script, const QString& storedId) {
  TScrptUnitState& state = UnitState();
  TBusyFlagHold hold(state.busy);
  OpenScrptFile();
  tScrptFile& file = *state.file;
  if (!FindScrptRecord(file, storedId)) return false;
  WriteThroughFile(file, script, &TObjectFile::Update);
  return true;
}

void DeleteScrpt(const QString& scriptId) {
  TScrptUnitState& state = UnitState();
  {
    TBusyFlagHold hold(state.busy);
    OpenScrptFile();
    tScrptFile& file = *state.file;
    if (!FindScrptRecord(file, scriptId)) return;
    file.Delete();
    file.SetObject(nullptr);
  }
  // Listeners run after the block above has ended, so this function's hold on the busy flag is
  // gone by then. An id that was not found returns earlier and tells nobody.
  for (const auto& listener : state.deletedListeners) listener(scriptId);
}

void AddScrptDeletedListener(std::function<void(const QString&)> listener) {
  UnitState().deletedListeners.push_back(std::move(listener));
}

// --- the windows ---

std::unique_ptr<tScrpt> TScrptWindows::SelectScrpt(const tMachine&, const tEcr* model, bool maintenance) {
  QStringList ids;
  // No damaged list is passed, so unreadable scripts are not offered for choice.
  GetScrptList(ids, model);
  ids.sort(Qt::CaseInsensitive);
  const int chosen = CurrentMessages().Choose(QStringLiteral("Script List"), QStringLiteral("Script"), ids, 0);
  // The choice is an index into the sorted ids. In maintenance the result is null whatever was
  // chosen.
  if (maintenance || chosen < 0 || chosen >= ids.size()) return nullptr;
  return LoadScrpt(ids.at(chosen));
}

bool TScrptWindows::MaintainScrpt(tScrpt&, const tMachine&) {
  return false;
}

TScrptWindows& CurrentScrptWindows() {
  static THeadlessScrptWindows headless;
  TScrptWindows* windows = UnitState().windows;
  return windows ? *windows : headless;
}

// Returns the previous windows so that a caller can put them back. The pointer is not owned, so
// the object must live until it is replaced.
TScrptWindows* SetScrptWindows(TScrptWindows* windows) {
  TScrptWindows* previous = UnitState().windows;
  UnitState().windows = windows;
  return previous;
}

std::unique_ptr<tScrpt> SelectScrpt(const tMachine& machine, const tEcr* model, bool maintenance) {
  ScrptCurrentMachineId() = machine.MachineId();
  {
    // The flag is held just while the file is opened, not while the window waits for the user.
    TBusyFlagHold hold(UnitState().busy);
    OpenScrptFile();
  }
  return CurrentScrptWindows().SelectScrpt(machine, model, maintenance);
}

void RegisterScrptUnit() {
  static bool registered = false;
  if (registered) return;
  RegisterActnUnit();
  RegisterHistoryUnit();
  RegisterOdbLibrary();
  RegisterCompareFunc(QStringLiteral("CompareActns"), CompareActns);
  RegisterStreamableClass<tScrpt>(ReadScrpt, WriteScrpt);
  // Set last, so a registration that throws is tried again on the next call.
  registered = true;
}

void FinalizeScrptUnit() {
  CloseUnitFile(UnitState().file);
}
