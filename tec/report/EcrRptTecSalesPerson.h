#pragma once

#include "tec/report/EcrRptTec.h"

// The salesperson report: per salesperson a header record with the gross
// sales, then its NS, NS tax and RTN records, and a register record with the
// reset counter; every row carries the code of its salesperson.
class tEcrRptTecSalesPerson : public tEcrRptTec {
  TW_DECLARE_CLASS(tEcrRptTecSalesPerson)

public:
  explicit tEcrRptTecSalesPerson(TBare) : tEcrRptTec(TBare{}) {}

  // The code of the salesperson whose header came last; 0 at the start of every read.
  int32_t CurrentCode = 0;

  int16_t GetPrgRecSize() const override { return 16; }
  void ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) override;
  uint8_t GetRptCode() const override { return 42; }
  QString GetRptName() const override { return QStringLiteral("Salesperson"); }
  const TEcrOptionsDialogClass* GetOptFrmClass() const override;
  void SetSQLGroupList() override;
  void SetSQLFieldsList() override;
  void SetSQLSumFieldsList() override;
  TTableDef GetTableDef() const override;
  void ProcessBlock(TTable& table, const TEcrBlock& block) override;
  int16_t GetMaxRecsInBlk() const override { return 14; }
  QString GetTecRptCode() const override { return QStringLiteral("E"); }
  const TEcrPrintoutClass* GetQrClass() const override {
    return TecRptPrintout(QStringLiteral("TQrEcrRptTecSalesperson"));
  }
  // With the model's salesperson names.
  void Present(bool print, int32_t pollId) override {
    PresentWithNames(print, pollId, QStringLiteral("tEcrPrgTecSalesPerson"));
  }
};
