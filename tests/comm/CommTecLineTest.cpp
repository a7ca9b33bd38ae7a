#include "CommTecLineTest.h"

#include <QFile>
#include <QThread>
#include <algorithm>
#include <map>
#include <set>

#include "framework/AllPolls.h"
#include "platform/db/Database.h"
#include "platform/db/DbSql.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"

namespace {

using TFault = TTecSim::TFault;

const QByteArray kSelect("\x04\x30\x31\x71\x05", 5);
const QByteArray kAck0("\x10\x30", 2);

const QString kNotConfirmed = QStringLiteral("did not confirm its reset");
const QString kTakesThePlace = QStringLiteral("takes that poll's place");

// A read-and-reset poll of a report in AllPolls.DB.
struct TZPoll {
  int32_t id;
  int zCounter;
  bool unconfirmed;  // the register never confirmed its reset
};

// The read-and-reset polls of Rpt's class, oldest first.
std::vector<TZPoll> ZPolls(tEcrRpt& rpt) {
  TDatabase& db = rpt.Database();
  const QString allPolls = db.FindTable(QStringLiteral("AllPolls"));
  if (allPolls.isEmpty()) return {};
  auto q = [](const char* name) { return DbSql::Quote(QLatin1StringView(name)); };
  TQuery query(db, QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %5 = :Class AND %6 = :Type ORDER BY %1")
                       .arg(q("Poll Id"), q("Z Counter"), q(kResetNotConfirmedColumn),
                            DbSql::Quote(allPolls), q("EcrRptClass"), q("Poll Type")));
  query.BindValue(QStringLiteral("Class"), rpt.ClassName());
  query.BindValue(QStringLiteral("Type"), QStringLiteral("Z"));
  query.Open();
  std::vector<TZPoll> polls;
  for (query.First(); !query.Eof(); query.Next())
    polls.push_back({query.Fields(0).AsInteger(), query.Fields(1).AsInteger(), query.Fields(2).AsInteger() == 1});
  return polls;
}

class TecLine : public TecLineTest {
protected:
  // The Financial test report, set for a read and reset.
  tTecTestRpt& ZRpt() {
    tTecTestRpt& rpt = Rpt("tTecTestRpt");
    rpt.SetIntOpt(TdmCommTec::RptOptMode, 1);
    rpt.SetIntOpt(TdmCommTec::RptOptTermMask, 2);
    return rpt;
  }
  // The line's waits at their full length, for a test that counts the
  // register's answers mark by mark: on a loaded machine a shortened wait can
  // run out before an answer that is already on its way.
  static void FullWaits() { TdmCommTec::SetTimeScale(1); }
  // The module of a new session, the line's record cleared.
  void NextSession() {
    sim.ClearRecord();
    memo.Clear();
    NewModule();
  }
};

TEST_F(TecLine, LogonReceivesTheOpeningProgram) {
  ASSERT_EQ(Run([&] { dm->LogOn(); }), MpmSuccessfull);
  const QByteArray line = sim.Peer().Received();
  // EOT, then the select, then the request for "P0" made before any send.
  EXPECT_TRUE(line.startsWith(QByteArray(1, 0x04) + kSelect)) << line.toHex().toStdString();
  EXPECT_TRUE(line.contains(TdmCommTec::FrameBody(
      QByteArray::fromHex("01f03000000d3450303" "84f000100000001" "0200"), false)));
  ASSERT_EQ(memo.LineCount(), 3) << MemoText().toStdString();
  EXPECT_TRUE(memo.Line(0).endsWith(QStringLiteral(" Saving Program Opening Communications")));
  EXPECT_EQ(memo.Line(1), QStringLiteral("aAPE"));
  EXPECT_TRUE(memo.Line(2).endsWith(QStringLiteral(" Saving Program to Database Completed.")));
  ASSERT_TRUE(dm->DefaultPrg);
  EXPECT_EQ(dm->DefaultPrg->ClassName(), QStringLiteral("tEcrPrgTecDefault"));
  TTable& table = dm->DefaultPrg->OpenTable();
  EXPECT_EQ(table.RecordCount(), 1);
  EXPECT_EQ(table.FieldByName(QStringLiteral("Number")).AsInteger(), 1);
  table.Close();
}

TEST_F(TecLine, AProgramReceiveAsksForItsCodeAndStoresEveryBlock) {
  sim.SetProgram("P5", ProgramBodies("P5", {"Meat", "Fish", "Fruit", "Bread"}, 1));
  ASSERT_EQ(Run([&] { dm->GetPrg(Prg("tTecTestPLU")); }), MpmSuccessfull);
  EXPECT_TRUE(sim.Peer().Received().contains(TdmCommTec::FrameBody(
      QByteArray::fromHex("01f03000000d3450353" "84f000100000001" "0200"), false)));
  EXPECT_EQ(Prg("tTecTestPLU").Names(), QStringList({"Meat", "Fish", "Fruit", "Bread"}));
  EXPECT_EQ(sim.Peer().Received().count(kAck0), 4);  // one acknowledgement a frame
}

TEST_F(TecLine, ACodeTheRegisterLacksIsNothingAllocated) {
  ASSERT_EQ(Run([&] { dm->GetPrg(Prg("tTecTestPLU")); }), MpmFailed);
  EXPECT_TRUE(MemoText().contains(QStringLiteral(" Nothing allocatedF")));
}

TEST_F(TecLine, ReportReadsInXAndZStoreWhatTheRegisterSent) {
  struct Case {
    const char* rpt;
    int mode;
    QByteArray command;  // "3", the mode letter and the report code
  };
  const Case cases[] = {{"tTecTestRpt", 0, "3XA8"},
                        {"tTecTestRpt", 1, "3ZA8"},
                        {"tTecTestCashier", 0, "3XB8"},
                        {"tTecTestCashier", 1, "3ZB8"}};
  int zCounter = sim.ZCounter();
  for (const auto& c : cases) {
    sim.ClearRecord();
    tTecTestRpt& rpt = Rpt(c.rpt);
    rpt.SetIntOpt(TdmCommTec::RptOptMode, c.mode);
    rpt.SetIntOpt(TdmCommTec::RptOptTermMask, 2);
    ASSERT_EQ(Run([&] { dm->ReadRpt(rpt); }), MpmSuccessfull) << MemoText().toStdString();
    EXPECT_TRUE(sim.Peer().Received().contains(c.command)) << c.command.toStdString();
    const auto answers = sim.Answers();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers[0].Delivered);
    EXPECT_GT(rpt.PollId(), 0);
    EXPECT_EQ(rpt.StoredFrames(rpt.PollId()).size(), answers[0].Frames.size()) << MemoText().toStdString();
    EXPECT_EQ(rpt.StoredFrames(rpt.PollId()), answers[0].Frames) << c.command.toStdString();
    zCounter += c.mode;
    EXPECT_EQ(sim.ZCounter(), zCounter) << "the counter moves on with every Z only";
  }
  EXPECT_TRUE(MemoText().contains(QStringLiteral(" Save Completed")));
}

