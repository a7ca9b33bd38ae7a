/*
 * Checks the event queue from the numbering of its ids to its behaviour with damaged records, a
 * second program and a missing machine. Most tests take one path: AddMachine and Queue fill the
 * pending file, then either StartNextPending with RunQueue runs the events against the scripted
 * link, or FailAllPending moves them to the history unsent. Both files are then read back.
 * FinalizeHistoryUnit between two steps lets the files go, so that the next use opens them as a
 * later run would.
 */
#include <QDir>
#include <QProcess>
#include <QTimer>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "SessionTestSupport.h"
#include "comm/ScrptUnit.h"
#include "framework/ObjCombo.h"
#include "platform/db/DbAliases.h"

namespace {

using HistoryTest = SessionTest;

// Ids are compared as text, so a plain seventh digit would sort 1000000 before 999999. Past six
// digits the id therefore starts with a colon, the character after '9', and 1000000 becomes
// ":01000000". The zero after the colon keeps it below 12345678 as well. EventIdNumber has to undo
// both forms.
TEST(HistoryIds, PadToSixDigitsAndSortInNumberOrderPastThem) {
  struct TCase {
    int64_t number;
    const char* id;
  };
  const TCase cases[] = {{0, "000000"}, {1, "000001"}, {999999, "999999"}, {1000000, ":01000000"}};
  for (const TCase& c : cases) {
    EXPECT_EQ(EventIdOf(c.number), QLatin1StringView(c.id));
    EXPECT_EQ(EventIdNumber(QLatin1StringView(c.id)), c.number);
  }
  EXPECT_LT(EventIdOf(999999), EventIdOf(1000000));
  EXPECT_LT(EventIdOf(1000000), EventIdOf(12345678));
  // The sign is dropped and the width is a minimum: -42 at width 4 gives "0042", while ten digits
  // at width 6 are not cut.
  EXPECT_EQ(ZeroPad(-42, 4), "0042");
  EXPECT_EQ(ZeroPad(1234567890, 6), "1234567890");
}

TEST(HistoryStatus, Texts) {
  EXPECT_EQ(tHistory::StatusText(3), "User Cancel");
  EXPECT_EQ(tHistory::StatusText(13), "Logon Successful");
  EXPECT_EQ(tHistory::StatusText(14), "Success With Retry");
  // A code without a text of its own still gives a readable word.
  EXPECT_EQ(tHistory::StatusText(9), "Undefined");
}

// A session's log goes in once, in place of what an earlier store of the
// same session kept, after the logs of earlier sessions; a long log keeps
// its newest lines. Stored, the reason and the logs come back.
TEST_F(HistoryTest, AnEventKeepsTheLogOfEachSessionOnceAndItsReason) {
  AddMachine(QStringLiteral("A"));
  std::unique_ptr<tHistoryEvent> event = LoadHistoryEvent(Queue(QStringLiteral("A")));
  ASSERT_TRUE(event);
  event->KeepSessionLog(QStringLiteral("first"), {QStringLiteral("a")});
  // The same session name again replaces its block; if it were appended, "a" would stand in the
  // log twice.
  event->KeepSessionLog(QStringLiteral("first"), {QStringLiteral("a"), QStringLiteral("b")});
  event->KeepSessionLog(QStringLiteral("second"), {QStringLiteral("c")});
  EXPECT_EQ(event->Log, "--- first ---\na\nb\n--- second ---\nc");
  event->Reason = QStringLiteral("The register did not answer");
  History().UpdateEvent(*event);
  // Loaded afresh by id, so the comparison is with what was stored and not with the object in
  // memory.
  std::unique_ptr<tHistoryEvent> stored = LoadHistoryEvent(event->HisEvId);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->Log, event->Log);
  EXPECT_EQ(stored->Reason, event->Reason);

  QStringList many;
  // These lines come to roughly 208,000 characters, about three times the 65,536 allowed below, so
  // the log has to be cut.
  for (int i = 0; i < 20000; ++i) many << QStringLiteral("line %1").arg(i);
  event->KeepSessionLog(QStringLiteral("third"), many);
  // The extra 64 leaves room for the marker line that is put in front of a cut log.
  EXPECT_LE(event->Log.size(), 64 * 1024 + 64);
  // The marker is followed directly by "line ", so the cut must fall at the start of a line and
  // not inside one.
  EXPECT_TRUE(event->Log.startsWith(QStringLiteral("(earlier lines left out)\nline "))) << event->Log.left(80).toStdString();
  EXPECT_TRUE(event->Log.endsWith(QStringLiteral("\nline 19999")));
}

