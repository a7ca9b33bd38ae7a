#pragma once

#include "framework/forms/EcrPrgMntCtrlFm.h"

class QLineEdit;

// TfrmEcrPrgTecMa1650NegCardChk ("Negative Card Check File"): one card
// number and its error status.
class TfrmEcrPrgTecMa1650NegCardChk : public TFrmEcrPrgMntCtrl {
  Q_OBJECT

public:
  explicit TfrmEcrPrgTecMa1650NegCardChk(QWidget* parent = nullptr);
  void CreateMnt(tEcrPrgMaint* dataSource, TTable& dataSet, tEcrPrg* prg) override;

  QLineEdit* edtCardNo() const { return m_cardNo; }
  QLineEdit* edtErrorStatus() const { return m_errorStatus; }

private:
  QLineEdit* m_cardNo = nullptr;
  QLineEdit* m_errorStatus = nullptr;
};
