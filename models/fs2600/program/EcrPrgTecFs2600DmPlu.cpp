// The Fs2600's PLU file, its key layout and the PLU codes behind its keys.

#include <QFile>
#include <QLocale>
#include <cmath>

#include "framework/EcrUnit.h"
#include "models/fs2600/program/EcrPrgTecFs2600Dm.h"
#include "models/fs2600/program/EcrPrgTecFs2600Fields.h"
#include "platform/Waits.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "tec/program/EcrPrgTecDmSale.h"

// Exchanges the PLU records, the key layout and the PLU codes behind the keys with the register,
// and replaces a PLU's first price by a sale price while a sale list is active. The PLU class
// leaves most of the record to the described fields and handles Price 1 itself, looking it up in
// the sale list table of the same model. The two key classes pack and unpack their own blocks,
// because the register's order of keys differs from the order of the PC's rows. They keep their
// place between calls in members and the table cursor, so blocks must be handled in sequence from
// the first one.
TW_DEFINE_CLASS(tEcrPrgTecFs2600PLU, tEcrPrgTecFs2600)
TW_DEFINE_CLASS(tEcrPrgTecFs2600Sfkc, tEcrPrgTecFs2600)
TW_DEFINE_CLASS(tEcrPrgTecFs2600PLUKey, tEcrPrgTecFs2600)

using namespace Fs2600Fields;

namespace {

const QString kPrice1 = QStringLiteral("Price 1");
const QString kDtModified = QStringLiteral("DtModified");
const QString kNumber = QStringLiteral("Number");
const QString kCode = QStringLiteral("Code");
const QString kTitle = QStringLiteral("Title");

// Directly behind Link Dept at byte 23 and in front of Price 2 at byte 27.
constexpr int kPrice1At = 24;

// Three BCD bytes in cents, so 9999.99 is the highest price. Kept out of the described record so
// that the base class doesn't write it; WriteRecord, ProcessRecord and TypedFields each add it
// back.
const TTecRecordField kPrice1Field{"Price 1", kPrice1At, 3, TTecCodec::Bcd, 100};

}  // namespace

// --- the PLU file ---

