#pragma once

#include "models/fs2600/printout/EcrRptTecFs2600Qr.h"

// The Fs2600 financial printout: the poll's one row as 96 lines of register
// totals, each of which Zero Skip hides on its own when its totals are zero.
class TQrEcrRptTecFs2600Financial : public TQrEcrRptTecFs2600 {
public:
  explicit TQrEcrRptTecFs2600Financial(tEcrRpt* owner = nullptr);
};

void RegisterTecFs2600FinancialPrintout();
