#pragma once

#include <QString>
#include <QStringList>
#include <algorithm>
#include <array>
#include <vector>

#include "framework/TblScn.h"
#include "platform/db/Table.h"
#include "platform/db/TableDef.h"
#include "tec/report/EcrRptTec.h"

// What the cashier and financial readers of the Fs1450, Ma1450 and Ma1650
// share: their tables are described as data, and the block steps below read
// any of them. Each reader class only names its layout.
namespace EcrRptTecFamily {

enum class TCol : uint8_t { None, Money, Number, Long };

// The columns of one total in table order: Item + " Amount", Item + " Count".
struct TColumn {
  const char* item;
  TCol amount;
  TCol count;
};

// One 16-byte total entry of a record: 'B' amount and count, 'A' amount only,
// 'C' count only; the count is divided by CountDiv.
struct TEntry {
  const char* item;
  char kind;
  int countDiv;
};

// A column that older tables of the report knew under another name.
struct TFormerName {
  const char* name;
  const char* former;
};

// The table of a reader: the columns in front of the totals, the totals, the
// primary key and the former column names the definition hands on.
struct TTableLayout {
  std::vector<std::pair<const char*, TFieldType>> head;
  std::vector<TColumn> totals;
  QStringList key;
  std::vector<TFormerName> formerNames;

  TTableDef Def() const;
  // Every amount and count column of the totals, in table order.
  QStringList TotalColumns() const;
};

// The definition records of Layout under TableName + ".DB", a column with a
// former name passed as "name;former name".
void RegisterLayout(TTblScnRegistrar& registrar, const TTableLayout& layout, const QString& tableName);

// The entries of one total in a record at Pos, which moves 16 bytes on. An
// entry that does not lie wholly before End (the end of the record) stores
// nothing: a short record never reads into the bytes after it.
void ReadEntry(tEcrRptTec& rpt, TTable& table, const TEcrBlock& block, int& pos, int end, const TEntry& entry);

// The cashier report: a header block, seven data blocks a cashier of one
// record each, and an end block. Block 1 of a cashier (b - 1 mod 7 = 1)
// appends the cashier's row, blocks 2 to 6 fill it, block 7 (b - 1 mod 7 = 0)
// posts it. The record head of block 1 holds the code and the two names.
struct TCashierLayout {
  TTableLayout table;
  // By block of the cashier: index 1 to 6 blocks 1 to 6, index 0 block 7.
  std::array<std::vector<TEntry>, 7> entries;
  // Whether the reader knows its record sizes (224, and 192 in block 7)
  // rather than taking the record from the block's length.
  bool fixedRecordSizes = false;
};

template <class Base>
class TCashierReader : public Base {
public:
  explicit TCashierReader(TBare b) : Base(b) {}

  int16_t GetPrgRecSize() const override {
    auto* self = const_cast<TCashierReader*>(this);
    self->CntLen = 5;
    self->AmtLen = 6;
    if (Layout().fixedRecordSizes) return Place() == 0 ? 192 : 224;
    return static_cast<int16_t>(std::max(0, this->BlockLen() - tEcrRptTec::kFrameBytes));
  }
  uint8_t GetRptCode() const override { return 42; }
  QString GetRptName() const override { return QStringLiteral("Cashier"); }
  // The three lists of the polled-data browser's consolidation: one line per
  // cashier, every total summed.
  void SetSQLGroupList() override { tEcrRpt::SetSQLGroupList(GroupFields()); }
  void SetSQLFieldsList() override { tEcrRpt::SetSQLFieldsList(GroupFields() + Layout().table.TotalColumns()); }
  void SetSQLSumFieldsList() override { tEcrRpt::SetSQLSumFieldsList(Layout().table.TotalColumns()); }
  TTableDef GetTableDef() const override { return Layout().table.Def(); }
  void CreateRptTable(TTblScnRegistrar& registrar) override {
    RegisterLayout(registrar, Layout().table, this->TableName());
  }
  int16_t GetMaxRecsInBlk() const override { return 1; }
  QString GetTecRptCode() const override { return QStringLiteral("D"); }

