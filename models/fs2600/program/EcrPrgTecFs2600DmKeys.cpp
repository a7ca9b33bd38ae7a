// The Fs2600's key, limit, warning and time tables.
#include "models/fs2600/program/EcrPrgTecFs2600Dm.h"
#include "models/fs2600/program/EcrPrgTecFs2600Fields.h"
#include "platform/db/Table.h"

// Describes the key, limit, warning and time tables to the shared TEC packing code. Each TableDesc
// builds its description once, on the first call, and hands out that same constant object
// afterwards; the field list shapes the PC table, and the record list gives the byte offset,
// length, codec and scale of each value sent or received. Hourly ranges and day parts also
// override WriteRecord and ProcessRecord, because their two time bytes are not in the record list
// and FF there means that no time is held.
TW_DEFINE_CLASS(tEcrPrgTecFs2600FuncKey, tEcrPrgTecFs2600)
TW_DEFINE_CLASS(tEcrPrgTecFs2600KeyStatus, tEcrPrgTecFs2600)
TW_DEFINE_CLASS(tEcrPrgTecFs2600DiscLmt, tEcrPrgTecFs2600)
TW_DEFINE_CLASS(tEcrPrgTecFs2600CaTaxGrat, tEcrPrgTecFs2600)
TW_DEFINE_CLASS(tEcrPrgTecFs2600Cstmr, tEcrPrgTecFs2600)
TW_DEFINE_CLASS(tEcrPrgTecFs2600DrwrWarng, tEcrPrgTecFs2600)
TW_DEFINE_CLASS(tEcrPrgTecFs2600MediaWarng, tEcrPrgTecFs2600)
TW_DEFINE_CLASS(tEcrPrgTecFs2600HrRange, tEcrPrgTecFs2600)
TW_DEFINE_CLASS(tEcrPrgTecFs2600DayPrt, tEcrPrgTecFs2600)
TW_DEFINE_CLASS(tEcrPrgTecFs2600LimitFunc, tEcrPrgTecTable)

using namespace Fs2600Fields;

namespace {

// The register's mark of a time it does not hold.
constexpr uint8_t kNoTime = 0xFF;

// The order sets the byte offsets in the hourly range record, and the spellings become column
// names such as "ThrPrc" and "ThrMenu". Changing either moves bytes on the wire or renames
// columns.
const char* const kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thr", "Fri", "Sat"};

}  // namespace

const TTecTableDesc& tEcrPrgTecFs2600FuncKey::TableDesc() {
  static const TTecTableDesc desc = [] {
    TTecTableDesc s = Fs2600Desc("Function Key", "Q1", 10, 21, 21);
    s.table = TecTableDef(std::vector<TFieldDef>{TecLong("Number")} + TecNumberedFields("Key", 10, TFieldType::Long));
    for (int n = 1; n <= 10; ++n) {
      const char* name = TecFieldName(QStringLiteral("Key%1").arg(n));
      // Key1 takes byte 0 and Key10 byte 9, which fills the 10-byte record. "Number" has no byte
      // of its own; a row's place in the transfer stands for it.
      s.record.push_back({name, n - 1, 1, TTecCodec::Byte});
      s.defaultValues.emplace_back(QString::fromLatin1(name), 0);
    }
    // With 21 records to a block and one fewer in the first, these 20 rows go out in a single
    // block.
    s.defaultRows = 20;
    s.mntForm = kGridEditor;
    s.qrForm = "TFrmEcrPrgTecFs2600FuncKeyQr";
    return s;
  }();
  return desc;
}

const TTecTableDesc& tEcrPrgTecFs2600KeyStatus::TableDesc() {
  static const TTecTableDesc desc = [] {
    TTecTableDesc s = Fs2600Desc("Key Status", "Ps", 1, 101, 101);
    s.table = TecTableDef(std::vector<TFieldDef>{TecLong("Number")} + TecNumberedFields("Bit", 8, TFieldType::Logical));
    // All eight flags share byte 0: Bit1 is its bit 0 and Bit8 its bit 7.
    for (int n = 1; n <= 8; ++n) s.record.push_back(Bit(TecFieldName(QStringLiteral("Bit%1").arg(n)), 0, n - 1));
    s.defaultRows = 100;
    s.mntForm = kGridEditor;
    s.qrForm = "TFrmEcrPrgTecFs2600KeyStatusQr";
    return s;
  }();
  return desc;
}

