#pragma once

#include "tec/report/EcrRptTec.h"

// The all-media sales report: one summary record, the whole record area of a data block.
class tEcrRptTecAllMedia : public tEcrRptTec {
  TW_DECLARE_CLASS(tEcrRptTecAllMedia)

public:
  explicit tEcrRptTecAllMedia(TBare) : tEcrRptTec(TBare{}) {}

  int16_t GetPrgRecSize() const override;
  void ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) override;
  uint8_t GetRptCode() const override { return 42; }
  QString GetRptName() const override { return QStringLiteral("All Media Sales"); }
  const TEcrOptionsDialogClass* GetOptFrmClass() const override;
  TTableDef GetTableDef() const override;
  // Only the first data block is stored: the table keeps one row per poll.
  void ProcessBlock(TTable& table, const TEcrBlock& block) override;
  int16_t GetMaxRecsInBlk() const override { return 1; }
  QString GetTecRptCode() const override { return QStringLiteral("G"); }
  const TEcrPrintoutClass* GetQrClass() const override {
    return TecRptPrintout(QStringLiteral("TQrEcrRptTecAllMedia"));
  }

protected:
  bool HeaderOnLastBlock() const override { return false; }

private:
  bool m_stored = false;
};

// The credit report: per credit-card key its gross sales, and the reset counter.
class tEcrRptTecCrdtCard : public tEcrRptTec {
  TW_DECLARE_CLASS(tEcrRptTecCrdtCard)

public:
  explicit tEcrRptTecCrdtCard(TBare) : tEcrRptTec(TBare{}) {}

  int16_t GetPrgRecSize() const override { return 16; }
  void ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) override;
  uint8_t GetRptCode() const override { return 42; }
  QString GetRptName() const override { return QStringLiteral("Credit"); }
  const TEcrOptionsDialogClass* GetOptFrmClass() const override;
  void SetSQLGroupList() override;
  void SetSQLFieldsList() override;
  void SetSQLSumFieldsList() override;
  TTableDef GetTableDef() const override;
  // As many as the block holds.
  int16_t GetMaxRecsInBlk() const override;
  QString GetTecRptCode() const override { return QStringLiteral("F"); }
  const TEcrPrintoutClass* GetQrClass() const override {
    return TecRptPrintout(QStringLiteral("TQrEcrRptTecCrdtCard"));
  }
  // With the model's credit card names.
  void Present(bool print, int32_t pollId) override {
    PresentWithNames(print, pollId, QStringLiteral("tEcrPrgTecCrdtCrdName"));
  }
};

// The customer report: per customer a code record and a sales record, one row for the two.
class tEcrRptTecCustomer : public tEcrRptTec {
  TW_DECLARE_CLASS(tEcrRptTecCustomer)

public:
  explicit tEcrRptTecCustomer(TBare) : tEcrRptTec(TBare{}) {}

  int16_t GetPrgRecSize() const override { return 16; }
  void ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) override;
  QString GetRptName() const override { return QStringLiteral("Customer"); }
  const TEcrOptionsDialogClass* GetOptFrmClass() const override;
  void SetSQLGroupList() override;
  void SetSQLFieldsList() override;
  void SetSQLSumFieldsList() override;
  TTableDef GetTableDef() const override;
  void ProcessBlock(TTable& table, const TEcrBlock& block) override;
  int16_t GetMaxRecsInBlk() const override { return 14; }
  QString GetTecRptCode() const override { return QStringLiteral("W"); }
  const TEcrPrintoutClass* GetQrClass() const override {
    return TecRptPrintout(QStringLiteral("TQrEcrRptTecCustomer"));
  }
  // With the model's customer file for the names.
  void Present(bool print, int32_t pollId) override {
    PresentWithNames(print, pollId, QStringLiteral("tEcrPrgTecCstmrFile"));
  }
};
