// The Ma1535 link against the simulated Ma1535 over a pseudo-terminal: the
// log-on, program tables both ways, reports read and reset, and the faults
// of the line and of the store.

#include <atomic>
#include <chrono>
#include <set>
#include <string_view>
#include <thread>

#include "Ma1535LineTest.h"
#include "comm/UnstoredAnswers.h"
#include "framework/ObjPerst.h"
#include "models/ma1535/program/EcrPrgTecMA1535Dm.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"

// A table whose record no packet of the link can hold.
class tMa1535WideTestPrg : public tEcrPrgTecMA1535 {
  TW_DECLARE_CLASS(tMa1535WideTestPrg)

public:
  explicit tMa1535WideTestPrg(TBare) : tEcrPrgTecMA1535(TBare{}) {}
  const TMa1535TableDesc& Ma1535Desc() const override {
    static const TMa1535TableDesc desc = Ma1535Identity(QStringLiteral("Wide"), 0x55, 0x55, 5995, {});
    return desc;
  }
};
TW_DEFINE_CLASS(tMa1535WideTestPrg, tEcrPrgTecMA1535)

// Two tables of names that travel in one operation, the second right behind
// the first.
TMa1535TableDesc Ma1535ChainTestDesc(const char* name, char code, const char* follower) {
  TMa1535TableDesc d = Ma1535Identity(QLatin1StringView(name), code, static_cast<uint8_t>(code), 18,
                                      {tEcrPrgCaps::EcrPrgSend, tEcrPrgCaps::EcrPrgReceive});
  d.table = TecTableDef({TecLong("Name Number"), TecAlpha("Name", 18)});
  d.record = {{"Name", 0, 18, TTecCodec::Text}};
  d.numberField = QStringLiteral("Name Number");
  d.follower = QLatin1StringView(follower);
  return d;
}

class tMa1535ChainHeadTestPrg : public tEcrPrgTecMA1535 {
  TW_DECLARE_CLASS(tMa1535ChainHeadTestPrg)

public:
  explicit tMa1535ChainHeadTestPrg(TBare) : tEcrPrgTecMA1535(TBare{}) {}
  const TMa1535TableDesc& Ma1535Desc() const override {
    static const TMa1535TableDesc desc = Ma1535ChainTestDesc("Chain Head", 0x31, "tMa1535ChainTailTestPrg");
    return desc;
  }
};
TW_DEFINE_CLASS(tMa1535ChainHeadTestPrg, tEcrPrgTecMA1535)

class tMa1535ChainTailTestPrg : public tEcrPrgTecMA1535 {
  TW_DECLARE_CLASS(tMa1535ChainTailTestPrg)

public:
  explicit tMa1535ChainTailTestPrg(TBare) : tEcrPrgTecMA1535(TBare{}) {}
  const TMa1535TableDesc& Ma1535Desc() const override {
    static const TMa1535TableDesc desc = Ma1535ChainTestDesc("Chain Tail", 0x32, "");
    return desc;
  }
};
TW_DEFINE_CLASS(tMa1535ChainTailTestPrg, tEcrPrgTecMA1535)

namespace {

namespace sim535 = TecSimMa1535;
using TFault = TTecSimMa1535::TFault;
using T = TdmCommTecMa1535;

const QByteArray kContinue = T::ContinueCommand();

QByteArray ResetRequest(uint8_t code) {
  return T::Request(T::kResetRequest, 4, code);
}

class CommTecMa1535Line : public Ma1535LineTest {
protected:
  explicit CommTecMa1535Line(double timeScale = 0.1) : Ma1535LineTest(timeScale) {}

