#pragma once

#include "tec/report/forms/EcrRptOptTec1450.h"

// The report options of the 1350's PLU reports: mode, the daily area, and
// all PLUs or a range of PLU codes (0 to 9999). The register takes a range
// as it is given, so none is refused.
class TfmEcrRptOptTec1350PLU : public TfmEcrRptOptTec1450Range {
  Q_OBJECT

public:
  explicit TfmEcrRptOptTec1350PLU(tEcrFnct& owner, QWidget* parent = nullptr);

  void btnAcceptClick() override;
  // Area, mode and the range, the codes only when a range is chosen.
  void SaveOptions() override;
};
