#pragma once

#include <QStringList>
#include <memory>

#include "platform/report/Report.h"

class QWidget;
class tMachine;

// TQrMachine: the machine listing, landscape on Letter, one line per machine
// of the machine list that owns it.
class TQrMachine {
public:
  // MachineIds: the ids of the owning list, in its order.
  explicit TQrMachine(const QStringList& machineIds);
  ~TQrMachine();

  TReport& Report() { return m_report; }
  TReportDocument Prepare() { return m_report.Prepare(); }
  // Shows the preview and returns when it is closed; nothing when no machine is listed.
  void Preview(QWidget* parent = nullptr);

private:
  void FillDetail(const tMachine& machine);

  QStringList m_ids;
  int m_next = 0;
  TReport m_report;
};
