#pragma once

#include "models/tec1450_1650/program/forms/EcrPrgTec1650Qr.h"

// The Ma1650 department listing: a block of five lines per department.
class TFrmEcrPrgTecMa1650DeptQr : public TFrmEcrPrgTec1650BlockQr {
public:
  TFrmEcrPrgTecMa1650DeptQr();
};
