#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTime>
#include <array>
#include <cstdint>
#include <functional>

#include "framework/Component.h"

class QIODevice;
class TDatabase;
class TEcrProgressWindow;
class TObjectReader;
class TObjectWriter;
class TTable;
class TTblScnRegistrar;
struct TTableDef;

// A received block that is not a whole number of records, or holds more than
// a block may.
TW_EXCEPTION_CLASS(ERecMismatch, Exception)
// A position, index or bit number outside its range.
TW_FIXED_EXCEPTION_CLASS(ERangeError, Exception, "Range check error")
// A work file that is cut short or holds a block longer than the block buffer.
TW_EXCEPTION_CLASS(EEcrWorkFileError, Exception)

// Every program and report block is handled in one buffer of 6001 bytes,
// positions 0 to 6000, as the link modules have always sized it.
inline constexpr int kEcrBlockSize = 6001;
using TEcrBlock = std::array<uint8_t, kEcrBlockSize>;

// The kind of a table as the engine of the register framework knows it; every
// table of this suite is of the Paradox kind.
enum class TTableType { Default, Paradox, DBase, Ascii };

// Date layouts of the date codec.
enum : uint8_t { kEcrDateYYMMDD = 0, kEcrDateMMDDYY = 1, kEcrDateDDMMYY = 2 };

// Date-times as the records keep them: days since 30 December 1899, the
// fraction the time of day; 0 is no date.
namespace EcrClock {
double Now();
double FromQt(const QDateTime& dateTime);
// Invalid for 0, and for a value no date-time holds (not finite, or days
// beyond the year 9999 either way) as a damaged record may carry.
QDateTime ToQt(double dateTime);
}  // namespace EcrClock

// The work file of the link modules: a 32-bit block count, then per block a
// 32-bit length and the bytes, integers little-endian.
namespace EcrWorkFile {
int32_t ReadInt32(QIODevice& file);
void WriteInt32(QIODevice& file, int32_t value);
// Reads the next block into Block; its length, or 0 at the end of the file.
// EEcrWorkFileError for a block cut short, a negative length or one longer
// than the block buffer.
int32_t ReadBlock(QIODevice& file, TEcrBlock& block);
void WriteBlock(QIODevice& file, const TEcrBlock& block, int32_t length);
}  // namespace EcrWorkFile

// The database of a database name as the tables of the register framework
// name it: "ProgDatabase" is the program database (opened on first use), any
// other name an alias or folder of the engine, opened once per folder and
// kept for the run.
TDatabase& EcrDatabase(const QString& databaseName);
// Frees the databases EcrDatabase opened and the polled-data module whose
// table lives on one of them (the end of the run, or a test).
void CloseEcrDatabases();

// Registers a table definition with the table-definition library: the table
// record, the field records and the index records that the definition gives.
void RegisterTableDefinition(TTblScnRegistrar& registrar, const TTableDef& def, const QString& tableFileName);
// The same with the index numbers of the named indexes given, in their
// order: a table that has always had its secondary indexes under fixed
// numbers keeps them. A number of 0 (or one not given) is chosen as above.
void RegisterTableDefinition(TTblScnRegistrar& registrar, const TTableDef& def, const QString& tableFileName,
                             const QList<int>& namedIndexIds);
// Registers the table of a program or report class, Def under TableName +
// ".DB". A class whose definition has no fields has its table made some other
// way, so nothing is registered for it.
void RegisterClassTable(TTblScnRegistrar& registrar, TTableDef def, const QString& tableName);

// The common base of program tables (tEcrPrg) and reports (tEcrRpt): the state
// of one transfer, the option values the option dialogs set and the link
// modules and readers read, the table identity and the record codecs. Register
// models that encode differently replace single codecs.
//
// Codecs address a block at a byte position; a field that does not lie wholly
// inside the 6001 bytes is a range error. Len is a byte count of 0 to 255.
class tEcrFnct : public TComponent {
  TW_DECLARE_CLASS(tEcrFnct)

public:
  static constexpr int kOptionCount = 10;

  explicit tEcrFnct(TBare) : TComponent(TBare{}) {}

  // The transfer state. The work-file replays count blocks from 1.
  int32_t BlockNo() const { return m_blockNo; }
  int32_t BlockLen() const { return m_blockLen; }

  // Options 0 to 9; any other index is a range error. The setters store only a changed value.
  int32_t GetIntOpt(int index) const;
  void SetIntOpt(int index, int32_t value);
  int64_t GetInt64Opt(int index) const;
  void SetInt64Opt(int index, int64_t value);

  // The published read-only properties.
  QString DataBaseName() const { return GetDataBaseName(); }
  TTableType TableType() const { return GetTableType(); }
  QString TableName() const { return GetTableName(); }
  int16_t PrgRecSize() const { return GetPrgRecSize(); }

  // The database DataBaseName names, opened for the program's lifetime.
  TDatabase& Database() const;

  // --- Virtual operations, in the order of the class's slots. ---

