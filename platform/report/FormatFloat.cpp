/*
 * Turns doubles into text by a display mask or by one of the set formats. A value first becomes a
 * sign, a string of decimal digits and an exponent; rounding then works on those digits, not on
 * the binary value, so a half is judged as it reads in decimal. FormatFloat chooses a mask
 * section, scans its placeholders, rounds and lays the digits into it. FloatToStrF rounds to the
 * precision and then to the decimals, or turns to the general form. Infinities and NaN are
 * answered before any digits are made.
 */
#include "platform/report/FormatFloat.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>

namespace {

constexpr int kMaxPrecision = 15;
constexpr QChar kDecimalPoint = u'.';
constexpr QChar kThousands = u',';
const QString kCurrency = QStringLiteral("$");

// value = 0.d1 d2 d3 ... x 10^exponent. No trailing zeros in digits; empty
// digits stand for zero.
struct TDecimal {
  bool negative = false;
  std::string digits;
  // Places the decimal point: 1234.5 is "12345" with exponent 4, and 0.05 is "5" with exponent -1.
  int exponent = 0;

  bool IsZero() const { return digits.empty(); }
  // The digit at position pos counted from the first significant one, 0 past the end.
  char At(int pos) const { return pos >= 0 && pos < int(digits.size()) ? digits[pos] : '0'; }
};

void StripTrailingZeros(TDecimal& d) {
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  // Zero has one form, with exponent 0; a leftover positive exponent would make IntegerDigits
  // print zeros for it.
  if (d.digits.empty()) d.exponent = 0;
}

// A magnitude of at most four decimals and fifteen digits that is the double
// nearest its decimal (an amount, a count): that decimal is its 15-digit form
// too, so it is read off without formatting. Printouts show thousands of them.
bool ShortDecimal(double magnitude, TDecimal& d) {
  static constexpr double kScales[] = {1, 10, 100, 1000, 10000};
  for (int decimals = 0; decimals < int(std::size(kScales)); ++decimals) {
    const double scaled = std::nearbyint(magnitude * kScales[decimals]);
    // From here on the number has more than fifteen digits, and further scales would only make it
    // longer.
    if (scaled >= 1e15) return false;
    // Dividing back must give the very same double. For 2.675 the scales 1, 10 and 100 fail and
    // 1000 succeeds with 2675.
    if (scaled / kScales[decimals] != magnitude) continue;
    auto whole = static_cast<unsigned long long>(scaled);
    char digits[20];
    int count = 0;
    for (; whole > 0; whole /= 10) digits[count++] = char('0' + whole % 10);
    // The digits were collected from the lowest up, so they are copied in reverse.
    d.digits.assign(std::make_reverse_iterator(digits + count), std::make_reverse_iterator(digits));
    // 2675 with three decimals gives 4 - 3 = 1, and 5 with two decimals (0.05) gives 1 - 2 = -1.
    d.exponent = count - decimals;
    StripTrailingZeros(d);
    return true;
  }
  return false;
}

TDecimal ToDecimal(double value, int precision) {
  TDecimal d;
  // This catches negative zero too, so zero carries no sign.
  if (value == 0) return d;
  d.negative = value < 0;
  // The short way yields the 15-digit form, so it may serve only that precision.
  if (precision == kMaxPrecision && std::isfinite(value) && ShortDecimal(std::fabs(value), d)) return d;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*e", precision - 1, std::fabs(value));
  const char* p = buf;
  for (; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') d.digits.push_back(*p);
  // The printed form has one digit before the point and TDecimal has none, hence the + 1: 1500
  // prints as 1.5...e+03 and becomes "15" with exponent 4.
  d.exponent = (*p == 'e' ? std::atoi(p + 1) : 0) + 1;
  StripTrailingZeros(d);
  return d;
}

// Keeps `keep` significant digits, rounding half away from zero.
void RoundToDigits(TDecimal& d, int keep) {
  if (keep >= int(d.digits.size())) return;
  // The first digit lies more than one place below the last one kept, so the value rounds to zero:
  // 0.004 at one decimal gives keep = -1.
  if (keep < 0) {
    d.digits.clear();
    StripTrailingZeros(d);
    return;
  }
  // The first dropped digit alone decides. The digits hold the magnitude, so rounding up moves
  // away from zero for negative values as well.
  const bool up = d.digits[keep] >= '5';
  d.digits.resize(keep);
  if (up) {
    int i = keep - 1;
    while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
    // The carry ran past the first digit, so a new leading 1 raises the exponent: 9.99 at one
    // decimal becomes 10. With keep 0 the same step turns 0.006 at two decimals into 0.01.
    if (i < 0) {
      d.digits.insert(d.digits.begin(), '1');
      ++d.exponent;
    } else {
      ++d.digits[i];
    }
  }
  StripTrailingZeros(d);
}

void RoundToDecimals(TDecimal& d, int decimals) {
  // The exponent counts the digits before the point. 2.675 has exponent 1, so two decimals keep
  // three digits of "2675", and the 5 rounds them to "268".
  RoundToDigits(d, d.exponent + decimals);
}

// The value at `precision` significant digits, rounded half away from zero
// from its 15-digit form.
TDecimal Significant(double value, int precision) {
  TDecimal d = ToDecimal(value, kMaxPrecision);
  RoundToDigits(d, precision);
  return d;
}

QString IntegerDigits(const TDecimal& d) {
  QString s;
  // Places past the stored digits come out as zeros, so "15" with exponent 4 gives "1500". Below 1
  // the result is empty, and a caller that wants a "0" must add it.
  for (int i = 0; i < d.exponent; ++i) s += QChar(d.At(i));
  return s;
}

QString GroupThousands(const QString& digits) {
  QString out;
  for (int i = 0; i < digits.size(); ++i) {
    out += digits[i];
    // A comma follows a digit when a multiple of three digits remains: in 1234567 that is after
    // the 1 and the 4.
    const int after = int(digits.size()) - i - 1;
    if (after > 0 && after % 3 == 0) out += kThousands;
  }
  return out;
}

QString NonFinite(double value) {
  // NaN has to be tested first, because it compares false with 0 and would come out as "INF".
  if (std::isnan(value)) return QStringLiteral("NAN");
  return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

QString ExponentText(int exponent, bool alwaysSign, int minDigits) {
  QString s = QString::number(std::abs(exponent));
  while (s.size() < minDigits) s.prepend(u'0');
  if (exponent < 0) return u'-' + s;
  return alwaysSign ? u'+' + s : s;
}

// d.ddddE+xx with the digits of d.
QString ScientificText(const TDecimal& d, bool alwaysSign, int minExpDigits, bool trimZeros, int mantissaDigits) {
  QString s(QChar(d.At(0)));
  QString frac;
  for (int i = 1; i < mantissaDigits; ++i) frac += QChar(d.At(i));
  if (trimZeros)
    while (frac.endsWith(u'0')) frac.chop(1);
  if (!frac.isEmpty()) s += kDecimalPoint + frac;
  // One digit stands before the point, so the exponent shown is one less than the stored one: 1500
  // has 4 and shows E3.
  return s + u'E' + ExponentText(d.IsZero() ? 0 : d.exponent - 1, alwaysSign, minExpDigits);
}

QString GeneralText(double value, int precision, int minExpDigits) {
  precision = (precision <= 0 || precision > kMaxPrecision) ? kMaxPrecision : precision;
  const TDecimal d = Significant(value, precision);
  if (d.IsZero()) return QStringLiteral("0");
  QString s;
  // 0.0001 has exponent -3 and is still written out, while 0.00001 has -4 and becomes "1E-5". At
  // precision 15, 1E15 has exponent 16 and goes scientific too.
  if (d.exponent > precision || d.exponent < -3) {
    s = ScientificText(d, false, minExpDigits, true, precision);
  } else {
    s = d.exponent > 0 ? IntegerDigits(d) : QStringLiteral("0");
    QString frac;
    // For values below 0.1 the index starts negative, where At gives "0": 0.05 starts at -1 and
    // yields "05".
    for (int i = d.exponent; i < int(d.digits.size()); ++i) frac += QChar(d.At(i));
    if (!frac.isEmpty()) s += kDecimalPoint + frac;
  }
  return d.negative ? u'-' + s : s;
}

// ---- display masks ----

QStringList SplitSections(const QString& mask) {
  QStringList sections;
  QString current;
  QChar quote;
  for (QChar c : mask) {
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
    } else if (c == u'\'' || c == u'"') {
      quote = c;
    } else if (c == u';') {
      sections << current;
      current.clear();
      continue;
    }
    current += c;
  }
  sections << current;
  return sections;
}

// What a section asks for, gathered before laying out because rounding and padding depend on the
// placeholders of the whole section.
struct TMaskScan {
  int intPlaces = 0;      // digit placeholders before the decimal point
  int firstIntZero = -1;  // index among them of the first "0"
  int decPlaces = 0;      // digit placeholders after the decimal point
  int lastDecZero = 0;    // 1-based index among them of the last "0"
  bool thousands = false;
  bool scientific = false;
  bool expAlwaysSign = false;
  int expDigits = 0;

  // Every placeholder from the first "0" on is printed, "#" included: "#,##0" has 4 places with
  // the first zero at index 3, so at least 1 digit; "0##" needs 3.
  int MinIntDigits() const { return firstIntZero < 0 ? 0 : intPlaces - firstIntZero; }
};

bool IsExponentAt(const QString& s, int i) {
  // An "E" without a sign after it is literal text, not an exponent.
  return (s[i] == u'E' || s[i] == u'e') && i + 1 < s.size() && (s[i + 1] == u'+' || s[i + 1] == u'-');
}

TMaskScan ScanSection(const QString& section) {
  TMaskScan scan;
  bool afterPoint = false;
  QChar quote;
  for (int i = 0; i < section.size(); ++i) {
    const QChar c = section[i];
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
      continue;
    }
    if (c == u'\'' || c == u'"') {
      quote = c;
    } else if (c == u'0' || c == u'#') {
      if (afterPoint) {
        ++scan.decPlaces;
        if (c == u'0') scan.lastDecZero = scan.decPlaces;
      } else {
        if (c == u'0' && scan.firstIntZero < 0) scan.firstIntZero = scan.intPlaces;
        ++scan.intPlaces;
      }
    } else if (c == kDecimalPoint) {
      afterPoint = true;
    } else if (c == kThousands) {
      scan.thousands = true;
    } else if (!scan.scientific && IsExponentAt(section, i)) {
      scan.scientific = true;
      scan.expAlwaysSign = section[i + 1] == u'+';
      i += 2;
      while (i < section.size() && section[i] == u'0') {
        ++scan.expDigits;
        ++i;
      }
      // Steps back onto the last character consumed, since the loop's own increment follows.
      --i;
    }
  }
  return scan;
}

// The parts of the number to lay into a section's placeholders.
struct TMaskDigits {
  QString integer;   // integer digits, padded to the mask's minimum
  QString fraction;  // decimals, trailing zeros cut down to the mask's minimum
  QString exponent;  // scientific masks: the exponent text after "E"
};

// Expects a value already rounded to the section's decimals; digits past them would be cut off
// here, not rounded.
TMaskDigits FixedDigits(const TDecimal& d, const TMaskScan& scan) {
  TMaskDigits out;
  out.integer = IntegerDigits(d);
  while (out.integer.size() < scan.MinIntDigits()) out.integer.prepend(u'0');
  // With "0.0#" the value 2.5 first gets "50", and the trimming below cuts it to "5", as only one
  // decimal is required.
  for (int i = 0; i < scan.decPlaces; ++i) out.fraction += QChar(d.At(d.exponent + i));
  while (out.fraction.size() > scan.lastDecZero && out.fraction.endsWith(u'0')) out.fraction.chop(1);
  return out;
}

TMaskDigits ScientificDigits(TDecimal d, const TMaskScan& scan) {
  const int intDigits = std::max(1, scan.intPlaces);
  // Scientific masks round here, by mantissa length: 1234.5 with "0.00E+00" keeps three digits and
  // gives "1.23E+03".
  RoundToDigits(d, intDigits + scan.decPlaces);
  TMaskDigits out;
  for (int i = 0; i < intDigits; ++i) out.integer += QChar(d.At(i));
  for (int i = 0; i < scan.decPlaces; ++i) out.fraction += QChar(d.At(intDigits + i));
  while (out.fraction.size() > scan.lastDecZero && out.fraction.endsWith(u'0')) out.fraction.chop(1);
  out.exponent = ExponentText(d.IsZero() ? 0 : d.exponent - intDigits, scan.expAlwaysSign, scan.expDigits);
  return out;
}

// Walks the section again by the same quoting rules as ScanSection, replacing placeholders and
// copying the rest. The digits come without a sign, which FormatFloat adds. A section of literals
// alone prints no number.
QString ApplySection(const QString& section, const TMaskScan& scan, const TMaskDigits& parts) {
  QString out;
  const int len = int(parts.integer.size());
  int intPlace = 0;
  int decPlace = 0;
  bool afterPoint = false;
  bool integerDone = false;
  auto emitDigit = [&](int pos) {
    out += parts.integer[pos];
    const int after = len - pos - 1;
    if (scan.thousands && !scan.scientific && after > 0 && after % 3 == 0) out += kThousands;
  };
  // Masks with no integer placeholder still show the integer part, just before
  // the decimals.
  auto flushInteger = [&]() {
    if (integerDone) return;
    integerDone = true;
    if (scan.intPlaces == 0)
      for (int pos = 0; pos < len; ++pos) emitDigit(pos);
  };
  QChar quote;
  for (int i = 0; i < section.size(); ++i) {
    const QChar c = section[i];
    if (!quote.isNull()) {
      if (c == quote)
        quote = QChar();
      else
        out += c;
      continue;
    }
    if (c == u'\'' || c == u'"') {
      quote = c;
    } else if ((c == u'0' || c == u'#') && !afterPoint) {
      // The first placeholder also takes the digits that have no place of their own: 1234 with "0"
      // has overflow 3, so "123" goes out before the 4. With fewer digits than places the overflow
      // is negative, and the leading "#" places print nothing.
      const int overflow = len - scan.intPlaces;
      if (intPlace == 0)
        for (int pos = 0; pos < overflow; ++pos) emitDigit(pos);
      const int pos = overflow + intPlace;
      if (pos >= 0) emitDigit(pos);
      ++intPlace;
    } else if (c == u'0' || c == u'#') {
      flushInteger();
      if (decPlace < parts.fraction.size()) out += parts.fraction[decPlace];
      ++decPlace;
    } else if (c == kDecimalPoint && !afterPoint) {
      afterPoint = true;
      flushInteger();
      // Without decimals left the point goes as well: 5 with "0.##" gives "5".
      if (!parts.fraction.isEmpty()) out += kDecimalPoint;
    } else if (c == kThousands) {
      // placement of the separators comes from the digits, not from the mask
    } else if (scan.scientific && IsExponentAt(section, i)) {
      flushInteger();
      out += c;
      out += parts.exponent;
      i += 2;
      while (i < section.size() && section[i] == u'0') ++i;
      --i;
    } else {
      out += c;
    }
  }
  return out;
}

TMaskDigits DigitsFor(const TDecimal& d, const TMaskScan& scan) {
  return scan.scientific ? ScientificDigits(d, scan) : FixedDigits(d, scan);
}

}  // namespace

