#pragma once

#include <cstdint>

#include "models/ma1535/printout/EcrRptTecMa1535Qr.h"

class TReportLabel;

// The in-drawer printout: a line a media key ("CASH ID" to "CREDIT-5 ID")
// with what the drawer holds of it, and the drawer's total.
class TQrEcrRptTecMa1535InDrawer : public TQrEcrRptTecMa1535 {
public:
  explicit TQrEcrRptTecMa1535InDrawer(tEcrRpt* owner = nullptr);

  // The media of an in-drawer line by its "InDrawer Id"; empty outside 1 to 9.
  static QString MediaText(const QVariant& inDrawerId);

private:
  TReportLabel* m_lblMedia = nullptr;
  TReportLabel* m_lblTotal = nullptr;
  // In ten-thousandths, as the register counts money: summed exactly.
  int64_t m_total = 0;
};
