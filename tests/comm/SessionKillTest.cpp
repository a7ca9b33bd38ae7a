/*
 * Queues twelve events, hands the data folder to a helper process and kills it at a random moment,
 * then fails whatever is still pending, as a next start would, and checks the history for each
 * event.
 */
#include <QProcess>
#include <QRandomGenerator>
#include <set>

#include "SessionTestSupport.h"
#include "comm/CommLog.h"
#include "platform/db/Table.h"

namespace {

using SessionKillTest = SessionTest;

TEST_F(SessionKillTest, AKilledRunLeavesEveryEventInExactlyOneFileAndTheInterruptedOneFailed) {
  const int kEvents = 12;
  for (int i = 1; i <= kEvents; ++i) {
    const QString id = QStringLiteral("K%1").arg(i);
    AddMachine(id);
    Queue(id, QStringLiteral("kill-%1").arg(i));
  }
  OpenCommLogTable();
  // This program ends, so that the helper is the only one on the folder.
  FinalizeComCtrl();
  FinalizeHistoryUnit();
  FinalizeMachineUnit();
  CloseEcrDatabases();
  FinalizeGlobalValues();

  QProcess helper;
  helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  helper.start(QString::fromLocal8Bit(TW_COMM_SESSION_HELPER),
               {dir.path(), dir.path() + QStringLiteral("/Aliases.ini")});
  ASSERT_TRUE(helper.waitForStarted(10000));
  // Also ends when the helper exits, so an early death fails the next check at once, not after 20
  // seconds.
  ASSERT_TRUE(PumpUntil([&] { return helper.canReadLine() || helper.state() != QProcess::Running; }, 20000));
  ASSERT_EQ(helper.readLine().trimmed(), "RUNNING");
  // The upper bound is excluded: 150 to 599 ms.
  WaitWithMessages(static_cast<int>(QRandomGenerator::global()->bounded(150, 600)));
  // SIGKILL, so none of the helper's own cleanup runs.
  helper.kill();
  ASSERT_TRUE(helper.waitForFinished(10000));

  // The next start.
  ASSERT_TRUE(History().FailAllPending());
  EXPECT_TRUE(PendingRecords().empty());
  const auto history = HistoryRecords();
  std::set<QString> scripts;
  int failed = 0;
  for (const auto& event : history) {
    EXPECT_TRUE(scripts.insert(event->ScriptId).second) << event->ScriptId.toStdString() << " twice";
    EXPECT_TRUE(event->Status == kHisSuccessful || event->Status == kHisFailed) << event->Status;
    if (event->Status == kHisFailed) ++failed;
  }
  // With no repeats and nothing pending, twelve ids mean no event was lost.
  EXPECT_EQ(static_cast<int>(scripts.size()), kEvents);
  // The number depends on when the kill came.
  EXPECT_GE(failed, 1);
}

}  // namespace
