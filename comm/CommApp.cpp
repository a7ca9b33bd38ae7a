/*
 * Runs one poll session's line from opening to closing and reports its outcome to the session
 * manager by posted messages. Connect either opens a serial port and calls StartLink at once, or
 * starts a modem dial whose later signals lead to StartLink through OnTapiConnect. StartLink sets
 * the switch box, creates the link module and logs on. Text from the line, the modem and the
 * timers lands in one progress memo, which feeds the view, the no-activity check, the text log and
 * the log row. Many steps pump messages while they wait, so flags such as m_sessionEnded are
 * tested again afterwards. EndSession writes the logs before it closes the line.
 */
#include "comm/CommApp.h"

#include <QDir>
#include <QTimer>

#include "comm/ActnUnit.h"
#include "comm/ComCtrlFmU.h"
#include "comm/CommLog.h"
#include "comm/HistoryUnit.h"
#include "comm/PollingSessionU.h"
#include "framework/EcrFnct.h"
#include "framework/EcrUnit.h"
#include "framework/GlobalValues.h"
#include "framework/MachineUnit.h"
#include "platform/Messages.h"
#include "platform/Places.h"
#include "platform/Waits.h"
#include "platform/db/Table.h"
#include "platform/serial/ComPort.h"
#include "platform/serial/ComPorts.h"
#include "platform/serial/ModemDevice.h"
#include "platform/serial/PortJournal.h"
#include "platform/serial/TickTimer.h"

namespace {

struct TCommAppState {
  TCommWindowViewFactory viewFactory;
  QList<TModemSettings> modems;
  QStringList devicesInUse;
  // The session windows of the open chooser scopes, innermost last.
  QList<QPointer<TCommWindow>> chooserScopes;
};

// The state is built on the first call and shared by all session windows, so the modem list, the
// names in use and the chooser scopes are common to every session.
TCommAppState& UnitState() {
  static TCommAppState state;
  return state;
}

QString WorkFile(const char* name) {
  return QDir(Places::WorkFolder()).filePath(QLatin1StringView(name));
}

}  // namespace

// Hands back the factory it replaces, so a caller can put it back later. Windows that already
// exist keep the view they have, because the factory is called only in the constructor.
TCommWindowViewFactory SetCommWindowViewFactory(TCommWindowViewFactory factory) {
  TCommWindowViewFactory previous = std::move(UnitState().viewFactory);
  UnitState().viewFactory = std::move(factory);
  return previous;
}

void SetCommModems(const QList<TModemSettings>& modems) {
  UnitState().modems = modems;
}

QStringList& TapiDevicesInUse() {
  return UnitState().devicesInUse;
}

TCommChooserScope::TCommChooserScope(TCommWindow* window) {
  UnitState().chooserScopes.append(QPointer<TCommWindow>(window));
}

// Removes the last entry without looking whose it is, so scopes must end in the reverse order of
// their start, as local variables do.
TCommChooserScope::~TCommChooserScope() {
  UnitState().chooserScopes.removeLast();
}

// If the innermost window has been destroyed, its QPointer is null and the result is nullptr; the
// search does not fall back to an outer scope.
TCommWindow* TCommChooserScope::Current() {
  const QList<QPointer<TCommWindow>>& scopes = UnitState().chooserScopes;
  return scopes.isEmpty() ? nullptr : scopes.last().data();
}

// The base class stores the text before OnChange runs, so a view that reads the memo in LogChanged
// already finds the new line.
void TCommLogMemo::AddLine(const QString& text) {
  TStringLogMemo::AddLine(text);
  if (OnChange) OnChange();
}

void TCommLogMemo::AppendToLastLine(const QString& text) {
  TStringLogMemo::AppendToLastLine(text);
  if (OnChange) OnChange();
}

// --- creation ---

