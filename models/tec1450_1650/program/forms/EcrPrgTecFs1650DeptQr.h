#pragma once

#include "models/tec1450_1650/program/forms/EcrPrgTec1650Qr.h"

// The Fs1650 department listing: a block of four lines per department.
class TFrmEcrPrgTecFs1650DeptQr : public TFrmEcrPrgTec1650BlockQr {
public:
  TFrmEcrPrgTecFs1650DeptQr();
};
