#pragma once

#include <QString>
#include <QStringList>

// What the shell asks of the communication subsystem: the global event queue
// (tHistory) with its user commands and retry values, and the session manager
// (TfmComCtrl). The shell reaches them only through this interface, so the
// main window, the dispatcher and the set-up form are tested with a scripted
// queue. The program installs the queue's own implementation
// (UseHistoryQueue).
//
// The windows of the queues ("History" and one per port) are the
// communication subsystem's: ShowQueue opens the one its window factory
// (SetHistoryQueueWindowFactory) makes, and says that the function is not
// available while no factory is installed.
class TShellComm {
public:
  virtual ~TShellComm() = default;

  // Creates the one global queue when it does not exist yet.
  virtual void EnsureHistory() = 0;
  // The ids of the events waiting in "Pending".
  virtual QStringList PendingIds() = 0;
  // Every pending event ends as Failed in the history and is never sent.
  virtual void FailAllPending() = 0;
  // Stores the answers of reads and resets that an ended run acknowledged
  // but did not store (see RecoverUnstoredAnswers); before FailAllPending,
  // so that the failed event carries the note of its recovered answer.
  virtual void RecoverUnstoredAnswers() {}

  // The user commands: each asks for a machine and what to do, queues the
  // events on the machine's port and starts the port's queue.
  virtual void PromptedPoll() = 0;
  virtual void SaveAPrg() = 0;
  virtual void SaveSelectedPrgs() = 0;
  virtual void SaveAllPrg() = 0;
  virtual void SendAPrg() = 0;
  virtual void SendSelectedPrgs() = 0;
  virtual void SendAllPrg() = 0;
  // The window of a queue ("History": the finished events).
  virtual void ShowQueue(const QString& queueName) = 0;
  // The queues that have events waiting (their ports), in the order of
  // their first event; none without the queue.
  virtual QStringList PendingQueues() { return {}; }

  // The queue's retry values for the running program.
  struct TRetries {
    int initRetry = 0;
    int defRetry = 0;
    int waitTime = 0;
  };
  virtual TRetries Retries() = 0;
  virtual void SetRetries(const TRetries& retries) = 0;

  // Keeps a notice of work that runs unattended (the calendar's) in the
  // history, as a finished event that never reached a register; without
  // the queue there is nowhere to keep it.
  virtual void RecordNotice(const QString& schedId, const QString& text) {
    (void)schedId;
    (void)text;
  }

  // The poll sessions running now.
  virtual int LiveSessions() = 0;
  // Empties "History" and "Pending" (Preferences, "Clear History &&
  // Pending"); EHistoryBusy, nothing deleted, while a session runs or an
  // event waits. Without the queue there is nothing to clear.
  virtual void ClearHistoryAndPending() {}
  // Asks every running session to end as a user's Cancel All does and
  // returns once none runs any more (window messages run meanwhile). The
  // program is ending: from the call on, no new session starts.
  virtual void EndAllSessions() = 0;
};

// The implementation in force; never null. Until the program installs one,
// the commands say that communication is not available.
TShellComm& CurrentShellComm();
// Installs one (nullptr puts back the default) and returns the one it
// replaces; the caller keeps ownership.
TShellComm* SetCurrentShellComm(TShellComm* comm);

class TScopedShellComm {
public:
  explicit TScopedShellComm(TShellComm& comm) : m_previous(SetCurrentShellComm(&comm)) {}
  ~TScopedShellComm() { SetCurrentShellComm(m_previous); }
  TScopedShellComm(const TScopedShellComm&) = delete;
  TScopedShellComm& operator=(const TScopedShellComm&) = delete;

private:
  TShellComm* m_previous;
};

// The implementation over the global queue (tHistory) and the session
// manager (TfmComCtrl); UseHistoryQueue installs it for the rest of the run.
TShellComm& HistoryQueueComm();
void UseHistoryQueue();

// Tells the user plainly that Function (a menu entry's or button's caption)
// is not available in this version yet.
void NotAvailableYet(const QString& function);
QString NotAvailableText(const QString& function);
