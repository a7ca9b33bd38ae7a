/*
 * Recognises one framed message in a byte stream: it compares bytes with a start, collects from
 * there and decides after each byte whether the end condition holds. The setters describe the
 * frame, and enabling or binding is passed on to the port. The port, as a friend, can reach the
 * private matching and collecting methods. BeginCollecting() must come before TakeByte(), because
 * it resets the end-mark state that TakeByte() builds on.
 */
#include "platform/serial/DataPacket.h"

#include <QTimer>
#include <utility>

#include "platform/Waits.h"
#include "platform/serial/ComPort.h"

namespace {

// Changes A to Z only, whatever the locale, so binary bytes above 127 compare exactly.
char Lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

TDataPacket::TDataPacket(QString name) : m_name(std::move(name)), m_timer(std::make_unique<QTimer>()) {
  m_timer->setSingleShot(true);
  m_timer->setTimerType(Qt::PreciseTimer);
  // The timer is also the context object, so the connection ends with it and the captured pointer
  // is not used after the packet is gone.
  QObject::connect(m_timer.get(), &QTimer::timeout, m_timer.get(), [this] {
    if (m_port && m_collecting) m_port->PacketTimedOut(this);
  });
}

// Unbinds from the port, which refers to its packets by plain pointers.
TDataPacket::~TDataPacket() {
  SetComPort(nullptr);
}

// The enabled state survives the move: an enabled packet is announced to the new port once it is
// bound there.
void TDataPacket::SetComPort(TComPort* port) {
  if (port == m_port) return;
  if (m_port) m_port->Unbind(this);
  StopCollecting();
  m_port = port;
  if (m_port) {
    m_port->Bind(this);
    if (m_enabled) m_port->PacketEnabled(this);
  }
}

void TDataPacket::SetStartString(const QByteArray& start) {
  m_start = start;
  // Clears the marks of an earlier pattern, which would otherwise still let bytes of the new start
  // match anything.
  m_anyAt.clear();
  m_anyStart = false;
}

void TDataPacket::SetStartPattern(const QByteArray& pattern, char anyByte) {
  m_start = pattern;
  m_anyAt.clear();
  for (char c : pattern) m_anyAt.append(c == anyByte);
  m_anyStart = false;
}

void TDataPacket::SetStartAnyByte() {
  m_start.clear();
  m_anyAt.clear();
  m_anyStart = true;
}

void TDataPacket::SetEndNone() {
  m_end = TEnd::None;
}

void TDataPacket::SetEndString(const QByteArray& end, int trailingBytes) {
  // Both checks come before any assignment, so a refused call leaves the former end condition in
  // force.
  if (end.isEmpty()) throw ESerialError(QStringLiteral("Data packet %1: the end string is empty").arg(m_name));
  if (trailingBytes < 0) throw ESerialError(QStringLiteral("Data packet %1: negative trailing bytes").arg(m_name));
  m_end = TEnd::String;
  m_endString = end;
  m_trailing = trailingBytes;
}

void TDataPacket::SetEndDleEtx() {
  m_end = TEnd::DleEtx;
}

void TDataPacket::SetPacketSize(int size) {
  if (size < 1) throw ESerialError(QStringLiteral("Data packet %1: packet size %2").arg(m_name).arg(size));
  m_end = TEnd::Size;
  m_size = size;
}

void TDataPacket::SetTimeout(int ticks) {
  m_timeoutTicks = ticks > 0 ? ticks : 0;
}

// A missing start raises before the flag changes. Without a port the packet stops collecting by
// itself; with one, that is left to the port.
void TDataPacket::SetEnabled(bool on) {
  if (on == m_enabled) return;
  if (on && !m_anyStart && m_start.isEmpty())
    throw ESerialError(QStringLiteral("Data packet %1 has no start").arg(m_name));
  m_enabled = on;
  if (!m_port) {
    if (!on) StopCollecting();
    return;
  }
  if (on)
    m_port->PacketEnabled(this);
  else
    m_port->PacketDisabled(this);
}

void TDataPacket::EnableBehindLast() {
  if (m_enabled) return;
  SetEnabled(true);
  if (m_port) m_port->PacketEnabledBehindLast(this);
}

bool TDataPacket::SameByte(char a, char b) const {
  return m_ignoreCase ? Lower(a) == Lower(b) : a == b;
}

// With the start "ABC", the bytes "AB" return 0 with pending set, "AX" returns 0 without it, and
// "ABCD" returns 3.
int TDataPacket::StartMatch(const char* bytes, qsizetype available, bool* pending) const {
  *pending = false;
  if (available <= 0) return 0;
  if (m_anyStart) return 1;
  const qsizetype n = m_start.size();
  const qsizetype compare = available < n ? available : n;
  for (qsizetype i = 0; i < compare; ++i)
    if (!StartByteIsAny(i) && !SameByte(bytes[i], m_start.at(i))) return 0;
  if (available < n) {
    *pending = true;
    return 0;
  }
  return static_cast<int>(n);
}

void TDataPacket::BeginCollecting(const QByteArray& start) {
  m_collecting = true;
  m_data = start;
  m_startLength = start.size();
  m_endFoundAt = -1;
  m_dlePending = false;
  // Started once per packet and not restarted by later bytes, so it limits the whole packet, not
  // the gap between bytes.
  if (m_timeoutTicks > 0) m_timer->start(m_timeoutTicks * kTickMs);
}

// m_endFoundAt is a length: an end string completed at 10 bytes with one trailing byte makes the
// packet complete at 11.
bool TDataPacket::CompleteNow() const {
  switch (m_end) {
    case TEnd::None:
      return true;
    case TEnd::Size:
      return m_data.size() >= m_size;
    case TEnd::String:
    case TEnd::DleEtx:
      return m_endFoundAt >= 0 && m_data.size() >= m_endFoundAt + (m_end == TEnd::DleEtx ? 1 : m_trailing);
  }
  return true;
}

bool TDataPacket::TakeByte(char byte) {
  m_data.append(byte);
  // Once the end mark is found, further bytes are only counted; a check byte that looks like an
  // end mark does not move it.
  if (m_endFoundAt < 0) {
    if (m_end == TEnd::String) {
      const qsizetype n = m_endString.size();
      const qsizetype from = m_data.size() - n;
      // The end string must lie wholly behind the start, so bytes of the start cannot form part of
      // it.
      if (from >= m_startLength) {
        bool same = true;
        for (qsizetype i = 0; i < n && same; ++i) same = SameByte(m_data.at(from + i), m_endString.at(i));
        if (same) m_endFoundAt = m_data.size();
      }
    } else if (m_end == TEnd::DleEtx) {
      // After a DLE the next byte decides: a second DLE makes the pair one
      // data byte, ETX ends the frame, anything else is data.
      if (m_dlePending) {
        // In 10 10 10 03 the first two bytes pair up, the third opens a new DLE, and 03 ends the
        // frame; one more byte completes the packet.
        m_dlePending = false;
        if (byte == kEtx) m_endFoundAt = m_data.size();
      } else if (byte == kDle) {
        m_dlePending = true;
      }
    }
  }
  return CompleteNow();
}

// m_data is left alone, so Data() still returns the bytes after collecting stops.
void TDataPacket::StopCollecting() {
  m_timer->stop();
  m_collecting = false;
  m_dlePending = false;
  m_endFoundAt = -1;
}
