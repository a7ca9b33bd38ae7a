/*
 * Checks the waiting helpers by setting zero or short single-shot timers and looking at whether
 * their callbacks ran. Waits that pump messages must let them run, while waits without messages
 * must hold them back until ProcessMessages. The busy-flag tests use such timers as the other
 * party that frees the flag.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTimer>
#include <stdexcept>

#include "platform/Waits.h"

namespace {

TEST(Waits, ProcessMessagesRunsWhatIsPending) {
  bool ran = false;
  QTimer::singleShot(0, [&] { ran = true; });
  ProcessMessages();
  EXPECT_TRUE(ran);
}

TEST(Waits, APumpingWaitLetsTimersRunAndLastsItsTime) {
  int fired = 0;
  QTimer::singleShot(0, [&] { ++fired; });
  QTimer::singleShot(10, [&] { ++fired; });
  QElapsedTimer clock;
  clock.start();
  WaitWithMessages(40);
  EXPECT_GE(clock.elapsed(), 40);
  EXPECT_EQ(fired, 2);

  bool tick = false;
  QTimer::singleShot(0, [&] { tick = true; });
  DelayTicks(1, true);
  EXPECT_TRUE(tick);
}

TEST(Waits, APauseWithoutMessagesLetsNothingRun) {
  bool ran = false;
  QTimer::singleShot(0, [&] { ran = true; });
  QElapsedTimer clock;
  clock.start();
  DelayTicks(1, false);
  EXPECT_GE(clock.elapsed(), kTickMs);
  EXPECT_FALSE(ran);
  SleepWithoutMessages(5);
  EXPECT_FALSE(ran);
  ProcessMessages();
  EXPECT_TRUE(ran);
}

TEST(Waits, ABusyFlagIsWaitedForWhileMessagesRun) {
  bool busy = true;
  QTimer::singleShot(15, [&] { busy = false; });
  EXPECT_TRUE(WaitWhileBusy(busy));
  EXPECT_FALSE(busy);

  busy = true;
  // No timer is pending to clear the flag, so the three rounds run out and the flag is left set.
  EXPECT_FALSE(WaitWhileBusy(busy, 3)) << "gives up after its rounds";
  EXPECT_TRUE(busy);
}

TEST(Waits, AHeldBusyFlagIsClearedAlsoWhenTheWorkFails) {
  bool busy = false;
  try {
    TBusyFlagHold hold(busy);
    EXPECT_TRUE(busy);
    EXPECT_FALSE(hold.GaveUp());
    // The throw unwinds the hold before the handler runs, so the flag is already cleared after the
    // catch.
    throw std::runtime_error("storage failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_FALSE(busy);

  busy = true;
  {
    // After two rounds in vain the hold goes on with the flag set, and its end clears the flag
    // even so.
    TBusyFlagHold hold(busy, 2);
    EXPECT_TRUE(hold.GaveUp());
    EXPECT_TRUE(busy);
  }
  EXPECT_FALSE(busy);

  busy = true;
  QTimer::singleShot(5, [&] { busy = false; });
  {
    TBusyFlagHold hold(busy);
    EXPECT_FALSE(hold.GaveUp());
    EXPECT_TRUE(busy);
  }
  EXPECT_FALSE(busy);
}

}  // namespace
