/*
 * Describes the register's program tables as data: for each one the program code it travels under,
 * how the bytes of its record map to table fields, how many records fit a block and what a new
 * table holds. The base class reaches a description through Desc(); its WriteRecord turns the
 * current row into record bytes by it, ProcessRecord turns bytes back into a row, and FillDefaults
 * makes the starting rows. A description is built once, on the first call of TableDesc, and then
 * shared by reference, so it cannot depend on one object's state. Fields are found by name, so a
 * name in a record list must match the table definition exactly. Date/time and hourly range
 * replace part of this with record code of their own, and the print line items choose their editor
 * by model.
 */
#include "tec/program/EcrPrgTecDmTables.h"

#include <memory>

#include "framework/EcrUnit.h"
#include "platform/db/Table.h"

TW_DEFINE_CLASS(tEcrPrgTecCashierName, tEcrPrgTecTable)
TW_DEFINE_CLASS(tEcrPrgTecCrdtCrdName, tEcrPrgTecTable)
TW_DEFINE_CLASS(tEcrPrgTecFinRptItem, tEcrPrgTecTable)
TW_DEFINE_CLASS(tEcrPrgTecEndorsmt, tEcrPrgTecTable)
TW_DEFINE_CLASS(tEcrPrgTecCstmrFile, tEcrPrgTecTable)
TW_DEFINE_CLASS(tEcrPrgTecMajorGrp, tEcrPrgTecTable)
TW_DEFINE_CLASS(tEcrPrgTecMinorGrp, tEcrPrgTecTable)
TW_DEFINE_CLASS(tEcrPrgTecPLUGrp, tEcrPrgTecTable)
TW_DEFINE_CLASS(tEcrPrgTecPrtLineItem, tEcrPrgTecTable)
TW_DEFINE_CLASS(tEcrPrgTecReadResetRpt, tEcrPrgTecTable)
TW_DEFINE_CLASS(tEcrPrgTecStrComMsg, tEcrPrgTecTable)
TW_DEFINE_CLASS(tEcrPrgTecSalesPerson, tEcrPrgTecTable)
TW_DEFINE_CLASS(tEcrPrgTecDateTime, tEcrPrgTecTable)
TW_DEFINE_CLASS(tEcrPrgTecHrRange, tEcrPrgTecTable)
TW_DEFINE_CLASS(tEcrPrgTecDrwrWarng, tEcrPrgTecTable)
TW_DEFINE_CLASS(tEcrPrgTecInlineTrans, tEcrPrgTecTable)
TW_DEFINE_CLASS(tEcrPrgTecComboRpt, tEcrPrgTecTable)
TW_DEFINE_CLASS(tEcrPrgTecFrCurRd1, tEcrPrgTecTable)
TW_DEFINE_CLASS(tEcrPrgTecFrCurRd2, tEcrPrgTecTable)
TW_DEFINE_CLASS(tEcrPrgTecFuncKey, tEcrPrgTecTable)
TW_DEFINE_CLASS(tEcrPrgTecKeyStatus, tEcrPrgTecTable)
TW_DEFINE_CLASS(tEcrPrgTecLimitFunc, tEcrPrgTecTable)
TW_DEFINE_CLASS(tEcrPrgTecDptPrstPrc, tEcrPrgTecTable)
TW_DEFINE_CLASS(tEcrPrgTecLinkPLU, tEcrPrgTecTable)
TW_DEFINE_CLASS(tEcrPrgTecMediaWarng, tEcrPrgTecTable)
TW_DEFINE_CLASS(tEcrPrgTecNegAmtLimit, tEcrPrgTecTable)
TW_DEFINE_CLASS(tEcrPrgTecNonTaxQty, tEcrPrgTecTable)
TW_DEFINE_CLASS(tEcrPrgTecRptPrtItem, tEcrPrgTecTable)
TW_DEFINE_CLASS(tEcrPrgTecSetMenu, tEcrPrgTecTable)
TW_DEFINE_CLASS(tEcrPrgTecSlipPrt, tEcrPrgTecTable)
TW_DEFINE_CLASS(tEcrPrgTecSystemOpt, tEcrPrgTecTable)
TW_DEFINE_CLASS(tEcrPrgTecTareWght, tEcrPrgTecTable)

