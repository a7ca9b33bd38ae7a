#pragma once

#include "models/fs2600/report/EcrRptTecFs2600.h"

// The Fs2600 readers of the employee time clock, the credit cards, the
// customer accounts and the day parts.

// The daily clock report: per employee a heading with the day's hours, the
// punches, the break and work totals and the hours by job code. Its hours
// are texts ("8:05 hrs") that the model's time-keeping answer reads back.
class tEcrRptTecFs2600ClkDaily : public tEcrRptTecFs2600 {
  TW_DECLARE_CLASS(tEcrRptTecFs2600ClkDaily)

public:
  explicit tEcrRptTecFs2600ClkDaily(TBare b) : tEcrRptTecFs2600(b) {}

  // A heading announced details and the employee's last record has not come.
  bool EmplDetail = false;
  // The slot of the next clock-in punch.
  int32_t TimeSlotNo = 0;

  int16_t GetPrgRecSize() const override { return 16; }
  QString GetTableName() const override { return QStringLiteral("tEcrRptTecFs2600ClkDay"); }
  void ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) override;
  QString GetRptName() const override { return QStringLiteral("Emp Clock In/Out Daily"); }
  const TEcrOptionsDialogClass* GetOptFrmClass() const override;
  const TEcrPrintoutClass* GetQrClass() const override {
    return TecRptPrintout(QStringLiteral("TQrEcrRptTecFs2600ClkDaily"));
  }
  TTableDef GetTableDef() const override;
  // A refusal because not every employee is checked out marks option 6,
  // so that the link asks for no further pass.
  void ProcessBlock(TTable& table, const TEcrBlock& block) override;
  void Present(bool print, int32_t pollId) override {
    PresentNames(print, pollId, QStringLiteral("tEcrPrgTecFs2600Emply"));
  }
  int16_t GetMaxRecsInBlk() const override { return 13; }
  QString GetTecRptCode() const override { return QStringLiteral("l"); }

  // Hours and minutes as the clock tables keep them: "8:05 hrs".
  static QString HoursText(int64_t hours, int64_t minutes);

  // The "Data Type" of the clock-in punch of time slot Slot (from 1): the
  // slot itself for the first three, 100 + the slot from the fourth on, so
  // that no slot takes the kind of a clock-out (4), a totals row (5), a job
  // row (6), another record (7) or a heading (10).
  static int ClockInDataType(int slot) { return slot <= 3 ? slot : 100 + slot; }
  // The time slot of a clock-in punch of that "Data Type", or 0 when it is
  // the kind of another row.
  static int ClockInSlot(int dataType) {
    if (dataType >= 1 && dataType <= 3) return dataType;
    return dataType >= 104 ? dataType - 100 : 0;
  }
};

// The monthly clock report of the periodic area: per employee a heading and
// one line per job code.
class tEcrRptTecFs2600ClkPrdc : public tEcrRptTecFs2600 {
  TW_DECLARE_CLASS(tEcrRptTecFs2600ClkPrdc)

public:
  explicit tEcrRptTecFs2600ClkPrdc(TBare b) : tEcrRptTecFs2600(b) {}

  bool EmplDetail = false;

  int16_t GetPrgRecSize() const override { return 16; }
  void ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) override;
  QString GetRptName() const override { return QStringLiteral("Emp Clock In/Out Monthly"); }
  const TEcrOptionsDialogClass* GetOptFrmClass() const override;
  const TEcrPrintoutClass* GetQrClass() const override {
    return TecRptPrintout(QStringLiteral("TQrEcrRptTecFs2600ClkPrdc"));
  }
  TTableDef GetTableDef() const override;
  void ProcessBlock(TTable& table, const TEcrBlock& block) override;
  void Present(bool print, int32_t pollId) override {
    PresentNames(print, pollId, QStringLiteral("tEcrPrgTecFs2600Emply"));
  }
  int16_t GetMaxRecsInBlk() const override { return 13; }
  QString GetTecRptCode() const override { return QStringLiteral("n"); }
};

// The weekly clock report: the daily report's code asked of the periodic
// area, read as the monthly one.
class tEcrRptTecFs2600ClkWkly : public tEcrRptTecFs2600ClkPrdc {
  TW_DECLARE_CLASS(tEcrRptTecFs2600ClkWkly)

public:
  explicit tEcrRptTecFs2600ClkWkly(TBare b) : tEcrRptTecFs2600ClkPrdc(b) {}

