/*
 * Turns loosely typed QVariant values into the fixed stored form of a field type, and reads stored
 * values back as text, numbers, truth values, dates and bytes. ToStorage is the way in: it picks a
 * reader by field type and raises through Refuse or a range error when the value does not fit. The
 * As functions are the way out and lean on the same readers (WholeNumber, FloatNumber, Truth), so
 * both directions accept the same spellings of numbers and truth values. The date and time parsers
 * walk a text with a shared position, which lets a timestamp be read as a date followed by a time.
 * Nothing is kept between calls except one constant locale.
 */
#include "platform/db/DbValue.h"

#include <QLocale>
#include <cmath>
#include <limits>

#include "platform/db/DbErrors.h"

namespace DbValue {
namespace {

// Digits written straight into the text: the forms are fixed and this runs once per date
// field of every row posted, where QDate::toString would be the slowest step.
void PutDigits(QChar*& out, int value, int width) {
  // Filled from the right, so 7 in width 2 gives "07"; digits beyond the width are lost. The value
  // must not be negative. `out` ends up just past the number, ready for the caller's separator.
  for (int i = width - 1; i >= 0; --i) {
    out[i] = QChar(u'0' + value % 10);
    value /= 10;
  }
  out += width;
}

// Reads exactly `width` ASCII digits. `pos` moves only on success, but `value` may be left half
// built on failure, so callers must look at the result first.
bool TakeDigits(const QString& text, int& pos, int width, int& value) {
  if (pos + width > text.size()) return false;
  value = 0;
  for (int i = 0; i < width; ++i) {
    const QChar c = text.at(pos + i);
    if (c < u'0' || c > u'9') return false;
    value = value * 10 + (c.unicode() - u'0');
  }
  pos += width;
  return true;
}

bool TakeChar(const QString& text, int& pos, char16_t c) {
  if (pos >= text.size() || text.at(pos) != QChar(c)) return false;
  ++pos;
  return true;
}

// Leaves `pos` after the day, so that ParseTimestamp can go on from there. A text of the right
// shape but with no such day, such as "2023-02-30", gives an invalid QDate from the constructor.
QDate DateAt(const QString& text, int& pos) {
  int y = 0, m = 0, d = 0;
  if (!TakeDigits(text, pos, 4, y) || !TakeChar(text, pos, u'-') || !TakeDigits(text, pos, 2, m) ||
      !TakeChar(text, pos, u'-') || !TakeDigits(text, pos, 2, d))
    return {};
  return QDate(y, m, d);
}

// Hours and minutes are required, seconds and a fraction optional; a fraction is looked for only
// after seconds. Once a ":" or "." has been taken, digits must follow, so "10:15:" is refused.
QTime TimeAt(const QString& text, int& pos) {
  int h = 0, n = 0, s = 0, z = 0;
  if (!TakeDigits(text, pos, 2, h) || !TakeChar(text, pos, u':') || !TakeDigits(text, pos, 2, n)) return {};
  if (TakeChar(text, pos, u':')) {
    if (!TakeDigits(text, pos, 2, s)) return {};
    if (TakeChar(text, pos, u'.')) {
      int digits = 0;
      int scale = 100;
      while (pos < text.size() && text.at(pos).isDigit()) {
        // The scale runs 100, 10, 1: ".5" gives 500 ms and ".1239" gives 123. Digits after the
        // third are passed over, not rounded, which keeps z below 1000.
        if (digits < 3) z += (text.at(pos).unicode() - u'0') * scale;
        scale /= 10;
        ++digits;
        ++pos;
      }
      if (digits == 0) return {};
    }
  }
  return QTime(h, n, s, z);
}

// Keeps error messages short when the value is a long memo: above 40 characters, the first 37 and
// three dots are shown.
QString Shown(const QVariant& value) {
  QString text = value.toString();
  if (text.size() > 40) text = text.left(37) + "...";
  return text;
}

QString Label(const QString& field, const QString& table) {
  if (field.isEmpty()) return QStringLiteral("this field");
  if (table.isEmpty()) return QStringLiteral("field \"%1\"").arg(field);
  return QStringLiteral("field \"%1\" of table \"%2\"").arg(field, table);
}

// The three texts go into one arg call, which fills the places in a single pass, so a "%2" inside
// the user's value stays as it is. Since this never returns, callers need no return statement
// after it.
[[noreturn]] void Refuse(const QVariant& value, const char* kind, const QString& field, const QString& table) {
  throw EDbConversionError(QStringLiteral("\"%1\" is not a valid %2 value for %3.")
                               .arg(Shown(value), QString::fromLatin1(kind), Label(field, table)));
}

bool IsText(const QVariant& v) {
  return v.typeId() == QMetaType::QString;
}

}  // namespace

bool IsIntegral(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
      return true;
    default:
      return false;
  }
}
bool IsFloating(const QVariant& v) {
  return v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float;
}

