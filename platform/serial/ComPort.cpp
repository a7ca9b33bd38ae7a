/*
 * Runs a serial device through QSerialPort and cuts the received bytes into packets. Receive
 * appends bytes to m_in and queues Dispatch, which calls Step until nothing more can be decided;
 * Complete then hands a finished packet to its handler, and bytes no packet took stay for Read.
 * Positions such as m_taken, m_candidate and m_scanned are offsets in the whole stream, with
 * m_inBase the offset of the first byte in m_in. A vanished device goes from OnError through a
 * queued Lost to CloseDevice. Handlers may delete the port, so a QPointer is checked after they
 * run.
 */
#include "platform/serial/ComPort.h"

#include <linux/serial.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QSysInfo>
#include <QPointer>
#include <QSerialPort>
#include <QTimer>
#include <QtDebug>
#include <algorithm>
#include <mutex>
#include <set>

#include "platform/Ansi.h"
#include "platform/Waits.h"
#include "platform/serial/DataPacket.h"

namespace {

// The devices that port objects of this program hold open, by canonical path,
// so a second open fails with a clear "already open" whatever path it used.
std::mutex& OpenDevicesMutex() {
  static std::mutex m;
  return m;
}
std::set<QString>& OpenDevices() {
  // Callers hold OpenDevicesMutex() while they look at or change this set.
  static std::set<QString> s;
  return s;
}

TComPort::TComResolver& DefaultResolver() {
  // Handed out by reference and looked up at the moment a COM number is resolved, so a new default
  // also reaches ports that exist already.
  static TComPort::TComResolver r;
  return r;
}

QString DeviceKey(const QString& path) {
  const QFileInfo info(path);
  // Follows symbolic links, so a link to a device and the device itself share one key. The result
  // is empty for a path that does not exist, and the absolute path stands in.
  const QString canonical = info.canonicalFilePath();
  return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

// UNIX 98 pseudo-terminal slaves have majors 136 to 143.
bool IsPtyHandle(int fd) {
  struct stat st {};
  // st_rdev names a driver only for a device node, so other kinds of file are ruled out before its
  // major number is read.
  if (fd < 0 || fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode)) return false;
  const unsigned maj = major(st.st_rdev);
  return maj >= 136 && maj <= 143;
}

// A device that is gone shows it on poll: hung up, in error, or no longer
// a device at all. One that shows none of these is still there.
bool DeviceHungUp(int fd) {
  // poll() ignores a negative descriptor and reports no events for it, which would look like a
  // device still present.
  if (fd < 0) return true;
  pollfd p{fd, POLLIN, 0};
  // The zero time-out makes this a snapshot that does not block. Hang-up and error flags are
  // reported even though only POLLIN was asked for.
  if (poll(&p, 1, 0) < 0) return true;
  return (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

bool ReadCounts(int fd, TLineCounts* counts) {
  serial_icounter_struct ic{};
  // Drivers without these counters refuse the call; *counts is then left as it was, and callers do
  // without polling.
  if (fd < 0 || ioctl(fd, TIOCGICOUNT, &ic) != 0) return false;
  *counts = {ic.frame, ic.overrun, ic.parity, ic.brk, ic.buf_overrun};
  return true;
}

constexpr qint64 kCompactAfter = 4096;

// A modem line reads as up only when the port could read the lines at all.
bool LineIsUp(QSerialPort& port, QSerialPort::PinoutSignal line) {
  const QSerialPort::PinoutSignals s = port.pinoutSignals();
  // An empty set of signals may mean that the lines are down or that reading them failed; the
  // error code tells the two apart.
  const bool failed = port.error() != QSerialPort::NoError;
  port.clearError();
  return !failed && (s & line);
}

// The lock file the serial port layer takes for Path ("LCK..ttyS0" in the
// first usable lock folder), where the holder of a device writes its process
// id, program name and host; empty when there is none.
QString LockFileOf(const QString& path) {
  const QStringList folders = {QStringLiteral("/var/lock"),         QStringLiteral("/etc/locks"),
                               QStringLiteral("/var/spool/locks"),  QStringLiteral("/var/spool/uucp"),
                               QStringLiteral("/tmp"),              QStringLiteral("/var/tmp"),
                               QStringLiteral("/var/lock/lockdev"), QStringLiteral("/run/lock"),
                               QStandardPaths::writableLocation(QStandardPaths::TempLocation)};
  const bool located = path.startsWith(QLatin1Char('/')) || path.startsWith(QLatin1StringView("./")) ||
                       path.startsWith(QLatin1StringView("../"));
  // Drops the five characters of "/dev/" and flattens what is left: "/dev/ttyS0" gives "ttyS0" and
  // "/dev/pts/3" gives "pts_3".
  QString name = located ? path.mid(5) : path;
  name.replace(QLatin1Char('/'), QLatin1Char('_'));
  for (const QString& folder : folders) {
    const QString file = folder + QStringLiteral("/LCK..") + name;
    const QFileInfo info(folder);
    // A folder that is readable but not writable still counts when the lock file is already in it.
    // The first match wins, so the order of the list matters.
    if (info.isReadable() && (QFile::exists(file) || info.isWritable())) return file;
  }
  return QString();
}

// "another program" and, as the device's lock file names it, which one.
QString HolderOf(const QString& path) {
  QString holder = QStringLiteral("another program");
  const QString lockFile = LockFileOf(path);
  qint64 pid = 0;
  QString host, program;
  // Constructing a QLockFile takes no lock, so asking leaves the holder's file alone. Without a
  // usable process id the general wording is returned.
  if (lockFile.isEmpty() || !QLockFile(lockFile).getLockInfo(&pid, &host, &program) || pid <= 0) return holder;
  holder += QStringLiteral(", ") + (program.isEmpty() ? QStringLiteral("a program") : program) +
            QStringLiteral(" (process %1").arg(pid);
  // The host is named only when it is another machine, as in "another program, minicom (process
  // 812 on lab2)".
  if (!host.isEmpty() && host != QSysInfo::machineHostName()) holder += QStringLiteral(" on ") + host;
  return holder + QLatin1Char(')');
}

}  // namespace

QString LineErrorText(int code) {
  switch (code) {
    case leBufferOverrun:
      return QStringLiteral("Buffer overrun");
    case leUartOverrun:
      return QStringLiteral("UART overrun");
    case leParity:
      return QStringLiteral("parity");
    case leFraming:
      return QStringLiteral("framing");
    case leCts:
      return QStringLiteral("CTS");
    case leDsr:
      return QStringLiteral("DSR");
    case leRlsd:
      return QStringLiteral("RLSD");
    case leXmitQueueFull:
      return QStringLiteral("Xmit Queue full");
    default:
      return QStringLiteral("Undefined");
  }
}

std::vector<TLineErrorEvent> LineErrorsBetween(const TLineCounts& before, const TLineCounts& now) {
  // One event per kind, however far its counter rose: parity going from 2 to 5 gives a single
  // leParity. A counter that stayed equal or fell gives none. A break has no code of its own and
  // travels as leUndefined with the flag set.
  std::vector<TLineErrorEvent> events;
  if (now.BufferOverrun > before.BufferOverrun) events.push_back({leBufferOverrun, false});
  if (now.Overrun > before.Overrun) events.push_back({leUartOverrun, false});
  if (now.Parity > before.Parity) events.push_back({leParity, false});
  if (now.Frame > before.Frame) events.push_back({leFraming, false});
  if (now.Break > before.Break) events.push_back({leUndefined, true});
  return events;
}

TComPort::TComPort(QObject* parent)
    : QObject(parent), m_port(std::make_unique<QSerialPort>()), m_linePoll(std::make_unique<QTimer>()) {
  connect(m_port.get(), &QSerialPort::readyRead, this, &TComPort::OnReadyRead);
  connect(m_port.get(), &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) { OnError(e); });
  // The timer is only prepared here; Open starts it once the device has shown that it can report
  // counters.
  m_linePoll->setInterval(kTickMs);
  connect(m_linePoll.get(), &QTimer::timeout, this, &TComPort::PollLineCounts);
}

TComPort::~TComPort() {
  // Packets are not owned and may outlive the port, so their back pointers are cleared before it
  // goes.
  for (TDataPacket* p : m_packets) {
    p->StopCollecting();
    p->m_port = nullptr;
  }
  m_packets.clear();
  m_collecting = nullptr;
  // Closes by hand instead of through CloseDevice, so no Closed signal leaves an object that is
  // being destroyed. The key must still go, or the device would count as open for the rest of the
  // run.
  if (IsOpen()) {
    m_linePoll->stop();
    m_port->close();
    std::lock_guard<std::mutex> lock(OpenDevicesMutex());
    OpenDevices().erase(m_openKey);
  }
}

// ---- device -------------------------------------------------------------

void TComPort::SetDevicePath(const QString& path) {
  // Takes effect at the next Open; a device already open stays in use.
  m_devicePath = path;
}

void TComPort::SetComNumber(int comNumber) {
  // 0 is accepted and means that no COM number is chosen; ResolvedDevicePath then needs a device
  // path.
  if (comNumber < 0) throw ESerialError(QStringLiteral("COM number %1 is not valid").arg(comNumber));
  m_comNumber = comNumber;
}

void TComPort::SetDefaultComResolver(TComResolver resolver) {
  DefaultResolver() = std::move(resolver);
}

QString TComPort::ResolvedDevicePath() const {
  // An explicit path wins over the COM number. For a number, the port's own resolver comes before
  // the shared default.
  if (!m_devicePath.isEmpty()) return m_devicePath;
  if (m_comNumber <= 0) throw ESerialError(QStringLiteral("No serial device has been chosen"));
  const TComResolver& resolver = m_resolver ? m_resolver : DefaultResolver();
  const QString path = resolver ? resolver(m_comNumber) : QString();
  if (path.isEmpty()) throw ESerialError(QStringLiteral("No serial device is set up for COM%1").arg(m_comNumber));
  return path;
}

bool TComPort::IsOpen() const {
  return m_port->isOpen();
}

void TComPort::Open() {
  if (IsOpen()) return;
  const QString path = ResolvedDevicePath();
  const QString key = DeviceKey(path);
  {
    std::lock_guard<std::mutex> lock(OpenDevicesMutex());
    if (OpenDevices().count(key))
      throw EPortAlreadyOpen(QStringLiteral("Serial port %1 is already open in this program").arg(Name()));
  }
  m_port->setPortName(path);
  m_port->clearError();
  if (!m_port->open(QIODevice::ReadWrite)) {
    const QSerialPort::SerialPortError error = m_port->error();
    // Error and text are copied first because clearError() resets both.
    const QString reason = m_port->errorString();
    m_port->clearError();
    // A device we may use but cannot get is held by another program.
    const QByteArray native = QFile::encodeName(path);
    if ((error == QSerialPort::PermissionError || error == QSerialPort::OpenError) &&
        access(native.constData(), R_OK | W_OK) == 0)
      throw EPortAlreadyOpen(QStringLiteral("Serial port %1 is in use by %2").arg(Name(), HolderOf(path)));
    throw ESerialError(QStringLiteral("Cannot open serial port %1: %2").arg(Name(), reason));
  }
  {
    std::lock_guard<std::mutex> lock(OpenDevicesMutex());
    // Entered after the device has opened, so a failed open leaves no key behind to block the next
    // try.
    OpenDevices().insert(key);
  }
  m_openKey = key;
  m_openDevice = path;
  m_deviceLost = false;
  // Must be known before ApplyAll, because Refused decides by it whether a rejected setting is
  // fatal.
  m_isPty = IsPtyHandle(m_port->handle());
  m_lostPending = false;
  m_log.AddEntry(QStringLiteral("Open ") + path);
  try {
    ApplyAll();
  } catch (...) {
    // A device that refuses a setting is not left half configured: it is closed, its key is
    // released and Closed is emitted before the caller gets the original exception.
    CloseDevice(false);
    throw;
  }
  // This first reading is the baseline, so errors counted before the port was opened are not
  // reported as new.
  m_linePollOk = ReadCounts(m_port->handle(), &m_lineCounts);
  if (m_linePollOk) m_linePoll->start();
}

void TComPort::Close() {
  if (IsOpen()) CloseDevice(false);
}

void TComPort::CloseDevice(bool lost) {
  m_linePoll->stop();
  m_log.AddEntry(lost ? QStringLiteral("Device lost") : QStringLiteral("Close"));
  // Needs the port still open, since it also empties the driver's input queue; a packet being
  // collected is dropped with it.
  FlushInBuffer();
  m_port->close();
  m_port->clearError();
  {
    std::lock_guard<std::mutex> lock(OpenDevicesMutex());
    OpenDevices().erase(m_openKey);
  }
  // Kept so that Name and the journals can still name the device after the close.
  m_lastDevice = m_openDevice;
  m_deviceLost = lost;
  m_openKey.clear();
  m_openDevice.clear();
  m_isPty = false;
  QPointer<TComPort> self(this);
  try {
    // Comes last, when the fields already describe a closed port, so a handler may open it again
    // or delete it.
    emit Closed(lost);
  } catch (const std::exception& e) {
    if (self) HandlerFailed(e);
  }
}

void TComPort::Lost() {
  // Cleared first, so that a later error can queue a new check.
  m_lostPending = false;
  // The port may have been closed between the error and this queued call.
  if (!IsOpen()) return;
  if (!DeviceHungUp(m_port->handle())) {
    // The read found nothing: what it was told of was flushed between the
    // notice and the read. The device is still there; a read starts its
    // notices again.
    m_log.AddEntry(QStringLiteral("Empty read"));
    m_port->clearError();
    Receive(m_port->readAll());
    return;
  }
  QPointer<TComPort> self(this);
  CloseDevice(true);
  // The link hears of it as a line error, so an exchange in progress fails at
  // once instead of waiting out its time-outs.
  if (self) ReportLineError(leUndefined, false);
}

void TComPort::OnError(int error) {
  if (error != QSerialPort::ResourceError && error != QSerialPort::ReadError) return;
  // A vanished device reports its read error over and over; close it once,
  // outside the port's own notification.
  if (m_lostPending || !IsOpen()) return;
  m_lostPending = true;
  // The call is tied to this object, so Qt drops it if the port is deleted before it runs.
  QMetaObject::invokeMethod(this, &TComPort::Lost, Qt::QueuedConnection);
}

// ---- line settings ------------------------------------------------------

void TComPort::SetBaudRate(qint32 baud) {
  if (baud <= 0) throw ESerialError(QStringLiteral("Baud rate %1 is not valid").arg(baud));
  // The setters store the value and then apply it. On a closed port the applying step returns at
  // once, and Open sends the stored values through ApplyAll.
  m_baud = baud;
  ApplyBaud();
}

void TComPort::SetDataBits(int bits) {
  if (bits < 5 || bits > 8) throw ESerialError(QStringLiteral("%1 data bits are not valid").arg(bits));
  m_dataBits = bits;
  ApplyDataBits();
}

void TComPort::SetParity(TParity parity) {
  m_parity = parity;
  ApplyParity();
}

void TComPort::SetStopBits(int bits) {
  if (bits != 1 && bits != 2) throw ESerialError(QStringLiteral("%1 stop bits are not valid").arg(bits));
  m_stopBits = bits;
  ApplyStopBits();
}

void TComPort::SetFlowControl(TFlowControl flow) {
  m_flow = flow;
  ApplyFlow();
}

void TComPort::ApplyAll() {
  ApplyBaud();
  ApplyDataBits();
  ApplyParity();
  ApplyStopBits();
  ApplyFlow();
}

void TComPort::Refused(const QString& what) {
  // Called straight after the failed setter, while errorString() still describes that failure.
  const QString reason = m_port->errorString();
  m_port->clearError();
  // Pseudo-terminals have no real line, so a refused setting is noted in the log and the remaining
  // ones are still tried; on other devices the exception ends the sequence.
  if (m_isPty) {
    m_log.AddEntry(QStringLiteral("Not applied on a pseudo-terminal: ") + what);
    return;
  }
  throw ESerialError(QStringLiteral("Cannot set %1 on serial port %2: %3").arg(what, m_openDevice, reason));
}

void TComPort::ApplyBaud() {
  if (!IsOpen()) return;
  m_log.AddEntry(QStringLiteral("Baud rate %1").arg(m_baud));
  if (!m_port->setBaudRate(m_baud)) Refused(QStringLiteral("baud rate %1").arg(m_baud));
}

void TComPort::ApplyDataBits() {
  if (!IsOpen()) return;
  m_log.AddEntry(QStringLiteral("Data bits %1").arg(m_dataBits));
  // The cast holds because the enum values are the bit counts themselves and SetDataBits lets only
  // 5 to 8 through.
  if (!m_port->setDataBits(static_cast<QSerialPort::DataBits>(m_dataBits)))
    Refused(QStringLiteral("%1 data bits").arg(m_dataBits));
}

void TComPort::ApplyParity() {
  if (!IsOpen()) return;
  QSerialPort::Parity p = QSerialPort::NoParity;
  QString name = QStringLiteral("no");
  switch (m_parity) {
    case TParity::None:
      break;
    case TParity::Odd:
      p = QSerialPort::OddParity;
      name = QStringLiteral("odd");
      break;
    case TParity::Even:
      p = QSerialPort::EvenParity;
      name = QStringLiteral("even");
      break;
    case TParity::Mark:
      p = QSerialPort::MarkParity;
      name = QStringLiteral("mark");
      break;
    case TParity::Space:
      p = QSerialPort::SpaceParity;
      name = QStringLiteral("space");
      break;
  }
  m_log.AddEntry(QStringLiteral("Parity ") + name);
  if (!m_port->setParity(p)) Refused(name + QStringLiteral(" parity"));
}

void TComPort::ApplyStopBits() {
  if (!IsOpen()) return;
  m_log.AddEntry(QStringLiteral("Stop bits %1").arg(m_stopBits));
  if (!m_port->setStopBits(m_stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop))
    Refused(QStringLiteral("%1 stop bits").arg(m_stopBits));
}

void TComPort::ApplyFlow() {
  if (!IsOpen()) return;
  QSerialPort::FlowControl f = QSerialPort::NoFlowControl;
  if (m_flow == TFlowControl::RtsCts) f = QSerialPort::HardwareControl;
  if (m_flow == TFlowControl::XonXoff) f = QSerialPort::SoftwareControl;
  m_log.AddEntry(QStringLiteral("Flow control %1").arg(static_cast<int>(m_flow)));
  if (!m_port->setFlowControl(f)) Refused(QStringLiteral("flow control"));
  // With TFlowControl::Rts the driver does no flow control and RTS is simply raised. It has to
  // follow setFlowControl, since QSerialPort refuses manual RTS under hardware control.
  if (m_flow == TFlowControl::Rts && !m_port->setRequestToSend(true)) Refused(QStringLiteral("RTS"));
}

// ---- output -------------------------------------------------------------

void TComPort::Write(const QByteArray& bytes) {
  if (!IsOpen())
    throw EPortNotOpen(QStringLiteral("Serial port %1 is not open").arg(Name()) +
                       (m_deviceLost ? QStringLiteral(": its device went away") : QString()));
  if (bytes.isEmpty()) return;
  // Counts what QSerialPort still holds, and refuses the block whole, not in part: with a limit of
  // 4096 and 4000 bytes pending, 100 more give 4100 and throw.
  if (m_port->bytesToWrite() + bytes.size() > m_outputBufferSize)
    throw EPortWriteError(QStringLiteral("The output buffer of serial port %1 is full").arg(m_openDevice));
  // Clears older errors, so that the code read after the write belongs to this write.
  m_port->clearError();
  const qint64 written = m_port->write(bytes);
  // Pushes the bytes towards the driver now, without waiting for the event loop; a failure in
  // doing so shows in error() below.
  if (written == bytes.size()) m_port->flush();
  const QSerialPort::SerialPortError error = m_port->error();
  if (written != bytes.size() || error == QSerialPort::WriteError || error == QSerialPort::ResourceError ||
      error == QSerialPort::NotOpenError) {
    const QString reason = m_port->errorString();
    throw EPortWriteError(QStringLiteral("Cannot write to serial port %1: %2").arg(m_openDevice, reason));
  }
  // Reached only when the write was accepted in full, so the journals hold no bytes of a failed
  // write.
  m_trace.AddOut(bytes);
  m_log.AddOut(bytes);
  emit DataSent(bytes.size());
}

void TComPort::WriteText(const QString& text) {
  QByteArray bytes;
  try {
    // The whole text is encoded before a byte goes out, so one bad character sends nothing. The
    // encoding error is turned into EPortWriteError, the type Write itself throws.
    bytes = Ansi::Encode(text, QStringLiteral("serial port ") + m_openDevice);
  } catch (const EAnsiError& e) {
    throw EPortWriteError(e.Message());
  }
  Write(bytes);
}

qint64 TComPort::BytesToWrite() const {
  return IsOpen() ? m_port->bytesToWrite() : 0;
}

// ---- input --------------------------------------------------------------

qint64 TComPort::BytesWaiting() const {
  // Adds up four places: bytes held in m_in, bytes already given to a collecting packet,
  // QSerialPort's buffer and the driver's queue. Read returns only from the first, so it can give
  // fewer than this.
  qint64 n = EndOffset() - m_taken;
  if (m_collecting) n += m_collecting->m_data.size();
  if (IsOpen()) {
    n += m_port->bytesAvailable();
    int driver = 0;
    if (ioctl(m_port->handle(), FIONREAD, &driver) == 0 && driver > 0) n += driver;
  }
  return n;
}

QByteArray TComPort::Read(qint64 maxBytes) {
  const qint64 waiting = EndOffset() - m_taken;
  // A negative maxBytes means everything held. With m_inBase 100, m_taken 110 and 20 bytes
  // waiting, Read(5) copies from index 10 and moves m_taken to 115.
  const qint64 n = (maxBytes < 0 || maxBytes > waiting) ? waiting : maxBytes;
  const QByteArray out = m_in.mid(m_taken - m_inBase, n);
  TakeUpTo(m_taken + n);
  // The search positions must not fall behind m_taken, because the bytes before it may be gone
  // from m_in.
  m_candidate = std::max(m_candidate, m_taken);
  m_scanned = std::max(m_scanned, m_taken);
  return out;
}

void TComPort::FlushInBuffer() {
  if (m_collecting) {
    TDataPacket* p = m_collecting;
    m_collecting = nullptr;
    p->StopCollecting();
    p->m_data.clear();
  }
  if (IsOpen()) {
    // Appended and then taken, not just thrown away, so the stream offsets move on past these
    // bytes.
    m_in.append(m_port->readAll());
    m_port->clear(QSerialPort::Input);
  }
  TakeUpTo(EndOffset());
  m_candidate = m_scanned = m_taken;
  m_noticedUpTo = EndOffset();
  m_overrunReported = false;
}

void TComPort::TakeUpTo(qint64 offset) {
  m_taken = std::max(m_taken, offset);
  // Taken bytes are removed lazily, as shifting the buffer for each byte would be slow. With 10000
  // bytes held, 4500 dead ones stay (9000 is not above 10000), while 5001 are cut and m_inBase
  // moves up. Pointers into m_in do not survive this call.
  const qint64 dead = m_taken - m_inBase;
  if (dead >= m_in.size()) {
    m_in.clear();
    m_inBase = m_taken;
  } else if (dead > kCompactAfter && dead * 2 > m_in.size()) {
    m_in.remove(0, dead);
    m_inBase = m_taken;
  }
}

void TComPort::OnReadyRead() {
  Receive(m_port->readAll());
}

void TComPort::Receive(const QByteArray& bytes) {
  if (bytes.isEmpty()) return;
  m_in.append(bytes);
  m_trace.AddIn(bytes);
  m_log.AddIn(bytes);
  // Queued before the signal, so matching does not depend on what the handlers do. No member is
  // touched after the emit.
  PostDispatch();
  emit DataReceived(bytes.size());
}

// Bytes are matched outside the port's own read notification, so handlers may
// pump messages and take further bytes in nested runs.
void TComPort::PostDispatch() {
  // A burst of notices shares one queued run. The flag is cleared before Dispatch starts, so bytes
  // that arrive while a handler pumps messages can queue another.
  if (m_dispatchPosted) return;
  m_dispatchPosted = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        m_dispatchPosted = false;
        Dispatch();
      },
      Qt::QueuedConnection);
}

