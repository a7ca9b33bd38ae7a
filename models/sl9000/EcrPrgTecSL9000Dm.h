#pragma once

#include <QDateTime>
#include <QString>
#include <functional>
#include <vector>

#include "models/sl9000/EcrTecSL9000Codec.h"
#include "platform/db/TableDef.h"
#include "tec/program/EcrPrgTecDm.h"

// How one table value travels in a record of the scale.
struct TSL9000RecordField {
  enum TKind : uint8_t { Number, Text };
  // A text that lives as long as the program (a literal).
  const char* field = nullptr;
  int offset = 0;
  int width = 1;
  TKind kind = Number;
  SL9000Codec::TScale scale = SL9000Codec::kWhole;
  // A count the scale starts at 1: 0 in the table travels as 1, and a
  // received 0 is stored as 1.
  bool zeroIsOne = false;
};

// What a program table of the scale is: its identity, its table, its record
// and its default rows. A table whose record does not follow a plain layout
// says how it differs in its own class.
struct TSL9000TableDesc {
  QString prgName;
  // The code a send announces and the one a receive asks with; a table
  // with one code has it in both.
  QString sendCode;
  QString receiveCode;
  int recSize = 0;
  int maxRecs = 0;
  tEcrPrgCapSet caps;
  TTableDef table;
  std::vector<TSL9000RecordField> record;
  // Rows of a new table: DefaultRow's values for each row number from 1
  // when it is given, else every field at its type's zero.
  int defaultRows = 0;
  std::function<QVariantList(int)> defaultRow;
  // The rows a send takes at most, in row order; 0 for every row.
  int sentRows = 0;
  // The windows of the table by their class names: the editor Maintain
  // opens and the record form its grid's "&Detail" opens; empty for none.
  QString mntForm;
  QString dtlForm;
};

// The base of every program table of the SL9000 scale. Its send block is
// records only, back to back, at most MaxRecsInBlk of them, in the table's
// row order; the link frames it. A received block is the scale's reply frame
// whole, as the link stored it:
//
//   0   the frame header, 21 bytes (SOH ... code and length)
//   21  n records
//   L-3 EM on the last frame of a reply (on any other this byte is the last
//       of the records), then ETX and the check byte.
//
// So the records take L - 24 bytes of a last frame and L - 23 of any other,
// and a frame whose records are not whole, or more than MaxRecsInBlk, is a
// block-size mismatch ("Block Size Mismatch, got: 340  expecting: 170").
//
// Integer option 0 is the direction of the next transfer, set by the link
// (1 send, 0 receive): a table with two codes answers its send code when it
// is not 0, its receive code when it is.
class tEcrPrgTecSL9000 : public tEcrPrgTec {
  TW_DECLARE_CLASS(tEcrPrgTecSL9000)

public:
  static constexpr int kRcvdRecOffset = 21;
  static constexpr uint8_t kEm = 0x19;

  explicit tEcrPrgTecSL9000(TBare) : tEcrPrgTec(TBare{}) {}

  // The table's description; the base's is empty.
  virtual const TSL9000TableDesc& Desc() const;

  QString GetPrgName() const override { return Desc().prgName; }
  QString GetTecPrgCode() const override { return GetIntOpt(0) != 0 ? Desc().sendCode : Desc().receiveCode; }
  int16_t GetPrgRecSize() const override { return static_cast<int16_t>(Desc().recSize); }
  int16_t GetMaxRecsInBlk() const override { return static_cast<int16_t>(Desc().maxRecs); }
  tEcrPrgCapSet GetPrgCapSet() const override { return Desc().caps; }
  TTableDef GetTableDef() const override { return Desc().table; }
  // By the description's names, as far as a forms library made them known.
  const TEcrMaintenanceFormClass* GetMntFrmClass() const override;
  const TEcrFormClass* GetDtlFrmClass() const override;

  // Up to MaxRecsInBlk rows into the block from offset 0; length 0 when no
  // row is left. A row that does not pack fails the whole send file
  // ("Got Exception Converting Data, Aborting" and why).
  void PackBlock(TEcrBlock& buffer, int32_t& blockNo, int32_t& blockLen, TTable& table) override;
  // Appends a row per record of the received frame BlockNo() of BlockLen()
  // bytes; ERecMismatch before any row when its records are not whole.
  void UnpackBlock(TTable& table, const TEcrBlock& block) override;
  // The record of the description, from the current row / into the new row.
  void WriteRecord(TEcrBlock& block, TTable& table, int& pos, int rowIndex) override;
  void ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) override;
  void FillDefaults(TTable& table) override;

  // The records of a received frame of Length bytes: its records' length
  // (L - 24 after EM, else L - 23) checked against the record size.
  int RecordsInFrame(const TEcrBlock& block, int32_t length);

  // The listing the grid's Print shows: the one of the table's class (a
  // change table has its PLU table's), once a forms library makes it.
  const TEcrFormClass* GetQrClass() const override;

