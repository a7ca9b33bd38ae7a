#pragma once

#include "tec/report/EcrRptTecFinancQr.h"

// The media-in-drawer printout: the media total and each medium in the
// drawer, a line each, every line deciding alone whether it prints.
class TQrEcrRptTec1350Media : public TQrEcrRptTecFinancLines {
public:
  explicit TQrEcrRptTec1350Media(tEcrRpt* owner = nullptr);
};
