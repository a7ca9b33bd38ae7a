#pragma once

#include <memory>

#include "platform/report/Report.h"

class QWidget;
class TTable;
class TCursorDataSet;

// TQrLogTable: the printout of "CommLog.DB" (portrait), one line per row of
// the table it is given: "Number", "Result", "Machine ID", "Store #",
// "Machine #", "Comm Type", "Start Time", "End Time", "Duration".
class TQrLogTable {
public:
  // The table must stay open while the printout lives.
  explicit TQrLogTable(TTable& table);
  ~TQrLogTable();

  TReport& Report() { return m_report; }
  TReportDocument Prepare() { return m_report.Prepare(); }
  // Shows the preview and returns when it is closed.
  void Preview(QWidget* parent = nullptr);

private:
  std::unique_ptr<TCursorDataSet> m_rows;
  TReport m_report;
};