  // The rows of the report's last poll against what the register sent in Generation.
  ::testing::AssertionResult StoredAsSent(const char* name, int generation) {
    const sim535::TReport& report = *sim535::ReportNamed(QLatin1StringView(name));
    const std::vector<sim535::TRow> expected = sim535::ExpectedRows(report, generation);
    const auto polls = Polls(report.Class);
    if (polls.empty()) return ::testing::AssertionFailure() << "no poll";
    return SameRows(StoredRows(report.Class, polls.back().first, expected.front()), expected);
  }
  int Generation(const char* name) { return sim.Generation(sim535::ReportNamed(QLatin1StringView(name))->Code); }
};

TEST_F(CommTecMa1535Line, TheLogOnPutsNothingOnTheLineOnAnOddParityLine) {
  EXPECT_EQ(port.Parity(), TParity::Odd);
  EXPECT_EQ(port.FlowControl(), TFlowControl::Rts);
  ASSERT_EQ(Run([&] { dm->LogOn(); }), MpmSuccessfull);
  TPtyPeer::Pump(50);
  EXPECT_TRUE(FromPc().isEmpty());
  ASSERT_TRUE(dm->DefaultPrg);
  EXPECT_EQ(dm->DefaultPrg->ClassName(), QStringLiteral("tEcrPrgTecMA1535Default"));
}

TEST_F(CommTecMa1535Line, AProgramIsReceivedOneRecordABlockAndSentBack) {
  tEcrPrg& depts = Program("tEcrPrgTecMA1535Dept");
  ASSERT_EQ(Run([&] { dm->GetPrg(depts); }), MpmSuccessfull) << MemoText().toStdString();
  EXPECT_TRUE(FromPc().startsWith(T::Request(T::kReadRequest, 4, 0x03)));
  // A continue for every block and for the end packet.
  EXPECT_EQ(FromPc().count(kContinue), sim535::kDepts + 1);
  TTable& table = depts.OpenTable();
  EXPECT_EQ(table.RecordCount(), sim535::kDepts);
  table.Last();
  EXPECT_EQ(table.FieldByName(QStringLiteral("Dept Number")).AsInteger(), sim535::kDepts);
  EXPECT_EQ(table.FieldByName(QStringLiteral("Dept Name")).AsString(), QStringLiteral("DEPT 10           "));
  table.Close();

  sim.SetProgram(0x03, 28, {});
  sim.ClearRecord();
  ASSERT_EQ(Run([&] { dm->SendPrg(depts); }), MpmSuccessfull) << MemoText().toStdString();
  const QByteArray line = FromPc();
  EXPECT_TRUE(line.startsWith(T::Request(T::kSendRequest, 4, 0x03)));
  EXPECT_TRUE(line.endsWith(T::EndFrame()));
  // Blocks numbered from 1, each the record with its check bytes.
  EXPECT_TRUE(line.contains(T::Framed(T::BlockNumber(1) + sim535::DeptRecords()[0])));
  EXPECT_TRUE(line.contains(T::Framed(T::BlockNumber(10) + sim535::DeptRecords()[9])));
  EXPECT_EQ(sim.Program(0x03), sim535::DeptRecords());
  EXPECT_GT(depts.LastSnt(), 0);
}

TEST_F(CommTecMa1535Line, ATableWithoutRowsSendsNothingAndAProgramTheRegisterLacksIsNoData) {
  tEcrPrg& groups = Program("tEcrPrgTecMA1535DeptGrp");
  ASSERT_EQ(Run([&] { dm->SendPrg(groups); }), MpmSuccessfull);
  EXPECT_TRUE(FromPc().isEmpty());
  EXPECT_TRUE(MemoText().contains(QStringLiteral("No Data for: Department Group Name"))) << MemoText().toStdString();
  EXPECT_TRUE(MemoText().contains(QStringLiteral("Poll Canceled")));

  sim.SetProgram(0x13, 18, {});
  ASSERT_EQ(Run([&] { dm->GetPrg(groups); }), MpmSuccessfull) << MemoText().toStdString();
  EXPECT_TRUE(MemoText().contains(QStringLiteral("No Data in Program Department Group Name")));
}

TEST_F(CommTecMa1535Line, AReadAndResetSendsTheResetOnlyOnceTheReportIsStored) {
  struct Case {
    int mode;
    bool reset;
  };
  for (const Case c : {Case{0, false}, Case{1, true}}) {
    sim.ClearRecord();
    const int before = Generation("Department");
    ASSERT_EQ(ReadReport("tEcrRptTecMa1535Dept", c.mode), MpmSuccessfull) << MemoText().toStdString();
    EXPECT_TRUE(FromPc().startsWith(T::Request(T::kReadRequest, 4, 'r')));
    EXPECT_EQ(FromPc().contains(ResetRequest('r')), c.reset);
    EXPECT_TRUE(StoredAsSent("Department", before));
    EXPECT_EQ(Generation("Department"), before + (c.reset ? 1 : 0));
    EXPECT_FALSE(Polls(QStringLiteral("tEcrRptTecMa1535Dept")).back().second) << "the reset is confirmed";
    EXPECT_TRUE(MemoText().contains(QStringLiteral("Save Completed")));
  }
}

TEST_F(CommTecMa1535Line, ABlockWhoseCheckBytesFailIsAskedForAgainNotStored) {
  // The second block goes out with a byte changed; the register says it again.
  sim.Inject(TFault::BadCheck, 1, 1);
  ASSERT_EQ(ReadReport("tEcrRptTecMa1535Hourly", 0), MpmSuccessfull) << MemoText().toStdString();
  EXPECT_EQ(sim.FaultsMade(TFault::BadCheck), 1);
  EXPECT_TRUE(FromPc().contains(T::NakFrame()));
  EXPECT_TRUE(MemoText().contains(QStringLiteral("PC"))) << MemoText().toStdString();
  EXPECT_TRUE(StoredAsSent("Hourly Report", 0));
}

TEST_F(CommTecMa1535Line, ALostOrRepeatedPacketIsTakenOnce) {
  struct Case {
    const char* what;
    TFault fault;
    int skip;
    // How long the register waits for the PC before it says a packet again.
    int ackWaitMs = 300;
  };
  const Case cases[] = {
      {"a block lost", TFault::LostAnswer, 3},
      {"the first block said twice", TFault::RepeatAnswer, 0},
      {"the continue of the first block lost: the register says the first block again", TFault::DropFrame, 1},
      {"a continue lost: the register says the block again", TFault::DropFrame, 4},
      {"the continue of the last of 24 blocks lost", TFault::DropFrame, 24},
      // The PC answers slower than the register waits: the register says
      // the block again on its own between the answers to the PC's NAKs.
      {"the continue of the last of 24 blocks lost behind a slow PC", TFault::DropFrame, 24, 150},
      {"a block said twice", TFault::RepeatAnswer, 2},
      {"a block late", TFault::Late, 2},
  };
  for (const Case& c : cases) {
    NewModule();
    sim.ClearFaults();
    sim.SetAckWaitMs(c.ackWaitMs);
    sim.Inject(c.fault, 1, c.skip);
    ASSERT_EQ(ReadReport("tEcrRptTecMa1535Hourly", 0), MpmSuccessfull) << c.what << "\n" << MemoText().toStdString();
    EXPECT_EQ(sim.FaultsMade(c.fault), 1) << c.what;
    EXPECT_TRUE(StoredAsSent("Hourly Report", 0)) << c.what;
  }
}

TEST_F(CommTecMa1535Line, AnEndPacketRightAfterADamagedBlockIsNoEndOfTheAnswer) {
  // The continue of block 8 comes late, after the continue sent again for
  // the block said again: the register takes it for the continue of block
  // 10, which the PC got damaged, and ends its answer.
  sim.SetLateMs(400);
  sim.Inject(TFault::LateFrame, 1, 8);
  sim.Inject(TFault::BadCheck, 1, 10);
  const int result = ReadReport("tEcrRptTecMa1535Dept", 1);
  EXPECT_EQ(sim.FaultsMade(TFault::BadCheck), 1);
  if (result == MpmSuccessfull) {
    EXPECT_TRUE(StoredAsSent("Department", 0)) << MemoText().toStdString();
  } else {
    EXPECT_EQ(Generation("Department"), 0) << "the register keeps its totals";
    EXPECT_TRUE(Polls(QStringLiteral("tEcrRptTecMa1535Dept")).empty());
  }
}

TEST_F(CommTecMa1535Line, ARegisterAPacketAheadIsNotTakenToEndWhenItsLastBlockIsLost) {
  // The continue of block 9 is late: the register says block 9 again, then
  // takes the late continue and sends block 10, which the line loses. A
  // second continue for block 9 would be taken for block 10, and the end
  // packet would follow block 9.
  sim.SetLateMs(350);
  sim.Inject(TFault::LateFrame, 1, 9);
  // Blocks 1 to 9 and block 9 again go out; block 10 is lost.
  sim.Inject(TFault::LostAnswer, 1, 10);
  ASSERT_EQ(ReadReport("tEcrRptTecMa1535Dept", 1), MpmSuccessfull) << MemoText().toStdString();
  EXPECT_EQ(sim.FaultsMade(TFault::LateFrame), 1);
  EXPECT_EQ(sim.FaultsMade(TFault::LostAnswer), 1);
  EXPECT_TRUE(StoredAsSent("Department", 0)) << MemoText().toStdString();
  EXPECT_EQ(Generation("Department"), 1);
}

TEST_F(CommTecMa1535Line, AProgramIsNotReceivedShortWhenItsLastBlockIsLostBehindARegisterAhead) {
  // As for the report above, on a program table: the continue of block 9
  // is late, block 9 is said again and block 10 is lost. The table is
  // received whole, or the receive fails with its reason and the table
  // keeps what it held.
  tEcrPrg& depts = Program("tEcrPrgTecMA1535Dept");
  ASSERT_EQ(Run([&] { dm->GetPrg(depts); }), MpmSuccessfull) << MemoText().toStdString();
  std::vector<QByteArray> renamed = sim535::DeptRecords();
  for (QByteArray& record : renamed) record.replace("DEPT", "SECT");
  sim.SetProgram(0x03, 28, renamed);
  sim.ClearRecord();
  NewModule();
  sim.SetLateMs(350);
  sim.Inject(TFault::LateFrame, 1, 9);
  sim.Inject(TFault::LostAnswer, 1, 10);
  const int result = Run([&] { dm->GetPrg(depts); });
  EXPECT_EQ(sim.FaultsMade(TFault::LateFrame), 1);
  EXPECT_EQ(sim.FaultsMade(TFault::LostAnswer), 1);
  TTable& table = depts.OpenTable();
  EXPECT_EQ(table.RecordCount(), sim535::kDepts) << MemoText().toStdString();
  table.Last();
  const QString last = table.FieldByName(QStringLiteral("Dept Name")).AsString();
  table.Close();
  if (result == MpmSuccessfull) {
    EXPECT_EQ(last, QStringLiteral("SECT 10           ")) << MemoText().toStdString();
  } else {
    EXPECT_EQ(last, QStringLiteral("DEPT 10           "));
    EXPECT_FALSE(dm->FailureText().isEmpty());
  }
}

TEST_F(CommTecMa1535Line, AnEndPacketForARequestEndsTheReadAtOnce) {
  sim.SetReport('r', [](int) { return std::vector<QByteArray>{}; });
  QElapsedTimer took;
  took.start();
  ASSERT_EQ(ReadReport("tEcrRptTecMa1535Dept", 1, 5000), MpmFailed);
  EXPECT_LT(took.elapsed(), 5000);
  EXPECT_TRUE(MemoText().contains(QStringLiteral("No Data in Report Department"))) << MemoText().toStdString();
  EXPECT_FALSE(FromPc().contains(ResetRequest('r')));
  EXPECT_TRUE(Polls(QStringLiteral("tEcrRptTecMa1535Dept")).empty());
}

TEST_F(CommTecMa1535Line, ARecordNoPacketCanHoldIsRefusedAtOnce) {
  const std::unique_ptr<tEcrPrg> wide = NewComponent<tMa1535WideTestPrg>(&Model());
  ASSERT_EQ(Run([&] { dm->GetPrg(*wide); }, 3000), MpmFailed);
  EXPECT_TRUE(FromPc().isEmpty());
  EXPECT_EQ(dm->FailureText(),
            QStringLiteral("The program Wide has a record of 5995 bytes, which no packet of the link can hold."));
}

class CommTecMa1535Chain : public CommTecMa1535Line {
protected:
  CommTecMa1535Chain() {
    // The link finds a follower by its registered class.
    static const bool registered = [] {
      RegisterStreamableClass<tMa1535ChainHeadTestPrg>(ReadEcrPrg, WriteEcrPrg);
      RegisterStreamableClass<tMa1535ChainTailTestPrg>(ReadEcrPrg, WriteEcrPrg);
      return true;
    }();
    (void)registered;
    head = Model().AddPrg(NewComponent<tMa1535ChainHeadTestPrg>(&Model()));
    tail = Model().AddPrg(NewComponent<tMa1535ChainTailTestPrg>(&Model()));
    sim.SetProgram(0x31, 18, Names("HEAD", 2));
    sim.SetProgram(0x32, 18, Names("TAIL", 3));
  }
  static std::vector<QByteArray> Names(const char* stem, int count) {
    std::vector<QByteArray> names;
    for (int n = 1; n <= count; ++n)
      names.push_back((QByteArray(stem) + ' ' + QByteArray::number(n)).leftJustified(18, ' '));
    return names;
  }
  int RowCount(tEcrPrg& prg) {
    TTable& table = prg.OpenTable();
    const int count = table.RecordCount();
    table.Close();
    return count;
  }
  tEcrPrg* head = nullptr;
  tEcrPrg* tail = nullptr;
};

TEST_F(CommTecMa1535Chain, AFollowerTravelsInTheSameOperationWithOneResult) {
  // Run expects exactly one posted result, after the last program of the chain.
  ASSERT_EQ(Run([&] { dm->GetPrg(*head); }), MpmSuccessfull) << MemoText().toStdString();
  const QByteArray line = FromPc();
  const qsizetype headAt = line.indexOf(T::Request(T::kReadRequest, 4, 0x31));
  ASSERT_GE(headAt, 0);
  EXPECT_GT(line.indexOf(T::Request(T::kReadRequest, 4, 0x32)), headAt);
  EXPECT_EQ(RowCount(*head), 2);
  EXPECT_EQ(RowCount(*tail), 3);

  sim.SetProgram(0x31, 18, {});
  sim.SetProgram(0x32, 18, {});
  sim.ClearRecord();
  ASSERT_EQ(Run([&] { dm->SendPrg(*head); }), MpmSuccessfull) << MemoText().toStdString();
  const auto received = sim.Received();
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0].Code, 0x31);
  EXPECT_EQ(received[1].Code, 0x32);
  EXPECT_TRUE(received[0].Closed && received[1].Closed);
  EXPECT_EQ(sim.Program(0x31), Names("HEAD", 2));
  EXPECT_EQ(sim.Program(0x32), Names("TAIL", 3));
}

