#pragma once

#include <QList>
#include <QVariantList>
#include <memory>

#include "platform/report/ReportDataSet.h"

// Rows held in memory: the data of tests and of printed lists.
class TMemoryDataSet : public TReportDataSet {
public:
  // Field names must differ without regard to case; EReportError otherwise.
  explicit TMemoryDataSet(QList<TReportField> fields);
  // One text field, one row per entry.
  static std::unique_ptr<TMemoryDataSet> FromList(const QString& fieldName, const QStringList& entries);

  // Adds a row at the end; it must hold one value per field (EReportError
  // otherwise, and nothing is added). A null QVariant is a null field.
  void AppendRow(const QVariantList& values);
  void Clear();
  int RowCount() const { return int(m_rows.size()); }
  // Index of the current row; RowCount() at Eof.
  int RecNo() const { return m_current; }

  void First() override { m_current = 0; }
  void Next() override;
  bool Eof() const override { return m_current >= RowCount(); }
  int FieldCount() const override { return int(m_fields.size()); }
  TReportField Field(int index) const override;
  QVariant Value(int index) const override { return CellAt(m_current, index); }
  bool IsLastRow() const override { return m_current + 1 >= RowCount(); }
  QVariant PeekValue(int index) const override { return CellAt(m_current + 1, index); }

private:
  QVariant CellAt(int row, int field) const;

  QList<TReportField> m_fields;
  QList<QVariantList> m_rows;
  int m_current = 0;
};
