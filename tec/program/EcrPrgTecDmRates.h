#pragma once

#include "tec/program/EcrPrgTecDmTable.h"

// The percentage keys, subtotal rates, exchange rates, rounding rules and the
// tax table, all in one row. On the register the program is two blocks of
// different shapes: the rates block with one 81-byte record and the tax block
// of 200 bytes (100 records of 2 bytes: 99 amounts and the GST rate).
class tEcrPrgTecPercentRate : public tEcrPrgTecTable {
  TW_DECLARE_CLASS(tEcrPrgTecPercentRate)

public:
  static constexpr int kRatesRecSize = 81;
  static constexpr int kTaxRecSize = 200;
  static constexpr int kTaxRecords = 100;

  explicit tEcrPrgTecPercentRate(TBare) : tEcrPrgTecTable(TBare{}) {}
  static const TTecTableDesc& TableDesc();
  const TTecTableDesc& Desc() const override { return TableDesc(); }
  // The tax block's layout.
  static const std::vector<TTecRecordField>& TaxRecord();
  // The fields of both records, so an amount of the tax table is held to what the register takes as well.
  std::vector<TTecRecordField> TypedFields() const override;

  // The size of a record in send block BlockIndex (from 0): the rates
  // record in the first, the tax block's two-byte records in every later
  // one. It follows from the block alone, however often it is asked.
  int16_t GetBlockRecSize(int32_t blockIndex) const override;
  int32_t GetRecCount() override { return 101; }
  void WriteRecord(TEcrBlock&, TTable&, int&, int) override {}
  void ProcessRecord(TTable&, const TEcrBlock&, int&, int16_t) override {}
  // Block 0: the rates of the current row; every later block: its tax table,
  // then the next row.
  void PackBlock(TEcrBlock& buffer, int32_t& blockNo, int32_t& blockLen, TTable& table) override;
  // Block 1 starts the row with its rates; a later block fills in the tax
  // table and posts the row.
  void UnpackBlock(TTable& table, const TEcrBlock& block) override;
};

// The terminals of an in-line group: per position 1 to 16 whether it is
// connected in line and the register number of its terminal.
TW_TEC_TABLE_CLASS(tEcrPrgTecTermConct)

// The three 16-character message tables of the Fs1650 and Ma1650, whose send
// blocks all carry one record less than a block may hold, the first block too.
class tEcrPrgTec1650 : public tEcrPrgTecTable {
  TW_DECLARE_CLASS(tEcrPrgTec1650)

public:
  explicit tEcrPrgTec1650(TBare) : tEcrPrgTecTable(TBare{}) {}
  void PackBlock(TEcrBlock& buffer, int32_t& blockNo, int32_t& blockLen, TTable& table) override;
};

#define TW_TEC_1650_TABLE_CLASS(Cls)                                  \
  class Cls : public tEcrPrgTec1650 {                                 \
    TW_DECLARE_CLASS(Cls)                                             \
                                                                      \
  public:                                                             \
    explicit Cls(TBare) : tEcrPrgTec1650(TBare{}) {}                  \
    static const TTecTableDesc& TableDesc();                          \
    const TTecTableDesc& Desc() const override { return TableDesc(); } \
  };

TW_TEC_1650_TABLE_CLASS(tEcrPrgTec1650DsplyMsg)
TW_TEC_1650_TABLE_CLASS(tEcrPrgTec1650DsplyUpRow)
TW_TEC_1650_TABLE_CLASS(tEcrPrgTec1650ErrorMsg)

// Registers the three 1650 message tables for streaming; once.
void RegisterEcrPrgTec1650Dm();
