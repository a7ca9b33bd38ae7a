/*
 * Groups the PLU printout by department and closes each group with its own quantity and amount.
 * Before a run the table is put on the department index, because scattered rows would break one
 * department into several groups with partial sums. The group header then clears the subtotals,
 * each detail line that prints adds its figures, and the footer writes the sums into its labels.
 */
#include "models/tec1350/report/EcrRptTec1350PLUByDeptQr.h"

#include <cmath>
#include <optional>

#include "models/tec1350/report/EcrRptTec1350.h"
#include "models/tec1350/report/EcrRptTec1350Qr.h"
#include "platform/db/Table.h"
#include "platform/report/FormatFloat.h"
#include "platform/report/Report.h"
#include "platform/report/ReportControls.h"

namespace {

constexpr double kSubtotalScale = 10000;
// Enough digits that a department's millions still print to the cent.
constexpr int kPluSubtotalPrecision = 15;

// Rounds at each addition, so errors of binary fractions do not pile up: 0.1 and 0.2 make 1000 and
// then 3000, shown as 0.30. An absent value leaves the subtotal as it was.
int64_t AddToSubtotal(int64_t subtotal, const std::optional<double>& value) {
  return value ? std::llround(*value * kSubtotalScale + static_cast<double>(subtotal)) : subtotal;
}

double SubtotalValue(int64_t scaled) {
  return static_cast<double>(scaled) / kSubtotalScale;
}

}  // namespace

TQrEcrRptTec1350PLUByDept::TQrEcrRptTec1350PLUByDept(tEcrRpt* owner)
    : TQrEcrRptTec1350PLU(owner, QStringLiteral("PLU by Dept. Report")) {
  using namespace Tec1350Qr;
  TReport& r = Report();
  TReportBand* group = r.AddGroupHeader(QStringLiteral("QRGroup1"), QStringLiteral("TheTable.Link Dept"), 22);
  group->Frame().bottom = true;
  group->AddLabel(QStringLiteral("lblDept"), 16, 3, QStringLiteral("Dept:"))->Font().bold = true;
  group->AddDataText(QStringLiteral("dbLinkDept"), 60, 3, QStringLiteral("Link Dept"))->Font().bold = true;
  group->SetBeforePrint([this](TReportBand& band, bool& printBand) { QRGroup1BeforePrint(band, printBand); });

  TReportBand* footer = r.AddGroupFooter(group, QStringLiteral("qrDeptFooter"), 22);
  footer->Frame().top = true;
  m_qlblSubAmt = RightAligned(footer->AddLabel(QStringLiteral("qlblSubAmt"), kAmountEnd - kFigureWidth, 3, QString()),
                              kFigureWidth);
  m_qlblSubQty = RightAligned(footer->AddLabel(QStringLiteral("qlblSubQty"), kItemEnd - kFigureWidth, 3, QString()),
                              kFigureWidth);
  footer->SetBeforePrint([this](TReportBand& band, bool& printBand) { qrDeptFooterBeforePrint(band, printBand); });

  // The base constructor that takes a heading sets no detail handler, so without this line neither
  // names nor subtotals would be filled in.
  DetailBand1()->SetBeforePrint([this](TReportBand& band, bool& printBand) { DetailBand1BeforePrint(band, printBand); });
  r.SetBeforePrint([this](TReport&, bool&) {
    ClearSubtotals();
    // A department is one group only with its rows together.
    TTable* table = TheTable().get();
    if (!table || !table->Active()) return;
    // The index is selected only if the table has it; otherwise the rows print in the order they
    // already have.
    for (const TIndexDef& index : table->Indexes())
      if (index.name == QLatin1StringView(tEcrRptTec1350PLUByDept::kByDepartment)) table->SetIndexName(index.name);
  });
}

void TQrEcrRptTec1350PLUByDept::ClearSubtotals() {
  m_subQty = 0;
  m_subAmt = 0;
}

void TQrEcrRptTec1350PLUByDept::QRGroup1BeforePrint(TReportBand&, bool&) {
  ClearSubtotals();
}

void TQrEcrRptTec1350PLUByDept::DetailBand1BeforePrint(TReportBand&, bool& printBand) {
  printBand = NameLine();
  if (!printBand) return;
  m_subQty = AddToSubtotal(m_subQty, RowNumber(QStringLiteral("Item")));
  m_subAmt = AddToSubtotal(m_subAmt, RowNumber(QStringLiteral("Amt")));
}

void TQrEcrRptTec1350PLUByDept::qrDeptFooterBeforePrint(TReportBand&, bool&) {
  // Both captions must be set before the clearing below, which resets the sums they are made from.
  m_qlblSubQty->SetCaption(FloatToStrF(SubtotalValue(m_subQty), TFloatFormat::ffFixed, kPluSubtotalPrecision, 2));
  m_qlblSubAmt->SetCaption(FloatToStrF(SubtotalValue(m_subAmt), TFloatFormat::ffCurrency, kPluSubtotalPrecision, 2));
  ClearSubtotals();
}
