// The Ma1535's PLU file, its list of changed PLUs and its sale lists.

#include <QFile>

#include "framework/EcrFnct.h"
#include "framework/EcrUnit.h"
#include "models/ma1535/program/EcrPrgTecMA1535Dm.h"
#include "models/ma1535/program/EcrPrgTecMA1535Fields.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "tec/program/EcrPrgTecDmSale.h"

using namespace Ma1535Fields;

namespace {

// PLUs reach the register in two ways, and both share the record layout and WritePlu. The full
// file looks up sale prices while each record is written; the change list is first built as a
// table of its own, sale prices already filled in, and then sent as it stands. The DtModified
// stamp ties them together: it decides what the next change list picks up, and is set ahead for
// PLUs on sale so that their own price follows later.
const QString kMaSaleClass = QStringLiteral("tEcrPrgTecMA1535PLUSale");
const QString kMaPluClass = QStringLiteral("tEcrPrgTecMa1535PLU");
const QString kDtModified = QStringLiteral("DtModified");

// Kept out of MaPluRecord because an active sale may replace it; WritePlu chooses which price goes
// into bytes 25 to 28. With the scale of 100, 12.34 travels as 1234.
const TTecRecordField kMaPrice1{"Price1", 25, 4, TTecCodec::Bcd, 100};
constexpr int kMaStatusAt = 37;

// Byte 37: one BCD byte whose decimal value is the sum of the weights of the flags set.
struct TMaPluStatus {
  const char* field;
  int weight;
};
// The sum is stored as decimal digits, not as a bit mask: Tax1, Tax3 and Food Stamp give 1 + 4 +
// 16 = 21, which is the byte 0x21. All five make 31, which still fits two digits.
const TMaPluStatus kMaPluStatus[] = {{"Tax1", 1}, {"Tax2", 2}, {"Tax3", 4}, {"Tax4", 8}, {"Food Stamp", 16}};

std::vector<TTecRecordField> MaPluRecord() {
  // Bytes 25 to 28 (Price1) and 37 (the status) are left open here; WritePlu and ProcessRecord
  // handle them.
  std::vector<TTecRecordField> record{Bcd("PLU Code", 0, 7),  Text("PLU Name", 7, 18), Bcd("Price2", 29, 4, 100),
                                      Bcd("Price3", 33, 4, 100), Bcd("Group No", 38),   Bcd("Link Dept No", 39)};
  AddFlags(record, 40, true, {"Negative", "HiCone", "MandM"});
  AddFlags(record, 40, false, {"Scale", "Manual Tare", "FS Print"});
  // Halo and Lalo share byte 41 as its tens and units digit. Wt Code in byte 46 ends the record of
  // 47 bytes.
  record.insert(record.end(), {Digit("Halo", 41, true), Digit("Lalo", 41, false), Bcd("Link PLU1", 42),
                               Bcd("Link PLU2", 43), Bcd("Link PLU3", 44), Bcd("Tare Table", 45), Bcd("Wt Code", 46)});
  return record;
}

// Whether a stamp is not earlier than a program's last send; an empty stamp
// is earlier than any send.
bool MaNotEarlier(TField& stamp, double lastSent) {
  // A program never sent has no limit, so every PLU counts as changed, even one without a stamp.
  // The order of these two tests matters for that.
  if (lastSent <= 0) return true;
  if (stamp.IsNull()) return false;
  return stamp.AsDateTime().toMSecsSinceEpoch() >= EcrClock::ToQt(lastSent).toMSecsSinceEpoch();
}

}  // namespace

// --- the PLU file ---

const TMa1535TableDesc& tEcrPrgTecMa1535PLU::TableDesc() {
  static const TMa1535TableDesc desc = [] {
    TMa1535TableDesc d = Ma1535Identity(QStringLiteral("PLU"), 0x04, 0, 47, kSRM,
                                        QStringLiteral("TfrmEcrPrgTec1535PluGrd"), QStringLiteral("TfrmEcrPrgTec1535PLU"),
                                        QStringLiteral("TFrmEcrPrgTec1535PLURptQR"));
    std::vector<TFieldDef> fields{TecNumber("PLU Code"), TecLong("Number"), TecAlpha("PLU Name", 18),
                                  TecMoney("Price1"), TecMoney("Price2"), TecMoney("Price3")};
    for (const char* flag : {"Tax1", "Tax2", "Tax3", "Tax4", "Food Stamp"}) fields.push_back(TecLogical(QLatin1StringView(flag)));
    fields.insert(fields.end(), {TecShort("Group No"), TecShort("Link Dept No")});
    for (const char* flag : {"Negative", "HiCone", "MandM", "Scale", "Manual Tare", "FS Print"})
      fields.push_back(TecLogical(QLatin1StringView(flag)));
    for (const char* value : {"Halo", "Lalo", "Link PLU1", "Link PLU2", "Link PLU3", "Tare Table", "Wt Code"})
      fields.push_back(TecShort(QLatin1StringView(value)));
    // The stamps exist in the database only and have no place in the record.
    for (const char* stamp : {"DtModified", "DtAdded", "DtDeleted"})
      fields.push_back({QLatin1StringView(stamp), TFieldType::Timestamp, 0, false});
    TTableDef table;
    for (const TFieldDef& f : fields) table.fields.append(f);
    table.AddIndex(QString(), {QStringLiteral("PLU Code"), QStringLiteral("Number")});
    table.AddIndex(QStringLiteral("PLU Code"), {QStringLiteral("PLU Code")});
    table.AddIndex(QStringLiteral("Number"), {QStringLiteral("Number")});
    table.AddIndex(QStringLiteral("PLU Name"), {QStringLiteral("PLU Name")});
    table.AddIndex(QStringLiteral("DeptLink"), {QStringLiteral("Link Dept No"), QStringLiteral("PLU Code")});
    table.AddIndex(QStringLiteral("Group"), {QStringLiteral("Group No"), QStringLiteral("PLU Code")});
    d.table = table;
    d.record = MaPluRecord();
    d.numberField = QStringLiteral("Number");
    return d;
  }();
  return desc;
}

