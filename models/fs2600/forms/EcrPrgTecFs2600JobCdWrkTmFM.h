#pragma once

#include "framework/forms/EcrPrgMntCtrlFm.h"

// "Job Code & Working Time": the names and statuses of the ten jobs and the
// daily and weekly working time with the unit clock times are corrected to,
// all in the table's one row. On a table without its row yet the form
// starts it; Cancel gives it up again.
class TfrmEcrPrgTecFs2600JobCdWrkTm : public TFrmEcrPrgMntCtrl {
  Q_OBJECT

public:
  explicit TfrmEcrPrgTecFs2600JobCdWrkTm(QWidget* parent = nullptr);

  void FormActivate() override;
  // A new row's jobs are normal and its clock times uncorrected.
  void tblToUseNewRecord(TTable& table) override;
};
