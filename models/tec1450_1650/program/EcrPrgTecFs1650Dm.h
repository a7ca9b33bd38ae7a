#pragma once

#include <QDateTime>
#include <array>

#include "comm/CommTec.h"
#include "models/tec1450_1650/program/EcrPrgTec1650Common.h"
#include "tec/program/EcrPrgTecDmSale.h"
#include "tec/program/EcrPrgTecDmTable.h"

// The program tables the Fs1650 has in a layout of its own: departments,
// PLUs and their change list, the keyboard with its PLU preset codes, and
// the remote kitchen printers. Each states its identity, table and record
// (TTecTableDesc); the PLU, keyboard and preset tables add how they differ.

// The group of the Fs1650's own tables.
class tEcrPrgTecFs1650 : public tEcrPrgTecTable {
  TW_DECLARE_CLASS(tEcrPrgTecFs1650)

public:
  explicit tEcrPrgTecFs1650(TBare) : tEcrPrgTecTable(TBare{}) {}
};

// Departments ("P5", 32 bytes): 99 default rows, "Number" = "Code".
class tEcrPrgTecFs1650Dept : public tEcrPrgTecFs1650 {
  TW_DECLARE_CLASS(tEcrPrgTecFs1650Dept)

public:
  explicit tEcrPrgTecFs1650Dept(TBare) : tEcrPrgTecFs1650(TBare{}) {}
  static const TTecTableDesc& TableDesc();
  const TTecTableDesc& Desc() const override { return TableDesc(); }
  void FillDefaults(TTable& table) override;
};

// The PLU file ("P7", 47 bytes): a PLU on an active sale list goes with the
// list's sale price and is stamped modified five minutes on, to the minute.
class tEcrPrgTecFs1650PLU : public tEcrPrgTecFs1650 {
  TW_DECLARE_CLASS(tEcrPrgTecFs1650PLU)

public:
  explicit tEcrPrgTecFs1650PLU(TBare) : tEcrPrgTecFs1650(TBare{}) {}
  static const TTecTableDesc& TableDesc();
  const TTecTableDesc& Desc() const override { return TableDesc(); }
  // The sale prices are read once, before the pack.
  void WriteSendFile(QFile& file, bool rewrite) override;
  void WriteRecord(TEcrBlock& block, TTable& table, int& pos, int rowIndex) override;
  void ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) override;
  std::vector<TTecRecordField> TypedFields() const override;
  // The named indexes "Name" and "Link-Dept" under the numbers 259 and 258.
  void CreatePrgTable(TTblScnRegistrar& registrar) override;

private:
  std::unique_ptr<TActiveSalePrices> m_salePrices;  // while a send file is written
};

// "PLU Changes Only" ("QN"): the PLUs changed since the last send, one a
// send. Its sent stamp moves once, when the whole list went out well, to the
// time the list was built; the PLU program's is left alone.
class tEcrPrgTecFs1650PLUChange : public tEcrPrgTecFs1650PLU, public tTecChangeList {
  TW_DECLARE_CLASS(tEcrPrgTecFs1650PLUChange)

public:
  explicit tEcrPrgTecFs1650PLUChange(TBare) : tEcrPrgTecFs1650PLU(TBare{}) {}
  static const TTecTableDesc& TableDesc();
  const TTecTableDesc& Desc() const override { return TableDesc(); }
  // The row as it stands: no sale lookup, no stamp, "Modifier PLU" and
  // "Comp Mod Entry" left out.
  void WriteRecord(TEcrBlock& block, TTable& table, int& pos, int rowIndex) override;
  void PackBlock(TEcrBlock& buffer, int32_t& blockNo, int32_t& blockLen, TTable& table) override;
  int32_t GetRecCount() override { return 1; }
  // The rows as they stand: no sale prices to read.
  void WriteSendFile(QFile& file, bool rewrite) override { tEcrPrgTec::WriteSendFile(file, rewrite); }
  void BuildChangeList() override;
  void MarkSent() override;
  double BuiltAt() const { return m_builtAt; }

private:
  double m_builtAt = 0;
};

// The PLU codes of the preset keys ("PH", 7 bytes), sent and received after
// the keyboard: 592 rows, three levels of 154 keys and the PK-2's 130.
class tEcrPrgTecFs1650PLUPreset : public T1650PresetTable<tEcrPrgTecFs1650> {
  TW_DECLARE_CLASS(tEcrPrgTecFs1650PLUPreset)

public:
  explicit tEcrPrgTecFs1650PLUPreset(TBare) : T1650PresetTable(TBare{}) {}
  static const TTecTableDesc& TableDesc();
  const TTecTableDesc& Desc() const override { return TableDesc(); }
  void FillDefaults(TTable& table) override;
};

// The remote kitchen printers of each of 8 rows ("QT", 1 byte).
class tEcrPrgTecFs1650RKP : public tEcrPrgTecFs1650 {
  TW_DECLARE_CLASS(tEcrPrgTecFs1650RKP)

public:
  explicit tEcrPrgTecFs1650RKP(TBare) : tEcrPrgTecFs1650(TBare{}) {}
  static const TTecTableDesc& TableDesc();
  const TTecTableDesc& Desc() const override { return TableDesc(); }
};

// The keyboard ("PA"): one function code per key position, 255 positions,
// the rows being the cells of three levels of the drawn keyboard (765). The
// send walks the level-1 cells into key positions; a receive writes each
// position's code into its cell on all three levels.
class tEcrPrgTecFs1650Sfkc : public tEcrPrgTecFs1650 {
  TW_DECLARE_CLASS(tEcrPrgTecFs1650Sfkc)

public:
  static constexpr int kCells = 255;
  static constexpr int kLevels = 3;

  explicit tEcrPrgTecFs1650Sfkc(TBare) : tEcrPrgTecFs1650(TBare{}) {}
  static const TTecTableDesc& TableDesc();
  const TTecTableDesc& Desc() const override { return TableDesc(); }
  const TClass* GetNextPrgClass() const override;
  void WriteRecord(TEcrBlock&, TTable&, int&, int) override {}
  void ProcessRecord(TTable&, const TEcrBlock&, int&, int16_t) override {}
  // At most two blocks: 213 positions, then 42. A code outside 0 to 255, or
  // a cell the walk needs missing from the table, ends the send with the
  // packer's message.
  void PackBlock(TEcrBlock& buffer, int32_t& blockNo, int32_t& blockLen, TTable& table) override;
  void UnpackBlock(TTable& table, const TEcrBlock& block) override;
  void FillDefaults(TTable& table) override;
  void ReadRcvdFile(QFile& file) override;
  int32_t GetRecCount() override { return 255; }

  // The level-1 cell of key position 1 to 255; 0 for the positions that hold no key.
  static int CellOfPosition(int position);
  // The button type a cell (1 to 255) has by the register's layout: 1 or 2
  // for the first cell of a two-cell key, -1 for a covered cell, else 0.
  static int LayoutButtonType(int cell);

private:
  int32_t m_position = 1;
};

// Registers the six classes for streaming, in the unit's order; once.
void RegisterEcrPrgTecFs1650Dm();
