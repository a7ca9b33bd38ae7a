#pragma once

#include <span>

#include "tec/report/EcrRptTecFinancQr.h"

// The Ma1450 financial printout: 95 lines a row under their own captions;
// the heading keeps "Totalizer:" with the poll's "Data Type".
class TQrEcrRptTecMa1450Financ : public TQrEcrRptTecFinancLines {
public:
  explicit TQrEcrRptTecMa1450Financ(tEcrRpt* owner = nullptr);

  static std::span<const TFinancLine> Lines();
};

void RegisterTecMa1450FinancPrintout();
