#pragma once

#include <span>

#include "tec/report/EcrRptTecFinancQr.h"

// The Fs1450 financial printout: 94 lines a row, the values left-aligned in
// their columns; the heading keeps "Totalizer:" with the poll's "Data Type".
class TQrEcrRptTec1450Financ : public TQrEcrRptTecFinancLines {
public:
  explicit TQrEcrRptTec1450Financ(tEcrRpt* owner = nullptr);

  static std::span<const TFinancLine> Lines();
};

void RegisterTec1450FinancPrintout();
