#pragma once

#include <cstdint>

#include "models/fs2600/printout/EcrRptTecFs2600Qr.h"

// The Fs2600 combo total printout: every row a line of register number,
// amount, counter and discount.
class TQrEcrRptTecFs2600ComboTL : public TQrEcrRptTecFs2600 {
public:
  explicit TQrEcrRptTecFs2600ComboTL(tEcrRpt* owner = nullptr);
};

// The Fs2600 combo hourly printout: every row a line of its hour, amount
// and counter. The register sends no discount, reset count or register
// number by the hour: those columns stay empty.
class TQrEcrRptTecFs2600ComboHr : public TQrEcrRptTecFs2600 {
public:
  explicit TQrEcrRptTecFs2600ComboHr(tEcrRpt* owner = nullptr);
};

// The Fs2600 combo detail printout. The register sends a combo as two rows
// numbered one after the other: the odd one its code, amount and count, the
// even one its discount. A line prints per combo, with the discount of the
// row after it, and the totals after the last.
class TQrEcrRptTecFs2600ComboDtl : public TQrEcrRptTecFs2600 {
public:
  explicit TQrEcrRptTecFs2600ComboDtl(tEcrRpt* owner = nullptr);

  void DetailBand1BeforePrint(TReportBand& band, bool& printBand);
  void SummaryBand1BeforePrint(TReportBand& band, bool& printBand);

private:
  TReportLabel* m_discAmt = nullptr;
  TReportLabel* m_discTotal = nullptr;
  // The run's discounts so far in ten-thousandths, summed exactly.
  int64_t m_discountTotal = 0;
};

void RegisterTecFs2600ComboPrintouts();