TEST_F(TecLine, TheSelectionOfALongReportRequestGoesOnTheLineInPackedBcd) {
  tTecTestRpt& rpt = Rpt("tTecTestCashier");
  rpt.SetIntOpt(TdmCommTec::RptOptTermMask, 2);
  rpt.SetInt64Opt(TdmCommTec::RptOptSelFrom, 1234);
  rpt.SetInt64Opt(TdmCommTec::RptOptSelTo, 99);
  ASSERT_EQ(Run([&] { dm->ReadRpt(rpt); }), MpmSuccessfull) << MemoText().toStdString();
  const auto frames = PcFrames();
  const auto request = std::find_if(frames.begin(), frames.end(), [](const QByteArray& f) {
    return f.size() > 12 && f.mid(8, 4) == QByteArray("3XB8");
  });
  ASSERT_NE(request, frames.end());
  EXPECT_EQ(static_cast<uint8_t>(request->at(7)), 0x34);
  EXPECT_EQ(request->mid(2 + 28, 14).toHex(), "0000000000123400000000000099");
}

// A selection of 15 digits cut to 14 would ask the register for other records.
TEST_F(TecLine, ASelectionTooLongForTheRequestFailsThePollAndIsNeverSent) {
  tTecTestRpt& rpt = Rpt("tTecTestCashier");
  rpt.SetIntOpt(TdmCommTec::RptOptTermMask, 2);
  rpt.SetInt64Opt(TdmCommTec::RptOptSelFrom, 1);
  rpt.SetInt64Opt(TdmCommTec::RptOptSelTo, 100000000000099LL);
  EXPECT_EQ(Run([&] { dm->ReadRpt(rpt); }), MpmFailed) << MemoText().toStdString();
  EXPECT_TRUE(MemoText().contains(QStringLiteral("The value 100000000000099 does not fit a field of 14 digits.")))
      << MemoText().toStdString();
  for (const QByteArray& frame : PcFrames()) EXPECT_NE(frame.mid(8, 4), QByteArray("3XB8")) << frame.toHex().toStdString();
  EXPECT_EQ(rpt.PollId(), 0);
}

// The register's EOT after the last acknowledgement comes while the poll is
// being saved (messages run meanwhile): it must not start a second save.
TEST_F(TecLine, AReadStoresItsPollOnceThoughTheRegistersEotComesDuringTheSave) {
  tTecTestRpt& rpt = Rpt("tTecTestRpt");
  rpt.SetIntOpt(TdmCommTec::RptOptTermMask, 2);
  for (int mode : {0, 1}) {
    rpt.SetIntOpt(TdmCommTec::RptOptMode, mode);
    ASSERT_EQ(Run([&] { dm->ReadRpt(rpt); }), MpmSuccessfull) << MemoText().toStdString();
  }
  std::unique_ptr<TTable> table;
  rpt.OpenRptTable(table);
  std::set<int> polls;
  int rows = 0;
  for (table->First(); !table->Eof(); table->Next(), ++rows)
    polls.insert(table->FieldByName(QStringLiteral("Poll Id")).AsInteger());
  table->Close();
  EXPECT_EQ(polls.size(), 2u);
  EXPECT_EQ(rows, 6) << "three blocks a read";
  EXPECT_EQ(MemoText().count(QStringLiteral("Save Completed")), 2) << MemoText().toStdString();
  EXPECT_EQ(sim.ZCounter(), 2);
}

TEST_F(TecLine, ASendOfThreeBlocksRunsSelectCommandStatusBlocksAndTheClosingCommand) {
  tTecTestPrg& plu = Prg("tTecTestPLU");
  plu.FillRows(kNames);
  ASSERT_EQ(Run([&] { dm->SendPrg(plu); }), MpmSuccessfull) << MemoText().toStdString();
  const auto frames = PcFrames();
  ASSERT_EQ(frames.size(), 5u);
  // The announce (flag 00), three data frames, the closing command (flag 02).
  EXPECT_EQ(frames[0].mid(8, 4), QByteArray("4P57"));
  EXPECT_EQ(frames[0].at(19), char(0));
  const char types[] = {'S', 'M', 'E'};
  for (int i = 0; i < 3; ++i) {
    const QByteArray& f = frames[1 + i];
    EXPECT_EQ(f.at(12), types[i]);
    const int header = i == 0 ? 43 : 21;
    EXPECT_EQ(f.mid(2 + header, tTecTestPrg::kRecSize), Record(i + 1, kNames.at(i))) << i;
    EXPECT_EQ(f.size(), 2 + header + tTecTestPrg::kRecSize + 3);
  }
  EXPECT_EQ(frames[1].mid(43, 2).toHex(), "0003");  // the table's record count
  EXPECT_EQ(frames[4].at(19), char(2));
  EXPECT_EQ(sim.Peer().Received().count(kSelect), 5);
  const auto received = sim.Received();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].Frames, std::vector<QByteArray>(frames.begin() + 1, frames.begin() + 4));
  EXPECT_TRUE(received[0].Closed);
  EXPECT_GT(plu.LastSnt(), 0);
  EXPECT_TRUE(MemoText().contains(QStringLiteral(" Sending Program PLU")));
}

TEST_F(TecLine, ThreeRecordsOfFortySevenBytesGoAsOneOnlyBlock) {
  tTecTestPrg& dept = Prg("tTecTestDept");
  dept.FillRows(kNames);
  ASSERT_EQ(Run([&] { dm->SendPrg(dept); }), MpmSuccessfull);
  const auto frames = PcFrames();
  ASSERT_EQ(frames.size(), 3u);
  const QByteArray& only = frames[1];
  EXPECT_EQ(only.at(12), 'O');
  EXPECT_EQ(static_cast<uint8_t>(only.at(7)), 0xB2);
  EXPECT_EQ(only.size(), 2 + 43 + 3 * 47 + 3);
  EXPECT_EQ(only.mid(45, 47), Record(1, "Meat"));
}

