/*
 * Turns table rows into the register's fixed-width records and back, guided by each program's
 * descriptor. WriteRecord and ProcessRecord walk the descriptor's fields through WriteField and
 * ReadField; numbers are checked against what their encoding holds before they enter a block, and
 * CheckValue applies the same limits to a value before any packing. Flag bits that no field names
 * are saved in a hidden column on receipt and put back on sending. Two helpers carry programs
 * whose first block has a record shape of its own. The caches go by address, so descriptors and
 * field names must stay where they are for as long as they are used.
 */
#include "tec/program/EcrPrgTecDmTable.h"

#include <QHash>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "platform/db/Database.h"
#include "platform/db/Table.h"

TW_DEFINE_ABSTRACT_CLASS(tEcrPrgTecTable, tEcrPrgTec)

namespace {

QHash<QString, TEcrFormClass>& FormClasses() {
  static QHash<QString, TEcrFormClass> classes;
  return classes;
}

// The entries are shared pointers so that the addresses TecMntFormClass hands out stay valid when
// the hash grows and moves its contents.
QHash<QString, std::shared_ptr<TEcrMaintenanceFormClass>>& MntFormClasses() {
  static QHash<QString, std::shared_ptr<TEcrMaintenanceFormClass>> classes;
  return classes;
}

// Rounds instead of cutting, because a decimal amount is rarely exact in binary: 19.99 * 100 comes
// out just under 1999 and still has to give 1999. Infinite, undefined and too large values are
// refused first, since llround has no defined result for them.
int64_t Scaled(double number, const QString& fieldName, int scale) {
  const double value = number * scale;
  if (!std::isfinite(value) || std::fabs(value) > 9.2e18)
    throw EConvertError(QStringLiteral("%1 is not a valid value for \"%2\"").arg(number).arg(fieldName));
  return std::llround(value);
}

int64_t Scaled(TField& field, int scale) {
  return Scaled(field.AsFloat(), field.FieldName(), scale);
}

// The widest whole number of Digits decimal digits; none past 18, which 64 bits always hold.
std::optional<int64_t> DigitsLimit(int digits) {
  // Nineteen nines would overflow 64 bits, so from there on the caller gets no limit. Six digits
  // give 999999.
  if (digits > 18) return std::nullopt;
  int64_t limit = 1;
  for (int i = 0; i < digits; ++i) limit *= 10;
  return limit - 1;
}

// A scaled whole number in the units the user types: money with its two decimals.
QString UserUnits(int64_t value, int scale) {
  int decimals = 0;
  for (int s = scale; s >= 10 && s % 10 == 0; s /= 10) ++decimals;
  // Scale 100 gives two decimals, so 999999 reads "9999.99". A scale that is no power of ten is
  // written with as many digits as it needs: 50 at scale 20 reads "2.5".
  if (scale > 1 && std::pow(10, decimals) != scale) return QString::number(static_cast<double>(value) / scale, 'g', 15);
  return QString::number(static_cast<double>(value) / scale, 'f', decimals);
}

void SetScaled(TField& field, int64_t value, int scale) {
  const TFieldType type = field.DataType();
  // Unscaled values go into whole-number fields as integers. Number and money fields, and anything
  // scaled, take the division: 199 at scale 100 is stored as 1.99.
  if (scale == 1 && type != TFieldType::Number && type != TFieldType::Money)
    field.SetAsInteger(value);
  else
    field.SetAsFloat(static_cast<double>(value) / scale);
}

}  // namespace

// The pointer leads into the hash itself, so it must not be kept across a later AddTecFormClass.
// An unknown name gives null, like an empty one.
const TEcrFormClass* TecFormClass(const QString& name) {
  if (name.isEmpty()) return nullptr;
  const auto it = FormClasses().constFind(name);
  return it == FormClasses().constEnd() ? nullptr : &it.value();
}

void AddTecFormClass(const QString& name) {
  if (!FormClasses().contains(name)) FormClasses().insert(name, TEcrFormClass{name});
}

