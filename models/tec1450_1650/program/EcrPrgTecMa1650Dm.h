#pragma once

#include "comm/CommTec.h"
#include "models/tec1450_1650/program/EcrPrgTec1650Common.h"
#include "tec/program/EcrPrgTecDmSale.h"
#include "tec/program/EcrPrgTecDmTable.h"

// The program tables the Ma1650 has in a layout of its own: departments,
// PLUs and their change list, the keyboard with its PLU preset codes, and
// seven option tables. Each states its identity, table and record
// (TTecTableDesc); the tables whose records do not follow a plain layout say
// how they differ.

// The group of the Ma1650's own tables.
class tEcrPrgTecMa1650 : public tEcrPrgTecTable {
  TW_DECLARE_CLASS(tEcrPrgTecMa1650)

public:
  explicit tEcrPrgTecMa1650(TBare) : tEcrPrgTecTable(TBare{}) {}
};

// A Ma1650 table class whose description is defined in its source file.
#define TW_MA1650_TABLE_CLASS(Cls)                                     \
  class Cls : public tEcrPrgTecMa1650 {                                \
    TW_DECLARE_CLASS(Cls)                                              \
                                                                       \
  public:                                                              \
    explicit Cls(TBare) : tEcrPrgTecMa1650(TBare{}) {}                 \
    static const TTecTableDesc& TableDesc();                           \
    const TTecTableDesc& Desc() const override { return TableDesc(); } \
  };

// The two age limits ("p<"): cigarettes 18, alcohol 21 by default.
class tEcrPrgTecMa1650AgeLimit : public tEcrPrgTecMa1650 {
  TW_DECLARE_CLASS(tEcrPrgTecMa1650AgeLimit)

public:
  explicit tEcrPrgTecMa1650AgeLimit(TBare) : tEcrPrgTecMa1650(TBare{}) {}
  static const TTecTableDesc& TableDesc();
  const TTecTableDesc& Desc() const override { return TableDesc(); }
  // An empty "Limit" does not convert and ends the send.
  void WriteRecord(TEcrBlock& block, TTable& table, int& pos, int rowIndex) override;
  void FillDefaults(TTable& table) override;
};

// The process type of each barcode flag ("QI"); received flags count from 0.
class tEcrPrgTecMa1650BarcdFlag : public tEcrPrgTecMa1650 {
  TW_DECLARE_CLASS(tEcrPrgTecMa1650BarcdFlag)

public:
  explicit tEcrPrgTecMa1650BarcdFlag(TBare) : tEcrPrgTecMa1650(TBare{}) {}
  static const TTecTableDesc& TableDesc();
  const TTecTableDesc& Desc() const override { return TableDesc(); }
  void WriteRecord(TEcrBlock& block, TTable& table, int& pos, int rowIndex) override;
  void ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) override;
};

// Comment messages ("Py", 24 characters).
TW_MA1650_TABLE_CLASS(tEcrPrgTecMa1650ComtMsg)

// Departments ("P5", 32 bytes): 99 default rows, "Number" = "Code".
class tEcrPrgTecMa1650Dept : public tEcrPrgTecMa1650 {
  TW_DECLARE_CLASS(tEcrPrgTecMa1650Dept)

public:
  explicit tEcrPrgTecMa1650Dept(TBare) : tEcrPrgTecMa1650(TBare{}) {}
  static const TTecTableDesc& TableDesc();
  const TTecTableDesc& Desc() const override { return TableDesc(); }
  void FillDefaults(TTable& table) override;
};

// The negative card check file ("PY"): card numbers with an error status.
class tEcrPrgTecMa1650NegCrdChk : public tEcrPrgTecMa1650 {
  TW_DECLARE_CLASS(tEcrPrgTecMa1650NegCrdChk)

public:
  explicit tEcrPrgTecMa1650NegCrdChk(TBare) : tEcrPrgTecMa1650(TBare{}) {}
  static const TTecTableDesc& TableDesc();
  const TTecTableDesc& Desc() const override { return TableDesc(); }
  void WriteRecord(TEcrBlock& block, TTable& table, int& pos, int rowIndex) override;
};

// The non-taxable amount and quantity limit ("PN"): one row.
class tEcrPrgTecMa1650NonTaxQty : public tEcrPrgTecMa1650 {
  TW_DECLARE_CLASS(tEcrPrgTecMa1650NonTaxQty)

public:
  explicit tEcrPrgTecMa1650NonTaxQty(TBare) : tEcrPrgTecMa1650(TBare{}) {}
  static const TTecTableDesc& TableDesc();
  const TTecTableDesc& Desc() const override { return TableDesc(); }
  void WriteRecord(TEcrBlock& block, TTable& table, int& pos, int rowIndex) override;
};

// The PLU file ("P7", 47 bytes): a PLU on an active sale list goes with the
// list's sale price and is stamped modified five minutes on. "Number" is
// the PLU's place in the register's file.
class tEcrPrgTecMa1650PLU : public tEcrPrgTecMa1650 {
  TW_DECLARE_CLASS(tEcrPrgTecMa1650PLU)

public:
  explicit tEcrPrgTecMa1650PLU(TBare) : tEcrPrgTecMa1650(TBare{}) {}
  static const TTecTableDesc& TableDesc();
  const TTecTableDesc& Desc() const override { return TableDesc(); }
  // The sale prices are read once, before the pack.
  void WriteSendFile(QFile& file, bool rewrite) override;
  // A value that does not convert ends the send with the packer's message.
  void WriteRecord(TEcrBlock& block, TTable& table, int& pos, int rowIndex) override;
  void ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) override;
  std::vector<TTecRecordField> TypedFields() const override;
  // The named indexes under the numbers 259, 258, 257 and 256.
  void CreatePrgTable(TTblScnRegistrar& registrar) override;

