/*
 * Describes the Fs1650 program tables and ties their PLU handling to the helpers shared with the
 * Ma1650. A PLU send first reads the active sale prices into m_salePrices, then writes each record
 * through WriteRecord, which also restamps rows sent at a sale price. The change list must be
 * built before it is packed: BuildChangeList fills its table and keeps the build time, PackBlock
 * sends one row, and MarkSent records that time as the last send. Registration makes the classes
 * streamable once.
 */
#include "models/tec1450_1650/program/EcrPrgTecFs1650Dm.h"

#include "framework/ObjPerst.h"
#include "models/tec1450_1650/program/EcrPrgTec1650Common.h"
#include "models/tec1450_1650/program/EcrPrgTec1650Plu.h"
#include "platform/db/Table.h"
#include "tec/program/EcrPrgTecDmRegistry.h"
#include "tec/program/EcrPrgTecPluStamps.h"

TW_DEFINE_ABSTRACT_CLASS(tEcrPrgTecFs1650, tEcrPrgTecTable)
TW_DEFINE_CLASS(tEcrPrgTecFs1650Dept, tEcrPrgTecFs1650)
TW_DEFINE_CLASS(tEcrPrgTecFs1650PLU, tEcrPrgTecFs1650)
TW_DEFINE_CLASS(tEcrPrgTecFs1650PLUChange, tEcrPrgTecFs1650PLU)
TW_DEFINE_CLASS(tEcrPrgTecFs1650PLUPreset, tEcrPrgTecFs1650)
TW_DEFINE_CLASS(tEcrPrgTecFs1650RKP, tEcrPrgTecFs1650)
TW_DEFINE_CLASS(tEcrPrgTecFs1650Sfkc, tEcrPrgTecFs1650)

namespace {

// Every value of the PLU record but the price; the change record leaves
// out the two modifier bits.
std::vector<TTecRecordField> PluRecord(bool withModifiers) {
  std::vector<TTecRecordField> record = {
      Tec1650Bcd("PLU Code", 0, 7),
      {"PLU Name", 7, 16, TTecCodec::Text},
      Tec1650Bcd("Link-Dept", 23),
      Tec1650Bit("SI 1", 27, 1),
      Tec1650Bit("SI 2", 27, 2),
      Tec1650Bit("Food Stamp", 27, 3),
      Tec1650Bit("Scale Entry", 27, 4),
      Tec1650Bit("Lock", 27, 6),
      Tec1650Bit("Set Menu", 27, 7),
  };
  // ChangeDesc leaves these two out of the copied fields as well. The two lists have to agree: a
  // field written by ChangeLayout but not copied would go out without the PLU's value.
  if (withModifiers) record.insert(record.end(), {Tec1650Bit("Modifier PLU", 28, 1), Tec1650Bit("Comp Mod Entry", 28, 2)});
  record.insert(record.end(), {Tec1650Bit("Price Status", 28, 7), Tec1650Bit("Tax 1", 29, 0), Tec1650Bit("Tax 2", 29, 1),
                               Tec1650Bit("Tax 3", 29, 2), Tec1650Bit("Tax 4", 29, 3), Tec1650Bcd("Whole Pkg Qty", 33), Tec1650Bcd("PLU Grp", 34),
                               Tec1650Bcd("Tare No", 37), Tec1650Bcd("Unit Weight Code", 38)});
  return record;
}

const T1650PluLayout& PluLayout() {
  // The price is absent because Write1650PluRecord chooses between sale and preset price and
  // writes it itself. The second value selects stamps to the minute: a sale-price send at 14:10:45
  // stamps the row 14:15:00.
  static const T1650PluLayout layout{PluRecord(true), true};
  return layout;
}

const T1650PluLayout& ChangeLayout() {
  static const T1650PluLayout layout{PluRecord(false), true};
  return layout;
}

// The numbers of the named indexes "Name" and "Link-Dept".
const QList<int> kPluIndexIds = {259, 258};

TTableDef PluTableDef() {
  TTableDef def = TecTableDef(
      std::vector<TFieldDef>{TecNumber("PLU Code"), TecAlpha("PLU Name", 16), TecLong("Link-Dept"),
                             TecMoney("Preset Price")} +
      std::vector<TFieldDef>{TecLogical("SI 1"), TecLogical("SI 2"), TecLogical("Food Stamp"),
                             TecLogical("Scale Entry"), TecLogical("Lock"), TecLogical("Set Menu"),
                             TecLogical("Modifier PLU"), TecLogical("Comp Mod Entry"), TecLogical("Price Status"),
                             TecLogical("Tax 1"), TecLogical("Tax 2"), TecLogical("Tax 3"), TecLogical("Tax 4")} +
      std::vector<TFieldDef>{TecLong("Whole Pkg Qty"), TecLong("PLU Grp"), TecLong("Tare No"),
                             TecLong("Unit Weight Code"),
                             {"DtModified", TFieldType::Timestamp, 0, false},
                             {"DtDeleted", TFieldType::Timestamp, 0, false},
                             {"DtAdded", TFieldType::Timestamp, 0, false}});
  // The indexes are added in the order of kPluIndexIds, so "Name" gets 259 and "Link-Dept" 258;
  // reordering one list means reordering the other.
  def.AddIndex(QStringLiteral("Name"), {QStringLiteral("PLU Name")}, false, true);
  // With the code as second field, the PLUs of one department come in code order.
  def.AddIndex(QStringLiteral("Link-Dept"), {QStringLiteral("Link-Dept"), QStringLiteral("PLU Code")}, false, true);
  return def;
}

const T1650ChangeDesc& ChangeDesc() {
  // The class name is matched as text, and building the list fails when the model has no such
  // program. "Preset Price" is copied first, then overwritten for a PLU whose sale list has begun.
  static const T1650ChangeDesc desc{
      QStringLiteral("tEcrPrgTecFs1650PLU"),
      {"PLU Code", "PLU Name", "Link-Dept", "Preset Price", "SI 1", "SI 2", "Food Stamp", "Scale Entry", "Lock",
       "Set Menu", "Price Status", "Tax 1", "Tax 2", "Tax 3", "Tax 4", "Whole Pkg Qty", "PLU Grp", "Tare No",
       "Unit Weight Code"}};
  return desc;
}

}  // namespace