// Creates the class at the first request, so the result is not null, and later requests for the
// name get the same object.
TEcrMaintenanceFormClass* TecMntFormClass(const QString& name) {
  std::shared_ptr<TEcrMaintenanceFormClass>& cls = MntFormClasses()[name];
  if (!cls) cls = std::make_shared<TEcrMaintenanceFormClass>(TEcrMaintenanceFormClass{name, {}});
  return cls.get();
}

// Gives a name an address that lasts until the program ends; the vector may grow, but the byte
// arrays stay in place. Each call makes a new address even for a known name, and RecordField
// compares addresses, so call it while building a descriptor and not for each record.
const char* TecFieldName(const QString& name) {
  static std::vector<std::unique_ptr<QByteArray>> names;
  names.push_back(std::make_unique<QByteArray>(name.toLatin1()));
  return names.back()->constData();
}

std::vector<TFieldDef> operator+(std::vector<TFieldDef> a, const std::vector<TFieldDef>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Takes over the record layout and the fields of the full PLU program, so both pack a PLU alike.
// What differs is the name, the program code, the single record per block and the capabilities.
TTecTableDesc TecPluChangeDesc(const TTecTableDesc& plu) {
  TTecTableDesc s = plu;
  s.prgName = QStringLiteral("PLU Changes Only");
  s.tecPrgCode = QStringLiteral("QN");
  s.sendRecs = s.rcvdRecs = 1;
  s.caps = {tEcrPrgCaps::EcrPrgSend, tEcrPrgCaps::EcrPrgNotSendAll};
  return s;
}

TTableDef TecTableDef(const std::vector<TFieldDef>& fields, bool noIndex) {
  TTableDef def;
  for (const TFieldDef& f : fields) def.fields.append(f);
  // The order of the fields matters: the first one becomes the index field unless noIndex is set.
  if (!noIndex && !def.fields.isEmpty()) def.AddIndex(QStringLiteral(""), {def.fields.first().name});
  return def;
}

std::vector<TFieldDef> TecNumberedFields(const QString& prefix, int count, TFieldType type, int size) {
  std::vector<TFieldDef> fields;
  for (int n = 1; n <= count; ++n) fields.push_back({prefix + QString::number(n), type, size, false});
  return fields;
}

const TEcrMaintenanceFormClass* tEcrPrgTecTable::GetMntFrmClass() const {
  return Desc().mntForm.isEmpty() ? nullptr : TecMntFormClass(Desc().mntForm);
}

QVariant tEcrPrgTecTable::ZeroOf(TFieldType type) {
  switch (type) {
    case TFieldType::Alpha:
    case TFieldType::Memo:
      // An empty text that is not null, so a new row holds a blank and not a missing value.
      return QString(QLatin1StringView(""));
    case TFieldType::Logical:
      return false;
    case TFieldType::Time:
      return QTime(0, 0);
    case TFieldType::Date:
    case TFieldType::Timestamp:
    case TFieldType::Binary:
    case TFieldType::Bytes:
    case TFieldType::AutoInc:
      // These types have no natural zero, so the field is left null.
      return {};
    default:
      return 0;
  }
}

// Finds a record's field without a lookup by name each time. After the last field of a record
// nothing is next, so the first field of the following record is found by the loop at index 0, and
// from there the order fits again.
TField& tEcrPrgTecTable::RecordField(TTable& table, const char* name) {
  // The kept pointers belong to one set of fields. When the table has made a new set they would
  // dangle, so they are dropped before any is used.
  if (table.FieldSetId() != m_foundIn) {
    m_found.clear();
    m_foundIn = table.FieldSetId();
    m_nextFound = 0;
  }
  // A record asks for its fields in the same order every time: the next one
  // is tried first. A name's address stands for the name (see TTecRecordField).
  if (m_nextFound < m_found.size() && m_found[m_nextFound].name == name) return *m_found[m_nextFound++].field;
  for (size_t i = 0; i < m_found.size(); ++i) {
    if (m_found[i].name != name) continue;
    m_nextFound = i + 1;
    return *m_found[i].field;
  }
  TField& field = table.FieldByName(QLatin1StringView(name));
  // Fields are kept only for a set of fields the table has made (it has been opened).
  if (m_foundIn != 0 && m_found.size() < 512) {
    m_found.push_back({name, &field});
    m_nextFound = m_found.size();
  }
  return field;
}

// Names the row in an error message: by the descriptor's user key if the table has that field,
// else by the primary key's first field, else by its position counted from 1.
QString tEcrPrgTecTable::RowKeyText(TTable& table) {
  if (!Desc().userKey.isEmpty())
    if (const TField* field = table.FindField(Desc().userKey)) return field->AsString().trimmed();
  // The key's first field is what the user knows the row by (the PLU's
  // code); the fields after it only keep the key unique.
  for (const TIndexDef& index : Desc().table.indexes)
    if (index.IsPrimary() && !index.fields.isEmpty()) return table.FieldByName(index.fields.first()).AsString().trimmed();
  return QStringLiteral("row %1").arg(table.RecNo() + 1);
}

int64_t tEcrPrgTecTable::CheckedValue(TTable& table, const TTecRecordField& f, TField& field) {
  return CheckedScaled(table, f, field.FieldName(), Scaled(field, f.scale));
}

// Holds a scaled value to what its encoding can carry. Bcd of width 3 at scale 100 takes 0 to
// 999999, so 12345.67, scaled to 1234567, is refused with 9999.99 as the limit. Without an entry
// of its own in the switch a codec still refuses values below zero.
int64_t tEcrPrgTecTable::CheckedScaled(TTable& table, const TTecRecordField& f, const QString& fieldName,
                                       int64_t value) {
  std::optional<int64_t> low = 0, high;
  switch (f.codec) {
    case TTecCodec::Bcd:
      high = DigitsLimit(2 * f.width);
      break;
    case TTecCodec::SignedBcd:
      // The sign costs one digit: width 3 holds -99999 to 99999. A width of ten or more has no
      // limit on either side.
      high = DigitsLimit(2 * f.width - 1);
      low = high ? std::optional<int64_t>(-*high) : std::nullopt;
      break;
    case TTecCodec::Byte:
    case TTecCodec::ByteOutBcdIn:
      high = 255;
      break;
    case TTecCodec::ExpNum:
      high = kMaxAmountLimit;
      break;
    case TTecCodec::Digit:
      high = 9;
      break;
    default:
      // A limited digit sends ten and more as one mark.
      break;
  }
  const bool over = high && value > *high;
  if (!over && !(low && value < *low)) return value;
  // RefuseValue throws every time, which is why no return follows.
  RefuseValue(table, fieldName, over ? *high : *low, f.scale, over);
}

// The same unsigned BCD check for a value that comes without a field descriptor; the value has to
// be scaled already.
void tEcrPrgTecTable::CheckBcdValue(TTable& table, const QString& fieldName, int64_t value, int width, int scale) {
  const std::optional<int64_t> high = DigitsLimit(2 * width);
  if (value < 0) RefuseValue(table, fieldName, 0, scale, false);
  if (high && value > *high) RefuseValue(table, fieldName, *high, scale, true);
}

void tEcrPrgTecTable::RefuseValue(TTable& table, const QString& fieldName, int64_t limit, int scale, bool over) {
  // Reads, for example, "Preset Price of PLU Price Change 123 must be 9999.99 or less".
  throw EEcrPrgValueError(QStringLiteral("%1 of %2 %3 must be %4 or %5")
                              .arg(fieldName, GetPrgName(), RowKeyText(table), UserUnits(limit, scale),
                                   over ? QStringLiteral("less") : QStringLiteral("more")));
}

void tEcrPrgTecTable::WriteField(TEcrBlock& block, int pos, const TTecRecordField& f, TTable& table) {
  const int at = pos + f.offset;
  // Handled before the field lookup, because a fixed byte has no table field behind it.
  if (f.codec == TTecCodec::Fixed) {
    if (at < 0 || at >= kEcrBlockSize) throw ERangeError();
    block[at] = f.fixed;
    return;
  }
  TField& field = RecordField(table, f.field);
  switch (f.codec) {
    case TTecCodec::Bcd:
      BcdNumToBuf(block, at, static_cast<uint8_t>(f.width), false, CheckedValue(table, f, field));
      break;
    case TTecCodec::SignedBcd:
      BcdNumToBuf(block, at, static_cast<uint8_t>(f.width), true, CheckedValue(table, f, field));
      break;
    case TTecCodec::Text:
      StrToBuf(block, at, static_cast<uint8_t>(f.width), field.AsString());
      break;
    case TTecCodec::Bit:
      BoolToBuf(block, at, static_cast<uint8_t>(f.bit), field.AsBoolean());
      break;
    case TTecCodec::ClearBit:
      // The register's bit has the opposite sense of the field: a set bit stands for false, and
      // ReadField turns it round again.
      BoolToBuf(block, at, static_cast<uint8_t>(f.bit), !field.AsBoolean());
      break;
    case TTecCodec::Digit: {
      const int64_t value = CheckedValue(table, f, field);
      if (at < 0 || at >= kEcrBlockSize) throw ERangeError();
      // Two digits can share a byte. Bit 4 selects the upper half, so 7 becomes 0x70, and any bit
      // below 4 the lower half. The value is added with OR, so that half has to be zero
      // beforehand.
      block[at] = static_cast<uint8_t>(block[at] | (value << (f.bit & 4)));
      break;
    }
    case TTecCodec::Byte:
    // Both codecs send a plain binary byte, 25 as 0x19. They part only on receipt, where
    // ByteOutBcdIn reads 0x25 as 25.
    case TTecCodec::ByteOutBcdIn: {
      const int64_t value = CheckedValue(table, f, field);
      if (at < 0 || at >= kEcrBlockSize) throw ERangeError();
      block[at] = static_cast<uint8_t>(value);
      break;
    }
    case TTecCodec::ExpNum:
      ExpNumToBuf(block, at, CheckedValue(table, f, field));
      break;
    case TTecCodec::LimitedDigit: {
      const int64_t value = CheckedValue(table, f, field);
      // Ten and above share one mark, so the exact value is lost: 12 goes out as 0xFF and is read
      // back as 100.
      if (value >= 10) {
        if (at < 0 || at >= kEcrBlockSize) throw ERangeError();
        block[at] = 0xFF;
      } else {
        BcdNumToBuf(block, at, 1, false, value);
      }
      break;
    }
    case TTecCodec::Fixed:
      break;
  }
}

void tEcrPrgTecTable::ReadField(const TEcrBlock& block, int pos, const TTecRecordField& f, TTable& table) {
  if (f.codec == TTecCodec::Fixed) return;
  const int at = pos + f.offset;
  TField& field = RecordField(table, f.field);
  switch (f.codec) {
    case TTecCodec::Bcd:
      SetScaled(field, BcdNumFromBuf(block, at, static_cast<uint8_t>(f.width), false), f.scale);
      break;
    case TTecCodec::SignedBcd:
      SetScaled(field, BcdNumFromBuf(block, at, static_cast<uint8_t>(f.width), true), f.scale);
      break;
    case TTecCodec::Text: {
      QString text;
      StrFromBuf(block, at, static_cast<uint8_t>(f.width), text);
      field.SetAsString(text);
      break;
    }
    case TTecCodec::Bit:
      field.SetAsBoolean(BoolFromBuf(block, at, static_cast<uint8_t>(f.bit)));
      break;
    case TTecCodec::ClearBit:
      field.SetAsBoolean(!BoolFromBuf(block, at, static_cast<uint8_t>(f.bit)));
      break;
    case TTecCodec::Digit:
      if (at < 0 || at >= kEcrBlockSize) throw ERangeError();
      // Mirrors the shift in WriteField: 0x70 with bit 4 gives 7, whatever the other half holds.
      SetScaled(field, (block[at] >> (f.bit & 4)) & 0x0F, f.scale);
      break;
    case TTecCodec::Byte:
      if (at < 0 || at >= kEcrBlockSize) throw ERangeError();
      SetScaled(field, block[at], f.scale);
      break;
    case TTecCodec::ByteOutBcdIn:
      SetScaled(field, BcdNumFromBuf(block, at, 1, false), f.scale);
      break;
    case TTecCodec::ExpNum:
      SetScaled(field, ExpNumFromBuf(block, at), f.scale);
      break;
    case TTecCodec::LimitedDigit:
      if (at < 0 || at >= kEcrBlockSize) throw ERangeError();
      SetScaled(field, block[at] == 0xFF ? 100 : BcdNumFromBuf(block, at, 1, false), f.scale);
      break;
    case TTecCodec::Fixed:
      break;
  }
}

// Works out which bits of the flag bytes no field claims. Flags at bits 0 and 7 hold 0x81 and
// leave 0x7E spare. The result is kept per descriptor address, and a std::map leaves its entries
// in place, so a returned reference stays valid while others are added.
const std::vector<tEcrPrgTecTable::TSpareByte>& tEcrPrgTecTable::SpareBytes() const {
  static std::map<const TTecTableDesc*, std::vector<TSpareByte>> known;
  const TTecTableDesc& desc = Desc();
  const auto found = known.find(&desc);
  if (found != known.end()) return found->second;
  std::map<int, uint8_t> held;  // the bits flags hold, by byte
  std::set<int> whole;          // bytes a value of another kind takes whole
  for (const TTecRecordField& f : desc.record) {
    if (f.codec == TTecCodec::Bit || f.codec == TTecCodec::ClearBit)
      held[f.offset] = static_cast<uint8_t>(held[f.offset] | (1u << (f.bit & 7)));
    else if (f.codec == TTecCodec::Digit)
      held[f.offset] = static_cast<uint8_t>(held[f.offset] | (0x0Fu << (f.bit & 4)));
    else
      for (int b = f.offset; b < f.offset + std::max(1, f.width); ++b) whole.insert(b);
  }
  std::vector<TSpareByte> spare;
  // With no flag bytes left the result is empty, and so the table gets no hidden column.
  if (!desc.registerBits) held.clear();
  // The map runs by ascending offset, which fixes the order of the hex pairs in the hidden column.
  // A byte qualifies only if a flag or digit names part of it and no wider value covers it; bytes
  // no field mentions are not kept.
  for (const auto& [offset, bits] : held)
    if (bits != 0xFF && !whole.count(offset)) spare.push_back({offset, static_cast<uint8_t>(~bits)});
  return known.emplace(&desc, std::move(spare)).first->second;
}

TTableDef tEcrPrgTecTable::GetTableDef() const {
  TTableDef def = Desc().table;
  // Each spare byte needs two hex digits, so three of them make a column of six characters.
  if (!SpareBytes().empty())
    def.fields.append(TecAlpha(QLatin1StringView(kRegisterBits), 2 * static_cast<int>(SpareBytes().size())));
  return def;
}

QStringList tEcrPrgTecTable::GetHiddenFields() const {
  return SpareBytes().empty() ? QStringList() : QStringList{QLatin1StringView(kRegisterBits)};
}

void tEcrPrgTecTable::ReadSpareBits(const TEcrBlock& block, int pos, TTable& table) {
  const std::vector<TSpareByte>& spare = SpareBytes();
  if (spare.empty()) return;
  TField* field = table.FindField(QLatin1StringView(kRegisterBits));
  if (!field) return;
  QByteArray bits;
  bool any = false;
  for (const TSpareByte& b : spare) {
    const int at = pos + b.offset;
    if (at < 0 || at >= kEcrBlockSize) throw ERangeError();
    // With spare bits 0x7F a received 0x83 leaves 0x03, stored as "03"; the bit that belongs to a
    // field is read by ReadField alone.
    const char kept = static_cast<char>(block[static_cast<size_t>(at)] & b.spare);
    any = any || kept != 0;
    bits.append(kept);
  }
  // When no spare bit is set the column stays empty, and WriteSpareBits then adds nothing.
  field->SetAsString(any ? QString::fromLatin1(bits.toHex().toUpper()) : QString());
}

void tEcrPrgTecTable::WriteSpareBits(TEcrBlock& block, int pos, TTable& table) {
  const std::vector<TSpareByte>& spare = SpareBytes();
  if (spare.empty()) return;
  const TField* field = table.FindField(QLatin1StringView(kRegisterBits));
  if (!field || field->IsNull()) return;
  const QByteArray bits = QByteArray::fromHex(field->AsString().toLatin1());
  // Stops at the shorter of the two, so an empty or short text is no error.
  for (size_t i = 0; i < spare.size() && static_cast<qsizetype>(i) < bits.size(); ++i) {
    const int at = pos + spare[i].offset;
    if (at < 0 || at >= kEcrBlockSize) throw ERangeError();
    // OR leaves the flags already written as they are, and the mask keeps the stored text from
    // setting a bit that a field owns.
    block[static_cast<size_t>(at)] |= static_cast<uint8_t>(bits.at(static_cast<qsizetype>(i))) & spare[i].spare;
  }
}

// The fields go first and the spare bits are laid over them. The position is not moved here.
void tEcrPrgTecTable::WriteRecord(TEcrBlock& block, TTable& table, int& pos, int) {
  for (const TTecRecordField& f : Desc().record) WriteField(block, pos, f, table);
  WriteSpareBits(block, pos, table);
}

// Fills the current row only; the caller has to put the row into an editing state before and post
// it afterwards.
void tEcrPrgTecTable::ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) {
  // The record does not carry its own number, so it is derived from the record's place in the
  // block.
  if (Desc().numbered) table.FieldByName(QStringLiteral("Number")).SetAsInteger(RecordNumber(index));
  for (const TTecRecordField& f : Desc().record) ReadField(block, pos, f, table);
  ReadSpareBits(block, pos, table);
}

