#pragma once

#include "tec/report/forms/EcrRptOptTec.h"

class QDoubleSpinBox;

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

// The 1450 dialogs with a code range: rgRange ("All" or the range) and
// gbRange with the numeric fields OvcFrom and OvcTo, which hold whole codes
// from 0 to the dialog's highest.
class TfmEcrRptOptTec1450Range : public TfmEcrRptOpt {
  Q_OBJECT

public:
  TTecRadioGroup* rgMode() const { return m_mode; }
  TTecRadioGroup* rgArea() const { return m_area; }
  TTecRadioGroup* rgRange() const { return m_range; }
  QGroupBox* gbRange() const { return m_rangeBox; }
  QDoubleSpinBox* OvcFrom() const { return m_from; }
  QDoubleSpinBox* OvcTo() const { return m_to; }
  // nullptr in the customer dialog.
  TTecRadioGroup* rgZReport() const { return m_zReport; }

  // Refuses a range whose From is above its To; the dialog stays open.
  void btnAcceptClick() override;
  void LoadOptions() override;
  void SaveOptions() override;
  void rgModeClick();
  void rgRangeClick();

protected:
  TfmEcrRptOptTec1450Range(tEcrFnct& owner, const QString& formName, const QStringList& modeItems,
                           const QString& rangeName, double highest, bool zReport, QWidget* parent);

private:
  TTecRadioGroup* m_mode;
  TTecRadioGroup* m_area;
  TTecRadioGroup* m_range;
  QGroupBox* m_rangeBox;
  QDoubleSpinBox* m_from;
  QDoubleSpinBox* m_to;
  TTecRadioGroup* m_zReport = nullptr;
};

// The PLU reports of these models: a PLU range of 0 to 9999.
class TfmEcrRptOptTec1450PLU : public TfmEcrRptOptTec1450Range {
  Q_OBJECT

public:
  explicit TfmEcrRptOptTec1450PLU(tEcrFnct& owner, QWidget* parent = nullptr);
};

// The customer report of the Ma1450: read only, a customer range of 0 to
// 999999999999; the Z report option is left as it was.
class TfmEcrRptOptTec1450Cust : public TfmEcrRptOptTec1450Range {
  Q_OBJECT

public:
  explicit TfmEcrRptOptTec1450Cust(tEcrFnct& owner, QWidget* parent = nullptr);
};

// Gives the 1450 dialogs' names their windows.
void RegisterTec1450Dialogs();
