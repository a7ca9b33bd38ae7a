// The Ma1535's program classes, and the cashier, department and department
// group tables.

#include "framework/ObjPerst.h"
#include "models/ma1535/program/EcrPrgTecMA1535Dm.h"
#include "models/ma1535/program/EcrPrgTecMA1535Fields.h"
#include "platform/db/Table.h"

// Each entry ties a class to its base, and the option table is abstract because its blocks come
// from the classes derived from it. Below, the cashier and the department group are described by
// field lists alone. The department also has bytes that pack several columns together, so it
// overrides WriteRecord and ProcessRecord, which must mirror each other: a change to a byte in one
// needs the same change in the other.
TW_DEFINE_CLASS(tEcrPrgTecMA1535Cashier, tEcrPrgTecMA1535)
TW_DEFINE_CLASS(tEcrPrgTecMA1535Dept, tEcrPrgTecMA1535)
TW_DEFINE_CLASS(tEcrPrgTecMA1535DeptGrp, tEcrPrgTecMA1535)
TW_DEFINE_CLASS(tEcrPrgTecMA1535StoreMsg, tEcrPrgTecMA1535)
TW_DEFINE_CLASS(tEcrPrgTecMA1535AdMsg, tEcrPrgTecMA1535StoreMsg)
TW_DEFINE_CLASS(tEcrPrgTecMA1535ReportMsg, tEcrPrgTecMA1535StoreMsg)
TW_DEFINE_CLASS(tEcrPrgTecMA1535AgeLimit, tEcrPrgTecMA1535)
TW_DEFINE_CLASS(tEcrPrgTecMA1535ChgDiscPreset, tEcrPrgTecMA1535)
TW_DEFINE_CLASS(tEcrPrgTecMA1535CouponStatus, tEcrPrgTecMA1535)
TW_DEFINE_CLASS(tEcrPrgTecMA1535DisplayMsg, tEcrPrgTecMA1535)
TW_DEFINE_CLASS(tEcrPrgTecMA1535EFT, tEcrPrgTecMA1535)
TW_DEFINE_CLASS(tEcrPrgTecMA1535EndorseMsg, tEcrPrgTecMA1535)
TW_DEFINE_CLASS(tEcrPrgTecMa1535FCXChange, tEcrPrgTecMA1535)
TW_DEFINE_CLASS(tEcrPrgTecMa1535FinRptItems, tEcrPrgTecMA1535)
TW_DEFINE_CLASS(tEcrPrgTecMA1535GenWtUnit, tEcrPrgTecMA1535)
TW_DEFINE_CLASS(tEcrPrgTecMa1535InStoreBarCode, tEcrPrgTecMA1535)
TW_DEFINE_CLASS(tEcrPrgTecMA1535LineFeed, tEcrPrgTecMA1535)
TW_DEFINE_CLASS(tEcrPrgTecMA1535LineItemMsg, tEcrPrgTecMA1535)
TW_DEFINE_CLASS(tEcrPrgTecMa1535MediaTenderKey, tEcrPrgTecMA1535)
TW_DEFINE_CLASS(tEcrPrgTecMa1535MediaTenderKey2, tEcrPrgTecMA1535)
TW_DEFINE_CLASS(tEcrPrgTecMA1535MgrPassCode, tEcrPrgTecMA1535)
TW_DEFINE_CLASS(tEcrPrgTecMA1535MiscOpts, tEcrPrgTecMA1535)
TW_DEFINE_CLASS(tEcrPrgTecMa1535PercentPresetRate, tEcrPrgTecMA1535)
TW_DEFINE_CLASS(tEcrPrgTecMa1535PLU, tEcrPrgTecMA1535)
TW_DEFINE_CLASS(tEcrPrgTecMa1535PLUChange, tEcrPrgTecMa1535PLU)
TW_DEFINE_CLASS(tEcrPrgTecMA1535PLUCshrRpt, tEcrPrgTecMA1535)
TW_DEFINE_CLASS(tEcrPrgTecMA1535PLUGrp, tEcrPrgTecMA1535)
TW_DEFINE_CLASS(tEcrPrgTecMA1535PLULink, tEcrPrgTecMA1535)
TW_DEFINE_CLASS(tEcrPrgTecMA1535PLUPreset, tEcrPrgTecMA1535)
TW_DEFINE_CLASS(tEcrPrgTecMA1535PLUSale, tEcrPrgTecMA1535)
TW_DEFINE_CLASS(tEcrPrgTecMa1535PLUStock, tEcrPrgTecMA1535)
TW_DEFINE_CLASS(tEcrPrgTecMA1535RegNo, tEcrPrgTecMA1535)
TW_DEFINE_CLASS(tEcrPrgTecMA1535RoundOpts, tEcrPrgTecMA1535)
TW_DEFINE_ABSTRACT_CLASS(tEcrPrgTecMA1535OptionTable, tEcrPrgTecMA1535)
TW_DEFINE_CLASS(tEcrPrgTecMA1535RptOpt, tEcrPrgTecMA1535OptionTable)
TW_DEFINE_CLASS(tEcrPrgTecMA1535skfc, tEcrPrgTecMA1535)
TW_DEFINE_CLASS(tEcrPrgTecMA1535SysOpt, tEcrPrgTecMA1535OptionTable)
TW_DEFINE_CLASS(tEcrPrgTecMa1535TareTable, tEcrPrgTecMA1535)
TW_DEFINE_CLASS(tEcrPrgTecMa1535TaxTable, tEcrPrgTecMA1535)

