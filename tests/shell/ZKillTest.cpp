// Reads and resets of the simulated register by a child process (pollrun)
// that is killed at random moments and at the moments that matter most: just
// after the answer is marked, just after the last block is acknowledged, and
// just after its poll is stored. After every kill the next start stores what
// the killed run left, and every reset the register made is stored once.
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <algorithm>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "CommTecTestModels.h"
#include "FormsTestSupport.h"
#include "HistoryRecords.h"
#include "comm/ComCtrlFmU.h"
#include "comm/CommTec.h"
#include "comm/HistoryUnit.h"
#include "comm/KeptZReplay.h"
#include "comm/UnstoredAnswers.h"
#include "framework/AllPolls.h"
#include "framework/EcrFnct.h"
#include "framework/GlobalValues.h"
#include "framework/MachineUnit.h"
#include "framework/ObjPerst.h"
#include "framework/TblScn.h"
#include "platform/Places.h"
#include "platform/Registry.h"
#include "platform/Waits.h"
#include "platform/db/DbSql.h"
#include "platform/db/Query.h"
#include "tools/tecsim/TecSim.h"
#include "tools/tecsim/TecSimFs2600Reports.h"
#include "tools/tecsim/TecSimTec1350Reports.h"

namespace {

const QString kMachineId = QStringLiteral("Till 1");

struct TKillCase {
  std::string name;
  const char* moment;  // the child's own kill; empty: killed from outside at a random time
};
void PrintTo(const TKillCase& kill, std::ostream* out) {
  *out << kill.name;
}

// A few kills a case, so that each stays short and they run side by side.
std::vector<TKillCase> KillCases() {
  const struct {
    const char* name;
    const char* moment;
    int cases;
  } kinds[] = {
      {"AtRandom", "", 10},
      {"AfterTheMark", "AnswerMarked", 2},
      {"AfterTheLastAcknowledgement", "LastBlockAcknowledged", 6},
      {"AfterThePollIsStored", "PollStored", 2},
  };
  std::vector<TKillCase> cases;
  for (const auto& kind : kinds)
    for (int n = 1; n <= kind.cases; ++n) cases.push_back({kind.name + std::to_string(n), kind.moment});
  return cases;
}

struct TStoredZ {
  int32_t id = 0;
  int64_t counter = 0;
  bool unconfirmed = false;
};

class ZKillTest : public FormsTest, public ::testing::WithParamInterface<TKillCase> {
protected:
  ZKillTest() {
    RegisterTecTestModels();
    RegisterHistoryUnit();
    RegisterCommTec();
    TRegistry registry(TRegRoot::LocalMachine);
    if (registry.OpenKey(QStringLiteral("Software\\Borland\\Database Engine"), true))
      registry.WriteString(QStringLiteral("DLLPath"),
                           QFileInfo(QString::fromLocal8Bit(TW_SHELL_TBLSCN_LIBRARY)).absolutePath());
  }
  ~ZKillTest() override {
    Release();
    UnloadTblScnDll();
  }

  // This program lets go of the data folder: the child is then alone on it.
  static void Release() {
    FinalizeComCtrl();
    ProcessMessages();
    FinalizeHistoryUnit();
    FinalizeMachineUnit();
    CloseEcrDatabases();
    FinalizeGlobalValues();
  }

