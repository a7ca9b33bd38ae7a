#pragma once

#include <QString>
#include <QTime>
#include <array>
#include <cstdint>

#include "platform/db/TableDef.h"
#include "tec/report/EcrRptTec.h"

class TTable;
class tEcrPrg;

// A report block that the reader cannot file under a poll: a data block of
// a replay whose header block never came.
TW_EXCEPTION_CLASS(ETec1350NoHeader, Exception)

// The report readers of the TEC 1350. Its report blocks, as stored in the
// work file (frames with the doubled DLEs taken out):
//
//   4  "1" in every block to be read      9  the echoed mode letter (1, 3, A, C)
//   11 the block flag, "$" on the last    25 the records
//   length - 5  the Z counter (header block and the "$" block)
//   length - 3  DLE ETX and the check byte
//
// Block 1 is the first part of the answer and carries nothing to read,
// block 2 is the header that makes the poll's AllPolls row, blocks 3 on hold
// the records. Amounts and counts are signed packed BCD: 6 and 5 bytes.
class tEcrRptTec1350 : public tEcrRptTec {
  TW_DECLARE_CLASS(tEcrRptTec1350)

public:
  static constexpr int kRecStart = 25;
  // A data block's bytes besides its records.
  static constexpr int kDataFrame = 28;
  // The header's fields reach to offset 39, and its Z counter lies before the trailer.
  static constexpr int kMinHeaderLen = 43;

  explicit tEcrRptTec1350(TBare) : tEcrRptTec(TBare{}) {}

  // The flag at offset 11 of the block being read.
  QString BlockFlag;

  // The framework's check on Len itself (not less the brand's 33 bytes).
  uint16_t RecsInThisBlock(int32_t len, int32_t recSize, int32_t maxRecs) override;
  uint8_t GetRptCode() const override { return 42; }
  const TEcrOptionsDialogClass* GetOptFrmClass() const override;
  // Every replay starts with no poll and with the markers of a new object:
  // nothing of an earlier poll carries over into this one.
  void ReadRptFile(QFile& file) override;
  // Blocks 1 and 2 never give rows; the header on block 2, the Z counter
  // again on a "$" block of a reset; then each record of a data block a row.
  void ProcessBlock(TTable& table, const TEcrBlock& block) override;
  // Block 2: adds the poll and fills its row; a "$" block of a reset: the Z
  // counter only. A header too short for its fields, or whose date does not
  // exist, refuses the poll before anything of it is added.
  void ProcessHeader(TTable& table, const TEcrBlock& block) override;

  // --- Virtual operation added. ---

  // The records of a data block of Len bytes: RecsInThisBlock on Len - 28.
  virtual uint16_t RecsInDataBlock(int32_t len, int32_t recSize, int32_t maxRecs);

protected:
  // Steps 1 to 3 of every block: whether it is a data block of this replay's
  // poll whose records are to be read. ETec1350NoHeader for a data block of
  // a replay that has no poll.
  bool TakeBlock(TTable& table, const TEcrBlock& block);
  // The amount and count widths every 1350 record has, then Size.
  int16_t WithWidths(int16_t size) const;
  // Whether the record at Pos becomes a row; the marker kinds take their
  // marker here instead. Base: every record.
  virtual bool WantsRow(const TEcrBlock& block, int pos);
  // The marker state back to that of a new object.
  virtual void ResetMarkers() {}
  // The record loop over the data block's 16-byte records (or the class's own).
  void ReadRecords(TTable& table, const TEcrBlock& block);
  // The program table of the owning model's program of class ClassName, open,
  // or nullptr when the report is in no model or the model has no such program.
  TTable* ModelTable(const QString& className) const;

private:
  bool m_pollOpen = false;
};

// What the financial and clerk reports collect: the 224 bytes after the
// 25-byte head of data block N at (N - 3) x 224. A block whose bytes would
// reach past the buffer is refused; nothing is written past its end.
class TTec1350Collect {
public:
  static constexpr int kShare = 224;
  static constexpr int kSize = 6001;

  // Only the bytes the block holds are taken (a short last block leaves the
  // rest as zeros). ERecMismatch for a slice beyond the buffer.
  void Take(int blockNo, const TEcrBlock& block, int blockLen);
  void Clear() { m_bytes.fill(0); }
  const TEcrBlock& Bytes() const { return m_bytes; }

private:
  TEcrBlock m_bytes{};
};

