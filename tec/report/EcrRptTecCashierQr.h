#pragma once

#include <QString>
#include <span>

#include "tec/report/EcrRptTecQr.h"

// One line of a cashier's totals: its caption and the fields it shows under
// the "Counter", "Amount" and "Item" headings (null: that column stays
// empty). Band names the line's band; without one the lines are named by
// their place, QRChildBand2 for the first. Tested names the one field Zero
// Skip reads where it is not every field shown.
struct TCashierPrintLine {
  const char* caption;
  const char* counter;
  const char* amount;
  const char* item;
  const char* band = nullptr;
  const char* tested = nullptr;
};

// What sets the cashier printouts of the TEC registers apart from each
// other: the register-number caption and its field, where the three columns
// stand, and the lines.
struct TCashierPrintLayout {
  QString regNoCaption;
  QString regNoField;
  // Where the register number's field begins (no nearer its caption than
  // the heading's gap).
  double regNoLeft = 600;
  double counterLeft = 224;
  double amountLeft = 416;
  double itemLeft = 608;
  double lineHeight = 20;
  // Above zero: an empty band of that height under each cashier's heading line.
  double spacerHeight = 0;
  std::span<const TCashierPrintLine> lines;
};

// The printout of a cashier report, one section per cashier row: a ruled
// heading line with the cashier's code and two-part name, which always
// prints, then each total on a line of its own. Under Zero Skip a line
// hides when every field it shows is empty or zero; each line is decided on
// its own, so a hidden line never hides the next.
class TQrEcrRptTecCashierBase : public TQrEcrRptTec {
public:
  TQrEcrRptTecCashierBase(tEcrRpt* owner, const TCashierPrintLayout& layout);
};

// The brand's cashier printout, of tEcrRptTecCashier and tEcrRptTecFS1650Cashier.
class TQrEcrRptTecCashier : public TQrEcrRptTecCashierBase {
public:
  explicit TQrEcrRptTecCashier(tEcrRpt* owner = nullptr);

  // The lines in print order.
  static std::span<const TCashierPrintLine> Lines();
};

void RegisterTecCashierPrintouts();
