#pragma once

#include "tec/report/forms/EcrRptOptTec.h"

class QDoubleSpinBox;
class QLabel;
class QSpinBox;

// The report options of the registers without in-line terminals or
// consolidation (Fs1450, Ma1450): mode, area and what a reset does. The
// mode and area items depend on the report (its class name).
class TfmEcrRptOptTec1450 : public TfmEcrRptOpt {
  Q_OBJECT

public:
  explicit TfmEcrRptOptTec1450(tEcrFnct& owner, QWidget* parent = nullptr);

  TTecRadioGroup* rgMode() const { return m_mode; }
  TTecRadioGroup* rgArea() const { return m_area; }
  TTecRadioGroup* rgZReport() const { return m_zReport; }

  void LoadOptions() override;
  void SaveOptions() override;
  void rgModeClick();

private:
  TTecRadioGroup* m_mode;
  TTecRadioGroup* m_area;
  TTecRadioGroup* m_zReport;
};

// The PLU reports of these models: a PLU range of 0 to 9999.
class TfmEcrRptOptTec1450PLU : public TfmEcrRptOpt {
  Q_OBJECT

public:
  explicit TfmEcrRptOptTec1450PLU(tEcrFnct& owner, QWidget* parent = nullptr);

  TTecRadioGroup* rgMode() const { return m_mode; }
  TTecRadioGroup* rgArea() const { return m_area; }
  TTecRadioGroup* rgRange() const { return m_range; }
  QGroupBox* gbRange() const { return m_rangeBox; }
  QSpinBox* OvcFrom() const { return m_from; }
  QSpinBox* OvcTo() const { return m_to; }
  TTecRadioGroup* rgZReport() const { return m_zReport; }

  void LoadOptions() override;
  void SaveOptions() override;
  void rgModeClick();
  void rgRangeClick();

private:
  TTecRadioGroup* m_mode;
  TTecRadioGroup* m_area;
  TTecRadioGroup* m_range;
  QGroupBox* m_rangeBox;
  QSpinBox* m_from;
  QSpinBox* m_to;
  TTecRadioGroup* m_zReport;
};

// The customer report of the Ma1450: read only, a customer range of 0 to 999999999999.
class TfmEcrRptOptTec1450Cust : public TfmEcrRptOpt {
  Q_OBJECT

public:
  explicit TfmEcrRptOptTec1450Cust(tEcrFnct& owner, QWidget* parent = nullptr);

  TTecRadioGroup* rgMode() const { return m_mode; }
  TTecRadioGroup* rgArea() const { return m_area; }
  TTecRadioGroup* rgRange() const { return m_range; }
  QGroupBox* gbRange() const { return m_rangeBox; }
  QDoubleSpinBox* OvcFrom() const { return m_from; }
  QDoubleSpinBox* OvcTo() const { return m_to; }

  void LoadOptions() override;
  void SaveOptions() override;
  void rgRangeClick();

private:
  TTecRadioGroup* m_mode;
  TTecRadioGroup* m_area;
  TTecRadioGroup* m_range;
  QGroupBox* m_rangeBox;
  QDoubleSpinBox* m_from;
  QDoubleSpinBox* m_to;
};

// Gives the 1450 dialogs' names their windows.
void RegisterTec1450Dialogs();
