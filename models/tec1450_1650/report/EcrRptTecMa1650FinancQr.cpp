/*
 * Defines the Ma1650 financial printout as a table of lines, each joining a total's fields to a
 * default caption and to its number in the register's own list of report items. The base class
 * takes the table at construction. The names for those numbers come from the program that
 * tEcrRptTecMa1650Financial::Present passes on, so the numbers here and the register's list must
 * agree, or a total prints under another total's name. Registration has to come before that report
 * looks up its printout by name.
 */
#include "models/tec1450_1650/report/EcrRptTecMa1650FinancQr.h"

#include "tec/report/EcrRptTec.h"

namespace {

// The seventh entry is the item number, and it follows neither position nor band number:
// bChildBand24 has item 26, bChildBand26 has 27, and the charge totals, last in the table, have
// 24. A line added or moved must therefore keep its own number. No line uses 40 or 96. The sixth
// entry names the field that zero skipping judges a line by; for CUR1 to CUR5 it is the amount, so
// a line with count 3 and amount 0 is judged on the 0. Where it is null, it still has to be
// written to reach the seventh place.
const TFinancLine kLines[] = {
    {"DetailBand1", "GT", nullptr, "GT Amount", nullptr, nullptr, 1},
    {"bChildBand2", "NET GT", nullptr, "Net GT Amount", nullptr, nullptr, 2},
    {"bChildBand3", "GS", nullptr, "GS Amount", "GS Count", nullptr, 3},
    {"bChildBand4", "%I (%+)", "Prct1 Count", "Prct1 Amount", nullptr, nullptr, 4},
    {"bChildBand5", "%II (%+)", "Prct2 Count", "Prct2 Amount", nullptr, nullptr, 5},
    {"bChildBand6", "NS (without tax)", nullptr, "NS Amount", "NS Count", nullptr, 6},
    {"bChildBand7", "GST", nullptr, "GST Amount", nullptr, nullptr, 7},
    {"bChildBand8", "TAX 1", nullptr, "Tax01 Amount", nullptr, nullptr, 8},
    {"bChildBand9", "TAX 2", nullptr, "Tax02 Amount", nullptr, nullptr, 9},
    {"bChildBand10", "TAX 3", nullptr, "Tax03 Amount", nullptr, nullptr, 10},
    {"bChildBand11", "TAX 4", nullptr, "Tax04 Amount", nullptr, nullptr, 11},
    {"bChildBand12", "TAX 5 (manual)", nullptr, "Tax05 Amount", nullptr, nullptr, 12},
    {"bChildBand13", "NS (with tax)", nullptr, "NS tax Amount", "NS tax Count", nullptr, 13},
    {"bChildBand14", "HASH DP TL", nullptr, "Hash Amount", "Hash Count", nullptr, 14},
    {"bChildBand15", "-HASH DP", nullptr, "Neg Hash Amount", "Neg Hash Count", nullptr, 15},
    {"bChildBand16", "%I ST(%-)", "ST01 Count", "ST01 Amount", nullptr, nullptr, 16},
    {"bChildBand17", "%II ST(%-)", "ST02 Count", "ST02 Amount", nullptr, nullptr, 17},
    {"bChildBand18", "V. CPN", "Vcpn Count", "Vcpn Amount", nullptr, nullptr, 18},
    {"bChildBand19", "DOLL DISC", "DolDisc Count", "DolDisc Amount", nullptr, nullptr, 19},
    {"bChildBand20", "BR (inside)", nullptr, "BR Amount", "BR Count", nullptr, 20},
    {"bChildBand21", "MEDIA TL", "Media Count", "Media Amount", nullptr, nullptr, 21},
    {"bChildBand22", "CASH TL", "Cash Count", "Cash Amount", nullptr, nullptr, 22},
    {"bChildBand23", "CHECK TL", "Check Count", "Check Amount", nullptr, nullptr, 23},
    // The coupon totals under their own caption and item; the charge totals
    // have their line at the end.
    {"bChildBand24", "CPN TL", "CPN Count", "CPN Amount", nullptr, nullptr, 26},
    {"bChildBand25", "MISC TL", "Misc Count", "Misc Amount", nullptr, nullptr, 25},
    {"bChildBand26", "CREDIT1 TL", "Credit01 Count", "Credit01 Amount", nullptr, nullptr, 27},
    {"bChildBand27", "CREDIT2 TL", "Credit02 Count", "Credit02 Amount", nullptr, nullptr, 28},
    {"bChildBand28", "CREDIT3 TL", "Credit03 Count", "Credit03 Amount", nullptr, nullptr, 29},
    {"bChildBand29", "CREDIT4 TL", "Credit04 Count", "Credit04 Amount", nullptr, nullptr, 30},
    {"bChildBand31", "FOOD STAMP TL", "FdStmp Count", "FdStmp Amount", nullptr, nullptr, 31},
    {"bChildBand32", "R/A", "RA Count", "RA Amount", nullptr, nullptr, 32},
    {"bChildBand33", "PO", "PO Count", "PO Amount", nullptr, nullptr, 33},
    {"bChildBand34", "LOAN", nullptr, "Loan Amount", nullptr, nullptr, 34},
    {"bChildBand35", "PICK UP", "Pickup Count", "Pickup Amount", nullptr, nullptr, 35},
    {"bChildBand36", "CASH ID", nullptr, "Cash Id Amount", nullptr, nullptr, 36},
    {"bChildBand37", "CHECK ID", "Check Id Count", "Check Id Amount", nullptr, nullptr, 37},
    {"bChildBand38", "Chg ID", "Chg Id Count", "Chg Id Amount", nullptr, nullptr, 38},
    {"bChildBand39", "MISC ID", "Misc Id Count", "Misc Id Amount", nullptr, nullptr, 39},
    {"bChildBand40", "CREDIT1 ID", "Crdt Id01 Count", "Crdt Id01 Amount", nullptr, nullptr, 41},
    {"bChildBand41", "CREDIT2 ID", "Crdt Id02 Count", "Crdt Id02 Amount", nullptr, nullptr, 42},
    {"bChildBand42", "CREDIT3 ID", "Crdt Id03 Count", "Crdt Id03 Amount", nullptr, nullptr, 43},
    {"bChildBand43", "CREDIT4 ID", "Crdt Id04 Count", "Crdt Id04 Amount", nullptr, nullptr, 44},
    // No item of the register's list is this line's: its caption stays.
    {"bChildBand44", "EBT F/S ID", "CPN Id Count", "CPN Id Amount", nullptr, kNeverUnderZeroSkip},
    {"bChildBand45", "FOOD STAMP ID", "FdStmp Id Count", "FdStmp Id Amount", nullptr, nullptr, 45},
    {"bChildBand46", "FOOD STAMP CHANGE", nullptr, "FdStmp Chg Amount", nullptr, nullptr, 46},
    {"bChildBand47", "CORR", "Corr Count", "Corr Amount", nullptr, "Corr Amount", 47},
    {"bChildBand48", "VOID", "Void Count", "Void Amount", nullptr, nullptr, 48},
    {"bChildBand49", "MISC VOID", "Misc Vd Count", "Misc Vd Amount", nullptr, nullptr, 49},
    {"bChildBand50", "ALL VOID", "All Vd Count", "All Vd Amount", nullptr, nullptr, 50},
    {"bChildBand51", "%I ITM (%-)", "Prct Itm01 Count", "Prct Itm01 Amount", nullptr, "Prct Itm01 Amount", 51},
    {"bChildBand52", "%II ITM (%-)", "Prct Itm02 Count", "Prct Itm02 Amount", nullptr, nullptr, 52},
    {"bChildBand53", "DOLL DISC ITM", "DolDisc Itm Count", "DolDisc Itm Amount", nullptr, nullptr, 53},
    {"bChildBand54", "S.CPN", nullptr, "Scpn Amount", "Scpn Count", nullptr, 54},
    {"bChildBand55", "-DP TL", nullptr, "Neg DP Amount", "Neg DP Count", nullptr, 55},
    {"bChildBand56", "RTN", "Rtn Count", "Rtn Amount", nullptr, nullptr, 56},
    {"ChildBand57", "-TAX", nullptr, "Neg Tax Amount", nullptr, nullptr, 57},
    {"bChildBand58", "-Sales", "Neg Sales Count", "Neg Sales Amount", nullptr, nullptr, 58},
    {"bChildBand59", "REGI. MINUS", "Reg Minus Count", "Reg Minus Amount", nullptr, nullptr, 59},
    {"bChildBand60", "TRF TL", nullptr, "TRF Tl Amount", nullptr, nullptr, 60},
    {"bChildBand61", "TRF (+)", nullptr, "Trf Amount", nullptr, nullptr, 61},
    {"bChildBand62", "TRF (-)", nullptr, "Trf Neg Amount", nullptr, nullptr, 62},
    {"bChildBand63", "TRF (+) GT", nullptr, "TRF Gt Amount", nullptr, nullptr, 63},
    {"bChildBand64", "TRF (-) GT", nullptr, "TRF Gt Neg Amount", nullptr, nullptr, 64},
    {"bChildBand65", "PB TL", "PBtl Count", "PBtl Amount", nullptr, nullptr, 65},
    {"bChildBand66", "PB R/A", nullptr, "PB RA Amount", nullptr, nullptr, 66},
    {"bChildBand67", "PB PO", nullptr, "PB PO Amount", nullptr, nullptr, 67},
    {"bChildBand68", "GST TXBL", nullptr, "GST Txbl Amount", nullptr, nullptr, 68},
    {"bChildBand69", "TXBL TL1", nullptr, "TXBL01 Amount", nullptr, nullptr, 69},
    {"bChildBand70", "TXBL TL2", nullptr, "TXBL02 Amount", nullptr, nullptr, 70},
    {"bChildBand71", "TXBL TL3", nullptr, "TXBL03 Amount", nullptr, nullptr, 71},
    {"bChildBand72", "TXBL TL4", nullptr, "TXBL04 Amount", nullptr, nullptr, 72},
    {"bChildBand73", "SI1 TL", "SI1 Count", "SI1 Amount", nullptr, nullptr, 73},
    {"bChildBand74", "SI2 TL", "SI2 Count", "SI2 Amount", nullptr, nullptr, 74},
    {"bChildBand75", "EX CUS", "EX CUS Count", nullptr, nullptr, nullptr, 75},
    {"bChildBand76", "GST EX", nullptr, "GST Ex Amount", nullptr, nullptr, 76},
    {"bChildBand77", "TAX1 EX", nullptr, "EX01 Amount", nullptr, nullptr, 77},
    {"bChildBand78", "TAX2 EX", nullptr, "EX02 Amount", nullptr, nullptr, 78},
    {"bChildBand79", "TAX3 EX", nullptr, "EX03 Amount", nullptr, nullptr, 79},
    {"bChildBand80", "EX4", nullptr, "EX04 Amount", nullptr, nullptr, 80},
    {"bChildBand81", "FS EX1", nullptr, "Fs EX01 Amount", nullptr, nullptr, 81},
    {"bChildBand82", "FS EX2", nullptr, "Fs EX02 Amount", nullptr, nullptr, 82},
    {"bChildBand83", "FS EX3", nullptr, "Fs EX03 Amount", nullptr, nullptr, 83},
    {"bChildBand84", "FS EX4", nullptr, "Fs EX04 Amount", nullptr, nullptr, 84},
    {"bChildBand85", "CUR1", "Cur01 Count", "Cur01 Amount", nullptr, "Cur01 Amount", 85},
    {"bChildBand86", "CUR2", "Cur02 Count", "Cur02 Amount", nullptr, "Cur02 Amount", 86},
    {"bChildBand87", "CUR3", "Cur03 Count", "Cur03 Amount", nullptr, "Cur03 Amount", 87},
    {"bChildBand88", "CUR4", "Cur04 Count", "Cur04 Amount", nullptr, "Cur04 Amount", 88},
    {"bChildBand89", "CUR5", "Cur05 Count", "Cur05 Amount", nullptr, "Cur05 Amount", 89},
    {"bChildBand90", "SP ROUND for Foreign Cur.", nullptr, "SP Round Amount", nullptr, nullptr, 90},
    {"bChildBand91", "ITEM/CUS", nullptr, nullptr, "NS Item/Cus Count", nullptr, 91},
    {"bChildBand92", "NS ITEM/CUS", nullptr, "NSwoTx/Cus Amount", nullptr, nullptr, 92},
    {"bChildBand93", "NS CTR", "NS TL Count", nullptr, nullptr, nullptr, 93},
    {"bChildBand94", "VL CTR", "VL Count", nullptr, nullptr, nullptr, 94},
    {"bChildBand95", "HOLD CTR", "Hold Count", nullptr, nullptr, nullptr, 95},
    {"bChildBand97", "OFFLINE AUTH", "Reset Count", nullptr, nullptr, nullptr, 97},
    {"bChildBandChgTL", "Chg TL", "Chg Count", "Chg Amount", nullptr, nullptr, 24},
};

}  // namespace