TCommWindow::TCommWindow(QObject* parent, uint8_t commType, tMachine* machine, uint8_t sessionIndex,
                         QObject* comCtrlWindow)
    : QObject(parent),
      LastLine(QStringLiteral("variable is initialized")),
      m_commType(commType),
      m_machine(machine),
      m_sessionIndex(sessionIndex),
      m_comCtrlWindow(comCtrlWindow),
      m_busyTimer(std::make_unique<TTickTimer>()),
      m_noActivityTimer(std::make_unique<TTickTimer>()) {
  // Both timers call back into this object through a captured this, which is why the destructor
  // stops them first.
  m_busyTimer->OnTimer = [this] { BusyTimerTimer(); };
  m_noActivityTimer->OnTimer = [this] { NoActivityTimerTimer(); };
  m_noActivityTimer->SetInterval(SessionWaits().NoActivityFirst);
  m_noActivityTimer->SetEnabled(true);
  // The factory receives the window while it is still being constructed: the log is empty, and
  // there is no port, link module or log row yet.
  if (const TCommWindowViewFactory& factory = UnitState().viewFactory) m_view = factory(*this);
  m_memo.OnChange = [this] {
    if (m_view) m_view->LogChanged();
  };
  // This comes last because a failure here writes a notice, and the memo is by now connected to
  // the view that should show it.
  OpenLogRow();
}

TCommWindow::~TCommWindow() {
  // Set before anything is torn down, so that modem signals raised while the call is cancelled no
  // longer post messages or start a link.
  m_destroying = true;
  m_busyTimer->Stop();
  m_noActivityTimer->Stop();
  // The module's packets leave the port as they go, so it goes first.
  m_link.reset();
  if (m_modem) {
    ReleaseModem();
    m_modem.reset();
  }
  // The modem device was built on a reference to this port, so the port may go only after the
  // modem.
  m_port.reset();
  m_view.reset();
}

// The session manager's CancelSessionsOf picks a machine's windows by this caption, so the wording
// must stay the same in both places.
QString TCommWindow::Caption() const {
  return QStringLiteral("Communicating with: ") + (m_machine ? m_machine->MachineId() : QString());
}

void TCommWindow::Show() {
  if (m_view) m_view->ShowWindow();
}

void TCommWindow::TakeFocus() {
  if (m_view) m_view->TakeFocus();
}

// Adds the session's row at the start and keeps its id for EndSession to complete. An id of 0
// means there is no row, and EndSession then skips that step.
void TCommWindow::OpenLogRow() {
  m_startTime = EcrClock::Now();
  try {
    std::unique_ptr<TTable> table = OpenCommLogTable();
    QString commType;
    CommTypeText(m_commType, commType);
    m_logRowId = AppendCommLogRow(*table, EcrClock::ToQt(m_startTime), m_machine ? m_machine->StoreNumber() : 0,
                                  m_machine ? m_machine->MachineNumber() : 0,
                                  m_machine ? m_machine->MachineId() : QString(), commType);
  } catch (const std::exception& e) {
    // The session runs without its log row.
    Notice(QString::fromUtf8(e.what()));
    m_logRowId = 0;
  }
}

// --- the log ---

void TCommWindow::AddStatusLine(const QString& text, bool blankAfter) {
  m_memo.AddLine(CommLogTime() + QLatin1Char(' ') + text);
  if (blankAfter) m_memo.AddLine(QString());
}

// Extends the last line instead of adding one. The line count stays the same, but the no-activity
// check still sees the change because it also compares the last line's text.
void TCommWindow::ShowStatusMsg(const QString& text) {
  m_memo.AppendToLastLine(text);
}

// Each call logs a status line, but the same text is kept only once in the list the session takes.
// Two failed writes with equal messages give two log lines and one notice.
void TCommWindow::Notice(const QString& text) {
  AddStatusLine(text);
  if (!m_notices.contains(text)) m_notices << text;
}

// A failed write becomes a notice, not an exception, so the end and cancel steps that follow still
// run.
void TCommWindow::SaveCommError(bool append) {
  try {
    WriteCommErrorFile(m_memo.Lines(), append);
  } catch (const std::exception& e) {
    Notice(QString::fromUtf8(e.what()));
  }
}

void TCommWindow::Post(tMpMessage message) {
  PostPollMsg(m_comCtrlWindow, m_sessionIndex, message);
}

void TCommWindow::SetButtonsEnabled(bool enabled) {
  m_buttonsEnabled = enabled;
  if (m_view) m_view->ButtonsEnabled(enabled);
}

// --- the line ---

void TCommWindow::ShowEarlierAttempts(const QStringList& lines) {
  m_earlierLines = lines;
  if (m_view) m_view->LogChanged();
}

// A blank line separates the two parts: three earlier lines and two of this session's give six.
// Without earlier attempts the memo is returned as it is.
QStringList TCommWindow::ShownLines() const {
  return m_earlierLines.isEmpty() ? m_memo.Lines() : m_earlierLines + QStringList{QString()} + m_memo.Lines();
}

