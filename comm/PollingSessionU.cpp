#include "comm/PollingSessionU.h"

#include <QDateTime>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

#include "comm/ActnUnit.h"
#include "comm/ComCtrlFmU.h"
#include "comm/CommApp.h"
#include "comm/HistoryUnit.h"
#include "comm/UnstoredAnswers.h"
#include "framework/EcrFnct.h"
#include "framework/MachineUnit.h"
#include "platform/Messages.h"
#include "platform/Waits.h"
#include "platform/serial/ComPort.h"
#include "platform/serial/TickTimer.h"

namespace {

const char* const kStateNames[] = {"MpsInitial", "MpsLogon", "MpsLoggingOn", "MpsLoggedOn",
                                   "MpsPolling", "MpsDone",  "MpsClosed",    "MpsAbort"};
const char* const kMessageNames[] = {"MpmInitial",      "MpmFailed",        "MpmPollStart",   "MpmSuccessfull",
                                     "MpmDone",         "MpmCancelled",     "MpmUserCancel",  "MpmUserCancelAll",
                                     "MpmBusyTimeOut",  "MpmTapiBusy",      "MpmTapiClosed"};

const QString kHistoryLocation = QStringLiteral("History");

bool OffersAnother(const QString& scriptId) {
  return scriptId == QLatin1StringView("Send a Prog") || scriptId == QLatin1StringView("Save a Prog") ||
         scriptId == QLatin1StringView("Prompted");
}

QString TargetName(const tHistoryEvent& event) {
  QString name;
  if (const tActn* action = event.Action()) action->Detail(name);
  return name;
}

}  // namespace

QString MpStateName(tMpState state) {
  return state < std::size(kStateNames) ? QLatin1StringView(kStateNames[state]) : QString::number(state);
}

QString MpMessageName(tMpMessage message) {
  return message < std::size(kMessageNames) ? QLatin1StringView(kMessageNames[message]) : QString::number(message);
}

tSessionWaits& SessionWaits() {
  static tSessionWaits waits;
  return waits;
}

namespace {

TSessionOutcomeListener& OutcomeListener() {
  static TSessionOutcomeListener listener;
  return listener;
}

}  // namespace

TSessionOutcomeListener SetSessionOutcomeListener(TSessionOutcomeListener listener) {
  return std::exchange(OutcomeListener(), std::move(listener));
}

TPollSession::TPollSession(QObject* manager, uint8_t sessionIndex, const tMachine& machine,
                           const tHistoryEvent& event)
    : QObject(manager),
      m_event(CopyEvent(event)),
      m_machine(CloneObjectOf(&machine)),
      m_sessionIndex(sessionIndex),
      m_comCtrlWindow(manager) {}

TPollSession::~TPollSession() {
  // The window and its link module refer to the machine.
  m_form.reset();
}

// --- helpers ---

void TPollSession::Store() {
  // What the window and the link noticed goes with the event's next record.
  if (m_form)
    for (const QString& notice : m_form->TakeNotices()) m_event->AddNote(notice);
  if (TdmCommBase* link = m_form ? m_form->LinkModule() : nullptr)
    for (const QString& notice : link->TakeNotices()) m_event->AddNote(notice);
  switch (m_event->Status) {
    case kHisFailed:
      m_event->Reason = m_reason.isEmpty() ? QStringLiteral("Failed") : m_reason;
      break;
    case kHisUserCancel:
      m_event->Reason = QStringLiteral("Cancelled by the user");
      break;
    case kHisSuccessful:
    case kHisSuccessWithRetry:
      m_event->Reason.clear();
      break;
    case kHisRetry:
      m_event->Reason = m_reason;
      break;
    default:
      break;
  }
  KeepLog();
  m_storeFailed = true;
  History().UpdateEvent(*m_event);
  m_storeFailed = false;
  m_storedNotes = m_event->Notes;
  NoteOutcome();
}

void TPollSession::KeepLog() {
  if (!m_form) return;
  const QStringList lines = m_form->LogLines();
  m_event->KeepSessionLog(m_logHeader, lines);
  m_keptLines = static_cast<int>(lines.size());
}

