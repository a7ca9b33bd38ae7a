/*
 * Runs one modem call as a state machine on a borrowed serial port. Dial opens the port and sends
 * the set-up command, an OK leads to StartAttempt, and an answer that ends an attempt leads to a
 * redial wait or to GiveUp. The port's data, the port's closing and one timer drive it, and what
 * each of them means depends on m_phase. Signal handlers may cancel the call or destroy the
 * object, so code that goes on after a report first checks a QPointer and the phase. The phase
 * becomes Idle before the port is closed here, which is how OnPortClosed knows such a closing from
 * a lost line.
 */
#include "platform/serial/ModemDevice.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QtDebug>
#include <algorithm>

namespace {

// How often a connected line's carrier is looked at.
constexpr int kCarrierCheckMs = 1000;

// Prefix is compared with the start of an answer only, so anything the modem adds behind it does
// not matter.
struct TAnswer {
  const char* Prefix;
  int State;
  const char* Text;
};

// The answers that end a dial attempt, with the status text the session logs.
const TAnswer kEndings[] = {
    {"BUSY", TModemDevice::csPhoneBusy, "Phone Busy"},
    {"NO CARRIER", TModemDevice::csNoCarrier, "No Carrier"},
    {"NO DIALTONE", TModemDevice::csNoDialTone, "No Dial Tone"},
    {"NO DIAL TONE", TModemDevice::csNoDialTone, "No Dial Tone"},
    {"NO ANSWER", TModemDevice::csNoAnswer, "No Answer"},
    {"DELAYED", TModemDevice::csPhoneBusy, "Phone Busy"},
    {"ERROR", TModemDevice::csModemError, "Modem Error"},
};

}  // namespace

TModemDevice::TModemDevice(TComPort& port, QObject* parent)
    : QObject(parent), m_port(port), m_timer(std::make_unique<QTimer>()) {
  // One timer serves every phase, and whoever enters a phase that needs a limit starts it anew;
  // the carrier check rearms itself.
  m_timer->setSingleShot(true);
  connect(m_timer.get(), &QTimer::timeout, this, &TModemDevice::OnTimer);
  connect(&m_port, &TComPort::DataAvailable, this, [this](qint64) { OnData(); });
  connect(&m_port, &TComPort::Closed, this, [this](bool) { OnPortClosed(); });
}

TModemDevice::~TModemDevice() {
  m_timer->stop();
  // Idle goes first so that the closing reports nothing from a half-destroyed object. Without a
  // call the port is left alone, as it belongs to the session.
  if (m_phase != TPhase::Idle) {
    m_phase = TPhase::Idle;
    m_port.Close();
  }
}

QStringList TModemDevice::DeviceNames() const {
  QStringList names;
  for (const TModemSettings& d : m_devices) names << d.Name;
  return names;
}

void TModemDevice::SelectDevice(const QString& name) {
  for (const TModemSettings& d : m_devices)
    if (d.Name == name) {
      m_selected = name;
      return;
    }
  throw EModemError(QStringLiteral("There is no modem named \"%1\"").arg(name));
}

// The result points into m_devices and is good only until SetDevices replaces the list. It is null
// when no entry bears the chosen name.
const TModemSettings* TModemDevice::Selected() const {
  for (const TModemSettings& d : m_devices)
    if (d.Name == m_selected) return &d;
  return nullptr;
}

// Builds the result character by character: "(030) 123-45w6" becomes "03012345W6".
QString TModemDevice::TranslateAddress(const QString& dialString) {
  QString out;
  for (const QChar c : dialString) {
    if (c == ' ' || c == '-' || c == '.' || c == '(' || c == ')' || c == '\t') continue;
    const QChar upper = c.toUpper();
    // isDigit also accepts the digits of other scripts, so the range test keeps to ASCII.
    if (c.isDigit() && c.unicode() < 0x80) {
      out += c;
    } else if (QStringLiteral("*#,WPT!@").contains(upper)) {
      out += upper;
    } else {
      throw EModemError(
          QStringLiteral("The dial string \"%1\" holds \"%2\", which a modem cannot dial").arg(dialString, c));
    }
  }
  // A string of separators alone, such as "( )", passes the loop and is refused here.
  if (out.isEmpty()) throw EModemError(QStringLiteral("The dial string \"%1\" has nothing to dial").arg(dialString));
  return out;
}

