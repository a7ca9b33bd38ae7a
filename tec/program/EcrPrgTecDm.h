#pragma once

#include <QString>
#include <cstdint>
#include <exception>

#include "framework/EcrPrg.h"
#include "tec/report/EcrTecUnit.h"

// Packing a row into a send block failed (a value its field cannot hold, a
// field that does not convert). The send file is left holding no block, so
// nothing of the program goes to the register.
TW_EXCEPTION_CLASS(EEcrPrgPackError, Exception)

// The error a send ends with when a row does not pack: "Got Exception
// Converting Data, Aborting", a line break and the cause's message.
EEcrPrgPackError TecPackError(const std::exception& cause);

// A row's value that its field in the register's record cannot hold. The
// message names the table, the row's key, the field and the limit in the
// units the user types ("Preset Price of PLU 123 must be 9999.99 or less").
TW_EXCEPTION_CLASS(EEcrPrgValueError, EConvertError)

// True while a TEC table packs a send block, false once one unpacks a
// received block: tables whose records per block differ by direction read it
// in GetMaxRecsInBlk. It keeps the direction of the last transfer.
extern bool TecSending;

// The base of every program table of every TEC register model. It turns
// table values into register bytes and back (the codecs), packs table rows
// into send blocks and unpacks received blocks into rows, writes the send
// work file, and gives the TEC link the row count, the sent stamp and the
// register's program code.
//
// Send blocks hold only records, from GetRecOffset(). A received block is the
// unstuffed frame: DLE STX, a link header, the records from offset 29 in the
// first block and 23 in later ones, then DLE ETX and the check byte.
//
// Every codec works inside the 6001-byte block buffer: a field that does not
// lie wholly in it is a range error. A value its field cannot hold, and a
// field whose digits do not fit 64 bits, is a conversion error (EConvertError).
class tEcrPrgTec : public tEcrPrg {
  TW_DECLARE_CLASS(tEcrPrgTec)

public:
  // The bytes of a received block besides its records: 29 in front and 3
  // behind in the first block, 23 and 3 in later ones.
  static constexpr int kFirstRcvdRecOffset = 29;
  static constexpr int kLaterRcvdRecOffset = 23;
  // The most an amount-limit byte is written for, in cents: nine digits, 9,999,999.99.
  static constexpr int64_t kMaxAmountLimit = 999'999'999;

  explicit tEcrPrgTec(TBare) : tEcrPrg(TBare{}) {}

  QString TecPrgCode() const { return GetTecPrgCode(); }

  // Overrides of the framework's operations.

  // Records in a received block whose bytes after the 23-byte front number
  // Len: the base check on Len - 26. A block too short to hold its frame is
  // the same block-size error.
  uint16_t RecsInThisBlock(int32_t len, int32_t recSize, int32_t maxRecs) override;
  // Packed BCD, most significant first, nibbles taken as they are; a signed
  // field ends with one digit and the sign nibble (0xD negative).
  int64_t BcdNumFromBuf(const TEcrBlock& buf, int pos, uint8_t len, bool isSigned) override;
  // Example: 1234 unsigned in 3 bytes is 00 12 34, -1234 signed is 01 23 4D.
  void BcdNumToBuf(TEcrBlock& buf, int pos, uint8_t len, bool isSigned, int64_t value) override;
  // Bits StartBit .. StartBit + Count - 1 of the number the two ASCII digits
  // at Pos hold.
  int32_t BitsFromBuf(const TEcrBlock& buf, int pos, uint8_t startBit, uint8_t count) override;
  // Replaces those bits by the low Count bits of Value, keeps the others and
  // writes the number back as two ASCII digits (so it must stay below 100).
  void BitsToBuf(TEcrBlock& buf, int pos, uint8_t startBit, uint8_t count, int32_t value) override;
  bool BoolFromBuf(const TEcrBlock& buf, int pos, uint8_t bit) override;
  // Sets the bit for true and leaves the byte alone for false: the send
  // buffer starts zeroed and each record's flag bytes are built by setting bits.
  void BoolToBuf(TEcrBlock& buf, int pos, uint8_t bit, bool value) override;
  // Exactly Len characters, the byte 0x0E read as "~", nothing trimmed.
  void StrFromBuf(const TEcrBlock& buf, int pos, uint8_t len, QString& s) override;
  // Blank-filled, at most Len characters, "~" written as 0x0E.
  void StrToBuf(TEcrBlock& buf, int pos, uint8_t len, const QString& s) override;
  // The owning model's BlkMaxBytes over the record size (0 for every model,
  // so a table that transfers data states its own count); EInvalidCast when
  // the owner is not a TEC model.
  int16_t GetMaxRecsInBlk() const override;
  // Fills the next send block: M - 1 rows in the first block and M + 1 in
  // every later one, M being GetMaxRecsInBlk while sending; length 0 when no
  // row is left. EEcrPrgPackError when a row does not pack.
  void PackBlock(TEcrBlock& buffer, int32_t& blockNo, int32_t& blockLen, TTable& table) override;
  // Appends the records of received block BlockNo() (from 1) of BlockLen()
  // bytes; ERecMismatch before any row when the length does not fit.
  void UnpackBlock(TTable& table, const TEcrBlock& block) override;
  // Writes the send blocks into the work file. It neither stamps LastSnt nor
  // calls AfterWriteSendFile: the link marks the program sent once the
  // register took it. When a row does not pack, the file is left as it was
  // before (a new file holds the count 0) and EEcrPrgPackError passes on.
  void WriteSendFile(QFile& file, bool rewrite) override;

