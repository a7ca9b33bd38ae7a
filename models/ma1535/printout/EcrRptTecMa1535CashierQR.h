#pragma once

#include "models/ma1535/printout/EcrRptTecMa1535Qr.h"

// The cashier printout: a row a cashier, its number and name on the
// cashier's own line, a spacer, then the financial printout's chain of
// total lines but for the tax lines, each deciding alone whether it prints,
// so a cashier whose own line Zero Skip hides still shows its totals.
class TQrEcrRptTECMa1535Cashier : public TQrEcrRptTecMa1535 {
public:
  explicit TQrEcrRptTECMa1535Cashier(tEcrRpt* owner = nullptr);
};
