#pragma once

#include "models/fs2600/forms/EcrPrgTecFs2600DescriptorsFM.h"

// "Print Line Item Name": the symbols and words the register prints on
// receipts and reports. Rows that pack several short symbols show one line
// per symbol, which may be as long as its span.
class TfrmEcrPrgTecFs2600PrtLineItem : public TfrmEcrPrgTecFs2600Descriptors {
  Q_OBJECT

public:
  explicit TfrmEcrPrgTecFs2600PrtLineItem(QWidget* parent = nullptr);
  static std::vector<TLine> Lines();
};
