/*
 * Checks TTickTimer on a live event loop: repeating, stopping from its own handler, restarting,
 * passing on a handler's exception and being destroyed inside a tick.
 */
#include <QElapsedTimer>
#include <memory>

#include "SerialTestSupport.h"
#include "platform/serial/TickTimer.h"

namespace {

TEST(TickTimer, RepeatsWhileEnabledAndStartCountsAfresh) {
  TTickTimer timer;
  int fired = 0;
  timer.SetInterval(10);
  timer.OnTimer = [&] {
    if (++fired == 3) timer.Stop();
  };
  timer.SetEnabled(true);
  ASSERT_TRUE(WaitUntil([&] { return fired == 3; }));
  // Five more intervals pass, so a tick after the Stop would show.
  TPtyPeer::Pump(50);
  EXPECT_EQ(fired, 3);
  EXPECT_FALSE(timer.Enabled());

  // Restarted before it is due, it fires a whole interval after the restart.
  fired = 0;
  timer.SetIntervalTicks(4);
  EXPECT_EQ(timer.Interval(), 4 * kTickMs);
  QElapsedTimer clock;
  clock.start();
  timer.Start();
  // Uses up half of the four ticks; without a fresh count the timer would fire two ticks after the
  // restart.
  TPtyPeer::Pump(2 * kTickMs);
  timer.Start();
  const qint64 restarted = clock.elapsed();
  ASSERT_TRUE(WaitUntil([&] { return fired == 1; }));
  EXPECT_GE(clock.elapsed() - restarted, 4 * kTickMs - 5);
}

TEST(TickTimer, AHandlersExceptionGoesToItsHandlerAndTheTimerMayDieInItsOwnTick) {
  TTickTimer timer;
  QString caught;
  timer.SetInterval(5);
  timer.OnTimer = [] { throw ESerialError("block timer"); };
  timer.OnException = [&](const std::exception& e) {
    caught = QString::fromUtf8(e.what());
    timer.Stop();
  };
  timer.Start();
  ASSERT_TRUE(WaitUntil([&] { return !caught.isEmpty(); }));
  EXPECT_EQ(caught, "block timer");

  auto owned = std::make_unique<TTickTimer>();
  owned->SetInterval(5);
  // Destroys the timer together with the handler being run, so the tick must touch neither
  // afterwards.
  owned->OnTimer = [&] { owned.reset(); };
  owned->Start();
  ASSERT_TRUE(WaitUntil([&] { return !owned; }));
}

}  // namespace
