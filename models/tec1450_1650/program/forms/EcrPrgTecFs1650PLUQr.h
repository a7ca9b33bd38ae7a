#pragma once

#include "models/tec1450_1650/program/forms/EcrPrgTec1650Qr.h"

// The Fs1650 PLU listing: four lines of five columns per PLU, a rule under each.
class TFrmEcrPrgTecFs1650PLUQr : public TFrmEcrPrgTec1650BlockQr {
public:
  TFrmEcrPrgTecFs1650PLUQr();
};
