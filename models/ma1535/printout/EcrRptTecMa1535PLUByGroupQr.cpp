/*
 * Prints the PLU lines group by group, with a header, a footer and a closing summary built around
 * the base layout's detail band. The detail handler adds each printed row to two running totals,
 * one for the group and one for the whole run. The footer and summary handlers write those totals
 * into their labels just before the bands print, so the captions depend on the rows that have gone
 * by. The run start clears both totals; the group's is cleared again around each group.
 */
#include "models/ma1535/printout/EcrRptTecMa1535PLUByGroupQr.h"

#include <cmath>

#include "platform/report/FormatFloat.h"
#include "platform/report/Report.h"
#include "platform/report/ReportControls.h"

namespace {

constexpr double kPluByGroupScale = 10000;
// Where the stock, quantity and amount totals end.
constexpr double kTotalEnds[] = {550 + 60, 700 + 60, 975};
// A total's label starts this far left of its end: the stock total runs from 480 to 610.
constexpr double kTotalWidth = 130;

QString TotalText(double value) {
  return FloatToStrF(value, TFloatFormat::ffFixed, 8, 2);
}

}  // namespace

// The empty title lets the heading take the poll's report name, and the 0 drops the group name
// column, as the group header shows that name.
TQrEcrRptTecMa1535PLUByGroup::TQrEcrRptTecMa1535PLUByGroup(tEcrRpt* owner)
    : TQrEcrRptTecMa1535PLU(owner, QString(), {0, 550}) {
  TReport& r = Report();
  TReportBand* group = r.AddGroupHeader(QStringLiteral("QRGroup1"), QStringLiteral("TheTable.Group"), 20);
  group->AddDataText(QStringLiteral("dbGroup"), 14, 2, QStringLiteral("Group"))->Font().bold = true;
  TReportDataText* name = group->AddDataText(QStringLiteral("dbGroupName"), 64, 2, QStringLiteral("Group Name"));
  name->Font().bold = true;
  GiveRoom(name, 540);
  group->SetBeforePrint([this](TReportBand&, bool&) { m_group = {}; });

  TReportBand* footer = r.AddGroupFooter(group, QStringLiteral("GroupFooterBand1"), 20);
  footer->Frame().top = true;
  TReportBand* summary = r.AddBand(TBandType::Summary, QStringLiteral("SummaryBand1"), 22);
  summary->Frame().top = true;
  summary->AddLabel(QStringLiteral("lblTotals"), 16, 3, QStringLiteral("Totals:"))->Font().bold = true;
  for (size_t i = 0; i < 3; ++i) {
    m_groupLabels[i] = RightAligned(
        footer->AddLabel(QStringLiteral("lblGroupTotal%1").arg(i + 1), kTotalEnds[i] - kTotalWidth, 2, QString()),
        kTotalWidth);
    m_pollLabels[i] = RightAligned(
        summary->AddLabel(QStringLiteral("lblPollTotal%1").arg(i + 1), kTotalEnds[i] - kTotalWidth, 3, QString()),
        kTotalWidth);
    m_pollLabels[i]->Font().bold = true;
  }
  footer->SetBeforePrint([this](TReportBand&, bool&) { SetTotals(m_groupLabels, m_group); });
  footer->SetAfterPrint([this](TReportBand&, bool) { m_group = {}; });
  summary->SetBeforePrint([this](TReportBand&, bool&) { SetTotals(m_pollLabels, m_poll); });

  // The base constructor has already given this band a handler. This one makes the same test, so
  // that what is hidden and what is added follow one result.
  DetailBand1()->SetBeforePrint([this](TReportBand&, bool& printBand) {
    printBand = PluLinePrints();
    // A line Zero Skip hides adds nothing; prices 2 and 3 never do.
    if (!printBand) return;
    const double stock = RowValue(QStringLiteral("Stock Count")), quantity = RowValue(QStringLiteral("Price1 Count"));
    // Rounding matters here: 12.35 may be held as slightly less, and plain truncation could then
    // give 123499 in place of 123500.
    const auto amount = static_cast<int64_t>(std::llround(RowValue(QStringLiteral("Price1 Total")) * kPluByGroupScale));
    for (TTotals* totals : {&m_group, &m_poll}) {
      totals->stock += stock;
      totals->quantity += quantity;
      totals->amount += amount;
    }
  });
  OnRunStart([this] {
    m_group = {};
    m_poll = {};
  });
}

void TQrEcrRptTecMa1535PLUByGroup::SetTotals(const std::array<TReportLabel*, 3>& labels, const TTotals& totals) {
  labels[0]->SetCaption(TotalText(totals.stock));
  labels[1]->SetCaption(TotalText(totals.quantity));
  // The whole number goes back to money only for the caption: 123500 prints as 12.35.
  labels[2]->SetCaption(TotalText(static_cast<double>(totals.amount) / kPluByGroupScale));
}
