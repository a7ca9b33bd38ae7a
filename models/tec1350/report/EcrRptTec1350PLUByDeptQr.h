#pragma once

#include <cstdint>

#include "models/tec1350/report/EcrRptTec1350PLUQr.h"

// The PLU printout by department: the PLU lines grouped by their "Link
// Dept", whatever order the register sent them in, each department closed
// by the quantity and amount of its printed lines. The subtotals belong to
// the printout and to one run of it: every run and every department starts
// them from nothing.
class TQrEcrRptTec1350PLUByDept : public TQrEcrRptTec1350PLU {
public:
  explicit TQrEcrRptTec1350PLUByDept(tEcrRpt* owner = nullptr);

  void QRGroup1BeforePrint(TReportBand& band, bool& printBand);
  void DetailBand1BeforePrint(TReportBand& band, bool& printBand);
  void qrDeptFooterBeforePrint(TReportBand& band, bool& printBand);

  TReportLabel* qlblSubQty() const { return m_qlblSubQty; }
  TReportLabel* qlblSubAmt() const { return m_qlblSubAmt; }

private:
  void ClearSubtotals();

  TReportLabel* m_qlblSubQty = nullptr;
  TReportLabel* m_qlblSubAmt = nullptr;
  // In ten-thousandths, so that any number of lines sums exactly.
  int64_t m_subQty = 0;
  int64_t m_subAmt = 0;
};
