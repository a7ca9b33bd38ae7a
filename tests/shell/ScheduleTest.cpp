// Schedules: the count-down, the due times of the run modes and the export
// file of a run on a clock moved by hand, the stored records, the overdue
// prompt, and the schedule windows driven offscreen.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QCheckBox>
#include <QGroupBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimeEdit>
#include <algorithm>

#include "FormsTestSupport.h"
#include "comm/ActnUnit.h"
#include "comm/HistoryUnit.h"
#include "comm/ScrptUnit.h"
#include "framework/EcrUnit.h"
#include "framework/MachineUnit.h"
#include "framework/ObjCombo.h"
#include "framework/ObjPerst.h"
#include "framework/GlobalValues.h"
#include "platform/db/Table.h"
#include "platform/Clock.h"
#include "platform/Places.h"
#include "platform/report/ReportFilePresenter.h"
#include "platform/report/ReportOutput.h"
#include "shell/ScheduleRun.h"
#include "shell/ScheduleUnit.h"
#include "shell/forms/SchedEventMaintU.h"
#include "shell/forms/ScheduleFm.h"
#include "shell/forms/ScheduleMaintU.h"
#include "shell/forms/ScheduleQr.h"
#include "shell/forms/ScheduletSelctU.h"
#include "support/WholeText.h"

