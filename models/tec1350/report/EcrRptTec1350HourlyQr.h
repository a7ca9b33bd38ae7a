#pragma once

#include "tec/report/EcrRptTecQr.h"

// The hourly printout: a line per hour range, its time, amount and customers.
class TQrEcrRptTec1350Hourly : public TQrEcrRptTec {
public:
  explicit TQrEcrRptTec1350Hourly(tEcrRpt* owner = nullptr);
};