using namespace Ma1535Fields;

namespace {

// The record values of the cashier table; the flags of byte 24 are its two
// digits' bits 0 to 2, which are the byte's bits 4 to 6 and 0 to 2.
const std::vector<TTecRecordField>& CashierRecord() {
  // The offsets run without a gap from the name at 0 to the status at 25, which makes the 26 bytes
  // given in TableDesc. Comm Rate has a scale of 100, so 12.50 travels as 1250. In the flag
  // entries the last number is the bit within byte 24.
  static const std::vector<TTecRecordField> record{
      {"Cashier Name", 0, 18, TTecCodec::Text},
      {"Cashier Code", 18, 2, TTecCodec::Bcd},
      {"HaloLalo", 20, 1, TTecCodec::Bcd},
      {"Comm Rate", 21, 2, TTecCodec::Bcd, 100},
      {"Comm Factor", 23, 1, TTecCodec::Bcd},
      {"ProhibRtn", 24, 1, TTecCodec::Bit, 1, 4},
      {"ProhibDiscChg", 24, 1, TTecCodec::Bit, 1, 5},
      {"ProhibNegPLUDept", 24, 1, TTecCodec::Bit, 1, 6},
      {"ProhibTxExVCpSCp", 24, 1, TTecCodec::Bit, 1, 0},
      {"ProhibLThanZero", 24, 1, TTecCodec::Bit, 1, 1},
      {"ProhibPaidOut", 24, 1, TTecCodec::Bit, 1, 2},
      {"Cashier Status", 25, 1, TTecCodec::Bcd},
  };
  return record;
}

// The department's values that travel as they are; the status byte and the
// digit pairs are the class's own.
const std::vector<TTecRecordField>& DeptPlainRecord() {
  // Bytes 22, 24, 25 and 26 are missing from this list because each combines several columns.
  // WriteRecord fills them and ProcessRecord takes them apart.
  static const std::vector<TTecRecordField> record{
      {"Dept Name", 0, 18, TTecCodec::Text},
      {"Price1", 18, 4, TTecCodec::Bcd, 100},
      {"Group No", 23, 1, TTecCodec::Bcd},
      {"Zero Price Code", 27, 1, TTecCodec::Bcd},
  };
  return record;
}

// Describes where one switch sits, so that writing and reading work from the same table.
struct TDeptFlag {
  const char* field;
  int byte;   // 22 holds the weights as a decimal value, 25 and 26 digit pairs
  int digit;  // 1 the tens digit, 0 the units digit (bytes 25 and 26)
  int weight;
};
// Within a digit the weights are 1, 2 and 4, so a digit of flags is at most 7 and can't carry into
// the next. Byte 22 goes up to 31 and uses both digits as one number. The units digit of byte 25
// has no flags: it holds Age Restr.
const TDeptFlag kDeptFlags[] = {
    {"Tax1", 22, 0, 1},          {"Tax2", 22, 0, 2},  {"Tax3", 22, 0, 4},       {"Tax4", 22, 0, 8},
    {"FS", 22, 0, 16},           {"Single", 25, 1, 1}, {"Sign", 25, 1, 2},       {"Hash", 25, 1, 4},
    {"Store Coupon", 26, 1, 1},  {"Gas", 26, 1, 2},    {"Scale", 26, 0, 1},      {"Tare2", 26, 0, 2},
    {"FS Print", 26, 0, 4},
};

}  // namespace