namespace {

using F = TTecRecordField;
using C = TTecCodec;

const tEcrPrgCapSet kSendReceiveMaint{tEcrPrgCaps::EcrPrgSend, tEcrPrgCaps::EcrPrgReceive, tEcrPrgCaps::EcrPrgMaint};

// A numbered table of one text: "Number" and the text field, the text alone in the record.
TTecTableDesc NameTable(const QString& prgName, const QString& code, int width, int send, int rcvd, int rows,
                        const QString& mnt, const QString& qr, const QString& field = QStringLiteral("Name")) {
  // The width serves three times, as record size, as text width in the record and as size of the
  // table's field, so a stored name cannot be longer than the record can take. The number is not
  // sent: a received row gets it from its place, which is why numbered must be set.
  TTecTableDesc s;
  s.prgName = prgName;
  s.tecPrgCode = code;
  s.recSize = width;
  s.sendRecs = send;
  s.rcvdRecs = rcvd;
  s.caps = kSendReceiveMaint;
  s.table = TecTableDef({TecLong("Number"), TecAlpha(field, width)});
  // The record keeps a bare pointer to the name, so the QString argument cannot be used directly;
  // TecFieldName gives a text that outlives this call.
  s.record = {F{TecFieldName(field), 0, width, C::Text}};
  s.numbered = true;
  s.defaultRows = rows;
  s.mntForm = mnt;
  s.qrForm = qr;
  return s;
}

// Bits 0 to 7 of one byte: "Bit1" to "Bit8".
std::vector<TTecRecordField> EightBits() {
  // "Bit1" is bit 0 and "Bit8" is bit 7, hence n - 1. All eight bits belong to a field, so a
  // record made of this byte has no spare bits to keep for the register.
  std::vector<TTecRecordField> record;
  for (int n = 1; n <= 8; ++n) record.push_back(F{TecFieldName(QStringLiteral("Bit%1").arg(n)), 0, 1, C::Bit, 1, n - 1});
  return record;
}

}  // namespace

// --- cashiers, customers and texts ---

const TTecTableDesc& tEcrPrgTecCashierName::TableDesc() {
  static const TTecTableDesc desc = [] {
    TTecTableDesc s;
    s.prgName = "Cashier";
    s.tecPrgCode = "PD";
    s.recSize = 18;
    s.sendRecs = s.rcvdRecs = 12;
    s.caps = kSendReceiveMaint;
    s.table = TecTableDef({TecLong("Cashier Code"), TecAlpha("Cashier Name", 12), TecLogical("Status Code")});
    // The record order differs from the table's: code in byte 0, status in bit 0 of byte 4, name
    // in bytes 6 to 17, which makes 18. Bytes 1 to 3 and 5 belong to no field. The other seven
    // bits of byte 4 are spare, mask 0xFE, and are kept in the "Register Bits" column. One BCD
    // byte limits the code to 0 to 99.
    s.record = {F{"Cashier Code", 0, 1, C::Bcd}, F{"Status Code", 4, 1, C::Bit, 1, 0},
                F{"Cashier Name", 6, 12, C::Text}};
    s.mntForm = kGridEditor;
    s.dtlForm = "TfrmEcrPrgTecCashier";
    s.qrForm = "TFrmEcrPrgTecCashierNameQr";
    return s;
  }();
  return desc;
}

const TTecTableDesc& tEcrPrgTecCrdtCrdName::TableDesc() {
  static const TTecTableDesc desc =
      NameTable("Credit Card Name", "Pq", 12, 12, 12, 12, kGridEditor, "TFrmEcrPrgTecCrdtCrdNameQr");
  return desc;
}

const TTecTableDesc& tEcrPrgTecFinRptItem::TableDesc() {
  // Sending and receiving use different block sizes here: 18 records of 12 bytes make 216 bytes
  // out, 19 make 228 bytes in. GetMaxRecsInBlk picks between them by TecSending, so the two counts
  // must not be swapped or merged.
  static const TTecTableDesc desc = NameTable("Financial Report Item", "PJ", 12, 18, 19, 120,
                                              "TfrmEcrPrgTecFinRptItem", "TFrmEcrPrgTecFinRptItemQr");
  return desc;
}

const TTecTableDesc& tEcrPrgTecEndorsmt::TableDesc() {
  static const TTecTableDesc desc = [] {
    TTecTableDesc s;
    s.prgName = "Endorsement";
    s.tecPrgCode = "Pr";
    s.recSize = 91;
    s.sendRecs = s.rcvdRecs = 2;
    s.caps = kSendReceiveMaint;
    // There is no number column, so the primary index falls on "Name 1", the first field. The
    // three texts fill bytes 0 to 89 and the fixed byte is the 91st; it has no column because it
    // is never read.
    s.table = TecTableDef({TecAlpha("Name 1", 30), TecAlpha("Name 2", 30), TecAlpha("Name 3", 30)});
    // The register looks for the byte 0x14 at the end of every endorsement.
    s.record = {F{"Name 1", 0, 30, C::Text}, F{"Name 2", 30, 30, C::Text}, F{"Name 3", 60, 30, C::Text},
                F{nullptr, 90, 1, C::Fixed, 1, 0, 0x14}};
    s.defaultRows = 1;
    s.mntForm = kGridEditor;
    s.qrForm = "TFrmEcrPrgTecEndorsmtQr";
    return s;
  }();
  return desc;
}

