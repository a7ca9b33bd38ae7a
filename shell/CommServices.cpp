#include "shell/CommServices.h"

#include "comm/CommApp.h"
#include "comm/ComCtrlFmU.h"
#include "comm/HistoryUnit.h"
#include "comm/ScrptUnit.h"
#include "comm/PollingSessionU.h"
#include "comm/UnstoredAnswers.h"
#include "framework/EcrUnitDialogs.h"
#include "platform/Messages.h"
#include "platform/Waits.h"

namespace {

// Without the communication subsystem: no queue, no sessions, and every
// command says so.
class TNoComm : public TShellComm {
public:
  void EnsureHistory() override {}
  QStringList PendingIds() override { return {}; }
  void FailAllPending() override {}
  void PromptedPoll() override { NotAvailableYet(QStringLiteral("Prompted")); }
  void SaveAPrg() override { NotAvailableYet(QStringLiteral("Save a Program")); }
  void SaveSelectedPrgs() override { NotAvailableYet(QStringLiteral("Save Programs")); }
  void SaveAllPrg() override { NotAvailableYet(QStringLiteral("Save All Programs")); }
  void SendAPrg() override { NotAvailableYet(QStringLiteral("Send a Program")); }
  void SendSelectedPrgs() override { NotAvailableYet(QStringLiteral("Send Programs")); }
  void SendAllPrg() override { NotAvailableYet(QStringLiteral("Send All Programs")); }
  void ShowQueue(const QString& queueName) override { NotAvailableYet(queueName); }
  TRetries Retries() override { return m_retries; }
  void SetRetries(const TRetries& retries) override { m_retries = retries; }
  int LiveSessions() override { return 0; }
  void EndAllSessions() override {}

private:
  // The queue's own defaults.
  TRetries m_retries{1, 1, 30};
};

// The queue itself: the one global tHistory and the session manager.
class THistoryComm : public TShellComm {
public:
  void EnsureHistory() override { History(); }
  QStringList PendingIds() override { return History().PendingIds(); }
  void FailAllPending() override { History().FailAllPending(); }
  void RecoverUnstoredAnswers() override { ::RecoverUnstoredAnswers(); }
  void PromptedPoll() override { History().PromptedPoll(); }
  void SaveAPrg() override { History().SaveAPrg(); }
  void SaveSelectedPrgs() override { History().SaveSelectedPrgs(); }
  void SaveAllPrg() override { History().SaveAllPrg(); }
  void SendAPrg() override { History().SendAPrg(); }
  void SendSelectedPrgs() override { History().SendSelectedPrgs(); }
  void SendAllPrg() override { History().SendAllPrg(); }
  void ShowQueue(const QString& queueName) override {
    if (!HistoryQueueWindowsInstalled()) {
      NotAvailableYet(queueName);
      return;
    }
    History().ShowQueue(queueName);
  }
  QStringList PendingQueues() override { return History().PendingQueues(); }
  void RecordNotice(const QString& schedId, const QString& text) override {
    RecordRefusedEvent(QString(), QString(), QString(), schedId, true, text);
  }
  TRetries Retries() override {
    const tHistory& queue = History();
    return {queue.InitRetry(), queue.DefRetry(), queue.WaitTime()};
  }
  void SetRetries(const TRetries& retries) override {
    tHistory& queue = History();
    queue.SetInitRetry(retries.initRetry);
    queue.SetDefRetry(retries.defRetry);
    queue.SetWaitTime(retries.waitTime);
  }
  int LiveSessions() override { return ComCtrl().LiveSessions(); }
  void ClearHistoryAndPending() override {
    // A running session still writes its event and its log there.
    if (ComCtrl().LiveSessions() > 0)
      throw EHistoryBusy(QStringLiteral("A communication session is running; History and Pending are not cleared."));
    History().ClearHistoryAndPending();
  }
  void EndAllSessions() override;
};

// Each running session ends as its window's Cancel All ends it: the line is
// stopped between two steps, the event and the machine's other events go to
// the history as cancelled, and the port is closed. A session whose buttons
// are off, or that is taking a report in (a read and reset among them), is
// left to finish that step first, so nothing the register has sent is lost.
// No new session starts meanwhile: events still waiting stay pending.
void THistoryComm::EndAllSessions() {
  TfmComCtrl& manager = ComCtrl();
  // Also when none runs: the program is ending, and a Retry from the
  // history must not start one after Exit has looked.
  manager.RefuseNewSessions();
  if (manager.LiveSessions() == 0) return;
  const std::unique_ptr<TEcrWaitWindow> wait =
      CurrentEcrDialogs().ShowWaitMessage(QStringLiteral("Ending Communications... Please Wait"));
  while (manager.LiveSessions() > 0) {
    for (int index = 1; index <= TfmComCtrl::kSlots; ++index) {
      const TPollSession* session = manager.Session(index);
      TCommWindow* window = session ? session->Form() : nullptr;
      if (window && !window->Closed() && window->ButtonsEnabled()) window->btnCancelAllClick();
    }
    WaitWithMessages(20);
  }
}

TShellComm*& Installed() {
  static TShellComm* comm = nullptr;
  return comm;
}

}  // namespace

TShellComm& CurrentShellComm() {
  static TNoComm none;
  return Installed() ? *Installed() : none;
}

TShellComm* SetCurrentShellComm(TShellComm* comm) {
  TShellComm* previous = Installed();
  Installed() = comm;
  return previous;
}

TShellComm& HistoryQueueComm() {
  static THistoryComm comm;
  return comm;
}

void UseHistoryQueue() {
  SetCurrentShellComm(&HistoryQueueComm());
}

QString NotAvailableText(const QString& function) {
  // Captions come with their accelerator marks.
  return QStringLiteral("\"") + QString(function).remove(u'&') +
         QStringLiteral("\" is not available in this version yet.");
}

void NotAvailableYet(const QString& function) {
  CurrentMessages().Show(TMsgKind::Information, NotAvailableText(function));
}
