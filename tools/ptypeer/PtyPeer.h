#pragma once

#include <QByteArray>
#include <QString>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// The far end of a pseudo-terminal pair, for tests of everything that talks
// over a serial line: the code under test opens SlavePath() as its serial
// device; the peer, on a thread of its own, answers byte patterns with scripted
// bytes and records every byte that crossed in either direction.
//
// Script rules are looked for in the bytes received since the last answered
// pattern; the rule whose pattern occurs first wins (the earlier rule on a tie)
// and those bytes up to the end of the pattern are used up. A reply is a list
// of chunks, each written after its delay; replies and Send() queue behind one
// another, so a reply split into chunks with delays arrives in separate reads,
// and a long delay is a register that stalls.
class TPtyPeer {
public:
  struct TChunk {
    QByteArray Bytes;
    int DelayMs = 0;  // before this chunk, counted from the one before it
  };
  struct TCrossing {
    bool FromPort;  // written by the code under test (else by the peer)
    QByteArray Bytes;
  };

  // Raises std::runtime_error when no pseudo-terminal can be had.
  TPtyPeer();
  ~TPtyPeer();
  TPtyPeer(const TPtyPeer&) = delete;
  TPtyPeer& operator=(const TPtyPeer&) = delete;

  const QString& SlavePath() const { return m_slavePath; }

  // A peer that speaks a protocol of its own (a simulated register) gets
  // every chunk it reads, on the peer's thread, after the script rules have
  // seen it; it answers with Send().
  void SetReceiver(std::function<void(const QByteArray& bytes)> receiver);
  // Paces the line as a real one at this rate would (0 for none), a byte
  // taking BitsPerByte bits (a start bit, 8 data bits, a parity bit if any
  // and a stop bit): what the peer writes leaves no sooner than its bytes
  // take on the line, and no answer starts before the bytes it answers have
  // all arrived.
  void SetBaud(int baud, int bitsPerByte = 10);
  int Baud() const;

  // Answers every occurrence of pattern (times: how often at most; -1 always).
  void Answer(const QByteArray& pattern, const QByteArray& reply, int times = -1);
  void Answer(const QByteArray& pattern, std::vector<TChunk> reply, int times = -1);
  // Takes the pattern and answers nothing (a register that ignores it).
  void Ignore(const QByteArray& pattern, int times = -1) { Answer(pattern, std::vector<TChunk>{}, times); }
  void ClearScript();

  void Send(const QByteArray& bytes, int delayMs = 0);
  void Send(std::vector<TChunk> chunks);

  // Every chunk as it was read or written, in order.
  std::vector<TCrossing> Crossings() const;
  QByteArray Received() const;  // all bytes from the code under test
  QByteArray Sent() const;      // all bytes the peer wrote
  void ClearRecord();

  // Wait, pumping the Qt event loop of the calling thread, until the received
  // bytes hold pattern count times / until every queued chunk is written.
  bool WaitForReceived(const QByteArray& pattern, int timeoutMs = 3000, int count = 1) const;
  bool WaitUntilSent(int timeoutMs = 3000) const;
  // True while queued bytes wait to be written.
  bool Sending() const;

  // Closes the pair's far end: the serial device goes away under the code
  // under test. Nothing is answered or recorded afterwards.
  void Hangup();

  // Pumps the Qt event loop of the calling thread for the given time.
  static void Pump(int milliseconds);

private:
  struct TRule {
    QByteArray Pattern;
    std::vector<TChunk> Reply;
    int Remaining;
  };
  struct TPending {
    QByteArray Bytes;
    qint64 DueUs;
  };

  void Run();
  void Wake();
  void Match(const QByteArray& bytes);            // under m_mutex
  void Queue(const std::vector<TChunk>& chunks);  // under m_mutex
  bool WriteAll(const QByteArray& bytes);
  qint64 NowUs() const;
  qint64 LineUs(qsizetype bytes) const;  // under m_mutex

  int m_master = -1;
  int m_slave = -1;
  int m_wake[2] = {-1, -1};
  QString m_slavePath;

  mutable std::mutex m_mutex;
  std::condition_variable m_hungUp;
  std::vector<TRule> m_rules;
  QByteArray m_unmatched;
  std::deque<TPending> m_out;
  qint64 m_lastDueUs = 0;
  qint64 m_rxFreeUs = 0;  // when the bytes read so far have all arrived on a paced line
  int m_baud = 0;
  int m_bitsPerByte = 10;
  std::function<void(const QByteArray&)> m_receiver;
  std::vector<TCrossing> m_crossings;
  QByteArray m_received;
  QByteArray m_sent;
  bool m_stop = false;
  bool m_hangupRequested = false;
  bool m_isHungUp = false;
  std::thread m_thread;
};
