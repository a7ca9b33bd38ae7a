#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// What the report engine needs of the rows it prints: a forward walk, field
// values by name without regard to case, and a look at the row after the
// current one. The table engine's cursor is adapted to it; TMemoryDataSet
// holds rows of its own for tests and for lists.

// The kind of a field decides its default display text. Auto takes the kind
// from the value itself.
enum class TFieldKind { Auto, Text, Integer, Float, Currency, Boolean, Date, Time, DateTime };

struct TReportField {
  QString name;
  TFieldKind kind = TFieldKind::Auto;
};

// True for a value that stands for "no value": an invalid QVariant or a typed null.
bool IsNullValue(const QVariant& value);

// The data layer's default display text of a value: empty for null; money in
// the currency form ("$1,234.50", "($5.00)"); floating-point numbers in the
// general form; whole numbers plainly; "True"/"False"; dates as 3/7/2024,
// times as 1:05:00 PM, date-times as both (the time left out at midnight).
QString FieldDisplayText(const QVariant& value, TFieldKind kind);

// The value as a number for sums and zero tests: null and text that is not a
// number give 0 and set *ok to false when ok is given.
double FieldNumber(const QVariant& value, bool* ok = nullptr);

class TReportDataSet {
public:
  virtual ~TReportDataSet() = default;

  virtual void First() = 0;
  virtual void Next() = 0;
  // True once Next has moved past the last row, and at once for an empty set.
  virtual bool Eof() const = 0;

  virtual int FieldCount() const = 0;
  virtual TReportField Field(int index) const = 0;
  // Index of the field named name, compared without regard to case; -1 when
  // there is none.
  virtual int FieldIndex(const QString& name) const;

  // Value of a field of the current row; null at Eof.
  virtual QVariant Value(int index) const = 0;
  // True on the last row (and at Eof): there is no row after the current one.
  virtual bool IsLastRow() const = 0;
  // Value of a field of the row after the current one; null when there is none.
  virtual QVariant PeekValue(int index) const = 0;

  // By name; a field that is not in the set reads as null.
  bool HasField(const QString& name) const { return FieldIndex(name) >= 0; }
  QVariant FieldValue(const QString& name) const;
  QVariant PeekFieldValue(const QString& name) const;
  QString FieldText(const QString& name) const;
  QStringList FieldNames() const;
};