TEST_F(TecLine, ATableWithoutRowsIsMarkedSentWithNothingOnTheLine) {
  tTecTestPrg& dept = Prg("tTecTestDept");
  dept.FillRows({});
  ASSERT_EQ(Run([&] { dm->SendPrg(dept); }), MpmSuccessfull);
  EXPECT_TRUE(sim.Peer().Received().isEmpty());
  EXPECT_TRUE(MemoText().contains(QStringLiteral(" No Data for: Department")));
  EXPECT_GT(dept.LastSnt(), 0);
}

TEST_F(TecLine, ASelectRefusedFiveTimesFailsTheSend) {
  FullWaits();
  Prg("tTecTestPLU").FillRows(kNames);
  sim.Inject(TFault::NakSelect, 100);
  ASSERT_EQ(Run([&] { dm->SendPrg(Prg("tTecTestPLU")); }), MpmFailed);
  EXPECT_EQ(sim.Peer().Received().count(kSelect), 5);
  EXPECT_TRUE(MemoText().contains(QStringLiteral("NNNNNF"))) << MemoText().toStdString();
  EXPECT_EQ(Prg("tTecTestPLU").LastSnt(), 0);
}

TEST_F(TecLine, AChangeTableOfThreeRowsGoesInThreePassesAndItsPassCountEndsAtZero) {
  auto& own = static_cast<tTecTestChange&>(Prg("tEcrPrgTecFs1450PLUChange"));
  own.FillRows(kNames);
  // The model's own object, and another object of the class on the same stored table, which
  // builds, counts and marks its own list.
  const std::unique_ptr<tTecTestChange> other = NewComponent<tTecTestChange>(&Model());
  for (tTecTestChange* change : {&own, other.get()}) {
    SCOPED_TRACE(change == &own ? "own" : "other");
    sim.ClearRecord();
    ASSERT_EQ(Run([&] { dm->SendPrg(*change); }), MpmSuccessfull) << MemoText().toStdString();
    const auto received = sim.Received();
    ASSERT_EQ(received.size(), 3u);
    for (int i = 0; i < 3; ++i) {
      ASSERT_EQ(received[i].Frames.size(), 1u);
      EXPECT_EQ(received[i].Frames[0].mid(45, 47), Record(i + 1, kNames.at(i))) << i;
      EXPECT_EQ(received[i].Closed, i == 2) << "the closing command follows the third pass only";
    }
    EXPECT_EQ(change->builds, 1);
    EXPECT_EQ(change->GetIntOpt(6), 0);
  }
  EXPECT_EQ(own.GetIntOpt(6), 0) << "the other's send leaves the model's own list alone";
}

TEST_F(TecLine, ADataBlockRefusedFiveTimesIsSentFiveTimesMoreAndASixthRefusalFailsTheSend) {
  FullWaits();
  struct Case {
    int naks;
    int result;
  };
  for (const Case c : {Case{5, MpmSuccessfull}, Case{6, MpmFailed}}) {
    sim.ClearRecord();
    memo.Clear();
    tTecTestPrg& plu = Prg("tTecTestPLU");
    plu.FillRows(kNames);
    // The announce goes through; the first data block is refused.
    sim.Inject(TFault::NakGood, c.naks, 1);
    ASSERT_EQ(Run([&] { dm->SendPrg(plu); }), c.result) << MemoText().toStdString();
    const auto frames = PcFrames();
    ASSERT_GE(frames.size(), 7u);
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(frames[i], frames[1]) << "the refused block again, " << i;
    if (c.result == MpmSuccessfull) {
      const auto received = sim.Received();
      ASSERT_EQ(received.size(), 1u);
      EXPECT_EQ(received[0].Frames.size(), 3u) << "the block is kept once";
      EXPECT_TRUE(received[0].Closed);
    } else {
      EXPECT_EQ(frames.size(), 7u) << "nothing after the sixth refusal";
      EXPECT_TRUE(MemoText().contains(QStringLiteral("NNNNNNF"))) << MemoText().toStdString();
    }
  }
}

TEST_F(TecLine, ATerminalNotReadyFailsTheReceiveWithoutAcknowledgingTheFrame) {
  sim.Inject(TFault::NotReady);
  ASSERT_EQ(Run([&] { dm->LogOn(); }), MpmFailed);
  EXPECT_TRUE(MemoText().contains(QStringLiteral(" Terminal Not Ready, Communications Failing")));
  EXPECT_EQ(sim.Peer().Received().count(kAck0), 0);
}

class TecLineFast : public TecLineTest {
protected:
  TecLineFast() : TecLineTest(0.02) {}
};

TEST_F(TecLineFast, TwentyOneTimeOutsWaitingForReportBlocksFailTheRead) {
  // The status answer and the first block, then silence.
  sim.SilenceAfterFrames(2);
  tTecTestRpt& rpt = Rpt("tTecTestRpt");
  rpt.SetIntOpt(TdmCommTec::RptOptTermMask, 2);
  ASSERT_EQ(Run([&] { dm->ReadRpt(rpt); }), MpmFailed);
  EXPECT_EQ(memo.Lines().join(QString()).count(QLatin1Char('T')), 21) << MemoText().toStdString();
}

// A register that stays silent is told in words after the first time-out:
// what the link waits for, the attempt and the time left.
TEST_F(TecLineFast, ASilentRegisterIsToldInWordsWithTheAttemptAndTheTimeLeft) {
  sim.SilenceAfterFrames(0);
  ASSERT_EQ(Run([&] { dm->LogOn(); }), MpmFailed);
  const QStringList waiting = memo.Lines().filter(QStringLiteral("No answer from the register yet"));
  ASSERT_FALSE(waiting.isEmpty()) << MemoText().toStdString();
  EXPECT_TRUE(waiting.first().endsWith(QStringLiteral("waiting for it: attempt 2 of 5, about 8 seconds left")))
      << MemoText().toStdString();
  EXPECT_TRUE(waiting.last().contains(QStringLiteral("attempt 5 of 5, about 2 seconds left")))
      << MemoText().toStdString();
}

