/*
 * Turns one table of total lines into the chain of report bands that the financial and the cashier
 * printout share. AddTotalLines walks the table once while the printout is built, makes a band
 * with its controls for each line it takes, and leaves a handler on the band. When a row prints,
 * that handler works out a taxable total, applies the line's zero rule and fetches the caption
 * from the item table. The handlers of one chain share a caption cache, which is emptied as a run
 * starts. The item table is reached through tblDesc at print time, so the printout has to set it
 * before it runs.
 */
#include "models/ma1535/printout/EcrRptTecMa1535FinQR.h"

#include <cmath>
#include <memory>

#include "framework/PolledDataServices.h"
#include "platform/db/Table.h"
#include "platform/report/FormatFloat.h"
#include "platform/report/Report.h"
#include "platform/report/ReportControls.h"

namespace {

using R = TMa1535LineRule;

// The left edges serve both the headings and the total lines, so moving a column here keeps the
// two aligned.
constexpr double kCaptionLeft = 16;
constexpr double kCountLeft = 272;
constexpr double kAmountLeft = 456;
constexpr double kLineHeight = 18;

// The lines in printing order: band, label, item, count, amount, rule, and
// the cashier printout's band for the same line.
const TMa1535TotalLine kMa1535Lines[] = {
    {"DetailBand1", "GT", 1, nullptr, "GT Amount", R::Amount, nullptr, nullptr, "ChildBand7"},
    {"ChildBand2", "NET GT", 2, nullptr, "Net GT Amount", R::Amount, nullptr, nullptr, "ChildBand2"},
    {"ChildBand1", "NEG GT", 93, nullptr, "Neg GT Amount", R::Amount, nullptr, nullptr, "ChildBand1"},
    {"ChildBand3", "GS", 3, "GS Count", "GS Amount", R::Both, nullptr, nullptr, "ChildBand3"},
    {"ChildBand4", "ST + %", 4, "StPrct Count", "StPrct Amount", R::Both, nullptr, nullptr, "ChildBand4"},
    {"ChildBand5", "ST", 5, "St Count", "St Amount", R::Both, nullptr, nullptr, "ChildBand5"},
    {"ChildBand6", "NS w/o Tax", 6, nullptr, "NSwoTax Amount", R::Amount, nullptr, nullptr, "ChildBand6"},
    {"ChildBand7", "Tax 1", 7, nullptr, "Tax1 Amount", R::Tested, "Txbl1woTax Amount"},
    {"ChildBand8", "Tax 2", 8, nullptr, "Tax2 Amount", R::Tested, "Txbl2woTax Amount"},
    {"ChildBand9", "Tax 3", 9, nullptr, "Tax3 Amount", R::Tested, "Txbl3woTax Amount"},
    {"ChildBand10", "Tax 4", 10, nullptr, "Tax4 Amount", R::Tested, "Txbl4woTax Amount"},
    {"ChildBand11", "NS w/ Tax", 11, "NSwTax Count", "NSwTax Amount", R::Both, nullptr, nullptr, "ChildBand11"},
    {"ChildBand12", "HASH DPT", 12, "Hash Count", "Hash Amount", R::Both, nullptr, nullptr, "ChildBand12"},
    {"ChildBand13", "- HASH DPT", 13, "Neg Hash Count", "Neg Hash Amount", R::Both, nullptr, nullptr, "ChildBand13"},
    {"ChildBand14", "MISC VOID", 95, "MVoid Count", "MVoid Amount", R::Both, nullptr, nullptr, "ChildBand14"},
    {"ChildBand15", "% -", 14, "NegStPrct Count", "NegStPrct Amount", R::Both, nullptr, nullptr, "ChildBand15"},
    {"ChildBand16", "V.CPN", 16, "Vcpn Count", "Vcpn Amount", R::Both, nullptr, nullptr, "ChildBand16"},
    {"ChildBand17", "DISC", 15, "Neg St Count", "Neg St Amount", R::Both, nullptr, nullptr, "ChildBand17"},
    {"ChildBand18", "BTR", 17, "BR Count", "BR Amount", R::Both, nullptr, nullptr, "ChildBand18"},
    {"ChildBand19", "MEDIA TL", 20, "Media Count", "Media Amount", R::Both, nullptr, nullptr, "ChildBand19"},
    {"ChildBand20", "CASH", 0, "Media1 Count", "Media1 Amount", R::Both, nullptr, nullptr, "ChildBand20"},
    {"ChildBand21", "CHECK", 0, "Media2 Count", "Media2 Amount", R::Both, nullptr, nullptr, "ChildBand21"},
    {"ChildBand22", "CHARGE", 0, "Media3 Count", "Media3 Amount", R::Both, nullptr, nullptr, "ChildBand22"},
    {"ChildBand23", "COUPON", 0, "Media4 Count", "Media4 Amount", R::Both, nullptr, nullptr, "ChildBand23"},
    {"ChildBand24", "CREDIT-1", 0, "Media5 Count", "Media5 Amount", R::Both, nullptr, nullptr, "ChildBand24"},
    {"ChildBand25", "CREDIT-2", 0, "Media6 Count", "Media6 Amount", R::Both, nullptr, nullptr, "ChildBand25"},
    {"ChildBand26", "CREDIT-3", 0, "Media7 Count", "Media7 Amount", R::Both, nullptr, nullptr, "ChildBand26"},
    {"ChildBand27", "CREDIT-4", 0, "Media8 Count", "Media8 Amount", R::Both, nullptr, nullptr, "ChildBand27"},
    {"ChildBand28", "CREDIT-5", 0, "Media9 Count", "Media9 Amount", R::Both, nullptr, nullptr, "ChildBand28"},
    {"ChildBand29", "FS TL", 22, "FdStmp Count", "FdStmp Amount", R::Both, nullptr, nullptr, "ChildBand29"},
    {"ChildBand30", "R/A", 23, "RA Count", "RA Amount", R::Both, nullptr, nullptr, "ChildBand30"},
    {"ChildBand31", "PO", 24, "PO Count", "PO Amount", R::Both, nullptr, nullptr, "ChildBand31"},
    {"ChildBand32", "LOAN", 25, "Loan Count", "Loan Amount", R::Both, nullptr, nullptr, "ChildBand32"},
    {"ChildBand33", "PICK UP", 26, "Pickup Count", "Pickup Amount", R::Both, nullptr, nullptr, "ChildBand33"},
    {"ChildBand34", "CASH ID", 27, nullptr, "CID Amount", R::Amount, nullptr, nullptr, "ChildBand34"},
    {"ChildBand35", "CHECK ID", 28, nullptr, "CHKID Amount", R::Amount, nullptr, nullptr, "ChildBand35"},
    {"ChildBand36", "CHARGE ID", 29, nullptr, "CHGID Amount", R::Amount, nullptr, nullptr, "ChildBand36"},
    {"ChildBand37", "COUPON ID", 30, nullptr, "CPNID Amount", R::Amount, nullptr, nullptr, "ChildBand37"},
    {"ChildBand38", "CREDIT-1 ID", 31, nullptr, "Credit1ID Amount", R::Amount, nullptr, nullptr, "ChildBand38"},
    {"ChildBand39", "CREDIT-2 ID", 32, nullptr, "Credit2ID Amount", R::Amount, nullptr, nullptr, "ChildBand39"},
    {"ChildBand41", "CREDIT-3 ID", 33, nullptr, "Credit3ID Amount", R::Amount, nullptr, nullptr, "ChildBand41"},
    {"ChildBand42", "CREDIT-4 ID", 34, nullptr, "Credit4ID Amount", R::Amount, nullptr, nullptr, "ChildBand42"},
    {"ChildBand43", "CREDIT-5 ID", 35, nullptr, "Credit5ID Amount", R::Amount, nullptr, nullptr, "ChildBand43"},
    {"ChildBand44", "FS ID", 36, nullptr, "FdStmp Id Amount", R::Amount, nullptr, nullptr, "ChildBand44"},
    {"ChildBand45", "FS CG", 37, nullptr, "FdStmp Chg Amount", R::Amount, nullptr, nullptr, "ChildBand45"},
    {"ChildBand46", "CASH DIF", 38, nullptr, "CID Dif", R::Difference, nullptr, nullptr, "ChildBand46"},
    {"ChildBand85", "CHECK DIF", 39, nullptr, "CHKID Dif", R::Difference, nullptr, nullptr, "ChildBand85"},
    {"ChildBand48", "CHARGE DIF", 40, nullptr, "CHGID Dif", R::Difference, nullptr, nullptr, "ChildBand48"},
    {"ChildBand49", "COUPON DIF", 41, nullptr, "CPNID Dif", R::Difference, nullptr, nullptr, "ChildBand49"},
    {"ChildBand50", "CREDIT-1 DIF", 42, nullptr, "Credit1ID Dif", R::Difference, nullptr, nullptr, "ChildBand50"},
    {"ChildBand51", "CREDIT-2 DIF", 43, nullptr, "Credit2ID Dif", R::Difference, nullptr, nullptr, "ChildBand51"},
    {"ChildBand52", "CREDIT-3 DIF", 44, nullptr, "Credit3ID Dif", R::Difference, nullptr, nullptr, "ChildBand52"},
    {"ChildBand53", "CREDIT-4 DIF", 45, nullptr, "Credit4ID Dif", R::Difference, nullptr, nullptr, "ChildBand53"},
    {"ChildBand54", "CREDIT-5 DIF", 46, nullptr, "Credit5ID Dif", R::Difference, nullptr, nullptr, "ChildBand54"},
    {"ChildBand55", "ITEM %+", 51, "ItemPrct Count", "ItemPrct Amount", R::Both, nullptr, nullptr, "ChildBand55"},
    {"ChildBand56", "ITEM ADD ON", 0, "Item Count", "Item Amount", R::Both, nullptr, nullptr, "ChildBand56", 52},
    {"ChildBand57", "VOID/CORR", 47, "Void Count", "Void Amount", R::Both, nullptr, nullptr, "ChildBand57"},
    {"ChildBand58", "ALL VOID", 48, "All Vd Count", "All Vd Amount", R::Both, nullptr, nullptr, "ChildBand58"},
    {"ChildBand59", "S.CPN", 49, "Scpn Count", "Scpn Amount", R::Both, nullptr, nullptr, "ChildBand59"},
    {"ChildBand60", "- DEPT", 18, "NegDept Count", "NegDept Total", R::Both, nullptr, nullptr, "ChildBand60"},
    {"ChildBand61", "RTN", 50, "Rtn Count", "Rtn Amount", R::Both, nullptr, nullptr, "ChildBand61"},
    {"ChildBand62", "ITEM % -", 53, "NegItemPrc Count", "NegItemPrc Amount", R::Both, nullptr, nullptr, "ChildBand62"},
    {"ChildBand40", "ITEM DISC", 54, "NegItem Count", "NegItem Amount", R::Both, nullptr, nullptr, "ChildBand40"},
    {"ChildBand63", "- TAX", 55, nullptr, "Neg Tax Amount", R::Amount, nullptr, nullptr, "ChildBand63"},
    {"ChildBand64", "REG -", 56, "Reg Minus Count", "Reg Minus Amount", R::Both, nullptr, nullptr, "ChildBand64"},
    {"ChildBand65", "TXBL TL 1", 57, nullptr, nullptr, R::Taxable, "Txbl1wTax Amount", "Tax1 Amount"},
    {"ChildBand66", "TAX 1", 0, nullptr, "Tax1 Amount", R::Amount},
    {"ChildBand67", "TXBL TL 2", 58, nullptr, nullptr, R::Taxable, "Txbl2wTax Amount", "Tax2 Amount"},
    {"ChildBand68", "TAX 2", 0, nullptr, "Tax2 Amount", R::Amount},
    {"ChildBand69", "TXBL TL 3", 59, nullptr, nullptr, R::Taxable, "Txbl3wTax Amount", "Tax3 Amount"},
    {"ChildBand70", "TAX 3", 0, nullptr, "Tax3 Amount", R::Amount},
    {"ChildBand47", "TXBL TL 4", 60, nullptr, nullptr, R::Taxable, "Txbl4wTax Amount", "Tax4 Amount"},
    {"ChildBand71", "TAX 4", 0, nullptr, "Tax4 Amount", R::Amount},
    {"QRChildBand1", "NS w/o TAX", 6, nullptr, "NSwoTax Amount", R::Amount},
    {"ChildBand72", "EX CUS", 0, "EX CUS Count", nullptr, R::Count, nullptr, nullptr, "ChildBand72"},
    {"QRChildBand2", "TAX EX 1", 62, nullptr, "Tax1 Exempt", R::Amount},
    {"QRChildBand3", "TAX EX 2", 63, nullptr, "Tax2 Exempt", R::Amount},
    {"ChildBand80", "TAX EX 3", 64, nullptr, "Tax3 Exempt", R::Amount},
    {"ChildBand81", "TAX EX 4", 65, nullptr, "Tax4 Exempt", R::Amount},
    {"ChildBand73", "FC01", 0, "FC1 Count", "FC1 Amount", R::Both, nullptr, nullptr, "ChildBand73"},
    {"ChildBand74", "FC02", 0, "FC2 Count", "FC2 Amount", R::Both, nullptr, nullptr, "ChildBand74"},
    {"ChildBand75", "FC03", 0, "FC3 Count", "FC3 Amount", R::Both, nullptr, nullptr, "ChildBand75"},
    {"ChildBand76", "FC04", 0, "FC4 Count", "FC4 Amount", R::Both, nullptr, nullptr, "ChildBand76"},
    {"ChildBand77", "CLEAR CTR", 67, "Clear Count", nullptr, R::Count, nullptr, nullptr, "ChildBand77"},
    {"ChildBand78", "NO-SALE", 68, "Non Sale Count", nullptr, R::Count, nullptr, nullptr, "ChildBand78"},
    {"ChildBand79", "POWER OFF/ON", 70, "Pwr Off On Count", nullptr, R::Count, nullptr, nullptr, "ChildBand79"},
    {"ChildBand82", "VALID CTR", 69, "Valid Count", nullptr, R::Count, nullptr, nullptr, "ChildBand82"},
};

// Whether a value counts as zero for Zero Skip: null, no number, or 0 exactly.
bool IsZero(const std::optional<double>& value) {
  // A missing value and a stored 0 are treated alike, while the smallest other amount, such as
  // 0.01 or -0.01, counts as a figure worth printing.
  return !value || *value == 0;
}

// The text of a taxable total: the taxable part of the amount with tax, in
// the general form ("$1222.22").
QString TaxableText(double withTax, double tax) {
  // Fifteen significant digits round off the usual binary residue of the subtraction: 0.3 less 0.1
  // gives 0.19999999999999998 and shows as "$0.2". The general form also drops trailing zeros, so
  // 50.50 shows as "$50.5".
  return QStringLiteral("$") + FloatToStrF(withTax - tax, TFloatFormat::ffGeneral, 15, 0);
}

// The captions the item table gives, looked up once a run.
struct TItemCaptions {
  // Maps an item number to its trimmed caption. An empty string records that the item was looked
  // for and gave none, which spares a second search.
  QHash<int, QString> found;
};

}  // namespace

