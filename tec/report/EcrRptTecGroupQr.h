#pragma once

#include "tec/report/EcrRptTecQr.h"

class TReportLabel;

// The group printout: the minor and major group lines with their gross
// sales and a total; the register's own lines (kinds 2 and 3) are left out.
class TQrEcrRptTecGroup : public TQrEcrRptTec {
public:
  explicit TQrEcrRptTecGroup(tEcrRpt* owner = nullptr);

  void DetailBand1BeforePrint(TReportBand& band, bool& printBand);

private:
  TReportLabel* m_qrtCode = nullptr;
};

// The PLU group printout: the PLU group lines (kind 2) with a total.
class TQrEcrRptTecPLUGrp : public TQrEcrRptTec {
public:
  explicit TQrEcrRptTecPLUGrp(tEcrRpt* owner = nullptr);

  void DetailBand1BeforePrint(TReportBand& band, bool& printBand);
};

void RegisterTecGroupPrintouts();