void TComPort::Dispatch() {
  QPointer<TComPort> self(this);
  // Step returns true after running a handler, so the check in the loop body catches a port
  // deleted by it.
  while (Step())
    if (!self) return;
  CheckOverrun();
  if (!self) return;
  // Announces leftover bytes only when more have come since the last notice. The mark is moved
  // before the emit, so a nested run does not announce the same bytes again.
  if (!m_collecting && EndOffset() > m_taken && EndOffset() > m_noticedUpTo) {
    m_noticedUpTo = EndOffset();
    try {
      emit DataAvailable(BytesWaiting());
    } catch (const std::exception& e) {
      if (self) HandlerFailed(e);
    }
  }
}

// One unit of work on the received bytes: one byte to the collecting packet,
// or one decision about a packet start. A packet completed by it is handed to
// its handler before anything else happens. False when nothing can be done
// until more bytes come.
bool TComPort::Step() {
  if (m_collecting) {
    if (m_scanned >= EndOffset()) return false;
    // Read before TakeUpTo, which may empty m_in.
    const char byte = ByteAt(m_scanned);
    ++m_scanned;
    TakeUpTo(m_scanned);
    if (m_collecting->TakeByte(byte)) Complete(m_collecting);
    return true;
  }
  if (m_candidate < m_taken) m_candidate = m_taken;
  const qint64 available = EndOffset() - m_candidate;
  if (available <= 0) return false;
  const char* bytes = m_in.constData() + (m_candidate - m_inBase);
  TDataPacket* best = nullptr;
  int bestLength = 0;
  bool pending = false;
  for (TDataPacket* p : m_packets) {
    // A packet ignores starts that lie before the offset from which it watches, so old bytes
    // cannot answer a new request.
    if (!p->m_enabled || p->m_watchFrom > m_candidate) continue;
    bool morePending = false;
    const int length = p->StartMatch(bytes, available, &morePending);
    pending = pending || morePending;
    // The longest start wins. The comparison is strict, so between equal lengths the packet bound
    // first is kept, and a length of 0 is no match.
    if (length > bestLength) {
      best = p;
      bestLength = length;
    }
  }
  // A longer start may still be arriving: wait for it before a shorter one wins.
  if (pending) return false;
  if (!best) {
    // The byte is passed over but not taken: m_taken stays, so Read and PacketEnabledBehindLast
    // can still reach it.
    ++m_candidate;
    return true;
  }
  // Copied first, because bytes points into m_in and TakeUpTo may clear that. Passed-over bytes
  // before the start go too: with m_taken 50, a two-byte start at 53 moves it to 55.
  const QByteArray start(bytes, bestLength);
  TakeUpTo(m_candidate + bestLength);
  m_candidate = m_scanned = m_taken;
  m_collecting = best;
  best->BeginCollecting(start);
  if (best->CompleteNow()) Complete(best);
  return true;
}

