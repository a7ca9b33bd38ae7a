#pragma once

#include "models/tec1450_1650/program/forms/EcrPrgTec1650Qr.h"

// The remote kitchen printer listing: one line per row.
class TFrmEcrPrgTecFs1650RKPQr : public TFrmEcrPrgTec1650LineQr {
public:
  TFrmEcrPrgTecFs1650RKPQr();
};