// --- departments ---

const TTecTableDesc& tEcrPrgTecFs1650Dept::TableDesc() {
  static const TTecTableDesc desc = Tec1650DeptDesc(
      {{"Single", 22, 0},      {"Income", 22, 1}, {"PosNeg", 22, 2}, {"Food Stamp", 22, 3}, {"Scale Entry", 22, 4},
       {"Validation", 22, 6},  {"SI 1", 23, 0},   {"SI 2", 23, 1},   {"RKP 1", 23, 4},      {"RKP 2", 23, 5},
       {"RKP 3", 23, 6},       {"RKP 4", 23, 7},  {"Price", 24, 7},  {"Tax1", 25, 0},       {"Tax2", 25, 1},
       {"Tax3", 25, 2},        {"Tax4", 25, 3}},
      false, QStringLiteral("TfrmEcrPrgTecFs1650Dept"), QStringLiteral("TFrmEcrPrgTecFs1650DeptQr"));
  return desc;
}

void tEcrPrgTecFs1650Dept::FillDefaults(TTable& table) {
  Fill1650Defaults(table, 99, true);
}

// --- PLUs ---

const TTecTableDesc& tEcrPrgTecFs1650PLU::TableDesc() {
  static const TTecTableDesc desc = [] {
    // The record list stays empty here: WriteRecord and ProcessRecord work from PluLayout instead,
    // and TypedFields gives the editor the same fields plus the price.
    TTecTableDesc s;
    s.prgName = "PLU";
    s.tecPrgCode = "P7";
    s.recSize = k1650PluRecSize;
    s.sendRecs = 4;
    s.rcvdRecs = 5;
    s.caps = kTec1650SendReceiveMaint;
    s.table = PluTableDef();
    s.mntForm = "TfrmEcrPrgTecFs1650PluGrd";
    s.dtlForm = "TfrmEcrPrgTecFs1650PLU";
    s.qrForm = "TFrmEcrPrgTecFs1650PLUQr";
    return s;
  }();
  return desc;
}

std::vector<TTecRecordField> tEcrPrgTecFs1650PLU::TypedFields() const {
  return Tec1650TypedFields(PluLayout());
}

void tEcrPrgTecFs1650PLU::WriteSendFile(QFile& file, bool rewrite) {
  Write1650PluSendFile(*this, m_salePrices, file, rewrite);
}

