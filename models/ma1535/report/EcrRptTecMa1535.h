#pragma once

#include <QHash>
#include <QString>

#include "platform/db/TableDef.h"
#include "tec/report/EcrRptTec.h"

// The report readers of the Ma1535. A Ma1535 report arrives as a run of
// small blocks, each holding one fixed data part of 45 bytes from byte 0
// (the link has taken the packet framing off; the two check bytes follow
// the data part). A reader turns every block, or a fixed run of blocks, into
// one row of its table; the first block of a read adds the poll's row to
// AllPolls.DB.
//
// Numbers are packed BCD, two digits a byte, most significant first. A
// signed number takes its sign from the low nibble of the byte before it
// (1 negative), and a first byte whose high nibble is 1 gives its low digit
// alone. Two bytes FF FF read 65535.
class tEcrRptTecMa1535 : public tEcrRptTec {
  TW_DECLARE_CLASS(tEcrRptTecMa1535)

public:
  // The data part of a block, and the bytes a stored block holds at least.
  static constexpr int kDataBytes = 45;

  explicit tEcrRptTecMa1535(TBare) : tEcrRptTec(TBare{}) {}

  // The Ma1535's packed BCD (see above); a field outside the block buffer
  // is a range error, a number of more than 18 digits a conversion error.
  int64_t BcdNumFromBuf(const TEcrBlock& buf, int pos, uint8_t len, bool isSigned) override;
  int16_t GetMaxRecsInBlk() const override { return 1; }
  const TEcrOptionsDialogClass* GetOptFrmClass() const override;
  // Block 1 adds the poll; one row a block, or one row a pair of blocks for
  // the PLU reports (an odd block appends it, the even block completes it).
  // A block shorter than the data part is refused (ERecMismatch).
  void ProcessBlock(TTable& table, const TEcrBlock& block) override;
  // Adds the poll's row: now, "Z" for a read and reset and "X" otherwise,
  // "AREA 1"; it reads nothing of the block.
  void ProcessHeader(TTable& table, const TEcrBlock& block) override;
  // Every read starts afresh: its own poll, its names looked up anew.
  void ReadRptFile(QFile& file) override;

  // --- Operations added. ---

  // Len characters as decimal digits, most significant first; any other
  // character counts as 0.
  virtual int64_t BinNumFromBuf(const TEcrBlock& buf, int pos, uint8_t len);

  // The number at Pos of Len bytes over Divisor (10000 for amounts in
  // ten-thousandths of the currency).
  double Scaled(const TEcrBlock& buf, int pos, uint8_t len, bool isSigned, int divisor) {
    return static_cast<double>(BcdNumFromBuf(buf, pos, len, isSigned)) / divisor;
  }

protected:
  // Whether a row spans two blocks: the PLU reports by name.
  bool PairedBlocks() const;
  // The text of NameField in the row whose KeyField is Key of the owning
  // model's program PrgClass, as stored; "Undefined" when the model has no
  // such program, its table has no such row (or does not exist yet) or the
  // name is empty. Looked up once a read for every key.
  QString LookUpName(const QString& prgClass, const QString& keyField, int64_t key, const QString& nameField);
  // Refuses a block shorter than the data part.
  void CheckBlockLength() const;
  // Sets the field to Value: whole-number fields take it rounded.
  static void SetValue(TTable& table, const QString& field, double value);

private:
  // The names looked up in this read: program class and key.
  QHash<QString, QString> m_names;
};

// The cashier report: 54 blocks a cashier, one row a cashier, the cashiers
// numbered from 1 in the order they come.
class tEcrRptTecMa1535Cashier : public tEcrRptTecMa1535 {
  TW_DECLARE_CLASS(tEcrRptTecMa1535Cashier)

public:
  static constexpr int kBlocksPerRow = 54;

  explicit tEcrRptTecMa1535Cashier(TBare) : tEcrRptTecMa1535(TBare{}) {}

  // The received length less 33, as in the TEC reports; the readers do not use it.
  int16_t GetPrgRecSize() const override { return static_cast<int16_t>(BlockLen() - kFrameBytes); }
  void ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) override;
  uint8_t GetRptCode() const override { return 121; }
  QString GetRptName() const override { return QStringLiteral("Cashier"); }
  const TEcrPrintoutClass* GetQrClass() const override {
    return TecRptPrintout(QStringLiteral("TQrEcrRptTECMa1535Cashier"));
  }
  TTableDef GetTableDef() const override;
  void ProcessBlock(TTable& table, const TEcrBlock& block) override;
  void ReadRptFile(QFile& file) override;
  QString GetTecRptCode() const override { return QStringLiteral("y"); }

private:
  bool m_headerDone = false;
  int32_t m_cashierNo = 0;
};

