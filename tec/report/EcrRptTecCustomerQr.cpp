/*
 * Lays out the customer report with code, looked-up name and gross sales on each line. The
 * constructor builds the bands, and DetailBand1BeforePrint then picks the rows to print and sets
 * the name label for each of them.
 */
#include "tec/report/EcrRptTecCustomerQr.h"

#include "platform/report/Report.h"
#include "platform/report/ReportControls.h"
#include "tec/report/EcrRptTec.h"

namespace {

constexpr double kAmountColumn = 420;
constexpr double kValueWidth = 100;

}  // namespace

TQrEcrRptTecCustomer::TQrEcrRptTecCustomer(tEcrRpt* owner)
    : TQrEcrRptTec(owner, QStringLiteral("Customer Report"), QStringLiteral("Reg. No:")) {
  AddColumnHeading(QStringLiteral("lblCustomer"), 16, QStringLiteral("Customer"));
  AddColumnHeading(QStringLiteral("lblGSAmount"), kAmountColumn, QStringLiteral("GS Amount"), kValueWidth);
  TReportBand* detail = DetailBand1();
  detail->AddDataText(QStringLiteral("dbCode"), 16, 2, QStringLiteral("Code"));
  m_lblName = detail->AddLabel(QStringLiteral("lblName"), 160, 2, QString());
  GiveRoom(m_lblName, kAmountColumn + kValueWidth - kLongestAmount);
  RightAligned(detail->AddDataText(QStringLiteral("dbGSAmt"), kAmountColumn, 2, QStringLiteral("GS Amt")), kValueWidth);
  detail->SetBeforePrint([this](TReportBand& band, bool& printBand) { DetailBand1BeforePrint(band, printBand); });
}

// A row with no Data Type does not equal 1 and hides too. The early return spares hidden rows the
// name lookup.
void TQrEcrRptTecCustomer::DetailBand1BeforePrint(TReportBand&, bool& printBand) {
  // The sales rows (kind 1) are the customers'; the others hold nothing to show.
  printBand = RowNumber(QStringLiteral("Data Type")) == 1 && LinePrints({QStringLiteral("GS Amt")});
  if (!printBand) return;
  // Customer codes run to twelve digits.
  const std::optional<double> code = RowNumber(QStringLiteral("Code"));
  // A double holds whole numbers exactly up to 2^53, about 9.0e15, so twelve digits lose nothing.
  // A row without a code still prints, under the name Undefined.
  m_lblName->SetCaption(code ? LookupName({*code}, QStringLiteral("Name")) : QStringLiteral("Undefined"));
}

void RegisterTecCustomerPrintout() {
  RegisterTecRptPrintoutOf<TQrEcrRptTecCustomer>(QStringLiteral("TQrEcrRptTecCustomer"));
}