// A failed read says why, naming the port: a register that stops answering,
// and a line whose device went away before the read (the log line too).
TEST_F(TecLineFast, AFailedReadSaysWhyAndNamesThePort) {
  tTecTestRpt& rpt = Rpt("tTecTestRpt");
  rpt.SetIntOpt(TdmCommTec::RptOptTermMask, 2);
  sim.SilenceAfterFrames(2);
  ASSERT_EQ(Run([&] { dm->ReadRpt(rpt); }), MpmFailed);
  EXPECT_EQ(dm->FailureText(), QStringLiteral("The register did not answer on serial port ") + sim.DevicePath());

  NewModule();
  memo.Clear();
  sim.Peer().Hangup();
  for (int waited = 0; port.IsOpen() && waited < 10000; waited += 5) TPtyPeer::Pump(5);
  ASSERT_FALSE(port.IsOpen());
  const QString gone = QStringLiteral("Serial port %1 is not open: its device went away").arg(sim.DevicePath());
  ASSERT_EQ(Run([&] { dm->ReadRpt(rpt); }), MpmFailed);
  EXPECT_EQ(dm->FailureText(), gone);
  EXPECT_TRUE(MemoText().contains(gone)) << MemoText().toStdString();
}

// --- faults of the link, each with the register behaviour that shows it ---

TEST_F(TecLine, AnEnqWhileABlockIsAwaitedIsAcknowledgedAgainAndTheFrameStoredOnce) {
  sim.SetProgram("P5", ProgramBodies("P5", kNames, 1));
  sim.Inject(TFault::Enq);
  ASSERT_EQ(Run([&] { dm->GetPrg(Prg("tTecTestPLU")); }), MpmSuccessfull) << MemoText().toStdString();
  EXPECT_EQ(sim.FaultsMade(TFault::Enq), 1);
  EXPECT_EQ(Prg("tTecTestPLU").Names(), kNames);
}

TEST_F(TecLine, ADataBlockWhoseAcknowledgementNeverCameIsSentAgain) {
  tTecTestPrg& plu = Prg("tTecTestPLU");
  plu.FillRows(kNames);
  // The announce gets through; the first data frame is lost on the line.
  sim.Inject(TFault::DropFrame, 1, 1);
  ASSERT_EQ(Run([&] { dm->SendPrg(plu); }), MpmSuccessfull) << MemoText().toStdString();
  const auto received = sim.Received();
  ASSERT_EQ(received.size(), 1u);
  ASSERT_EQ(received[0].Frames.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(received[0].Frames[i].mid(i == 0 ? 45 : 23, 47), Record(i + 1, kNames.at(i)));
}

// The register's status blocks of a send are answers too: one whose
// acknowledgement it missed is asked for with ENQ, answered, and the send
// goes on without a time-out.
TEST_F(TecLine, AStatusBlockWhoseAcknowledgementTheRegisterAsksForAgainLetsTheSendGoOn) {
  // A quarter of the PC's wait for a block: at 50 ms a loaded machine's late
  // acknowledgement was asked for a third time.
  sim.SetAckWaitMs(100);
  const char* const cases[] = {"the status of the announce", "the status after the last block",
                               "the status of the closing command"};
  for (int skip = 0; skip < 3; ++skip) {
    SCOPED_TRACE(cases[skip]);
    sim.ClearRecord();
    sim.ClearFaults();
    memo.Clear();
    NewModule();
    tTecTestPrg& plu = Prg("tTecTestPLU");
    plu.FillRows(kNames);
    sim.Inject(TFault::AckLost, 2, skip);
    ASSERT_EQ(Run([&] { dm->SendPrg(plu); }), MpmSuccessfull) << MemoText().toStdString();
    EXPECT_EQ(sim.FaultsMade(TFault::AckLost), 2);
    EXPECT_EQ(MemoText().count(QLatin1Char('Q')), 2) << MemoText().toStdString();
    EXPECT_FALSE(MemoText().contains(QLatin1Char('T'))) << MemoText().toStdString();
    const auto received = sim.Received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_TRUE(received[0].Closed);
    EXPECT_EQ(received[0].Frames.size(), 3u);
  }
}

TEST_F(TecLine, AReportAnswerAfterALostCommandAcknowledgementIsStored) {
  tTecTestRpt& rpt = Rpt("tTecTestRpt");
  rpt.SetIntOpt(TdmCommTec::RptOptMode, 1);
  rpt.SetIntOpt(TdmCommTec::RptOptTermMask, 2);
  const int zBefore = sim.ZCounter();
  // Answers: ACK0 of the select, ACK1 of "D", EOT after the status, ACK0 of
  // the next select, then the ACK1 of the report command goes missing.
  sim.Inject(TFault::LostAnswer, 1, 4);
  ASSERT_EQ(Run([&] { dm->ReadRpt(rpt); }), MpmSuccessfull) << MemoText().toStdString();
  EXPECT_EQ(sim.FaultsMade(TFault::LostAnswer), 1);
  const auto answers = sim.Answers();
  ASSERT_EQ(answers.size(), 1u) << "the register reset once and that answer was kept";
  EXPECT_TRUE(answers[0].Reset);
  EXPECT_EQ(sim.ZCounter(), zBefore + 1);
  EXPECT_EQ(rpt.StoredFrames(rpt.PollId()), answers[0].Frames);
}

TEST_F(TecLine, AFrameLongerThanTheBufferIsAskedForAgain) {
  tTecTestRpt& rpt = Rpt("tTecTestRpt");
  rpt.SetIntOpt(TdmCommTec::RptOptTermMask, 2);
  sim.Inject(TFault::LongFrame, 1, 1);  // in place of the first report block
  ASSERT_EQ(Run([&] { dm->ReadRpt(rpt); }), MpmSuccessfull) << MemoText().toStdString();
  EXPECT_EQ(sim.FaultsMade(TFault::LongFrame), 1);
  EXPECT_TRUE(sim.Peer().Received().contains(QByteArray("\x10\x15", 2)));
  EXPECT_TRUE(MemoText().contains(QStringLiteral(
      "A block of 7005 bytes from the register is longer than the block buffer of 6001 bytes; it is refused.")))
      << MemoText().toStdString();
  EXPECT_EQ(rpt.StoredFrames(rpt.PollId()), sim.Answers().at(0).Frames);
}

// A block of DLEs is twice as long on the line as it is: what counts against
// the buffer is the block, not its bytes on the line.
TEST_F(TecLine, ABlockThatFitsTheBufferOnlyOnceItsDlePairsAreUndoneIsTaken) {
  tTecTestRpt& rpt = Rpt("tTecTestRpt");
  rpt.SetIntOpt(TdmCommTec::RptOptTermMask, 2);
  sim.SetReportAnswer([](const TTecSim::TRequest& request, int z) {
    std::vector<QByteArray> blocks = TTecSim::DefaultReport(request, z);
    blocks[1] = TTecSim::BlockBody('3', QByteArray(1, request.Mode) + request.Code, 1, 'M', QByteArray(4000, '\x10'), '1');
    return blocks;
  });
  ASSERT_EQ(Run([&] { dm->ReadRpt(rpt); }), MpmSuccessfull) << MemoText().toStdString();
  const auto stored = rpt.StoredFrames(rpt.PollId());
  ASSERT_EQ(stored.size(), 3u);
  EXPECT_EQ(stored[1], sim.Answers().at(0).Frames.at(1));
  EXPECT_EQ(stored[1].count('\x10'), 4000 + 3) << "DLE STX, the data, DLE ETX";
}

TEST_F(TecLine, AZWhoseMiddleBlockTheRegisterSkippedIsNeitherStoredNorAcknowledged) {
  tTecTestRpt& rpt = Rpt("tTecTestRpt");
  rpt.SetIntOpt(TdmCommTec::RptOptMode, 1);
  rpt.SetIntOpt(TdmCommTec::RptOptTermMask, 2);
  // Four blocks, so the blocks' digits have counted before the one skipped.
  sim.SetReportAnswer([](const TTecSim::TRequest& request, int z) { return TTecSim::DefaultReport(request, z, 4); });
  const int zBefore = sim.ZCounter();
  const int32_t pollBefore = rpt.PollId();
  // The third block comes garbled and the register, taking a repeated
  // acknowledgement for its own, goes straight on with the last block.
  sim.Inject(TFault::SkipFrame, 1, 2);
  ASSERT_EQ(Run([&] { dm->ReadRpt(rpt); }), MpmFailed) << MemoText().toStdString();
  EXPECT_EQ(sim.FaultsMade(TFault::SkipFrame), 1);
  EXPECT_TRUE(MemoText().contains(QStringLiteral("Report block 02 is missing (the register sent block 03)")))
      << MemoText().toStdString();
  EXPECT_EQ(rpt.PollId(), pollBefore) << "no poll stored";
  ASSERT_EQ(sim.Answers().size(), 1u);
  EXPECT_FALSE(sim.Answers()[0].Delivered) << "the last block was not acknowledged";
  EXPECT_EQ(sim.ZCounter(), zBefore) << "the register kept its totals";

  // The next read gets them whole.
  sim.ClearRecord();
  NewModule();
  ASSERT_EQ(Run([&] { dm->ReadRpt(rpt); }), MpmSuccessfull) << MemoText().toStdString();
  const auto answers = sim.Answers();
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].ZCounter, zBefore);
  EXPECT_EQ(rpt.StoredFrames(rpt.PollId()), answers[0].Frames);
}

