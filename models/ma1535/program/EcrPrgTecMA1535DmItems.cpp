// The Ma1535's tender, discount, currency, EFT and report item tables.

#include <cmath>

#include "models/ma1535/program/EcrPrgTecMA1535Dm.h"
#include "models/ma1535/program/EcrPrgTecMA1535Fields.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"

using namespace Ma1535Fields;

namespace {

// The names must match those in AddTaxFlags letter for letter, since the table's fields and the
// record's flags are tied together by name. Tables that carry tax flags add this list after their
// own fields.
std::vector<TFieldDef> TaxFlagFields() {
  return {TecLogical("Tax1"), TecLogical("Tax2"), TecLogical("Tax3"), TecLogical("Tax4")};
}

// Tax1 to Tax3 in the tens digit of the byte, Tax4 alone in its units digit.
void AddTaxFlags(std::vector<TTecRecordField>& record, int offset) {
  AddFlags(record, offset, true, {"Tax1", "Tax2", "Tax3"});
  AddFlags(record, offset, false, {"Tax4"});
}

// The flag code is kept out of the bar code table's record list because it is converted on the
// way. WriteRecord below takes just the offset from here.
const TTecRecordField kBarFlagCode{"Flag Code", 0, 2, TTecCodec::Bcd};
constexpr int kBarFlagBase = 3000;
// The rate follows the twelve caption bytes and the byte with the two decimal point digits, so it
// starts at 13. With its three bytes it ends the 16-byte currency record.
constexpr int kRateAt = 13;
constexpr int kRateWidth = 3;

// Multiplies in integers, so the result is exact up to an exponent of 18, the last that fits
// int64_t. An exponent of zero or less skips the loop and gives 1.
int64_t PowerOfTen(int exponent) {
  int64_t p = 1;
  for (int i = 0; i < exponent; ++i) p *= 10;
  return p;
}

}  // namespace

// Built on the first call and shared from then on, as in the other TableDesc methods, so callers
// may keep the reference. Age Number is a field of the table but has no byte in the one-byte
// record.
const TMa1535TableDesc& tEcrPrgTecMA1535AgeLimit::TableDesc() {
  static const TMa1535TableDesc desc =
      Described(Ma1535Identity(QStringLiteral("Age Limit"), 'U', 0x55, 1, kSRM,
                               QStringLiteral("TFrmEcrPrg1535AgeLimitFM")),
                {TecLong("Age Number"), TecLong("AgeLimit")}, {Bcd("AgeLimit", 0)}, "Age Number");
  return desc;
}

const TMa1535TableDesc& tEcrPrgTecMA1535ChgDiscPreset::TableDesc() {
  static const TMa1535TableDesc desc = [] {
    // The price has four bytes, that is eight digits, and is scaled by 100: 12.34 travels as 1234.
    // Halo takes byte 4 and the tax flags byte 5, which fills the record length of 6 given below.
    // A change to an offset here has to keep that sum.
    std::vector<TTecRecordField> record{Bcd("Price", 0, 4, 100), Bcd("Halo", 4)};
    AddTaxFlags(record, 5);
    return Described(Ma1535Identity(QStringLiteral("+ (Amount Charge) and - (Amount Discount) Preset"), '8', 0x38, 6,
                                    kSRM, QStringLiteral("TFrmEcrPrgTec1535ChgDiscPreset")),
                     std::vector<TFieldDef>{TecLong("Key Number"), TecMoney("Price"), TecLong("Halo")} + TaxFlagFields(),
                     record, "Key Number");
  }();
  return desc;
}

const TMa1535TableDesc& tEcrPrgTecMA1535CouponStatus::TableDesc() {
  static const TMa1535TableDesc desc = [] {
    std::vector<TTecRecordField> record;
    // The record is this single byte, so the flags start at offset 0. Coupon Number is in the
    // table but not in the record.
    AddTaxFlags(record, 0);
    return Described(Ma1535Identity(QStringLiteral("Coupon, Bottle Rtn Taxable Status"), 'S', 0x53, 1, kSRM,
                                    QStringLiteral("TFrmEcrPrgTec1535CouponStatus")),
                     std::vector<TFieldDef>{TecLong("Coupon Number")} + TaxFlagFields(), record, "Coupon Number");
  }();
  return desc;
}