  // Records in a block of Len bytes of records of RecSize bytes, at most
  // MaxRecs. A negative Len counts as 9999. ERecMismatch "Block Size Mismatch,
  // got: <len>  expecting: <RecSize x MaxRecs>" unless the block is a whole
  // number of records and not more than MaxRecs.
  virtual uint16_t RecsInThisBlock(int32_t len, int32_t recSize, int32_t maxRecs);
  // BCD digits of the date in the layout Format; 0 is no date (a null QDate).
  // EConvertError for a date that does not exist or an unknown layout.
  virtual QDate DateFromBuf(const TEcrBlock& buf, int pos, uint8_t len, uint8_t format);
  // A null date is written as 30 December 1899 (991230 as YYMMDD), which the
  // registers have always been sent; an unknown layout writes nothing.
  virtual void DateToBuf(TEcrBlock& buf, int pos, uint8_t len, uint8_t format, QDate date);
  // Packed BCD, most significant first; signed fields end with a sign nibble,
  // 0xD negative and anything else positive. Two bytes FF FF read 65535.
  // EConvertError for a field whose number is beyond the 64-bit range.
  virtual int64_t BcdNumFromBuf(const TEcrBlock& buf, int pos, uint8_t len, bool isSigned);
  // Signed fields hold 2 x Len - 1 digits and the sign 0xC or 0xD; 65535 in two
  // bytes is written FF FF. EConvertError, and nothing written, for a value
  // with more digits than the field holds or a negative one in an unsigned field.
  virtual void BcdNumToBuf(TEcrBlock& buf, int pos, uint8_t len, bool isSigned, int64_t value);
  // Bits StartBit .. StartBit + Count - 1 of one byte (bit 0 the lowest) as a number.
  virtual int32_t BitsFromBuf(const TEcrBlock& buf, int pos, uint8_t startBit, uint8_t count);
  // Value shifted to StartBit must fit in the byte; the other bits are kept.
  virtual void BitsToBuf(TEcrBlock& buf, int pos, uint8_t startBit, uint8_t count, int32_t value);
  virtual bool BoolFromBuf(const TEcrBlock& buf, int pos, uint8_t bit);
  virtual void BoolToBuf(TEcrBlock& buf, int pos, uint8_t bit, bool value);
  // Register text up to the first zero byte or Len bytes; the byte 0xFD is "~".
  virtual void StrFromBuf(const TEcrBlock& buf, int pos, uint8_t len, QString& s);
  // Zero-filled field of Len bytes holding the text's first Len characters,
  // "~" as 0xFD; a text of exactly Len bytes has no terminating zero.
  virtual void StrToBuf(TEcrBlock& buf, int pos, uint8_t len, const QString& s);
  // Hours x 100 + minutes in BCD; EConvertError for a time that does not exist.
  virtual QTime TimeFromBuf(const TEcrBlock& buf, int pos, uint8_t len);
  // Seconds are dropped.
  virtual void TimeToBuf(TEcrBlock& buf, int pos, uint8_t len, QTime time);
  // The current data alias, once the object database is open.
  virtual QString GetDataBaseName() const;
  virtual int16_t GetPrgRecSize() const { return 0; }
  virtual TTableType GetTableType() const { return TTableType::Paradox; }
  // The class name, unless a class names its table otherwise.
  virtual QString GetTableName() const { return ClassName(); }
  // Decodes record Index of a received block at Pos into the current row of
  // Table, which the caller appends and posts. Base: nothing.
  virtual void ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) {}

protected:
  // Replays the blocks that follow the count of a work file through one
  // buffer: every block that holds bytes goes to Take; the meter, when there
  // is one, is set per block against Count, and the screen is kept alive
  // between blocks (with a random pause of up to 9 ms unless Pause is false).
  // BlockNo counts on from where it stands.
  void ReplayBlocks(QIODevice& file, int32_t count, TEcrProgressWindow* progress,
                    const std::function<void(const TEcrBlock&)>& take, bool pause = true);

  // The stored options: the ten 64-bit ones as extended floats, then the ten
  // integers. Records older than the 64-bit options hold only the integers, so
  // a 64-bit option is read only when a float comes next.
  void WriteOptions(TObjectWriter& writer) const;
  void ReadOptions(TObjectReader& reader);

  // The year, month and day digits of a register date in the layout Format
  // (all 0 for an unknown layout), and the date they make with the year given
  // in full: EConvertError for a date that does not exist.
  struct TDateDigits {
    int64_t Year = 0, Month = 0, Day = 0;
  };
  static TDateDigits SplitDate(int64_t digits, uint8_t format);
  static QDate CheckedDate(int64_t fullYear, const TDateDigits& digits);

  // The replays hand these to the block packers by reference.
  int32_t m_blockNo = 0;
  int32_t m_blockLen = 0;

private:
  std::array<int32_t, kOptionCount> m_intOpts{};
  std::array<int64_t, kOptionCount> m_int64Opts{};
};
