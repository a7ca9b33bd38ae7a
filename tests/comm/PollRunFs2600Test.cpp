// pollrun end to end with an Fs2600: a machine of the model stored from the
// command line, then every report it offers read in X and in Z through the
// queue, the session and the link, against the simulated Fs2600 on a pty.
#include <gtest/gtest.h>

#include <QDate>
#include <QFileInfo>
#include <QTime>

#include "PollRunTestSupport.h"
#include "comm/CommTec.h"
#include "framework/EcrRpt.h"
#include "framework/EcrUnit.h"
#include "framework/GlobalValues.h"
#include "framework/MachineUnit.h"
#include "framework/ObjPerst.h"
#include "framework/TblScn.h"
#include "platform/Registry.h"
#include "platform/db/Database.h"
#include "platform/db/DbSql.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "support/RootVariable.h"
#include "support/TempDir.h"
#include "tools/tecsim/TecSim.h"
#include "tools/tecsim/TecSimFs2600Reports.h"

namespace {

namespace fs = TecSimFs2600;

class PollRunFs2600Test : public ::testing::Test, protected TPollRunFixture {
protected:
  PollRunFs2600Test() : TPollRunFixture(TW_COMM_TBLSCN_LIBRARY) { fs::Serve(tecsim); }

  void AddMachine() { TPollRunFixture::AddMachine("Fs2600", {"--baud", "9600", "--store", "3", "--number", "4"}); }