void TCommWindow::Connect(const QString& port, const QString& dialString) {
  // Stored before anything can fail, since LineError falls back to this name without a port and
  // the no-activity close uses it to free the queue.
  m_queueName = port;
  AddStatusLine(QStringLiteral("Initiating Communications"));
  std::unique_ptr<TSettingsSection> monitor = OpenSettingsSection(QStringLiteral("COMM_MONITOR"));
  // "PORT" true switches the port's log off.
  const bool portLogOff = monitor->ReadBool(QStringLiteral("PORT"), false);
  const bool modemLog = monitor->ReadBool(QStringLiteral("TAPI"), false);

  // The port object and its handlers are made once and kept for a further Connect, so a line error
  // is not reported twice. Only the log switch below is read anew each time.
  if (!m_port) {
    m_port = std::make_unique<TComPort>();
    m_port->SetInputBufferSize(TComPort::kDefaultInputBufferSize);
    m_port->SetFlowControl(TFlowControl::Rts);
    m_port->Trace().SetFileName(WorkFile(TPortJournal::kTraceFileName));
    m_port->Log().SetFileName(WorkFile(TPortJournal::kLogFileName));
    m_port->Log().SetMaxBytes(TComPort::kDefaultLogSize);
    QObject::connect(m_port.get(), &TComPort::LineError, this, [this](int code, bool lineBreak) {
      TCommStackScope scope;
      LineError(code, lineBreak);
    });
    // A line event that fails ends the step at once.
    m_port->OnHandlerException = [this](const std::exception& e) {
      m_failure = QString::fromUtf8(e.what());
      AddStatusLine(m_failure);
      Post(MpmFailed);
    };
  }
  m_port->Log().SetEnabled(!portLogOff);

  if (port.contains(QLatin1StringView(TComPorts::kDirectPrefix))) {
    bool ok = false;
    // The prefix "Direct to COM" has 13 characters, so "Direct to COM3" leaves "3" and port number
    // 3. Text that is no number, or a number below 1, raises ESerialError.
    const int comNumber = port.mid(13).trimmed().toInt(&ok);
    if (!ok || comNumber < 1) throw ESerialError(QStringLiteral("No COM port in ") + port);
    m_port->SetComNumber(comNumber);
    // The blank line added here is the one the three signal states below are appended to, so they
    // appear side by side without a time stamp.
    AddStatusLine(QStringLiteral("Using ") + port, true);
    m_port->Open();
    ShowStatusMsg(m_port->CTS() ? QStringLiteral("CTS: ON ") : QStringLiteral("CTS: OFF"));
    ShowStatusMsg(m_port->DSR() ? QStringLiteral("  DSR: ON ") : QStringLiteral("  DSR: OFF"));
    ShowStatusMsg(m_port->DCD() ? QStringLiteral("  DCD: ON ") : QStringLiteral("  DCD: OFF"));
    StartLink();
    return;
  }

  QStringList& inUse = TapiDevicesInUse();
  // One list of names serves all sessions, so a modem can carry only one of them at a time. The
  // name is entered before dialling, and the catch block below takes it out again when the set-up
  // or the dial throws.
  if (inUse.contains(port)) throw EPortAlreadyOpen(QStringLiteral("The modem %1 is in use by another session").arg(port));
  inUse << port;
  m_modemName = port;
  try {
    if (!m_modem) {
      m_modem = std::make_unique<TModemDevice>(*m_port);
      QObject::connect(m_modem.get(), &TModemDevice::CallStatus, this, [this](const TModemStatus& s) {
        TCommStackScope scope;
        OnTapiStatus(s);
      });
      QObject::connect(m_modem.get(), &TModemDevice::PortOpened, this, [this] { OnTapiPortOpen(); });
      QObject::connect(m_modem.get(), &TModemDevice::PortClosed, this, [this] { OnTapiPortClose(); });
      QObject::connect(m_modem.get(), &TModemDevice::CallConnected, this, [this] {
        TCommStackScope scope;
        OnTapiConnect();
      });
      QObject::connect(m_modem.get(), &TModemDevice::CallFailed, this, [this] {
        TCommStackScope scope;
        OnTapiFail();
      });
    }
    m_modem->SetDevices(UnitState().modems);
    m_modem->SetLogFile(modemLog ? WorkFile(TModemDevice::kLogFileName) : QString());
    m_modem->SelectDevice(port);
    // The setting counts retries while the modem counts attempts: 3 retries make 4 attempts.
    m_modem->SetMaxAttempts(History().InitRetry() + 1);
    m_modem->SetRetryWait(History().WaitTime());
    // The link is not started here. It follows from the CallConnected signal, and a failure of the
    // call itself arrives through CallFailed.
    m_modem->Dial(TModemDevice::TranslateAddress(dialString));
  } catch (...) {
    inUse.removeAll(port);
    m_modemName.clear();
    throw;
  }
}

