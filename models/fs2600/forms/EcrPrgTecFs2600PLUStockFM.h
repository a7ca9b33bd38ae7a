#pragma once

#include "framework/forms/EcrPrgMntCtrlFm.h"

class QCheckBox;
class QLineEdit;

// "PLU Stock": a PLU's code, its stock and whether the stock is added or
// taken off. "C/Positive" and "D/Negative" are the stock's sign as the
// register marks it: each shows and sets the sign of the stock typed.
class TfrmEcrPrgTecFs2600PLUStock : public TFrmEcrPrgMntCtrl {
  Q_OBJECT

public:
  explicit TfrmEcrPrgTecFs2600PLUStock(QWidget* parent = nullptr);

  QLineEdit* edtStock() const { return m_stock; }
  QCheckBox* chkPositive() const { return m_positive; }
  QCheckBox* chkNegative() const { return m_negative; }

  void FormActivate() override;

private:
  // The boxes follow the stock typed.
  void ShowSign();
  // The stock typed takes the sign a box was set to.
  void SetSign(bool negative);

  QLineEdit* m_stock = nullptr;
  QCheckBox* m_positive = nullptr;
  QCheckBox* m_negative = nullptr;
};
