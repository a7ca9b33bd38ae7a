#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <exception>
#include <functional>
#include <memory>

class QTimer;
class TComPort;

// A data packet on a serial port: it watches the bytes that arrive while it is
// enabled for its start (a start string, a start pattern in which some bytes
// stand for any byte, or any one byte), collects until its
// end condition holds and hands the whole packet, start and end included, to
// OnPacket. Then it is disabled: a packet never re-arms itself, the protocol
// enables the packets it expects next.
//
// End conditions:
// - None: the start string alone is the packet.
// - String: up to the first end string after the start string, and then a
//   given number of further bytes (ETX and one check byte, say).
// - DleEtx: up to the first DLE ETX whose DLE is not the second half of a
//   doubled DLE, and one more byte (the check byte of DLE-escaped frames).
// - Size: a fixed number of bytes, the start included.
//
// Several packets may be enabled on one port. A byte that arrived before a
// packet was enabled is never part of its start. When starts of several
// packets begin at the same byte the longest start wins, so a packet that
// starts on any byte yields to one whose start string is arriving; among equal
// starts the packet bound first wins. While a packet collects, the bytes are
// its own. The time-out runs from the start: a packet not complete within it
// is dropped (its bytes are lost), disabled and reported to OnTimeout.
class TDataPacket {
public:
  enum class TEnd { None, String, DleEtx, Size };

  static constexpr char kDle = 0x10;
  static constexpr char kEtx = 0x03;

  explicit TDataPacket(QString name = {});
  ~TDataPacket();
  TDataPacket(const TDataPacket&) = delete;
  TDataPacket& operator=(const TDataPacket&) = delete;

  const QString& Name() const { return m_name; }

  // Binding to another port (or to none) abandons a packet being collected.
  void SetComPort(TComPort* port);
  TComPort* ComPort() const { return m_port; }

  void SetStartString(const QByteArray& start);
  // A start in which every byte equal to AnyByte matches whatever byte comes
  // in its place: "\xD9\x06\xDF?" is D9 06 DF and one more byte. The
  // pattern's length counts as the start's length when starts compete.
  void SetStartPattern(const QByteArray& pattern, char anyByte = '?');
  void SetStartAnyByte();
  const QByteArray& StartString() const { return m_start; }
  // Whether the start byte at Index matches any byte.
  bool StartByteIsAny(qsizetype index) const { return index < m_anyAt.size() && m_anyAt.at(index); }
  bool StartsOnAnyByte() const { return m_anyStart; }

  void SetEndNone();
  void SetEndString(const QByteArray& end, int trailingBytes = 0);
  void SetEndDleEtx();
  void SetPacketSize(int size);
  TEnd End() const { return m_end; }
  const QByteArray& EndString() const { return m_endString; }
  int TrailingBytes() const { return m_trailing; }
  int PacketSize() const { return m_size; }

  // In ticks of 55 ms; 0 for none.
  void SetTimeout(int ticks);
  int Timeout() const { return m_timeoutTicks; }

  // Letters of the start and end strings match either case (ASCII only).
  void SetIgnoreCase(bool on) { m_ignoreCase = on; }
  bool IgnoreCase() const { return m_ignoreCase; }

  // Enabling a packet that is enabled changes nothing (a packet being
  // collected goes on). Enabling one without a start raises ESerialError.
  // Disabling drops a packet being collected without an event.
  void SetEnabled(bool on);
  void Enable() { SetEnabled(true); }
  void Disable() { SetEnabled(false); }
  // Enables the packet for the bytes that came in behind the last packet the
  // port handed out as well, not only for those still to come: a peer that
  // sends two frames back to back (it took an acknowledgement meant for the
  // first for that of the second) must not lose the second while the handler
  // of the first ran. An enabled packet is left as it is.
  void EnableBehindLast();
  bool Enabled() const { return m_enabled; }
  bool Collecting() const { return m_collecting; }
  // The bytes collected so far, or the last packet once complete.
  const QByteArray& Data() const { return m_data; }

  std::function<void(const QByteArray& packet)> OnPacket;
  std::function<void()> OnTimeout;

private:
  friend class TComPort;

  // How the bytes from a candidate start compare with the start: no match, a
  // match still short of bytes, or a full match of this many bytes.
  int StartMatch(const char* bytes, qsizetype available, bool* pending) const;
  void BeginCollecting(const QByteArray& start);
  // Takes one byte; true when the packet is complete with it.
  bool TakeByte(char byte);
  bool CompleteNow() const;
  void StopCollecting();
  bool SameByte(char a, char b) const;

  QString m_name;
  TComPort* m_port = nullptr;
  QByteArray m_start;
  QList<bool> m_anyAt;  // the start bytes that match any byte
  bool m_anyStart = false;
  TEnd m_end = TEnd::None;
  QByteArray m_endString;
  int m_trailing = 0;
  int m_size = 0;
  int m_timeoutTicks = 0;
  bool m_ignoreCase = false;
  bool m_enabled = false;
  qint64 m_watchFrom = 0;

  bool m_collecting = false;
  QByteArray m_data;
  qsizetype m_startLength = 0;
  qsizetype m_endFoundAt = -1;  // length of the data when its end mark was complete
  bool m_dlePending = false;
  std::unique_ptr<QTimer> m_timer;
};
