/*
 * Sends and receives the Ma1650's departments and PLUs and keeps its list of changed PLUs. One
 * byte layout serves the PLU in both directions and for the change list. A full PLU send brings in
 * the sale prices, while the change list writes its rows without them. The change list works in
 * steps: BuildChangeList() collects the rows and notes the time, the send writes them, and
 * MarkSent() then moves the sent stamps to the noted time. The registration at the end has to run
 * before objects of these classes are streamed.
 */
#include "models/tec1450_1650/program/EcrPrgTecMa1650Dm.h"

#include <QFile>

#include "framework/EcrUnit.h"
#include "framework/ObjPerst.h"
#include "models/tec1450_1650/program/EcrPrgTec1650Common.h"
#include "models/tec1450_1650/program/EcrPrgTec1650Plu.h"
#include "platform/db/Table.h"
#include "tec/program/EcrPrgTecDmRegistry.h"
#include "tec/program/EcrPrgTecPluStamps.h"

TW_DEFINE_ABSTRACT_CLASS(tEcrPrgTecMa1650, tEcrPrgTecTable)
TW_DEFINE_CLASS(tEcrPrgTecMa1650Dept, tEcrPrgTecMa1650)
TW_DEFINE_CLASS(tEcrPrgTecMa1650PLU, tEcrPrgTecMa1650)
TW_DEFINE_CLASS(tEcrPrgTecMa1650PLUChange, tEcrPrgTecMa1650PLU)

namespace {

// The single place where the PLU's byte positions are set; TypedFields(), WriteRecord() and
// ProcessRecord() all read it, so a moved offset changes sending and receiving together. "Preset
// Price" has no entry, and bytes 24 to 26, between "Link-Dept" and the flags, are not listed
// either. "Number" is missing because the record does not carry it.
const T1650PluLayout& PluLayout() {
  static const T1650PluLayout layout{
      {Tec1650Bcd("PLU Code", 0, 7),
       {"PLU Name", 7, 16, TTecCodec::Text},
       Tec1650Bcd("Link-Dept", 23),
       Tec1650Bit("Quantity Entry", 27, 0),
       Tec1650Bit("SI 1", 27, 1),
       Tec1650Bit("SI 2", 27, 2),
       Tec1650Bit("Food Stamp", 27, 3),
       Tec1650Bit("Scale Entry", 27, 4),
       Tec1650Bit("Hi Cone", 27, 5),
       Tec1650Bit("Lock", 27, 6),
       Tec1650Bit("Delete", 27, 7),
       Tec1650Bit("Price Print", 28, 0),
       Tec1650Bit("Tare 3 Entry", 28, 1),
       Tec1650Bit("Tax Symbol", 28, 3),
       Tec1650Bit("Canada Quantity", 28, 4),
       Tec1650Bit("Age Limit 2", 28, 5),
       Tec1650Bit("Age Limit 1", 28, 6),
       Tec1650Bit("Price Status", 28, 7),
       Tec1650Bit("Tax 1", 29, 0),
       Tec1650Bit("Tax 2", 29, 1),
       Tec1650Bit("Tax 3", 29, 2),
       Tec1650Bit("Tax 4", 29, 3),
       Tec1650Bcd("Unit Price", 30, 3, 100),
       Tec1650Bcd("Whole Pkg Qty", 33),
       Tec1650Bcd("PLU Grp", 34),
       Tec1650Bcd("Link-PLU", 35),
       {"MandM", 36, 1, TTecCodec::Byte},
       Tec1650Bcd("Tare No", 37),
       Tec1650Bcd("Unit Weight Code", 38)},
      false};
  return layout;
}

// The numbers of the named indexes "PLU Code", "Name", "Number" and "Link-Dept".
const QList<int> kPluIndexIds = {259, 258, 257, 256};

// Builds the PLU table's columns and indexes. The 19 flag columns must be spelled as in
// PluLayout(), since fields are found by name.
TTableDef PluTableDef() {
  std::vector<TFieldDef> flags;
  for (const char* name : {"Quantity Entry", "SI 1", "SI 2", "Food Stamp", "Scale Entry", "Hi Cone", "Lock", "Delete",
                           "Price Print", "Tare 3 Entry", "Tax Symbol", "Canada Quantity", "Age Limit 2",
                           "Age Limit 1", "Price Status", "Tax 1", "Tax 2", "Tax 3", "Tax 4"})
    flags.push_back(TecLogical(QLatin1StringView(name)));
  TTableDef def = TecTableDef(
      std::vector<TFieldDef>{TecNumber("PLU Code"), TecAlpha("PLU Name", 16), TecLong("Number"), TecLong("Link-Dept"),
                             TecMoney("Preset Price")} +
          flags +
          std::vector<TFieldDef>{TecMoney("Unit Price"), TecLong("Whole Pkg Qty"), TecLong("PLU Grp"),
                                 TecLong("Link-PLU"), TecLong("MandM"), TecLong("Tare No"),
                                 TecLong("Unit Weight Code"),
                                 {"DtModified", TFieldType::Timestamp, 0, false},
                                 {"DtDeleted", TFieldType::Timestamp, 0, false},
                                 {"DtAdded", TFieldType::Timestamp, 0, false}},
      true);
  // One PLU code may stand on several rows: the key is code, name and place.
  def.AddIndex(QString(QLatin1StringView("")),
               {QStringLiteral("PLU Code"), QStringLiteral("PLU Name"), QStringLiteral("Number")});
  // The four named indexes stand in the same order as kPluIndexIds, so "PLU Code" goes with 259
  // and "Link-Dept" with 256. Adding or moving an index means changing that list as well.
  def.AddIndex(QStringLiteral("PLU Code"), {QStringLiteral("PLU Code")}, false, true);
  def.AddIndex(QStringLiteral("Name"), {QStringLiteral("PLU Name")}, false, true);
  def.AddIndex(QStringLiteral("Number"), {QStringLiteral("Number")}, false, true);
  def.AddIndex(QStringLiteral("Link-Dept"), {QStringLiteral("Link-Dept")}, false, true);
  return def;
}

// "Number" is copied too: without it two rows of one code and name would
// clash on the change table's key.
const T1650ChangeDesc& ChangeDesc() {
  // The class name is also what MarkSent() uses to find the PLU program. The list names every PLU
  // column except the three Dt stamps; a new PLU column has to be added here too, or its value is
  // not named for the copy.
  static const T1650ChangeDesc desc{
      QStringLiteral("tEcrPrgTecMa1650PLU"),
      {"PLU Code",         "PLU Name",        "Number",       "Link-Dept",   "Preset Price", "Quantity Entry",
       "SI 1",             "SI 2",            "Food Stamp",   "Scale Entry", "Hi Cone",      "Lock",
       "Delete",           "Price Print",     "Tare 3 Entry", "Tax Symbol",  "Canada Quantity",
       "Age Limit 2",      "Age Limit 1",     "Price Status", "Tax 1",       "Tax 2",        "Tax 3",
       "Tax 4",            "Unit Price",      "Whole Pkg Qty", "PLU Grp",    "Link-PLU",     "MandM",
       "Tare No",          "Unit Weight Code"}};
  return desc;
}

}  // namespace

