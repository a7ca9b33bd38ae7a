#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "framework/Component.h"
#include "framework/ObjArray.h"
#include "framework/Odb.h"

class tActn;
class tMachine;
class TObjectReader;
class TObjectWriter;

// History status codes: the same codes serve an event's Status (the event as
// a whole) and its State (the last step reached).
enum : int32_t {
  kHisLogon = 1,
  kHisPolling = 2,
  kHisUserCancel = 3,
  kHisFailed = 4,
  kHisPending = 5,
  kHisActive = 6,
  kHisBusy = 7,
  kHisSuccessful = 8,
  kHisRetry = 10,
  kHisDeviceBusy = 11,
  kHisPhoneBusy = 12,
  kHisLogonSuccessful = 13,
  kHisSuccessWithRetry = 14,
};

// The outcomes a completion callback is given.
enum : int32_t { kEventSucceeded = 2, kEventFailed = 4 };

// The completion callback of an event and the object it was given with.
using tEventCallback = std::function<void(void* userData, int32_t outcome)>;

// One exchange with a register: one action for one machine on one port. It
// waits in the object file "Pending" until a poll session has run it and
// ends in "History" with a status. The callback and RetryTime are not
// stored; neither are the action's export options (see tEventOptions).
class tHistoryEvent : public TComponent {
  TW_DECLARE_CLASS(tHistoryEvent)

public:
  explicit tHistoryEvent(TBare);
  ~tHistoryEvent() override;

  // The constructor of the queue: a new pending event (Status and State 5,
  // both retry counts -1, DateTime now) on Port, its id the next pending id,
  // holding a copy of Action. Makes the global tHistory when there is none.
  static std::unique_ptr<tHistoryEvent> New(TComponent* owner, tEventCallback callback, void* userData,
                                            const tActn* action, const QString& port, const QString& machineId,
                                            const QString& scriptId, const QString& schedId, bool startedByCalendar);

  QString HisEvId;
  QString MachineId;
  QString Location;  // the port while pending, "History" once finished
  bool StartedByCalendar = false;
  QString SchedId;
  QString ScriptId;
  int32_t State = kHisPending;
  int32_t Status = kHisPending;
  int32_t DefRetryCount = -1;
  int32_t InitRetryCount = -1;
  double DateTime = 0;
  QString ComPort;
  // What the link or the session noticed while the event ran and the user
  // must read afterwards (a reset the register did not confirm, an answer
  // kept because it could not be stored): one notice a line.
  QString Notes;

  // Adds a notice on a line of its own; one already noted is not repeated.
  void AddNote(const QString& note);
  // Why the event ended as it did, or waits for a retry: what failed, in
  // words for the user (the register did not answer, the port is held by
  // another program); empty for an event that succeeded.
  QString Reason;
  // The logs of the sessions that ran the event, oldest first; each begins
  // with a line of its own naming the session (see KeepSessionLog).
  QString Log;

  // Puts the lines of the session that Header names into Log: in place of
  // what an earlier store of the same session kept, else after the logs of
  // earlier sessions. Only the newest part of a long log is kept.
  void KeepSessionLog(const QString& header, const QStringList& lines);

  // Not stored.
  double RetryTime = 0;
  // This copy has been moved to "History": storing it again rewrites its
  // history record instead of adding a second one.
  bool InHistory = false;
  tEventCallback Callback;
  void* UserData = nullptr;

  // The event's actions (exactly one), owned; nullptr before SetAction.
  TArray* Actions() const { return m_actions.get(); }
  // The first action, or nullptr.
  tActn* Action() const;
  // Replaces the actions by a copy of Action.
  void SetAction(const tActn& action);
  void SetActions(std::unique_ptr<TArray> actions);

  // Calls the callback, when there is one, with the outcome.
  void Notify(int32_t outcome) const;
  // The event whose outcome a callback is being told, while it is; nullptr
  // otherwise. Callers that passed the callback learn the why from it.
  static const tHistoryEvent* BeingNotified();
  // What the user should read of the outcome: what the event did ("Financial")
  // with its reason and notes, one a line; empty when there is neither.
  QString OutcomeText() const;
  // Whether the status belongs in "Pending" (5, 6 and 10).
  bool IsPendingStatus() const;

private:
  std::unique_ptr<TArray> m_actions;
};

// A copy of an event with what the stream record does not carry: the
// callback, RetryTime and the action's export options.
std::unique_ptr<tHistoryEvent> CopyEvent(const tHistoryEvent& event);

// The record as written since the reason and the sessions' logs are kept
// (version 3)...
void ReadHistoryEvent(tHistoryEvent& event, TObjectReader& reader);
void WriteHistoryEvent(const tHistoryEvent& event, TObjectWriter& writer);
// ... as written with the notes alone (version 2) ...
void ReadHistoryEventV2(tHistoryEvent& event, TObjectReader& reader);
void WriteHistoryEventV2(const tHistoryEvent& event, TObjectWriter& writer);
// ... and as written before (version 1): everything but the notes.
void ReadHistoryEventV1(tHistoryEvent& event, TObjectReader& reader);

