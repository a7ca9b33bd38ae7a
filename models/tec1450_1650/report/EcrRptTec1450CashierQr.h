#pragma once

#include <span>

#include "tec/report/EcrRptTecCashierQr.h"

// The cashier printout of the Fs1450: 88 lines, the tip and the eat-in and
// take-out totals among them.
class TQrEcrRptTec1450Cashier : public TQrEcrRptTecCashierBase {
public:
  explicit TQrEcrRptTec1450Cashier(tEcrRpt* owner = nullptr);

  static std::span<const TCashierPrintLine> Lines();
};

// Gives the cashier reports of the Fs1450, Ma1450 and Ma1650 their
// printouts; the family's registration calls it.
void RegisterTec1450CashierPrintouts();