// The two files number separately: pending ids start at 000001 and history ids at 000000, so an
// event changes its id when it finishes. A pending id is used up for good, even when its record
// has left the file.
TEST_F(HistoryTest, IdsStartAtOnePendingAndZeroInTheHistoryAndAreNeverGivenTwice) {
  AddMachine(QStringLiteral("A"));
  EXPECT_EQ(Queue(QStringLiteral("A"), QStringLiteral("first")), "000001");
  EXPECT_EQ(Queue(QStringLiteral("A"), QStringLiteral("second")), "000002");
  // One start call for the port covers both queued events.
  History().StartNextPending(QStringLiteral("Direct to COM1"));
  ASSERT_TRUE(RunQueue());

  const auto history = HistoryRecords();
  ASSERT_EQ(history.size(), 2u);
  EXPECT_EQ(history[0]->HisEvId, "000000");
  EXPECT_EQ(history[0]->ScriptId, "first");
  EXPECT_EQ(history[1]->HisEvId, "000001");
  for (const auto& event : history) {
    EXPECT_EQ(event->Status, kHisSuccessful);
    EXPECT_EQ(event->State, kHisPolling);
    EXPECT_EQ(event->Location, "History");
    EXPECT_EQ(event->ComPort, "Direct to COM1");
    EXPECT_EQ(event->MachineId, "A");
    EXPECT_EQ(event->SchedId, "Sched");
    EXPECT_EQ(event->InitRetryCount, -1);
    EXPECT_EQ(event->DefRetryCount, -1);
    ASSERT_NE(event->Action(), nullptr);
    EXPECT_EQ(event->Action()->DispTitle(), "PROGRAM SEND - Department");
  }
  EXPECT_TRUE(PendingRecords().empty());
  EXPECT_TRUE(History().PendingIds().isEmpty());
  // The pending list is empty again, yet 000001 was handed out before.
  EXPECT_EQ(Queue(QStringLiteral("A"), QStringLiteral("third")), "000003");

  // So is a later run: the numbers handed out are kept with the data.
  FinalizeHistoryUnit();
  EXPECT_EQ(Queue(QStringLiteral("A"), QStringLiteral("fourth")), "000004");
}

TEST_F(HistoryTest, FailAllPendingFailsWhatAnEarlierRunLeftAndNothingOfItIsSent) {
  AddMachine(QStringLiteral("A"));
  Queue(QStringLiteral("A"), QStringLiteral("left 1"));
  Queue(QStringLiteral("A"), QStringLiteral("left 2"));
  // Closes the queue as at the end of a program, so the two events count as left by an earlier
  // run.
  FinalizeHistoryUnit();

  ASSERT_EQ(History().PendingIds().size(), 2);
  EXPECT_TRUE(History().FailAllPending());
  // Starting the port afterwards shows that no failed event is still queued; the empty call list
  // below proves that nothing reached the link.
  History().StartNextPending(QStringLiteral("Direct to COM1"));
  ASSERT_TRUE(RunQueue());
  EXPECT_TRUE(FakeScript().calls.empty());
  EXPECT_TRUE(PendingRecords().empty());
  const auto history = HistoryRecords();
  ASSERT_EQ(history.size(), 2u);
  for (const auto& event : history) EXPECT_EQ(event->Status, kHisFailed);
  // Last id first.
  EXPECT_EQ(history[0]->ScriptId, "left 2");
}

