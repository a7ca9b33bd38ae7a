// Scripts and schedule runs through the queue and the sessions, over the fake
// link: the events a script queues, what its callback is told, and the run of
// a schedule on a clock moved by hand.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QRegularExpression>

#include "SessionTestSupport.h"
#include "HistoryRecords.h"
#include "comm/ScrptUnit.h"
#include "framework/ObjCombo.h"
#include "platform/Clock.h"
#include "platform/db/Table.h"
#include "shell/ScheduleRun.h"
#include "shell/ScheduleUnit.h"

namespace {

// Each test gets a session fixture with the schedule unit registered and the time held at 07:00 on
// 27 September 2001. Nothing here falls due by waiting: a test moves the clock itself, or sets
// RunMode to 1.
class ScriptRunTest : public SessionTest {
protected:
  ScriptRunTest() {
    RegisterScheduleUnit();
    Retries(0, 0);
  }
  // The body runs before the members are destroyed, so both units are finalized while the manual
  // clock is still in force.
  ~ScriptRunTest() override {
    FinalizeScheduleUnit();
    FinalizeScrptUnit();
  }

  // A script of the stored machine's model: Kinds 2 a report read, 0 a send, 1 a receive.
  void StoreScript(const QString& id, const QString& machineId, const std::vector<int>& kinds) {
    // The model is a plain pointer taken from this machine, so the machine has to stay alive until
    // the script is stored.
    std::unique_ptr<tMachine> machine = GetMachine(machineId);
    tEcr* model = machine->GetEcr();
    std::unique_ptr<tScrpt> script = tScrpt::New(nullptr, model);
    script->ScrptID = id;
    // The order of kinds becomes the order of the actions, which the tests rely on when they match
    // outcomes and history to them.
    for (int kind : kinds) script->AddAction(NewAction(*machine, kind));
    InsertScrpt(*script);
  }

  // Every event gets the same time of day, by default an hour after the fixture's starting time.
  // Machine and script are only names here, so a test may pass ones that were never stored.
  static std::unique_ptr<tSchedule> NewSchedule(const QString& id,
                                                const std::vector<std::pair<QString, QString>>& events,
                                                const QTime& at = QTime(8, 0)) {
    auto schedule = NewComponent<tSchedule>(nullptr);
    schedule->ScheduleId = id;
    for (const auto& [machine, script] : events) {
      auto event = NewComponent<tSchEvent>(nullptr);
      event->MachineId = machine;
      event->ScriptId = script;
      event->SetTimeOfDay(at);
      schedule->AddEvent(std::move(event));
    }
    return schedule;
  }

  // Steps the run as its window's timer would, until it has nothing left to do.
  static bool StepToEnd(TScheduleRun& run, int timeoutMs = 15000) {
    // This is real time, not the fixture's manual clock: the manual one stands still, so only a
    // real timer can end a run that hangs.
    QElapsedTimer clock;
    clock.start();
    // Only the sign of the answer counts here. The delay that Step asks for is ignored in favour
    // of 2 ms waits, which keeps the tests short and still lets messages through.
    while (run.Step() >= 0) {
      if (clock.elapsed() > timeoutMs) return false;
      WaitWithMessages(2);
    }
    return true;
  }

