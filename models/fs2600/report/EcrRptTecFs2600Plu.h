#pragma once

#include "models/fs2600/report/EcrRptTecFs2600.h"

// The Fs2600 readers of PLU, combo and check sales: records of 16 bytes with
// a kind character in front (the stock and hourly records excepted).

// The PLU report: a "4" record heads a PLU, one "1" record follows per price
// level, and a "6" record ends the data; one row per PLU.
class tEcrRptTecFs2600PLU : public tEcrRptTecFs2600 {
  TW_DECLARE_CLASS(tEcrRptTecFs2600PLU)

public:
  explicit tEcrRptTecFs2600PLU(TBare b) : tEcrRptTecFs2600(b) {}

  // The price level the next "1" record fills; 0 while a heading is taken,
  // -1 once a "6" record has closed the row.
  int32_t PriceLevelNo = 0;

  int16_t GetPrgRecSize() const override { return 16; }
  void ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) override;
  QString GetRptName() const override { return QStringLiteral("PLU"); }
  const TEcrOptionsDialogClass* GetOptFrmClass() const override;
  const TEcrPrintoutClass* GetQrClass() const override {
    return TecRptPrintout(QStringLiteral("TQrEcrRptTecFs2600PLU"));
  }
  TTableDef GetTableDef() const override;
  void ProcessBlock(TTable& table, const TEcrBlock& block) override;
  // With the PLU names of the model's PLU table.
  void Present(bool print, int32_t pollId) override {
    PresentNames(print, pollId, QStringLiteral("tEcrPrgTecFs2600PLU"));
  }
  int16_t GetMaxRecsInBlk() const override { return 14; }
  QString GetTecRptCode() const override { return QStringLiteral("7"); }

protected:
  bool WideKind() const override { return true; }

private:
  int32_t m_lastPosted = 0;  // "Number" of the row posted last
};

// The PLU report with each PLU's department from the model's PLU table.
class tEcrRptTecFs2600PLUByDept : public tEcrRptTecFs2600PLU {
  TW_DECLARE_CLASS(tEcrRptTecFs2600PLUByDept)

public:
  explicit tEcrRptTecFs2600PLUByDept(TBare b) : tEcrRptTecFs2600PLU(b) {}

  // The index of the table that orders a poll's rows by department.
  static constexpr char kByDepartment[] = "ByDepartment";

  void ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) override;
  QString GetRptName() const override { return QStringLiteral("PLU By Dept"); }
  const TEcrPrintoutClass* GetQrClass() const override {
    return TecRptPrintout(QStringLiteral("TQrEcrRptTecFs2600PLUByDept"));
  }
  TTableDef GetTableDef() const override;

private:
  TTable* m_pluTable = nullptr;
  bool m_looked = false;
};

// The PLU group report: one row per record, "Data Type" 0 a group, 1 its
// total, 2 any other record.
class tEcrRptTecFs2600PluGrp : public tEcrRptTecFs2600 {
  TW_DECLARE_CLASS(tEcrRptTecFs2600PluGrp)

public:
  explicit tEcrRptTecFs2600PluGrp(TBare b) : tEcrRptTecFs2600(b) {}

  int16_t GetPrgRecSize() const override;
  void ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) override;
  QString GetRptName() const override { return QStringLiteral("PLU Group"); }
  const TEcrOptionsDialogClass* GetOptFrmClass() const override;
  const TEcrPrintoutClass* GetQrClass() const override {
    return TecRptPrintout(QStringLiteral("TQrEcrRptTecFs2600PLUGrp"));
  }
  void SetSQLGroupList() override;
  void SetSQLFieldsList() override;
  void SetSQLSumFieldsList() override;
  TTableDef GetTableDef() const override;
  void Present(bool print, int32_t pollId) override {
    PresentNames(print, pollId, QStringLiteral("tEcrPrgTecFs2600PLUGrp"));
  }
  int16_t GetMaxRecsInBlk() const override { return RecordsOfBlock(); }
  QString GetTecRptCode() const override { return QStringLiteral("J"); }
};

// The PLU stock report: per record a PLU code and its stock.
class tEcrRptTecFs2600PLUStck : public tEcrRptTecFs2600 {
  TW_DECLARE_CLASS(tEcrRptTecFs2600PLUStck)

public:
  explicit tEcrRptTecFs2600PLUStck(TBare b) : tEcrRptTecFs2600(b) {}

  int16_t GetPrgRecSize() const override { return 16; }
  void ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) override;
  QString GetRptName() const override { return QStringLiteral("PLU Stock"); }
  const TEcrOptionsDialogClass* GetOptFrmClass() const override;
  const TEcrPrintoutClass* GetQrClass() const override {
    return TecRptPrintout(QStringLiteral("TQrEcrRptTecFs2600PLUStock"));
  }
  TTableDef GetTableDef() const override;
  int16_t GetMaxRecsInBlk() const override { return 13; }
  QString GetTecRptCode() const override { return QStringLiteral("N"); }
};

