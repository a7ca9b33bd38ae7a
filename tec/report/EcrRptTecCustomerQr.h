#pragma once

#include "tec/report/EcrRptTecQr.h"

class TReportLabel;

// The customer printout: one line per customer with its name and gross sales.
class TQrEcrRptTecCustomer : public TQrEcrRptTec {
public:
  explicit TQrEcrRptTecCustomer(tEcrRpt* owner = nullptr);

  void DetailBand1BeforePrint(TReportBand& band, bool& printBand);

  TReportLabel* lblName() const { return m_lblName; }

private:
  TReportLabel* m_lblName = nullptr;
};

void RegisterTecCustomerPrintout();
