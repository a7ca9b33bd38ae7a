#pragma once

#include "framework/forms/EcrPrgMntCtrlDtlFm.h"

class QLineEdit;

// TfrmEcrPrgTecMa1650BarcodFlag ("Barcode Individual Flag Type
// Designation"): one barcode flag and its process type, beside the grid.
class TfrmEcrPrgTecMa1650BarcodFlag : public TFrmEcrPrgMntCtrlDtl {
  Q_OBJECT

public:
  explicit TfrmEcrPrgTecMa1650BarcodFlag(QWidget* parent = nullptr);
  void CreateMnt(tEcrPrgMaint* dataSource, TTable& dataSet, tEcrPrg* prg) override;

  QLineEdit* edtFlag() const { return m_flag; }
  QLineEdit* edtProcessType() const { return m_processType; }

private:
  QLineEdit* m_flag = nullptr;
  QLineEdit* m_processType = nullptr;
};
