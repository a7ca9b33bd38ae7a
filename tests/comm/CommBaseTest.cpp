/*
 * Tests the base of the link modules through a probe that records which operation was called and
 * on what target. Covered are the work file of received frames, the receive buffer, the log, the
 * port setup, the result message to the owner, the dispatch of actions, and the line events.
 * CommBaseTest holds the machine, log, message sink and port that a module is created on, and
 * these must outlive it. CommLineTest adds a pseudo-terminal peer and collects the events the
 * module's callback reports, which arrive only while the event loop is pumped.
 */
#include <QCoreApplication>
#include <QFile>

#include "CommTestSupport.h"
#include "platform/Waits.h"
#include "platform/serial/ComPort.h"
#include "tools/ptypeer/PtyPeer.h"

namespace {

// Builds the work file's number format, four bytes with the lowest first: 300 is 2C 01 00 00. The
// cast to unsigned keeps the shifts well defined for negative values.
QByteArray Int32(int32_t v) {
  QByteArray bytes(4, '\0');
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
  return bytes;
}

class CommBaseTest : public CommTest {
protected:
  // A module of the session with index Index on the machine.
  std::unique_ptr<TdmCommProbe> Module(uint8_t index = 7) {
    // The module receives plain pointers to the fixture's members, so it must not outlive them.
    // Its index names the work file and marks the messages it posts.
    auto dm = NewComponent<TdmCommProbe>(nullptr);
    dm->Create(nullptr, &memo, &sink, index, &port, machine.get());
    return dm;
  }