// Later steps override earlier ones: zeros by type, then the descriptor's defaults, then the
// program's own DefaultRow. The row is left unposted, so the caller can still change it.
void tEcrPrgTecTable::AppendDefaultRow(TTable& table, int n) {
  table.Append();
  for (int i = 0; i < table.FieldCount(); ++i) {
    TField& field = table.Fields(i);
    if (field.FieldName() == QLatin1StringView("Number"))
      field.SetAsInteger(n);
    else
      field.SetValue(ZeroOf(field.DataType()));
  }
  for (const auto& [name, value] : Desc().defaultValues) table.FieldByName(name).SetValue(value);
  DefaultRow(table, n);
}

void tEcrPrgTecTable::FillDefaults(TTable& table) {
  // One transaction spans the rows, so they are committed together and not one by one.
  TTransaction transaction(*table.Database());
  for (int n = 1; n <= Desc().defaultRows; ++n) {
    AppendDefaultRow(table, n);
    table.Post();
  }
  transaction.Commit();
  table.First();
}

// Packs a row that is spread over blocks of two shapes. Block 0 carries the descriptor's record
// and leaves the cursor where it is, so that block 1 adds the second part of the same row and only
// then moves on.
void tEcrPrgTecTable::PackTwoShapeBlock(TEcrBlock& buffer, int32_t& blockNo, int32_t& blockLen, TTable& table,
                                        const std::vector<TTecRecordField>& later, int firstSize, int laterSize) {
  if (!BeginPackBlock(blockNo, blockLen, table)) return;
  try {
    blockLen = GetRecOffset();
    TecSending = true;
    if (blockNo == 0) {
      for (const TTecRecordField& f : Desc().record) WriteField(buffer, blockLen, f, table);
    } else {
      for (const TTecRecordField& f : later) WriteField(buffer, blockLen, f, table);
      table.Next();
    }
    ++blockNo;
    // The block number has already been raised, so 1 means the first block was just packed. Until
    // here blockLen was the record's start, which the field writers needed.
    blockLen += blockNo == 1 ? firstSize : laterSize;
  } catch (const std::exception& e) {
    // Cleared before the error goes on, so the caller is not left with the length of a half-packed
    // block.
    blockLen = 0;
    throw TecPackError(e);
  }
}

