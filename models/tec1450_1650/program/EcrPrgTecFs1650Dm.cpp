#include "models/tec1450_1650/program/EcrPrgTecFs1650Dm.h"

#include "framework/ObjPerst.h"
#include "models/tec1450_1650/program/EcrPrgTec1650Common.h"
#include "models/tec1450_1650/program/EcrPrgTec1650Plu.h"
#include "platform/db/Table.h"
#include "tec/program/EcrPrgTecDmRegistry.h"

TW_DEFINE_ABSTRACT_CLASS(tEcrPrgTecFs1650, tEcrPrgTecTable)
TW_DEFINE_CLASS(tEcrPrgTecFs1650Dept, tEcrPrgTecFs1650)
TW_DEFINE_CLASS(tEcrPrgTecFs1650PLU, tEcrPrgTecFs1650)
TW_DEFINE_CLASS(tEcrPrgTecFs1650PLUChange, tEcrPrgTecFs1650PLU)
TW_DEFINE_CLASS(tEcrPrgTecFs1650PLUPreset, tEcrPrgTecFs1650)
TW_DEFINE_CLASS(tEcrPrgTecFs1650RKP, tEcrPrgTecFs1650)
TW_DEFINE_CLASS(tEcrPrgTecFs1650Sfkc, tEcrPrgTecFs1650)

namespace {

const tEcrPrgCapSet kSendReceiveMaint{tEcrPrgCaps::EcrPrgSend, tEcrPrgCaps::EcrPrgReceive, tEcrPrgCaps::EcrPrgMaint};

TTecRecordField Bit(const char* field, int offset, int bit) {
  return {field, offset, 1, TTecCodec::Bit, 1, bit};
}
TTecRecordField Bcd(const char* field, int offset, int width = 1, int scale = 1) {
  return {field, offset, width, TTecCodec::Bcd, scale};
}

// Every value of the PLU record but the price; the change record leaves
// out the two modifier bits.
std::vector<TTecRecordField> PluRecord(bool withModifiers) {
  std::vector<TTecRecordField> record = {
      Bcd("PLU Code", 0, 7),
      {"PLU Name", 7, 16, TTecCodec::Text},
      Bcd("Link-Dept", 23),
      Bit("SI 1", 27, 1),
      Bit("SI 2", 27, 2),
      Bit("Food Stamp", 27, 3),
      Bit("Scale Entry", 27, 4),
      Bit("Lock", 27, 6),
      Bit("Set Menu", 27, 7),
  };
  if (withModifiers) record.insert(record.end(), {Bit("Modifier PLU", 28, 1), Bit("Comp Mod Entry", 28, 2)});
  record.insert(record.end(), {Bit("Price Status", 28, 7), Bit("Tax 1", 29, 0), Bit("Tax 2", 29, 1),
                               Bit("Tax 3", 29, 2), Bit("Tax 4", 29, 3), Bcd("Whole Pkg Qty", 33), Bcd("PLU Grp", 34),
                               Bcd("Tare No", 37), Bcd("Unit Weight Code", 38)});
  return record;
}

const T1650PluLayout& PluLayout() {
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
  def.AddIndex(QStringLiteral("Name"), {QStringLiteral("PLU Name")}, false, true);
  def.AddIndex(QStringLiteral("Link-Dept"), {QStringLiteral("Link-Dept"), QStringLiteral("PLU Code")}, false, true);
  return def;
}

const T1650ChangeSpec& ChangeSpec() {
  static const T1650ChangeSpec spec{
      QStringLiteral("tEcrPrgTecFs1650PLU"),
      {"PLU Code", "PLU Name", "Link-Dept", "Preset Price", "SI 1", "SI 2", "Food Stamp", "Scale Entry", "Lock",
       "Set Menu", "Price Status", "Tax 1", "Tax 2", "Tax 3", "Tax 4", "Whole Pkg Qty", "PLU Grp", "Tare No",
       "Unit Weight Code"}};
  return spec;
}

}  // namespace

// --- departments ---

const TTecTableSpec& tEcrPrgTecFs1650Dept::TableSpec() {
  static const TTecTableSpec spec = [] {
    TTecTableSpec s;
    s.prgName = "Department";
    s.tecPrgCode = "P5";
    s.recSize = 32;
    s.sendRecs = 6;
    s.rcvdRecs = 7;
    s.caps = kSendReceiveMaint;
    std::vector<TFieldDef> flags;
    for (const char* name : {"Single", "Income", "PosNeg", "Food Stamp", "Scale Entry", "Validation", "SI 1", "SI 2",
                             "RKP 1", "RKP 2", "RKP 3", "RKP 4", "Price", "Tax1", "Tax2", "Tax3", "Tax4"})
      flags.push_back(TecLogical(QLatin1StringView(name)));
    s.table = TecTableDef(std::vector<TFieldDef>{TecLong("Number"), TecLong("Code"), TecLong("LinkMGP"),
                                                 TecLong("LinkGP"), TecAlpha("Name", 16), TecMoney("Unit Price")} +
                          flags + std::vector<TFieldDef>{TecNumber("HALO"), TecNumber("LALO")});
    s.record = {Bcd("Code", 0),
                Bcd("LinkMGP", 1),
                Bcd("LinkGP", 2),
                {"Name", 3, 16, TTecCodec::Text},
                Bcd("Unit Price", 19, 3, 100),
                Bit("Single", 22, 0),
                Bit("Income", 22, 1),
                Bit("PosNeg", 22, 2),
                Bit("Food Stamp", 22, 3),
                Bit("Scale Entry", 22, 4),
                Bit("Validation", 22, 6),
                Bit("SI 1", 23, 0),
                Bit("SI 2", 23, 1),
                Bit("RKP 1", 23, 4),
                Bit("RKP 2", 23, 5),
                Bit("RKP 3", 23, 6),
                Bit("RKP 4", 23, 7),
                Bit("Price", 24, 7),
                Bit("Tax1", 25, 0),
                Bit("Tax2", 25, 1),
                Bit("Tax3", 25, 2),
                Bit("Tax4", 25, 3),
                {"HALO", 26, 1, TTecCodec::ExpNum, 100},
                {"LALO", 27, 1, TTecCodec::ExpNum, 100}};
    s.numbered = true;
    s.mntForm = kGridEditor;
    s.dtlForm = "TfrmEcrPrgTecFs1650Dept";
    s.qrForm = "TFrmEcrPrgTecFs1650DeptQr";
    return s;
  }();
  return spec;
}

