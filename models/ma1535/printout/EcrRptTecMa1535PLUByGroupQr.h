#pragma once

#include <array>
#include <cstdint>

#include "models/ma1535/printout/EcrRptTecMa1535PLUQr.h"

// The PLU printout by group: the PLU lines of each group under its number
// and name, a footer with the group's stock, quantity and amount, and the
// poll's at the end. The totals add the lines printed, first price only.
class TQrEcrRptTecMa1535PLUByGroup : public TQrEcrRptTecMa1535PLU {
public:
  explicit TQrEcrRptTecMa1535PLUByGroup(tEcrRpt* owner = nullptr);

private:
  struct TTotals {
    double stock = 0;
    double quantity = 0;
    // In ten-thousandths, as the register counts money: summed exactly.
    int64_t amount = 0;
  };
  void SetTotals(const std::array<TReportLabel*, 3>& labels, const TTotals& totals);

  TTotals m_group;
  TTotals m_poll;
  std::array<TReportLabel*, 3> m_groupLabels{};
  std::array<TReportLabel*, 3> m_pollLabels{};
};