  void Start(QProcess& process, const QStringList& args, const QString& killAt = {}) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TW_KILL_AT"), killAt);
    if (m_programModels) env.insert(QStringLiteral("TW_MODELS"), QStringLiteral("build"));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QString::fromLocal8Bit(TW_SHELL_ZKILL_HELPER), QStringList{"--root", dir.path()} + args);
    ASSERT_TRUE(process.waitForStarted(20000));
  }

  void AddMachine(const QString& model = QStringLiteral("TecTest")) {
    QProcess add;
    Start(add, {"machine", "add", kMachineId, "--model", model, "--port", sim.DevicePath()});
    ASSERT_TRUE(add.waitForFinished(60000));
    ASSERT_EQ(add.exitCode(), 0);
  }

  // Kills reads and resets right after their last acknowledgement, then
  // lets one read run to its end, whose start stores what they left.
  void KilledReadsThenOne(int kills) {
    for (int run = 0; run < kills; ++run) {
      SCOPED_TRACE(run);
      QProcess killed;
      Start(killed, {"poll", kMachineId, "Financial", "--mode", "z"}, QStringLiteral("LastBlockAcknowledged"));
      ASSERT_TRUE(killed.waitForFinished(60000));
      ASSERT_EQ(killed.exitStatus(), QProcess::CrashExit);
    }
    QProcess next;
    Start(next, {"poll", kMachineId, "Financial", "--mode", "z"});
    ASSERT_TRUE(next.waitForFinished(60000));
    const QString out = QString::fromUtf8(next.readAllStandardOutput());
    EXPECT_EQ(next.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("was recovered from"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("status: Successful"))) << out.toStdString();
  }

  static std::vector<TStoredZ> StoredZ() {
    TDatabase& db = EcrDatabase(GetAliasName());
    std::vector<TStoredZ> polls;
    const QString table = db.FindTable(QStringLiteral("AllPolls"));
    if (table.isEmpty()) return polls;
    auto q = [](const char* name) { return DbSql::Quote(QLatin1StringView(name)); };
    TQuery query(db, QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %5 = :Machine AND %6 = 'Z' ORDER BY %1")
                         .arg(q("Poll Id"), q("Z Counter"), q(kResetNotConfirmedColumn), DbSql::Quote(table),
                              q("Machine Id"), q("Poll Type")));
    query.BindValue(QStringLiteral("Machine"), kMachineId);
    query.Open();
    for (; !query.Eof(); query.Next())
      polls.push_back({query.Fields(0).AsInteger(), query.Fields(1).AsInteger(), query.Fields(2).AsInteger() == 1});
    return polls;
  }

  static std::vector<QByteArray> StoredFrames(int32_t pollId) {
    if (!MachineFile()) {
      OpenObjectDatabase();
      OpenMachineFile();
    }
    std::unique_ptr<tMachine> machine = GetMachine(kMachineId);
    return static_cast<tTecTestRpt*>(machine->GetEcr()->FindRptByClass(QStringLiteral("tTecTestRpt")))
        ->StoredFrames(pollId);
  }

  // The next start, and what it must find: every reset stored once and
  // whole, nothing stored that the register still holds but the one poll of
  // an unconfirmed reset, and the history naming every recovered answer.
  void NextStartAndCheck(int run, int* recovered, int* storedBefore) {
    SCOPED_TRACE(run);
    OpenObjectDatabase();
    OpenMachineFile();
    History();
    const std::vector<TRecoveredAnswer> answers = RecoverUnstoredAnswers();
    ASSERT_TRUE(History().FailAllPending());
    EXPECT_TRUE(PendingRecords().empty());
    EXPECT_TRUE(KeptZFiles().isEmpty()) << KeptZFiles().join(' ').toStdString();
    const auto history = HistoryRecords();
    for (const TRecoveredAnswer& answer : answers) {
      EXPECT_TRUE(answer.Stored || answer.StoredBefore) << answer.Message.toStdString();
      if (answer.Stored) ++*recovered;
      if (answer.StoredBefore) ++*storedBefore;
      bool noted = false;
      for (const auto& event : history) noted = noted || event->Notes.contains(answer.Message);
      EXPECT_TRUE(noted) << "the history does not say: " << answer.Message.toStdString();
    }
    const QStringList marks = QDir(Places::WorkFolder()).entryList({QStringLiteral("*WORKFILE*.ECR.ini")});
    EXPECT_TRUE(marks.isEmpty()) << marks.join(' ').toStdString();

    std::map<int64_t, std::vector<QByteArray>> reset;
    for (const TTecSim::TAnswer& answer : sim.Answers())
      if (answer.Reset) reset[answer.ZCounter] = answer.Frames;
    std::map<int64_t, int> stored;
    for (const TStoredZ& poll : StoredZ()) {
      ++stored[poll.counter];
      const auto found = reset.find(poll.counter);
      if (found == reset.end()) {
        // The register heard no acknowledgement and kept the totals: stored
        // only as an unconfirmed reset, which its next read replaces.
        EXPECT_TRUE(poll.unconfirmed) << "poll " << poll.id << " of counter " << poll.counter;
        EXPECT_EQ(poll.counter, sim.ZCounter()) << "poll " << poll.id;
        continue;
      }
      // A poll's rows never change once stored: each is looked at once.
      if (m_whole.insert(poll.id).second) {
        EXPECT_EQ(StoredFrames(poll.id), found->second) << "poll " << poll.id << " is not whole";
      }
    }
    for (const auto& [counter, count] : stored) EXPECT_EQ(count, 1) << "counter " << counter << " stored twice";
    for (const auto& [counter, frames] : reset) EXPECT_EQ(stored[counter], 1) << "reset " << counter << " lost";
    Release();
  }

  TTecSim sim;
  std::set<int32_t> m_whole;
  // The children run with the program's own models, not the stand-in.
  bool m_programModels = false;
};

// The kills of each case; TW_ZKILL_RUNS asks for more (a longer run by hand).
int RunsOf(int ciRuns) {
  const int asked = qEnvironmentVariableIntValue("TW_ZKILL_RUNS");
  return asked > 0 ? asked : ciRuns;
}