void TCommWindow::StartLink() {
  if (m_view) m_view->MonitorLine(m_port.get());
  // SetSwitchBox pumps messages between its two strings, so a click could otherwise start a cancel
  // in the middle of them.
  SetButtonsEnabled(false);
  try {
    SetSwitchBox();
  } catch (const ESwitchNumberError& e) {
    // Only a switch number the box cannot take is kept as a set-up error; other exceptions pass on
    // without marking the machine's set-up as unusable.
    m_setupError = QString::fromUtf8(e.what());
    throw;
  }
  SetButtonsEnabled(true);
  CreateCommModule();
  m_link->BeginOperation();
  m_link->LogOn();
}

// Writes a first string, waits, then writes the string that selects the register. Other switch
// types, and numbers below 1 or above 4 on a "4 Port" box, send nothing and leave the line
// settings untouched.
void TCommWindow::SetSwitchBox() {
  if (!m_machine || !m_port) return;
  const QString type = m_machine->SwitchType();
  const int32_t number = m_machine->SwitchNumber();
  QByteArray first;
  QByteArray second;
  if (type == QLatin1StringView("Distributed") && number >= 1) {
    if (number > 255)
      throw ESwitchNumberError(
          QStringLiteral("Switch number %1 is beyond the 1 to 255 a Distributed switch box takes").arg(number));
    first = QByteArray::fromHex("13121204");
    // The number goes out as two upper-case hexadecimal digits between two control bytes: 10 is
    // sent as "0A", 255 as "FF". This is why larger numbers are refused above.
    second = "\x13" + QByteArray::number(number, 16).toUpper().rightJustified(2, '0') + "\x01";
  } else if (type == QLatin1StringView("4 Port") && number >= 1 && number <= 4) {
    first = QByteArray::fromHex("1b1404");
    // The port is chosen by a letter: 1 gives 'A', 3 gives 'C' and 4 gives 'D'.
    second = QByteArray::fromHex("1b14") + QByteArray(1, static_cast<char>('A' + number - 1));
  } else {
    return;
  }
  const int dataBits = m_port->DataBits();
  const TParity parity = m_port->Parity();
  m_port->SetDataBits(8);
  m_port->SetParity(TParity::None);
  // Puts the previous data bits and parity back on every way out, including an exception from a
  // write or the wait. Its destructor catches errors because throwing during unwinding would end
  // the program.
  struct TRestore {
    TComPort& port;
    int dataBits;
    TParity parity;
    ~TRestore() {
      try {
        port.SetDataBits(dataBits);
        port.SetParity(parity);
      } catch (const std::exception&) {
        // The link module sets the line up again when it starts.
      }
    }
  } restore{*m_port, dataBits, parity};
  m_port->Write(first);
  WaitWithMessages(SessionWaits().SwitchBoxGap);
  // Messages ran during the wait, so the port may have been closed meanwhile; the second string is
  // then dropped.
  if (m_port && m_port->IsOpen()) m_port->Write(second);
}

void TCommWindow::CreateCommModule() {
  const tEcr* model = m_machine ? m_machine->GetEcr() : nullptr;
  const TClass* cls = model ? model->ComModToUse() : nullptr;
  if (!cls) throw Exception(QStringLiteral("The register model names no link module"));
  std::unique_ptr<TComponent> module = NewComponentOf(cls, nullptr, TdmCommBase::StaticClass());
  // The cast is unchecked and relies on the base class passed to NewComponentOf, so a model's link
  // class has to derive from TdmCommBase.
  m_link.reset(static_cast<TdmCommBase*>(module.release()));
  // Read before Create, which may set the port to the register's own speed; over a modem this
  // value is put back afterwards.
  const qint32 modemBaud = m_port ? m_port->BaudRate() : 0;
  m_link->Create(this, &m_memo, m_comCtrlWindow, m_sessionIndex, m_port.get(), m_machine);
  // Over a modem the port talks to the modem at the speed it was set up
  // with; the register's own speed is the modems' business.
  if (m_modem && m_port) m_port->SetBaudRate(modemBaud);
}

