/*
 * Does the shared work of sending, receiving and filling PLU, change-list, keyboard and preset-key
 * tables, to which the class templates forward. A PLU send goes through WritePluSendFile, which
 * loads the sale prices that WritePluRecord then looks up row by row. A change list is built by
 * BuildPluChangeList, goes out one row a file through PackChange as option 6 directs, and gets its
 * build time stored by MarkChangesSent once that option is down to 0. Keyboard and preset-key
 * receives share the running m_position, which block 1 resets, so their blocks must come in order.
 */
#include "models/tec1450_1650/program/EcrPrgTec1450Dm.h"

#include <algorithm>
#include <cmath>

#include "framework/EcrUnit.h"
#include "platform/Waits.h"
#include "platform/db/Database.h"
#include "platform/db/DbValue.h"
#include "platform/db/Table.h"
#include "tec/program/EcrPrgTecDmSale.h"

TW_DEFINE_ABSTRACT_CLASS(tEcrPrgTec1450, tEcrPrgTecTable)

namespace {

const QString kPluCode = QStringLiteral("PLU Code");
const QString kPresetPrice = QStringLiteral("Preset Price");
const QString kDtModified = QStringLiteral("DtModified");
const QString kNumber = QStringLiteral("Number");
const QString kCode = QStringLiteral("Code");

// The price lies 24 bytes into the PLU record. Its three BCD bytes hold two digits each, so 999999
// cents is the largest price that fits.
constexpr int kPriceOffset = 24;
constexpr int kPriceWidth = 3;
constexpr int kWhite = 16777215;

// Where the key positions of a key sheet lie and the shape of their keys:
// positions First to Last take the cells from Cell on.
struct TKeyRun {
  int first, last, cell;
  TTecKeyShape shape;
};
// The runs cover positions 1 to 255 without gap or overlap, and together they use each cell from 1
// to 255 exactly once. An edit must keep both true: position 100, a dual vertical key, starts at
// cell 100, while cell 101 belongs to position 146, which has the shape kKeyNone.
constexpr TKeyRun kKeyRuns[] = {
    {1, 99, 1, kKeySingle},         {100, 100, 100, kKeyDualVertical}, {101, 102, 102, kKeySingle},
    {103, 103, 104, kKeyDualVertical}, {104, 105, 106, kKeySingle},    {106, 111, 109, kKeySingle},
    {112, 112, 108, kKeyDualHorizontal}, {113, 126, 116, kKeySingle},  {127, 127, 130, kKeyDualVertical},
    {128, 128, 132, kKeyDualVertical}, {129, 138, 134, kKeySingle},    {139, 141, 148, kKeySingle},
    {142, 145, 144, kKeyDualHorizontal}, {146, 146, 101, kKeyNone},     {147, 147, 105, kKeyNone},
    {148, 148, 115, kKeyNone},         {149, 149, 131, kKeyNone},      {150, 150, 133, kKeyNone},
    {151, 154, 151, kKeyNone},         {155, 255, 155, kKeySingle},
};

const TKeyRun* KeyRun(int position) {
  for (const TKeyRun& run : kKeyRuns)
    if (position >= run.first && position <= run.last) return &run;
  // Positions below 1 or above 255 lie in no run, so callers must test for null.
  return nullptr;
}

// A stamp in whole milliseconds of the stored date-time form; 0 for none.
int64_t StampMs(double dateTime) {
  // A day has 86400000 ms, so 1.5 becomes 129600000. Whole numbers let two stamps of the same
  // moment compare equal despite tiny differences in their fractions.
  return std::llround(dateTime * 86400000.0);
}

}  // namespace

int Tec1450KeyCell(int position) {
  const TKeyRun* run = KeyRun(position);
  // Position 105 lies in the run 104 to 105 that starts at cell 106, so its cell is 106 + 105 -
  // 104 = 107. The 0 for an unknown position is no cell of the sheet.
  return run ? run->cell + position - run->first : 0;
}

TTecKeyShape Tec1450KeyShape(int position) {
  const TKeyRun* run = KeyRun(position);
  return run ? run->shape : kKeyNone;
}

