#pragma once

#include "models/tec1450_1650/program/forms/EcrPrgTec1650Qr.h"

// The comment message listing: one line per message.
class TFrmEcrPrgTecMa1650ComtMsgQr : public TFrmEcrPrgTec1650LineQr {
public:
  TFrmEcrPrgTecMa1650ComtMsgQr();
};
