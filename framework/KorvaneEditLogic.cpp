/*
 * Decides, on plain texts and without keeping state between calls, what a numeric edit field
 * accepts and shows. CorrectMask cleans a mask, and its result, with at least one "0" and at most
 * one point, is what the place counts, RangeFromMask and KeyPasses build on. KeyPasses and
 * ShouldRollBack judge changes to the text, ZeroFill completes the decimals, and CheckRange
 * converts the text and both limits with TextToInteger or TextToFloat. A text that does not
 * convert comes back as an empty optional or a result value, not as an exception.
 */
#include "framework/KorvaneEditLogic.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace KorvaneEditLogic {

namespace {

bool IsDigit(QChar c) {
  return c >= u'0' && c <= u'9';
}

// Places before the first "." of the text, sign included (all of it without one).
int TextIntegerPart(const QString& text) {
  const qsizetype point = text.indexOf(u'.');
  return static_cast<int>(point < 0 ? text.size() : point);
}

// Places after the first "." of the text (0 without one).
int TextDecimalPart(const QString& text) {
  const qsizetype point = text.indexOf(u'.');
  return point < 0 ? 0 : static_cast<int>(text.size() - point - 1);
}

// A mask without a single "0" would let no digit in and give limits that do
// not convert; it gets the one place of the bare mask.
QString WithDigitPlace(const QString& mask) {
  if (mask.contains(u'0')) return mask;
  return mask.startsWith(u'$') ? QStringLiteral("$0") : QStringLiteral("0");
}

}  // namespace

TKorvaneMask CorrectMask(const QString& mask, TDataType dataType) {
  TKorvaneMask out;
  bool removed = false;
  for (qsizetype i = 0; i < mask.size(); ++i) {
    const QChar c = mask.at(i);
    if (c == u'0' || c == u'.') {
      out.Mask += c;
    } else if (c == u'$' && i == 0) {
      out.Mask += c;
      out.Currency = true;
    } else if (c == u'$') {
      out.Messages << QStringLiteral("A $ can only be used at the beginning of the mask.");
      removed = true;
    } else {
      removed = true;
    }
  }
  if (removed) out.Messages << QStringLiteral("Only values allowed for mask are 0,$, and .");

  // Every point after the first goes; a mask with two points would leave the
  // decimal places undefined.
  const qsizetype point = out.Mask.indexOf(u'.');
  // "0.0.0" becomes "0.00": the zeros behind a dropped point stay and count as decimal places.
  if (point >= 0 && out.Mask.indexOf(u'.', point + 1) >= 0) {
    QString kept = out.Mask.left(point + 1);
    for (qsizetype i = point + 1; i < out.Mask.size(); ++i)
      if (out.Mask.at(i) != u'.') kept += out.Mask.at(i);
    out.Mask = kept;
    out.Messages << QStringLiteral("Only one period allowed in the mask!!!");
  }

  if (dataType == TDataType::DTInteger) out.Mask = CutAtPoint(out.Mask);
  out.Mask = WithDigitPlace(out.Mask);
  return out;
}

QString CutAtPoint(const QString& mask) {
  const qsizetype point = mask.indexOf(u'.');
  return point < 0 ? mask : WithDigitPlace(mask.left(point));
}

// Drops the $ so that it is not counted as a place: "$00.00" has 2 integer and 2 decimal places.
QString DigitMask(const QString& mask) {
  QString digits;
  for (QChar c : mask)
    if (c == u'0' || c == u'.') digits += c;
  return digits;
}

int IntegerPlaces(const QString& mask) {
  return TextIntegerPart(DigitMask(mask));
}

int DecimalPlaces(const QString& mask) {
  return TextDecimalPart(DigitMask(mask));
}

