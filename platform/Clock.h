#pragma once

#include <QDateTime>

// The time of day as the schedules and the calendar see it. Everything that
// plans or counts down reads the time here, so a test can run a night's
// schedule on a clock it moves by hand.
class TClock {
public:
  virtual ~TClock() = default;
  // Local date and time.
  virtual QDateTime Now() const = 0;
};

// The clock in force: the system's local time unless a test installed another.
const TClock& CurrentClock();

// Shorthands of CurrentClock().Now().
QDateTime ClockNow();
QDate ClockToday();

// Installs a clock for a scope and puts the previous one back at its end.
class TScopedClock {
public:
  explicit TScopedClock(const TClock& clock);
  ~TScopedClock();
  TScopedClock(const TScopedClock&) = delete;
  TScopedClock& operator=(const TScopedClock&) = delete;

private:
  const TClock* m_previous;
};

// A clock that stands where it is set and moves only when told: the tests'.
class TManualClock : public TClock {
public:
  explicit TManualClock(QDateTime now) : m_now(std::move(now)) {}
  QDateTime Now() const override { return m_now; }
  void Set(const QDateTime& now) { m_now = now; }
  void Advance(qint64 seconds) { m_now = m_now.addSecs(seconds); }
  void AdvanceMs(qint64 ms) { m_now = m_now.addMSecs(ms); }

private:
  QDateTime m_now;
};
