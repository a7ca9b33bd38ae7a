#pragma once

#include "tec/report/EcrRptTecFinancQr.h"

// The financial printout: one line for each total of the register's
// financial report, every line deciding alone whether it prints.
class TQrEcrRptTec1350Financial : public TQrEcrRptTecFinancLines {
public:
  explicit TQrEcrRptTec1350Financial(tEcrRpt* owner = nullptr);
};
