/*
 * Lays out the printed cashier report from a list of lines. The base constructor sets the column
 * headings and the framed name line, then turns each entry of the layout into a child band hung on
 * the one before, with a test that decides at print time whether it shows. TQrEcrRptTecCashier
 * adds nothing but its layout: the caption and field of the register number, and kLines. The bands
 * are all made during construction; after that only their tests run, as the rows are printed.
 */
#include "tec/report/EcrRptTecCashierQr.h"

#include <iterator>

#include "platform/report/Report.h"
#include "platform/report/ReportControls.h"
#include "tec/report/EcrRptTec.h"

namespace {

// The order here is the print order. Counts that the cashier report divides by 100, such as GS
// Count and Rtn Count, stand last in their entry and print under Item; whole counts, such as Cash
// Count, stand second and print under Counter. No entry sets band or tested, so the bands are
// named by place and every field shown is tested.
const TCashierPrintLine kLines[] = {
    {"GS", nullptr, "GS Amount", "GS Count"},
    {"%I (%+)", "Prct1 Count", "Prct1 Amount", nullptr},
    {"%II (%+)", "Prct2 Count", "Prct2 Amount", nullptr},
    {"NS (without tax)", nullptr, "NS Amount", "NS Count"},
    {"TAX 1", nullptr, "Tax01 Amount", nullptr},
    {"TAX 2", nullptr, "Tax02 Amount", nullptr},
    {"TAX 3", nullptr, "Tax03 Amount", nullptr},
    {"TAX 4", nullptr, "Tax04 Amount", nullptr},
    {"TAX 5 (manual)", nullptr, "Tax05 Amount", nullptr},
    {"NS (with tax)", nullptr, "NS tax Amount", "NS tax Count"},
    {"CHG TIP", "Chg Tip Count", "Chg Tip Amount", nullptr},
    {"HASH DP TL", nullptr, "Hash Amount", "Hash Count"},
    {"-HASH DP", nullptr, "Neg Hash Amount", "Neg Hash Count"},
    {"%I ST(%-)", "ST01 Count", "ST01 Amount", nullptr},
    {"%II ST(%-)", "ST02 Count", "ST02 Amount", nullptr},
    {"GST", nullptr, "GST Amount", nullptr},
    {"VCPN", "Vcpn Count", "Vcpn Amount", nullptr},
    {"BR(Inside)", nullptr, "BR Amount", "BR Count"},
    {"DOLL DISC", "DolDisc Count", "DolDisc Amount", nullptr},
    {"MEDIA TL", "Media Count", "Media Amount", nullptr},
    {"CASH TL", "Cash Count", "Cash Amount", nullptr},
    {"CHECK TL", "Check Count", "Check Amount", nullptr},
    {"Chg TL", "Chg Count", "Chg Amount", nullptr},
    {"MISC TL", "Misc Count", "Misc Amount", nullptr},
    {"CPN TL", "CPN Count", "CPN Amount", nullptr},
    {"CREDIT1 TL", "Credit01 Count", "Credit01 Amount", nullptr},
    {"CREDIT2 TL", "Credit02 Count", "Credit02 Amount", nullptr},
    {"CREDIT3 TL", "Credit03 Count", "Credit03 Amount", nullptr},
    {"CREDIT4 TL", "Credit04 Count", "Credit04 Amount", nullptr},
    {"Food Stamp", "FdStmp Count", "FdStmp Amount", nullptr},
    {"R/A", "RA Count", "RA Amount", nullptr},
    {"PO", "PO Count", "PO Amount", nullptr},
    {"LOAN", nullptr, "Loan Amount", nullptr},
    {"PICK UP", "Pickup Count", "Pickup Amount", nullptr},
    {"CASH ID", nullptr, "Cash Id Amount", nullptr},
    {"CHECK ID", "Check Id Count", "Check Id Amount", nullptr},
    {"Chg ID", "Chg Id Count", "Chg Id Amount", nullptr},
    {"MISC ID", "Misc Id Count", "Misc Id Amount", nullptr},
    {"CPN ID", "CPN Id Count", "CPN Id Amount", nullptr},
    {"CREDIT1 ID", "Crdt Id01 Count", "Crdt Id01 Amount", nullptr},
    {"CREDIT2 ID", "Crdt Id02 Count", "Crdt Id02 Amount", nullptr},
    {"CREDIT3 ID", "Crdt Id03 Count", "Crdt Id03 Amount", nullptr},
    {"CREDIT4 ID", "Crdt Id04 Count", "Crdt Id04 Amount", nullptr},
    {"Food Stamp ID", "FdStmp Id Count", "FdStmp Id Amount", nullptr},
    {"CORR", "Corr Count", "Corr Amount", nullptr},
    {"VOID", "Void Count", "Void Amount", nullptr},
    {"MISC VOID", "Misc Vd Count", "Misc Vd Amount", nullptr},
    {"ALL VOID", "All Vd Count", "All Vd Amount", nullptr},
    {"%1 ITM (%-)", "Prct Itm01 Count", "Prct Itm01 Amount", nullptr},
    {"%2 ITM (%-)", "Prct Itm02 Count", "Prct Itm02 Amount", nullptr},
    {"FdStmp Chg", nullptr, "FdStmp Chg Amount", nullptr},
    {"SCPN", nullptr, "Scpn Amount", "Scpn Count"},
    {"RTN", nullptr, "Rtn Amount", "Rtn Count"},
    {"TRF(+)", nullptr, "Trf Amount", nullptr},
    {"TRF(-)", nullptr, "Trf Neg Amount", nullptr},
    {"PB TL", "PB Tl Count", "PB Tl Amount", nullptr},
    {"DOLL DISC ITM", "DolDisc Itm Count", "DolDisc Itm Amount", nullptr},
    {"-DP TL", nullptr, "Neg DP Amount", "Neg DP Count"},
    {"-TAX", nullptr, "Neg Tax Amount", nullptr},
    {"-Sales", "Neg Sales Count", "Neg Sales Amount", nullptr},
    {"REGI. MINUS", "Reg Minus Count", "Reg Minus Amount", nullptr},
    {"TXBL TL1", nullptr, "TXBL01 Amount", nullptr},
    {"TXBL TL2", nullptr, "TXBL02 Amount", nullptr},
    {"TXBL TL3", nullptr, "TXBL03 Amount", nullptr},
    {"TXBL TL4", nullptr, "TXBL04 Amount", nullptr},
    {"SI1 TL", "SI1 Count", "SI1 Amount", nullptr},
    {"SI2 TL", "SI2 Count", "SI2 Amount", nullptr},
    {"EX CUS", "EX CUS Count", nullptr, nullptr},
    {"EX1", nullptr, "EX01 Amount", nullptr},
    {"EX2", nullptr, "EX02 Amount", nullptr},
    {"EX3", nullptr, "EX03 Amount", nullptr},
    {"EX4", nullptr, "EX04 Amount", nullptr},
    {"GST Txbl", nullptr, "GST Txbl Amount", nullptr},
    {"CUR1", "Cur01 Count", "Cur01 Amount", nullptr},
    {"CUR2", "Cur02 Count", "Cur02 Amount", nullptr},
    {"CUR3", "Cur03 Count", "Cur03 Amount", nullptr},
    {"CUR4", "Cur04 Count", "Cur04 Amount", nullptr},
    {"CUR5", "Cur05 Count", "Cur05 Amount", nullptr},
    {"SP ROUND for Foreign Cur.", nullptr, "SP Round Amount", nullptr},
    {"NS ITEM/CUS", nullptr, nullptr, "NS Item/Cus Count"},
    {"NS WO TAX/CUS", nullptr, "NS wo Tax/Cus Amount", nullptr},
    {"NS CTR", "NS TL Count", nullptr, nullptr},
    {"TRAY CTR", "Tray Count", nullptr, nullptr},
    {"VL CTR", "VL Count", nullptr, nullptr},
    {"TIP PAID", "Tip Pd Count", "Tip Pd Amount", nullptr},
    {"EAT IN", "EatIn Count", "EatIn Amount", nullptr},
    {"TAKE OUT", "TakeOut Count", "TakeOut Amount", nullptr},
    {"GST Ex", nullptr, "GST Ex Amount", nullptr},
    {"TRF TL", nullptr, "Trf Tl Amount", nullptr},
    {"TRF(+) GT", nullptr, "Trf Gt Amount", nullptr},
    {"TRF(-) GT", nullptr, "Trf Neg Gt Amount", nullptr},
    {"PB RA", nullptr, "PB RA Amount", nullptr},
    {"PB RO", nullptr, "PB RO Amount", nullptr},
};

constexpr double kHeadingLineHeight = 29;
// Shared by the code and both halves of the name, which keeps them on one level.
constexpr double kHeadingLineTop = 8;
// The two halves of the cashier's name meet here.
constexpr double kNameJoin = 144;

// Null becomes an empty string, which holds the column's place in the field list and is stripped
// again before the zero test.
QString Text(const char* s) {
  return s ? QString::fromLatin1(s) : QString();
}

}  // namespace

