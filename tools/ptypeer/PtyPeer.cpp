/*
 * Runs the far end of a pseudo-terminal on a thread of its own, matching incoming bytes against
 * scripted rules and writing timed replies. Run() loops over one ppoll() that wakes for incoming
 * bytes, for the next due chunk or for a byte in the wake pipe. Bytes read go through Match(),
 * which hands replies to Queue(), and then to the receiver; the loop afterwards writes what has
 * come due. Callers on other threads change the shared rules, queue and records under m_mutex, and
 * Send(), Hangup() and the destructor call Wake() so the loop looks again.
 */
#include "tools/ptypeer/PtyPeer.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <cerrno>
#include <chrono>
#include <stdexcept>
#include <utility>

namespace {

// Bounds the bytes kept for a pattern that may be split over several reads.
constexpr qsizetype kUnmatchedKept = 65536;

// Setting -1 makes a second call harmless: after a hangup the destructor closes the same
// descriptors again.
void CloseFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

}  // namespace

TPtyPeer::TPtyPeer() {
  char name[256] = {};
  if (openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0) throw std::runtime_error("openpty failed");
  m_slavePath = QString::fromLocal8Bit(name);
  // Raw both ways: no echo, no line editing, no translation of CR and LF.
  termios t{};
  if (tcgetattr(m_slave, &t) == 0) {
    cfmakeraw(&t);
    tcsetattr(m_slave, TCSANOW, &t);
  }
  // With a non-blocking master, a full line returns EAGAIN, so WriteAll() can still notice a stop
  // or hangup.
  fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
  if (pipe(m_wake) != 0) {
    CloseFd(m_master);
    CloseFd(m_slave);
    throw std::runtime_error("pipe failed");
  }
  // Run() drains this end until read() finds nothing more; a blocking read would hang there.
  fcntl(m_wake[0], F_SETFL, fcntl(m_wake[0], F_GETFL) | O_NONBLOCK);
  m_thread = std::thread([this] { Run(); });
}

// The thread must be joined before the descriptors are closed, because it polls, reads and writes
// them without the lock.
TPtyPeer::~TPtyPeer() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stop = true;
  }
  Wake();
  m_thread.join();
  CloseFd(m_master);
  CloseFd(m_slave);
  CloseFd(m_wake[0]);
  CloseFd(m_wake[1]);
}

qint64 TPtyPeer::NowUs() const {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

// Time on the line in microseconds: 96 bytes of 10 bits at 9600 baud take 96 * 10 * 1000000 / 9600
// = 100000. An unpaced line takes 0.
qint64 TPtyPeer::LineUs(qsizetype bytes) const {
  return m_baud > 0 ? static_cast<qint64>(bytes) * m_bitsPerByte * 1000000 / m_baud : 0;
}

void TPtyPeer::SetReceiver(std::function<void(const QByteArray&)> receiver) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_receiver = std::move(receiver);
}

void TPtyPeer::SetBaud(int baud, int bitsPerByte) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_baud = baud > 0 ? baud : 0;
  m_bitsPerByte = bitsPerByte > 0 ? bitsPerByte : 10;
}

int TPtyPeer::Baud() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_baud;
}

void TPtyPeer::Wake() {
  const char c = 1;
  [[maybe_unused]] const ssize_t n = ::write(m_wake[1], &c, 1);
}

void TPtyPeer::Answer(const QByteArray& pattern, const QByteArray& reply, int times) {
  Answer(pattern, std::vector<TChunk>{{reply, 0}}, times);
}

void TPtyPeer::Answer(const QByteArray& pattern, std::vector<TChunk> reply, int times) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_rules.push_back({pattern, std::move(reply), times});
  // Bytes that came before the rule may hold its pattern already.
  Match(QByteArray());
}

void TPtyPeer::ClearScript() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_rules.clear();
  m_unmatched.clear();
}

