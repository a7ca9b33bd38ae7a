// The wire format of the TEC link: frames, check bytes, command bodies and
// data-frame headers, byte for byte.
#include <QFile>

#include "CommTecTestModels.h"
#include "CommTestSupport.h"
#include "comm/CommTec.h"

namespace {

// onLine is the full line form: 10 02, the body with its 10s doubled, 10 03 and the check byte.
struct FrameCase {
  const char* name;
  QByteArray body;
  QByteArray onLine;
};

TEST(CommTecFrame, EscapesDleAndChecksXor) {
  // The check byte is the XOR of the unescaped body and the closing 03. For 01 10 03 that is
  // 01^10^03^03 = 11: a doubled 10 counts once, and the 10 before the closing 03 is left out.
  const FrameCase cases[] = {
      {"the worked example", QByteArray::fromHex("011003"), QByteArray::fromHex("1002011010031003" "11")},
      {"empty body", QByteArray(), QByteArray::fromHex("10021003" "03")},
      {"two DLEs in a row", QByteArray::fromHex("1010"), QByteArray::fromHex("1002101010101003" "03")},
  };
  for (const auto& c : cases) EXPECT_EQ(TdmCommTec::FrameBody(c.body, false), c.onLine) << c.name;
  // Frames to the 1350 carry 00 in place of the check byte.
  EXPECT_EQ(TdmCommTec::FrameBody(QByteArray::fromHex("011003"), true), QByteArray::fromHex("100201101003100300"));
}

TEST(CommTecFrame, ReceivedFramesAreCheckedAndUnescaped) {
  struct Case {
    const char* name;
    QByteArray escaped;
    bool good;
    QByteArray frame;
  };
  // A good frame keeps its 10 02, 10 03 and check byte; just the doubled 10s are reduced. In the
  // second case the check is 10^03^04^03 = 14.
  const Case cases[] = {
      {"good", QByteArray::fromHex("1002011010031003" "11"), true, QByteArray::fromHex("10020110031003" "11")},
      // A doubled DLE followed by 03 is data, not the end.
      {"doubled DLE before 03", QByteArray::fromHex("1002101003041003" "14"), true,
       QByteArray::fromHex("100210030410031" "4")},
      {"wrong check byte", QByteArray::fromHex("1002011010031003" "12"), false, {}},
      {"no end", QByteArray::fromHex("100201020304"), false, {}},
      {"not a frame", QByteArray::fromHex("0430317105"), false, {}},
  };
  for (const auto& c : cases) {
    QByteArray frame;
    EXPECT_EQ(TdmCommTec::UnescapeFrame(c.escaped, &frame), c.good) << c.name;
    if (c.good) {
      EXPECT_EQ(frame.toHex(), c.frame.toHex()) << c.name;
    }
  }
}

TEST(CommTecFrame, PackedBcdHoldsWhatFitsAndRefusesWhatDoesNot) {
  struct Case {
    int64_t value;
    int bytes;
    const char* hex;  // nullptr: refused
  };
  // Seven bytes hold 14 digits, so 99999999999999 is the largest value that fits and one more is
  // refused. A negative value is packed as zero, not refused.
  const Case cases[] = {
      {1234, 7, "00000000001234"},
      {0, 7, "00000000000000"},
      {-5, 7, "00000000000000"},
      {12345678901234LL, 7, "12345678901234"},
      {99999999999999LL, 7, "99999999999999"},
      {100000000000000LL, 7, nullptr},
      {123456789012345LL, 7, nullptr},
      {99, 1, "99"},
      {100, 1, nullptr},
      {INT64_MAX, 7, nullptr},
  };
  for (const Case& c : cases) {
    if (c.hex) {
      EXPECT_EQ(TdmCommTec::PackedBcd(c.value, c.bytes).toHex(), c.hex) << c.value;
      continue;
    }
    try {
      TdmCommTec::PackedBcd(c.value, c.bytes);
      ADD_FAILURE() << c.value << " was cut to fit " << c.bytes << " bytes";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(),
                QStringLiteral("The value %1 does not fit a field of %2 digits.").arg(c.value).arg(2 * c.bytes));
    }
  }
}

// Sets up a module with no message sink and no serial port, so the tests examine what it builds,
// not what it sends. The member initialisers make the machine and the module before the
// constructor body passes them to Create.
class CommTecFormat : public CommTest {
protected:
  CommTecFormat() {
    RegisterTecTestModels();
    dm->Create(nullptr, &memo, nullptr, 1, nullptr, machine.get());
  }
  tTecTestRpt& Rpt() { return *static_cast<tTecTestRpt*>(machine->GetEcr()->Rpt(1)); }