protected:
  // What a send that cannot pack Field of the current row says: the table,
  // the row's key, the field and Why (the limit it breaks).
  QString FieldErrorText(TTable& table, const QString& field, const QString& why) const;
};

// A description with its identity only; the caller adds the rest.
TSL9000TableDesc SL9000TableNamed(const char* name, const char* send, const char* receive, int recSize, int maxRecs,
                                  tEcrPrgCapSet caps);

// Declares a program table of the scale that states only its description.
#define TW_SL9000_TABLE_CLASS(Name, Base)                           \
  class Name : public Base {                                         \
    TW_DECLARE_CLASS(Name)                                           \
                                                                     \
  public:                                                            \
    explicit Name(TBare) : Base(TBare{}) {}                          \
    static const TSL9000TableDesc& TableDesc();                      \
    const TSL9000TableDesc& Desc() const override { return TableDesc(); } \
  };

// The scale's clock: "Date/Time", received with "840", sent with "710". A
// row whose "Computer" is 1 sends its own date and time; any other sends the
// PC's clock of the moment the block is packed.
class tEcrPrgTecSL9000DateTime : public tEcrPrgTecSL9000 {
  TW_DECLARE_CLASS(tEcrPrgTecSL9000DateTime)

public:
  explicit tEcrPrgTecSL9000DateTime(TBare) : tEcrPrgTecSL9000(TBare{}) {}
  static const TSL9000TableDesc& TableDesc();
  const TSL9000TableDesc& Desc() const override { return TableDesc(); }
  void WriteRecord(TEcrBlock& block, TTable& table, int& pos, int rowIndex) override;
  // One row of the PC's date and time, the year in full.
  void FillDefaults(TTable& table) override;
  // The clock the writer and the default row take; tests set it.
  static std::function<QDateTime()>& Clock();
};

// "Opening Communications": the date and time the scale answers the logon
// with. Never sent; a new table is empty.
class tEcrPrgTecSL9000Default : public tEcrPrgTecSL9000 {
  TW_DECLARE_CLASS(tEcrPrgTecSL9000Default)

public:
  explicit tEcrPrgTecSL9000Default(TBare) : tEcrPrgTecSL9000(TBare{}) {}
  static const TSL9000TableDesc& TableDesc();
  const TSL9000TableDesc& Desc() const override { return TableDesc(); }
  void WriteRecord(TEcrBlock&, TTable&, int&, int) override {}
};

// The queue of PLUs deleted on the PC that the scale still holds, sent one
// PLU a block in ascending PLU number. A complete send empties it. Integer
// option 1 is set by the link when the scale stopped on a PLU and rows
// remain after it: the queue then follows itself, once.
class tEcrPrgTecSL9000PLUDeleteIndiv : public tEcrPrgTecSL9000 {
  TW_DECLARE_CLASS(tEcrPrgTecSL9000PLUDeleteIndiv)

public:
  explicit tEcrPrgTecSL9000PLUDeleteIndiv(TBare) : tEcrPrgTecSL9000(TBare{}) {}
  static const TSL9000TableDesc& TableDesc();
  const TSL9000TableDesc& Desc() const override { return TableDesc(); }
  const TClass* GetNextPrgClass() const override;
  // Stamps the send and empties the model's queue.
  void MarkSent() override;
};

