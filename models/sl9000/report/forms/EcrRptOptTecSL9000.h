#pragma once

#include "tec/report/forms/EcrRptOptTec.h"

class QGroupBox;
class TKorvaneEdit;

// The report options of the scale's hourly and vendor reports: read (X) or
// read and reset (Z), and for a reset whether the report is kept. The Z
// options show only while "Reset Reports (Z)" is chosen; what they hold is
// stored either way.
class TfmEcrRptOptTecSL9000 : public TfmEcrRptOpt {
  Q_OBJECT

public:
  explicit TfmEcrRptOptTecSL9000(tEcrFnct& owner, QWidget* parent = nullptr);

  TTecRadioGroup* rgMode() const { return m_mode; }
  TTecRadioGroup* rgZReport() const { return m_zReport; }

  void LoadOptions() override;
  void SaveOptions() override;
  void rgModeClick();

protected:
  TfmEcrRptOptTecSL9000(tEcrFnct& owner, const QString& formName, QWidget* parent);

  TTecRadioGroup* m_mode;
  TTecRadioGroup* m_zReport;
};

// The options of the scale's PLU, mark-down and re-wrap reports: the mode,
// the Z options and all PLUs or a range of PLU numbers (0 to 999999). A
// range whose From is above its To is refused and the dialog stays open.
class TfmEcrRptOptTecSL9000PLU : public TfmEcrRptOptTecSL9000 {
  Q_OBJECT

public:
  explicit TfmEcrRptOptTecSL9000PLU(tEcrFnct& owner, QWidget* parent = nullptr);

  TTecRadioGroup* rgRange() const { return m_range; }
  QGroupBox* gbPluRange() const { return m_rangeBox; }
  TKorvaneEdit* edtFrom() const { return m_from; }
  TKorvaneEdit* edtTo() const { return m_to; }

  // Closes the dialog only when SaveOptions kept the result OK.
  void btnAcceptClick() override;
  void LoadOptions() override;
  void SaveOptions() override;
  void rgRangeClick();

  static constexpr char kRangeInverted[] = "Range To must be greater than Range From";

private:
  TTecRadioGroup* m_range;
  QGroupBox* m_rangeBox;
  TKorvaneEdit* m_from;
  TKorvaneEdit* m_to;
};

// Gives the scale's dialog names their windows; the program calls it once at start.
void RegisterTecSL9000ReportDialogs();
