#pragma once

#include "tec/report/EcrRptTecQr.h"

class TReportLabel;

// The credit card printout: one line per card company with its name, gross
// sales and count, and their total.
class TQrEcrRptTecCrdtCard : public TQrEcrRptTec {
public:
  explicit TQrEcrRptTecCrdtCard(tEcrRpt* owner = nullptr);

  void DetailBand1BeforePrint(TReportBand& band, bool& printBand);

  TReportLabel* lblName() const { return m_lblName; }

private:
  TReportLabel* m_lblName = nullptr;
};

void RegisterTecCrdtCardPrintout();
