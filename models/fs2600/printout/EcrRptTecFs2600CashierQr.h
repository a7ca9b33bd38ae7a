#pragma once

#include "models/fs2600/printout/EcrRptTecFs2600Qr.h"

// The Fs2600 cashier printout: per cashier a ruled line with the code and
// both halves of the name, then 95 lines of counters and amounts that Zero
// Skip hides one by one.
class TQrEcrRptTecFs2600Cashier : public TQrEcrRptTecFs2600 {
public:
  explicit TQrEcrRptTecFs2600Cashier(tEcrRpt* owner = nullptr);
};

void RegisterTecFs2600CashierPrintout();
