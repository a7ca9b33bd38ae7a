/*
 * Builds the descriptions and default rows of department, keyboard and preset-key tables and puts
 * received preset keys into their rows. On a receive, Unpack1650Preset has Tec1650RecordsInBlock
 * check the block and find its first record, then hands each record to the program's
 * ProcessRecord. Its key counter belongs to the caller and must be kept from block to block. The
 * fill functions store their rows in one transaction and leave the table at its first row.
 */
#include "models/tec1450_1650/program/EcrPrgTec1650Common.h"

#include "platform/Waits.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "tec/program/EcrPrgTecDmTable.h"

EEcrPrgPackError Tec1650PackError(const std::exception& cause) {
  // A pack error is passed on as it is, so its message is not wrapped a second time; other causes
  // go through TecPackError.
  if (const auto* packError = dynamic_cast<const EEcrPrgPackError*>(&cause)) return *packError;
  return TecPackError(cause);
}

void Fill1650Defaults(TTable& table, int rows, bool numberedCodes,
                      const std::vector<std::pair<QString, QVariant>>& values) {
  TTransaction transaction(*table.Database());
  for (int n = 1; n <= rows; ++n) {
    table.Append();
    for (int i = 0; i < table.FieldCount(); ++i) {
      TField& field = table.Fields(i);
      const QString& name = field.FieldName();
      // "Code" follows the row number only when asked for; otherwise it starts at zero like the
      // other fields.
      if (name == QLatin1StringView("Number") || (numberedCodes && name == QLatin1StringView("Code")))
        field.SetAsInteger(n);
      else
        field.SetValue(tEcrPrgTecTable::ZeroOf(field.DataType()));
    }
    // Applied last, so a given value replaces the zero or even the number set above. Every name
    // must be a field of the table.
    for (const auto& [name, value] : values) table.FieldByName(name).SetValue(value);
    table.Post();
  }
  transaction.Commit();
  table.First();
}

void Require1650Value(TTable& table, const QString& fieldName) {
  // An empty field is refused by name here; a stored zero passes.
  if (table.FieldByName(fieldName).IsNull())
    throw EConvertError(QStringLiteral("'' is not a valid floating point value for \"%1\"").arg(fieldName));
}

// The caller chooses the type of "Code": the keyboard keeps small key codes in a long, the preset
// keys need room for PLU codes.
std::vector<TFieldDef> Tec1650KeyFields(TFieldType codeType) {
  return {{QStringLiteral("Code"), codeType, 0, false},
          TecLong("BtnType"),
          TecAlpha("Title", 50),
          TecLong("Color"),
          TecAlpha("FontName", 50),
          TecLong("FontColor"),
          TecLong("FontSize"),
          TecLogical("FontBold"),
          TecLogical("FontItalic"),
          TecLogical("FontUnderline"),
          TecLogical("FontStrikeOut"),
          {QStringLiteral("Picture"), TFieldType::Binary, 0, false}};
}

const std::vector<std::pair<QString, QVariant>>& Tec1650KeyDefaults() {
  static const std::vector<std::pair<QString, QVariant>> values = {
      {QStringLiteral("Code"), 0},
      {QStringLiteral("Color"), 0xFFFFFF},
      {QStringLiteral("FontSize"), 8},
      {QStringLiteral("FontName"), QStringLiteral("Arial")},
  };
  return values;
}

int Tec1650RecordsInBlock(tEcrPrgTec& prg, int& first) {
  const int32_t blockNo = prg.BlockNo();
  const int32_t length = prg.BlockLen();
  // The -1 tells a block without data from a data block with 0 records; first is not set in that
  // case.
  if (blockNo < prg.GetFirstDataBlk() || blockNo > prg.GetLastDataBlk()) return -1;
  TecSending = false;
  const int recSize = prg.GetPrgRecSize();
  const int maxRecs = prg.GetMaxRecsInBlk();
  const bool firstBlock = blockNo == 1;
  first = (firstBlock ? tEcrPrgTec::kFirstRcvdRecOffset : tEcrPrgTec::kLaterRcvdRecOffset) + prg.GetRecOffset();
  auto mismatch = [&] {
    return ERecMismatch(
        QStringLiteral("Block Size Mismatch, got: %1  expecting: %2").arg(length).arg(int64_t{recSize} * maxRecs));
  };
  // Together with the check after the count, this keeps callers from reading past the block:
  // neither the length may exceed the buffer nor the last record the length.
  if (length > kEcrBlockSize) throw mismatch();
  const int extra = prg.GetBlkExtraBytes();
  // The first block has 6 bytes more that are not records. With no extra bytes, a length of 34
  // leaves 28 to count records in, while a later block counts all 34.
  const int count = prg.RecsInThisBlock(firstBlock ? length - 6 - extra : length - extra, recSize, maxRecs);
  if (first + count * recSize > length) throw mismatch();
  return count;
}

void Unpack1650Preset(tEcrPrgTec& prg, TTable& table, const TEcrBlock& block, int32_t& counter) {
  int first = 0;
  const int count = Tec1650RecordsInBlock(prg, first);
  if (count < 0) return;
  if (prg.BlockNo() == 1) counter = 1;
  const int recSize = prg.GetPrgRecSize();
  for (int i = 0; i < count; ++i, ++counter) {
    ProcessMessages();
    // A key without a row is skipped but still counted, so the records after it keep their own
    // keys.
    if (!table.FindKey({counter})) continue;
    int pos = first + i * recSize;
    table.Edit();
    try {
      prg.ProcessRecord(table, block, pos, static_cast<int16_t>(i));
      table.Post();
    } catch (...) {
      // Drops the half-read row before the error goes on; rows posted earlier stay as received.
      table.Cancel();
      throw;
    }
  }
}

