#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "platform/Exception.h"
#include "platform/serial/PortJournal.h"

class QSerialPort;
class QTimer;
class TDataPacket;

// Faults of the line layer. The session tells an already-open port or modem
// device ("Device Busy", a wait and a new try) from every other fault, so that
// one has a class of its own.
TW_EXCEPTION_CLASS(ESerialError, Exception)
TW_EXCEPTION_CLASS(EPortAlreadyOpen, ESerialError)
TW_EXCEPTION_CLASS(EPortNotOpen, ESerialError)
TW_EXCEPTION_CLASS(EPortWriteError, ESerialError)

// Line-error codes as the session window logs them.
enum TLineError : int {
  leUndefined = 0,
  leBufferOverrun = 1,
  leUartOverrun = 2,
  leParity = 3,
  leFraming = 4,
  leCts = 5,
  leDsr = 6,
  leRlsd = 7,
  leXmitQueueFull = 8,
};

// "Buffer overrun", "UART overrun", "parity", "framing", "CTS", "DSR", "RLSD",
// "Xmit Queue full"; "Undefined" for any other code.
QString LineErrorText(int code);

// The line errors the driver counted between two readings of its counters
// (frame, overrun, parity, break and buffer-overrun counts, in that order), in
// the order a session logs them; a break comes as code 0 with the break flag.
struct TLineCounts {
  int Frame = 0, Overrun = 0, Parity = 0, Break = 0, BufferOverrun = 0;
};
struct TLineErrorEvent {
  int Code;
  bool LineBreak;
  bool operator==(const TLineErrorEvent&) const = default;
};
std::vector<TLineErrorEvent> LineErrorsBetween(const TLineCounts& before, const TLineCounts& now);

enum class TParity { None, Odd, Even, Mark, Space };

// Rts: the PC holds RTS up and sends regardless of CTS (the registers' cables
// need not carry CTS; the port reads into memory at once, so it never has to
// drop RTS). RtsCts: full hardware handshake. XonXoff: software handshake.
enum class TFlowControl { None, Rts, RtsCts, XonXoff };

// A serial port of the user-interface thread, over QSerialPort.
//
// The device is a path ("/dev/ttyS0") or a COM number that a resolver turns
// into one. Line settings may be set before or after Open(); the port keeps
// what was asked for, and an open port takes each at once (a pseudo-terminal
// takes no parity or data bits: there the request is kept and not applied).
//
// Received bytes are offered to the data packets bound to the port (see
// TDataPacket): at any moment at most one packet collects; bytes that no
// packet takes wait in the input buffer, where BytesWaiting() counts them and
// Read() takes them. Packet events, line errors and data notices all come on
// the user-interface thread in the order the bytes arrived, and a handler may
// pump messages, enable and disable packets or destroy the port.
class TComPort : public QObject {
  Q_OBJECT

public:
  using TComResolver = std::function<QString(int comNumber)>;

  static constexpr int kDefaultInputBufferSize = 6000;
  static constexpr int kDefaultOutputBufferSize = 8192;
  static constexpr int kDefaultLogSize = 131000;
  static constexpr int kDefaultTraceSize = 131000;

  explicit TComPort(QObject* parent = nullptr);
  ~TComPort() override;

  // Device. A COM number is used only when no path is set.
  void SetDevicePath(const QString& path);
  const QString& DevicePath() const { return m_devicePath; }
  void SetComNumber(int comNumber);
  int ComNumber() const { return m_comNumber; }
  void SetComResolver(TComResolver resolver) { m_resolver = std::move(resolver); }
  // The resolver of every port without one of its own (the program's COM table).
  static void SetDefaultComResolver(TComResolver resolver);
  // The path Open() would use; raises ESerialError when there is none.
  QString ResolvedDevicePath() const;

  // Raises EPortAlreadyOpen when the device is open already, by another port
  // object of this program or by another program (the text names the
  // program when the device's lock file does), and ESerialError for any
  // other failure. Opening an open port does nothing.
  void Open();
  void Close();
  bool IsOpen() const;
  // The device the port has open, empty when closed.
  const QString& OpenDevice() const { return m_openDevice; }
  // The port as the user knows it, for messages: its device ("/dev/ttyS0"),
  // the one it had open last when closed, with the COM number it was chosen
  // by ("/dev/ttyS0 (COM1)"); "COM1" when no device was found for it yet.
  QString Name() const;
  // The device went away under the open port (a USB adapter pulled, the far
  // end of a pseudo-terminal closed); cleared when the port opens again.
  bool DeviceLost() const { return m_deviceLost; }
  bool IsPseudoTerminal() const { return m_isPty; }

  // Line settings; bad values raise ESerialError.
  void SetBaudRate(qint32 baud);
  qint32 BaudRate() const { return m_baud; }
  void SetDataBits(int bits);  // 5 to 8
  int DataBits() const { return m_dataBits; }
  void SetParity(TParity parity);
  TParity Parity() const { return m_parity; }
  void SetStopBits(int bits);  // 1 or 2
  int StopBits() const { return m_stopBits; }
  void SetFlowControl(TFlowControl flow);
  TFlowControl FlowControl() const { return m_flow; }

