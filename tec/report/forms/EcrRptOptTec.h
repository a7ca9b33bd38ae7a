#pragma once

#include <QGroupBox>
#include <QStringList>
#include <array>

#include "framework/forms/EcrRptOptFrmU.h"

class QButtonGroup;
class QCheckBox;

// A radio group as the option dialogs use it: a caption, items counted from
// 0, and the index of the checked one.
class TTecRadioGroup : public QGroupBox {
  Q_OBJECT

public:
  TTecRadioGroup(const QString& name, const QString& caption, const QStringList& items, int columns, QWidget* parent);
  int ItemIndex() const;
  // An index outside the items checks the first.
  void SetItemIndex(int index);
  int Count() const;
  // Gives the group other item texts, keeping the checked index where the
  // new items have it.
  void SetItems(const QStringList& items);

signals:
  void Clicked();

private:
  void AddItems(const QStringList& items);

  QButtonGroup* m_buttons;
  int m_columns;
};

// "T/M ID" (gbRegisters): cb01 "Master", cb02 "Backup Master", cb03 .. cb16,
// box N standing for bit N of the terminal mask.
class TTecRegistersBox : public QGroupBox {
  Q_OBJECT

public:
  static constexpr int kTerminals = 16;

  explicit TTecRegistersBox(QWidget* parent);
  QCheckBox* Box(int n) const { return m_boxes.at(static_cast<size_t>(n - 1)); }
  // Ticks the boxes whose bits are set (leaves the others as they are).
  void TickMask(int32_t mask);
  // The bits of the ticked boxes.
  int32_t TickedMask() const;

private:
  std::array<QCheckBox*, kTerminals> m_boxes{};
};

// Puts an option control on the dialog's main panel, above the buttons.
void AddTecOptionControl(TfmEcrRptOpt& dialog, QWidget* control);

// For the dialogs that leave the consolidation as an in-line poll left it:
// a standalone register (RegType 0) has nothing to consolidate, and
// "Consolidate Report Only" kept from before would make the link store
// nothing of a one-block answer.
void ClearStandaloneConsolidation(tEcrFnct& owner, int regType);

// The option dialogs of the TEC reports without a code range. TfmEcrRptOptTec
// is the full dialog (mode, area, register type, terminals, consolidation and
// the Z report options); the others differ in their items and controls.
class TfmEcrRptOptTec : public TfmEcrRptOpt {
  Q_OBJECT

public:
  explicit TfmEcrRptOptTec(tEcrFnct& owner, QWidget* parent = nullptr);

  TTecRadioGroup* rgMode() const { return m_mode; }
  TTecRadioGroup* rgArea() const { return m_area; }
  TTecRadioGroup* rgType() const { return m_type; }
  QGroupBox* gbRegisters() const { return m_registers; }
  // cb01 "Master", cb02 "Backup Master", cb03 .. cb16: terminal N is Box(N).
  QCheckBox* Box(int n) const { return m_registers->Box(n); }
  TTecRadioGroup* rgConsolidate() const { return m_consolidate; }
  TTecRadioGroup* rgZReport() const { return m_zReport; }

  void LoadOptions() override;
  void SaveOptions() override;
  void rgModeClick();
  void rgOnClick();
  void cbOnChange(bool ticked);

protected:
  struct TLayout {
    QString formName;
    QStringList modeItems;
    QStringList areaItems;
    bool zReport = true;
  };
  TfmEcrRptOptTec(tEcrFnct& owner, const TLayout& layout, QWidget* parent);

private:
  void Build(const TLayout& layout);
  void ConsolidateNeedsTwo();

  TLayout m_layout;
  TTecRadioGroup* m_mode = nullptr;
  TTecRadioGroup* m_area = nullptr;
  TTecRadioGroup* m_type = nullptr;
  TTecRegistersBox* m_registers = nullptr;
  TTecRadioGroup* m_consolidate = nullptr;
  TTecRadioGroup* m_zReport = nullptr;
  int m_ticked = 0;
};

// Daily area only, the second mode "Read Reports (Z)".
class TfmEcrRptOptTecDaily : public TfmEcrRptOptTec {
  Q_OBJECT

public:
  explicit TfmEcrRptOptTecDaily(tEcrFnct& owner, QWidget* parent = nullptr);
};

// Read only: no Z report options, which it stores as 0.
class TfmEcrRptOptTecX : public TfmEcrRptOptTec {
  Q_OBJECT

public:
  explicit TfmEcrRptOptTecX(tEcrFnct& owner, QWidget* parent = nullptr);
};

class TfmEcrRptOptTecDailyX : public TfmEcrRptOptTec {
  Q_OBJECT

public:
  explicit TfmEcrRptOptTecDailyX(tEcrFnct& owner, QWidget* parent = nullptr);
};

// The master-only dialogs of the time-keeping reports: mode, area, type and
// the Z report options (the daily one also asks what to do when employees
// are not checked out).
class TfmEcrRptOptTecMaster : public TfmEcrRptOpt {
  Q_OBJECT

public:
  TTecRadioGroup* rgMode() const { return m_mode; }
  TTecRadioGroup* rgArea() const { return m_area; }
  TTecRadioGroup* rgType() const { return m_type; }
  TTecRadioGroup* rgZReport() const { return m_zReport; }
  TTecRadioGroup* rgCancel() const { return m_cancel; }

  // Runs only SaveOptions, which closes the dialog with OK itself.
  void btnAcceptClick() override;
  virtual void rgModeClick();

protected:
  TfmEcrRptOptTecMaster(tEcrFnct& owner, const QString& formName, const QString& area, bool notCheckedOut,
                        QWidget* parent);

  TTecRadioGroup* m_mode;
  TTecRadioGroup* m_area;
  TTecRadioGroup* m_type;
  TTecRadioGroup* m_zReport;
  TTecRadioGroup* m_cancel = nullptr;
};

class TfmEcrRptOptTecDailyMaster : public TfmEcrRptOptTecMaster {
  Q_OBJECT

public:
  explicit TfmEcrRptOptTecDailyMaster(tEcrFnct& owner, QWidget* parent = nullptr);
  void LoadOptions() override;
  void SaveOptions() override;
  void rgModeClick() override;
  void rgZReportClick();
};

class TfmEcrRptOptTecGTMaster : public TfmEcrRptOptTecMaster {
  Q_OBJECT

public:
  explicit TfmEcrRptOptTecGTMaster(tEcrFnct& owner, QWidget* parent = nullptr);
  void LoadOptions() override;
  void SaveOptions() override;
};

// Gives the report classes' dialog names their windows; the program calls it once at start.
void RegisterTecReportDialogs();
