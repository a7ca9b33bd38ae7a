/*
 * Describes the simpler SL9000 scale programs as data and moves their records between database
 * tables and communication blocks. The descriptor returned by Desc() gives codes, record size,
 * table layout and field offsets, and the base class works from it, so a program with plain
 * records needs no packing code of its own. Sending runs from PackBlock to WriteRecord for each
 * row; receiving runs from UnpackBlock through RecordsInFrame to ProcessRecord. The clock program
 * replaces the row writer and the defaults, and the individual delete empties its queue once sent.
 * Registration at the end makes the concrete classes streamable.
 */
#include "models/sl9000/EcrPrgTecSL9000Dm.h"

#include "framework/EcrUnit.h"
#include "framework/ObjPerst.h"
#include "platform/Waits.h"
#include "platform/db/Table.h"
#include "tec/program/EcrPrgTecDmTable.h"

// The second name is the parent class, so tEcrPrgTecSL9000PLUV23Change leads through PLUV23 and
// PLU to tEcrPrgTecSL9000. Keep these pairs in step with the C++ inheritance.
TW_DEFINE_CLASS(tEcrPrgTecSL9000, tEcrPrgTec)
TW_DEFINE_CLASS(tEcrPrgTecSL9000DateTime, tEcrPrgTecSL9000)
TW_DEFINE_CLASS(tEcrPrgTecSL9000Default, tEcrPrgTecSL9000)
TW_DEFINE_CLASS(tEcrPrgTecSL9000Ingredient, tEcrPrgTecSL9000)
TW_DEFINE_CLASS(tEcrPrgTecSL9000NumOfPLU, tEcrPrgTecSL9000)
TW_DEFINE_CLASS(tEcrPrgTecSL9000Nutrition, tEcrPrgTecSL9000)
TW_DEFINE_CLASS(tEcrPrgTecSL9000PLU, tEcrPrgTecSL9000)
TW_DEFINE_CLASS(tEcrPrgTecSL9000PLUChange, tEcrPrgTecSL9000PLU)
TW_DEFINE_CLASS(tEcrPrgTecSL9000PLUDeleteAll, tEcrPrgTecSL9000)
TW_DEFINE_CLASS(tEcrPrgTecSL9000PLUDeleteIndiv, tEcrPrgTecSL9000)
TW_DEFINE_CLASS(tEcrPrgTecSL9000PLUSale, tEcrPrgTecSL9000)
TW_DEFINE_CLASS(tEcrPrgTecSL9000PLUV23, tEcrPrgTecSL9000PLU)
TW_DEFINE_CLASS(tEcrPrgTecSL9000PLUV23Change, tEcrPrgTecSL9000PLUV23)
TW_DEFINE_CLASS(tEcrPrgTecSL9000PLUV28, tEcrPrgTecSL9000PLU)
TW_DEFINE_CLASS(tEcrPrgTecSL9000PLUV28Change, tEcrPrgTecSL9000PLUV28)
TW_DEFINE_CLASS(tEcrPrgTecSL9000SpeedKey, tEcrPrgTecSL9000)
TW_DEFINE_CLASS(tEcrPrgTecSL9000Vendor, tEcrPrgTecSL9000)

namespace {

using TKind = TSL9000RecordField::TKind;
using enum tEcrPrgCaps;

// Picks a zero whose variant type suits the column: text, bool, double for Number and Money, and
// integer 0 for every type not listed, Short and Long included.
QVariant SL9000ZeroOf(TFieldType type) {
  switch (type) {
    case TFieldType::Alpha:
    case TFieldType::Memo:
      return QString(QLatin1StringView(""));
    case TFieldType::Logical:
      return false;
    case TFieldType::Number:
    case TFieldType::Money:
      return 0.0;
    default:
      return 0;
  }
}

// A table of short integers, its primary index on the first.
TTableDef ShortFields(std::initializer_list<const char*> names) {
  // The list must hold at least one name, because the index is built from the first field.
  TTableDef def;
  for (const char* name : names) def.AddField(QLatin1StringView(name), TFieldType::Short);
  def.AddIndex(QStringLiteral(""), {def.fields.first().name});
  return def;
}

// The six two-digit groups of the clock record.
const std::vector<TSL9000RecordField> kClockRecord = {
    {"Year", 0, 2}, {"Month", 2, 2}, {"Day", 4, 2}, {"Hour", 6, 2}, {"Minute", 8, 2}, {"Second", 10, 2}};

}  // namespace