// The two hexadecimal digits at offsets 6 and 7 of a report block count the
// blocks of an answer on a register that sends them so; another register may
// put anything there, and its answers are stored whole whatever they hold.
TEST_F(TecLine, ReportBlockDigitsThatDoNotCountUpByOneNeverFailARead) {
  struct Case {
    const char* what;
    std::vector<QByteArray> digits;  // offsets 6 and 7 of the four blocks
  };
  const Case cases[] = {
      {"digits that count across FF", {"FE", "FF", "00", "01"}},
      {"the same digits on every block", {"07", "07", "07", "07"}},
      {"hex digits that do not count by one", {"00", "05", "0A", "0F"}},
      {"a step of two before the digits ever counted", {"00", "02", "03", "04"}},
      {"digits that stop counting", {"00", "01", "01", "05"}},
      {"binary bytes", {QByteArray("\0\0", 2), QByteArray("\0\1", 2), QByteArray("\0\3", 2), QByteArray("\0\7", 2)}},
      {"letters", {"G0", "G1", "G3", "G7"}},
  };
  tTecTestRpt& rpt = ZRpt();
  for (const auto& c : cases) {
    sim.SetReportAnswer([&c](const TTecSim::TRequest& request, int z) {
      auto bodies = TTecSim::DefaultReport(request, z, 4);
      for (size_t i = 0; i < bodies.size(); ++i) {
        // Frame offset 5, which no register is known to count with, differs from block to block.
        bodies[i][3] = static_cast<char>(0x20 + 0x11 * i);
        bodies[i].replace(4, 2, c.digits[i]);
      }
      return bodies;
    });
    NextSession();
    const int zBefore = sim.ZCounter();
    ASSERT_EQ(Run([&] { dm->ReadRpt(rpt); }), MpmSuccessfull) << c.what << "\n" << MemoText().toStdString();
    const auto answers = sim.Answers();
    ASSERT_EQ(answers.size(), 1u) << c.what;
    EXPECT_EQ(rpt.StoredFrames(rpt.PollId()), answers[0].Frames) << c.what;
    EXPECT_EQ(sim.ZCounter(), zBefore + 1) << c.what;
  }
}