const TTecTableDesc& tEcrPrgTecCstmrFile::TableDesc() {
  static const TTecTableDesc desc = [] {
    TTecTableDesc s;
    s.prgName = "Customer";
    s.tecPrgCode = "PW";
    s.recSize = 28;
    s.sendRecs = 7;
    s.rcvdRecs = 8;
    s.caps = kSendReceiveMaint;
    s.table = TecTableDef({TecNumber("Code"), TecAlpha("Name", 16), TecMoney("Amount")});
    // Six unsigned BCD bytes carry a code of up to twelve digits. The amount's six bytes hold
    // eleven digits and the sign nibble, in hundredths, so -12.50 travels as 1250 with a minus
    // sign. The parts add up to 6 + 16 + 6 = 28 bytes.
    s.record = {F{"Code", 0, 6, C::Bcd}, F{"Name", 6, 16, C::Text}, F{"Amount", 22, 6, C::SignedBcd, 100}};
    s.mntForm = kGridEditor;
    s.dtlForm = "TfrmEcrPrgTecCstmrFile";
    s.qrForm = "TFrmEcrPrgTecCstmrFileQr";
    return s;
  }();
  return desc;
}

// --- names and messages ---

const TTecTableDesc& tEcrPrgTecMajorGrp::TableDesc() {
  static const TTecTableDesc desc =
      NameTable("Major Group Name", "P3", 12, 11, 11, 10, "TfrmEcrPrgTecMajorGrp", "TFrmEcrPrgTecMajorGrpQr");
  return desc;
}

const TTecTableDesc& tEcrPrgTecMinorGrp::TableDesc() {
  static const TTecTableDesc desc =
      NameTable("Minor Group Name", "P4", 12, 18, 19, 30, "TfrmEcrPrgTecMinorGrp", "TFrmEcrPrgTecMinorGrpQr");
  return desc;
}

const TTecTableDesc& tEcrPrgTecPLUGrp::TableDesc() {
  static const TTecTableDesc desc =
      NameTable("PLU Group Name", "Px", 16, 13, 14, 99, kGridEditor, "TFrmEcrPrgTecPLUGrpQr");
  return desc;
}

const TTecTableDesc& tEcrPrgTecPrtLineItem::TableDesc() {
  // The editor name is left empty because GetMntFrmClass is overridden for this class and never
  // reads it from the description.
  static const TTecTableDesc desc =
      NameTable("Print Line Item Name", "PI", 12, 18, 19, 100, QString(), "TFrmEcrPrgTecPrtLineItemQr");
  return desc;
}

QString tEcrPrgTecPrtLineItem::EditorName() const {
  // The cast gives null when the owner is missing or is not a register model; the name is then
  // empty and the last return applies.
  const auto* model = dynamic_cast<const tEcr*>(Owner());
  const QString modelName = model ? model->ModelName() : QString();
  // The comparison is exact, case included. "Ma1650" gives "TfrmEcrPrgTecMa1650PrtLineItem"; a
  // model outside this list gets the Fs1450 editor, so a new model with an editor of its own has
  // to be added here.
  for (const char* known : {"Ma1650", "Ma1450", "Fs1650"})
    if (modelName == QLatin1StringView(known))
      return QStringLiteral("TfrmEcrPrgTec%1PrtLineItem").arg(modelName);
  return QStringLiteral("TfrmEcrPrgTecFs1450PrtLineItem");
}

const TEcrMaintenanceFormClass* tEcrPrgTecPrtLineItem::GetMntFrmClass() const {
  // The name is worked out on each call, since the shared description cannot know which model owns
  // this object.
  return TecMntFormClass(EditorName());
}

const TTecTableDesc& tEcrPrgTecReadResetRpt::TableDesc() {
  static const TTecTableDesc desc =
      NameTable("Read Reset Report Name", "Q6", 12, 18, 19, 99, kGridEditor, "TFrmEcrPrgTecReadResetRptQr");
  return desc;
}

const TTecTableDesc& tEcrPrgTecStrComMsg::TableDesc() {
  // The text field is called "Message" here instead of the default "Name". All seven messages
  // travel in one block, 7 * 24 = 168 bytes.
  static const TTecTableDesc desc = NameTable("Store/Commercial Message", "PF", 24, 7, 7, 7, "TfrmEcrPrgTecStrComMsg",
                                              "TFrmEcrPrgTecStrComMsgQr", QStringLiteral("Message"));
  return desc;
}

const TTecTableDesc& tEcrPrgTecSalesPerson::TableDesc() {
  static const TTecTableDesc desc = [] {
    TTecTableDesc s;
    s.prgName = "Salesperson";
    s.tecPrgCode = "Pp";
    s.recSize = 13;
    s.sendRecs = 17;
    s.rcvdRecs = 18;
    s.caps = kSendReceiveMaint;
    s.table = TecTableDef({TecLong("Number"), TecLong("Code"), TecAlpha("Name", 12)});
    // "Number" and "Code" are separate things: the number is the row's place and stays out of the
    // record, while the code is sent in byte 0 as two BCD digits. The 99 default rows are numbered
    // 1 to 99 but start with code 0 and an empty name.
    s.record = {F{"Code", 0, 1, C::Bcd}, F{"Name", 1, 12, C::Text}};
    s.numbered = true;
    s.defaultRows = 99;
    s.mntForm = kGridEditor;
    s.dtlForm = "TfrmEcrPrgTecSalesperson";
    s.qrForm = "TFrmEcrPrgTecSalesPersonQr";
    return s;
  }();
  return desc;
}