// A non-empty m_modemName marks a modem this window still holds. Clearing it makes a second call
// do nothing, so both CloseLine and the destructor can call this.
void TCommWindow::ReleaseModem() {
  if (!m_modem || m_modemName.isEmpty()) return;
  if (m_modem->CancelCall()) TapiDevicesInUse().removeAll(m_modemName);
  m_modemName.clear();
}

void TCommWindow::CloseLine() {
  if (m_link) {
    // The link is stopped and detached before the line goes, so that it does not react to the line
    // closing under it.
    m_link->Stop();
    m_link->DetachCallback();
  }
  if (m_modem) {
    ReleaseModem();
    return;
  }
  if (!m_port) return;
  try {
    m_port->DumpTrace();
    m_port->DumpLog();
  } catch (const std::exception&) {
    // The journals are a help, not part of the session.
  }
  m_port->Close();
}

// The closing status line is added first so that both the text file and the log row contain it.
// The row is completed after the file is written, so a notice about a failed file write is in the
// row too. Closing the line comes last, and errors in the earlier writing of file and row do not
// prevent it.
void TCommWindow::EndSession(tMpMessage message) {
  m_busyTimer->Stop();
  m_noActivityTimer->Stop();
  std::unique_ptr<TSettingsSection> history = OpenSettingsSection(QStringLiteral("History"));
  const bool append = history->ReadBool(QStringLiteral("AppendCommErr"), false);
  AddStatusLine(QStringLiteral("Terminating Communications"));
  SaveCommError(append);
  if (m_logRowId > 0) {
    try {
      std::unique_ptr<TTable> table = OpenCommLogTable();
      QString result;
      MpMessageText(message, result);
      CompleteCommLogRow(*table, m_logRowId, EcrClock::ToQt(EcrClock::Now()), m_memo.Lines(), result);
    } catch (const std::exception& e) {
      Notice(QString::fromUtf8(e.what()));
    }
  }
  CloseLine();
  m_sessionEnded = true;
}

// --- buttons and timers ---

void TCommWindow::btnCancelClick() {
  if (!m_buttonsEnabled) return;
  TCommStackScope scope;
  // The buttons go off before anything else, so a second click returns at the first test, also
  // while the cancel is held.
  SetButtonsEnabled(false);
  // The register has sent the report in full and it is being saved (a read
  // and reset has cleared the register's totals by now), or the operation
  // has ended well and its result is on its way, or it only closes a read
  // and reset already stored (the link says which): the cancel waits.
  if (m_link && m_link->CancelMustWait()) {
    if (m_link->CurrentState() == PollGood) AddStatusLine(QStringLiteral("Cancel waits until the save ends"));
    // Remembers which operation the cancel was meant for. CheckHeldCancel compares this serial, so
    // a cancel pressed during one operation cannot hit the next.
    m_heldCancel = m_link->OperationSerial();
    QTimer::singleShot(kHeldCancelCheckMs, this, [this] { CheckHeldCancel(); });
    return;
  }
  Cancel();
}

// Looks again every 20 ms by re-arming a single shot until the wait is over. If the cancel was
// held for operation 7 and the link is now at 8, it is dropped; if 7 is still running and need not
// wait any longer, it is carried out.
void TCommWindow::CheckHeldCancel() {
  if (!m_heldCancel) return;
  if (m_closed || m_sessionEnded || !m_link) {
    m_heldCancel.reset();
    return;
  }
  const PollState state = m_link->CurrentState();
  const bool sameOperation = m_link->OperationSerial() == *m_heldCancel;
  if (sameOperation && !m_link->ResultPosted() && m_link->CancelMustWait()) {
    QTimer::singleShot(kHeldCancelCheckMs, this, [this] { CheckHeldCancel(); });
    return;
  }
  m_heldCancel.reset();
  // The operation ended by itself: the session takes up its result, and
  // there is nothing left to cancel.
  if (!sameOperation || (m_link->ResultPosted() && state == PollDone)) return;
  // The save is over and the operation goes on with its next step, or the
  // save failed.
  TCommStackScope scope;
  Cancel();
}