// Fills only the members common to the descriptors here. The caller adds the table, record,
// default rows and form names, and whatever it leaves out keeps the default of TSL9000TableDesc.
TSL9000TableDesc SL9000TableNamed(const char* name, const char* send, const char* receive, int recSize, int maxRecs,
                       tEcrPrgCapSet caps) {
  TSL9000TableDesc d;
  d.prgName = QLatin1StringView(name);
  d.sendCode = QLatin1StringView(send);
  d.receiveCode = QLatin1StringView(receive);
  d.recSize = recSize;
  d.maxRecs = maxRecs;
  d.caps = caps;
  return d;
}

// --- the base ---

const TSL9000TableDesc& tEcrPrgTecSL9000::Desc() const {
  // Static, because the method returns a reference that must outlive the call.
  static const TSL9000TableDesc empty;
  return empty;
}

// Gives null when the descriptor names no maintenance form, so the lookup never sees an empty
// name.
const TEcrMaintenanceFormClass* tEcrPrgTecSL9000::GetMntFrmClass() const {
  return Desc().mntForm.isEmpty() ? nullptr : TecMntFormClass(Desc().mntForm);
}

const TEcrFormClass* tEcrPrgTecSL9000::GetDtlFrmClass() const {
  return TecFormClass(Desc().dtlForm);
}

// Works out how many records a received block carries. The length must lie between 3 and
// kEcrBlockSize before the byte at length - 3 is read, or the index would leave the buffer. A
// length below 3 is reported as 9999 in the error text.
int tEcrPrgTecSL9000::RecordsInFrame(const TEcrBlock& block, int32_t length) {
  const int recSize = GetPrgRecSize();
  const int maxRecs = GetMaxRecsInBlk();
  // A length is trusted only as far as the buffer reaches.
  if (length < 3 || length > kEcrBlockSize)
    throw ERecMismatch(QStringLiteral("Block Size Mismatch, got: %1  expecting: %2")
                           .arg(length < 3 ? 9999 : length)
                           .arg(int64_t{recSize} * maxRecs));
  // A kEm byte third from the end takes one more byte off the data area. With length 60 and no
  // extra bytes, the area is 36 with kEm and 37 without, so 62 or 63 is passed on.
  const int32_t area = (block[static_cast<size_t>(length - 3)] == kEm ? length - 24 : length - 23) - GetBlkExtraBytes();
  return RecsInThisBlock(area + 26, recSize, maxRecs);
}

// Packs rows from the table's current position until the block is full, the table ends or the
// sentRows limit is reached. The cursor stays on the first unsent row, so the next call continues
// there. A length of 0 reports that nothing was packed, and blockNo advances only after a complete
// block.
void tEcrPrgTecSL9000::PackBlock(TEcrBlock& buffer, int32_t& blockNo, int32_t& blockLen, TTable& table) {
  if (!BeginPackBlock(blockNo, blockLen, table)) return;
  try {
    // Until the loop ends, blockLen holds the offset of the first record, not the length. With
    // offset 20 and 10-byte records, two rows land at 20 and 30 and the final length becomes 40.
    blockLen = GetRecOffset();
    const int recSize = GetPrgRecSize();
    const int maxRecs = std::max<int>(1, GetMaxRecsInBlk());
    const int sentRows = Desc().sentRows;
    // A sentRows of 0 or less means no limit.
    auto beyond = [&table, sentRows] { return sentRows > 0 && table.RecNo() >= sentRows; };
    if (beyond()) {
      blockLen = 0;
      return;
    }
    int i = 0;
    do {
      // A fresh variable for each row, since WriteRecord takes it by reference and could change
      // it. The row index passed along is i - 1, so the first row of a block gets -1.
      int pos = recSize * i + blockLen;
      WriteRecord(buffer, table, pos, i - 1);
      ++i;
      table.Next();
    } while (!table.Eof() && i < maxRecs && !beyond());
    ++blockNo;
    blockLen += recSize * i;
  } catch (const std::exception& e) {
    // Clears the length before rethrowing, so that the caller is not left with the record offset
    // as if it were a packed length.
    blockLen = 0;
    throw TecPackError(e);
  }
}

