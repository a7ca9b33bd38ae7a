#pragma once

#include "models/ma1535/printout/EcrRptTecMa1535Qr.h"

class TReportLabel;

// The hourly printout: a line an hour of the day ("00:00 - 00:59" to
// "23:00 - 23:59"), with its sales count and amount.
class TQrEcrRptTecMa1535Hourly : public TQrEcrRptTecMa1535 {
public:
  explicit TQrEcrRptTecMa1535Hourly(tEcrRpt* owner = nullptr);

  // The time period of an hourly line by its "Hourly Id"; empty outside 1 to 24.
  static QString PeriodText(const QVariant& hourlyId);
  // The amount as the line shows it: "$" and the total in the general
  // currency form, to four decimals at most ("$12.5", "-$3.25").
  static QString AmountText(double total);

private:
  TReportLabel* m_lblPeriod = nullptr;
  TReportLabel* m_lblCount = nullptr;
  TReportLabel* m_lblAmount = nullptr;
};
