// The 1350's item, report-name and option tables.

#include <QDateTime>

#include "models/tec1350/program/EcrPrgTec1350Dm.h"
#include "models/tec1350/program/EcrPrgTec1350Fields.h"
#include "platform/db/Table.h"

// Describes the 1350's small program tables to the shared table code: their columns, the byte
// layout of their register records, record sizes and counts, and forms. Each TableDesc builds its
// description once, on the first call, and then returns that same constant object. Most tables
// leave the conversion of records to the base classes, which work from the field list. The hourly
// ranges have no such list and convert their bytes in WriteRecord and ProcessRecord, while the
// clock overrides only the writing. The layout of a record has to agree with the size given to
// Tec1350Desc.
TW_DEFINE_CLASS(tEcrPrgTec1350Cash, tEcrPrgTec1350)
TW_DEFINE_CLASS(tEcrPrgTec1350CaTax, tEcrPrgTec1350)
TW_DEFINE_CLASS(tEcrPrgTec1350Clerk, tEcrPrgTec1350)
TW_DEFINE_CLASS(tEcrPrgTec1350DateTime, tEcrPrgTec1350)
TW_DEFINE_CLASS(tEcrPrgTec1350DP, tEcrPrgTec1350)
TW_DEFINE_CLASS(tEcrPrgTec1350Financial, tEcrPrgTec1350)
TW_DEFINE_CLASS(tEcrPrgTec1350FrCur, tEcrPrgTec1350)
TW_DEFINE_CLASS(tEcrPrgTec1350GP, tEcrPrgTec1350)
TW_DEFINE_CLASS(tEcrPrgTec1350HrRange, tEcrPrgTec1350)
TW_DEFINE_CLASS(tEcrPrgTec1350Other, tEcrPrgTec1350)
TW_DEFINE_CLASS(tEcrPrgTec1350PrctRate, tEcrPrgTec1350)
TW_DEFINE_CLASS(tEcrPrgTec1350PrtLine, tEcrPrgTec1350)
TW_DEFINE_CLASS(tEcrPrgTec1350StrComMsg, tEcrPrgTec1350)
TW_DEFINE_CLASS(tEcrPrgTec1350SystemOpt, tEcrPrgTec1350)

using namespace Tec1350Fields;

namespace {

// The form names of a single-form table: its editor and its listing.
void SingleForm(TTecTableDesc& s, const char* name) {
  // The two prefixes differ in the case of the f: "EcrPrgTec1350Cash" gives
  // "TfrmEcrPrgTec1350Cash" for the editor and "TFrmEcrPrgTec1350CashQr" for the listing.
  s.mntForm = QStringLiteral("Tfrm") + QLatin1StringView(name);
  s.qrForm = QStringLiteral("TFrm") + QLatin1StringView(name) + QStringLiteral("Qr");
}

}  // namespace

const TTecTableDesc& tEcrPrgTec1350Cash::TableDesc() {
  static const TTecTableDesc desc = [] {
    TTecTableDesc s = Tec1350Desc("Cash Key Price", 0x92, 9, 1, 1, false);
    s.table = TecTableDef({TecMoney("Cash 1"), TecMoney("Cash 2"), TecMoney("Cash 3")});
    // A BCD byte holds two digits, so three bytes at a scale of 100 reach 9999.99; 12.34 is
    // written as 001234. Three such prices fill the 9-byte record.
    s.record = {Bcd("Cash 1", 0, 3, 100), Bcd("Cash 2", 3, 3, 100), Bcd("Cash 3", 6, 3, 100)};
    s.defaultRows = 1;
    SingleForm(s, "EcrPrgTec1350Cash");
    return s;
  }();
  return desc;
}

const TTecTableDesc& tEcrPrgTec1350CaTax::TableDesc() {
  static const TTecTableDesc desc = [] {
    TTecTableDesc s = Tec1350Desc("Non-Taxable Amount Limit", 0x86, 2, 1, 1, false);
    s.table = TecTableDef({TecMoney("Taxable Amount")});
    // Two BCD bytes at a scale of 100 leave room for 99.99 at most.
    s.record = {Bcd("Taxable Amount", 0, 2, 100)};
    s.defaultRows = 1;
    SingleForm(s, "EcrPrgTec1350CaTax");
    return s;
  }();
  return desc;
}

const TTecTableDesc& tEcrPrgTec1350Clerk::TableDesc() {
  static const TTecTableDesc desc = [] {
    TTecTableDesc s = Tec1350Desc("Clerk", 'K', 10, 8, 8, false);
    s.table = NumberedTable(TecAlpha("Name", 8));
    // The clerk's number travels in the first two bytes of the record, which is why the table has
    // a "Number" column although it is not declared as numbered.
    s.record = {Bcd("Number", 0, 2), Text("Name", 2, 8)};
    s.defaultRows = 8;
    SingleForm(s, "EcrPrgTec1350Clerk");
    return s;
  }();
  return desc;
}