// Appends one table row per received record. Blocks numbered outside the first and last data block
// are ignored without an error.
void tEcrPrgTecSL9000::UnpackBlock(TTable& table, const TEcrBlock& block) {
  const int32_t blockNo = BlockNo();
  if (blockNo < GetFirstDataBlk() || blockNo > GetLastDataBlk()) return;
  const int count = RecordsInFrame(block, BlockLen());
  const int recSize = GetPrgRecSize();
  for (int i = 0; i < count; ++i) {
    ProcessMessages();
    int pos = recSize * i + kRcvdRecOffset + GetRecOffset();
    table.Append();
    try {
      ProcessRecord(table, block, pos, static_cast<int16_t>(i));
      table.Post();
    } catch (...) {
      // Drops the half-filled row before passing the error on. Rows posted earlier from the same
      // block stay in the table.
      table.Cancel();
      throw;
    }
  }
}

// Writes the current row by the descriptor's offsets, relative to pos. A zeroIsOne field holding 0
// goes out as 1. Conversion errors are rethrown with the table, key and field added, so the user
// can find the bad row.
void tEcrPrgTecSL9000::WriteRecord(TEcrBlock& block, TTable& table, int& pos, int rowIndex) {
  for (const TSL9000RecordField& f : Desc().record) {
    const TField& field = table.FieldByName(QLatin1StringView(f.field));
    try {
      if (f.kind == TKind::Text)
        SL9000Codec::TextToBuf(block, pos + f.offset, f.width, field.AsString());
      else if (f.zeroIsOne && field.AsFloat() == 0)
        SL9000Codec::NumToBuf(block, pos + f.offset, f.width, 1);
      else
        SL9000Codec::ScaledToBuf(block, pos + f.offset, f.width, f.scale, field.AsFloat());
    } catch (const EConvertError& e) {
      throw EConvertError(FieldErrorText(table, QLatin1StringView(f.field), e.Message()));
    }
  }
}

// Builds text such as: Table "PLU Delete Indiv", PLU_Number 123, field "Dept_Number": reason. The
// key part is left out if the table has no primary index.
QString tEcrPrgTecSL9000::FieldErrorText(TTable& table, const QString& field, const QString& why) const {
  QString key;
  if (const TIndexDef* primary = Desc().table.PrimaryIndex(); primary && !primary->fields.isEmpty())
    key = QStringLiteral(", %1 %2").arg(primary->fields.first(), table.FieldByName(primary->fields.first()).AsString());
  return QStringLiteral("Table \"%1\"%2, field \"%3\": %4").arg(GetPrgName(), key, field, why);
}

// The reverse of WriteRecord. Whole numbers take the integer path, where a received 0 in a
// zeroIsOne field is stored as 1; other scales are stored as floating point.
void tEcrPrgTecSL9000::ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) {
  for (const TSL9000RecordField& f : Desc().record) {
    TField& field = table.FieldByName(QLatin1StringView(f.field));
    if (f.kind == TKind::Text)
      field.SetAsString(SL9000Codec::TextFromBuf(block, pos + f.offset, f.width));
    else if (f.scale == SL9000Codec::kWhole) {
      const int64_t value = SL9000Codec::NumFromBuf(block, pos + f.offset, f.width);
      field.SetAsInteger(f.zeroIsOne && value == 0 ? 1 : value);
    }
    else
      field.SetAsFloat(SL9000Codec::ScaledFromBuf(block, pos + f.offset, f.width, f.scale));
  }
}

// Appends defaultRows rows and returns to the first. The defaultRow callback receives row numbers
// from 1, and its values must follow the field order of the table definition. Without a callback,
// each field gets the zero of its type.
void tEcrPrgTecSL9000::FillDefaults(TTable& table) {
  const TTableDef& def = Desc().table;
  for (int row = 0; row < Desc().defaultRows; ++row) {
    QVariantList values;
    if (Desc().defaultRow)
      values = Desc().defaultRow(row + 1);
    else
      for (const TFieldDef& f : def.fields) values << SL9000ZeroOf(f.type);
    table.AppendRecord(values);
  }
  table.First();
}

// --- the clock ---

std::function<QDateTime()>& tEcrPrgTecSL9000DateTime::Clock() {
  static std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };
  return clock;
}

