/*
 * Converts between values and the fixed-width character fields of a scale record. Each field is
 * first checked against the block, then read or written in place at its position. Scaled numbers
 * pass through the whole-number routines, so they share the same limits and errors. The writers
 * test a value before they touch the buffer, so a refused value leaves the record as it was.
 */
#include "models/sl9000/EcrTecSL9000Codec.h"

#include <QByteArray>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/Ansi.h"

namespace {

constexpr char kTildeByte = 0x0E;

void CheckSL9000Field(int pos, int width) {
  // The width is compared with the room left after pos, so a huge width cannot overflow a sum. A
  // position at the very end is refused even for width 0.
  if (pos < 0 || width < 0 || pos >= kEcrBlockSize || width > kEcrBlockSize - pos) throw ERangeError();
}

int SL9000Digit(uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 0;
}

}  // namespace

namespace SL9000Codec {

int64_t NumFromBuf(const TEcrBlock& buf, int pos, int width) {
  CheckSL9000Field(pos, width);
  constexpr uint64_t kMax = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
  uint64_t value = 0;
  for (int i = 0; i < width; ++i) {
    const uint64_t digit = static_cast<uint64_t>(SL9000Digit(buf[static_cast<size_t>(pos + i)]));
    // Tests before multiplying, so the value never passes the 64-bit limit. At 922337203685477580
    // a next digit of 7 still fits, and 8 is refused.
    if (value > (kMax - digit) / 10)
      throw EConvertError(
          QStringLiteral("The %1-character number at position %2 is too large to be read.").arg(width).arg(pos));
    value = value * 10 + digit;
  }
  return static_cast<int64_t>(value);
}

void NumToBuf(TEcrBlock& buf, int pos, int width, int64_t value) {
  CheckSL9000Field(pos, width);
  const QByteArray digits = QByteArray::number(static_cast<qlonglong>(value));
  // The sign needs its own test, because "-5" would pass as two characters. Zero still takes one
  // digit, so a field of width 0 is refused.
  if (value < 0 || digits.size() > width)
    throw EConvertError(QStringLiteral("The value %1 does not fit a field of %2 digits.").arg(value).arg(width));
  uint8_t* b = buf.data() + pos;
  std::memset(b, '0', static_cast<size_t>(width));
  // The digits go to the right end over the zeros: 130 in a field of 6 becomes "000130".
  std::memcpy(b + width - digits.size(), digits.constData(), static_cast<size_t>(digits.size()));
}

int64_t ScaledValue(double value, TScale scale) {
  const double scaled = std::round(value * static_cast<int>(scale));
  // The limit lies just under the largest 64-bit number, so the cast below is defined. NaN needs
  // the first test, as it compares false with the limit.
  if (!std::isfinite(scaled) || std::fabs(scaled) >= 9.2e18)
    throw EConvertError(QStringLiteral("The value %1 cannot be sent to the scale.").arg(value));
  return static_cast<int64_t>(scaled);
}

double ScaledFromBuf(const TEcrBlock& buf, int pos, int width, TScale scale) {
  return static_cast<double>(NumFromBuf(buf, pos, width)) / static_cast<int>(scale);
}

void ScaledToBuf(TEcrBlock& buf, int pos, int width, TScale scale, double value) {
  NumToBuf(buf, pos, width, ScaledValue(value, scale));
}

QString TextFromBuf(const TEcrBlock& buf, int pos, int width) {
  CheckSL9000Field(pos, width);
  QByteArray bytes(reinterpret_cast<const char*>(buf.data() + pos), width);
  bytes.replace(kTildeByte, '~');
  return Ansi::Decode(bytes);
}

void TextToBuf(TEcrBlock& buf, int pos, int width, const QString& text) {
  CheckSL9000Field(pos, width);
  QByteArray bytes = Ansi::Encode(text);
  if (bytes.size() > width)
    throw EConvertError(QStringLiteral("The text \"%1\" is longer than its field of %2 characters.").arg(text).arg(width));
  // The frames are not escaped and the line has seven data bits: a control
  // byte (an ETX ends the frame there) or one above 0x7E would reach the
  // scale as something else.
  for (const char c : bytes)
    if (static_cast<uint8_t>(c) < 0x20 || static_cast<uint8_t>(c) > 0x7E)
      throw EConvertError(QStringLiteral("The text \"%1\" holds a character the scale cannot take.").arg(text));
  // Must follow the check above, which would refuse the byte 0x0E as a control character.
  bytes.replace('~', kTildeByte);
  uint8_t* b = buf.data() + pos;
  std::memset(b, ' ', static_cast<size_t>(width));
  std::memcpy(b, bytes.constData(), static_cast<size_t>(bytes.size()));
}

}  // namespace SL9000Codec