namespace {

// Builds a moment in September 2001, on the 27th unless another day is given, so At(0, 5, 0, 28)
// is five past midnight on the day after. The file names and run lines expected below, such as
// "9-27-2001 14.5.9", spell out this date.
QDateTime At(int h, int m, int s = 0, int day = 27) {
  return QDateTime(QDate(2001, 9, day), QTime(h, m, s));
}

// --- the count-down and the due times ---

TEST(ScheduleCountDown, TextsAndWaitsFollowTheTimeLeft) {
  // Seconds left over are dropped from the text: 7530 seconds read as 2 hours and 5 minutes. The
  // expected waits reach to the clock's next full minute but stop at 20 seconds: at 5:54:30 the
  // minute is 30 seconds off, so 20000, and at 6:00:50 it is 10 off, so 10000. With 45 seconds
  // left the text counts seconds, so the wait is one second.
  struct {
    int64_t left;
    QTime now;
    const char* text;
    int wait;
  } const cases[] = {
      {2 * 3600 + 5 * 60 + 30, QTime(5, 54, 30), "2 hours and 5 minutes.", 20000},
      {3600 + 60, QTime(6, 0, 50), "One hour and One minute.", 10000},
      {3600 + 40, QTime(6, 0, 0), "One hour and 0 minutes.", 20000},
      {12 * 60 + 10, QTime(6, 0, 45), "12 minutes.", 15000},
      {60 + 59, QTime(6, 0, 1), "One minute.", 20000},
      {45, QTime(7, 59, 15), "45 seconds.", 1000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(CountDownText(c.left), QLatin1StringView(c.text));
    EXPECT_EQ(CountDownInterval(c.left, c.now), c.wait);
  }
}

// The arguments are the run mode, the moment of starting, an offset in seconds, the event's own
// time and the reference time. Mode 0 keeps the event's time, mode 1 takes the start, mode 2 adds
// the offset to the start, and mode 3 moves the whole schedule so that the reference event falls
// at start plus offset.
TEST(ScheduleDueTimes, EachRunModeSetsItsDueTimes) {
  // As scheduled at 23:50: 23:55 today, 00:05 tomorrow.
  EXPECT_EQ(DueTimeOf(0, At(23, 50), 0, QTime(23, 55), {}), At(23, 55));
  EXPECT_EQ(DueTimeOf(0, At(23, 50), 0, QTime(0, 5), {}), At(0, 5, 0, 28));
  // The event's 13:30 plays no part in modes 1 and 2, and mode 1 leaves the 3600 seconds out as
  // well.
  EXPECT_EQ(DueTimeOf(1, At(10, 0), 3600, QTime(13, 30), {}), At(10, 0));
  EXPECT_EQ(DueTimeOf(2, At(10, 0), 3600, QTime(13, 30), {}), At(11, 0));
  // With the intervals at 10:00 after an hour: reference 12:00, in any order of the events.
  std::vector<QTime> times = {QTime(12, 0), QTime(8, 0), QTime(13, 30)};
  // next_permutation returns false once it has passed the last order, so the loop meets all six
  // orders only when it starts from the sorted one.
  std::sort(times.begin(), times.end());
  do {
    // The reference is the first event time after the clock, whatever its place in the list: at
    // 10:00 the 08:00 is past and 12:00 comes before 13:30.
    const QTime r = ReferenceTime(times, QTime(10, 0));
    EXPECT_EQ(r, QTime(12, 0));
    std::vector<QDateTime> due;
    for (const QTime& t : times) due.push_back(DueTimeOf(3, At(10, 0), 3600, t, r));
    for (size_t i = 0; i < times.size(); ++i) {
      // The reference, 12:00, lands at 10:00 plus an hour, and the others keep their distance from
      // it. 13:30 is an hour and a half later, so 12:30; 08:00 is four hours earlier, so 07:00,
      // which lies before the start itself.
      const QTime expected = times[i] == QTime(8, 0) ? QTime(7, 0) : times[i] == QTime(12, 0) ? QTime(11, 0) : QTime(12, 30);
      EXPECT_EQ(due[i], QDateTime(QDate(2001, 9, 27), expected));
    }
  } while (std::next_permutation(times.begin(), times.end()));
  // At 20:00 with none later: the earliest is the reference.
  const std::vector<QTime> morning = {QTime(9, 0), QTime(8, 0)};
  const QTime r = ReferenceTime(morning, QTime(20, 0));
  EXPECT_EQ(r, QTime(8, 0));
  EXPECT_EQ(DueTimeOf(3, At(20, 0), 1800, QTime(8, 0), r), At(20, 30));
  // The reference 08:00 lands at 20:30, half an hour after the start, and 09:00 follows it by its
  // hour.
  EXPECT_EQ(DueTimeOf(3, At(20, 0), 1800, QTime(9, 0), r), At(21, 30));
}

TEST(ScheduleExport, TheFileOfARunFollowsItsAppendRule) {
  // Mode 0 writes the plain name afresh, mode 1 adds to it and so deletes nothing, and mode 2
  // writes to a stamped name yet still has the plain file deleted. The stamp's numbers carry no
  // leading zeros: 14:05:09 becomes 14.5.9.
  struct {
    int append;
    const char* name;
    bool appends;
    const char* deleted;
  } const cases[] = {
      {0, "polls.txt", false, "polls.txt"},
      {1, "polls.txt", true, ""},
      {2, "polls 9-27-2001 14.5.9.txt", false, "polls.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.append);
    const TScheduleExportFile file = ScheduleExportFile("polls.txt", c.append, At(14, 5, 9));
    EXPECT_EQ(file.FileName, QLatin1StringView(c.name));
    EXPECT_EQ(file.Append, c.appends);
    EXPECT_EQ(file.DeleteFirst, QLatin1StringView(c.deleted));
  }
  // The stamp goes between the name and its extension, and the folder and the blank in the name
  // stay as they are. A name without an extension simply ends in the stamp.
  EXPECT_EQ(ScheduleExportFile("/data/Night Polls.csv", 2, At(9, 30, 0)).FileName,
            "/data/Night Polls 9-27-2001 9.30.0.csv");
  EXPECT_EQ(ScheduleExportFile("polls", 2, At(9, 30, 0)).FileName, "polls 9-27-2001 9.30.0");
}

TEST(ScheduleResults, MergingGivesPartialForAMixAndFailedForAllFailed) {
  // Results are merged one at a time in the order they come, so the order is tested too: {4, 2}
  // has only a failure behind it when the success arrives, and must still become partial. Failed
  // survives only while no success has come.
  struct {
    std::vector<int> results;
    int merged;
  } const cases[] = {
      {{2, 2, 2}, kSchSuccessful}, {{2, 4, 2}, kSchPartial}, {{4, 4, 4}, kSchFailed},
      {{4, 2}, kSchPartial},       {{2, 2, 4}, kSchPartial}, {{4}, kSchFailed},
  };
  for (const auto& c : cases) {
    // In process stands for no result yet. The first result merged into it is taken as it is,
    // which is why {4} alone gives failed and not partial.
    uint8_t merged = kSchInProcess;
    for (int r : c.results) merged = MergeScheduleResult(merged, r);
    EXPECT_EQ(merged, c.merged);
  }
  EXPECT_EQ(SchEventStatusText(2), "Successfull");
  // A number with no status text of its own still gives a word, so a line showing it is not left
  // blank.
  EXPECT_EQ(SchEventStatusText(9), "UNDEFINED");
}

// --- with a data folder ---

class ScheduleTest : public FormsTest {
protected:
  // The machines are stored before the scripts because StoreScript reads its machine back by name.
  // The fixture's members are built before this body runs, so all of this already happens on the
  // clock moved by hand.
  ScheduleTest() {
    RegisterScheduleUnit();
    StoreMachine(*NewMachine("Front"));
    StoreMachine(*NewMachine("Back"));
    StoreScript("Read", "Front");
    StoreScript("Read Back", "Back");
  }
  // A test may have installed windows that lived on its own stack and are gone by now, so the
  // pointer to them is cleared before anything else is taken down. The manual clock is a member
  // and outlasts this body.
  ~ScheduleTest() override {
    SetScheduleWindows(nullptr);
    FinalizeScheduleUnit();
    FinalizeScrptUnit();
    FinalizeHistoryUnit();
  }

  // Stores a script of one report action, made for the model of a machine that must already be
  // stored. The machine stays in scope until the script is inserted, since the script and its
  // action are built on it and on its model.
  static void StoreScript(const QString& id, const QString& machineId) {
    std::unique_ptr<tMachine> machine = GetMachine(machineId);
    tEcr* model = machine->GetEcr();
    std::unique_ptr<tScrpt> script = tScrpt::New(nullptr, model);
    script->ScrptID = id;
    std::unique_ptr<tActn> action = NewActnOf(tActnRpt::StaticClass(), machine.get(), model);
    // The cast holds because the action was asked for by the class tActnRpt. The report has to be
    // set here, as the next step gives the action away to the script.
    static_cast<tActnRpt&>(*action).SetRpt(*model->Rpt(1));
    script->AddAction(std::move(action));
    InsertScrpt(*script);
  }

  // The names are only written into the event and not looked up, so tests can name a machine or
  // script that was never stored, such as "Gone" or "Lost".
  static std::unique_ptr<tSchEvent> NewEvent(const QString& machine, const QString& script, const QTime& at) {
    auto event = NewComponent<tSchEvent>(nullptr);
    event->MachineId = machine;
    event->ScriptId = script;
    event->SetTimeOfDay(at);
    return event;
  }
  // The events come a minute apart from 08:00, so two of them stand at 08:00 and 08:01, and eighty
  // reach to 09:19. With 0 the schedule is left empty.
  static std::unique_ptr<tSchedule> NewSchedule(const QString& id, int events = 1) {
    auto schedule = NewComponent<tSchedule>(nullptr);
    schedule->ScheduleId = id;
    for (int i = 0; i < events; ++i) schedule->AddEvent(NewEvent("Front", "Read", QTime(8, 0).addSecs(60 * i)));
    return schedule;
  }

  // Gives the bytes an object is stored as. The stream takes over the buffer, so a plain pointer
  // is kept to reach the bytes, and they are fetched while the stream still lives.
  static QByteArray RecordOf(const TObject& object) {
    auto buffer = std::make_unique<QBuffer>();
    buffer->open(QIODevice::ReadWrite);
    QBuffer* raw = buffer.get();
    TObjectStream stream(std::move(buffer));
    stream.WriteObject(&object);
    return raw->data();
  }
  // Reads a record back, and lets an error raised by the reading pass to the caller. The cast does
  // not check the class, so the outermost object of the record must be a schedule.
  static std::unique_ptr<tSchedule> ScheduleOf(const QByteArray& record) {
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(record);
    buffer->open(QIODevice::ReadOnly);
    TObjectStream stream(std::move(buffer));
    std::unique_ptr<TObject> object = stream.ReadObject();
    return std::unique_ptr<tSchedule>(static_cast<tSchedule*>(object.release()));
  }

  // The clock has to stand before the member that puts it to use: members go in reverse order, so
  // its use ends before the clock itself does. At 14:05:09 the 08:00 events of NewSchedule are
  // already past for the day.
  TManualClock clock{At(14, 5, 9)};
  TScopedClock useClock{clock};
};

TEST_F(ScheduleTest, AnOlderRecordLoadsWithoutItsExportFileAndIsWrittenInTheMarkerForm) {
  std::unique_ptr<tSchedule> schedule = NewSchedule("Night", 2);
  schedule->AutoExport = true;
  schedule->ExportProcId = "proc";
  const QByteArray marker = RecordOf(*schedule);
  ASSERT_TRUE(marker.contains("VERSION2(9-27-2001)"));
  // The older form: no marker, and neither the file name (empty) nor the append mode (0).
  QByteArray older = marker;
  // The byte before each text is its length: hex 13 is 19, the length of the marker, and 5 that of
  // "Night". The schedule's id therefore follows the marker directly.
  const QByteArray head = QByteArray("\x06\x13") + "VERSION2(9-27-2001)" + QByteArray("\x06\x05") + "Night";
  // The length 4 is given because the piece holds zero bytes, and a literal passed without it
  // would end at the first one. The check matters because replace does nothing when it finds no
  // match, and the newer form would then be read in place of the older.
  ASSERT_TRUE(older.contains(head + QByteArray("\x06\x00\x02\x00", 4)));
  older.replace(head + QByteArray("\x06\x00\x02\x00", 4), QByteArray("\x06\x05") + "Night");
  ASSERT_FALSE(older.contains("VERSION2"));
  std::unique_ptr<tSchedule> read = ScheduleOf(older);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->ScheduleId, "Night");
  EXPECT_TRUE(read->FileName.isEmpty());
  EXPECT_EQ(read->AppendFile, 0);
  EXPECT_TRUE(read->AutoExport);
  EXPECT_FALSE(read->AutoReport);
  EXPECT_EQ(read->ExportProcId, "proc");
  ASSERT_EQ(read->EventCount(), 2);
  // Events are counted from 1, so this is the second one, at 08:01.
  EXPECT_EQ(read->Event(2)->TimeOfDay(), QTime(8, 1));
  // Writing the schedule that was read from the older form gives the newer record byte for byte,
  // so the two left-out fields come back with the same values a new schedule has.
  EXPECT_EQ(RecordOf(*read), marker);

  // Stored and read back through the "Sched" file.
  read->FileName = "polls.txt";
  read->AppendFile = 2;
  InsertSchedule(*read);
  std::unique_ptr<tSchedule> loaded = LoadSchedule("Night");
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->FileName, "polls.txt");
  EXPECT_EQ(loaded->AppendFile, 2);
  EXPECT_FALSE(LoadSchedule("Day"));
}

// A schedule's list holds its events only: a schedule nested in it, or
// anything else, is damage and the record is refused.
TEST_F(ScheduleTest, AScheduleWhoseEventsHoldAScheduleOrNoEventIsRefused) {
  // The event list is stored inside the schedule's record exactly as it is stored alone. That is
  // what allows the test to cut it out and put another list in its place.
  const std::unique_ptr<tSchedule> schedule = NewSchedule("Night", 2);
  const QByteArray events = RecordOf(schedule->Events());
  ASSERT_TRUE(RecordOf(*schedule).contains(events));
  const std::function<TObject*()> kItems[] = {
      [] { return NewSchedule("Inner").release(); },
      [] { return new TStringCombo(TBare{}); },
  };
  for (const auto& make : kItems) {
    std::unique_ptr<TObject> item(make());
    // The array is made for the item's own class, so the list itself is well formed and the
    // refusal comes from reading the schedule. It owns what it holds, so the released item is
    // freed with it.
    TArray list(item->ClassType(), CompareEqual, 1, 1);
    list.SetOwnsObjects(true);
    list.Add(item.release());
    QByteArray record = RecordOf(*schedule);
    record.replace(events, RecordOf(list));
    EXPECT_THROW(ScheduleOf(record), EInvalidObjectType) << record.toHex().toStdString();
  }
}

TEST_F(ScheduleTest, EventTimesKeepOnlyTheTimeOfDayAndTheirLinesSortByDueTime) {
  std::unique_ptr<tSchEvent> event = NewEvent("Front", "Read", QTime(14, 5, 9));
  // Time counts in days with the time of day as the fraction, so the 36000 whole days are dropped
  // and 0.5 is noon.
  event->SetTime(36000.5);
  EXPECT_DOUBLE_EQ(event->GetTime(), 0.5);
  EXPECT_EQ(event->TimeOfDay(), QTime(12, 0));
  event->DueTime = At(14, 5, 9);
  event->Status = kSchPartial;
  // The run line shows the moment the event is due, with its date and status, while the list line
  // shows the event's own time of day. The two differ here, 14:05:09 against noon, so a mix-up
  // would show.
  EXPECT_EQ(event->RunLine(), "9/27/2001  14:05:09   Front  Read  Partial");
  EXPECT_EQ(event->ListLine(), "Front                Read                 12:00:00 PM");
}

TEST_F(ScheduleTest, AnAutoNewRunExportsToANameOfItsTimeAndDeletesThePlainFile) {
  const QString plain = dir.path() + "/polls.txt";
  for (int append : {0, 1, 2}) {
    SCOPED_TRACE(append);
    {
      // The inner block closes the file before the run is made, so whether it exists afterwards
      // depends on the run alone.
      QFile file(plain);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write("old\n");
    }
    std::unique_ptr<tSchedule> schedule = NewSchedule("Night");
    schedule->AutoExport = true;
    schedule->FileName = plain;
    schedule->AppendFile = append;
    TScheduleRun run(std::move(schedule), false);
    // The plain file goes while the run is being constructed, before any step of it. Only append
    // mode 1 needs the old contents and keeps them.
    EXPECT_EQ(QFile::exists(plain), append == 1);
    EXPECT_EQ(run.ExportFile().Append, append == 1);
    if (append == 2) {
      EXPECT_EQ(run.ExportFile().FileName, dir.path() + "/polls 9-27-2001 14.5.9.txt");
      // The next run has a name of its own.
      clock.Advance(61);
      std::unique_ptr<tSchedule> again = NewSchedule("Night");
      again->AutoExport = true;
      again->FileName = plain;
      again->AppendFile = 2;
      TScheduleRun next(std::move(again), false);
      // 61 seconds take the clock from 14:05:09 to 14:06:10, and the name follows. The clock is
      // moved only in the last round of the loop, so the other modes are not touched by it.
      EXPECT_EQ(next.ExportFile().FileName, dir.path() + "/polls 9-27-2001 14.6.10.txt");
    }
  }
}

// A name without a folder is the export's own, in the program folder: the
// run deletes (or starts anew) that file, the one the export writes, and
// never a file of that name in the folder the program happens to run in.
TEST_F(ScheduleTest, AnExportFileNameWithoutAFolderIsResolvedOnceForTheDeleteAndTheWrite) {
  const QString work = dir.path() + "/elsewhere";
  ASSERT_TRUE(QDir().mkpath(work));
  // The working folder belongs to the whole process, so it is remembered here and put back at the
  // end for the tests that come after.
  const QString before = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(work));
  const QString program = Places::ProgramFolder() + "/night.txt";
  ASSERT_TRUE(QDir().mkpath(Places::ProgramFolder()));
  for (int append : {0, 2}) {
    SCOPED_TRACE(append);
    // A file of the same name lies in both folders, so a delete that resolved the name against the
    // working folder would be seen at once.
    for (const QString& path : {work + "/night.txt", program}) {
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write("old\n");
    }
    std::unique_ptr<tSchedule> schedule = NewSchedule("Night");
    schedule->AutoExport = true;
    schedule->FileName = "night.txt";
    schedule->AppendFile = append;
    TScheduleRun run(std::move(schedule), false);
    EXPECT_TRUE(QFile::exists(work + "/night.txt")) << "the user's own file went";
    EXPECT_FALSE(QFile::exists(program));
    // The run reports the full path, so the writer has no name left to resolve by rules of its
    // own.
    EXPECT_EQ(run.ExportFile().FileName,
              append == 0 ? program : Places::ProgramFolder() + "/night 9-27-2001 14.5.9.txt");
  }
  QDir::setCurrent(before);
}