TEST_F(HistoryTest, FailAllPendingFailsTheReadableEventsAroundOneThatCannotBeReadAndNamesIt) {
  AddMachine(QStringLiteral("A"));
  const QString first = Queue(QStringLiteral("A"), QStringLiteral("left 1"));
  const QString broken = Queue(QStringLiteral("A"), QStringLiteral("left 2"));
  Queue(QStringLiteral("A"), QStringLiteral("left 3"));
  DamageEventRecord(QStringLiteral("Pending"), broken, "not an event");

  // The damaged record is still counted, so listing the pending ids does not depend on reading the
  // events.
  EXPECT_EQ(History().PendingIds().size(), 3);
  EXPECT_TRUE(History().FailAllPending());
  History().StartNextPending(QStringLiteral("Direct to COM1"));
  ASSERT_TRUE(RunQueue());
  EXPECT_TRUE(FakeScript().calls.empty());
  QStringList failed;
  for (const tListedEvent& listed : LoadFinishedEvents()) {
    ASSERT_TRUE(listed.Event);
    EXPECT_EQ(listed.Event->Status, kHisFailed);
    failed << listed.Event->ScriptId;
  }
  // Events are failed from the last pending id down, and the damaged one between them is passed
  // over without stopping the rest.
  EXPECT_EQ(failed, (QStringList{"left 3", "left 1"}));
  // The unreadable one stays as it is stored, and the user hears of it.
  EXPECT_TRUE(PendingRecordExists(broken));
  EXPECT_FALSE(PendingRecordExists(first));
  ASSERT_EQ(messages.Texts().size(), 1);
  EXPECT_TRUE(messages.Texts()[0].endsWith(QStringLiteral(" and are not sent: ") + broken)) << messages.Texts()[0].toStdString();
}

// An event whose list of actions holds a record that holds a list of actions
// itself (an event, a script), or anything that is no action, is damage: its
// read is refused at once, never left waiting on itself, and the start fails
// the events around it and names it.
TEST_F(HistoryTest, AnEventWhoseActionsHoldAnEventAScriptOrNoActionIsRefusedAtOnce) {
  RegisterScrptUnit();
  AddMachine(QStringLiteral("A"));
  const struct {
    const char* name;
    std::function<TObject*(const tHistoryEvent&)> item;
  } kCases[] = {
      {"an event", [](const tHistoryEvent& e) { return CopyEvent(e).release(); }},
      {"a script",
       [](const tHistoryEvent& e) {
         auto script = NewComponent<tScrpt>(nullptr);
         script->ScrptID = QStringLiteral("Inner");
         script->AddAction(CloneObjectOf(e.Action()));
         return script.release();
       }},
      {"no action", [](const tHistoryEvent&) { return new TStringCombo(TBare{}); }},
  };
  QStringList damaged;
  // The case name doubles as the script id, and the position in this list ties each id to its case
  // in the loop below.
  for (const auto& c : kCases) damaged << Queue(QStringLiteral("A"), QString::fromLatin1(c.name));
  const QString readable = Queue(QStringLiteral("A"), QStringLiteral("readable"));
  for (qsizetype i = 0; i < damaged.size(); ++i) {
    const auto& c = kCases[i];
    const QString& id = damaged[i];
    SCOPED_TRACE(c.name);
    std::unique_ptr<tHistoryEvent> outer = LoadHistoryEvent(id);
    ASSERT_TRUE(outer);
    std::unique_ptr<TObject> item(c.item(*outer));
    // The list is made for the item's own class instead of an action class, which gives a
    // well-formed record with the wrong content.
    auto actions = std::make_unique<TArray>(item->ClassType(), CompareEqual, 1, 1);
    // With this set, the list deletes the item that release() hands over on the next line.
    actions->SetOwnsObjects(true);
    actions->Add(item.release());
    outer->SetActions(std::move(actions));
    // The rebuilt event is written straight into the table, past the queue's own store.
    DamageEventRecord(QStringLiteral("Pending"), id, ObjectRecord(*outer));
    // Damage is reported as a null event, not as an exception, and the record stays in the file.
    EXPECT_EQ(LoadHistoryEvent(id), nullptr);
    EXPECT_TRUE(PendingRecordExists(id));
    // A refused read must give this flag back.
    EXPECT_FALSE(ActnBusyFlag());
  }
  EXPECT_TRUE(History().FailAllPending());
  // One message names the three damaged ids together, in the order they were queued.
  ASSERT_EQ(messages.Texts().size(), 1);
  EXPECT_TRUE(messages.Texts()[0].endsWith(QStringLiteral(" and are not sent: ") + damaged.join(QStringLiteral(", "))))
      << messages.Texts()[0].toStdString();
  EXPECT_FALSE(PendingRecordExists(readable));
}