// --- departments ---

const TTecTableDesc& tEcrPrgTecMa1650Dept::TableDesc() {
  // Each flag is given as name, byte and bit: "Tax3" is bit 2 of byte 25.
  static const TTecTableDesc desc = Tec1650DeptDesc(
      {{"Single", 22, 0},     {"Income", 22, 1},      {"PosNeg", 22, 2}, {"Food Stamp", 22, 3}, {"Scale Entry", 22, 4},
       {"Gasoline", 22, 5},   {"Validation", 22, 6},  {"SI 1", 23, 0},   {"SI 2", 23, 1},       {"Tare 3", 23, 2},
       {"Tax Symbol", 23, 3}, {"Canada", 23, 4},      {"Age 2", 23, 5},  {"Age 1", 23, 6},      {"Price", 24, 7},
       {"Tax1", 25, 0},       {"Tax2", 25, 1},        {"Tax3", 25, 2},   {"Tax4", 25, 3}},
      true, QStringLiteral("TfrmEcrPrgTecMa1650Dept"), QStringLiteral("TFrmEcrPrgTecMa1650DeptQr"));
  return desc;
}

// Makes 99 rows, the highest number two decimal digits can hold.
void tEcrPrgTecMa1650Dept::FillDefaults(TTable& table) {
  Fill1650Defaults(table, 99, true);
}

// --- PLUs ---

const TTecTableDesc& tEcrPrgTecMa1650PLU::TableDesc() {
  // Unlike a description with a record list, this one leaves the record empty: the fields come
  // from PluLayout() through TypedFields(). A block holds four PLUs on a send but five on a
  // receive, so the two counts must not be merged.
  static const TTecTableDesc desc = [] {
    TTecTableDesc s;
    s.prgName = "PLU";
    s.tecPrgCode = "P7";
    s.recSize = k1650PluRecSize;
    s.sendRecs = 4;
    s.rcvdRecs = 5;
    s.caps = kTec1650SendReceiveMaint;
    s.table = PluTableDef();
    s.mntForm = "TfrmEcrPrgTecMa1650PluGrd";
    s.dtlForm = "TfrmEcrPrgTecMa1650PLU";
    s.qrForm = "TFrmEcrPrgTecMa1650PLUQr";
    return s;
  }();
  return desc;
}

std::vector<TTecRecordField> tEcrPrgTecMa1650PLU::TypedFields() const {
  return Tec1650TypedFields(PluLayout());
}

