#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

#include "comm/PollMessage.h"

class TCommWindow;
class tHistoryEvent;
class tMachine;

// The states of a poll session. A session starts in MpsLogon; MpsInitial,
// MpsLoggedOn and MpsAbort are never entered.
enum tMpState : uint8_t {
  MpsInitial = 0,
  MpsLogon = 1,
  MpsLoggingOn = 2,
  MpsLoggedOn = 3,
  MpsPolling = 4,
  MpsDone = 5,
  MpsClosed = 6,
  MpsAbort = 7,
};

QString MpStateName(tMpState state);
QString MpMessageName(tMpMessage message);

// The session's fixed waits, in milliseconds. The program keeps these; tests
// shorten them so that a session takes no real seconds.
struct tSessionWaits {
  int AfterFailedLogon = 18 * 55;
  int AfterFailedAction = 54 * 55;
  int AfterCancel = 2000;
  int BeforeEnd = 18 * 55;
  int SwitchBoxGap = 1500;
  int ModemConnect = 2000;
  int CancelAll = 2000;
  int NoActivityStep = 2000;
  int BusyWait = 20000;
  int NoActivityFirst = 60000;
  int NoActivitySecond = 30000;
  int NoActivityAfterCancel = 5000;
};
tSessionWaits& SessionWaits();

// Where the end of every session is told in words, with no box to answer
// (the main window's status line): what became of each of its events, and
// why one failed or waits for a retry. Returns the listener it replaces; an
// empty one tells nobody.
using TSessionOutcomeListener = std::function<void(const QString& text)>;
TSessionOutcomeListener SetSessionOutcomeListener(TSessionOutcomeListener listener);

// One or more events of one machine on one port, from the first logon to the
// end: the session window, deferred retries, busy devices, the link
// module's logon and actions, the event's record in "Pending" and "History",
// the retry rules, the same machine's next event without a new logon, and at
// the end the port's next queued event in a new session.
//
// Dispatch runs once at creation and once for every session message; it
// may pump messages, so it can run again inside itself. The end steps run
// once, in the outermost dispatch, after every nested one has returned.
class TPollSession : public QObject {
public:
  // Keeps copies of Machine and Event; the event's callback and its
  // action's export options are carried over.
  TPollSession(QObject* manager, uint8_t sessionIndex, const tMachine& machine, const tHistoryEvent& event);
  ~TPollSession() override;

  void Dispatch();
  void BeginLogon();

  tMpState State() const { return m_state; }
  tMpMessage Message() const { return m_message; }
  void SetMessage(tMpMessage message) { m_message = message; }
  uint8_t SessionIndex() const { return m_sessionIndex; }
  uint8_t CommType() const { return m_commType; }
  int32_t BusyTimeOuts() const { return m_busyTimeOuts; }
  tHistoryEvent* Event() const { return m_event.get(); }
  tMachine* Machine() const { return m_machine.get(); }
  // The session window; nullptr before the first logon and once it closed.
  TCommWindow* Form() const { return m_form.get(); }
  // Ends the session now as failed (the no-activity check's last stage,
  // through the session manager): at once when nothing of it is running,
  // else as soon as its running dispatch returns. Nothing once it ended.
  void EndAsFailed();
  bool Ended() const { return m_ended; }
  // A status line that also goes into the event's history record, where an
  // unattended session leaves what the user must know: nothing in a session
  // waits on a message box.
  void Notice(const QString& text);

private:
  void DispatchOnce();
  // A store or the line failed with Text: the session ends.
  void Faulted(const QString& text);
  void Store();
  // Stores the event once more when something was noticed since its last
  // store (at the end of the session: its text log, its log row); a failure
  // goes to the log only.
  void StoreLateNotes();
  void Line(const QString& text, bool blankAfter = false);
  void SetButtons(bool enabled);
  void TakeFocus();
  void Unexpected();
  void UnexpectedState();
  void PerformAction();
  void PerformDeferredAction();
  // The link drops the operation it runs: no line event reaches it.
  void StopLink();
  bool ReloadIfNoTarget();
  void GoOn(bool prompt);
  // The user cancels while the session logs on: every event of the machine
  // is cancelled, this one with them, and the session ends.
  void CancelAllAtLogon();
  void LogonRetryRule();
  // The machine's set-up does not fit the line: failed at once, with a notice.
  void FailForSetup(const QString& reason);
  void ActionRetryRule();
  // The action failed after the register may have reset its totals: failed
  // at once, never run again.
  void FailAfterReset();
  // Fails the event whose action failed on its data, without a retry.
  void FailOnData();
  // The read stored its poll and what followed failed: not retried.
  void FailAfterStore();
  // The event ends Failed at the step State: stored in the history and told.
  void StoreFailed(int32_t state);
  void EndSteps();
  // The last of the end steps, once the pause before the end is over: the
  // port's queue goes on and the slot is freed.
  void Release();
  void WriteBackStamps();
  bool NestedEnded() const { return m_state == MpsDone || m_ended; }
  // Why the try that just failed failed: what the line's opening raised, the
  // link's account, the window's, else Otherwise.
  QString FailureCause(const QString& otherwise) const;
  // The retries of the event so far, counted on across its deferred
  // attempts, and how many it may have in all.
  int RetryNumber() const;
  int RetriesAllowed() const;
  // "Retry Number 2 of 3", logged and told at the session's end; Later for
  // a deferred retry.
  void LogRetry(bool later);
  // The session's log so far into the event, under this session's header.
  void KeepLog();
  // The event's outcome once it has one (finished, or deferred), for the
  // session's end.
  void NoteOutcome();
  void TellOutcomes();

  tMpState m_state = MpsLogon;
  tMpMessage m_message = MpmInitial;
  std::unique_ptr<tHistoryEvent> m_event;
  std::unique_ptr<tMachine> m_machine;
  int32_t m_busyTimeOuts = 0;
  uint8_t m_commType = 9;
  uint8_t m_sessionIndex;
  QObject* m_comCtrlWindow;
  std::unique_ptr<TCommWindow> m_form;
  int m_depth = 0;
  bool m_ending = false;
  bool m_ended = false;
  // The notes as last stored, and whether the last store failed.
  QString m_storedNotes;
  bool m_storeFailed = false;
  // An action has been handed to the link and its result not yet taken up.
  bool m_awaitingResult = false;
  // An action waits for a paused step of the link to return.
  bool m_actionDeferred = false;
  // Why the event's last try failed; what the line's opening raised in this
  // logon.
  QString m_reason;
  QString m_logonError;
  // Names this session in the logs kept with its events, and how many of
  // its log lines the event holds.
  QString m_logHeader;
  int m_keptLines = 0;
  // What became of the session's events, to be told at its end.
  QStringList m_outcomes;
  QStringList m_toldKeys;
};
