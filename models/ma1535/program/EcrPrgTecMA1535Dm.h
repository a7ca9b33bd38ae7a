#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "tec/program/EcrPrgTecDmTable.h"

class TActiveSalePrices;

// The program tables of the Ma1535. The register exchanges its tables one
// record a transfer block: a block is exactly one record from its first
// byte, with no header, record count or trailer (the link adds and takes off
// the packet framing). Rows go out one a block in key order; a received
// block becomes one new row, and a table numbered by position takes the
// row's number from the block's number, counted from 1.

// What a Ma1535 table is besides the common description: its program code,
// the field its rows are numbered in, and the program that travels right
// after it in the same operation.
struct TMa1535TableDesc : TTecTableDesc {
  uint8_t prgCode = 0;
  // The number field a received row takes its block's number in; empty for
  // a table that numbers nothing.
  QString numberField;
  // The class name of the follower program, or empty.
  QString follower;
};

// The identity of a table: name, register code (one byte), program code,
// record size and capabilities, and the names of its windows. Its table and
// record come on top (TMa1535TableDesc::table and record).
TMa1535TableDesc Ma1535Identity(const QString& prgName, char tecPrgCode, uint8_t prgCode, int recSize,
                                tEcrPrgCapSet caps, const QString& mntForm = {}, const QString& dtlForm = {},
                                const QString& qrForm = {});

// The base of every Ma1535 program table.
//
// A table whose description gives no table yet keeps its identity, so the
// model lists it in its place, but is offered for nothing: without a table
// it can neither be received nor sent nor edited.
class tEcrPrgTecMA1535 : public tEcrPrgTecTable {
  TW_DECLARE_CLASS(tEcrPrgTecMA1535)

public:
  explicit tEcrPrgTecMA1535(TBare) : tEcrPrgTecTable(TBare{}) {}

  virtual const TMa1535TableDesc& Ma1535Desc() const = 0;
  const TTecTableDesc& Desc() const override { return Ma1535Desc(); }

  // A block holds one record, whatever its length.
  uint16_t RecsInThisBlock(int32_t len, int32_t recSize, int32_t maxRecs) override { return 1; }
  int32_t GetFirstDataBlk() const override { return 1; }
  int16_t GetMaxRecsInBlk() const override { return 1; }
  uint8_t GetPrgCode() const override { return Ma1535Desc().prgCode; }
  tEcrPrgCapSet GetPrgCapSet() const override;
  // The follower's class once its unit has registered it.
  const TClass* GetNextPrgClass() const override;
  // The number field from the block's number, then the record's values and
  // the bits of its flag bytes that no flag holds.
  void ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) override;
  // One row from byte 0 of the block; length 0 when no row is left.
  // EEcrPrgPackError when the row does not pack.
  void PackBlock(TEcrBlock& buffer, int32_t& blockNo, int32_t& blockLen, TTable& table) override;
  // One new row from byte 0 of the block.
  void UnpackBlock(TTable& table, const TEcrBlock& block) override;
};

// Declares a Ma1535 table class whose description is defined in its source file.
#define TW_MA1535_TABLE_CLASS(Cls, Parent)                                        \
  class Cls : public Parent {                                                     \
    TW_DECLARE_CLASS(Cls)                                                         \
                                                                                  \
  public:                                                                         \
    explicit Cls(TBare) : Parent(TBare{}) {}                                      \
    static const TMa1535TableDesc& TableDesc();                                   \
    const TMa1535TableDesc& Ma1535Desc() const override { return TableDesc(); }   \
  };

// The opening-communications program: the link makes one at log-on and
// ends the log-on at once, without a packet on the line. Its table of six
// short integers is never filled, and it is offered for nothing.
class tEcrPrgTecMA1535Default : public tEcrPrgTecMA1535 {
  TW_DECLARE_CLASS(tEcrPrgTecMA1535Default)

public:
  explicit tEcrPrgTecMA1535Default(TBare) : tEcrPrgTecMA1535(TBare{}) {}
  static const TMa1535TableDesc& TableDesc();
  const TMa1535TableDesc& Ma1535Desc() const override { return TableDesc(); }
  void WriteRecord(TEcrBlock&, TTable&, int&, int) override {}
  void ProcessRecord(TTable&, const TEcrBlock&, int&, int16_t) override {}
  void FillDefaults(TTable&) override {}
  void WriteSendFile(QFile&, bool) override {}
  void ReadRcvdFile(QFile&) override {}
};

// --- The tables laid out here: cashiers, departments, department groups. ---

// Cashiers (26 bytes): the name, the code, the high and low amount limit
// digits, the commission, six prohibitions in the two flags digits of byte
// 24 and the status.
TW_MA1535_TABLE_CLASS(tEcrPrgTecMA1535Cashier, tEcrPrgTecMA1535)

