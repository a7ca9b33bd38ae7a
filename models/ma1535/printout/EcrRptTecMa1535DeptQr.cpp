/*
 * Lays out the department lines and adds up their totals while the report runs. Each detail line
 * adds its amount to m_grandTotal before it is decided whether the line prints, and the summary
 * band shows the sum once the lines are through. The start of a run sets the sum back to zero.
 */
#include "models/ma1535/printout/EcrRptTecMa1535DeptQr.h"

#include "platform/report/FormatFloat.h"
#include "platform/report/Report.h"
#include "platform/report/ReportControls.h"

TQrEcrRptTecMa1535Dept::TQrEcrRptTecMa1535Dept(tEcrRpt* owner)
    : TQrEcrRptTecMa1535(owner, QString(), kPolledDate) {
  TReport& r = Report();
  r.SetPrintIfEmpty(true);
  AddColumnHeading(QStringLiteral("lblDeptName"), 16, QStringLiteral("Department Name"));
  AddColumnHeading(QStringLiteral("lblTotal"), 203, QStringLiteral("Total"), 115);
  AddColumnHeading(QStringLiteral("lblQuantity"), 328, QStringLiteral("Quantity"));
  AddColumnHeading(QStringLiteral("lblSalesEntries"), 448, QStringLiteral("Sales Entries"));
  AddColumnHeading(QStringLiteral("lblGroupName"), 592, QStringLiteral("Group Name"));

  TReportBand* detail = DetailBand1();
  GiveRoom(detail->AddDataText(QStringLiteral("dbDeptName"), 16, 2, QStringLiteral("Dept Name")), 203);
  // The right edge at 318 is that of the heading above, which starts at 203 and is 115 wide.
  AddRightText(detail, QStringLiteral("dbTotal"), 318, QStringLiteral("Total"), 115)->SetMask(TotalMask());
  AddCentredText(detail, QStringLiteral("dbQty"), 372, QStringLiteral("Qty"), 80);
  AddCentredText(detail, QStringLiteral("dbCount"), 496, QStringLiteral("Count"), 80);
  GiveRoom(detail->AddDataText(QStringLiteral("dbGroupName"), 592, 2, QStringLiteral("Group Name")), 740);
  detail->SetBeforePrint([this](TReportBand&, bool& printBand) {
    // Every department counts in the grand total, printed or not.
    m_grandTotal += RowValue(QStringLiteral("Total"));
    // Group is tested beside the three figures, so a department with a group and no sales still
    // prints.
    printBand = LinePrints({QStringLiteral("Total"), QStringLiteral("Count"), QStringLiteral("Qty"),
                            QStringLiteral("Group")});
  });

  TReportBand* summary = r.AddBand(TBandType::Summary, QStringLiteral("SummaryBand1"), 24);
  summary->Frame().top = true;
  summary->AddLabel(QStringLiteral("lblGrandTotalCaption"), 16, 4, QStringLiteral("Grand Total"))->Font().bold = true;
  // Starting at 158 with a width of 160, the sum ends at 318, flush with the Total column.
  m_lblGrandTotal = RightAligned(summary->AddLabel(QStringLiteral("lblGrandTotal"), 318 - 160, 4, QString()), 160);
  summary->SetBeforePrint([this](TReportBand&, bool&) {
    m_lblGrandTotal->SetCaption(FloatToStrF(m_grandTotal, TFloatFormat::ffCurrency, 8, 2));
  });
  // Without this a second run of the same printout would start from the first run's sum.
  OnRunStart([this] { m_grandTotal = 0; });
}