// The financial report: one wide row per poll, decoded when block 8 (daily)
// or block 7 (periodic) has brought the last slice it needs.
class tEcrRptTec1350Financial : public tEcrRptTec1350 {
  TW_DECLARE_CLASS(tEcrRptTec1350Financial)

public:
  explicit tEcrRptTec1350Financial(TBare b) : tEcrRptTec1350(b) {}

  // The length of the block being read.
  int16_t GetPrgRecSize() const override;
  void ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) override;
  QString GetRptName() const override { return QStringLiteral("Financial"); }
  const TEcrPrintoutClass* GetQrClass() const override {
    return TecRptPrintout(QStringLiteral("TQrEcrRptTec1350Financial"));
  }
  TTableDef GetTableDef() const override;
  void CreateRptTable(TTblScnRegistrar& registrar) override;
  void ProcessBlock(TTable& table, const TEcrBlock& block) override;
  int16_t GetMaxRecsInBlk() const override { return 1; }
  QString GetTecRptCode() const override { return QString(QChar(0x07)); }

  // The 71 amount fields of the table, in the order the query interface lists them.
  static const QStringList& FieldList();
  const TTec1350Collect& Collected() const { return m_collect; }

protected:
  void ResetMarkers() override { m_collect.Clear(); }

private:
  TTec1350Collect m_collect;
};

// The clerk report: the totals of the clerk the options name, one row per
// data block in the periodic area, one at block 4 in the daily area.
class tEcrRptTec1350Clerk : public tEcrRptTec1350 {
  TW_DECLARE_CLASS(tEcrRptTec1350Clerk)

public:
  explicit tEcrRptTec1350Clerk(TBare b) : tEcrRptTec1350(b) {}

  // The length of the block being read less 28.
  int16_t GetPrgRecSize() const override;
  void ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) override;
  QString GetRptName() const override { return QStringLiteral("Clerk"); }
  const TEcrOptionsDialogClass* GetOptFrmClass() const override;
  const TEcrPrintoutClass* GetQrClass() const override {
    return TecRptPrintout(QStringLiteral("TQrEcrRptTec1350Clerk"));
  }
  TTableDef GetTableDef() const override;
  void CreateRptTable(TTblScnRegistrar& registrar) override;
  void ProcessBlock(TTable& table, const TEcrBlock& block) override;
  // With the clerk names of the model's clerk table.
  void Present(bool print, int32_t pollId) override;
  // Consolidated by clerk.
  void SetSQLGroupList() override;
  void SetSQLFieldsList() override;
  void SetSQLSumFieldsList() override;
  int16_t GetMaxRecsInBlk() const override { return 1; }
  QString GetTecRptCode() const override { return QString(QChar(0x0A)); }

protected:
  void ResetMarkers() override { m_collect.Clear(); }

private:
  TTec1350Collect m_collect;
};

// The department report: every record a row. Marker records open a section
// (1 departments, 2 groups, 3 the third totals) and name the code of the
// records after them; "Data Type" says what a row holds ("0" none).
class tEcrRptTec1350Dept : public tEcrRptTec1350 {
  TW_DECLARE_CLASS(tEcrRptTec1350Dept)

public:
  explicit tEcrRptTec1350Dept(TBare b) : tEcrRptTec1350(b) {}

  int32_t Section = 0;
  int64_t CurrentCode = 0;
  int64_t Pending = 0;

  int16_t GetPrgRecSize() const override { return WithWidths(16); }
  void ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) override;
  QString GetRptName() const override { return QStringLiteral("Dept"); }
  const TEcrPrintoutClass* GetQrClass() const override {
    return TecRptPrintout(QStringLiteral("TQrEcrRptTec1350Dept"));
  }
  void SetSQLGroupList() override;
  void SetSQLFieldsList() override;
  void SetSQLSumFieldsList() override;
  TTableDef GetTableDef() const override;
  // With the department and group names of the model's department and
  // group tables.
  void Present(bool print, int32_t pollId) override;
  int16_t GetMaxRecsInBlk() const override { return 14; }
  QString GetTecRptCode() const override { return QString(QChar(0x03)); }

protected:
  void ResetMarkers() override;
};

// The hourly report: a time marker, then the totals of that hour range.
class tEcrRptTec1350Hourly : public tEcrRptTec1350 {
  TW_DECLARE_CLASS(tEcrRptTec1350Hourly)

public:
  explicit tEcrRptTec1350Hourly(TBare b) : tEcrRptTec1350(b) {}

  QTime CurrentTime{0, 0};