// The link is detached before messages are pumped, so line data handled there no longer reaches
// it. The text log is written before the message is posted, and the no-activity timer stays as a
// fallback with its after-cancel interval.
void TCommWindow::Cancel() {
  if (m_link) m_link->DetachCallback();
  m_busyTimer->Stop();
  ProcessMessages();
  SaveCommError(false);
  Post(MpmUserCancel);
  m_noActivityTimer->SetInterval(SessionWaits().NoActivityAfterCancel);
}

void TCommWindow::btnCancelAllClick() {
  if (!m_buttonsEnabled) return;
  // While a received report is being saved the click is ignored, not held as in btnCancelClick.
  // The buttons stay enabled, so it can be pressed again afterwards.
  if (m_link && m_link->CurrentState() == PollGood) return;
  TCommStackScope scope;
  SetButtonsEnabled(false);
  if (m_link) {
    m_link->Stop();
    m_link->DetachCallback();
  }
  m_busyTimer->Stop();
  ProcessMessages();
  WaitWithMessages(SessionWaits().CancelAll);
  Post(MpmUserCancelAll);
  m_noActivityTimer->Stop();
  m_noActivityTimer->SetInterval(SessionWaits().NoActivityAfterCancel);
}

// Prints this session's own lines only, without those of earlier attempts that ShownLines puts in
// front.
void TCommWindow::btPrintClick() {
  if (m_view) m_view->Print(m_memo.Lines());
}

void TCommWindow::BusyTimerTimer() {
  Post(MpmBusyTimeOut);
}

void TCommWindow::NoActivityTimerTimer() {
  TCommStackScope scope;
  if (m_secondStage) {
    NoActivitySecondStage();
    return;
  }
  const int count = m_memo.LineCount();
  const QString last = count > 0 ? m_memo.Line(count - 1) : QString();
  // The line counts as idle only when two ticks in a row find the same last line and the same
  // count, with more than two lines logged. With 5 lines at the first tick the values are stored;
  // still 5 and the same text at the next tick means idle. Any change starts the comparison
  // afresh.
  if (last != LastLine || count <= 2 || count != LastLineCount) {
    LastLine = last;
    LastLineCount = count;
    return;
  }
  // An open chooser means the session is waiting for the user, not the line, so the check leaves
  // the session running for another round.
  if (m_view && m_view->CloseOpenChoosers(*this)) return;
  m_failure = QStringLiteral("Nothing moved on the line for %1 seconds; the session was closed")
                  .arg(m_noActivityTimer->Interval() / 1000);
  AddStatusLine(QStringLiteral("No Activity. Closing"), true);
  if (m_view) m_view->BringToFront();
  m_noActivityTimer->Stop();
  ProcessMessages();
  WaitWithMessages(SessionWaits().NoActivityStep);
  TakeFocus();
  WaitWithMessages(SessionWaits().NoActivityStep);
  Post(MpmFailed);
  // The session may have ended while the waits above pumped messages. EndSession has then stopped
  // the timer, and starting it again would close a finished session a second time.
  if (m_sessionEnded) return;
  // The failure was only posted. If the session has not acted on it by the next tick, the second
  // stage ends it directly.
  m_secondStage = true;
  m_noActivityTimer->SetInterval(SessionWaits().NoActivitySecond);
  m_noActivityTimer->SetEnabled(true);
}

void TCommWindow::NoActivitySecondStage() {
  if (m_view) m_view->BringToFront();
  m_noActivityTimer->Stop();
  ProcessMessages();
  // The session ends first, with its window still whole: its end steps log,
  // complete the row and close the line through this window. The window
  // itself is freed with its session, never under it.
  const bool managed = EndSessionThroughManager();
  Close();
  // A window no manager knows of frees its queue itself.
  if (!managed && !m_sessionEnded && !m_queueName.isEmpty() && HistoryExists())
    History().SetQueueBusy(m_queueName, false);
}

bool TCommWindow::EndSessionThroughManager() {
  auto* manager = dynamic_cast<TfmComCtrl*>(m_comCtrlWindow.data());
  if (!manager) return false;
  const TPollSession* session = manager->Session(m_sessionIndex);
  // The slot may be empty or hold another session by now, so the manager is asked to end it only
  // when that session's form is this window.
  if (!session || session->Form() != this) return false;
  manager->EndSession(m_sessionIndex);
  return true;
}

// Drops the view but not the object, so the log and state stay readable. The flag is set before
// OnClosed runs, so a nested call returns at once and the callback fires once.
void TCommWindow::Close() {
  if (m_closed) return;
  m_closed = true;
  m_view.reset();
  if (OnClosed) OnClosed();
}