TEST_F(HistoryTest, AHistoryRecordThatCannotBeReadIsListedByItsIdAndTheOthersStill) {
  AddMachine(QStringLiteral("A"));
  Queue(QStringLiteral("A"), QStringLiteral("one"));
  Queue(QStringLiteral("A"), QStringLiteral("two"));
  Queue(QStringLiteral("A"), QStringLiteral("three"));
  EXPECT_TRUE(History().FailAllPending());
  // Last id first: "three" is 000000, "two" 000001.
  DamageEventRecord(QStringLiteral("History"), QStringLiteral("000001"), "not an event");

  const std::vector<tListedEvent> listed = LoadFinishedEvents();
  ASSERT_EQ(listed.size(), 3u);
  EXPECT_EQ(listed[0].Event->ScriptId, "three");
  // The damaged record keeps its place in the list with its id, a null Event and an error text, so
  // a caller has to check Event before using it.
  EXPECT_EQ(listed[1].Id, "000001");
  EXPECT_EQ(listed[1].Event, nullptr);
  EXPECT_FALSE(listed[1].Error.isEmpty());
  EXPECT_EQ(listed[2].Event->ScriptId, "one");
  EXPECT_EQ(LoadFinishedEvent(QStringLiteral("000001")), nullptr);
  // It can still be deleted.
  History().DeleteHistoryEvent(QStringLiteral("000001"));
  EXPECT_EQ(LoadFinishedEvents().size(), 2u);
}

TEST_F(HistoryTest, ARequeueThatCannotDeleteTheHistoryRecordLeavesTheEventOnlyInTheHistory) {
  AddMachine(QStringLiteral("A"));
  Queue(QStringLiteral("A"), QStringLiteral("one"));
  EXPECT_TRUE(History().FailAllPending());
  // From here on the database aborts each delete from "History", so the requeue cannot complete
  // its move.
  EcrDatabase(GetAliasName())
      .Exec(QStringLiteral("CREATE TRIGGER \"KeepHistory\" BEFORE DELETE ON \"History\" BEGIN SELECT "
                           "RAISE(ABORT, 'the history is kept'); END"),
            {}, QStringLiteral("the test's trigger"));
  std::unique_ptr<tHistoryEvent> again = LoadFinishedEvent(QStringLiteral("000000"));
  ASSERT_TRUE(again);
  // Turns the finished event back into a waiting one: both status fields pending, the port as its
  // location, and no longer marked as history.
  again->Status = again->State = kHisPending;
  again->Location = again->ComPort;
  again->InHistory = false;
  EXPECT_ANY_THROW(History().RequeueEvent(*again));
  // Never in both files: it would be sent again and still listed as done.
  EXPECT_TRUE(PendingRecords().empty());
  EXPECT_TRUE(History().PendingIds().isEmpty());
  EXPECT_EQ(HistoryRecords().size(), 1u);
  // The failed requeue must also leave the caller's object with its history id, since that is the
  // record which still exists.
  EXPECT_EQ(again->HisEvId, "000000");
}

TEST_F(HistoryTest, FailAllPendingLeavesTheEventsOfAnotherRunningProgramAlone) {
  AddMachine(QStringLiteral("A"));
  Queue(QStringLiteral("A"), QStringLiteral("theirs"));
  FinalizeHistoryUnit();

  // Another Tillward on the same data folder holds its queue.
  const QByteArray lockPath = QDir(GetAliasPath(GetAliasName())).filePath(QStringLiteral("Pending.lock")).toLocal8Bit();
  // flock ties a lock to the opened file and not to the process, so a separate open() here
  // conflicts with the queue's own lock just as another program's would.
  const int other = ::open(lockPath.constData(), O_RDWR | O_CREAT, 0644);
  ASSERT_GE(other, 0);
  ASSERT_EQ(::flock(other, LOCK_SH), 0);
  // False means that nothing was touched: the event is still pending, because the program holding
  // the lock may yet run it.
  EXPECT_FALSE(History().FailAllPending());
  EXPECT_EQ(PendingRecords().size(), 1u);
  FinalizeHistoryUnit();

  // Once it has gone (killed or ended alike), the next start fails them.
  ::close(other);
  // Closing the last descriptor has dropped the lock, which the system also does for a killed
  // process, so no stale lock can block this call.
  EXPECT_TRUE(History().FailAllPending());
  EXPECT_TRUE(PendingRecords().empty());
  ASSERT_EQ(HistoryRecords().size(), 1u);
}