TEST_F(ScheduleTest, TheOverduePromptRunsTheScheduleAfterAHundredSecondsUnlessRefused) {
  // The counter runs on for the whole process and other tests add to it, so only the difference
  // from this value is compared.
  const int before = HeadlessScheduleRuns();
  {
    TOverduePrompt prompt(NewSchedule("Late"));
    EXPECT_EQ(prompt.ScheduleId(), "Late");
    // 99 ticks leave 1 of the hundred. The next one starts the run, and its false tells the caller
    // to stop ticking.
    for (int i = 0; i < 99; ++i) ASSERT_TRUE(prompt.Tick());
    EXPECT_EQ(prompt.Remaining(), 1);
    EXPECT_EQ(HeadlessScheduleRuns(), before);
    EXPECT_FALSE(prompt.Tick());
    EXPECT_TRUE(prompt.Done());
  }
  EXPECT_EQ(HeadlessScheduleRuns(), before + 1);
  {
    TOverduePrompt prompt(NewSchedule("Refused"));
    prompt.Refuse();
    EXPECT_TRUE(prompt.Done());
    EXPECT_FALSE(prompt.Tick());
  }
  EXPECT_EQ(HeadlessScheduleRuns(), before + 1);
  // The offer is settled when it is refused, or when its run starts its
  // first event; freed unanswered it settles nothing.
  int settled = 0;
  {
    TOverduePrompt prompt(NewSchedule("Unanswered"));
    prompt.Settled = [&settled] { ++settled; };
  }
  EXPECT_EQ(settled, 0);
  {
    TOverduePrompt prompt(NewSchedule("Refused again"));
    prompt.Settled = [&settled] { ++settled; };
    prompt.Refuse();
    // A second refusal must not settle the offer again, so the count below is 1 and not 2.
    prompt.Refuse();
  }
  EXPECT_EQ(settled, 1);
  {
    // This clock hides the fixture's one inside the block. It stands at 07:59, a minute before the
    // events, so the first step finds nothing due.
    TManualClock clock(QDateTime(QDate(2001, 9, 27), QTime(7, 59)));
    TScopedClock useClock(clock);
    std::unique_ptr<tSchedule> run = NewSchedule("Run");
    run->AddEvent(NewEvent("Gone", "Read", QTime(8, 0)));
    TOverduePrompt prompt(std::move(run));
    prompt.Settled = [&settled] { ++settled; };
    TScheduleRun* started = prompt.Run();
    ASSERT_NE(started, nullptr);
    // With its timer stopped the run moves only when Step is called, so what happens depends on
    // the clock set here and not on how long the test takes.
    started->StopTimer();
    started->Step();
    // The 1 is still that of the refused prompt. Starting the run does not settle the offer; its
    // first event does.
    EXPECT_EQ(settled, 1);
    // "As scheduled": its event comes at 08:00 of the clock.
    clock.Set(QDateTime(QDate(2001, 9, 27), QTime(8, 0, 1)));
    started->Step();
  }
  EXPECT_EQ(settled, 2);
  // The calendar's entry: with no window the schedule runs at once, as scheduled.
  std::unique_ptr<tSchedule> late = NewSchedule("Late Too");
  late->RunMode = 2;
  ShowOverdueSchedule(std::move(late));
  // Three runs have started since the beginning: the prompt that ticked down, the one run by hand
  // and this last one. The refused and the unanswered prompts add none.
  EXPECT_EQ(HeadlessScheduleRuns(), before + 3);
}

