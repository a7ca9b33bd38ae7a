#pragma once

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>

#include "platform/serial/ComPort.h"

class QTimer;

TW_EXCEPTION_CLASS(EModemError, ESerialError)

// One modem the user can pick by name: a Hayes AT modem on a serial device.
struct TModemSettings {
  QString Name;
  QString DevicePath;
  qint32 BaudRate = 9600;
  // No echo, word answers, busy and dial-tone detection, hang up when DTR drops.
  QByteArray InitCommand = "ATE0V1X4&D2";
  QByteArray DialCommand = "ATDT";
  int InitTimeoutMs = 3000;
  int CallTimeoutMs = 60000;
};

// One report of call progress. First marks the first report of a call, Last
// the one after which no more come (connected, or given up).
struct TModemStatus {
  bool First = false;
  bool Last = false;
  int Message = 0;
  int State = 0;
  int Reason = 0;  // the attempt it belongs to
  QString Text;
};
Q_DECLARE_METATYPE(TModemStatus)

// The modem in place of the telephony device: dials a number on the serial
// port it is given, with a number of attempts and a wait between them, and
// hands the open port over once the call is connected.
//
// What the session learns, in order:
// - a modem that cannot be had: Dial() raises EPortAlreadyOpen when its port
//   is open already (the session shows "Device Busy" and waits);
// - a modem that never got going (its device will not open, it does not take
//   its set-up commands): CallFailed without any status before it;
// - call progress: CallStatus reports ("Dialing ...", "Phone Busy", "No
//   Carrier", "No Dial Tone", "No Answer", "Modem Error", the redial wait),
//   then either PortOpened and CallConnected, or, once the attempts are used
//   up, CallFailed;
// - PortClosed when a connected line closes (hang-up, lost carrier, device
//   gone, or CancelCall()).
// Listeners must not raise; they may pump messages and destroy the modem.
class TModemDevice : public QObject {
  Q_OBJECT

public:
  enum TMessage { msgCallState = 2, msgRedialWait = 32 };
  enum TCallState {
    csDialing = 1,
    csConnected,
    csPhoneBusy,
    csNoCarrier,
    csNoDialTone,
    csNoAnswer,
    csModemError,
    csRedialWait,
  };

  static constexpr const char* kLogFileName = "APROTAPI.HIS";

  // The port is the session's; the modem opens it for a call and leaves it
  // open once connected.
  explicit TModemDevice(TComPort& port, QObject* parent = nullptr);
  ~TModemDevice() override;

  void SetDevices(QList<TModemSettings> devices) { m_devices = std::move(devices); }
  const QList<TModemSettings>& Devices() const { return m_devices; }
  QStringList DeviceNames() const;
  // Raises EModemError for a name that is not in the list.
  void SelectDevice(const QString& name);
  const QString& SelectedDevice() const { return m_selected; }

  void SetMaxAttempts(int attempts) { m_maxAttempts = attempts > 0 ? attempts : 1; }
  int MaxAttempts() const { return m_maxAttempts; }
  void SetRetryWait(int seconds) { m_retryWaitMs = seconds > 0 ? seconds * 1000 : 0; }
  int RetryWait() const { return m_retryWaitMs / 1000; }

  // The dialable form of a stored dial string: spaces, dashes, dots and
  // brackets are dropped and letters of dial modifiers raised to capitals.
  // Raises EModemError for an empty string or any other character, which
  // would otherwise reach the modem as a command.
  static QString TranslateAddress(const QString& dialString);

  // Starts a call (see above). Raises EModemError without a chosen device,
  // during a call, or for a dial string TranslateAddress refuses.
  void Dial(const QString& dialString);
  // Ends the call in whatever phase it is and frees the device. True when the
  // device is free afterwards, which it always is.
  bool CancelCall();

  bool InCall() const { return m_phase != TPhase::Idle; }
  bool IsConnected() const { return m_phase == TPhase::Connected; }
  int Attempt() const { return m_attempt; }
  const QString& StatusText() const { return m_statusText; }

  // The modem log ("APROTAPI.HIS"): every command, answer and event, written
  // at once. An empty path detaches it.
  void SetLogFile(const QString& path) { m_logFile = path; }
  const QString& LogFile() const { return m_logFile; }

signals:
  void CallStatus(const TModemStatus& status);
  void PortOpened();
  void PortClosed();
  void CallConnected();
  void CallFailed();

private:
  enum class TPhase { Idle, Initialising, Dialing, RedialWait, Connected };

  const TModemSettings* Selected() const;
  void OnData();
  void OnTimer();
  void OnPortClosed();
  void HandleAnswer(const QByteArray& line);
  void StartAttempt();
  void AttemptEnded(int state, const QString& text);
  void GiveUp(const QString& why, bool notify);
  void Send(const QByteArray& command);
  void Report(const TModemStatus& status);
  void Log(const QString& text);
  template <typename Emit>
  void Notify(Emit emitter);

  TComPort& m_port;
  std::unique_ptr<QTimer> m_timer;
  QList<TModemSettings> m_devices;
  QString m_selected;
  int m_maxAttempts = 1;
  int m_retryWaitMs = 0;
  QString m_logFile;
  bool m_logFailed = false;

  TPhase m_phase = TPhase::Idle;
  QString m_address;
  int m_attempt = 0;
  bool m_reported = false;
  bool m_watchCarrier = false;
  QByteArray m_lastCommand;
  QByteArray m_lines;
  QString m_statusText;
};