  int16_t GetPrgRecSize() const override { return WithWidths(16); }
  void ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) override;
  QString GetRptName() const override { return QStringLiteral("Hourly"); }
  const TEcrPrintoutClass* GetQrClass() const override {
    return TecRptPrintout(QStringLiteral("TQrEcrRptTec1350Hourly"));
  }
  TTableDef GetTableDef() const override;
  int16_t GetMaxRecsInBlk() const override { return 14; }
  QString GetTecRptCode() const override { return QString(QChar(0x06)); }
  // Consolidated by hour range.
  void SetSQLGroupList() override;
  void SetSQLFieldsList() override;
  void SetSQLSumFieldsList() override;

protected:
  // "4" a time marker (hours and minutes at 14), "1" a row, anything else skipped.
  bool WantsRow(const TEcrBlock& block, int pos) override;
  void ResetMarkers() override { CurrentTime = QTime(0, 0); }
};

// The media report: one 176-byte record a data block, one row each.
class tEcrRptTec1350Media : public tEcrRptTec1350 {
  TW_DECLARE_CLASS(tEcrRptTec1350Media)

public:
  explicit tEcrRptTec1350Media(TBare b) : tEcrRptTec1350(b) {}

  int16_t GetPrgRecSize() const override { return WithWidths(176); }
  void ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) override;
  QString GetRptName() const override { return QStringLiteral("Media"); }
  const TEcrPrintoutClass* GetQrClass() const override {
    return TecRptPrintout(QStringLiteral("TQrEcrRptTec1350Media"));
  }
  TTableDef GetTableDef() const override;
  int16_t GetMaxRecsInBlk() const override { return 1; }
  QString GetTecRptCode() const override { return QStringLiteral(")"); }
};

// The PLU report: a PLU marker (the code at 14), then that PLU's totals.
class tEcrRptTec1350PLU : public tEcrRptTec1350 {
  TW_DECLARE_CLASS(tEcrRptTec1350PLU)

public:
  explicit tEcrRptTec1350PLU(TBare b) : tEcrRptTec1350(b) {}

  int64_t CurrentCode = 0;

  int16_t GetPrgRecSize() const override { return WithWidths(16); }
  void ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) override;
  // "PLU By Dept" for the report by department.
  QString GetRptName() const override;
  const TEcrOptionsDialogClass* GetOptFrmClass() const override;
  const TEcrPrintoutClass* GetQrClass() const override {
    return TecRptPrintout(QStringLiteral("TQrEcrRptTec1350PLU"));
  }
  TTableDef GetTableDef() const override;
  // With the PLU names of the model's PLU table.
  void Present(bool print, int32_t pollId) override;
  int16_t GetMaxRecsInBlk() const override { return 14; }
  QString GetTecRptCode() const override { return QString(QChar(0x05)); }
  // Consolidated by PLU: the totals of each code summed.
  void SetSQLGroupList() override;
  void SetSQLFieldsList() override;
  void SetSQLSumFieldsList() override;

protected:
  bool WantsRow(const TEcrBlock& block, int pos) override;
  void ResetMarkers() override { CurrentCode = 0; }
  // "Poll Id", "Number" and "Code" of a data row.
  void WriteKey(TTable& table, int16_t index);
  // "Amt" and "Item".
  void WriteTotals(TTable& table, const TEcrBlock& block, int pos);
};

// The PLU report with each PLU's department from the model's PLU table
// ("Link Dept" 0 for a code the table does not hold).
class tEcrRptTec1350PLUByDept : public tEcrRptTec1350PLU {
  TW_DECLARE_CLASS(tEcrRptTec1350PLUByDept)

public:
  explicit tEcrRptTec1350PLUByDept(TBare b) : tEcrRptTec1350PLU(b) {}

  // The index that keeps a poll's rows by department, for the printout.
  static constexpr char kByDepartment[] = "ByDepartment";

  void ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) override;
  const TEcrPrintoutClass* GetQrClass() const override {
    return TecRptPrintout(QStringLiteral("TQrEcrRptTec1350PLUByDept"));
  }
  TTableDef GetTableDef() const override;
  // Consolidated by department and PLU.
  void SetSQLGroupList() override;
  void SetSQLFieldsList() override;

protected:
  void ResetMarkers() override;

private:
  TTable* m_pluTable = nullptr;
  bool m_looked = false;
};

// Registers the seven report classes for streaming, and their printouts; once.
void RegisterEcrRptTec1350();
