#pragma once

#include "models/fs2600/printout/EcrRptTecFs2600Qr.h"

// The Fs2600 media sales printout: per row its 26 media lines, counter and
// amount, each of which Zero Skip hides on its own when its fields are zero.
class TQrEcrRptTecFs2600Media : public TQrEcrRptTecFs2600 {
public:
  explicit TQrEcrRptTecFs2600Media(tEcrRpt* owner = nullptr);
};

void RegisterTecFs2600MediaPrintout();