namespace {

// A number in text as the program writes it: "." its decimal mark and no
// thousands marks, so that "1,550" is refused rather than read as 1550.
double TextNumber(const QString& text, bool* ok) {
  // Built once, on the first call. The C locale gives "." as decimal mark whatever the PC's
  // regional settings are.
  static const QLocale strict = [] {
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    return c;
  }();
  return strict.toDouble(text, ok);
}

// A whole number from any value that is one; false when it is none.
bool WholeNumber(const QVariant& v, qint64& out) {
  if (IsIntegral(v)) {
    // An unsigned value above the signed maximum would turn negative in toLongLong.
    if (v.typeId() == QMetaType::ULongLong && v.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
      return false;
    out = v.toLongLong();
    return true;
  }
  if (v.typeId() == QMetaType::Bool) {
    out = v.toBool() ? 1 : 0;
    return true;
  }
  if (IsFloating(v)) {
    const double d = v.toDouble();
    // 9.2e18 lies just below the qint64 limit of about 9.223e18, so the conversion that follows
    // cannot overflow. NaN and infinity are refused here as well.
    if (!std::isfinite(d) || std::fabs(d) > 9.2e18) return false;
    // A floating value is rounded, not refused: 2.5 gives 3. The text "2.5" is refused further
    // down, because there a fraction counts as a wrong entry.
    out = qRound64(d);
    return true;
  }
  if (IsText(v)) {
    const QString t = v.toString().trimmed();
    bool ok = false;
    // Tried as an integer first, which is exact over all 64 bits. The second try, through double,
    // admits whole numbers in other spellings, such as "12.0" or "1e3". `out` is overwritten even
    // when this fails, so it means something only when the function returns true.
    out = t.toLongLong(&ok);
    if (ok) return true;
    const double d = TextNumber(t, &ok);
    if (!ok || !std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 9.2e18) return false;
    out = qint64(d);
    return true;
  }
  return false;
}

// Succeeds only with a finite result: NaN and infinity are refused from numbers and from text
// alike, so neither reaches a Number or Money field through ToStorage.
bool FloatNumber(const QVariant& v, double& out) {
  if (IsFloating(v) || IsIntegral(v)) {
    out = v.toDouble();
    return std::isfinite(out);
  }
  if (v.typeId() == QMetaType::Bool) {
    out = v.toBool() ? 1 : 0;
    return true;
  }
  if (IsText(v)) {
    bool ok = false;
    out = TextNumber(v.toString().trimmed(), &ok);
    return ok && std::isfinite(out);
  }
  return false;
}

bool Truth(const QVariant& v, bool& out) {
  if (v.typeId() == QMetaType::Bool) {
    out = v.toBool();
    return true;
  }
  qint64 n = 0;
  // Text is kept out of this branch: the number 2 is true, but the text "2" is refused because it
  // is not among the words below. A floating value is rounded first, so 0.4 counts as 0 and reads
  // false.
  if ((IsIntegral(v) || IsFloating(v)) && WholeNumber(v, n)) {
    out = n != 0;
    return true;
  }
  if (IsText(v)) {
    const QString t = v.toString().trimmed().toLower();
    if (t == "true" || t == "t" || t == "yes" || t == "y" || t == "1") {
      out = true;
      return true;
    }
    if (t == "false" || t == "f" || t == "no" || t == "n" || t == "0") {
      out = false;
      return true;
    }
  }
  return false;
}

// Dates, times and bytes have no numeric reading, whatever their stored text looks like.
bool HasNumericReading(TFieldType type) {
  return type != TFieldType::Date && type != TFieldType::Time && type != TFieldType::Timestamp &&
         type != TFieldType::Binary && type != TFieldType::Bytes;
}

// The stored text of a date, time or timestamp value; an invalid QVariant for any other value.
QVariant TemporalText(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::QDate:
      return DateText(value.toDate());
    case QMetaType::QTime:
      return TimeText(value.toTime());
    case QMetaType::QDateTime:
      return TimestampText(value.toDateTime());
    default:
      return {};
  }
}

// Drops the ".000" of a full second: "10:15:00.000" becomes "10:15:00", while "10:15:00.250" stays
// whole.
QString TrimmedTimeText(QTime t) {
  QString text = TimeText(t);
  if (t.msec() == 0) text.chop(4);
  return text;
}

}  // namespace