// --- dates, times, hours and rounding ---

std::function<QDateTime()>& tEcrPrgTecDateTime::Clock() {
  // The caller gets a reference and may put another clock in its place. That changes the time for
  // WriteRecord and FillDefaults of every object of this class, as there is only one clock.
  static std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };
  return clock;
}

const TTecTableDesc& tEcrPrgTecDateTime::TableDesc() {
  static const TTecTableDesc desc = [] {
    TTecTableDesc s;
    s.prgName = "Date/Time";
    s.tecPrgCode = "P0";
    s.recSize = 10;
    s.sendRecs = s.rcvdRecs = 1;
    s.caps = kSendReceiveMaint;
    // "Computer" has no entry in the record. It stays on the PC and tells WriteRecord whether to
    // send the stored time (1) or the PC's clock.
    s.table = TecTableDef({TecLong("Era"), TecLong("Year"), TecLong("Month"), TecLong("Day"), TecLong("Day of Week"),
                           TecLong("Hour"), TecLong("Minute"), TecLong("Second"), TecLong("Computer")});
    s.record = {F{"Era", 0, 2, C::Bcd},   F{"Year", 2, 2, C::Bcd},        F{"Month", 4, 1, C::Bcd},
                F{"Day", 5, 1, C::Bcd},   F{"Day of Week", 6, 1, C::Bcd}, F{"Hour", 7, 1, C::Bcd},
                F{"Minute", 8, 1, C::Bcd}, F{"Second", 9, 1, C::Bcd}};
    s.mntForm = "TfrmEcrPrgTecDateTime";
    return s;
  }();
  return desc;
}

namespace {

// 0 Sunday to 6 Saturday.
int RegisterDayOfWeek(QDate date) {
  // Qt counts Monday as 1 and Sunday as 7, so the remainder changes Sunday alone: 7 becomes 0,
  // while Saturday stays 6.
  return date.dayOfWeek() % 7;
}

}  // namespace

void tEcrPrgTecDateTime::WriteRecord(TEcrBlock& block, TTable& table, int& pos, int rowIndex) {
  // Only the value 1 sends the row's own date and time. The default row holds 0 and so sends the
  // clock.
  if (table.FieldByName("Computer").AsInteger() == 1) {
    tEcrPrgTecTable::WriteRecord(block, table, pos, rowIndex);
    return;
  }
  // The PC's clock of this moment, so the register is set to the time the
  // program reaches it rather than the time it was saved.
  const QDateTime now = Clock()();
  // The era is taken from the row even when the clock is sent, because a QDateTime has none to
  // offer. The offsets from here on are written by hand and must stay in step with the record list
  // in TableDesc.
  BcdNumToBuf(block, pos, 2, false, table.FieldByName("Era").AsInteger());
  const int64_t values[] = {now.date().year(), now.date().month(), now.date().day(), RegisterDayOfWeek(now.date()),
                            now.time().hour(), now.time().minute(), now.time().second()};
  // The year takes two bytes, at 2 and 3, and is written apart from the loop, whose values take
  // one byte each.
  BcdNumToBuf(block, pos + 2, 2, false, values[0]);
  // The month, i = 1, lands on byte 4 and the second, i = 6, on byte 9, the last of the record's
  // ten.
  for (int i = 1; i < 7; ++i) BcdNumToBuf(block, pos + 3 + i, 1, false, values[i]);
}

void tEcrPrgTecDateTime::ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) {
  tEcrPrgTecTable::ProcessRecord(table, block, pos, index);
  // The register sends nothing for this field, so the shared code does not fill it. Clearing it
  // keeps a received row from counting as one whose stored time is to be sent.
  table.FieldByName("Computer").Clear();
}

void tEcrPrgTecDateTime::FillDefaults(TTable& table) {
  const QDateTime now = Clock()();
  // The values go in by position, so they must follow the nine columns of TableDesc: era 0 first,
  // "Computer" 0 last. This replaces the shared default rows, which is why the description gives
  // no row count.
  table.AppendRecord({0, now.date().year(), now.date().month(), now.date().day(), RegisterDayOfWeek(now.date()),
                      now.time().hour(), now.time().minute(), now.time().second(), 0});
  table.First();
}

const TTecTableDesc& tEcrPrgTecHrRange::TableDesc() {
  static const TTecTableDesc desc = [] {
    TTecTableDesc s;
    s.prgName = "Hourly Range";
    s.tecPrgCode = "PE";
    s.recSize = 2;
    s.sendRecs = s.rcvdRecs = 25;
    s.caps = kSendReceiveMaint;
    // The record list stays empty, because one value, 0xFF, has to stand for an inactive hour and
    // no codec does that; WriteRecord and ProcessRecord below handle the two bytes instead. The 24
    // default rows are inactive and at midnight.
    s.table = TecTableDef({TecLong("Number"), {"Time", TFieldType::Time, 0, false}, TecLogical("Active")});
    s.numbered = true;
    s.defaultRows = 24;
    s.mntForm = "TfrmEcrPrgTecHrRange";
    s.qrForm = "TFrmEcrPrgTecHrRangeQr";
    return s;
  }();
  return desc;
}