  // Output. Bytes go to the driver at once, so a pause after a write is a
  // pause on the line. Raises EPortNotOpen on a closed port and EPortWriteError
  // when the driver refuses the bytes or the output buffer is full.
  void Write(const QByteArray& bytes);
  // Text is sent as ANSI (Windows code page 1252); a character the code page
  // cannot hold raises EPortWriteError.
  void WriteText(const QString& text);
  void SetOutputBufferSize(int bytes) { m_outputBufferSize = bytes; }
  qint64 BytesToWrite() const;

  // Input. BytesWaiting() counts every byte received and not yet handed out:
  // those waiting in the input buffer, the part of a packet being collected,
  // and those the driver holds.
  qint64 BytesWaiting() const;
  QByteArray Read(qint64 maxBytes);
  QByteArray ReadAll() { return Read(-1); }
  void FlushInBuffer();
  // Bytes that nobody takes are dropped oldest first beyond this size, with a
  // "Buffer overrun" line error.
  void SetInputBufferSize(int bytes) { m_inputBufferSize = bytes; }
  int InputBufferSize() const { return m_inputBufferSize; }

  // Modem lines; false when the port is closed or the device has none
  // (pseudo-terminals).
  bool CTS() const;
  bool DSR() const;
  bool DCD() const;
  void SetDTR(bool on);
  void SetBreak(bool on);

  // Trace ("APRO.TRC": the bytes both ways and the link's own entries) and log
  // ("APRO.LOG": the same with the port's events). Both are off until
  // enabled; their files are named by the caller.
  TPortJournal& Trace() { return m_trace; }
  TPortJournal& Log() { return m_log; }
  // An entry of the caller; the trace takes it only while the port is open.
  void AddTraceEntry(const QString& text);
  void AddLogEntry(const QString& text);
  void DumpTrace();
  void DumpLog();

  // Exceptions raised by packet handlers and by the listeners of the signals
  // below come here (the event loop must not see them); without a handler
  // they are written to the warning output.
  std::function<void(const std::exception&)> OnHandlerException;

  // Reports a line error as if the driver had; the driver's counters are read
  // every tick while the port is open.
  void ReportLineError(int code, bool lineBreak);
  // Takes bytes as if the driver had delivered them: they are matched against
  // the packets from the next turn of the event loop on.
  void Receive(const QByteArray& bytes);

signals:
  void LineError(int code, bool lineBreak);
  // Bytes wait that no packet took; count is BytesWaiting().
  void DataAvailable(qint64 count);
  // After Close(), and when the device went away (lost is then true).
  void Closed(bool lost);
  // Bytes left for the line, and bytes came in (the status lights).
  void DataSent(qint64 count);
  void DataReceived(qint64 count);

private:
  friend class TDataPacket;

  void Bind(TDataPacket* packet);
  void Unbind(TDataPacket* packet);
  void PacketEnabled(TDataPacket* packet);
  // The packet also watches the bytes not yet taken by any packet.
  void PacketEnabledBehindLast(TDataPacket* packet);
  void PacketDisabled(TDataPacket* packet);
  void PacketTimedOut(TDataPacket* packet);

  void ApplyAll();
  void ApplyBaud();
  void ApplyDataBits();
  void ApplyParity();
  void ApplyStopBits();
  void ApplyFlow();
  void Refused(const QString& what);

  void OnReadyRead();
  void OnError(int error);
  void PollLineCounts();
  void PostDispatch();
  void Dispatch();
  bool Step();
  void Complete(TDataPacket* packet);
  void TakeUpTo(qint64 offset);
  void CheckOverrun();
  void Lost();
  QString JournalDevice() const;
  qint64 EndOffset() const { return m_inBase + m_in.size(); }
  char ByteAt(qint64 offset) const { return m_in.at(offset - m_inBase); }
  void HandlerFailed(const std::exception& e);
  void CloseDevice(bool lost);

  std::unique_ptr<QSerialPort> m_port;
  std::unique_ptr<QTimer> m_linePoll;
  QString m_devicePath;
  int m_comNumber = 0;
  TComResolver m_resolver;
  QString m_openDevice;
  QString m_openKey;
  QString m_lastDevice;
  bool m_deviceLost = false;
  bool m_isPty = false;
  bool m_lostPending = false;

  qint32 m_baud = 9600;
  int m_dataBits = 8;
  TParity m_parity = TParity::None;
  int m_stopBits = 1;
  TFlowControl m_flow = TFlowControl::None;
  int m_inputBufferSize = kDefaultInputBufferSize;
  int m_outputBufferSize = kDefaultOutputBufferSize;

  // The received stream, by offsets counted from the opening of the port:
  // m_in holds the bytes from m_inBase on; everything before m_taken has been
  // handed out or dropped; m_candidate is where the next packet start is
  // looked for; m_scanned is how far the collecting packet has read.
  QByteArray m_in;
  qint64 m_inBase = 0;
  qint64 m_taken = 0;
  qint64 m_candidate = 0;
  qint64 m_scanned = 0;
  qint64 m_noticedUpTo = 0;
  TDataPacket* m_collecting = nullptr;
  std::vector<TDataPacket*> m_packets;
  bool m_dispatchPosted = false;
  bool m_overrunReported = false;
  bool m_linePollOk = false;
  TLineCounts m_lineCounts;

  TPortJournal m_trace{QStringLiteral("port trace"), kDefaultTraceSize};
  TPortJournal m_log{QStringLiteral("port log"), kDefaultLogSize};
};
