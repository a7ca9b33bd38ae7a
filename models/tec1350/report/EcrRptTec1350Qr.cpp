/*
 * Holds the layout helpers the TEC 1350 printouts share and registers the printout classes under
 * their names. The helpers take the right end of a column and work back to its left edge, so a
 * heading and a figure given the same end line up.
 */
#include "models/tec1350/report/EcrRptTec1350Qr.h"

#include "models/tec1350/report/EcrRptTec1350ClerkQr.h"
#include "models/tec1350/report/EcrRptTec1350DeptQr.h"
#include "models/tec1350/report/EcrRptTec1350FinancialQr.h"
#include "models/tec1350/report/EcrRptTec1350HourlyQr.h"
#include "models/tec1350/report/EcrRptTec1350MediaQr.h"
#include "models/tec1350/report/EcrRptTec1350PLUByDeptQr.h"
#include "models/tec1350/report/EcrRptTec1350PLUQr.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ReportControls.h"

namespace Tec1350Qr {

// Counts, amounts and items right-aligned, 1/96 inch from the band's left.
const TFinancColumns kColumns = {300, 480, 660, 300, 480, 660, true, kLineHeight};

// With endAt 480 the control starts at 480 - 120 = 360 and is 120 wide, so right-aligned text ends
// at 480.
TReportDataText* AddFigure(TReportBand* band, const QString& name, double endAt, const QString& field) {
  return TQrEcrRptTec::RightAligned(band->AddDataText(name, endAt - kFigureWidth, 2, field), kFigureWidth);
}

void AddHeading(TQrEcrRptTec& qr, const QString& name, double endAt, const QString& caption) {
  qr.AddColumnHeading(name, endAt - kFigureWidth, caption, kFigureWidth);
}

}  // namespace Tec1350Qr

// Each string repeats its class name letter for letter, and the two must be changed together.
void RegisterTec1350Printouts() {
  RegisterTecRptPrintoutOf<TQrEcrRptTec1350Media>(QStringLiteral("TQrEcrRptTec1350Media"));
  RegisterTecRptPrintoutOf<TQrEcrRptTec1350Clerk>(QStringLiteral("TQrEcrRptTec1350Clerk"));
  RegisterTecRptPrintoutOf<TQrEcrRptTec1350Financial>(QStringLiteral("TQrEcrRptTec1350Financial"));
  RegisterTecRptPrintoutOf<TQrEcrRptTec1350Dept>(QStringLiteral("TQrEcrRptTec1350Dept"));
  RegisterTecRptPrintoutOf<TQrEcrRptTec1350PLU>(QStringLiteral("TQrEcrRptTec1350PLU"));
  RegisterTecRptPrintoutOf<TQrEcrRptTec1350PLUByDept>(QStringLiteral("TQrEcrRptTec1350PLUByDept"));
  RegisterTecRptPrintoutOf<TQrEcrRptTec1350Hourly>(QStringLiteral("TQrEcrRptTec1350Hourly"));
}