// --- the windows ---

// The editors as a test answers them: the schedule editor names the schedule
// and gives it one event.
class TAnsweringScheduleWindows : public TScheduleWindows {
public:
  QString nextId;
  // False answers as a cancelled editor would: the schedule is left untouched, though the ids
  // offered are still recorded.
  bool accept = true;
  QStringList idsSeen;
  // An event is added only to an empty schedule, so one that is renamed or duplicated keeps the
  // events it came with.
  bool MaintainSchedule(tSchedule& schedule, const QStringList& ids) override {
    idsSeen = ids;
    if (!accept) return false;
    schedule.ScheduleId = nextId;
    if (schedule.EventCount() == 0) schedule.AddEvent(NewAnsweredEvent());
    return true;
  }
  static std::unique_ptr<tSchEvent> NewAnsweredEvent() {
    auto event = NewComponent<tSchEvent>(nullptr);
    event->MachineId = "Front";
    event->ScriptId = "Read";
    return event;
  }
};

TEST_F(ScheduleTest, TheScheduleListAddsRenamesDuplicatesDeletesAndSelectsWithItsRunMode) {
  TAnsweringScheduleWindows windows;
  // The windows are declared before the list that calls on them and so outlive it; the fixture
  // takes the pointer back afterwards.
  SetScheduleWindows(&windows);
  InsertSchedule(*NewSchedule("Night"));
  TfmSchedSelct list(nullptr, 0);
  EXPECT_EQ(list.ScheduleIds(), QStringList{"Night"});
  EXPECT_TRUE(list.btnSelect()->isEnabled());
  windows.nextId = "Morning";
  list.btnAddClick();
  EXPECT_EQ(list.ScheduleIds(), (QStringList{"Morning", "Night"}));
  EXPECT_TRUE(LoadSchedule("Morning"));
  // Rename Night to Evening.
  list.SchedList()->setCurrentRow(1);
  windows.nextId = "Evening";
  list.btnEditClick();
  EXPECT_EQ(windows.idsSeen, (QStringList{"Morning", "Night"}));
  EXPECT_EQ(list.ScheduleIds(), (QStringList{"Evening", "Morning"}));
  // After a rename no line is highlighted, so the test picks a row again before each further step.
  // The list is sorted by id, which decides the row numbers: Evening is row 0 here, and Morning is
  // row 2 once Copy is there.
  EXPECT_TRUE(list.Highlighted().isEmpty());
  EXPECT_FALSE(LoadSchedule("Night"));
  ASSERT_TRUE(LoadSchedule("Evening"));
  list.SchedList()->setCurrentRow(0);
  windows.nextId = "Copy";
  list.btnDupClick();
  EXPECT_EQ(list.ScheduleIds(), (QStringList{"Copy", "Evening", "Morning"}));
  EXPECT_EQ(LoadSchedule("Copy")->EventCount(), LoadSchedule("Evening")->EventCount());
  list.SchedList()->setCurrentRow(2);
  list.btnDeleteClick();
  EXPECT_EQ(list.ScheduleIds(), (QStringList{"Copy", "Evening"}));
  EXPECT_FALSE(LoadSchedule("Morning"));

  // Entering the third item's time field selects it; 25:00 is refused, 01:30 gives an hour and a half.
  list.TimeFieldEntered(list.edtListTime());
  EXPECT_EQ(list.ModeIndex(), 2);
  list.edtListTime()->setText("25:00");
  list.SchedList()->setCurrentRow(1);
  list.btnSelectClick();
  EXPECT_EQ(messages.Texts().last(), "'25:00' is not a valid time");
  // A refused time leaves nothing chosen, so the caller cannot pick up a schedule with a half-read
  // offset.
  EXPECT_FALSE(list.TakeChosen());
  list.edtListTime()->setText("01:30");
  list.btnSelectClick();
  std::unique_ptr<tSchedule> chosen = list.TakeChosen();
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->ScheduleId, "Evening");
  EXPECT_EQ(chosen->RunMode, 2);
  // 01:30 is 90 minutes, or 5400 seconds, the unit in which the due times take their offset.
  EXPECT_EQ(chosen->RunOffsetSecs, 5400);
}

