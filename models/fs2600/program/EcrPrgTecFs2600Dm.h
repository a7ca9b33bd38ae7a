#pragma once

#include <QDateTime>
#include <QTime>
#include <optional>

#include "tec/program/EcrPrgTecDmTable.h"

// The program tables of the Fs2600. Each states its identity, its table and
// its record (TTecTableDesc); the few whose records hold more than numbers,
// texts and flags (times, pricing methods, status names) add how they code
// those.

// The group of the Fs2600's own tables. The register takes one record less
// than a block may hold in the first block, whose header is longer, and the
// full count in every later one. A new table's default rows carry their
// "Number" and the values the table names; every other field stays empty
// and goes out as its codec's zero.
class tEcrPrgTecFs2600 : public tEcrPrgTecTable {
  TW_DECLARE_CLASS(tEcrPrgTecFs2600)

public:
  explicit tEcrPrgTecFs2600(TBare) : tEcrPrgTecTable(TBare{}) {}
  // M - 1 rows in the block with index 0 and M in every later one, M being
  // GetMaxRecsInBlk while sending; length 0 when no row is left.
  // EEcrPrgPackError when a row does not pack: the send file then holds no
  // block at all (WriteSendFile), so the register is sent nothing.
  void PackBlock(TEcrBlock& buffer, int32_t& blockNo, int32_t& blockLen, TTable& table) override;
  void FillDefaults(TTable& table) override;
  // A running count of the records of the receive: the register's blocks
  // may hold fewer records than a block can, and the numbers run on from
  // those of the blocks before without a gap.
  int32_t RecordNumber(int index) override;
  void BeforeReplay() override;

  // Times as the register holds them: an hour byte and a minute byte of BCD.
  // Reading refuses an hour above 23 or a minute above 59 (EConvertError).
  static void WriteTime(tEcrPrgTec& prg, TEcrBlock& block, int at, QTime time);
  static QTime ReadTime(tEcrPrgTec& prg, const TEcrBlock& block, int at);

private:
  // The block numbered last, and the records numbered in the blocks before it and in it.
  int32_t m_numberedBlock = 0;
  int32_t m_numberedBefore = 0;
  int32_t m_numberedInBlock = 0;
};

// Declares an Fs2600 table class whose description is defined in its source file.
#define TW_FS2600_TABLE_CLASS(Cls)                                     \
  class Cls : public tEcrPrgTecFs2600 {                                \
    TW_DECLARE_CLASS(Cls)                                              \
                                                                       \
  public:                                                              \
    explicit Cls(TBare) : tEcrPrgTecFs2600(TBare{}) {}                 \
    static const TTecTableDesc& TableDesc();                           \
    const TTecTableDesc& Desc() const override { return TableDesc(); } \
  };

// The same, for a table whose record has values of its own to write and read.
#define TW_FS2600_CODED_TABLE_CLASS(Cls)                                                  \
  class Cls : public tEcrPrgTecFs2600 {                                                   \
    TW_DECLARE_CLASS(Cls)                                                                 \
                                                                                          \
  public:                                                                                 \
    explicit Cls(TBare) : tEcrPrgTecFs2600(TBare{}) {}                                    \
    static const TTecTableDesc& TableDesc();                                              \
    const TTecTableDesc& Desc() const override { return TableDesc(); }                    \
    void WriteRecord(TEcrBlock& block, TTable& table, int& pos, int rowIndex) override;    \
    void ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) override; \
  };

// --- departments, combos and menus, employees ---

// Departments ("P5", 33 bytes). A received department takes its "Number"
// from its place in the transfer, the register's short first block counted
// as it came: 1 to 6, then 7 to 13 and on.
TW_FS2600_TABLE_CLASS(tEcrPrgTecFs2600Dept)
// Combination offers ("pC", 54 bytes): days, a time window, a pricing method
// and six items, each a department or a PLU.
TW_FS2600_CODED_TABLE_CLASS(tEcrPrgTecFs2600Combo)
// Menus of up to 20 PLUs ("pJ", 61 bytes).
TW_FS2600_TABLE_CLASS(tEcrPrgTecFs2600Menu)
// Employees with their cashier and ten job codes ("pD", 25 bytes).
TW_FS2600_TABLE_CLASS(tEcrPrgTecFs2600Emply)
// The ten jobs' names and statuses and the working-time rules ("pE", one
// record of 133 bytes).
TW_FS2600_CODED_TABLE_CLASS(tEcrPrgTecFs2600JobCdWrkTm)