// The register resets a Z only once it heard the acknowledgement of the last
// block, and then says EOT. One that missed it asks again, and the read
// answers it until that EOT.
TEST_F(TecLine, AZWhoseLastAcknowledgementTheRegisterMissedIsAnsweredUntilItsEot) {
  struct Case {
    const char* what;
    TFault fault;
    int count;
  };
  const Case cases[] = {
      {"the register takes the acknowledgement for missing and asks with ENQ", TFault::Enq, 1},
      {"the acknowledgement never reaches it: it asks with ENQ", TFault::AckLost, 1},
      {"it misses that twice: ENQ, then the last block once more", TFault::AckLost, 2},
      {"it misses it three times: ENQ, the block, ENQ", TFault::AckLost, 3},
  };
  sim.SetAckWaitMs(100);
  tTecTestRpt& rpt = ZRpt();
  for (const auto& c : cases) {
    NextSession();
    const int zBefore = sim.ZCounter();
    const size_t pollsBefore = ZPolls(rpt).size();
    const int madeBefore = sim.FaultsMade(c.fault);
    // The acknowledgements of the status block and of the first two report blocks get through.
    sim.Inject(c.fault, c.count, 3);
    ASSERT_EQ(Run([&] { dm->ReadRpt(rpt); }), MpmSuccessfull) << c.what << "\n" << MemoText().toStdString();
    EXPECT_EQ(sim.FaultsMade(c.fault), madeBefore + c.count) << c.what;
    const auto answers = sim.Answers();
    ASSERT_EQ(answers.size(), 1u) << c.what;
    EXPECT_TRUE(answers[0].Reset) << c.what << "\n" << MemoText().toStdString();
    EXPECT_EQ(sim.ZCounter(), zBefore + 1) << c.what;
    const auto polls = ZPolls(rpt);
    ASSERT_EQ(polls.size(), pollsBefore + 1) << c.what;
    EXPECT_EQ(polls.back().id, rpt.PollId());
    EXPECT_EQ(polls.back().zCounter, zBefore) << c.what;
    EXPECT_FALSE(polls.back().unconfirmed) << c.what;
    EXPECT_EQ(rpt.StoredFrames(rpt.PollId()), answers[0].Frames) << c.what;
    EXPECT_FALSE(MemoText().contains(kNotConfirmed)) << c.what;
  }
}

// When the register's EOT after the last block never comes, the poll is
// stored and marked, and the log and the history say that the register did
// not confirm its reset. The next Z shows whether it reset: with the same
// "Z Counter" it did not, and that read takes the earlier poll's place.
TEST_F(TecLine, AZWhoseResetWasNotConfirmedIsStoredMarkedAndTheNextZShowsWhetherTheRegisterReset) {
  struct Case {
    const char* what;
    TFault fault;
    int count;
    int skip;
    bool reset;  // whether the register reset with the first read
  };
  const Case cases[] = {
      // Past the acknowledgements of the status block and the first two report blocks.
      {"the register never hears the last acknowledgement and keeps its totals", TFault::AckLost, 50, 3, false},
      // Past the answers to the selects, "D", the status block and the report command.
      {"the register resets, but its EOT is lost", TFault::LostAnswer, 1, 5, true},
  };
  sim.SetAckWaitMs(60);
  tTecTestRpt& rpt = ZRpt();
  for (const auto& c : cases) {
    NextSession();
    const int zBefore = sim.ZCounter();
    const size_t pollsBefore = ZPolls(rpt).size();
    sim.Inject(c.fault, c.count, c.skip);
    ASSERT_EQ(Run([&] { dm->ReadRpt(rpt); }), MpmSuccessfull) << c.what << "\n" << MemoText().toStdString();
    sim.ClearInjected();
    const auto first = sim.Answers();
    ASSERT_EQ(first.size(), 1u) << c.what;
    EXPECT_EQ(first[0].Reset, c.reset) << c.what;
    EXPECT_TRUE(MemoText().contains(kNotConfirmed)) << c.what << "\n" << MemoText().toStdString();
    const QStringList notices = dm->TakeNotices();
    EXPECT_TRUE(notices.join(QLatin1Char('\n')).contains(kNotConfirmed)) << c.what;
    auto polls = ZPolls(rpt);
    ASSERT_EQ(polls.size(), pollsBefore + 1) << c.what;
    const TZPoll earlier = polls.back();
    EXPECT_EQ(earlier.id, rpt.PollId());
    EXPECT_EQ(earlier.zCounter, zBefore);
    EXPECT_TRUE(earlier.unconfirmed) << c.what;
    EXPECT_EQ(rpt.StoredFrames(earlier.id), first[0].Frames) << c.what;

    // The next read and reset, on a good line.
    NextSession();
    ASSERT_EQ(Run([&] { dm->ReadRpt(rpt); }), MpmSuccessfull) << c.what << "\n" << MemoText().toStdString();
    const auto next = sim.Answers();
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0].ZCounter, c.reset ? zBefore + 1 : zBefore) << c.what;
    EXPECT_TRUE(next[0].Reset);
    polls = ZPolls(rpt);
    EXPECT_FALSE(polls.back().unconfirmed) << c.what;
    EXPECT_EQ(polls.back().id, rpt.PollId());
    EXPECT_EQ(rpt.StoredFrames(rpt.PollId()), next[0].Frames) << c.what;
    const bool replaced = MemoText().contains(kTakesThePlace);
    EXPECT_EQ(replaced, !c.reset) << c.what << "\n" << MemoText().toStdString();
    const QString later = dm->TakeNotices().join(QLatin1Char('\n'));
    EXPECT_EQ(later.contains(kTakesThePlace), !c.reset) << c.what;
    const QString confirmed =
        QStringLiteral("The register did reset at the read of poll %1, whose reset it had not confirmed").arg(earlier.id);
    EXPECT_EQ(later.contains(confirmed), c.reset) << c.what << "\n" << later.toStdString();
    if (c.reset) {
      // Two resets, two polls; the counter moved on, so the first is confirmed now.
      ASSERT_EQ(polls.size(), pollsBefore + 2) << c.what;
      EXPECT_EQ(polls[polls.size() - 2].id, earlier.id);
      EXPECT_FALSE(polls[polls.size() - 2].unconfirmed) << c.what;
      EXPECT_EQ(rpt.StoredFrames(earlier.id), first[0].Frames) << c.what;
    } else {
      // One reset: the later poll holds the same totals and is the only one.
      ASSERT_EQ(polls.size(), pollsBefore + 1) << c.what;
      EXPECT_NE(polls.back().id, earlier.id);
      EXPECT_EQ(polls.back().zCounter, zBefore);
      EXPECT_TRUE(rpt.StoredFrames(earlier.id).empty()) << "its report rows went with it";
    }
  }
}

