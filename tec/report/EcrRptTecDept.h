#pragma once

#include "tec/report/EcrRptTec.h"

// The department report: per department its gross sales and the adjustments
// booked against it, then group and major-group totals and the reset
// counter. One row per record, tagged with its kind ("Data Type") and the
// code of the department or group it belongs to.
class tEcrRptTecDept : public tEcrRptTec {
  TW_DECLARE_CLASS(tEcrRptTecDept)

public:
  static constexpr int kRecSize = 16;
  static constexpr int kMaxRecs = 14;

  explicit tEcrRptTecDept(TBare) : tEcrRptTec(TBare{}) {}

  // The code the following total records belong to; 0 at the start of every read.
  double CurrentCode = 0;

  int16_t GetPrgRecSize() const override;
  void ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) override;
  uint8_t GetRptCode() const override { return 42; }
  QString GetRptName() const override { return QStringLiteral("Department"); }
  const TEcrOptionsDialogClass* GetOptFrmClass() const override;
  const TEcrPrintoutClass* GetQrClass() const override { return TecRptPrintout(QStringLiteral("TQrEcrRptTecDept")); }
  void SetSQLGroupList() override;
  void SetSQLFieldsList() override;
  void SetSQLSumFieldsList() override;
  TTableDef GetTableDef() const override;
  void ProcessBlock(TTable& table, const TEcrBlock& block) override;
  // Prints with the department names of the owning model's department table.
  void Present(bool print, int32_t pollId) override;
  int16_t GetMaxRecsInBlk() const override { return kMaxRecs; }
  QString GetTecRptCode() const override { return QStringLiteral("5"); }

  // The department table, which the Fs2600's reader keeps too: both print
  // through the one department printout.
  static TTableDef DeptTableDef();
  // The summed columns of the consolidation, as the lists have always named them.
  static QStringList SumFields();
  // The department program class of the owning model, whose table names the departments.
  QString DeptProgramClass() const;
};

// The options dialog of the readers that use the Fs1450 and Ma1450 dialog on those models.
const TEcrOptionsDialogClass* TecRptModelOptionsDialog(const tEcrRpt& rpt);
