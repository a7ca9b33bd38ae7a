// pollrun end to end with a TEC 1350's reports: a machine of the model stored
// from the command line, then each of its seven reports read in X and in Z
// through the queue, the session and the link, against the simulated 1350
// on a pty; and a read and reset over a line that loses acknowledgements.
#include <gtest/gtest.h>

#include "PollRunTestSupport.h"
#include "tools/tecsim/TecSimTec1350Programs.h"
#include "tools/tecsim/TecSimTec1350Reports.h"

namespace {

namespace reports1350 = TecSimTec1350Reports;

class PollRunTec1350Reports : public ::testing::Test, protected TPollRunFixture {
protected:
  PollRunTec1350Reports() : TPollRunFixture(TW_COMM_TBLSCN_LIBRARY) {
    tecsim.Set1350(true);
    TecSimTec1350Programs::Serve(tecsim);
    reports1350::Serve(tecsim);
  }

  void AddMachine() { TPollRunFixture::AddMachine("1350", {"--baud", "9600", "--store", "3", "--number", "4"}); }

  // Polls Report in X or Z and checks what the register took and the poll's
  // row; the poll's id, or 0 when the poll failed.
  int32_t Poll(const reports1350::TReport& report, bool reset) {
    const int counterBefore = tecsim.ZCounter();
    const size_t answersBefore = tecsim.Answers().size();
    QStringList args = {"poll", "T1", report.Name, "--mode", reset ? "z" : "x"};
    if (report.Periodic) args << "--area" << "periodic";
    QString out;
    if (Pollrun(args, &out) != 0) {
      ADD_FAILURE() << last.toStdString();
      return 0;
    }
    EXPECT_TRUE(out.contains(QStringLiteral("status: Successful"))) << last.toStdString();
    // A read and reset ends with a closing pass, which finds the totals reset.
    const size_t passes = reset ? 2 : 1;
    const std::vector<TTecSim::TAnswer> answers = tecsim.Answers();
    if (answers.size() != answersBefore + passes) {
      ADD_FAILURE() << answers.size() - answersBefore << " passes\n" << last.toStdString();
      return 0;
    }
    const char mode = report.Periodic ? (reset ? 'C' : 'A') : (reset ? '3' : '1');
    for (size_t a = answersBefore; a < answers.size(); ++a) {
      EXPECT_EQ(answers[a].Request.Code, QByteArray(1, report.Code));
      EXPECT_EQ(answers[a].Request.Mode, mode);
      EXPECT_EQ(answers[a].Request.Second, a > answersBefore);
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

TEST_F(PollRunTec1350Reports, TheMachineOffersItsSevenReportsInOrder) {
  AddMachine();
  QStringList offered;
  WithModel([&](tEcr& model) {
    for (int i = 1; i <= model.RptCount(); ++i) offered << model.Rpt(i)->RptName();
  });
  EXPECT_EQ(offered, (QStringList{"Clerk", "Dept", "Financial", "Hourly", "Media", "PLU", "PLU By Dept"}));
}

class PollRunTec1350ReportTest : public PollRunTec1350Reports, public ::testing::WithParamInterface<size_t> {};

// Each report read in X and in Z: each read is one poll whose rows hold what
// the register sent, and only Z moves its counter, once.
TEST_P(PollRunTec1350ReportTest, ReadInXAndZItIsStoredAsTheRegisterSentIt) {
  AddMachine();
  const reports1350::TReport& report = reports1350::Reports().at(GetParam());
  // The departments of the PLUs come from the PLU table the register holds.
  if (report.Name == QLatin1StringView("PLU By Dept")) {
    ASSERT_EQ(Pollrun({"receive", "T1", "PLU"}), 0) << last.toStdString();
  }
  for (bool reset : {false, true}) {
    SCOPED_TRACE(report.Name.toStdString() + (report.Periodic ? " periodic" : "") + (reset ? " Z" : " X"));
    const int32_t pollId = Poll(report, reset);
    ASSERT_GT(pollId, 0);
    const std::vector<TRow> expected = reports1350::ExpectedRows(report);
    ASSERT_FALSE(expected.empty());
    ExpectRows(StoredRows(report.Name, pollId, Columns(expected)), expected);
  }
  EXPECT_EQ(StoredPolls(), 2) << "the closing pass of the Z stores nothing";
}

std::string Tec1350ReportName(const ::testing::TestParamInfo<size_t>& info) {
  const reports1350::TReport& report = reports1350::Reports().at(info.param);
  std::string name;
  for (const QChar c : report.Name)
    if (c.isLetterOrNumber()) name += static_cast<char>(c.toLatin1());
  return name + (report.Periodic ? "Periodic" : "");
}

INSTANTIATE_TEST_SUITE_P(Reports, PollRunTec1350ReportTest, ::testing::Range<size_t>(0, 9), Tec1350ReportName);

// The clerk asked for goes to the register in the request's last byte.
TEST_F(PollRunTec1350Reports, AClerkReadAsksForTheClerkChosen) {
  AddMachine();
  ASSERT_EQ(Pollrun({"poll", "T1", "Clerk", "--select", "5"}), 0) << last.toStdString();
  const QByteArray request = QByteArray("\x01\xF0\x30\x00\x00\x21\x30\x31\x0A", 9);
  const QByteArray line = tecsim.Peer().Received();
  const qsizetype at = line.indexOf(request);
  ASSERT_GE(at, 0) << line.toHex(' ').toStdString();
  const qsizetype end = line.indexOf(QByteArray("\x10\x03", 2), at);
  ASSERT_GT(end, at);
  EXPECT_EQ(line.at(end - 1), '\x05') << line.mid(at, end - at).toHex(' ').toStdString();
}

// A Z over a line where the register misses an acknowledgement, of its last
// block or of one before, is stored once and resets the register once, at
// the first try; the poll is whole.
TEST_F(PollRunTec1350Reports, AZWhoseAcknowledgementTheRegisterMissedIsStoredOnceAndResetsOnce) {
  AddMachine();
  struct TCase {
    const char* what;
    TTecSim::TFault fault;
    int count;
    int fromEnd;  // the acknowledgement missed, counted back from that of the last block
  };
  const reports1350::TReport& financial = reports1350::Reports().at(2);
  ASSERT_EQ(financial.Name, QStringLiteral("Financial"));
  TTecSim::TRequest request;
  request.Mode = '3';
  request.Code = QByteArray(1, financial.Code);
  const int frames = static_cast<int>(reports1350::Report(request, 1).size());
  const TCase cases[] = {
      {"the last block's acknowledgement is taken for missing: ENQ", TTecSim::TFault::Enq, 1, 0},
      {"the last block's acknowledgement never reaches it: ENQ", TTecSim::TFault::AckLost, 1, 0},
      {"it misses that twice: ENQ, then the last block once more", TTecSim::TFault::AckLost, 2, 0},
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
    EXPECT_TRUE(out.contains(QStringLiteral("status: Successful\n"))) << last.toStdString();
    EXPECT_EQ(tecsim.FaultsMade(c.fault), madeBefore + c.count);
    const std::vector<TTecSim::TAnswer> answers = tecsim.Answers();
    ASSERT_EQ(answers.size(), answersBefore + 2) << "one read and its closing pass: the read never started again";
    EXPECT_FALSE(answers[answersBefore].Request.Second);
    EXPECT_TRUE(answers[answersBefore].Reset);
    EXPECT_FALSE(answers[answersBefore + 1].Reset);
    EXPECT_EQ(tecsim.ZCounter(), counterBefore + 1);
    const int32_t pollId = PrintedPollId(out);
    ASSERT_GT(pollId, 0) << out.toStdString();
    ++polls;
    EXPECT_EQ(StoredPolls(), polls) << "one poll a read and reset";
    EXPECT_EQ(StoredPoll(pollId).zCounter, counterBefore);
    const std::vector<TRow> expected = reports1350::ExpectedRows(financial);
    ExpectRows(StoredRows(financial.Name, pollId, Columns(expected)), expected);
  }
}

}  // namespace
