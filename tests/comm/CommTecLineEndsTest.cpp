// The TEC link against registers that repeat themselves: a block sent again
// is taken once, every exchange ends however the register answers, and every
// line event runs the machine inside the guard that keeps the session alive.

#include <stdexcept>

#include "CommTecLineTest.h"

namespace {

using TFault = TTecSim::TFault;

// The waits are a tenth of the line's: a fiftieth left a loaded machine less
// time than it takes to answer, and the register's answers came after their
// time-outs.
class TecLineEnds : public TecLineTest {
protected:
  TecLineEnds() : TecLineTest(0.1) {}
};

// The PC's acknowledgement of a program block goes astray; polled again, the
// register sends the same block once more.
TEST_F(TecLineEnds, AProgramBlockSentAgainAfterALostAcknowledgementIsStoredOnce) {
  const int skips[] = {0, 1, 2};  // the first, a middle and the last block
  for (int skip : skips) {
    SCOPED_TRACE(skip);
    sim.ClearRecord();
    sim.ClearFaults();
    memo.Clear();
    NewModule();
    sim.SetProgram("P5", ProgramBodies("P5", kNames, 1));
    sim.Inject(TFault::AckLostSilent, 1, skip);
    ASSERT_EQ(Run([&] { dm->GetPrg(Prg("tTecTestPLU")); }), MpmSuccessfull) << MemoText().toStdString();
    EXPECT_EQ(sim.FaultsMade(TFault::AckLostSilent), 1);
    EXPECT_EQ(Prg("tTecTestPLU").Names(), kNames) << MemoText().toStdString();
  }
}

// A table without a key would take the block twice without complaint.
TEST_F(TecLineEnds, ARepeatedBlockOfAThreeRecordBlockTableAddsNoRows) {
  sim.SetProgram("QD", ProgramBodies("QD", {"Meat", "Fish", "Fruit", "Bread", "Milk", "Eggs"}, 3));
  sim.Inject(TFault::AckLostSilent);
  ASSERT_EQ(Run([&] { dm->GetPrg(Prg("tTecTestDept")); }), MpmSuccessfull) << MemoText().toStdString();
  EXPECT_EQ(sim.FaultsMade(TFault::AckLostSilent), 1);
  EXPECT_EQ(Prg("tTecTestDept").Names(), QStringList({"Meat", "Fish", "Fruit", "Bread", "Milk", "Eggs"}));
}

// Registers that answer the same way for ever: the operation fails, and where
// no step of its own counts the answers, it says why. None holds the session
// and its port until someone cancels.
TEST_F(TecLineEnds, ARegisterThatNeverMovesOnFailsTheOperation) {
  enum TOperation { Send, Receive, Report };
  struct Case {
    const char* name;
    TFault fault;
    int skip;  // opportunities of the fault let pass first
    TOperation operation;
    bool idle;  // ended by the bound of answers that move nothing on
  } cases[] = {
      {"every status poll of a send answered with EOT", TFault::EotStatus, 0, Send, true},
      {"every poll after the report command answered with EOT", TFault::EotPoll, 1, Report, true},
      {"every acknowledgement of a program block answered with ENQ", TFault::Enq, 0, Receive, true},
      {"every poll of a send answered with NAK", TFault::NakPoll, 0, Send, false},
      {"every poll of a receive answered with NAK", TFault::NakPoll, 0, Receive, false},
      {"every poll of a report answered with NAK", TFault::NakPoll, 0, Report, false},
      {"every poll after the report command answered with NAK", TFault::NakPoll, 1, Report, false},
      {"every acknowledgement of a report block answered with ENQ", TFault::Enq, 0, Report, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim.ClearRecord();
    sim.ClearFaults();
    memo.Clear();
    NewModule();
    sim.SetProgram("P5", ProgramBodies("P5", kNames, 1));
    tTecTestRpt& rpt = Rpt("tTecTestRpt");
    rpt.SetIntOpt(TdmCommTec::RptOptTermMask, 2);
    tTecTestPrg& plu = Prg("tTecTestPLU");
    plu.FillRows(kNames);
    sim.Inject(c.fault, 1000000, c.skip);
    const int result = Run(
        [&] {
          if (c.operation == Send)
            dm->SendPrg(plu);
          else if (c.operation == Receive)
            dm->GetPrg(plu);
          else
            dm->ReadRpt(rpt);
        },
        60000);
    EXPECT_EQ(result, MpmFailed) << MemoText().toStdString();
    EXPECT_GT(sim.FaultsMade(c.fault), 0);
    EXPECT_FALSE(dm->TmrBlock().Enabled());
    const QStringList notices = dm->TakeNotices();
    if (c.idle) {
      ASSERT_EQ(notices.size(), 1) << MemoText().toStdString();
      EXPECT_TRUE(notices[0].endsWith(QStringLiteral("without the exchange moving on; communications failing")))
          << notices[0].toStdString();
      EXPECT_TRUE(MemoText().contains(notices[0]));
    }
  }
}

// The answer to a program command goes wrong: the send and the receive each
// ask for it again in their own way and go on whole, or give up once their
// retries are spent.
TEST_F(TecLineEnds, AProgramCommandWhoseAnswerWentWrongIsAskedForAgain) {
  struct Case {
    const char* name;
    TFault fault;
    int count;
    int skip;  // opportunities of the fault let pass first
    int result;
    bool receiveToo;
  } cases[] = {
      {"the command refused once", TFault::NakGood, 1, 0, MpmSuccessfull, true},
      // A receive polls after the time-out and the register's first block
      // comes where the command's answer is awaited: that is not asked again.
      {"the command's ACK1 lost once", TFault::LostAnswer, 1, 1, MpmSuccessfull, false},
      {"the select's ACK0 repeated, behind the command", TFault::RepeatAnswer, 1, 0, MpmSuccessfull, true},
      {"the command refused every time", TFault::NakGood, 1000000, 0, MpmFailed, true},
  };
  for (const Case& c : cases) {
    for (const bool send : {true, false}) {
      if (!send && !c.receiveToo) continue;
      SCOPED_TRACE(std::string(c.name) + (send ? ", send" : ", receive"));
      sim.ClearRecord();
      sim.ClearFaults();
      memo.Clear();
      NewModule();
      sim.SetProgram("P5", ProgramBodies("P5", kNames, 1));
      tTecTestPrg& plu = Prg("tTecTestPLU");
      plu.FillRows(send ? kNames : QStringList{"Old"});
      sim.Inject(c.fault, c.count, c.skip);
      const int result = Run(
          [&] {
            if (send)
              dm->SendPrg(plu);
            else
              dm->GetPrg(plu);
          },
          60000);
      ASSERT_EQ(result, c.result) << MemoText().toStdString();
      EXPECT_GT(sim.FaultsMade(c.fault), 0);
      if (c.result == MpmFailed) {
        EXPECT_TRUE(MemoText().endsWith(QLatin1Char('F'))) << MemoText().toStdString();
        EXPECT_TRUE(sim.Received().empty() || !sim.Received()[0].Closed);
      } else if (send) {
        const auto received = sim.Received();
        ASSERT_EQ(received.size(), 1u) << MemoText().toStdString();
        EXPECT_EQ(received[0].Frames.size(), 3u) << "each block kept once";
        EXPECT_TRUE(received[0].Closed);
      } else {
        EXPECT_EQ(plu.Names(), kNames) << MemoText().toStdString();
      }
    }
  }
}

// A line event runs the machine only inside the guard that keeps sessions,
// windows and link modules from being freed under it, and a step that raises
// ends the operation, whichever packet ran it.
TEST_F(TecLineEnds, EveryLineEventRunsTheMachineInsideTheGuard) {
  struct Case {
    const char* name;
    PollMsg event;
    std::function<void(TdmCommTec&)> fire;
  } cases[] = {
      {"ACK0", GotAck0, [](TdmCommTec& m) { m.adpAck0Packet(); }},
      {"ACK1", GotAck1, [](TdmCommTec& m) { m.adpAck1Packet(); }},
      {"ENQ", GotEnq, [](TdmCommTec& m) { m.adpEnqPacket(); }},
      {"EOT", GotEot, [](TdmCommTec& m) { m.adpEotPacket(); }},
      {"NAK", GotNak, [](TdmCommTec& m) { m.adpNakPacket(); }},
      {"time-out", TimeOut, [](TdmCommTec& m) { m.TmrBlockTimer(); }},
  };
  ASSERT_EQ(CommStackDepth(), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int depth = -1;
    PollMsg seen = InitMsg;
    dm->SetCallback([&] {
      depth = CommStackDepth();
      seen = dm->CurrentEvent();
    });
    c.fire(*dm);
    EXPECT_EQ(seen, c.event);
    EXPECT_GT(depth, 0);

    sink.received.clear();
    dm->SetCallback([] { throw std::runtime_error("the step broke"); });
    EXPECT_NO_THROW(c.fire(*dm));
    TPtyPeer::Pump(5);
    ASSERT_EQ(sink.received.size(), 1u);
    EXPECT_EQ(sink.received[0].message, MpmFailed);
  }
}

}  // namespace
