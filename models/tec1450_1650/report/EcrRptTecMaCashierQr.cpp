/*
 * Builds the cashier printouts of the Ma1650 and the Ma1450 from one shared list of lines and one
 * shared page layout. The models differ in two field names only: the amount on the "NS WO TAX/CUS"
 * line and the field that gives the register number. Each class builds its list once, in its
 * static Lines(), and its constructor wraps a view of that list in a layout for the base class.
 * The list must outlive each layout made from it, since the layout refers to the lines and does
 * not own them.
 */
#include "models/tec1450_1650/report/EcrRptTecMaCashierQr.h"

#include <vector>

namespace {

// The lines with the name of the total "NS WO TAX/CUS" shows.
std::vector<TCashierPrintLine> MaLines(const char* nsWoTax) {
  // An entry gives the caption, a count field, the amount field, a second count field and the
  // band, with an optional sixth for the field that zero skipping judges the line by. The band
  // comes fifth here but first in the financial tables, and some field names differ too, such as
  // "PB Tl Amount" here and "PBtl Amount" there, so a line cannot be copied across unchanged. A
  // null pointer leaves a column empty: "EX CUS" shows a count alone. The argument fills one
  // entry, ChildBand90; pass a string literal, whose text lasts as long as the program.
  return {
      {"GS", nullptr, "GS Amount", "GS Count", "QRChildBand2"},
      {"%I (%+)", "Prct1 Count", "Prct1 Amount", nullptr, "QRChildBand3"},
      {"%II (%+)", "Prct2 Count", "Prct2 Amount", nullptr, "QRChildBand4"},
      {"NS (without tax)", nullptr, "NS Amount", "NS Count", "QRChildBand5"},
      {"TAX 1", nullptr, "Tax01 Amount", nullptr, "QRChildBand6"},
      {"TAX 2", nullptr, "Tax02 Amount", nullptr, "QRChildBand7"},
      {"TAX 3", nullptr, "Tax03 Amount", nullptr, "QRChildBand8"},
      {"TAX 4", nullptr, "Tax04 Amount", nullptr, "QRChildBand9"},
      {"TAX 5 (manual)", nullptr, "Tax05 Amount", nullptr, "ChildBand10"},
      {"NS (with tax)", nullptr, "NS tax Amount", "NS tax Count", "ChildBand11"},
      {"HASH DP TL", nullptr, "Hash Amount", "Hash Count", "ChildBand13"},
      {"-HASH DP", nullptr, "Neg Hash Amount", "Neg Hash Count", "ChildBand14"},
      {"%I ST(%-)", "ST01 Count", "ST01 Amount", nullptr, "ChildBand15"},
      {"%II ST(%-)", "ST02 Count", "ST02 Amount", nullptr, "ChildBand16"},
      {"GST", nullptr, "GST Amount", nullptr, "ChildBand17"},
      {"VCPN", "Vcpn Count", "Vcpn Amount", nullptr, "ChildBand18"},
      {"BR(Inside)", nullptr, "BR Amount", "BR Count", "ChildBand19"},
      {"DOLL DISC", "DolDisc Count", "DolDisc Amount", nullptr, "ChildBand23"},
      {"MEDIA TL", "Media Count", "Media Amount", nullptr, "ChildBand26"},
      {"CASH TL", "Cash Count", "Cash Amount", nullptr, "ChildBand29"},
      {"CHECK TL", "Check Count", "Check Amount", nullptr, "ChildBand30"},
      {"Chg TL", "Chg Count", "Chg Amount", nullptr, "ChildBand31"},
      {"MISC TL", "Misc Count", "Misc Amount", nullptr, "ChildBand32"},
      {"CPN TL", "CPN Count", "CPN Amount", nullptr, "ChildBand33"},
      {"CREDIT1 TL", "Credit01 Count", "Credit01 Amount", nullptr, "ChildBand34"},
      {"CREDIT2 TL", "Credit02 Count", "Credit02 Amount", nullptr, "ChildBand35"},
      {"CREDIT3 TL", "Credit03 Count", "Credit03 Amount", nullptr, "ChildBand36"},
      {"CREDIT4 TL", "Credit04 Count", "Credit04 Amount", nullptr, "ChildBand37"},
      {"Food Stamp", "FdStmp Count", "FdStmp Amount", nullptr, "ChildBand38"},
      {"R/A", "RA Count", "RA Amount", nullptr, "ChildBand39"},
      {"PO", "PO Count", "PO Amount", nullptr, "ChildBand40"},
      {"LOAN", nullptr, "Loan Amount", nullptr, "ChildBand41"},
      {"PICK UP", "Pickup Count", "Pickup Amount", nullptr, "ChildBand42"},
      {"CASH ID", nullptr, "Cash Id Amount", nullptr, "ChildBand43"},
      {"CHECK ID", "Check Id Count", "Check Id Amount", nullptr, "ChildBand44"},
      {"Chg ID", "Chg Id Count", "Chg Id Amount", nullptr, "ChildBand45"},
      {"MISC ID", "Misc Id Count", "Misc Id Amount", nullptr, "ChildBand46"},
      {"CPN ID", "CPN Id Count", "CPN Id Amount", nullptr, "ChildBand47"},
      {"CREDIT1 ID", "Crdt Id01 Count", "Crdt Id01 Amount", nullptr, "ChildBand48"},
      {"CREDIT2 ID", "Crdt Id02 Count", "Crdt Id02 Amount", nullptr, "ChildBand49"},
      {"CREDIT3 ID", "Crdt Id03 Count", "Crdt Id03 Amount", nullptr, "ChildBand50"},
      {"CREDIT4 ID", "Crdt Id04 Count", "Crdt Id04 Amount", nullptr, "ChildBand51"},
      {"Food Stamp ID", "FdStmp Id Count", "FdStmp Id Amount", nullptr, "ChildBand52"},
      {"CORR", "Corr Count", "Corr Amount", nullptr, "ChildBand53"},
      {"VOID", "Void Count", "Void Amount", nullptr, "ChildBand54"},
      {"MISC VOID", "Misc Vd Count", "Misc Vd Amount", nullptr, "ChildBand55"},
      {"ALL VOID", "All Vd Count", "All Vd Amount", nullptr, "ChildBand56"},
      // The item discounts are kept by their amounts alone.
      {"%1 ITM (%-)", "Prct Itm01 Count", "Prct Itm01 Amount", nullptr, "ChildBand57", "Prct Itm01 Amount"},
      {"%2 ITM (%-)", "Prct Itm02 Count", "Prct Itm02 Amount", nullptr, "ChildBand58", "Prct Itm02 Amount"},
      {"FdStmp Chg", nullptr, "FdStmp Chg Amount", nullptr, "ChildBand59"},
      {"SCPN", nullptr, "Scpn Amount", "Scpn Count", "ChildBand60"},
      {"RTN", nullptr, "Rtn Amount", "Rtn Count", "ChildBand61"},
      {"TRF(+)", nullptr, "Trf Amount", nullptr, "ChildBand62"},
      {"TRF(-)", nullptr, "Trf Neg Amount", nullptr, "ChildBand63"},
      {"PB TL", "PB Tl Count", "PB Tl Amount", nullptr, "ChildBand64"},
      {"DOLL DISC ITM", "DolDisc Itm Count", "DolDisc Itm Amount", nullptr, "ChildBand65"},
      {"-DP TL", nullptr, "Neg DP Amount", "Neg DP Count", "ChildBand66"},
      {"-TAX", nullptr, "Neg Tax Amount", nullptr, "ChildBand67"},
      {"-Sales", "Neg Sales Count", "Neg Sales Amount", nullptr, "ChildBand68"},
      {"REGI. MINUS", "Reg Minus Count", "Reg Minus Amount", nullptr, "ChildBand69"},
      {"TXBL TL1", nullptr, "TXBL01 Amount", nullptr, "ChildBand70"},
      {"TXBL TL2", nullptr, "TXBL02 Amount", nullptr, "ChildBand71"},
      {"TXBL TL3", nullptr, "TXBL03 Amount", nullptr, "ChildBand72"},
      {"TXBL TL4", nullptr, "TXBL04 Amount", nullptr, "ChildBand73"},
      {"SI1 TL", "SI1 Count", "SI1 Amount", nullptr, "ChildBand74"},
      {"SI2 TL", "SI2 Count", "SI2 Amount", nullptr, "ChildBand75"},
      {"EX CUS", "EX CUS Count", nullptr, nullptr, "ChildBand76"},
      {"EX1", nullptr, "EX01 Amount", nullptr, "ChildBand77"},
      {"EX2", nullptr, "EX02 Amount", nullptr, "ChildBand78"},
      {"EX3", nullptr, "EX03 Amount", nullptr, "ChildBand79"},
      {"EX4", nullptr, "EX04 Amount", nullptr, "ChildBand80"},
      {"GST Txbl", nullptr, "GST Txbl Amount", nullptr, "ChildBand81"},
      {"CUR1", nullptr, "Cur01 Amount", nullptr, "ChildBand82"},
      {"CUR2", nullptr, "Cur02 Amount", nullptr, "ChildBand83"},
      {"CUR3", nullptr, "Cur03 Amount", nullptr, "ChildBand84"},
      {"CUR4", nullptr, "Cur04 Amount", nullptr, "ChildBand85"},
      {"CUR5", nullptr, "Cur05 Amount", nullptr, "ChildBand86"},
      {"SP ROUND for Foreign Cur.", nullptr, "SP Round Amount", nullptr, "ChildBand87"},
      {"NS ITEM/CUS", nullptr, nullptr, "NS Item/Cus Count", "ChildBand89"},
      {"NS WO TAX/CUS", nullptr, nsWoTax, nullptr, "ChildBand90"},
      {"NS CTR", "NS TL Count", nullptr, nullptr, "ChildBand91"},
      {"VL CTR", "VL Count", nullptr, nullptr, "ChildBand92"},
      {"HOLD CTR", "Hold Count", nullptr, nullptr, "ChildBand93"},
      {"GST Ex", nullptr, "GST Ex Amount", nullptr, "ChildBand99"},
      {"TRF TL", nullptr, "Trf Tl Amount", nullptr, "ChildBand100"},
      {"TRF(+) GT", nullptr, "Trf Gt Amount", nullptr, "ChildBand101"},
      {"TRF(-) GT", nullptr, "Trf Neg Gt Amount", nullptr, "ChildBand102"},
      {"PB RA", nullptr, "PB RA Amount", nullptr, "ChildBand103"},
      {"PB RO", nullptr, "PB RO Amount", nullptr, "ChildBand104"},
  };
}

// Everything but the register number's field and the lines is fixed here, so a change of position
// or height affects both models. The span is passed on as a view, which means the caller's lines
// must live longer than the layout.
TCashierPrintLayout MaLayout(const QString& regNoField, std::span<const TCashierPrintLine> lines) {
  // Designated initializers must keep the order in which the structure declares its members; a
  // member not named here takes its default.
  return {.regNoCaption = QStringLiteral("Register #:"),
          .regNoField = regNoField,
          .regNoLeft = 608,
          .lineHeight = 27,
          .spacerHeight = 24,
          .lines = lines};
}

}  // namespace