TEST_F(TecLine, TheAnswerOfAZWhoseReplayFailedIsKeptUnderANameOfItsOwn) {
  tTecTestRpt& rpt = Rpt("tTecTestRpt");
  rpt.SetIntOpt(TdmCommTec::RptOptMode, 1);
  rpt.SetIntOpt(TdmCommTec::RptOptTermMask, 2);
  tTecTestRpt::FailZ() = true;
  ASSERT_EQ(Run([&] { dm->ReadRpt(rpt); }), MpmFailed);
  const QString text = MemoText();
  const QString marker = QStringLiteral("its data is kept in ");
  const qsizetype at = text.indexOf(marker);
  ASSERT_GE(at, 0) << text.toStdString();
  const QString kept = text.mid(at + marker.size()).section(QLatin1Char('\n'), 0, 0);
  EXPECT_NE(kept, dm->WorkFilePath());
  // The next session with the same index writes the work file again.
  tTecTestRpt::FailZ() = false;
  rpt.SetIntOpt(TdmCommTec::RptOptMode, 0);
  NewModule();
  ASSERT_EQ(Run([&] { dm->ReadRpt(rpt); }), MpmSuccessfull);
  QFile file(kept);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << kept.toStdString();
  EXPECT_EQ(EcrWorkFile::ReadInt32(file), 3);
  std::vector<QByteArray> frames;
  TEcrBlock block{};
  while (const int32_t length = EcrWorkFile::ReadBlock(file, block))
    frames.emplace_back(reinterpret_cast<const char*>(block.data()), length);
  EXPECT_EQ(frames, sim.Answers().at(0).Frames);
}

// Nobody may be there to answer: the lost table goes into the event's notices,
// nothing is made in its place and the register's reset answer is kept.
TEST_F(TecLine, AZIntoAReportTableLostFromTheDataFolderIsANoticeAndKeptNotStoredEmpty) {
  tTecTestRpt& rpt = Rpt("tTecTestRpt");
  rpt.SetIntOpt(TdmCommTec::RptOptTermMask, 2);
  ASSERT_EQ(Run([&] { dm->ReadRpt(rpt); }), MpmSuccessfull) << MemoText().toStdString();
  TDatabase& db = rpt.Database();
  db.DeleteTable(QStringLiteral("tTecTestRpt"));
  rpt.SetIntOpt(TdmCommTec::RptOptMode, 1);
  NewModule();
  ASSERT_EQ(Run([&] { dm->ReadRpt(rpt); }), MpmFailed) << MemoText().toStdString();
  const QStringList notices = dm->TakeNotices();
  // The lost table, then where the reset answer is kept.
  ASSERT_EQ(notices.size(), 2) << MemoText().toStdString();
  EXPECT_TRUE(notices[1].contains(QStringLiteral("its data is kept in "))) << notices[1].toStdString();
  EXPECT_TRUE(notices[0].startsWith(QStringLiteral("The report table tTecTestRpt is missing from the data folder")))
      << notices[0].toStdString();
  EXPECT_TRUE(notices[0].endsWith(QStringLiteral("The report was not stored."))) << notices[0].toStdString();
  EXPECT_FALSE(db.TableExists(QStringLiteral("tTecTestRpt")));
  EXPECT_TRUE(MemoText().contains(QStringLiteral("its data is kept in "))) << MemoText().toStdString();
}

TEST_F(TecLine, AReceiveAfterTheLogonStartsItsOwnWorkFile) {
  ASSERT_EQ(Run([&] { dm->LogOn(); }), MpmSuccessfull);
  sim.SetProgram("P5", ProgramBodies("P5", kNames, 1));
  ASSERT_EQ(Run([&] { dm->GetPrg(Prg("tTecTestPLU")); }), MpmSuccessfull) << MemoText().toStdString();
  EXPECT_EQ(Prg("tTecTestPLU").Names(), kNames);
}

TEST_F(TecLine, ASendWhoseFileCannotBePackedSendsNothing) {
  tTecTestPrg& bad = Prg("tTecTestBadPack");
  bad.FillRows(kNames);
  ASSERT_EQ(Run([&] { dm->SendPrg(bad); }), MpmFailed);
  EXPECT_TRUE(sim.Peer().Received().isEmpty());
  EXPECT_EQ(bad.LastSnt(), 0);
  EXPECT_TRUE(MemoText().contains(QStringLiteral("Got Exception Converting Data, Aborting")));
}

}  // namespace