  std::unique_ptr<tMachine> machine = NewTecMachine(QStringLiteral("Till"));
  std::unique_ptr<TdmCommTec> dm = NewComponent<TdmCommTec>(nullptr);
  TStringLogMemo memo;
};

// Verifies the frame with UnescapeFrame, then drops two bytes in front and three behind (10 03 and
// the check), hence size - 5. A refused frame is recorded as a failure, but the test goes on.
QByteArray Body(const QByteArray& frame) {
  QByteArray body;
  EXPECT_TRUE(TdmCommTec::UnescapeFrame(frame, &body));
  return body.mid(2, body.size() - 5);
}

TEST_F(CommTecFormat, CommandBodies) {
  // A program request made before any send of the session.
  EXPECT_EQ(Body(dm->BuildCommand(0x0D, '4', "P5", 1, false)).toHex(),
            "01f03000000d3450353" "84f000100000001" "0200");
  EXPECT_TRUE(dm->EndSent);

  dm->SetCurrentRpt(&Rpt());
  Rpt().SetInt64Opt(TdmCommTec::RptOptSelFrom, 1234);
  Rpt().SetInt64Opt(TdmCommTec::RptOptSelTo, 99);
  Rpt().SetIntOpt(TdmCommTec::RptOptTermMask, 0b110);
  dm->FirstPass = true;
  // The long form has room for the selection: two values of seven BCD bytes each from offset 28,
  // then terminal flags from offset 42. Mask 110 has bits 1 and 2 set, which gives 40 40 00.
  const QByteArray longRequest = Body(dm->BuildCommand(0x34, '3', "ZA", 0, false));
  ASSERT_EQ(longRequest.size(), 6 + 0x34);
  EXPECT_EQ(longRequest.mid(0, 11).toHex(), "01f030000034335a41384f");  // 01 F0 "0", block 0, 34, "3ZA8O"
  EXPECT_EQ(longRequest.at(17), char(0x10));                          // not "consolidate only"
  EXPECT_EQ(longRequest.mid(28, 7).toHex(), "00000000001234");
  EXPECT_EQ(longRequest.mid(35, 7).toHex(), "00000000000099");
  EXPECT_EQ(longRequest.mid(42, 3).toHex(), "404000");  // terminals 1 and 2 of bits 1 and 2

  dm->SecondPass = true;
  // FirstPass was not cleared by the test, yet byte 17 follows SecondPass. This form is 6 + 22 =
  // 28 bytes long, so it ends just where the selection began in the long one.
  const QByteArray later = Body(dm->BuildCommand(0x16, '3', "ZA", 0, false));
  EXPECT_EQ(later.size(), 6 + 0x16);
  EXPECT_EQ(later.at(17), char(0x02));  // the second pass
  EXPECT_EQ(later.mid(3, 2).toHex(), "0000");

  const QByteArray start = Body(dm->BuildCommand(0x16, 'D', "G7", 0, false));
  EXPECT_EQ(start.mid(6, 4), QByteArray("DG7D"));
  EXPECT_EQ(start.size(), 6 + 0x16);

  // A send announce carries the terminal flags: 40 and fifteen 00.
  dm->BlockCount = 3;
  // BlockNo against BlockCount decides whether an announce is the closing one: 0 of 3 puts 00 in
  // byte 17 and leaves EndSent false, 3 of 3 puts 02 there and sets it.
  dm->BlockNo = 0;
  const QByteArray announce = Body(dm->BuildCommand(0x1D, '4', "QD", 0, true));
  EXPECT_EQ(announce.size(), 6 + 0x1D);
  EXPECT_EQ(announce.at(2), char(0x40));
  EXPECT_EQ(announce.mid(6, 4), QByteArray("4QD7"));
  EXPECT_EQ(announce.at(17), char(0));  // not the closing one
  EXPECT_FALSE(dm->EndSent);
  EXPECT_EQ(announce.right(16).toHex(), "40" + QByteArray(30, '0'));
  dm->BlockNo = 3;
  EXPECT_EQ(Body(dm->BuildCommand(0x1D, '4', "QD", 0, true)).at(17), char(2));
  EXPECT_TRUE(dm->EndSent);
}