TEST_F(HistoryTest, TwoProgramsOnOneFolderRunOnlyWhatTheyQueuedAndNeverShareAnId) {
  // A second program on this folder, running while this one does.
  const auto second = [this](const QStringList& args) {
    QProcess helper;
    // The helper's error output goes to the test's own, so standard output holds just the answer
    // compared below: an id or a "RAN" count.
    helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    helper.start(QString::fromLocal8Bit(TW_COMM_SESSION_HELPER),
                 QStringList{dir.path(), dir.path() + QStringLiteral("/Aliases.ini")} + args);
    EXPECT_TRUE(helper.waitForFinished(30000));
    EXPECT_EQ(helper.exitCode(), 0);
    return helper.readAllStandardOutput().trimmed();
  };
  AddMachine(QStringLiteral("A"));
  EXPECT_EQ(Queue(QStringLiteral("A"), QStringLiteral("mine")), "000001");
  // The second process continues the numbering at 000002, so the counter is shared through the
  // folder and not kept in memory.
  EXPECT_EQ(second({QStringLiteral("queue"), QStringLiteral("A")}), "000002");
  // It does not run this program's event: the register would be read twice.
  EXPECT_EQ(second({QStringLiteral("run")}), "RAN 0");
  EXPECT_EQ(Queue(QStringLiteral("A"), QStringLiteral("mine too")), "000003");
  ASSERT_EQ(PendingRecords().size(), 3u);

  History().StartNextPending(QStringLiteral("Direct to COM1"));
  ASSERT_TRUE(RunQueue());
  // Two sends, for 000001 and 000003; the other program's 000002 lies between them and is skipped
  // without stopping the queue.
  EXPECT_EQ(FakeScript().Count(QStringLiteral("SendPrg")), 2);
  const auto pending = PendingRecords();
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0]->HisEvId, "000002");
  EXPECT_EQ(pending[0]->ScriptId, "second");
  ASSERT_TRUE(Finished(QStringLiteral("mine")));
  ASSERT_TRUE(Finished(QStringLiteral("mine too")));
}

TEST_F(HistoryTest, RequeueDeletesTheHistoryRecordByItsIdWhereverTheFileStands) {
  AddMachine(QStringLiteral("A"));
  Queue(QStringLiteral("A"), QStringLiteral("one"));
  Queue(QStringLiteral("A"), QStringLiteral("two"));
  EXPECT_TRUE(History().FailAllPending());
  // Failing runs from the last id down, so "two" became 000000 and this is "one".
  std::unique_ptr<tHistoryEvent> again = LoadFinishedEvent(QStringLiteral("000001"));
  ASSERT_TRUE(again);
  // Other work moves the file to another record meanwhile.
  ASSERT_TRUE(LoadFinishedEvent(QStringLiteral("000000")));
  again->Status = again->State = kHisPending;
  again->Location = again->ComPort;
  History().RequeueEvent(*again);

  const auto history = HistoryRecords();
  // Deleting at the file's current position would have removed 000000, the record loaded last.
  ASSERT_EQ(history.size(), 1u);
  EXPECT_EQ(history[0]->HisEvId, "000000");
  const auto pending = PendingRecords();
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0]->ScriptId, again->ScriptId);
  // A pending id not handed out before.
  EXPECT_EQ(pending[0]->HisEvId, "000003");
}

