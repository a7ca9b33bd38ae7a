#pragma once

#include <QString>

// Number texts as the suite's printouts and listings show them. The separators
// and the currency form are those of the US settings the suite was written for:
// "." before the decimals, "," between thousands, "$" before the amount and a
// negative amount in brackets.

enum class TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };

// Formats value by a display mask of up to three sections separated by ";"
// (positive;negative;zero):
//   0   a digit, printed even when it is a leading or trailing zero
//   #   a digit, left out when it is a leading or trailing zero
//   .   the decimal point (the first one of the section)
//   ,   thousands separators in the whole integer part, wherever it stands
//   E+ E- e+ e-  scientific notation; the "0"s after it give the exponent digits
//   'x' "x"  literal text; any other character is literal as well
// Without a negative section a negative value gets a leading "-". A value that
// rounds to zero at the mask's decimals takes the zero section (or the
// positive one) and never a minus sign. Rounding is half away from zero on the
// value's 15 significant digits, so 2.675 with "0.00" gives "2.68". An empty
// mask gives FloatToStr(value).
QString FormatFloat(const QString& mask, double value);

// precision: significant digits (1 to 15); digits: decimals for ffFixed,
// ffNumber and ffCurrency, minimum exponent digits for ffGeneral and ffExponent.
// ffFixed, ffNumber and ffCurrency fall back to the general form when the
// integer part has more digits than precision.
QString FloatToStrF(double value, TFloatFormat format, int precision, int digits);

// The general form with 15 significant digits: "1234.5", "0.001", "1E20", "1E-5".
QString FloatToStr(double value);

// A money value in the currency form: "$1,234.50", "($5.00)".
QString CurrencyToStr(double value);
