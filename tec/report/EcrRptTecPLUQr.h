#pragma once

#include "tec/report/EcrRptTecQr.h"

class TReportLabel;

// The PLU printout: one line per PLU with its name from the model's PLU
// table, and a total of the printed lines. The register's line for code 0
// is not a PLU and never prints.
class TQrEcrRptTecPLU : public TQrEcrRptTec {
public:
  explicit TQrEcrRptTecPLU(tEcrRpt* owner = nullptr);

  void DetailBand1BeforePrint(TReportBand& band, bool& printBand);

protected:
  // The layout the PLU by department printout shares: the heading, the
  // column headings, the line and the total (its amount with totalMask).
  TQrEcrRptTecPLU(tEcrRpt* owner, const QString& heading, const QString& totalMask);

  // Names the current row's PLU and answers whether its line prints under
  // Zero Skip.
  bool NameLine();

  static constexpr double kAmountColumn = 460;
  static constexpr double kItemColumn = 580;
  static constexpr double kValueWidth = 100;

private:
  TReportLabel* m_lblName = nullptr;
};

void RegisterTecPLUPrintouts();