TEST_F(CommTecFormat, ModeLetters) {
  // Rows are areas and columns are modes; mode 1 is read and reset, so Z and V are the resetting
  // letters.
  const char* expected[2][2] = {{"X", "Z"}, {"R", "V"}};
  for (int area = 0; area < 2; ++area)
    for (int mode = 0; mode < 2; ++mode) EXPECT_EQ(dm->ModeLetter(area, mode), QByteArray(expected[area][mode]));
}

TEST_F(CommTecFormat, DataFrameHeaders) {
  auto* dept = static_cast<tTecTestPrg*>(machine->GetEcr()->Prg(1));
  // The first header carries the table's record count, so the table needs real rows although the
  // blocks written below are all zeros.
  dept->FillRows({"Meat", "Fish", "Fruit", "Bread"});
  dm->SetCurrentPrg(dept);
  QFile& work = dm->WorkFile();
  dm->RewriteWorkFile();
  // Three records of 47 bytes, then one.
  EcrWorkFile::WriteInt32(work, 2);
  TEcrBlock block{};
  EcrWorkFile::WriteBlock(work, block, 3 * 47);
  EcrWorkFile::WriteBlock(work, block, 47);
  // The count takes the first four bytes; NextSendBlock reads from the file position, so it must
  // stand on the first block.
  work.seek(4);

  // Block 1 of 1 gives type O. The length byte counts the header past its first six bytes plus the
  // data: 43 - 6 + 141 = 178, or B2.
  dm->BlockCount = 1;
  dm->BlockNo = 1;
  ASSERT_TRUE(dm->NextSendBlock());
  EXPECT_EQ(dm->SendHeader.size(), 43);
  EXPECT_EQ(dm->SendHeader.at(5), char(0xB2));  // 141 + 37
  EXPECT_EQ(dm->SendHeader.mid(6, 5), QByteArray("4QD7O"));
  EXPECT_EQ(dm->SendHeader.mid(3, 2).toHex(), "0000");
  EXPECT_EQ(dm->SendHeader.at(36), char(3));             // records in the block
  EXPECT_EQ(dm->SendHeader.right(2).toHex(), "0004");    // the table's record count
  EXPECT_EQ(dm->SendFrame, TdmCommTec::FrameBody(dm->SendHeader + QByteArray(141, '\0'), false));

  // The header follows these counters, not the two blocks in the file: 3 of 3 gives type E and
  // number 2, counted from 0. Its 21 bytes make the length 15 + 47 = 62.
  dm->BlockCount = 3;
  dm->BlockNo = 3;
  ASSERT_TRUE(dm->NextSendBlock());
  EXPECT_EQ(dm->SendHeader.size(), 21);
  EXPECT_EQ(dm->SendHeader.at(5), char(47 + 15));
  EXPECT_EQ(dm->SendHeader.at(10), 'E');
  EXPECT_EQ(dm->SendHeader.mid(3, 2).toHex(), "0002");
  EXPECT_EQ(dm->SendHeader.right(2).toHex(), "0001");
  EXPECT_FALSE(dm->NextSendBlock());
  EXPECT_EQ(dm->RcvLen(), 0);
  dm->CloseWorkFile();
}

// Six records make 6 * 47 + 15 = 297, or 129 hex, of which the single length byte keeps 29.
TEST_F(CommTecFormat, ALengthByteKeepsItsLowEightBits) {
  auto* dept = static_cast<tTecTestPrg*>(machine->GetEcr()->Prg(1));
  dm->SetCurrentPrg(dept);
  dm->RewriteWorkFile();
  EcrWorkFile::WriteInt32(dm->WorkFile(), 1);
  TEcrBlock block{};
  EcrWorkFile::WriteBlock(dm->WorkFile(), block, 6 * 47);
  dm->WorkFile().seek(4);
  dm->BlockCount = 2;
  dm->BlockNo = 2;
  ASSERT_TRUE(dm->NextSendBlock());
  EXPECT_EQ(static_cast<uint8_t>(dm->SendHeader.at(5)), (6 * 47 + 15) & 0xFF);
  dm->CloseWorkFile();
}

