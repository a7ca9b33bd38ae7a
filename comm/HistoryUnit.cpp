/*
 * Keeps communication events in two object files, "Pending" for those still to run and "History"
 * for finished ones, and starts the next event of a port. tHistoryEvent::New numbers an event,
 * AddPending stores it, and StartNextPending loads it again and hands it to a session. UpdateEvent
 * then rewrites it in place or, once its status is final, moves it to "History" under a new id.
 * The files, the queue and the window factory live in one shared state. Since each file has one
 * position and one current object, work on it is done under a busy flag and ends by clearing that
 * object.
 */
#include "comm/HistoryUnit.h"

#include <QBuffer>
#include <QDir>
#include <QRandomGenerator>
#include <algorithm>
#include <cmath>
#include <utility>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "comm/ActnUnit.h"
#include "comm/ComCtrlFmU.h"
#include "framework/EcrFnct.h"
#include "framework/EcrUnit.h"
#include "framework/EcrUnitDialogs.h"
#include "framework/GlobalValues.h"
#include "framework/MachineUnit.h"
#include "framework/OdbBde.h"
#include "framework/OdbUnitFile.h"
#include "platform/Messages.h"
#include "platform/Waits.h"
#include "platform/db/Database.h"
#include "platform/db/DbAliases.h"
#include "platform/db/DbErrors.h"

TW_DEFINE_CLASS(tHistoryEvent, TComponent)
TW_DEFINE_ABSTRACT_CLASS(tHistoryEventFile, TObjectFile)
TW_DEFINE_ABSTRACT_CLASS(tPendingFile, tHistoryEventFile)
TW_DEFINE_ABSTRACT_CLASS(tHistoryFile, tHistoryEventFile)

namespace {

const QString kPendingFileName = QStringLiteral("Pending");
const QString kHistoryFileName = QStringLiteral("History");
const QString kIdField = QStringLiteral("HisEvId");
const QString kHistoryLocation = QStringLiteral("History");
// The numbers handed out so far, per series, so that a number is never given
// twice even after the event that had it was removed.
const QString kIdMarksTable = QStringLiteral("__tw_event_ids");
const QString kLockFileName = QStringLiteral("Pending.lock");

struct THistoryUnitState {
  std::unique_ptr<tPendingFile> pending;
  std::unique_ptr<tHistoryFile> history;
  std::unique_ptr<tHistory> queue;
  // "History" is reached from the windows and the sessions alike.
  bool historyBusy = false;
  THistoryQueueWindowFactory windowFactory;
};

// Built on the first call, so code that runs during static initialisation can use it too.
THistoryUnitState& UnitState() {
  static THistoryUnitState state;
  return state;
}

template <class TFile>
void OpenEventFile(std::unique_ptr<TFile>& slot) {
  // An open file is left as it is, so this can be called ahead of every use. The classes are
  // registered before the file is opened, because its records are decoded through them.
  if (slot) return;
  RegisterHistoryUnit();
  OpenUnitFile(slot, FinalizeHistoryUnit);
}

// Stands the file on the record of Id; false when there is none.
bool FindEvent(TObjectFile& file, const QString& id) {
  file.SetIndexName(kIdField);
  auto key = NewComponent<tHistoryEvent>(nullptr);
  key->HisEvId = id;
  file.SetObject(key.get());
  return file.Find();
}

// Stands the file on the record of Id without decoding it, with a key as
// the current object so that the record can be deleted even when it does not
// decode; false when there is none.
bool FindEventRecord(TObjectFile& file, const QString& id) {
  file.SetIndexName(kIdField);
  auto key = NewComponent<tHistoryEvent>(nullptr);
  key->HisEvId = id;
  file.SetObject(key.get());
  return file.FindRecord(*key);
}

// The event of a stored record; the stream's own error when the bytes are
// no event record.
std::unique_ptr<tHistoryEvent> DecodeEvent(const QByteArray& record) {
  return DecodeStoredObject<tHistoryEvent>(record);
}

// The cast is unchecked and the object is not tested for null: call it only after FindEvent has
// returned true.
const tHistoryEvent& CurrentEvent(TObjectFile& file) {
  return static_cast<const tHistoryEvent&>(*file.GetObject());
}

// The id of the file's last record in index order, or empty: from the key
// column, so that a record that does not decode cannot hide it.
QString LastStoredId(TObjectFile& file) {
  file.SetIndexName(kIdField);
  if (file.IsEmpty() || !file.LastRecord()) return {};
  return file.FieldByName(kIdField).GetAsString();
}

TDatabase* DriverConnection() {
  TObjectDatabase* db = ObjectDatabase();
  auto* driver = db ? dynamic_cast<TBdeOdbDriver*>(&db->Driver()) : nullptr;
  return driver ? driver->Connection() : nullptr;
}

// One write of the object database as a whole: everything or nothing.
template <class Work>
void InOneTransaction(Work work) {
  // The object database must be open. A rollback restores only stored data, so callers change
  // their lists in memory after this has returned.
  TOdbDriver& driver = ObjectDatabase()->Driver();
  driver.StartTransaction();
  try {
    work();
    driver.Commit();
  } catch (...) {
    try {
      driver.Rollback();
    } catch (const std::exception&) {
      // The first failure is the one to tell.
    }
    throw;
  }
}

void PauseBetweenItems() {
  // Messages are handled here, so other work may add, change or remove events between two items.
  // Loops that pause must hold no position in m_pending or in a file across this call.
  ProcessMessages();
  SleepWithoutMessages(static_cast<int>(QRandomGenerator::global()->bounded(10)));
}

}  // namespace

// --- ids ---

QString ZeroPad(int64_t number, int width) {
  // ZeroPad(42, 6) gives "000042". A number wider than the width is not cut, and the sign is
  // dropped.
  QString digits = QString::number(number < 0 ? -number : number);
  if (digits.size() < width) digits.prepend(QString(width - digits.size(), QLatin1Char('0')));
  return digits;
}

// Text order must follow number order, because the last record in key order is taken as the
// highest id. 999999 gives "999999" and 1000000 gives ":01000000"; the colon comes directly after
// "9" in the character set, so the longer ids sort behind all six-digit ones.
QString EventIdOf(int64_t number) {
  if (number <= 999999) return ZeroPad(number, 6);
  return QLatin1Char(':') + ZeroPad(number, 8);
}

// The reverse of EventIdOf: ":01000000" gives 1000000. Text that is no number gives -1, which
// TakeNumber turns into 0 by adding one, so it cannot raise the next number.
int64_t EventIdNumber(const QString& id) {
  QString digits = id;
  if (digits.startsWith(QLatin1Char(':'))) digits.remove(0, 1);
  bool ok = false;
  const qlonglong value = digits.toLongLong(&ok);
  return ok && value >= 0 ? value : -1;
}

// --- tHistoryEvent ---

tHistoryEvent::tHistoryEvent(TBare) : TComponent(TBare{}) {}

tHistoryEvent::~tHistoryEvent() = default;

// The number is taken from the store here, before the event is queued. An event that is never
// passed to AddPending leaves a gap in the ids, and its number is not given again.
std::unique_ptr<tHistoryEvent> tHistoryEvent::New(TComponent* owner, tEventCallback callback, void* userData,
                                                  const tActn* action, const QString& port, const QString& machineId,
                                                  const QString& scriptId, const QString& schedId,
                                                  bool startedByCalendar) {
  tHistory& queue = History();
  auto event = NewComponent<tHistoryEvent>(owner);
  event->Callback = std::move(callback);
  event->UserData = userData;
  event->DateTime = EcrClock::Now();
  event->Location = event->ComPort = port;
  event->MachineId = machineId;
  event->ScriptId = scriptId;
  event->SchedId = schedId;
  event->StartedByCalendar = startedByCalendar;
  event->Status = event->State = kHisPending;
  // -1 stands for no retry yet. The first pass of StartNextPending accepts only counts up to -1,
  // which puts fresh events ahead of deferred ones.
  event->InitRetryCount = event->DefRetryCount = -1;
  event->RetryTime = 0;
  event->HisEvId = queue.NextPendingId();
  if (action) event->SetAction(*action);
  return event;
}

