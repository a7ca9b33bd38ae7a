// pollrun's scripts and schedules end to end: three machines on three
// pseudo-terminals, each served by a simulated register, polled by one
// schedule through the run window's logic with no window.
#include <gtest/gtest.h>

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <map>

#include "PollRunTestSupport.h"
#include "comm/CommTec.h"
#include "framework/EcrRpt.h"
#include "framework/GlobalValues.h"
#include "framework/PolledDataServices.h"
#include "platform/Registry.h"
#include "platform/db/Database.h"
#include "platform/db/DbAliases.h"
#include "platform/db/DbSql.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "shell/PollExport.h"
#include "support/RootVariable.h"
#include "support/TempDir.h"
#include "tools/pollrun/PollRun.h"
#include "tools/tecsim/TecSim.h"
#include "tools/tecsim/TecSimModels.h"

namespace {

namespace sim = TecSimModels;

class PollRunSchedTest : public ::testing::Test {
protected:
  static constexpr double kTimeScale = 0.5;

  PollRunSchedTest() {
    RegisterPollRunClasses();
    // Three lines at once in one process: the link's waits keep room for
    // the simulated registers, which answer on the same event loop.
    TdmCommTec::SetTimeScale(kTimeScale);
    TRegistry registry(TRegRoot::LocalMachine);
    if (registry.OpenKey(QStringLiteral("Software\\Borland\\Database Engine"), true))
      registry.WriteString(QStringLiteral("DLLPath"),
                           QFileInfo(QString::fromLocal8Bit(TW_COMM_TBLSCN_LIBRARY)).absolutePath());
    for (TTecSim& register_ : registers) {
      sim::Serve(register_, TTecSimModel::Fs1450);
      // A register waits for the PC's acknowledgement on the link's time,
      // not a fixed 300 ms: one line's store may hold the event loop that
      // long on a loaded machine, and a register that gives its answer up
      // fails a poll that was sound.
      register_.SetAckWaitMs(static_cast<int>(3000 * kTimeScale));
    }
  }
  ~PollRunSchedTest() override {
    TdmCommTec::SetTimeScale(1);
    SetAliasFileName(QString());
  }

  int Pollrun(QStringList args, QString* output = nullptr) { return RunPollRunOn(dir.path(), std::move(args), last, output); }

  // The financial polls of each machine, by machine id.
  std::map<QString, QList<int>> FinancialPolls() {
    std::map<QString, QList<int>> polls;
    EXPECT_TRUE(OpenObjectDatabase());
    {
      TDatabase& db = EcrDatabase(GetAliasName());
      const QString table = db.FindTable(QStringLiteral("AllPolls"));
      if (!table.isEmpty()) {
        TQuery query(db, QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = :Report ORDER BY %1")
                             .arg(DbSql::Quote(QStringLiteral("Poll Id")), DbSql::Quote(QStringLiteral("Machine Id")),
                                  DbSql::Quote(table), DbSql::Quote(QStringLiteral("Report Name"))));
        query.BindValue(QStringLiteral("Report"), QStringLiteral("Financial"));
        query.Open();
        for (; !query.Eof(); query.Next()) polls[query.Fields(1).AsString()] << query.Fields(0).AsInteger();
      }
    }
    ReleasePollRunUnits();
    return polls;
  }