  std::unique_ptr<tMachine> machine = NewCommMachine(QStringLiteral("Till 1"));
  TStringLogMemo memo;
  TPollMsgSink sink;
  TComPort port;
};

// The index goes into the name undivided and without padding, so sessions 7 and 12 of one program
// have separate files in the work folder.
TEST_F(CommBaseTest, TheWorkFileIsNamedByTitleAndSessionIndex) {
  const QString title = QCoreApplication::applicationName();
  EXPECT_EQ(TdmCommBase::WorkFileName(7), title + "WORKFILE7.ECR");
  EXPECT_EQ(TdmCommBase::WorkFileName(12), title + "WORKFILE12.ECR");
  EXPECT_EQ(TdmCommBase::WorkFilePath(12), Places::WorkFolder() + "/" + title + "WORKFILE12.ECR");
  EXPECT_TRUE(TdmCommBase::WorkFilePath(12).startsWith(dir.path()));
}

// CreateWorkFile already writes the frame in the buffer as the first block, which is why two
// WriteWorkBlock calls make three blocks. With frames of 8, 6 and 4 bytes the file is 4 + 12 + 10
// + 8 = 34 bytes long: the count, then each frame behind its length.
TEST_F(CommBaseTest, ThreeReceivedFramesMakeACountAndLengthPrefixedBlocks) {
  auto dm = Module(12);
  // Frames as the link hands them over: escapes already removed.
  const QByteArray frames[] = {QByteArray::fromHex("10024142431003"
                                                   "00"),
                               QByteArray::fromHex("1002101003"
                                                   "11"),
                               QByteArray::fromHex("100203"
                                                   "22")};
  ASSERT_TRUE(dm->StoreFrame(frames[0]));
  dm->CreateWorkFile();
  ASSERT_TRUE(dm->StoreFrame(frames[1]));
  dm->WriteWorkBlock();
  ASSERT_TRUE(dm->StoreFrame(frames[2]));
  dm->WriteWorkBlock();
  dm->WriteWorkCount();
  EXPECT_EQ(dm->WorkBlockCount(), 3);

  // Open at its start for the replay.
  QFile& work = dm->WorkFile();
  ASSERT_TRUE(work.isOpen());
  // WriteWorkCount leaves the file open and back at position 0, so the replay can read the count
  // first and then the blocks in order, without opening it again.
  EXPECT_EQ(work.pos(), 0);
  EXPECT_EQ(EcrWorkFile::ReadInt32(work), 3);
  for (const QByteArray& frame : frames) {
    ASSERT_TRUE(dm->ReadWorkBlock());
    EXPECT_EQ(dm->RcvBytes(), frame);
  }
  // Reading past the last block fails and also sets the length to 0, so the last frame cannot be
  // taken for a new one.
  EXPECT_FALSE(dm->ReadWorkBlock());
  EXPECT_EQ(dm->RcvLen(), 0);
  // Closed before the file is opened a second time below, so that the bytes compared are those on
  // disk.
  dm->CloseWorkFile();

  QFile file(TdmCommBase::WorkFilePath(12));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QByteArray expected = Int32(3);
  for (const QByteArray& frame : frames) expected += Int32(static_cast<int32_t>(frame.size())) + frame;
  EXPECT_EQ(file.readAll(), expected);
}

TEST_F(CommBaseTest, TheNextSessionWithTheIndexOverwritesTheWorkFile) {
  {
    auto dm = Module(3);
    // Makes the first file much longer than the second: 4 + 2 * 304 = 612 bytes against 4 + 4 + 2
    // = 10. If the second session wrote over the old file without cutting it, the tail would show
    // in the final comparison.
    dm->StoreFrame(QByteArray(300, 'x'));
    dm->CreateWorkFile();
    dm->WriteWorkBlock();
    dm->WriteWorkCount();
  }
  auto dm = Module(3);
  dm->StoreFrame(QByteArray("ab"));
  dm->CreateWorkFile();
  dm->WriteWorkCount();
  dm->CloseWorkFile();
  QFile file(TdmCommBase::WorkFilePath(3));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // One block counted, though WriteWorkBlock was not called: the frame written by CreateWorkFile
  // is included.
  EXPECT_EQ(file.readAll(), Int32(1) + Int32(2) + "ab");
}

// The limit is inclusive: kRcvBufSize bytes fit and one more is refused. A refused frame sets the
// length to 0 but leaves the old bytes in the buffer, so RcvLen, and not the buffer's content,
// tells whether there is a frame.
TEST_F(CommBaseTest, AFrameLongerThanTheBufferIsNotStored) {
  auto dm = Module();
  ASSERT_TRUE(dm->StoreFrame(QByteArray(TdmCommBase::kRcvBufSize, 'a')));
  EXPECT_EQ(dm->RcvLen(), TdmCommBase::kRcvBufSize);
  EXPECT_FALSE(dm->StoreFrame(QByteArray(TdmCommBase::kRcvBufSize + 1, 'b')));
  EXPECT_EQ(dm->RcvLen(), 0);
  EXPECT_EQ(dm->RcvBuf()[0], 'a');  // nothing of the long frame went in
}

// Log starts a new line with the time in front, while AppendToLog lengthens the last line, which
// is how progress marks gather. LogStatus with true adds an empty line after its own, taking the
// count from 1 to 3; with false it adds just one more.
TEST_F(CommBaseTest, LogLinesAndProgressMarks) {
  auto dm = Module();
  dm->Log(QStringLiteral("Logging on"));
  ASSERT_EQ(memo.LineCount(), 1);
  EXPECT_TRUE(memo.Line(0).endsWith(QStringLiteral(" Logging on")));
  EXPECT_TRUE(memo.Line(0).contains(QLatin1Char(':')));  // the time in front
  dm->AppendToLog(QStringLiteral("a"));
  ASSERT_EQ(memo.LineCount(), 1);
  EXPECT_TRUE(memo.Line(0).endsWith(QStringLiteral(" Logging ona")));
  dm->LogStatus(QStringLiteral("Done"), true);
  ASSERT_EQ(memo.LineCount(), 3);
  EXPECT_TRUE(memo.Line(1).endsWith(QStringLiteral(" Done")));
  EXPECT_EQ(memo.Line(2), QString());
  dm->LogStatus(QStringLiteral("More"), false);
  EXPECT_EQ(memo.LineCount(), 4);
}

TEST_F(CommBaseTest, ThePortIsSetUpFromTheMachineAndItsModel) {
  struct Case {
    const TClass* model;
    TParity parity;
  };
  const Case cases[] = {{tCommTestLeaf::StaticClass(), TParity::None}, {tCommTestMa1535::StaticClass(), TParity::Odd}};
  for (const Case& c : cases) {
    // Replaces the fixture's machine. The previous round's module held a pointer to the old one,
    // but it went at the end of that round.
    machine = NewCommMachine(QStringLiteral("Till 2"), c.model);
    TComPort fresh;
    // Starts from even parity and 7 data bits, which neither case expects, so the checks pass only
    // if Create really sets the port.
    fresh.SetParity(TParity::Even);
    fresh.SetDataBits(7);
    auto dm = NewComponent<TdmCommProbe>(nullptr);
    dm->Create(nullptr, &memo, &sink, 1, &fresh, machine.get());
    EXPECT_EQ(fresh.Parity(), c.parity) << c.model->Name().toStdString();
    EXPECT_EQ(fresh.DataBits(), 8);
    EXPECT_EQ(fresh.BaudRate(), 19200);
    EXPECT_EQ(fresh.FlowControl(), TFlowControl::Rts);
    // The packets are tied to the port but not armed: a step that expects an answer has to enable
    // the one it waits for.
    for (TDataPacket* packet : {&dm->adpEot(), &dm->adpAck(), &dm->adpNak()}) {
      EXPECT_EQ(packet->ComPort(), &fresh);
      EXPECT_FALSE(packet->Enabled());
      EXPECT_EQ(packet->Timeout(), 100);
      EXPECT_EQ(packet->End(), TDataPacket::TEnd::None);
      EXPECT_FALSE(packet->IgnoreCase());
    }
    // Two-byte answers, each opened by DLE (10): EOT is 04, ACK 06 and NAK 15.
    EXPECT_EQ(dm->adpEot().StartString(), QByteArray::fromHex("1004"));
    EXPECT_EQ(dm->adpAck().StartString(), QByteArray::fromHex("1006"));
    EXPECT_EQ(dm->adpNak().StartString(), QByteArray::fromHex("1015"));
    EXPECT_FALSE(dm->TmrBlock().Enabled());
    EXPECT_FALSE(dm->HasCallback());
  }
}

// Posting lets the module finish its step before the owner reacts to the result. The message
// therefore shows up only after sendPostedEvents has delivered it, with the session's index to
// tell the owner whose it is.
TEST_F(CommBaseTest, TheSessionMessageIsQueuedToTheOwnerWindow) {
  auto dm = Module(7);
  dm->PostResult(MpmSuccessfull);
  EXPECT_TRUE(sink.received.empty());  // posted, not sent
  QCoreApplication::sendPostedEvents(&sink);
  ASSERT_EQ(sink.received.size(), 1u);
  EXPECT_EQ(sink.received[0].index, 7);
  EXPECT_EQ(sink.received[0].message, MpmSuccessfull);
  EXPECT_EQ(static_cast<int>(TPollMsgEvent::kType), 1424);
}

// --- DoAction ---

class CommDoActionTest : public CommBaseTest {
protected:
  // Delivers what was posted to the sink. Without it a check that nothing was posted would pass in
  // any case.
  void Flush() { QCoreApplication::sendPostedEvents(&sink); }
};

// Options are set on the action's program and looked for on the one belonging to the machine's
// model, which must also be the target of the operation. Sending and receiving take the same path
// and differ only in the call made.
TEST_F(CommDoActionTest, ProgramActionsCopyTheOptionsIntoTheModelsOwnProgram) {
  struct Case {
    const TClass* cls;
    const char* call;
  };
  for (const Case& c : {Case{tActnPrgSnd::StaticClass(), "SendPrg"}, Case{tActnPrgRec::StaticClass(), "GetPrg"}}) {
    auto dm = Module();
    auto actn = NewActnOf(c.cls, machine.get(), machine->GetEcr());
    auto& prgActn = static_cast<tActnPrgBase&>(*actn);
    prgActn.SetPrg(*machine->GetEcr()->Prg(1));
    prgActn.Prg()->SetIntOpt(2, 55);
    // Does not fit into 32 bits, so a copy that went through a plain int would be caught.
    prgActn.Prg()->SetInt64Opt(9, -9876543210LL);
    dm->DoAction(*actn);
    tEcrPrg* own = machine->GetEcr()->Prg(1);
    EXPECT_EQ(dm->calls, QStringList({c.call}));
    EXPECT_EQ(dm->target, own);
    EXPECT_EQ(own->GetIntOpt(2), 55);
    EXPECT_EQ(own->GetInt64Opt(9), -9876543210LL);
    Flush();
    EXPECT_TRUE(sink.received.empty());  // the operation posts its own result
  }
}

TEST_F(CommDoActionTest, AReportActionCopiesOptionsAndExportOptions) {
  auto dm = Module();
  auto actn = NewActnOf(tActnRpt::StaticClass(), machine.get(), machine->GetEcr());
  auto& rptActn = static_cast<tActnRpt&>(*actn);
  rptActn.SetRpt(*machine->GetEcr()->Rpt(1));
  rptActn.Rpt()->SetIntOpt(0, 1);
  rptActn.Rpt()->SetInt64Opt(1, 77);
  // The action keeps these flags as numbers and the report is asked for truth values: 1, 0, 1 must
  // arrive as true, false, true.
  actn->AutoReport = 1;
  actn->AutoExport = 0;
  actn->AppendFile = 1;
  actn->FileName = QStringLiteral("fin.txt");
  dm->DoAction(*actn);
  tEcrRpt* own = machine->GetEcr()->Rpt(1);
  EXPECT_EQ(dm->calls, QStringList({"ReadRpt"}));
  EXPECT_EQ(dm->target, own);
  EXPECT_EQ(own->GetIntOpt(0), 1);
  EXPECT_EQ(own->GetInt64Opt(1), 77);
  EXPECT_TRUE(own->AutoReport);
  EXPECT_FALSE(own->AutoExport);
  EXPECT_TRUE(own->AppendFile);
  EXPECT_EQ(own->FileName, "fin.txt");
}

// Four ways to have nothing to run: a report and a program the model does not have, a receive
// action without a target, and an action of no particular kind. In each, DoAction must post the
// failure itself, because no operation starts that could do so, and a session without a result
// would go on waiting.
TEST_F(CommDoActionTest, AnActionTheModelCannotRunStartsNothingAndFails) {
  auto otherRpt = NewComponent<tCommOtherRpt>(nullptr);
  auto otherPrg = NewComponent<tCommOtherPrg>(nullptr);
  std::vector<std::unique_ptr<tActn>> actions;
  actions.push_back(NewActnOf(tActnRpt::StaticClass(), machine.get(), machine->GetEcr()));
  static_cast<tActnRpt&>(*actions.back()).SetRpt(*otherRpt);
  actions.push_back(NewActnOf(tActnPrgSnd::StaticClass(), machine.get(), machine->GetEcr()));
  static_cast<tActnPrgBase&>(*actions.back()).SetPrg(*otherPrg);
  actions.push_back(NewActnOf(tActnPrgRec::StaticClass(), machine.get(), machine->GetEcr()));  // no target
  actions.push_back(NewActnOf(tActn::StaticClass(), machine.get(), machine->GetEcr()));        // no kind
  for (const auto& actn : actions) {
    auto dm = Module(5);
    // Log and sink are shared by the rounds, so they are emptied for the exact counts below to
    // hold for one action.
    memo.Clear();
    sink.received.clear();
    dm->DoAction(*actn);
    EXPECT_TRUE(dm->calls.isEmpty()) << actn->ClassName().toStdString();
    Flush();
    ASSERT_EQ(sink.received.size(), 1u) << actn->ClassName().toStdString();
    EXPECT_EQ(sink.received[0].index, 5);
    EXPECT_EQ(sink.received[0].message, MpmFailed);
    EXPECT_EQ(memo.LineCount(), 1);
  }
  // The log was emptied in each round, so this line belongs to the last action, the one of no
  // kind.
  EXPECT_TRUE(memo.Line(0).endsWith(QStringLiteral(" Action not implemented, [This should be an exceptions]")));
}

// --- line events over a pseudo-terminal ---

class CommLineTest : public CommBaseTest {
protected:
  // The port is opened on the peer's end before the module is created on it. From then on the
  // callback notes the current event at each step.
  CommLineTest() {
    port.SetDevicePath(peer.SlavePath());
    port.Open();
    dm = Module();
    dm->SetCallback([this] { events.push_back(dm->CurrentEvent()); });
  }
  ~CommLineTest() override {
    // The module goes first, while the port and the event list its callback writes to still exist.
    // Left to member order, the list would be destroyed before the module.
    dm.reset();
    port.Close();
  }
  // Pumps in slices of 10 ms, so it returns soon after the last awaited event; the default limit
  // allows 300 slices. More events than asked for also count as success, so callers compare the
  // list itself.
  bool WaitForEvents(size_t count, int timeoutMs = 3000) {
    for (int waited = 0; events.size() < count && waited < timeoutMs; waited += 10) TPtyPeer::Pump(10);
    return events.size() >= count;
  }