TEST_P(ZKillTest, EveryResetIsStoredExactlyOnceAfterAKill) {
  const TKillCase& kill = GetParam();
  AddMachine();
  const int runs = RunsOf(5);
  int recovered = 0, storedBefore = 0, killed = 0;
  // A child killed at random may have ended by itself first: the runs go on
  // until as many were killed, the kill coming sooner after each child that
  // ended first (a fast build reads in less time).
  int killWithinMs = 300;
  for (int run = 0; killed < runs && run < 6 * runs; ++run) {
    const size_t answersBefore = sim.Answers().size();
    QProcess child;
    Start(child, {"poll", kMachineId, "Financial", "--mode", "z"}, QString::fromLatin1(kill.moment));
    if (*kill.moment) {
      ASSERT_TRUE(child.waitForFinished(60000));
    } else {
      // Once the register has its request: anywhere in the read, its store and the session's end.
      const QDeadlineTimer deadline(60000);
      while (sim.Answers().size() == answersBefore && child.state() == QProcess::Running && !deadline.hasExpired())
        child.waitForFinished(5);
      QElapsedTimer read;
      read.start();
      child.waitForFinished(static_cast<int>(QRandomGenerator::global()->bounded(0, killWithinMs)));
      if (child.state() == QProcess::Running) {
        child.kill();
        ASSERT_TRUE(child.waitForFinished(20000));
      } else {
        killWithinMs = std::max(10, static_cast<int>(read.elapsed() * 3 / 4));
      }
    }
    if (child.exitStatus() == QProcess::CrashExit) ++killed;
    NextStartAndCheck(run, &recovered, &storedBefore);
    if (HasFatalFailure()) return;
  }
  EXPECT_EQ(killed, runs);
  const std::string moment = kill.moment;
  if (moment == "LastBlockAcknowledged") {
    EXPECT_EQ(recovered, runs);
  }
  // A register that never heard the acknowledgement keeps its totals and
  // sends the same answer again: stored once, it is known the second time.
  if (moment == "AnswerMarked") {
    EXPECT_GE(recovered, 1);
    EXPECT_EQ(recovered + storedBefore, runs);
  }
  if (moment == "PollStored") {
    EXPECT_EQ(storedBefore, runs);
  }
  std::printf("%d killed, %d answers recovered, %d stored before the kill\n", killed, recovered, storedBefore);
}

INSTANTIATE_TEST_SUITE_P(Kills, ZKillTest, ::testing::ValuesIn(KillCases()),
                         [](const ::testing::TestParamInfo<TKillCase>& info) { return info.param.name; });

// pollrun's start does what the program's start does before it runs its own
// event: the answer a killed run acknowledged is stored, its event failed
// with the note of it, and then only the new read runs.
TEST_F(ZKillTest, PollrunStoresWhatAKilledRunLeftBeforeItsOwnRead) {
  AddMachine();
  KilledReadsThenOne(1);
  if (HasFatalFailure()) return;

  OpenObjectDatabase();
  OpenMachineFile();
  const std::vector<TStoredZ> polls = StoredZ();
  ASSERT_EQ(polls.size(), 2u);
  ASSERT_EQ(sim.Answers().size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(polls[i].counter, sim.Answers()[i].ZCounter);
    EXPECT_EQ(StoredFrames(polls[i].id), sim.Answers()[i].Frames);
  }
  // The register did reset at the killed read: the next one's counter moved
  // on, so the recovered poll is confirmed, and the history says so.
  EXPECT_FALSE(polls[0].unconfirmed);
  EXPECT_FALSE(polls[1].unconfirmed);
  const auto history = HistoryRecords();
  ASSERT_EQ(history.size(), 2u);
  EXPECT_EQ(history[0]->Status, kHisFailed);
  EXPECT_TRUE(history[0]->Notes.contains(QStringLiteral("stored as poll %1").arg(polls[0].id)))
      << history[0]->Notes.toStdString();
  EXPECT_EQ(history[1]->Status, kHisSuccessful);
  EXPECT_TRUE(history[1]->Notes.contains(
      QStringLiteral("The register did reset at the read of poll %1, whose reset it had not confirmed").arg(polls[0].id)))
      << history[1]->Notes.toStdString();
}

