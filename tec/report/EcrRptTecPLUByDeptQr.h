#pragma once

#include <cstdint>

#include "tec/report/EcrRptTecPLUQr.h"

// The PLU by department printout: the PLU lines grouped by department (the
// rows arrive in department order), each department with its subtotals, and
// a total of the printed lines.
class TQrEcrRptTecPLUByDept : public TQrEcrRptTecPLU {
public:
  explicit TQrEcrRptTecPLUByDept(tEcrRpt* owner = nullptr);

  void qrDeptGroupBeforePrint(TReportBand& band, bool& printBand);
  void DetailBand1BeforePrint(TReportBand& band, bool& printBand);
  void qrDeptFooterBeforePrint(TReportBand& band, bool& printBand);

private:
  TReportLabel* m_qlblSubQty = nullptr;
  TReportLabel* m_qlblSubAmt = nullptr;
  // The department's amount and items so far, in ten-thousandths: summed
  // exactly however many lines the department has.
  int64_t m_subAmount = 0;
  int64_t m_subItems = 0;
};

void RegisterTecPLUByDeptPrintouts();