const TSL9000TableDesc& tEcrPrgTecSL9000DateTime::TableDesc() {
  static const TSL9000TableDesc desc = [] {
    TSL9000TableDesc d = SL9000TableNamed("Date/Time", "710", "840", 12, 1, {EcrPrgSend, EcrPrgReceive, EcrPrgMaint});
    // Computer is a table field only: kClockRecord has no entry for it, and the six two-digit
    // groups already fill the 12 bytes.
    d.table = ShortFields({"Year", "Month", "Day", "Hour", "Minute", "Second", "Computer"});
    d.record = kClockRecord;
    d.mntForm = QStringLiteral("TfrmEcrPrgTecSL9000DateTime");
    return d;
  }();
  return desc;
}

// Sends the row's own values when Computer is 1, and the current time from Clock() otherwise. The
// year is reduced to 0 to 99 even when negative: 2024 gives 24 and -1 gives 99.
void tEcrPrgTecSL9000DateTime::WriteRecord(TEcrBlock& block, TTable& table, int& pos, int rowIndex) {
  int values[6];
  if (table.FieldByName(QStringLiteral("Computer")).AsInteger() == 1) {
    int i = 0;
    // Relies on kClockRecord having exactly as many entries as the array, in the order year to
    // second.
    for (const TSL9000RecordField& f : kClockRecord) values[i++] = table.FieldByName(QLatin1StringView(f.field)).AsInteger();
  } else {
    // Read once, so that all six values belong to the same moment even when a minute or a day is
    // just ending.
    const QDateTime now = Clock()();
    const int pc[6] = {now.date().year(), now.date().month(), now.date().day(),
                       now.time().hour(), now.time().minute(), now.time().second()};
    std::copy(std::begin(pc), std::end(pc), values);
  }
  // The scale keeps two digits of the year.
  values[0] = ((values[0] % 100) + 100) % 100;
  // The positions 2 * i repeat the offsets in kClockRecord, so a change to that layout must be
  // made here too.
  for (int i = 0; i < 6; ++i) SL9000Codec::NumToBuf(block, pos + 2 * i, 2, values[i]);
}

void tEcrPrgTecSL9000DateTime::FillDefaults(TTable& table) {
  const QDateTime now = Clock()();
  // The values go in by position, so they must match the order in TableDesc(); the last one leaves
  // Computer without a value.
  table.AppendRecord({now.date().year(), now.date().month(), now.date().day(), now.time().hour(), now.time().minute(),
                      now.time().second(), QVariant()});
  table.First();
}

const TSL9000TableDesc& tEcrPrgTecSL9000Default::TableDesc() {
  static const TSL9000TableDesc desc = [] {
    TSL9000TableDesc d = SL9000TableNamed("Opening Communications", "840", "840", 12, 1, {});
    d.table = ShortFields({"Year", "Month", "Day", "Hour", "Minute", "Second"});
    d.record = kClockRecord;
    return d;
  }();
  return desc;
}

const TSL9000TableDesc& tEcrPrgTecSL9000NumOfPLU::TableDesc() {
  static const TSL9000TableDesc desc = [] {
    TSL9000TableDesc d = SL9000TableNamed("Number of PLUs", "894", "894", 13, 1, {EcrPrgReceive, EcrPrgMaint});
    d.table.AddField(QStringLiteral("Status"), TFieldType::Short);
    d.table.AddField(QStringLiteral("NumOfPLUExisting"), TFieldType::Long);
    d.table.AddField(QStringLiteral("NumOfPLULeft"), TFieldType::Long);
    d.table.AddIndex(QStringLiteral(""), {QStringLiteral("Status")});
    // Widths 1 + 6 + 6 make up the record size of 13.
    d.record = {{"Status", 0, 1}, {"NumOfPLUExisting", 1, 6}, {"NumOfPLULeft", 7, 6}};
    d.defaultRows = 1;
    d.mntForm = QStringLiteral("TfrmEcrPrgTecSL9000NumOfPLU");
    return d;
  }();
  return desc;
}

// --- deletes ---

const TSL9000TableDesc& tEcrPrgTecSL9000PLUDeleteAll::TableDesc() {
  static const TSL9000TableDesc desc = [] {
    // One row, so that the packer makes the one block of 13 zero bytes that
    // tells the scale to clear its PLU file.
    TSL9000TableDesc d = SL9000TableNamed("Delete All PLUs from Scale", "790", "790", 13, 1, {EcrPrgSend, EcrPrgNotSendAll});
    // No record layout is given for Index, so WriteRecord puts no field into the block; the row
    // only makes the packer run once.
    d.table = ShortFields({"Index"});
    d.defaultRows = 1;
    return d;
  }();
  return desc;
}