void TPollSession::NoteOutcome() {
  const tHistoryEvent& e = *m_event;
  if (e.Status == kHisActive || e.Status == kHisPending) return;
  // One event is stored more than once with its outcome (its late notes).
  const QString key = e.HisEvId + QLatin1Char('/') + QString::number(e.Status) + QLatin1Char('/') +
                      QString::number(e.DefRetryCount);
  if (m_toldKeys.contains(key)) return;
  m_toldKeys << key;
  QString text = e.MachineId + QStringLiteral(": ") + TargetName(e) + QLatin1Char(' ') + tHistory::StatusText(e.Status);
  if (e.Status == kHisRetry)
    text += QStringLiteral(", Retry Number %1 of %2 in %3 seconds")
                .arg(RetryNumber())
                .arg(RetriesAllowed())
                .arg(History().WaitTime());
  if (!e.Reason.isEmpty() && e.Status != kHisUserCancel) text += QStringLiteral(": ") + e.Reason;
  m_outcomes << text;
}

void TPollSession::TellOutcomes() {
  const TSessionOutcomeListener& listener = OutcomeListener();
  if (!listener) return;
  QString text = m_outcomes.join(QStringLiteral("; "));
  if (text.isEmpty())
    text = QStringLiteral("The session with ") + m_machine->MachineId() + QStringLiteral(" ended") +
           (m_reason.isEmpty() ? QString() : QStringLiteral(": ") + m_reason);
  // A reset's answer kept unstored is told here too, whether or not the
  // history could be written.
  for (const QString& kept : TakeUntoldKeptAnswers(m_machine->MachineId())) text += QStringLiteral("; ") + kept;
  listener(text);
}

QString TPollSession::FailureCause(const QString& otherwise) const {
  if (!m_logonError.isEmpty()) return m_logonError;
  if (const TdmCommBase* link = m_form ? m_form->LinkModule() : nullptr; link && !link->FailureText().isEmpty())
    return link->FailureText();
  if (m_form && !m_form->FailureText().isEmpty()) return m_form->FailureText();
  return otherwise;
}

int TPollSession::RetryNumber() const {
  // Every deferred attempt begins its initial retries afresh; the user counts
  // the tries of the event.
  const int perAttempt = std::max(History().InitRetry(), 0) + 1;
  return (m_event->DefRetryCount + 1) * perAttempt + m_event->InitRetryCount + 1;
}

int TPollSession::RetriesAllowed() const {
  return (std::max(History().DefRetry(), 0) + 1) * (std::max(History().InitRetry(), 0) + 1) - 1;
}

void TPollSession::LogRetry(bool later) {
  QString text = QStringLiteral("Retry Number %1 of %2").arg(RetryNumber()).arg(RetriesAllowed());
  if (later) text += QStringLiteral(" in %1 seconds").arg(History().WaitTime());
  Line(text);
  if (!later)
    m_outcomes << m_machine->MachineId() + QStringLiteral(": ") + TargetName(*m_event) + QLatin1Char(' ') + text +
                      (m_reason.isEmpty() ? QString() : QStringLiteral(": ") + m_reason);
}

void TPollSession::StoreLateNotes() {
  // After a failed store the event stays as it was last stored; the notes
  // are then in the log alone.
  if (m_storeFailed) return;
  bool noticed = m_event->Notes != m_storedNotes;
  if (m_form) noticed = noticed || m_form->HasNotices() || m_form->LogLines().size() != m_keptLines;
  if (TdmCommBase* link = m_form ? m_form->LinkModule() : nullptr) noticed = noticed || link->HasNotices();
  if (!noticed) return;
  try {
    Store();
  } catch (const std::exception& e) {
    Line(QString::fromUtf8(e.what()));
    qWarning().noquote() << "The notes of event" << m_event->HisEvId << "were not stored:" << e.what();
  }
}

void TPollSession::Notice(const QString& text) {
  Line(text);
  // Before its window is up a session has no log of its own.
  if (!m_form) qWarning().noquote() << "Event" << m_event->HisEvId << m_machine->MachineId() << text;
  m_event->AddNote(text);
}

