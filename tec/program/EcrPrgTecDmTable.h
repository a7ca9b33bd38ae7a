#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "platform/db/TableDef.h"
#include "tec/program/EcrPrgTecDm.h"

class TField;

// How one table value travels in a register record.
enum class TTecCodec : uint8_t {
  Bcd,           // unsigned packed BCD of the field's width
  SignedBcd,     // packed BCD ending in the sign nibble
  Text,          // register text of the field's width
  Bit,           // one bit of one byte (the byte is built by setting bits)
  ClearBit,      // the same bit, clear when the flag is true (a switch the register keeps inverted)
  Digit,         // one decimal digit 0 to 9 in the high (Bit 4) or low (Bit 0) half of a byte
  Byte,          // the number itself in one byte, 0 to 255
  ByteOutBcdIn,  // sent as one binary byte, read back as two BCD digits
  ExpNum,        // the amount-limit byte
  LimitedDigit,  // one BCD digit; 10 and more sent as 0xFF, which reads as 100
  Fixed,         // a constant byte, never read
};

// One value of a record: where it lies, how wide it is, how it is coded. A
// scaled value is multiplied by Scale and rounded to a whole number when
// written, and divided by Scale when read (money: 100).
struct TTecRecordField {
  // nullptr only for Fixed; a text that lives as long as the program (a
  // literal or a TecFieldName), so that the name's address stands for it.
  const char* field = nullptr;
  int offset = 0;
  int width = 1;
  TTecCodec codec = TTecCodec::Bcd;
  int scale = 1;
  int bit = 0;          // Bit, ClearBit: which bit; Digit: 4 for the high half, 0 for the low
  uint8_t fixed = 0;    // Fixed: the byte
};

// What a common TEC program table is: its identity, its Paradox table, its
// record and its default rows. The classes of the common tables are thin:
// each states its description and the shared code does the rest.
struct TTecTableDesc {
  QString prgName;
  QString tecPrgCode;
  int recSize = 0;
  int sendRecs = 0;  // records per block while sending
  int rcvdRecs = 0;  // and while receiving
  tEcrPrgCapSet caps;
  TTableDef table;  // the primary index, when the table has one, on the first field
  // The record's values, in record order.
  std::vector<TTecRecordField> record;
  // A received record takes its "Number" by its place (the record number rule).
  bool numbered = false;
  // The field a shop knows a row by when that is not the key (a department
  // by its code, not by its place in the register's file); messages name it.
  QString userKey;
  // Whether the table keeps the bits of a received record that no flag
  // holds (see tEcrPrgTecTable::SpareBytes); a list built afresh from other
  // tables for every send has none to keep.
  bool registerBits = true;
  // Rows of a new table: "Number" 1 to DefaultRows (or DefaultRows rows
  // without a number), every other field at its type's zero: empty text,
  // false, 0, midnight.
  int defaultRows = 0;
  // Values that differ from those zeros in every default row.
  std::vector<std::pair<QString, QVariant>> defaultValues;
  // The names of the editor, detail and listing window classes.
  QString mntForm;
  QString dtlForm;
  QString qrForm;
};

// Record values by their coding, for the models' table descriptions:
// unsigned BCD (Scale 100 for money), one bit, register text.
namespace TecFields {

inline const tEcrPrgCapSet kSendReceiveMaint{tEcrPrgCaps::EcrPrgSend, tEcrPrgCaps::EcrPrgReceive,
                                             tEcrPrgCaps::EcrPrgMaint};

inline TTecRecordField Bcd(const char* field, int offset, int width = 1, int scale = 1) {
  return {field, offset, width, TTecCodec::Bcd, scale};
}
inline TTecRecordField Bit(const char* field, int offset, int bit) {
  return {field, offset, 1, TTecCodec::Bit, 1, bit};
}
inline TTecRecordField Text(const char* field, int offset, int width) {
  return {field, offset, width, TTecCodec::Text};
}

}  // namespace TecFields

