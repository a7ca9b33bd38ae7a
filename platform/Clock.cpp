/*
 * Reads the time from one process-wide clock pointer, or from the system's local time while it is
 * null; scoped guards swap that pointer and must end in reverse order of their start.
 */
#include "platform/Clock.h"

namespace {

class TSystemClock : public TClock {
public:
  QDateTime Now() const override { return QDateTime::currentDateTime(); }
};

const TClock*& InstalledClock() {
  static const TClock* clock = nullptr;
  return clock;
}

}  // namespace

const TClock& CurrentClock() {
  static const TSystemClock system;
  return InstalledClock() ? *InstalledClock() : system;
}

QDateTime ClockNow() {
  return CurrentClock().Now();
}

QDate ClockToday() {
  return CurrentClock().Now().date();
}

TScopedClock::TScopedClock(const TClock& clock) : m_previous(InstalledClock()) {
  InstalledClock() = &clock;
}

TScopedClock::~TScopedClock() {
  InstalledClock() = m_previous;
}
