/*
 * Keeps a table in memory and walks it with one index, m_current, which First, Next and Eof share.
 * The fields are checked once when the set is built, and each row is checked against their number
 * as it is appended. Reads of the current row and of the look-ahead row both end in CellAt, which
 * holds the bounds check.
 */
#include "platform/report/MemoryDataSet.h"

#include "platform/report/ReportError.h"

TMemoryDataSet::TMemoryDataSet(QList<TReportField> fields) : m_fields(std::move(fields)) {
  for (int i = 0; i < m_fields.size(); ++i) {
    if (m_fields[i].name.trimmed().isEmpty()) throw EReportError(QStringLiteral("A data field needs a name"));
    for (int j = 0; j < i; ++j)
      if (m_fields[j].name.compare(m_fields[i].name, Qt::CaseInsensitive) == 0)
        throw EReportError(QStringLiteral("Duplicate data field name \"%1\"").arg(m_fields[i].name));
  }
}

std::unique_ptr<TMemoryDataSet> TMemoryDataSet::FromList(const QString& fieldName, const QStringList& entries) {
  auto set = std::make_unique<TMemoryDataSet>(QList<TReportField>{{fieldName, TFieldKind::Text}});
  for (const QString& entry : entries) set->AppendRow({entry});
  return set;
}

void TMemoryDataSet::AppendRow(const QVariantList& values) {
  if (values.size() != m_fields.size())
    throw EReportError(QStringLiteral("A data row needs %1 values, not %2").arg(m_fields.size()).arg(values.size()));
  m_rows.append(values);
}

void TMemoryDataSet::Clear() {
  m_rows.clear();
  m_current = 0;
}

void TMemoryDataSet::Next() {
  // Stops at RowCount(): with 2 rows the index runs 0, 1, 2 and stays there, so a row appended at
  // Eof becomes the current one.
  if (m_current < RowCount()) ++m_current;
}

TReportField TMemoryDataSet::Field(int index) const {
  return index >= 0 && index < m_fields.size() ? m_fields[index] : TReportField{};
}

QVariant TMemoryDataSet::CellAt(int row, int field) const {
  // At Eof, or when looking ahead from the last row, this yields an invalid QVariant instead of an
  // error.
  if (row < 0 || row >= RowCount() || field < 0 || field >= m_fields.size()) return {};
  return m_rows[row][field];
}