// The object files "Pending" and "History": key field "HisEvId" (string of
// size 10), primary unique index "HisEvId".
class tHistoryEventFile : public TObjectFile {
  TW_DECLARE_CLASS(tHistoryEventFile)

public:
  tHistoryEventFile(TObjectDatabase& database, const QString& fileName);
  void ObjectToFields(const TObject& object) override;
  void DefineFields() override;
  void DefineIndexes() override;
};

class tPendingFile : public tHistoryEventFile {
  TW_DECLARE_CLASS(tPendingFile)

public:
  explicit tPendingFile(TObjectDatabase& database);
};

class tHistoryFile : public tHistoryEventFile {
  TW_DECLARE_CLASS(tHistoryFile)

public:
  explicit tHistoryFile(TObjectDatabase& database);
};

// What an event keeps only in memory, per pending id: restored onto every
// copy of the event that is about to run or be finished.
struct tEventOptions {
  tEventCallback Callback;
  void* UserData = nullptr;
  uint8_t AutoReport = 0;
  uint8_t AutoExport = 0;
  uint8_t AppendFile = 0;
  QString FileName;
  // Not stored either: when the event was last deferred, so that the session
  // that takes it up again waits out the rest of the wait.
  double RetryTime = 0;
  // The sessions of this event that ended on a failure of their own (a
  // store that failed), not of the register.
  int32_t Faults = 0;

  static tEventOptions Of(const tHistoryEvent& event);
  void ApplyTo(tHistoryEvent& event) const;
};

// A window listing one queue (the history or one port's pending events).
// It belongs to the windows; it tells tHistory when it closes.
class THistoryQueueWindow {
public:
  virtual ~THistoryQueueWindow() = default;
  virtual void ShowQueueWindow() = 0;
  // An event was added, changed, moved or deleted. Called in the middle of
  // the write, with the files held: the window reads them again later, from
  // the event loop.
  virtual void QueueChanged() {}
};
// Makes the window of a queue; the program installs it, headless there is none.
using THistoryQueueWindowFactory = std::function<THistoryQueueWindow*(const QString& queueName)>;
THistoryQueueWindowFactory SetHistoryQueueWindowFactory(THistoryQueueWindowFactory factory);
// Whether a factory is installed (without one ShowQueue shows nothing).
bool HistoryQueueWindowsInstalled();

// One queue's entry: the event its session runs, whether a session runs on
// it, and its open window. An entry exists while it is busy or has a window.
struct tHisMaint {
  QString QueueName;
  QString EventId;
  bool Busy = false;
  THistoryQueueWindow* Window = nullptr;
};

// The digits of |Number| padded with "0" on the left to Width.
QString ZeroPad(int64_t number, int width);
// The id of number N: six digits up to 999999; past that ":" and eight
// digits, which sorts after every six-digit id, so ids stay in the order of
// their numbers in the files' string index.
QString EventIdOf(int64_t number);
// The number of an id; -1 for a text that is no id.
int64_t EventIdNumber(const QString& id);

void OpenPendingFile();
void OpenHistoryFile();
tPendingFile* PendingFile();
tHistoryFile* HistoryFile();
// A copy of the pending event of that id (its callback and export options
// restored from the queue), or nullptr. A record that cannot be read gives
// nullptr too and stays as it is stored.
std::unique_ptr<tHistoryEvent> LoadHistoryEvent(const QString& id);
// A copy of the history event of that id, or nullptr (also for a record
// that cannot be read).
std::unique_ptr<tHistoryEvent> LoadFinishedEvent(const QString& id);
// One record of "History" as listed: its id from the key column, and its
// event or, for a record that cannot be read, why not.
struct tListedEvent {
  QString Id;
  std::unique_ptr<tHistoryEvent> Event;
  QString Error;
};
// Every history record in id order. A record that cannot be read is listed
// by its id with the reason, and the records after it still are.
std::vector<tListedEvent> LoadFinishedEvents();
// Whether "Pending" holds a record of that id, readable or not.
bool PendingRecordExists(const QString& id);

// The queue of every exchange with a register: one per communication port,
// at most one session per port at a time. One global instance (History()).
// The history files are in use and cannot be emptied now.
TW_EXCEPTION_CLASS(EHistoryBusy, Exception)

class tHistory {
public:
  tHistory();
  ~tHistory();
  tHistory(const tHistory&) = delete;
  tHistory& operator=(const tHistory&) = delete;

  void AddPending(tHistoryEvent& event);
  // Rewrites the pending record while Status is 5, 6 or 10, else moves the
  // event to "History".
  void UpdateEvent(tHistoryEvent& event);
  // Removes the event from "Pending" and inserts it into "History" with the
  // next history id, in one transaction: a kill leaves it in one of the two.
  void MoveToHistory(tHistoryEvent& event);
  // Removes the id from the queue and its record from "Pending".
  void RemovePending(const tHistoryEvent& event);
  // Removes the id from the queue only: this run starts it no more.
  void ForgetPending(const QString& id);
  // Counts one more failed session of its own for the pending id; the count
  // so far, 0 when the id is not queued.
  int32_t CountFault(const QString& id);

