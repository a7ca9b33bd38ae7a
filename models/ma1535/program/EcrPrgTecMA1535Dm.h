#pragma once

#include <QString>

#include "tec/program/EcrPrgTecDmTable.h"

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

// --- The tables known by their identity; their tables and records are
// described with their editors. ---

TW_MA1535_TABLE_CLASS(tEcrPrgTecMA1535StoreMsg, tEcrPrgTecMA1535)
TW_MA1535_TABLE_CLASS(tEcrPrgTecMA1535AdMsg, tEcrPrgTecMA1535StoreMsg)
TW_MA1535_TABLE_CLASS(tEcrPrgTecMA1535ReportMsg, tEcrPrgTecMA1535StoreMsg)
TW_MA1535_TABLE_CLASS(tEcrPrgTecMA1535AgeLimit, tEcrPrgTecMA1535)
TW_MA1535_TABLE_CLASS(tEcrPrgTecMA1535ChgDiscPreset, tEcrPrgTecMA1535)
TW_MA1535_TABLE_CLASS(tEcrPrgTecMA1535CouponStatus, tEcrPrgTecMA1535)
TW_MA1535_TABLE_CLASS(tEcrPrgTecMA1535DisplayMsg, tEcrPrgTecMA1535)
TW_MA1535_TABLE_CLASS(tEcrPrgTecMA1535EFT, tEcrPrgTecMA1535)
TW_MA1535_TABLE_CLASS(tEcrPrgTecMA1535EndorseMsg, tEcrPrgTecMA1535)
TW_MA1535_TABLE_CLASS(tEcrPrgTecMa1535FCXChange, tEcrPrgTecMA1535)
TW_MA1535_TABLE_CLASS(tEcrPrgTecMa1535FinRptItems, tEcrPrgTecMA1535)
TW_MA1535_TABLE_CLASS(tEcrPrgTecMA1535GenWtUnit, tEcrPrgTecMA1535)
TW_MA1535_TABLE_CLASS(tEcrPrgTecMa1535InStoreBarCode, tEcrPrgTecMA1535)
TW_MA1535_TABLE_CLASS(tEcrPrgTecMA1535LineFeed, tEcrPrgTecMA1535)
TW_MA1535_TABLE_CLASS(tEcrPrgTecMA1535LineItemMsg, tEcrPrgTecMA1535)
TW_MA1535_TABLE_CLASS(tEcrPrgTecMa1535MediaTenderKey, tEcrPrgTecMA1535)
TW_MA1535_TABLE_CLASS(tEcrPrgTecMa1535MediaTenderKey2, tEcrPrgTecMA1535)
TW_MA1535_TABLE_CLASS(tEcrPrgTecMA1535MgrPassCode, tEcrPrgTecMA1535)
TW_MA1535_TABLE_CLASS(tEcrPrgTecMA1535MiscOpts, tEcrPrgTecMA1535)
TW_MA1535_TABLE_CLASS(tEcrPrgTecMa1535PercentPresetRate, tEcrPrgTecMA1535)
TW_MA1535_TABLE_CLASS(tEcrPrgTecMa1535PLU, tEcrPrgTecMA1535)
// The changed PLUs, sent with every block numbered 0 and a pause before
// each; the link has the list built first when the class can build it
// (tTecChangeList).
TW_MA1535_TABLE_CLASS(tEcrPrgTecMa1535PLUChange, tEcrPrgTecMa1535PLU)
TW_MA1535_TABLE_CLASS(tEcrPrgTecMA1535PLUCshrRpt, tEcrPrgTecMA1535)
TW_MA1535_TABLE_CLASS(tEcrPrgTecMA1535PLUGrp, tEcrPrgTecMA1535)
TW_MA1535_TABLE_CLASS(tEcrPrgTecMA1535PLULink, tEcrPrgTecMA1535)
TW_MA1535_TABLE_CLASS(tEcrPrgTecMA1535PLUPreset, tEcrPrgTecMA1535)
TW_MA1535_TABLE_CLASS(tEcrPrgTecMA1535PLUSale, tEcrPrgTecMA1535)
TW_MA1535_TABLE_CLASS(tEcrPrgTecMa1535PLUStock, tEcrPrgTecMA1535)
TW_MA1535_TABLE_CLASS(tEcrPrgTecMA1535RegNo, tEcrPrgTecMA1535)
TW_MA1535_TABLE_CLASS(tEcrPrgTecMA1535RoundOpts, tEcrPrgTecMA1535)
TW_MA1535_TABLE_CLASS(tEcrPrgTecMA1535RptOpt, tEcrPrgTecMA1535)
TW_MA1535_TABLE_CLASS(tEcrPrgTecMA1535skfc, tEcrPrgTecMA1535)
TW_MA1535_TABLE_CLASS(tEcrPrgTecMA1535SysOpt, tEcrPrgTecMA1535)
TW_MA1535_TABLE_CLASS(tEcrPrgTecMa1535TareTable, tEcrPrgTecMA1535)
TW_MA1535_TABLE_CLASS(tEcrPrgTecMa1535TaxTable, tEcrPrgTecMA1535)

// Registers the Ma1535's program classes for streaming, in the unit's
// order (the base is never stored); once.
void RegisterEcrPrgTecMA1535Dm();
