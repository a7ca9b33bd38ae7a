/*
 * Lays out the cashier report: column headings, a framed band with the cashier's code and name,
 * and 95 lines of counts and amounts. The lines come from the table kLines, where an entry gives
 * the printed label, the count field with its position, and the amount field. A null field means
 * the line has no such value, and a line without a count has position 0. The constructor builds
 * the headings and the cashier's band first and then hands the table to AddLines, which the base
 * class provides along with the other helpers.
 */
#include "models/fs2600/printout/EcrRptTecFs2600CashierQr.h"

#include <iterator>

#include "platform/report/Report.h"
#include "platform/report/ReportControls.h"
#include "tec/report/EcrRptTec.h"

namespace {

// The layout was drawn in millimetres.
constexpr double Mm(double mm) { return mm * 96 / 25.4; }

// Positions are kept in units of 1/96 inch: 59.3 mm gives 59.3 * 96 / 25.4, about 224.1. Most
// counts stand here, near the "Counter" heading at 61.4 mm.
constexpr double kCounter = Mm(59.3);
// Used by the two lines "%I (%+)" and "%II (%+)", whose counts stand 4.2 mm further right. 63.5 mm
// is 2.5 inches, or 240 units.
constexpr double kCounterWide = Mm(63.5);
// Counts placed here stand under the "Item" heading, which uses the same constant, so moving it
// moves both. Examples are the GS, NS and hash department lines.
constexpr double kItem = Mm(160.9);
// Used by "NS ITEM/CUS", whose count starts 2.1 mm to the left of the other counts in the "Item"
// column.
constexpr double kItemNarrow = Mm(158.8);
// Where the two halves of the cashier's name meet.
constexpr double kNameJoin = Mm(38.1);

// Two tests name their fields in other letter cases than the lines print
// them: fields are found whatever their case.
const TQrEcrRptTecFs2600::TLine kLines[] = {
    {"GS", "GS Count", kItem, "GS Amount"},
    {"%I (%+)", "Prct1 Count", kCounterWide, "Prct1 Amount"},
    {"%II (%+)", "Prct2 Count", kCounterWide, "Prct2 Amount"},
    {"NS (without tax)", "NS Count", kItem, "NS Amount"},
    {"TAX 1", nullptr, 0, "Tax01 Amount"},
    {"TAX 2", nullptr, 0, "Tax02 Amount"},
    {"TAX 3", nullptr, 0, "Tax03 Amount"},
    {"TAX 4", nullptr, 0, "Tax04 Amount"},
    {"TAX 5 (manual)", nullptr, 0, "Tax05 Amount"},
    {"NS (with tax)", "NS tax Count", kItem, "NS tax Amount"},
    {"CHG TIP", "Chg Tip Count", kCounter, "Chg Tip Amount", "Chg tip Count|Chg tip Amount"},
    {"HASH DP TL", "Hash Count", kItem, "Hash Amount"},
    {"-HASH DP", "Neg Hash Count", kItem, "Neg Hash Amount"},
    {"%I ST(%-)", "ST01 Count", kCounter, "ST01 Amount"},
    {"%II ST(%-)", "ST02 Count", kCounter, "ST02 Amount"},
    {"%3 ST(%-)", "ST03 Count", kCounter, "ST03 Amount"},
    {"%4 ST(%-)", "ST04 Count", kCounter, "ST04 Amount"},
    {"%5 ST(%-)", "ST05 Count", kCounter, "ST05 Amount"},
    {"%6 ST(%-)", "ST06 Count", kCounter, "ST06 Amount"},
    {"%7 ST(%-)", "ST07 Count", kCounter, "ST07 Amount"},
    {"%8 ST(%-)", "ST08 Count", kCounter, "ST08 Amount"},
    {"DOLL DISC", "DolDisc Count", kCounter, "DolDisc Amount"},
    {"COMBO DISC", nullptr, 0, "Combo Disc Amount"},
    {"GRATUITY", "Grat Count", kCounter, "Grat Amount"},
    {"MEDIA TL", "Media Count", kCounter, "Media Amount"},
    {"OPEN TABLE", "Open Tbl Count", kCounter, "Open Tbl Amount"},
    {"CASH TL", "Cash Count", kCounter, "Cash Amount"},
    {"CHECK TL", "Check Count", kCounter, "Check Amount"},
    {"Chg TL", "Chg Count", kCounter, "Chg Amount"},
    {"MISC TL", "Misc Count", kCounter, "Misc Amount"},
    {"CPN TL", "CPN Count", kCounter, "CPN Amount"},
    {"CREDIT1 TL", "Credit01 Count", kCounter, "Credit01 Amount"},
    {"CREDIT2 TL", "Credit02 Count", kCounter, "Credit02 Amount"},
    {"CREDIT3 TL", "Credit03 Count", kCounter, "Credit03 Amount"},
    {"CREDIT4 TL", "Credit04 Count", kCounter, "Credit04 Amount"},
    {"CREDIT5 TL", "Credit05 Count", kCounter, "Credit05 Amount"},
    {"R/A", "RA Count", kCounter, "RA Amount"},
    {"PO", "PO Count", kCounter, "PO Amount"},
    {"LOAN", nullptr, 0, "Loan Amount"},
    {"PICK UP", "Pickup Count", kCounter, "Pickup Amount"},
    {"CASH ID", nullptr, 0, "Cash Id Amount"},
    {"CHECK ID", "Check Id Count", kCounter, "Check Id Amount"},
    {"Chg ID", "Chg Id Count", kCounter, "Chg Id Amount"},
    {"MISC ID", "Misc Id Count", kCounter, "Misc Id Amount"},
    {"CPN ID", "CPN Id Count", kCounter, "CPN Id Amount"},
    {"CREDIT1 ID", "Crdt Id01 Count", kCounter, "Crdt Id01 Amount"},
    {"CREDIT2 ID", "Crdt Id02 Count", kCounter, "Crdt Id02 Amount"},
    {"CREDIT3 ID", "Crdt Id03 Count", kCounter, "Crdt Id03 Amount"},
    {"CREDIT4 ID", "Crdt Id04 Count", kCounter, "Crdt Id04 Amount"},
    {"CREDIT5 ID", "Crdt Id05 Count", kCounter, "Crdt Id05 Amount"},
    {"CORR", "Corr Count", kCounter, "Corr Amount"},
    {"VOID", "Void Count", kCounter, "Void Amount"},
    {"MISC VOID", "Misc Vd Count", kCounter, "Misc Vd Amount"},
    {"ALL VOID", "All Vd Count", kCounter, "All Vd Amount"},
    {"%1 ITM (%-)", "Prct Itm01 Count", kCounter, "Prct Itm01 Amount"},
    {"%2 ITM (%-)", "Prct Itm02 Count", kCounter, "Prct Itm02 Amount"},
    {"%3 ITM (%-)", "Prct Itm03 Count", kCounter, "Prct Itm03 Amount"},
    {"%4 ITM (%-)", "Prct Itm04 Count", kCounter, "Prct Itm04 Amount"},
    {"%5 ITM (%-)", "Prct Itm05 Count", kCounter, "Prct Itm05 Amount"},
    {"%6 ITM (%-)", "Prct Itm06 Count", kCounter, "Prct Itm06 Amount"},
    {"%7 ITM (%-)", "Prct Itm07 Count", kCounter, "Prct Itm07 Amount"},
    {"%8 ITM (%-)", "Prct Itm08 Count", kCounter, "Prct Itm08 Amount", "Prct Itm08 Count|Prct itm08 Amount"},
    {"DOLL DISC ITM", "DolDisc Itm Count", kCounter, "DolDisc Itm Amount"},
    {"-DP TL", "Neg DP Count", kItem, "Neg DP Amount"},
    {"-TAX", nullptr, 0, "Neg Tax Amount"},
    {"-Sales", "Neg Sales Count", kCounter, "Neg Sales Amount"},
    {"REGI. MINUS", "Reg Minus Count", kCounter, "Reg Minus Amount"},
    {"TXBL TL1", nullptr, 0, "TXBL01 Amount"},
    {"TXBL TL2", nullptr, 0, "TXBL02 Amount"},
    {"TXBL TL3", nullptr, 0, "TXBL03 Amount"},
    {"TXBL TL4", nullptr, 0, "TXBL04 Amount"},
    {"SI1 TL", "SI1 Count", kCounter, "SI1 Amount"},
    {"SI2 TL", "SI2 Count", kCounter, "SI2 Amount"},
    {"EX CUS", "EX CUS Count", kCounter, nullptr},
    {"EX1", nullptr, 0, "EX01 Amount"},
    {"EX2", nullptr, 0, "EX02 Amount"},
    {"EX3", nullptr, 0, "EX03 Amount"},
    {"EX4", nullptr, 0, "EX04 Amount"},
    {"GUEST", "Guest Count", kCounter, nullptr},
    {"CUR1", "Cur01 Count", kCounter, "Cur01 Amount"},
    {"CUR2", "Cur02 Count", kCounter, "Cur02 Amount"},
    {"CUR3", "Cur03 Count", kCounter, "Cur03 Amount"},
    {"CUR4", "Cur04 Count", kCounter, "Cur04 Amount"},
    {"CUR5", "Cur05 Count", kCounter, "Cur05 Amount"},
    {"SP ROUND for Foreign Cur.", nullptr, 0, "SP Round Amount"},
    {"COMBO", "Combo Count", kCounter, "Combo Amount"},
    {"NS ITEM/CUS", "NS Item/Cus Count", kItemNarrow, nullptr},
    {"NS WO TAX/CUS", nullptr, 0, "NSwoTx/Cus Amount"},
    {"NS CTR", "NS TL Count", kCounter, nullptr},
    {"TRAY CTR", "Tray Count", kCounter, nullptr},
    {"TIP PERCENTAGE", nullptr, 0, "Srvc Adjt Amount"},
    {"TIP PAID", "Tip Pd Count", kCounter, "Tip Pd Amount"},
    {"EAT IN", "EatIn Count", kItem, "EatIn Amount"},
    {"TAKE OUT", "TakeOut Count", kItem, "TakeOut Amount"},
    {"CLK CHG", "Clk Chg Count", kCounter, "Clk Chg Amount"},
};

// There are as many names as entries in kLines, 95 of each, so a line added to or taken from that
// table needs the same change here. The numbers in the names don't give the order: ChildBand27
// comes last, and the numbers 94 and 95 don't occur. Sorting the names or filling the gaps would
// change which name stands at which place.
const QStringList kBandNames{
    "QRChildBand2", "QRChildBand3", "QRChildBand4", "QRChildBand5", "QRChildBand6", "QRChildBand7", "QRChildBand8", "QRChildBand9", "ChildBand10", "ChildBand11", "ChildBand12", "ChildBand13", "ChildBand14", "ChildBand15", "ChildBand16", "ChildBand17", "ChildBand18", "ChildBand19", "ChildBand20", "ChildBand21", "ChildBand22", "ChildBand23", "ChildBand24", "ChildBand25", "ChildBand26", "ChildBand28", "ChildBand29", "ChildBand30", "ChildBand31", "ChildBand32", "ChildBand33", "ChildBand34", "ChildBand35", "ChildBand36", "ChildBand37", "ChildBand38", "ChildBand39", "ChildBand40", "ChildBand41", "ChildBand42", "ChildBand43", "ChildBand44", "ChildBand45", "ChildBand46", "ChildBand47", "ChildBand48", "ChildBand49", "ChildBand50", "ChildBand51", "ChildBand52", "ChildBand53", "ChildBand54", "ChildBand55", "ChildBand56", "ChildBand57", "ChildBand58", "ChildBand59", "ChildBand60", "ChildBand61", "ChildBand62", "ChildBand63", "ChildBand64", "ChildBand65", "ChildBand66", "ChildBand67", "ChildBand68", "ChildBand69", "ChildBand70", "ChildBand71", "ChildBand72", "ChildBand73", "ChildBand74", "ChildBand75", "ChildBand76", "ChildBand77", "ChildBand78", "ChildBand79", "ChildBand80", "ChildBand81", "ChildBand82", "ChildBand83", "ChildBand84", "ChildBand85", "ChildBand86", "ChildBand87", "ChildBand88", "ChildBand89", "ChildBand90", "ChildBand91", "ChildBand92", "ChildBand93", "ChildBand96", "ChildBand97", "ChildBand98", "ChildBand27"};

}  // namespace

