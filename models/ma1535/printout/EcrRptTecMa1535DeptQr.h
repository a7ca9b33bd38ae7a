#pragma once

#include "models/ma1535/printout/EcrRptTecMa1535Qr.h"

class TReportLabel;

// The department printout: a line a department with its total, quantity,
// sales entries and group, and a grand total of every department of the
// poll, those Zero Skip hides too. A department with a group prints under
// Zero Skip even without sales.
class TQrEcrRptTecMa1535Dept : public TQrEcrRptTecMa1535 {
public:
  explicit TQrEcrRptTecMa1535Dept(tEcrRpt* owner = nullptr);

private:
  TReportLabel* m_lblGrandTotal = nullptr;
  double m_grandTotal = 0;
};
