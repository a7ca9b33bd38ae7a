#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

#include "tec/program/EcrPrgTecDmSale.h"
#include "tec/program/EcrPrgTecDmTable.h"

// The program tables of the TEC 1350. The register writes its texts in a
// character code of its own, carries the records of every received block
// from offset 25, and takes as many records in a send block as in any other.
// Each table states its identity, its table and its record (TTecTableDesc);
// those whose records hold more than numbers, texts and flags add how they
// code them.

// The register's character code, one byte a character both ways. The two
// directions are not inverses everywhere: 0x5A reads as the apostrophe,
// which is written 0x67 (the right single quotation mark when read); "/" is
// written 0x68, which reads as the backslash; 0x89 reads as "+", which is
// written 0x31.
namespace Tec1350Code {

// The character of a register byte; a byte without one is a space.
QChar Decode(uint8_t byte);
// The register byte of a character; nothing for a character the register has
// no byte for.
std::optional<uint8_t> Encode(QChar c);
// A whole text; characters without a byte are left out.
QByteArray EncodeText(const QString& text);
QString DecodeText(const QByteArray& bytes);

// The register's space, which fills every text field.
inline constexpr uint8_t kSpace = 0xA9;

}  // namespace Tec1350Code

// The base of the 1350's tables.
class tEcrPrgTec1350 : public tEcrPrgTecTable {
  TW_DECLARE_CLASS(tEcrPrgTec1350)

public:
  // Where the records of every received block start.
  static constexpr int kRcvdRecOffset = 25;

  explicit tEcrPrgTec1350(TBare) : tEcrPrgTecTable(TBare{}) {}

  // Len characters in the register's code, trailing register spaces as spaces.
  void StrFromBuf(const TEcrBlock& buf, int pos, uint8_t len, QString& s) override;
  // Len bytes of register spaces, then the text's bytes from Pos, at most Len.
  void StrToBuf(TEcrBlock& buf, int pos, uint8_t len, const QString& s) override;
  // Up to GetMaxRecsInBlk records in every block, the first included;
  // length 0 when no row is left. EEcrPrgPackError when a row does not pack.
  void PackBlock(TEcrBlock& buffer, int32_t& blockNo, int32_t& blockLen, TTable& table) override;
  // Appends the records of a received block from offset 25. ERecMismatch,
  // before any row, for a block whose records (its length less 28) are not
  // a whole number of records or more than the receive count.
  void UnpackBlock(TTable& table, const TEcrBlock& block) override;

protected:
  // A row that a receive updates in place (the keyboard's, the preset
  // codes'): row Number, put into edit, or made as a new table's default row
  // when the table has none of that number. Fill sets what the record brings
  // (Found false for a row just made); the row is then posted, or cancelled
  // when Fill raises.
  void UpdateNumberedRow(TTable& table, int number, const std::function<void(bool found)>& fill);
};

// Declares a 1350 table class whose description is defined in its source file.
#define TW_TEC1350_TABLE_CLASS(Cls)                                    \
  class Cls : public tEcrPrgTec1350 {                                  \
    TW_DECLARE_CLASS(Cls)                                              \
                                                                       \
  public:                                                              \
    explicit Cls(TBare) : tEcrPrgTec1350(TBare{}) {}                   \
    static const TTecTableDesc& TableDesc();                           \
    const TTecTableDesc& Desc() const override { return TableDesc(); } \
  };

// --- items, names and options ---

TW_TEC1350_TABLE_CLASS(tEcrPrgTec1350Cash)
TW_TEC1350_TABLE_CLASS(tEcrPrgTec1350CaTax)
TW_TEC1350_TABLE_CLASS(tEcrPrgTec1350DP)
TW_TEC1350_TABLE_CLASS(tEcrPrgTec1350Financial)
TW_TEC1350_TABLE_CLASS(tEcrPrgTec1350FrCur)
TW_TEC1350_TABLE_CLASS(tEcrPrgTec1350Other)
TW_TEC1350_TABLE_CLASS(tEcrPrgTec1350PrctRate)
TW_TEC1350_TABLE_CLASS(tEcrPrgTec1350PrtLine)
TW_TEC1350_TABLE_CLASS(tEcrPrgTec1350StrComMsg)
TW_TEC1350_TABLE_CLASS(tEcrPrgTec1350SystemOpt)