// Outside WriteSendFile m_salePrices is null, and the price is then looked up in the model's sale
// lists for each record. A PLU at 5.00 with a sale price of 3.99 goes out as 399 cents; its
// "Preset Price" stays 5.00 and only "DtModified" changes.
void tEcrPrgTecFs1650PLU::WriteRecord(TEcrBlock& block, TTable& table, int& pos, int) {
  Write1650PluRecord(*this, PluLayout(), block, table, pos, true, m_salePrices.get());
}

void tEcrPrgTecFs1650PLU::ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t) {
  Read1650PluRecord(*this, PluLayout(), block, table, pos);
}

void tEcrPrgTecFs1650PLU::CreatePrgTable(TTblScnRegistrar& registrar) {
  Register1650PluTable(registrar, GetTableDef(), kPluIndexIds, PrgTableName());
}

// --- the change list ---

const TTecTableDesc& tEcrPrgTecFs1650PLUChange::TableDesc() {
  static const TTecTableDesc desc = TecPluChangeDesc(tEcrPrgTecFs1650PLU::TableDesc());
  return desc;
}

// No sale lookup: Build1650ChangeList has already put a begun list's price into the row's "Preset
// Price", so 3.99 there is simply sent as 399 cents.
void tEcrPrgTecFs1650PLUChange::WriteRecord(TEcrBlock& block, TTable& table, int& pos, int) {
  Write1650PluRecord(*this, ChangeLayout(), block, table, pos, false);
}

// Option 6 picks the row: with 10 rows and a count of 7, three are skipped and the fourth is sent.
// The next call finds blockNo above 0 and ends the send with length 0.
void tEcrPrgTecFs1650PLUChange::PackBlock(TEcrBlock& buffer, int32_t& blockNo, int32_t& blockLen, TTable& table) {
  Pack1650ChangeBlock(*this, buffer, blockNo, blockLen, table);
}

void tEcrPrgTecFs1650PLUChange::BuildChangeList() {
  m_builtAt = Build1650ChangeList(*this, ChangeDesc());
}

void tEcrPrgTecFs1650PLUChange::MarkSent() {
  // The build time counts, not the end of the send, so a PLU edited in between is not taken for
  // one already sent. The clock serves only when no list was built.
  SetLastSnt(m_builtAt > 0 ? m_builtAt : EcrClock::Now());
}

// --- remote kitchen printers ---

const TTecTableDesc& tEcrPrgTecFs1650RKP::TableDesc() {
  static const TTecTableDesc desc = [] {
    TTecTableDesc s;
    s.prgName = "Remote Kitchen Printer";
    s.tecPrgCode = "QT";
    s.recSize = 1;
    s.sendRecs = s.rcvdRecs = 9;
    s.caps = kTec1650SendReceiveMaint;
    s.table = TecTableDef(
        {TecLong("Number"), TecLogical("RKP 1"), TecLogical("RKP 2"), TecLogical("RKP 3"), TecLogical("RKP 4")});
    // The printers use bits 4 to 7, the same positions as in byte 23 of the department record.
    s.record = {Tec1650Bit("RKP 1", 0, 4), Tec1650Bit("RKP 2", 0, 5), Tec1650Bit("RKP 3", 0, 6), Tec1650Bit("RKP 4", 0, 7)};
    s.numbered = true;
    s.defaultRows = 8;
    s.mntForm = kGridEditor;
    s.dtlForm = "TfrmEcrPrgTecFs1650RKP";
    s.qrForm = "TFrmEcrPrgTecFs1650RKPQr";
    return s;
  }();
  return desc;
}

// --- registration ---

void RegisterEcrPrgTecFs1650Dm() {
  static bool registered = false;
  if (registered) return;
  // Set before the work, so a second call adds neither the classes nor the stamp rule again.
  registered = true;
  RegisterEcrPrgTecCommon();
  RegisterStreamableClass<tEcrPrgTecFs1650Dept>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tEcrPrgTecFs1650PLU>(ReadEcrPrg, WriteEcrPrg);
  // The rule names the class as text, as ChangeDesc does, so renaming the class means changing
  // both strings.
  AddTecPluStampRule(QStringLiteral("tEcrPrgTecFs1650PLU"));
  RegisterStreamableClass<tEcrPrgTecFs1650PLUChange>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tEcrPrgTecFs1650PLUPreset>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tEcrPrgTecFs1650RKP>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tEcrPrgTecFs1650Sfkc>(ReadEcrPrg, WriteEcrPrg);
}
