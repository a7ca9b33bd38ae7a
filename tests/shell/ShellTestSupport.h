/*
 * Lets a test run shell code against recorded communication services and dialogs. Requests such as
 * sends and saves add a line to one log in call order, while queries answer from plain fields that
 * the test sets and leave no line. The fixture at the end puts both in place for each test.
 */
#pragma once

#include "FormsTestSupport.h"
#include "comm/HistoryUnit.h"
#include "shell/CommServices.h"

// The event queue and the session manager as a test sees them: every call
// recorded, the pending ids and the running sessions set by the test.
class TRecordingComm : public TShellComm {
public:
  QStringList log;
  QStringList pending;
  QStringList queues;
  int live = 0;
  TRetries retries{1, 1, 30};

  void EnsureHistory() override { log << "EnsureHistory"; }
  QStringList PendingIds() override { return pending; }
  void FailAllPending() override {
    log << "FailAllPending";
    // Later calls of PendingIds see an empty queue.
    pending.clear();
  }
  void PromptedPoll() override { log << "PromptedPoll"; }
  void SaveAPrg() override { log << "SaveAPrg"; }
  void SaveSelectedPrgs() override { log << "SaveSelectedPrgs"; }
  void SaveAllPrg() override { log << "SaveAllPrg"; }
  void SendAPrg() override { log << "SendAPrg"; }
  void SendSelectedPrgs() override { log << "SendSelectedPrgs"; }
  void SendAllPrg() override { log << "SendAllPrg"; }
  void ShowQueue(const QString& queueName) override { log << "ShowQueue " + queueName; }
  QStringList PendingQueues() override { return queues; }
  TRetries Retries() override { return retries; }
  // Leaves no line in the log; a test reads the new values from the field.
  void SetRetries(const TRetries& r) override { retries = r; }
  int LiveSessions() override { return live; }
  void RecordNotice(const QString& schedId, const QString& text) override {
    log << QStringLiteral("RecordNotice %1: %2").arg(schedId, text);
  }
  // What ClearHistoryAndPending raises, when set.
  QString clearRefusal;
  void ClearHistoryAndPending() override {
    log << "ClearHistoryAndPending";
    // The call is logged before it throws, so a refused attempt still shows. An empty text means
    // no refusal.
    if (!clearRefusal.isEmpty()) throw EHistoryBusy(clearRefusal);
  }
  void EndAllSessions() override {
    log << "EndAllSessions";
    live = 0;
  }
};

// The framework's windows, with every wait notice's text kept.
class TShellTestDialogs : public TFormsTestDialogs {
public:
  QStringList waits;
  std::unique_ptr<TEcrWaitWindow> ShowWaitMessage(const QString& text) override {
    waits << text;
    return TFormsTestDialogs::ShowWaitMessage(text);
  }
};

class ShellTest : public FormsTest {
protected:
  // Each object is declared before its installer, which takes it by reference and is destroyed
  // first.
  TRecordingComm comm;
  TScopedShellComm installComm{comm};
  TShellTestDialogs shellDialogs;
  TScopedEcrDialogs installShellDialogs{shellDialogs};
};