// Clerks 1 to 8, named " CL1" to " CL8" in a new table.
class tEcrPrgTec1350Clerk : public tEcrPrgTec1350 {
  TW_DECLARE_CLASS(tEcrPrgTec1350Clerk)

public:
  explicit tEcrPrgTec1350Clerk(TBare) : tEcrPrgTec1350(TBare{}) {}
  static const TTecTableDesc& TableDesc();
  const TTecTableDesc& Desc() const override { return TableDesc(); }

protected:
  void DefaultRow(TTable& table, int n) override;
};

// Groups 1 to 15, named "~G~P01" to "~G~P15" in a new table.
class tEcrPrgTec1350GP : public tEcrPrgTec1350 {
  TW_DECLARE_CLASS(tEcrPrgTec1350GP)

public:
  explicit tEcrPrgTec1350GP(TBare) : tEcrPrgTec1350(TBare{}) {}
  static const TTecTableDesc& TableDesc();
  const TTecTableDesc& Desc() const override { return TableDesc(); }

protected:
  void DefaultRow(TTable& table, int n) override;
};

// The register's clock setting: sent, never received. A row whose
// "Computer" is 0 (or was never set) sends the computer's date and time as
// the block is built; any other sends the row's own. A record read into a
// row leaves its "Computer" as it is.
class tEcrPrgTec1350DateTime : public tEcrPrgTec1350 {
  TW_DECLARE_CLASS(tEcrPrgTec1350DateTime)

public:
  explicit tEcrPrgTec1350DateTime(TBare) : tEcrPrgTec1350(TBare{}) {}
  static const TTecTableDesc& TableDesc();
  const TTecTableDesc& Desc() const override { return TableDesc(); }
  void WriteRecord(TEcrBlock& block, TTable& table, int& pos, int rowIndex) override;

protected:
  // The computer's date and time; "Computer" empty.
  void DefaultRow(TTable& table, int n) override;
};

// Hourly ranges: an inactive range goes out as FF 00 and a first byte FF
// comes back as an inactive range at midnight.
class tEcrPrgTec1350HrRange : public tEcrPrgTec1350 {
  TW_DECLARE_CLASS(tEcrPrgTec1350HrRange)

public:
  explicit tEcrPrgTec1350HrRange(TBare) : tEcrPrgTec1350(TBare{}) {}
  static const TTecTableDesc& TableDesc();
  const TTecTableDesc& Desc() const override { return TableDesc(); }
  void WriteRecord(TEcrBlock& block, TTable& table, int& pos, int rowIndex) override;
  void ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) override;
};

// The three taxes in one 160-byte record: flags, starts, ends, cycles,
// increases and rates, then the 64 bracket amounts they share. An amount
// past what every tax's brackets reach goes out as FF FF.
class tEcrPrgTec1350Tax : public tEcrPrgTec1350 {
  TW_DECLARE_CLASS(tEcrPrgTec1350Tax)

public:
  static constexpr int kBrackets = 64;

  explicit tEcrPrgTec1350Tax(TBare) : tEcrPrgTec1350(TBare{}) {}
  static const TTecTableDesc& TableDesc();
  const TTecTableDesc& Desc() const override { return TableDesc(); }
  void WriteRecord(TEcrBlock& block, TTable& table, int& pos, int rowIndex) override;
  void ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) override;
  // The cycles, increases and rates; a bracket's amount only counts where a
  // tax reaches it.
  std::vector<TTecRecordField> TypedFields() const override;
  // The bracket through which tax T (1 to 3) of the row reaches: its end
  // less 30, halved toward zero, plus its increase.
  static int64_t BracketLimit(TTable& table, int tax);
};

// --- PLUs ---

// The PLU file ("m", 20 bytes, 10 a block sent and 11 received). A PLU on an
// active sale list goes out at its sale price and is stamped as changed a
// few minutes on, so that the price change list after the sale carries it
// again at its own price. A received PLU counts as changed.
class tEcrPrgTec1350PLU : public tEcrPrgTec1350 {
  TW_DECLARE_CLASS(tEcrPrgTec1350PLU)

public:
  explicit tEcrPrgTec1350PLU(TBare) : tEcrPrgTec1350(TBare{}) {}
  static const TTecTableDesc& TableDesc();
  const TTecTableDesc& Desc() const override { return TableDesc(); }
  std::vector<TTecRecordField> TypedFields() const override;
  void WriteRecord(TEcrBlock& block, TTable& table, int& pos, int rowIndex) override;
  void ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) override;
  // Reads the active sale lists before the rows: a table made while the rows
  // are read would wait on the read.
  void WriteSendFile(QFile& file, bool rewrite) override;