const TTecTableDesc& tEcrPrgTecFs2600PLU::TableDesc() {
  static const TTecTableDesc desc = [] {
    TTecTableDesc s = Fs2600Desc("PLU", "P7", 67, 3, 4, false);
    std::vector<TFieldDef> fields{TecLong("PLU Code"), TecAlpha("PLU Name", 16), TecLong("Link Dept")};
    // The blank at the end of a prefix is part of the column name: this gives "Price 1" but "Menu
    // Table1". The record below has to spell them the same way.
    fields = fields + TecNumberedFields("Price ", 5, TFieldType::Money) +
             TecNumberedFields("Menu Table", 5, TFieldType::Long);
    for (const char* flag : {"SI 1", "SI 2", "Mod Entry", "Stock", "Modifier", "Lock", "Scale Entry", "Manual Tare",
                             "Prt Canada", "Combo", "Code Shift"})
      fields.push_back(TecLogical(QLatin1StringView(flag)));
    fields = fields + TecNumberedFields("Preset ", 5, TFieldType::Logical) +
             TecNumberedFields("Status 1 Tax ", 4, TFieldType::Logical) +
             TecNumberedFields("Status 2 Tax ", 4, TFieldType::Logical);
    // The three timestamps are columns of the PC table only and have no place in the record.
    fields.insert(fields.end(), {TecLong("PLU Group"), TecLong("Set Menu"), TecLong("Tare"), TecLong("Unit Wght"),
                                 TecNumber("Stock Qty"), TecNumber("Min. Stock"),
                                 {"DtModified", TFieldType::Timestamp, 0, false},
                                 {"DtDeleted", TFieldType::Timestamp, 0, false},
                                 {"DtAdded", TFieldType::Timestamp, 0, false}});
    s.table = TecTableDef(fields);
    s.table.AddIndex(QStringLiteral("Name"), {QStringLiteral("PLU Name")});
    s.table.AddIndex(QStringLiteral("LinkDept"), {QStringLiteral("Link Dept"), QStringLiteral("PLU Code")});
    // "Price 1" is written apart: a sale price may stand in for it.
    s.record = {Bcd("PLU Code", 0, 7), Text("PLU Name", 7, 16), Bcd("Link Dept", 23)};
    // Price 2 starts at byte 27 and Price 5 at 36, so the prices end at byte 38.
    for (int n = 2; n <= 5; ++n) s.record.push_back(Bcd(TecFieldName(QStringLiteral("Price %1").arg(n)), 24 + 3 * (n - 1), 3, 100));
    // One byte each, from 39 for Menu Table1 to 43 for Menu Table5.
    for (int n = 1; n <= 5; ++n) s.record.push_back(Bcd(TecFieldName(QStringLiteral("Menu Table%1").arg(n)), 38 + n));
    // The bits are listed in pairs because they are not consecutive: bit 3 of byte 44 has no
    // column.
    const std::pair<const char*, int> status1[] = {{"Stock", 0}, {"SI 1", 1}, {"SI 2", 2}, {"Mod Entry", 4},
                                                   {"Modifier", 5}, {"Lock", 6}};
    for (const auto& [name, bit] : status1) s.record.push_back(Bit(name, 44, bit));
    const char* const status2[] = {"Scale Entry", "Manual Tare", "Prt Canada", "Combo", "Code Shift"};
    for (int b = 0; b < 5; ++b) s.record.push_back(Bit(status2[b], 45, b));
    for (int n = 1; n <= 5; ++n) s.record.push_back(Bit(TecFieldName(QStringLiteral("Preset %1").arg(n)), 46, n - 1));
    // Tax 1 to 4 occupy bits 0 to 3 in two neighbouring bytes, 47 for the first status and 48 for
    // the second.
    for (int n = 1; n <= 4; ++n) {
      s.record.push_back(Bit(TecFieldName(QStringLiteral("Status 1 Tax %1").arg(n)), 47, n - 1));
      s.record.push_back(Bit(TecFieldName(QStringLiteral("Status 2 Tax %1").arg(n)), 48, n - 1));
    }
    // The stock amounts use the signed codec, as a stock can fall below zero. They are kept in
    // hundredths, four bytes each, and the second ends the 67-byte record at byte 66.
    s.record.insert(s.record.end(), {Bcd("PLU Group", 49), Bcd("Set Menu", 51), Bcd("Tare", 57), Bcd("Unit Wght", 58),
                                     {"Stock Qty", 59, 4, TTecCodec::SignedBcd, 100},
                                     {"Min. Stock", 63, 4, TTecCodec::SignedBcd, 100}});
    s.mntForm = "TfrmEcrPrgTecFs2600PluGrd";
    s.dtlForm = "TfrmEcrPrgTecFs2600PLU";
    s.qrForm = "TFrmEcrPrgTecFs2600PLUQr";
    return s;
  }();
  return desc;
}

// Works on a copy, so Price 1 joins the list for the caller without entering the shared
// description.
std::vector<TTecRecordField> tEcrPrgTecFs2600PLU::TypedFields() const {
  std::vector<TTecRecordField> fields = Desc().record;
  fields.push_back(kPrice1Field);
  return fields;
}

// Gives the DtModified value for a PLU that was sent at its sale price.
QDateTime tEcrPrgTecFs2600PLU::SaleStamp(const QDateTime& now) {
  return SaleStampAfter(now);
}

// Looks the sale program up once and keeps it in m_salePrg. Null is returned when the owner is no
// tEcr or has no such program, and the search is then repeated on the next call.
TTable* tEcrPrgTecFs2600PLU::SaleTable() {
  if (!m_salePrg) {
    const auto* model = dynamic_cast<const tEcr*>(Owner());
    if (model) m_salePrg = model->FindPrgByClass(QStringLiteral("tEcrPrgTecFs2600PLUSale"));
    if (!m_salePrg) return nullptr;
  }
  return &m_salePrg->OpenTable();
}

void tEcrPrgTecFs2600PLU::WriteSendFile(QFile& file, bool rewrite) {
  // Finds and opens the sale table before the base class starts on the file. A null result needs
  // no handling here, since SalePriceCents treats it as no sale.
  SaleTable();
  tEcrPrgTecFs2600::WriteSendFile(file, rewrite);
}