void TPollSession::Line(const QString& text, bool blankAfter) {
  if (m_form) m_form->AddStatusLine(text, blankAfter);
}

void TPollSession::SetButtons(bool enabled) {
  if (m_form) m_form->SetButtonsEnabled(enabled);
}

void TPollSession::TakeFocus() {
  if (m_form) m_form->TakeFocus();
}

void TPollSession::Unexpected() {
  Notice(QStringLiteral("Unexpected Message: ") + MpMessageName(m_message) + QStringLiteral(" State: ") +
         MpStateName(m_state));
}

void TPollSession::UnexpectedState() {
  Notice(QStringLiteral("Unexpected State:") + MpStateName(m_state) + QStringLiteral(" Message: ") +
         MpMessageName(m_message));
}

void TPollSession::WriteBackStamps() {
  // Only what the session changed: an edit saved meanwhile in the machine
  // editor stays.
  UpdateMachineStamps(*m_machine);
}

// --- dispatch ---

void TPollSession::Dispatch() {
  if (m_ended) return;
  TCommStackScope scope;
  ++m_depth;
  try {
    DispatchOnce();
  } catch (const std::exception& e) {
    --m_depth;
    if (m_depth > 0) throw;
    Faulted(QString::fromUtf8(e.what()));
    return;
  }
  --m_depth;
  if (m_depth == 0 && m_state == MpsDone && !m_ending) EndSteps();
}

void TPollSession::Faulted(const QString& text) {
  // Told in the log and, once it can be stored, in the event's history: an
  // unattended session never waits on a box.
  Notice(text);
  m_reason = text;
  m_message = MpmFailed;
  m_state = MpsDone;
  // A store that fails (a full disk, a share gone) ends the session. The
  // event is tried again in a new session as the initial retries allow, then
  // fails, once: never a session after session without end.
  tHistory& queue = History();
  if (!m_event->InHistory) {
    const QString pendingId = m_event->HisEvId;
    // An event whose action has ended (a report read and stored) is never
    // run again: the register may have reset its totals.
    const bool actionEnded = !m_event->IsPendingStatus();
    const int faults = queue.CountFault(pendingId);
    if (!actionEnded && faults > 0 && faults <= queue.InitRetry()) {
      Line(QStringLiteral("Retry Number %1").arg(faults));
    } else {
      if (!actionEnded) {
        m_event->Status = kHisFailed;
        m_event->Location = kHistoryLocation;
      }
      try {
        Store();
      } catch (const std::exception&) {
        // Its record stays as last stored; the next start fails it.
      }
      // This run does not start it again, wherever its record is.
      queue.ForgetPending(pendingId);
      const bool succeeded = m_event->Status == kHisSuccessful || m_event->Status == kHisSuccessWithRetry;
      m_event->Notify(succeeded ? kEventSucceeded : kEventFailed);
    }
  }
  if (!m_ending) EndSteps();
}

