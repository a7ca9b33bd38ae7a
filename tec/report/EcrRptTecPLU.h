#pragma once

#include "tec/report/EcrRptTec.h"

// The readers whose register report sends each entry as a pair of 16-byte
// units, one row per pair, rows numbered 14 to a block.

// The hourly report: the sales of each hour range.
class tEcrRptTecHourly : public tEcrRptTec {
  TW_DECLARE_CLASS(tEcrRptTecHourly)

public:
  explicit tEcrRptTecHourly(TBare) : tEcrRptTec(TBare{}) {}

  // 25 in a block of kind "D...S", else 16.
  int16_t GetPrgRecSize() const override;
  void ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) override;
  uint8_t GetRptCode() const override { return 42; }
  QString GetRptName() const override { return QStringLiteral("Hourly"); }
  const TEcrOptionsDialogClass* GetOptFrmClass() const override;
  TTableDef GetTableDef() const override;
  void ProcessBlock(TTable& table, const TEcrBlock& block) override;
  int16_t GetMaxRecsInBlk() const override;
  QString GetTecRptCode() const override { return QStringLiteral("C"); }
  const TEcrPrintoutClass* GetQrClass() const override { return TecRptPrintout(QStringLiteral("TQrEcrRptTecHourly")); }

private:
  // The five characters at offsets 8 to 12 of the block being read.
  QByteArray m_blockKind;
  // Where the units of the block being read end.
  int m_unitsEnd = 0;
};

// The PLU report: the sales of each PLU.
class tEcrRptTecPLU : public tEcrRptTec {
  TW_DECLARE_CLASS(tEcrRptTecPLU)

public:
  explicit tEcrRptTecPLU(TBare) : tEcrRptTec(TBare{}) {}

  int16_t GetPrgRecSize() const override { return 16; }
  void ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) override;
  uint8_t GetRptCode() const override { return 42; }
  QString GetRptName() const override { return QStringLiteral("PLU"); }
  const TEcrOptionsDialogClass* GetOptFrmClass() const override;
  TTableDef GetTableDef() const override;
  const TEcrPrintoutClass* GetQrClass() const override { return TecRptPrintout(QStringLiteral("TQrEcrRptTecPLU")); }
  void ProcessBlock(TTable& table, const TEcrBlock& block) override;
  // Prints with the PLU names of the owning model's PLU table.
  void Present(bool print, int32_t pollId) override;
  int16_t GetMaxRecsInBlk() const override { return 14; }
  QString GetTecRptCode() const override { return QStringLiteral("7"); }

  // The PLU program class of the owning model.
  QString PluProgramClass() const;

protected:
  // The fields every PLU row has.
  void ReadPlu(TTable& table, const TEcrBlock& block, int pos, int16_t index);
};

// The PLU report stored with each PLU's department from the model's PLU program.
class tEcrRptTecPLUByDept : public tEcrRptTecPLU {
  TW_DECLARE_CLASS(tEcrRptTecPLUByDept)

public:
  explicit tEcrRptTecPLUByDept(TBare) : tEcrRptTecPLU(TBare{}) {}

  void ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) override;
  QString GetRptName() const override { return QStringLiteral("PLU By Dept."); }
  const TEcrPrintoutClass* GetQrClass() const override {
    return TecRptPrintout(QStringLiteral("TQrEcrRptTecPLUByDept"));
  }
  TTableDef GetTableDef() const override;
  void ProcessBlock(TTable& table, const TEcrBlock& block) override;
  // The table, which the Ma1650's reader keeps too: both print through the
  // one PLU-by-department printout.
  static TTableDef PluByDeptTableDef();

private:
  TTable* m_pluTable = nullptr;
  bool m_looked = false;
};
