#pragma once

#include <exception>
#include <functional>
#include <memory>

#include "platform/Waits.h"

class QTimer;

// A repeating timer of the user-interface thread, of the resolution the line
// layer works in (intervals are whole milliseconds; ticks of 55 ms convert
// through SetIntervalTicks). It fires every Interval() milliseconds while
// enabled, like the block timer of a link module: a handler that wants one
// shot disables it.
class TTickTimer {
public:
  TTickTimer();
  ~TTickTimer();
  TTickTimer(const TTickTimer&) = delete;
  TTickTimer& operator=(const TTickTimer&) = delete;

  // A new interval takes effect at once: an enabled timer starts counting it
  // afresh. Zero or less is taken as 1 ms.
  void SetInterval(int milliseconds);
  void SetIntervalTicks(int ticks) { SetInterval(ticks * kTickMs); }
  int Interval() const { return m_interval; }

  // Enabling an enabled timer changes nothing; Start() restarts the count.
  void SetEnabled(bool on);
  bool Enabled() const;
  void Start();
  void Stop() { SetEnabled(false); }

  std::function<void()> OnTimer;
  // An exception of OnTimer goes here; without a handler it is written to the
  // warning output. It never reaches the event loop.
  std::function<void(const std::exception&)> OnException;

private:
  void Fire();

  std::unique_ptr<QTimer> m_timer;
  int m_interval = 1000;
};