// A schedule whose stored record cannot be read is named, with why, when it
// is selected, edited or duplicated, and the list offers to delete it.
TEST_F(ScheduleTest, ADamagedScheduleIsNamedWithWhyAndCanBeDeletedFromTheList) {
  InsertSchedule(*NewSchedule("Broken"));
  InsertSchedule(*NewSchedule("Night"));
  {
    // Only the stored object is overwritten, past the schedule code, and the id field stays good.
    // That is why the list can still show "Broken" though it cannot be loaded.
    TTable table(EcrDatabase(GetAliasName()), "Sched");
    table.Open();
    ASSERT_TRUE(table.Locate("SchedId", QStringLiteral("Broken")));
    table.Edit();
    table.FieldByName("Object").SetAsBytes("not a schedule");
    table.Post();
  }
  const QString damaged =
      "The stored record of the schedule \"Broken\" is damaged and cannot be read (Invalid stream format).";
  EXPECT_THROW(LoadStoredSchedule("Broken"), ESchedDamaged);
  TfmSchedSelct list(nullptr, 0);
  EXPECT_EQ(list.ScheduleIds(), (QStringList{"Broken", "Night"}));
  for (QPushButton* button : {list.btnSelect(), list.btnEdit(), list.btnDup()}) {
    SCOPED_TRACE(button->objectName().toStdString());
    list.SchedList()->setCurrentRow(0);
    // The question comes up during the click, so its answer has to be waiting beforehand. No
    // leaves the record in place, which lets the next button meet the same damage.
    messages.QueueAnswer(TMsgButton::No);
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_FALSE(messages.Texts().isEmpty());
    EXPECT_EQ(messages.Texts().last(), damaged + "\n\nDelete the schedule \"Broken\"?");
    EXPECT_EQ(list.ScheduleIds(), (QStringList{"Broken", "Night"}));
  }
  list.SchedList()->setCurrentRow(0);
  messages.QueueAnswer(TMsgButton::Yes);
  QTest::mouseClick(list.btnEdit(), Qt::LeftButton);
  EXPECT_EQ(list.ScheduleIds(), QStringList{"Night"});
  // A schedule that is not there gives an empty result, while a damaged one throws. Callers can
  // tell the two apart, and after the deletion it must be the first.
  EXPECT_NO_THROW(EXPECT_FALSE(LoadStoredSchedule("Broken")));
  EXPECT_TRUE(LoadSchedule("Night"));
}