// Builds the whole printout from layout. The steps depend on their order, since a child band can
// only be added to a band that already exists. The texts of the lines are copied into QStrings on
// the way.
TQrEcrRptTecCashierBase::TQrEcrRptTecCashierBase(tEcrRpt* owner, const TCashierPrintLayout& layout)
    : TQrEcrRptTec(owner, QStringLiteral("Cashier Report"), layout.regNoCaption, TRegNoPlace::Totalizer,
                   layout.regNoField) {
  // The control is found by name, so the base class has to have made it under QRDBText7 by now;
  // here it is only moved to where the layout wants the register number.
  Report().FindControl(QStringLiteral("QRDBText7"))->SetLeft(layout.regNoLeft);
  // The three headings stand at fixed places. The layout's counterLeft, amountLeft and itemLeft
  // move only the figures below, by default to 224, 416 and 608, so a layout that shifts its
  // columns far loses their match with the headings.
  AddColumnHeading(QStringLiteral("lblCounter"), 232, QStringLiteral("Counter"));
  AddColumnHeading(QStringLiteral("lblAmount"), 420, QStringLiteral("Amount"));
  AddColumnHeading(QStringLiteral("lblItem"), 608, QStringLiteral("Item"));

  TReportBand* heading = DetailBand1();
  heading->SetHeight(kHeadingLineHeight);
  heading->Frame().SetAll(true);
  TReportTextControl* code =
      heading->AddDataText(QStringLiteral("dbCode"), 21, kHeadingLineTop, QStringLiteral("Code"));
  // The upper half starts at 144 - 90 = 54 and is 90 wide, so its right-aligned text ends at 144,
  // just where the lower half begins, and the two read as one name. The 90 here and in SetWidth
  // have to change together.
  TReportTextControl* upper = heading->AddDataText(QStringLiteral("dbUpperName"), kNameJoin - 90, kHeadingLineTop,
                                                   QStringLiteral("Upper Name"));
  upper->SetWidth(90);
  upper->SetAlignment(TTextAlign::Right);
  TReportTextControl* lower =
      heading->AddDataText(QStringLiteral("dbLowerName"), kNameJoin, kHeadingLineTop, QStringLiteral("Lower Name"));
  for (TReportTextControl* text : {code, upper, lower}) {
    text->Font().bold = true;
    text->Font().underline = true;
  }
  // Gets the left edge of the code and the top and height of the heading line, so it has to follow
  // when those change.
  AddCashierContinued(21, kHeadingLineTop, kHeadingLineHeight);

  // Holds the band that the next one hangs on: first the heading, then the spacer if there is one,
  // then each line in turn. This chain is what makes the lines print in list order.
  TReportBand* band = heading;
  // The spacer takes the name ChildBand1, which the numbering of the lines leaves free whether or
  // not there is a spacer.
  if (layout.spacerHeight > 0) band = Report().AddChildBand(band, QStringLiteral("ChildBand1"), layout.spacerHeight);
  int place = 1;
  for (const TCashierPrintLine& line : layout.lines) {
    // Counted up before use, so the first line has place 2. A line with a band name of its own
    // still uses up a number, and the names after it don't shift.
    ++place;
    // Without a name of its own the first line becomes QRChildBand2 and the eighth QRChildBand9;
    // from the ninth on the prefix is dropped, giving ChildBand10.
    const QString name =
        line.band ? QString::fromLatin1(line.band)
                  : QStringLiteral("%1ChildBand%2").arg(place < 10 ? QStringLiteral("QR") : QString()).arg(place);
    band = Report().AddChildBand(band, name, layout.lineHeight);
    // Counter, amount, item: the same order as the left edges handed to AddLine. A missing field
    // stays in the list as an empty string, or the fields after it would land in the wrong column.
    const QStringList fields{Text(line.counter), Text(line.amount), Text(line.item)};
    AddLine(band, QString::fromLatin1(line.caption), fields, {layout.counterLeft, layout.amountLeft, layout.itemLeft});
    // The zero test needs real field names only, so the empty places go. EX CUS is left with EX
    // CUS Count alone, GS with GS Amount and GS Count.
    QStringList shown = fields;
    shown.removeAll(QString());
    // A tested field replaces the whole list, so such a line is judged by that field even when
    // another one it shows has a value.
    band->SetBeforePrint(ZeroTest(line.tested ? QStringList{QString::fromLatin1(line.tested)} : shown));
  }
}

TQrEcrRptTecCashier::TQrEcrRptTecCashier(tEcrRpt* owner)
    : TQrEcrRptTecCashierBase(owner, {.regNoCaption = QStringLiteral("Register No:"),
                                      .regNoField = QStringLiteral("Misc Data 3"),
                                      .lines = Lines()}) {}

// The span points into kLines, which has static storage, so it stays valid after the call.
std::span<const TCashierPrintLine> TQrEcrRptTecCashier::Lines() {
  return kLines;
}

// The string is the one tEcrRptTecCashier::GetQrClass asks for, and the Fs1650 report inherits
// that method, so both get this printout. Renaming it on one side only breaks the link.
void RegisterTecCashierPrintouts() {
  RegisterTecRptPrintoutOf<TQrEcrRptTecCashier>(QStringLiteral("TQrEcrRptTecCashier"));
}
