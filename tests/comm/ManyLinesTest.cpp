// Many lines in the one event loop: what a session or its link waits for
// (a pause of the line, the pause before the session ends) holds only that
// session, never the loop and with it every other line.
#include <QElapsedTimer>
#include <QTimer>

#include "CommTecLineTest.h"
#include "SessionTestSupport.h"

namespace {

const QByteArray kEot(1, 0x04);
const QByteArray kSelect("\x04\x30\x31\x71\x05", 5);

// A line at its real pace: the first select of an operation waits 10 ticks.
class TecLinePaced : public TecLineTest {
protected:
  TecLinePaced() : TecLineTest(1) {}
  static constexpr int kFirstPauseMs = 10 * kTickMs;
};

TEST_F(TecLinePaced, TheFirstSelectsPauseHoldsOnlyItsOwnLine) {
  QElapsedTimer clock;
  clock.start();
  qint64 started = -1, selectSeen = -1;
  sink.received.clear();
  dm->LogOn();
  started = clock.elapsed();
  // The program runs on at once; the line keeps its gap between the EOT and the select.
  EXPECT_LT(started, kFirstPauseMs / 2);
  for (int waited = 0; sink.received.empty() && waited < 30000; waited += 2) {
    TPtyPeer::Pump(2);
    if (selectSeen < 0 && sim.Peer().Received().contains(kEot + kSelect)) selectSeen = clock.elapsed();
  }
  ASSERT_EQ(sink.received.size(), 1u);
  EXPECT_EQ(sink.received.front().message, MpmSuccessfull);
  EXPECT_TRUE(sim.Peer().Received().startsWith(kEot + kSelect));
  EXPECT_GE(selectSeen, kFirstPauseMs);
}

using ManySessions = SessionTest;

TEST_F(ManySessions, ASessionsPauseBeforeItsEndHoldsNoOtherSession) {
  const QString com1 = QStringLiteral("Direct to COM1"), com2 = QStringLiteral("Direct to COM2");
  AddMachine(QStringLiteral("First"), com1);
  AddMachine(QStringLiteral("Second"), com2);
  SessionWaits().BeforeEnd = 1000;
  Queue(QStringLiteral("First"));
  Queue(QStringLiteral("Second"));
  QElapsedTimer clock;
  clock.start();
  History().StartNextPending(com1);
  // The second session starts and ends while the first waits to end.
  QTimer::singleShot(500, [&com2] { History().StartNextPending(com2); });
  qint64 firstFree = -1, secondFree = -1;
  bool secondBusy = false;
  QTimer probe;
  QObject::connect(&probe, &QTimer::timeout, [&] {
    if (firstFree < 0 && !History().IsQueueBusy(com1)) firstFree = clock.elapsed();
    secondBusy = secondBusy || History().IsQueueBusy(com2);
    if (secondFree < 0 && secondBusy && !History().IsQueueBusy(com2)) secondFree = clock.elapsed();
  });
  probe.start(5);
  ASSERT_TRUE(PumpUntil([&] { return firstFree >= 0 && secondFree >= 0; }, 20000));
  ASSERT_TRUE(RunQueue());
  EXPECT_LT(firstFree, secondFree) << "the first port is free " << firstFree << " ms in, the second " << secondFree;
  EXPECT_EQ(HistoryRecords().size(), 2u);
}

}  // namespace
