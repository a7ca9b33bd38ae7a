// pollrun end to end: a machine stored from the command line, then a report
// read, a program receive and a program send of it through the queue, the
// session and the link, against the simulated register on a pty.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTextStream>

#include "CommTecTestModels.h"
#include "comm/CommTec.h"
#include "comm/PollingSessionU.h"
#include "framework/GlobalValues.h"
#include "framework/MachineUnit.h"
#include "framework/TblScn.h"
#include "platform/Registry.h"
#include "platform/serial/ComPort.h"
#include "support/RootVariable.h"
#include "support/TempDir.h"
#include "tools/pollrun/PollRun.h"
#include "tools/tecsim/TecSim.h"

namespace {

class PollRunTest : public ::testing::Test {
protected:
  PollRunTest() {
    RegisterTecTestModels();
    TdmCommTec::SetTimeScale(0.1);
    m_waits = SessionWaits();
    tSessionWaits& w = SessionWaits();
    w.AfterFailedLogon = w.AfterFailedAction = w.AfterCancel = w.BeforeEnd = 1;
    w.SwitchBoxGap = w.ModemConnect = w.CancelAll = w.NoActivityStep = 1;
    TRegistry registry(TRegRoot::LocalMachine);
    if (registry.OpenKey(QStringLiteral("Software\\Borland\\Database Engine"), true))
      registry.WriteString(QStringLiteral("DLLPath"),
                           QFileInfo(QString::fromLocal8Bit(TW_COMM_TBLSCN_LIBRARY)).absolutePath());
  }
  ~PollRunTest() override {
    TdmCommTec::SetTimeScale(1);
    SessionWaits() = m_waits;
    SetAliasFileName(QString());
  }

  int Pollrun(QStringList args, QString* output = nullptr) {
    args.prepend(dir.path());
    args.prepend(QStringLiteral("--root"));
    QString text, errors;
    QTextStream out(&text), err(&errors);
    const int result = RunPollRun(args, {tTecTestLeaf::StaticClass()}, out, err);
    if (output) *output = text;
    last = text + errors;
    return result;
  }

  void AddMachine() {
    ASSERT_EQ(Pollrun({"machine", "add", "T1", "--model", "TecTest", "--port", sim.DevicePath(), "--baud", "9600",
                       "--store", "3", "--number", "4"}),
              0)
        << last.toStdString();
  }

  // The frames stored for a poll of the financial report.
  std::vector<QByteArray> StoredFinancial(int32_t pollId) {
    std::unique_ptr<tMachine> machine = NewTecMachine(QStringLiteral("T1"));
    std::vector<QByteArray> frames =
        static_cast<tTecTestRpt*>(machine->GetEcr()->FindRptByClass(QStringLiteral("tTecTestRpt")))
            ->StoredFrames(pollId);
    machine.reset();
    CloseEcrDatabases();
    FinalizeGlobalValues();
    UnloadTblScnDll();
    return frames;
  }

  // The "Poll Id" a poll printed, 0 for none.
  static int32_t PrintedPollId(const QString& out) {
    const qsizetype at = out.indexOf(QStringLiteral("poll id: "));
    return at < 0 ? -1 : out.mid(at + 9).section(QLatin1Char('\n'), 0, 0).toInt();
  }

  TestTempDir dir;
  TRootVariable root{dir.path()};
  TTecSim sim;
  QString last;
  tSessionWaits m_waits;
};

TEST_F(PollRunTest, FinancialReadsInXAndZAreStoredAsPolls) {
  AddMachine();
  struct {
    const char* mode;
    bool reset;
  } const cases[] = {{"x", false}, {"z", true}};
  int32_t previous = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    const int counterBefore = sim.ZCounter();
    QString out;
    ASSERT_EQ(Pollrun({"poll", "T1", "Financial", "--mode", c.mode}, &out), 0) << last.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("status: Successful"))) << out.toStdString();
    const int32_t pollId = PrintedPollId(out);
    EXPECT_GT(pollId, previous);
    previous = pollId;
    ASSERT_FALSE(sim.Answers().empty());
    EXPECT_EQ(sim.Answers().back().Reset, c.reset);
    EXPECT_EQ(sim.ZCounter(), counterBefore + (c.reset ? 1 : 0));
    EXPECT_EQ(StoredFinancial(pollId), sim.Answers().back().Frames);
  }
  EXPECT_TRUE(sim.Peer().Received().contains("3ZA8"));
}