  QString GetRptName() const override { return QStringLiteral("Emp Clock In/Out Weekly"); }
  const TEcrPrintoutClass* GetQrClass() const override {
    return TecRptPrintout(QStringLiteral("TQrEcrRptTecFs2600ClkWkly"));
  }
  QString GetTecRptCode() const override { return QStringLiteral("l"); }
};

// The credit report: per credit card its sales, and the reset counter.
class tEcrRptTecFs2600CrdtCard : public tEcrRptTecFs2600 {
  TW_DECLARE_CLASS(tEcrRptTecFs2600CrdtCard)

public:
  explicit tEcrRptTecFs2600CrdtCard(TBare b) : tEcrRptTecFs2600(b) {}

  int16_t GetPrgRecSize() const override { return 16; }
  QString GetTableName() const override { return QStringLiteral("tEcrRptTecFs2600Credit"); }
  void ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) override;
  QString GetRptName() const override { return QStringLiteral("Credit"); }
  const TEcrOptionsDialogClass* GetOptFrmClass() const override;
  const TEcrPrintoutClass* GetQrClass() const override {
    return TecRptPrintout(QStringLiteral("TQrEcrRptTecCrdtCard"));
  }
  void SetSQLGroupList() override;
  void SetSQLFieldsList() override;
  void SetSQLSumFieldsList() override;
  TTableDef GetTableDef() const override;
  void Present(bool print, int32_t pollId) override {
    PresentNames(print, pollId, QStringLiteral("tEcrPrgTecFs2600CrdtCrdName"));
  }
  int16_t GetMaxRecsInBlk() const override { return RecordsOfBlock(); }
  QString GetTecRptCode() const override { return QStringLiteral("F"); }
};

// The customer report: a "4" record a customer's code and the "1" record
// after it its sales, one row the pair; a first row of zeros per poll.
class tEcrRptTecFs2600Customer : public tEcrRptTecFs2600 {
  TW_DECLARE_CLASS(tEcrRptTecFs2600Customer)

public:
  explicit tEcrRptTecFs2600Customer(TBare b) : tEcrRptTecFs2600(b) {}

  int16_t GetPrgRecSize() const override { return 16; }
  QString GetTableName() const override { return QStringLiteral("tEcrRptTecFs2600Cstmr"); }
  void ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) override;
  QString GetRptName() const override { return QStringLiteral("Customer"); }
  const TEcrOptionsDialogClass* GetOptFrmClass() const override;
  const TEcrPrintoutClass* GetQrClass() const override {
    return TecRptPrintout(QStringLiteral("TQrEcrRptTecFs2600Customer"));
  }
  TTableDef GetTableDef() const override;
  void ProcessBlock(TTable& table, const TEcrBlock& block) override;
  void Present(bool print, int32_t pollId) override {
    PresentNames(print, pollId, QStringLiteral("tEcrPrgTecFs2600Cstmr"));
  }
  int16_t GetMaxRecsInBlk() const override { return 14; }
  QString GetTecRptCode() const override { return QStringLiteral("W"); }
};

// The day-part report: a "4" record a day part's hour and number, the "1"
// record after it its sales, "6" records the reset totals; a first row of
// zeros per poll, which the first pair of the first data block fills.
class tEcrRptTecFs2600DayPart : public tEcrRptTecFs2600 {
  TW_DECLARE_CLASS(tEcrRptTecFs2600DayPart)

public:
  explicit tEcrRptTecFs2600DayPart(TBare b) : tEcrRptTecFs2600(b) {}

  int16_t GetPrgRecSize() const override;
  void ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) override;
  QString GetRptName() const override { return QStringLiteral("Day Part"); }
  const TEcrOptionsDialogClass* GetOptFrmClass() const override;
  const TEcrPrintoutClass* GetQrClass() const override {
    return TecRptPrintout(QStringLiteral("TQrEcrRptTecFs2600DayPart"));
  }
  TTableDef GetTableDef() const override;
  void ProcessBlock(TTable& table, const TEcrBlock& block) override;
  int16_t GetMaxRecsInBlk() const override;
  QString GetTecRptCode() const override { return QStringLiteral("M"); }

protected:
  bool WideKind() const override { return true; }
};
