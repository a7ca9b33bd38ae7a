#pragma once

#include "framework/forms/EcrPrgMntCtrlFm.h"
#include "tec/program/EcrPrgTecKeyLayout.h"
#include "tec/program/forms/EcrPrgTecPep.h"

class QPushButton;
class tEcrPrg;

// TfrmEcrPrgTecSL9000SpeedKey ("Speed Key"): the two levels of the scale's
// speed keys, 80 a level, laid out in the key sheet editor on a grid of 10
// by 8. A key does a department, a vendor or a PLU of the model's ROM, or
// nothing; what the editor returns is written into the level's rows at
// once. A key left without a legend is stored with the single character
// 0x01, so that it comes back without one rather than with its function's;
// a key whose picture was taken off loses the stored picture too.
class TfrmEcrPrgTecSL9000SpeedKey : public TFrmEcrPrgMntCtrl {
  Q_OBJECT

public:
  explicit TfrmEcrPrgTecSL9000SpeedKey(QWidget* parent = nullptr);
  ~TfrmEcrPrgTecSL9000SpeedKey() override;

  QPushButton* btnSpeedKey(int level) const { return level == 1 ? m_level1 : m_level2; }
  TPEP& PEP1() { return m_pep; }

  void FormActivate() override;
  void btnSpeedKeyClick(int level);
  void btnOKClick(QAbstractButton* sender) override;
  void btnCancelClick() override;

  // The keys offered: nothing, "Fixed", the 100 departments, the vendors
  // and the PLUs of the tables given (either may be null), sorted by title.
  static void BuildFunctionKeys(TTable* vendors, TTable* plus, TFunctionKeyList& keys);

private:
  void CloseTables();

  QPushButton* m_level1 = nullptr;
  QPushButton* m_level2 = nullptr;
  TPEP m_pep;
  tEcrPrg* m_pluPrg = nullptr;
  tEcrPrg* m_vendorPrg = nullptr;
};
