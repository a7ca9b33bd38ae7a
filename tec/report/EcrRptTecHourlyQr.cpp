/*
 * Lays out the hourly printout as headings over one detail band bound to the fields of
 * tEcrRptTecHourly's table, and registers the class under the name that report's GetQrClass asks
 * for.
 */
#include "tec/report/EcrRptTecHourlyQr.h"

#include "platform/report/Report.h"
#include "platform/report/ReportControls.h"
#include "tec/report/EcrRptTec.h"

namespace {

// Heading and data text of a column share one constant, so moving a column here moves both.
constexpr double kAmountColumn = 200;
constexpr double kItemColumn = 340;
constexpr double kCountColumn = 480;

}  // namespace

TQrEcrRptTecHourly::TQrEcrRptTecHourly(tEcrRpt* owner)
    : TQrEcrRptTec(owner, QStringLiteral("Hourly Report"), QStringLiteral("Reg. No:")) {
  // The hour's column has no heading.
  AddColumnHeading(QStringLiteral("lblGSAmount"), kAmountColumn, QStringLiteral("GS Amount"));
  AddColumnHeading(QStringLiteral("lblGSItem"), kItemColumn, QStringLiteral("GS Item"));
  AddColumnHeading(QStringLiteral("lblGSCounter"), kCountColumn, QStringLiteral("GS Counter"));
  TReportBand* detail = DetailBand1();
  // The field names must be spelled as in the report's GetTableDef: GS Amt, not the heading's GS
  // Amount.
  detail->AddDataText(QStringLiteral("dbCode"), 16, 2, QStringLiteral("Code"));
  detail->AddDataText(QStringLiteral("dbGSAmt"), kAmountColumn, 2, QStringLiteral("GS Amt"));
  detail->AddDataText(QStringLiteral("dbGSItem"), kItemColumn, 2, QStringLiteral("GS Item"));
  detail->AddDataText(QStringLiteral("dbGSCtr"), kCountColumn, 2, QStringLiteral("GS Ctr"));
  // Only the items are tested: an hour with sales but no items hides under Zero Skip.
  detail->SetBeforePrint(ZeroTest({QStringLiteral("GS Item")}));
}

void RegisterTecHourlyPrintout() {
  RegisterTecRptPrintoutOf<TQrEcrRptTecHourly>(QStringLiteral("TQrEcrRptTecHourly"));
}
