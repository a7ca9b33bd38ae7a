/*
 * Defines the Ma1450 financial printout as data: one table pairs each printed total with its band,
 * its caption and the fields it shows, and the base class receives that table through its
 * constructor. Lines() hands out the same table to the constructor and to outside callers.
 * Registration files the class under the name that the Ma1450 financial report asks for in
 * GetQrClass, so it has to run before that report can find its printout. Fields are named here as
 * plain text, so a column renamed in the report's table must be renamed here too.
 */
#include "models/tec1450_1650/report/EcrRptTecMa1450FinancQr.h"

#include "tec/report/EcrRptTec.h"

namespace {

// An entry gives the band, the caption, a count field, the amount field and a second count field;
// a null pointer leaves that column of the line empty. The two count places are different columns:
// "Media Count" stands in the earlier, "GS Count" in the later. Three lines add a sixth entry, the
// fields that zero skipping judges the line by; FOOD STAMP ID names its count there although it
// does not print it. Entry order, not band number, sets the order of the lines: ChildBand23 comes
// last, after ChildBand100. Band numbers have gaps, such as 92 and 93, so never compute one from a
// position.
const TFinancLine kLines[] = {
    {"DetailBand1", "GT", nullptr, "GT Amount", nullptr},
    {"ChildBand1", "NET GT", nullptr, "Net GT Amount", nullptr},
    {"ChildBand2", "GS", nullptr, "GS Amount", "GS Count"},
    {"ChildBand3", "%I (%+)", "Prct1 Count", "Prct1 Amount", nullptr},
    {"ChildBand4", "%II (%+)", "Prct2 Count", "Prct2 Amount", nullptr},
    {"ChildBand5", "NS (without tax)", nullptr, "NS Amount", "NS Count"},
    {"ChildBand6", "GST", nullptr, "GST Amount", nullptr},
    {"ChildBand7", "TAX 1", nullptr, "Tax01 Amount", nullptr},
    {"ChildBand8", "TAX 2", nullptr, "Tax02 Amount", nullptr},
    {"ChildBand9", "TAX 3", nullptr, "Tax03 Amount", nullptr},
    {"ChildBand10", "TAX 4", nullptr, "Tax04 Amount", nullptr},
    {"ChildBand11", "TAX 5 (manual)", nullptr, "Tax05 Amount", nullptr},
    {"ChildBand12", "NS (with tax)", nullptr, "NS tax Amount", "NS tax Count"},
    {"ChildBand13", "HASH DP TL", nullptr, "Hash Amount", "Hash Count"},
    {"ChildBand14", "-HASH DP", nullptr, "Neg Hash Amount", "Neg Hash Count"},
    {"ChildBand15", "%I ST(%-)", "ST01 Count", "ST01 Amount", nullptr},
    {"ChildBand16", "%II ST(%-)", "ST02 Count", "ST02 Amount", nullptr},
    {"ChildBand17", "V. CPN", "Vcpn Count", "Vcpn Amount", nullptr},
    {"ChildBand18", "DOLL DISC", "DolDisc Count", "DolDisc Amount", nullptr},
    {"ChildBand19", "BR (inside)", nullptr, "BR Amount", "BR Count"},
    {"ChildBand20", "MEDIA TL", "Media Count", "Media Amount", nullptr},
    {"ChildBand21", "CASH TL", "Cash Count", "Cash Amount", nullptr},
    {"ChildBand22", "CHECK TL", "Check Count", "Check Amount", nullptr},
    {"ChildBand24", "MISC TL", "Misc Count", "Misc Amount", nullptr},
    {"ChildBand25", "CPN TL", "CPN Count", "CPN Amount", nullptr},
    {"ChildBand26", "CREDIT1 TL", "Credit01 Count", "Credit01 Amount", nullptr},
    {"ChildBand27", "CREDIT2 TL", "Credit02 Count", "Credit02 Amount", nullptr},
    {"ChildBand28", "CREDIT3 TL", "Credit03 Count", "Credit03 Amount", nullptr},
    {"ChildBand29", "CREDIT4 TL", "Credit04 Count", "Credit04 Amount", nullptr},
    {"ChildBand30", "FOOD STAMP TL", "FdStmp Count", "FdStmp Amount", nullptr},
    {"ChildBand31", "R/A", "RA Count", "RA Amount", nullptr},
    {"ChildBand32", "PO", "PO Count", "PO Amount", nullptr},
    {"ChildBand33", "LOAN", nullptr, "Loan Amount", nullptr},
    {"ChildBand34", "PICK UP", "Pickup Count", "Pickup Amount", nullptr},
    {"ChildBand35", "CASH ID", nullptr, "Cash Id Amount", nullptr},
    {"ChildBand36", "CHECK ID", "Check Id Count", "Check Id Amount", nullptr},
    {"ChildBand37", "Chg ID", "Chg Id Count", "Chg Id Amount", nullptr},
    {"ChildBand38", "MISC ID", "Misc Id Count", "Misc Id Amount", nullptr},
    {"ChildBand39", "CPN ID", "CPN Id Count", "CPN Id Amount", nullptr},
    {"ChildBand40", "CREDIT1 ID", "Crdt Id01 Count", "Crdt Id01 Amount", nullptr},
    {"ChildBand41", "CREDIT2 ID", "Crdt Id02 Count", "Crdt Id02 Amount", nullptr},
    {"ChildBand42", "CREDIT3 ID", "Crdt Id03 Count", "Crdt Id03 Amount", nullptr},
    {"ChildBand43", "CREDIT4 ID", "Crdt Id04 Count", "Crdt Id04 Amount", nullptr},
    {"ChildBand44", "FOOD STAMP ID", nullptr, "FdStmp Id Amount", nullptr, "FdStmp Id Count|FdStmp Id Amount"},
    {"ChildBand45", "FOOD STAMP CHANGE", nullptr, "FdStmp Chg Amount", nullptr},
    {"ChildBand46", "PB R/A", nullptr, "PB RA Amount", nullptr},
    {"ChildBand47", "CORR", "Corr Count", "Corr Amount", nullptr, "Corr Amount"},
    {"ChildBand48", "VOID", "Void Count", "Void Amount", nullptr},
    {"ChildBand49", "MISC VOID", "Misc Vd Count", "Misc Vd Amount", nullptr},
    {"ChildBand50", "ALL VOID", "All Vd Count", "All Vd Amount", nullptr},
    {"ChildBand51", "%I ITM (%-)", "Prct Itm01 Count", "Prct Itm01 Amount", nullptr, "Prct Itm01 Amount"},
    {"ChildBand52", "%II ITM (%-)", "Prct Itm02 Count", "Prct Itm02 Amount", nullptr},
    {"ChildBand53", "DOLL DISC ITM", "DolDisc Itm Count", "DolDisc Itm Amount", nullptr},
    {"ChildBand54", "S.CPN", nullptr, "Scpn Amount", "Scpn Count"},
    {"ChildBand55", "-DP TL", nullptr, "Neg DP Amount", "Neg DP Count"},
    {"ChildBand56", "RTN", nullptr, "Rtn Amount", "Rtn Count"},
    {"ChildBand57", "-TAX", nullptr, "Neg Tax Amount", nullptr},
    {"ChildBand58", "-Sales", "Neg Sales Count", "Neg Sales Amount", nullptr},
    {"ChildBand59", "REGI. MINUS", "Reg Minus Count", "Reg Minus Amount", nullptr},
    {"ChildBand60", "TRF TL", nullptr, "TRF Tl Amount", nullptr},
    {"ChildBand61", "TRF (+)", nullptr, "Trf Amount", nullptr},
    {"ChildBand62", "TRF (-)", nullptr, "Trf Neg Amount", nullptr},
    {"ChildBand63", "PB TL", "PBtl Count", "PBtl Amount", nullptr},
    {"ChildBand64", "PB PO", nullptr, "PB PO Amount", nullptr},
    {"ChildBand65", "GST TXBL", nullptr, "GST Txbl Amount", nullptr},
    {"ChildBand66", "TXBL TL1", nullptr, "TXBL01 Amount", nullptr},
    {"ChildBand67", "TXBL TL2", nullptr, "TXBL02 Amount", nullptr},
    {"ChildBand68", "TXBL TL3", nullptr, "TXBL03 Amount", nullptr},
    {"ChildBand69", "TXBL TL4", nullptr, "TXBL04 Amount", nullptr},
    {"ChildBand70", "SI1 TL", "SI1 Count", "SI1 Amount", nullptr},
    {"ChildBand71", "SI2 TL", "SI2 Count", "SI2 Amount", nullptr},
    {"ChildBand72", "EX CUS", "EX CUS Count", nullptr, nullptr},
    {"ChildBand73", "GST EX", nullptr, "GST Ex Amount", nullptr},
    {"ChildBand74", "EX1", nullptr, "EX01 Amount", nullptr},
    {"ChildBand75", "EX2", nullptr, "EX02 Amount", nullptr},
    {"ChildBand76", "EX3", nullptr, "EX03 Amount", nullptr},
    {"ChildBand77", "EX4", nullptr, "EX04 Amount", nullptr},
    {"ChildBand78", "FS EX1", nullptr, "Fs EX01 Amount", nullptr},
    {"ChildBand79", "FS EX2", nullptr, "Fs EX02 Amount", nullptr},
    {"ChildBand80", "FS EX3", nullptr, "Fs EX03 Amount", nullptr},
    {"ChildBand81", "FS EX4", nullptr, "Fs EX04 Amount", nullptr},
    {"ChildBand82", "CUR1", nullptr, "Cur01 Amount", nullptr},
    {"ChildBand83", "CUR2", nullptr, "Cur02 Amount", nullptr},
    {"ChildBand84", "CUR3", nullptr, "Cur03 Amount", nullptr},
    {"ChildBand85", "CUR4", nullptr, "Cur04 Amount", nullptr},
    {"ChildBand86", "CUR5", nullptr, "Cur05 Amount", nullptr},
    {"ChildBand87", "SP ROUND for Foreign Cur.", nullptr, "SP Round Amount", nullptr},
    {"ChildBand88", "NS ITEM/CUS", nullptr, nullptr, "NS Item/Cus Count"},
    {"ChildBand89", "NS WO TAX/CUS", nullptr, "NSwoTx/Cus Amount", nullptr},
    {"ChildBand90", "NS CTR", "NS TL Count", nullptr, nullptr},
    {"ChildBand91", "VL CTR", "VL Count", nullptr, nullptr},
    {"ChildBand94", "HOLD CTR", "Hold Count", nullptr, nullptr},
    {"ChildBand99", "TRF (+) GT", nullptr, "TRF Gt Amount", nullptr},
    {"ChildBand100", "TRF (-) GT", nullptr, "TRF Gt Neg Amount", nullptr},
    {"ChildBand23", "Chg TL", "Chg Count", "Chg Amount", nullptr},
};

}  // namespace

