#pragma once

#include "framework/forms/EcrPrgMntCtrlFm.h"

class QSpinBox;

// TfrmEcrPrgTecMa1650AgeLimit ("Age Limit"): the cigarette age (the first
// row) and the alcohol age (the next), two digits each.
class TfrmEcrPrgTecMa1650AgeLimit : public TFrmEcrPrgMntCtrl {
  Q_OBJECT

public:
  explicit TfrmEcrPrgTecMa1650AgeLimit(QWidget* parent = nullptr);

  QSpinBox* edtCigarettes() const { return m_cigarettes; }
  QSpinBox* edtAlcohol() const { return m_alcohol; }

  void FormActivate() override;
  // Both limits are stored as one change.
  void btnOKClick(QAbstractButton* sender) override;

private:
  QSpinBox* m_cigarettes = nullptr;
  QSpinBox* m_alcohol = nullptr;
};
