#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>

#include "platform/db/TableDef.h"

// What a field reads from and writes to: the current row of a cursor or of a query result.
class TFieldOwner {
public:
  virtual const QVariant& StoredValue(int index) const = 0;
  // Takes a value already in its stored form; EDbInvalidState when the owner is not editing.
  virtual void SetStoredValue(int index, QVariant stored) = 0;
  virtual const QString& OwnerName() const = 0;

protected:
  ~TFieldOwner() = default;
};

// One column of the current row. A field belongs to its cursor or query and reads the row the
// cursor stands on; its setters work while the cursor is in Insert, Append or Edit state.
// Null is a value of its own: AsString of null is empty text, AsInteger 0, and IsNull tells.
class TField {
public:
  TField(TFieldOwner& owner, int index, TFieldDef def, bool isKey)
      : m_owner(owner), m_index(index), m_def(std::move(def)), m_isKey(isKey) {}
  TField(const TField&) = delete;
  TField& operator=(const TField&) = delete;

  const QString& FieldName() const { return m_def.name; }
  TFieldType DataType() const { return m_def.type; }
  int Size() const { return m_def.size; }
  bool Required() const { return m_def.required; }
  // Whether the field is part of the table's primary key.
  bool IsKey() const { return m_isKey; }
  int Index() const { return m_index; }
  const TFieldDef& Def() const { return m_def; }

  bool IsNull() const { return !StoredValue().isValid(); }
  const QVariant& StoredValue() const { return m_owner.StoredValue(m_index); }

  QString AsString() const;
  qint32 AsInteger() const;  // EDbConversionError beyond 32 bits
  qint64 AsLargeInt() const;
  double AsFloat() const;
  double AsCurrency() const { return AsFloat(); }
  bool AsBoolean() const;
  QDate AsDate() const;
  QTime AsTime() const;
  QDateTime AsDateTime() const;
  QByteArray AsBytes() const;
  // The value in the Qt type of the field's type; an invalid QVariant for null.
  QVariant Value() const;

  // An empty text sets a field of any type but Alpha and Memo to null.
  void SetAsString(const QString& value);
  void SetAsInteger(qint64 value);
  void SetAsFloat(double value);
  void SetAsCurrency(double value) { SetAsFloat(value); }
  void SetAsBoolean(bool value);
  void SetAsDate(QDate value);
  void SetAsTime(QTime value);
  void SetAsDateTime(const QDateTime& value);
  void SetAsBytes(const QByteArray& value);
  // Any of the value types above; an invalid QVariant sets null.
  void SetValue(const QVariant& value);
  void Clear();

private:
  TFieldOwner& m_owner;
  int m_index;
  TFieldDef m_def;
  bool m_isKey;
};