// --- laid out ---

const TMa1535TableDesc& tEcrPrgTecMA1535Cashier::TableDesc() {
  static const TMa1535TableDesc desc = [] {
    TMa1535TableDesc d = Ma1535Identity(QStringLiteral("Cashier"), 0x02, 0x02, 26, kSRM, kGridEditor,
                                        QStringLiteral("TfrmEcrPrgTec1535Cashier"),
                                        QStringLiteral("TFrmEcrPrgTec1535CashierQR"));
    // The names have to match those in CashierRecord, by which the values are found. Cashier Num
    // is the row's key and isn't among the 26 bytes of the record.
    d.table = TecTableDef({TecLong("Cashier Num"), TecAlpha("Cashier Name", 18), TecLong("Cashier Code"),
                           TecLong("HaloLalo"), TecNumber("Comm Rate"),
                           {QStringLiteral("Comm Factor"), TFieldType::Short, 0, false}, TecLogical("ProhibRtn"),
                           TecLogical("ProhibDiscChg"), TecLogical("ProhibNegPLUDept"), TecLogical("ProhibTxExVCpSCp"),
                           TecLogical("ProhibLThanZero"), TecLogical("ProhibPaidOut"),
                           {QStringLiteral("Cashier Status"), TFieldType::Short, 0, false}});
    d.record = CashierRecord();
    d.numberField = QStringLiteral("Cashier Num");
    return d;
  }();
  return desc;
}

const TMa1535TableDesc& tEcrPrgTecMA1535Dept::TableDesc() {
  static const TMa1535TableDesc desc = [] {
    TMa1535TableDesc d = Ma1535Identity(QStringLiteral("Department"), 0x03, 0x03, 28, kSRM, kGridEditor,
                                        QStringLiteral("TfrmEcrPrgTec1535Department"),
                                        QStringLiteral("TFrmEcrPrgTecMa1535DeptQr"));
    const auto shortInt = [](const char* name) { return TFieldDef{QLatin1StringView(name), TFieldType::Short, 0, false}; };
    d.table = TecTableDef({TecLong("Dept Number"), TecAlpha("Dept Name", 18), TecMoney("Price1"), TecLogical("Tax1"),
                           TecLogical("Tax2"), TecLogical("Tax3"), TecLogical("Tax4"), TecLogical("FS"),
                           TecNumber("Group No"), shortInt("Halo"), shortInt("Lalo"), TecLogical("Single"),
                           TecLogical("Sign"), TecLogical("Hash"), shortInt("Age Restr"), TecLogical("Store Coupon"),
                           TecLogical("Gas"), TecLogical("Scale"), TecLogical("Tare2"), TecLogical("FS Print"),
                           shortInt("Zero Price Code")});
    // Only the plain values are listed; the other columns of the table travel in the bytes that
    // the class packs itself.
    d.record = DeptPlainRecord();
    d.numberField = QStringLiteral("Dept Number");
    return d;
  }();
  return desc;
}