std::vector<TTecRecordField> tEcrPrgTecMa1535PLU::TypedFields() const {
  // Works on a copy, so that Price1 is added for this list and stays out of the description's
  // record.
  std::vector<TTecRecordField> fields = Desc().record;
  fields.push_back(kMaPrice1);
  return fields;
}

void tEcrPrgTecMa1535PLU::WriteSendFile(QFile& file, bool rewrite) {
  const auto* model = dynamic_cast<const tEcr*>(Owner());
  // WriteRecord looks prices up through m_sales, which lives only as long as this send. Without a
  // register as owner it is null and each PLU goes out with its own price. Cents are truncated
  // here, while the change list rounds them.
  m_sales = model ? std::make_shared<const TActiveSalePrices>(*model, TCentsRule::Truncate, kMaSaleClass) : nullptr;
  // Releases the prices on every way out, an exception included, so a later send can't find old
  // ones.
  struct TDone {
    std::shared_ptr<const TActiveSalePrices>& sales;
    ~TDone() { sales.reset(); }
  } done{m_sales};
  tEcrPrgTecMA1535::WriteSendFile(file, rewrite);
}

void tEcrPrgTecMa1535PLU::WritePlu(TEcrBlock& block, TTable& table, int pos, std::optional<int64_t> price1) {
  tEcrPrgTecMA1535::WriteRecord(block, table, pos, 0);
  if (price1) {
    // A sale price comes in as whole cents and doesn't pass through WriteField, so it is checked
    // against the width of Price1 here.
    CheckBcdValue(table, QStringLiteral("Price1"), *price1, kMaPrice1.width, kMaPrice1.scale);
    BcdNumToBuf(block, pos + kMaPrice1.offset, static_cast<uint8_t>(kMaPrice1.width), false, *price1);
  } else {
    WriteField(block, pos, kMaPrice1, table);
  }
  int status = 0;
  for (const TMaPluStatus& s : kMaPluStatus)
    if (RecordField(table, s.field).AsBoolean()) status += s.weight;
  BcdNumToBuf(block, pos + kMaStatusAt, 1, false, status);
}

void tEcrPrgTecMa1535PLU::WriteRecord(TEcrBlock& block, TTable& table, int& pos, int) {
  const std::optional<int64_t> sale = m_sales ? m_sales->Find(RecordField(table, "PLU Code")) : std::nullopt;
  WritePlu(block, table, pos, sale);
  // Sending changes the table: a PLU sent at a sale price is stamped for the time after the sale.
  // DtModified is part of no index, so posting it doesn't move the row within the walk.
  if (sale) {
    // Changed again once the sale is over: the next change list sends the own price.
    table.Edit();
    table.FieldByName(kDtModified).SetAsDateTime(SaleStampAfter(tEcrPrgTecPLUPrstPrc::Clock()()));
    table.Post();
  }
}

void tEcrPrgTecMa1535PLU::ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) {
  tEcrPrgTecMA1535::ProcessRecord(table, block, pos, index);
  ReadField(block, pos, kMaPrice1, table);
  // The byte is turned into its decimal value before the weights are tested: 0x21 gives 21, which
  // is 16 + 4 + 1 and sets Food Stamp, Tax3 and Tax1.
  const int status = static_cast<int>(BcdNumFromBuf(block, pos + kMaStatusAt, 1, false));
  for (const TMaPluStatus& s : kMaPluStatus) RecordField(table, s.field).SetAsBoolean((status & s.weight) != 0);
  // A PLU read from the register counts as changed at the moment it is read.
  table.FieldByName(kDtModified).SetAsDateTime(tEcrPrgTecPLUPrstPrc::Clock()());
}

