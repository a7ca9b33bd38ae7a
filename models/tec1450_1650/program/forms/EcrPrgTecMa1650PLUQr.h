#pragma once

#include "models/tec1450_1650/program/forms/EcrPrgTec1650Qr.h"

// The Ma1650 PLU listing: six lines of four columns per PLU and a fifth
// column of short lines, a rule under each.
class TFrmEcrPrgTecMa1650PLUQr : public TFrmEcrPrgTec1650BlockQr {
public:
  TFrmEcrPrgTecMa1650PLUQr();
};
