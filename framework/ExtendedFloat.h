#pragma once

#include <array>
#include <cstdint>
#include <optional>

// The 10-byte extended-precision float of stored records: an 8-byte mantissa
// with an explicit leading bit, then 2 bytes holding the 15-bit exponent
// (bias 16383) and the sign in the top bit, all little-endian. Converted by
// hand, so the stored form never depends on how this compiler lays out its
// own long double.
using TExtendedBytes = std::array<uint8_t, 10>;

// Exact: every double is an extended value.
TExtendedBytes ExtendedFromDouble(double value);
// Rounds to the nearest double (ties to even); too large gives an infinity,
// too small a denormal or zero.
double ExtendedToDouble(const TExtendedBytes& bytes);

// The same for long double, keeping as much of the 64-bit mantissa as the
// platform's long double holds.
TExtendedBytes ExtendedFromLongDouble(long double value);
long double ExtendedToLongDouble(const TExtendedBytes& bytes);

// Whole numbers by hand, without a long double in between: every 64-bit
// integer is an extended value exactly, whatever this compiler's long double
// holds. Reading drops a fraction (towards zero) and gives nothing for a value
// outside the 64-bit range, an infinity or a NaN.
TExtendedBytes ExtendedFromInt64(int64_t value);
std::optional<int64_t> ExtendedToInt64(const TExtendedBytes& bytes);
// Only a whole number in the 64-bit range: a fraction gives nothing too.
std::optional<int64_t> ExtendedToWholeInt64(const TExtendedBytes& bytes);