TKorvaneRange RangeFromMask(const QString& mask, TDataType dataType) {
  // The bare mask sets no limit of its own and gets the widest range; "$0" is not bare and gives
  // -9 to 9 for an integer.
  if (mask == u"0") {
    if (dataType == TDataType::DTInteger)
      return {QString::number(kDefaultRangeHighValue), QString::number(kDefaultRangeLowValue)};
    return {QStringLiteral("1.7E+0308"), QStringLiteral("-1.7E+0308")};
  }
  // "$00.00" gives "99.99" and "-99.99" for a double.
  QString high(IntegerPlaces(mask), u'9');
  if (dataType == TDataType::DTDouble) high += u'.' + QString(DecimalPlaces(mask), u'9');
  return {high, u'-' + high};
}

bool KeyPasses(QChar key, const QString& text, int selStart, int selLength, const QString& mask, TDataType dataType) {
  if (key == u'\b' || key == u'\r' || key == u'\n') return true;
  if (dataType == TDataType::DTInteger && key == u'.') return false;
  if (!IsDigit(key) && key != u'-' && key != u'.') return false;

  if (key == u'-') {
    if (selStart != 0) return false;
    // A second sign in front of the first would leave a text that no longer converts.
    return !(text.startsWith(u'-') && selLength == 0);
  }
  // A second point passes only when the selection it replaces holds the first.
  if (key == u'.' && text.contains(u'.')) return text.mid(selStart, selLength).contains(u'.');
  // Typing over a selection skips the fit test; a replaced point that joins both halves is a case
  // for ShouldRollBack.
  if (selLength > 0) return true;

  // Fit against the mask, counted as if the character went to the end of the text.
  const QString next = text + key;
  const int length = static_cast<int>(next.size());
  const int point = static_cast<int>(next.indexOf(u'.')) + 1;  // 1-based, 0 for none
  const int sign = next.startsWith(u'-') ? 1 : 0;
  const int cursor = selStart;
  const int integerPlaces = IntegerPlaces(mask);
  const int decimalPlaces = DecimalPlaces(mask);
  // Counts the text before the key, sign included, whereas length includes the key; hence the < in
  // one test below and the <= in the others.
  const int typedInteger = TextIntegerPart(text);

  // Without a point the whole text has to fit the integer places. For a point typed into "1234"
  // with two decimal places, cursor 2 leaves 4-2 = 2 characters behind it and passes, while cursor
  // 1 leaves 3 and is refused.
  if (point == 0) return length <= sign + integerPlaces;
  // The characters behind the cursor move behind the new point.
  if (key == u'.') return typedInteger - cursor <= decimalPlaces;
  // point is 1-based and the cursor counts the characters before it: in "12.34" point is 3, so
  // cursor 2 is still on the integer side and cursor 3 on the decimal side.
  if (point > cursor) return typedInteger < sign + integerPlaces;
  return length - point <= decimalPlaces;
}

bool ShouldRollBack(const QString& lastGood, const QString& newText, const QString& mask) {
  // Removing the point joins both halves: with mask "00.00", "12.34" turns into "1234", and 2+1 <
  // 4 asks for a rollback. The extra 1 leaves room for a sign.
  return lastGood.contains(u'.') && !newText.contains(u'.') && IntegerPlaces(mask) + 1 < newText.size();
}

// With two decimal places, an empty text becomes "0.00" and ".5" becomes "0.50"; decimals beyond
// the mask are not cut.
QString ZeroFill(const QString& text, const QString& mask) {
  const int decimals = DecimalPlaces(mask);
  const int typedDecimals = TextDecimalPart(text);
  QString out = text;
  if (out.isEmpty())
    out = QStringLiteral("0");
  else if (out.startsWith(u'.'))
    out.prepend(u'0');
  if (typedDecimals < decimals) {
    if (!out.contains(u'.')) out += u'.';
    out += QString(decimals - typedDecimals, u'0');
  }
  return out;
}

