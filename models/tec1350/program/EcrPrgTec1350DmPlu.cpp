// The 1350's PLU file, the preset keys' PLU codes, the price change list and
// the sale lists.

#include <QFile>

#include "framework/EcrUnit.h"
#include "models/tec1350/program/EcrPrgTec1350Dm.h"
#include "models/tec1350/program/EcrPrgTec1350Fields.h"
#include "platform/db/Table.h"

TW_DEFINE_CLASS(tEcrPrgTec1350PLU, tEcrPrgTec1350)
TW_DEFINE_CLASS(tEcrPrgTec1350PLUPreset, tEcrPrgTec1350)
TW_DEFINE_CLASS(tEcrPrgTec1350PLUPrice, tEcrPrgTec1350)
TW_DEFINE_CLASS(tEcrPrgTec1350PLUSale, tEcrPrgTecPLUSale)

using namespace Tec1350Fields;

namespace {

const QString kPluCode = QStringLiteral("Code");
const QString kPluPrice = QStringLiteral("Price");
const QString kDtModified = QStringLiteral("DtModified");

// Three BCD bytes hold six digits, so with the scale of 100 the highest price is 9,999.99. Bytes
// 16 to 18 fill the gap that the record description leaves between the flags in byte 15 and the
// quantity in byte 19.
const TTecRecordField kPriceField{"Price", 16, 3, TTecCodec::Bcd, 100};

}  // namespace

// --- the PLU file ---

const TTecTableDesc& tEcrPrgTec1350PLU::TableDesc() {
  static const TTecTableDesc desc = [] {
    TTecTableDesc s = Tec1350Desc("PLU", 'm', 20, 10, 11, false);
    s.table = TecTableDef({TecLong("Code"), TecLong("Link Dept"), TecAlpha("Name", 12), TecLogical("Split Price"),
                           TecLogical("Preset"), TecMoney("Price"), TecLong("Split Price Qn"),
                           {"DtModified", TFieldType::Timestamp, 0, false},
                           {"DtDeleted", TFieldType::Timestamp, 0, false},
                           {"DtAdded", TFieldType::Timestamp, 0, false}});
    // "Code" as the second column keeps the PLUs of one department in code order.
    s.table.AddIndex(QStringLiteral("LinkDept"), {QStringLiteral("Link Dept"), QStringLiteral("Code")});
    s.table.AddIndex(QStringLiteral("Name"), {QStringLiteral("Name")});
    // The price is written apart: a sale price may stand in for it.
    s.record = {Bcd("Code", 0, 2), Bcd("Link Dept", 2), Text("Name", 3, 12), Bit("Split Price", 15, 6),
                Bit("Preset", 15, 7), Bcd("Split Price Qn", 19)};
    s.defaultRows = 1;
    s.defaultValues = {{QStringLiteral("Code"), 1},
                       {QStringLiteral("Name"), QStringLiteral("PLU00001")},
                       {QStringLiteral("Link Dept"), 1},
                       {QStringLiteral("Preset"), true}};
    s.mntForm = "TfrmEcrPrgTec1350PluGrd";
    s.dtlForm = "TfrmEcrPrgTec1350PLU";
    s.qrForm = "TfrmEcrPrgTec1350PLUQr";
    return s;
  }();
  return desc;
}

// Works on a copy, because the description is a static shared by all objects of the class. The
// price is added here since the record leaves it out, and would otherwise be missing from the
// typed fields.
std::vector<TTecRecordField> tEcrPrgTec1350PLU::TypedFields() const {
  std::vector<TTecRecordField> fields = Desc().record;
  fields.push_back(kPriceField);
  return fields;
}

void tEcrPrgTec1350PLU::DefaultRow(TTable& table, int) {
  // The clock is read once, so the three stamps of a new row are equal.
  const QDateTime now = tEcrPrgTecPLUPrstPrc::Clock()();
  for (const char* stamp : {"DtModified", "DtDeleted", "DtAdded"})
    table.FieldByName(QLatin1StringView(stamp)).SetAsDateTime(now);
}

void tEcrPrgTec1350PLU::WriteSendFile(QFile& file, bool rewrite) {
  const auto* model = dynamic_cast<const tEcr*>(Owner());
  // Without a tEcr as owner the prices stay unset, and WriteRecord falls back to the PLU's own
  // price.
  if (model) m_salePrices.emplace(*model, TCentsRule::Round);
  // The destructor drops the prices even when writing the file throws, so a later WriteRecord
  // cannot pick up sale prices read for an earlier send.
  struct TForget {
    std::optional<TActiveSalePrices>& prices;
    ~TForget() { prices.reset(); }
  } forget{m_salePrices};
  tEcrPrgTec1350::WriteSendFile(file, rewrite);
}

void tEcrPrgTec1350PLU::WriteRecord(TEcrBlock& block, TTable& table, int& pos, int rowIndex) {
  // The base writes the described fields but not the price. Position must still be at the record's
  // start afterwards, since the price's offset of 16 counts from there.
  tEcrPrgTecTable::WriteRecord(block, table, pos, rowIndex);
  const auto* model = dynamic_cast<const tEcr*>(Owner());
  TField& code = table.FieldByName(kPluCode);
  std::optional<int64_t> sale;
  // While a send file is written, the lists read beforehand answer for every row. Outside of that,
  // the sale price is looked up for the single PLU.
  if (m_salePrices)
    sale = m_salePrices->Find(code);
  else if (model)
    sale = ActiveSalePriceCents(*model, code.AsString());
  if (!sale) {
    WriteField(block, pos, kPriceField, table);
    return;
  }
  // The sale price is already in cents: 5.99 arrives as 599 and is written without further
  // scaling. Its range is checked before the bytes are written and before the row is stamped.
  CheckBcdValue(table, kPluPrice, *sale, 3, 100);
  BcdNumToBuf(block, pos + kPriceField.offset, 3, false, *sale);
  // Sent at its sale price: it goes out again at its own once the list has ended.
  table.Edit();
  // The row is edited while the caller is still walking the table. Neither index declared in
  // TableDesc contains this field, so posting does not shift the row's place in them.
  table.FieldByName(kDtModified).SetAsDateTime(SaleStampAfter(tEcrPrgTecPLUPrstPrc::Clock()()));
  table.Post();
}

