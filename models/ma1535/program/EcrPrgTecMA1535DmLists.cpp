// The Ma1535's keyboard and its PLU presets, and its stock, group, link,
// tare, tax and message tables.

#include <QFile>
#include <cmath>
#include <memory>

#include "framework/EcrFnct.h"
#include "framework/GlobalValues.h"
#include "models/ma1535/program/EcrPrgTecMA1535Dm.h"
#include "models/ma1535/program/EcrPrgTecMA1535Fields.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"

using namespace Ma1535Fields;

namespace {

// The names differ from the keyboard's own Number and Code fields. WriteRecord reads Key Code and
// so works on rows of this scratch table, not on those of the keyboard table.
const QString kKeyScratch = QStringLiteral("TempSFKC");
const QString kKeyNumber = QStringLiteral("Key Number");
const QString kKeyCode = QStringLiteral("Key Code");

// The stock follows the seven bytes of the PLU code and fills the 11-byte record with its four.
// The scale of 1000 gives it three decimals.
constexpr int kStockAt = 7;
constexpr int kStockWidth = 4;
constexpr int kStockScale = 1000;

// A key row as a receive makes it: white, Arial 8.
void SetKeyLook(TTable& table) {
  table.FieldByName(QStringLiteral("Color")).SetAsInteger(16777215);
  table.FieldByName(QStringLiteral("FontSize")).SetAsInteger(8);
  table.FieldByName(QStringLiteral("FontName")).SetAsString(QStringLiteral("Arial"));
}

// The text is the whole record, so one width serves as record length, field length and text length
// alike. Line Number is not among the bytes sent.
TMa1535TableDesc MessageTable(const char* name, char code, uint8_t prgCode, int width, const QString& qrForm) {
  return Described(Ma1535Identity(QLatin1StringView(name), code, prgCode, width, kSRM, kNameGrid, QString(), qrForm),
                   {TecLong(QStringLiteral("Line Number")), TecAlpha(QStringLiteral("Line Text"), width)},
                   {Text("Line Text", 0, width)}, "Line Number");
}

}  // namespace

// --- the keyboard ---

const TMa1535TableDesc& tEcrPrgTecMA1535skfc::TableDesc() {
  static const TMa1535TableDesc desc = [] {
    // Of these fields only Code is in the two-byte record. Title, colours, fonts and picture
    // belong to the PC's view of the key, which is why a receive has to fill in a look of its own.
    TMa1535TableDesc d = Described(
        Ma1535Identity(QStringLiteral("Keyboard (SFKC)"), 0x07, 7, 2, kSRM, QStringLiteral("TfrmEcrPrgTecMa1535Keyboard")),
        {TecLong("Number"), TecLong("Code"), TecLong("BtnType"), TecAlpha("Title", 50), TecLong("Color"),
         TecAlpha("FontName", 50), TecAlpha("FunctionName", 50), TecLong("FontColor"), TecLong("FontSize"),
         TecLogical("FontBold"), TecLogical("FontItalic"), TecLogical("FontUnderline"), TecLogical("FontStrikeOut"),
         {QStringLiteral("Picture"), TFieldType::Binary, 0, false}},
        {Bcd("Code", 0, 2)}, "Number");
    return Followed(d, "tEcrPrgTecMA1535PLUPreset");
  }();
  return desc;
}

void tEcrPrgTecMA1535skfc::ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t) {
  // The feed keys stand at 5 and 6: the register's fifth key is the PC's seventh.
  const int32_t n = BlockNo();
  // Each block brings one key, so the block number is the key number up to 4, and from there on
  // two more: block 6 is key 8.
  table.FieldByName(QStringLiteral("Number")).SetAsInteger(n <= 4 ? n : n + 2);
  table.FieldByName(QStringLiteral("Code")).SetAsInteger(static_cast<int>(BcdNumFromBuf(block, pos, 2, false)));
  SetKeyLook(table);
}

