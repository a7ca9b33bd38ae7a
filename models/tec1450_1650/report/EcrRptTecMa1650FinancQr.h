#pragma once

#include <span>

#include "tec/report/EcrRptTecFinancQr.h"

// The Ma1650 financial printout: 96 lines a row, each captioned with the
// name the register's financial report item program gives its total, where
// it gives one. The register number shows nowhere in the heading.
class TQrEcrRptTecMa1650Financ : public TQrEcrRptTecFinancLines {
public:
  explicit TQrEcrRptTecMa1650Financ(tEcrRpt* owner = nullptr);

  static std::span<const TFinancLine> Lines();
};

void RegisterTecMa1650FinancPrintout();