// NoRegNo keeps the register number out of the heading; the Ma1450 passes KeepTotalizer at this
// place. Lines() is static and reads no member, which is why it may supply an argument while the
// base is not yet built. The owner may be left out, as the header gives it a null default, and
// goes to the base unchanged.
TQrEcrRptTecMa1650Financ::TQrEcrRptTecMa1650Financ(tEcrRpt* owner)
    : TQrEcrRptTecFinancLines(owner, QString(), TRegNoPlace::NoRegNo, Lines(), kFinancRightColumns) {
  // Has to follow the base's construction, as it changes the state of the finished base. The
  // Ma1450 uses the same constant, so editing the constant shifts both printouts.
  SetMargins(kFinancMargins);
}

// Gives a view of the one table, whose static storage keeps it valid as long as the program runs.
// The entries are const, so a caller that wants other captions has to work on its own copy. Being
// static, it can be called without building a printout, for instance to go through the lines and
// their item numbers.
std::span<const TFinancLine> TQrEcrRptTecMa1650Financ::Lines() {
  // The length of the span comes from the array itself, so a line added to or taken from the table
  // needs no count changed here.
  return kLines;
}

// Ties the class to the text that tEcrRptTecMa1650Financial::GetQrClass looks up. The report's own
// class name ends in "Financial" but the printout's in "Financ", so the one cannot be formed by
// putting a prefix before the other. When either text changes, change both; a mismatch compiles
// and shows itself only when the report is presented.
void RegisterTecMa1650FinancPrintout() {
  RegisterTecRptPrintoutOf<TQrEcrRptTecMa1650Financ>(QStringLiteral("TQrEcrRptTecMa1650Financ"));
}