TEST_F(CommTecFormat, TheWorkFileCountCanBeResetAndAMissingFileIsNotCreated) {
  ASSERT_TRUE(dm->StoreFrame(QByteArray("abc")));
  // CreateWorkFile does not restart the count: the stored frame and the block written after it
  // make two.
  dm->CreateWorkFile();
  dm->WriteWorkBlock();
  EXPECT_EQ(dm->WorkBlockCount(), 2);
  dm->ResetWorkBlockCount();
  EXPECT_EQ(dm->WorkBlockCount(), 0);
  dm->CloseWorkFile();
  ASSERT_TRUE(QFile::remove(dm->WorkFilePath()));
  EXPECT_THROW(dm->WriteWorkCount(), EEcrWorkFileError);
  EXPECT_FALSE(QFile::exists(dm->WorkFilePath()));
}


// The 1350 has layouts of its own and 00 in place of the check byte.
class CommTecFormat1350 : public CommTest {
protected:
  CommTecFormat1350() {
    RegisterTecTestModels();
    // Replaces the leaf that NewTecMachine installed, before Create, so the module starts out with
    // the 1350 model.
    machine->SetEcr(NewComponent<tTecTest1350Leaf>(nullptr));
    dm->Create(nullptr, &memo, nullptr, 1, nullptr, machine.get());
  }
  std::unique_ptr<tMachine> machine = NewTecMachine(QStringLiteral("Till"));
  std::unique_ptr<TdmCommTec> dm = NewComponent<TdmCommTec>(nullptr);
  TStringLogMemo memo;
};

TEST_F(CommTecFormat1350, CommandBodiesAndFrames) {
  const QByteArray request = dm->BuildCommand(0x0D, '4', "#", 1, false);
  EXPECT_EQ(request.right(1), QByteArray(1, '\0'));
  // UnescapeFrame would refuse the 00 check byte, so the body is cut out and unescaped by hand.
  // The second body below depends on it: its 10 at offset 8 goes out doubled.
  QByteArray body = request.mid(2, request.size() - 5);
  body.replace(QByteArray("\x10\x10", 2), QByteArray("\x10", 1));
  EXPECT_EQ(body.toHex(), "01f030" "000011" "301123" "160000" "01" "00" "000000000000000000" "0000000000000000");
  EXPECT_TRUE(dm->EndSent);

  const QByteArray start = dm->BuildCommand(0x16, 'D', "L", 0, false);
  body = start.mid(2, start.size() - 5);
  body.replace(QByteArray("\x10\x10", 2), QByteArray("\x10", 1));
  EXPECT_EQ(body.toHex(), "01f030" "000011" "300510" "160000" "00" "00" "000000000000000000");
  EXPECT_EQ(dm->ModeLetter(0, 0), "1");
  EXPECT_EQ(dm->ModeLetter(0, 1), "3");
  EXPECT_EQ(dm->ModeLetter(1, 0), "A");
  EXPECT_EQ(dm->ModeLetter(1, 1), "C");
}

TEST_F(CommTecFormat1350, DataFrameHeaders) {
  auto* prg = static_cast<tTecTestPrg*>(machine->GetEcr()->Prg(1));
  dm->SetCurrentPrg(prg);
  dm->RewriteWorkFile();
  EcrWorkFile::WriteInt32(dm->WorkFile(), 2);
  TEcrBlock block{};
  EcrWorkFile::WriteBlock(dm->WorkFile(), block, 2 * 47);
  EcrWorkFile::WriteBlock(dm->WorkFile(), block, 47);
  dm->WorkFile().seek(4);
  dm->BlockCount = 2;
  dm->BlockNo = 1;
  ASSERT_TRUE(dm->NextSendBlock());
  EXPECT_EQ(dm->SendHeader.size(), 31);
  // Bytes 3 and 4 hold 1 for BlockNo 1, where the other layout has 0. The length is 2 * 47 + 25 =
  // 119, or 77 hex, with 25 = 31 - 6; 51 is the program code Q.
  EXPECT_EQ(dm->SendHeader.mid(0, 10).toHex(), "01f0410001" + QByteArray::number(2 * 47 + 25, 16) + "400151" "12");
  EXPECT_EQ(dm->SendFrame.right(1), QByteArray(1, '\0'));
  dm->BlockNo = 2;
  ASSERT_TRUE(dm->NextSendBlock());
  EXPECT_EQ(dm->SendHeader.size(), 23);
  // Byte 9 changes from 12 in the first block to 14 in the last.
  EXPECT_EQ(dm->SendHeader.at(9), char(0x14));
  EXPECT_EQ(static_cast<uint8_t>(dm->SendHeader.at(5)), 47 + 17);
  dm->CloseWorkFile();
}

}  // namespace
