#pragma once

#include <span>

#include "tec/report/EcrRptTec.h"

// The kind of a report table column of an assembled report line.
enum class TTecLineCol { None, Money, Number, Long };

// One 16-byte line of an assembled report: a 5-byte lead, the amount
// (AmtLen bytes) and the count (CntLen bytes), into the columns Name +
// " Amount" and Name + " Count". Flags are those of AmtCntFromBuf: a line
// with a count column that the register leaves unfilled carries
// kItemNoCountColumn and a count column all the same.
struct TTecRptLine {
  const char* name;
  TTecLineCol amount;
  TTecLineCol count;
  int cntDiv = 1;
  uint8_t flags = 0;
  int amtLen = 6;
  int cntLen = 5;
};

// The line list of a table: the "Poll Id" column, then per line its amount
// and its count column where it has them, one primary index on "Poll Id".
TTableDef TecLineTableDef(std::span<const TTecRptLine> lines);

// A report that is one long record cut over the data blocks of a poll: the
// record part of block k (k from 2) is placed at (k - 2) x 224 in an
// assembly area of 6001 bytes, and the block that completes the record
// (CompletingBlock) decodes the area as the class's lines into one row.
// The area is cleared at the header block, so a short record or a poll cut
// short never shows bytes of the poll before; a block holds at most 224
// record bytes for the area, and what would lie past it is not kept.
class tEcrRptTecAssembled : public tEcrRptTec {
  TW_DECLARE_CLASS(tEcrRptTecAssembled)

public:
  static constexpr int kPartSize = 224;

  explicit tEcrRptTecAssembled(TBare) : tEcrRptTec(TBare{}) {}

  // The block's record area, every byte of it; sets the item lengths 5 and 6.
  int16_t GetPrgRecSize() const override;
  // Copies the record part into the area; on the completing block decodes
  // the lines into the row.
  void ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) override;
  uint8_t GetRptCode() const override { return 42; }
  TTableDef GetTableDef() const override { return TecLineTableDef(Lines()); }
  // The header on block 1 (and on a block marked "E" where the class says
  // so); then the block's one record, the row appended and posted only on
  // the completing block.
  void ProcessBlock(TTable& table, const TEcrBlock& block) override;
  int16_t GetMaxRecsInBlk() const override { return 1; }

  // The area as the last blocks left it.
  const TEcrBlock& Area() const { return m_area; }

protected:
  // The block whose record completes the report's record.
  virtual int CompletingBlock() const { return 0; }
  // The lines the completed record is read as, from area offset 0.
  virtual std::span<const TTecRptLine> Lines() const { return {}; }
  // How many record bytes of the block go into the area: at most a part's
  // 224, and only those the block holds.
  virtual int PartBytes() const;
  // Decodes the lines of the completed area into the row.
  virtual void DecodeArea(TTable& table);

private:
  // Working storage of one read, never stored.
  TEcrBlock m_area{};
};

// The financial report: header block and eight data blocks, 100 lines
// decoded from the 1792 bytes assembled.
class tEcrRptTecFinancial : public tEcrRptTecAssembled {
  TW_DECLARE_CLASS(tEcrRptTecFinancial)

public:
  explicit tEcrRptTecFinancial(TBare) : tEcrRptTecAssembled(TBare{}) {}

  QString GetRptName() const override { return QStringLiteral("Financial"); }
  const TEcrOptionsDialogClass* GetOptFrmClass() const override;
  // Financial line 91's column carries its label in the definition.
  TTableDef GetTableDef() const override;
  QString GetTecRptCode() const override { return QStringLiteral("A"); }
  const TEcrPrintoutClass* GetQrClass() const override { return TecRptPrintout(QStringLiteral("TQrEcrRptTecFinanc")); }

  static std::span<const TTecRptLine> FinancialLines();

protected:
  int CompletingBlock() const override { return 9; }
  std::span<const TTecRptLine> Lines() const override { return FinancialLines(); }
};

// The media report: header block and two data blocks, 28 lines.
class tEcrRptTecMedia : public tEcrRptTecAssembled {
  TW_DECLARE_CLASS(tEcrRptTecMedia)

public:
  explicit tEcrRptTecMedia(TBare) : tEcrRptTecAssembled(TBare{}) {}

  QString GetRptName() const override { return QStringLiteral("Media"); }
  const TEcrOptionsDialogClass* GetOptFrmClass() const override;
  QString GetTecRptCode() const override { return QStringLiteral("B"); }
  const TEcrPrintoutClass* GetQrClass() const override { return TecRptPrintout(QStringLiteral("TQrEcrRptTecMedia")); }

  static std::span<const TTecRptLine> MediaLines();

protected:
  int CompletingBlock() const override { return 3; }
  std::span<const TTecRptLine> Lines() const override { return MediaLines(); }
  // The last block does not update the poll's row.
  bool HeaderOnLastBlock() const override { return false; }
};
