// The TEC link against a simulated 1350: its own command and data-frame
// layouts, the check byte 00 on every frame the PC sends, block types at
// offset 11 and reports that come in parts.

#include "CommTecLineTest.h"
#include "platform/db/Table.h"

namespace {

const QByteArray kSelect("\x04\x30\x31\x71\x05", 5);

// The 1350 body of command "D" with a two-byte code after "0".
QByteArray Command1350D(const QByteArray& code) {
  return QByteArray("\x01\xF0\x30\x00\x00\x11", 6) + '0' + code + QByteArray("\x16\x00\x00\x00\x00", 5) +
         QByteArray(9, '\0');
}

class TecLine1350 : public TecLineTest {
protected:
  TecLine1350() {
    sim.Set1350(true);
    machine->SetEcr(NewComponent<tTecTest1350Leaf>(nullptr));
  }

  // Every frame the PC sent, as it went on the line, with its check byte.
  std::vector<QByteArray> PcCheckBytes() const {
    std::vector<QByteArray> checks;
    const QByteArray bytes = sim.Peer().Received();
    for (qsizetype i = 0; i + 1 < bytes.size(); ++i) {
      if (bytes.at(i) != 0x10 || bytes.at(i + 1) != 0x02) continue;
      qsizetype j = i + 2;
      for (; j + 2 < bytes.size(); ++j) {
        if (bytes.at(j) != 0x10) continue;
        if (bytes.at(j + 1) == 0x10) {
          ++j;
          continue;
        }
        if (bytes.at(j + 1) == 0x03) break;
      }
      checks.push_back(bytes.mid(j + 2, 1));
      i = j + 2;
    }
    return checks;
  }

  // The frames the PC sent, unescaped, check byte left as it came.
  std::vector<QByteArray> PcFrames1350() const {
    std::vector<QByteArray> frames;
    const QByteArray bytes = sim.Peer().Received();
    for (qsizetype i = 0; i + 1 < bytes.size(); ++i) {
      if (bytes.at(i) != 0x10 || bytes.at(i + 1) != 0x02) continue;
      QByteArray frame("\x10\x02", 2);
      qsizetype j = i + 2;
      for (; j + 2 < bytes.size(); ++j) {
        if (bytes.at(j) == 0x10 && bytes.at(j + 1) == 0x03) break;
        if (bytes.at(j) == 0x10 && bytes.at(j + 1) == 0x10) ++j;
        frame.append(bytes.at(j));
      }
      frame.append("\x10\x03", 2).append(bytes.mid(j + 2, 1));
      frames.push_back(frame);
      i = j + 2;
    }
    return frames;
  }

