/*
 * Checks how numbers become text for printouts. Two tables drive the larger tests: one pairs masks
 * with values for FormatFloat, the other pairs a format, a precision and a digit count for
 * FloatToStrF. FloatToStr is checked on chosen values and then against the C library's
 * fifteen-digit output over a generated range. The tests share no state, so a new case usually
 * needs no more than a new table row.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/report/FormatFloat.h"

namespace {

struct MaskCase {
  const char* mask;
  double value;
  const char* text;
};

// The masks the printouts and listings use, and the corners of the mask rules.
const MaskCase kMasks[] = {
    // money masks of the totals: no leading zero before the point
    {"$###,###,###.00", 1234.5, "$1,234.50"},
    {"$###,###,###.00", 0, "$.00"},
    {"$###,###,###.00", 0.5, "$.50"},
    {"$###,###,###.00", 1234567890.125, "$1,234,567,890.13"},
    {"$###,###,###.00", -12, "-$12.00"},
    {"$###,###.00", 999999.999, "$1,000,000.00"},
    {"$###,###,###,##0.00", 0, "$0.00"},
    {"$###,###,###,##0.00", 7.1, "$7.10"},
    {"###,###,###,##0", 1234567, "1,234,567"},
    {"###,###,###,##0", 0.4, "0"},
    {"###,###,###,##0.000", 12.3456, "12.346"},
    {"#,##0.00", 1234.5, "1,234.50"},
    {"#,##0.00", -1234.5, "-1,234.50"},
    {"#,##0.00", 1234567.891, "1,234,567.89"},
    {"#,##0.00", 0.005, "0.01"},
    // rounding is half away from zero on the decimal digits
    {"0.00", 2.675, "2.68"},
    {"0.00", -2.675, "-2.68"},
    {"0.00", 1.005, "1.01"},
    {"0", 0.5, "1"},
    {"0", -0.5, "-1"},
    // a value that rounds to zero takes no minus sign
    {"0.00", -0.001, "0.00"},
    {"#,##0", -0.4, "0"},
    // sections: positive;negative;zero
    {"$#,##0.00;($#,##0.00)", -5, "($5.00)"},
    {"$#,##0.00;($#,##0.00)", 5, "$5.00"},
    {"$#,##0.00;($#,##0.00)", 0, "$0.00"},
    {"0.00;(0.00);'nil'", 0, "nil"},
    {"0.00;(0.00);'nil'", -0.004, "nil"},
    {"0.00;;'nil'", -3, "-3.00"},
    // optional digits
    {"#.##", 1, "1"},
    {"#.##", 1.5, "1.5"},
    {"#.##", 0, ""},
    {"0.0#", 2, "2.0"},
    {"0.0#", 2.345, "2.35"},
    {"000", 7, "007"},
    {"#", 123456, "123456"},
    {".00", 12.5, "12.50"},
    // literal text
    {"0.00 'kg'", 5, "5.00 kg"},
    {"\"Total: \"#,##0", 1500, "Total: 1,500"},
    {"0 %", 12, "12 %"},
    {"abc", 5, "abc"},
    // scientific notation
    {"0.00E+00", 12345, "1.23E+04"},
    {"0.00E+00", 0.00012345, "1.23E-04"},
    {"0.00E-00", 12345, "1.23E04"},
    {"0.0e+0", 0, "0.0e+0"},
    // very large values keep every digit
    {"#,##0", 1e20, "100,000,000,000,000,000,000"},
};

TEST(FormatFloat, MasksGiveTheirText) {
  // Rounding must go by the decimal digits and not by the binary value: 2.675 is stored as
  // slightly less than 2.675, yet "0.00" has to give 2.68. The mask is streamed along so that a
  // failing row can be found in the table.
  for (const auto& c : kMasks)
    EXPECT_EQ(FormatFloat(QString::fromUtf8(c.mask), c.value), QString::fromUtf8(c.text)) << c.mask << " " << c.value;
}

TEST(FormatFloat, EmptyMaskIsTheGeneralForm) {
  EXPECT_EQ(FormatFloat({}, 1234.5), "1234.5");
  EXPECT_EQ(FormatFloat({}, -0.25), "-0.25");
}

// Infinity and NaN have no digits to lay out, so the mask plays no part and a fixed word comes
// back.
TEST(FormatFloat, NonFiniteValuesHaveNames) {
  EXPECT_EQ(FormatFloat("0.00", std::numeric_limits<double>::infinity()), "INF");
  EXPECT_EQ(FormatFloat("0.00", -std::numeric_limits<double>::infinity()), "-INF");
  EXPECT_EQ(FormatFloat("0.00", std::numeric_limits<double>::quiet_NaN()), "NAN");
}

// The precision counts significant digits. What digits means depends on the format: decimals for
// fixed, number and currency, but the least number of exponent digits for ffExponent, where 2
// gives E+03 and 0 gives E-4.
struct FormatCase {
  double value;
  TFloatFormat format;
  int precision;
  int digits;
  const char* text;
};

// Precision is applied before the decimals. With 8 significant digits 1234567.891 first becomes
// 1234567.9 and then prints with two decimals as $1,234,567.90, not .89.
const FormatCase kFormats[] = {
    // the group subtotals: currency and fixed with 2 decimals, 8 digits
    {12.5, TFloatFormat::ffCurrency, 8, 2, "$12.50"},
    {-3, TFloatFormat::ffCurrency, 8, 2, "($3.00)"},
    {1234567.891, TFloatFormat::ffCurrency, 8, 2, "$1,234,567.90"},
    {12, TFloatFormat::ffFixed, 8, 2, "12.00"},
    {-0.001, TFloatFormat::ffFixed, 8, 2, "0.00"},
    {1234.5, TFloatFormat::ffNumber, 15, 1, "1,234.5"},
    {0.125, TFloatFormat::ffFixed, 15, 0, "0"},
    {0.5, TFloatFormat::ffFixed, 15, 0, "1"},
    // more integer digits than the precision: general form
    {123456789.5, TFloatFormat::ffFixed, 8, 2, "1.2345679E8"},
    {1234.5, TFloatFormat::ffExponent, 4, 2, "1.235E+03"},
    {-0.00012, TFloatFormat::ffExponent, 3, 0, "-1.20E-4"},
    {1234.5, TFloatFormat::ffGeneral, 3, 0, "1.23E3"},
};

TEST(FloatToStrF, FormatsGiveTheirText) {
  for (const auto& c : kFormats)
    EXPECT_EQ(FloatToStrF(c.value, c.format, c.precision, c.digits), QString::fromUtf8(c.text))
        << c.value << " " << int(c.format) << " " << c.precision << " " << c.digits;
}

TEST(FloatToStr, GeneralFormDropsNoiseAndTrailingZeros) {
  // The sum is stored as 0.30000000000000004; at fifteen significant digits the tail disappears
  // and the zeros after the 3 are dropped.
  EXPECT_EQ(FloatToStr(0.1 + 0.2), "0.3");
  EXPECT_EQ(FloatToStr(12.5), "12.5");
  EXPECT_EQ(FloatToStr(100), "100");
  EXPECT_EQ(FloatToStr(0.001), "0.001");
  EXPECT_EQ(FloatToStr(0.00001), "1E-5");
  EXPECT_EQ(FloatToStr(1e20), "1E20");
  EXPECT_EQ(FloatToStr(0), "0");
  EXPECT_EQ(FloatToStr(-7.25), "-7.25");
}

TEST(FloatToStr, AnyValueShowsItsFifteenDigitsRoundedOnce) {
  // Amounts and counts of few decimals, values of many, values near the ends of fifteen digits.
  std::vector<double> values;
  for (int n = -3000; n <= 3000; ++n) {
    values.push_back(n / 100.0);
    values.push_back(n * 1.25 + 7);
    values.push_back(n / 3.0);
    values.push_back(n * 0.0001);
    values.push_back(n * 33333333.33);
    // At n = 1000 this reaches 100000000000, so the run crosses from eleven to twelve integer
    // digits with three decimals behind them.
    values.push_back(99999999999.0 + n / 1000.0);
  }
  for (double v : {2.675, 1.005, 0.1, 0.01, 0.001, 0.0001, 999999999999999.0, 99999999999999.99, 123456789012.3456})
    values.push_back(v);
  for (double v : values) {
    // The comparison holds only where both sides write plain digits. Outside this range printf's
    // exponent form differs from the one expected here: 1e+20 against 1E20.
    if (v == 0 || std::fabs(v) < 1e-3 || std::fabs(v) >= 1e15) continue;
    EXPECT_EQ(FloatToStr(v), QString::asprintf("%.15g", v)) << v;
  }
}

TEST(CurrencyToStr, IsTheMoneyFieldForm) {
  EXPECT_EQ(CurrencyToStr(1234.5), "$1,234.50");
  EXPECT_EQ(CurrencyToStr(-5), "($5.00)");
  EXPECT_EQ(CurrencyToStr(0), "$0.00");
}

}  // namespace
