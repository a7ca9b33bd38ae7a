#pragma once

#include "models/fs2600/printout/EcrRptTecFs2600Qr.h"

// The Fs2600 check-track printouts: a name row shows the check's code and
// its name, whose two halves meet in the middle; a sales row shows its
// amount alone. The reset counter rows of the report with sales do not
// print. Zero Skip leaves out a sales row of no amount; a name always prints.
class TQrEcrRptTecFs2600ChkwithSales : public TQrEcrRptTecFs2600 {
public:
  explicit TQrEcrRptTecFs2600ChkwithSales(tEcrRpt* owner = nullptr,
                                          const QString& heading = QStringLiteral("Check Track with Sales"));

  void QrEcrRptTecFs2600ChkwithSalesBeforePrint(TReportBand& band, bool& printBand);

private:
  TReportDataText* m_dbCode = nullptr;
  TReportDataText* m_dbUpper = nullptr;
  TReportDataText* m_dbLower = nullptr;
  TReportDataText* m_dbGS = nullptr;
};

// The check-track printout without sales: the same lines under its own title.
class TQrEcrRptTecFs2600ChkwoSales : public TQrEcrRptTecFs2600ChkwithSales {
public:
  explicit TQrEcrRptTecFs2600ChkwoSales(tEcrRpt* owner = nullptr);

  void DetailBand1BeforePrint(TReportBand& band, bool& printBand) {
    QrEcrRptTecFs2600ChkwithSalesBeforePrint(band, printBand);
  }
};

void RegisterTecFs2600ChkPrintouts();