QString DateText(QDate date) {
  // The size is exact, 4+1+2+1+2, and the buffer starts uninitialized: every position must be
  // written below. Changing the form means changing this number too.
  QString text(10, Qt::Uninitialized);
  QChar* out = text.data();
  PutDigits(out, date.year(), 4);
  *out++ = u'-';
  PutDigits(out, date.month(), 2);
  *out++ = u'-';
  PutDigits(out, date.day(), 2);
  return text;
}

QString TimeText(QTime time) {
  // 2+1+2+1+2+1+3 characters, all of which must be written as in DateText. Milliseconds are
  // written even when 0, because texts of equal length sort in time order.
  QString text(12, Qt::Uninitialized);
  QChar* out = text.data();
  PutDigits(out, time.hour(), 2);
  *out++ = u':';
  PutDigits(out, time.minute(), 2);
  *out++ = u':';
  PutDigits(out, time.second(), 2);
  *out++ = u'.';
  PutDigits(out, time.msec(), 3);
  return text;
}

QString TimestampText(const QDateTime& stamp) {
  return DateText(stamp.date()) + u' ' + TimeText(stamp.time());
}

// The whole text must be used up: "2024-03-05 10:00" starts with a good date but is refused here.
// When DateAt fails part way, its invalid date is returned whichever branch is taken.
QDate ParseDate(const QString& text) {
  int pos = 0;
  const QDate d = DateAt(text, pos);
  return pos == text.size() ? d : QDate();
}

QTime ParseTime(const QString& text) {
  int pos = 0;
  const QTime t = TimeAt(text, pos);
  return pos == text.size() ? t : QTime();
}

QDateTime ParseTimestamp(const QString& text) {
  int pos = 0;
  const QDate d = DateAt(text, pos);
  if (!d.isValid()) return {};
  // A date alone stands for midnight of that day.
  if (pos == text.size()) return QDateTime(d, QTime(0, 0));
  // TakeChar does not move `pos` on a mismatch, so the second separator is tried at the same
  // place.
  if (!TakeChar(text, pos, u' ') && !TakeChar(text, pos, u'T')) return {};
  const QTime t = TimeAt(text, pos);
  if (!t.isValid() || pos != text.size()) return {};
  return QDateTime(d, t);
}

int CharCount(const QString& text) {
  // QString counts UTF-16 units, and a code point beyond U+FFFF takes two of them. Leaving out
  // each low surrogate counts the pair once: a letter followed by an emoji has size 3 and gives 2.
  int count = text.size();
  for (QChar c : text)
    if (c.isLowSurrogate()) --count;
  return count;
}