TQrEcrRptTecFs2600Cashier::TQrEcrRptTecFs2600Cashier(tEcrRpt* owner)
    : TQrEcrRptTecFs2600(owner, QStringLiteral("Cashier Report"), QStringLiteral("Reg No:")) {
  // The heading stands at 61.4 mm, a little to the right of the usual count position of 59.3 mm.
  AddColumnHeading(QStringLiteral("lblCounter"), Mm(61.4), QStringLiteral("Counter"));
  AddColumnHeading(QStringLiteral("lblAmount"), Mm(115.4), QStringLiteral("Amount"));
  // Shares kItem with the counts below it, so heading and counts stay in line.
  AddColumnHeading(QStringLiteral("lblItem"), kItem, QStringLiteral("Item"));

  // This band carries the cashier's code and name, and the report lines are attached to it further
  // down.
  TReportBand* detail = DetailBand1();
  // 7.7 mm is about 29.1 units. AddCashierContinued gets the same height below, so the two should
  // change together.
  detail->SetHeight(Mm(7.7));
  detail->Frame().SetAll(true);
  // The two 4s are already in report units, about 1 mm, and don't go through Mm().
  TReportDataText* code = detail->AddDataText(QStringLiteral("dbCode"), 4, 4, QStringLiteral("Code"));
  // The upper half of the name runs from 12 mm to the join at 38.1 mm, which is 144 - 45.4, or
  // about 98.6 units. The space to its left is kept for the code.
  const double upperWidth = kNameJoin - Mm(12);
  TReportDataText* upper =
      detail->AddDataText(QStringLiteral("dbUpperName"), kNameJoin - upperWidth, 4, QStringLiteral("Upper Name"));
  upper->SetWidth(upperWidth);
  // Aligned right, the upper half ends at the join where the lower half begins, so the two read as
  // one name. With left alignment a short upper half would leave a gap in the middle.
  upper->SetAlignment(TTextAlign::Right);
  TReportDataText* lower = detail->AddDataText(QStringLiteral("dbLowerName"), kNameJoin, 4, QStringLiteral("Lower Name"));
  // Code and both halves of the name get the same bold, underlined font; a difference between the
  // halves would show at the join.
  for (TReportDataText* text : {code, upper, lower}) {
    text->Font().bold = true;
    text->Font().underline = true;
  }
  // Takes the same offsets as the code above and the height of the detail band.
  AddCashierContinued(4, 4, Mm(7.7));
  // The number of lines is taken from the array itself, so it follows kLines without a change
  // here; kBandNames has to be kept in step by hand. The lengths in the last braces are
  // millimetres turned into report units, for example 128.3 mm into about 484.9.
  AddLines(detail, false, kLines, static_cast<int>(std::size(kLines)), kBandNames, {Mm(4.2), Mm(128.3), false, Mm(5.3)});
}

void RegisterTecFs2600CashierPrintout() {
  // The report is registered under its class name as text. The string is separate from the
  // template argument, so renaming the class doesn't change the name it is registered under.
  RegisterTecRptPrintoutOf<TQrEcrRptTecFs2600Cashier>(QStringLiteral("TQrEcrRptTecFs2600Cashier"));
}