  TestTempDir dir;
  TRootVariable root{dir.path()};
  TTecSim registers[3];
  QString last;
};

TEST_F(PollRunSchedTest, AScheduleOfThreeMachinesPollsEachOnceAndASilentRegisterFailsAlone) {
  std::unique_ptr<TSettingsSection> history = OpenSettingsSection(QStringLiteral("History"));
  history->WriteInteger(QStringLiteral("InitRetry"), 0);
  history->WriteInteger(QStringLiteral("DefRetry"), 0);
  history.reset();
  const QStringList machines = {"M1", "M2", "M3"};
  for (int i = 0; i < 3; ++i) {
    const QString id = machines[i];
    ASSERT_EQ(Pollrun({"machine", "add", id, "--model", "Fs1450", "--port", registers[i].DevicePath()}), 0)
        << last.toStdString();
    // The PLUs as the register holds them: in step with it, so the change
    // list has nothing to send (the silent register's script never gets
    // past its logon).
    if (i < 2) ASSERT_EQ(Pollrun({"receive", id, "PLU"}), 0) << last.toStdString();
    ASSERT_EQ(Pollrun({"script", "add", "Night " + id, "--machine", id, "--send", "PLU Changes Only", "--poll",
                       "Financial", "--mode", "z"}),
              0)
        << last.toStdString();
    registers[i].ClearRecord();
  }
  const QString exportFile = dir.path() + "/polls.txt";
  QFile::remove(exportFile);
  ASSERT_EQ(Pollrun({"schedule", "add", "Night", "--event", "08:00,M1,Night M1", "--event", "08:00,M2,Night M2",
                     "--event", "08:00,M3,Night M3", "--auto-export", exportFile, "--append", "1"}),
            0)
      << last.toStdString();
  registers[2].SilenceAfterFrames(0);

  QString out;
  EXPECT_EQ(Pollrun({"schedule", "run", "Night", "--mode", "1"}, &out), 1) << last.toStdString();
  const QStringList lines = out.split('\n', Qt::SkipEmptyParts).filter("event: ");
  ASSERT_EQ(lines.size(), 3) << out.toStdString();
  EXPECT_TRUE(lines[0].endsWith("M1  Night M1  Successfull")) << out.toStdString();
  EXPECT_TRUE(lines[1].endsWith("M2  Night M2  Successfull")) << out.toStdString();
  EXPECT_TRUE(lines[2].endsWith("M3  Night M3  Failed")) << out.toStdString();

  // The two machines share one PLU file (one program id): the second's
  // receive left it in step with the second register, which gets no PLU.
  int passes = 0;
  for (const TTecSim::TReceived& pass : registers[1].Received()) passes += pass.Code == QByteArray("QN");
  EXPECT_EQ(passes, 0);
  const std::map<QString, QList<int>> polls = FinancialPolls();
  ASSERT_EQ(polls.count("M1"), 1u);
  ASSERT_EQ(polls.count("M2"), 1u);
  EXPECT_EQ(polls.count("M3"), 0u);
  ASSERT_EQ(polls.at("M1").size(), 1);
  ASSERT_EQ(polls.at("M2").size(), 1);
  // Both polls went to the one file, each once, in the layout of the settings.
  QFile file(exportFile);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QStringList exported = QString::fromLatin1(file.readAll()).split("\r\n", Qt::SkipEmptyParts);
  exported.sort();
  QStringList expected;
  ASSERT_TRUE(OpenObjectDatabase());
  {
    TDatabase& db = EcrDatabase(GetAliasName());
    for (const QString& m : {QStringLiteral("M1"), QStringLiteral("M2")}) {
      const int32_t id = polls.at(m)[0];
      expected << QString::fromLatin1(PollExport::PollLines(db, PollExport::ReadPoll(db, id), PollExport::SettingsExportType()).text)
                      .split("\r\n", Qt::SkipEmptyParts);
    }
  }
  ReleasePollRunUnits();
  expected.sort();
  EXPECT_FALSE(expected.isEmpty());
  EXPECT_EQ(exported, expected);
}

TEST_F(PollRunSchedTest, AScriptRunPrintsAStatusPerActionAndTheMergedResult) {
  ASSERT_EQ(Pollrun({"machine", "add", "M1", "--model", "Fs1450", "--port", registers[0].DevicePath()}), 0)
      << last.toStdString();
  ASSERT_EQ(Pollrun({"script", "add", "Reads", "--machine", "M1", "--poll", "Financial", "--poll", "Cashier"}), 0)
      << last.toStdString();
  QString out;
  EXPECT_EQ(Pollrun({"script", "run", "Reads", "M1"}, &out), 0) << last.toStdString();
  EXPECT_EQ(out.split('\n', Qt::SkipEmptyParts),
            (QStringList{"status: Successful", "status: Successful", "result: Successfull"}));
  // A script of another name, or on another machine, is a usage error.
  EXPECT_EQ(Pollrun({"script", "run", "Nothing", "M1"}), 2);
  EXPECT_EQ(Pollrun({"schedule", "add", "S", "--event", "25:00,M1,Reads"}), 2);
  EXPECT_EQ(Pollrun({"schedule", "add", "S", "--event", "08:00,M9,Reads"}), 2);
}

// A nightly schedule: a financial, a department and a PLU Z on two machines
// of two models, exported to a file named without a folder, started anew
// each night. Every event ends Successful, each read is one poll, and the
// file holds the night's polls, each once.
TEST_F(PollRunSchedTest, ANightlyScheduleOfThreeZsOnTwoMachinesIsSuccessfulAndExportsEachPollOnce) {
  sim::Serve(registers[1], TTecSimModel::Fs1650);
  const QStringList machines = {"M1", "M2"};
  const QStringList models = {"Fs1450", "Fs1650"};
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(Pollrun({"machine", "add", machines[i], "--model", models[i], "--port", registers[i].DevicePath()}), 0)
        << last.toStdString();
    ASSERT_EQ(Pollrun({"script", "add", "Night " + machines[i], "--machine", machines[i], "--poll", "Financial",
                       "--mode", "z", "--poll", "Department", "--mode", "z", "--poll", "PLU", "--mode", "z"}),
              0)
        << last.toStdString();
  }
  ASSERT_EQ(Pollrun({"schedule", "add", "Night", "--event", "23:00,M1,Night M1", "--event", "23:05,M2,Night M2",
                     "--auto-export", "night.txt", "--append", "0"}),
            0)
      << last.toStdString();
  const QString exportFile = dir.path() + "/Program/night.txt";
  std::vector<int32_t> before;
  for (int night = 1; night <= 2; ++night) {
    SCOPED_TRACE(night);
    QString out;
    EXPECT_EQ(Pollrun({"schedule", "run", "Night", "--mode", "1"}, &out), 0) << last.toStdString();
    const QStringList lines = out.split('\n', Qt::SkipEmptyParts).filter("event: ");
    ASSERT_EQ(lines.size(), 2) << out.toStdString();
    EXPECT_TRUE(lines[0].endsWith("M1  Night M1  Successfull")) << out.toStdString();
    EXPECT_TRUE(lines[1].endsWith("M2  Night M2  Successfull")) << out.toStdString();
    EXPECT_FALSE(out.contains("notice: ")) << out.toStdString();

    // Three polls a machine this night, all resets.
    std::vector<int32_t> tonight;
    QStringList reads;
    ASSERT_TRUE(OpenObjectDatabase());
    QStringList expected;
    {
      TDatabase& db = EcrDatabase(GetAliasName());
      TQuery polls(db, QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 ORDER BY %1")
                           .arg(DbSql::Quote(QStringLiteral("Poll Id")), DbSql::Quote(QStringLiteral("Machine Id")),
                                DbSql::Quote(QStringLiteral("Report Name")), DbSql::Quote(QStringLiteral("Poll Type")),
                                DbSql::Quote(db.FindTable(QStringLiteral("AllPolls")))));
      polls.Open();
      for (; !polls.Eof(); polls.Next()) {
        const int32_t id = polls.Fields(0).AsInteger();
        if (std::find(before.begin(), before.end(), id) != before.end()) continue;
        tonight.push_back(id);
        reads << polls.Fields(1).AsString() + " " + polls.Fields(2).AsString() + " " + polls.Fields(3).AsString();
        expected << QString::fromLatin1(
                        PollExport::PollLines(db, PollExport::ReadPoll(db, id), PollExport::SettingsExportType()).text)
                        .split("\r\n", Qt::SkipEmptyParts);
      }
    }
    ReleasePollRunUnits();
    // The two lines are read side by side.
    reads.sort();
    EXPECT_EQ(reads, (QStringList{"M1 Department Z", "M1 Financial Z", "M1 PLU Z", "M2 Department Z", "M2 Financial Z",
                                  "M2 PLU Z"}));
    before.insert(before.end(), tonight.begin(), tonight.end());
    QFile file(exportFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << exportFile.toStdString();
    QStringList exported = QString::fromLatin1(file.readAll()).split("\r\n", Qt::SkipEmptyParts);
    exported.sort();
    expected.sort();
    EXPECT_FALSE(expected.isEmpty());
    EXPECT_EQ(exported, expected);
  }
  EXPECT_EQ(QDir(dir.path() + "/Work").entryList({"*-Z-*"}, QDir::Files), QStringList());
}

// A schedule whose record cannot be read: run and add say so, with why, and
// how to delete it; delete takes it away.
TEST_F(PollRunSchedTest, ADamagedScheduleIsNamedWithWhyAndCanBeDeleted) {
  ASSERT_EQ(Pollrun({"machine", "add", "M1", "--model", "Fs1450", "--port", registers[0].DevicePath()}), 0)
      << last.toStdString();
  ASSERT_EQ(Pollrun({"script", "add", "Reads", "--machine", "M1", "--poll", "Financial"}), 0) << last.toStdString();
  ASSERT_EQ(Pollrun({"schedule", "add", "Night", "--event", "08:00,M1,Reads"}), 0) << last.toStdString();
  ASSERT_TRUE(OpenObjectDatabase());
  {
    TTable table(EcrDatabase(GetAliasName()), "Sched");
    table.Open();
    ASSERT_TRUE(table.Locate("SchedId", QStringLiteral("Night")));
    table.Edit();
    table.FieldByName("Object").SetAsBytes("not a schedule");
    table.Post();
  }
  ReleasePollRunUnits();
  const QString damaged =
      "The stored record of the schedule \"Night\" is damaged and cannot be read (Invalid stream format).";
  QString out;
  EXPECT_EQ(Pollrun({"schedule", "run", "Night"}, &out), 1);
  EXPECT_EQ(out, "status: " + damaged + "\npollrun schedule delete Night deletes it.\n") << last.toStdString();
  EXPECT_FALSE(last.contains("usage:")) << last.toStdString();
  EXPECT_EQ(Pollrun({"schedule", "add", "Night", "--event", "09:00,M1,Reads"}, &out), 1);
  EXPECT_EQ(out, "status: A schedule Night is stored already: " + damaged + "\npollrun schedule delete Night deletes it.\n")
      << last.toStdString();
  EXPECT_EQ(Pollrun({"schedule", "delete", "Night"}, &out), 0) << last.toStdString();
  EXPECT_EQ(Pollrun({"schedule", "add", "Night", "--event", "09:00,M1,Reads"}), 0) << last.toStdString();
  EXPECT_EQ(Pollrun({"schedule", "delete", "Nothing"}), 2);
}

}  // namespace