void tEcrPrgTecHrRange::WriteRecord(TEcrBlock& block, TTable& table, int& pos, int) {
  // An inactive row sends no time at all. A row with 09:00 and "Active" off goes out as FF FF and
  // comes back as midnight, so its time is lost on the way.
  if (table.FieldByName("Active").AsBoolean()) {
    TimeToBuf(block, pos, 2, table.FieldByName("Time").AsTime());
    return;
  }
  // The two bytes are stored straight into the block, so the range is checked here first. The test
  // covers pos + 1 as well, which refuses a position on the block's last byte before anything is
  // written.
  if (pos < 0 || pos + 1 >= kEcrBlockSize) throw ERangeError();
  block[pos] = 0xFF;
  block[pos + 1] = 0xFF;
}

void tEcrPrgTecHrRange::ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) {
  // The base method is not called, so the number must be set here.
  table.FieldByName("Number").SetAsInteger(RecordNumber(index));
  if (pos < 0 || pos >= kEcrBlockSize) throw ERangeError();
  // The first byte alone decides. For an inactive hour the bytes are not a time and must not be
  // decoded, so midnight is stored instead.
  const bool active = block[pos] != 0xFF;
  table.FieldByName("Active").SetAsBoolean(active);
  table.FieldByName("Time").SetAsTime(active ? TimeFromBuf(block, pos, 2) : QTime(0, 0));
}

const TTecTableDesc& tEcrPrgTecDrwrWarng::TableDesc() {
  static const TTecTableDesc desc = [] {
    TTecTableDesc s;
    s.prgName = "Drawer Warning Time";
    s.tecPrgCode = "Q5";
    s.recSize = 1;
    s.sendRecs = s.rcvdRecs = 2;
    s.caps = kSendReceiveMaint;
    // The second argument leaves out the primary index. Without a key, messages name the row by
    // its place in the table.
    s.table = TecTableDef({TecLong("Time")}, true);
    s.record = {F{"Time", 0, 1, C::Bcd}};
    s.defaultRows = 1;
    s.mntForm = "TfrmEcrPrgTecDrwrWrn";
    return s;
  }();
  return desc;
}

const TTecTableDesc& tEcrPrgTecInlineTrans::TableDesc() {
  static const TTecTableDesc desc = [] {
    TTecTableDesc s;
    s.prgName = "Inline Transmission";
    s.tecPrgCode = "PQ";
    s.recSize = 2;
    s.sendRecs = s.rcvdRecs = 8;
    s.table = TecTableDef({TecLong("Number"), TecLong("RTV")});
    // Two BCD bytes carry 0 to 9999. The eight rows fit one block of 16 bytes.
    s.record = {F{"RTV", 0, 2, C::Bcd}};
    s.numbered = true;
    s.defaultRows = 8;
    s.mntForm = kGridEditor;
    return s;
  }();
  return desc;
}

const TTecTableDesc& tEcrPrgTecComboRpt::TableDesc() {
  static const TTecTableDesc desc = [] {
    TTecTableDesc s;
    s.prgName = "Combination Report";
    s.tecPrgCode = "Po";
    s.recSize = 5;
    s.sendRecs = s.rcvdRecs = 3;
    s.caps = kSendReceiveMaint;
    s.table = TecTableDef(std::vector<TFieldDef>{TecLong("Number")} + TecNumberedFields("Rpt", 5, TFieldType::Long));
    // "Rpt1" to "Rpt5" lie in bytes 0 to 4, one BCD byte each, so a value may run from 0 to 99.
    // The names must come out as TecNumberedFields builds them above.
    for (int n = 1; n <= 5; ++n) s.record.push_back(F{TecFieldName(QStringLiteral("Rpt%1").arg(n)), n - 1, 1, C::Bcd});
    s.numbered = true;
    s.defaultRows = 3;
    s.mntForm = "TfrmEcrPrgTecComboRpt";
    s.qrForm = "TFrmEcrPrgTecComboRptQr";
    return s;
  }();
  return desc;
}