void tEcrPrgTec1350Clerk::DefaultRow(TTable& table, int n) {
  // Clerk 3 starts as " CL3", well within the 8 characters of the name.
  table.FieldByName(QStringLiteral("Name")).SetAsString(QStringLiteral(" CL%1").arg(n));
}

// --- the clock ---

namespace {

// The order has to match the values array in DefaultRow, which is paired with these names by
// index.
const char* const kClockFields[] = {"Year", "Month", "Day", "Hour", "Minute"};

}  // namespace

const TTecTableDesc& tEcrPrgTec1350DateTime::TableDesc() {
  static const TTecTableDesc desc = [] {
    TTecTableDesc s = Tec1350Desc("Date/Time", 0x02, 6, 1, 1, false);
    // Replaces the send, receive and maintain set that Tec1350Desc gives: the clock can be sent
    // and edited, but not received.
    s.caps = {tEcrPrgCaps::EcrPrgSend, tEcrPrgCaps::EcrPrgMaint};
    s.table = TecTableDef({TecLong("Year"), TecLong("Month"), TecLong("Day"), TecLong("Hour"), TecLong("Minute"),
                           TecLong("Computer")});
    // "Computer" has no place in the record. It stays in the table and only tells WriteRecord
    // which clock to send.
    s.record = {Bcd("Year", 0, 2), Bcd("Month", 2), Bcd("Day", 3), Bcd("Hour", 4), Bcd("Minute", 5)};
    s.defaultRows = 1;
    SingleForm(s, "EcrPrgTec1350DateTime");
    return s;
  }();
  return desc;
}

void tEcrPrgTec1350DateTime::DefaultRow(TTable& table, int) {
  // The clock is read once, so that all five values belong to the same moment. Separate readings
  // around midnight could join the old date to the new time.
  const QDateTime now = tEcrPrgTecPLUPrstPrc::Clock()();
  const int values[] = {now.date().year(), now.date().month(), now.date().day(), now.time().hour(),
                        now.time().minute()};
  for (int i = 0; i < 5; ++i) table.FieldByName(QLatin1StringView(kClockFields[i])).SetAsInteger(values[i]);
  table.FieldByName(QStringLiteral("Computer")).Clear();
}

void tEcrPrgTec1350DateTime::WriteRecord(TEcrBlock& block, TTable& table, int& pos, int rowIndex) {
  // A value other than zero sends the date and time kept in the row through the base class; zero
  // sends the computer's clock instead.
  if (table.FieldByName(QStringLiteral("Computer")).AsInteger() != 0) {
    tEcrPrgTecTable::WriteRecord(block, table, pos, rowIndex);
    return;
  }
  // The computer's clock as the block is built.
  const QDateTime now = tEcrPrgTecPLUPrstPrc::Clock()();
  // This branch bypasses the field list, so its offsets must be kept equal to the ones in
  // TableDesc: the year in bytes 0 and 1, then month, day, hour and minute in bytes 2 to 5.
  BcdNumToBuf(block, pos, 2, false, now.date().year());
  const int rest[] = {now.date().month(), now.date().day(), now.time().hour(), now.time().minute()};
  for (int i = 0; i < 4; ++i) BcdNumToBuf(block, pos + 2 + i, 1, false, rest[i]);
}

// --- departments and groups ---

const TTecTableDesc& tEcrPrgTec1350DP::TableDesc() {
  static const TTecTableDesc desc = [] {
    TTecTableDesc s = Tec1350Desc("Department", 0x1A, 18, 12, 12, false);
    s.table = TecTableDef({TecLong("Code"), TecAlpha("Name", 8), TecMoney("Price"), TecLogical("Preset DP"),
                           TecLogical("Single Item"), TecLogical("Negative DP"), TecLogical("HASH DP"),
                           TecLogical("Food Stampable/GST TXBL"), TecLogical("TXBL1 DP"), TecLogical("TXBL2 DP"),
                           TecLogical("TXBL3 DP"), TecMoney("Profit Rate"), TecLong("LC"), TecLong("GP")});
    // The eight logical columns share byte 1, one bit each. The entry without a field name puts a
    // constant 0x00 in byte 4, which no column feeds. With the 8-character name from byte 10 the
    // record ends at byte 17, its 18th.
    s.record = {Bcd("Code", 0),
                Bit("TXBL1 DP", 1, 0),
                Bit("TXBL2 DP", 1, 1),
                Bit("TXBL3 DP", 1, 2),
                Bit("Single Item", 1, 3),
                Bit("Preset DP", 1, 4),
                Bit("Negative DP", 1, 5),
                Bit("Food Stampable/GST TXBL", 1, 6),
                Bit("HASH DP", 1, 7),
                Bcd("LC", 2),
                Bcd("GP", 3),
                {nullptr, 4, 1, TTecCodec::Fixed, 1, 0, 0x00},
                Bcd("Profit Rate", 5, 2, 100),
                Bcd("Price", 7, 3, 100),
                Text("Name", 10, 8)};
    // Departments are edited in the common grid with a detail form of their own, so SingleForm
    // does not fit here.
    s.mntForm = kGridEditor;
    s.dtlForm = "TfrmEcrPrgTec1350DP";
    s.qrForm = "TFrmEcrPrgTec1350DPQr";
    return s;
  }();
  return desc;
}

