#pragma once

#include "tec/report/forms/EcrRptOptTec.h"

class QLabel;
class QSpinBox;

// The report options of the 1350's clerk report: mode, area and the one
// clerk (0 to 8) the register is asked for; the request always carries it.
class TfmEcrRptOptTec1350Clerk : public TfmEcrRptOpt {
  Q_OBJECT

public:
  explicit TfmEcrRptOptTec1350Clerk(tEcrFnct& owner, QWidget* parent = nullptr);

  TTecRadioGroup* rgMode() const { return m_mode; }
  TTecRadioGroup* rgArea() const { return m_area; }
  QGroupBox* gbRange() const { return m_range; }
  QSpinBox* OvcCashCode() const { return m_code; }

  void LoadOptions() override;
  // Area, mode and the selection on with the clerk's code.
  void SaveOptions() override;

private:
  TTecRadioGroup* m_mode;
  TTecRadioGroup* m_area;
  QGroupBox* m_range;
  QSpinBox* m_code;
};