void TPollSession::DispatchOnce() {
  const QString id = m_machine->MachineId();
  switch (m_state) {
    case MpsLogon:
      switch (m_message) {
        case MpmInitial:
          m_event->Status = kHisActive;
          m_event->State = kHisLogon;
          Store();
          BeginLogon();
          if (!NestedEnded()) m_state = MpsLoggingOn;
          return;
        case MpmUserCancel:
          Line(QStringLiteral("Cancelling Initializing Communications"));
          CancelAllAtLogon();
          return;
        case MpmUserCancelAll:
          CancelAllAtLogon();
          return;
        case MpmBusyTimeOut:
          if (m_form) m_form->NoActivityTimer().SetEnabled(true);
          m_event->Status = kHisActive;
          m_event->State = kHisDeviceBusy;
          Store();
          if (m_form) m_form->BusyTimer().Stop();
          m_state = MpsLoggingOn;
          BeginLogon();
          return;
        default:
          return;
      }

    case MpsLoggingOn:
      switch (m_message) {
        case MpmFailed:
          m_reason = FailureCause(QStringLiteral("The register did not answer the logon"));
          Line(QStringLiteral("Logon Failed: ") + m_reason);
          if (m_form && !m_form->SetupError().isEmpty())
            FailForSetup(m_form->SetupError());
          else
            LogonRetryRule();
          m_state = MpsDone;
          return;
        case MpmSuccessfull:
          SetButtons(false);
          m_event->Status = kHisActive;
          m_event->State = kHisLogonSuccessful;
          Store();
          m_state = MpsPolling;
          m_message = MpmPollStart;
          if (m_form && m_form->LinkModule()) m_form->LinkModule()->LoggedOn();
          DispatchOnce();
          return;
        case MpmUserCancel:
          Line(QStringLiteral("Cancelling Initializing Communications"));
          CancelAllAtLogon();
          return;
        case MpmUserCancelAll:
          CancelAllAtLogon();
          return;
        case MpmBusyTimeOut:
          if (m_busyTimeOuts >= 5) {
            StoreFailed(kHisPhoneBusy);
            m_state = MpsDone;
            return;
          }
          ++m_busyTimeOuts;
          if (m_form) m_form->NoActivityTimer().SetEnabled(true);
          m_event->Status = kHisActive;
          m_event->State = kHisPhoneBusy;
          Store();
          if (m_form) m_form->BusyTimer().Stop();
          BeginLogon();
          return;
        case MpmTapiBusy:
          m_reason = QStringLiteral("The modem %1 could not get a line").arg(m_machine->CommPort());
          m_event->State = kHisDeviceBusy;
          if (m_event->DefRetryCount < History().DefRetry() - 1) {
            m_event->RetryTime = EcrClock::Now();
            m_event->Status = kHisRetry;
            m_event->InitRetryCount = -1;
            ++m_event->DefRetryCount;
            LogRetry(true);
            Store();
            History().RetryMachineEventsLater(id);
          } else {
            m_event->Status = kHisFailed;
            m_event->Location = kHistoryLocation;
            Store();
            m_event->Notify(kEventFailed);
            History().FailMachineEvents(id);
          }
          m_state = MpsDone;
          return;
        default:
          Unexpected();
          return;
      }

    case MpsPolling:
      switch (m_message) {
        case MpmPollStart:
          WriteBackStamps();
          m_event->Status = kHisActive;
          m_event->State = kHisPolling;
          Store();
          if (!ReloadIfNoTarget()) return;
          PerformAction();
          SetButtons(true);
          return;
        case MpmSuccessfull:
          // A late word of an operation the session has already left (its
          // event cancelled): it is no word on the event now running.
          if (!m_awaitingResult) return;
          m_awaitingResult = false;
          SetButtons(false);
          WriteBackStamps();
          m_event->Location = kHistoryLocation;
          m_event->Status =
              m_event->InitRetryCount < 0 && m_event->DefRetryCount < 0 ? kHisSuccessful : kHisSuccessWithRetry;
          m_event->State = kHisPolling;
          Store();
          m_event->Notify(kEventSucceeded);
          {
            // The selectors offered for another item are this session's own.
            TCommChooserScope choosers(m_form.get());
            GoOn(true);
          }
          SetButtons(true);
          return;
        case MpmFailed:
          if (!m_awaitingResult) return;
          m_awaitingResult = false;
          SetButtons(false);
          m_reason = FailureCause(QStringLiteral("The register did not complete the exchange"));
          Line(QStringLiteral("Failed: ") + m_reason);
          if (TdmCommBase* link = m_form ? m_form->LinkModule() : nullptr; link && link->PollKept())
            FailAfterStore();
          else if (link && link->RegisterMayHaveReset())
            FailAfterReset();
          else if (link && link->FailedOnData())
            FailOnData();
          else
            ActionRetryRule();
          SetButtons(true);
          return;
        case MpmUserCancel: {
          // Whatever operation runs now hears no more of the line.
          StopLink();
          m_event->Status = kHisUserCancel;
          m_event->State = kHisPolling;
          m_event->Location = kHistoryLocation;
          Store();
          Line(QStringLiteral("Cancelling ") + TargetName(*m_event));
          m_event->Notify(kEventFailed);
          WaitWithMessages(SessionWaits().AfterCancel);
          if (NestedEnded()) return;
          GoOn(false);
          if (m_state == MpsPolling) SetButtons(true);
          return;
        }
        case MpmUserCancelAll:
          m_awaitingResult = false;
          Line(QStringLiteral("Cancelling All Events for Machine:"));
          Line(QStringLiteral("    ") + id);
          m_event->Status = kHisUserCancel;
          m_event->State = kHisLogon;
          m_event->Location = kHistoryLocation;
          Store();
          History().CancelMachineEvents(id);
          m_event->Notify(kEventFailed);
          m_state = MpsDone;
          return;
        case MpmTapiClosed:
          m_awaitingResult = false;
          m_reason = QStringLiteral("The modem line closed");
          m_event->Status = kHisFailed;
          m_event->State = kHisPolling;
          m_event->Location = kHistoryLocation;
          Store();
          if (m_form && m_form->LinkModule()) m_form->LinkModule()->TmrBlock().Stop();
          m_event->Notify(kEventFailed);
          GoOn(false);
          return;
        default:
          Unexpected();
          return;
      }

    case MpsDone:
      switch (m_message) {
        case MpmFailed:
        case MpmUserCancel:
        case MpmUserCancelAll:
        case MpmTapiBusy:
        case MpmTapiClosed:
          return;
        default:
          if (m_form) m_form->SaveCommError(false);
          Unexpected();
          return;
      }

    default:
      UnexpectedState();
      return;
  }
}

