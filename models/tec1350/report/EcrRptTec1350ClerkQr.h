#pragma once

#include "tec/report/EcrRptTecFinancQr.h"

// The clerk printout: per clerk row a line list of its totals, the first
// line with the clerk's code and name from the model's clerk program
// (tblDesc, "Undefined" for a code it does not hold), looked up for every
// row, printed or not.
class TQrEcrRptTec1350Clerk : public TQrEcrRptTecFinancLines {
public:
  explicit TQrEcrRptTec1350Clerk(tEcrRpt* owner = nullptr);

  TReportLabel* lblName() const { return m_lblName; }

private:
  TReportLabel* m_lblName = nullptr;
};