std::optional<TTecKeyShape> Tec1450ReceivedKeyShape(int position) {
  // The register's larger keys and the cells they cover stay as they are.
  const TTecKeyShape shape = Tec1450KeyShape(position);
  // Tec1450KeyShape also answers kKeyNone for a position outside the table, so the run is looked
  // up again to tell that case from a covered cell.
  if (!KeyRun(position) || shape == kKeySingle) return std::nullopt;
  return shape;
}

tEcrPrgTec1450::tEcrPrgTec1450(TBare) : tEcrPrgTecTable(TBare{}) {}

// Defined here, where TActiveSalePrices is a complete type; the header only declares it, and the
// unique_ptr member cannot be destroyed from that.
tEcrPrgTec1450::~tEcrPrgTec1450() = default;

QDateTime tEcrPrgTec1450::Now() {
  return tEcrPrgTecPLUPrstPrc::Clock()();
}

// --- PLU tables ---

std::optional<int64_t> tEcrPrgTec1450::SalePrice(const QString& pluCode) {
  // During a send the prices already loaded give the answer. At other times the lists are read for
  // this one PLU, which needs an owner that is a tEcr; with another owner there is no sale price.
  if (m_prices) return m_prices->Find(pluCode);
  const auto* model = dynamic_cast<const tEcr*>(Owner());
  if (!model) return std::nullopt;
  return ActiveSalePriceCents(*model, pluCode, TCentsRule::Truncate);
}

void tEcrPrgTec1450::WritePluSendFile(QFile& file, bool rewrite) {
  if (const auto* model = dynamic_cast<const tEcr*>(Owner()))
    m_prices = std::make_unique<TActiveSalePrices>(*model, TCentsRule::Truncate);
  // Releases the prices when the send ends, also by an exception, so a later send or lookup does
  // not work with old ones.
  struct TDrop {
    std::unique_ptr<TActiveSalePrices>& prices;
    ~TDrop() { prices.reset(); }
  } drop{m_prices};
  // Named with its class on purpose: a virtual call would come back here through the PLU table's
  // WriteSendFile and never end.
  tEcrPrgTec::WriteSendFile(file, rewrite);
}

void tEcrPrgTec1450::WritePluRecord(TEcrBlock& block, TTable& table, int pos, bool sale) {
  std::optional<int64_t> salePrice;
  if (sale && m_prices)
    salePrice = m_prices->Find(RecordField(table, "PLU Code"));
  else if (sale)
    salePrice = SalePrice(table.FieldByName(kPluCode).AsString());
  // The whole record is written first with the row's own values; a sale price then overwrites just
  // the price bytes. The other order would lose the sale price.
  tEcrPrgTecTable::WriteRecord(block, table, pos, -1);
  // Without a sale price the row is neither changed nor stamped.
  if (!salePrice) return;
  CheckBcdValue(table, QStringLiteral("Sale Price"), *salePrice, kPriceWidth, 100);
  BcdNumToBuf(block, pos + kPriceOffset, kPriceWidth, false, *salePrice);
  // The PLU counts as changed a little past this send, so the next change
  // list takes it again, at its own price once its list has ended.
  table.Edit();
  table.FieldByName(kDtModified).SetAsDateTime(SaleStampAfter(Now()));
  table.Post();
}

void tEcrPrgTec1450::ReadPluRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) {
  tEcrPrgTecTable::ProcessRecord(table, block, pos, index);
  // One reading of the clock a receive (every block of it is in the work
  // file when the first is read); the stamps are made in their stored forms
  // once a block.
  static const QDateTime kNotDeleted(QDate(1899, 12, 30), QTime(0, 0));
  // The order must match m_receivedStamps: entry 2 is "DtDeleted", the one that gets kNotDeleted
  // instead of the receive time.
  const char* const names[] = {"DtModified", "DtAdded", "DtDeleted"};
  if (BlockNo() <= GetFirstDataBlk() && index == 0) m_receivedAt = QDateTime();
  if (!m_receivedAt.isValid()) m_receivedAt = QDateTime::currentDateTime();
  // Record 0 of a block makes the stored forms and the block's later records reuse them. The
  // second test covers a start at another record, when none have been made yet.
  const bool fresh = index == 0 || !m_receivedStamps[0].isValid();
  for (size_t i = 0; i < m_receivedStamps.size(); ++i) {
    TField& field = RecordField(table, names[i]);
    if (fresh)
      m_receivedStamps[i] =
          DbValue::ToStorage(field.DataType(), i == 2 ? kNotDeleted : m_receivedAt, field.FieldName(), table.StoredName());
    table.SetStoredValue(field.Index(), m_receivedStamps[i]);
  }
}