void TPollSession::CancelAllAtLogon() {
  m_message = MpmUserCancelAll;
  const QString id = m_machine->MachineId();
  Line(QStringLiteral("Cancelling All Events for Machine:"));
  Line(QStringLiteral("    ") + id);
  History().CancelMachineEvents(id);
  m_event->Status = kHisUserCancel;
  m_event->State = kHisLogon;
  m_event->Location = kHistoryLocation;
  Store();
  m_event->Notify(kEventFailed);
  m_state = MpsDone;
}

void TPollSession::BeginLogon() {
  m_logonError.clear();
  if (!m_form) {
    m_form = std::make_unique<TCommWindow>(this, m_commType, m_machine.get(), m_sessionIndex, m_comCtrlWindow);
    m_form->OnClosed = [this] { EndAsFailed(); };
    m_logHeader = QStringLiteral("Session of ") +
                  QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")) +
                  QStringLiteral(" on ") + m_machine->CommPort();
    if (m_form->LogRowId() > 0) m_logHeader += QStringLiteral(", polling log %1").arg(m_form->LogRowId());
    // A retry shows what the earlier attempts met (a device that went away,
    // a register that did not answer) above its own lines.
    if (!m_event->Log.isEmpty()) m_form->ShowEarlierAttempts(m_event->Log.split(QLatin1Char('\n')));
    m_form->Show();
  }
  if (const int32_t remaining = History().DeferredWaitLeft(*m_event); remaining > 0) {
    Line(QStringLiteral("Waiting for Deferred Retry in %1 seconds").arg(remaining));
    m_form->BusyTimer().SetInterval(remaining * 1000);
    m_form->BusyTimer().SetEnabled(true);
    m_form->NoActivityTimer().Stop();
    return;
  }
  try {
    m_form->Connect(m_machine->CommPort(), m_machine->DialStr());
    TakeFocus();
  } catch (const EPortAlreadyOpen& e) {
    // Said each time: who holds the port may change between the waits.
    m_reason = QString::fromUtf8(e.what());
    Line(QStringLiteral("Device Busy: ") + m_reason);
    m_form->BusyTimer().SetInterval(SessionWaits().BusyWait);
    m_form->BusyTimer().SetEnabled(true);
    m_form->NoActivityTimer().Stop();
  } catch (const std::exception& e) {
    // A line that cannot be had is a failed logon now, not after the
    // no-activity check has watched an idle log for a minute.
    m_logonError = QString::fromUtf8(e.what());
    Line(m_logonError);
    m_message = MpmFailed;
    PostPollMsg(m_comCtrlWindow, m_sessionIndex, MpmFailed);
  }
}

