/*
 * Converts ten-byte extended-precision numbers to and from double, long double and int64_t by
 * working on sign, exponent and mantissa. Pack and Unpack hold the byte layout, and each
 * conversion goes through one of them. Unlike a double, the format stores the leading one of a
 * normal mantissa, at bit 63. Narrowing to double rounds to nearest even, while the integer
 * conversions truncate or refuse.
 */
#include "framework/ExtendedFloat.h"

#include <bit>
#include <cmath>
#include <limits>

namespace {

constexpr int kExtendedBias = 16383;
constexpr uint16_t kExtendedMaxExponent = 0x7FFF;
constexpr uint64_t kTopBit = uint64_t{1} << 63;

// Bytes 0 to 7 take the mantissa, lowest byte first, and bytes 8 and 9 the exponent with the sign
// in its top bit. Thus 1.0 ends in 80 FF 3F after seven zero bytes, on a host of either byte
// order.
TExtendedBytes Pack(bool negative, uint16_t exponent, uint64_t mantissa) {
  TExtendedBytes bytes{};
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<uint8_t>(mantissa >> (8 * i));
  const uint16_t top = static_cast<uint16_t>(exponent | (negative ? 0x8000 : 0));
  bytes[8] = static_cast<uint8_t>(top);
  bytes[9] = static_cast<uint8_t>(top >> 8);
  return bytes;
}

struct Unpacked {
  bool negative;
  uint16_t exponent;
  uint64_t mantissa;
};

Unpacked Unpack(const TExtendedBytes& bytes) {
  uint64_t mantissa = 0;
  for (int i = 7; i >= 0; --i) mantissa = (mantissa << 8) | bytes[i];
  const uint16_t top = static_cast<uint16_t>(bytes[8] | (bytes[9] << 8));
  return {(top & 0x8000) != 0, static_cast<uint16_t>(top & 0x7FFF), mantissa};
}

// Mantissa >> Shift, rounded to nearest with ties to even.
uint64_t RoundShift(uint64_t mantissa, int shift) {
  // Shifting a 64-bit value by 64 or more is undefined, so those counts are answered here. At 64
  // the half is exactly kTopBit, and a tie goes to the even 0; beyond that the value is below a
  // half.
  if (shift <= 0) return mantissa;
  if (shift > 64) return 0;
  if (shift == 64) return mantissa > kTopBit ? 1 : 0;
  const uint64_t quotient = mantissa >> shift;
  const uint64_t rest = mantissa & ((uint64_t{1} << shift) - 1);
  const uint64_t half = uint64_t{1} << (shift - 1);
  // With a shift of 1, 5 is a tie on the even quotient 2 and stays 2, while 7 is a tie on 3 and
  // becomes 4.
  if (rest > half || (rest == half && (quotient & 1))) return quotient + 1;
  return quotient;
}

}  // namespace

TExtendedBytes ExtendedFromDouble(double value) {
  const uint64_t bits = std::bit_cast<uint64_t>(value);
  const bool negative = (bits >> 63) != 0;
  const int exponent = static_cast<int>((bits >> 52) & 0x7FF);
  const uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
  if (exponent == 0x7FF) {
    // Infinity, or a NaN kept quiet with its payload.
    const uint64_t mantissa = fraction == 0 ? kTopBit : (kTopBit | (uint64_t{1} << 62) | (fraction << 11));
    return Pack(negative, kExtendedMaxExponent, mantissa);
  }
  if (exponent == 0) {
    if (fraction == 0) return Pack(negative, 0, 0);
    // A denormal double is a normal extended value.
    const int top = 63 - std::countl_zero(fraction);
    // The highest set bit moves to bit 63. For the smallest denormal, fraction 1, top is 0 and the
    // exponent field is 15309.
    return Pack(negative, static_cast<uint16_t>(top - 1074 + kExtendedBias), fraction << (63 - top));
  }
  // The exponent changes bias, so 1.0 goes from 1023 to 16383, and the 52 fraction bits move up to
  // sit directly below the explicit leading one.
  return Pack(negative, static_cast<uint16_t>(exponent - 1023 + kExtendedBias), kTopBit | (fraction << 11));
}

double ExtendedToDouble(const TExtendedBytes& bytes) {
  const Unpacked x = Unpack(bytes);
  const uint64_t sign = x.negative ? kTopBit : 0;
  if (x.exponent == kExtendedMaxExponent) {
    const uint64_t fraction = x.mantissa & ~kTopBit;
    if (fraction == 0) return std::bit_cast<double>(sign | (uint64_t{0x7FF} << 52));
    // Bit 51 is forced on because the shift may drop the whole payload, and a zero fraction would
    // read as infinity.
    return std::bit_cast<double>(sign | (uint64_t{0x7FF} << 52) | (uint64_t{1} << 51) | (fraction >> 11));
  }
  // Zero must leave here: its 64 leading zeros would make the normalising shift below undefined.
  if (x.mantissa == 0) return std::bit_cast<double>(sign);
  // Value = mantissa * 2^(e - 63) with the mantissa normalised to bit 63;
  // a zero exponent field stands for the smallest exponent, as in a denormal.
  int e = (x.exponent == 0 ? 1 : x.exponent) - kExtendedBias;
  const int lead = std::countl_zero(x.mantissa);
  const uint64_t mantissa = x.mantissa << lead;
  e -= lead;
  if (e > 1023) return std::bit_cast<double>(sign | (uint64_t{0x7FF} << 52));
  if (e >= -1022) {
    uint64_t m53 = RoundShift(mantissa, 11);
    // A mantissa of all ones rounds up to 2^53, one bit too long. Halving it and raising e keeps
    // the value: with e = 0 the result is 2.0.
    if (m53 == (uint64_t{1} << 53)) {
      m53 >>= 1;
      ++e;
      if (e > 1023) return std::bit_cast<double>(sign | (uint64_t{0x7FF} << 52));
    }
    const uint64_t biased = static_cast<uint64_t>(e + 1023);
    return std::bit_cast<double>(sign | (biased << 52) | (m53 & ((uint64_t{1} << 52) - 1)));
  }
  // Denormal range: a rounding carry into bit 52 becomes the smallest normal
  // number on its own.
  const uint64_t m = RoundShift(mantissa, 11 + (-1022 - e));
  // The shift grows by one for each step of e below -1022. At e = -1074 it is 63 and leaves 1, the
  // smallest denormal; far smaller values become a signed zero.
  return std::bit_cast<double>(sign | m);
}

