#pragma once

#include <QObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "comm/CommBase.h"
#include "comm/PollMessage.h"
#include "platform/Exception.h"

class TComPort;
class TModemDevice;
class TTickTimer;
class tMachine;
class TCommWindow;
struct TModemSettings;
struct TModemStatus;

// A switch number a "Distributed" box cannot be given: it takes two
// hexadecimal digits, and a larger number would select another register.
TW_EXCEPTION_CLASS(ESwitchNumberError, Exception)

// What only a window of the session can do. The program's window
// (TfrmCommunicate) implements it; without one the session runs headless
// with the same logic, log lines and communication-log rows.
class TCommWindowView {
public:
  virtual ~TCommWindowView() = default;
  virtual void ShowWindow() {}
  virtual void TakeFocus() {}
  virtual void ButtonsEnabled(bool enabled) { Q_UNUSED(enabled); }
  // The progress log changed.
  virtual void LogChanged() {}
  // The no-activity check found the line idle: of the windows this session
  // opened (TCommWindow::OwnWindows), an open program or report selector is
  // cancelled and a "Select Action" window closed (each after the line "No
  // Activity. Closing"); true when one of them, or an open save progress
  // window, was found (the check then waits another round).
  virtual bool CloseOpenChoosers(TCommWindow& window) {
    Q_UNUSED(window);
    return false;
  }
  // Brings this window to the front and closes the other windows this
  // session opened that are still open. Windows of other sessions and of the
  // user are left alone.
  virtual void BringToFront() {}
  // The status lights watch the open line from now on.
  virtual void MonitorLine(TComPort* port) { Q_UNUSED(port); }
  // A line error was logged.
  virtual void LineErrorShown() {}
  // Prints the progress log.
  virtual void Print(const QStringList& lines) { Q_UNUSED(lines); }
};

// While a scope lives, the windows the program opens belong to the session of
// Window (the selectors its session offers at the end of an item): the
// no-activity check may close those, and no others. Scopes nest; the
// innermost names the owner.
class TCommChooserScope {
public:
  explicit TCommChooserScope(TCommWindow* window);
  ~TCommChooserScope();
  TCommChooserScope(const TCommChooserScope&) = delete;
  TCommChooserScope& operator=(const TCommChooserScope&) = delete;
  // The session window of the innermost scope, or nullptr.
  static TCommWindow* Current();
};

// Makes the view of a new session window; the program installs it.
using TCommWindowViewFactory = std::function<std::unique_ptr<TCommWindowView>(TCommWindow& window)>;
TCommWindowViewFactory SetCommWindowViewFactory(TCommWindowViewFactory factory);

// The modems the sessions can dial, by device name (the program reads them
// from its settings); and the names of those in use by a session.
void SetCommModems(const QList<TModemSettings>& modems);
QStringList& TapiDevicesInUse();

// The progress memo of a session window: every change reaches the view.
class TCommLogMemo : public TStringLogMemo {
public:
  std::function<void()> OnChange;
  void AddLine(const QString& text) override;
  void AppendToLastLine(const QString& text) override;
};

// The logic of a session window: the line to the register (a serial port
// opened directly, or a modem), the port switch box, the link module the
// machine's model names, the progress log, the busy and no-activity timers,
// the Cancel and Cancel All buttons, the session's row in "CommLog.DB" and
// the text log "C:\CommError.txt". It reports to the session manager with the
// session message.
class TCommWindow : public QObject {
public:
  TCommWindow(QObject* parent, uint8_t commType, tMachine* machine, uint8_t sessionIndex, QObject* comCtrlWindow);
  ~TCommWindow() override;

  // "Communicating with: " and the machine's id.
  QString Caption() const;
  void Show();
  void TakeFocus();

  // Opens the line: "Direct to COM" and a number is a serial port, any other
  // name a modem. EPortAlreadyOpen when the port or modem is in use.
  void Connect(const QString& port, const QString& dialString);
  void StartLink();
  // Sends the machine's switch-box strings on the open port.
  void SetSwitchBox();
  // Why the machine's set-up cannot be used on the line (a switch number its
  // box cannot take), once StartLink found it; empty while none. No retry
  // mends it.
  const QString& SetupError() const { return m_setupError; }
  // Why the window itself reported a failure to the session (the line went
  // idle, the modem failed, a line event could not be handled); empty while
  // it reported none.
  const QString& FailureText() const { return m_failure; }
  void EndSession(tMpMessage message);