bool TPollSession::ReloadIfNoTarget() {
  const tActn* action = m_event->Action();
  if (action && action->HasTarget()) return true;
  std::unique_ptr<tHistoryEvent> stored = LoadHistoryEvent(m_event->HisEvId);
  if (stored) {
    m_event = std::move(stored);
    return true;
  }
  // Gone from "Pending", or no longer readable: nothing to run.
  m_reason = QStringLiteral("The event is no longer in Pending");
  Line(QStringLiteral("Failed: ") + m_reason);
  StoreFailed(kHisPolling);
  GoOn(false);
  return false;
}

void TPollSession::StopLink() {
  m_awaitingResult = false;
  if (TdmCommBase* link = m_form ? m_form->LinkModule() : nullptr) {
    link->DetachCallback();
    link->TmrBlock().Stop();
  }
}

void TPollSession::PerformAction() {
  TdmCommBase* link = m_form ? m_form->LinkModule() : nullptr;
  if (link && link->InStep()) {
    // A step of the last operation is paused below (its pause lets window
    // messages run) and would resume into this one: this one starts once
    // that step has returned.
    if (!m_actionDeferred) {
      m_actionDeferred = true;
      QTimer::singleShot(1, this, [this] { PerformDeferredAction(); });
    }
    return;
  }
  TakeFocus();
  tActn* action = m_event->Action();
  m_awaitingResult = true;
  try {
    if (!link || !action) throw Exception(QStringLiteral("Nothing to perform"));
    link->SetEventId(m_event->HisEvId);
    link->DoAction(*action);
  } catch (const std::exception& e) {
    Line(QString::fromUtf8(e.what()));
    PostPollMsg(m_comCtrlWindow, m_sessionIndex, MpmFailed);
  }
}

void TPollSession::PerformDeferredAction() {
  m_actionDeferred = false;
  if (m_ended || m_ending || m_state != MpsPolling || m_awaitingResult) return;
  TdmCommBase* link = m_form ? m_form->LinkModule() : nullptr;
  if (link && link->InStep()) {
    m_actionDeferred = true;
    QTimer::singleShot(1, this, [this] { PerformDeferredAction(); });
    return;
  }
  TCommStackScope scope;
  PerformAction();
}

void TPollSession::GoOn(bool prompt) {
  if (History().NextEventForMachine(m_event)) {
    TakeFocus();
    m_event->Status = kHisActive;
    m_event->State = kHisPolling;
    Store();
    if (prompt && !ReloadIfNoTarget()) return;
    PerformAction();
    return;
  }
  // A program that is ending offers nothing more.
  if (prompt && OffersAnother(m_event->ScriptId) && !ComCtrl().RefusesNewSessions() &&
      History().PromptNextAction(m_event, *m_machine)) {
    if (NestedEnded()) return;
    m_event->Status = kHisActive;
    m_event->State = kHisPolling;
    Store();
    TakeFocus();
    PerformAction();
    return;
  }
  if (!m_ended) m_state = MpsDone;
}

void TPollSession::LogonRetryRule() {
  tHistory& queue = History();
  const QString id = m_machine->MachineId();
  if (m_event->InitRetryCount < queue.InitRetry() - 1) {
    m_event->Status = kHisActive;
    m_event->State = kHisLogon;
    ++m_event->InitRetryCount;
    Store();
    queue.RetryMachineEventsLater(id);
    SleepWithoutMessages(SessionWaits().AfterFailedLogon);
    LogRetry(false);
    TakeFocus();
  } else if (m_event->DefRetryCount < queue.DefRetry() - 1) {
    queue.RetryMachineEventsLater(id);
    m_event->RetryTime = EcrClock::Now();
    m_event->Status = kHisRetry;
    m_event->State = kHisLogon;
    m_event->InitRetryCount = -1;
    ++m_event->DefRetryCount;
    LogRetry(true);
    Store();
  } else {
    queue.FailMachineEvents(id);
    StoreFailed(kHisLogon);
  }
}