void tEcrPrgTecMA1535skfc::UnpackBlock(TTable& table, const TEcrBlock& block) {
  // The register does not send the feed keys, so their rows are added here, just before the fifth
  // block brings key 7. The rows thus stand in key order. A receive that ends before block 5 adds
  // neither of them.
  if (BlockNo() == 5) {
    for (const auto& [number, code] : {std::pair{5, kReceiptFeed}, std::pair{6, kJournalFeed}}) {
      table.Append();
      table.FieldByName(QStringLiteral("Number")).SetAsInteger(number);
      table.FieldByName(QStringLiteral("Code")).SetAsInteger(code);
      SetKeyLook(table);
      table.Post();
    }
  }
  tEcrPrgTecMA1535::UnpackBlock(table, block);
}

// Sends the keyboard by way of a scratch table. The keys are copied there in the register's own
// numbering, without those it does not take and with an extra code where one is needed. The base
// then writes the file and gets the scratch rows through PackBlock.
void tEcrPrgTecMA1535skfc::WriteSendFile(QFile& file, bool rewrite) {
  TDatabase& db = EcrDatabase(GetAliasName());
  const QString stored = db.FindTable(kKeyScratch);
  // The scratch table is closed but not deleted at the end of a send, so one from an earlier run
  // may still be there and has to go before it is created anew.
  if (!stored.isEmpty()) db.DeleteTable(stored);
  TTableDef def;
  def.name = kKeyScratch;
  def.AddField(kKeyNumber, TFieldType::Long);
  def.AddField(kKeyCode, TFieldType::Long);
  def.AddIndex(QStringLiteral(""), {kKeyNumber}, true);
  CreateTable(db, def);
  TTable scratch(db, kKeyScratch);
  scratch.Open();
  {
    TTable& keys = OpenTable();
    int k = 1;
    // Numbers the codes without gaps in the order they are added. This undoes the shift of two
    // made on receive: with both feed keys skipped, the PC's key 7 is number 5 again.
    const auto add = [&](int64_t code) {
      scratch.Append();
      scratch.FieldByName(kKeyNumber).SetAsInteger(k++);
      scratch.FieldByName(kKeyCode).SetAsInteger(code);
      scratch.Post();
    };
    TTransaction transaction(db);
    // The register's key number comes from this walk and not from the Number field, so the rows
    // have to come in key order.
    for (keys.First(); !keys.Eof(); keys.Next()) {
      const int64_t code = keys.FieldByName(QStringLiteral("Code")).AsLargeInt();
      const int64_t type = keys.FieldByName(QStringLiteral("BtnType")).AsLargeInt();
      if (code == kReceiptFeed || code == kJournalFeed || type == -1) continue;
      // Refused here, where the message can name the key.
      try {
        // Two bytes hold four digits, so 9999 is the highest code. The scratch rows lack the key's
        // own number, so a refusal later on could not name it.
        CheckBcdValue(keys, QStringLiteral("Code"), code, 2, 1);
      } catch (const std::exception& e) {
        throw TecPackError(e);
      }
      // A key of type 1 takes two places, the dummy first. If the second of three keys is such a
      // key, the register gets the first code, the dummy, the second code and the third code as
      // numbers 1 to 4.
      if (type == 1) add(kDummy);
      add(code);
    }
    transaction.Commit();
  }
  // The base packs what PackBlock is given: the scratch table's rows.
  m_scratch = &scratch;
  // Clears m_scratch on every way out, an exception from the base included. Being declared after
  // scratch, it is destroyed before it, so the member does not outlive the table it points to.
  struct TDone {
    TTable*& scratch;
    ~TDone() { scratch = nullptr; }
  } done{m_scratch};
  tEcrPrgTecMA1535::WriteSendFile(file, rewrite);
  scratch.Close();
}

void tEcrPrgTecMA1535skfc::PackBlock(TEcrBlock& buffer, int32_t& blockNo, int32_t& blockLen, TTable& table) {
  // Swaps the table only while WriteSendFile is running; at other times m_scratch is null and the
  // caller's table is packed.
  tEcrPrgTecMA1535::PackBlock(buffer, blockNo, blockLen, m_scratch ? *m_scratch : table);
}

