#pragma once

#include <array>

#include "framework/forms/EcrPrgMntCtrlFm.h"
#include "tec/program/forms/EcrPrgTecSystemOptTexts.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QWidget;

// "System Option Settings": the bits of the register's 47 system options,
// three options at a time, each bit a check box captioned with what it
// does on the register model edited.
class TfrmEcrPrgTecSytemOpt : public TFrmEcrPrgMntCtrl {
  Q_OBJECT

public:
  explicit TfrmEcrPrgTecSytemOpt(QWidget* parent = nullptr);

  QListWidget* lstSysOp() const { return m_groups; }
  QWidget* pnlSysOp() const { return m_panel; }
  // Column 1 to 3, bit 1 to 8.
  QLabel* lblSysOp(int column) const;
  QLabel* lblBit(int column, int bit) const;
  QCheckBox* chkSysOp(int column, int bit) const;
  QLabel* lblDefault(int column) const;

  // The bits of option N (from 1) in the working copy.
  std::array<bool, 8> Bits(int option) const;

  void FormActivate() override;
  void btnOKClick(QAbstractButton* sender) override;
  void lstSysOpClick();

protected:
  // A model with its own set of Options options (at most 47), which it
  // shows whatever the model's name.
  TfrmEcrPrgTecSytemOpt(const TTecSystemOptTexts& texts, int options, QWidget* parent);

private:
  void Build();
  struct TColumn {
    QLabel* title = nullptr;
    std::array<QLabel*, 8> bitLabels{};
    std::array<QCheckBox*, 8> boxes{};
    QLabel* defaults = nullptr;
  };
  // The ticks of the group shown go into the working copy.
  void KeepTicks(int group);
  void ShowOption(int column, int option);

  QListWidget* m_groups = nullptr;
  QWidget* m_panel = nullptr;
  std::array<TColumn, 3> m_columns;
  const TTecSystemOptTexts* m_texts = nullptr;
  const TTecSystemOptTexts* m_ownTexts = nullptr;  // the model's own set, if it has one
  int m_count = kTecSystemOptions;                  // the options edited
  std::array<std::array<bool, 8>, kTecSystemOptions> m_bits{};
  int m_options = 0;  // the options that have a row
  int m_shown = -1;
};

void RegisterTecSystemOptForm();
