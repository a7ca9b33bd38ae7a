#pragma once

#include "tec/report/EcrRptTec.h"

// The cashier report: per cashier its code, two-part name and some hundred
// and sixty totals. One cashier takes eight data blocks of one record each
// (blocks 2 to 9, 10 to 17, ...); its row is appended with the first and
// stored with the eighth.
class tEcrRptTecCashier : public tEcrRptTec {
  TW_DECLARE_CLASS(tEcrRptTecCashier)

public:
  explicit tEcrRptTecCashier(TBare) : tEcrRptTec(TBare{}) {}

  // 224 bytes, 48 in a cashier's last block.
  int16_t GetPrgRecSize() const override;
  void ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) override;
  uint8_t GetRptCode() const override { return 42; }
  QString GetRptName() const override { return QStringLiteral("Cashier"); }
  const TEcrOptionsDialogClass* GetOptFrmClass() const override;
  const TEcrPrintoutClass* GetQrClass() const override { return TecRptPrintout(QStringLiteral("TQrEcrRptTecCashier")); }
  void SetSQLGroupList() override;
  void SetSQLFieldsList() override;
  void SetSQLSumFieldsList() override;
  TTableDef GetTableDef() const override;
  void ProcessBlock(TTable& table, const TEcrBlock& block) override;
  int16_t GetMaxRecsInBlk() const override { return 1; }
  QString GetTecRptCode() const override { return QStringLiteral("D"); }

  // The 160 item columns in table order, "GS Amount" to "Reset Count".
  static QStringList ItemColumns();

protected:
  // The record size of a cashier's last block.
  virtual int16_t LastRecSize() const { return 48; }
  // The place of the block being read in its cashier's group: 1 the first, 0 the last.
  int GroupPlace() const { return (BlockNo() - 1) % 8; }
};

// The cashier report of the Fs1650, whose last record per cashier is 32 bytes.
class tEcrRptTecFS1650Cashier : public tEcrRptTecCashier {
  TW_DECLARE_CLASS(tEcrRptTecFS1650Cashier)

public:
  explicit tEcrRptTecFS1650Cashier(TBare) : tEcrRptTecCashier(TBare{}) {}

protected:
  int16_t LastRecSize() const override { return 32; }
};