// The field type picks the branch, and within it the Qt type of the value decides how it is read.
// A branch either returns the stored form or throws; no value is cut to fit, though a floating
// value for a whole-number field is rounded.
QVariant ToStorage(TFieldType type, const QVariant& value, const QString& field, const QString& table) {
  if (!value.isValid() || value.isNull()) return {};
  // Only text of length 0 becomes null. Blanks pass on, and a number field then refuses them, as
  // nothing is left to read after trimming.
  if (IsText(value) && value.toString().isEmpty() && type != TFieldType::Alpha && type != TFieldType::Memo) return {};
  switch (type) {
    case TFieldType::Alpha:
    case TFieldType::Memo:
      // Comes before the general toString below, so that a date or time put into a text field has
      // the same form as in a field of its own type.
      if (QVariant text = TemporalText(value); text.isValid()) return text;
      switch (value.typeId()) {
        case QMetaType::Bool:
          return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        case QMetaType::Double:
        case QMetaType::Float:
          // Fifteen significant digits hide the binary rounding tail: 0.1 + 0.2 is written as
          // "0.3".
          return QString::number(value.toDouble(), 'g', 15);
        case QMetaType::QByteArray:
          return QString::fromUtf8(value.toByteArray());
        default:
          return value.toString();
      }
    case TFieldType::Number:
    case TFieldType::Money: {
      double d = 0;
      if (!FloatNumber(value, d)) Refuse(value, "number", field, table);
      return d;
    }
    case TFieldType::Short:
    case TFieldType::Long:
    case TFieldType::AutoInc: {
      qint64 n = 0;
      if (!WholeNumber(value, n)) Refuse(value, "whole number", field, table);
      // The range is checked while the number is still 64 bits wide, so 40000 for a Short field
      // raises an error instead of wrapping to a negative number.
      const qint64 low = type == TFieldType::Short ? -32768 : std::numeric_limits<qint32>::min();
      const qint64 high = type == TFieldType::Short ? 32767 : std::numeric_limits<qint32>::max();
      if (n < low || n > high)
        throw EDbConversionError(
            QStringLiteral("%1 is out of range for %2: the allowed range is %3 to %4.")
                .arg(QString::number(n), Label(field, table), QString::number(low), QString::number(high)));
      return n;
    }
    case TFieldType::Logical: {
      bool b = false;
      if (!Truth(value, b)) Refuse(value, "logical", field, table);
      return qlonglong(b ? 1 : 0);
    }
    case TFieldType::Date: {
      QDate d;
      if (value.typeId() == QMetaType::QDate)
        d = value.toDate();
      else if (value.typeId() == QMetaType::QDateTime)
        d = value.toDateTime().date();
      else if (IsText(value)) {
        d = ParseDate(value.toString().trimmed());
        // Text with a time part is accepted for a Date field and the time is dropped: "2024-03-05
        // 10:00" is stored as "2024-03-05".
        if (!d.isValid()) d = ParseTimestamp(value.toString().trimmed()).date();
      }
      // The stored year has exactly four digits, and PutDigits would garble one outside this
      // range.
      if (!d.isValid() || d.year() < 1 || d.year() > 9999) Refuse(value, "date", field, table);
      return DateText(d);
    }
    case TFieldType::Time: {
      QTime t;
      if (value.typeId() == QMetaType::QTime)
        t = value.toTime();
      else if (value.typeId() == QMetaType::QDateTime)
        t = value.toDateTime().time();
      else if (IsText(value))
        t = ParseTime(value.toString().trimmed());
      // A QDateTime gives its time part, but a text must be a time alone: ParseTime refuses one
      // that begins with a date.
      if (!t.isValid()) Refuse(value, "time", field, table);
      return TimeText(t);
    }
    case TFieldType::Timestamp: {
      QDateTime s;
      if (value.typeId() == QMetaType::QDateTime)
        s = value.toDateTime();
      else if (value.typeId() == QMetaType::QDate)
        s = QDateTime(value.toDate(), QTime(0, 0));
      else if (IsText(value))
        s = ParseTimestamp(value.toString().trimmed());
      if (!s.isValid() || s.date().year() < 1 || s.date().year() > 9999) Refuse(value, "timestamp", field, table);
      return TimestampText(s);
    }
    case TFieldType::Binary:
    case TFieldType::Bytes:
      if (value.typeId() == QMetaType::QByteArray) return value.toByteArray();
      if (IsText(value)) {
        const QString t = value.toString();
        // Each character becomes one byte, which works only up to U+00FF; anything above would be
        // lost in toLatin1. The text is not trimmed, since blanks are bytes like the others.
        for (QChar c : t)
          if (c.unicode() > 0xFF) Refuse(value, "byte", field, table);
        return t.toLatin1();
      }
      Refuse(value, "byte", field, table);
  }
  return {};
}

// Brings a parameter to the form the columns hold, so that a comparison in SQL sets like against
// like: date text against date text, and 0 or 1 against a Logical column.
QVariant ToSqlParameter(const QVariant& value) {
  if (!value.isValid() || value.isNull()) return {};
  if (QVariant text = TemporalText(value); text.isValid()) return text;
  if (value.typeId() == QMetaType::Bool) return qlonglong(value.toBool() ? 1 : 0);
  return value;
}

// Never raises. A stored time or timestamp that does not parse is given back as the text it is, so
// that odd data can still be shown.
QString AsString(TFieldType type, const QVariant& stored) {
  if (stored.isNull()) return {};
  switch (type) {
    case TFieldType::Number:
    case TFieldType::Money:
      return QString::number(stored.toDouble(), 'g', 15);
    case TFieldType::Logical:
      return stored.toLongLong() != 0 ? QStringLiteral("True") : QStringLiteral("False");
    case TFieldType::Time: {
      const QTime t = ParseTime(stored.toString());
      return t.isValid() ? TrimmedTimeText(t) : stored.toString();
    }
    case TFieldType::Timestamp: {
      const QDateTime s = ParseTimestamp(stored.toString());
      return s.isValid() ? DateText(s.date()) + u' ' + TrimmedTimeText(s.time()) : stored.toString();
    }
    case TFieldType::Binary:
    case TFieldType::Bytes:
      // One character per byte, the reverse of what ToStorage does with text for these types.
      return stored.typeId() == QMetaType::QByteArray ? QString::fromLatin1(stored.toByteArray()) : stored.toString();
    default:
      if (IsFloating(stored)) return QString::number(stored.toDouble(), 'g', 15);
      if (stored.typeId() == QMetaType::QByteArray) return QString::fromLatin1(stored.toByteArray());
      return stored.toString();
  }
}