void TPtyPeer::Send(const QByteArray& bytes, int delayMs) {
  Send(std::vector<TChunk>{{bytes, delayMs}});
}

void TPtyPeer::Send(std::vector<TChunk> chunks) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    Queue(chunks);
  }
  Wake();
}

// Each chunk is due when its last byte would have arrived, so delay and line time add up. Two
// 96-byte chunks at 9600 baud and 10 bits, the second delayed 50 ms, queued on an idle line at
// time 0, are due at 100000 and 250000.
void TPtyPeer::Queue(const std::vector<TChunk>& chunks) {
  const qint64 now = NowUs();
  qint64 due = m_out.empty() ? now : std::max(now, m_lastDueUs);
  if (m_baud > 0) due = std::max(due, m_rxFreeUs);
  for (const TChunk& c : chunks) {
    due += c.DelayMs > 0 ? static_cast<qint64>(c.DelayMs) * 1000 : 0;
    due += LineUs(c.Bytes.size());
    m_out.push_back({c.Bytes, due});
  }
  m_lastDueUs = due;
}

// Repeats until no rule fits, as one read can hold several patterns. With "abcd" and rules for
// "cd" and "ab", "ab" at 0 wins and is removed, then "cd" matches, so replies queue in the order
// the patterns arrived.
void TPtyPeer::Match(const QByteArray& bytes) {
  m_unmatched += bytes;
  for (;;) {
    int best = -1;
    qsizetype bestAt = -1;
    for (int i = 0; i < static_cast<int>(m_rules.size()); ++i) {
      const TRule& r = m_rules[i];
      // An empty pattern would be found at 0 without using up bytes, and the loop would not end.
      if (r.Remaining == 0 || r.Pattern.isEmpty()) continue;
      const qsizetype at = m_unmatched.indexOf(r.Pattern);
      if (at >= 0 && (best < 0 || at < bestAt)) {
        best = i;
        bestAt = at;
      }
    }
    if (best < 0) break;
    TRule& rule = m_rules[best];
    m_unmatched.remove(0, bestAt + rule.Pattern.size());
    // A negative count is left alone and so does not run out.
    if (rule.Remaining > 0) --rule.Remaining;
    Queue(rule.Reply);
  }
  if (m_unmatched.size() > kUnmatchedKept) m_unmatched.remove(0, m_unmatched.size() - kUnmatchedKept);
}