// --- change lists ---

void tEcrPrgTec1450::PackChange(TEcrBlock& buffer, int32_t& blockNo, int32_t& blockLen, TTable& table) {
  // Block numbers before the data are only counted on; blockLen stays as it came.
  if (blockNo < GetFirstDataBlk() - 1) {
    ++blockNo;
    return;
  }
  const int32_t left = GetIntOpt(6);
  // A file carries one record, so any block after it is empty, as is the whole file when no rows
  // are left to go. A blockLen of 0 reports that.
  if (blockNo > 0 || left <= 0) {
    blockLen = 0;
    return;
  }
  table.First();
  const int count = table.RecordCount();
  if (count == 0) {
    blockLen = 0;
    return;
  }
  // With 10 rows and 3 left to go, the row is 10 - 3 = 7 past the first, the eighth. If as many or
  // more are left than there are rows, the first one goes out.
  if (left < count) table.MoveTo(count - left);
  try {
    blockLen = GetRecOffset();
    TecSending = true;
    // A copy, so blockLen still marks the start of the record and grows by exactly one record
    // size, whatever WriteRecord does to the position.
    int pos = blockLen;
    WriteRecord(buffer, table, pos, -1);
    blockNo = 1;
    blockLen += GetPrgRecSize();
  } catch (const std::exception& e) {
    blockLen = 0;
    throw TecPackError(e);
  }
}

void tEcrPrgTec1450::BuildPluChangeList(const QString& pluClass) {
  // Read before any row: a PLU changed while the list is being built then has a stamp no older
  // than the list, and the next build takes it again.
  const QDateTime started = Now();
  const auto* model = dynamic_cast<const tEcr*>(Owner());
  if (!m_plu && model) m_plu = model->FindPrgByClass(pluClass);
  if (!m_plu)
    throw EEcrPrgChangeListError(
        QStringLiteral("\"%1\" cannot be sent: the register model has no PLU program to take the changes from.")
            .arg(PrgName()));
  TTable& own = OpenTable();
  own.Close();
  TDatabase& db = Database();
  TTable& plus = m_plu->OpenTable();
  // Closes the PLU table on every way out. It is declared before the transaction, so the
  // transaction ends first and the table closes after it.
  struct TCloseTables {
    TTable& plus;
    ~TCloseTables() { plus.Close(); }
  } closeTables{plus};
  const TActiveSalePrices prices(*model, TCentsRule::Truncate);
  // Both programs' sends count: a PLU sent with the whole table since it
  // changed is not sent again.
  const int64_t changeSent = StampMs(LastSnt());
  const int64_t pluSent = StampMs(m_plu->LastSnt());
  // A row as the register last sent it is in step with the register: only
  // what was changed after the PLU file's last receive counts.
  const int64_t pluReceived = m_plu->LastSvd() > 0 ? StampMs(m_plu->LastSvd()) : -1;
  const QDateTime saleStamp = SaleStampAfter(started);
  std::vector<QString> copied;
  for (int i = 0; i < plus.FieldCount(); ++i) {
    const QString name = plus.Fields(i).FieldName();
    // The "Dt" fields are left out, so the PLU's own stamps are not carried into the list.
    if (!name.startsWith(QLatin1StringView("Dt"), Qt::CaseInsensitive)) copied.push_back(name);
  }
  // The list and the sale stamps are stored together or not at all.
  TTransaction transaction(db);
  db.EmptyTable(PrgTableName());
  own.Open();
  for (plus.First(); !plus.Eof(); plus.Next()) {
    const std::optional<int64_t> salePrice = prices.Find(plus.FieldByName(kPluCode).AsString());
    if (!salePrice) {
      TField& modified = plus.FieldByName(kDtModified);
      const int64_t stamp = modified.IsNull() ? 0 : StampMs(EcrClock::FromQt(modified.AsDateTime()));
      // A stamp equal to a send time goes out again, while one equal to the receive time does not.
      // With both sends at 1000 and the receive at 2000, 2000 is skipped and 2001 is taken. PLUs
      // with an active sale price never reach this test.
      if (stamp < changeSent || stamp < pluSent || stamp <= pluReceived) continue;
    }
    own.Append();
    // Fields that the change table lacks are passed over, so the two tables need not match.
    for (const QString& name : copied)
      if (TField* to = own.FindField(name)) to->SetValue(plus.FieldByName(name).Value());
    // Replaces the preset price just copied, turning cents into the field's unit: 199 becomes
    // 1.99. The change table's WriteRecord then sends it as the row's own price.
    if (salePrice) own.FieldByName(kPresetPrice).SetAsFloat(static_cast<double>(*salePrice) / 100.0);
    own.Post();
    if (salePrice) {
      plus.Edit();
      plus.FieldByName(kDtModified).SetAsDateTime(saleStamp);
      plus.Post();
    }
  }
  own.Close();
  transaction.Commit();
  if (tEcrPrg* sale = model->FindPrgByClass(QStringLiteral("tEcrPrgTecPLUSale")))
    if (sale->Table()) sale->Table()->Close();
  // Set only after the commit, so a build that fails leaves the earlier time in place.
  m_builtAt = EcrClock::FromQt(started);
  OpenTable();
}

