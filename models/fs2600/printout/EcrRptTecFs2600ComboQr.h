#pragma once

#include <cstdint>
#include <optional>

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

// The Fs2600 combo detail printout. The register sends a combo's sales and
// then, under the same code, its discount; a combo may come without one. A
// line prints per combo, with its own discount, and after the last the
// totals of every row of the poll.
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
  // The code of the row before, to know a discount row from a combo's.
  std::optional<double> m_lastCode;
};

void RegisterTecFs2600ComboPrintouts();