namespace {

TTecTableDesc RoundingTable(int which) {
  TTecTableDesc s;
  s.prgName = QStringLiteral("Foreign Currency Rounding %1").arg(which);
  // Both rounding tables share this layout and differ only in code, title and window names. Any
  // number other than 1 gives the second table's code.
  s.tecPrgCode = which == 1 ? QStringLiteral("QC") : QStringLiteral("QD");
  s.recSize = 20;
  s.sendRecs = s.rcvdRecs = 6;
  s.caps = kSendReceiveMaint;
  std::vector<TFieldDef> fields{TecLong("Number")};
  // One pass adds a pair to the table and to the record, keeping both in the same order. Pair 1
  // takes bytes 0 and 1, pair 10 bytes 18 and 19, which fills the 20 bytes.
  for (int n = 1; n <= 10; ++n) {
    fields.push_back(TecLong(QStringLiteral("Max %1").arg(n)));
    fields.push_back(TecNumber(QStringLiteral("Rounding Value %1").arg(n)));
    // This coding does not bring every value back: 7 returns as 7, but 15 is sent as 0xFF and
    // reads back as 100.
    s.record.push_back(F{TecFieldName(QStringLiteral("Max %1").arg(n)), 2 * n - 2, 1, C::LimitedDigit});
    s.record.push_back(F{TecFieldName(QStringLiteral("Rounding Value %1").arg(n)), 2 * n - 1, 1, C::LimitedDigit});
  }
  s.table = TecTableDef(fields);
  s.numbered = true;
  s.defaultRows = 5;
  s.mntForm = kGridEditor;
  s.dtlForm = QStringLiteral("TfrmEcrPrgTecFrCurRd%1").arg(which);
  s.qrForm = QStringLiteral("TFrmEcrPrgTecFrCurRd%1Qr").arg(which);
  return s;
}

}  // namespace

const TTecTableDesc& tEcrPrgTecFrCurRd1::TableDesc() {
  static const TTecTableDesc desc = RoundingTable(1);
  return desc;
}

const TTecTableDesc& tEcrPrgTecFrCurRd2::TableDesc() {
  static const TTecTableDesc desc = RoundingTable(2);
  return desc;
}

// --- keys, limits and department price changes ---

const TTecTableDesc& tEcrPrgTecFuncKey::TableDesc() {
  static const TTecTableDesc desc = [] {
    TTecTableDesc s;
    s.prgName = "Function Key";
    s.tecPrgCode = "Q1";
    s.recSize = 10;
    s.sendRecs = s.rcvdRecs = 11;
    s.caps = kSendReceiveMaint;
    s.table = TecTableDef(std::vector<TFieldDef>{TecLong("Number")} + TecNumberedFields("Key", 10, TFieldType::Long));
    // Keys are plain binary bytes, 0 to 255, not BCD. Ten keys a row and twenty default rows make
    // 200 places, sent in two blocks of at most eleven rows.
    for (int k = 1; k <= 10; ++k) s.record.push_back(F{TecFieldName(QStringLiteral("Key%1").arg(k)), k - 1, 1, C::Byte});
    s.numbered = true;
    s.defaultRows = 20;
    s.mntForm = kGridEditor;
    s.qrForm = "TFrmEcrPrgTecFuncKeyQr";
    return s;
  }();
  return desc;
}

const TTecTableDesc& tEcrPrgTecKeyStatus::TableDesc() {
  static const TTecTableDesc desc = [] {
    TTecTableDesc s;
    s.prgName = "Key Status";
    s.tecPrgCode = "Ps";
    s.recSize = 1;
    s.sendRecs = s.rcvdRecs = 51;
    s.caps = kSendReceiveMaint;
    s.table = TecTableDef(std::vector<TFieldDef>{TecLong("Number")} + TecNumberedFields("Bit", 8, TFieldType::Logical));
    s.record = EightBits();
    s.numbered = true;
    // The 50 rows are one byte each and fit a single block, which has room for 51.
    s.defaultRows = 50;
    s.mntForm = kGridEditor;
    s.qrForm = "TFrmEcrPrgTecKeyStatusQr";
    return s;
  }();
  return desc;
}

const TTecTableDesc& tEcrPrgTecLimitFunc::TableDesc() {
  static const TTecTableDesc desc = [] {
    TTecTableDesc s;
    s.prgName = "Amount Limit for Function Key ";
    s.tecPrgCode = "Pk";
    s.recSize = 42;
    s.sendRecs = s.rcvdRecs = 2;
    s.caps = kSendReceiveMaint;
    // The order matters: it sets the columns, and through the index in the loop below also the
    // byte offsets. The first ten names are full amounts and the last two are one-byte limits, so
    // a name put in the middle would move the ones after it.
    const char* const names[] = {"AT/TL",    "CHK TEND", "CHG",      "MISC TEND", "CPN",  "CREDIT 1",
                                 "CREDIT 2", "CREDIT 3", "CREDIT 4", "FSTL TEND", "HALO", "LALO"};
    std::vector<TFieldDef> fields;
    for (const char* n : names) fields.push_back(TecMoney(QLatin1StringView(n)));
    s.table = TecTableDef(fields);
    // Ten amounts of four bytes fill bytes 0 to 39. Eight digits in hundredths reach 999999.99.
    for (int i = 0; i < 10; ++i) s.record.push_back(F{names[i], 4 * i, 4, C::Bcd, 100});
    // The two limits have a single byte each, 40 and 41, and use the amount-limit coding instead
    // of BCD.
    s.record.push_back(F{"HALO", 40, 1, C::ExpNum, 100});
    s.record.push_back(F{"LALO", 41, 1, C::ExpNum, 100});
    s.defaultRows = 1;
    s.mntForm = "TfrmEcrPrgTecLimitFunc";
    return s;
  }();
  return desc;
}

