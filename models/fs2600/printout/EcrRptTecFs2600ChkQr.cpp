/*
 * Lays out the check-track printouts on one detail band that serves two kinds of row. The
 * constructor puts the name controls and the amount on the same line, and the handler then reads
 * "Data Type" for the current row and enables only the controls that fit it. The variant without
 * sales adds a title and ends in the same handler method, so a change to the row choice reaches
 * both printouts.
 */
#include "models/fs2600/printout/EcrRptTecFs2600ChkQr.h"

#include "platform/report/Report.h"
#include "platform/report/ReportControls.h"
#include "tec/report/EcrRptTec.h"

TQrEcrRptTecFs2600ChkwithSales::TQrEcrRptTecFs2600ChkwithSales(tEcrRpt* owner, const QString& heading)
    : TQrEcrRptTecFs2600(owner, heading, QStringLiteral("Totalizer:"), QStringLiteral("Data Type")) {
  ColumnHeaderBand1()->SetHeight(27);
  AddColumnHeading(QStringLiteral("lblGSHeading"), 318, QStringLiteral("GS Amount"));
  TReportBand* line = DetailBand1();
  line->SetHeight(27);
  m_dbCode = line->AddDataText(QStringLiteral("dbCode"), 14, 2, QStringLiteral("Code"));
  m_dbUpper = AlignRight(line->AddDataText(QStringLiteral("dbUpper"), 0, 2, QStringLiteral("Upper Name")), 169);
  // The halves of the name meet where the first ends.
  m_dbLower = line->AddDataText(QStringLiteral("dbLower"), 169, 2, QStringLiteral("Lower Name"));
  m_dbGS = AlignRight(line->AddDataText(QStringLiteral("dbGS"), 0, 2, QStringLiteral("GS")), 390);
  line->SetBeforePrint(
      [this](TReportBand& band, bool& print) { QrEcrRptTecFs2600ChkwithSalesBeforePrint(band, print); });
}

// The number read may be missing, and an empty optional equals neither 0.0 nor 1.0, so such a row
// is hidden along with the other kinds. The controls are set both ways on every call because they
// keep their state from the row before.
void TQrEcrRptTecFs2600ChkwithSales::QrEcrRptTecFs2600ChkwithSalesBeforePrint(TReportBand&, bool& printBand) {
  const std::optional<double> kind = RowNumber(QStringLiteral("Data Type"));
  const bool name = kind == 0.0;
  const bool sales = kind == 1.0;
  m_dbCode->SetEnabled(name);
  m_dbUpper->SetEnabled(name);
  m_dbLower->SetEnabled(name);
  m_dbGS->SetEnabled(sales);
  // LinePrints is asked about sales rows only; a name row has no amount that should decide over
  // it.
  printBand = name || (sales && LinePrints({QStringLiteral("GS")}));
}

TQrEcrRptTecFs2600ChkwoSales::TQrEcrRptTecFs2600ChkwoSales(tEcrRpt* owner)
    : TQrEcrRptTecFs2600ChkwithSales(owner, QStringLiteral("Check Track without Sales")) {
  DetailBand1()->SetBeforePrint([this](TReportBand& band, bool& print) { DetailBand1BeforePrint(band, print); });
}

void RegisterTecFs2600ChkPrintouts() {
  RegisterTecRptPrintoutOf<TQrEcrRptTecFs2600ChkwithSales>(QStringLiteral("TQrEcrRptTecFs2600ChkwithSales"));
  RegisterTecRptPrintoutOf<TQrEcrRptTecFs2600ChkwoSales>(QStringLiteral("TQrEcrRptTecFs2600ChkwoSales"));
}
