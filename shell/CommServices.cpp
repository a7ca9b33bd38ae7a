#include "shell/CommServices.h"

#include "platform/Messages.h"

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

QString NotAvailableText(const QString& function) {
  // Captions come with their accelerator marks.
  return QStringLiteral("\"") + QString(function).remove(u'&') +
         QStringLiteral("\" is not available in this version yet.");
}

void NotAvailableYet(const QString& function) {
  CurrentMessages().Show(TMsgKind::Information, NotAvailableText(function));
}