// Walks the sale lists in table order and returns the price from the first active one that
// contains the PLU; a later list with a lower price is not considered. The result is empty when no
// list matches. The search moves the cursor of the sale table.
std::optional<int64_t> tEcrPrgTecFs2600PLU::SalePriceCents(int64_t pluCode) {
  TTable* table = SaleTable();
  if (!table) return std::nullopt;
  TTable& lists = *table;
  // Read once, so that the lists are all judged at the same moment.
  const QDateTime now = tEcrPrgTecPLUPrstPrc::Clock()();
  const QString code = QString::number(pluCode);
  for (lists.First(); !lists.Eof(); lists.Next()) {
    if (!tEcrPrgTecPLUSale::IsActive(lists, now)) continue;
    TField& items = lists.FieldByName(QStringLiteral("List Items"));
    // A null column gives no lines, and the signed size then ends the loop below at once.
    const QStringList lines = SaleItemLines(items.IsNull() ? QByteArray() : items.AsBytes());
    for (qsizetype i = 1; i <= lines.size() - 1; i += 4) {
      // Compared as text, so a code with leading zeros, such as 012, would not match PLU 12.
      if (lines.at(i) != code) continue;
      // A matching code without its price line stops the sending; going on would silently send the
      // regular price.
      if (i + 3 >= lines.size())
        throw EConvertError(QStringLiteral("List index out of bounds (%1)").arg(i + 3));
      // The editor writes the currency sign first.
      const QString text = lines.at(i + 3).mid(1);
      bool ok = false;
      // The C locale expects a point as decimal sign, whatever the PC's own settings are.
      const double price = QLocale::c().toDouble(text.trimmed(), &ok);
      if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
      // A currency value holds four decimals; the cents beyond are cut.
      const int64_t tenThousandths = std::llround(price * 10000);
      // Rounding to four decimals first keeps binary fractions from costing a cent: 0.29 becomes
      // 2900 and then 29, while 0.29 * 100 cut directly would give 28. A price of 1.239 becomes
      // 12390 and then 123.
      return tenThousandths / 100;
    }
  }
  return std::nullopt;
}

// The base call writes the described fields, which leave bytes 24 to 26 open, and one of the two
// branches then fills them. Both count from pos, so pos must still be the start of the record
// after the base call.
void tEcrPrgTecFs2600PLU::WriteRecord(TEcrBlock& block, TTable& table, int& pos, int rowIndex) {
  tEcrPrgTecTable::WriteRecord(block, table, pos, rowIndex);
  const std::optional<int64_t> sale = SalePriceCents(table.FieldByName(QStringLiteral("PLU Code")).AsLargeInt());
  if (sale) {
    // The sale price comes from text and not from a column of this table, so it is held against
    // the three BCD bytes here, before it is written.
    CheckBcdValue(table, kPrice1, *sale, 3, 100);
    BcdNumToBuf(block, pos + kPrice1At, 3, false, *sale);
    // Only the stamp is stored. Price 1 in the table keeps the regular price, which is sent again
    // once no list applies.
    table.Edit();
    table.FieldByName(kDtModified).SetAsDateTime(SaleStamp(tEcrPrgTecPLUPrstPrc::Clock()()));
    table.Post();
  } else {
    WriteField(block, pos, kPrice1Field, table);
  }
}