void TPollSession::FailForSetup(const QString& reason) {
  // Every try would be refused the same way, and a deferral only delays
  // the failure the user must mend in the machine's set-up.
  m_reason = reason;
  Notice(reason);
  StoreFailed(kHisLogon);
}

void TPollSession::ActionRetryRule() {
  tHistory& queue = History();
  if (m_event->InitRetryCount < queue.InitRetry() - 1) {
    ++m_event->InitRetryCount;
    m_event->Status = kHisActive;
    m_event->State = kHisPolling;
    Store();
    SleepWithoutMessages(SessionWaits().AfterFailedAction);
    LogRetry(false);
    PerformAction();
    return;
  }
  bool failed = false;
  if (m_event->DefRetryCount < queue.DefRetry() - 1) {
    m_event->RetryTime = EcrClock::Now();
    m_event->Status = kHisRetry;
    m_event->InitRetryCount = -1;
    ++m_event->DefRetryCount;
    LogRetry(true);
  } else {
    m_event->Status = kHisFailed;
    m_event->Location = kHistoryLocation;
    failed = true;
  }
  m_event->State = kHisPolling;
  Store();
  if (failed) m_event->Notify(kEventFailed);
  GoOn(false);
}

void TPollSession::FailAfterReset() {
  // A retry would read the register again: the totals of this read are
  // gone from it, and what its answer held is kept (the link said where).
  const QString text =
      QStringLiteral("The register may have reset its totals in this read; the event is not tried again.");
  m_reason += (m_reason.isEmpty() ? QString() : QStringLiteral(". ")) + text;
  Notice(text);
  StoreFailed(kHisPolling);
  GoOn(false);
}

void TPollSession::FailAfterStore() {
  Notice(QStringLiteral("The poll is stored; the event is not tried again, as that would read the register again."));
  StoreFailed(kHisPolling);
  GoOn(false);
}

void TPollSession::FailOnData() {
  // Another try would send the same values and fail the same way.
  Notice(QStringLiteral("The event is not tried again: correct the value and send the program again."));
  StoreFailed(kHisPolling);
  GoOn(false);
}

void TPollSession::StoreFailed(int32_t state) {
  m_event->Status = kHisFailed;
  m_event->State = state;
  m_event->Location = kHistoryLocation;
  Store();
  m_event->Notify(kEventFailed);
}

void TPollSession::EndAsFailed() {
  if (m_ended || m_ending) return;
  m_message = MpmFailed;
  m_state = MpsDone;
  m_reason = FailureCause(QStringLiteral("The session window was closed"));
  // An event still pending would be the port's next session again at once.
  if (!m_event->InHistory && m_event->IsPendingStatus()) {
    m_event->Status = kHisFailed;
    m_event->Location = kHistoryLocation;
    try {
      Store();
    } catch (const std::exception& e) {
      Notice(QString::fromUtf8(e.what()));
    }
    m_event->Notify(kEventFailed);
  }
  if (m_depth == 0) EndSteps();
}

void TPollSession::EndSteps() {
  if (m_ending) return;
  m_ending = true;
  TCommStackScope scope;
  TellOutcomes();
  if (m_form) {
    try {
      m_form->EndSession(m_message);
    } catch (const std::exception& e) {
      Notice(QString::fromUtf8(e.what()));
    }
  }
  ProcessMessages();
  // The pause before the session goes runs on a timer of its own: a wait
  // here would hold up, until it was over, every other session whose line
  // event came in meanwhile.
  QTimer::singleShot(SessionWaits().BeforeEnd, this, [this] { Release(); });
}

void TPollSession::Release() {
  TCommStackScope scope;
  ProcessMessages();
  StoreLateNotes();
  tHistory& queue = History();
  queue.SetQueueBusy(m_event->ComPort, false);
  queue.StartNextPending(m_machine->CommPort());
  m_state = MpsClosed;
  m_ended = true;
  try {
    ComCtrl().ReleaseSession(m_sessionIndex);
  } catch (const std::exception&) {
    Notice(QStringLiteral("Error releasing session"));
    StoreLateNotes();
  }
}