const TMa1535TableDesc& tEcrPrgTecMA1535EFT::TableDesc() {
  static const TMa1535TableDesc desc = [] {
    // Byte 1 is not used and goes out as 0; the tens digit of byte 8 holds nothing.
    std::vector<TTecRecordField> record{Bcd("Timer1", 0), Bcd("Timer2", 2, 2), Bcd("Timer3", 4, 2),
                                        Bcd("Timer4", 6, 2)};
    // Byte 8 is the last of the nine. Timer1 takes one byte while Timer2 to Timer4 take two each,
    // from 2, 4 and 6, so the flags cannot move lower.
    AddFlags(record, 8, false, {"NoPrntOnRcpt", "NoPrntOnRcptJrnl"});
    return Described(Ma1535Identity(QStringLiteral("Electronic Fund Transfer"), 'Y', 0x59, 9, kSRM,
                                    QStringLiteral("TFrmEcrPrgTec1535EFT")),
                     {TecLong("Line Number"), TecLong("Timer1"), TecLong("Timer2"), TecLong("Timer3"),
                      TecLong("Timer4"), TecLogical("NoPrntOnRcpt"), TecLogical("NoPrntOnRcptJrnl")},
                     record, "Line Number");
  }();
  return desc;
}

// The record is nothing but the twelve caption bytes. ProcessRecord below cleans the caption after
// the base has read it, and FillDefaults gives a table its first rows without a register.
const TMa1535TableDesc& tEcrPrgTecMa1535FinRptItems::TableDesc() {
  static const TMa1535TableDesc desc =
      Described(Ma1535Identity(QStringLiteral("Financial Report Items"), 0x09, 0x09, 12, kSRM, kGridEditor, QString(),
                               QStringLiteral("TFrmEcrPrgTecMA1535FinRptItemsQr")),
                {TecShort("ItemNumber"), TecAlpha("Caption", 12)}, {Text("Caption", 0, 12)}, "ItemNumber");
  return desc;
}

// The place in the list is the item number, counted from 1. The entries of one blank hold the
// place of numbers without a caption: item 20 is MEDIA TL, 21 is blank and 22 is FS TL. Taking a
// blank out would move every later caption to the wrong item.
const QStringList& tEcrPrgTecMa1535FinRptItems::DefaultCaptions() {
  static const QStringList captions = [] {
    QStringList c{"GT",         "NET GT",        "GS",           "%+",           "ADD ON",        "NS W/O Tax",
                  "TAX 1",      "TAX 2",         "TAX 3",        "TAX 4",        "NS W/ Tax",     "HASH DPT",
                  "-HASH DPT",  "% -",           "DISC",         "V.CPN",        "BTR",           "- DPT",
                  "SP.ROUND",   "MEDIA TL",      " ",            "FS TL",        "R/A",           "PO",
                  "LOAN",       "PICK UP",       "CASH ID",      "CHECK ID",     "CHARGE ID",     "COUPON ID",
                  "CREDIT - 1 ID", "CREDIT - 2 ID", "CREDIT - 3 ID", "CREDIT - 4 ID", "CREDIT - 5 ID", "FS ID",
                  "FS CG",      "CASH DIF",      "CHECK DIF",    "CHARGE DIF",   "COUPON DIF",    "CREDIT - 1 DIF",
                  "CREDIT - 2 DIF", "CREDIT - 3 DIF", "CREDIT - 4 DIF", "CREDIT - 5 DIF", "VOID/CORR", "ALL VOID",
                  "S.CPN",      "RTN",           "ITEM %+",      "ITEM ADD ON",  "ITEM %-",       "ITEM DISC",
                  "- TAX",      "REG -",         "TXBL TL 1",    "TXBL TL 2",    "TXBL TL 3",     "TXBL TL 4",
                  "EX CUS",     "TAX EX 1",      "TAX EX 2",     "TAX EX 3",     "TAX EX 4",      " ",
                  "CLEAR CTR",  "NO-SALE",       "VALI CTR",     "POWER OFF/ON", "#INICIAL",      "DEPT-TRN",
                  "DEPT-PRG",   " ",             "CASHIER-PRG",  "DEPT-SALE",    " ",             "CASHIER SALE",
                  "END-BASE",   "PLU-START",     "PLU-END",      " ",            " ",             " ",
                  " ",          "PLU-TYPE",      "DEPT",         "PLU",          "CASHIER",       " ",
                  " ",          " ",             "NET-GT",       "COMMISSION",   "MISC VOID",     " ",
                  " ",          " ",             " "};
    return c;
  }();
  return captions;
}

