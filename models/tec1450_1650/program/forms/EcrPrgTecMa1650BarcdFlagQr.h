#pragma once

#include "models/tec1450_1650/program/forms/EcrPrgTec1650Qr.h"

// The barcode flag listing: one line per flag.
class TFrmEcrPrgTecMa1650BarcdFlagQr : public TFrmEcrPrgTec1650LineQr {
public:
  TFrmEcrPrgTecMa1650BarcdFlagQr();
};
