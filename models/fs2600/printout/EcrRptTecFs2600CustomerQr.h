#pragma once

#include "models/fs2600/printout/EcrRptTecFs2600Qr.h"

// The Fs2600 customer printout: a line per customer with its name from the
// model's customer table. Zero Skip leaves out a customer who came no time,
// whatever amount stands beside it.
class TQrEcrRptTecFs2600Customer : public TQrEcrRptTecFs2600 {
public:
  explicit TQrEcrRptTecFs2600Customer(tEcrRpt* owner = nullptr);

  void DetailBand1BeforePrint(TReportBand& band, bool& printBand);

private:
  TReportLabel* m_lblName = nullptr;
};

// The Fs2600 day-part printout: a line per day part with its hour, its
// number on the register and its sales.
class TQrEcrRptTecFs2600DayPart : public TQrEcrRptTecFs2600 {
public:
  explicit TQrEcrRptTecFs2600DayPart(tEcrRpt* owner = nullptr);
};

void RegisterTecFs2600CustomerPrintouts();