// Lines() can be called in the initializer list, before the base exists, because it is static and
// touches no member. KeepTotalizer is what separates this heading from the Ma1650's, which passes
// NoRegNo; the column set and the margins are the same shared constants in both, so a change to
// those constants moves both printouts.
TQrEcrRptTecMa1450Financ::TQrEcrRptTecMa1450Financ(tEcrRpt* owner)
    : TQrEcrRptTecFinancLines(owner, QString(), TRegNoPlace::KeepTotalizer, Lines(), kFinancRightColumns) {
  // Set in the body because the base part must be complete before one of its methods can be
  // called.
  SetMargins(kFinancMargins);
}

// The span is a view without a copy. It stays valid for the whole run since the table has static
// storage; a table built inside this function as an ordinary local would leave callers with a
// dangling view.
std::span<const TFinancLine> TQrEcrRptTecMa1450Financ::Lines() {
  return kLines;
}

// The text must match, letter for letter, the one in tEcrRptTecMa1450Financial::GetQrClass. It is
// the class name here, "Financ" and not "Financial", and the compiler cannot check that the two
// strings agree.
void RegisterTecMa1450FinancPrintout() {
  RegisterTecRptPrintoutOf<TQrEcrRptTecMa1450Financ>(QStringLiteral("TQrEcrRptTecMa1450Financ"));
}
