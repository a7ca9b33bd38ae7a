// The Ma1535 link's wire format: its frames, check bytes, block numbers and packet sizes.

#include <gtest/gtest.h>

#include "framework/EcrFnct.h"
#include "models/ma1535/CommTecMa1535.h"

namespace {

using T = TdmCommTecMa1535;

QByteArray Hex(const char* hex) {
  return QByteArray::fromHex(hex);
}

// After the frame's own bytes comes their XOR, then the byte that brings the whole sum to 0 modulo
// 256. For d9 01 04 the XOR is dc; d9 + 01 + 04 + dc is 1ba, so the last byte is 46. Register 101
// hex keeps only its low byte, 01, and so gives the same frame.
TEST(CommTecMa1535Frames, RequestsCarryTheRegisterAndCodeWithTwoCheckBytes) {
  struct Case {
    const char* what;
    QByteArray frame;
    QByteArray onLine;
  };
  const Case cases[] = {
      {"read request, register 1, code 04", T::Request(T::kReadRequest, 1, 0x04), Hex("d90104dc46")},
      {"the register number's low byte", T::Request(T::kReadRequest, 0x101, 0x04), Hex("d90104dc46")},
      {"send request", T::Request(T::kSendRequest, 1, 0x13), Hex("d00113c25a")},
      {"reset request of the cashier report", T::Request(T::kResetRequest, 4, 'y'), Hex("dc0479a106")},
      {"continue", T::ContinueCommand(), Hex("d906df42")},
      {"end frame", T::EndFrame(), Hex("ffff0002")},
      {"NAK", T::NakFrame(), Hex("1015")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.frame.toHex(), c.onLine.toHex()) << c.what;
    // Every framed packet adds up to 0 modulo 256.
    if (c.frame.size() > 2) {
      // The NAK is two bytes without check bytes, so the size test keeps it out of this sum.
      unsigned sum = 0;
      for (char b : c.frame) sum += static_cast<uint8_t>(b);
      EXPECT_EQ(sum % 256, 0u) << c.what;
    }
  }
}

TEST(CommTecMa1535Frames, BlockNumbersCountInBase255) {
  struct Case {
    int32_t number;
    QByteArray onLine;
  };
  // The low digit goes first: 300 is 45 + 1 * 255, hence 2d 01. The highest number is 254 + 254 *
  // 255 = 65024, fe fe.
  const Case cases[] = {{0, Hex("0000")},   {1, Hex("0100")},   {254, Hex("fe00")},
                        {255, Hex("0001")}, {300, Hex("2d01")}, {T::kLastBlockNumber, Hex("fefe")}};
  for (const Case& c : cases) {
    EXPECT_EQ(T::BlockNumber(c.number).toHex(), c.onLine.toHex()) << c.number;
    EXPECT_EQ(T::BlockNumberOf(static_cast<uint8_t>(c.onLine[0]), static_cast<uint8_t>(c.onLine[1])), c.number);
  }
  // No block number begins with FF, which starts the end packet; none is
  // past what two bytes hold.
  EXPECT_THROW(T::BlockNumber(T::kLastBlockNumber + 1), ERangeError);
  EXPECT_THROW(T::BlockNumber(-1), ERangeError);
}

TEST(CommTecMa1535Frames, ReceivedPacketsHaveTheirSizesAndTheirCheckBytesHold) {
  // A later packet is 2 bytes of block number, the record and 2 check bytes: 2 + 47 + 2 = 51. A
  // first packet has 4 more in front, 55. The report packets follow the same sum with 45 data
  // bytes.
  EXPECT_EQ(T::FirstPrgPacket(47), 55);
  EXPECT_EQ(T::LaterPrgPacket(47), 51);
  EXPECT_EQ(T::kFirstReportPacket, 53);
  EXPECT_EQ(T::kLaterReportPacket, 49);

  const QByteArray data(45, '\x12');
  const QByteArray later = T::Framed(T::BlockNumber(2) + data);
  ASSERT_EQ(later.size(), T::kLaterReportPacket);
  // The sum of a first block takes in its four bytes in front as well.
  QByteArray first = QByteArray("\xD9\x06\xDF\x00", 4) + T::Framed(T::BlockNumber(1) + data);
  // Framed made the sum byte for the block alone, so the front bytes are taken off it, wrapping
  // modulo 256; the fourth is 00 and adds nothing. The XOR byte can stay, because d9, 06, df and
  // 00 XOR to 0.
  first[first.size() - 1] = static_cast<char>(static_cast<uint8_t>(first.back()) - (0xD9 + 0x06 + 0xDF));
  ASSERT_EQ(first.size(), T::kFirstReportPacket);
  struct Case {
    const char* what;
    QByteArray packet;
    bool first;
    bool holds;
  };
  QByteArray badData = later, badXor = later, badSum = first, badHead = first;
  // Each copy differs from a good packet in one byte only, so a case fails on that byte alone. The
  // XOR byte is the last but one and the sum byte the last.
  badData[10] = static_cast<char>(badData[10] ^ 0x01);
  badXor[badXor.size() - 2] = static_cast<char>(badXor[badXor.size() - 2] ^ 0x40);
  badSum[badSum.size() - 1] = static_cast<char>(badSum.back() + 1);
  badHead[3] = '\x42';
  const Case cases[] = {
      {"a later block", later, false, true},        {"a first block", first, true, true},
      {"a data byte changed", badData, false, false}, {"the XOR byte changed", badXor, false, false},
      {"the sum byte changed", badSum, true, false},  {"the byte in front changed", badHead, true, false},
  };
  for (const Case& c : cases) EXPECT_EQ(T::PacketChecks(c.packet, c.first), c.holds) << c.what;
}

}  // namespace