const TTecTableDesc& tEcrPrgTecDptPrstPrc::TableDesc() {
  static const TTecTableDesc desc = [] {
    TTecTableDesc s;
    s.prgName = "Dept Preset Price Change";
    s.tecPrgCode = "QU";
    s.recSize = 5;
    s.sendRecs = s.rcvdRecs = 43;
    // There is no receive capability here, and the table is marked as not part of sending
    // everything.
    s.caps = {tEcrPrgCaps::EcrPrgSend, tEcrPrgCaps::EcrPrgMaint, tEcrPrgCaps::EcrPrgNotSendAll};
    s.table = TecTableDef({TecLong("Code"), TecMoney("Unit Price"), TecLogical("Price")});
    // The price has three BCD bytes in hundredths, so 12.34 is sent as 001234 and 9999.99 is the
    // highest. The flag is the top bit of byte 4.
    s.record = {F{"Code", 0, 1, C::Bcd}, F{"Unit Price", 1, 3, C::Bcd, 100}, F{"Price", 4, 1, C::Bit, 1, 7}};
    s.mntForm = "TfrmEcrPrgTecDptPrstPrc";
    return s;
  }();
  return desc;
}

// --- amounts, codes and flags ---

namespace {

// "Number" and one amount of Width BCD bytes in hundredths.
TTecTableDesc AmountTable(const QString& prgName, const QString& code, const QString& field, int width, int recs,
                          int rows, const QString& dtl, const QString& qr) {
  TTecTableDesc s;
  s.prgName = prgName;
  s.tecPrgCode = code;
  s.recSize = width;
  s.sendRecs = s.rcvdRecs = recs;
  s.caps = kSendReceiveMaint;
  s.table = TecTableDef({TecLong("Number"), TecMoney(field)});
  // The amount is unsigned, so a value below zero is refused when it is written. The width sets
  // the upper limit: four bytes reach 999999.99, three bytes 9999.99.
  s.record = {F{TecFieldName(field), 0, width, C::Bcd, 100}};
  s.numbered = true;
  s.defaultRows = rows;
  s.mntForm = kGridEditor;
  s.dtlForm = dtl;
  s.qrForm = qr;
  return s;
}

}  // namespace

const TTecTableDesc& tEcrPrgTecLinkPLU::TableDesc() {
  static const TTecTableDesc desc = [] {
    TTecTableDesc s;
    s.prgName = "Link-PLU";
    s.tecPrgCode = "Pu";
    s.recSize = 7;
    s.sendRecs = 31;
    s.rcvdRecs = 33;
    s.caps = kSendReceiveMaint;
    s.table = TecTableDef({TecNumber("Number"), TecLong("Code")});
    s.record = {F{"Code", 0, 7, C::Bcd}};
    // The link's number is its place among the received records and is not sent. No default rows
    // are asked for, so a new table is empty.
    s.numbered = true;
    s.mntForm = kGridEditor;
    s.qrForm = "TFrmEcrPrgTecLinkPLUQr";
    return s;
  }();
  return desc;
}

const TTecTableDesc& tEcrPrgTecMediaWarng::TableDesc() {
  static const TTecTableDesc desc = AmountTable("Media Pickup Warning", "Q0", "Amount", 4, 11, 10,
                                                "TFrmEcrPrgTecMediaWarngFm", "TFrmEcrPrgTecMediaWarngQr");
  return desc;
}

const TTecTableDesc& tEcrPrgTecNegAmtLimit::TableDesc() {
  // With a width of three bytes the limit is 9999.99. The amount is entered without a sign despite
  // the field's name, and the six rows fit one block of seven.
  static const TTecTableDesc desc = AmountTable("Neg Amount Limit", "Q2", "Negative Amt", 3, 7, 6,
                                                "TfrmEcrPrgTecNegAmtLimit", "TFrmEcrPrgTecNegAmtLimitQr");
  return desc;
}

const TTecTableDesc& tEcrPrgTecNonTaxQty::TableDesc() {
  static const TTecTableDesc desc = [] {
    TTecTableDesc s;
    s.prgName = "Non-Taxable Amount Limit";
    s.tecPrgCode = "PN";
    s.recSize = 2;
    s.sendRecs = s.rcvdRecs = 2;
    s.caps = kSendReceiveMaint;
    s.table = TecTableDef({TecMoney("Amount")});
    // Two BCD bytes in hundredths reach 99.99. An amount of 100.00 would need five digits, 10000,
    // and is refused.
    s.record = {F{"Amount", 0, 2, C::Bcd, 100}};
    s.defaultRows = 1;
    s.mntForm = "TfrmEcrPrgTecNonTax";
    return s;
  }();
  return desc;
}