// The combo detail report: a "3" record a combo's sales, a "1" record its
// discount; both rows carry the combo's code.
class tEcrRptTecFs2600ComboDtl : public tEcrRptTecFs2600 {
  TW_DECLARE_CLASS(tEcrRptTecFs2600ComboDtl)

public:
  explicit tEcrRptTecFs2600ComboDtl(TBare b) : tEcrRptTecFs2600(b) {}

  // The code of the last combo read in this poll.
  double LastComboCode = 0;

  int16_t GetPrgRecSize() const override;
  QString GetTableName() const override { return QStringLiteral("tEcrRptTecFs2600CmbDtl"); }
  void ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) override;
  QString GetRptName() const override { return QStringLiteral("Combo Detail"); }
  const TEcrOptionsDialogClass* GetOptFrmClass() const override;
  const TEcrPrintoutClass* GetQrClass() const override {
    return TecRptPrintout(QStringLiteral("TQrEcrRptTecFs2600ComboDtl"));
  }
  TTableDef GetTableDef() const override;
  void ProcessBlock(TTable& table, const TEcrBlock& block) override;
  int16_t GetMaxRecsInBlk() const override { return 14; }
  QString GetTecRptCode() const override { return QStringLiteral("U"); }
};

// The combo sales by hour range; the hour comes with a block's first record.
class tEcrRptTecFs2600ComboHr : public tEcrRptTecFs2600 {
  TW_DECLARE_CLASS(tEcrRptTecFs2600ComboHr)

public:
  explicit tEcrRptTecFs2600ComboHr(TBare b) : tEcrRptTecFs2600(b) {}

  int16_t GetPrgRecSize() const override { return 16; }
  void ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) override;
  QString GetRptName() const override { return QStringLiteral("Combo Hourly Range"); }
  const TEcrOptionsDialogClass* GetOptFrmClass() const override;
  const TEcrPrintoutClass* GetQrClass() const override {
    return TecRptPrintout(QStringLiteral("TQrEcrRptTecFs2600ComboHr"));
  }
  TTableDef GetTableDef() const override;
  int16_t GetMaxRecsInBlk() const override { return 13; }
  QString GetTecRptCode() const override { return QStringLiteral("s"); }
};

// The combo total, its discount and the register number.
class tEcrRptTecFs2600ComboTL : public tEcrRptTecFs2600 {
  TW_DECLARE_CLASS(tEcrRptTecFs2600ComboTL)

public:
  explicit tEcrRptTecFs2600ComboTL(TBare b) : tEcrRptTecFs2600(b) {}

  int16_t GetPrgRecSize() const override { return 16; }
  void ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) override;
  QString GetRptName() const override { return QStringLiteral("Combo Total"); }
  const TEcrOptionsDialogClass* GetOptFrmClass() const override;
  const TEcrPrintoutClass* GetQrClass() const override {
    return TecRptPrintout(QStringLiteral("TQrEcrRptTecFs2600ComboTL"));
  }
  TTableDef GetTableDef() const override;
  int16_t GetMaxRecsInBlk() const override { return RecordsOfBlock(); }
  QString GetTecRptCode() const override { return QStringLiteral("T"); }
};

// The check-track report with sales: a "5" record one half of a check's
// name, a "1" record its sales, a "6" record the reset counter.
class tEcrRptTecFs2600ChkwithSales : public tEcrRptTecFs2600 {
  TW_DECLARE_CLASS(tEcrRptTecFs2600ChkwithSales)

public:
  explicit tEcrRptTecFs2600ChkwithSales(TBare b) : tEcrRptTecFs2600(b) {}

  int16_t GetPrgRecSize() const override { return 16; }
  void ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) override;
  QString GetRptName() const override { return QStringLiteral("Check Track with Sales"); }
  const TEcrOptionsDialogClass* GetOptFrmClass() const override;
  const TEcrPrintoutClass* GetQrClass() const override {
    return TecRptPrintout(QStringLiteral("TQrEcrRptTecFs2600ChkwithSales"));
  }
  TTableDef GetTableDef() const override;
  void ProcessBlock(TTable& table, const TEcrBlock& block) override;
  int16_t GetMaxRecsInBlk() const override { return 14; }
  QString GetTecRptCode() const override { return QStringLiteral("K"); }

protected:
  virtual bool WithReset() const { return true; }

private:
  // The halves of a name alternate, the upper first in every poll.
  bool m_lowerHalf = false;
};

// The same without the reset counter.
class tEcrRptTecFs2600ChkwoSales : public tEcrRptTecFs2600ChkwithSales {
  TW_DECLARE_CLASS(tEcrRptTecFs2600ChkwoSales)

public:
  explicit tEcrRptTecFs2600ChkwoSales(TBare b) : tEcrRptTecFs2600ChkwithSales(b) {}

  QString GetRptName() const override { return QStringLiteral("Check Track without Sales"); }
  const TEcrPrintoutClass* GetQrClass() const override {
    return TecRptPrintout(QStringLiteral("TQrEcrRptTecFs2600ChkwoSales"));
  }
  TTableDef GetTableDef() const override;
  QString GetTecRptCode() const override { return QStringLiteral("L"); }

protected:
  bool WithReset() const override { return false; }
};
