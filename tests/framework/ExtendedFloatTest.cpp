/*
 * Checks the conversions between ten-byte extended values and double, long double and 64-bit
 * integers. The expected bytes are written as hex strings in memory order, lowest byte first:
 * eight bytes of mantissa, then two with the exponent and the sign. FromHex and ToHex translate
 * between these strings and TExtendedBytes, and tables of cases drive most of the tests. Doubles
 * are mostly compared by their bits, because a plain comparison would miss the sign of a zero.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <bit>
#include <cmath>
#include <limits>

#include "framework/ExtendedFloat.h"

namespace {

// The string must give at least ten bytes, as the loop indexes them without a check.
TExtendedBytes FromHex(const char* hex) {
  const QByteArray bytes = QByteArray::fromHex(hex);
  TExtendedBytes out{};
  for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<uint8_t>(bytes[static_cast<qsizetype>(i)]);
  return out;
}

// The digits come out in lower case, so the tables must be written that way too.
QByteArray ToHex(const TExtendedBytes& bytes) {
  return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())).toHex();
}

// As numbers 0.0 and -0.0 are equal; their bits are not.
uint64_t Bits(double value) {
  return std::bit_cast<uint64_t>(value);
}

// Worked example for 200.0: the last two bytes, 06 40, read as 0x4006, and less the bias of 16383
// that is an exponent of 7. The mantissa byte c8 over 80 is 1.5625, and 1.5625 * 128 = 200.
struct ExactCase {
  double value;
  const char* hex;
};

// Every double is an extended value: these go both ways exactly.
const ExactCase kExact[] = {
    {0.0, "00000000000000000000"},
    {-0.0, "00000000000000000080"},
    {1.0, "0000000000000080ff3f"},
    {-2.5, "00000000000000a000c0"},
    {200.0, "00000000000000c80640"},
    {1e300, "00e0ac0340e421bfe343"},
    {1e-300, "00c89ac717fe70ab1a3c"},
    {3.141592653589793, "00c06821a2da0fc90040"},
    {1.7976931348623157e308, "00f8fffffffffffffe43"},
    {4.9406564584124654e-324, "0000000000000080cd3b"},  // the smallest denormal double
    {std::numeric_limits<double>::infinity(), "0000000000000080ff7f"},
    {-std::numeric_limits<double>::infinity(), "0000000000000080ffff"},
};

TEST(ExtendedFloat, DoublesConvertExactlyBothWays) {
  for (const auto& c : kExact) {
    EXPECT_EQ(ToHex(ExtendedFromDouble(c.value)), QByteArray(c.hex)) << c.value;
    EXPECT_EQ(Bits(ExtendedToDouble(FromHex(c.hex))), Bits(c.value)) << c.hex;
    // The long double route gives the same bytes.
    EXPECT_EQ(ToHex(ExtendedFromLongDouble(c.value)), QByteArray(c.hex)) << c.value;
    // This comparison is by number and cannot tell the two zeros apart; the byte comparison before
    // it does that.
    EXPECT_EQ(static_cast<double>(ExtendedToLongDouble(FromHex(c.hex))), c.value) << c.hex;
  }
}

struct RoundCase {
  const char* name;
  const char* hex;
  double expected;
};

// A double keeps 53 of the 64 mantissa bits, so the lowest 11 are rounded away and 0x400 is
// exactly half a step. The bytes 01 04 mean 0x401 and round up, 00 04 is the tie that falls to the
// even 1.0, and 00 0c is one and a half steps, which goes up to the even second step.
const RoundCase kRounding[] = {
    {"over half an ulp rounds up", "0104000000000080ff3f", 1.0 + 0x1p-52},
    {"a tie rounds to even (down)", "0004000000000080ff3f", 1.0},
    {"a tie rounds to even (up)", "000c000000000080ff3f", 1.0 + 0x1p-51},
    {"just under a tie rounds down", "ff03000000000080ff3f", 1.0},
    {"largest finite extended overflows", "0000000000000080fe7f", std::numeric_limits<double>::infinity()},
    {"rounding up past the largest double", "fffffffffffffffffe43", std::numeric_limits<double>::infinity()},
    {"far below the smallest denormal", "00000000000000800100", 0.0},
    {"exactly half the smallest denormal", "0000000000000080cc3b", 0.0},
    {"just over half the smallest denormal", "0100000000000080cc3b", 0x1p-1074},
    {"an unnormal mantissa is normalised", "00000000000000400040", 1.0},
    {"a zero exponent with a mantissa is a denormal", "00000000000000800000", 0.0},
};

TEST(ExtendedFloat, ExtendedValuesRoundToTheNearestDouble) {
  for (const auto& c : kRounding) EXPECT_EQ(Bits(ExtendedToDouble(FromHex(c.hex))), Bits(c.expected)) << c.name;
}

// Just being a NaN is checked, not which bits it carries.
TEST(ExtendedFloat, NanStaysNan) {
  EXPECT_TRUE(std::isnan(ExtendedToDouble(ExtendedFromDouble(std::numeric_limits<double>::quiet_NaN()))));
  EXPECT_TRUE(std::isnan(ExtendedToLongDouble(ExtendedFromLongDouble(std::numeric_limits<long double>::quiet_NaN()))));
}

TEST(ExtendedFloat, LongDoubleKeepsItsFullMantissa) {
  // Where long double is the same as double, the value below would already be rounded to 1.0.
  if (std::numeric_limits<long double>::digits < 64) GTEST_SKIP() << "long double holds no more than a double";
  // 2^-63 is the lowest bit of the 64-bit mantissa, so it shows up as 01 in the first byte.
  const long double value = 1.0L + std::ldexp(1.0L, -63);
  EXPECT_EQ(ToHex(ExtendedFromLongDouble(value)), QByteArray("0100000000000080ff3f"));
  EXPECT_EQ(ExtendedToLongDouble(ExtendedFromLongDouble(value)), value);
  const long double tiny = std::numeric_limits<long double>::denorm_min();
  EXPECT_EQ(ExtendedToLongDouble(ExtendedFromLongDouble(tiny)), tiny);
}

// The 64 mantissa bits and a separate sign hold any int64_t without rounding. The case 2^53 + 1
// would lose its last bit on a detour through a double.
TEST(ExtendedFloat, WholeNumbersConvertExactlyOverTheWhole64BitRange) {
  struct TCase {
    int64_t value;
    const char* hex;
  };
  const TCase kCases[] = {
      {0, "00000000000000000000"},
      {1, "0000000000000080ff3f"},
      {-1, "0000000000000080ffbf"},
      {200, "00000000000000c80640"},
      {std::numeric_limits<int64_t>::max(), "feffffffffffffff3d40"},
      {std::numeric_limits<int64_t>::min(), "00000000000000803ec0"},
      {9223372036854775801, "f2ffffffffffffff3d40"},
      {(int64_t{1} << 53) + 1, "0004000000000080 3440"},
  };
  for (const TCase& c : kCases) {
    // One of the strings has a space in it, which is taken out before comparing.
    EXPECT_EQ(ToHex(ExtendedFromInt64(c.value)), QByteArray(c.hex).replace(' ', "")) << c.value;
    EXPECT_EQ(ExtendedToInt64(ExtendedFromInt64(c.value)), c.value) << c.value;
  }
  // Read from a stored value: fractions go towards zero, what 64 bits cannot hold gives nothing.
  EXPECT_EQ(ExtendedToInt64(ExtendedFromDouble(2.75)), 2);
  EXPECT_EQ(ExtendedToInt64(ExtendedFromDouble(-2.75)), -2);
  EXPECT_EQ(ExtendedToInt64(ExtendedFromDouble(1e-300)), 0);
  // The first value is 2^63, just one above the largest int64_t. Infinity and NaN must give an
  // empty result too, not some number.
  for (double beyond : {9223372036854775808.0, -18446744073709551616.0, 1e300,
                        std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()})
    EXPECT_EQ(ExtendedToInt64(ExtendedFromDouble(beyond)), std::nullopt) << beyond;
}

}  // namespace
