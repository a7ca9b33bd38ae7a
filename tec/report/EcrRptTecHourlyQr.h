#pragma once

#include "tec/report/EcrRptTecQr.h"

// The hourly printout: one line per hour with its gross sales, items and count.
class TQrEcrRptTecHourly : public TQrEcrRptTec {
public:
  explicit TQrEcrRptTecHourly(tEcrRpt* owner = nullptr);
};

void RegisterTecHourlyPrintout();