class tEcrRptTecMa1535CashierAcc : public tEcrRptTecMa1535Cashier {
  TW_DECLARE_CLASS(tEcrRptTecMa1535CashierAcc)

public:
  explicit tEcrRptTecMa1535CashierAcc(TBare) : tEcrRptTecMa1535Cashier(TBare{}) {}
  uint8_t GetRptCode() const override { return 128; }
  QString GetRptName() const override { return QStringLiteral("Cashier (Accumulative)"); }
  QString GetTecRptCode() const override { return QString(QChar(0x80)); }
};

// The financial report: 70 blocks, one row.
class tEcrRptTecMa1535Financial : public tEcrRptTecMa1535 {
  TW_DECLARE_CLASS(tEcrRptTecMa1535Financial)

public:
  static constexpr int kBlocks = 70;

  explicit tEcrRptTecMa1535Financial(TBare) : tEcrRptTecMa1535(TBare{}) {}

  int16_t GetPrgRecSize() const override { return static_cast<int16_t>(BlockLen() - kFrameBytes); }
  void ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) override;
  uint8_t GetRptCode() const override { return 112; }
  QString GetRptName() const override { return QStringLiteral("Financial"); }
  const TEcrPrintoutClass* GetQrClass() const override {
    return TecRptPrintout(QStringLiteral("TQrEcrRptTECMa1535Fin"));
  }
  TTableDef GetTableDef() const override;
  void ProcessBlock(TTable& table, const TEcrBlock& block) override;
  QString GetTecRptCode() const override { return QStringLiteral("p"); }

  // The table's columns after "Poll Id", in table order (the financial field
  // map's captions stand for them).
  static QStringList FieldList();
};

class tEcrRptTecMa1535FinancialAcc : public tEcrRptTecMa1535Financial {
  TW_DECLARE_CLASS(tEcrRptTecMa1535FinancialAcc)

public:
  explicit tEcrRptTecMa1535FinancialAcc(TBare) : tEcrRptTecMa1535Financial(TBare{}) {}
  uint8_t GetRptCode() const override { return 113; }
  QString GetRptName() const override { return QStringLiteral("Financial (Accumulative)"); }
  QString GetTecRptCode() const override { return QStringLiteral("q"); }
};

// The department report: one row a block, the department's number its
// block's, its name and its group's name from the program tables.
class tEcrRptTecMa1535Dept : public tEcrRptTecMa1535 {
  TW_DECLARE_CLASS(tEcrRptTecMa1535Dept)

public:
  explicit tEcrRptTecMa1535Dept(TBare) : tEcrRptTecMa1535(TBare{}) {}
  int16_t GetPrgRecSize() const override { return 14; }
  void ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) override;
  QString GetRptName() const override { return QStringLiteral("Department"); }
  const TEcrPrintoutClass* GetQrClass() const override {
    return TecRptPrintout(QStringLiteral("TQrEcrRptTecMa1535Dept"));
  }
  TTableDef GetTableDef() const override;
  QString GetTecRptCode() const override { return QStringLiteral("r"); }
  // A consolidation adds up the totals of each department and keeps its
  // number, names and group as they are.
  void SetSQLGroupList() override;
  void SetSQLFieldsList() override;
  void SetSQLSumFieldsList() override;
};

class tEcrRptTecMa1535DeptAcc : public tEcrRptTecMa1535Dept {
  TW_DECLARE_CLASS(tEcrRptTecMa1535DeptAcc)

public:
  explicit tEcrRptTecMa1535DeptAcc(TBare) : tEcrRptTecMa1535Dept(TBare{}) {}
  QString GetRptName() const override { return QStringLiteral("Dept. (Accumulative)"); }
  QString GetTecRptCode() const override { return QStringLiteral("s"); }
};

// The hourly report: one row a block, numbered by the block.
class tEcrRptTecMa1535Hourly : public tEcrRptTecMa1535 {
  TW_DECLARE_CLASS(tEcrRptTecMa1535Hourly)

public:
  explicit tEcrRptTecMa1535Hourly(TBare) : tEcrRptTecMa1535(TBare{}) {}
  int16_t GetPrgRecSize() const override { return 53; }
  void ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) override;
  QString GetRptName() const override { return QStringLiteral("Hourly Report"); }
  const TEcrPrintoutClass* GetQrClass() const override {
    return TecRptPrintout(QStringLiteral("TQrEcrRptTecMa1535Hourly"));
  }
  TTableDef GetTableDef() const override;
  QString GetTecRptCode() const override { return QString(QChar(0x83)); }
};

