// The record codecs and options of program tables and reports.

#include <gtest/gtest.h>

#include <QBuffer>
#include <limits>

#include "ObjTestSupport.h"
#include "framework/EcrFnct.h"
#include "framework/EcrPrg.h"
#include "framework/EcrUnit.h"
#include "framework/ExtendedFloat.h"
#include "framework/ObjPerst.h"
#include "platform/Ansi.h"

namespace {

// The codecs work on any object of the base.
struct EcrCodec : ::testing::Test {
  // The block member has no initializer, so this fill gives each test known zeros. The text test
  // depends on it: after eight bytes are written at position 10, byte 18 must still be 0.
  EcrCodec() { block.fill(0); }
  // Returns a deep copy, so the result stays good when the block is refilled. Nothing checks pos
  // and len here; callers keep them inside the block.
  QByteArray Bytes(int pos, int len) const {
    return QByteArray(reinterpret_cast<const char*>(block.data() + pos), len);
  }
  // Writes raw bytes without a bounds check and leaves what follows them alone. The tests
  // therefore read back with the length they put, or the tail of an earlier case would join the
  // field.
  void Put(int pos, const QByteArray& bytes) { std::copy(bytes.begin(), bytes.end(), block.begin() + pos); }

  tEcrFnct fnct{TBare{}};
  TEcrBlock block;
};

// A length is accepted when it is a whole number of records and no more than maxRecs of them. 180
// / 20 gives 9, a partly filled block, and an empty block gives 0 records rather than an error.
TEST_F(EcrCodec, RecsInThisBlockTakesWholeBlocksOfAtMostMaxRecords) {
  EXPECT_EQ(fnct.RecsInThisBlock(200, 20, 10), 10);
  EXPECT_EQ(fnct.RecsInThisBlock(180, 20, 10), 9);
  EXPECT_EQ(fnct.RecsInThisBlock(0, 20, 10), 0);
  struct TMismatch {
    int32_t len, recSize, maxRecs;
    const char* message;
  };
  // The expected size in the message is recSize * maxRecs, the size of a full block: 20 * 10 gives
  // 200, although 180 bytes would have been accepted too. A record size of 0 gives 0 * 10 = 0 and
  // must end in the same exception, not in a division by zero.
  const TMismatch kMismatches[] = {
      {190, 20, 10, "Block Size Mismatch, got: 190  expecting: 200"},  // not whole records
      {-1, 20, 10, "Block Size Mismatch, got: 9999  expecting: 200"},  // a negative length counts as 9999
      {220, 20, 10, "Block Size Mismatch, got: 220  expecting: 200"},  // more records than a block holds
      {20, 0, 10, "Block Size Mismatch, got: 20  expecting: 0"},       // no record size
  };
  for (const TMismatch& c : kMismatches) {
    try {
      fnct.RecsInThisBlock(c.len, c.recSize, c.maxRecs);
      // Reached only when nothing was thrown. ADD_FAILURE records the miss without leaving the
      // test, so the remaining cases still run.
      ADD_FAILURE() << "no ERecMismatch for " << c.len;
    } catch (const ERecMismatch& e) {
      EXPECT_EQ(e.Message(), QString::fromLatin1(c.message));
    }
  }
  // A count beyond 16 bits is a range error, not a record count.
  EXPECT_THROW(fnct.RecsInThisBlock(65536, 1, 70000), ERangeError);
}

// The hex text is the whole field, two digits to a byte, so its length also sets the field length.
// Reading and writing share this shape.
struct TBcdCase {
  const char* hex;
  bool isSigned;
  int64_t value;
};

// An unsigned field uses its nibbles as digits, while a signed one keeps the last nibble for the
// sign, where only d means minus. So 1234 reads as 1234 unsigned and as 123 signed. The two-byte
// ffff is an exception: the digit rule would give 15 * 1111 = 16665, yet it reads as 65535 in both
// modes. In 1a the rule does hold: 1 * 10 + 10 = 20.
TEST_F(EcrCodec, BcdReadsDigitsHighNibbleFirstWithASignNibbleLast) {
  const TBcdCase kCases[] = {
      {"1234", false, 1234},  {"1234", true, 123},
      {"123d", true, -123},   {"123c", true, 123},
      {"123a", true, 123},    {"ffff", false, 65535},
      {"ffff", true, 65535},  {"0000", true, 0},
      {"00000007", false, 7}, {"99999999999d", true, -99999999999},
      {"1a", false, 20},  // nibbles above 9 count with their value
  };
  for (const TBcdCase& c : kCases) {
    const QByteArray bytes = QByteArray::fromHex(c.hex);
    // The field lies at 10 with zeros before it, so a reader that ignored the position would fail
    // the nonzero cases.
    Put(10, bytes);
    EXPECT_EQ(fnct.BcdNumFromBuf(block, 10, static_cast<uint8_t>(bytes.size()), c.isSigned), c.value) << c.hex;
  }
}

// Each value is written, compared byte for byte and read back. -45 in two signed bytes becomes the
// digits 045 and the nibble d; zero gets the plus nibble c. 65535 has five digits and would not
// fit two bytes, but it is written as ffff, the mirror of the reading rule.
TEST_F(EcrCodec, BcdWritesRightAlignedDigitsAndTheSign) {
  const TBcdCase kCases[] = {
      {"045d", true, -45}, {"000007", false, 7},  {"ffff", false, 65535}, {"ffff", true, 65535},
      {"000c", true, 0},   {"1234", false, 1234}, {"123c", true, 123},    {"987654321d", true, -987654321},
  };
  for (const TBcdCase& c : kCases) {
    const int len = static_cast<int>(strlen(c.hex)) / 2;
    // The filler shows how far a write reaches. Leading zeros must overwrite it inside the field,
    // and the bytes at 99 and 100 + len must still hold it afterwards.
    block.fill(0xEE);
    fnct.BcdNumToBuf(block, 100, static_cast<uint8_t>(len), c.isSigned, c.value);
    EXPECT_EQ(Bytes(100, len).toHex(), QByteArray(c.hex)) << c.value;
    EXPECT_EQ(block[99], 0xEE);
    EXPECT_EQ(block[static_cast<size_t>(100 + len)], 0xEE);
    EXPECT_EQ(fnct.BcdNumFromBuf(block, 100, static_cast<uint8_t>(len), c.isSigned), c.value);
  }
  // The ends of the 64-bit range.
  fnct.BcdNumToBuf(block, 0, 10, true, std::numeric_limits<int64_t>::min());
  // Ten signed bytes hold nineteen digits and a sign, just enough for 2^63. That magnitude is one
  // more than the largest int64_t, so code that makes the number positive in 64 bits before
  // splitting it would overflow here.
  EXPECT_EQ(Bytes(0, 10).toHex(), QByteArray("9223372036854775808d"));
  EXPECT_EQ(fnct.BcdNumFromBuf(block, 0, 10, true), std::numeric_limits<int64_t>::min());
  fnct.BcdNumToBuf(block, 0, 10, false, std::numeric_limits<int64_t>::max());
  // Unsigned, the same ten bytes hold twenty digits, so the nineteen digits of the maximum get one
  // leading zero.
  EXPECT_EQ(Bytes(0, 10).toHex(), QByteArray("09223372036854775807"));
}

// A number that does not fit must raise EConvertError in both directions. Wrapping or cutting it
// would give a plausible wrong number that nothing later could recognise.
TEST_F(EcrCodec, BcdNumbersTheFieldOr64BitsCannotHoldAreConversionErrors) {
  struct TRead {
    const char* hex;
    bool isSigned;
  };
  const TRead kReads[] = {
      {"99999999999999999999", false},  // twenty digits
      {"09223372036854775808", false},  // 2^63
      {"9223372036854775808c", true},   // +2^63
      {"9999999999999999999d", true},   // below -2^63
      {"ffffffffffffffffffff", false},  // nibbles above 9 counted on past 64 bits
      {"18446744073709551617", false},  // wraps to 1 in 64 bits
  };
  for (const TRead& c : kReads) {
    const QByteArray bytes = QByteArray::fromHex(c.hex);
    Put(0, bytes);
    EXPECT_THROW(fnct.BcdNumFromBuf(block, 0, static_cast<uint8_t>(bytes.size()), c.isSigned), EConvertError) << c.hex;
  }
  // A ten-byte time field whose number wraps in 64 bits to 23:59.
  Put(0, QByteArray::fromHex("18446744073709553975"));
  // The digits are 2^64 + 2359. A wrapped result would pass as a valid time, so the overflow has
  // to be caught while the digits are gathered, before hours and minutes are looked at.
  EXPECT_THROW(fnct.TimeFromBuf(block, 0, 10), EConvertError);

  struct TWrite {
    uint8_t len;
    bool isSigned;
    int64_t value;
  };
  // A field of n bytes holds 2n digits unsigned and 2n - 1 signed. 1000 therefore fits two
  // unsigned bytes but not two signed ones, and nine signed bytes hold 17 digits where the 64-bit
  // minimum needs 19.
  const TWrite kWrites[] = {
      {2, false, 123456},  // six digits into four
      {2, false, 10000},
      {2, true, 1000},  // a signed field of two bytes holds three digits
      {2, true, -1000},
      {3, false, -5},  // no sign in an unsigned field
      {9, true, std::numeric_limits<int64_t>::min()},
  };
  for (const TWrite& c : kWrites) {
    // Refilled for each case, so the check after the throw proves that a refused number leaves no
    // digits behind in its field.
    block.fill(0xEE);
    EXPECT_THROW(fnct.BcdNumToBuf(block, 0, c.len, c.isSigned, c.value), EConvertError) << c.value;
    EXPECT_EQ(Bytes(0, c.len), QByteArray(c.len, '\xEE')) << c.value;
  }
  // A date whose digits do not fit its field is not sent cut.
  EXPECT_THROW(fnct.DateToBuf(block, 0, 2, kEcrDateYYMMDD, QDate(2089, 12, 31)), EConvertError);
}

// Two-digit years from 90 up belong to the 1900s and lower ones to the 2000s: 89 is 2089 and 90 is
// 1990. The format tells which byte is year, month and day. A field of zeros is the empty date
// whatever the format, as the case with format 7 shows, so that test comes before the layout is
// chosen.
TEST_F(EcrCodec, DatesReadInTheirLayoutWithTwoDigitYearsPivotingAt90) {
  struct TCase {
    const char* hex;
    uint8_t format;
    QDate date;
  };
  const TCase kCases[] = {
      {"891231", kEcrDateYYMMDD, QDate(2089, 12, 31)},
      {"900101", kEcrDateYYMMDD, QDate(1990, 1, 1)},
      {"123189", kEcrDateMMDDYY, QDate(2089, 12, 31)},
      {"311299", kEcrDateDDMMYY, QDate(1999, 12, 31)},
      {"000000", kEcrDateYYMMDD, QDate()},
      {"000000", 7, QDate()},
  };
  for (const TCase& c : kCases) {
    Put(0, QByteArray::fromHex(c.hex));
    EXPECT_EQ(fnct.DateFromBuf(block, 0, 3, c.format), c.date) << c.hex;
  }
  // Month 13, day 32, month and day 0, and 30 February. The last shows that the day is checked
  // against its month. Zeros count as the empty date only when the year is zero as well.
  for (const char* impossible : {"891301", "890132", "890000", "890230"}) {
    Put(0, QByteArray::fromHex(impossible));
    EXPECT_THROW(fnct.DateFromBuf(block, 0, 3, kEcrDateYYMMDD), EConvertError) << impossible;
  }
  Put(0, QByteArray::fromHex("891231"));
  // The digits are a good date as YYMMDD, so the refusal comes from the format value alone.
  EXPECT_THROW(fnct.DateFromBuf(block, 0, 3, 3), EConvertError);
}

// Only the last two digits of the year are sent, so a date survives the round trip only from 1990
// to 2089. The empty date does not come back empty: 991230 reads as 30 December 1999 under the
// pivot at 90.
TEST_F(EcrCodec, DatesWriteInTheirLayoutAndTheEmptyDateAsDayZero) {
  struct TCase {
    QDate date;
    uint8_t format;
    const char* hex;
  };
  const TCase kCases[] = {
      {QDate(2089, 12, 31), kEcrDateYYMMDD, "891231"},
      {QDate(2004, 2, 29), kEcrDateMMDDYY, "022904"},
      {QDate(1995, 7, 4), kEcrDateDDMMYY, "040795"},
      // The registers' peers have always been sent the empty date as 30 December 1899.
      {QDate(), kEcrDateYYMMDD, "991230"},
  };
  for (const TCase& c : kCases) {
    fnct.DateToBuf(block, 0, 3, c.format, c.date);
    EXPECT_EQ(Bytes(0, 3).toHex(), QByteArray(c.hex)) << c.hex;
  }
  // With this format the write changes nothing and raises nothing, which the filler proves.
  // Reading nonzero digits with an unusable format throws instead, so a caller must not expect the
  // two directions to fail alike.
  block.fill(0x55);
  fnct.DateToBuf(block, 0, 3, 9, QDate(2001, 1, 1));
  EXPECT_EQ(Bytes(0, 3).toHex(), QByteArray("555555"));
}

// The field is the number hour * 100 + minute. 2400 and 1260 are good BCD but no time of day, so
// the check comes after decoding. On writing, seconds are dropped and not rounded: 7:05:59 becomes
// 0705.
TEST_F(EcrCodec, TimesAreHoursAndMinutesInBcd) {
  Put(0, QByteArray::fromHex("2359"));
  EXPECT_EQ(fnct.TimeFromBuf(block, 0, 2), QTime(23, 59));
  for (const char* impossible : {"2400", "1260"}) {
    Put(0, QByteArray::fromHex(impossible));
    EXPECT_THROW(fnct.TimeFromBuf(block, 0, 2), EConvertError) << impossible;
  }
  fnct.TimeToBuf(block, 4, 2, QTime(7, 5, 59));
  EXPECT_EQ(Bytes(4, 2).toHex(), QByteArray("0705"));
}

// After the byte position come the lowest bit, counted from 0 at the low end, and the number of
// bits. Bits 1 to 3 of 10110110 are 011. A count of 0 gives 0.
TEST_F(EcrCodec, BitsAndFlagsTouchOnlyTheirBits) {
  block[3] = 0b1011'0110;
  EXPECT_EQ(fnct.BitsFromBuf(block, 3, 1, 3), 0b011);
  EXPECT_EQ(fnct.BitsFromBuf(block, 3, 4, 4), 0b1011);
  EXPECT_EQ(fnct.BitsFromBuf(block, 3, 5, 0), 0);
  // The old bits must be cleared before the new ones are set: 10110110 loses bits 1 to 3 and gains
  // 100 there, giving 10111000. Setting without clearing would leave 10111110.
  fnct.BitsToBuf(block, 3, 1, 3, 0b100);
  EXPECT_EQ(block[3], 0b1011'1000);
  EXPECT_TRUE(fnct.BoolFromBuf(block, 3, 7));
  EXPECT_FALSE(fnct.BoolFromBuf(block, 3, 0));
  fnct.BoolToBuf(block, 3, 0, true);
  fnct.BoolToBuf(block, 3, 7, false);
  EXPECT_EQ(block[3], 0b0011'1001);
  // A bit above 7, or a value that does not fit the byte at its place, is a range error.
  EXPECT_THROW(fnct.BitsFromBuf(block, 3, 6, 3), ERangeError);
  EXPECT_THROW(fnct.BoolFromBuf(block, 3, 8), ERangeError);
  // The value 4 moved up by 6 is 256, one more than a byte holds. The next check shows that the
  // refused write left the byte alone.
  EXPECT_THROW(fnct.BitsToBuf(block, 3, 6, 2, 4), ERangeError);
  EXPECT_EQ(block[3], 0b0011'1001);
}

// A text that fills its field has no terminating zero, so reading must stop at the field length
// and cannot look for a zero alone.
TEST_F(EcrCodec, TextsAreZeroFilledFieldsWithTildeAs0xFD) {
  fnct.StrToBuf(block, 10, 8, QStringLiteral("ABCDEFGHIJKL"));
  EXPECT_EQ(Bytes(10, 9), QByteArray("ABCDEFGH\0", 9));  // cut, no terminating zero inside the field
  QString text;
  fnct.StrFromBuf(block, 10, 8, text);
  EXPECT_EQ(text, QStringLiteral("ABCDEFGH"));

  block.fill(0x41);
  fnct.StrToBuf(block, 20, 5, QStringLiteral("a~b"));
  // The tilde travels as the single byte fd and comes back as a tilde. The two spare bytes are set
  // to 0 over the 0x41 filler, so no end of an earlier text can show through a shorter one.
  EXPECT_EQ(Bytes(20, 5).toHex(), QByteArray("61fd620000"));
  fnct.StrFromBuf(block, 20, 5, text);
  EXPECT_EQ(text, QStringLiteral("a~b"));
  EXPECT_EQ(block[25], 0x41);

  // Windows ANSI text: "€" is 0x80; a character the code page lacks is refused.
  fnct.StrToBuf(block, 30, 4, QString::fromUtf8("\u20ac\u00e9"));
  EXPECT_EQ(Bytes(30, 4).toHex(), QByteArray("80e90000"));
  fnct.StrFromBuf(block, 30, 4, text);
  EXPECT_EQ(text, QString::fromUtf8("\u20ac\u00e9"));
  EXPECT_THROW(fnct.StrToBuf(block, 30, 4, QString::fromUtf8("\u03a9")), EAnsiError);
  // The refused text left the earlier one whole, so the conversion has to succeed before the field
  // changes.
  EXPECT_EQ(Bytes(30, 4).toHex(), QByteArray("80e90000"));
}

// A field is refused as soon as one of its bytes would lie outside the block: two bytes at 5999
// end on 6000, the last position, but two at 6000 do not fit. Position 6001 is refused even for a
// text of length 0.
TEST_F(EcrCodec, FieldsOutsideTheBlockBufferAreRangeErrors) {
  QString text;
  EXPECT_NO_THROW(fnct.BcdNumFromBuf(block, 5999, 2, false));  // positions 0 to 6000: 6001 bytes
  EXPECT_THROW(fnct.BcdNumFromBuf(block, 6000, 2, false), ERangeError);
  EXPECT_THROW(fnct.BcdNumToBuf(block, -1, 1, false, 1), ERangeError);
  EXPECT_THROW(fnct.StrToBuf(block, 6000, 2, QStringLiteral("ab")), ERangeError);
  EXPECT_THROW(fnct.StrFromBuf(block, 6001, 0, text), ERangeError);
  EXPECT_THROW(fnct.BoolToBuf(block, 6001, 0, true), ERangeError);
}

TEST(EcrOptions, IndexesOutsideZeroToNineAreRangeErrors) {
  tEcrFnct fnct{TBare{}};
  fnct.SetIntOpt(9, -5);
  fnct.SetInt64Opt(0, 12345678901234);
  EXPECT_EQ(fnct.GetIntOpt(9), -5);
  EXPECT_EQ(fnct.GetInt64Opt(0), 12345678901234);
  EXPECT_THROW(fnct.GetIntOpt(10), ERangeError);
  EXPECT_THROW(fnct.SetIntOpt(-1, 0), ERangeError);
  EXPECT_THROW(fnct.GetInt64Opt(10), ERangeError);
  EXPECT_THROW(fnct.SetInt64Opt(-1, 0), ERangeError);
}

// These values lie at the ends of the range and where a double loses digits: 2^53 + 1 would come
// back as 2^53 if the copy passed through one. The array needs at least kOptionCount entries, as
// the loops index it by option.
TEST(EcrOptions, SixtyFourBitOptionsReadBackAsWrittenOverTheirWholeRange) {
  RegisterEcrUnit();
  const int64_t kValues[] = {std::numeric_limits<int64_t>::max(),
                             std::numeric_limits<int64_t>::min(),
                             std::numeric_limits<int64_t>::max() - 1,
                             std::numeric_limits<int64_t>::min() + 1,
                             9223372036854775801,
                             -9223372036854775801,
                             9223372036854775800,
                             (int64_t{1} << 53) + 1,
                             -1,
                             0};
  auto prg = NewComponent<tEcrPrg>(nullptr);
  for (int i = 0; i < tEcrFnct::kOptionCount; ++i) prg->SetInt64Opt(i, kValues[i]);
  const std::unique_ptr<tEcrPrg> copy = CloneObjectOf(prg.get());
  for (int i = 0; i < tEcrFnct::kOptionCount; ++i) EXPECT_EQ(copy->GetInt64Opt(i), kValues[i]) << i;
}

// A stored 64-bit option that is no whole number in range is damage: the
// record is refused, never read with its value cut down to one.
TEST(EcrOptions, ASixtyFourBitOptionThatIsNoWholeNumberRefusesItsRecord) {
  RegisterEcrUnit();
  // The bytes of this value are distinctive, so its encoded form can be found by searching the
  // record. A small number could match unrelated bytes.
  constexpr int64_t kMarker = 0x0123456789ABCDEF;
  auto prg = NewComponent<tEcrPrg>(nullptr);
  prg->SetInt64Opt(3, kMarker);
  QByteArray record;
  {
    auto buffer = std::make_unique<QBuffer>(&record);
    buffer->open(QIODevice::WriteOnly);
    // The temporary stream takes over the buffer and is gone at the end of the statement, so the
    // record is complete before it is searched.
    TObjectStream(std::move(buffer)).WriteObject(prg.get());
  }
  const TExtendedBytes marker = ExtendedFromInt64(kMarker);
  const qsizetype at = record.indexOf(QByteArray(reinterpret_cast<const char*>(marker.data()), marker.size()));
  ASSERT_GE(at, 0);
  // Each value can be stored as an extended float but is no int64_t: two fractions, 2^63 just
  // above the maximum, -2^63 - 2048 as the next double below the minimum, infinity and NaN.
  const double kNotWhole[] = {1.5, -0.25, 9223372036854775808.0, -9223372036854777856.0,
                              std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()};
  for (double value : kNotWhole) {
    QByteArray damaged = record;
    const TExtendedBytes bytes = ExtendedFromDouble(value);
    // Replaces the option's bytes by the same number of bytes, so the rest of the record keeps its
    // place and the refusal can only come from this value.
    damaged.replace(at, static_cast<qsizetype>(bytes.size()), QByteArray(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    auto buffer = std::make_unique<QBuffer>(&damaged);
    buffer->open(QIODevice::ReadOnly);
    EXPECT_THROW(TObjectStream(std::move(buffer)).ReadObject(), EReadError) << value;
  }
}

TEST(EcrWorkFileBlocks, ABlockLongerThanTheBufferOrCutShortIsRefused) {
  QBuffer file;
  file.open(QIODevice::ReadWrite);
  // The file holds nothing but a length, one more than the block can take. Reading by that length
  // would run past the end of the block.
  EcrWorkFile::WriteInt32(file, kEcrBlockSize + 1);
  file.seek(0);
  TEcrBlock block{};
  EXPECT_THROW(EcrWorkFile::ReadBlock(file, block), EEcrWorkFileError);
  // Empties the file and goes back to its start, so that the next length is written at offset 0.
  // It promises ten bytes and three follow.
  file.buffer().clear();
  file.seek(0);
  EcrWorkFile::WriteInt32(file, 10);
  file.write("abc");
  file.seek(0);
  EXPECT_THROW(EcrWorkFile::ReadBlock(file, block), EEcrWorkFileError);
}

// Whole days count from 30 December 1899 and the fraction is the time of day. Before that day the
// fraction still counts forward from midnight but takes the minus sign along: 06:00 on the 29th is
// day -1 and a quarter, written -1.25 and not -0.75.
TEST(EcrClockValues, DateTimesAreDaysSince30December1899) {
  EXPECT_EQ(EcrClock::FromQt(QDateTime(QDate(1899, 12, 31), QTime(12, 0))), 1.5);
  EXPECT_EQ(EcrClock::FromQt(QDateTime(QDate(1899, 12, 29), QTime(6, 0))), -1.25);
  EXPECT_EQ(EcrClock::ToQt(-1.25), QDateTime(QDate(1899, 12, 29), QTime(6, 0)));
  EXPECT_EQ(EcrClock::ToQt(36526.75), QDateTime(QDate(2000, 1, 1), QTime(18, 0)));
  // 0 means no date-time in both directions, so midnight of the base day itself cannot be told
  // from an empty value.
  EXPECT_EQ(EcrClock::FromQt(QDateTime()), 0);
  EXPECT_FALSE(EcrClock::ToQt(0).isValid());
  // Values of a damaged record that no date-time holds.
  for (double beyond : {1e300, -1e19, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()})
    EXPECT_FALSE(EcrClock::ToQt(beyond).isValid()) << beyond;
}

}  // namespace