TW_SL9000_TABLE_CLASS(tEcrPrgTecSL9000Ingredient, tEcrPrgTecSL9000)
TW_SL9000_TABLE_CLASS(tEcrPrgTecSL9000NumOfPLU, tEcrPrgTecSL9000)
TW_SL9000_TABLE_CLASS(tEcrPrgTecSL9000Nutrition, tEcrPrgTecSL9000)
// The PLU file of the scale. One class writes the three layouts of the
// ROMs: 170 bytes (1.0), 175 (2.3: percent tare and two flag bytes) and 183
// (2.8: a discount and a logo on top), told apart by the record size of the
// table's description. While the PLU is on an active list of the model's
// "PLU Sale" program its record carries the sale price, cut to the cent,
// and its row's "DtModified" moves five minutes past the send, so that it
// is in the next change list.
class tEcrPrgTecSL9000PLU : public tEcrPrgTecSL9000 {
  TW_DECLARE_CLASS(tEcrPrgTecSL9000PLU)

public:
  explicit tEcrPrgTecSL9000PLU(TBare) : tEcrPrgTecSL9000(TBare{}) {}
  static const TSL9000TableDesc& TableDesc();
  const TSL9000TableDesc& Desc() const override { return TableDesc(); }
  void WriteRecord(TEcrBlock& block, TTable& table, int& pos, int rowIndex) override;
  void ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) override;
  void FillDefaults(TTable& table) override;
  // Opens the sale lists first: a new model makes their table then, not
  // while the PLUs are being read. A change table ("PLU Changes Only") is
  // filled anew first from the model's PLU table of its ROM: the PLUs
  // modified at or after both its own and the PLU table's last send, and
  // those on an active sale list, in PLU order.
  void WriteSendFile(QFile& file, bool rewrite) override;

  // The sale price in cents of PLU on the model's sale lists active at Now,
  // or -1. A list's items are lines: the count, then per item its PLU
  // number, its name, its price and its sale price in currency format (its
  // sign before or after the amount); an item without its sale-price line
  // has none. EConvertError
  // for a sale price that is not a plain decimal amount.
  int64_t SalePriceCents(int64_t plu, const QDateTime& now);
  // Whether PLU is an item of a sale list active at Now.
  bool OnSale(int64_t plu, const QDateTime& now);
  // The cents of Text ("9.999" 999, "12" 1200): the fraction cut, exactly.
  static int64_t CentsCut(const QString& text);

private:
  // The first item PLU of a list active at Now that Takes (its lines and
  // the item's line number); false when none does.
  bool FindSaleItem(int64_t plu, const QDateTime& now, const std::function<bool(const QStringList&, qsizetype)>& takes);
  void RebuildChangeList();
  // The model's sale lists, or nullptr when it has none.
  TTable* SaleLists();
  // The model's sale lists, looked up on first need; not owned.
  tEcrPrg* m_saleProgram = nullptr;
  bool m_saleLooked = false;
};

TW_SL9000_TABLE_CLASS(tEcrPrgTecSL9000PLUChange, tEcrPrgTecSL9000PLU)
TW_SL9000_TABLE_CLASS(tEcrPrgTecSL9000PLUDeleteAll, tEcrPrgTecSL9000)
TW_SL9000_TABLE_CLASS(tEcrPrgTecSL9000PLUSale, tEcrPrgTecSL9000)
TW_SL9000_TABLE_CLASS(tEcrPrgTecSL9000PLUV23, tEcrPrgTecSL9000PLU)
TW_SL9000_TABLE_CLASS(tEcrPrgTecSL9000PLUV23Change, tEcrPrgTecSL9000PLUV23)
TW_SL9000_TABLE_CLASS(tEcrPrgTecSL9000PLUV28, tEcrPrgTecSL9000PLU)
TW_SL9000_TABLE_CLASS(tEcrPrgTecSL9000PLUV28Change, tEcrPrgTecSL9000PLUV28)
// The speed keys of the scale's keyboard: what a key does travels from its
// "Code" (100 to 199 a department "D", 500 to 539 a vendor "V", 1000 and
// more a PLU, any other nothing). Rows 141 to 160, the fixed function keys,
// stay on the PC.
class tEcrPrgTecSL9000SpeedKey : public tEcrPrgTecSL9000 {
  TW_DECLARE_CLASS(tEcrPrgTecSL9000SpeedKey)

public:
  explicit tEcrPrgTecSL9000SpeedKey(TBare) : tEcrPrgTecSL9000(TBare{}) {}
  static const TSL9000TableDesc& TableDesc();
  const TSL9000TableDesc& Desc() const override { return TableDesc(); }
  void WriteRecord(TEcrBlock& block, TTable& table, int& pos, int rowIndex) override;
  // The six bytes of a key of Code.
  static QByteArray KeyRecord(int64_t code);
};
TW_SL9000_TABLE_CLASS(tEcrPrgTecSL9000Vendor, tEcrPrgTecSL9000)

// The sixteen program classes of the scale in their order of registration.
const std::vector<const TClass*>& SL9000ProgramClasses();
// Registers them for streaming (the program record); once.
void RegisterEcrPrgTecSL9000();