// Appends one row for each default caption within a single transaction and leaves the table on its
// first row. It neither looks for nor removes rows that are already there, so it is meant for an
// empty table.
void tEcrPrgTecMa1535FinRptItems::FillDefaults(TTable& table) {
  TTransaction transaction(*table.Database());
  const QStringList& captions = DefaultCaptions();
  for (qsizetype i = 0; i < captions.size(); ++i) {
    table.Append();
    table.FieldByName(QStringLiteral("ItemNumber")).SetAsInteger(static_cast<int>(i + 1));
    // A caption longer than the register's twelve characters keeps those it can.
    table.FieldByName(QStringLiteral("Caption")).SetAsString(captions.at(i).left(12));
    table.Post();
  }
  transaction.Commit();
  table.First();
}

void tEcrPrgTecMa1535FinRptItems::ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) {
  // The base reads the record first, caption included. The loop below then reads the same bytes
  // again, which relies on pos still standing at the start of the record after this call.
  tEcrPrgTecMA1535::ProcessRecord(table, block, pos, index);
  // The register marks some captions with bytes of 128 and above, which are
  // no characters of theirs: the caption is what is left without them.
  TEcrBlock kept{};
  int length = 0;
  for (int i = 0; i < 12; ++i) {
    const uint8_t b = block[static_cast<size_t>(pos + i)];
    // Kept bytes close up, so a marking byte leaves no gap: 0x81 followed by DEPT and seven blanks
    // gives DEPT and the blanks, with a length of 11.
    if (b < 0x80) kept[static_cast<size_t>(length++)] = b;
  }
  // Nothing was dropped, so the caption the base has stored is already right.
  if (length == 12) return;
  QString text;
  // If all twelve bytes were marks there is nothing to convert, and the empty text replaces what
  // the base stored.
  if (length > 0) StrFromBuf(kept, 0, static_cast<uint8_t>(length), text);
  table.FieldByName(QStringLiteral("Caption")).SetAsString(text);
}

// Bytes 0 and 1 hold the flag code and are missing from the record list, which starts at offset 2.
// WriteRecord and ProcessRecord below handle them, because the value on the wire differs from the
// one in the table.
const TMa1535TableDesc& tEcrPrgTecMa1535InStoreBarCode::TableDesc() {
  static const TMa1535TableDesc desc =
      Described(Ma1535Identity(QStringLiteral("In-Store Marking Bar Code"), 'B', 0x42, 6, kSRM,
                               QStringLiteral("TFrmEcrPrgTec1535BarCode")),
                {TecLong("Record Number"), TecLong("Flag Code"), TecLong("Fld1Digit"), TecLong("Fld2Data"),
                 TecLong("PriceChkDigit"), TecLong("FC Conv")},
                {Bcd("Fld1Digit", 2), Bcd("Fld2Data", 3), Bcd("PriceChkDigit", 4), Bcd("FC Conv", 5)},
                "Record Number");
  return desc;
}