tActn* tHistoryEvent::Action() const {
  // The list counts from 1, matching the lower bound SetAction gives it. Null means the event
  // carries no action, which callers have to expect.
  if (!m_actions || m_actions->GetCount() == 0) return nullptr;
  return static_cast<tActn*>(m_actions->GetItem(1));
}

// The event gets its own copy, so the caller may drop the action afterwards. The list is completed
// before it replaces the old one; if the cloning throws, the event keeps the action it had.
void tHistoryEvent::SetAction(const tActn& action) {
  auto actions = std::make_unique<TArray>(action.ClassType(), CompareEqual, 1, 1);
  actions->SetOwnsObjects(true);
  std::unique_ptr<tActn> copy = CloneObjectOf(&action);
  // These four are set by hand after the clone and not left to it. The same four travel in
  // tEventOptions, so an option added to one place is needed in the other.
  copy->AutoReport = action.AutoReport;
  copy->AutoExport = action.AutoExport;
  copy->AppendFile = action.AppendFile;
  copy->FileName = action.FileName;
  actions->Add(copy.release());
  m_actions = std::move(actions);
}

void tHistoryEvent::SetActions(std::unique_ptr<TArray> actions) {
  // Action casts the first item to tActn without a check, so a list given here must hold actions.
  m_actions = std::move(actions);
}

namespace {

const tHistoryEvent*& NotifiedEvent() {
  static const tHistoryEvent* event = nullptr;
  return event;
}

}  // namespace

void tHistoryEvent::Notify(int32_t outcome) const {
  if (!Callback) return;
  // Restores the outer event on leaving, also when the callback throws. If the callback for one
  // event causes another to be notified, BeingNotified names the inner one meanwhile and the outer
  // one again afterwards.
  struct TTelling {
    const tHistoryEvent* outer;
    explicit TTelling(const tHistoryEvent* event) : outer(std::exchange(NotifiedEvent(), event)) {}
    ~TTelling() { NotifiedEvent() = outer; }
  } telling(this);
  Callback(UserData, outcome);
}

const tHistoryEvent* tHistoryEvent::BeingNotified() {
  return NotifiedEvent();
}