// The counterpart for receiving, where data blocks count from 1. Block 1 opens a row and later
// blocks complete and post it, so the blocks have to be handed over in order.
void tEcrPrgTecTable::UnpackTwoShapeBlock(TTable& table, const TEcrBlock& block,
                                          const std::vector<TTecRecordField>& later, int firstSize, int laterSize) {
  const int32_t blockNo = BlockNo();
  const int32_t length = BlockLen();
  if (blockNo < GetFirstDataBlk() || blockNo > GetLastDataBlk()) return;
  TecSending = false;
  const int extra = GetBlkExtraBytes();
  const bool first = blockNo == 1;
  // The first block gives up six bytes more than the later ones before its records are counted.
  const int count = first ? RecsInThisBlock(length - extra - 6, firstSize, 1)
                          : RecsInThisBlock(length - extra, laterSize, GetMaxRecsInBlk());
  int pos = (first ? kFirstRcvdRecOffset : kLaterRcvdRecOffset) + GetRecOffset();
  const int size = first ? firstSize : laterSize;
  for (int i = 0; i < count; ++i, pos += size) {
    if (first) {
      table.Append();
      for (const TTecRecordField& f : Desc().record) ReadField(block, pos, f, table);
      // Goes on without posting: the row stays open for the second shape in the next block.
      continue;
    }
    // Completes the row block 1 left open. After a post no row is open, so a further record starts
    // its own.
    if (table.State() != TDataSetState::Insert && table.State() != TDataSetState::Append) table.Append();
    for (const TTecRecordField& f : later) ReadField(block, pos, f, table);
    table.Post();
  }
}