void tEcrPrgTecMa1535InStoreBarCode::WriteRecord(TEcrBlock& block, TTable& table, int& pos, int rowIndex) {
  tEcrPrgTecMA1535::WriteRecord(block, table, pos, rowIndex);
  const int64_t code = table.FieldByName(QStringLiteral("Flag Code")).AsLargeInt();
  // The register adds the flag code to 3000; three digits are all it keeps of it.
  if (code < 0 || code > 999) RefuseValue(table, QStringLiteral("Flag Code"), code < 0 ? 0 : 999, 1, code > 999);
  // A code of 0 goes out as 0 and not as 3000, while 25 goes out as 3025. ProcessRecord has to
  // undo both forms.
  BcdNumToBuf(block, pos + kBarFlagCode.offset, 2, false, code == 0 ? 0 : kBarFlagBase + code);
}

void tEcrPrgTecMa1535InStoreBarCode::ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) {
  tEcrPrgTecMA1535::ProcessRecord(table, block, pos, index);
  // The remainder takes the base off again without a special case: 3025 gives 25 and 0 gives 0.
  table.FieldByName(QStringLiteral("Flag Code")).SetAsInteger(static_cast<int>(BcdNumFromBuf(block, pos, 2, false) % 1000));
}

const TMa1535TableDesc& tEcrPrgTecMa1535MediaTenderKey::TableDesc() {
  static const TMa1535TableDesc desc = [] {
    // Halo and Lalo share byte 12, Halo in the tens digit and Lalo in the units digit, so each is
    // limited to one decimal digit. Byte 13 is split in the same way between two groups of three
    // flags and ends the 14-byte record.
    std::vector<TTecRecordField> record{Text("Caption", 0, 12), Digit("Halo", 12, true), Digit("Lalo", 12, false)};
    AddFlags(record, 13, true, {"NoOverTend", "NoShortTend", "NoDrawerOpen"});
    AddFlags(record, 13, false, {"NonAddReq", "STBfFinalReq", "PriceTendReq"});
    return Described(Ma1535Identity(QStringLiteral("Media Tender Key"), 0x08, 0x08, 14, kSRM, kGridEditor,
                                    QStringLiteral("TFrmEcrPrg1535MediaKeyFM"),
                                    QStringLiteral("TFrmEcrPrgTecMa1535MediaTenderKeyQr")),
                     {TecLong("Media Number"), TecAlpha("Caption", 12), TecLong("Halo"), TecLong("Lalo"),
                      TecLogical("NoOverTend"), TecLogical("NoShortTend"), TecLogical("NoDrawerOpen"),
                      TecLogical("NonAddReq"), TecLogical("STBfFinalReq"), TecLogical("PriceTendReq")},
                     record, "Media Number");
  }();
  return desc;
}

const TMa1535TableDesc& tEcrPrgTecMa1535MediaTenderKey2::TableDesc() {
  static const TMa1535TableDesc desc = [] {
    // EFTStatus has byte 0 to itself, and byte 1 carries the five flags, three in the tens digit
    // and two in the units digit.
    std::vector<TTecRecordField> record{Bcd("EFTStatus", 0)};
    AddFlags(record, 1, true, {"ManCardNoEntryOK", "AuthOffLineOK", "SignColPrnt"}, true);
    AddFlags(record, 1, false, {"StoreRcptIssued", "TenderOpOK"}, true);
    return Described(Ma1535Identity(QStringLiteral("Media Tender Key (EFT)"), 'X', 0x58, 2, kSRM,
                                    QStringLiteral("TFrmEcrPrgTec1535MediaKey2")),
                     {TecLong("Media Key"), TecLong("EFTStatus"), TecLogical("ManCardNoEntryOK"),
                      TecLogical("AuthOffLineOK"), TecLogical("SignColPrnt"), TecLogical("StoreRcptIssued"),
                      TecLogical("TenderOpOK")},
                     record, "Media Key");
  }();
  return desc;
}