// Departments (28 bytes). Byte 22 holds Tax1 to Tax4 and FS as the decimal
// value 1 + 2 + 4 + 8 + 16 of the true ones in one BCD byte; bytes 24 to 26
// are digit pairs, some of whose digits hold flags; a flags digit of 8 or 9
// sets none of its flags.
class tEcrPrgTecMA1535Dept : public tEcrPrgTecMA1535 {
  TW_DECLARE_CLASS(tEcrPrgTecMA1535Dept)

public:
  explicit tEcrPrgTecMA1535Dept(TBare) : tEcrPrgTecMA1535(TBare{}) {}
  static const TMa1535TableDesc& TableDesc();
  const TMa1535TableDesc& Ma1535Desc() const override { return TableDesc(); }
  void WriteRecord(TEcrBlock& block, TTable& table, int& pos, int rowIndex) override;
  void ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) override;
};

// Department group names (18 bytes of text).
TW_MA1535_TABLE_CLASS(tEcrPrgTecMA1535DeptGrp, tEcrPrgTecMA1535)

// Declares a Ma1535 table class that codes part of its record itself.
#define TW_MA1535_CODED_CLASS(Cls, Parent)                                                  \
  class Cls : public Parent {                                                               \
    TW_DECLARE_CLASS(Cls)                                                                   \
                                                                                            \
  public:                                                                                   \
    explicit Cls(TBare) : Parent(TBare{}) {}                                                \
    static const TMa1535TableDesc& TableDesc();                                             \
    const TMa1535TableDesc& Ma1535Desc() const override { return TableDesc(); }             \
    void WriteRecord(TEcrBlock& block, TTable& table, int& pos, int rowIndex) override;     \
    void ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) override; \
  };

// --- Tenders, discounts, currencies, EFT and report items. ---

TW_MA1535_TABLE_CLASS(tEcrPrgTecMA1535AgeLimit, tEcrPrgTecMA1535)
TW_MA1535_TABLE_CLASS(tEcrPrgTecMA1535ChgDiscPreset, tEcrPrgTecMA1535)
TW_MA1535_TABLE_CLASS(tEcrPrgTecMA1535CouponStatus, tEcrPrgTecMA1535)
TW_MA1535_TABLE_CLASS(tEcrPrgTecMA1535EFT, tEcrPrgTecMA1535)
// The captions of the financial report: 99 rows of a new table; a received
// caption drops the bytes of 128 and above.
class tEcrPrgTecMa1535FinRptItems : public tEcrPrgTecMA1535 {
  TW_DECLARE_CLASS(tEcrPrgTecMa1535FinRptItems)

public:
  explicit tEcrPrgTecMa1535FinRptItems(TBare) : tEcrPrgTecMA1535(TBare{}) {}
  static const TMa1535TableDesc& TableDesc();
  const TMa1535TableDesc& Ma1535Desc() const override { return TableDesc(); }
  void ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) override;
  void FillDefaults(TTable& table) override;
  // The 99 captions of a new table, in item order.
  static const QStringList& DefaultCaptions();
};
// The flag code travels as 3000 + the code (0 for none).
TW_MA1535_CODED_CLASS(tEcrPrgTecMa1535InStoreBarCode, tEcrPrgTecMA1535)
TW_MA1535_TABLE_CLASS(tEcrPrgTecMa1535MediaTenderKey, tEcrPrgTecMA1535)
// Its switches are kept inverted: a flag is true when its bit is clear.
TW_MA1535_TABLE_CLASS(tEcrPrgTecMa1535MediaTenderKey2, tEcrPrgTecMA1535)
TW_MA1535_TABLE_CLASS(tEcrPrgTecMa1535PercentPresetRate, tEcrPrgTecMA1535)
// The rate travels as six digits holding Rate x 10^RateDecPt.
TW_MA1535_CODED_CLASS(tEcrPrgTecMa1535FCXChange, tEcrPrgTecMA1535)

// --- Options: one row sent as several one-byte blocks. ---

// Report print options (3 blocks) and system options (12 blocks): each
// block a pair of digits whose three low bits are three switches.
class tEcrPrgTecMA1535OptionTable : public tEcrPrgTecMA1535 {
  TW_DECLARE_CLASS(tEcrPrgTecMA1535OptionTable)

public:
  explicit tEcrPrgTecMA1535OptionTable(TBare) : tEcrPrgTecMA1535(TBare{}) {}
  // The record of each block, in block order (every one at offset 0).
  virtual const std::vector<std::vector<TTecRecordField>>& Blocks() const = 0;
  // Block BlockNo of the first row, then the next until all went out.
  void PackBlock(TEcrBlock& buffer, int32_t& blockNo, int32_t& blockLen, TTable& table) override;
  // Block 1 makes the row, the last block posts it; later blocks are ignored.
  void UnpackBlock(TTable& table, const TEcrBlock& block) override;
  void ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) override;
  void WriteRecord(TEcrBlock& block, TTable& table, int& pos, int rowIndex) override;