TEST_F(CommTecMa1535Chain, AFailureInTheChainEndsItWithOneFailure) {
  // No packet of the register's comes: the head gives up after its retries.
  sim.Inject(TFault::LostAnswer, 1000);
  ASSERT_EQ(Run([&] { dm->GetPrg(*head); }), MpmFailed) << MemoText().toStdString();
  EXPECT_FALSE(FromPc().contains(T::Request(T::kReadRequest, 4, 0x32))) << "the follower is not asked for";
  EXPECT_EQ(RowCount(*tail), 0);
}

TEST_F(CommTecMa1535Line, ASendWhoseAcknowledgementIsLostGoesOn) {
  tEcrPrg& groups = Program("tEcrPrgTecMA1535DeptGrp");
  ASSERT_EQ(Run([&] { dm->GetPrg(groups); }), MpmSuccessfull);
  sim.SetProgram(0x13, 18, {});
  // The acknowledgements of the request and the first block come; that of the second is lost.
  sim.Inject(TFault::LostAnswer, 1, 2);
  QElapsedTimer took;
  took.start();
  ASSERT_EQ(Run([&] { dm->SendPrg(groups); }, 10000), MpmSuccessfull) << MemoText().toStdString();
  EXPECT_LT(took.elapsed(), 10000);
  EXPECT_EQ(sim.FaultsMade(TFault::LostAnswer), 1);
  EXPECT_EQ(sim.Program(0x13), sim535::DeptGrpRecords()) << "the block sent again is kept once";
}

