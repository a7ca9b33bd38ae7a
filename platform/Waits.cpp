/*
 * Pauses the caller by plain sleep or by running events until a deadline. The busy-flag wait
 * repeats a short sleep and an event pump until the flag clears or its rounds run out. Handlers
 * run inside the pumping waits, so state the caller relies on may differ afterwards.
 */
#include "platform/Waits.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QRandomGenerator>
#include <QThread>
#include <QTimer>

void ProcessMessages() {
  if (!QCoreApplication::instance()) return;
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void WaitWithMessages(int milliseconds) {
  if (!QCoreApplication::instance() || QThread::currentThread() != QCoreApplication::instance()->thread()) {
    SleepWithoutMessages(milliseconds);
    return;
  }
  const QDeadlineTimer deadline(milliseconds > 0 ? milliseconds : 0, Qt::PreciseTimer);
  // A wait of 0 skips the loop below, so this call alone still runs what is pending.
  ProcessMessages();
  // The loop sleeps in the event dispatcher until an event or the timer comes.
  // A timer may fire a hair early, hence the loop on the deadline.
  while (!deadline.hasExpired()) {
    QEventLoop loop;
    bool timedOut = false;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
      timedOut = true;
      loop.quit();
    });
    timer.start(static_cast<int>(qMax<qint64>(1, deadline.remainingTime())));
    loop.exec();
    // Returning without the timer means the application is quitting.
    if (!timedOut) return;
  }
}

void SleepWithoutMessages(int milliseconds) {
  if (milliseconds > 0) QThread::msleep(static_cast<unsigned long>(milliseconds));
}

void DelayTicks(int ticks, bool processMessages) {
  // For example, 3 ticks give 165 ms; a negative count gives 0.
  const int milliseconds = ticks > 0 ? ticks * kTickMs : 0;
  if (processMessages)
    WaitWithMessages(milliseconds);
  else
    SleepWithoutMessages(milliseconds);
}

void RandomPauseWithMessages() {
  SleepWithoutMessages(static_cast<int>(QRandomGenerator::global()->bounded(10)));
  ProcessMessages();
}

// The flag is a reference, read anew each round, because a handler run by the pause may clear it.
// With maxRounds 0, a set flag returns false without any pause.
bool WaitWhileBusy(const bool& flag, int maxRounds) {
  for (int round = 0; flag; ++round) {
    if (maxRounds >= 0 && round >= maxRounds) return false;
    RandomPauseWithMessages();
  }
  return true;
}

TBusyFlagHold::TBusyFlagHold(bool& flag, int maxRounds) : m_flag(flag), m_gaveUp(!WaitWhileBusy(flag, maxRounds)) {
  m_flag = true;
}
