#pragma once

#include "platform/report/ReportDataSet.h"

class TTable;

// A table cursor as the rows of a report. The report walks the cursor itself
// (First and Next move it), so the cursor's range, filter and master link
// decide which rows print. A data set that is only read, never walked (the
// AllPolls row of a printout's heading), shows the cursor's current row.
class TCursorDataSet : public TReportDataSet {
public:
  // The cursor must outlive the data set.
  explicit TCursorDataSet(TTable& table);

  void First() override;
  void Next() override;
  bool Eof() const override;

  int FieldCount() const override;
  TReportField Field(int index) const override;
  int FieldIndex(const QString& name) const override;
  QVariant Value(int index) const override;
  bool IsLastRow() const override;
  // Looks one row ahead and comes back; the cursor ends where it was.
  QVariant PeekValue(int index) const override;

private:
  TTable& m_table;
};