TEST_F(CommTecMa1535Line, AZWhoseStoreFailsIsNotResetAndTakesNoOtherPoll) {
  ASSERT_EQ(ReadReport("tEcrRptTecMa1535Dept", 0), MpmSuccessfull);
  const auto kept = Polls(QStringLiteral("tEcrRptTecMa1535Dept"));
  ASSERT_EQ(kept.size(), 1u);
  // Two rows of one PLU: the report's table refuses the second.
  sim.SetReport('t', [](int generation) {
    std::vector<QByteArray> data = sim535::ReportData('t', generation);
    data[2] = data[0];
    return data;
  });
  sim.ClearRecord();
  ASSERT_EQ(ReadReport("tEcrRptTecMa1535PLU", 1), MpmFailed) << MemoText().toStdString();
  EXPECT_FALSE(FromPc().contains(ResetRequest('t')));
  EXPECT_EQ(Generation("PLU"), 0) << "the register keeps its totals";
  EXPECT_TRUE(dm->TakeNotices().join(u'\n').contains(QStringLiteral("keeps its totals")));
  EXPECT_FALSE(dm->RegisterMayHaveReset());
  EXPECT_TRUE(Polls(QStringLiteral("tEcrRptTecMa1535PLU")).empty());
  EXPECT_EQ(Polls(QStringLiteral("tEcrRptTecMa1535Dept")), kept);
  EXPECT_TRUE(StoredAsSent("Department", 0));
}

