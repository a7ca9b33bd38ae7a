#pragma once

#include <QString>
#include <cstdint>

#include "framework/EcrFnct.h"

// The scale's way of writing values into its records, in one place for its
// program tables and report readers alike:
// - a number is its decimal digits as ASCII characters, left-padded with "0"
//   to the field's width; read back, each character counts as its
//   hexadecimal digit ("0" to "9", "A" to "F" in either case; anything else,
//   a blank among them, counts 0) and the value is built as value x 10 +
//   digit, so "00012A" reads 130;
// - a scaled number is a decimal value times its factor (100 for money, 1000
//   for a weight, 10 for a percentage with one decimal), rounded half away
//   from zero, then written as a number; read back it is divided again;
// - text is its characters blank-padded on the right to the width, "~" as
//   the byte 0x0E; read back the width whole, 0x0E as "~", nothing trimmed.
//   Only the printable ASCII characters are written: the frames are not
//   escaped, so an ETX inside a record would end its frame there, and the
//   line carries seven data bits.
//
// Every field must lie wholly inside the block buffer (a range error). A
// value its field cannot hold (negative, or more digits than the width, or
// a character outside printable ASCII) is a conversion error: cut, it would
// be another value on the scale.
namespace SL9000Codec {

enum TScale : int {
  kWhole = 1,
  kPercent = 10,
  kMoney = 100,
  kWeight = 1000,
};

int64_t NumFromBuf(const TEcrBlock& buf, int pos, int width);
void NumToBuf(TEcrBlock& buf, int pos, int width, int64_t value);
double ScaledFromBuf(const TEcrBlock& buf, int pos, int width, TScale scale);
void ScaledToBuf(TEcrBlock& buf, int pos, int width, TScale scale, double value);
// Value x Scale rounded half away from zero; EConvertError for a value no
// 64-bit number holds (not finite, or too large).
int64_t ScaledValue(double value, TScale scale);
QString TextFromBuf(const TEcrBlock& buf, int pos, int width);
void TextToBuf(TEcrBlock& buf, int pos, int width, const QString& text);

}  // namespace SL9000Codec