void TModemDevice::Dial(const QString& dialString) {
  if (m_phase != TPhase::Idle) throw EModemError(QStringLiteral("The modem \"%1\" is in a call").arg(m_selected));
  const TModemSettings* device = Selected();
  if (!device) throw EModemError(QStringLiteral("No modem has been chosen"));
  // The session's port open already means its line is in use.
  if (m_port.IsOpen())
    throw EPortAlreadyOpen(QStringLiteral("Serial port %1 is already open").arg(m_port.OpenDevice()));
  // This may raise, so it comes before the state of the last call is reset.
  m_address = TranslateAddress(dialString);
  m_attempt = 0;
  m_reported = false;
  m_lines.clear();
  m_statusText.clear();
  Log(QStringLiteral("Call to %1 on %2").arg(m_address, device->DevicePath));

  m_port.SetDevicePath(device->DevicePath);
  m_port.SetBaudRate(device->BaudRate);
  m_port.SetDataBits(8);
  m_port.SetParity(TParity::None);
  m_port.SetStopBits(1);
  m_port.SetFlowControl(TFlowControl::RtsCts);
  try {
    m_port.Open();
  } catch (const EPortAlreadyOpen& e) {
    // A port in use is raised to the caller, while the other opening failures arrive as
    // CallFailed.
    Log(e.Message());
    throw;
  } catch (const ESerialError& e) {
    // The modem never got going: no status comes before the failure.
    Log(e.Message());
    // Queued, so the caller has returned from Dial before it hears of the failure; the call is
    // dropped if the object is destroyed first.
    QMetaObject::invokeMethod(
        this, [this] { Notify([this] { emit CallFailed(); }); }, Qt::QueuedConnection);
    return;
  }
  // Input left from before the call could otherwise be taken for the modem's answer.
  m_port.FlushInBuffer();
  // Set before sending, because OnData ignores what arrives while the phase is Idle.
  m_phase = TPhase::Initialising;
  try {
    Send(device->InitCommand);
  } catch (const ESerialError& e) {
    // GiveUp stays silent here because the signal is queued below.
    GiveUp(e.Message(), false);
    QMetaObject::invokeMethod(
        this, [this] { Notify([this] { emit CallFailed(); }); }, Qt::QueuedConnection);
    return;
  }
  m_timer->start(device->InitTimeoutMs);
}

bool TModemDevice::CancelCall() {
  const TPhase was = m_phase;
  if (was == TPhase::Idle) return true;
  m_timer->stop();
  m_phase = TPhase::Idle;
  if (was == TPhase::Dialing) {
    // Any character stops a modem that is dialling.
    try {
      m_port.Write("\r");
    } catch (const ESerialError&) {
    }
  }
  // Dropping DTR hangs up a modem that was set up with &D2.
  if (was == TPhase::Connected) m_port.SetDTR(false);
  Log(QStringLiteral("Call cancelled"));
  m_port.Close();
  // Only a connected call announces its end; one cancelled earlier ends without CallFailed.
  if (was == TPhase::Connected) Notify([this] { emit PortClosed(); });
  return true;
}

// Keeps the command without its CR, the form in which OnData compares lines to drop the echo.
void TModemDevice::Send(const QByteArray& command) {
  m_lastCommand = command;
  Log(QStringLiteral("-> ") + QString::fromLatin1(command));
  m_port.Write(command + "\r");
}