bool TPtyPeer::WriteAll(const QByteArray& bytes) {
  qsizetype done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(m_master, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
    if (n > 0) {
      done += n;
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
    pollfd p{m_master, POLLOUT, 0};
    ::poll(&p, 1, 10);
    // Stop and hangup are checked after each failed attempt, so a line nobody reads cannot hold up
    // the thread.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_stop || m_hangupRequested) return false;
  }
  return true;
}

void TPtyPeer::Run() {
  char buffer[4096];
  for (;;) {
    // Until the next chunk is due, to the microsecond: a paced line must not
    // add a millisecond of its own to every answer.
    timespec timeout{};
    bool wait = true;
    {
      std::unique_lock<std::mutex> lock(m_mutex);
      if (m_stop) return;
      // The thread closes the pair itself, so no descriptor disappears while it is polling or
      // writing. From then on it polls just the wake pipe.
      if (m_hangupRequested) {
        CloseFd(m_master);
        CloseFd(m_slave);
        m_out.clear();
        m_isHungUp = true;
        m_hangupRequested = false;
        m_hungUp.notify_all();
      }
      if (!m_out.empty()) {
        const qint64 us = std::max<qint64>(0, m_out.front().DueUs - NowUs());
        timeout.tv_sec = static_cast<time_t>(us / 1000000);
        timeout.tv_nsec = static_cast<long>(us % 1000000) * 1000;
        wait = false;
      }
    }
    pollfd fds[2] = {{m_wake[0], POLLIN, 0}, {m_master, POLLIN, 0}};
    const int count = m_master >= 0 ? 2 : 1;
    const int ready = ::ppoll(fds, count, wait ? nullptr : &timeout, nullptr);
    if (ready < 0 && errno != EINTR) return;
    if (fds[0].revents & POLLIN)
      while (::read(m_wake[0], buffer, sizeof buffer) > 0) {
      }
    if (count == 2 && (fds[1].revents & POLLIN)) {
      const ssize_t n = ::read(m_master, buffer, sizeof buffer);
      if (n > 0) {
        const QByteArray bytes(buffer, n);
        std::function<void(const QByteArray&)> receiver;
        {
          std::lock_guard<std::mutex> lock(m_mutex);
          m_crossings.push_back({true, bytes});
          m_received += bytes;
          // The pty delivers at once, so this works out when the bytes would have arrived at the
          // set rate. It must precede Match(), whose replies start no earlier.
          if (m_baud > 0) m_rxFreeUs = std::max(NowUs(), m_rxFreeUs) + LineUs(bytes.size());
          Match(bytes);
          // Copied so that it runs without the lock: a receiver that calls Send() would otherwise
          // deadlock on m_mutex.
          receiver = m_receiver;
        }
        if (receiver) receiver(bytes);
      }
    } else if (count == 2 && (fds[1].revents & (POLLHUP | POLLERR))) {
      // The peer keeps the slave open, so this is only a passing state; do not spin.
      ::usleep(2000);
    }
    for (;;) {
      QByteArray due;
      {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stop || m_master < 0 || m_out.empty() || m_out.front().DueUs > NowUs()) break;
        due = m_out.front().Bytes;
      }
      // The chunk stays at the front of the queue while it is written, so Sending() and
      // WaitUntilSent() still count it. A failed write drops it unrecorded.
      const bool written = WriteAll(due);
      std::lock_guard<std::mutex> lock(m_mutex);
      if (!m_out.empty()) m_out.pop_front();
      if (written) {
        m_crossings.push_back({false, due});
        m_sent += due;
      }
    }
  }
}

std::vector<TPtyPeer::TCrossing> TPtyPeer::Crossings() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_crossings;
}

QByteArray TPtyPeer::Received() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_received;
}

QByteArray TPtyPeer::Sent() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_sent;
}

void TPtyPeer::ClearRecord() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_crossings.clear();
  m_received.clear();
  m_sent.clear();
}

void TPtyPeer::Pump(int milliseconds) {
  if (!QCoreApplication::instance()) {
    ::usleep(static_cast<useconds_t>(milliseconds) * 1000);
    return;
  }
  QEventLoop loop;
  QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
  loop.exec();
}

// Looks before testing the deadline, so a timeout of 0 still checks once. Overlapping occurrences
// count: "aa" is found twice in "aaa".
bool TPtyPeer::WaitForReceived(const QByteArray& pattern, int timeoutMs, int count) const {
  const QDeadlineTimer deadline(timeoutMs);
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      if (m_received.count(pattern) >= count) return true;
    }
    if (deadline.hasExpired()) return false;
    Pump(2);
  }
}

bool TPtyPeer::Sending() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return !m_out.empty();
}

bool TPtyPeer::WaitUntilSent(int timeoutMs) const {
  const QDeadlineTimer deadline(timeoutMs);
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      if (m_out.empty()) return true;
    }
    if (deadline.hasExpired()) return false;
    Pump(2);
  }
}

// Blocks until the thread has closed both ends; a later call returns at once. It must not be
// called from the receiver, which runs on the thread being waited for.
void TPtyPeer::Hangup() {
  std::unique_lock<std::mutex> lock(m_mutex);
  if (m_isHungUp) return;
  m_hangupRequested = true;
  lock.unlock();
  Wake();
  lock.lock();
  m_hungUp.wait(lock, [this] { return m_isHungUp || m_stop; });
}
