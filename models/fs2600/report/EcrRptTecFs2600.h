#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "platform/db/TableDef.h"
#include "tec/report/EcrRptTec.h"
#include "tec/report/EcrRptTecMedia.h"

// The report readers of the Fs2600. Its blocks are the brand's (30 bytes of
// frame, the records, 3 bytes of trailer), with the kind of a block spelled
// by the characters at offsets 8 to 12; most of its records are 16 bytes with
// a kind character in front, and its totals are 16-byte entries: 5 bytes not
// read, a 6-byte signed amount, a 5-byte signed count.
namespace EcrRptTecFs2600 {

// One total entry of a record: 'B' amount and count, 'A' amount only, 'C'
// count only, 'G' a grand total (a 9-byte amount, no count kept). Its count
// is divided by CountDiv; a fractional count column is a number, the others
// whole numbers.
struct TEntry {
  const char* item;
  char kind;
  int countDiv;
  bool fractional;
};

// The columns of the entries in table order: Item Amount before Item Count.
void AddEntryColumns(TTableDef& def, const std::vector<TEntry>& entries);
// The entry at Pos of Buf into the row; Pos moves 16 bytes on.
void ReadEntry(tEcrRptTec& rpt, TTable& table, const TEcrBlock& buf, int& pos, const TEntry& entry);

}  // namespace EcrRptTecFs2600

// The base of the Fs2600 readers; never stored.
class tEcrRptTecFs2600 : public tEcrRptTec {
  TW_DECLARE_CLASS(tEcrRptTecFs2600)

public:
  explicit tEcrRptTecFs2600(TBare) : tEcrRptTec(TBare{}) {}

  // The kind characters of the block being read: offset 12 alone for the
  // readers that look no further, offsets 8 to 12 for the others.
  QString BlockKind;

  uint8_t GetRptCode() const override { return 42; }
  // The brand's loop, with the block's kind kept first.
  void ProcessBlock(TTable& table, const TEcrBlock& block) override;
  QString GetTecRptCode() const override { return {}; }

protected:
  // Whether the reader reads the kind from offsets 8 to 12.
  virtual bool WideKind() const { return false; }
  // The kind of an accepted block into BlockKind.
  void TakeKind(const TEcrBlock& block);
  // Whether the block is one to use: it carries data and the poll is not a
  // reset that only clears.
  bool Accepted(const TEcrBlock& block) const;
  // The header step on block 1 and on an end block.
  void HeaderStep(TTable& table, const TEcrBlock& block);
  // What every block of the readers that decode from block 2 on goes
  // through first: the acceptance, its kind and the header step. Whether
  // the block holds records of this read to decode.
  bool TakeDataBlock(TTable& table, const TEcrBlock& block);
  // The first character of the wide kind and its fifth.
  bool KindIs(char first, char fifth) const;
  bool EndBlock() const;
  // The block's data length.
  int DataLen() const { return BlockLen() - kFrameBytes; }
  // The data length over 16: every whole record of the block.
  int16_t RecordsOfBlock() const;
  // The record count of the block, checked against its length.
  int RecordCount(int recSize, int maxRecs);
  static int RecPos(int recSize, int index) { return kRecStart + recSize * index; }
  static bool Editing(const TTable& table);
  // Sets the named fields of the row to 0 (texts to "0").
  static void Zero(TTable& table, const QStringList& fields);
  // The loop of the readers that keep a row per pair of records: block 1
  // adds the poll's row of zeros (its Poll Id and ZeroFields), every later
  // block a row per pair of its records. With firstRowMissing (the message
  // when it is not there, %1 the Poll Id) the first pair of the first data
  // block fills the row of zeros instead.
  void ProcessPairedRecords(TTable& table, const TEcrBlock& block, const QStringList& zeroFields,
                            const char* firstRowMissing = nullptr);
  // Prints with the open table of the owning model's program NamesClass as
  // the printout's names; without that program the printout names nothing.
  void PresentNames(bool print, int32_t pollId, const QString& namesClass) {
    PresentWithNames(print, pollId, namesClass);
  }
};

// The All Media report of the Fs2600: the brand's, asked for by its own code.
class tEcrRptTecFs2600AllMedia : public tEcrRptTecAllMedia {
  TW_DECLARE_CLASS(tEcrRptTecFs2600AllMedia)

public:
  explicit tEcrRptTecFs2600AllMedia(TBare) : tEcrRptTecAllMedia(TBare{}) {}
  QString GetTecRptCode() const override { return QStringLiteral("B"); }
};

// The cashier report: a header block, then seven blocks of one 224-byte
// record a cashier; one row per cashier. The header makes the first row, of
// zeros, which the first cashier's blocks then fill.
class tEcrRptTecFs2600Cashier : public tEcrRptTecFs2600 {
  TW_DECLARE_CLASS(tEcrRptTecFs2600Cashier)

public:
  explicit tEcrRptTecFs2600Cashier(TBare b) : tEcrRptTecFs2600(b) {}