  // Polls Report in X or Z and checks what the register took and the poll's
  // row; the poll's id, or 0 when the poll failed.
  int32_t Poll(const fs::TReport& report, bool reset) {
    const int counterBefore = tecsim.ZCounter();
    const size_t answersBefore = tecsim.Answers().size();
    QStringList args = {"poll", "T1", report.Name, "--mode", reset ? "z" : "x"};
    if (report.Periodic) args << "--option" << "1=1";
    QString out;
    if (Pollrun(args, &out) != 0) {
      ADD_FAILURE() << last.toStdString();
      return 0;
    }
    EXPECT_TRUE(out.contains(QStringLiteral("status: Successful"))) << out.toStdString();
    const int passes = reset && report.SecondPassZ ? 2 : 1;
    const std::vector<TTecSim::TAnswer> answers = tecsim.Answers();
    if (answers.size() != answersBefore + static_cast<size_t>(passes)) {
      ADD_FAILURE() << answers.size() - answersBefore << " passes\n" << last.toStdString();
      return 0;
    }
    const char mode = report.Periodic ? (reset ? 'V' : 'R') : (reset ? 'Z' : 'X');
    // A later pass finds the totals reset by the first: the register resets once.
    for (size_t a = answersBefore; a < answers.size(); ++a) {
      EXPECT_EQ(answers[a].Request.Code, report.Code);
      EXPECT_EQ(answers[a].Request.Mode, mode);
      EXPECT_TRUE(answers[a].Delivered);
      EXPECT_EQ(answers[a].Reset, reset && a == answersBefore);
    }
    EXPECT_EQ(tecsim.ZCounter(), counterBefore + (reset ? 1 : 0));
    const int32_t pollId = PrintedPollId(out);
    if (pollId <= 0) {
      ADD_FAILURE() << out.toStdString();
      return 0;
    }
    const TStoredPoll poll = StoredPoll(pollId);
    EXPECT_EQ(poll.zCounter, answers[answersBefore].ZCounter);
    EXPECT_EQ(poll.type, QString(reset ? "Z" : "X"));
    return pollId;
  }
};

TEST_F(PollRunFs2600Test, TheMachineOffersTheModelsReportsInItsOrder) {
  AddMachine();
  QStringList offered;
  WithModel([&](tEcr& model) {
    for (int i = 1; i <= model.RptCount(); ++i) offered << model.Rpt(i)->RptName();
  });
  QStringList served;
  for (const fs::TReport& report : fs::Reports()) served << report.Name;
  EXPECT_EQ(offered, served);
}

class PollRunFs2600ReportTest : public PollRunFs2600Test, public ::testing::WithParamInterface<size_t> {};

// Each report read in X and in Z: each read is one poll whose rows hold what
// the register sent, and only Z moves its counter.
TEST_P(PollRunFs2600ReportTest, ReadInXAndZItIsStoredAsTheRegisterSentIt) {
  AddMachine();
  const fs::TReport& report = fs::Reports().at(GetParam());
  for (bool reset : {false, true}) {
    SCOPED_TRACE(report.Name.toStdString() + (reset ? " Z" : " X"));
    const int32_t pollId = Poll(report, reset);
    ASSERT_GT(pollId, 0);
    // The rows are those of the read's first pass.
    std::vector<TTecSim::TAnswer> answers = tecsim.Answers();
    while (answers.back().Request.Second) answers.pop_back();
    const std::vector<TRow> expected = fs::ExpectedRows(report, answers.back().ZCounter);
    ASSERT_FALSE(expected.empty());
    ExpectRows(StoredRows(report.Name, pollId, Columns(expected)), expected);
  }
}

std::string ReportTestName(const ::testing::TestParamInfo<size_t>& info) {
  std::string name;
  for (const QChar c : fs::Reports().at(info.param).Name)
    if (c.isLetterOrNumber()) name += static_cast<char>(c.toLatin1());
  return name;
}

INSTANTIATE_TEST_SUITE_P(Reports, PollRunFs2600ReportTest, ::testing::Range<size_t>(0, 17), ReportTestName);

// A Z over a line where the register misses an acknowledgement, of its last
// block or of any before, is stored once and resets the register once, at
// the first try; the poll is whole.
TEST_F(PollRunFs2600Test, AZWhoseAcknowledgementTheRegisterMissedIsStoredOnceAndResetsOnce) {
  AddMachine();
  struct TCase {
    const char* what;
    TTecSim::TFault fault;
    int count;
    int fromEnd;  // the acknowledgement missed, counted back from that of the last block
  };
  const fs::TReport& financial = fs::Reports().at(15);
  ASSERT_EQ(financial.Name, QStringLiteral("Financial"));
  TTecSim::TRequest request;
  request.Code = financial.Code;
  const int frames = static_cast<int>(fs::Report(request, 1).size());
  const TCase cases[] = {
      {"the last block's acknowledgement is taken for missing: ENQ", TTecSim::TFault::Enq, 1, 0},
      {"the last block's acknowledgement never reaches it: ENQ", TTecSim::TFault::AckLost, 1, 0},
      {"it misses that twice: ENQ, then the last block once more", TTecSim::TFault::AckLost, 2, 0},
      {"it misses the first block's twice: ENQ, ENQ", TTecSim::TFault::AckLost, 2, frames - 1},
      {"it misses a middle block's twice: ENQ, ENQ", TTecSim::TFault::AckLost, 2, frames / 2},
  };
  tecsim.SetAckWaitMs(100);
  int polls = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    const int madeBefore = tecsim.FaultsMade(c.fault);
    const int counterBefore = tecsim.ZCounter();
    const size_t answersBefore = tecsim.Answers().size();
    // The status block's acknowledgement and those of the blocks before get through.
    tecsim.Inject(c.fault, c.count, frames - c.fromEnd);
    QString out;
    ASSERT_EQ(Pollrun({"poll", "T1", financial.Name, "--mode", "z"}, &out), 0) << last.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("status: Successful\n"))) << out.toStdString();
    EXPECT_EQ(tecsim.FaultsMade(c.fault), madeBefore + c.count);
    const std::vector<TTecSim::TAnswer> answers = tecsim.Answers();
    EXPECT_EQ(answers.size(), answersBefore + 1) << "one request: the read never started again";
    int resets = 0;
    for (size_t a = answersBefore; a < answers.size(); ++a) resets += answers[a].Reset ? 1 : 0;
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(tecsim.ZCounter(), counterBefore + 1);
    const int32_t pollId = PrintedPollId(out);
    ASSERT_GT(pollId, 0) << out.toStdString();
    ++polls;
    EXPECT_EQ(StoredPolls(), polls) << "one poll a read and reset";
    EXPECT_EQ(StoredPoll(pollId).zCounter, counterBefore);
    const std::vector<TRow> expected = fs::ExpectedRows(financial, counterBefore);
    ExpectRows(StoredRows(financial.Name, pollId, Columns(expected)), expected);
  }
}

}  // namespace