TEST_F(PollRunTest, ProgramsAreReceivedAndSentBack) {
  AddMachine();
  std::vector<QByteArray> bodies;
  for (int i = 0; i < 3; ++i) {
    QByteArray rec = QByteArray::number(i + 1).rightJustified(4, '0') + QByteArray("Item").leftJustified(20, ' ');
    rec.append('\x10');
    while (rec.size() < tTecTestPrg::kRecSize) rec.append('0');
    bodies.push_back(TTecSim::BlockBody('4', "P5", i, i == 0 ? 'S' : i == 2 ? 'E' : 'M', rec));
  }
  sim.SetProgram("P5", bodies);
  ASSERT_EQ(Pollrun({"receive", "T1", "PLU"}), 0) << last.toStdString();
  ASSERT_EQ(Pollrun({"send", "T1", "PLU"}), 0) << last.toStdString();
  const auto received = sim.Received();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].Frames.size(), 3u);
  EXPECT_TRUE(received[0].Closed);
}

// With no retries set, a read the register never answers ends in the
// history as failed, and the port is free for the next run.
TEST_F(PollRunTest, AReadTheRegisterNeverAnswersEndsFailedWithThePortFree) {
  AddMachine();
  std::unique_ptr<TSettingsSection> history = OpenSettingsSection(QStringLiteral("History"));
  history->WriteInteger(QStringLiteral("InitRetry"), 0);
  history->WriteInteger(QStringLiteral("DefRetry"), 0);
  history.reset();
  struct {
    bool silent;
    int result;
    const char* status;
  } const cases[] = {{true, 1, "status: Failed"}, {false, 0, "status: Successful"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    sim.SilenceAfterFrames(c.silent ? 0 : 1000000);
    QString out;
    EXPECT_EQ(Pollrun({"poll", "T1", "Financial"}, &out), c.result) << last.toStdString();
    EXPECT_TRUE(out.contains(QLatin1StringView(c.status))) << out.toStdString();
    EXPECT_EQ(PrintedPollId(out) > 0, !c.silent) << out.toStdString();
  }
}

// With retries set, a register that never answers gets every logon try the
// history allows; the event then ends failed in the history (the status
// pollrun prints is the history's), pollrun answers 1, and the port is free
// again.
TEST_F(PollRunTest, AReadThatFailsAfterItsRetriesEndsFailedInTheHistory) {
  AddMachine();
  std::unique_ptr<TSettingsSection> history = OpenSettingsSection(QStringLiteral("History"));
  history->WriteInteger(QStringLiteral("InitRetry"), 2);
  history->WriteInteger(QStringLiteral("DefRetry"), 0);
  history.reset();
  sim.SilenceAfterFrames(0);
  QString out;
  EXPECT_EQ(Pollrun({"poll", "T1", "Financial"}, &out), 1) << last.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("status: Failed\n"))) << out.toStdString();
  EXPECT_EQ(PrintedPollId(out), 0) << out.toStdString();
  // Three logons (the first and two retries), each selecting five times.
  EXPECT_EQ(sim.Peer().Received().count(QByteArray("\x04\x30\x31\x71\x05", 5)), 15);

  // Nothing holds the device: it opens, and the next run reads the report.
  {
    TComPort port;
    port.SetDevicePath(sim.DevicePath());
    EXPECT_NO_THROW(port.Open());
    port.Close();
  }
  sim.SilenceAfterFrames(1000000);
  EXPECT_EQ(Pollrun({"poll", "T1", "Financial"}, &out), 0) << last.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("status: Successful"))) << out.toStdString();
}

TEST_F(PollRunTest, UsageErrorsAnswerTwo) {
  const QStringList cases[] = {{"poll"}, {"fly", "T1"}, {"machine", "add", "T1", "--model", "Nope", "--port", "/dev/null"}};
  for (const QStringList& c : cases) EXPECT_EQ(Pollrun(c), 2) << c.join(' ').toStdString();
  AddMachine();
  EXPECT_EQ(Pollrun({"poll", "T1", "Hourly"}), 2);
  EXPECT_EQ(Pollrun({"poll", "T1", "Financial", "--mode", "q"}), 2);
}

}  // namespace
