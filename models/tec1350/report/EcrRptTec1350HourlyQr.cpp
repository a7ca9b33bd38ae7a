/*
 * Prints one line per hour range with its amount and customer count, using fixed columns and a
 * ready-made zero test instead of a handler of its own.
 */
#include "models/tec1350/report/EcrRptTec1350HourlyQr.h"

#include "models/tec1350/report/EcrRptTec1350Qr.h"
#include "platform/report/Report.h"
#include "platform/report/ReportControls.h"

namespace {

// Each position is used for a heading and for its figures, which keeps the two aligned.
constexpr double kHourlyAmountEnd = 400;
constexpr double kHourlyCustomersEnd = 600;

}  // namespace

TQrEcrRptTec1350Hourly::TQrEcrRptTec1350Hourly(tEcrRpt* owner)
    : TQrEcrRptTec(owner, QStringLiteral("Hourly Report"), QStringLiteral("Reg No:")) {
  using namespace Tec1350Qr;
  AddColumnHeading(QStringLiteral("lblHourlyCode"), 16, QStringLiteral("Hourly Code"));
  AddHeading(*this, QStringLiteral("lblAmount"), kHourlyAmountEnd, QStringLiteral("Amount"));
  AddHeading(*this, QStringLiteral("lblCustomers"), kHourlyCustomersEnd, QStringLiteral("Customer Count"));
  TReportBand* detail = DetailBand1();
  detail->SetHeight(kLineHeight);
  detail->AddDataText(QStringLiteral("dbCode"), 16, 2, QStringLiteral("Code"));
  AddFigure(detail, QStringLiteral("dbAmt"), kHourlyAmountEnd, QStringLiteral("Amt"));
  AddFigure(detail, QStringLiteral("dbCustCnt"), kHourlyCustomersEnd, QStringLiteral("Cust Cnt"));
  // The test is given both figures, so a row's printing does not hang on the amount alone.
  detail->SetBeforePrint(ZeroTest({QStringLiteral("Amt"), QStringLiteral("Cust Cnt")}));
}