void tEcrPrgTecMA1535skfc::WriteRecord(TEcrBlock& block, TTable& table, int& pos, int) {
  BcdNumToBuf(block, pos, 2, false, table.FieldByName(kKeyCode).AsLargeInt());
}

// No numbering field is named in the description, because ProcessRecord below sets PLU Key itself
// from the block number.
const TMa1535TableDesc& tEcrPrgTecMA1535PLUPreset::TableDesc() {
  static const TMa1535TableDesc desc =
      Described(Ma1535Identity(QStringLiteral("PLU Preset"), '\'', 39, 7, kNone, kGridEditor),
                {TecLong("PLU Key"), TecNumber("PLU Code")}, {Bcd("PLU Code", 0, 7)}, nullptr);
  return desc;
}

void tEcrPrgTecMA1535PLUPreset::ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) {
  tEcrPrgTecMA1535::ProcessRecord(table, block, pos, index);
  // Keys count from 0 here while blocks count from 1, so block 1 fills PLU Key 0.
  table.FieldByName(QStringLiteral("PLU Key")).SetAsInteger(BlockNo() - 1);
}

// --- stock, groups, links, tares ---

const TMa1535TableDesc& tEcrPrgTecMa1535PLUStock::TableDesc() {
  // PLU Stock is left out of the record list because it carries a sign, which WriteRecord and
  // ProcessRecord below put in and take out by hand.
  static const TMa1535TableDesc desc =
      Described(Ma1535Identity(QStringLiteral("PLU Stock"), 'e', 0, 11, kSRM, kNameGrid, QString(),
                               QStringLiteral("TFrmEcrPrgTecMA1535PLUStockQr")),
                {TecNumber("PLU Code"), TecNumber("PLU Stock")}, {Bcd("PLU Code", 0, 7)}, nullptr);
  return desc;
}

void tEcrPrgTecMa1535PLUStock::WriteRecord(TEcrBlock& block, TTable& table, int& pos, int rowIndex) {
  tEcrPrgTecMA1535::WriteRecord(block, table, pos, rowIndex);
  const double thousandths = std::round(table.FieldByName(QStringLiteral("PLU Stock")).AsFloat() * kStockScale);
  // Seven digits after the sign nibble either way: a positive number whose
  // first nibble were 1 would read back as a negative one.
  constexpr int64_t kLow = -9999999;
  constexpr int64_t kHigh = 9999999;
  // The negated comparison also refuses a value that is not a number. What passes lies between
  // -9999.999 and 9999.999, so the cast below cannot overflow.
  if (!(thousandths >= kLow) || thousandths > kHigh)
    RefuseValue(table, QStringLiteral("PLU Stock"), thousandths > 0 ? kHigh : kLow, kStockScale, thousandths > 0);
  const auto value = static_cast<int64_t>(thousandths);
  if (value >= 0) {
    BcdNumToBuf(block, pos + kStockAt, kStockWidth, false, value);
  } else {
    BcdNumToBuf(block, pos + kStockAt, kStockWidth, false, -value);
    // The digits are written without a sign, then the free first nibble is set to 1. A stock of
    // 2.5 gives 00 00 25 00, one of -2.5 gives 10 00 25 00.
    block[static_cast<size_t>(pos + kStockAt)] |= 0x10;
  }
}

void tEcrPrgTecMa1535PLUStock::ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) {
  tEcrPrgTecMA1535::ProcessRecord(table, block, pos, index);
  TEcrBlock copy{};
  // The block is const, and the sign nibble has to be cleared before the digits are read, so the
  // four bytes are copied first.
  for (int i = 0; i < kStockWidth; ++i) copy[static_cast<size_t>(i)] = block[static_cast<size_t>(pos + kStockAt + i)];
  const bool negative = (copy[0] >> 4) == 1;
  // Left in place, the nibble would count as a digit: 10 00 25 00 would read as 10002500 instead
  // of 2500.
  if (negative) copy[0] &= 0x0F;
  const int64_t value = BcdNumFromBuf(copy, 0, kStockWidth, false);
  table.FieldByName(QStringLiteral("PLU Stock"))
      .SetAsFloat(static_cast<double>(negative ? -value : value) / kStockScale);
}