TEST_F(HistoryTest, TheBusyFlagIsWaitedForAndNeverTakenByForceOrLeftSet) {
  AddMachine(QStringLiteral("A"));
  Queue(QStringLiteral("A"));
  std::unique_ptr<tHistoryEvent> event = LoadHistoryEvent(QStringLiteral("000001"));
  ASSERT_TRUE(event);

  // A failing store inside the guarded section clears the flag.
  EXPECT_ANY_THROW(History().AddPending(*event));
  EXPECT_FALSE(History().PendingBusy());

  // Someone holds the flag for longer than a hundred rounds of waiting.
  bool& flag = History().PendingBusy();
  flag = true;
  int rounds = 0;
  bool released = false;
  QTimer holder;
  QObject::connect(&holder, &QTimer::timeout, [&] {
    // Round 150 lies past the hundred, so a wait that gave up after a hundred rounds would go
    // ahead while the flag is still held, and released would be false below.
    if (++rounds == 150) {
      flag = false;
      released = true;
    }
  });
  // A zero interval fires on each turn of the event loop. RemovePending therefore has to keep the
  // loop running while it waits, or the flag would never be let go.
  holder.start(0);
  History().RemovePending(*event);
  EXPECT_TRUE(released);
  EXPECT_TRUE(PendingRecords().empty());
  EXPECT_FALSE(flag);
}

TEST_F(HistoryTest, AnEventWhoseMachineIsGoneFailsAndThePortGoesOn) {
  AddMachine(QStringLiteral("A"));
  AddMachine(QStringLiteral("Gone"));
  int outcome = 0;
  Queue(QStringLiteral("Gone"), QStringLiteral("gone"), false, [&outcome](void*, int32_t o) { outcome = o; });
  Queue(QStringLiteral("A"), QStringLiteral("kept"));
  MachineFile()->SetObject(GetMachine(QStringLiteral("Gone")).get());
  ASSERT_TRUE(MachineFile()->Find());
  MachineFile()->Delete();
  // The cached copy has to go as well as the record, or the machine could still be found.
  ForgetCachedMachine(QStringLiteral("Gone"));

  History().StartNextPending(QStringLiteral("Direct to COM1"));
  ASSERT_TRUE(RunQueue());
  // Said in its history, not in a box that would hold the port's queue.
  EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join(QLatin1Char('\n')).toStdString();
  // The handler given when the event was queued hears of the failure too, although no session
  // could be held.
  EXPECT_EQ(outcome, kEventFailed);
  ASSERT_TRUE(Finished(QStringLiteral("gone")));
  EXPECT_EQ(Finished(QStringLiteral("gone"))->Status, kHisFailed);
  EXPECT_EQ(Finished(QStringLiteral("gone"))->Notes, "Machine Gone does not exist");
  ASSERT_TRUE(Finished(QStringLiteral("kept")));
  // The event behind the failed one still runs, so one missing machine does not stop the port.
  EXPECT_EQ(Finished(QStringLiteral("kept"))->Status, kHisSuccessful);
  EXPECT_TRUE(PendingRecords().empty());
}

// A queue's entry exists while the queue is busy or its window is open, and goes when neither
// holds; QueueIndex then gives -1.
TEST_F(HistoryTest, QueueEntriesLastWhileBusyOrShown) {
  tHistory& queue = History();
  queue.SetQueueBusy(QStringLiteral("Direct to COM1"), true);
  EXPECT_TRUE(queue.IsQueueBusy(QStringLiteral("Direct to COM1")));
  EXPECT_EQ(queue.QueueIndex(QStringLiteral("Direct to COM1")), 0);
  queue.SetQueueBusy(QStringLiteral("Direct to COM1"), false);
  EXPECT_EQ(queue.QueueIndex(QStringLiteral("Direct to COM1")), -1);

  struct TWindow : THistoryQueueWindow {
    int shown = 0;
    void ShowQueueWindow() override { ++shown; }
  } window;
  const THistoryQueueWindowFactory previous =
      SetHistoryQueueWindowFactory([&window](const QString&) { return &window; });
  // Showing the queue twice brings the window up twice, yet it stays one entry at index 0.
  queue.ShowQueue(QStringLiteral("History"));
  queue.ShowQueue(QStringLiteral("History"));
  EXPECT_EQ(window.shown, 2);
  EXPECT_EQ(queue.QueueIndex(QStringLiteral("History")), 0);
  queue.QueueWindowClosed(QStringLiteral("History"));
  EXPECT_EQ(queue.QueueIndex(QStringLiteral("History")), -1);
  // The factory returns the address of a local window, so the earlier one must be back before this
  // test ends.
  SetHistoryQueueWindowFactory(previous);
}

}  // namespace