// Hands m_salePrices to the shared writer, so that the prices are at hand when WriteRecord() is
// called for each row.
void tEcrPrgTecMa1650PLU::WriteSendFile(QFile& file, bool rewrite) {
  Write1650PluSendFile(*this, m_salePrices, file, rewrite);
}

void tEcrPrgTecMa1650PLU::WriteRecord(TEcrBlock& block, TTable& table, int& pos, int) {
  Write1650PluRecord(*this, PluLayout(), block, table, pos, true, m_salePrices.get());
}

// The record has no bytes for "Number", so it is taken from the record's place in the transfer. It
// is set after the shared read, so that it goes to the row just read. As "Number" is part of the
// table's key, two records with the same code and name at places 3 and 8 stay separate rows.
void tEcrPrgTecMa1650PLU::ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) {
  Read1650PluRecord(*this, PluLayout(), block, table, pos);
  table.FieldByName(QStringLiteral("Number")).SetAsInteger(RecordNumber(index));
}

void tEcrPrgTecMa1650PLU::CreatePrgTable(TTblScnRegistrar& registrar) {
  Register1650PluTable(registrar, GetTableDef(), kPluIndexIds, PrgTableName());
}

// --- the change list ---

const TTecTableDesc& tEcrPrgTecMa1650PLUChange::TableDesc() {
  static const TTecTableDesc desc = TecPluChangeDesc(tEcrPrgTecMa1650PLU::TableDesc());
  return desc;
}

// Passes false and no sale prices where the full PLU send passes true and its prices, so a changed
// PLU goes out with the price in its row.
void tEcrPrgTecMa1650PLUChange::WriteRecord(TEcrBlock& block, TTable& table, int& pos, int) {
  Write1650PluRecord(*this, PluLayout(), block, table, pos, false);
}

void tEcrPrgTecMa1650PLUChange::PackBlock(TEcrBlock& buffer, int32_t& blockNo, int32_t& blockLen, TTable& table) {
  Pack1650ChangeBlock(*this, buffer, blockNo, blockLen, table);
}

// The stamps wait for the whole list: a list that stops part way is built
// again, unsent changes and all, at the next send.
void tEcrPrgTecMa1650PLUChange::WriteSendFile(QFile& file, bool rewrite) {
  // Calls the base version by name on purpose: the PLU class's own version would bring in the sale
  // prices, which this list does not use.
  tEcrPrgTec::WriteSendFile(file, rewrite);
  // The table is closed before the follow-up step runs; Table() may give null, hence the test.
  if (TTable* table = Table()) table->Close();
  AfterWriteSendFile(file);
}

void tEcrPrgTecMa1650PLUChange::BuildChangeList() {
  // The time is kept for MarkSent(), so the build has to come before the send it belongs to.
  m_builtAt = Build1650ChangeList(*this, ChangeDesc());
}

// Stamps with the build time, not the time the send ended. If the list is built at 10:00, a PLU is
// edited at 10:05 and the send ends at 10:10, the stamp is 10:00 and the edit still counts as
// newer. The current time is used only when no build time is held.
void tEcrPrgTecMa1650PLUChange::MarkSent() {
  const double sent = m_builtAt > 0 ? m_builtAt : EcrClock::Now();
  SetLastSnt(sent);
  // The PLU program of the same register gets the same stamp. If the owner is not a tEcr, or has
  // no such program, only the change list is stamped.
  if (const auto* model = dynamic_cast<const tEcr*>(Owner()))
    if (tEcrPrg* plu = model->FindPrgByClass(ChangeDesc().pluClass)) plu->SetLastSnt(sent);
}

// --- registration ---

void RegisterEcrPrgTecMa1650Dm() {
  static bool registered = false;
  if (registered) return;
  // Set before the work starts, so that any later call returns at once.
  registered = true;
  RegisterEcrPrgTecCommon();
  RegisterStreamableClass<tEcrPrgTecMa1650AgeLimit>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tEcrPrgTecMa1650BarcdFlag>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tEcrPrgTecMa1650ComtMsg>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tEcrPrgTecMa1650Dept>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tEcrPrgTecMa1650NegCrdChk>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tEcrPrgTecMa1650NonTaxQty>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tEcrPrgTecMa1650PLU>(ReadEcrPrg, WriteEcrPrg);
  // The rule goes by class name, so this text must stay equal to the class's name and to the one
  // in ChangeDesc().
  AddTecPluStampRule(QStringLiteral("tEcrPrgTecMa1650PLU"));
  RegisterStreamableClass<tEcrPrgTecMa1650PLUChange>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tEcrPrgTecMa1650PLUPreset>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tEcrPrgTecMa1650PluUnitPrc>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tEcrPrgTecMa1650RamAlloc>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tEcrPrgTecMa1650Sfkc>(ReadEcrPrg, WriteEcrPrg);
}