const TMa1535TableDesc& tEcrPrgTecMA1535PLUGrp::TableDesc() {
  static const TMa1535TableDesc desc =
      Described(Ma1535Identity(QStringLiteral("PLU Group Name"), ')', 41, 18, kSRM, kNameGrid, QString(),
                               QStringLiteral("TFrmEcrPrgTecMA1535PLUGrpQr")),
                {TecLong("PLU Group Num"), TecAlpha("PLU Group Name", 18)}, {Text("PLU Group Name", 0, 18)},
                "PLU Group Num");
  return desc;
}

const TMa1535TableDesc& tEcrPrgTecMA1535PLUCshrRpt::TableDesc() {
  // Seven BCD bytes are fourteen digits, more than a 32-bit integer can hold. This is why PLU
  // codes are TecNumber fields while the line number is a TecLong.
  static const TMa1535TableDesc desc =
      Described(Ma1535Identity(QStringLiteral("PLU Cashier Report Setting"), '5', 53, 7, kSRM, kNameGrid, QString(),
                               QStringLiteral("TFrmEcrPrgTecMA1535PLUCshrRptQr")),
                {TecLong("Line Number"), TecNumber("PLU Code")}, {Bcd("PLU Code", 0, 7)}, "Line Number");
  return desc;
}

const TMa1535TableDesc& tEcrPrgTecMA1535PLULink::TableDesc() {
  static const TMa1535TableDesc desc =
      Described(Ma1535Identity(QStringLiteral("PLU Link Table"), '%', 37, 7, kSRM, kNameGrid, QString(),
                               QStringLiteral("TFrmEcrPrgTecMA1535PLULinkQr")),
                {TecLong("PLU Table"), TecNumber("PLU Number")}, {Bcd("PLU Number", 0, 7)}, "PLU Table");
  return desc;
}

const TMa1535TableDesc& tEcrPrgTecMa1535TareTable::TableDesc() {
  // The weight is sent as a whole number in two bytes, so it ranges from 0 to 9999.
  static const TMa1535TableDesc desc =
      Described(Ma1535Identity(QStringLiteral("Tare Table Setting"), 'V', 86, 2, kSRM,
                               QStringLiteral("TFrmEcrPrgTec1535TareTable"), QStringLiteral("TFrmEcrPrgTec1535TareTable")),
                {TecLong("Tare Table No"), TecLong("Tare Wt")}, {Bcd("Tare Wt", 0, 2)}, "Tare Table No");
  return desc;
}

// --- messages ---

const TMa1535TableDesc& tEcrPrgTecMA1535StoreMsg::TableDesc() {
  static const TMa1535TableDesc desc =
      MessageTable("Store Message", 0x01, 1, 24, QStringLiteral("TFrmEcrPrgTecMA1535StoreMsgQr"));
  return desc;
}
const TMa1535TableDesc& tEcrPrgTecMA1535AdMsg::TableDesc() {
  static const TMa1535TableDesc desc =
      MessageTable("Advertisement Message", '1', 49, 24, QStringLiteral("TFrmEcrPrgTecMA1535AdMsgQr"));
  return desc;
}
const TMa1535TableDesc& tEcrPrgTecMA1535ReportMsg::TableDesc() {
  static const TMa1535TableDesc desc = MessageTable("Machine Message (Report Header Name)", '2', 50, 24,
                                                    QStringLiteral("TFrmEcrPrgTecMA1535StoreMsgQr"));
  return desc;
}
const TMa1535TableDesc& tEcrPrgTecMA1535DisplayMsg::TableDesc() {
  static const TMa1535TableDesc desc = MessageTable("Display Message (Upper-Row Message)", 0x17, 23, 10,
                                                    QStringLiteral("TFrmEcrPrgTecMA1535DisplayMsgQr"));
  return desc;
}
const TMa1535TableDesc& tEcrPrgTecMA1535EndorseMsg::TableDesc() {
  static const TMa1535TableDesc desc = MessageTable("Endorsement (or France Check Print) Message", '"', 34, 42,
                                                    QStringLiteral("TFrmEcrPrgTecMA1535EndorseMsgQr"));
  return desc;
}
const TMa1535TableDesc& tEcrPrgTecMA1535LineItemMsg::TableDesc() {
  static const TMa1535TableDesc desc = MessageTable("Print Message (Print Line Item Name)", 0x10, 16, 12, QString());
  return desc;
}