void tEcrPrgTecTable::CheckFieldValue(TTable& table, const QString& fieldName) {
  TField* field = table.FindField(fieldName);
  // A missing or empty field passes, since there is no value to hold to a range.
  if (!field || field->IsNull()) return;
  CheckValue(table, field->FieldName(), field->Value());
}

void tEcrPrgTecTable::CheckValue(TTable& table, const QString& fieldName, const QVariant& value) {
  if (!value.isValid() || value.isNull()) return;
  bool number = false;
  const double typed = value.toDouble(&number);
  // The loop does not stop at the first match, so a field that occurs in several records has to
  // fit each of them.
  for (const TTecRecordField& f : TypedFields()) {
    // Texts are cut to their width and bits take any value: only numbers have a range.
    if (f.codec == TTecCodec::Text || f.codec == TTecCodec::Bit || f.codec == TTecCodec::ClearBit ||
        f.codec == TTecCodec::Fixed)
      continue;
    if (!f.field || fieldName.compare(QLatin1StringView(f.field), Qt::CaseInsensitive) != 0) continue;
    // Reached only for a field with a numeric encoding, so text typed into other fields raises
    // nothing here.
    if (!number) throw EConvertError(QStringLiteral("'%1' is not a valid value for \"%2\"").arg(value.toString(), fieldName));
    // Typing 10000 for a three-byte BCD price at scale 100 gives 1000000, which is over 999999 and
    // is refused before it gets near a block.
    CheckedScaled(table, f, fieldName, Scaled(typed, fieldName, f.scale));
  }
}