void tEcrPrgTec1450::MarkChangesSent() {
  // Rows still to go: the list has not gone out in full.
  if (GetIntOpt(6) > 0) return;
  // The build time is stored, not the time of sending, so changes made between the two are still
  // found. It is used once; without one the current time serves.
  SetLastSnt(m_builtAt > 0 ? m_builtAt : EcrClock::Now());
  m_builtAt = 0;
}

// --- keyboards and preset keys ---

void tEcrPrgTec1450::PackKeyboard(TEcrBlock& buffer, int32_t& blockNo, int32_t& blockLen, TTable& table) {
  if (blockNo < GetFirstDataBlk() - 1) {
    ++blockNo;
    return;
  }
  if (blockNo == 0) {
    table.SetIndexName(QString());
    // Only the first block rewinds. The second goes on from the row where the first stopped, so
    // the table must not be moved between them.
    table.First();
  }
  // Two blocks carry all 213 + 42 = 255 positions of the first level; rows beyond that are not
  // sent.
  if (table.Eof() || blockNo >= 2) {
    blockLen = 0;
    return;
  }
  try {
    blockLen = GetRecOffset();
    TecSending = true;
    const int limit = blockNo == 0 ? kTec1450KeyCodesFirstBlock : kTec1450KeyCodesSecondBlock;
    const int before = blockNo == 0 ? 0 : kTec1450KeyCodesFirstBlock;
    int n = 0;
    do {
      // In the second block before is 213, so its first code must come from the row numbered 213 +
      // 0 + 1 = 214.
      const int position = before + n + 1;
      // Every code goes to the position after the one before: a missing row
      // would move every later key.
      if (table.FieldByName(kNumber).AsInteger() != position)
        throw EConvertError(QStringLiteral("The keyboard has no row for key position %1.").arg(position));
      const int code = table.FieldByName(kCode).AsInteger();
      if (code < 0 || code > 255)
        throw EConvertError(
            QStringLiteral("The key code %1 of key position %2 is outside 0 to 255.").arg(code).arg(position));
      buffer[static_cast<size_t>(blockLen + n)] = static_cast<uint8_t>(code);
      ++n;
      table.Next();
    } while (!table.Eof() && n < limit);
    ++blockNo;
    blockLen += n;
  } catch (const std::exception& e) {
    blockLen = 0;
    throw TecPackError(e);
  }
}

