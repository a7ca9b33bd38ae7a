/*
 * Gives typed access to one column of its owner's current row. Getters fetch the stored value from
 * the owner and have DbValue read it by field type; setters convert to the stored form first and
 * then hand the result to the owner. The field keeps no value itself, so what it reads changes as
 * the owner moves to another row. Whether a write is allowed is the owner's decision.
 */
#include "platform/db/Field.h"

#include <cmath>
#include <limits>

#include "platform/db/DbErrors.h"
#include "platform/db/DbValue.h"

// Takes no field or table name, unlike most other getters, because the text reading cannot fail.
QString TField::AsString() const {
  return DbValue::AsString(m_def.type, StoredValue());
}

// Read as 64 bits first and then checked, so that 3000000000 raises an error instead of turning
// negative.
qint32 TField::AsInteger() const {
  const qint64 n = AsLargeInt();
  if (n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max())
    throw EDbConversionError(QStringLiteral("%1 in field \"%2\" of table \"%3\" is too large for a 32-bit integer.")
                                 .arg(n)
                                 .arg(m_def.name, m_owner.OwnerName()));
  return qint32(n);
}

qint64 TField::AsLargeInt() const {
  return DbValue::AsLargeInt(m_def.type, StoredValue(), m_def.name, m_owner.OwnerName());
}

double TField::AsFloat() const {
  return DbValue::AsFloat(m_def.type, StoredValue(), m_def.name, m_owner.OwnerName());
}

bool TField::AsBoolean() const {
  return DbValue::AsBoolean(m_def.type, StoredValue(), m_def.name, m_owner.OwnerName());
}

QDate TField::AsDate() const {
  return DbValue::AsDate(m_def.type, StoredValue(), m_def.name, m_owner.OwnerName());
}

QTime TField::AsTime() const {
  return DbValue::AsTime(m_def.type, StoredValue(), m_def.name, m_owner.OwnerName());
}

QDateTime TField::AsDateTime() const {
  return DbValue::AsDateTime(m_def.type, StoredValue(), m_def.name, m_owner.OwnerName());
}

QByteArray TField::AsBytes() const {
  return DbValue::AsBytes(m_def.type, StoredValue());
}

QVariant TField::Value() const {
  return DbValue::AsVariant(m_def.type, StoredValue(), m_def.name, m_owner.OwnerName());
}

void TField::SetValue(const QVariant& value) {
  // The conversion runs before the owner is called: a value that does not fit raises and leaves
  // the row as it was.
  m_owner.SetStoredValue(m_index, DbValue::ToStorage(m_def.type, value, m_def.name, m_owner.OwnerName()));
}

void TField::SetAsString(const QString& value) {
  // Text fields take the text as it is, so empty text stays empty text and does not become null.
  // For other types it is parsed: "12" becomes the number 12 in a Number field.
  if (m_def.type == TFieldType::Alpha || m_def.type == TFieldType::Memo)
    m_owner.SetStoredValue(m_index, value);
  else
    SetValue(value);
}

// A report read sets a few numbers on every row of thousands: the common
// cases are stored as the general conversion would store them, without it.
void TField::SetAsInteger(qint64 value) {
  switch (m_def.type) {
    case TFieldType::Long:
    case TFieldType::AutoInc:
      // A value out of range leaves the switch and reaches SetValue, whose conversion raises the
      // range error. The shortcut must keep the same limits and the same qlonglong type as
      // DbValue::ToStorage.
      if (value >= std::numeric_limits<qint32>::min() && value <= std::numeric_limits<qint32>::max())
        return m_owner.SetStoredValue(m_index, QVariant::fromValue<qlonglong>(value));
      break;
    case TFieldType::Short:
      if (value >= -32768 && value <= 32767) return m_owner.SetStoredValue(m_index, QVariant::fromValue<qlonglong>(value));
      break;
    case TFieldType::Number:
    case TFieldType::Money:
      return m_owner.SetStoredValue(m_index, QVariant(static_cast<double>(value)));
    default:
      break;
  }
  SetValue(QVariant::fromValue<qlonglong>(value));
}
void TField::SetAsFloat(double value) {
  // NaN and infinity miss the shortcut, and the general conversion then refuses them.
  if ((m_def.type == TFieldType::Number || m_def.type == TFieldType::Money) && std::isfinite(value))
    return m_owner.SetStoredValue(m_index, QVariant(value));
  SetValue(value);
}
void TField::SetAsBoolean(bool value) {
  SetValue(value);
}
void TField::SetAsDate(QDate value) {
  // An invalid date means "no date" and clears the field, instead of being refused by the
  // conversion.
  SetValue(value.isValid() ? QVariant(value) : QVariant());
}
void TField::SetAsTime(QTime value) {
  SetValue(value.isValid() ? QVariant(value) : QVariant());
}
void TField::SetAsDateTime(const QDateTime& value) {
  SetValue(value.isValid() ? QVariant(value) : QVariant());
}
void TField::SetAsBytes(const QByteArray& value) {
  SetValue(value);
}
void TField::Clear() {
  // An invalid QVariant is the stored form of null and is what IsNull tests for.
  m_owner.SetStoredValue(m_index, QVariant());
}