namespace {

// Many reads against a register that misbehaves now and then, in every way
// it can: every poll stored equals what the register sent, every read ends
// with its result, and no reset the register made is lost unless the read
// said it failed.
class TecLineFaults : public TecLineTest {
protected:
  TecLineFaults() : TecLineTest(0.05) {}
};

TEST_F(TecLineFaults, FiftyReadsWithOnePercentOfEachFault) {
  const TFault kinds[] = {TFault::BadCheck, TFault::LostAnswer, TFault::RepeatAnswer, TFault::Stall,
                          TFault::NakGood,  TFault::Enq,        TFault::Busy,         TFault::NotReady};
  sim.SetFaultRate(0, 20261217);
  for (TFault kind : kinds) sim.SetFaultRate(kind, 0.01);
  sim.SetStallMs(250);
  const char* reports[] = {"tTecTestRpt", "tTecTestCashier"};
  int good = 0, failed = 0, logonsFailed = 0;
  for (int read = 0; read < 50; ++read) {
    sim.ClearRecord();
    memo.Clear();
    NewModule(static_cast<uint8_t>(1 + read % 4));
    // A session: the logon, then the read.
    if (Run([&] { dm->LogOn(); }, 60000) != MpmSuccessfull) {
      ++logonsFailed;
      continue;
    }
    tTecTestRpt& rpt = Rpt(reports[read % 2]);
    rpt.SetIntOpt(TdmCommTec::RptOptMode, (read / 2) % 2);
    rpt.SetIntOpt(TdmCommTec::RptOptTermMask, 2);
    const int result = Run([&] { dm->ReadRpt(rpt); }, 60000);
    ASSERT_TRUE(result == MpmSuccessfull || result == MpmFailed)
        << "read " << read << " ended with no result\n" << MemoText().toStdString() << "\nstate " << int(dm->CurrentState());
    // The register takes the last acknowledgement on its own thread, maybe
    // after the read has ended here: let it catch up before looking.
    for (int wait = 0; wait < 50 && result == MpmSuccessfull && !sim.Answers().empty() &&
                       !sim.Answers().back().Delivered;
         ++wait)
      QThread::msleep(20);
    const auto answers = sim.Answers();
    int resets = 0;
    for (const auto& a : answers) resets += a.Reset;
    if (result == MpmSuccessfull) {
      ++good;
      ASSERT_FALSE(answers.empty()) << read;
      // The answer the register gave last is the one stored, whole.
      EXPECT_EQ(rpt.StoredFrames(rpt.PollId()), answers.back().Frames) << "read " << read << "\n"
                                                                      << MemoText().toStdString();
      // A register that missed the last acknowledgement (an ENQ answered it)
      // keeps its totals: nothing is lost, the next read repeats them.
      if (!answers.back().Delivered) {
        EXPECT_FALSE(answers.back().Reset) << read;
      }
      EXPECT_LE(resets, 1) << "a Z answer before the stored one was lost, read " << read;
      if (resets == 1) {
        EXPECT_TRUE(answers.back().Reset) << read;
      }
    } else {
      ++failed;
      EXPECT_TRUE(MemoText().endsWith(QLatin1Char('F')) || MemoText().contains(QStringLiteral("F\n")))
          << "a failed read says so, read " << read << "\n"
          << MemoText().toStdString();
    }
  }
  int made = 0;
  for (TFault kind : kinds) made += sim.FaultsMade(kind);
  EXPECT_GT(made, 0);
  EXPECT_GT(good, 25) << good << " good, " << failed << " failed reads, " << logonsFailed << " failed logons";
  RecordProperty("good", good);
  RecordProperty("failed", failed);
}

// Many reads and resets on a line that fails in every way at 3 %, the PC's
// acknowledgements that never reach the register among them. For every Z the
// register made (a reset with its "Z Counter"), exactly one poll holds it;
// no counter has two polls; and a poll stored while the register kept its
// totals is marked and was said to be unconfirmed.
class TecLineZFaults : public TecLineTest {
protected:
  TecLineZFaults() : TecLineTest(0.03) {}
};

TEST_F(TecLineZFaults, EightyZReadsWithThreePercentOfEachFault) {
  const TFault kinds[] = {TFault::BadCheck, TFault::LostAnswer, TFault::RepeatAnswer, TFault::Stall,
                          TFault::NakGood,  TFault::Enq,        TFault::Busy,         TFault::LongFrame,
                          TFault::NakSelect, TFault::DropFrame, TFault::AckLost};
  sim.SetFaultRate(0, 20261218);
  for (TFault kind : kinds) sim.SetFaultRate(kind, 0.03);
  sim.SetStallMs(150);
  sim.SetAckWaitMs(40);
  tTecTestRpt& rpt = Rpt("tTecTestRpt");
  rpt.SetIntOpt(TdmCommTec::RptOptMode, 1);
  rpt.SetIntOpt(TdmCommTec::RptOptTermMask, 2);
  std::map<int, int> resets;                         // Z counter: resets the register made with it
  std::map<int32_t, std::vector<QByteArray>> held;   // poll: the answer stored with it
  int good = 0, failed = 0, unconfirmed = 0, replaced = 0;
  for (int read = 0; read < 80; ++read) {
    sim.ClearRecord();
    memo.Clear();
    NewModule(static_cast<uint8_t>(1 + read % 4));
    const int32_t pollBefore = rpt.PollId();
    const int result = Run([&] { dm->ReadRpt(rpt); }, 60000);
    ASSERT_TRUE(result == MpmSuccessfull || result == MpmFailed)
        << "read " << read << " ended with no result\n" << MemoText().toStdString();
    const auto answers = sim.Answers();
    for (const auto& a : answers)
      if (a.Reset) ++resets[a.ZCounter];
    const QString text = MemoText();
    if (text.contains(kNotConfirmed)) ++unconfirmed;
    if (text.contains(kTakesThePlace)) ++replaced;
    if (result == MpmSuccessfull) {
      ++good;
      ASSERT_FALSE(answers.empty()) << read;
      EXPECT_NE(rpt.PollId(), pollBefore) << read;
      // The answer the register gave last is the one stored, whole.
      EXPECT_EQ(rpt.StoredFrames(rpt.PollId()), answers.back().Frames) << "read " << read << "\n"
                                                                      << text.toStdString();
      held[rpt.PollId()] = answers.back().Frames;
      if (!answers.back().Reset) {
        EXPECT_TRUE(text.contains(kNotConfirmed))
            << "read " << read << " stored while the register kept its totals, unsaid\n" << text.toStdString();
      }
    } else {
      ++failed;
      EXPECT_EQ(rpt.PollId(), pollBefore) << read;
      EXPECT_TRUE(text.endsWith(QLatin1Char('F')) || text.contains(QStringLiteral("F\n")))
          << "a failed read says so, read " << read << "\n" << text.toStdString();
    }
  }
  std::map<int, int> stored;  // Z counter: polls that hold it
  for (const TZPoll& poll : ZPolls(rpt)) {
    ++stored[poll.zCounter];
    ASSERT_TRUE(held.count(poll.id)) << poll.id;
    EXPECT_EQ(rpt.StoredFrames(poll.id), held[poll.id]) << poll.id;
    if (!resets.count(poll.zCounter)) {
      EXPECT_TRUE(poll.unconfirmed) << "Z " << poll.zCounter << " stored while the register kept its totals";
    }
  }
  for (const auto& [counter, n] : resets) {
    EXPECT_EQ(n, 1) << "the register reset twice with Z " << counter;
    EXPECT_EQ(stored[counter], 1) << "Z " << counter << " the register reset is stored " << stored[counter]
                                  << " times";
  }
  for (const auto& [counter, n] : stored) EXPECT_EQ(n, 1) << "Z " << counter << " stored " << n << " times";
  // Polls replaced leave their report rows nowhere.
  int rows = 0;
  for (const auto& [poll, frames] : held) rows += static_cast<int>(rpt.StoredFrames(poll).size());
  int expected = 0;
  for (const TZPoll& poll : ZPolls(rpt)) expected += static_cast<int>(held[poll.id].size());
  EXPECT_EQ(rows, expected);
  EXPECT_GT(sim.FaultsMade(TFault::AckLost), 0);
  EXPECT_GT(good, 50) << good << " good, " << failed << " failed reads";
  RecordProperty("good", good);
  RecordProperty("failed", failed);
  RecordProperty("unconfirmed", unconfirmed);
  RecordProperty("replaced", replaced);
}

}  // namespace