void TComPort::Complete(TDataPacket* packet) {
  // Packets are one-shot: the data is copied and the packet disabled before its handler runs, so
  // the handler can enable it again or pump messages without meeting stale state.
  const QByteArray data = packet->m_data;
  packet->StopCollecting();
  packet->m_enabled = false;
  m_collecting = nullptr;
  m_candidate = m_scanned;
  m_log.AddEntry(QStringLiteral("Packet %1, %2 bytes").arg(packet->m_name).arg(data.size()));
  // A copy, so the handler may replace OnPacket or destroy the packet while it runs.
  const auto handler = packet->OnPacket;
  if (!handler) return;
  QPointer<TComPort> self(this);
  try {
    handler(data);
  } catch (const std::exception& e) {
    if (self)
      HandlerFailed(e);
    else
      qWarning("Data packet handler failed: %s", e.what());
  }
}

void TComPort::PacketTimedOut(TDataPacket* packet) {
  QPointer<TComPort> self(this);
  // Bytes that came in time still count.
  Dispatch();
  // That run may have completed the packet or deleted the port; in either case there is no
  // time-out left to report.
  if (!self || m_collecting != packet) return;
  packet->StopCollecting();
  packet->m_enabled = false;
  packet->m_data.clear();
  m_collecting = nullptr;
  m_candidate = m_scanned;
  m_log.AddEntry(QStringLiteral("Packet %1 timed out").arg(packet->m_name));
  const auto handler = packet->OnTimeout;
  if (handler) {
    try {
      handler();
    } catch (const std::exception& e) {
      if (self)
        HandlerFailed(e);
      else
        qWarning("Data packet time-out handler failed: %s", e.what());
    }
  }
  // The packet no longer holds the input, so bytes that follow can be matched against the other
  // packets.
  if (self) Dispatch();
}