TExtendedBytes ExtendedFromLongDouble(long double value) {
  const bool negative = std::signbit(value);
  if (std::isnan(value)) return Pack(negative, kExtendedMaxExponent, kTopBit | (uint64_t{1} << 62));
  if (std::isinf(value)) return Pack(negative, kExtendedMaxExponent, kTopBit);
  if (value == 0) return Pack(negative, 0, 0);
  int e = 0;
  const long double m = std::frexp(std::fabs(value), &e);  // in [0.5, 1)
  // Scaling [0.5, 1) by 2^64 puts the leading one at bit 63, so the exponent is e - 1: 1.0 gives m
  // = 0.5, e = 1 and field 16383.
  uint64_t mantissa = static_cast<uint64_t>(std::ldexp(m, 64));
  int exponent = e - 1 + kExtendedBias;
  if (exponent >= kExtendedMaxExponent) return Pack(negative, kExtendedMaxExponent, kTopBit);
  if (exponent <= 0) {
    // Field 0 has the same scale as field 1, hence one extra place in the shift.
    mantissa = RoundShift(mantissa, 1 - exponent);
    exponent = 0;
  }
  return Pack(negative, static_cast<uint16_t>(exponent), mantissa);
}

long double ExtendedToLongDouble(const TExtendedBytes& bytes) {
  const Unpacked x = Unpack(bytes);
  if (x.exponent == kExtendedMaxExponent) {
    const long double special = (x.mantissa & ~kTopBit) == 0 ? std::numeric_limits<long double>::infinity()
                                                             : std::numeric_limits<long double>::quiet_NaN();
    return x.negative ? -special : special;
  }
  if (x.mantissa == 0) return x.negative ? -0.0L : 0.0L;
  // Long doubles of fewer than 64 bits drop the extra mantissa bits here.
  const int e = (x.exponent == 0 ? 1 : x.exponent) - kExtendedBias - 63;
  const long double magnitude = std::ldexp(static_cast<long double>(x.mantissa), e);
  return x.negative ? -magnitude : magnitude;
}

TExtendedBytes ExtendedFromInt64(int64_t value) {
  // Zero has no leading one to normalise, and a shift by 64 would be undefined.
  if (value == 0) return Pack(false, 0, 0);
  const bool negative = value < 0;
  // Negating in unsigned arithmetic also works for the smallest int64_t, whose magnitude 2^63 has
  // no positive signed form.
  const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  const int lead = std::countl_zero(magnitude);
  return Pack(negative, static_cast<uint16_t>(kExtendedBias + 63 - lead), magnitude << lead);
}

// Truncates toward zero, so -2.5 gives -2; infinity, NaN and values out of range give nullopt.
std::optional<int64_t> ExtendedToInt64(const TExtendedBytes& bytes) {
  const Unpacked x = Unpack(bytes);
  if (x.exponent == kExtendedMaxExponent) return std::nullopt;
  // Value = mantissa * 2^(e - 63); below 2^0 it is a fraction only.
  const int e = (x.exponent == 0 ? 1 : x.exponent) - kExtendedBias;
  if (x.mantissa == 0 || e < 0) return 0;
  // Also keeps the shift count below from going negative.
  if (e > 63) return std::nullopt;
  const uint64_t magnitude = x.mantissa >> (63 - e);
  if (x.negative) {
    // The negative side reaches exactly 2^63, one more than the positive side allows.
    if (magnitude > kTopBit) return std::nullopt;
    return static_cast<int64_t>(0 - magnitude);
  }
  if (magnitude >= kTopBit) return std::nullopt;
  return static_cast<int64_t>(magnitude);
}

std::optional<int64_t> ExtendedToWholeInt64(const TExtendedBytes& bytes) {
  const Unpacked x = Unpack(bytes);
  if (x.exponent != kExtendedMaxExponent && x.mantissa != 0) {
    const int e = (x.exponent == 0 ? 1 : x.exponent) - kExtendedBias;
    if (e < 0) return std::nullopt;
    // The low 63 - e bits are the fraction: 2.5 has e = 1 and bit 61 set, so it is refused. From e
    // = 63 on there are no fraction bits, and the range check is left to ExtendedToInt64.
    if (e < 63 && (x.mantissa & ((uint64_t{1} << (63 - e)) - 1)) != 0) return std::nullopt;
  }
  return ExtendedToInt64(bytes);
}