void TModemDevice::OnData() {
  // In the other phases the bytes stay in the port; once connected they are the session's data.
  if (m_phase != TPhase::Initialising && m_phase != TPhase::Dialing) return;
  m_lines += m_port.ReadAll();
  QPointer<TModemDevice> self(this);
  for (;;) {
    const qsizetype cr = m_lines.indexOf('\r');
    const qsizetype lf = m_lines.indexOf('\n');
    // Takes whichever line end comes first. "\r\nOK\r\n" yields two empty lines, "OK" and another
    // empty one, and a line without an end waits in m_lines for more data.
    qsizetype end = cr < 0 ? lf : (lf < 0 ? cr : std::min(cr, lf));
    if (end < 0) break;
    const QByteArray line = m_lines.left(end).trimmed();
    m_lines.remove(0, end + 1);
    if (line.isEmpty() || line == m_lastCommand) continue;  // blank lines and the modem's echo
    Log(QStringLiteral("<- ") + QString::fromLatin1(line));
    HandleAnswer(line);
    // The answer may have changed the phase or destroyed the object, so the loop must not touch
    // m_lines unchecked.
    if (!self || (m_phase != TPhase::Initialising && m_phase != TPhase::Dialing)) return;
  }
}

void TModemDevice::HandleAnswer(const QByteArray& line) {
  if (m_phase == TPhase::Initialising) {
    if (line == "OK") {
      m_timer->stop();
      StartAttempt();
    } else if (line == "ERROR") {
      GiveUp(QStringLiteral("The modem refused its set-up"), true);
    }
    // Other lines are ignored during set-up and the timer runs on.
    return;
  }
  if (line.startsWith("CONNECT")) {
    m_timer->stop();
    m_phase = TPhase::Connected;
    m_lines.clear();
    // "CONNECT 9600/ARQ" leaves "9600/ARQ" as the rate; a bare "CONNECT" leaves nothing and
    // reports plain "Connected".
    const QByteArray rate = line.mid(7).trimmed();
    TModemStatus s;
    s.Last = true;
    s.Message = msgCallState;
    s.State = csConnected;
    s.Reason = m_attempt;
    s.Text = rate.isEmpty() ? QStringLiteral("Connected") : QStringLiteral("Connected at ") + QString::fromLatin1(rate);
    QPointer<TModemDevice> self(this);
    Report(s);
    if (!self || m_phase != TPhase::Connected) return;
    // Only a carrier that was there at the start can be watched for its end.
    m_watchCarrier = m_port.DCD();
    // Without a carrier at the start the timer stays off, and the line ends by CancelCall or the
    // port's closing.
    if (m_watchCarrier) m_timer->start(kCarrierCheckMs);
    Notify([this] { emit PortOpened(); });
    if (!self || m_phase != TPhase::Connected) return;
    Notify([this] { emit CallConnected(); });
    return;
  }
  for (const TAnswer& a : kEndings)
    if (line.startsWith(a.Prefix)) {
      AttemptEnded(a.State, QString::fromLatin1(a.Text));
      return;
    }
}

// Entered after the set-up's OK and again after each redial wait, so the set-up command is sent
// once per call.
void TModemDevice::StartAttempt() {
  const TModemSettings* device = Selected();
  if (!device) {
    GiveUp(QStringLiteral("The modem is no longer in the list"), true);
    return;
  }
  ++m_attempt;
  m_phase = TPhase::Dialing;
  TModemStatus s;
  s.First = !m_reported;
  s.Message = msgCallState;
  s.State = csDialing;
  s.Reason = m_attempt;
  // m_address cannot hold a percent sign, since TranslateAddress refuses it, so the chained arg
  // calls cannot take it for a place marker.
  s.Text = QStringLiteral("Dialing %1, attempt %2 of %3").arg(m_address).arg(m_attempt).arg(m_maxAttempts);
  m_reported = true;
  QPointer<TModemDevice> self(this);
  Report(s);
  if (!self || m_phase != TPhase::Dialing) return;
  try {
    Send(device->DialCommand + m_address.toLatin1());
  } catch (const ESerialError& e) {
    GiveUp(e.Message(), true);
    return;
  }
  m_timer->start(device->CallTimeoutMs);
}