const TSL9000TableDesc& tEcrPrgTecSL9000PLUDeleteIndiv::TableDesc() {
  static const TSL9000TableDesc desc = [] {
    TSL9000TableDesc d = SL9000TableNamed("PLU Delete Indiv", "791", "791", 10, 1, {EcrPrgSend, EcrPrgNotSendAll});
    d.table.AddField(QStringLiteral("PLU_Number"), TFieldType::Long);
    d.table.AddField(QStringLiteral("Dept_Number"), TFieldType::Short);
    d.table.AddIndex(QStringLiteral(""), {QStringLiteral("PLU_Number")});
    // The order in the block differs from the table: department in bytes 0 to 3, PLU number in
    // bytes 4 to 9, together the 10 bytes of the record.
    d.record = {{"Dept_Number", 0, 4}, {"PLU_Number", 4, 6}};
    return d;
  }();
  return desc;
}

// Names its own class as the next program while option 1 is set to 1, so that deletes can follow
// one another; any other value ends the chain.
const TClass* tEcrPrgTecSL9000PLUDeleteIndiv::GetNextPrgClass() const {
  return GetIntOpt(1) == 1 ? StaticClass() : nullptr;
}

// Empties the delete queue after sending, so the same PLUs are not deleted again next time. The
// queue belongs to the model's program of this class; this object stands in when the owner is not
// a tEcr or has no such program.
void tEcrPrgTecSL9000PLUDeleteIndiv::MarkSent() {
  tEcrPrgTec::MarkSent();
  const auto* model = dynamic_cast<const tEcr*>(Owner());
  tEcrPrg* queue = model ? model->FindPrgByClass(ClassName()) : this;
  if (!queue) queue = this;
  // The loop below has no Next(), as it counts on Delete() moving the cursor to the following row.
  TTable& rows = queue->OpenTable();
  while (!rows.Eof()) rows.Delete();
  rows.Close();
}


// Lists the concrete programs; the shared base tEcrPrgTecSL9000 is left out. A new program needs
// an entry here, a TW_DEFINE_CLASS line and a registration below.
const std::vector<const TClass*>& SL9000ProgramClasses() {
  static const std::vector<const TClass*> classes = {
      tEcrPrgTecSL9000DateTime::StaticClass(),       tEcrPrgTecSL9000Default::StaticClass(),
      tEcrPrgTecSL9000Ingredient::StaticClass(),     tEcrPrgTecSL9000NumOfPLU::StaticClass(),
      tEcrPrgTecSL9000Nutrition::StaticClass(),      tEcrPrgTecSL9000PLU::StaticClass(),
      tEcrPrgTecSL9000PLUChange::StaticClass(),      tEcrPrgTecSL9000PLUDeleteAll::StaticClass(),
      tEcrPrgTecSL9000PLUDeleteIndiv::StaticClass(), tEcrPrgTecSL9000PLUSale::StaticClass(),
      tEcrPrgTecSL9000PLUV23::StaticClass(),         tEcrPrgTecSL9000PLUV23Change::StaticClass(),
      tEcrPrgTecSL9000PLUV28::StaticClass(),         tEcrPrgTecSL9000PLUV28Change::StaticClass(),
      tEcrPrgTecSL9000SpeedKey::StaticClass(),       tEcrPrgTecSL9000Vendor::StaticClass()};
  return classes;
}

void RegisterEcrPrgTecSL9000() {
  // Makes repeated calls harmless: only the first one registers anything.
  static bool registered = false;
  if (registered) return;
  registered = true;
  RegisterEcrPrgTecDm();
  RegisterStreamableClass<tEcrPrgTecSL9000DateTime>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tEcrPrgTecSL9000Default>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tEcrPrgTecSL9000Ingredient>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tEcrPrgTecSL9000NumOfPLU>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tEcrPrgTecSL9000Nutrition>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tEcrPrgTecSL9000PLU>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tEcrPrgTecSL9000PLUChange>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tEcrPrgTecSL9000PLUDeleteAll>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tEcrPrgTecSL9000PLUDeleteIndiv>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tEcrPrgTecSL9000PLUSale>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tEcrPrgTecSL9000PLUV23>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tEcrPrgTecSL9000PLUV23Change>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tEcrPrgTecSL9000PLUV28>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tEcrPrgTecSL9000PLUV28Change>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tEcrPrgTecSL9000SpeedKey>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tEcrPrgTecSL9000Vendor>(ReadEcrPrg, WriteEcrPrg);
}
