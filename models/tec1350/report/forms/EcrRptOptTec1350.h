#pragma once

#include "tec/report/forms/EcrRptOptTec.h"

// The report options of the 1350's department, financial, hourly and media
// reports: mode and area, whose items depend on the report (its class name).
class TfmEcrRptOptTec1350 : public TfmEcrRptOpt {
  Q_OBJECT

public:
  explicit TfmEcrRptOptTec1350(tEcrFnct& owner, QWidget* parent = nullptr);

  TTecRadioGroup* rgMode() const { return m_mode; }
  TTecRadioGroup* rgArea() const { return m_area; }

  // The department and financial reports read or reset either area, the
  // hourly report the daily one, the media report reads the daily one only.
  // A stored index beyond the items shown selects the last.
  void LoadOptions() override;
  // Area and mode; no selection.
  void SaveOptions() override;

private:
  TTecRadioGroup* m_mode;
  TTecRadioGroup* m_area;
};

// Gives the 1350 dialogs' names their windows; the program calls it once at start.
void RegisterTec1350ReportDialogs();