  void ProcessBlock(TTable& table, const TEcrBlock& block) override {
    const int32_t length = this->BlockLen();
    if (length <= 4 || block[4] != '1') return;
    // A reset that only clears the totals sends no report worth keeping.
    if (this->GetIntOpt(RptOptMode) == 1 && this->GetIntOpt(RptOptZReport) == 1) return;
    const int recSize = GetPrgRecSize();
    if (length < tEcrRptTec::kFrameBytes || length > kEcrBlockSize)
      throw ERecMismatch(QStringLiteral("Block Size Mismatch, got: %1  expecting: %2")
                             .arg(length - tEcrRptTec::kFrameBytes)
                             .arg(recSize));
    this->BlockMark = QString(QLatin1Char(static_cast<char>(block[12])));
    if (this->BlockNo() == 1 || this->BlockMark == QLatin1StringView("E")) this->ProcessHeader(table, block);
    if (this->BlockNo() < 2 || !this->HeaderDone()) return;
    const int count = this->RecsInThisBlock(length - this->GetBlkExtraBytes(), recSize, GetMaxRecsInBlk());
    const int place = Place();
    for (int i = 0; i < count; ++i) {
      if (place == 1) {
        // A cashier whose blocks did not all come is not stored half.
        if (RowOpen(table)) table.Cancel();
        table.Append();
      } else if (!RowOpen(table)) {
        // Block 1 of this cashier was not taken: its other blocks have no row to go to.
        continue;
      }
      int pos = tEcrRptTec::kRecStart + this->GetRecOffset() + i * recSize;
      m_recordEnd = pos + recSize;
      try {
        ProcessRecord(table, block, pos, static_cast<int16_t>(i));
        if (place == 0) table.Post();
      } catch (...) {
        table.Cancel();
        throw;
      }
    }
  }

  void ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t) override {
    table.FieldByName(QStringLiteral("Poll Id")).SetAsInteger(this->PollId());
    table.FieldByName(QStringLiteral("Number")).SetAsInteger(this->BlockNo() - 1);
    const int place = Place();
    const int end = m_recordEnd;
    if (place == 1) {
      if (pos + 5 <= end)
        table.FieldByName(QStringLiteral("Code")).SetAsInteger(this->BcdNumFromBuf(block, pos + 4, 1, false));
      // The names are kept byte for byte, as the register shows them.
      QString name;
      if (pos + 11 <= end) {
        this->StrFromBuf(block, pos + 5, 6, name);
        table.FieldByName(QStringLiteral("Upper Name")).SetAsString(name);
      }
      if (pos + 27 <= end) {
        this->StrFromBuf(block, pos + 21, 6, name);
        table.FieldByName(QStringLiteral("Lower Name")).SetAsString(name);
      }
      pos += 32;
    }
    for (const TEntry& entry : Layout().entries[static_cast<size_t>(place)])
      ReadEntry(*this, table, block, pos, end, entry);
  }

protected:
  virtual const TCashierLayout& Layout() const = 0;
  // The place of the block being read in its cashier: 1 to 6 blocks 1 to 6, 0 block 7.
  int Place() const { return (this->BlockNo() - 1) % 7; }

private:
  static QStringList GroupFields() { return {"Code", "Upper Name", "Lower Name"}; }
  static bool RowOpen(const TTable& table) {
    return table.State() == TDataSetState::Insert || table.State() == TDataSetState::Append;
  }

  // The end of the record being read, so that its entries never reach past it.
  int m_recordEnd = 0;
};

// The financial report: a header block and seven data blocks of one record
// each. The first 224 bytes of the records of blocks 2 to 8 are laid end to
// end in an assembly area, and block 8 turns the area into the poll's one
// row: a run of 16-byte items, 'G' (the grand totals) a nine-byte amount,
// the others as total entries.
struct TFinancialLayout {
  TTableLayout table;
  std::vector<TEntry> items;
  // Whether the reader knows its record sizes (224, 176 in block 8) and
  // takes every block; else the record follows the block's length, and
  // blocks without report data and a reset that only clears are passed over.
  bool fixedRecordSizes = false;
};

template <class Base>
class TFinancialReader : public Base {
public:
  static constexpr int kShare = 224;
  static constexpr int kLastBlock = 8;

  explicit TFinancialReader(TBare b) : Base(b) {}