void TComPort::CheckOverrun() {
  const qint64 waiting = EndOffset() - m_taken;
  if (waiting <= m_inputBufferSize) {
    if (waiting <= m_inputBufferSize / 2) m_overrunReported = false;
    return;
  }
  // Drops the oldest bytes: with a limit of 4096 and 5000 waiting, 904 go. It is reported once,
  // and again only after the backlog has been seen at 2048 or less, so a steady flood does not
  // repeat the error.
  TakeUpTo(EndOffset() - m_inputBufferSize);
  m_candidate = std::max(m_candidate, m_taken);
  if (m_overrunReported) return;
  m_overrunReported = true;
  ReportLineError(leBufferOverrun, false);
}

// ---- packets ------------------------------------------------------------

void TComPort::Bind(TDataPacket* packet) {
  // Stores a plain pointer, so a packet must be unbound before it is destroyed. The order of
  // binding settles ties in Step.
  m_packets.push_back(packet);
}

void TComPort::Unbind(TDataPacket* packet) {
  // Comes first, so that m_collecting does not go on pointing at a packet that is leaving.
  PacketDisabled(packet);
  m_packets.erase(std::remove(m_packets.begin(), m_packets.end(), packet), m_packets.end());
}

void TComPort::PacketEnabled(TDataPacket* packet) {
  // Bytes the driver holds arrived before the packet was enabled: take them
  // in first, so they are not mistaken for an answer to what comes next.
  if (IsOpen()) {
    int driver = 0;
    // A zero wait moves the driver's bytes into QSerialPort's buffer without blocking; the
    // time-out error it may leave is cleared next.
    if (ioctl(m_port->handle(), FIONREAD, &driver) == 0 && driver > 0) m_port->waitForReadyRead(0);
    m_port->clearError();
    if (m_port->bytesAvailable() > 0) OnReadyRead();
  }
  // Step skips this packet for starts before this offset.
  packet->m_watchFrom = EndOffset();
}