// The in-drawer report: one row a block; it has no options dialog.
class tEcrRptTecMa1535InDrawer : public tEcrRptTecMa1535 {
  TW_DECLARE_CLASS(tEcrRptTecMa1535InDrawer)

public:
  explicit tEcrRptTecMa1535InDrawer(TBare) : tEcrRptTecMa1535(TBare{}) {}
  int16_t GetPrgRecSize() const override { return 53; }
  void ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) override;
  QString GetRptName() const override { return QStringLiteral("In-drawer report"); }
  const TEcrOptionsDialogClass* GetOptFrmClass() const override { return TfmEcrRptOptNone(); }
  const TEcrPrintoutClass* GetQrClass() const override {
    return TecRptPrintout(QStringLiteral("TQrEcrRptTecMa1535InDrawer"));
  }
  TTableDef GetTableDef() const override;
  QString GetTecRptCode() const override { return QString(QChar(0x84)); }
};

// The PLU report: one row a pair of blocks, the odd block with the PLU's
// code, first price, group and stock, the even one with the other prices.
class tEcrRptTecMa1535PLU : public tEcrRptTecMa1535 {
  TW_DECLARE_CLASS(tEcrRptTecMa1535PLU)

public:
  explicit tEcrRptTecMa1535PLU(TBare) : tEcrRptTecMa1535(TBare{}) {}
  int16_t GetPrgRecSize() const override { return 47; }
  void ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) override;
  QString GetRptName() const override { return QStringLiteral("PLU"); }
  const TEcrPrintoutClass* GetQrClass() const override {
    return TecRptPrintout(QStringLiteral("TQrEcrRptTecMa1535PLU"));
  }
  TTableDef GetTableDef() const override;
  QString GetTecRptCode() const override { return QStringLiteral("t"); }

protected:
  // The digits of the PLU code the name is looked up by: the 14 of bytes 11
  // to 17, or the last 12 (bytes 12 to 17) in the accumulative report.
  virtual bool ShortNameKey() const { return false; }
  virtual bool HasStock() const { return true; }
  // The PLU records shared by the three PLU reports.
  void ReadPluRecord(TTable& table, const TEcrBlock& block);
};

// The accumulative PLU report: as the PLU report without the stock.
class tEcrRptTecMa1535PLUAcc : public tEcrRptTecMa1535PLU {
  TW_DECLARE_CLASS(tEcrRptTecMa1535PLUAcc)

public:
  explicit tEcrRptTecMa1535PLUAcc(TBare) : tEcrRptTecMa1535PLU(TBare{}) {}
  QString GetRptName() const override { return QStringLiteral("PLU (Accumulative)"); }
  TTableDef GetTableDef() const override;
  QString GetTecRptCode() const override { return QStringLiteral("u"); }

protected:
  bool ShortNameKey() const override { return true; }
  bool HasStock() const override { return false; }
};

// The PLU report kept by group: the same answer in a table keyed on the
// group first.
class tEcrRptTecMa1535PLUByGroup : public tEcrRptTecMa1535PLU {
  TW_DECLARE_CLASS(tEcrRptTecMa1535PLUByGroup)

public:
  explicit tEcrRptTecMa1535PLUByGroup(TBare) : tEcrRptTecMa1535PLU(TBare{}) {}
  QString GetRptName() const override { return QStringLiteral("PLU By Group"); }
  const TEcrPrintoutClass* GetQrClass() const override {
    return TecRptPrintout(QStringLiteral("TQrEcrRptTecMa1535PLUByGroup"));
  }
  TTableDef GetTableDef() const override;
};

// The PLU sales of each clerk: 40 blocks a clerk, one row a block, the
// clerks numbered from 1 and their PLU lines from 1 to 40.
class tEcrRptTecMa1535PLUClerkSales : public tEcrRptTecMa1535 {
  TW_DECLARE_CLASS(tEcrRptTecMa1535PLUClerkSales)

public:
  static constexpr int kBlocksPerClerk = 40;

  explicit tEcrRptTecMa1535PLUClerkSales(TBare) : tEcrRptTecMa1535(TBare{}) {}
  int16_t GetPrgRecSize() const override { return 47; }
  void ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) override;
  QString GetRptName() const override { return QStringLiteral("PLU Clerk Sales"); }
  const TEcrPrintoutClass* GetQrClass() const override {
    return TecRptPrintout(QStringLiteral("TQrEcrRptTecMa1535PLUClerkSales"));
  }
  TTableDef GetTableDef() const override;
  void ProcessBlock(TTable& table, const TEcrBlock& block) override;
  void ReadRptFile(QFile& file) override;
  QString GetTecRptCode() const override { return QStringLiteral("v"); }
  // A consolidation adds up the totals of each clerk's line and keeps the
  // PLU's code as it is.
  void SetSQLGroupList() override;
  void SetSQLFieldsList() override;
  void SetSQLSumFieldsList() override;

private:
  bool m_headerDone = false;
  int32_t m_clerkNo = 0;
};

// Registers the Ma1535's report classes for streaming, in the unit's order;
// once.
void RegisterEcrRptTecMa1535();