  int16_t GetPrgRecSize() const override {
    auto* self = const_cast<TFinancialReader*>(this);
    self->CntLen = 5;
    self->AmtLen = 6;
    if (Layout().fixedRecordSizes) return this->BlockNo() == kLastBlock ? 176 : 224;
    return static_cast<int16_t>(std::max(0, this->BlockLen() - tEcrRptTec::kFrameBytes));
  }
  uint8_t GetRptCode() const override { return 42; }
  QString GetRptName() const override { return QStringLiteral("Financial"); }
  TTableDef GetTableDef() const override { return Layout().table.Def(); }
  void CreateRptTable(TTblScnRegistrar& registrar) override {
    RegisterLayout(registrar, Layout().table, this->TableName());
  }
  int16_t GetMaxRecsInBlk() const override { return 1; }
  QString GetTecRptCode() const override { return QStringLiteral("A"); }

  void ProcessBlock(TTable& table, const TEcrBlock& block) override {
    const int32_t length = this->BlockLen();
    if (!Layout().fixedRecordSizes) {
      if (length <= 4 || block[4] != '1') return;
      if (this->GetIntOpt(RptOptMode) == 1 && this->GetIntOpt(RptOptZReport) == 1) return;
    }
    const int recSize = GetPrgRecSize();
    if (length < tEcrRptTec::kFrameBytes || length > kEcrBlockSize)
      throw ERecMismatch(QStringLiteral("Block Size Mismatch, got: %1  expecting: %2")
                             .arg(length - tEcrRptTec::kFrameBytes)
                             .arg(recSize));
    this->BlockMark = QString(QLatin1Char(static_cast<char>(block[12])));
    // Every report starts from an empty area: nothing of an earlier poll, or
    // of a block that did not come, is decoded as this one's.
    if (this->BlockNo() == 1) m_area.fill(0);
    if (this->BlockNo() == 1 || this->BlockMark == QLatin1StringView("E")) this->ProcessHeader(table, block);
    if (this->BlockNo() < 2 || !this->HeaderDone()) return;
    const int count = this->RecsInThisBlock(length - this->GetBlkExtraBytes(), recSize, GetMaxRecsInBlk());
    const bool last = this->BlockNo() == kLastBlock;
    for (int i = 0; i < count; ++i) {
      int pos = tEcrRptTec::kRecStart + this->GetRecOffset() + i * recSize;
      m_recordSize = recSize;
      if (last) table.Append();
      try {
        ProcessRecord(table, block, pos, static_cast<int16_t>(i));
        if (last) table.Post();
      } catch (...) {
        if (last) table.Cancel();
        throw;
      }
    }
  }

  void ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t) override {
    // Only the bytes the block holds are copied, and nothing past the area.
    const int64_t at = int64_t{this->BlockNo() - 2} * kShare;
    const int64_t bytes = std::min<int64_t>({kShare, m_recordSize, int64_t{kEcrBlockSize} - pos,
                                             int64_t{kEcrBlockSize} - at});
    if (at >= 0 && bytes > 0) std::copy_n(block.begin() + pos, bytes, m_area.begin() + at);
    if (this->BlockNo() != kLastBlock) return;
    table.FieldByName(QStringLiteral("Poll Id")).SetAsInteger(this->PollId());
    int item = 0;
    for (const TEntry& entry : Layout().items) {
      if (entry.kind == 'G') {
        const double amount = static_cast<double>(this->BcdNumFromBuf(m_area, item + 5, 9, true)) / 100;
        table.FieldByName(QString::fromLatin1(entry.item) + QStringLiteral(" Amount")).SetAsFloat(amount);
        item += 16;
        continue;
      }
      ReadEntry(*this, table, m_area, item, kEcrBlockSize, entry);
    }
  }

  // The bytes of the report assembled so far.
  const TEcrBlock& Area() const { return m_area; }

protected:
  virtual const TFinancialLayout& Layout() const = 0;

private:
  TEcrBlock m_area{};
  int m_recordSize = 0;
};

// The financial layout of the Ma1450 and the Ma1650, whose records and tables
// are the same.
const TFinancialLayout& MaFinancialLayout();

// The cashier layout of the Ma1450 and the Ma1650, which differ only in the
// name of one total: "NSwoTx/Cus" on the Ma1450 (whose tables once held it as
// "NS wo Tax/Cus"), "NS wo Tax/Cus" on the Ma1650.
TCashierLayout MaCashierLayout(bool ma1450);

}  // namespace EcrRptTecFamily