// Sums up all flags first and writes the four packed bytes at the end, since a byte can combine
// flags with a number and has to be written in one go.
void tEcrPrgTecMA1535Dept::WriteRecord(TEcrBlock& block, TTable& table, int& pos, int rowIndex) {
  for (const TTecRecordField& f : DeptPlainRecord()) WriteField(block, pos, f, table);
  int status = 0;
  // The first index is the byte, 0 for 25 and 1 for 26; the second is 0 for tens and 1 for units.
  // Store Coupon and Gas both add to digits[1][0], which becomes 3.
  int digits[2][2] = {};  // bytes 25 and 26: tens, units
  for (const TDeptFlag& flag : kDeptFlags) {
    if (!table.FieldByName(QLatin1StringView(flag.field)).AsBoolean()) continue;
    if (flag.byte == 22)
      status += flag.weight;
    else
      digits[flag.byte - 25][flag.digit == 1 ? 0 : 1] += flag.weight;
  }
  // Each digit of a pair holds one value: a wider one would spill into its neighbour.
  const auto digit = [this, &table](const char* field) {
    // The value is tested before it is packed, so a number out of range stops the record with a
    // message naming the column and the row. A Halo of 4 and a Lalo of 2 make 42; a Lalo of 12
    // would have raised the Halo to 5.
    const int64_t value = table.FieldByName(QLatin1StringView(field)).AsLargeInt();
    if (value < 0 || value > 9)
      throw EEcrPrgValueError(QStringLiteral("%1 of %2 %3 must be from 0 to 9")
                                  .arg(QLatin1StringView(field), GetPrgName(), RowKeyText(table)));
    return static_cast<int>(value);
  };
  Q_UNUSED(rowIndex);
  // With Tax1, Tax3 and FS on, the sum is 1 + 4 + 16 = 21 and the byte is 0x21.
  BcdNumToBuf(block, pos + 22, 1, false, status);
  BcdNumToBuf(block, pos + 24, 1, false, digit("Halo") * 10 + digit("Lalo"));
  // The tens digit holds flags and the units digit a number: Single and Hash with an Age Restr of
  // 2 give 5 * 10 + 2 = 52, the byte 0x52.
  BcdNumToBuf(block, pos + 25, 1, false, digits[0][0] * 10 + digit("Age Restr"));
  BcdNumToBuf(block, pos + 26, 1, false, digits[1][0] * 10 + digits[1][1]);
}

void tEcrPrgTecMA1535Dept::ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) {
  // The base class reads the plain values first; the packed bytes follow below, counted from the
  // same pos.
  tEcrPrgTecMA1535::ProcessRecord(table, block, pos, index);
  // These bytes are taken straight from the block, so the lambda makes its own range check and
  // throws instead of reading past the end.
  const auto byteAt = [&block, &pos](int at) {
    if (pos + at < 0 || pos + at >= kEcrBlockSize) throw ERangeError();
    return static_cast<int>(block[static_cast<size_t>(pos + at)]);
  };
  // This byte must be decoded as a decimal number, because its weights run across both digits:
  // 0x21 is 21, or 16 + 4 + 1. The digits of bytes 24 to 26 stand for themselves and are simply
  // split off.
  const int status = static_cast<int>(BcdNumFromBuf(block, pos + 22, 1, false));
  table.FieldByName(QStringLiteral("Halo")).SetAsInteger(byteAt(24) >> 4);
  table.FieldByName(QStringLiteral("Lalo")).SetAsInteger(byteAt(24) & 0x0F);
  table.FieldByName(QStringLiteral("Age Restr")).SetAsInteger(byteAt(25) & 0x0F);
  for (const TDeptFlag& flag : kDeptFlags) {
    // A flag not found set is written as false, so switches left on in the row from before are
    // cleared by what the register sends.
    bool on = false;
    if (flag.byte == 22) {
      on = (status & flag.weight) != 0;
    } else {
      // Picks the half of the byte that holds the flag. For 0x52 the tens digit is 5, or 4 + 1, so
      // Hash and Single are on and Sign is off.
      const int value = flag.digit == 1 ? byteAt(flag.byte) >> 4 : byteAt(flag.byte) & 0x0F;
      // A flags digit of 8 or 9 is none the register sets: it sets no flag.
      on = value <= 7 && (value & flag.weight) != 0;
    }
    table.FieldByName(QLatin1StringView(flag.field)).SetAsBoolean(on);
  }
}

const TMa1535TableDesc& tEcrPrgTecMA1535DeptGrp::TableDesc() {
  static const TMa1535TableDesc desc = [] {
    // The record is just the name of 18 characters; the group's number is the key of the row and
    // has no place in it.
    TMa1535TableDesc d = Ma1535Identity(QStringLiteral("Department Group Name"), 0x13, 0x13, 18, kSRM, kNameGrid,
                                        QString(), QStringLiteral("TFrmEcrPrgTec1535DeptGrpQr"));
    d.table = TecTableDef({TecLong("Group Number"), TecAlpha("Group Name", 18)});
    d.record = {{"Group Name", 0, 18, TTecCodec::Text}};
    d.numberField = QStringLiteral("Group Number");
    return d;
  }();
  return desc;
}