protected:
  void DefaultRow(TTable& table, int n) override;

private:
  std::optional<TActiveSalePrices> m_salePrices;  // while a send file is written
};

// The PLU codes of the preset keys ("PLU Preset Code", 2 bytes, 111 a block
// sent and 116 received): never offered on its own, it goes and comes right
// after the keyboard. A receive writes the codes of rows 1, 2, 3 ... in
// arrival order and keeps the keys' looks; a code with no row of its number
// makes that row, with the looks of a new table.
class tEcrPrgTec1350PLUPreset : public tEcrPrgTec1350 {
  TW_DECLARE_CLASS(tEcrPrgTec1350PLUPreset)

public:
  static constexpr int kDefaultRows = 258;

  explicit tEcrPrgTec1350PLUPreset(TBare) : tEcrPrgTec1350(TBare{}) {}
  static const TTecTableDesc& TableDesc();
  const TTecTableDesc& Desc() const override { return TableDesc(); }
  void UnpackBlock(TTable& table, const TEcrBlock& block) override;
  // The rows stay: the keys' looks outlive a receive.
  void ReadRcvdFile(QFile& file) override;

private:
  int m_row = 1;  // the row of the next received code
};

// "PLU Price Change" (code 0x0A, 5 bytes, 45 a block): the PLUs changed since it
// and the PLU file were last sent, and those on an active sale list at their
// sale price. Rebuilt before every send; left out of sending all programs.
class tEcrPrgTec1350PLUPrice : public tEcrPrgTec1350, public tTecChangeList {
  TW_DECLARE_CLASS(tEcrPrgTec1350PLUPrice)

public:
  explicit tEcrPrgTec1350PLUPrice(TBare) : tEcrPrgTec1350(TBare{}) {}
  static const TTecTableDesc& TableDesc();
  const TTecTableDesc& Desc() const override { return TableDesc(); }
  void BuildChangeList() override;
  // LastSnt := when the list that went out was built: a PLU changed while it
  // went out goes out with the next list.
  void MarkSent() override;

private:
  double m_builtAt = 0;
};

// The PLU sale lists of the 1350, kept on the PC only.
class tEcrPrgTec1350PLUSale : public tEcrPrgTecPLUSale {
  TW_DECLARE_CLASS(tEcrPrgTec1350PLUSale)

public:
  explicit tEcrPrgTec1350PLUSale(TBare) : tEcrPrgTecPLUSale(TBare{}) {}
  static const TTecTableDesc& TableDesc();
  const TTecTableDesc& Desc() const override { return TableDesc(); }
};

// --- the keyboard ---

// The function code of every key ("Keyboard", "^", one byte a key, 129 a
// block), followed by the preset codes in the same operation. At most two
// blocks go out, 129 keys and 42 (171 keys). A receive writes the codes of
// rows 1, 2, 3 ... in arrival order and keeps the layout: a key whose code
// changes loses its legend, and the keys of fixed shape get their shape
// back; a code with no row of its number makes that row.
class tEcrPrgTec1350Sfkc : public tEcrPrgTec1350 {
  TW_DECLARE_CLASS(tEcrPrgTec1350Sfkc)

public:
  static constexpr int kDefaultRows = 129;
  static constexpr int kSecondBlockKeys = 42;

  explicit tEcrPrgTec1350Sfkc(TBare) : tEcrPrgTec1350(TBare{}) {}
  static const TTecTableDesc& TableDesc();
  const TTecTableDesc& Desc() const override { return TableDesc(); }
  const TClass* GetNextPrgClass() const override;
  void WriteRecord(TEcrBlock&, TTable&, int&, int) override {}
  void ProcessRecord(TTable&, const TEcrBlock&, int&, int16_t) override {}
  void PackBlock(TEcrBlock& buffer, int32_t& blockNo, int32_t& blockLen, TTable& table) override;
  void UnpackBlock(TTable& table, const TEcrBlock& block) override;
  void ReadRcvdFile(QFile& file) override;
  // The editor's cell of each key in a new table ("Key" of rows 1 to 129).
  static int DefaultKey(int number);
  // The cell type a key of that number always has (2, 1 or -1), or nothing.
  static std::optional<int> FixedBtnType(int number);

protected:
  void DefaultRow(TTable& table, int n) override;

private:
  int m_row = 1;  // the row of the next received code
};

// Registers the 1350's twenty program classes for streaming (the program
// record), in the order of the unit; once.
void RegisterEcrPrgTec1350();
