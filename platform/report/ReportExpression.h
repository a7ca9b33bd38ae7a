#pragma once

#include <QString>
#include <QVariant>
#include <limits>

#include "platform/report/ReportDataSet.h"

class TReport;

// The expressions of report controls and group bands:
//   a field           Department   TheTable.GS Amt   (data set name, a full stop, the field)
//   a literal         'Totals'   "Totals"   12.5
//   an aggregate      SUM(field)  COUNT  COUNT(field)  MIN(field)  MAX(field)  AVERAGE(field)
// Names of functions, data sets and fields are matched without regard to
// case; a field that is not in its data set reads as null. An aggregate
// accumulates the current row each time its master band prints; null values
// are left out of it (SUM adds nothing for them, COUNT(field) does not count
// them, plain COUNT counts every row).
class TReportExpression {
public:
  enum class TFunction { None, Sum, Count, Min, Max, Average };

  TReportExpression() = default;
  // EReportError with the text and the reason when text is not an expression.
  static TReportExpression Parse(const QString& text, const TReport& report);

  const QString& Text() const { return m_text; }
  TFunction Function() const { return m_function; }
  bool IsAggregate() const { return m_function != TFunction::None; }

  // A field of the current row, the literal, or the aggregate so far.
  QVariant Value() const;
  // Look-ahead: the field in the row after the current one (null when there
  // is none or the rows come from a callback); literals and aggregates as Value().
  QVariant NextValue() const;
  // The kind the value displays as: the field's kind; Float for sums,
  // minimums, maximums and averages; Integer for counts.
  TFieldKind Kind() const;

  void Accumulate();
  void Reset();

private:
  QVariant FieldAt(bool next) const;

  QString m_text;
  TFunction m_function = TFunction::None;
  bool m_hasArgument = false;
  bool m_isLiteral = false;
  QVariant m_literal;
  const TReportDataSet* m_dataSet = nullptr;
  int m_field = -1;

  double m_sum = 0;
  int m_count = 0;
  double m_min = std::numeric_limits<double>::infinity();
  double m_max = -std::numeric_limits<double>::infinity();
};