// Null gives 0 before the type is looked at, so even a Date field that is null reads as 0, while
// one with a value is refused.
qint64 AsLargeInt(TFieldType type, const QVariant& stored, const QString& field, const QString& table) {
  if (stored.isNull()) return 0;
  qint64 n = 0;
  if (!HasNumericReading(type) || !WholeNumber(stored, n)) Refuse(stored, "whole number", field, table);
  return n;
}

double AsFloat(TFieldType type, const QVariant& stored, const QString& field, const QString& table) {
  if (stored.isNull()) return 0;
  double d = 0;
  if (!HasNumericReading(type) || !FloatNumber(stored, d)) Refuse(stored, "number", field, table);
  return d;
}

bool AsBoolean(TFieldType type, const QVariant& stored, const QString& field, const QString& table) {
  if (stored.isNull()) return false;
  bool b = false;
  // Bytes are refused before Truth sees them, as a stored text "1" would otherwise read as true.
  // Dates need no such test: their stored text matches none of the words in Truth.
  if (type == TFieldType::Binary || type == TFieldType::Bytes || !Truth(stored, b))
    Refuse(stored, "logical", field, table);
  return b;
}

// Goes through AsDateTime, so a stored time alone gives 1899-12-30 here, and in AsTime a stored
// date alone gives midnight.
QDate AsDate(TFieldType type, const QVariant& stored, const QString& field, const QString& table) {
  if (stored.isNull()) return {};
  return AsDateTime(type, stored, field, table).date();
}

QTime AsTime(TFieldType type, const QVariant& stored, const QString& field, const QString& table) {
  if (stored.isNull()) return {};
  return AsDateTime(type, stored, field, table).time();
}

QDateTime AsDateTime(TFieldType type, const QVariant& stored, const QString& field, const QString& table) {
  if (stored.isNull()) return {};
  if (IsText(stored)) {
    const QString t = stored.toString().trimmed();
    // The order of the two tries is free of doubt: a timestamp needs "-" after four digits, a time
    // needs ":" after two, so no text fits both.
    QDateTime s = ParseTimestamp(t);
    if (s.isValid()) return s;
    const QTime time = ParseTime(t);
    if (time.isValid()) return QDateTime(QDate(1899, 12, 30), time);
  }
  // Reached by text in neither form and by stored values that are not text, such as numbers.
  // Refuse throws, so the function needs no return here.
  Refuse(stored, type == TFieldType::Time ? "time" : "date", field, table);
}

// Stored bytes come back unchanged. Any other value gives the UTF-8 bytes of its AsString text, so
// a Number 1.5 gives the three bytes of "1.5".
QByteArray AsBytes(TFieldType type, const QVariant& stored) {
  if (stored.isNull()) return {};
  if (stored.typeId() == QMetaType::QByteArray) return stored.toByteArray();
  return AsString(type, stored).toUtf8();
}

QVariant AsVariant(TFieldType type, const QVariant& stored, const QString& field, const QString& table) {
  if (stored.isNull()) return {};
  switch (type) {
    case TFieldType::Alpha:
    case TFieldType::Memo:
      return AsString(type, stored);
    case TFieldType::Number:
    case TFieldType::Money:
      return AsFloat(type, stored, field, table);
    case TFieldType::Short:
    case TFieldType::Long:
    case TFieldType::AutoInc:
      return int(AsLargeInt(type, stored, field, table));
    case TFieldType::Logical:
      return AsBoolean(type, stored, field, table);
    case TFieldType::Date:
      return AsDate(type, stored, field, table);
    case TFieldType::Time:
      return AsTime(type, stored, field, table);
    case TFieldType::Timestamp:
      return AsDateTime(type, stored, field, table);
    case TFieldType::Binary:
    case TFieldType::Bytes:
      return AsBytes(type, stored);
  }
  return {};
}

// Text is always Memo, even if it looks like a date or a number. Nothing is lost by that:
// AsDateTime parses any stored text, and the number readings accept text in a Memo field.
TFieldType GuessType(const QVariant& stored) {
  if (IsIntegral(stored)) return TFieldType::Long;
  if (IsFloating(stored)) return TFieldType::Number;
  if (stored.typeId() == QMetaType::QByteArray) return TFieldType::Binary;
  return TFieldType::Memo;
}

}  // namespace DbValue
