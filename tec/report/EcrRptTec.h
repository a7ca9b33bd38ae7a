#pragma once

#include <vector>

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

#include "framework/EcrRpt.h"

// The option numbers every TEC report carries (tEcrFnct's integer and 64-bit
// options), set by the option dialogs and read by the link and the readers.
enum : int {
  RptOptArea = 1,           // 0 "Daily", 1 "Periodic (GT)"
  RptOptMode = 2,           // 0 read ("X"), 1 read and reset ("Z")
  RptOptRegType = 3,        // 0 "Standalone", 1 in-line terminals with a master ("IRC")
  RptOptConsolidate = 4,    // 0 register only, 1 register and consolidate, 2 consolidate only
  RptOptZReport = 5,        // 0 "Clear Data and Create Report", 1 "Clear Data Only"
  RptOptNotCheckedOut = 6,  // 0 cancel the reset, 1 "Clear Data Anyways"
  RptOptTermMask = 7,       // bit 0 consolidate, 1 "Master", 2 "Backup Master", 3 to 16 terminals
};
enum : int {
  RptOptSelOn = 0,    // 64-bit: a range or an individual code is selected
  RptOptSelFrom = 1,  // 64-bit: range start, or the individual code
  RptOptSelTo = 2,    // 64-bit: range end
};

// Item flags of AmtCntFromBuf.
enum : uint8_t {
  kItemNoCountColumn = 1,   // the count bytes are there, the column is not written
  kItemNoAmountColumn = 2,  // the amount bytes are there, the column is not written
  kItemNoCountBytes = 4,
  kItemNoAmountBytes = 8,
};

// The base of every TEC report class. A received report is a series of
// blocks (frames with the doubled DLEs taken out):
//
//   0  DLE STX        4  "1" when the block carries report data
//   9  the echoed mode letter (X, Z, R, V)     12  block mark, "E" on the last
//   30 the records    length - 3  DLE ETX and the check byte
//
// The first block is the header: it adds the poll's row to AllPolls.DB and
// fills it (register date at 20, register number at 27, the reset counter
// at length - 10); every later block holds records, which the report
// classes decode in ProcessRecord; the last block also updates the reset
// counter.
class tEcrRptTec : public tEcrRpt {
  TW_DECLARE_CLASS(tEcrRptTec)

public:
  static constexpr int kRecStart = 30;
  // The bytes of a data block besides its records.
  static constexpr int kFrameBytes = 33;

  explicit tEcrRptTec(TBare) : tEcrRpt(TBare{}) {}

  // The mark of the block being processed.
  QString BlockMark;
  // Byte lengths of an item's count and amount, set by the classes that read items.
  int CntLen = 0;
  int AmtLen = 0;

  QString TecRptCode() const { return GetTecRptCode(); }

  // What the last read kept in spite of bad data (a register date that does
  // not exist, a terminal table that is missing), for the session log.
  const QStringList& ReadNotes() const { return m_readNotes; }

  // Overrides of the framework's operations.

  // The base check on Len - 33; a block too short for its frame is the same
  // block-size error.
  uint16_t RecsInThisBlock(int32_t len, int32_t recSize, int32_t maxRecs) override;
  // Unsigned BCD digits in the field order; 0 is the empty date; the year is
  // taken as read. EConvertError for a date that does not exist.
  QDate DateFromBuf(const TEcrBlock& buf, int pos, uint8_t len, uint8_t format) override;
  // Packed BCD, nibbles taken as they are; signed fields end with one digit
  // and the sign nibble (0xD negative). EConvertError past 64 bits.
  int64_t BcdNumFromBuf(const TEcrBlock& buf, int pos, uint8_t len, bool isSigned) override;
  // Bit Bit (taken modulo 32) of the byte at Pos.
  bool BoolFromBuf(const TEcrBlock& buf, int pos, uint8_t bit) override;
  // The Len bytes as they are.
  void StrFromBuf(const TEcrBlock& buf, int pos, uint8_t len, QString& s) override;
  const TEcrOptionsDialogClass* GetOptFrmClass() const override;
  // The generic block loop: ignores blocks without report data and every
  // block of a reset without report; the header block and the last block
  // go to ProcessHeader; every later block's records become rows.
  void ProcessBlock(TTable& table, const TEcrBlock& block) override;
  void ReadRptFile(QFile& file) override;

  // --- Virtual operations added, in slot order. ---