// --- names and messages ---

TW_FS2600_TABLE_CLASS(tEcrPrgTecFs2600CashierName)
TW_FS2600_TABLE_CLASS(tEcrPrgTecFs2600CrdtCrdName)
TW_FS2600_TABLE_CLASS(tEcrPrgTecFs2600DsplyMsg)
TW_FS2600_TABLE_CLASS(tEcrPrgTecFs2600DsplyUpRow)
TW_FS2600_TABLE_CLASS(tEcrPrgTecFs2600ErrorMsg)
TW_FS2600_TABLE_CLASS(tEcrPrgTecFs2600FinRptItem)
TW_FS2600_TABLE_CLASS(tEcrPrgTecFs2600GuideMsg)
TW_FS2600_TABLE_CLASS(tEcrPrgTecFs2600InvComMsg)
TW_FS2600_TABLE_CLASS(tEcrPrgTecFs2600MajorGrp)
TW_FS2600_TABLE_CLASS(tEcrPrgTecFs2600MinorGrp)

// --- keys, limits, warnings and times ---

TW_FS2600_TABLE_CLASS(tEcrPrgTecFs2600FuncKey)
TW_FS2600_TABLE_CLASS(tEcrPrgTecFs2600KeyStatus)
TW_FS2600_TABLE_CLASS(tEcrPrgTecFs2600DiscLmt)
TW_FS2600_TABLE_CLASS(tEcrPrgTecFs2600CaTaxGrat)
TW_FS2600_TABLE_CLASS(tEcrPrgTecFs2600Cstmr)
TW_FS2600_TABLE_CLASS(tEcrPrgTecFs2600DrwrWarng)
TW_FS2600_TABLE_CLASS(tEcrPrgTecFs2600MediaWarng)
// Hourly ranges ("PE"): a range without a time goes out as FF FF, which the
// register holds as "no time", and comes back without one.
TW_FS2600_CODED_TABLE_CLASS(tEcrPrgTecFs2600HrRange)
// Day parts ("Qd"): a disabled part goes out as FF FF.
TW_FS2600_CODED_TABLE_CLASS(tEcrPrgTecFs2600DayPrt)

// The tender and common amount limits ("Pk", one record of 46 bytes). Its
// blocks follow the common TEC packing: one record in the first block.
TW_TEC_TABLE_CLASS(tEcrPrgTecFs2600LimitFunc)

// --- PLUs and the keyboard ---

// The PLU file ("P7", 67 bytes, 3 a block sent and 4 received). A PLU on an
// active sale list goes out at its sale price and is stamped as changed a
// few minutes on, so that a changes-only send after the sale carries it
// again at its own price.
class tEcrPrgTecFs2600PLU : public tEcrPrgTecFs2600 {
  TW_DECLARE_CLASS(tEcrPrgTecFs2600PLU)

public:
  explicit tEcrPrgTecFs2600PLU(TBare) : tEcrPrgTecFs2600(TBare{}) {}
  static const TTecTableDesc& TableDesc();
  const TTecTableDesc& Desc() const override { return TableDesc(); }
  std::vector<TTecRecordField> TypedFields() const override;
  void WriteRecord(TEcrBlock& block, TTable& table, int& pos, int rowIndex) override;
  void ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) override;
  // Opens the sale lists first: a table made while the rows are read would
  // wait on the read.
  void WriteSendFile(QFile& file, bool rewrite) override;

  // The sale price in cents of the PLU code from the model's sale lists: the
  // first active list in "List Num" order holding the code gives it, any
  // fraction of a cent dropped. Nothing when no active list holds it, or
  // the model keeps no sale lists. EConvertError for a price that is no number.
  std::optional<int64_t> SalePriceCents(int64_t pluCode);
  // When a PLU sent at its sale price counts as changed: Now to the minute,
  // plus five minutes.
  static QDateTime SaleStamp(const QDateTime& now);

private:
  TTable* SaleTable();

  tEcrPrg* m_salePrg = nullptr;  // the model's sale lists, once looked up
};

