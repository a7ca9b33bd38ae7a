/*
 * Prints hourly rows through three labels that the detail band's handler fills anew for each row.
 * PeriodText turns the row's number into a span of clock time and AmountText formats the money;
 * both are static and depend on their argument alone.
 */
#include "models/ma1535/printout/EcrRptTecMa1535HourlyQR.h"

#include <cmath>

#include "platform/report/FormatFloat.h"
#include "platform/report/Report.h"
#include "platform/report/ReportControls.h"
#include "platform/report/ReportDataSet.h"

TQrEcrRptTecMa1535Hourly::TQrEcrRptTecMa1535Hourly(tEcrRpt* owner)
    : TQrEcrRptTecMa1535(owner, QStringLiteral("Hourly Report"), kArea) {
  AddColumnHeading(QStringLiteral("lblTimePeriod"), 72, QStringLiteral("Time Period"));
  AddColumnHeading(QStringLiteral("lblSalesCount"), 262, QStringLiteral("Sales Count"), 120);
  AddColumnHeading(QStringLiteral("lblSalesAmount"), 480, QStringLiteral("Sales Amount"), 150);
  TReportBand* detail = DetailBand1();
  m_lblPeriod = detail->AddLabel(QStringLiteral("lblPeriod"), 72, 2, QString());
  m_lblCount = RightAligned(detail->AddLabel(QStringLiteral("lblCount"), 262, 2, QString()), 120);
  m_lblAmount = RightAligned(detail->AddLabel(QStringLiteral("lblAmount"), 480, 2, QString()), 150);
  detail->SetBeforePrint([this](TReportBand&, bool& printBand) {
    const TReportDataSet* row = Report().DataSet();
    m_lblPeriod->SetCaption(PeriodText(row->FieldValue(QStringLiteral("Hourly Id"))));
    m_lblCount->SetCaption(row->FieldText(QStringLiteral("Count")));
    m_lblAmount->SetCaption(AmountText(RowValue(QStringLiteral("Total"))));
    // The labels are filled before this decision, so a line that does print cannot show the row
    // before it.
    printBand = LinePrints({QStringLiteral("Count"), QStringLiteral("Total")});
  });
}

QString TQrEcrRptTecMa1535Hourly::PeriodText(const QVariant& hourlyId) {
  bool ok = false;
  // For a null id the conversion is skipped and ok stays false, so the check below returns an
  // empty text.
  const double id = IsNullValue(hourlyId) ? 0 : FieldNumber(hourlyId, &ok);
  // Ids count from 1 while hours count from 0: 1 gives "00:00 - 00:59" and 14 gives "13:00 -
  // 13:59". A fraction such as 13.5 is refused, not cut down to an hour.
  if (!ok || id < 1 || id > 24 || id != std::floor(id)) return {};
  const QString hour = QStringLiteral("%1").arg(static_cast<int>(id) - 1, 2, 10, QLatin1Char('0'));
  return hour + QStringLiteral(":00 - ") + hour + QStringLiteral(":59");
}

QString TQrEcrRptTecMa1535Hourly::AmountText(double total) {
  // A currency value keeps four decimals.
  const double currency = std::round(total * 10000) / 10000;
  // A negative hour (returns over sales) carries its sign before the "$",
  // where a spreadsheet reads the amount as a number.
  const QString digits = FloatToStrF(std::fabs(currency), TFloatFormat::ffGeneral, 15, 0);
  // The sign is taken after rounding, so -0.00001 shows as "$0" and not as "-$0".
  return (currency < 0 ? QStringLiteral("-$") : QStringLiteral("$")) + digits;
}