  void StartNextPending(const QString& port);
  bool NextEventForMachine(std::unique_ptr<tHistoryEvent>& event);
  // The whole seconds the event still waits for its deferred retry; 0 when
  // it waits no more (or never waited).
  int32_t DeferredWaitLeft(const tHistoryEvent& event) const;
  bool PromptNextAction(std::unique_ptr<tHistoryEvent>& event, const tMachine& machine);

  void CancelMachineEvents(const QString& machineId);
  void FailMachineEvents(const QString& machineId);
  void RetryMachineEventsLater(const QString& machineId);
  // Fails every pending event (last id first) and moves it to the history,
  // unless another running program holds this data folder's queue. A record
  // that cannot be read is left where it is, never sent, and named to the
  // user. True when it ran.
  bool FailAllPending();
  // Puts a finished event back into "Pending" under a new pending id and
  // deletes its history record by the id it had, in one transaction: the
  // event is in one of the two files, never in both or in neither.
  void RequeueEvent(tHistoryEvent& event);
  void DeleteHistoryEvent(const QString& id);
  // Empties "History" and then "Pending", each in one transaction, records
  // that cannot be read included; the open queue windows follow. Refused
  // (EHistoryBusy, nothing deleted) while this program's queue holds an event
  // or "Pending" holds any record, another program's too: an event waits.
  void ClearHistoryAndPending();
  // The pending events of Queue, in queue order, with their ids.
  void GetQueueEvents(const QString& queue, std::vector<std::pair<QString, std::unique_ptr<tHistoryEvent>>>& list);
  QStringList PendingQueues();
  static QString StatusText(int32_t code);

  bool IsQueueBusy(const QString& queue) const;
  void SetQueueBusy(const QString& queue, bool busy);
  void SetQueueEvent(const QString& queue, const QString& id);
  int QueueIndex(const QString& queue) const;
  void ShowQueue(const QString& queue);
  void QueueWindowClosed(const QString& queue);
  const tHisMaint* QueueEntry(const QString& queue) const;

  QStringList PendingIds() const;
  // The options kept for a pending id, or nullptr.
  const tEventOptions* OptionsOf(const QString& id) const;
  // Whether this program held the data folder's queue alone when it started.
  bool OwnsQueueAlone() const { return m_aloneAtStart; }

  int32_t InitRetry() const { return m_initRetry; }
  int32_t DefRetry() const { return m_defRetry; }
  int32_t WaitTime() const { return m_waitTime; }
  void SetInitRetry(int32_t value) { m_initRetry = value; }
  void SetDefRetry(int32_t value) { m_defRetry = value; }
  void SetWaitTime(int32_t value) { m_waitTime = value; }

  // --- the user commands ---
  void SendAllPrg();
  void SaveAllPrg();
  void SendSelectedPrgs();
  void SaveSelectedPrgs();
  void SendAPrg();
  void SaveAPrg();
  void PromptedPoll();

  // The busy flag of "Pending" and the queue list.
  bool& PendingBusy() { return m_pendingBusy; }

private:
  struct TPendingId {
    QString id;
    std::unique_ptr<tEventOptions> options;
  };

  void LoadPendingIds();
  void ReadSettings();
  void TakeQueueLock();
  int IndexOfPending(const QString& id) const;
  QString NextPendingId();
  void CreateIdMarks();
  // The next number of a series (at least First): past every id the file
  // holds and every number handed out before. Runs inside a write.
  int64_t TakeNumber(const QString& series, TObjectFile& file, int64_t first);
  void SaveHighWater(const QString& series, int64_t number);
  // One event finished by a bulk change: moved or rewritten, callback given.
  void QueueUser(const QString& scriptId, const tMachine& machine, std::vector<std::unique_ptr<tActn>> actions);
  // Tells every open queue window that the files changed.
  void NotifyQueueWindows();
  template <class Each>
  void ForMachineEvents(const QString& machineId, const QString& caption, bool lastFirst, Each each);

  std::vector<TPendingId> m_pending;
  std::vector<tHisMaint> m_queues;
  bool m_pendingBusy = false;
  int32_t m_initRetry = 1;
  int32_t m_defRetry = 1;
  int32_t m_waitTime = 30;
  int m_lockFd = -1;
  bool m_aloneAtStart = false;

  friend std::unique_ptr<tHistoryEvent> tHistoryEvent::New(TComponent*, tEventCallback, void*, const tActn*,
                                                           const QString&, const QString&, const QString&,
                                                           const QString&, bool);
  friend std::unique_ptr<tHistoryEvent> LoadHistoryEvent(const QString& id);
};

// The global queue, made on first need.
tHistory& History();
bool HistoryExists();
// Frees the queue and closes both files (the end of the run, or a test).
void FinalizeHistoryUnit();

// Registers tHistoryEvent and the compare functions "CompareHistoryEvents"
// and "CompareHistoryMaint" (every pair equal); does nothing the second time.
void RegisterHistoryUnit();
uint8_t CompareHistoryEvents(const TObject* a, const TObject* b);
uint8_t CompareHistoryMaint(const TObject* a, const TObject* b);
