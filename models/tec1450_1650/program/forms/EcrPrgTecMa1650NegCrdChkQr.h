#pragma once

#include "models/tec1450_1650/program/forms/EcrPrgTec1650Qr.h"

// The negative card check listing: one line per card.
class TFrmEcrPrgTecMa1650NegCrdChkQr : public TFrmEcrPrgTec1650LineQr {
public:
  TFrmEcrPrgTecMa1650NegCrdChkQr();
};
