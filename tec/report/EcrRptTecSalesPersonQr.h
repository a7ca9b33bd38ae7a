#pragma once

#include "tec/report/EcrRptTecQr.h"

class TReportLabel;

// The salesperson printout: per salesperson a line with code and name, then
// its GS, NS, NS with tax and RTN lines, each from a row of its own kind; the
// register's row (kind 4) prints nothing.
class TQrEcrRptTecSalesperson : public TQrEcrRptTec {
public:
  explicit TQrEcrRptTecSalesperson(tEcrRpt* owner = nullptr);

  void DetailBand1BeforePrint(TReportBand& band, bool& printBand);

  TReportLabel* lblName() const { return m_lblName; }

private:
  TReportLabel* m_lblName = nullptr;
};

void RegisterTecSalesPersonPrintout();