void tEcrPrgTec1350PLU::ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) {
  tEcrPrgTecTable::ProcessRecord(table, block, pos, index);
  ReadField(block, pos, kPriceField, table);
  const QDateTime now = tEcrPrgTecPLUPrstPrc::Clock()();
  table.FieldByName(kDtModified).SetAsDateTime(now);
  table.FieldByName(QStringLiteral("DtAdded")).SetAsDateTime(now);
  // Midnight of 1899-12-30 is day zero of the TDateTime count and here replaces any earlier
  // deletion time, so a PLU that arrives again no longer carries one.
  table.FieldByName(QStringLiteral("DtDeleted")).SetAsDateTime(QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
}

// --- the preset keys' PLU codes ---

const TTecTableDesc& tEcrPrgTec1350PLUPreset::TableDesc() {
  static const TTecTableDesc desc = [] {
    TTecTableDesc s = Tec1350Desc("PLU Preset Code", 0x1E, 2, 111, 116, false);
    // Empty capabilities keep the table from being offered by itself; the keyboard class names it
    // as the next program instead.
    s.caps = {};
    s.table = TecTableDef(std::vector<TFieldDef>{TecLong("Number"), TecLong("Code")} + KeyLookFields());
    s.record = {Bcd("Code", 0, 2)};
    s.defaultRows = kDefaultRows;
    s.defaultValues = KeyLookDefaults();
    s.mntForm = "TfrmEcrPrgTec1350Keyboard";
    return s;
  }();
  return desc;
}

void tEcrPrgTec1350PLUPreset::UnpackBlock(TTable& table, const TEcrBlock& block) {
  if (BlockNo() < GetFirstDataBlk() || BlockNo() > GetLastDataBlk()) return;
  // The codes come without row numbers, so the count restarts with block 1 and runs on through
  // later blocks. After a full first block of 116 codes, the next code belongs to row 117.
  if (BlockNo() == 1) m_row = 1;
  TecSending = false;
  int first = 0;
  const int count = ReceivedRecordsAt(kRcvdRecOffset, first);
  for (int i = 0; i < count; ++i, ++m_row)
    UpdateNumberedRow(table, m_row, [&](bool) { ReadField(block, first + i * GetPrgRecSize(), Desc().record.front(), table); });
}

// In-place replay is needed because a record brings just the code, and rows made afresh would lose
// the looks set for the keys.
void tEcrPrgTec1350PLUPreset::ReadRcvdFile(QFile& file) {
  ReplayRcvdFile(file, tEcrRcvdMode::InPlace);
}

// --- the price change list ---

const TTecTableDesc& tEcrPrgTec1350PLUPrice::TableDesc() {
  static const TTecTableDesc desc = [] {
    TTecTableDesc s = Tec1350Desc("PLU Price Change", 0x0A, 5, 45, 45, false);
    s.caps = {tEcrPrgCaps::EcrPrgSend, tEcrPrgCaps::EcrPrgNotSendAll};
    s.table = TecTableDef({TecLong("Code"), TecMoney("Price")});
    // Two bytes of code and three of price make up the 5-byte record, with the same scale of 100
    // as in the PLU file.
    s.record = {Bcd("Code", 0, 2), Bcd("Price", 2, 3, 100)};
    s.mntForm = "TfrmEcrPrgTec1350PLUPrice";
    return s;
  }();
  return desc;
}

void tEcrPrgTec1350PLUPrice::BuildChangeList() {
  const QDateTime started = tEcrPrgTecPLUPrstPrc::Clock()();
  // The time is taken before the PLUs are read and the same moment is passed to the build. A PLU
  // changed during the build is thus later than the stamp MarkSent will store.
  m_builtAt = EcrClock::FromQt(started);
  const auto* model = dynamic_cast<const tEcr*>(Owner());
  // The PLU file is looked up in the owning model by class name; with no model as owner, a null
  // pointer is passed on.
  tEcrPrg* plu = model ? model->FindPrgByClass(QStringLiteral("tEcrPrgTec1350PLU")) : nullptr;
  BuildPriceChangeList(*this, plu, {}, {kPluCode, kPluPrice, kPluCode, kPluPrice, {}}, started);
}

void tEcrPrgTec1350PLUPrice::MarkSent() {
  // Falls back to the present time when no build time is held. Clearing it afterwards keeps a
  // second call from storing the time of an older list again.
  SetLastSnt(m_builtAt > 0 ? m_builtAt : EcrClock::Now());
  m_builtAt = 0;
}

// --- the sale lists ---

const TTecTableDesc& tEcrPrgTec1350PLUSale::TableDesc() {
  static const TTecTableDesc desc = [] {
    // Starts from a copy of the common sale list's description, so changes made there reach this
    // table too, apart from the two form names set here.
    TTecTableDesc s = tEcrPrgTecPLUSale::TableDesc();
    s.dtlForm = "TfrmEcrPrgTec1350PLUSale";
    s.qrForm.clear();
    return s;
  }();
  return desc;
}
