#pragma once

#include "models/fs2600/forms/EcrPrgTecFs2600DescriptorsFM.h"

// "Financial Report Item": the names the register prints on the lines of
// its financial report, one row each; the row after "SP. Round for Foreign
// Currencies" and the rows past "Tip Percentage" are not offered.
class TfrmEcrPrgTecFs2600FinRptItem : public TfrmEcrPrgTecFs2600Descriptors {
  Q_OBJECT

public:
  explicit TfrmEcrPrgTecFs2600FinRptItem(QWidget* parent = nullptr);
  static std::vector<TLine> Lines();
};
