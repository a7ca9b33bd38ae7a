#pragma once

// Waits of the user-interface thread. Everything in the suite runs on that one
// thread, so a wait that must keep windows, timers and line events alive pumps
// the event loop while it waits; one that must not let anything run in between
// simply sleeps. None of them spins the processor.

// The serial line's pauses are counted in ticks of 55 ms.
inline constexpr int kTickMs = 55;

// Runs the events that are pending now (posted events, due timers, window
// events) and returns. Does nothing without an application object.
void ProcessMessages();

// Waits at least the given milliseconds while pumping the event loop, so
// timers, line events and windows run meanwhile. Ends at once when the
// application has been asked to quit (the request stays in force for the main
// loop). Without an application object it only sleeps.
void WaitWithMessages(int milliseconds);

// Sleeps the given milliseconds; nothing else runs meanwhile.
void SleepWithoutMessages(int milliseconds);

// A pause of ticks of 55 ms, pumping the event loop or not.
void DelayTicks(int ticks, bool processMessages);

// Sleeps a random 0 to 9 ms, then runs the pending events: the step of every
// wait for a busy flag and of every line event before it runs its machine.
void RandomPauseWithMessages();

// Waits while the flag is set, one RandomPauseWithMessages() a round. Gives up
// after maxRounds rounds when maxRounds is 0 or more. Returns whether the flag
// is clear.
bool WaitWhileBusy(const bool& flag, int maxRounds = -1);

// Holds a busy flag for a scope: waits while it is set (see WaitWhileBusy),
// sets it, and clears it when the scope ends, also when it ends by an
// exception. With maxRounds given it takes the flag regardless after that many
// rounds; GaveUp() then tells.
class TBusyFlagHold {
public:
  explicit TBusyFlagHold(bool& flag, int maxRounds = -1);
  ~TBusyFlagHold() { m_flag = false; }
  TBusyFlagHold(const TBusyFlagHold&) = delete;
  TBusyFlagHold& operator=(const TBusyFlagHold&) = delete;

  bool GaveUp() const { return m_gaveUp; }

private:
  bool& m_flag;
  bool m_gaveUp;
};