  int16_t GetPrgRecSize() const override;
  void ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) override;
  QString GetRptName() const override { return QStringLiteral("Cashier"); }
  const TEcrOptionsDialogClass* GetOptFrmClass() const override;
  const TEcrPrintoutClass* GetQrClass() const override {
    return TecRptPrintout(QStringLiteral("TQrEcrRptTecFs2600Cashier"));
  }
  TTableDef GetTableDef() const override;
  void CreateRptTable(TTblScnRegistrar& registrar) override;
  void ProcessBlock(TTable& table, const TEcrBlock& block) override;
  int16_t GetMaxRecsInBlk() const override { return 1; }
  QString GetTecRptCode() const override { return QStringLiteral("D"); }

  // The place of the block in its cashier's seven: 1 to 6, and 0 the seventh.
  int Part() const { return (BlockNo() - 1) % 7; }
};

// The financial report: seven blocks of one 224-byte record, laid end to end
// and stored as the poll's one row when the eighth block comes.
class tEcrRptTecFs2600Financial : public tEcrRptTecFs2600 {
  TW_DECLARE_CLASS(tEcrRptTecFs2600Financial)

public:
  static constexpr int kShare = 224;
  static constexpr int kLastBlock = 8;

  explicit tEcrRptTecFs2600Financial(TBare b) : tEcrRptTecFs2600(b) {}

  int16_t GetPrgRecSize() const override;
  QString GetTableName() const override { return QStringLiteral("tEcrRptTecFs2600Financ"); }
  void ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) override;
  QString GetRptName() const override { return QStringLiteral("Financial"); }
  const TEcrOptionsDialogClass* GetOptFrmClass() const override;
  const TEcrPrintoutClass* GetQrClass() const override {
    return TecRptPrintout(QStringLiteral("TQrEcrRptTecFs2600Financial"));
  }
  TTableDef GetTableDef() const override;
  void CreateRptTable(TTblScnRegistrar& registrar) override;
  void ProcessBlock(TTable& table, const TEcrBlock& block) override;
  int16_t GetMaxRecsInBlk() const override { return 1; }
  QString GetTecRptCode() const override { return QStringLiteral("A"); }

  // The financial field map: the report's amount columns and "DolDisc Count".
  static const QStringList& FieldList();

protected:
  bool WideKind() const override { return true; }

private:
  TEcrBlock m_buffer{};
  int m_recordSize = 0;
};

// The department report: one row per 16-byte record, its kind in "Data Type".
class tEcrRptTecFs2600Dept : public tEcrRptTecFs2600 {
  TW_DECLARE_CLASS(tEcrRptTecFs2600Dept)

public:
  explicit tEcrRptTecFs2600Dept(TBare b) : tEcrRptTecFs2600(b) {}

  int16_t GetPrgRecSize() const override;
  void ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) override;
  QString GetRptName() const override { return QStringLiteral("Department"); }
  const TEcrOptionsDialogClass* GetOptFrmClass() const override;
  const TEcrPrintoutClass* GetQrClass() const override { return TecRptPrintout(QStringLiteral("TQrEcrRptTecDept")); }
  void SetSQLGroupList() override;
  void SetSQLFieldsList() override;
  void SetSQLSumFieldsList() override;
  TTableDef GetTableDef() const override;
  // With the department names of the model's department table.
  void Present(bool print, int32_t pollId) override {
    PresentNames(print, pollId, QStringLiteral("tEcrPrgTecFs2600Dept"));
  }
  int16_t GetMaxRecsInBlk() const override { return RecordsOfBlock(); }
  QString GetTecRptCode() const override { return QStringLiteral("5"); }

  static QStringList SumFields();

protected:
  bool WideKind() const override { return true; }
};

// The media report: two blocks of one 224-byte record, stored as the poll's
// one row when the third block comes.
class tEcrRptTecFs2600Media : public tEcrRptTecFs2600 {
  TW_DECLARE_CLASS(tEcrRptTecFs2600Media)

public:
  static constexpr int kShare = 224;

  explicit tEcrRptTecFs2600Media(TBare b) : tEcrRptTecFs2600(b) {}

  int16_t GetPrgRecSize() const override;
  void ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) override;
  QString GetRptName() const override { return QStringLiteral("Media"); }
  const TEcrOptionsDialogClass* GetOptFrmClass() const override;
  const TEcrPrintoutClass* GetQrClass() const override {
    return TecRptPrintout(QStringLiteral("TQrEcrRptTecFs2600Media"));
  }
  TTableDef GetTableDef() const override;
  void ProcessBlock(TTable& table, const TEcrBlock& block) override;
  int16_t GetMaxRecsInBlk() const override;
  QString GetTecRptCode() const override { return QStringLiteral("G"); }

protected:
  bool WideKind() const override { return true; }

private:
  TEcrBlock m_buffer{};
  int m_recordSize = 0;
};