void Fill1650KeyRows(TTable& table, int rows, const std::function<void(TTable&, int)>& extra) {
  TTransaction transaction(*table.Database());
  for (int n = 1; n <= rows; ++n) {
    table.Append();
    table.FieldByName(QStringLiteral("Number")).SetAsInteger(n);
    for (const auto& [name, value] : Tec1650KeyDefaults()) table.FieldByName(name).SetValue(value);
    // Runs after the defaults, so it can replace them; an empty function is allowed. Fields that
    // neither sets stay empty.
    if (extra) extra(table, n);
    table.Post();
  }
  transaction.Commit();
  table.First();
}

void Update1650KeyCode(TTable& table, int number, int code) {
  if (!table.FindKey({number})) return;
  TField& field = table.FieldByName(QStringLiteral("Code"));
  // An unchanged code leaves the row alone and so keeps its title; only a new code clears it.
  if (field.AsLargeInt() == code) return;
  table.Edit();
  field.SetAsInteger(code);
  table.FieldByName(QStringLiteral("Title")).SetAsString(QString());
  table.Post();
}

TTecTableDesc Tec1650DeptDesc(const std::vector<T1650DeptFlag>& flags, bool subLink, const QString& dtlForm,
                              const QString& qrForm) {
  TTecTableDesc s;
  s.prgName = QStringLiteral("Department");
  s.tecPrgCode = QStringLiteral("P5");
  s.recSize = 32;
  s.sendRecs = 6;
  s.rcvdRecs = 7;
  s.caps = {tEcrPrgCaps::EcrPrgSend, tEcrPrgCaps::EcrPrgReceive, tEcrPrgCaps::EcrPrgMaint};
  std::vector<TFieldDef> fields = {TecLong("Number"), TecLong("Code"),      TecLong("LinkMGP"),
                                   TecLong("LinkGP"), TecAlpha("Name", 16), TecMoney("Unit Price")};
  // Offsets count from the start of the 32-byte record: the name takes bytes 3 to 18, the price 19
  // to 21.
  s.record = {{"Code", 0},
              {"LinkMGP", 1},
              {"LinkGP", 2},
              {"Name", 3, 16, TTecCodec::Text},
              {"Unit Price", 19, 3, TTecCodec::Bcd, 100}};
  // Each flag adds both a logical field and the bit it is read from, so the two lists must grow
  // together. Several flags can share a byte through different bits.
  for (const T1650DeptFlag& f : flags) {
    fields.push_back(TecLogical(QLatin1StringView(f.field)));
    s.record.push_back({f.field, f.offset, 1, TTecCodec::Bit, 1, f.bit});
  }
  fields.insert(fields.end(), {TecNumber("HALO"), TecNumber("LALO")});
  s.record.insert(s.record.end(), {{"HALO", 26, 1, TTecCodec::ExpNum, 100}, {"LALO", 27, 1, TTecCodec::ExpNum, 100}});
  // Uses byte 31, the last of the record. Without it the table has no such field either.
  if (subLink) {
    fields.push_back(TecLong("Sub Link"));
    s.record.push_back({"Sub Link", 31});
  }
  // Made only now, as the flags and the sub link decide which fields there are.
  s.table = TecTableDef(fields);
  s.numbered = true;
  s.userKey = QStringLiteral("Code");
  s.mntForm = kGridEditor;
  s.dtlForm = dtlForm;
  s.qrForm = qrForm;
  return s;
}

TTecTableDesc Tec1650KeyboardDesc(bool withKey, const QString& mntForm) {
  TTecTableDesc s;
  s.prgName = QStringLiteral("Keyboard");
  s.tecPrgCode = QStringLiteral("PA");
  s.recSize = 1;
  s.sendRecs = 214;
  s.rcvdRecs = 229;
  s.caps = {tEcrPrgCaps::EcrPrgSend, tEcrPrgCaps::EcrPrgReceive, tEcrPrgCaps::EcrPrgMaint};
  std::vector<TFieldDef> fields = {TecLong("Number")};
  // Goes in before the shared key fields, so the order is "Number", "Key", "Code".
  if (withKey) fields.push_back(TecLong("Key"));
  s.table = TecTableDef(fields + Tec1650KeyFields(TFieldType::Long));
  // The layout editor takes the keys in cell order; two keys may share a cell.
  if (withKey) s.table.AddIndex(QStringLiteral("Key"), {QStringLiteral("Key")});
  s.mntForm = mntForm;
  return s;
}

TTecTableDesc Tec1650PresetDesc(const QString& mntForm) {
  TTecTableDesc s;
  s.prgName = QStringLiteral("PLU Preset Code");
  s.tecPrgCode = QStringLiteral("PH");
  s.recSize = 7;
  s.sendRecs = 31;
  s.rcvdRecs = 33;
  s.caps = {};
  s.table = TecTableDef(std::vector<TFieldDef>{TecLong("Number")} + Tec1650KeyFields(TFieldType::Number));
  // The code fills the whole record: 7 BCD bytes, or 14 digits, which is why its field is a Number
  // and not a Long.
  s.record = {TTecRecordField{"Code", 0, 7, TTecCodec::Bcd}};
  s.mntForm = mntForm;
  return s;
}
