/*
 * Checks the number rules behind the edit field as plain function calls, without a window. Values
 * go to text and texts go to numbers through tables of cases, where an empty optional stands for
 * "does not convert". The last test feeds texts and limits through the range check, which builds
 * on both results: inside or outside, and the message for the user.
 */
#include <gtest/gtest.h>

#include <limits>

#include "framework/KorvaneEditLogic.h"

using namespace KorvaneEditLogic;

namespace {

struct FloatTextCase {
  double value;
  const char* text;
};
// Fifteen digits are the border: 999999999999999 still prints plainly, while 1e15 needs a
// sixteenth and turns to the exponent form. On the small side 0.0001 is the last plain power of
// ten.
const FloatTextCase kFloatTexts[] = {
    {0, "0"},
    {12.5, "12.5"},
    {-2.5, "-2.5"},
    {100, "100"},
    {0.1, "0.1"},
    {1.0 / 3, "0.333333333333333"},
    {2.0 / 3, "0.666666666666667"},
    {0.0001, "0.0001"},
    {0.00001, "1E-5"},
    {0.000015, "1.5E-5"},
    {999999999999999, "999999999999999"},
    {1e15, "1E15"},
    {123456789012345678.0, "1.23456789012346E17"},
    {9999999999999999.0, "1E16"},  // the rounding to 15 digits carries into the exponent
    {-1.7e308, "-1.7E308"},
};

TEST(KorvaneEditLogic, FloatTextHasFifteenSignificantDigitsInTheGeneralForm) {
  for (const auto& c : kFloatTexts) EXPECT_EQ(FloatToText(c.value).value_or("none"), c.text) << c.value;
  EXPECT_FALSE(FloatToText(std::numeric_limits<double>::quiet_NaN()));
  EXPECT_FALSE(FloatToText(-std::numeric_limits<double>::infinity()));
}

struct ConvertCase {
  const char* text;
  std::optional<double> asFloat;
  std::optional<int64_t> asInteger;
};
// Blanks around a number are accepted, and an integer may exceed 32 bits. A point rules out an
// integer even with nothing behind it, so "12." gives 12 as a float and nothing as an integer.
// "1E999" is well formed but too large for a double, so it fails too.
const ConvertCase kConversions[] = {
    {"12", 12, 12},
    {"-12", -12, -12},
    {" 7 ", 7, 7},
    {"12.", 12, std::nullopt},
    {".5", 0.5, std::nullopt},
    {"-.5", -0.5, std::nullopt},
    {"1.7E+0308", 1.7e308, std::nullopt},
    {"9999999999", 9999999999.0, 9999999999},
    {"", std::nullopt, std::nullopt},
    {"-", std::nullopt, std::nullopt},
    {".", std::nullopt, std::nullopt},
    {"--1", std::nullopt, std::nullopt},
    {"1-2", std::nullopt, std::nullopt},
    {"$3", std::nullopt, std::nullopt},
    {"0x1F", std::nullopt, std::nullopt},
    {"nan", std::nullopt, std::nullopt},
    {"inf", std::nullopt, std::nullopt},
    {"1E999", std::nullopt, std::nullopt},
    {"1,5", std::nullopt, std::nullopt},
};

TEST(KorvaneEditLogic, TextsConvertOnlyWhenTheyAreDecimalNumbers) {
  for (const auto& c : kConversions) {
    EXPECT_EQ(TextToFloat(c.text), c.asFloat) << c.text;
    EXPECT_EQ(TextToInteger(c.text), c.asInteger) << c.text;
  }
}

TEST(KorvaneEditLogic, TheRangeCheckIncludesBothLimits) {
  using TResult = TKorvaneExitCheck::TResult;
  // The high limit comes first in the braces, though the message names the low one first.
  const TKorvaneRange range{"9999.99", "-9999.99"};
  EXPECT_EQ(CheckRange("9999.99", range, TDataType::DTDouble).Result, TResult::Inside);
  EXPECT_EQ(CheckRange("-9999.99", range, TDataType::DTDouble).Result, TResult::Inside);
  EXPECT_EQ(CheckRange("9999.991", range, TDataType::DTDouble).Result, TResult::Outside);
  // Integer limits beyond 32 bits still compare.
  EXPECT_EQ(CheckRange("9999999999", {"9999999999", "-9999999999"}, TDataType::DTInteger).Result, TResult::Inside);
  EXPECT_EQ(CheckRange("10000000000", {"9999999999", "-9999999999"}, TDataType::DTInteger).Message,
            "The number must be between -9999999999 and 9999999999.");
}

}  // namespace