// The description of a model's "PLU Changes Only" table ("QN"): its PLU table's
// description, one record a send, sent only when asked for by name.
TTecTableDesc TecPluChangeDesc(const TTecTableDesc& plu);

// The names of window classes that a forms library has made available: a
// table answers a listing or detail class only once someone makes it.
const TEcrFormClass* TecFormClass(const QString& name);
void AddTecFormClass(const QString& name);
// The editor class of a name; the forms library fills in how it is made.
// Without that it answers "Not Implemented" when opened.
TEcrMaintenanceFormClass* TecMntFormClass(const QString& name);

// The generic grid editor's name.
inline const QString kGridEditor = QStringLiteral("TFrmEcrPrgMntGrd");

// The common shape of a TEC program table described by a TTecTableDesc.
class tEcrPrgTecTable : public tEcrPrgTec {
  TW_DECLARE_CLASS(tEcrPrgTecTable)

public:
  explicit tEcrPrgTecTable(TBare) : tEcrPrgTec(TBare{}) {}

  virtual const TTecTableDesc& Desc() const = 0;

  QString GetPrgName() const override { return Desc().prgName; }
  QString GetTecPrgCode() const override { return Desc().tecPrgCode; }
  int16_t GetPrgRecSize() const override { return static_cast<int16_t>(Desc().recSize); }
  int16_t GetMaxRecsInBlk() const override {
    return static_cast<int16_t>(TecSending ? Desc().sendRecs : Desc().rcvdRecs);
  }
  tEcrPrgCapSet GetPrgCapSet() const override { return Desc().caps; }
  // Desc().table, and the column of the register's own bits when the record has them.
  TTableDef GetTableDef() const override;
  QStringList GetHiddenFields() const override;
  const TEcrMaintenanceFormClass* GetMntFrmClass() const override;
  const TEcrFormClass* GetDtlFrmClass() const override { return TecFormClass(Desc().dtlForm); }
  const TEcrFormClass* GetQrClass() const override { return TecFormClass(Desc().qrForm); }
  // The record's values from the current row.
  void WriteRecord(TEcrBlock& block, TTable& table, int& pos, int rowIndex) override;
  // The record's values into the new row, "Number" by the record number rule.
  void ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) override;
  void FillDefaults(TTable& table) override;
  // Checks the field against every record value it travels in (TypedFields).
  void CheckFieldValue(TTable& table, const QString& fieldName) override;
  void CheckValue(TTable& table, const QString& fieldName, const QVariant& value) override;
  // The record values an editor checks as they are typed: the record's, by default.
  virtual std::vector<TTecRecordField> TypedFields() const { return Desc().record; }

  // One value in and out of a record at Pos. A value outside what the
  // field's codec can carry raises EEcrPrgValueError before any byte of it is written.
  void WriteField(TEcrBlock& block, int pos, const TTecRecordField& f, TTable& table);
  void ReadField(const TEcrBlock& block, int pos, const TTecRecordField& f, TTable& table);
  // Refuses with EEcrPrgValueError, naming the row and FieldName, a value
  // that an unsigned BCD field of Width bytes cannot carry; scaled by Scale.
  void CheckBcdValue(TTable& table, const QString& fieldName, int64_t value, int width, int scale);
  // The zero of a field's type for default rows.
  static QVariant ZeroOf(TFieldType type);

  // A byte of the record whose bits only some flags hold: the register may
  // keep something in the others, which goes back as it came. Spare is the
  // mask of the bits no field holds.
  struct TSpareByte {
    int offset;
    uint8_t spare;
  };
  // Those bytes of Desc().record, in record order.
  const std::vector<TSpareByte>& SpareBytes() const;
  // The column that keeps a received record's spare bits: two hexadecimal
  // digits a spare byte, in record order; empty for none set.
  static constexpr char kRegisterBits[] = "Register Bits";
  // The spare bits of the record at Pos into the row, and back into a record.
  void ReadSpareBits(const TEcrBlock& block, int pos, TTable& table);
  void WriteSpareBits(TEcrBlock& block, int pos, TTable& table);