private:
  std::unique_ptr<TActiveSalePrices> m_salePrices;  // while a send file is written
};

// "PLU Changes Only" ("QN"): the PLUs changed since the last send, one a
// send. Its sent stamp and the PLU program's move once, when the whole list
// went out well, to the time the list was built.
class tEcrPrgTecMa1650PLUChange : public tEcrPrgTecMa1650PLU, public tTecChangeList {
  TW_DECLARE_CLASS(tEcrPrgTecMa1650PLUChange)

public:
  explicit tEcrPrgTecMa1650PLUChange(TBare) : tEcrPrgTecMa1650PLU(TBare{}) {}
  static const TTecTableDesc& TableDesc();
  const TTecTableDesc& Desc() const override { return TableDesc(); }
  // The row as it stands: no sale lookup, no stamp.
  void WriteRecord(TEcrBlock& block, TTable& table, int& pos, int rowIndex) override;
  void PackBlock(TEcrBlock& buffer, int32_t& blockNo, int32_t& blockLen, TTable& table) override;
  // The TEC writer; the change table is closed afterwards.
  void WriteSendFile(QFile& file, bool rewrite) override;
  int32_t GetRecCount() override { return 1; }
  void BuildChangeList() override;
  void MarkSent() override;
  double BuiltAt() const { return m_builtAt; }

private:
  double m_builtAt = 0;
};

// The PLU codes of the preset keys ("PH", 7 bytes), sent and received after
// the keyboard: key positions 1 to 154, then the PK-2's 130 keys.
class tEcrPrgTecMa1650PLUPreset : public T1650PresetTable<tEcrPrgTecMa1650> {
  TW_DECLARE_CLASS(tEcrPrgTecMa1650PLUPreset)

public:
  explicit tEcrPrgTecMa1650PLUPreset(TBare) : T1650PresetTable(TBare{}) {}
  static const TTecTableDesc& TableDesc();
  const TTecTableDesc& Desc() const override { return TableDesc(); }
  void FillDefaults(TTable& table) override;
};

// PLU unit prices ("p;", 4 bytes).
class tEcrPrgTecMa1650PluUnitPrc : public tEcrPrgTecMa1650 {
  TW_DECLARE_CLASS(tEcrPrgTecMa1650PluUnitPrc)

public:
  explicit tEcrPrgTecMa1650PluUnitPrc(TBare) : tEcrPrgTecMa1650(TBare{}) {}
  static const TTecTableDesc& TableDesc();
  const TTecTableDesc& Desc() const override { return TableDesc(); }
  void WriteRecord(TEcrBlock& block, TTable& table, int& pos, int rowIndex) override;
};

// The RAM allocation ("!J", 73 bytes), whose content is not mapped: the
// record is sent as zeros and nothing of a received one is kept.
class tEcrPrgTecMa1650RamAlloc : public tEcrPrgTecMa1650 {
  TW_DECLARE_CLASS(tEcrPrgTecMa1650RamAlloc)

public:
  explicit tEcrPrgTecMa1650RamAlloc(TBare) : tEcrPrgTecMa1650(TBare{}) {}
  static const TTecTableDesc& TableDesc();
  const TTecTableDesc& Desc() const override { return TableDesc(); }
  void WriteRecord(TEcrBlock&, TTable&, int&, int) override {}
  void ProcessRecord(TTable&, const TEcrBlock&, int&, int16_t) override {}
  void FillDefaults(TTable&) override {}
};

// The keyboard ("PA"): one function code per key position 1 to 255, each
// row with the cell ("Key") that shows it on the drawn keyboard. A receive
// updates the codes of the rows in place.
class tEcrPrgTecMa1650Sfkc : public tEcrPrgTecMa1650 {
  TW_DECLARE_CLASS(tEcrPrgTecMa1650Sfkc)

public:
  static constexpr int kPositions = 255;

  explicit tEcrPrgTecMa1650Sfkc(TBare) : tEcrPrgTecMa1650(TBare{}) {}
  static const TTecTableDesc& TableDesc();
  const TTecTableDesc& Desc() const override { return TableDesc(); }
  const TClass* GetNextPrgClass() const override;
  void WriteRecord(TEcrBlock&, TTable&, int&, int) override {}
  void ProcessRecord(TTable&, const TEcrBlock&, int&, int16_t) override {}
  // At most two blocks: the first 213 rows, then 42. A code outside 0 to
  // 255 ends the send with the packer's message.
  void PackBlock(TEcrBlock& buffer, int32_t& blockNo, int32_t& blockLen, TTable& table) override;
  void UnpackBlock(TTable& table, const TEcrBlock& block) override;
  void FillDefaults(TTable& table) override;
  void ReadRcvdFile(QFile& file) override;
  // The codes the send carries: the rows, at most 255.
  int32_t GetRecCount() override;

  // The cell of the default layout that shows key position 1 to 255.
  static int DefaultKey(int position);

private:
  int32_t m_position = 1;
};

// Registers the twelve classes for streaming, in the unit's order; once.
void RegisterEcrPrgTecMa1650Dm();