const TTecTableDesc& tEcrPrgTec1350GP::TableDesc() {
  static const TTecTableDesc desc = [] {
    TTecTableDesc s = Tec1350Desc("Group", 0x10, 9, 15, 15, false);
    s.table = TecTableDef({TecLong("Code"), TecAlpha("Name", 8)});
    s.record = {Bcd("Code", 0), Text("Name", 1, 8)};
    s.defaultRows = 15;
    SingleForm(s, "EcrPrgTec1350GP");
    return s;
  }();
  return desc;
}

void tEcrPrgTec1350GP::DefaultRow(TTable& table, int n) {
  table.FieldByName(QStringLiteral("Code")).SetAsInteger(n);
  // The number is padded to two digits: group 3 becomes "~G~P03", 6 of the 8 characters allowed.
  table.FieldByName(QStringLiteral("Name")).SetAsString(QStringLiteral("~G~P%1").arg(n, 2, 10, QLatin1Char('0')));
}

// --- names and messages ---

const TTecTableDesc& tEcrPrgTec1350Financial::TableDesc() {
  static const TTecTableDesc desc = [] {
    // The one table here whose send and receive counts differ, 28 against 29. Its 77 names of 8
    // bytes take 616 bytes in all.
    TTecTableDesc s = Tec1350Desc("Financial Report Name", 0x0E, 8, 28, 29, true);
    s.table = NumberedTable(TecAlpha("Name", 8));
    // The record is the bare name, so a name is known only by its position; numbered is therefore
    // true and the row's "Number" follows from the record's place.
    s.record = {Text("Name", 0, 8)};
    s.defaultRows = 77;
    SingleForm(s, "EcrPrgTec1350Financial");
    return s;
  }();
  return desc;
}

const TTecTableDesc& tEcrPrgTec1350PrtLine::TableDesc() {
  static const TTecTableDesc desc = [] {
    TTecTableDesc s = Tec1350Desc("Print Line Item Name", 0x0F, 8, 25, 25, true);
    s.table = NumberedTable(TecAlpha("Name", 8));
    s.record = {Text("Name", 0, 8)};
    s.defaultRows = 25;
    SingleForm(s, "EcrPrgTec1350PrtLine");
    return s;
  }();
  return desc;
}

const TTecTableDesc& tEcrPrgTec1350StrComMsg::TableDesc() {
  static const TTecTableDesc desc = [] {
    TTecTableDesc s = Tec1350Desc("Store/Commercial Message", '#', 24, 7, 7, true);
    s.table = NumberedTable(TecAlpha("Message", 24));
    s.record = {Text("Message", 0, 24)};
    s.defaultRows = 7;
    SingleForm(s, "EcrPrgTec1350StrComMsg");
    return s;
  }();
  return desc;
}

// --- rates ---

const TTecTableDesc& tEcrPrgTec1350FrCur::TableDesc() {
  static const TTecTableDesc desc = [] {
    TTecTableDesc s = Tec1350Desc("Foreign Currency", 'X', 5, 4, 4, true);
    s.table = NumberedTable(TecNumber("Rate"));
    // Five BCD bytes are ten digits, six of them decimals: a rate of 1.25 becomes 1250000, and
    // 9999.999999 is the largest that fits.
    s.record = {Bcd("Rate", 0, 5, 1000000)};
    s.defaultRows = 4;
    SingleForm(s, "EcrPrgTec1350FrCur");
    return s;
  }();
  return desc;
}

const TTecTableDesc& tEcrPrgTec1350PrctRate::TableDesc() {
  static const TTecTableDesc desc = [] {
    TTecTableDesc s = Tec1350Desc("Percent Rate", '[', 3, 2, 2, true);
    s.table = NumberedTable(TecNumber("Rate"));
    // Three BCD bytes with four decimals: 8.25 becomes 82500, and 99.9999 is the largest rate that
    // fits.
    s.record = {Bcd("Rate", 0, 3, 10000)};
    s.defaultRows = 2;
    SingleForm(s, "EcrPrgTec1350PrctRate");
    return s;
  }();
  return desc;
}