  void ExpectZeroChecks() const {
    const auto checks = PcCheckBytes();
    ASSERT_FALSE(checks.empty());
    for (const QByteArray& c : checks) EXPECT_EQ(c, QByteArray(1, '\0'));
  }
};

TEST_F(TecLine1350, LogonReceivesThe1350OpeningProgram) {
  ASSERT_EQ(Run([&] { dm->LogOn(); }), MpmSuccessfull) << MemoText().toStdString();
  // The request for "#": no length byte, "0" 11 and the code, 01 as a
  // request, 00 as the flag made before any send, and 00 for a check byte.
  const QByteArray request = QByteArray("\x01\xF0\x30\x00\x00\x11\x30\x11#\x16\x00\x00\x01\x00", 14) +
                             QByteArray(9, '\0') + QByteArray(8, '\0');
  EXPECT_TRUE(sim.Peer().Received().contains(TdmCommTec::FrameBody(request, true)))
      << sim.Peer().Received().toHex(' ').toStdString();
  ExpectZeroChecks();
  EXPECT_EQ(memo.Line(1), QStringLiteral("aAPPE")) << MemoText().toStdString();
  ASSERT_TRUE(dm->DefaultPrg);
  EXPECT_EQ(dm->DefaultPrg->ClassName(), QStringLiteral("tEcrPrgTec1350Default"));
  TTable& table = dm->DefaultPrg->OpenTable();
  EXPECT_EQ(table.RecordCount(), 9);
  table.Last();
  EXPECT_EQ(table.FieldByName(QStringLiteral("Number")).AsInteger(), 9);
  EXPECT_EQ(table.FieldByName(QStringLiteral("Message")).AsString().trimmed(), QStringLiteral("MESSAGE 9"));
  table.Close();
}

TEST_F(TecLine1350, AReportReadAsksForEachPartAndStoresThemAll) {
  struct Case {
    int mode;
    char letter;
    int passes;  // a read and reset makes a further pass
  };
  for (const Case c : {Case{0, '1', 1}, Case{1, '3', 2}}) {
    sim.ClearRecord();
    const int zBefore = sim.ZCounter();
    tEcrRpt& rpt = *Model().FindRptByClass(QStringLiteral("tTecTestRpt"));
    auto& test = static_cast<tTecTestRpt&>(rpt);
    rpt.SetIntOpt(TdmCommTec::RptOptMode, c.mode);
    rpt.SetIntOpt(TdmCommTec::RptOptTermMask, 2);
    ASSERT_EQ(Run([&] { dm->ReadRpt(rpt); }), MpmSuccessfull) << MemoText().toStdString();
    const QByteArray line = sim.Peer().Received();
    // The read starts with "D" "L"; the second part is asked for with "D" "P".
    EXPECT_TRUE(line.contains(TdmCommTec::FrameBody(Command1350D(QByteArray("\x05\x10", 2)), true)));
    EXPECT_EQ(line.count(TdmCommTec::FrameBody(Command1350D(QByteArray("\x01\x17", 2)), true)), 1);
    const QByteArray command = QByteArray("\x01\xF0\x30\x00\x00\x21\x30", 7) + c.letter + 'A';
    EXPECT_TRUE(line.contains(command)) << line.toHex(' ').toStdString();
    ExpectZeroChecks();
    const auto answers = sim.Answers();
    ASSERT_EQ(answers.size(), static_cast<size_t>(c.passes));
    EXPECT_TRUE(answers[0].Delivered);
    EXPECT_EQ(answers[0].Frames.size(), 3u);
    EXPECT_FALSE(answers[0].Request.Second);
    if (c.passes == 2) {
      EXPECT_TRUE(answers[1].Request.Second) << "the further pass carries 02";
    }
    EXPECT_EQ(sim.ZCounter(), zBefore + c.mode);
    // The first pass is stored whole, its parts in the order they came.
    const auto polls = test.StoredFrames(test.PollId() - (c.passes - 1));
    EXPECT_EQ(polls, answers[0].Frames) << MemoText().toStdString();
  }
}

// The 1350 too asks with ENQ for the acknowledgement of a block it missed:
// answered each time, the read goes on at once.
TEST_F(TecLine1350, AMiddleBlockWhoseAcknowledgementTheRegisterAsksForTwiceGoesOnAtOnce) {
  sim.SetAckWaitMs(50);
  // Past the acknowledgements of the status block and of the first part.
  sim.Inject(TTecSim::TFault::AckLost, 2, 2);
  tEcrRpt& rpt = *Model().FindRptByClass(QStringLiteral("tTecTestRpt"));
  rpt.SetIntOpt(TdmCommTec::RptOptTermMask, 2);
  ASSERT_EQ(Run([&] { dm->ReadRpt(rpt); }), MpmSuccessfull) << MemoText().toStdString();
  EXPECT_EQ(sim.FaultsMade(TTecSim::TFault::AckLost), 2);
  const auto answers = sim.Answers();
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_TRUE(answers[0].Delivered);
  EXPECT_EQ(MemoText().count(QLatin1Char('Q')), 2) << MemoText().toStdString();
  EXPECT_FALSE(MemoText().contains(QLatin1Char('T'))) << MemoText().toStdString();
  auto& test = static_cast<tTecTestRpt&>(rpt);
  EXPECT_EQ(test.StoredFrames(test.PollId()), answers[0].Frames);
}

TEST_F(TecLine1350, ASendCarriesThe1350HeadersAndGoesStraightToTheClosingCommand) {
  auto& clerk = static_cast<tTecTestPrg&>(*Model().FindPrgByClass(QStringLiteral("tTecTest1350Prg")));
  clerk.FillRows({"Anne", "Bill"});
  ASSERT_EQ(Run([&] { dm->SendPrg(clerk); }), MpmSuccessfull) << MemoText().toStdString();
  ExpectZeroChecks();
  const auto frames = PcFrames1350();
  // The announce, two data frames, the closing command.
  ASSERT_EQ(frames.size(), 4u);
  const QByteArray announce = QByteArray("\x10\x02\x01\xF0\x40\x00\x00\x11\x40\x01Q\x16\x00\x00\x00\x00", 16);
  EXPECT_TRUE(frames[0].startsWith(announce)) << frames[0].toHex(' ').toStdString();
  EXPECT_EQ(frames[3], frames[0]) << "the close looks like the announce";
  const uint8_t types[] = {0x12, 0x14};
  for (int i = 0; i < 2; ++i) {
    const QByteArray& f = frames[1 + i];
    const int header = i == 0 ? 31 : 23;
    EXPECT_EQ(f.mid(2, 5), QByteArray("\x01\xF0\x41\x00", 4) + char(i + 1)) << "blocks count from 1";
    EXPECT_EQ(static_cast<uint8_t>(f.at(7)), tTecTestPrg::kRecSize + (i == 0 ? 25 : 17));
    EXPECT_EQ(f.mid(8, 3), QByteArray("\x40\x01Q", 3));
    EXPECT_EQ(static_cast<uint8_t>(f.at(11)), types[i]);
    EXPECT_EQ(f.size(), 2 + header + tTecTestPrg::kRecSize + 3) << i;
    EXPECT_EQ(f.mid(2 + header, tTecTestPrg::kRecSize), Record(i + 1, i == 0 ? "Anne" : "Bill"));
  }
  // No status block after the last data block: its acknowledgement, then
  // the EOT and the select of the closing step.
  const QByteArray line = sim.Peer().Received();
  EXPECT_EQ(line.count(kSelect), 4);
  const auto received = sim.Received();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].Code, QByteArray("Q"));
  EXPECT_EQ(received[0].Frames.size(), 2u);
  EXPECT_TRUE(received[0].Closed);
  EXPECT_GT(clerk.LastSnt(), 0);
}

}  // namespace
