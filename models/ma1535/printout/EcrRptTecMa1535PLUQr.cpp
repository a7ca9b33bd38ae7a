/*
 * Lays out the PLU lines for both the plain printout and the one by group, which hands in its own
 * title and column places. The protected constructor builds the headings, the detail band and a
 * chain of two child bands for the further prices. Before each band prints, a test of its price
 * fields decides whether it shows. At the start of a run the poll's report name decides whether
 * the stock heading is shown.
 */
#include "models/ma1535/printout/EcrRptTecMa1535PLUQr.h"

#include "platform/report/Report.h"
#include "platform/report/ReportControls.h"

namespace {

constexpr double kPluCountAt = 700;    // the counts centre here
constexpr double kPluTotalEnd = 975;   // the totals end here
// Serves right-aligned and centred values alike: a total runs from 855 to 975, a count centred at
// 700 from 640 to 760.
constexpr double kPluValueWidth = 120;

}  // namespace

TQrEcrRptTecMa1535PLU::TQrEcrRptTecMa1535PLU(tEcrRpt* owner)
    : TQrEcrRptTecMa1535PLU(owner, QStringLiteral("PLU Report"), {328, 550}) {}

// With a groupName of 0 or less neither the group's heading nor its text is made, and the PLU name
// gets the room up to the stock.
TQrEcrRptTecMa1535PLU::TQrEcrRptTecMa1535PLU(tEcrRpt* owner, const QString& title, const TPluColumns& columns)
    : TQrEcrRptTecMa1535(owner, title, kPolledDate) {
  TReport& r = Report();
  r.Page().SetOrientation(TPageOrientation::Landscape);
  SetMargins(10);
  r.SetPrintIfEmpty(true);
  // The name stops where the next column begins: at 328 with columns {328, 550}, and at 550 - 60 =
  // 490, the stock's left edge, with {0, 550}.
  const double nameEnd = columns.groupName > 0 ? columns.groupName : columns.stock - kPluValueWidth / 2;
  AddColumnHeading(QStringLiteral("lblPluNumber"), 16, QStringLiteral("PLU #"));
  AddColumnHeading(QStringLiteral("lblDescription"), 163, QStringLiteral("Description"));
  if (columns.groupName > 0) AddColumnHeading(QStringLiteral("lblGroupName"), columns.groupName, QStringLiteral("Group Name"));
  // Kept in a member because the run start switches this heading on or off.
  m_lblStock = AddColumnHeading(QStringLiteral("lblStockCount"), columns.stock - 45, QStringLiteral("Stock Count"));
  AddColumnHeading(QStringLiteral("lblTotalCount"), kPluCountAt - 40, QStringLiteral("Total Count"));
  AddColumnHeading(QStringLiteral("lblTotalAmount"), kPluTotalEnd - kPluValueWidth, QStringLiteral("Total Amount"),
                   kPluValueWidth);

  TReportBand* detail = DetailBand1();
  GiveRoom(detail->AddDataText(QStringLiteral("dbPluCode"), 16, 2, QStringLiteral("PLU Code")), 163);
  GiveRoom(detail->AddDataText(QStringLiteral("dbPluName"), 164, 2, QStringLiteral("PLU Name")), nameEnd);
  if (columns.groupName > 0)
    GiveRoom(detail->AddDataText(QStringLiteral("dbGroupName"), columns.groupName, 2, QStringLiteral("Group Name")),
             columns.stock - kPluValueWidth / 2);
  AddCentredText(detail, QStringLiteral("dbStockCount"), columns.stock, QStringLiteral("Stock Count"), kPluValueWidth);
  AddCentredText(detail, QStringLiteral("dbPrice1Count"), kPluCountAt, QStringLiteral("Price1 Count"), kPluValueWidth);
  AddRightText(detail, QStringLiteral("dbPrice1Total"), kPluTotalEnd, QStringLiteral("Price1 Total"), kPluValueWidth)
      ->SetMask(TotalMask());

  // The second and third price, each on a line of its own under the PLU's.
  TReportBand* band = detail;
  // Each pass hangs its band under the one before, so price 3 follows price 2. The band names run
  // the other way: price 2 is on ChildBand2 and price 3 on ChildBand1.
  for (const char* price : {"2", "3"}) {
    const QString n = QLatin1StringView(price);
    band = r.AddChildBand(band, n == QLatin1StringView("2") ? QStringLiteral("ChildBand2") : QStringLiteral("ChildBand1"), 18);
    band->AddLabel(QStringLiteral("lblPrice%1Count").arg(n), 540, 2, QStringLiteral("Price %1 Count").arg(n))->Font().bold = true;
    AddCentredText(band, QStringLiteral("dbPrice%1Count").arg(n), kPluCountAt, QStringLiteral("Price%1 Count").arg(n),
                   80);
    band->AddLabel(QStringLiteral("lblPrice%1Total").arg(n), 760, 2, QStringLiteral("Price %1 Total").arg(n))->Font().bold = true;
    AddRightText(band, QStringLiteral("dbPrice%1Total").arg(n), kPluTotalEnd, QStringLiteral("Price%1 Total").arg(n),
                 kPluValueWidth)
        ->SetMask(TotalMask());
    // Each price line is tested on its own two fields, so price 3 can print where price 2 does
    // not.
    band->SetBeforePrint(ZeroTest({QStringLiteral("Price%1 Total").arg(n), QStringLiteral("Price%1 Count").arg(n)}));
  }
  // The printout by group sets its own handler on this band and calls PluLinePrints there too; a
  // change to the test belongs in that method.
  detail->SetBeforePrint([this](TReportBand&, bool& printBand) { printBand = PluLinePrints(); });
  // The stock's heading only over a report that keeps stock.
  OnRunStart([this] {
    m_lblStock->SetEnabled(AllPollsData()->FieldText(QStringLiteral("Report Name")) == QLatin1StringView("PLU"));
  });
}

// The further prices count as well: a PLU sold only at price 2 still needs its own line, or the
// price 2 line would stand without a code and name.
bool TQrEcrRptTecMa1535PLU::PluLinePrints() {
  return LinePrints({QStringLiteral("Price1 Total"), QStringLiteral("Price1 Count"), QStringLiteral("Price2 Total"),
                     QStringLiteral("Price2 Count"), QStringLiteral("Price3 Total"), QStringLiteral("Price3 Count")});
}
