#pragma once

#include <span>

#include "tec/report/EcrRptTecCashierQr.h"

// The cashier printouts of the Ma1650 and the Ma1450: one layout, 89 lines
// under a spacer, that differ in the register number of the heading (the
// Ma1650's own, the Ma1450 the polled register's description) and in the
// name under which each model's reader keeps "NS WO TAX/CUS".
class TQrEcrRptTecMa1650Cashier : public TQrEcrRptTecCashierBase {
public:
  explicit TQrEcrRptTecMa1650Cashier(tEcrRpt* owner = nullptr);

  static std::span<const TCashierPrintLine> Lines();
};

class TQrEcrRptTecMa1450Cashier : public TQrEcrRptTecCashierBase {
public:
  explicit TQrEcrRptTecMa1450Cashier(tEcrRpt* owner = nullptr);

  static std::span<const TCashierPrintLine> Lines();
};