int32_t tEcrPrgTec1450::KeyboardCodesSent() {
  int32_t rows = 0;
  if (Table()) {
    // Named with its class because the keyboard's own GetRecCount calls this method. A table found
    // closed is instead opened for the count and closed again.
    rows = tEcrPrgTec::GetRecCount();
  } else {
    TTable& table = OpenTable();
    rows = table.RecordCount();
    table.Close();
  }
  // With several levels the table has more rows than a send carries, so 510 rows still count as
  // 255.
  return std::min(rows, kTec1450KeyPositions);
}

void tEcrPrgTec1450::UnpackKeyboard(TTable& table, const TEcrBlock& block, int levels) {
  const int32_t blockNo = BlockNo();
  // Stands before the range test, so the position restarts even when block 1 carries no data.
  if (blockNo == 1) m_position = 1;
  if (blockNo < GetFirstDataBlk() || blockNo > GetLastDataBlk()) return;
  TecSending = false;
  int first = 0;
  const int count = ReceivedRecords(first);
  table.SetIndexName(QString());
  // The position runs on across blocks and also past codes that find no row, so a gap in the table
  // does not shift later keys.
  for (int i = 0; i < count; ++i, ++m_position) {
    ProcessMessages();
    const int code = block[static_cast<size_t>(first + i)];
    const std::optional<TTecKeyShape> shape = Tec1450ReceivedKeyShape(m_position);
    for (int level = 0; level < levels; ++level) {
      // A position the table has no row for is left out.
      if (!table.Locate(kNumber, kTec1450KeyPositions * level + m_position)) continue;
      table.Edit();
      TField& stored = table.FieldByName(kCode);
      // The title is cleared only when the code differs, so receiving an unchanged keyboard keeps
      // the titles.
      if (stored.IsNull() || stored.AsInteger() != code) {
        stored.SetAsInteger(code);
        table.FieldByName(QStringLiteral("Title")).Clear();
      }
      if (shape) table.FieldByName(QStringLiteral("BtnType")).SetAsInteger(*shape);
      table.Post();
    }
  }
}

void tEcrPrgTec1450::UnpackPresetKeys(TTable& table, const TEcrBlock& block) {
  const int32_t blockNo = BlockNo();
  if (blockNo == 1) m_position = 1;
  if (blockNo < GetFirstDataBlk() || blockNo > GetLastDataBlk()) return;
  TecSending = false;
  int first = 0;
  const int count = ReceivedRecords(first);
  const int recSize = GetPrgRecSize();
  table.SetIndexName(QString());
  for (int i = 0; i < count; ++i, ++m_position) {
    ProcessMessages();
    // The key keeps its number and its looks; only the PLU it rings up changes.
    if (!table.Locate(kNumber, m_position)) continue;
    table.Edit();
    try {
      // Worked out afresh for each record, so neither a skipped row nor a position moved by
      // ProcessRecord affects the next one. With 7-byte records, record 2 starts 14 bytes after
      // the first.
      int pos = first + recSize * i;
      ProcessRecord(table, block, pos, static_cast<int16_t>(i));
      table.Post();
    } catch (...) {
      // Takes the row out of edit and drops its half-read values before the error goes on.
      table.Cancel();
      throw;
    }
  }
}

void FillTec1450Rows(TTable& table, int count, bool zeros, const std::function<void(TTable&, int)>& fill) {
  TTransaction transaction(*table.Database());
  for (int n = 1; n <= count; ++n) {
    table.Append();
    // The zeros go in before the number and fill, which would otherwise be overwritten.
    if (zeros)
      for (int i = 0; i < table.FieldCount(); ++i)
        table.Fields(i).SetValue(tEcrPrgTecTable::ZeroOf(table.Fields(i).DataType()));
    table.FieldByName(kNumber).SetAsInteger(n);
    fill(table, n);
    table.Post();
  }
  transaction.Commit();
  table.First();
}