const TTecTableDesc& tEcrPrgTecRptPrtItem::TableDesc() {
  static const TTecTableDesc desc = [] {
    TTecTableDesc s;
    s.prgName = "Report Print Item";
    s.tecPrgCode = "Pw";
    s.recSize = 1;
    s.sendRecs = s.rcvdRecs = 121;
    s.caps = kSendReceiveMaint;
    s.table = TecTableDef({TecLong("Number"), TecLogical("Status")});
    // One bit of the byte is the status. The other seven, mask 0xFE, are kept from a received
    // record and put back when it is sent.
    s.record = {F{"Status", 0, 1, C::Bit, 1, 0}};
    s.numbered = true;
    s.defaultRows = 120;
    s.mntForm = kGridEditor;
    s.qrForm = "TFrmEcrPrgTecRptPrtItemQr";
    return s;
  }();
  return desc;
}

const TTecTableDesc& tEcrPrgTecSetMenu::TableDesc() {
  static const TTecTableDesc desc = [] {
    TTecTableDesc s;
    s.prgName = "Set Menu";
    s.tecPrgCode = "Q9";
    s.recSize = 56;
    s.sendRecs = 3;
    s.rcvdRecs = 4;
    s.caps = kSendReceiveMaint;
    s.table =
        TecTableDef(std::vector<TFieldDef>{TecLong("Number")} + TecNumberedFields("PLU Code", 8, TFieldType::Long));
    // Each code takes seven BCD bytes: code 1 starts at byte 0 and code 8 at byte 49, ending at
    // byte 55. The field names have no space before the digit, as the prefix above has none.
    for (int n = 1; n <= 8; ++n)
      s.record.push_back(F{TecFieldName(QStringLiteral("PLU Code%1").arg(n)), 7 * (n - 1), 7, C::Bcd});
    s.numbered = true;
    s.defaultRows = 30;
    s.mntForm = kGridEditor;
    s.dtlForm = "TfrmEcrPrgTecSetMenu";
    s.qrForm = "TFrmEcrPrgTecSetMenuQr";
    return s;
  }();
  return desc;
}

const TTecTableDesc& tEcrPrgTecSlipPrt::TableDesc() {
  static const TTecTableDesc desc = [] {
    TTecTableDesc s;
    s.prgName = "Slip Print Line Number";
    s.tecPrgCode = "QA";
    s.recSize = 2;
    s.sendRecs = s.rcvdRecs = 2;
    s.caps = kSendReceiveMaint;
    // The table has no number, so its index is on "Feed Lines". Its single default row starts with
    // both values at 0, and each may go up to 99.
    s.table = TecTableDef({TecLong("Feed Lines"), TecLong("Max Print")});
    s.record = {F{"Feed Lines", 0, 1, C::Bcd}, F{"Max Print", 1, 1, C::Bcd}};
    s.defaultRows = 1;
    s.mntForm = "TfrmEcrPrgTecSlipPrint";
    return s;
  }();
  return desc;
}

const TTecTableDesc& tEcrPrgTecSystemOpt::TableDesc() {
  static const TTecTableDesc desc = [] {
    TTecTableDesc s;
    s.prgName = "System Options";
    s.tecPrgCode = "PB";
    s.recSize = 1;
    s.sendRecs = s.rcvdRecs = 50;
    s.caps = kSendReceiveMaint;
    s.table = TecTableDef(std::vector<TFieldDef>{TecLong("Number")} + TecNumberedFields("Bit", 8, TFieldType::Logical));
    // The row's number names the option byte and the eight flags are its bits, so 50 rows describe
    // 50 bytes, sent in one block.
    s.record = EightBits();
    s.numbered = true;
    s.defaultRows = 50;
    s.mntForm = "TfrmEcrPrgTecSytemOpt";
    s.qrForm = "TFrmEcrPrgTecSystemOptQr";
    return s;
  }();
  return desc;
}

const TTecTableDesc& tEcrPrgTecTareWght::TableDesc() {
  static const TTecTableDesc desc = [] {
    TTecTableDesc s;
    s.prgName = "Tare-Unit Weight";
    s.tecPrgCode = "Pv";
    s.recSize = 19;
    s.sendRecs = s.rcvdRecs = 1;
    s.caps = kSendReceiveMaint;
    // The prefix ends in a space on purpose of matching "Weight 1" to "Weight 9" in the loop
    // below. "Code" comes last, so the index falls on "Weight 1".
    s.table = TecTableDef(TecNumberedFields("Weight ", 9, TFieldType::Number) + std::vector<TFieldDef>{TecLong("Code")});
    // A weight has two BCD bytes in hundredths, up to 99.99: 1.25 is sent as 0125. Weight 9 starts
    // at byte 16, which leaves byte 18 for the code.
    for (int n = 1; n <= 9; ++n)
      s.record.push_back(F{TecFieldName(QStringLiteral("Weight %1").arg(n)), 2 * (n - 1), 2, C::Bcd, 100});
    s.record.push_back(F{"Code", 18, 1, C::Bcd});
    s.defaultRows = 1;
    // Without this entry the default row would start with code 0, the zero of its type; the nine
    // weights do start at 0.
    s.defaultValues = {{QStringLiteral("Code"), 1}};
    s.mntForm = "TfrmEcrPrgTecTareWght";
    return s;
  }();
  return desc;
}