// The register number comes from "Misc Info 3" here and from "Misc Data 3" for the Ma1450. The
// text must match the column of the model's own cashier table. Lines() is static, so it can be
// called before the base is built.
TQrEcrRptTecMa1650Cashier::TQrEcrRptTecMa1650Cashier(tEcrRpt* owner)
    : TQrEcrRptTecCashierBase(owner, MaLayout(QStringLiteral("Misc Info 3"), Lines())) {}

std::span<const TCashierPrintLine> TQrEcrRptTecMa1650Cashier::Lines() {
  // Static because the span points into this vector: an ordinary local would be destroyed on
  // return and leave the view dangling. It is filled on the first call and is const, so its
  // elements never move and earlier spans stay valid.
  static const std::vector<TCashierPrintLine> lines = MaLines("NS wo Tax/Cus Amount");
  return lines;
}

// Shares the layout with the Ma1650, down to the caption "Register #:"; only the field behind the
// caption changes.
TQrEcrRptTecMa1450Cashier::TQrEcrRptTecMa1450Cashier(tEcrRpt* owner)
    : TQrEcrRptTecCashierBase(owner, MaLayout(QStringLiteral("Misc Data 3"), Lines())) {}

std::span<const TCashierPrintLine> TQrEcrRptTecMa1450Cashier::Lines() {
  // A vector of its own, apart from the Ma1650's, since one entry differs: the line captioned "NS
  // WO TAX/CUS" takes its amount from "NSwoTx/Cus Amount", where the Ma1650 reads "NS wo Tax/Cus
  // Amount". The Ma1450's cashier table has the column under this name, so the two texts are not
  // interchangeable.
  static const std::vector<TCashierPrintLine> lines = MaLines("NSwoTx/Cus Amount");
  return lines;
}