TEST_F(CommTecMa1535Line, ARegisterThatNeverHearsTheLastContinueKeepsItsTotalsAndNoPollCountsThem) {
  sim.Inject(TFault::LostLastAck, 1000);
  ASSERT_EQ(ReadReport("tEcrRptTecMa1535Dept", 1), MpmFailed) << MemoText().toStdString();
  EXPECT_EQ(Generation("Department"), 0);
  EXPECT_TRUE(Polls(QStringLiteral("tEcrRptTecMa1535Dept")).empty()) << "the poll is taken back";
  EXPECT_TRUE(dm->TakeNotices().join(u'\n').contains(QStringLiteral("did not reset")));
  EXPECT_FALSE(dm->RegisterMayHaveReset());

  // The next read and reset on a good line holds those totals, once.
  sim.ClearFaults();
  NewModule();
  ASSERT_EQ(ReadReport("tEcrRptTecMa1535Dept", 1), MpmSuccessfull) << MemoText().toStdString();
  EXPECT_EQ(Generation("Department"), 1);
  ASSERT_EQ(Polls(QStringLiteral("tEcrRptTecMa1535Dept")).size(), 1u);
  EXPECT_TRUE(StoredAsSent("Department", 0));
}

TEST_F(CommTecMa1535Line, ARegisterThatGaveItsAnswerUpRefusesTheResetThoughItResetAnEarlierRead) {
  ASSERT_EQ(ReadReport("tEcrRptTecMa1535Dept", 1), MpmSuccessfull) << MemoText().toStdString();
  ASSERT_EQ(Generation("Department"), 1);
  // The continue of the next answer's end packet is lost, and the store
  // takes so long that the register gives that answer up before the reset
  // comes: it has reset nothing of it.
  sim.Inject(TFault::DropFrame, 1, sim535::kDepts + 1);
  static std::atomic<bool> slowStore;
  slowStore = true;
  SetLinkMomentHook([](const char* moment) {
    if (std::string_view(moment) == "ResetSent" && slowStore.exchange(false))
      std::this_thread::sleep_for(std::chrono::milliseconds(2000));
  });
  NewModule();
  const int result = ReadReport("tEcrRptTecMa1535Dept", 1);
  SetLinkMomentHook(nullptr);
  ASSERT_EQ(sim.FaultsMade(TFault::DropFrame), 1);
  EXPECT_EQ(result, MpmFailed) << MemoText().toStdString();
  EXPECT_EQ(Generation("Department"), 1) << "the register keeps its totals";
  EXPECT_EQ(Polls(QStringLiteral("tEcrRptTecMa1535Dept")).size(), 1u) << "no poll holds totals not reset";
}