void tEcrPrgTecFs1650Dept::FillDefaults(TTable& table) {
  Fill1650Defaults(table, 99, true);
}

// --- PLUs ---

const TTecTableSpec& tEcrPrgTecFs1650PLU::TableSpec() {
  static const TTecTableSpec spec = [] {
    TTecTableSpec s;
    s.prgName = "PLU";
    s.tecPrgCode = "P7";
    s.recSize = k1650PluRecSize;
    s.sendRecs = 4;
    s.rcvdRecs = 5;
    s.caps = kSendReceiveMaint;
    s.table = PluTableDef();
    s.mntForm = "TfrmEcrPrgTecFs1650PluGrd";
    s.dtlForm = "TfrmEcrPrgTecFs1650PLU";
    s.qrForm = "TFrmEcrPrgTecFs1650PLUQr";
    return s;
  }();
  return spec;
}

void tEcrPrgTecFs1650PLU::WriteRecord(TEcrBlock& block, TTable& table, int& pos, int) {
  Write1650PluRecord(*this, PluLayout(), block, table, pos, true);
}

void tEcrPrgTecFs1650PLU::ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t) {
  Read1650PluRecord(*this, PluLayout(), block, table, pos);
}

void tEcrPrgTecFs1650PLU::CreatePrgTable(TTblScnRegistrar& registrar) {
  Register1650PluTable(registrar, GetTableDef(), kPluIndexIds, PrgTableName());
}

// --- the change list ---

const TTecTableSpec& tEcrPrgTecFs1650PLUChange::TableSpec() {
  static const TTecTableSpec spec = [] {
    TTecTableSpec s = tEcrPrgTecFs1650PLU::TableSpec();
    s.prgName = "PLU Changes Only";
    s.tecPrgCode = "QN";
    s.sendRecs = s.rcvdRecs = 1;
    s.caps = {tEcrPrgCaps::EcrPrgSend, tEcrPrgCaps::EcrPrgNotSendAll};
    return s;
  }();
  return spec;
}

void tEcrPrgTecFs1650PLUChange::WriteRecord(TEcrBlock& block, TTable& table, int& pos, int) {
  Write1650PluRecord(*this, ChangeLayout(), block, table, pos, false);
}

void tEcrPrgTecFs1650PLUChange::PackBlock(TEcrBlock& buffer, int32_t& blockNo, int32_t& blockLen, TTable& table) {
  Pack1650ChangeBlock(*this, buffer, blockNo, blockLen, table);
}

void tEcrPrgTecFs1650PLUChange::BuildChangeList() {
  m_builtAt = Build1650ChangeList(*this, ChangeSpec());
}

void tEcrPrgTecFs1650PLUChange::MarkSent() {
  SetLastSnt(m_builtAt > 0 ? m_builtAt : EcrClock::Now());
}

// --- remote kitchen printers ---

const TTecTableSpec& tEcrPrgTecFs1650RKP::TableSpec() {
  static const TTecTableSpec spec = [] {
    TTecTableSpec s;
    s.prgName = "Remote Kitchen Printer";
    s.tecPrgCode = "QT";
    s.recSize = 1;
    s.sendRecs = s.rcvdRecs = 9;
    s.caps = kSendReceiveMaint;
    s.table = TecTableDef(
        {TecLong("Number"), TecLogical("RKP 1"), TecLogical("RKP 2"), TecLogical("RKP 3"), TecLogical("RKP 4")});
    s.record = {Bit("RKP 1", 0, 4), Bit("RKP 2", 0, 5), Bit("RKP 3", 0, 6), Bit("RKP 4", 0, 7)};
    s.numbered = true;
    s.defaultRows = 8;
    s.mntForm = kGridEditor;
    s.dtlForm = "TfrmEcrPrgTecFs1650RKP";
    s.qrForm = "TFrmEcrPrgTecFs1650RKPQr";
    return s;
  }();
  return spec;
}

// --- registration ---

void RegisterEcrPrgTecFs1650Dm() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  RegisterEcrPrgTecCommon();
  RegisterStreamableClass<tEcrPrgTecFs1650Dept>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tEcrPrgTecFs1650PLU>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tEcrPrgTecFs1650PLUChange>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tEcrPrgTecFs1650PLUPreset>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tEcrPrgTecFs1650RKP>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tEcrPrgTecFs1650Sfkc>(ReadEcrPrg, WriteEcrPrg);
}