// Completes the row that the base call has begun to fill. It does not post, so the row is left for
// the caller to store.
void tEcrPrgTecFs2600PLU::ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) {
  tEcrPrgTecTable::ProcessRecord(table, block, pos, index);
  ReadField(block, pos, kPrice1Field, table);
  const QDateTime now = tEcrPrgTecPLUPrstPrc::Clock()();
  table.FieldByName(kDtModified).SetAsDateTime(now);
  table.FieldByName(QStringLiteral("DtAdded")).SetAsDateTime(now);
  // Day zero of the TDateTime scale, which gives the column a fixed date instead of null.
  table.FieldByName(QStringLiteral("DtDeleted")).SetAsDateTime(QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
}

// --- the key layout ---

const TTecTableDesc& tEcrPrgTecFs2600Sfkc::TableDesc() {
  static const TTecTableDesc desc = [] {
    // A record is the single byte of the key's code. No record fields are described because
    // WriteRecord and UnpackBlock handle that byte directly; the titles, fonts, colors and
    // pictures stay on the PC.
    TTecTableDesc s = Fs2600Desc("SFKC", "PA", 1, 214, 229, false);
    s.table = TecTableDef({TecLong("Number"), TecLong("Code"), TecLong("BtnType"), TecAlpha("Title", 50),
                           TecLong("Color"), TecAlpha("FontName", 50), TecLong("FontColor"), TecLong("FontSize"),
                           TecLogical("FontBold"), TecLogical("FontItalic"), TecLogical("FontUnderline"),
                           TecLogical("FontStrikeOut"), {"Picture", TFieldType::Binary, 0, false}});
    s.mntForm = "TfrmEcrPrgTecFs2600Keyboard";
    return s;
  }();
  return desc;
}

void tEcrPrgTecFs2600Sfkc::WriteRecord(TEcrBlock& block, TTable& table, int& pos, int) {
  const qint64 code = table.FieldByName(kCode).AsLargeInt();
  // Without this check the cast would keep only the low byte, and code 256 would go out as 0.
  if (code < 0 || code > 255)
    throw EConvertError(QStringLiteral("The key code %1 of key %2 is outside 0 to 255.")
                            .arg(code)
                            .arg(table.FieldByName(kNumber).AsInteger()));
  block[static_cast<size_t>(pos)] = static_cast<uint8_t>(code);
}

// Sends the first kPositions rows, the first level's, in two blocks. A blockLen of 0 tells the
// caller that nothing is left. Between the calls the table cursor marks the next key, so nobody
// may move it.
void tEcrPrgTecFs2600Sfkc::PackBlock(TEcrBlock& buffer, int32_t& blockNo, int32_t& blockLen, TTable& table) {
  if (blockNo == 0) table.First();
  if (table.Eof() || blockNo >= 2) {
    blockLen = 0;
    return;
  }
  try {
    blockLen = GetRecOffset();
    TecSending = true;
    // The first block takes one record less than the maximum and the second takes the remainder,
    // which together is exactly kPositions.
    const int room = blockNo == 0 ? GetMaxRecsInBlk() - 1 : kPositions - (GetMaxRecsInBlk() - 1);
    int written = 0;
    while (!table.Eof() && written < room) {
      int pos = blockLen + written;
      WriteRecord(buffer, table, pos, written);
      ++written;
      table.Next();
    }
    ++blockNo;
    blockLen += written;
  } catch (const std::exception& e) {
    // Leaves no length behind for a half-filled block.
    blockLen = 0;
    throw TecPackError(e);
  }
}

// The register sends one set of codes, and each is stored at the same position on all levels. Rows
// are only edited, never added, so the default rows must exist beforehand.
void tEcrPrgTecFs2600Sfkc::UnpackBlock(TTable& table, const TEcrBlock& block) {
  if (BlockNo() < GetFirstDataBlk() || BlockNo() > GetLastDataBlk()) return;
  TecSending = false;
  // The position runs on from block to block and starts over with block 1.
  if (BlockNo() == 1) m_position = 1;
  int first = 0;
  const int count = ReceivedRecords(first);
  for (int i = 0; i < count; ++i, ++m_position) {
    // A position past the last would land on the next level's keys.
    if (m_position > kPositions) continue;
    const int code = block[static_cast<size_t>(first + i)];
    for (int level = 0; level < kLevels; ++level) {
      // The row number is the level's offset plus the position: position 5 on the second level is
      // row kPositions + 5.
      if (!table.FindKey({level * kPositions + m_position})) continue;
      TField& field = table.FieldByName(kCode);
      // An unchanged code is passed over, which also preserves the title the user gave that key.
      if (!field.IsNull() && field.AsLargeInt() == code) continue;
      table.Edit();
      field.SetAsInteger(code);
      // The legend of the old function no longer fits; 255 keeps it.
      if (code != 255) table.FieldByName(kTitle).SetAsString(QString());
      table.Post();
    }
  }
}

void tEcrPrgTecFs2600Sfkc::FillDefaults(TTable& table) {
  struct TLegend {
    int position;
    const char* text;
  };
  static const TLegend kPad[] = {{145, "7"}, {146, "4"}, {147, "1"}, {148, "0"}, {160, "8"},
                                 {161, "5"}, {162, "2"}, {175, "9"}, {176, "6"}, {177, "3"}};
  // One transaction spans the whole layout and is committed after the last row, instead of once
  // per row.
  TTransaction transaction(*table.Database());
  for (int n = 1; n <= kLevels * kPositions; ++n) {
    table.Append();
    table.FieldByName(kNumber).SetAsInteger(n);
    table.FieldByName(kCode).SetAsInteger(0);
    table.FieldByName(QStringLiteral("Color")).SetAsInteger(16777215);
    table.FieldByName(QStringLiteral("FontSize")).SetAsInteger(8);
    table.FieldByName(QStringLiteral("FontName")).SetAsString(QStringLiteral("Arial"));
    // The remainder repeats the digit titles on each level: row kPositions + 145 gives 145 again
    // and is titled 7.
    for (const TLegend& legend : kPad)
      if (n % kPositions == legend.position) table.FieldByName(kTitle).SetAsString(QLatin1StringView(legend.text));
    table.Post();
  }
  transaction.Commit();
  table.First();
}

void tEcrPrgTecFs2600Sfkc::ReadRcvdFile(QFile& file) {
  // Replays into the existing rows, since UnpackBlock edits them and the PC-only looks would be
  // lost in a new table.
  ReplayRcvdFile(file, tEcrRcvdMode::InPlace);
}

// --- the PLU codes behind the keys ---

const TTecTableDesc& tEcrPrgTecFs2600PLUKey::TableDesc() {
  static const TTecTableDesc desc = [] {
    TTecTableDesc s = Fs2600Desc("PLU Key/Display Key", "PH", 7, 31, 33, false);
    s.table = TecTableDef(std::vector<TFieldDef>{TecLong("Number")} +
                          TecNumberedFields("PLU/Display", kColumns, TFieldType::Long));
    // More rows than the register has keys: only the first kKeys are exchanged.
    s.defaultRows = kKeys * kColumns;
    s.mntForm = kGridEditor;
    s.dtlForm = "TfrmEcrPrgTecFs2600PLUKey";
    s.qrForm = "TFrmEcrPrgTecFs2600PLUKeyQr";
    return s;
  }();
  return desc;
}

// Sends the codes column by column, the first kKeys rows of PLU/Display1, then those of
// PLU/Display2 and so on. The column, the row and the table cursor carry over from one block to
// the next, and a column may end in the middle of a block.
void tEcrPrgTecFs2600PLUKey::PackBlock(TEcrBlock& buffer, int32_t& blockNo, int32_t& blockLen, TTable& table) {
  if (blockNo == 0) {
    table.First();
    m_column = 1;
    m_row = 1;
  }
  // Every column ends at the register's last key position: the rows after
  // it are the PC's alone.
  if (table.Eof() || m_column > kColumns) {
    blockLen = 0;
    return;
  }
  try {
    blockLen = GetRecOffset();
    TecSending = true;
    // The first block holds two codes fewer than the following ones.
    const int room = blockNo == 0 ? GetMaxRecsInBlk() - 1 : GetMaxRecsInBlk() + 1;
    int written = 0;
    while (!table.Eof() && m_column <= kColumns && written < room) {
      TField& field = table.FieldByName(QStringLiteral("PLU/Display%1").arg(m_column));
      const int64_t code = field.AsLargeInt();
      // Seven BCD bytes have room for 14 digits.
      CheckBcdValue(table, field.FieldName(), code, 7, 1);
      BcdNumToBuf(buffer, blockLen + written * 7, 7, false, code);
      ++written;
      // The cursor returns to the top together with m_row, which keeps the two in step. The table
      // must have at least kKeys rows, because reaching its end earlier would stop the sending
      // within that column.
      if (++m_row > kKeys) {
        ++m_column;
        m_row = 1;
        table.First();
      } else {
        table.Next();
      }
    }
    ++blockNo;
    blockLen += written * 7;
  } catch (const std::exception& e) {
    blockLen = 0;
    throw TecPackError(e);
  }
}

// Reverses PackBlock: the first column's codes append the rows, and the later columns find those
// rows again by number and fill them in. The first column must therefore be complete before the
// second begins, which holds as long as the blocks come in order.
void tEcrPrgTecFs2600PLUKey::UnpackBlock(TTable& table, const TEcrBlock& block) {
  if (BlockNo() < GetFirstDataBlk() || BlockNo() > GetLastDataBlk()) return;
  TecSending = false;
  if (BlockNo() == 1) {
    m_column = 1;
    m_row = 1;
  }
  int first = 0;
  const int count = ReceivedRecords(first);
  for (int i = 0; i < count; ++i) {
    // Lets waiting events run between rows, as each code is posted separately.
    ProcessMessages();
    // Codes beyond the last column are ignored.
    if (m_column > kColumns) break;
    const int64_t code = BcdNumFromBuf(block, first + 7 * i, 7, false);
    bool found = true;
    if (m_column == 1) {
      table.Append();
      // The first block brings 32 codes and the later ones 33: block 1 gives rows 1 to 32, block 2
      // starts at 33 and block 3 at 66.
      table.FieldByName(kNumber).SetAsInteger(BlockNo() == 1 ? i + 1 : 33 * (BlockNo() - 1) + i);
    } else if ((found = table.FindKey({m_row}))) {
      table.Edit();
    }
    if (found) {
      table.FieldByName(QStringLiteral("PLU/Display%1").arg(m_column)).SetAsInteger(code);
      table.Post();
    }
    // Counted even when the row was not found, so that the codes after it still land on their own
    // keys.
    if (++m_row > kKeys) {
      ++m_column;
      m_row = 1;
    }
  }
}
