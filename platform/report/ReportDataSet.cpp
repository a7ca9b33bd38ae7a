/*
 * Converts field values to display text and to numbers, and supplies the lookups by name that data
 * sets inherit. Both conversions treat null through IsNullValue before anything else. The lookups
 * by name go through the virtual FieldIndex and then Value or PeekValue, so a data set that
 * overrides FieldIndex changes them all at once.
 */
#include "platform/report/ReportDataSet.h"

#include <QDateTime>
#include <cmath>

#include "platform/db/DbValue.h"
#include "platform/report/FormatFloat.h"

namespace {

TFieldKind KindOfValue(const QVariant& value) {
  if (DbValue::IsIntegral(value)) return TFieldKind::Integer;
  if (DbValue::IsFloating(value)) return TFieldKind::Float;
  switch (value.typeId()) {
    case QMetaType::Bool:
      return TFieldKind::Boolean;
    case QMetaType::QDate:
      return TFieldKind::Date;
    case QMetaType::QTime:
      return TFieldKind::Time;
    case QMetaType::QDateTime:
      return TFieldKind::DateTime;
    default:
      return TFieldKind::Text;
  }
}

const QString kDateForm = QStringLiteral("M/d/yyyy");
const QString kTimeForm = QStringLiteral("h:mm:ss AP");

// Whole numbers are tried first, since a double cannot hold every 64-bit integer exactly. Text
// "2.6" fails there, is read as a double and prints as 3; text "abc" fails both and prints as it
// is.
QString IntegerText(const QVariant& value) {
  bool ok = false;
  const qlonglong whole = value.toLongLong(&ok);
  if (ok) return QString::number(whole);
  const double number = value.toDouble(&ok);
  if (ok && std::isfinite(number)) return QString::number(std::llround(number));
  return value.toString();
}

QString NumberText(const QVariant& value, bool currency) {
  bool ok = false;
  const double number = value.toDouble(&ok);
  if (!ok) return value.toString();
  return currency ? CurrencyToStr(number) : FloatToStr(number);
}

}  // namespace

bool IsNullValue(const QVariant& value) {
  return !value.isValid() || value.isNull();
}

QString FieldDisplayText(const QVariant& value, TFieldKind kind) {
  if (IsNullValue(value)) return {};
  if (kind == TFieldKind::Auto) kind = KindOfValue(value);
  switch (kind) {
    case TFieldKind::Integer:
      return IntegerText(value);
    case TFieldKind::Float:
      return NumberText(value, false);
    case TFieldKind::Currency:
      return NumberText(value, true);
    case TFieldKind::Boolean:
      return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case TFieldKind::Date: {
      const QDate date = value.typeId() == QMetaType::QDateTime ? value.toDateTime().date() : value.toDate();
      // A value that cannot be read as a date prints its own text instead of disappearing; times
      // and date-times do the same.
      return date.isValid() ? date.toString(kDateForm) : value.toString();
    }
    case TFieldKind::Time: {
      const QTime time = value.typeId() == QMetaType::QDateTime ? value.toDateTime().time() : value.toTime();
      return time.isValid() ? time.toString(kTimeForm) : value.toString();
    }
    case TFieldKind::DateTime: {
      const QDateTime stamp = value.toDateTime();
      if (!stamp.isValid()) return value.toString();
      const QString date = stamp.date().toString(kDateForm);
      return stamp.time() == QTime(0, 0) ? date : date + u' ' + stamp.time().toString(kTimeForm);
    }
    // Auto was replaced by a concrete kind above, and KindOfValue never returns it, so this label
    // only completes the switch.
    case TFieldKind::Auto:
    case TFieldKind::Text:
      break;
  }
  return value.toString();
}

double FieldNumber(const QVariant& value, bool* ok) {
  bool converted = false;
  double number = 0;
  if (!IsNullValue(value)) {
    number = value.typeId() == QMetaType::QString ? value.toString().trimmed().toDouble(&converted)
                                                  : value.toDouble(&converted);
    // Text such as "nan" or "inf" converts successfully, and a single one would spoil every sum it
    // entered, so it is treated as no number.
    if (!converted || !std::isfinite(number)) {
      number = 0;
      converted = false;
    }
  }
  if (ok) *ok = converted;
  return number;
}

// The first match wins when names repeat. Blanks around the requested name are ignored, but the
// set's own names are compared as they are.
int TReportDataSet::FieldIndex(const QString& name) const {
  const QString wanted = name.trimmed();
  for (int i = 0; i < FieldCount(); ++i)
    if (Field(i).name.compare(wanted, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

// A missing field and a null value can look the same to the caller; HasField tells them apart.
QVariant TReportDataSet::FieldValue(const QString& name) const {
  const int index = FieldIndex(name);
  return index < 0 ? QVariant() : Value(index);
}

QVariant TReportDataSet::PeekFieldValue(const QString& name) const {
  const int index = FieldIndex(name);
  return index < 0 ? QVariant() : PeekValue(index);
}

QString TReportDataSet::FieldText(const QString& name) const {
  const int index = FieldIndex(name);
  return index < 0 ? QString() : FieldDisplayText(Value(index), Field(index).kind);
}

// Names are in index order, so a position in the list is also the index for Value and Field.
QStringList TReportDataSet::FieldNames() const {
  QStringList names;
  for (int i = 0; i < FieldCount(); ++i) names << Field(i).name;
  return names;
}