const TTecTableDesc& tEcrPrgTecFs2600LimitFunc::TableDesc() {
  static const TTecTableDesc desc = [] {
    TTecTableDesc s = Fs2600Desc("Amount Limit for Customer Table ", "Pk", 46, 2, 2, false);
    const char* const amounts[] = {"AT/TL",    "CHK TEND", "CHG",      "MISC TEND", "CPN",      "CREDIT 1",
                                   "CREDIT 2", "CREDIT 3", "CREDIT 4", "FSTL TEND", "CustLimit"};
    std::vector<TFieldDef> fields;
    // The array order is the register's layout. Eleven amounts of 4 bytes fill bytes 0 to 43, for
    // example CPN (k = 4) at 16 and CustLimit (k = 10) at 40.
    for (int k = 0; k < 11; ++k) {
      fields.push_back(TecMoney(QLatin1StringView(amounts[k])));
      s.record.push_back(Bcd(amounts[k], 4 * k, 4, 100));
    }
    fields.push_back(TecMoney("HALO"));
    fields.push_back(TecMoney("LALO"));
    // These two take one byte each behind the amounts, at 44 and 45, and complete the 46 bytes.
    // They use the ExpNum codec, not BCD like the amounts.
    s.record.push_back({"HALO", 44, 1, TTecCodec::ExpNum, 100});
    s.record.push_back({"LALO", 45, 1, TTecCodec::ExpNum, 100});
    s.table = TecTableDef(fields);
    s.defaultRows = 1;
    s.mntForm = "TfrmEcrPrgTecFs2600LimitFunc";
    return s;
  }();
  return desc;
}

const TTecTableDesc& tEcrPrgTecFs2600DiscLmt::TableDesc() {
  static const TTecTableDesc desc = [] {
    TTecTableDesc s = Fs2600Desc("Disc Limit", "Q2", 3, 7, 7);
    s.table = TecTableDef({TecLong("Number"), TecMoney("Limit")});
    // Scaled by 100, a limit of 12.34 travels as 1234; three BCD bytes hold six digits, so 9999.99
    // is the largest.
    s.record = {Bcd("Limit", 0, 3, 100)};
    s.mntForm = kGridEditor;
    s.qrForm = "TFrmEcrPrgTecFs2600DiscLmtQr";
    return s;
  }();
  return desc;
}

const TTecTableDesc& tEcrPrgTecFs2600CaTaxGrat::TableDesc() {
  static const TTecTableDesc desc = [] {
    TTecTableDesc s = Fs2600Desc("Canada Tax & Gratuity Rate", "PN", 5, 2, 2, false);
    s.table = TecTableDef({TecMoney("Canada Tax"), TecNumber("Gratuity")});
    // The scales differ: the tax keeps two decimals in four digits (up to 99.99), the gratuity
    // four decimals in six digits (up to 99.9999). A gratuity of 12.5 travels as 125000.
    s.record = {Bcd("Canada Tax", 0, 2, 100), Bcd("Gratuity", 2, 3, 10000)};
    s.mntForm = kGridEditor;
    s.qrForm = "TFrmEcrPrgTecFs2600CaTaxGratQr";
    return s;
  }();
  return desc;
}

const TTecTableDesc& tEcrPrgTecFs2600Cstmr::TableDesc() {
  static const TTecTableDesc desc = [] {
    TTecTableDesc s = Fs2600Desc("Customer", "pQ", 42, 5, 6, false);
    s.table = TecTableDef({TecNumber("Code"), TecAlpha("Name", 16), TecMoney("Amount Limit"), TecLong("Price Level")});
    // The fields cover bytes 0 to 26 of the 42-byte record; no field here describes bytes 27 to
    // 41.
    s.record = {Bcd("Code", 0, 6), Text("Name", 6, 16), Bcd("Amount Limit", 22, 4, 100), Bcd("Price Level", 26)};
    s.mntForm = kGridEditor;
    s.dtlForm = "TfrmEcrPrgTecFs2600Cstmr";
    s.qrForm = "TFrmEcrPrgTecFs2600CstmrQr";
    return s;
  }();
  return desc;
}

const TTecTableDesc& tEcrPrgTecFs2600DrwrWarng::TableDesc() {
  static const TTecTableDesc desc = [] {
    TTecTableDesc s = Fs2600Desc("Drawer Warning", "Q5", 1, 2, 2, false);
    // Keyed by its time: a second row of the same time is refused.
    s.table = TecTableDef({TecLong("Time")});
    // The time is the whole record, a single BCD byte, so it can hold no more than 99.
    s.record = {Bcd("Time", 0)};
    s.mntForm = kGridEditor;
    s.qrForm = "TFrmEcrPrgTecFs2600DrwrWarngQr";
    return s;
  }();
  return desc;
}

const TTecTableDesc& tEcrPrgTecFs2600MediaWarng::TableDesc() {
  static const TTecTableDesc desc = [] {
    TTecTableDesc s = Fs2600Desc("Media Warning", "Q0", 4, 11, 11);
    s.table = TecTableDef({TecLong("Number"), TecMoney("Amount")});
    s.record = {Bcd("Amount", 0, 4, 100)};
    s.defaultRows = 10;
    s.mntForm = kGridEditor;
    s.qrForm = "TFrmEcrPrgTecFs2600MediaWarngQr";
    return s;
  }();
  return desc;
}