std::optional<QString> FloatToText(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  // Also catches -0.0, which would otherwise come out with a minus sign.
  if (value == 0) return QStringLiteral("0");

  // Rounded to 15 significant digits first: the rounding may carry into the exponent.
  const QString sci = QString::number(value, 'e', 14);
  const qsizetype e = sci.indexOf(u'e');
  const int exponent = sci.mid(e + 1).toInt();
  const bool negative = sci.startsWith(u'-');
  QString digits = sci.left(e);
  digits.remove(u'-');
  digits.remove(u'.');
  while (digits.size() > 1 && digits.endsWith(u'0')) digits.chop(1);

  QString out = negative ? QStringLiteral("-") : QString();
  // Plain notation covers exponents -4 to 14. 999999999999999.9 rounds up to 1.00000000000000e+15
  // and so gives "1E15"; 0.00012 has exponent -4 and gets three zeros after the point.
  if (exponent >= 15 || exponent < -4) {
    out += digits.at(0);
    if (digits.size() > 1) out += u'.' + digits.mid(1);
    out += u'E' + QString::number(exponent);
  } else if (exponent >= 0) {
    const qsizetype whole = exponent + 1;
    if (digits.size() <= whole) {
      out += digits + QString(whole - digits.size(), u'0');
    } else {
      out += digits.left(whole) + u'.' + digits.mid(whole);
    }
  } else {
    out += QStringLiteral("0.") + QString(-exponent - 1, u'0') + digits;
  }
  return out;
}

std::optional<int64_t> TextToInteger(const QString& text) {
  static const QRegularExpression kWhole(QStringLiteral("^[+-]?[0-9]+$"));
  const QString t = text.trimmed();
  if (!kWhole.match(t).hasMatch()) return std::nullopt;
  bool ok = false;
  const qlonglong value = t.toLongLong(&ok);
  // The pattern sets no length, so 9223372036854775808 gets this far and fails here as too large.
  if (!ok) return std::nullopt;
  return static_cast<int64_t>(value);
}

std::optional<double> TextToFloat(const QString& text) {
  static const QRegularExpression kNumber(QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
  const QString t = text.trimmed();
  // The pattern demands a digit, so "-" and "." alone fail, and it keeps out words such as inf and
  // nan.
  if (!kNumber.match(t).hasMatch()) return std::nullopt;
  bool ok = false;
  const double value = QLocale::c().toDouble(t, &ok);
  if (!ok || !std::isfinite(value)) return std::nullopt;
  return value;
}

QString ConversionErrorText(const QString& text, TDataType dataType) {
  return dataType == TDataType::DTInteger ? QStringLiteral("'%1' is not a valid integer value").arg(text)
                                          : QStringLiteral("'%1' is not a valid floating point value").arg(text);
}

TKorvaneExitCheck CheckRange(const QString& text, const TKorvaneRange& range, TDataType dataType) {
  using TResult = TKorvaneExitCheck::TResult;
  const QString* failed = nullptr;
  bool inside = false;
  if (dataType == TDataType::DTInteger) {
    const auto value = TextToInteger(text);
    const auto low = TextToInteger(range.Low);
    const auto high = TextToInteger(range.High);
    // Points at the first text that does not convert, the typed one before the limits, so the
    // message quotes the right one. The test of failed has to come first in the next line, since
    // it guards the dereferences.
    failed = !value ? &text : !low ? &range.Low : !high ? &range.High : nullptr;
    inside = !failed && *low <= *value && *value <= *high;
  } else {
    const auto value = TextToFloat(text);
    const auto low = TextToFloat(range.Low);
    const auto high = TextToFloat(range.High);
    failed = !value ? &text : !low ? &range.Low : !high ? &range.High : nullptr;
    inside = !failed && *low <= *value && *value <= *high;
  }
  if (failed) return {TResult::NotANumber, ConversionErrorText(*failed, dataType)};
  if (inside) return {TResult::Inside, QString()};
  return {TResult::Outside,
          QStringLiteral("The number must be between ") + range.Low + QStringLiteral(" and ") + range.High + u'.'};
}

QString IntegerReadErrorText(const QString& text) {
  return QStringLiteral("Error Occured trying to convert String: '") + text + QStringLiteral(" to Integer.");
}

QString FloatReadErrorText(const QString& text) {
  return QStringLiteral("Error Occured trying to convert string: '") + text + QStringLiteral(" to Float.");
}

QString NumberWriteErrorText() {
  return QStringLiteral("An Error occurred trying to convert the number to a string.");
}

}  // namespace KorvaneEditLogic
