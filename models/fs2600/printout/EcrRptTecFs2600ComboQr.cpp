/*
 * Builds the combo printouts: a plain total list, a plain hourly list and a detail list that does
 * real work. The first two only place headings and data fields and set no handler, so no row is
 * tested here. The detail list folds a combo's sales row and the discount row behind it into one
 * line by peeking at the next row. Its handler also adds up the discounts as the rows pass, and
 * the summary handler turns that sum into text. The sum is therefore right only after the detail
 * handler has seen the rows in order.
 */
#include "models/fs2600/printout/EcrRptTecFs2600ComboQr.h"

#include <cmath>

#include "framework/PolledDataServices.h"
#include "platform/report/FormatFloat.h"
#include "platform/report/Report.h"
#include "platform/report/ReportControls.h"
#include "platform/report/ReportDataSet.h"
#include "tec/report/EcrRptTec.h"

namespace {

// Amounts are summed as whole ten-thousandths: 1.50 becomes 15000.
constexpr double kScale = 10000;

}  // namespace

TQrEcrRptTecFs2600ComboTL::TQrEcrRptTecFs2600ComboTL(tEcrRpt* owner)
    : TQrEcrRptTecFs2600(owner, QStringLiteral("Combo Total Report"), QStringLiteral("Reg No.:")) {
  ColumnHeaderBand1()->SetHeight(27);
  AddColumnHeading(QStringLiteral("lblRegHeading"), 16, QStringLiteral("Register No"));
  // The headings end where the figures under them end.
  AlignRight(AddColumnHeading(QStringLiteral("lblAmountHeading"), 224, QStringLiteral("Amount")), 294);
  // A heading and its figures share a right edge, here 427 and below 584, so moving a column means
  // changing both numbers.
  AlignRight(AddColumnHeading(QStringLiteral("lblCounterHeading"), 370, QStringLiteral("Counter")), 427);
  AlignRight(AddColumnHeading(QStringLiteral("lblDiscHeading"), 508, QStringLiteral("Discount Amt")), 584);
  TReportBand* line = DetailBand1();
  line->SetHeight(27);
  line->AddDataText(QStringLiteral("dbRegNo"), 16, 2, QStringLiteral("Reg No"));
  // The left position is given as 0 because AlignRight places the figure by its right edge.
  AlignRight(line->AddDataText(QStringLiteral("dbAmount"), 0, 2, QStringLiteral("Amount")), 294);
  AlignRight(line->AddDataText(QStringLiteral("dbCounter"), 0, 2, QStringLiteral("Counter")), 427);
  AlignRight(line->AddDataText(QStringLiteral("dbComboDisc"), 0, 2, QStringLiteral("Combo Disc")), 584);
}

TQrEcrRptTecFs2600ComboHr::TQrEcrRptTecFs2600ComboHr(tEcrRpt* owner)
    : TQrEcrRptTecFs2600(owner, QStringLiteral("Combo Hourly Range"), QStringLiteral("Totalizer:"),
                         QStringLiteral("Data Type")) {
  ColumnHeaderBand1()->SetHeight(43);
  AddColumnHeading(QStringLiteral("lblHourHeading"), 16, QStringLiteral("Hour"));
  AddColumnHeading(QStringLiteral("lblAmountHeading"), 96, QStringLiteral("Amount"));
  AddColumnHeading(QStringLiteral("lblCounterHeading"), 226, QStringLiteral("Counter"));
  AddColumnHeading(QStringLiteral("lblDiscHeading"), 356, QStringLiteral("Discount Amt"));
  AddColumnHeading(QStringLiteral("lblResetHeading"), 486, QStringLiteral("Reset Count"));
  AddColumnHeading(QStringLiteral("lblRegHeading"), 616, QStringLiteral("Register No"));
  TReportBand* line = DetailBand1();
  line->SetHeight(50);
  line->AddDataText(QStringLiteral("dbHour"), 16, 2, QStringLiteral("Hour"));
  line->AddDataText(QStringLiteral("dbAmount"), 96, 2, QStringLiteral("Amount"));
  line->AddDataText(QStringLiteral("dbCounter"), 228, 2, QStringLiteral("Counter"));
  // Fields the hourly table does not hold: they print empty.
  line->AddDataText(QStringLiteral("dbComboDisc"), 356, 2, QStringLiteral("Combo Disc"));
  line->AddDataText(QStringLiteral("dbResetCnt"), 486, 2, QStringLiteral("Reset Cnt"));
  line->AddDataText(QStringLiteral("dbRegNo"), 616, 2, QStringLiteral("Reg No"));
}