void TComPort::PacketEnabledBehindLast(TDataPacket* packet) {
  // Bytes passed over since the last packet was taken are still held: no
  // packet wanted them then, so looking at them again changes nothing for the
  // others.
  packet->m_watchFrom = m_taken;
  // Moves the search back to the first byte not taken: with m_taken 200 and m_candidate 230, a
  // start at 205 can now be found. Other packets keep their own m_watchFrom.
  if (!m_collecting && m_candidate > m_taken) m_candidate = m_scanned = m_taken;
  // The bytes are here already and no new arrival may follow, so the run has to be queued by hand.
  if (EndOffset() > m_candidate) PostDispatch();
}

void TComPort::PacketDisabled(TDataPacket* packet) {
  if (m_collecting == packet) {
    m_collecting = nullptr;
    packet->m_data.clear();
    // Bytes the packet had collected are lost; the search goes on behind them.
    m_candidate = m_scanned;
  }
  packet->StopCollecting();
  // A start that waited for this packet's longer start may now be decided.
  if (EndOffset() > m_candidate) PostDispatch();
}

// ---- modem lines, errors, journals ---------------------------------------

bool TComPort::CTS() const {
  return IsOpen() && LineIsUp(*m_port, QSerialPort::ClearToSendSignal);
}

bool TComPort::DSR() const {
  return IsOpen() && LineIsUp(*m_port, QSerialPort::DataSetReadySignal);
}