TQrEcrRptTECMa1535Fin::TQrEcrRptTECMa1535Fin(tEcrRpt* owner)
    : TQrEcrRptTecMa1535(owner, QString(), kPolledDate | kArea) {
  // The line handlers look their captions up in this table when they print; without it the lines
  // keep the labels of kMa1535Lines.
  tblDesc() = OwnProgram(QStringLiteral("tEcrPrgTecMa1535FinRptItems"));
  AddCountAmountHeadings(*this);
  // The first line, GT, goes on the detail band itself, since a financial row has no header line
  // of its own.
  AddTotalLines(*this, DetailBand1(), true, false);
}

std::span<const TMa1535TotalLine> TQrEcrRptTECMa1535Fin::Lines() {
  // The span views the static table, so it stays valid after the call. It includes the lines the
  // cashier printout leaves out.
  return kMa1535Lines;
}

void TQrEcrRptTECMa1535Fin::AddCountAmountHeadings(TQrEcrRptTecMa1535& qr) {
  qr.AddColumnHeading(QStringLiteral("lblCount"), kCountLeft, QStringLiteral("Count"));
  qr.AddColumnHeading(QStringLiteral("lblAmount"), kAmountLeft, QStringLiteral("Amount"));
}

// Each band becomes the parent of the next, so the order of kMa1535Lines is the printing order.
// The chain is built once; what changes from row to row is left to the handlers. It has to be
// called while the printout is being built, because it adds bands and controls to qr's report.
void TQrEcrRptTECMa1535Fin::AddTotalLines(TQrEcrRptTecMa1535& qr, TReportBand* after, bool onAfter, bool cashier) {
  // Shared ownership keeps the cache alive after this method returns, for as long as one of the
  // handlers holding it exists.
  auto captions = std::make_shared<TItemCaptions>();
  // Emptying the cache lets a caption edited between two runs show in the later one.
  qr.OnRunStart([captions] { captions->found.clear(); });
  TReportBand* band = after;
  bool first = onAfter;
  int n = 0;
  for (const TMa1535TotalLine& line : kMa1535Lines) {
    // Leaves out, for the cashier, the lines with no band there: the tax, taxable and tax exempt
    // lines and the second line without tax. This also keeps band names apart: ChildBand7 is Tax 1
    // in the financial chain but GT in the cashier's, and ChildBand8, Tax 2's name, is free for
    // the cashier's spacer.
    if (cashier && !line.cashierBand) continue;
    // Counts the lines taken, not the table's rows, so the control names differ between the
    // printouts. The "NS w/ Tax" count is dbCount12 in the financial printout and dbCount8 in the
    // cashier's, where the four tax lines before it are skipped.
    ++n;
    const QString name = QString::fromLatin1(cashier ? line.cashierBand : line.band);
    // A line placed on the given band only sets its height; the band keeps its name, and the
    // line's own band name goes unused.
    if (first)
      band->SetHeight(kLineHeight);
    else
      band = qr.Report().AddChildBand(band, name, kLineHeight);
    first = false;
    const QString tag = QString::number(n);
    TReportLabel* label = band->AddLabel(QStringLiteral("lblLine") + tag, kCaptionLeft, 1, QString::fromLatin1(line.label));
    // The cashier printout's EX CUS line is its label alone.
    const bool labelOnly = cashier && line.rule == R::Count && line.count && QLatin1StringView(line.count) == "EX CUS Count";
    // A line without a count field gets no control in that column, so nothing stands under the
    // heading.
    if (line.count && !labelOnly)
      band->AddDataText(QStringLiteral("dbCount") + tag, kCountLeft, 1, QString::fromLatin1(line.count));
    // Stays null except on taxable lines, whose amount is no field of the row but has to be worked
    // out for each row.
    TReportLabel* computed = nullptr;
    if (line.amount && !labelOnly)
      band->AddDataText(QStringLiteral("dbAmount") + tag, kAmountLeft, 1, QString::fromLatin1(line.amount));
    else if (line.rule == R::Taxable)
      computed = band->AddLabel(QStringLiteral("lblAmount") + tag, kAmountLeft, 1, QString());

    // The cashier printout tests a media difference as a plain amount. Under Zero Skip a
    // difference of 0.40 therefore prints there, while the financial printout hides it.
    const TMa1535LineRule rule = cashier && line.rule == R::Difference ? R::Amount : line.rule;
    // The default of -1 means the cashier uses the same item. ITEM ADD ON is the exception: item 0
    // keeps its own label in the financial printout, and item 52 may supply the caption in the
    // cashier's.
    const int item = cashier && line.cashierItem >= 0 ? line.cashierItem : line.item;
    // A null name becomes an empty string here. That is harmless only while each table line names
    // the fields its rule reads, which a new line has to keep to.
    const QString count = QString::fromLatin1(line.count), amount = QString::fromLatin1(line.amount),
                  tested = QString::fromLatin1(line.tested), tax = QString::fromLatin1(line.tax);
    // The handler runs long after this loop, so the line's settings are copied into it. The
    // printout is held by reference and the labels by pointer, so they must outlive the last run
    // of the report.
    band->SetBeforePrint([&qr, captions, labelOnly, rule, item, count, amount, tested, tax, label, computed](
                             TReportBand&, bool& printBand) {
      // Null parts count as 0. With 1322.22 including tax and a tax of 100, the label reads
      // "$1222.22".
      if (computed)
        computed->SetCaption(TaxableText(qr.RowNumber(tested).value_or(0), qr.RowNumber(tax).value_or(0)));
      printBand = true;
      // With Zero Skip off the rules are passed over and the line prints even when its fields are
      // null or 0.
      if (ZeroSkip) {
        switch (rule) {
          case R::Amount:
            printBand = !IsZero(qr.RowNumber(amount));
            break;
          case R::Count:
            // A line that is only a label has no figure to show, so Zero Skip hides it whatever
            // its count holds.
            printBand = !labelOnly && !IsZero(qr.RowNumber(count));
            break;
          case R::Both:
            // One figure is enough: two entries that cancel out to an amount of 0 still print
            // because of their count.
            printBand = !IsZero(qr.RowNumber(amount)) || !IsZero(qr.RowNumber(count));
            break;
          case R::Tested:
          case R::Taxable:
            // The field tested is not the figure printed. Tax 1 is judged by its taxable sales, so
            // it prints even at a tax of 0, and a taxable total is judged by the amount before the
            // tax comes off.
            printBand = !IsZero(qr.RowNumber(tested));
            break;
          case R::Difference: {
            // The null test has to come before the value is read. Truncation then drops the
            // fraction towards zero: 0.99 and -0.99 become 0 and are hidden, while 1.00 and -1.00
            // print.
            const std::optional<double> value = qr.RowNumber(amount);
            // Less than one currency unit either way is no difference.
            printBand = !IsZero(value) && std::trunc(*value) != 0;
            break;
          }
        }
      }
      // A hidden line needs no caption, and item 0 marks a line that keeps the label from the
      // table.
      if (!printBand || item <= 0) return;
      TTable* items = qr.tblDesc().get();
      // Returning before the cache is touched means that a table not open yet leaves no empty
      // captions behind for later rows.
      if (!items || !items->Active()) return;
      auto it = captions->found.find(item);
      // Searches the table once per item and run. A repeated item number, such as 6 on both lines
      // without tax, and further rows are served from the cache, as is an item that was not found.
      if (it == captions->found.end())
        it = captions->found.insert(
            item, items->Locate(QStringLiteral("ItemNumber"), item)
                      ? items->FieldByName(QStringLiteral("Caption")).AsString().trimmed()
                      : QString());
      // An item with no caption keeps the line's own.
      if (!it->isEmpty()) label->SetCaption(*it);
    });
  }
}