QString tHistoryEvent::OutcomeText() const {
  QStringList lines;
  // The reason comes first, except after a user's cancel, and a note that repeats it is dropped.
  // With detail "X", reason "a" and notes "a" and "b", the text is "X: a", then "b" on the next
  // line. An empty result means there is nothing to tell.
  if (!Reason.isEmpty() && Status != kHisUserCancel) lines << Reason;
  for (const QString& note : Notes.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
    if (!lines.contains(note)) lines << note;
  if (lines.isEmpty()) return QString();
  QString what;
  if (const tActn* action = Action()) action->Detail(what);
  return (what.isEmpty() ? QString() : what + QStringLiteral(": ")) + lines.join(QLatin1Char('\n'));
}

// Decides where UpdateEvent stores an event: with one of these three it stays in "Pending", with
// another status it moves to "History".
bool tHistoryEvent::IsPendingStatus() const {
  return Status == kHisPending || Status == kHisActive || Status == kHisRetry;
}

std::unique_ptr<tHistoryEvent> CopyEvent(const tHistoryEvent& event) {
  std::unique_ptr<tHistoryEvent> copy = CloneObjectOf(&event);
  // The callback, user data and retry time are not part of what WriteHistoryEvent stores, so they
  // are carried over by hand along with the action's options.
  copy->RetryTime = event.RetryTime;
  tEventOptions::Of(event).ApplyTo(*copy);
  return copy;
}

void tHistoryEvent::AddNote(const QString& note) {
  // Compares whole lines, so "busy" is still added when "line busy" is there, while a second
  // "busy" is not.
  if (note.isEmpty() || Notes.split(QLatin1Char('\n')).contains(note)) return;
  if (!Notes.isEmpty()) Notes += QLatin1Char('\n');
  Notes += note;
}

void tHistoryEvent::KeepSessionLog(const QString& header, const QStringList& lines) {
  // A log of many long sessions would make every store of the record slow;
  // the newest lines tell what became of the event.
  constexpr qsizetype kKeptChars = 64 * 1024;
  const QString marked = QStringLiteral("--- ") + header + QStringLiteral(" ---");
  QString kept = Log;
  // Storing a session's log again under the same header replaces it: its old marker and all text
  // after it go first. A session can therefore store its growing log repeatedly without doubling
  // it.
  const qsizetype at = kept.indexOf(marked);
  if (at >= 0) kept.truncate(at);
  if (!kept.isEmpty() && !kept.endsWith(QLatin1Char('\n'))) kept += QLatin1Char('\n');
  kept += marked + QLatin1Char('\n') + lines.join(QLatin1Char('\n'));
  if (kept.size() > kKeptChars) {
    // Cuts at a line break so that the kept part begins with a whole line. At 70000 characters the
    // search starts at 4464. Without a break from there on, the cut falls inside the line.
    const qsizetype cut = kept.indexOf(QLatin1Char('\n'), kept.size() - kKeptChars);
    kept = QStringLiteral("(earlier lines left out)\n") + kept.mid(cut < 0 ? kept.size() - kKeptChars : cut + 1);
  }
  Log = kept;
}

namespace {

// The order of these writes is the record format, and ReadHistoryEventV1 must read in the same
// order. A new field belongs at the end of a new version, since stored records of this version
// have no place for it.
void WriteHistoryEventV1(const tHistoryEvent& e, TObjectWriter& writer) {
  writer.WriteString(e.HisEvId);
  writer.WriteString(e.MachineId);
  writer.WriteString(e.Location);
  writer.WriteBoolean(e.StartedByCalendar);
  writer.WriteString(e.SchedId);
  writer.WriteString(e.ScriptId);
  writer.WriteInteger(e.State);
  writer.WriteInteger(e.Status);
  writer.WriteInteger(e.DefRetryCount);
  writer.WriteInteger(e.InitRetryCount);
  writer.WriteFloat(e.DateTime);
  writer.WriteString(e.ComPort);
  // The actions go through memory first, so that a failure leaves a record
  // that still reads (without them) instead of half a nested record.
  const TArray* actions = e.Actions();
  try {
    if (actions) {
      auto memory = std::make_unique<QBuffer>();
      memory->open(QIODevice::WriteOnly);
      // A trial run: the buffer is discarded and the list is written again below. If the trial
      // throws, a null list takes its place, and the fields of later versions still follow at the
      // right position.
      TObjectStream(std::move(memory)).WriteObject(actions);
    }
  } catch (const std::exception&) {
    CurrentMessages().Show(TMsgKind::Plain, QStringLiteral("could not write action"));
    actions = nullptr;
  }
  WriteObject(writer, actions);
}

}  // namespace

void WriteHistoryEventV2(const tHistoryEvent& e, TObjectWriter& writer) {
  WriteHistoryEventV1(e, writer);
  writer.WriteString(e.Notes);
}

// Each version writes the one before it and then its own fields, so the versions differ only at
// the tail.
void WriteHistoryEvent(const tHistoryEvent& e, TObjectWriter& writer) {
  WriteHistoryEventV2(e, writer);
  writer.WriteString(e.Reason);
  writer.WriteString(e.Log);
}

void ReadHistoryEventV1(tHistoryEvent& e, TObjectReader& reader) {
  e.HisEvId = reader.ReadString();
  e.MachineId = reader.ReadString();
  e.Location = reader.ReadString();
  e.StartedByCalendar = reader.ReadBoolean();
  e.SchedId = reader.ReadString();
  e.ScriptId = reader.ReadString();
  e.State = reader.ReadInteger();
  e.Status = reader.ReadInteger();
  e.DefRetryCount = reader.ReadInteger();
  e.InitRetryCount = reader.ReadInteger();
  e.DateTime = reader.ReadFloat();
  e.ComPort = reader.ReadString();
  // Not stored in the record. For a pending event LoadHistoryEvent puts the value back from the
  // queue's options.
  e.RetryTime = 0;
  e.SetActions(nullptr);
  // The action reader takes its machine copy from the current machine id,
  // which is left clear after an event.
  struct TMachineIdClear {
    // Done in a destructor so that the id is cleared as well when reading the actions throws. It
    // is left alone while the action unit is marked busy.
    ~TMachineIdClear() {
      if (!ActnBusyFlag()) ActnCurrentMachineId().clear();
    }
  } clear;
  e.SetActions(ReadActionList(reader, e.MachineId));
  // The object read into may hold old values. Later versions fill these fields after this returns,
  // so clearing them has to stay in the version 1 reader.
  e.Notes.clear();
  e.Reason.clear();
  e.Log.clear();
}

void ReadHistoryEventV2(tHistoryEvent& e, TObjectReader& reader) {
  ReadHistoryEventV1(e, reader);
  e.Notes = reader.ReadString();
}

void ReadHistoryEvent(tHistoryEvent& e, TObjectReader& reader) {
  ReadHistoryEventV2(e, reader);
  e.Reason = reader.ReadString();
  e.Log = reader.ReadString();
}

// --- the files ---

tHistoryEventFile::tHistoryEventFile(TObjectDatabase& database, const QString& fileName)
    : TObjectFile(database, tHistoryEvent::StaticClass(), fileName) {}

void tHistoryEventFile::ObjectToFields(const TObject& object) {
  // The id is the only column filled from an event. Every other value lies inside the stored
  // object and cannot be searched for without decoding.
  FieldByName(kIdField).SetAsString(static_cast<const tHistoryEvent&>(object).HisEvId);
}

void tHistoryEventFile::DefineFields() {
  // Ten characters hold the longest form in use, a colon and eight digits.
  AddField(kIdField, TOdbFieldType::String, 10);
}

void tHistoryEventFile::DefineIndexes() {
  AddIndex(kIdField, kOdbIndexPrimaryUnique, {kIdField});
}

tPendingFile::tPendingFile(TObjectDatabase& database) : tHistoryEventFile(database, kPendingFileName) {}

tHistoryFile::tHistoryFile(TObjectDatabase& database) : tHistoryEventFile(database, kHistoryFileName) {}

void OpenPendingFile() {
  OpenEventFile(UnitState().pending);
}

void OpenHistoryFile() {
  OpenEventFile(UnitState().history);
}

tPendingFile* PendingFile() {
  return UnitState().pending.get();
}

tHistoryFile* HistoryFile() {
  return UnitState().history.get();
}

// Returns a copy of its own, so the file may move on while the caller works with the event. Null
// means the queue has no such record or that it does not decode; PendingRecordExists tells the two
// apart.
std::unique_ptr<tHistoryEvent> LoadHistoryEvent(const QString& id) {
  tHistory& queue = History();
  std::unique_ptr<tHistoryEvent> event;
  {
    TBusyFlagHold hold(queue.PendingBusy());
    OpenPendingFile();
    tPendingFile& file = *UnitState().pending;
    if (file.IsEmpty()) return nullptr;
    try {
      if (FindEvent(file, id)) event = CloneObjectOf(&CurrentEvent(file));
    } catch (const std::exception&) {
      // The caller skips it; the record stays as it is stored, so that
      // nothing is lost that could still be looked into.
      event.reset();
    }
    file.SetObject(nullptr);
  }
  // The stored record has no callback or retry time, so they are added from the list in memory. An
  // event left by an earlier run has no such entry and stays as it was read.
  if (event)
    if (const tEventOptions* options = queue.OptionsOf(id)) options->ApplyTo(*event);
  return event;
}

std::unique_ptr<tHistoryEvent> LoadFinishedEvent(const QString& id) {
  THistoryUnitState& state = UnitState();
  TBusyFlagHold hold(state.historyBusy);
  OpenHistoryFile();
  tHistoryFile& file = *state.history;
  std::unique_ptr<tHistoryEvent> event;
  // Finding by key and decoding are separate steps, so a damaged record gives null instead of an
  // error. No options are applied, because the pending list that holds them no longer has the
  // event.
  if (!file.IsEmpty() && FindEventRecord(file, id)) {
    try {
      event = DecodeEvent(file.RecordData());
    } catch (const std::exception&) {
      // Listed as unreadable; there is nothing to act on.
    }
  }
  file.SetObject(nullptr);
  return event;
}

std::vector<tListedEvent> LoadFinishedEvents() {
  THistoryUnitState& state = UnitState();
  std::vector<tListedEvent> events;
  // Read at one go, with no messages pumped while the file is held. The ids
  // come from the key column, so a record that does not decode is listed too.
  TBusyFlagHold hold(state.historyBusy);
  OpenHistoryFile();
  tHistoryFile& file = *state.history;
  file.SetIndexName(kIdField);
  try {
    for (bool found = file.FirstRecord(); found; found = file.NextRecord()) {
      tListedEvent listed;
      listed.Id = file.FieldByName(kIdField).GetAsString();
      try {
        listed.Event = DecodeEvent(file.RecordData());
      } catch (const std::exception& e) {
        listed.Error = QString::fromUtf8(e.what());
      }
      events.push_back(std::move(listed));
    }
  } catch (const std::exception&) {
    // The file itself failed: what was read so far is listed.
  }
  file.SetObject(nullptr);
  return events;
}

bool PendingRecordExists(const QString& id) {
  TBusyFlagHold hold(History().PendingBusy());
  OpenPendingFile();
  tPendingFile& file = *UnitState().pending;
  // Looks at the key only, so a record that cannot be decoded still counts as existing.
  const bool found = !file.IsEmpty() && FindEventRecord(file, id);
  file.SetObject(nullptr);
  return found;
}

// --- tEventOptions ---

tEventOptions tEventOptions::Of(const tHistoryEvent& event) {
  // Gathers what has to outlast a reload of the event. UserData is kept as a bare pointer, so what
  // it points to must live until the event's last Notify. Without an action the four action
  // options keep their defaults.
  tEventOptions options;
  options.Callback = event.Callback;
  options.UserData = event.UserData;
  options.RetryTime = event.RetryTime;
  if (const tActn* action = event.Action()) {
    options.AutoReport = action->AutoReport;
    options.AutoExport = action->AutoExport;
    options.AppendFile = action->AppendFile;
    options.FileName = action->FileName;
  }
  return options;
}

void tEventOptions::ApplyTo(tHistoryEvent& event) const {
  event.Callback = Callback;
  event.UserData = UserData;
  event.RetryTime = RetryTime;
  if (tActn* action = event.Action()) {
    action->AutoReport = AutoReport;
    action->AutoExport = AutoExport;
    action->AppendFile = AppendFile;
    action->FileName = FileName;
  }
}

// Hands back the factory it replaces, so that a caller can install one for a while and then
// restore the former.
THistoryQueueWindowFactory SetHistoryQueueWindowFactory(THistoryQueueWindowFactory factory) {
  THistoryQueueWindowFactory previous = std::move(UnitState().windowFactory);
  UnitState().windowFactory = std::move(factory);
  return previous;
}

bool HistoryQueueWindowsInstalled() {
  return static_cast<bool>(UnitState().windowFactory);
}

// --- tHistory ---

tHistory::tHistory() {
  // This runs while History() is still making the queue, so nothing called from here may use
  // History(): it would start building a second one. The lock has to be taken before
  // LoadPendingIds, which depends on m_aloneAtStart.
  ReadSettings();
  OpenPendingFile();
  OpenHistoryFile();
  TakeQueueLock();
  CreateIdMarks();
  LoadPendingIds();
}

tHistory::~tHistory() {
  // Closing the descriptor also gives up the shared lock.
  if (m_lockFd >= 0) ::close(m_lockFd);
}

void tHistory::ReadSettings() {
  std::unique_ptr<TSettingsSection> ini = OpenSettingsSection(QStringLiteral("History"));
  m_initRetry = ini->ReadInteger(QStringLiteral("InitRetry"), 1);
  m_defRetry = ini->ReadInteger(QStringLiteral("DefRetry"), 1);
  // In seconds; DeferredWaitLeft counts it down from an event's RetryTime.
  m_waitTime = ini->ReadInteger(QStringLiteral("WaitTime"), 30);
}

// Every running program holds the data folder's queue lock shared for its
// run; a starter that can take it exclusively knows that no other program is
// running on the folder, so the events left pending are an earlier run's.
// The system drops the lock of a program that dies, however it dies.
void tHistory::TakeQueueLock() {
  const QString folder = GetAliasPath(GetAliasName());
  const QByteArray path = QDir(folder).filePath(kLockFileName).toLocal8Bit();
  // The lock belongs to the opened file, which a started child program would inherit. Closing it
  // on exec keeps such a child from holding the lock after this program has ended.
  m_lockFd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (m_lockFd < 0) return;
  // An exclusive lock is refused while anyone holds the file even shared, and LOCK_NB makes that
  // an answer instead of a wait.
  m_aloneAtStart = ::flock(m_lockFd, LOCK_EX | LOCK_NB) == 0;
  // Trades the exclusive lock for a shared one, so that others can start but none finds itself
  // alone. This call may wait for another starter's brief exclusive lock, and a signal can
  // interrupt it, hence the repeat.
  while (::flock(m_lockFd, LOCK_SH) != 0 && errno == EINTR) {
  }
}

void tHistory::LoadPendingIds() {
  TBusyFlagHold hold(m_pendingBusy);
  m_pending.clear();
  // What another running program queued is its own to run; so is whatever
  // an ended run left while one runs: none of it is ever sent by this one.
  if (!m_aloneAtStart) return;
  tPendingFile& file = *UnitState().pending;
  file.SetIndexName(kIdField);
  // By the key column: a record that cannot be read is listed (and skipped
  // wherever it is loaded), and the records after it are listed too.
  try {
    // The options stay null: the callbacks belonged to the run that queued these events and ended
    // with it.
    for (bool found = file.FirstRecord(); found; found = file.NextRecord())
      m_pending.push_back({file.FieldByName(kIdField).GetAsString(), nullptr});
  } catch (const std::exception&) {
    // The file itself failed: what was listed so far is the queue.
  }
  file.SetObject(nullptr);
}

void tHistory::CreateIdMarks() {
  // One row is kept for each series, "Pending" and "History". Without a connection there are no
  // marks, and TakeNumber goes by the file's last id alone.
  TDatabase* db = DriverConnection();
  if (!db) return;
  db->Exec(QStringLiteral("CREATE TABLE IF NOT EXISTS \"%1\" (\"Series\" TEXT PRIMARY KEY, \"LastId\" BIGINT NOT NULL)")
               .arg(kIdMarksTable),
           {}, QStringLiteral("the event id marks"));
}

// Must run inside InOneTransaction, so that reading the highest number and storing the new one
// cannot be split by another program. With first 1, a last stored id of 000007 and a mark of 9, it
// compares 1, 8 and 10, then saves and returns 10.
int64_t tHistory::TakeNumber(const QString& series, TObjectFile& file, int64_t first) {
  // The mark is written first: the write lock is then held, so what is read
  // below is what every other program on the folder sees too.
  SaveHighWater(series, first - 1);
  int64_t number = first;
  const QString last = LastStoredId(file);
  file.SetObject(nullptr);
  if (!last.isEmpty()) number = std::max(number, EventIdNumber(last) + 1);
  if (TDatabase* db = DriverConnection()) {
    const QVariant stored =
        db->ScalarValue(QStringLiteral("SELECT \"LastId\" FROM \"%1\" WHERE \"Series\" = ?").arg(kIdMarksTable),
                        {series}, QStringLiteral("the event id marks"));
    // On a new series the mark was just set to first - 1, so the number comes out as first: 1 for
    // "Pending" and 0 for "History".
    if (stored.isValid()) number = std::max<int64_t>(number, stored.toLongLong() + 1);
  }
  SaveHighWater(series, number);
  return number;
}

void tHistory::SaveHighWater(const QString& series, int64_t number) {
  TDatabase* db = DriverConnection();
  if (!db) return;
  // The condition lets a mark only rise. Writing a lower number, as TakeNumber does with first -
  // 1, changes nothing once the series is further on.
  db->Exec(QStringLiteral("INSERT INTO \"%1\" (\"Series\", \"LastId\") VALUES (?, ?) ON CONFLICT (\"Series\") DO "
                          "UPDATE SET \"LastId\" = excluded.\"LastId\" WHERE excluded.\"LastId\" > \"%1\".\"LastId\"")
               .arg(kIdMarksTable),
           {series, QVariant::fromValue<qlonglong>(number)}, QStringLiteral("the event id marks"));
}

int tHistory::IndexOfPending(const QString& id) const {
  for (size_t i = 0; i < m_pending.size(); ++i)
    if (m_pending[i].id == id) return static_cast<int>(i);
  return -1;
}

QString tHistory::NextPendingId() {
  // Taken from the folder's own marks in a write of its own, never from
  // this program's memory: two programs on one folder never get one number.
  TBusyFlagHold hold(m_pendingBusy);
  OpenPendingFile();
  int64_t number = 1;
  InOneTransaction([&] { number = TakeNumber(kPendingFileName, *UnitState().pending, 1); });
  return EventIdOf(number);
}

QStringList tHistory::PendingIds() const {
  // Gives a copy, so callers can go through it while events leave or join m_pending.
  QStringList ids;
  for (const TPendingId& p : m_pending) ids << p.id;
  return ids;
}

// The pointer belongs to the list entry and ends with it. Null means the id is not listed or that
// its event came from an earlier run.
const tEventOptions* tHistory::OptionsOf(const QString& id) const {
  const int index = IndexOfPending(id);
  return index < 0 ? nullptr : m_pending[static_cast<size_t>(index)].options.get();
}

// The event needs its id already, and it stays the caller's: the queue keeps only the stored
// record, the id and the options. The list grows after the commit, so a failed insert leaves no
// entry without a record.
void tHistory::AddPending(tHistoryEvent& event) {
  TBusyFlagHold hold(m_pendingBusy);
  OpenPendingFile();
  tPendingFile& file = *UnitState().pending;
  const int64_t number = EventIdNumber(event.HisEvId);
  InOneTransaction([&] {
    file.SetObject(&event);
    file.Insert();
    // Raises the mark to this event's number as well, so an id that did not come from
    // NextPendingId is not handed out later.
    SaveHighWater(kPendingFileName, number);
  });
  file.SetObject(nullptr);
  m_pending.push_back({event.HisEvId, std::make_unique<tEventOptions>(tEventOptions::Of(event))});
  NotifyQueueWindows();
}

void tHistory::NotifyQueueWindows() {
  // The windows are collected first because QueueChanged may open or close windows, which changes
  // m_queues during the loop.
  std::vector<THistoryQueueWindow*> windows;
  for (const tHisMaint& entry : m_queues)
    if (entry.Window) windows.push_back(entry.Window);
  for (THistoryQueueWindow* window : windows) window->QueueChanged();
}

// Takes one of three ways: an event already in "History" is rewritten there, one with a final
// status is moved there, and the rest are rewritten in "Pending". After a move the caller's event
// carries a new id.
void tHistory::UpdateEvent(tHistoryEvent& event) {
  if (event.InHistory) {
    THistoryUnitState& state = UnitState();
    TBusyFlagHold hold(state.historyBusy);
    tHistoryFile& file = *state.history;
    if (FindEvent(file, event.HisEvId)) {
      // FindEvent only positions the file on the record; the event to be written has to be made
      // the current object before Update.
      file.SetObject(&event);
      file.Update();
    }
    file.SetObject(nullptr);
    NotifyQueueWindows();
    return;
  }
  if (!event.IsPendingStatus()) {
    MoveToHistory(event);
    return;
  }
  TBusyFlagHold hold(m_pendingBusy);
  tPendingFile& file = *UnitState().pending;
  if (FindEvent(file, event.HisEvId)) {
    file.SetObject(&event);
    file.Update();
  }
  file.SetObject(nullptr);
  const int index = IndexOfPending(event.HisEvId);
  if (index >= 0) {
    std::unique_ptr<tEventOptions>& options = m_pending[static_cast<size_t>(index)].options;
    // An event from an earlier run has no options yet. For the others only the retry time is
    // renewed, and the callback stays as it was queued.
    if (!options) options = std::make_unique<tEventOptions>(tEventOptions::Of(event));
    options->RetryTime = event.RetryTime;
  }
  NotifyQueueWindows();
}

void tHistory::MoveToHistory(tHistoryEvent& event) {
  THistoryUnitState& state = UnitState();
  TBusyFlagHold pendingHold(m_pendingBusy);
  TBusyFlagHold historyHold(state.historyBusy);
  tPendingFile& pending = *state.pending;
  tHistoryFile& history = *state.history;
  const QString pendingId = event.HisEvId;
  QString historyId;
  // Delete and insert share one transaction, so the event is never stored in both files or in
  // neither.
  InOneTransaction([&] {
    if (FindEvent(pending, pendingId)) pending.Delete();
    historyId = EventIdOf(TakeNumber(kHistoryFileName, history, 0));
    // Set before the insert, because ObjectToFields takes the key column from the event itself.
    event.HisEvId = historyId;
    try {
      history.SetObject(&event);
      history.Insert();
    } catch (...) {
      // The rollback brings the pending record back, so the event must carry that record's id
      // again.
      event.HisEvId = pendingId;
      throw;
    }
  });
  pending.SetObject(nullptr);
  history.SetObject(nullptr);
  event.InHistory = true;
  // Searched by the saved pending id: the event now has its history id, which may equal the
  // pending id of another event.
  const int index = IndexOfPending(pendingId);
  if (index >= 0) m_pending.erase(m_pending.begin() + index);
  NotifyQueueWindows();
}

void tHistory::RemovePending(const tHistoryEvent& event) {
  TBusyFlagHold hold(m_pendingBusy);
  const int index = IndexOfPending(event.HisEvId);
  if (index >= 0) m_pending.erase(m_pending.begin() + index);
  tPendingFile& file = *UnitState().pending;
  if (FindEvent(file, event.HisEvId)) file.Delete();
  file.SetObject(nullptr);
  NotifyQueueWindows();
}

// Drops the list entry alone. The stored record is not touched and the windows are not told.
void tHistory::ForgetPending(const QString& id) {
  TBusyFlagHold hold(m_pendingBusy);
  const int index = IndexOfPending(id);
  if (index >= 0) m_pending.erase(m_pending.begin() + index);
}

int32_t tHistory::CountFault(const QString& id) {
  // The count lives with the options in memory, so it starts anew with each run. An id that is not
  // listed gives 0.
  const int index = IndexOfPending(id);
  if (index < 0) return 0;
  std::unique_ptr<tEventOptions>& options = m_pending[static_cast<size_t>(index)].options;
  if (!options) options = std::make_unique<tEventOptions>();
  return ++options->Faults;
}

void tHistory::StartNextPending(const QString& port) {
  for (;;) {
    if (IsQueueBusy(port) || m_pending.empty()) return;
    std::unique_ptr<tHistoryEvent> chosen;
    // Each pass admits events that were deferred once more, in id order within the pass. With
    // m_defRetry 1 the thresholds are -1, 0 and 1, so a fresh event runs before an older one that
    // already waited for a later try.
    for (int32_t threshold = -1; threshold <= m_defRetry && !chosen; ++threshold) {
      for (const QString& id : PendingIds()) {
        std::unique_ptr<tHistoryEvent> event = LoadHistoryEvent(id);
        if (event && event->Location == port && event->DefRetryCount <= threshold) {
          chosen = std::move(event);
          break;
        }
      }
    }
    if (!chosen) return;
    // Marked busy before the session is started, so a call for the same port that comes in
    // meanwhile returns at the check above.
    SetQueueBusy(port, true);
    SetQueueEvent(port, chosen->HisEvId);
    std::unique_ptr<tMachine> machine = GetMachine(chosen->MachineId);
    if (!machine) {
      // Left pending it would be the port's first choice for ever and block
      // every later event of the port. Said in the event's history: this
      // runs at the end of a session and in schedules, with nobody to answer
      // a box.
      chosen->AddNote(QStringLiteral("Machine ") + chosen->MachineId + QStringLiteral(" does not exist"));
      chosen->Status = kHisFailed;
      // Location names the list the event is shown in, so it changes here; ComPort still tells
      // which port the event was meant for.
      chosen->Location = kHistoryLocation;
      // Freed before the callback runs, so that a callback which starts this port's queue is not
      // turned away. The loop then checks again and goes on only if the port is still free.
      SetQueueBusy(port, false);
      UpdateEvent(*chosen);
      chosen->Notify(kEventFailed);
      continue;
    }
    // When the session starts, the port stays busy after this returns; it is released here only
    // when the start is refused.
    if (!ComCtrl().StartNewSessionHistory(*machine, *chosen)) SetQueueBusy(port, false);
    return;
  }
}

// Lets a session go on with another event of the same machine. The caller's event is replaced only
// when the answer is true.
bool tHistory::NextEventForMachine(std::unique_ptr<tHistoryEvent>& event) {
  if (m_pending.empty() || !event) return false;
  const QStringList ids = PendingIds();
  // A finished event carries its history id now, which another event may
  // have as its pending id: the finished one is no longer in the list.
  const int position = event->InHistory ? -1 : static_cast<int>(ids.indexOf(event->HisEvId));
  // The search goes forward from the current event and begins at the top only when that event is
  // last or no longer listed. With ids 3, 5 and 8, current 5 leaves only 8 to check, while current
  // 8 starts again at 3.
  const int start = position < 0 || position == ids.size() - 1 ? 0 : position + 1;
  for (int i = start; i < ids.size(); ++i) {
    std::unique_ptr<tHistoryEvent> next = LoadHistoryEvent(ids[i]);
    // An event deferred more often than the current one is passed over and left to
    // StartNextPending.
    if (!next || next->MachineId != event->MachineId || next->DefRetryCount > event->DefRetryCount) continue;
    // Its next try is a new session's, which waits out the rest first.
    if (DeferredWaitLeft(*next) > 0) continue;
    // The machine's next event belongs to another port, so this session cannot take it and the
    // search ends.
    if (next->Location != event->ComPort) return false;
    SetQueueEvent(event->ComPort, next->HisEvId);
    event = std::move(next);
    return true;
  }
  return false;
}

int32_t tHistory::DeferredWaitLeft(const tHistoryEvent& event) const {
  if (event.RetryTime <= 0) return 0;
  // Times are counted in days, so the factor 86400 gives seconds. With a wait of 30 and 12.7
  // seconds passed, 12 is taken off and 18 are left. A RetryTime of 0 means no wait was set.
  const double passed = std::floor((EcrClock::Now() - event.RetryTime) * 86400.0);
  return m_waitTime > passed ? m_waitTime - static_cast<int32_t>(passed) : 0;
}

// Asks the user for a further action of the same class as the finished one. When nothing is
// chosen, the answer is false and the caller's event is unchanged.
bool tHistory::PromptNextAction(std::unique_ptr<tHistoryEvent>& event, const tMachine& machine) {
  const tActn* finished = event ? event->Action() : nullptr;
  tEcr* model = machine.GetEcr();
  if (!finished || !model) return false;
  std::unique_ptr<tActn> action = NewActnOf(finished->ClassType(), &machine, model);
  if (auto* prgActn = dynamic_cast<tActnPrgBase*>(action.get())) {
    std::unique_ptr<tEcrPrg> prg = model->SelectAPrg(action->InheritsFrom(tActnPrgSnd::StaticClass()) ? 0 : 1);
    if (!prg) return false;
    prgActn->SetPrg(*prg);
  } else if (auto* rptActn = dynamic_cast<tActnRpt*>(action.get())) {
    std::unique_ptr<tEcrRpt> rpt = model->SelectARpt();
    if (!rpt || !rpt->MntRptOpts()) return false;
    rptActn->SetRpt(*rpt);
  } else {
    return false;
  }
  std::unique_ptr<tHistoryEvent> next = tHistoryEvent::New(nullptr, {}, nullptr, action.get(), machine.CommPort(),
                                                           machine.MachineId(), event->ScriptId,
                                                           QStringLiteral("User"), false);
  action.reset();
  AddPending(*next);
  // Loaded back from the store so that what runs is the stored record, with its options, as for
  // events StartNextPending picks.
  std::unique_ptr<tHistoryEvent> stored = LoadHistoryEvent(next->HisEvId);
  if (!stored) {
    // What cannot be read back cannot be run.
    RemovePending(*next);
    return false;
  }
  SetQueueEvent(machine.CommPort(), stored->HisEvId);
  event = std::move(stored);
  return true;
}

// Works from a copy of the ids and loads each event just before its turn, because the pause
// between items may let other work change the queue. An active event is passed over, as a session
// is using it. Here lastFirst starts with the newest.
template <class Each>
void tHistory::ForMachineEvents(const QString& machineId, const QString& caption, bool lastFirst, Each each) {
  QStringList ids = PendingIds();
  if (lastFirst) std::reverse(ids.begin(), ids.end());
  std::unique_ptr<TEcrProgressWindow> progress = CurrentEcrDialogs().ShowSaveProgress(nullptr);
  if (progress) progress->SetCaption(caption);
  for (int i = 0; i < ids.size(); ++i) {
    std::unique_ptr<tHistoryEvent> event = LoadHistoryEvent(ids[i]);
    if (event && event->MachineId == machineId && event->Status != kHisActive) each(*event);
    // Counts the item just done, so three events show 33, 66 and 100.
    if (progress) progress->SetPercent(100 * (i + 1) / static_cast<int>(ids.size()));
    PauseBetweenItems();
  }
}

void tHistory::CancelMachineEvents(const QString& machineId) {
  ForMachineEvents(machineId, QStringLiteral("Cancelling History List"), true, [this](tHistoryEvent& event) {
    event.Status = kHisUserCancel;
    event.Location = kHistoryLocation;
    // The status is final, so this moves the event to "History". The callback comes afterwards and
    // finds the event already stored there. It gets kEventFailed for a cancel too; the event's
    // Status tells the difference.
    UpdateEvent(event);
    event.Notify(kEventFailed);
  });
}

void tHistory::FailMachineEvents(const QString& machineId) {
  ForMachineEvents(machineId, QStringLiteral("Failing History List"), false, [this](tHistoryEvent& event) {
    event.Status = kHisFailed;
    event.Location = kHistoryLocation;
    UpdateEvent(event);
    event.Notify(kEventFailed);
  });
}

void tHistory::RetryMachineEventsLater(const QString& machineId) {
  if (m_pending.empty()) return;
  ForMachineEvents(machineId, QStringLiteral("History List to Retry Later"), true, [this](tHistoryEvent& event) {
    // With both settings at 1, an event starts at -1 and -1. The first call makes InitRetryCount
    // 0; the second sets the wait, resets it to -1 and makes DefRetryCount 0; the third makes
    // InitRetryCount 0 again; the fourth fails the event.
    if (event.InitRetryCount < m_initRetry - 1) {
      ++event.InitRetryCount;
      event.Status = kHisRetry;
      UpdateEvent(event);
    } else if (event.DefRetryCount < m_defRetry - 1) {
      // Starts the wait that DeferredWaitLeft measures. The quick retries begin again from -1 for
      // the later try.
      event.RetryTime = EcrClock::Now();
      event.InitRetryCount = -1;
      ++event.DefRetryCount;
      event.Status = kHisRetry;
      UpdateEvent(event);
    } else {
      event.Status = kHisFailed;
      event.Location = kHistoryLocation;
      UpdateEvent(event);
      event.Notify(kEventFailed);
    }
  });
}

// Fails every event in the pending list, so it has to run before this run queues events of its
// own. False means another program was on the folder at the start and nothing was touched.
bool tHistory::FailAllPending() {
  // Another program running on this data folder is still working on what
  // it queued there.
  if (!m_aloneAtStart) return false;
  QStringList ids = PendingIds();
  std::reverse(ids.begin(), ids.end());
  QStringList unreadable;
  for (const QString& id : ids) {
    std::unique_ptr<tHistoryEvent> event = LoadHistoryEvent(id);
    if (!event) {
      // Kept as it is stored: the user is told, and nothing of it is sent.
      if (PendingRecordExists(id)) {
        unreadable << id;
        continue;
      }
      // No record is stored under this id any more, so only the list entry is left to drop.
      ForgetPending(id);
      continue;
    }
    event->Status = kHisFailed;
    event->Location = kHistoryLocation;
    // A reason stored before the earlier run ended says more than this general one and is kept.
    if (event->Reason.isEmpty())
      event->Reason = QStringLiteral("The program ended before this event was finished; it is not run again.");
    MoveToHistory(*event);
  }
  if (!unreadable.isEmpty()) {
    std::reverse(unreadable.begin(), unreadable.end());
    CurrentMessages().Show(TMsgKind::Warning,
                           QStringLiteral("These events left pending by an earlier run cannot be read; they were "
                                          "left in \"Pending\" and are not sent: ") +
                               unreadable.join(QStringLiteral(", ")));
  }
  return true;
}

// The way back from MoveToHistory, under a new pending id. The status is taken as the caller left
// it; with one that IsPendingStatus rejects, the next UpdateEvent would move the event straight
// back.
void tHistory::RequeueEvent(tHistoryEvent& event) {
  const QString historyId = event.HisEvId;
  THistoryUnitState& state = UnitState();
  TBusyFlagHold pendingHold(m_pendingBusy);
  TBusyFlagHold historyHold(state.historyBusy);
  OpenPendingFile();
  tPendingFile& pending = *state.pending;
  tHistoryFile& history = *state.history;
  try {
    InOneTransaction([&] {
      event.HisEvId = EventIdOf(TakeNumber(kPendingFileName, pending, 1));
      pending.SetObject(&event);
      pending.Insert();
      // By its id: the caller's waits may have let other work move the file.
      if (FindEventRecord(history, historyId)) history.Delete();
    });
  } catch (...) {
    // The stored data is rolled back, so the files let go of the event and it gets its history id
    // back before the error goes on.
    pending.SetObject(nullptr);
    history.SetObject(nullptr);
    event.HisEvId = historyId;
    throw;
  }
  pending.SetObject(nullptr);
  history.SetObject(nullptr);
  event.InHistory = false;
  m_pending.push_back({event.HisEvId, std::make_unique<tEventOptions>(tEventOptions::Of(event))});
  NotifyQueueWindows();
}

void tHistory::DeleteHistoryEvent(const QString& id) {
  THistoryUnitState& state = UnitState();
  TBusyFlagHold hold(state.historyBusy);
  tHistoryFile& file = *state.history;
  // Found by its key alone, so that a record that cannot be read goes too.
  if (FindEventRecord(file, id)) file.Delete();
  file.SetObject(nullptr);
  NotifyQueueWindows();
}

void tHistory::ClearHistoryAndPending() {
  THistoryUnitState& state = UnitState();
  // Checked before anything is deleted. The look into the file also catches pending records that
  // are not in this program's list, such as those queued by another program on the folder.
  if (m_pendingBusy || state.historyBusy || !m_pending.empty() || !state.pending->IsEmpty())
    throw EHistoryBusy(QStringLiteral("Events are waiting in Pending; History and Pending are not cleared."));
  TBusyFlagHold pendingHold(m_pendingBusy);
  TBusyFlagHold historyHold(state.historyBusy);
  // By key alone, so that records that cannot be read go as well.
  auto empty = [](TObjectFile& file) {
    file.SetIndexName(kIdField);
    // The ids are collected first because finding and deleting a record moves the position that
    // the walk depends on. The id marks are not cleared, so numbering continues from where it was.
    QStringList ids;
    for (bool found = file.FirstRecord(); found; found = file.NextRecord())
      ids << file.FieldByName(kIdField).GetAsString();
    InOneTransaction([&] {
      for (const QString& id : ids)
        if (FindEventRecord(file, id)) file.Delete();
    });
    file.SetObject(nullptr);
  };
  empty(*state.history);
  empty(*state.pending);
  NotifyQueueWindows();
}

void tHistory::GetQueueEvents(const QString& queue,
                              std::vector<std::pair<QString, std::unique_ptr<tHistoryEvent>>>& list) {
  // Adds to the list without emptying it first, in id order. Events that cannot be loaded are left
  // out.
  for (const QString& id : PendingIds()) {
    std::unique_ptr<tHistoryEvent> event = LoadHistoryEvent(id);
    if (event && event->Location == queue) list.emplace_back(id, std::move(event));
  }
}

QStringList tHistory::PendingQueues() {
  QStringList queues;
  for (const QString& id : PendingIds()) {
    std::unique_ptr<tHistoryEvent> event = LoadHistoryEvent(id);
    if (event && !queues.contains(event->Location)) queues << event->Location;
  }
  return queues;
}

QString tHistory::StatusText(int32_t code) {
  switch (code) {
    case kHisLogon:
      return QStringLiteral("Logon");
    case kHisPolling:
      return QStringLiteral("Polling");
    case kHisUserCancel:
      return QStringLiteral("User Cancel");
    case kHisFailed:
      return QStringLiteral("Failed");
    case kHisPending:
      return QStringLiteral("Pending");
    case kHisActive:
      return QStringLiteral("Active");
    case kHisBusy:
      return QStringLiteral("Busy");
    case kHisSuccessful:
      return QStringLiteral("Successful");
    case kHisRetry:
      return QStringLiteral("Retry");
    case kHisDeviceBusy:
      return QStringLiteral("Device Busy");
    case kHisPhoneBusy:
      return QStringLiteral("Phone Busy");
    case kHisLogonSuccessful:
      return QStringLiteral("Logon Successful");
    case kHisSuccessWithRetry:
      return QStringLiteral("Success With Retry");
    default:
      return QStringLiteral("Undefined");
  }
}

// --- the queue list ---

const tHisMaint* tHistory::QueueEntry(const QString& queue) const {
  // The pointer leads into m_queues and is good only until an entry is added or removed.
  for (const tHisMaint& entry : m_queues)
    if (entry.QueueName == queue) return &entry;
  return nullptr;
}

bool tHistory::IsQueueBusy(const QString& queue) const {
  const tHisMaint* entry = QueueEntry(queue);
  return entry && entry->Busy;
}

void tHistory::SetQueueBusy(const QString& queue, bool busy) {
  int index = QueueIndex(queue);
  if (index < 0) {
    m_queues.push_back({queue, QString(), false, nullptr});
    index = static_cast<int>(m_queues.size()) - 1;
  }
  tHisMaint& entry = m_queues[static_cast<size_t>(index)];
  entry.Busy = busy;
  // An entry is kept only while its queue is busy or has a window. The erase also ends the life of
  // the reference and drops the remembered event id.
  if (!entry.Busy && !entry.Window) m_queues.erase(m_queues.begin() + index);
}

void tHistory::SetQueueEvent(const QString& queue, const QString& id) {
  const int index = QueueIndex(queue);
  if (index < 0)
    m_queues.push_back({queue, id, false, nullptr});
  else
    m_queues[static_cast<size_t>(index)].EventId = id;
}

int tHistory::QueueIndex(const QString& queue) const {
  for (size_t i = 0; i < m_queues.size(); ++i)
    if (m_queues[i].QueueName == queue) return static_cast<int>(i);
  return -1;
}

void tHistory::ShowQueue(const QString& queue) {
  int index = QueueIndex(queue);
  if (index >= 0 && m_queues[static_cast<size_t>(index)].Window) {
    m_queues[static_cast<size_t>(index)].Window->ShowQueueWindow();
    return;
  }
  const THistoryQueueWindowFactory& factory = UnitState().windowFactory;
  if (!factory) return;
  // The entry is made before the window, so that the queue is already listed while the factory
  // runs.
  if (index < 0) {
    m_queues.push_back({queue, QString(), false, nullptr});
    index = static_cast<int>(m_queues.size()) - 1;
  }
  THistoryQueueWindow* window = factory(queue);
  // Looked up anew, because the factory may have changed m_queues and moved or removed the entry.
  index = QueueIndex(queue);
  if (index < 0) return;
  m_queues[static_cast<size_t>(index)].Window = window;
  // Without a window, setting the busy state to its present value looks pointless, but it makes
  // SetQueueBusy remove the entry when the queue is idle.
  if (window)
    window->ShowQueueWindow();
  else
    SetQueueBusy(queue, IsQueueBusy(queue));
}

// Has to be called before the window is destroyed, since NotifyQueueWindows uses the stored
// pointer. The entry of a busy queue stays.
void tHistory::QueueWindowClosed(const QString& queue) {
  const int index = QueueIndex(queue);
  if (index < 0) return;
  tHisMaint& entry = m_queues[static_cast<size_t>(index)];
  entry.Window = nullptr;
  if (!entry.Busy) m_queues.erase(m_queues.begin() + index);
}

// --- the user commands ---

void tHistory::QueueUser(const QString& scriptId, const tMachine& machine,
                         std::vector<std::unique_ptr<tActn>> actions) {
  if (actions.empty()) return;
  for (const std::unique_ptr<tActn>& action : actions) {
    std::unique_ptr<tHistoryEvent> event = tHistoryEvent::New(
        nullptr, {}, nullptr, action.get(), machine.CommPort(), machine.MachineId(), scriptId, QStringLiteral("User"),
        false);
    AddPending(*event);
  }
  // Each event holds its own copy of its action, so these are released before a session may start.
  // All events are queued by then, and the port is started once for the whole batch.
  actions.clear();
  StartNextPending(machine.CommPort());
}

namespace {

// The class must derive from tActnPrgBase, as the cast is not checked, and the machine must have a
// model; the commands below test GetEcr first.
std::unique_ptr<tActn> PrgAction(const TClass* cls, const tMachine& machine, const tEcrPrg& prg) {
  std::unique_ptr<tActn> action = NewActnOf(cls, &machine, machine.GetEcr());
  static_cast<tActnPrgBase&>(*action).SetPrg(prg);
  return action;
}

// The programs of a whole-model command, with the progress window.
std::vector<std::unique_ptr<tActn>> AllPrgActions(const TClass* cls, const tMachine& machine,
                                                  const QStringList& names) {
  std::vector<std::unique_ptr<tActn>> actions;
  std::unique_ptr<TEcrProgressWindow> progress = CurrentEcrDialogs().ShowSaveProgress(nullptr);
  if (progress) progress->SetCaption(QStringLiteral("Getting Program List"));
  for (int i = 0; i < names.size(); ++i) {
    ProcessMessages();
    // A name for which the model gives no program is skipped, so the result may be shorter than
    // the list of names.
    if (std::unique_ptr<tEcrPrg> prg = machine.GetEcr()->CopyPrgByName(names[i]))
      actions.push_back(PrgAction(cls, machine, *prg));
    // Shows the share finished before this item: four names give 0, 25, 50 and 75.
    if (progress) progress->SetPercent(100 * i / static_cast<int>(names.size()));
  }
  return actions;
}

}  // namespace

void tHistory::SendAllPrg() {
  std::unique_ptr<tMachine> machine = SelectMachine(false);
  if (!machine || !machine->GetEcr()) return;
  QStringList names;
  machine->GetEcr()->PrgsToSendAll(names);
  QueueUser(QStringLiteral("Send All"), *machine, AllPrgActions(tActnPrgSnd::StaticClass(), *machine, names));
}

void tHistory::SaveAllPrg() {
  std::unique_ptr<tMachine> machine = SelectMachine(false);
  if (!machine || !machine->GetEcr()) return;
  QStringList names;
  machine->GetEcr()->PrgsToSave(names);
  QueueUser(QStringLiteral("Save All"), *machine, AllPrgActions(tActnPrgRec::StaticClass(), *machine, names));
}

void tHistory::SendSelectedPrgs() {
  std::unique_ptr<tMachine> machine = SelectMachine(false);
  if (!machine || !machine->GetEcr()) return;
  TEcrChosenPrgs chosen;
  if (!machine->GetEcr()->SelectPrgs(0, chosen)) return;
  std::vector<std::unique_ptr<tActn>> actions;
  // An entry without a program is passed over. If none is left, QueueUser gets an empty list and
  // does nothing.
  for (const auto& [name, prg] : chosen)
    if (prg) actions.push_back(PrgAction(tActnPrgSnd::StaticClass(), *machine, *prg));
  chosen.clear();
  QueueUser(QStringLiteral("Send Programs"), *machine, std::move(actions));
}

void tHistory::SaveSelectedPrgs() {
  std::unique_ptr<tMachine> machine = SelectMachine(false);
  if (!machine || !machine->GetEcr()) return;
  TEcrChosenPrgs chosen;
  if (!machine->GetEcr()->SelectPrgs(1, chosen)) return;
  std::vector<std::unique_ptr<tActn>> actions;
  for (const auto& [name, prg] : chosen)
    if (prg) actions.push_back(PrgAction(tActnPrgRec::StaticClass(), *machine, *prg));
  chosen.clear();
  QueueUser(QStringLiteral("Save Programs"), *machine, std::move(actions));
}

void tHistory::SendAPrg() {
  std::unique_ptr<tMachine> machine = SelectMachine(false);
  if (!machine || !machine->GetEcr()) return;
  // The argument goes with the direction, as in PromptNextAction: 0 where a program is to be sent,
  // 1 where one is to be received.
  std::unique_ptr<tEcrPrg> prg = machine->GetEcr()->SelectAPrg(0);
  if (!prg) return;
  std::vector<std::unique_ptr<tActn>> actions;
  actions.push_back(PrgAction(tActnPrgSnd::StaticClass(), *machine, *prg));
  prg.reset();
  QueueUser(QStringLiteral("Send a Prog"), *machine, std::move(actions));
}

void tHistory::SaveAPrg() {
  std::unique_ptr<tMachine> machine = SelectMachine(false);
  if (!machine || !machine->GetEcr()) return;
  std::unique_ptr<tEcrPrg> prg = machine->GetEcr()->SelectAPrg(1);
  if (!prg) return;
  std::vector<std::unique_ptr<tActn>> actions;
  actions.push_back(PrgAction(tActnPrgRec::StaticClass(), *machine, *prg));
  prg.reset();
  QueueUser(QStringLiteral("Save a Prog"), *machine, std::move(actions));
}

void tHistory::PromptedPoll() {
  std::unique_ptr<tMachine> machine = SelectMachine(false);
  if (!machine || !machine->GetEcr()) return;
  std::unique_ptr<tActn> action;
  tActn::SelectActn(machine.get(), machine->GetEcr(), action);
  // The action stays null when nothing was chosen, and then no event is made.
  if (!action) return;
  std::vector<std::unique_ptr<tActn>> actions;
  actions.push_back(std::move(action));
  QueueUser(QStringLiteral("Prompted"), *machine, std::move(actions));
}

// --- the global queue ---

tHistory& History() {
  THistoryUnitState& state = UnitState();
  if (!state.queue) state.queue = std::make_unique<tHistory>();
  return *state.queue;
}

bool HistoryExists() {
  // Asks without creating, unlike History(), which would open the files and take the lock.
  return UnitState().queue != nullptr;
}

void FinalizeHistoryUnit() {
  THistoryUnitState& state = UnitState();
  // The queue goes first because it works on both files. The window factory is kept, and a later
  // History() builds a new queue and opens the files again.
  state.queue.reset();
  CloseUnitFile(state.pending);
  CloseUnitFile(state.history);
  state.historyBusy = false;
}

uint8_t CompareHistoryEvents(const TObject*, const TObject*) {
  // Treats any two events as equal, so it gives no order and cannot tell one event from another.
  return kCompareEqual;
}

uint8_t CompareHistoryMaint(const TObject*, const TObject*) {
  return kCompareEqual;
}

// The place in the two lists is the version number, starting at 1, so entries may be added at the
// end but not moved or removed. The action classes are registered first because an event's record
// contains its actions. The flag is set last, so a failed attempt is repeated on the next call.
void RegisterHistoryUnit() {
  static bool registered = false;
  if (registered) return;
  RegisterActnUnit();
  RegisterOdbLibrary();
  // Records of version 1 carry no notes, those of version 2 no reason and no logs.
  RegisterStreamable(
      tHistoryEvent::StaticClass(),
      {[](TObject& o, TObjectReader& r) { ReadHistoryEventV1(static_cast<tHistoryEvent&>(o), r); },
       [](TObject& o, TObjectReader& r) { ReadHistoryEventV2(static_cast<tHistoryEvent&>(o), r); },
       [](TObject& o, TObjectReader& r) { ReadHistoryEvent(static_cast<tHistoryEvent&>(o), r); }},
      {[](const TObject& o, TObjectWriter& w) { WriteHistoryEventV1(static_cast<const tHistoryEvent&>(o), w); },
       [](const TObject& o, TObjectWriter& w) { WriteHistoryEventV2(static_cast<const tHistoryEvent&>(o), w); },
       [](const TObject& o, TObjectWriter& w) { WriteHistoryEvent(static_cast<const tHistoryEvent&>(o), w); }});
  RegisterCompareFunc(QStringLiteral("CompareHistoryEvents"), CompareHistoryEvents);
  RegisterCompareFunc(QStringLiteral("CompareHistoryMaint"), CompareHistoryMaint);
  registered = true;
}