bool TComPort::DCD() const {
  return IsOpen() && LineIsUp(*m_port, QSerialPort::DataCarrierDetectSignal);
}

void TComPort::SetDTR(bool on) {
  if (!IsOpen()) return;
  m_log.AddEntry(on ? QStringLiteral("DTR on") : QStringLiteral("DTR off"));
  // A refusal is ignored and its error cleared, so it does not colour a later check. The state is
  // not stored, so Open does not restore it.
  if (!m_port->setDataTerminalReady(on)) m_port->clearError();
}

void TComPort::SetBreak(bool on) {
  if (!IsOpen()) return;
  m_log.AddEntry(on ? QStringLiteral("Break on") : QStringLiteral("Break off"));
  if (!m_port->setBreakEnabled(on)) m_port->clearError();
}

void TComPort::PollLineCounts() {
  TLineCounts now;
  if (!IsOpen() || !ReadCounts(m_port->handle(), &now)) {
    m_linePoll->stop();
    return;
  }
  const std::vector<TLineErrorEvent> events = LineErrorsBetween(m_lineCounts, now);
  // Stored before the events are reported, so a handler that pumps messages does not get the same
  // errors from a nested poll.
  m_lineCounts = now;
  QPointer<TComPort> self(this);
  for (const TLineErrorEvent& e : events) {
    if (!self) return;
    ReportLineError(e.Code, e.LineBreak);
  }
}

