#pragma once

#include "models/ma1535/printout/EcrRptTecMa1535Qr.h"

class TReportLabel;

// The PLU printout, landscape: a line a PLU with its code, name, group,
// stock and first price's count and total, and a line each for the second
// and third price where they have sales. The stock column's heading shows
// only on the report of that name ("PLU"); the accumulative report keeps
// no stock.
class TQrEcrRptTecMa1535PLU : public TQrEcrRptTecMa1535 {
public:
  explicit TQrEcrRptTecMa1535PLU(tEcrRpt* owner = nullptr);

protected:
  // Where the group name (none: no column) and the stock stand.
  struct TPluColumns {
    double groupName;
    double stock;
  };
  TQrEcrRptTecMa1535PLU(tEcrRpt* owner, const QString& title, const TPluColumns& columns);

  // The zero test of a PLU's own line: all six price fields.
  bool PluLinePrints();

private:
  TReportLabel* m_lblStock = nullptr;
};