  // --- Operations added, in slot order. ---

  // The rows of the program's table object (opened and closed again when it
  // is closed); 0 when there is none yet.
  virtual int32_t GetRecCount();
  // LastSnt := the time the send file was last packed (now when it never
  // was); the link calls it when the register has taken the program.
  virtual void MarkSent();
  // ASCII digits, each character read as one hexadecimal digit (a blank or
  // any other character as 0).
  virtual int64_t BinNumFromBuf(const TEcrBlock& buf, int pos, uint8_t len);
  // The value in decimal, padded on the left with "0".
  virtual void BinNumToBuf(TEcrBlock& buf, int pos, uint8_t len, int64_t value);
  // The amount-limit byte: (high nibble + 1) x 10^(low nibble - 1), rounded
  // half to even.
  virtual int64_t ExpNumFromBuf(const TEcrBlock& buf, int pos);
  // 0 to 999 999 999: (leading digit - 1) x 16 + the number of digits; the
  // digits after the leading one are dropped.
  virtual void ExpNumToBuf(TEcrBlock& buf, int pos, int64_t value);
  // The register's code of the program, sent in the command frame.
  virtual QString GetTecPrgCode() const { return {}; }
  // The size of one record in send block BlockIndex (from 0): the link
  // divides each block's length by it for the record count it announces. The
  // record size in every block, unless a table's blocks differ in shape.
  virtual int16_t GetBlockRecSize(int32_t blockIndex) const {
    Q_UNUSED(blockIndex);
    return GetPrgRecSize();
  }

protected:
  // What every row packer does first: the blocks before the first data block
  // are only counted, the first data block starts at the first row, and a
  // block with no row left has length 0. False when no rows go into this block.
  bool BeginPackBlock(int32_t& blockNo, int32_t& blockLen, TTable& table);
  // Packs the rows from the current one through WriteRecord, from
  // GetRecOffset(): at most M + FirstExtra rows into block 0 and M +
  // LaterExtra into every later one, M being GetMaxRecsInBlk. A row that does
  // not pack leaves length 0 and raises TecPackError.
  void PackRows(TEcrBlock& buffer, int32_t& blockNo, int32_t& blockLen, TTable& table, int firstExtra,
                int laterExtra);
  // The records of the received block being unpacked (BlockNo, BlockLen) and
  // the offset of the first; ERecMismatch when the length does not fit.
  int ReceivedRecords(int& first);
  // The same for a register whose blocks carry their records from offset
  // Front in every block, the first included (the 1350's 25), and 3 bytes
  // behind them; the count is checked as RecsInThisBlock checks it.
  int ReceivedRecordsAt(int front, int& first);
  // Appends Count records of the block from offset First, a row each through
  // ProcessRecord; a record that does not read leaves no row and passes on.
  void AppendRecords(TTable& table, const TEcrBlock& block, int first, int count);
  // The "Number" of record Index of the received block being unpacked, for
  // tables keyed by a position the record does not hold: every earlier block
  // is taken to have held the full receive count.
  virtual int32_t RecordNumber(int index);

private:
  double m_packedAt = 0;  // when WriteSendFile began to read the rows
};

// A program whose rows are rebuilt just before it is sent (the change and
// price-change tables): the link calls BuildChangeList by the program's class.
class tTecChangeList {
public:
  virtual ~tTecChangeList() = default;
  virtual void BuildChangeList() = 0;
};

// Registers tEcrPrgTec for streaming (the program record of tEcrPrg); does
// nothing the second time.
void RegisterEcrPrgTecDm();