  TPtyPeer peer;
  std::unique_ptr<TdmCommProbe> dm;
  std::vector<PollMsg> events;
};

TEST_F(CommLineTest, EachPacketRaisesItsEventOnceAndStaysDisabled) {
  dm->adpAck().Enable();
  dm->adpNak().Enable();
  dm->adpEot().Enable();
  peer.Send(QByteArray::fromHex("1006"));
  ASSERT_TRUE(WaitForEvents(1));
  peer.Send(QByteArray::fromHex("1015"), 20);
  ASSERT_TRUE(WaitForEvents(2));
  peer.Send(QByteArray::fromHex("1004"), 20);
  ASSERT_TRUE(WaitForEvents(3));
  EXPECT_EQ(events, (std::vector<PollMsg>{GotAck, GotNak, GotEot}));
  EXPECT_FALSE(dm->adpAck().Enabled());
  // Not re-armed: a second DLE ACK raises nothing.
  peer.Send(QByteArray::fromHex("1006"));
  ASSERT_TRUE(peer.WaitUntilSent());
  // Gives an unwanted event time to arrive, as its absence proves nothing before the loop has run.
  TPtyPeer::Pump(100);
  EXPECT_EQ(events.size(), 3u);
}

TEST_F(CommLineTest, StopAndDetachMakeLaterEventsHarmless) {
  dm->adpAck().Enable();
  dm->TmrBlock().SetInterval(10);
  dm->TmrBlock().Start();
  dm->Stop();
  EXPECT_FALSE(dm->adpAck().Enabled());
  EXPECT_FALSE(dm->TmrBlock().Enabled());
  dm->adpAck().Enable();  // a stopped packet that is armed again only runs DefaultPacket
  peer.Send(QByteArray::fromHex("1006"));
  ASSERT_TRUE(peer.WaitUntilSent());
  // Long enough for fifteen rounds of the 10 ms timer, so a timer that survived Stop() would show
  // up as an event.
  TPtyPeer::Pump(150);
  EXPECT_TRUE(events.empty());

  dm->DetachCallback();
  dm->SignalMsg(CommErr);
  EXPECT_TRUE(events.empty());
  // Only the callback is cut off: SignalMsg still notes the event it was given.
  EXPECT_EQ(dm->CurrentEvent(), CommErr);
}

// Every line event lets window messages run before its step, and a line event
// that comes in meanwhile is handled then. The event that waited is handled
// after it as itself, not as the one that came; a time-out that waited is
// stale and not handled at all (the step that ran saw to the timer).
TEST_F(CommLineTest, AnEventThatCameWhileAnotherWaitedIsHandledOnceAndAWaitingTimeOutNotAtAll) {
  struct Case {
    PollMsg waiting;
    std::vector<PollMsg> handled;
  };
  // With GotEot waiting, the GotNak that comes in is handled first and GotEot follows under its
  // own name. With TimeOut waiting, GotNak is the only one handled.
  const Case cases[] = {{GotEot, {GotNak, GotEot}}, {TimeOut, {GotNak}}};
  for (const auto& c : cases) {
    events.clear();
    // The queued call cannot run before the event loop turns, which happens inside the SignalMsg
    // that follows. That is how GotNak comes in while the other event waits.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [this] { dm->SignalMsg(GotNak); }, Qt::QueuedConnection);
    dm->SignalMsg(c.waiting);
    EXPECT_EQ(events, c.handled) << PollMsgName(c.waiting).toStdString();
  }
}

TEST_F(CommLineTest, SignalMsgRunsTheMachineWithTheEvent) {
  dm->SignalMsg(CommErr);
  EXPECT_EQ(events, std::vector<PollMsg>{CommErr});
}

// The timer repeats without being started again, so a second event comes by itself. The callback
// notes it before throwing, so WaitForEvents sees two, and the failure must stop the timer instead
// of repeating at every interval.
TEST_F(CommLineTest, TheBlockTimerRaisesTimeOutAndStopsWhenTheMachineFails) {
  dm->SetCallback([this] {
    events.push_back(dm->CurrentEvent());
    if (events.size() == 2) throw Exception(QStringLiteral("replay failed"));
  });
  dm->TmrBlock().SetInterval(10);
  dm->TmrBlock().Start();
  ASSERT_TRUE(WaitForEvents(2));
  EXPECT_FALSE(dm->TmrBlock().Enabled());
  // Six more intervals, in which a timer still running would add a third event.
  TPtyPeer::Pump(60);
  EXPECT_EQ(events, (std::vector<PollMsg>{TimeOut, TimeOut}));
}

TEST_F(CommLineTest, TraceEntriesGoToTheOpenPortsTrace) {
  port.Trace().SetEnabled(true);
  dm->Trace(QStringLiteral("PollSntSelct"));
  ASSERT_FALSE(port.Trace().Entries().empty());
  EXPECT_EQ(port.Trace().Entries().back().Bytes, "PollSntSelct");
  port.Close();
  // Counted after Close, so that an entry made by closing itself cannot disturb the comparison.
  const size_t before = port.Trace().Entries().size();
  dm->Trace(QStringLiteral("after close"));
  EXPECT_EQ(port.Trace().Entries().size(), before);
}

// States and events are numbered separately and overlap: PollFailed and DoneMsg are both 14. A
// number from a log therefore means something only together with its kind, and each kind has its
// own name function.
TEST(CommNames, StatesAndEventsByName) {
  EXPECT_EQ(PollStateName(PollInit), "PollInit");
  EXPECT_EQ(PollStateName(PollFailed), "PollFailed");
  EXPECT_EQ(PollStateName(PollCnsldt), "PollCnsldt");
  EXPECT_EQ(PollMsgName(InitMsg), "InitMsg");
  EXPECT_EQ(PollMsgName(SentNak), "SentNak");
  EXPECT_EQ(PollMsgName(DoneMsg), "DoneMsg");
  EXPECT_EQ(static_cast<int>(PollFailed), 14);
  EXPECT_EQ(static_cast<int>(DoneMsg), 14);
}

}  // namespace