namespace {

// Sets only these four fields; the others, such as "Title" and "FontColor", stay empty in a new
// row.
void KeyLooks(TTable& row) {
  row.FieldByName(kCode).SetAsInteger(0);
  row.FieldByName(QStringLiteral("Color")).SetAsInteger(kWhite);
  row.FieldByName(QStringLiteral("FontSize")).SetAsInteger(8);
  row.FieldByName(QStringLiteral("FontName")).SetAsString(QStringLiteral("Arial"));
}

}  // namespace

void tEcrPrgTec1450::FillKeyboard(TTable& table, int levels) {
  FillTec1450Rows(table, kTec1450KeyPositions * levels, false, [](TTable& row, int n) {
    // Row 359 gives level 358 / 255 = 1 and position 358 % 255 + 1 = 104. That position starts at
    // cell 106, so its "Key" is 255 + 106 = 361.
    const int level = (n - 1) / kTec1450KeyPositions;
    const int position = (n - 1) % kTec1450KeyPositions + 1;
    KeyLooks(row);
    row.FieldByName(QStringLiteral("Key")).SetAsInteger(kTec1450KeyPositions * level + Tec1450KeyCell(position));
    row.FieldByName(QStringLiteral("BtnType")).SetAsInteger(Tec1450KeyShape(position));
  });
}

void tEcrPrgTec1450::FillPresetKeys(TTable& table, int rows) {
  FillTec1450Rows(table, rows, false, [](TTable& row, int) { KeyLooks(row); });
}

// --- descriptions ---

TTecTableDesc Tec1450Desc(const QString& prgName, const QString& code, int recSize, int sendRecs, int rcvdRecs,
                          tEcrPrgCapSet caps) {
  TTecTableDesc s;
  s.prgName = prgName;
  s.tecPrgCode = code;
  s.recSize = recSize;
  s.sendRecs = sendRecs;
  s.rcvdRecs = rcvdRecs;
  s.caps = caps;
  return s;
}

namespace {

// The fields of a key after "Number" (and "Key") and "Code".
std::vector<TFieldDef> KeyLookFields() {
  return {TecLong("BtnType"),        TecAlpha("Title", 50),       TecLong("Color"),
          TecAlpha("FontName", 50),  TecLong("FontColor"),        TecLong("FontSize"),
          TecLogical("FontBold"),    TecLogical("FontItalic"),    TecLogical("FontUnderline"),
          TecLogical("FontStrikeOut"), {"Picture", TFieldType::Binary, 0, false}};
}

}  // namespace

TTecTableDesc Tec1450KeyboardDesc(const QString& form) {
  TTecTableDesc s = Tec1450Desc(QStringLiteral("Keyboard"), QStringLiteral("PA"), 1, 214, 229,
                                {tEcrPrgCaps::EcrPrgSend, tEcrPrgCaps::EcrPrgReceive, tEcrPrgCaps::EcrPrgMaint});
  s.table = TecTableDef(std::vector<TFieldDef>{TecLong("Number"), TecLong("Key"), TecLong("Code")} + KeyLookFields());
  s.table.AddIndex(QStringLiteral("Key"), {QStringLiteral("Key")}, false, true);
  s.mntForm = form;
  return s;
}

TTecTableDesc Tec1450PresetKeyDesc(const QString& form) {
  TTecTableDesc s = Tec1450Desc(QStringLiteral("PLU Preset Code"), QStringLiteral("PH"), 7, 31, 33, {});
  // A PLU code has up to 14 digits, more than a long integer holds.
  s.table = TecTableDef(std::vector<TFieldDef>{TecLong("Number"), TecNumber("Code")} + KeyLookFields());
  // Seven BCD bytes at two digits each hold the 14 digits of a code.
  s.record = {TTecRecordField{"Code", 0, 7, TTecCodec::Bcd}};
  s.mntForm = form;
  return s;
}

void AddTec1450PluIndexes(TTableDef& def, const QString& deptIndexName) {
  def.AddIndex(QStringLiteral("Name"), {QStringLiteral("PLU Name")}, false, true);
  // Orders the PLUs by department and, within one, by code.
  def.AddIndex(deptIndexName, {QStringLiteral("Link-Dept"), kPluCode}, false, true);
}