protected:
  // The parts of a block that no bit list says: the system options' block 6
  // and block 9 switches. Block counts from 1.
  virtual void WriteOwn(TEcrBlock&, TTable&, int) {}
  virtual void ReadOwn(const TEcrBlock&, TTable&, int) {}

private:
  int32_t m_sendBlock = 0;  // the block of the row the next pack writes
};
#define TW_MA1535_OPTION_CLASS(Cls)                                                  \
  class Cls : public tEcrPrgTecMA1535OptionTable {                                   \
    TW_DECLARE_CLASS(Cls)                                                            \
                                                                                     \
  public:                                                                            \
    explicit Cls(TBare) : tEcrPrgTecMA1535OptionTable(TBare{}) {}                    \
    static const TMa1535TableDesc& TableDesc();                                      \
    const TMa1535TableDesc& Ma1535Desc() const override { return TableDesc(); }      \
    const std::vector<std::vector<TTecRecordField>>& Blocks() const override;        \
                                                                                     \
  protected:                                                                         \
    void WriteOwn(TEcrBlock& block, TTable& table, int blockNo) override;            \
    void ReadOwn(const TEcrBlock& block, TTable& table, int blockNo) override;       \
  };
TW_MA1535_OPTION_CLASS(tEcrPrgTecMA1535RptOpt)
TW_MA1535_OPTION_CLASS(tEcrPrgTecMA1535SysOpt)

// --- The option chain: one value a table, each naming its follower. ---

TW_MA1535_TABLE_CLASS(tEcrPrgTecMA1535MiscOpts, tEcrPrgTecMA1535)
TW_MA1535_TABLE_CLASS(tEcrPrgTecMA1535RoundOpts, tEcrPrgTecMA1535)
TW_MA1535_TABLE_CLASS(tEcrPrgTecMA1535RegNo, tEcrPrgTecMA1535)
TW_MA1535_TABLE_CLASS(tEcrPrgTecMA1535LineFeed, tEcrPrgTecMA1535)
TW_MA1535_TABLE_CLASS(tEcrPrgTecMA1535GenWtUnit, tEcrPrgTecMA1535)
TW_MA1535_TABLE_CLASS(tEcrPrgTecMA1535MgrPassCode, tEcrPrgTecMA1535)

// --- The keyboard and its PLU presets. ---

// One key code a block. A receive adds the two feed keys as rows 5 and 6;
// a send leaves them out, and the cells that are no key of their own, and
// sends a dual horizontal key as the dummy code 9999 before its own.
class tEcrPrgTecMA1535skfc : public tEcrPrgTecMA1535 {
  TW_DECLARE_CLASS(tEcrPrgTecMA1535skfc)

public:
  static constexpr int kReceiptFeed = 9393;
  static constexpr int kJournalFeed = 9494;
  static constexpr int kDummy = 9999;

  explicit tEcrPrgTecMA1535skfc(TBare) : tEcrPrgTecMA1535(TBare{}) {}
  static const TMa1535TableDesc& TableDesc();
  const TMa1535TableDesc& Ma1535Desc() const override { return TableDesc(); }
  void ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) override;
  void UnpackBlock(TTable& table, const TEcrBlock& block) override;
  // The codes the register is sent, in order: the scratch table "TempSFKC"
  // is filled from the rows, then packed.
  void WriteSendFile(QFile& file, bool rewrite) override;
  void PackBlock(TEcrBlock& buffer, int32_t& blockNo, int32_t& blockLen, TTable& table) override;
  // The current scratch row's "Key Code".
  void WriteRecord(TEcrBlock& block, TTable& table, int& pos, int rowIndex) override;

private:
  TTable* m_scratch = nullptr;  // while a send file is written
};
// The PLU codes of the preset keys, "PLU Key" counted from 0.
class tEcrPrgTecMA1535PLUPreset : public tEcrPrgTecMA1535 {
  TW_DECLARE_CLASS(tEcrPrgTecMA1535PLUPreset)

public:
  explicit tEcrPrgTecMA1535PLUPreset(TBare) : tEcrPrgTecMA1535(TBare{}) {}
  static const TMa1535TableDesc& TableDesc();
  const TMa1535TableDesc& Ma1535Desc() const override { return TableDesc(); }
  void ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) override;
};

// --- Lists and messages. ---