protected:
  // What default row N (from 1) holds besides its number, its fields' zeros
  // and the description's default values; nothing in the base.
  virtual void DefaultRow(TTable& table, int n) {}
  // Appends default row N as FillDefaults makes it, and leaves it to be posted.
  void AppendDefaultRow(TTable& table, int n);
  // A program of one row a pass in blocks of two shapes (the rates tables):
  // send block 0 and received block 1 hold the row's Desc().record of
  // FirstSize bytes; every later block holds Later, LaterSize bytes, and ends
  // the row. A later block received without its first block still makes a row.
  void PackTwoShapeBlock(TEcrBlock& buffer, int32_t& blockNo, int32_t& blockLen, TTable& table,
                         const std::vector<TTecRecordField>& later, int firstSize, int laterSize);
  void UnpackTwoShapeBlock(TTable& table, const TEcrBlock& block, const std::vector<TTecRecordField>& later,
                           int firstSize, int laterSize);

  // The table's field that a record value names (EDbFieldNotFound when it has none), found by
  // name once for a table's set of fields rather than once a row.
  TField& RecordField(TTable& table, const char* name);

  // The value of record field F for the row, refused with EEcrPrgValueError
  // when the codec cannot carry it.
  int64_t CheckedValue(TTable& table, const TTecRecordField& f, TField& field);
  // The same for Value, already scaled, of the field named FieldName.
  int64_t CheckedScaled(TTable& table, const TTecRecordField& f, const QString& fieldName, int64_t value);
  // How the row is named in messages: the field the shop knows it by, else
  // its key ("123"), or its place in the table when the table has no key.
  QString RowKeyText(TTable& table);
  [[noreturn]] void RefuseValue(TTable& table, const QString& fieldName, int64_t limit, int scale, bool over);

private:
  struct TFoundField {
    const char* name;
    TField* field;
  };
  quint64 m_foundIn = 0;              // the field set the found fields belong to
  std::vector<TFoundField> m_found;   // in the order they were first asked for
  size_t m_nextFound = 0;             // the one a record is likely to ask for next
};

// A field name built at run time ("Key1", "Max 3") for a record layout; it lives as long as the program.
const char* TecFieldName(const QString& name);

// A table definition: fields in order, and the primary index on the first
// field unless NoIndex.
TTableDef TecTableDef(const std::vector<TFieldDef>& fields, bool noIndex = false);
// Fields one after the other.
std::vector<TFieldDef> operator+(std::vector<TFieldDef> a, const std::vector<TFieldDef>& b);
// Field definitions by type.
inline TFieldDef TecLong(const QString& name) { return {name, TFieldType::Long, 0, false}; }
inline TFieldDef TecNumber(const QString& name) { return {name, TFieldType::Number, 0, false}; }
inline TFieldDef TecMoney(const QString& name) { return {name, TFieldType::Money, 0, false}; }
inline TFieldDef TecLogical(const QString& name) { return {name, TFieldType::Logical, 0, false}; }
inline TFieldDef TecAlpha(const QString& name, int size) { return {name, TFieldType::Alpha, size, false}; }
// "Prefix1" .. "PrefixN" of one type.
std::vector<TFieldDef> TecNumberedFields(const QString& prefix, int count, TFieldType type, int size = 0);

// Declares a common table class whose description is defined in its source file.
#define TW_TEC_TABLE_CLASS(Cls)                                \
  class Cls : public tEcrPrgTecTable {                         \
    TW_DECLARE_CLASS(Cls)                                      \
                                                               \
  public:                                                      \
    explicit Cls(TBare) : tEcrPrgTecTable(TBare{}) {}          \
    static const TTecTableDesc& TableDesc();                   \
    const TTecTableDesc& Desc() const override { return TableDesc(); } \
  };