TEST_F(ScheduleTest, TheMaintenanceListCannotSelect) {
  // The second argument is 1 for maintenance, where the 0 used elsewhere allows selecting. The run
  // mode box is hidden along with it, as it matters only to a selection.
  TfmSchedSelct list(nullptr, 1);
  EXPECT_FALSE(list.btnSelect()->isEnabled());
  EXPECT_TRUE(list.rgMode()->isHidden());
}

TEST_F(ScheduleTest, TheScheduleEditorChecksWhatItAccepts) {
  std::unique_ptr<tSchedule> schedule = NewSchedule("Night", 0);
  {
    TfmScheduleMaint editor(nullptr, *schedule, {"Night", "Day"});
    EXPECT_FALSE(editor.btnBrowse()->isEnabled());
    editor.btnAcceptClick();
    EXPECT_TRUE(messages.Texts().last().startsWith("This schedule contains no events."));
    EXPECT_EQ(editor.result(), 0);
  }
  schedule = NewSchedule("Night", 2);
  TfmScheduleMaint editor(nullptr, *schedule, {"Night", "Day"});
  EXPECT_EQ(editor.Lines().size(), 2);
  editor.cbxAutoExport()->setChecked(true);
  // setChecked sends no clicked signal, so the handler is called directly. The same goes for the
  // exit handler further down, since setText does not move the focus.
  editor.cbxAutoExportClick();
  EXPECT_TRUE(editor.edtFileName()->isEnabled());
  editor.btnAcceptClick();
  EXPECT_EQ(messages.Texts().last(), "You must have a filename selected if you plan on using Auto Export.");
  editor.edtFileName()->setText("polls");
  editor.edtFileNameExit();
  EXPECT_EQ(editor.edtFileName()->text(), "polls.txt");
  editor.edtFileName()->setText("polls.CSV");
  // Only a name without an extension is given .txt; one that has its own keeps it, in the case it
  // was typed.
  editor.edtFileNameExit();
  EXPECT_EQ(editor.edtFileName()->text(), "polls.CSV");
  editor.edSchId()->setText("");
  editor.btnAcceptClick();
  EXPECT_EQ(messages.Texts().last(), "Schedule ID required");
  // Ids are compared without regard to case. The id the editor was opened with is let through only
  // as it was spelled, so "NIGHT" is refused here though "Night" is accepted further down.
  for (const char* taken : {"day", "NIGHT"}) {
    editor.edSchId()->setText(taken);
    editor.btnAcceptClick();
    EXPECT_EQ(messages.Texts().last(), "This Schedule Id is already in use.");
  }
  EXPECT_EQ(editor.result(), 0);
  editor.ExportItem(2)->setChecked(true);
  editor.lbSchEvents()->setCurrentRow(1);
  editor.btnDeleteEventClick();
  EXPECT_EQ(editor.Lines().size(), 1);
  // The last line was deleted, so the highlight moves up to the one that is left and does not
  // point past the end.
  EXPECT_EQ(editor.lbSchEvents()->currentRow(), 0);
  editor.edSchId()->setText("Night");
  editor.btnAcceptClick();
  EXPECT_EQ(editor.result(), QDialog::Accepted);
  EXPECT_TRUE(schedule->AutoExport);
  EXPECT_EQ(schedule->AppendFile, 2);
  EXPECT_EQ(schedule->FileName, "polls.CSV");
  EXPECT_EQ(schedule->EventCount(), 1);
}

