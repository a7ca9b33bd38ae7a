#pragma once

#include "tec/program/forms/EcrPrgTecGrpNameFM.h"

// "Store/Commercial Message": the store message in lines 1 to 4, the
// commercial message in lines 5 to 7 and the footer logo message in lines 8
// and 9, 40 characters each, rows found by "Number".
class TfrmEcrPrgTecFs2600StrComMsg : public TfrmEcrPrgTecStrComMsg {
  Q_OBJECT

public:
  explicit TfrmEcrPrgTecFs2600StrComMsg(QWidget* parent = nullptr);
};