QString FormatFloat(const QString& mask, double value) {
  if (!std::isfinite(value)) return NonFinite(value);
  if (mask.isEmpty()) return FloatToStr(value);
  const QStringList sections = SplitSections(mask);
  auto present = [&](int i) { return i < sections.size() && !sections[i].isEmpty(); };

  // A negative section prints the magnitude and must show the sign itself: -5 with "0.00;(0.00)"
  // gives "(5.00)".
  int index = (value < 0 && present(1)) ? 1 : 0;
  bool minus = value < 0 && index == 0;
  TMaskScan scan = ScanSection(sections[index]);
  TDecimal d = ToDecimal(value, kMaxPrecision);
  // Rounding comes before the zero test, so -0.004 with "0.00" counts as zero and loses its minus.
  if (!scan.scientific) RoundToDecimals(d, scan.decPlaces);
  if (d.IsZero()) {
    minus = false;
    index = present(2) ? 2 : 0;
    // The section may have changed, and its placeholders with it, so the earlier scan no longer
    // fits.
    scan = ScanSection(sections[index]);
  }
  const QString text = ApplySection(sections[index], scan, DigitsFor(d, scan));
  return minus ? u'-' + text : text;
}

QString FloatToStrF(double value, TFloatFormat format, int precision, int digits) {
  if (!std::isfinite(value)) return NonFinite(value);
  precision = (precision <= 0 || precision > kMaxPrecision) ? kMaxPrecision : precision;
  digits = std::clamp(digits, 0, 18);
  switch (format) {
    case TFloatFormat::ffGeneral:
      return GeneralText(value, precision, std::min(digits, 4));
    case TFloatFormat::ffExponent: {
      const TDecimal d = Significant(value, precision);
      const QString s = ScientificText(d, true, std::min(digits, 4), false, precision);
      return d.negative ? u'-' + s : s;
    }
    case TFloatFormat::ffFixed:
    case TFloatFormat::ffNumber:
    case TFloatFormat::ffCurrency:
      break;
  }
  TDecimal d = Significant(value, precision);
  // 1234567 at precision 4 has seven integer digits, so it comes out as "1.235E6" rather than with
  // made-up zeros.
  if (d.exponent > precision) return GeneralText(value, precision, 0);
  RoundToDecimals(d, digits);
  QString integer = d.exponent > 0 ? IntegerDigits(d) : QStringLiteral("0");
  if (format != TFloatFormat::ffFixed) integer = GroupThousands(integer);
  QString s = integer;
  if (digits > 0) {
    s += kDecimalPoint;
    // Positions past the stored digits give "0", which fills up the decimals asked for.
    for (int i = 0; i < digits; ++i) s += QChar(d.At(d.exponent + i));
  }
  // Tested after rounding, so -0.001 at two decimals shows neither minus nor brackets.
  const bool negative = d.negative && !d.IsZero();
  if (format == TFloatFormat::ffCurrency) return negative ? u'(' + kCurrency + s + u')' : kCurrency + s;
  return negative ? u'-' + s : s;
}

QString FloatToStr(double value) {
  // With digits 0 the exponent is not padded.
  return FloatToStrF(value, TFloatFormat::ffGeneral, kMaxPrecision, 0);
}

QString CurrencyToStr(double value) {
  return FloatToStrF(value, TFloatFormat::ffCurrency, kMaxPrecision, 2);
}