TEST_F(ScheduleTest, TheEventEditorNamesADeletedMachineAndWantsAMachineAndAScript) {
  std::unique_ptr<tSchEvent> event = NewEvent("Gone", "Read", QTime(9, 15));
  messages.SetFailureHandler({});
  // The check of the stored machine happens while the editor is being built: the message is
  // already there and the event's machine id already emptied before anything is clicked.
  TfmSchedEventMaint editor(nullptr, *event);
  EXPECT_EQ(messages.Texts().last(), "Gone was deleted, select a new machine.");
  EXPECT_TRUE(event->MachineId.isEmpty());
  EXPECT_EQ(editor.cbMachId()->currentIndex(), -1);
  EXPECT_EQ(editor.DateTimePicker1()->time(), QTime(9, 15));
  editor.btnAcceptClick();
  EXPECT_EQ(messages.Texts().last(), "Machine must be specified");
  editor.cbMachId()->setCurrentIndex(editor.cbMachId()->findText("Back"));
  // The machine was picked by code, so the handler that follows a change of machine is called by
  // hand. It has to run before a script is looked up in the other box.
  editor.cbMachIdChange();
  EXPECT_EQ(editor.cbScrptId()->count(), 2);
  editor.btnAcceptClick();
  EXPECT_EQ(messages.Texts().last(), "Script must be specified");
  editor.cbScrptId()->setCurrentIndex(editor.cbScrptId()->findText("Read Back"));
  editor.DateTimePicker1()->setTime(QTime(22, 30));
  editor.btnAcceptClick();
  EXPECT_EQ(editor.result(), QDialog::Accepted);
  EXPECT_EQ(event->MachineId, "Back");
  EXPECT_EQ(event->ScriptId, "Read Back");
  EXPECT_EQ(event->TimeOfDay(), QTime(22, 30));
  // A script that is gone is named too.
  std::unique_ptr<tSchEvent> second = NewEvent("Front", "Lost", QTime(9, 15));
  TfmSchedEventMaint again(nullptr, *second);
  EXPECT_EQ(messages.Texts().last(), "Lost was deleted, select a new Script.");
  EXPECT_EQ(again.cbMachId()->currentText(), "Front");
}

// Both editors open at a size that shows their captions, fields and event
// lines whole, the times at the lines' right ends too, whatever the size of
// the font the shop's desktop gives the lines.
TEST_F(ScheduleTest, TheScheduleAndEventEditorsShowTheirTimesAndCaptionsWhole) {
  qApp->setStyleSheet(QStringLiteral("#lbSchEvents { font-size: 13pt; }"));
  // The style sheet holds for the whole application. Its removal sits in a destructor so that it
  // happens even when an assertion leaves the test early.
  struct TStyleBack {
    ~TStyleBack() { qApp->setStyleSheet(QString()); }
  } styleBack;
  std::unique_ptr<tSchedule> schedule = NewSchedule("Night", 0);
  // The longest ids a machine (24) and a script (32) may have.
  schedule->AddEvent(NewEvent(QString(24, 'M'), QString(32, 'W'), QTime(12, 59, 59)));
  schedule->AddEvent(NewEvent("Front", "Read", QTime(12, 0)));
  TfmScheduleMaint editor(nullptr, *schedule, {"Night"});
  editor.show();
  // The size and layout of a window are settled only once it is on the screen, so the texts are
  // measured after this wait.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
  EXPECT_TRUE(AllWhole(editor));

  std::unique_ptr<tSchEvent> event = NewEvent("Front", "Read", QTime(22, 58, 58));
  TfmSchedEventMaint eventEditor(nullptr, *event);
  eventEditor.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&eventEditor));
  EXPECT_TRUE(AllWhole(eventEditor));
}

TEST_F(ScheduleTest, TheListingPrintsEverySchedulesEventsAndCutsTheOnesThatOverrunThePage) {
  InsertSchedule(*NewSchedule("Long", 80));
  std::unique_ptr<tSchedule> small = NewSchedule("Small", 2);
  small->AutoExport = true;
  InsertSchedule(*small);
  // "Gone" is not stored. The listing passes over an id it cannot load and still prints the
  // others.
  TQrSchedule listing({"Long", "Small", "Gone"});
  TReportDocument doc = listing.Prepare();
  const QStringList texts = doc.Texts();
  for (const char* text : {"Schedule Listing", "Schedule Id", "Auto Export", "Auto Report", "Events", "Long", "Small",
                           "True", "False", "More Events Not Listed."})
    EXPECT_TRUE(texts.join('\n').contains(QLatin1StringView(text))) << text;
  EXPECT_FALSE(texts.join('\n').contains("Gone"));
  const QString pdf = dir.path() + "/schedules.pdf";
  ExportPdf(doc, pdf);
  QProcess pdftotext;
  pdftotext.start("pdftotext", {"-layout", pdf, "-"});
  // The reading back of the PDF is an extra check: where pdftotext is not installed or fails, it
  // is passed over and the test goes on.
  if (pdftotext.waitForFinished(10000) && pdftotext.exitCode() == 0) {
    const QString fromPdf = QString::fromUtf8(pdftotext.readAllStandardOutput());
    EXPECT_TRUE(fromPdf.contains("Schedule Listing"));
    EXPECT_TRUE(fromPdf.contains("More Events Not Listed."));
  }
  double band = 0;
  // Eighty lines do not fit the room of 400, so the list is cut and its last line is the note
  // about the rest. The height the lines take comes back through the last argument.
  const QStringList fitted = TQrIdListing::FittedLines(QStringList(80, "x"), 31, 400, &band);
  EXPECT_EQ(fitted.last(), "More Events Not Listed.");
  EXPECT_LE(band - TQrIdListing::kLineHeight + 34, 400 - 50 + TQrIdListing::kLineHeight);
  EXPECT_EQ(TQrIdListing::FittedLines({"a", "b"}, 31, 1000, &band), (QStringList{"a", "b"}));
  // Two lines add only one line height, so the 31 passed in already counts the first line.
  EXPECT_EQ(band, 31 + TQrIdListing::kLineHeight);
}

