#pragma once

#include <QHash>
#include <span>

#include "models/ma1535/printout/EcrRptTecMa1535Qr.h"

// How a total line of the Ma1535's financial and cashier printouts decides,
// under Zero Skip, whether it prints.
enum class TMa1535LineRule {
  Amount,      // hidden when the amount is null or 0
  Count,       // hidden when the count is null or 0
  Both,        // hidden when the amount and the count are both null or 0
  Tested,      // hidden when the field named as tested is null or 0
  Difference,  // a media difference: hidden also when its whole part is 0
  Taxable,     // a taxable total: tested as Tested, printed as the taxable part less the tax
};

// One line of the chain, in printing order.
struct TMa1535TotalLine {
  const char* band;
  const char* label;
  int item;  // the financial report item whose caption the line takes; 0 for none
  const char* count;
  const char* amount;
  TMa1535LineRule rule;
  // Tested: the field the zero test reads. Taxable: the taxable amount with
  // tax (tested and printed) and the tax taken off it.
  const char* tested = nullptr;
  const char* tax = nullptr;
  // The cashier printout's band for the line; null where it has none.
  const char* cashierBand = nullptr;
  // Where the cashier printout names the line by another item.
  int cashierItem = -1;
};

// The financial printout: one row a poll, one band a line, each line (the
// first on the detail band, each further one a child band of the line
// before) deciding alone whether it prints. A line with an item number
// takes the caption the model's financial report items give that item
// ("ItemNumber", "Caption") where it is not empty.
class TQrEcrRptTECMa1535Fin : public TQrEcrRptTecMa1535 {
public:
  explicit TQrEcrRptTECMa1535Fin(tEcrRpt* owner = nullptr);

  static std::span<const TMa1535TotalLine> Lines();

  // Chains the lines under after (on it itself with onAfter): the financial
  // printout's, or the cashier printout's where cashier is set. The column
  // headings are qr's own.
  static void AddTotalLines(TQrEcrRptTecMa1535& qr, TReportBand* after, bool onAfter, bool cashier);
  // The column headings both printouts share.
  static void AddCountAmountHeadings(TQrEcrRptTecMa1535& qr);
};

