/*
 * Extends the PLU printout with department groups and a subtotal line for each. The group header's
 * handler clears the two sums, the detail handler adds each row's amount and items, and the
 * footer's handler prints them, so they must run in that order for every department. Rows of one
 * department must arrive together, or its subtotal is split over several groups. The sums are kept
 * as whole numbers scaled by 10000.
 */
#include "tec/report/EcrRptTecPLUByDeptQr.h"

#include <cmath>

#include "platform/report/FormatFloat.h"
#include "platform/report/Report.h"
#include "platform/report/ReportControls.h"
#include "platform/report/ReportDataSet.h"
#include "tec/report/EcrRptTec.h"

namespace {

constexpr double kScale = 10000;
// Enough digits for every subtotal a register can report: a department's
// millions show to the cent.
constexpr int kSubtotalPrecision = 15;

// A value of the current row as a number; an empty one reads 0.
double RowValue(const TReportDataSet* row, const QString& field) {
  if (!row) return 0;
  const QVariant value = row->FieldValue(field);
  if (IsNullValue(value)) return 0;
  bool ok = false;
  const double number = FieldNumber(value, &ok);
  // A value that does not convert counts as 0 too, so it leaves the subtotal as it was.
  return ok ? number : 0;
}

// Rounds to whole ten-thousandths at each step, so the small errors of binary fractions do not
// pile up: 12.50 is held as 125000, and adding 3.25 gives 157500, or 15.75.
int64_t AddScaled(int64_t subtotal, double value) {
  return std::llround(value * kScale + static_cast<double>(subtotal));
}

}  // namespace

TQrEcrRptTecPLUByDept::TQrEcrRptTecPLUByDept(tEcrRpt* owner)
    : TQrEcrRptTecPLU(owner, QStringLiteral("PLU by Dept Report"), TotalMask()) {
  TReport& r = Report();
  TReportBand* group = r.AddGroupHeader(QStringLiteral("qrDeptGroup"), QStringLiteral("TheTable.Department"), 20);
  group->Frame().bottom = true;
  group->AddLabel(QStringLiteral("lblDept"), 16, 2, QStringLiteral("Dept:"))->Font().bold = true;
  group->AddDataText(QStringLiteral("dbDepartment"), 60, 2, QStringLiteral("Department"));
  group->SetBeforePrint([this](TReportBand& band, bool& printBand) { qrDeptGroupBeforePrint(band, printBand); });

  TReportBand* footer = r.AddGroupFooter(group, QStringLiteral("qrDeptFooter"), 20);
  footer->Frame().top = true;
  // m_qlblSubQty stands in the amount column and shows the money sum; m_qlblSubAmt stands in the
  // item column and shows the items.
  m_qlblSubQty = RightAligned(footer->AddLabel(QStringLiteral("qlblSubQty"), kAmountColumn, 2, QString()), kValueWidth);
  m_qlblSubAmt = RightAligned(footer->AddLabel(QStringLiteral("qlblSubAmt"), kItemColumn, 2, QString()), kValueWidth);
  footer->SetBeforePrint([this](TReportBand& band, bool& printBand) { qrDeptFooterBeforePrint(band, printBand); });

  DetailBand1()->SetBeforePrint(
      [this](TReportBand& band, bool& printBand) { DetailBand1BeforePrint(band, printBand); });
}

void TQrEcrRptTecPLUByDept::qrDeptGroupBeforePrint(TReportBand&, bool&) {
  m_subAmount = 0;
  m_subItems = 0;
}

void TQrEcrRptTecPLUByDept::DetailBand1BeforePrint(TReportBand&, bool& printBand) {
  // Only the printing depends on NameLine's answer; the row is added in either case.
  printBand = NameLine();
  // A line Zero Skip hides adds nothing but zeros.
  const TReportDataSet* row = Report().DataSet();
  m_subAmount = AddScaled(m_subAmount, RowValue(row, QStringLiteral("GS Amt")));
  m_subItems = AddScaled(m_subItems, RowValue(row, QStringLiteral("GS Item")));
}

void TQrEcrRptTecPLUByDept::qrDeptFooterBeforePrint(TReportBand&, bool&) {
  m_qlblSubQty->SetCaption(FloatToStrF(static_cast<double>(m_subAmount) / kScale, TFloatFormat::ffCurrency,
                                       kSubtotalPrecision, 2));
  m_qlblSubAmt->SetCaption(
      FloatToStrF(static_cast<double>(m_subItems) / kScale, TFloatFormat::ffFixed, kSubtotalPrecision, 2));
}

void RegisterTecPLUByDeptPrintouts() {
  RegisterTecRptPrintoutOf<TQrEcrRptTecPLUByDept>(QStringLiteral("TQrEcrRptTecPLUByDept"));
}