void TComPort::ReportLineError(int code, bool lineBreak) {
  m_log.AddEntry(lineBreak ? QStringLiteral("Line break") : QStringLiteral("Line error %1").arg(code));
  QPointer<TComPort> self(this);
  try {
    emit LineError(code, lineBreak);
  } catch (const std::exception& e) {
    if (self) HandlerFailed(e);
  }
}

void TComPort::HandlerFailed(const std::exception& e) {
  // Works on a copy and touches no member afterwards, so the handler may delete the port. If it
  // throws in turn, both failures go to qWarning.
  const auto handler = OnHandlerException;
  if (handler) {
    try {
      handler(e);
      return;
    } catch (const std::exception& again) {
      qWarning("Serial port exception handler failed: %s", again.what());
    }
  }
  qWarning("Serial port event handler failed: %s", e.what());
}

void TComPort::AddTraceEntry(const QString& text) {
  // The trace takes notes only while the port is open; AddLogEntry has no such condition.
  if (IsOpen()) m_trace.AddEntry(text);
}

void TComPort::AddLogEntry(const QString& text) {
  m_log.AddEntry(text);
}

QString TComPort::Name() const {
  QString device = m_openDevice.isEmpty() ? m_lastDevice : m_openDevice;
  // Without a COM number, or with an explicit path, the device name stands alone. Otherwise both
  // are shown, as in "/dev/ttyS0 (COM1)", or just "COM1" when no device is known.
  if (!m_devicePath.isEmpty() || m_comNumber <= 0) return device.isEmpty() ? m_devicePath : device;
  if (device.isEmpty()) {
    const TComResolver& resolver = m_resolver ? m_resolver : DefaultResolver();
    device = resolver ? resolver(m_comNumber) : QString();
  }
  const QString com = QStringLiteral("COM%1").arg(m_comNumber);
  return device.isEmpty() ? com : device + QStringLiteral(" (") + com + QLatin1Char(')');
}

QString TComPort::JournalDevice() const {
  // Unlike Name, this asks no resolver: a port that was never opened is filed under its path or
  // COM number.
  if (!m_openDevice.isEmpty()) return m_openDevice;
  if (!m_lastDevice.isEmpty()) return m_lastDevice;
  return m_devicePath.isEmpty() ? QStringLiteral("COM%1").arg(m_comNumber) : m_devicePath;
}

void TComPort::DumpTrace() {
  m_trace.Dump(JournalDevice());
}

void TComPort::DumpLog() {
  m_log.Dump(JournalDevice());
}