const TMa1535TableDesc& tEcrPrgTecMa1535PercentPresetRate::TableDesc() {
  static const TMa1535TableDesc desc = [] {
    // Two bytes with a scale of 100 hold four digits, two of them decimals: 12.5 travels as 1250,
    // and 99.99 is the highest rate that fits.
    std::vector<TTecRecordField> record{Bcd("Rate", 0, 2, 100)};
    AddTaxFlags(record, 2);
    return Described(Ma1535Identity(QStringLiteral("%+ and %- Preset Key Rate Setting"), '6', 0x36, 3, kSRM,
                                    QStringLiteral("TFrmEcrPrgTec1535PercentPresetFM")),
                     std::vector<TFieldDef>{TecLong("Key Number"), TecNumber("Rate")} + TaxFlagFields(), record,
                     "Key Number");
  }();
  return desc;
}

// Rate is a field of the table but not of the record list: its scale depends on RateDecPt and
// changes from row to row, which a fixed scale cannot express. WriteRecord and ProcessRecord below
// add it.
const TMa1535TableDesc& tEcrPrgTecMa1535FCXChange::TableDesc() {
  static const TMa1535TableDesc desc =
      Described(Ma1535Identity(QStringLiteral("Foreign Currency Exchange Rate"), '7', 0x37, 16, kSRM,
                               QStringLiteral("TFrmEcrPrgTec1535FCXChange")),
                {TecLong("Rate Number"), TecAlpha("Caption", 12), TecLong("RateDecPt"), TecLong("AmtDecPt"),
                 TecNumber("Rate")},
                {Text("Caption", 0, 12), Digit("RateDecPt", 12, true), Digit("AmtDecPt", 12, false)}, "Rate Number");
  return desc;
}

void tEcrPrgTecMa1535FCXChange::WriteRecord(TEcrBlock& block, TTable& table, int& pos, int rowIndex) {
  tEcrPrgTecMA1535::WriteRecord(block, table, pos, rowIndex);
  const int decimals = static_cast<int>(table.FieldByName(QStringLiteral("RateDecPt")).AsLargeInt());
  const double rate = table.FieldByName(QStringLiteral("Rate")).AsFloat();
  // With RateDecPt 4 a rate of 1.2345 becomes 12345. Rounding matters because the product of a
  // binary fraction may lie just below the whole number, and the cast further down would cut it to
  // 12344.
  const double scaled = std::round(rate * static_cast<double>(PowerOfTen(decimals)));
  // Three bytes hold six digits, so the limit is 999999 whatever the number of decimals. With four
  // decimals the highest rate is therefore 99.9999.
  const int64_t limit = PowerOfTen(2 * kRateWidth) - 1;
  // Written as a negated comparison so that a value that is not a number is refused too, since
  // every comparison with it is false.
  if (!(scaled >= 0) || scaled > static_cast<double>(limit))
    RefuseValue(table, QStringLiteral("Rate"), scaled > 0 ? limit : 0, static_cast<int>(PowerOfTen(decimals)),
                scaled > 0);
  BcdNumToBuf(block, pos + kRateAt, kRateWidth, false, static_cast<int64_t>(scaled));
}

void tEcrPrgTecMa1535FCXChange::ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) {
  // Has to come first: the base stores RateDecPt in the row, and the next line reads it from there
  // to scale the rate.
  tEcrPrgTecMA1535::ProcessRecord(table, block, pos, index);
  const int decimals = static_cast<int>(table.FieldByName(QStringLiteral("RateDecPt")).AsLargeInt());
  const int64_t scaled = BcdNumFromBuf(block, pos + kRateAt, kRateWidth, false);
  // The reverse of WriteRecord: 12345 with four decimals gives 1.2345 again.
  table.FieldByName(QStringLiteral("Rate"))
      .SetAsFloat(static_cast<double>(scaled) / static_cast<double>(PowerOfTen(decimals)));
}