// Null and windows already listed are ignored. Guarded pointers are kept, so a window destroyed
// elsewhere just disappears from OwnWindows.
void TCommWindow::AdoptWindow(QObject* window) {
  if (!window) return;
  for (const QPointer<QObject>& own : m_ownWindows)
    if (own == window) return;
  m_ownWindows.append(QPointer<QObject>(window));
}

QList<QObject*> TCommWindow::OwnWindows() const {
  QList<QObject*> windows;
  for (const QPointer<QObject>& own : m_ownWindows)
    if (own) windows << own.data();
  return windows;
}

// A break is shown as a short mark on the current line, while errors get a status line of their
// own. Either way the link module is told last, after the cause is in the log.
void TCommWindow::LineError(int code, bool lineBreak) {
  if (lineBreak) {
    ShowStatusMsg(QStringLiteral("<B>"));
    if (m_port) m_port->AddLogEntry(QStringLiteral("Break"));
  } else if (code == 0) {
    // The driver names no cause; a device that went away is the usual one.
    const QString port = m_port ? m_port->Name() : m_queueName;
    AddStatusLine(m_port && m_port->DeviceLost()
                      ? QStringLiteral(" <Comm. Error 0: the device of serial port %1 went away> ").arg(port)
                      : QStringLiteral(" <Comm. Error 0: a line error without a cause on serial port %1> ").arg(port));
    if (m_port) m_port->AddLogEntry(QStringLiteral("Undefined_Comm_Error"));
  } else {
    AddStatusLine(QStringLiteral(" <Comm. Error %1 %2 on serial port %3> ")
                      .arg(code)
                      .arg(LineErrorText(code), m_port ? m_port->Name() : m_queueName));
    if (m_port) m_port->AddLogEntry(QStringLiteral("Error_%1").arg(code));
  }
  if (m_view) m_view->LineErrorShown();
  if (m_link) m_link->SignalMsg(CommErr);
}

// --- the modem ---

void TCommWindow::OnTapiPortOpen() {
  // A fresh port opening clears the previous call's result, so OnTapiFail can report again.
  m_lastTapiMessage = -1;
  m_tapiFailed = m_tapiStarted = false;
}

void TCommWindow::OnTapiStatus(const TModemStatus& status) {
  if (status.First) m_tapiStarted = true;
  m_lastTapiText = status.Text;
  // While the modem waits to redial it may report repeatedly; only the first of consecutive wait
  // reports is logged. The text is still remembered for the failure message.
  const bool repeatedWait =
      status.Message == TModemDevice::msgRedialWait && m_lastTapiMessage == TModemDevice::msgRedialWait;
  if (!m_tapiFailed && !repeatedWait) AddStatusLine(status.Text);
  m_lastTapiMessage = status.Message;
}

void TCommWindow::OnTapiConnect() {
  WaitWithMessages(SessionWaits().ModemConnect);
  // The wait pumped messages, so the session may have ended in between; a link must not be started
  // on a line already given up.
  if (m_destroying || m_sessionEnded) return;
  try {
    StartLink();
  } catch (const std::exception& e) {
    // This runs from a modem signal and has no caller to catch the error, so it is turned into a
    // failure message for the session.
    m_failure = QString::fromUtf8(e.what());
    AddStatusLine(m_failure);
    Post(MpmFailed);
  }
}

// Last message 0 with no status marked as first is reported as a busy modem; everything else is a
// failed connection with the last status text as its cause. The flag set at the end limits this to
// one report per port opening and silences later status lines.
void TCommWindow::OnTapiFail() {
  if (m_destroying || m_tapiFailed) return;
  if (m_lastTapiMessage == 0 && !m_tapiStarted) {
    AddStatusLine(QStringLiteral("TAPIFAIL"));
    Post(MpmTapiBusy);
  } else {
    m_failure = QStringLiteral("The modem %1 could not connect: %2").arg(m_modemName, m_lastTapiText);
    AddStatusLine(QStringLiteral("Modem Connection Failed"));
    Post(MpmFailed);
  }
  m_tapiFailed = true;
}

void TCommWindow::OnTapiPortClose() {
  // The name is still set when the port closes without ReleaseModem having run to its end, so the
  // modem is given back to other sessions here too.
  if (!m_modemName.isEmpty()) TapiDevicesInUse().removeAll(m_modemName);
  m_modemName.clear();
  if (!m_destroying) Post(MpmTapiClosed);
}
