/*
 * Prints the drawer's amount for each media key and sums the amounts as the lines go by. The
 * detail handler names the media through MediaText and adds the row to m_total; the summary
 * handler turns that whole number back into money.
 */
#include "models/ma1535/printout/EcrRptTecMa1535InDrawer.h"

#include <cmath>

#include "platform/report/FormatFloat.h"
#include "platform/report/Report.h"
#include "platform/report/ReportControls.h"
#include "platform/report/ReportDataSet.h"

namespace {

// The position is the key: id 1 is the first name and id 9 the last. The range check in MediaText
// has to change along with this list.
const char* const kInDrawerMedia[] = {"CASH ID",     "CHECK ID",    "CHARGE ID",   "COUPON ID",  "CREDIT-1 ID",
                                      "CREDIT-2 ID", "CREDIT-3 ID", "CREDIT-4 ID", "CREDIT-5 ID"};
// Adding whole numbers keeps rounding errors from piling up: 0.1 and 0.2 are added as 1000 and
// 2000, and the 3000 prints as 0.3.
constexpr double kInDrawerScale = 10000;

}  // namespace

TQrEcrRptTecMa1535InDrawer::TQrEcrRptTecMa1535InDrawer(tEcrRpt* owner)
    : TQrEcrRptTecMa1535(owner, QStringLiteral("In-Drawer Report"), kPolledDate | kArea) {
  AddColumnHeading(QStringLiteral("lblMediaType"), 48, QStringLiteral("Media Type"), 120);
  AddColumnHeading(QStringLiteral("lblAmount"), 300, QStringLiteral("Amount"), 150);
  TReportBand* detail = DetailBand1();
  m_lblMedia = RightAligned(detail->AddLabel(QStringLiteral("lblMedia"), 48, 2, QString()), 120);
  AddRightText(detail, QStringLiteral("dbTotal"), 450, QStringLiteral("Total"), 150)->SetMask(TotalMask());
  detail->SetBeforePrint([this](TReportBand&, bool& printBand) {
    m_lblMedia->SetCaption(MediaText(Report().DataSet()->FieldValue(QStringLiteral("InDrawer Id"))));
    // The drawer's total holds every line, printed or not.
    m_total += std::llround(RowValue(QStringLiteral("Total")) * kInDrawerScale);
    printBand = LinePrints({QStringLiteral("Total")});
  });
  TReportBand* summary = Report().AddBand(TBandType::Summary, QStringLiteral("SummaryBand1"), 24);
  summary->Frame().top = true;
  summary->AddLabel(QStringLiteral("lblTotalInDrawer"), 16, 4, QStringLiteral("Total In Drawer"))->Font().bold = true;
  m_lblTotal = RightAligned(summary->AddLabel(QStringLiteral("lblTotal"), 300, 4, QString()), 150);
  // The caption is set here because the sum is complete only after the last detail line.
  summary->SetBeforePrint([this](TReportBand&, bool&) {
    m_lblTotal->SetCaption(FormatFloat(TotalMask(), static_cast<double>(m_total) / kInDrawerScale));
  });
  // The sum lives in the object, so a repeated run would otherwise carry on from the old figure.
  OnRunStart([this] { m_total = 0; });
}

QString TQrEcrRptTecMa1535InDrawer::MediaText(const QVariant& inDrawerId) {
  bool ok = false;
  const double id = IsNullValue(inDrawerId) ? 0 : FieldNumber(inDrawerId, &ok);
  // Refusing fractions and ids outside the list keeps the array index below within 0 to 8; a null
  // id fails here too, as ok is still false.
  if (!ok || id < 1 || id > 9 || id != std::floor(id)) return {};
  return QLatin1StringView(kInDrawerMedia[static_cast<int>(id) - 1]);
}
