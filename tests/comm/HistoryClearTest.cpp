// Emptying "History" and "Pending": refused while an event waits or runs,
// each file emptied whole, the open files still in use afterwards, and no
// event id handed out again.
#include "SessionTestSupport.h"

namespace {

using HistoryClearTest = SessionTest;

TEST_F(HistoryClearTest, IsRefusedWhileAnEventWaitsOrRunsAndEmptiesBothFilesOtherwise) {
  AddMachine(QStringLiteral("A"));
  Queue(QStringLiteral("A"), QStringLiteral("done 1"));
  Queue(QStringLiteral("A"), QStringLiteral("done 2"));
  History().StartNextPending(QStringLiteral("Direct to COM1"));
  ASSERT_TRUE(RunQueue());
  ASSERT_EQ(HistoryRecords().size(), 2u);
  // One record that cannot be read goes as well.
  DamageEventRecord(QStringLiteral("History"), QStringLiteral("000000"), QByteArray("no event"));

  // Waiting.
  const QString waiting = Queue(QStringLiteral("A"), QStringLiteral("waiting"));
  EXPECT_THROW(History().ClearHistoryAndPending(), EHistoryBusy);
  EXPECT_EQ(PendingRecords().size(), 1u);
  EXPECT_EQ(HistoryFile()->RecordCount(), 2);

  // Running: the session's own event is still pending while it talks.
  bool refused = false;
  FakeScript().onCall = [&refused](TdmCommFake&, const TFakeCall& call) {
    if (call.what != QLatin1StringView("LogOn")) return;
    try {
      History().ClearHistoryAndPending();
    } catch (const EHistoryBusy&) {
      refused = true;
    }
  };
  History().StartNextPending(QStringLiteral("Direct to COM1"));
  ASSERT_TRUE(RunQueue());
  FakeScript().onCall = {};
  EXPECT_TRUE(refused);
  EXPECT_EQ(HistoryFile()->RecordCount(), 3);
  EXPECT_TRUE(PendingFile()->IsEmpty());

  History().ClearHistoryAndPending();
  FinalizeHistoryUnit();
  OpenHistoryFile();
  OpenPendingFile();
  EXPECT_TRUE(HistoryFile()->IsEmpty());
  EXPECT_TRUE(PendingFile()->IsEmpty());
  // The queue goes on, and numbers handed out before are not given again.
  const QString next = Queue(QStringLiteral("A"), QStringLiteral("after"));
  EXPECT_GT(EventIdNumber(next), EventIdNumber(waiting));
  History().StartNextPending(QStringLiteral("Direct to COM1"));
  ASSERT_TRUE(RunQueue());
  const auto history = HistoryRecords();
  ASSERT_EQ(history.size(), 1u);
  EXPECT_EQ(history[0]->ScriptId, "after");
  EXPECT_GT(EventIdNumber(history[0]->HisEvId), 2);
}

}  // namespace