TEST_F(CommTecMa1535Line, AResetTheRegisterNeverConfirmsIsStoredMarked) {
  // The reset goes through, but none of its acknowledgements comes back.
  sim.Inject(TFault::LostAnswer, 1000, sim535::kDepts + 1);
  ASSERT_EQ(ReadReport("tEcrRptTecMa1535Dept", 1), MpmSuccessfull) << MemoText().toStdString();
  EXPECT_EQ(Generation("Department"), 1);
  const auto polls = Polls(QStringLiteral("tEcrRptTecMa1535Dept"));
  ASSERT_EQ(polls.size(), 1u);
  EXPECT_TRUE(polls[0].second);
  EXPECT_TRUE(dm->TakeNotices().join(u'\n').contains(QStringLiteral("did not confirm its reset")));
  EXPECT_TRUE(dm->RegisterMayHaveReset()) << "the session does not try it again";
}

// Many reads and resets on a line that fails in every way at 3 %, both
// ways: every poll holds the totals of exactly one reset, no reset's totals
// are in two polls or in none.
class CommTecMa1535LineFaults : public CommTecMa1535Line {
protected:
  CommTecMa1535LineFaults() : CommTecMa1535Line(0.05) {}
};

TEST_F(CommTecMa1535LineFaults, SixtyZReadsWithThreePercentOfEachFault) {
  const TFault kinds[] = {TFault::LostAnswer, TFault::BadCheck,    TFault::RepeatAnswer, TFault::Late,
                          TFault::DropFrame,  TFault::GarbleFrame, TFault::RepeatFrame,  TFault::LateFrame};
  sim.SetFaultRate(0, 20261219);
  for (TFault kind : kinds) sim.SetFaultRate(kind, 0.03);
  const char* name = "Department";
  const QString cls = QStringLiteral("tEcrRptTecMa1535Dept");
  std::map<int32_t, int> generationOf;  // poll: the generation it holds
  int stored = 0, failed = 0;
  for (int read = 0; stored < 60 && read < 150; ++read) {
    NewModule(static_cast<uint8_t>(1 + read % 4));
    const size_t answersBefore = sim.Answers().size();
    const size_t pollsBefore = Polls(cls).size();
    const int result = ReadReport("tEcrRptTecMa1535Dept", 1, 60000);
    ASSERT_TRUE(result == MpmSuccessfull || result == MpmFailed) << "read " << read << " ended without a result";
    const auto answers = sim.Answers();
    const auto polls = Polls(cls);
    if (result == MpmSuccessfull) {
      ++stored;
      ASSERT_EQ(polls.size(), pollsBefore + 1) << "read " << read << "\n" << MemoText().toStdString();
      // The poll holds the answer the register reset.
      int resetGeneration = -1;
      for (size_t a = answersBefore; a < answers.size(); ++a)
        if (answers[a].Reset) resetGeneration = answers[a].Generation;
      if (resetGeneration < 0) {
        // A reset the register never confirmed is stored marked: it may
        // still hold these totals, and the poll says so.
        EXPECT_TRUE(polls.back().second) << "a poll stored unmarked that no reset of the register answers, read "
                                         << read << "\n" << MemoText().toStdString();
        continue;
      }
      EXPECT_TRUE(StoredAsSent(name, resetGeneration)) << "read " << read << "\n" << MemoText().toStdString();
      generationOf[polls.back().first] = resetGeneration;
    } else {
      ++failed;
      EXPECT_EQ(polls.size(), pollsBefore) << "a failed read stores nothing, read " << read;
      for (size_t a = answersBefore; a < answers.size(); ++a)
        EXPECT_FALSE(answers[a].Reset) << "a failed read resets nothing, read " << read << "\n"
                                       << MemoText().toStdString();
    }
  }
  EXPECT_EQ(stored, 60) << failed << " reads failed";
  // Every reset the register made is in one poll.
  std::set<int> generations;
  for (const auto& [poll, generation] : generationOf) EXPECT_TRUE(generations.insert(generation).second) << generation;
  EXPECT_EQ(static_cast<int>(generations.size()), sim.Resets());
  int made = 0;
  for (TFault kind : kinds) made += sim.FaultsMade(kind);
  EXPECT_GT(made, 30);
  RecordProperty("failed", failed);
}

}  // namespace