  void AddStatusLine(const QString& text, bool blankAfter = false);
  void ShowStatusMsg(const QString& text);
  // What the window could not do and the user must learn of (the log row,
  // the text log): a status line, kept until the session takes it into the
  // event's history record. The window asks nobody: it runs unattended.
  void Notice(const QString& text);
  QStringList TakeNotices() { return std::exchange(m_notices, {}); }
  bool HasNotices() const { return !m_notices.isEmpty(); }
  TCommLogMemo& ProgressMemo() { return m_memo; }
  QStringList LogLines() const { return m_memo.Lines(); }
  // The lines of the earlier attempts at the same event (a retry's), shown
  // above this session's own; they are not this session's log.
  void ShowEarlierAttempts(const QStringList& lines);
  // What the window shows: the earlier attempts' lines, then this session's.
  QStringList ShownLines() const;
  // Writes the progress log to "C:\CommError.txt"; Append adds it to an
  // existing file.
  void SaveCommError(bool append);

  TTickTimer& BusyTimer() { return *m_busyTimer; }
  TTickTimer& NoActivityTimer() { return *m_noActivityTimer; }
  void SetButtonsEnabled(bool enabled);
  bool ButtonsEnabled() const { return m_buttonsEnabled; }

  // The buttons and timers.
  void btnCancelClick();
  void btnCancelAllClick();
  void btPrintClick();
  void BusyTimerTimer();
  void NoActivityTimerTimer();
  void LineError(int code, bool lineBreak);

  TdmCommBase* LinkModule() const { return m_link.get(); }
  TComPort* Port() const { return m_port.get(); }
  tMachine* Machine() const { return m_machine; }
  const QString& QueueName() const { return m_queueName; }
  uint8_t SessionIndex() const { return m_sessionIndex; }
  // The row of this session in "CommLog.DB" ("ID"), 0 without one.
  int LogRowId() const { return m_logRowId; }
  bool Closed() const { return m_closed; }
  bool SessionEnded() const { return m_sessionEnded; }
  // Called once when the window closes itself.
  std::function<void()> OnClosed;

  // The windows the session opened under a TCommChooserScope that still
  // exist, oldest first.
  void AdoptWindow(QObject* window);
  QList<QObject*> OwnWindows() const;

  // The no-activity check's state, as it compares ticks.
  QString LastLine;
  int LastLineCount = 0;

private:
  void Post(tMpMessage message);
  // Cancel: the link hears no more of the line and the session is told.
  void Cancel();
  // A cancel held while a save runs: carried out once the save is over and
  // the operation goes on, dropped when the operation ended by itself.
  void CheckHeldCancel();
  static constexpr int kHeldCancelCheckMs = 20;
  void OpenLogRow();
  void CreateCommModule();
  void NoActivitySecondStage();
  // Ends the session through the session manager; false when no manager
  // holds a session of this window.
  bool EndSessionThroughManager();
  void Close();
  void CloseLine();
  void ReleaseModem();
  void OnTapiStatus(const TModemStatus& status);
  void OnTapiPortOpen();
  void OnTapiPortClose();
  void OnTapiConnect();
  void OnTapiFail();

  uint8_t m_commType;
  tMachine* m_machine;
  uint8_t m_sessionIndex;
  QPointer<QObject> m_comCtrlWindow;
  QString m_queueName;
  TCommLogMemo m_memo;
  std::unique_ptr<TCommWindowView> m_view;
  QList<QPointer<QObject>> m_ownWindows;
  std::unique_ptr<TComPort> m_port;
  std::unique_ptr<TModemDevice> m_modem;
  QString m_modemName;
  std::unique_ptr<TdmCommBase> m_link;
  std::unique_ptr<TTickTimer> m_busyTimer;
  std::unique_ptr<TTickTimer> m_noActivityTimer;
  bool m_secondStage = false;
  std::optional<uint32_t> m_heldCancel;
  bool m_buttonsEnabled = true;
  bool m_closed = false;
  bool m_destroying = false;
  bool m_sessionEnded = false;
  int m_logRowId = 0;
  double m_startTime = 0;
  int m_lastTapiMessage = 0;
  QString m_lastTapiText;
  bool m_tapiStarted = false;
  bool m_tapiFailed = false;
  QStringList m_notices;
  QStringList m_earlierLines;
  QString m_setupError;
  QString m_failure;
};