  // The owning model's BlkMaxBytes over the record size; 0 for every model,
  // so the readers state their own count.
  virtual int16_t GetMaxRecsInBlk() const;
  // Adds and fills the poll's row of AllPolls.DB (block 1); brings its reset
  // counter up to date (the last block).
  virtual void ProcessHeader(TTable& table, const TEcrBlock& block);
  virtual int16_t GetBlkExtraBytes() const { return 0; }
  virtual int16_t GetRecOffset() const { return 0; }
  virtual QString GetRptSubCode() const { return {}; }
  // The report's request code.
  virtual QString GetTecRptCode() const { return {}; }

  // One item of a record: a 5-byte lead, then the amount (AmtLen bytes,
  // signed BCD, divided by AmtDiv, into Name + " Amount") and the count
  // (CntLen bytes, into Name + " Count"); Flags leave out columns or bytes
  // (the kItem flags). Pos moves past the item. A quotient going into a
  // whole-number column is rounded, halves to even.
  void AmtCntFromBuf(TTable& table, const TEcrBlock& block, int& pos, const QString& name, uint8_t flags, int cntLen,
                     int amtLen, int cntDiv, int amtDiv);
  // Signed BCD in hundredths: an amount in cents, or a count kept to two places.
  double HundredthsFromBuf(const TEcrBlock& buf, int pos, uint8_t len) {
    return static_cast<double>(BcdNumFromBuf(buf, pos, len, true)) / 100;
  }

protected:
  // Present for a printout that looks names up: the owning model's program
  // of class NamesClass (none when the report is in no model, or the model
  // has no such program) is opened as the printout's tblDesc, so a code
  // without a name prints "Undefined".
  void PresentWithNames(bool print, int32_t pollId, const QString& namesClass);

  void AddReadNote(const QString& note) { m_readNotes << note; }
  // Called by ProcessRecord for a record the generic block loop must not
  // store: its row is given up instead of posted.
  void SkipRecord() { m_skipRecord = true; }
  // Whether this read's header block added its poll: blocks of a read
  // without one belong to no poll of this read.
  bool HeaderDone() const { return m_headerDone; }
  // Whether a later block marked "E" brings the poll's row up to date.
  virtual bool HeaderOnLastBlock() const { return true; }
  // The block loop of the readers whose entries are pairs of units: the
  // header on block 1 and on Mark "E", then one row per pair of units of
  // every later block. UnitsEnd is where the block's units end.
  void ProcessPairBlock(TTable& table, const TEcrBlock& block, char mark, int& unitsEnd);

private:
  void FillPollRow(TTable& allPolls, const TEcrBlock& block);
  // The terminal connection table of the polled machine's program set, or
  // nullptr (with a note when the names need it) when there is none.
  std::unique_ptr<TTable> OpenTerminalTable(bool needed);
  QString TerminalNames(int64_t& miscInfo3, TTable* terminals);

  // The column names of the items read so far: made once, not for every
  // record of a long report.
  struct TItemNames {
    QString name, amount, count;
  };
  const TItemNames& ItemNames(const QString& name);
  std::vector<TItemNames> m_itemNames;

  QStringList m_readNotes;
  // Set once this read's header block added its poll.
  bool m_headerDone = false;
  bool m_skipRecord = false;
};

// Options dialogs of the TEC reports by class name ("TfmEcrRptOpt" and those
// of the report Parts): the window library fills in their factories at
// start-up; without one, the report shows no dialog.
const TEcrOptionsDialogClass* TecRptOptionsDialog(const QString& name);
// The name of the model that owns the report; empty when it is in none.
QString TecRptModelName(const tEcrRpt& rpt);
// Whether the report belongs to an Fs1450 or an Ma1450, whose readers open
// options dialogs of their own.
bool TecRptOn1450(const tEcrRpt& rpt);
void RegisterTecRptOptionsDialog(const QString& name,
                                 std::function<std::unique_ptr<TEcrOptionsDialog>(tEcrFnct& owner)> create);

// Printouts of the TEC reports by class name ("TQrEcrRptTecMedia"...): the
// window library fills in their factories at start-up; without one, the
// report says it has no printout.
const TEcrPrintoutClass* TecRptPrintout(const QString& name);
void RegisterTecRptPrintout(const QString& name, std::function<std::unique_ptr<TEcrPrintout>(tEcrRpt& owner)> create);

// Registers the generic TEC report classes for streaming (the report record
// of tEcrRpt); does nothing the second time.
void RegisterEcrRptTec();