// Stock quantities, keyed by the PLU code; the quantity travels in
// thousandths in the register's signed form (a leading nibble 1 for a
// negative number).
TW_MA1535_CODED_CLASS(tEcrPrgTecMa1535PLUStock, tEcrPrgTecMA1535)
TW_MA1535_TABLE_CLASS(tEcrPrgTecMA1535PLUGrp, tEcrPrgTecMA1535)
TW_MA1535_TABLE_CLASS(tEcrPrgTecMA1535PLUCshrRpt, tEcrPrgTecMA1535)
TW_MA1535_TABLE_CLASS(tEcrPrgTecMA1535PLULink, tEcrPrgTecMA1535)
TW_MA1535_TABLE_CLASS(tEcrPrgTecMa1535TareTable, tEcrPrgTecMA1535)
TW_MA1535_TABLE_CLASS(tEcrPrgTecMA1535StoreMsg, tEcrPrgTecMA1535)
TW_MA1535_TABLE_CLASS(tEcrPrgTecMA1535AdMsg, tEcrPrgTecMA1535StoreMsg)
TW_MA1535_TABLE_CLASS(tEcrPrgTecMA1535ReportMsg, tEcrPrgTecMA1535StoreMsg)
TW_MA1535_TABLE_CLASS(tEcrPrgTecMA1535DisplayMsg, tEcrPrgTecMA1535)
TW_MA1535_TABLE_CLASS(tEcrPrgTecMA1535EndorseMsg, tEcrPrgTecMA1535)
TW_MA1535_TABLE_CLASS(tEcrPrgTecMA1535LineItemMsg, tEcrPrgTecMA1535)
// Tax tables, received only: 101 blocks of 4 bytes a table, one row each.
class tEcrPrgTecMa1535TaxTable : public tEcrPrgTecMA1535 {
  TW_DECLARE_CLASS(tEcrPrgTecMa1535TaxTable)

public:
  static constexpr int kBlocksPerTable = 101;
  explicit tEcrPrgTecMa1535TaxTable(TBare) : tEcrPrgTecMA1535(TBare{}) {}
  static const TMa1535TableDesc& TableDesc();
  const TMa1535TableDesc& Ma1535Desc() const override { return TableDesc(); }
  void UnpackBlock(TTable& table, const TEcrBlock& block) override;
  // Block n of the file is block (n - 1) mod 101 + 1 of tax table (n - 1) div 101 + 1.
  void ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) override;
};

// --- PLUs. ---

// The PLU file (47 bytes). A PLU on an active sale list goes out at its
// sale price and is stamped as changed five minutes on, so that the change
// list after the sale carries it again at its own price. A received row is
// stamped with the time it came.
class tEcrPrgTecMa1535PLU : public tEcrPrgTecMA1535 {
  TW_DECLARE_CLASS(tEcrPrgTecMa1535PLU)

public:
  explicit tEcrPrgTecMa1535PLU(TBare) : tEcrPrgTecMA1535(TBare{}) {}
  static const TMa1535TableDesc& TableDesc();
  const TMa1535TableDesc& Ma1535Desc() const override { return TableDesc(); }
  std::vector<TTecRecordField> TypedFields() const override;
  void WriteRecord(TEcrBlock& block, TTable& table, int& pos, int rowIndex) override;
  void ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) override;
  // Takes the sale prices of the active lists as the file is written.
  void WriteSendFile(QFile& file, bool rewrite) override;

protected:
  // The record of the current row at Pos, with Price1 in cents when given.
  void WritePlu(TEcrBlock& block, TTable& table, int pos, std::optional<int64_t> price1);

private:
  std::shared_ptr<const TActiveSalePrices> m_sales;  // while a send file is written
};
// "PLU Changes Only": the PLUs changed since both it and the PLU file were
// last sent, and those on an active sale list at their sale price; refilled
// just before every send and sent under the PLU file's code.
class tEcrPrgTecMa1535PLUChange : public tEcrPrgTecMa1535PLU, public tTecChangeList {
  TW_DECLARE_CLASS(tEcrPrgTecMa1535PLUChange)

public:
  explicit tEcrPrgTecMa1535PLUChange(TBare) : tEcrPrgTecMa1535PLU(TBare{}) {}
  static const TMa1535TableDesc& TableDesc();
  const TMa1535TableDesc& Ma1535Desc() const override { return TableDesc(); }
  // Every value as the list holds it: the build put the sale price in.
  void WriteRecord(TEcrBlock& block, TTable& table, int& pos, int rowIndex) override;
  void WriteSendFile(QFile& file, bool rewrite) override;
  void BuildChangeList() override;
  // LastSnt := when the list was built, once the register took its end: a
  // PLU changed while it went out goes out with the next list.
  void MarkSent() override;

private:
  double m_builtAt = 0;
};
// The sale lists, kept on the PC only.
TW_MA1535_TABLE_CLASS(tEcrPrgTecMA1535PLUSale, tEcrPrgTecMA1535)

// Registers the Ma1535's program classes for streaming, in the unit's
// order (the base is never stored); once.
void RegisterEcrPrgTecMA1535Dm();
