#pragma once

#include <memory>

#include "tec/report/EcrRptTecQr.h"

class TReportDataText;
class TReportLabel;
class TTable;

// The department printout: a line per department total (rows of "Data
// Type" "1") and per group total ("2"), the first code of each section
// under its heading "Department" or "Group" even when Zero Skip would hide
// it. Department names come from the model's department program (tblDesc),
// group names from its group program (tblDesc2); the third section's and
// the marker rows never print.
class TQrEcrRptTec1350Dept : public TQrEcrRptTec {
public:
  explicit TQrEcrRptTec1350Dept(tEcrRpt* owner = nullptr);
  ~TQrEcrRptTec1350Dept() override;

  void DetailBand1BeforePrint(TReportBand& band, bool& printBand);

  // The group program the report's Present opens.
  std::unique_ptr<TTable>& tblDesc2() { return m_tblDesc2; }

protected:
  std::vector<TDatabase*> RunDatabases() override;

private:
  // The name of the row's code in the group program, or "Undefined".
  QString GroupName(const QVariant& code);

  TReportLabel* m_lblType = nullptr;
  TReportLabel* m_lblName = nullptr;
  TReportDataText* m_lblGSCount = nullptr;
  std::unique_ptr<TTable> m_tblDesc2;
};
