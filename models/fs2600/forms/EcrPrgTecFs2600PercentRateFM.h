#pragma once

#include "tec/program/forms/EcrPrgTecPercentRateFM.h"

// "Percent/SI/Exchange Rate & Tax Table": eight percent rates ("Prct 1" ..
// "Prct 8"), the two SI rates, five exchange rates, the four tax tables and
// the 99 break amounts of the one row. A break amount typed as 0 stores 0.
class TfrmEcrPrgTecFs2600PercentRate : public TfrmEcrPrgTecPercentRate {
  Q_OBJECT

public:
  explicit TfrmEcrPrgTecFs2600PercentRate(QWidget* parent = nullptr);
};
