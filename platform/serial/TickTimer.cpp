#include "platform/serial/TickTimer.h"

#include <QPointer>
#include <QTimer>
#include <QtDebug>

TTickTimer::TTickTimer() : m_timer(std::make_unique<QTimer>()) {
  // Never early: a protocol's time-out must not cut an answer short.
  m_timer->setTimerType(Qt::PreciseTimer);
  m_timer->setInterval(m_interval);
  QObject::connect(m_timer.get(), &QTimer::timeout, m_timer.get(), [this] { Fire(); });
}

TTickTimer::~TTickTimer() = default;

void TTickTimer::SetInterval(int milliseconds) {
  m_interval = milliseconds > 0 ? milliseconds : 1;
  m_timer->setInterval(m_interval);  // restarts a running QTimer
}

void TTickTimer::SetEnabled(bool on) {
  if (on == m_timer->isActive()) return;
  if (on)
    m_timer->start(m_interval);
  else
    m_timer->stop();
}

bool TTickTimer::Enabled() const {
  return m_timer->isActive();
}

void TTickTimer::Start() {
  m_timer->start(m_interval);
}

void TTickTimer::Fire() {
  if (!OnTimer) return;
  // The handler may destroy this timer (a session ending frees its link
  // module), so nothing of it is touched once the handler has started.
  QPointer<QTimer> alive(m_timer.get());
  auto handler = OnTimer;
  auto onException = OnException;
  try {
    handler();
  } catch (const std::exception& e) {
    if (alive && onException)
      onException(e);
    else
      qWarning("Timer handler failed: %s", e.what());
  }
}