// With three attempts, the first two report Last as false and go on to the wait; the third reports
// it as true and ends in CallFailed.
void TModemDevice::AttemptEnded(int state, const QString& text) {
  m_timer->stop();
  const bool more = m_attempt < m_maxAttempts;
  TModemStatus s;
  s.Message = msgCallState;
  s.State = state;
  s.Reason = m_attempt;
  s.Text = text;
  s.Last = !more;
  QPointer<TModemDevice> self(this);
  Report(s);
  if (!self || m_phase != TPhase::Dialing) return;
  if (!more) {
    GiveUp(QStringLiteral("No attempts left"), true);
    return;
  }
  m_phase = TPhase::RedialWait;
  TModemStatus wait;
  wait.Message = msgRedialWait;
  wait.State = csRedialWait;
  wait.Reason = m_attempt;
  wait.Text = QStringLiteral("Waiting %1 seconds to redial").arg(m_retryWaitMs / 1000);
  Report(wait);
  if (!self || m_phase != TPhase::RedialWait) return;
  // A wait of zero still goes through the event loop, so redials do not nest.
  m_timer->start(m_retryWaitMs);
}

void TModemDevice::OnTimer() {
  switch (m_phase) {
    case TPhase::Idle:
      return;
    case TPhase::Initialising:
      GiveUp(QStringLiteral("The modem does not answer"), true);
      return;
    case TPhase::Dialing:
      try {
        // Stops a modem that is still dialling. A failed write is ignored because the attempt
        // counts as ended either way.
        m_port.Write("\r");
      } catch (const ESerialError&) {
      }
      AttemptEnded(csNoAnswer, QStringLiteral("No Answer"));
      return;
    case TPhase::RedialWait:
      StartAttempt();
      return;
    case TPhase::Connected:
      if (!m_watchCarrier) return;
      if (m_port.DCD()) {
        m_timer->start(kCarrierCheckMs);
        return;
      }
      Log(QStringLiteral("Carrier lost"));
      // Idle before closing, or OnPortClosed would report the same end a second time.
      m_phase = TPhase::Idle;
      m_port.Close();
      Notify([this] { emit PortClosed(); });
      return;
  }
}

// Gets past the first test only when the port closed without this class asking for it, so there is
// no port left to close.
void TModemDevice::OnPortClosed() {
  const TPhase was = m_phase;
  if (was == TPhase::Idle) return;  // our own closing
  m_timer->stop();
  m_phase = TPhase::Idle;
  Log(QStringLiteral("The line closed"));
  if (was == TPhase::Connected)
    Notify([this] { emit PortClosed(); });
  else
    Notify([this] { emit CallFailed(); });
}

// The signal comes last because its handler may destroy the object.
void TModemDevice::GiveUp(const QString& why, bool notify) {
  m_timer->stop();
  m_phase = TPhase::Idle;
  Log(QStringLiteral("Call failed: ") + why);
  m_port.Close();
  if (notify) Notify([this] { emit CallFailed(); });
}

void TModemDevice::Report(const TModemStatus& status) {
  // Stored before the signal, so a handler that asks StatusText() gets the same text.
  m_statusText = status.Text;
  Log(status.Text);
  Notify([this, &status] { emit CallStatus(status); });
}

// Keeps a handler's standard exception from breaking off the call's own steps. Nothing after the
// emitter uses a member, as the object may be gone by then.
template <typename Emit>
void TModemDevice::Notify(Emit emitter) {
  try {
    emitter();
  } catch (const std::exception& e) {
    qWarning("Modem event handler failed: %s", e.what());
  }
}

void TModemDevice::Log(const QString& text) {
  if (m_logFile.isEmpty()) return;
  const QByteArray line =
      (QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss.zzz") + "  " + m_selected + "  " + text + "\r\n")
          .toLocal8Bit();
  QDir().mkpath(QFileInfo(m_logFile).absolutePath());
  QFile file(m_logFile);
  if (file.open(QIODevice::WriteOnly | QIODevice::Append) && file.write(line) == line.size()) {
    // A success rearms the warning, so a later failure is told again.
    m_logFailed = false;
    return;
  }
  // The call goes on without its log; say so once.
  if (!m_logFailed)
    qWarning("Cannot write the modem log %s: %s", qPrintable(m_logFile), qPrintable(file.errorString()));
  m_logFailed = true;
}