  TManualClock clock{QDateTime(QDate(2001, 9, 27), QTime(7, 0))};
  // Declared after clock, so it is destroyed first and never refers to a clock that is gone.
  TScopedClock useClock{clock};
};

TEST_F(ScriptRunTest, AScriptQueuesOneEventPerActionInOrderAndItsCallbackCountsThem) {
  AddMachine("M1");
  StoreScript("Nightly", "M1", {2, 0, 1});
  // One outcome for each action, in order: the send in the middle fails, to show that the receive
  // after it still runs.
  FakeScript().actions = {TFakeOutcome::Success, TFakeOutcome::Failure, TFakeOutcome::Success};
  std::unique_ptr<tMachine> machine = GetMachine("M1");
  std::unique_ptr<tScrpt> script = LoadScrptFor("Nightly", "M1");
  ASSERT_TRUE(script);
  ASSERT_EQ(script->ActionCount(), 3);
  std::vector<std::pair<int, int>> told;
  script->Run(
      *machine, false, [&](int32_t result, int32_t count, const QString&) { told.emplace_back(result, count); }, true, true,
      "polls.txt", true, "Night");
  // The copy of the script may go at once: the events report all the same.
  script.reset();
  ASSERT_TRUE(RunQueue());
  // Each pair is the result and the running count. Success gives 2 and failure gives 4, so the
  // failed second action is still counted and the third arrives as {2, 3}.
  EXPECT_EQ(told, (std::vector<std::pair<int, int>>{{2, 1}, {4, 2}, {2, 3}}));
  QStringList calls;
  for (const TFakeCall& call : FakeScript().calls) {
    calls << call.what;
    // The run's export options reach the report that reads the poll.
    if (call.what == "ReadRpt") {
      EXPECT_TRUE(call.autoExport);
      EXPECT_EQ(call.fileName, "polls.txt");
    }
  }
  // The filter leaves out other calls the fake may have recorded. Kinds 2, 0 and 1 must show up as
  // read, send and get, in that order.
  EXPECT_EQ(calls.filter(QRegularExpression("ReadRpt|SendPrg|GetPrg")),
            (QStringList{"ReadRpt", "SendPrg", "GetPrg"}));
  const auto history = HistoryRecords();
  ASSERT_EQ(history.size(), 3u);
  for (const auto& event : history) {
    EXPECT_EQ(event->ScriptId, "Nightly");
    EXPECT_EQ(event->SchedId, "Night");
    EXPECT_TRUE(event->StartedByCalendar);
  }
  // History keeps the order of the actions, so index 1 is the send that was told to fail.
  EXPECT_EQ(history[1]->Status, kHisFailed);
}

TEST_F(ScriptRunTest, AnEmptyScriptEndsItsEventFailedAtOnceWithAHistoryLine) {
  AddMachine("M1");
  StoreScript("Empty", "M1", {});
  clock.Set(QDateTime(QDate(2001, 9, 27), QTime(9, 0)));
  std::unique_ptr<tSchedule> schedule = NewSchedule("Night", {{"M1", "Empty"}});
  schedule->RunMode = 1;
  TScheduleRun run(std::move(schedule), false);
  // The event is already failed when this first step returns; the queue is never run in this test.
  EXPECT_EQ(run.Step(), 100);
  EXPECT_EQ(run.LineStatus(0), kSchFailed);
  // Nothing is left to wait for: the next step releases the schedule.
  EXPECT_EQ(run.Step(), -1);
  EXPECT_FALSE(run.Held());
  // The statuses can still be read after the schedule has been released.
  EXPECT_EQ(run.FinalStatuses(), std::vector<int>{kSchFailed});
  const auto history = HistoryRecords();
  ASSERT_EQ(history.size(), 1u);
  EXPECT_EQ(history[0]->Status, kHisFailed);
  EXPECT_EQ(history[0]->ScriptId, "Empty");
  EXPECT_EQ(history[0]->SchedId, "Night");
  EXPECT_TRUE(history[0]->Reason.contains("contains no actions")) << history[0]->Reason.toStdString();
  EXPECT_EQ(ComCtrl().LiveSessions(), 0);
}

TEST_F(ScriptRunTest, AMissingMachineFailsItsEventWithoutABoxAndTheRunGoesOn) {
  AddMachine("M1");
  StoreScript("Read", "M1", {2});
  // One sound event between two kinds of loss: a machine that does not exist, and a script that
  // does not exist on a machine that does.
  std::unique_ptr<tSchedule> schedule = NewSchedule("Night", {{"M1", "Read"}, {"Gone", "Read"}, {"M1", "None"}});
  schedule->RunMode = 1;
  TScheduleRun run(std::move(schedule), false);
  ASSERT_TRUE(StepToEnd(run));
  ASSERT_TRUE(RunQueue());
  // Lines sort by text: the due times are alike, so by machine, then script.
  EXPECT_EQ(run.FinalStatuses(), (std::vector<int>{kSchFailed, kSchFailed, kSchSuccessful}));
  EXPECT_TRUE(run.LineText(0).contains("Gone  Read  Failed")) << run.LineText(0).toStdString();
  EXPECT_EQ(run.Notices(), (QStringList{"Machine Gone does not exist", "Script None does not exist"}));
  EXPECT_TRUE(messages.Shown().empty());
  QStringList reasons;
  // Machine and reason are joined so that a right reason filed under the wrong machine would not
  // pass.
  for (const auto& event : HistoryRecords()) reasons << event->MachineId + ": " + event->Reason;
  EXPECT_TRUE(reasons.contains("Gone: Machine Gone does not exist")) << reasons.join('|').toStdString();
  EXPECT_TRUE(reasons.contains("M1: Script None does not exist")) << reasons.join('|').toStdString();
}

TEST_F(ScriptRunTest, ALateResultAfterTheRunWasReleasedTouchesNothing) {
  AddMachine("M1");
  StoreScript("Two", "M1", {2, 2});
  std::unique_ptr<tSchedule> schedule = NewSchedule("Night", {{"M1", "Two"}});
  // With this mode the event starts at the first step, although the clock says 07:00 and the event
  // is set for 08:00.
  schedule->RunMode = 1;
  auto run = std::make_unique<TScheduleRun>(std::move(schedule), false);
  bool changedAfter = false;
  EXPECT_EQ(run->Step(), 100);
  EXPECT_EQ(run->LineStatus(0), kSchInProcess);
  // The window closes while both polls wait in the queue.
  run->Release();
  EXPECT_FALSE(run->Held());
  // Set only after the release, so that a change reported by the release itself is not mistaken
  // for one caused by a late result.
  run->OnChanged = [&] { changedAfter = true; };
  ASSERT_TRUE(RunQueue());
  EXPECT_FALSE(changedAfter);
  // The line keeps the status it had at the release, even though both polls have since finished.
  EXPECT_EQ(run->FinalStatuses(), std::vector<int>{kSchInProcess});
  run.reset();
  // And once the run itself is gone.
  StoreScript("One", "M1", {2});
  schedule = NewSchedule("Again", {{"M1", "One"}});
  schedule->RunMode = 1;
  run = std::make_unique<TScheduleRun>(std::move(schedule), false);
  EXPECT_EQ(run->Step(), 100);
  // The poll is still queued when the run is destroyed, so its result must not be delivered to the
  // dead object.
  run.reset();
  ASSERT_TRUE(RunQueue());
  size_t successful = 0;
  for (const auto& event : HistoryRecords()) successful += event->Status == kHisSuccessful;
  // Two polls from the first script and one from the second: losing the run does not stop the work
  // or its history.
  EXPECT_EQ(successful, 3u);
}

TEST_F(ScriptRunTest, ARunStartsEachEventWhenItIsDueAndCountsDownMeanwhile) {
  AddMachine("M1");
  AddMachine("M2", "Direct to COM2");
  StoreScript("Read", "M1", {2});
  StoreScript("Read2", "M2", {2});
  clock.Set(QDateTime(QDate(2001, 9, 27), QTime(5, 54, 30)));
  std::unique_ptr<tSchedule> schedule = NewSchedule("Night", {{"M1", "Read"}});
  {
    auto second = NewComponent<tSchEvent>(nullptr);
    second->MachineId = "M2";
    second->ScriptId = "Read2";
    second->SetTimeOfDay(QTime(8, 0));
    schedule->AddEvent(std::move(second));
  }
  TScheduleRun run(std::move(schedule), false);
  // The event was given only a time of day; the date in the line is the manual clock's day.
  EXPECT_EQ(run.LineText(0), "9/27/2001  08:00:00   M1  Read  Pending");
  // 2 h 5 min 30 s away: the minutes, and a look at the next whole minute.
  EXPECT_EQ(run.Step(), 20000);
  EXPECT_EQ(run.CountDown(), "2 hours and 5 minutes.");
  clock.Set(QDateTime(QDate(2001, 9, 27), QTime(7, 59, 15)));
  // With less than a minute to go, the countdown changes to seconds and the run asks to be stepped
  // every second.
  EXPECT_EQ(run.Step(), 1000);
  EXPECT_EQ(run.CountDown(), "45 seconds.");
  clock.Set(QDateTime(QDate(2001, 9, 27), QTime(8, 0)));
  // Both are due: they start a tenth of a second apart.
  EXPECT_EQ(run.Step(), 100);
  EXPECT_EQ(run.Step(), 100);
  // The index counts from 0, so 2 means that both events have been started.
  EXPECT_EQ(run.NextIndex(), 2);
  // Nothing is left to start, but the results are still out, so the run asks for another step and
  // does not yet answer -1.
  EXPECT_EQ(run.Step(), 10000);
  ASSERT_TRUE(RunQueue());
  EXPECT_EQ(run.Step(), -1);
  EXPECT_EQ(run.FinalStatuses(), (std::vector<int>{kSchSuccessful, kSchSuccessful}));
  EXPECT_TRUE(run.LineText(1).endsWith("M2  Read2  Successfull"));
}

TEST_F(ScriptRunTest, DeletingAMachineOrAScriptDropsItsScheduleEvents) {
  AddMachine("M1");
  AddMachine("M2");
  StoreScript("A", "M1", {2});
  StoreScript("B", "M2", {2});
  InsertSchedule(*NewSchedule("Both", {{"M1", "A"}, {"M2", "B"}}));
  InsertSchedule(*NewSchedule("Second", {{"M2", "B"}}));
  InsertSchedule(*NewSchedule("First", {{"M1", "A"}}));
  DeleteMachine("M2");
  // Its only event was on M2, and a schedule left without events is removed altogether.
  EXPECT_FALSE(LoadSchedule("Second"));
  std::unique_ptr<tSchedule> both = LoadSchedule("Both");
  ASSERT_TRUE(both);
  ASSERT_EQ(both->EventCount(), 1);
  // Events are counted from 1, while the lines of a run are counted from 0.
  EXPECT_EQ(both->Event(1)->MachineId, "M1");
  DeleteScrpt("A");
  EXPECT_FALSE(LoadSchedule("Both"));
  EXPECT_FALSE(LoadSchedule("First"));
}

TEST_F(ScriptRunTest, ListingSchedulesDropsOnlyWhatIsGoneAndKeepsWhatCannotBeRead) {
  AddMachine("M1");
  AddMachine("M2");
  AddMachine("M3");
  StoreScript("A", "M1", {2});
  StoreScript("B", "M2", {2});
  StoreScript("C", "M3", {2});
  // Four cases in one schedule: M1 is sound, M2 and script C are about to be damaged, and M9 was
  // never stored. Only the last may be dropped.
  InsertSchedule(*NewSchedule("Mixed", {{"M1", "A"}, {"M2", "B"}, {"M3", "C"}, {"M9", "A"}}));
  // Both events point at something missing, one at a machine and one at a script, so nothing
  // remains and the schedule goes too.
  InsertSchedule(*NewSchedule("Lost", {{"M9", "A"}, {"M1", "Z"}}));
  // M2's record is damaged; script C's names no model.
  {
    TTable table(EcrDatabase(GetAliasName()), "Machine");
    table.Open();
    ASSERT_TRUE(table.Locate("MachineId", "M2"));
    table.Edit();
    table.FieldByName("Object").SetAsBytes("not a record");
    table.Post();
  }
  FinalizeMachineUnit();
  {
    std::unique_ptr<tScrpt> c = LoadScrptFor("C", "M3");
    // The script is loaded while it is still sound, then stored again under its own id with the
    // base class in place of a model.
    c->EcrClass = tEcr::StaticClass();
    ASSERT_TRUE(RewriteScrpt(*c, "C"));
  }
  messages.SetFailureHandler({});
  QStringList ids;
  ListSchedules(ids);
  EXPECT_EQ(ids, QStringList{"Mixed"});
  std::unique_ptr<tSchedule> mixed = LoadSchedule("Mixed");
  ASSERT_TRUE(mixed);
  QStringList kept;
  for (int i = 1; i <= mixed->EventCount(); ++i) kept << mixed->Event(i)->MachineId;
  EXPECT_EQ(kept, (QStringList{"M1", "M2", "M3"}));
  // Told once, naming both.
  ASSERT_EQ(messages.Shown().size(), 1u);
  EXPECT_TRUE(messages.Shown()[0].text.contains("\"M2\"")) << messages.Shown()[0].text.toStdString();
  EXPECT_TRUE(messages.Shown()[0].text.contains("\"C\"")) << messages.Shown()[0].text.toStdString();
}

TEST_F(ScriptRunTest, TheScriptListKeepsADamagedScriptAndNamesIt) {
  AddMachine("M1");
  StoreScript("Good", "M1", {2});
  StoreScript("Bad", "M1", {2});
  {
    std::unique_ptr<tScrpt> bad = LoadScrptFor("Bad", "M1");
    bad->EcrClass = tEcr::StaticClass();
    ASSERT_TRUE(RewriteScrpt(*bad, "Bad"));
  }
  std::unique_ptr<tMachine> machine = GetMachine("M1");
  // The second round shows that listing a damaged script neither removes it nor stops it from
  // being reported.
  for (int round = 0; round < 2; ++round) {
    QStringList ids, damaged;
    GetScrptList(ids, machine->GetEcr(), &damaged);
    EXPECT_EQ(ids, (QStringList{"Bad", "Good"}));
    EXPECT_EQ(damaged, QStringList{"Bad"});
  }
  QStringList ofModel;
  // Without a list to receive damaged ids, the damaged script is left out of the result.
  GetScrptList(ofModel, machine->GetEcr());
  EXPECT_EQ(ofModel, QStringList{"Good"});
  // A damaged script throws and a missing one gives null, so a caller can tell the two apart.
  EXPECT_THROW(LoadScrptFor("Bad", "M1"), EScrptDamaged);
  EXPECT_FALSE(LoadScrptFor("Missing", "M1"));
  // Deleting goes by id and works even though the script cannot be loaded.
  DeleteScrpt("Bad");
  QStringList left, stillDamaged;
  GetScrptList(left, nullptr, &stillDamaged);
  EXPECT_EQ(left, QStringList{"Good"});
  EXPECT_TRUE(stillDamaged.isEmpty());
}

// A script whose list of actions holds a record that holds one itself (a
// script, an event), or anything that is no action, is damage: named as
// such at once, never left waiting on itself.
TEST_F(ScriptRunTest, AScriptWhoseActionsHoldAScriptAnEventOrNoActionIsDamaged) {
  AddMachine("M1");
  const struct {
    const char* id;
    // Returns a new object that the caller must own; the loaded script is passed in because two of
    // the cases build their item from it.
    std::function<TObject*(const tScrpt&)> item;
  } kCases[] = {
      {"Script", [](const tScrpt& s) { return CloneObjectOf(&s).release(); }},
      {"Event",
       [](const tScrpt& s) {
         return tHistoryEvent::New(nullptr, {}, nullptr, s.Action(1), "Direct to COM1", "M1", s.ScrptID, {}, false)
             .release();
       }},
      {"NoAction", [](const tScrpt&) { return new TStringCombo(TBare{}); }},
  };
  QStringList damaged;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.id);
    StoreScript(c.id, "M1", {2});
    std::unique_ptr<tScrpt> script = LoadScrptFor(c.id, "M1");
    ASSERT_TRUE(script);
    std::unique_ptr<TObject> item(c.item(*script));
    TArray list(item->ClassType(), CompareEqual, 1, 1);
    // The list takes over the item released into it on the next line and frees it at the end of
    // the round.
    list.SetOwnsObjects(true);
    list.Add(item.release());
    QByteArray record = ObjectRecord(*script);
    const QByteArray actions = ObjectRecord(script->Actions());
    // The stored script must contain the bytes of its action list unchanged. Otherwise the
    // replacement below would do nothing and the case would test a sound script.
    ASSERT_TRUE(record.contains(actions));
    record.replace(actions, ObjectRecord(list));
    {
      TTable table(EcrDatabase(GetAliasName()), "Scripts");
      table.Open();
      ASSERT_TRUE(table.Locate("ScrptId", c.id));
      table.Edit();
      // Written straight to the table, since the altered bytes exist only as a record and not as a
      // script object.
      table.FieldByName("Object").SetAsBytes(record);
      table.Post();
    }
    EXPECT_THROW(LoadScrptFor(c.id, "M1"), EScrptDamaged);
    // The failed load must not leave the busy flag set, or later work could be held up by a load
    // that is already over.
    EXPECT_FALSE(ActnBusyFlag());
    damaged << c.id;
  }
  QStringList ids, listedDamaged;
  GetScrptList(ids, nullptr, &listedDamaged);
  // The cases run as Script, Event, NoAction, so both lists are sorted to compare which ids were
  // named and not their order.
  listedDamaged.sort();
  damaged.sort();
  EXPECT_EQ(listedDamaged, damaged);
}

}  // namespace
