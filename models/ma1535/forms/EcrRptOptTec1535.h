#pragma once

#include "framework/forms/EcrRptOptFrmU.h"
#include "tec/report/forms/EcrRptOptTec.h"

// The options of a Ma1535 report: only whether it is read (X) or read and
// reset (Z), the report's option 2.
class TfmEcrRptOptTec1535 : public TfmEcrRptOpt {
  Q_OBJECT

public:
  explicit TfmEcrRptOptTec1535(tEcrFnct& owner, QWidget* parent = nullptr);

  TTecRadioGroup* rgMode() const { return m_mode; }

  void LoadOptions() override;
  void SaveOptions() override;

private:
  TTecRadioGroup* m_mode;
};

// Gives the Ma1535's report dialog name its window; the program calls it once at start.
void RegisterMa1535ReportDialogs();