// --- hourly ranges and day parts ---

const TTecTableDesc& tEcrPrgTecFs2600HrRange::TableDesc() {
  static const TTecTableDesc desc = [] {
    TTecTableDesc s = Fs2600Desc("Hourly Range Table", "PE", 16, 14, 14);
    std::vector<TFieldDef> fields{TecLong("Number"), {"Time", TFieldType::Time, 0, false}};
    for (int d = 0; d < 7; ++d) {
      const QString name = QLatin1StringView(kWeekdays[d]) + QStringLiteral("Prc");
      fields.push_back(TecLong(name));
      // Offsets start at 2 because bytes 0 and 1 hold the time, which WriteRecord and
      // ProcessRecord handle. SunPrc is at 2 and SatPrc at 8.
      s.record.push_back(Bcd(TecFieldName(name), 2 + d));
    }
    for (int d = 0; d < 7; ++d) {
      const QString name = QLatin1StringView(kWeekdays[d]) + QStringLiteral("Menu");
      fields.push_back(TecLong(name));
      // The menus follow the seven Prc bytes: SunMenu at 9, SatMenu at 15, the last byte of the
      // record.
      s.record.push_back(Bcd(TecFieldName(name), 9 + d));
    }
    s.table = TecTableDef(fields);
    // The 48 rows need four blocks when sent: 13, 14, 14 and 7 records.
    s.defaultRows = 48;
    s.mntForm = kGridEditor;
    s.dtlForm = "TfrmEcrPrgTecFs2600HrRange";
    s.qrForm = "TFrmEcrPrgTecFs2600HrRangeQr";
    return s;
  }();
  return desc;
}

void tEcrPrgTecFs2600HrRange::WriteRecord(TEcrBlock& block, TTable& table, int& pos, int rowIndex) {
  // Fills in the fourteen weekday bytes. The code below then writes the time at pos, so it relies
  // on pos still being the start of the record after this call.
  tEcrPrgTecTable::WriteRecord(block, table, pos, rowIndex);
  TField& time = table.FieldByName(QStringLiteral("Time"));
  // A range without a time (every new table's) is one the register holds
  // without a time: it goes as such rather than stopping the send.
  if (time.IsNull()) {
    block[static_cast<size_t>(pos)] = kNoTime;
    block[static_cast<size_t>(pos + 1)] = kNoTime;
  } else {
    WriteTime(*this, block, pos, time.AsTime());
  }
}

void tEcrPrgTecFs2600HrRange::ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) {
  tEcrPrgTecTable::ProcessRecord(table, block, pos, index);
  TField& time = table.FieldByName(QStringLiteral("Time"));
  // The hour byte alone decides. The test must come before ReadTime, which refuses any hour above
  // 23 and would raise EConvertError on FF.
  if (block[static_cast<size_t>(pos)] == kNoTime)
    time.Clear();
  else
    time.SetAsTime(ReadTime(*this, block, pos));
}

const TTecTableDesc& tEcrPrgTecFs2600DayPrt::TableDesc() {
  static const TTecTableDesc desc = [] {
    TTecTableDesc s = Fs2600Desc("Day Part", "Qd", 2, 7, 7);
    // No record list follows: the two bytes carry the time, and "Enabled" travels only as the
    // presence or absence of FF.
    s.table = TecTableDef({TecLong("Number"), {"Time", TFieldType::Time, 0, false}, TecLogical("Enabled")});
    s.defaultRows = 6;
    s.mntForm = kGridEditor;
    s.qrForm = "TFrmEcrPrgTecFs2600DayPartQr";
    return s;
  }();
  return desc;
}

void tEcrPrgTecFs2600DayPrt::WriteRecord(TEcrBlock& block, TTable& table, int& pos, int) {
  // The time of a disabled part is not sent, so the register cannot give it back later.
  if (table.FieldByName(QStringLiteral("Enabled")).AsBoolean()) {
    WriteTime(*this, block, pos, table.FieldByName(QStringLiteral("Time")).AsTime());
  } else {
    block[static_cast<size_t>(pos)] = kNoTime;
    block[static_cast<size_t>(pos + 1)] = kNoTime;
  }
}

void tEcrPrgTecFs2600DayPrt::ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) {
  tEcrPrgTecTable::ProcessRecord(table, block, pos, index);
  const bool enabled = block[static_cast<size_t>(pos)] != kNoTime;
  table.FieldByName(QStringLiteral("Enabled")).SetAsBoolean(enabled);
  // A disabled part gets 00:00 here, not an empty time as in the hourly ranges. A part set to
  // 07:00 but disabled goes out as FF FF and returns as 00:00, disabled; bytes 00 00 mean an
  // enabled part at midnight.
  table.FieldByName(QStringLiteral("Time")).SetAsTime(enabled ? ReadTime(*this, block, pos) : QTime(0, 0));
}