// "PLU Changes Only" ("QN", 68 bytes, 3 a block): the PLUs changed since
// both the PLU file and this list were last sent, and those on an active
// sale list at their sale price. The register takes at most 100 records a
// pass: each send file holds the next pass, option 6 tells the link whether
// another follows (1) or this is the last (2).
class tEcrPrgTecFs2600PLUChange : public tEcrPrgTecFs2600PLU, public tTecChangeList {
  TW_DECLARE_CLASS(tEcrPrgTecFs2600PLUChange)

public:
  static constexpr int kPassRecords = 100;

  explicit tEcrPrgTecFs2600PLUChange(TBare) : tEcrPrgTecFs2600PLU(TBare{}) {}
  static const TTecTableDesc& TableDesc();
  const TTecTableDesc& Desc() const override { return TableDesc(); }
  // Every price as the list holds it: the build has put the sale price in.
  void WriteRecord(TEcrBlock& block, TTable& table, int& pos, int rowIndex) override;
  // The records of the pass in the send file; before the first, of the pass to come.
  int32_t GetRecCount() override;
  // 2 records in the first block and 3 in every later one, up to the pass's 100.
  void PackBlock(TEcrBlock& buffer, int32_t& blockNo, int32_t& blockLen, TTable& table) override;
  // Writes the pass after the one written last (the first after a build).
  void WriteSendFile(QFile& file, bool rewrite) override;
  // Refills the list and stamps the PLUs taken at their sale price.
  void BuildChangeList() override;
  // LastSnt := when the list was built, once the whole list went out: a PLU
  // changed while the passes ran goes out with the next list.
  void MarkSent() override;

private:
  double m_builtAt = 0;
  int m_passStart = 0;  // the list's rows sent in earlier passes
  int m_passCount = 0;  // and in the pass last written
};

// "PLU Price Change" ("Pg", 23 bytes, 10 a block): code, five prices and
// five preset flags of the PLUs changed since the PLU file, the changes-only
// list and this list were last sent, and of those on an active sale list at
// their sale price. Refilled before every send.
class tEcrPrgTecFs2600PLUPrstPrc : public tEcrPrgTecFs2600, public tTecChangeList {
  TW_DECLARE_CLASS(tEcrPrgTecFs2600PLUPrstPrc)

public:
  explicit tEcrPrgTecFs2600PLUPrstPrc(TBare) : tEcrPrgTecFs2600(TBare{}) {}
  static const TTecTableDesc& TableDesc();
  const TTecTableDesc& Desc() const override { return TableDesc(); }
  void ProcessRecord(TTable&, const TEcrBlock&, int&, int16_t) override {}
  // Refills the list and stamps the PLUs taken at their sale price.
  void BuildChangeList() override;
  // LastSnt := when the list was built: a PLU changed while it went out
  // goes out with the next list.
  void MarkSent() override;

private:
  double m_builtAt = 0;
};

// The key layout ("PA", one byte a key position, 214 a block sent and 229
// received). The PC keeps five levels of 255 positions; the register knows
// one, so level 1 goes out and a receive writes every level.
class tEcrPrgTecFs2600Sfkc : public tEcrPrgTecFs2600 {
  TW_DECLARE_CLASS(tEcrPrgTecFs2600Sfkc)

public:
  static constexpr int kPositions = 255;
  static constexpr int kLevels = 5;

  explicit tEcrPrgTecFs2600Sfkc(TBare) : tEcrPrgTecFs2600(TBare{}) {}
  static const TTecTableDesc& TableDesc();
  const TTecTableDesc& Desc() const override { return TableDesc(); }
  int32_t GetRecCount() override { return kPositions; }
  void WriteRecord(TEcrBlock& block, TTable& table, int& pos, int rowIndex) override;
  void ProcessRecord(TTable&, const TEcrBlock&, int&, int16_t) override {}
  // 213 codes in the first block and the other 42 in the second.
  void PackBlock(TEcrBlock& buffer, int32_t& blockNo, int32_t& blockLen, TTable& table) override;
  // Writes each code into its position on every level; a key whose code
  // changes loses its legend unless it becomes 255. Codes past position 255 are dropped.
  void UnpackBlock(TTable& table, const TEcrBlock& block) override;
  // 1275 rows, white, Arial 8, with the numeric pad's legends on every level.
  void FillDefaults(TTable& table) override;
  // The rows stay: colours, fonts and pictures outlive a receive.
  void ReadRcvdFile(QFile& file) override;

private:
  int m_position = 1;  // the key position of the next received code
};