// --- tax tables ---

const TMa1535TableDesc& tEcrPrgTecMa1535TaxTable::TableDesc() {
  static const TMa1535TableDesc desc = [] {
    std::vector<TFieldDef> fields{TecLong("Tax No"), TecNumber("Tax Rate"), TecNumber("Limit Amt")};
    // One field for each break point, BP1 to BP99. ProcessRecord builds the same names from the
    // block number, so the two have to agree.
    fields = fields + TecNumberedFields(QStringLiteral("BP"), 99, TFieldType::Long);
    // Sent by no model: how the register takes one back is not known.
    return Described(Ma1535Identity(QStringLiteral("Tax Table"), 0x12, 18, 4, tEcrPrgCapSet{C::EcrPrgReceive}),
                     fields, {}, nullptr);
  }();
  return desc;
}

// Builds one row from a whole run of blocks. The first block of a run appends the row, the
// following ones add a value each, and the last one posts it. The row stays open between calls, so
// the blocks have to come in order.
void tEcrPrgTecMa1535TaxTable::UnpackBlock(TTable& table, const TEcrBlock& block) {
  const int32_t n = BlockNo();
  if (n < 1) return;
  // The place of the block within its tax table, from 1 to kBlocksPerTable. The block after a
  // table's last one gives 1 again and starts the next row.
  const int inTable = (n - 1) % kBlocksPerTable + 1;
  if (inTable == 1) {
    table.Append();
  } else if (table.State() != TDataSetState::Insert && table.State() != TDataSetState::Append) {
    return;
  }
  try {
    int pos = 0;
    ProcessRecord(table, block, pos, 0);
    if (inTable == kBlocksPerTable) table.Post();
  } catch (...) {
    // Drops the half-filled row, so that neither a later block nor a post can complete it with
    // values missing.
    table.Cancel();
    throw;
  }
}

void tEcrPrgTecMa1535TaxTable::ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t) {
  const int32_t n = BlockNo();
  const int inTable = (n - 1) % kBlocksPerTable + 1;
  if (inTable == 1) {
    // Whole runs before this block give the table's number: blocks 1 to kBlocksPerTable belong to
    // tax 1, the next run to tax 2.
    table.FieldByName(QStringLiteral("Tax No")).SetAsInteger((n - 1) / kBlocksPerTable + 1);
    // The rate is in the last two of the four bytes, as a fraction with four decimals: the digits
    // 0825 become 0.0825.
    table.FieldByName(QStringLiteral("Tax Rate")).SetAsFloat(static_cast<double>(BcdNumFromBuf(block, pos + 2, 2, false)) / 10000.0);
  } else if (inTable == 2) {
    // The limit uses all four bytes and is stored as the plain number, without a scale.
    table.FieldByName(QStringLiteral("Limit Amt")).SetAsFloat(static_cast<double>(BcdNumFromBuf(block, pos, 4, false)));
  } else {
    // Two blocks come before the break points, so the third block is BP1. The value is again in
    // the last two bytes.
    table.FieldByName(QStringLiteral("BP%1").arg(inTable - 2)).SetAsInteger(BcdNumFromBuf(block, pos + 2, 2, false));
  }
}
