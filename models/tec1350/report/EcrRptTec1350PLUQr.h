#pragma once

#include <QString>

#include "tec/report/EcrRptTecQr.h"

class TReportLabel;

// The PLU printout: a line per PLU with its name from the model's PLU
// program (tblDesc, "Undefined" for a code it does not hold), and a total of
// every row.
class TQrEcrRptTec1350PLU : public TQrEcrRptTec {
public:
  explicit TQrEcrRptTec1350PLU(tEcrRpt* owner = nullptr);

  void DetailBand1BeforePrint(TReportBand& band, bool& printBand);

protected:
  TQrEcrRptTec1350PLU(tEcrRpt* owner, const QString& heading);

  // Names the current row's PLU (for every row) and answers whether its
  // line prints under Zero Skip.
  bool NameLine();

  static constexpr double kAmountEnd = 480;
  static constexpr double kItemEnd = 620;

private:
  TReportLabel* m_lblName = nullptr;
};
