#pragma once

#include "framework/forms/EcrPrgMntCtrlFm.h"

class QLineEdit;

// TfrmEcrPrgTecMa1650NonTax ("Non-Taxable Amount & Qty Limit"): the one
// row of the non-taxable limit. OK refuses an amount or quantity the
// register cannot take.
class TfrmEcrPrgTecMa1650NonTax : public TFrmEcrPrgMntCtrl {
  Q_OBJECT

public:
  explicit TfrmEcrPrgTecMa1650NonTax(QWidget* parent = nullptr);

  QLineEdit* edtAmount() const { return m_amount; }
  QLineEdit* edtQty() const { return m_qty; }

  void btnOKClick(QAbstractButton* sender) override;

private:
  QLineEdit* m_amount = nullptr;
  QLineEdit* m_qty = nullptr;
};