// An Fs2600 read and reset killed right after its last acknowledgement (the
// register has reset) is stored once at the next start, whole, and the next
// read, whose counter moved on, confirms it; every reset is one poll.
TEST_F(ZKillTest, AnFs2600ResetKilledAfterItsLastAcknowledgementIsStoredOnceAndWhole) {
  TecSimFs2600::Serve(sim);
  m_programModels = true;
  AddMachine(QStringLiteral("Fs2600"));
  const int runs = 2;
  KilledReadsThenOne(runs);
  if (HasFatalFailure()) return;

  const std::vector<TTecSim::TAnswer> answers = sim.Answers();
  ASSERT_EQ(answers.size(), static_cast<size_t>(runs + 1));
  OpenObjectDatabase();
  OpenMachineFile();
  const std::vector<TStoredZ> polls = StoredZ();
  ASSERT_EQ(polls.size(), answers.size()) << "one poll a reset";
  const TecSimFs2600::TReport& financial = TecSimFs2600::Reports().at(15);
  ASSERT_EQ(financial.Name, QStringLiteral("Financial"));
  TDatabase& db = EcrDatabase(GetAliasName());
  for (size_t i = 0; i < polls.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(answers[i].Reset);
    EXPECT_EQ(polls[i].counter, answers[i].ZCounter);
    EXPECT_FALSE(polls[i].unconfirmed) << "the counter of the read after it moved on";
    // The poll is whole: its one row holds what the register sent.
    TQuery rows(db, QStringLiteral("SELECT * FROM %1 WHERE %2 = :Poll")
                        .arg(DbSql::Quote(db.FindTable(QStringLiteral("tEcrRptTecFs2600Financ"))),
                             DbSql::Quote(QStringLiteral("Poll Id"))));
    rows.BindValue(QStringLiteral("Poll"), polls[i].id);
    rows.Open();
    ASSERT_FALSE(rows.Eof());
    const std::vector<TecSimFs2600::TRow> expected = TecSimFs2600::ExpectedRows(financial, answers[i].ZCounter);
    ASSERT_EQ(expected.size(), 1u);
    for (const auto& [column, value] : expected[0]) {
      if (value.typeId() != QMetaType::Double) continue;
      EXPECT_NEAR(rows.FieldByName(column).AsFloat(), value.toDouble(), 0.005) << column.toStdString();
    }
    rows.Next();
    EXPECT_TRUE(rows.Eof()) << "one row a poll";
  }
}

// A 1350 read and reset killed right after its last acknowledgement is
// stored once at the next start, whole; the closing pass that follows a
// read and reset stores nothing of its own, and every reset is one poll.
TEST_F(ZKillTest, A1350ResetKilledAfterItsLastAcknowledgementIsStoredOnceAndWhole) {
  sim.Set1350(true);
  TecSimTec1350Reports::Serve(sim);
  m_programModels = true;
  AddMachine(QStringLiteral("1350"));
  const int runs = 2;
  KilledReadsThenOne(runs);
  if (HasFatalFailure()) return;

  std::vector<TTecSim::TAnswer> reads;
  for (const TTecSim::TAnswer& answer : sim.Answers())
    if (!answer.Request.Second) reads.push_back(answer);
  ASSERT_EQ(reads.size(), static_cast<size_t>(runs + 1));
  OpenObjectDatabase();
  OpenMachineFile();
  const std::vector<TStoredZ> polls = StoredZ();
  ASSERT_EQ(polls.size(), reads.size()) << "one poll a reset";
  const TecSimTec1350Reports::TReport& financial = TecSimTec1350Reports::Reports().at(2);
  ASSERT_EQ(financial.Name, QStringLiteral("Financial"));
  const std::vector<TecSimTec1350Reports::TRow> expected = TecSimTec1350Reports::ExpectedRows(financial);
  ASSERT_EQ(expected.size(), 1u);
  TDatabase& db = EcrDatabase(GetAliasName());
  for (size_t i = 0; i < polls.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(reads[i].Reset);
    EXPECT_EQ(polls[i].counter, reads[i].ZCounter);
    EXPECT_FALSE(polls[i].unconfirmed) << "the counter of the read after it moved on";
    TQuery rows(db, QStringLiteral("SELECT * FROM %1 WHERE %2 = :Poll")
                        .arg(DbSql::Quote(db.FindTable(QStringLiteral("tEcrRptTec1350Financial"))),
                             DbSql::Quote(QStringLiteral("Poll Id"))));
    rows.BindValue(QStringLiteral("Poll"), polls[i].id);
    rows.Open();
    ASSERT_FALSE(rows.Eof());
    for (const auto& [column, value] : expected[0]) {
      if (value.typeId() != QMetaType::Double) continue;
      EXPECT_NEAR(rows.FieldByName(column).AsFloat(), value.toDouble(), 0.005) << column.toStdString();
    }
    rows.Next();
    EXPECT_TRUE(rows.Eof()) << "one row a poll";
  }
}

}  // namespace
