#pragma once

#include "tec/report/EcrRptTecQr.h"

// The media sales printout: per row its 28 media lines, counter and amount,
// each line a band of its own that Zero Skip hides when its fields are zero.
class TQrEcrRptTecMedia : public TQrEcrRptTec {
public:
  explicit TQrEcrRptTecMedia(tEcrRpt* owner = nullptr);
};

// The all-media sales printout: the media amount and count, and the cash-id
// amount on a line of its own.
class TQrEcrRptTecAllMedia : public TQrEcrRptTec {
public:
  explicit TQrEcrRptTecAllMedia(tEcrRpt* owner = nullptr);
};

void RegisterTecMediaPrintouts();