// The PLU codes behind the preset and display keys ("PH", 7 bytes, 31 a
// block sent and 33 received): one column per keyboard level, travelling
// column after column over the register's 186 key positions.
class tEcrPrgTecFs2600PLUKey : public tEcrPrgTecFs2600 {
  TW_DECLARE_CLASS(tEcrPrgTecFs2600PLUKey)

public:
  static constexpr int kKeys = 186;
  static constexpr int kColumns = 5;

  explicit tEcrPrgTecFs2600PLUKey(TBare) : tEcrPrgTecFs2600(TBare{}) {}
  static const TTecTableDesc& TableDesc();
  const TTecTableDesc& Desc() const override { return TableDesc(); }
  int32_t GetRecCount() override { return kKeys * kColumns; }
  void WriteRecord(TEcrBlock&, TTable&, int&, int) override {}
  void ProcessRecord(TTable&, const TEcrBlock&, int&, int16_t) override {}
  // 30 codes in the first block and 32 in every later one; rows past 186
  // are never sent.
  void PackBlock(TEcrBlock& buffer, int32_t& blockNo, int32_t& blockLen, TTable& table) override;
  // Column 1 makes the rows, columns 2 to 5 fill them.
  void UnpackBlock(TTable& table, const TEcrBlock& block) override;

private:
  int m_column = 1;
  int m_row = 1;
};

// --- lists ---

TW_FS2600_TABLE_CLASS(tEcrPrgTecFs2600PLUGrp)
TW_FS2600_TABLE_CLASS(tEcrPrgTecFs2600PrtLineItem)
TW_FS2600_TABLE_CLASS(tEcrPrgTecFs2600ReadResetRpt)
TW_FS2600_TABLE_CLASS(tEcrPrgTecFs2600StrComMsg)
TW_FS2600_TABLE_CLASS(tEcrPrgTecFs2600RKP)
TW_FS2600_TABLE_CLASS(tEcrPrgTecFs2600RptPrtItem)
TW_FS2600_TABLE_CLASS(tEcrPrgTecFs2600SystemOpt)
TW_FS2600_TABLE_CLASS(tEcrPrgTecFs2600SetMenu)
// Kept on the PC only: no program list offers them.
TW_FS2600_TABLE_CLASS(tEcrPrgTecFs2600RcptPrtLogo)
TW_FS2600_TABLE_CLASS(tEcrPrgTecFs2600TendUp)
TW_FS2600_TABLE_CLASS(tEcrPrgTecFs2600PluStock)
// The PLU sale lists, held on the PC and edited there; the PLU send reads them.
TW_TEC_TABLE_CLASS(tEcrPrgTecFs2600PLUSale)

// --- rates and taxes ---

// The percent, SI and exchange rates and the four tax tables, all in one
// row. On the register the row is two blocks of different shapes: the rates
// block of one 99-byte record and the 198-byte block of the 99 break amounts.
class tEcrPrgTecFs2600PercentRate : public tEcrPrgTecTable {
  TW_DECLARE_CLASS(tEcrPrgTecFs2600PercentRate)

public:
  static constexpr int kRatesRecSize = 99;
  static constexpr int kAmountsRecSize = 198;

  explicit tEcrPrgTecFs2600PercentRate(TBare) : tEcrPrgTecTable(TBare{}) {}
  static const TTecTableDesc& TableDesc();
  const TTecTableDesc& Desc() const override { return TableDesc(); }
  // The break amounts' layout.
  static const std::vector<TTecRecordField>& AmountsRecord();

  // The rates record in the first send block, the record of the 99 break
  // amounts in every later one: each block announces the one record it holds.
  int16_t GetBlockRecSize(int32_t blockIndex) const override;
  int32_t GetRecCount() override { return 100; }
  void WriteRecord(TEcrBlock&, TTable&, int&, int) override {}
  void ProcessRecord(TTable&, const TEcrBlock&, int&, int16_t) override {}
  // Block 0: the rates of the current row; every later block: its amounts,
  // then the next row.
  void PackBlock(TEcrBlock& buffer, int32_t& blockNo, int32_t& blockLen, TTable& table) override;
  // Block 1 starts the row with its rates; a later block adds the amounts
  // and posts the row.
  void UnpackBlock(TTable& table, const TEcrBlock& block) override;
};
