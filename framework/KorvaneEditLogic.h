#pragma once

#include <QChar>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

// The rules of the typed entry field (TKorvaneEdit) that need no window: how a
// mask is corrected and read, which typed characters fit it, when an edit is
// rolled back, how decimals are filled and how its texts convert. The widget in
// framework/forms applies them to its text.

enum class TDataType { DTDouble, DTInteger };

// A mask as the field keeps it once the mistakes in it are corrected, with the
// messages the user is shown for the corrections, in order.
struct TKorvaneMask {
  QString Mask;
  bool Currency = false;  // the mask starts with "$"
  QStringList Messages;
};

// A range as the field keeps it: texts, converted only when the field is left.
struct TKorvaneRange {
  QString High;
  QString Low;
};

// The outcome of the check made when the user leaves the field.
struct TKorvaneExitCheck {
  enum class TResult { Inside, Outside, NotANumber };
  TResult Result = TResult::Inside;
  QString Message;  // empty when Inside
};

namespace KorvaneEditLogic {

inline constexpr int kDefaultRangeHighValue = 32767;
inline constexpr int kDefaultRangeLowValue = -32768;

// Keeps "0" and "." and a "$" in front, drops everything else with its
// message, keeps only the first ".", and for an integer field cuts the mask at
// its point. A mask left with no digit place at all gets one ("0"): such a
// field could take no digit and none of its limits would convert.
TKorvaneMask CorrectMask(const QString& mask, TDataType dataType);

// The mask cut at its first "." (the point included); unchanged without one.
// A cut that leaves no digit place keeps one ("$.00" gives "$0").
QString CutAtPoint(const QString& mask);

// The mask without anything but "0" and ".".
QString DigitMask(const QString& mask);
// The places before the point of the digit mask (all of it without a point).
int IntegerPlaces(const QString& mask);
// The places after the point of the digit mask (0 without a point).
int DecimalPlaces(const QString& mask);

// The limits a mask gives: for the bare mask "0" those of a 16-bit integer or
// of a double, else nines for every place ("9999.99"; "999999." for a double
// field without decimals).
TKorvaneRange RangeFromMask(const QString& mask, TDataType dataType);

// Whether the typed character passes the key filter. selStart is the cursor
// when nothing is selected. Backspace and Enter always pass; a minus passes
// only in front of the text (and not in front of a minus already there); a
// second point only when it replaces the first; anything replacing a
// selection passes; any other digit or point only when it fits the mask.
bool KeyPasses(QChar key, const QString& text, int selStart, int selLength, const QString& mask, TDataType dataType);

// An edit of the user that takes the point away while the digits before it
// would no longer fit the integer places goes back to the last good text.
bool ShouldRollBack(const QString& lastGood, const QString& newText, const QString& mask);

// Fills the decimals the mask asks for with zeros ("12.5" -> "12.50", "" ->
// "0.00", ".5" -> "0.50"); more decimals than the mask has stay.
QString ZeroFill(const QString& text, const QString& mask);

// The value in the general floating-point text form with up to 15
// significant digits: "12.5", "0.0001", "1E-5", "1.23456789012346E17".
// Nothing for infinities and NaN, which have no text a field could convert back.
std::optional<QString> FloatToText(double value);

// Whole decimal numbers, optionally signed, spaces around allowed.
std::optional<int64_t> TextToInteger(const QString& text);
// Decimal numbers with an optional point and exponent ("12.", ".5",
// "1.7E+0308"); spaces around allowed; nothing for a text beyond a double.
std::optional<double> TextToFloat(const QString& text);

// The conversion failure as the user is told it.
QString ConversionErrorText(const QString& text, TDataType dataType);

// The range check of the exit: the text, then the low and the high limit are
// converted as whole numbers (integer field) or floating-point numbers, and
// the value must lie between the limits, both included.
TKorvaneExitCheck CheckRange(const QString& text, const TKorvaneRange& range, TDataType dataType);

// The texts the value reading and writing of the field shows on failure.
QString IntegerReadErrorText(const QString& text);
QString FloatReadErrorText(const QString& text);
QString NumberWriteErrorText();

}  // namespace KorvaneEditLogic