TQrEcrRptTecFs2600ComboDtl::TQrEcrRptTecFs2600ComboDtl(tEcrRpt* owner)
    : TQrEcrRptTecFs2600(owner, QStringLiteral("Combo Detail Report"), QStringLiteral("Reg No:")) {
  TReport& r = Report();
  ColumnHeaderBand1()->SetHeight(27);
  AddColumnHeading(QStringLiteral("lblCodeHeading"), 32, QStringLiteral("Code"));
  AddColumnHeading(QStringLiteral("lblAmountHeading"), 192, QStringLiteral("Amount"));
  AddColumnHeading(QStringLiteral("lblCounterHeading"), 358, QStringLiteral("Counter"));
  AddColumnHeading(QStringLiteral("lblDiscHeading"), 531, QStringLiteral("Discount Amt"));
  TReportBand* line = DetailBand1();
  line->SetHeight(20);
  AlignRight(line->AddDataText(QStringLiteral("dbCode"), 0, 2, QStringLiteral("Code")), 66);
  AlignRight(line->AddDataText(QStringLiteral("dbDetailAmount"), 0, 2, QStringLiteral("Detail Amount")), 242);
  AlignRight(line->AddDataText(QStringLiteral("dbDetailCount"), 0, 2, QStringLiteral("Detail Count")), 409);
  // A label and not a data field, because the discount shown stands in the following row; the
  // detail handler writes it.
  m_discAmt = AlignRight(line->AddLabel(QStringLiteral("DiscAmt"), 0, 2, QString()), 617);
  line->SetBeforePrint([this](TReportBand& band, bool& print) { DetailBand1BeforePrint(band, print); });

  TReportBand* summary = r.AddBand(TBandType::Summary, QStringLiteral("SummaryBand1"), 20);
  summary->Frame().top = true;
  summary->AddLabel(QStringLiteral("lblTotal"), 33, 2, QStringLiteral("Total"))->Font().bold = true;
  // Discount rows and lines hidden by Zero Skip do not print but still belong in the totals, hence
  // SetEveryRow. The discount total follows the same rule by adding before any row is turned away.
  AlignRight(summary->AddExpr(QStringLiteral("qrTotalAmount"), 0, 2, QStringLiteral("SUM(TheTable.Detail Amount)"),
                              QStringLiteral("$#,##0.00;($#,##0.00)")),
             242, 9)
      ->SetEveryRow(true);
  AlignRight(summary->AddExpr(QStringLiteral("qrTotalCount"), 0, 2, QStringLiteral("SUM(TheTable.Detail Count)")), 409,
             250)
      ->SetEveryRow(true);
  m_discTotal = AlignRight(summary->AddLabel(QStringLiteral("DiscTotal"), 0, 2, QString()), 617);
  summary->SetBeforePrint([this](TReportBand& band, bool& print) { SummaryBand1BeforePrint(band, print); });
  // Clears the sum at the start of a run, so that printing again does not add to the run before.
  r.SetBeforePrint([this](TReport&, bool&) { m_discountTotal = 0; });
}

// Take code 5 with sales, code 5 with a discount of 1.50, then code 6 with sales. Row 1 peeks at
// row 2, finds the same code and prints with 1.50. Row 2 adds 15000 to the sum, matches the last
// code and stays hidden. Row 3 has a new code and no discount behind it, so its discount is left
// empty.
void TQrEcrRptTecFs2600ComboDtl::DetailBand1BeforePrint(TReportBand&, bool& printBand) {
  TReport& r = Report();
  const TReportDataSet* row = r.DataSet();
  // Hidden until proven otherwise, so both early returns below leave the line out.
  printBand = false;
  if (!row) return;
  if (r.RecordNumber() == 1) {
    m_discountTotal = 0;
    m_lastCode.reset();
  }
  // The discounts of every row, printed or not: only discount rows hold one.
  const QVariant own = row->FieldValue(QStringLiteral("Detail Disc Amount"));
  // Rounding at each row drops the small binary error of the fraction: three discounts of 0.10
  // give 3000 and nothing beside it.
  if (!IsNullValue(own)) m_discountTotal = std::llround(FieldNumber(own) * kScale + static_cast<double>(m_discountTotal));
  // A combo's discount comes right behind its sales, under the same code; a
  // combo may have none.
  const std::optional<double> code = RowNumber(QStringLiteral("Code"));
  // A row whose code repeats the one before it is taken for a discount row, so the order in which
  // the rows were polled matters.
  const bool discountRow = r.RecordNumber() > 1 && code == m_lastCode;
  // This must follow the comparison and come before the return, or the next row would be compared
  // with the wrong code.
  m_lastCode = code;
  if (discountRow) return;
  QVariant discount;
  // The last row has nothing behind it to peek at, so its discount stays empty.
  if (!row->IsLastRow()) {
    const QVariant next = row->PeekFieldValue(QStringLiteral("Code"));
    // The test of code comes first because *code may be read only when there is a value.
    if (code && !IsNullValue(next) && FieldNumber(next) == *code)
      discount = row->PeekFieldValue(QStringLiteral("Detail Disc Amount"));
  }
  // Written for each combo, empty or not, or the discount of an earlier line would remain on the
  // label.
  m_discAmt->SetCaption(IsNullValue(discount) ? QString() : FieldDisplayText(discount, TFieldKind::Currency));
  const bool discounted = !IsNullValue(discount) && FieldNumber(discount) != 0;
  // A nonzero discount is enough to print the line, even where Zero Skip would drop it for its
  // amount and count.
  printBand = discounted || LinePrints({QStringLiteral("Detail Amount"), QStringLiteral("Detail Count")});
}

// The sum goes back to currency units here: -22500 becomes -2.25. The sign is dropped before
// formatting because the brackets already show it.
void TQrEcrRptTecFs2600ComboDtl::SummaryBand1BeforePrint(TReportBand&, bool&) {
  // A negative total in brackets, as the lines print their discounts.
  const double total = static_cast<double>(m_discountTotal) / kScale;
  m_discTotal->SetCaption(total < 0 ? QStringLiteral("($") + FloatToStr(-total) + u')'
                                    : QStringLiteral("$") + FloatToStr(total));
}

void RegisterTecFs2600ComboPrintouts() {
  RegisterTecRptPrintoutOf<TQrEcrRptTecFs2600ComboTL>(QStringLiteral("TQrEcrRptTecFs2600ComboTL"));
  RegisterTecRptPrintoutOf<TQrEcrRptTecFs2600ComboHr>(QStringLiteral("TQrEcrRptTecFs2600ComboHr"));
  RegisterTecRptPrintoutOf<TQrEcrRptTecFs2600ComboDtl>(QStringLiteral("TQrEcrRptTecFs2600ComboDtl"));
}
