#pragma once

#include "framework/forms/EcrPrgMntCtrlDtlFm.h"

class QCheckBox;

// TfrmEcrPrgTecFs1650RKP ("RKP Table"): the four remote kitchen printers of
// one row, beside the grid.
class TfrmEcrPrgTecFs1650RKP : public TFrmEcrPrgMntCtrlDtl {
  Q_OBJECT

public:
  explicit TfrmEcrPrgTecFs1650RKP(QWidget* parent = nullptr);
  void CreateMnt(tEcrPrgMaint* dataSource, TTable& dataSet, tEcrPrg* prg) override;

  // Printer 1 to 4.
  QCheckBox* chkRKP(int printer) const { return m_printers.at(printer - 1); }

private:
  QList<QCheckBox*> m_printers;
};
