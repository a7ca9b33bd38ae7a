#pragma once

#include "tec/report/EcrRptTec.h"

class tEcrPrg;

// The group report: major and minor group totals, one row per 16-byte
// record, each with a description from the model's group programs.
class tEcrRptTecGroup : public tEcrRptTec {
  TW_DECLARE_CLASS(tEcrRptTecGroup)

public:
  static constexpr int kRecSize = 16;
  // The records of a full block as most registers send them; rows are
  // numbered as if every block held at least this many.
  static constexpr int kMaxRecs = 14;

  explicit tEcrRptTecGroup(TBare) : tEcrRptTec(TBare{}) {}

  int16_t GetPrgRecSize() const override;
  void ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) override;
  uint8_t GetRptCode() const override { return 42; }
  QString GetRptName() const override { return QStringLiteral("Group"); }
  const TEcrOptionsDialogClass* GetOptFrmClass() const override;
  const TEcrPrintoutClass* GetQrClass() const override { return TecRptPrintout(QStringLiteral("TQrEcrRptTecGroup")); }
  void SetSQLGroupList() override;
  void SetSQLFieldsList() override;
  void SetSQLSumFieldsList() override;
  TTableDef GetTableDef() const override;
  void ProcessBlock(TTable& table, const TEcrBlock& block) override;
  // What the block being read holds: some registers send more than 14
  // group records in a block.
  int16_t GetMaxRecsInBlk() const override;
  QString GetTecRptCode() const override { return QStringLiteral("4"); }

protected:
  // Only the first block is a header.
  bool HeaderOnLastBlock() const override { return false; }

private:
  // The group programs' tables of the owning model, looked up once per read.
  TTable* m_minorTable = nullptr;
  TTable* m_majorTable = nullptr;
  bool m_looked = false;
  // The number of the block's first row less one, and the highest number
  // given in this read.
  int32_t m_blockBase = 0;
  int32_t m_lastNumber = 0;
};

// The PLU-group report: PLU group totals, named from the model's PLU-group program.
class tEcrRptTecPluGrp : public tEcrRptTec {
  TW_DECLARE_CLASS(tEcrRptTecPluGrp)

public:
  static constexpr int kRecSize = 16;
  static constexpr int kMaxRecs = 14;

  explicit tEcrRptTecPluGrp(TBare) : tEcrRptTec(TBare{}) {}

  int16_t GetPrgRecSize() const override;
  void ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) override;
  uint8_t GetRptCode() const override { return 42; }
  QString GetRptName() const override { return QStringLiteral("PLU Group"); }
  const TEcrOptionsDialogClass* GetOptFrmClass() const override;
  const TEcrPrintoutClass* GetQrClass() const override { return TecRptPrintout(QStringLiteral("TQrEcrRptTecPLUGrp")); }
  void SetSQLGroupList() override;
  void SetSQLFieldsList() override;
  void SetSQLSumFieldsList() override;
  TTableDef GetTableDef() const override;
  void ProcessBlock(TTable& table, const TEcrBlock& block) override;
  int16_t GetMaxRecsInBlk() const override { return kMaxRecs; }
  QString GetTecRptCode() const override { return QStringLiteral("J"); }

private:
  TTable* m_groupTable = nullptr;
  bool m_looked = false;
};

// The open table of the owning model's program of class ClassName, or nullptr.
TTable* OwnProgramTable(const tEcrRpt& rpt, const QString& className);