// --- hourly ranges ---

const TTecTableDesc& tEcrPrgTec1350HrRange::TableDesc() {
  static const TTecTableDesc desc = [] {
    TTecTableDesc s = Tec1350Desc("Hourly Range Table", 'L', 2, 24, 24, true);
    // No record list follows, because the two bytes mean either a time or an unused range, which a
    // plain field list does not express. WriteRecord and ProcessRecord below handle both cases.
    s.table = TecTableDef({TecLong("Number"), {"Time", TFieldType::Time, 0, false}, TecLogical("Active")});
    s.defaultRows = 24;
    SingleForm(s, "EcrPrgTec1350HrRange");
    return s;
  }();
  return desc;
}

void tEcrPrgTec1350HrRange::WriteRecord(TEcrBlock& block, TTable& table, int& pos, int) {
  // An inactive range goes out as 0xFF 0x00 whatever time its row holds, so that time is lost once
  // the table is read back.
  if (!table.FieldByName(QStringLiteral("Active")).AsBoolean()) {
    if (pos < 0 || pos + 2 > kEcrBlockSize) throw ERangeError();
    block[static_cast<size_t>(pos)] = 0xFF;
    block[static_cast<size_t>(pos + 1)] = 0x00;
    return;
  }
  TField& time = table.FieldByName(QStringLiteral("Time"));
  // An active range without a time is sent as midnight.
  TimeToBuf(block, pos, 2, time.IsNull() ? QTime(0, 0) : time.AsTime());
}

void tEcrPrgTec1350HrRange::ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) {
  // The record carries no number, so it comes from the record's index.
  table.FieldByName(QStringLiteral("Number")).SetAsInteger(RecordNumber(index));
  if (pos < 0 || pos >= kEcrBlockSize) throw ERangeError();
  // Only the first byte is tested, the counterpart of the 0xFF that WriteRecord puts there. For an
  // unused range the bytes are not converted, and the row gets midnight and a false "Active".
  const bool active = block[static_cast<size_t>(pos)] != 0xFF;
  table.FieldByName(QStringLiteral("Time")).SetAsTime(active ? TimeFromBuf(block, pos, 2) : QTime(0, 0));
  table.FieldByName(QStringLiteral("Active")).SetAsBoolean(active);
}

// --- options ---

const TTecTableDesc& tEcrPrgTec1350Other::TableDesc() {
  static const TTecTableDesc desc = [] {
    TTecTableDesc s = Tec1350Desc("Other", 'y', 15, 1, 1, false);
    s.table = TecTableDef({TecLong("ALDP"), TecLong("AL/TL"), TecLong("Check"), TecLong("Chg"), TecLong("Misc"),
                           TecLong("CPN"), TecLong("Food Stamp"), TecLong("Reg No"), TecNumber("VCPN"),
                           TecLong("Drawer Wrng"), TecNumber("GST Rate")});
    // Seven single bytes, three for "Reg No" (up to 999999), two for "VCPN", one for "Drawer Wrng"
    // and two for "GST Rate" make up the 15 bytes. A GST rate of 7.00 is written as 0700.
    s.record = {Bcd("ALDP", 0),          Bcd("AL/TL", 1),       Bcd("Check", 2),        Bcd("Chg", 3),
                Bcd("Misc", 4),          Bcd("CPN", 5),         Bcd("Food Stamp", 6),   Bcd("Reg No", 7, 3),
                Bcd("VCPN", 10, 2, 100), Bcd("Drawer Wrng", 12), Bcd("GST Rate", 13, 2, 100)};
    s.defaultRows = 1;
    s.defaultValues = {{QStringLiteral("Drawer Wrng"), 15}};
    SingleForm(s, "EcrPrgTec1350Other");
    return s;
  }();
  return desc;
}

const TTecTableDesc& tEcrPrgTec1350SystemOpt::TableDesc() {
  static const TTecTableDesc desc = [] {
    TTecTableDesc s = Tec1350Desc("System Options", '1', 1, 30, 30, true);
    s.table = TecTableDef(std::vector<TFieldDef>{TecLong("Number")} +
                          TecNumberedFields("Bit", 8, TFieldType::Logical));
    // Column names count from 1 and bits from 0: "Bit1" is bit 0 and "Bit8" is bit 7 of the single
    // byte.
    for (int b = 0; b < 8; ++b) s.record.push_back(Bit(TecFieldName(QStringLiteral("Bit%1").arg(b + 1)), 0, b));
    s.defaultRows = 30;
    // Both names are written out because their stems are spelled differently, while SingleForm
    // derives the two from one stem.
    s.mntForm = "TfrmEcrPrgTec1350SytemOpt";
    s.qrForm = "TFrmEcrPrgTec1350SystemOptQr";
    return s;
  }();
  return desc;
}