// --- the changed PLUs ---

const TMa1535TableDesc& tEcrPrgTecMa1535PLUChange::TableDesc() {
  static const TMa1535TableDesc desc = [] {
    // Starts from a copy of the PLU description, so the columns and the record of the two tables
    // stay alike; only the name, the capabilities and the forms differ.
    TMa1535TableDesc d = tEcrPrgTecMa1535PLU::TableDesc();
    d.prgName = QStringLiteral("PLU Changes Only");
    d.caps = {C::EcrPrgSend, C::EcrPrgNotSendAll};
    d.dtlForm.clear();
    d.qrForm.clear();
    return d;
  }();
  return desc;
}

void tEcrPrgTecMa1535PLUChange::WriteRecord(TEcrBlock& block, TTable& table, int& pos, int) {
  // No sale is looked up, as Price1 in this table is already the price to send, and no stamp is
  // set, as BuildChangeList has stamped the PLU file.
  WritePlu(block, table, pos, std::nullopt);
}

void tEcrPrgTecMa1535PLUChange::WriteSendFile(QFile& file, bool rewrite) {
  // The build put the sale prices in.
  tEcrPrgTecMA1535::WriteSendFile(file, rewrite);
}

void tEcrPrgTecMa1535PLUChange::BuildChangeList() {
  // Taken before a PLU is read: one changed while the list is built or sent
  // is later than the list, and goes out with the next.
  const QDateTime started = tEcrPrgTecPLUPrstPrc::Clock()();
  TTable& own = OpenTable();
  // The list is rebuilt from nothing each time, so the table is closed while it is emptied.
  own.Close();
  Database().EmptyTable(PrgTableName());
  own.Open();
  const auto* model = dynamic_cast<const tEcr*>(Owner());
  tEcrPrg* source = model ? model->FindPrgByClass(kMaPluClass) : nullptr;
  if (source) {
    const TActiveSalePrices sales(*model, TCentsRule::Round, kMaSaleClass);
    // A PLU has to be unsent by both routes: its stamp is held against the last change list and
    // the last full send.
    const double sent[] = {LastSnt(), source->LastSnt()};
    TTable& plus = source->OpenTable();
    TTransaction transaction(Database());
    for (plus.First(); !plus.Eof(); plus.Next()) {
      const std::optional<int64_t> sale = sales.Find(plus.FieldByName(QStringLiteral("PLU Code")));
      TField& modified = plus.FieldByName(kDtModified);
      // A PLU on sale is always listed. Otherwise one changed at 10:00 is skipped if the full file
      // went at 11:00, even though the last change list went at 9:00.
      if (!sale && !(MaNotEarlier(modified, sent[0]) && MaNotEarlier(modified, sent[1]))) continue;
      own.Append();
      for (int i = 0; i < own.FieldCount(); ++i) {
        TField& field = own.Fields(i);
        const QString& name = field.FieldName();
        // The list's rows carry no stamps and no Number; the other columns are matched by name.
        if (name.startsWith(QLatin1StringView("Dt")) || name == QLatin1StringView("Number")) continue;
        if (const TField* from = plus.FindField(name)) field.SetValue(from->Value());
      }
      // Find gives cents and the column holds the amount: 1999 becomes 19.99.
      if (sale) own.FieldByName(QStringLiteral("Price1")).SetAsFloat(static_cast<double>(*sale) / 100.0);
      own.Post();
      if (sale) {
        plus.Edit();
        modified.SetAsDateTime(SaleStampAfter(tEcrPrgTecPLUPrstPrc::Clock()()));
        plus.Post();
      }
    }
    transaction.Commit();
  }
  own.First();
  m_builtAt = EcrClock::FromQt(started);
}

void tEcrPrgTecMa1535PLUChange::MarkSent() {
  // The list's start is recorded, not the moment of sending. If it was built from 10:00, a PLU
  // edited at 10:02 and the list sent at 10:05, the edit is later than 10:00 and goes out next
  // time. Without a built list the current time is used.
  SetLastSnt(m_builtAt > 0 ? m_builtAt : EcrClock::Now());
  m_builtAt = 0;
}

// --- the sale lists ---

const TMa1535TableDesc& tEcrPrgTecMA1535PLUSale::TableDesc() {
  static const TMa1535TableDesc desc = [] {
    // A table for maintenance only: with a record size of 0 it has no record to exchange, and its
    // columns are those of the common sale table.
    TMa1535TableDesc d = Ma1535Identity(QStringLiteral("PLU Sale"), 0, 0, 0, tEcrPrgCapSet{C::EcrPrgMaint},
                                        kGridEditor, QStringLiteral("TfrmEcrPrgTec1535PLUSale"),
                                        QStringLiteral("TFrmEcrPrgTecMA1535PLUSaleQr"));
    d.table = tEcrPrgTecPLUSale::TableDesc().table;
    return d;
  }();
  return desc;
}
