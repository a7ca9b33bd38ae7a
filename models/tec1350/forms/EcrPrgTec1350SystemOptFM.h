#pragma once

#include "tec/program/forms/EcrPrgTecSystemOptFM.h"

// "System Options": the 1350's 23 option bytes, three at a time on eight
// pages; rows 24 to 30 of the table are left as they are.
class TfrmEcrPrgTec1350SytemOpt : public TfrmEcrPrgTecSytemOpt {
  Q_OBJECT

public:
  static constexpr int kOptions = 23;
  explicit TfrmEcrPrgTec1350SytemOpt(QWidget* parent = nullptr);
  // What the bits of the 1350's options do; options past 23 are empty.
  static const TTecSystemOptTexts& Texts();
};