// The run window and the overdue prompt come by themselves: the keyboard
// stays with the window being typed in, and both show their texts whole.
TEST_F(ScheduleTest, TheRunWindowAndTheOverduePromptComeWithoutTheKeyboardAndShowTheirTextsWhole) {
  InstallScheduleForms();
  // Takes the forms out again when the test ends, also when an assertion ends it early. It is
  // declared before the user's window and so runs after that window is gone.
  struct TUninstall {
    ~TUninstall() { UninstallScheduleForms(); }
  } uninstall;
  QWidget userWindow;
  auto* edit = new QLineEdit(&userWindow);
  userWindow.show();
  userWindow.activateWindow();
  edit->setFocus();
  // The user's window must really be active first, or the later check that it stayed active would
  // say nothing.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&userWindow));

  std::unique_ptr<tSchedule> schedule = NewSchedule("Night");
  schedule->AddEvent(NewEvent("Back Office Register", "Nightly Financial Z", QTime(23, 0)));
  schedule->AddEvent(NewEvent("Front", "Read", QTime(22, 0)));
  TScheduleRun* run = RunSchedule(std::move(schedule), true);
  ASSERT_NE(run, nullptr);
  run->StopTimer();
  run->Step();
  std::unique_ptr<tSchedule> late = NewSchedule("Late");
  ShowOverdueSchedule(std::move(late));
  TfmSchedule* runWindow = nullptr;
  TfrmOvedueSched* prompt = nullptr;
  // The calls that open the two windows do not hand them out, so they are looked up by their type
  // among the top-level windows.
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (auto* w = qobject_cast<TfmSchedule*>(top)) runWindow = w;
    if (auto* w = qobject_cast<TfrmOvedueSched*>(top)) prompt = w;
  }
  ASSERT_NE(runWindow, nullptr);
  ASSERT_NE(prompt, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(runWindow));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(prompt));
  QApplication::processEvents();
  EXPECT_EQ(QApplication::activeWindow(), &userWindow)
      << (QApplication::activeWindow() ? QApplication::activeWindow()->metaObject()->className() : "none");
  // The keys go to whichever widget has the focus and not straight to the field, so a window that
  // had taken the keyboard would swallow them and leave the field empty.
  QTest::keyClicks(QApplication::focusWidget(), "typed");
  EXPECT_EQ(edit->text(), "typed");
  EXPECT_TRUE(AllWhole(*runWindow));
  EXPECT_TRUE(AllWhole(*prompt));
  // Closed by its frame, the prompt runs nothing.
  const int runs = static_cast<int>(QApplication::topLevelWidgets().size());
  prompt->close();
  // A closed window is freed by a deferred delete, which processEvents alone does not carry out
  // here, so that event is sent explicitly.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_LT(static_cast<int>(QApplication::topLevelWidgets().size()), runs);
  runWindow->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(ScheduleTest, TheRunWindowColoursItsLinesPrintsThemAndReleasesTheScheduleWhenClosed) {
  std::unique_ptr<tSchedule> schedule = NewSchedule("Night", 0);
  schedule->AddEvent(NewEvent("Zed", "Read", QTime(8, 0)));
  schedule->AddEvent(NewEvent("Gone", "Read", QTime(8, 0)));
  // Mode 1 makes the events due at the start, so the first step can act at once. As scheduled,
  // 08:00 would be past at the fixture's 14:05:09 and fall on the next day.
  schedule->RunMode = 1;
  auto run = std::make_unique<TScheduleRun>(std::move(schedule), false);
  // The window takes ownership of the run, so this reference is the test's only way to it, and it
  // holds only as long as the window keeps the run.
  TScheduleRun& r = *run;
  auto* window = new TfmSchedule(std::move(run));
  EXPECT_EQ(window->lbSchedule()->count(), 2);
  // "Gone" sorts first and fails at once, nobody asked; "Zed" waits.
  r.Step();
  EXPECT_EQ(window->lbSchedule()->item(1)->foreground().color(), QColor(0, 0, 0));
  EXPECT_EQ(window->lbSchedule()->item(1)->background().color(), QColor(Qt::white));
  EXPECT_EQ(window->lbSchedule()->item(0)->foreground().color(), QColor(255, 0, 0));
  // The line says why it failed, under it.
  const QStringList failed = window->lbSchedule()->item(0)->text().split('\n');
  ASSERT_EQ(failed.size(), 2);
  EXPECT_TRUE(failed[0].endsWith("Gone  Read  Failed"));
  EXPECT_EQ(failed[1], "    Machine Gone does not exist");
  EXPECT_EQ(TfmSchedule::StatusColour(kSchSuccessful), QColor(0, 0x80, 0));
  EXPECT_EQ(TfmSchedule::StatusColour(kSchPartial), QColor(0x80, 0, 0));
  EXPECT_EQ(TfmSchedule::StatusColour(kSchInProcess), QColor(0, 0, 255));
  const QString pdf = dir.path() + "/run.pdf";
  {
    // While this block lasts, reports go to the file instead of to the presenter used otherwise,
    // so the print button can be tried without a printer.
    TFileReportPresenter file(pdf);
    TScopedReportPresenter toFile(file);
    window->btnPrintClick();
    EXPECT_EQ(file.Pages(), 1);
  }
  EXPECT_TRUE(QFile::exists(pdf));
  // The schedule is held for as long as its window is open. This has to be asked before the close,
  // because the run goes with the window and the reference with it.
  EXPECT_TRUE(r.Held());
  window->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
