/*
 * Lays out the printed PLU list and decides row by row which lines print. The protected
 * constructor builds the headings, one detail line and a summary with two SUM totals, and the
 * public one adds the handler for the detail band. For each row that handler runs NameLine, which
 * puts the looked-up name in the caption and applies Zero Skip, and then drops code 0.
 */
#include "tec/report/EcrRptTecPLUQr.h"

#include "platform/report/Report.h"
#include "platform/report/ReportControls.h"
#include "platform/report/ReportDataSet.h"
#include "tec/report/EcrRptTec.h"

namespace {

constexpr double kLinkDpColumn = 330;
constexpr double kLinkDpWidth = 70;

TReportDataText* AddRightAligned(TReportBand* band, const QString& name, double left, double width,
                                 const QString& field) {
  return TQrEcrRptTec::RightAligned(band->AddDataText(name, left, 2, field), width);
}

TReportExpr* AddTotal(TReportBand* band, const QString& name, double left, double width, const QString& expression,
                      const QString& mask) {
  return TQrEcrRptTec::RightAligned(band->AddExpr(name, left, 2, expression, mask), width);
}

// The row's "Code" as a number; an empty code reads 0.
double RowCode(const TReportDataSet* row) {
  // No data set, a null and text that is no number all read as 0 too, the one code whose line
  // DetailBand1BeforePrint holds back.
  if (!row) return 0;
  const QVariant value = row->FieldValue(QStringLiteral("Code"));
  if (IsNullValue(value)) return 0;
  bool ok = false;
  const double code = FieldNumber(value, &ok);
  return ok ? code : 0;
}

}  // namespace

// The total in the form its lines print in, the system's currency form.
TQrEcrRptTecPLU::TQrEcrRptTecPLU(tEcrRpt* owner)
    : TQrEcrRptTecPLU(owner, QStringLiteral("PLU Report"), QStringLiteral("$#,##0.00;($#,##0.00)")) {
  // DetailBand1BeforePrint is not virtual and the shared constructor sets no handler, so a
  // descendant built on that constructor has to set its own, or its names are never filled in.
  DetailBand1()->SetBeforePrint(
      [this](TReportBand& band, bool& printBand) { DetailBand1BeforePrint(band, printBand); });
}

TQrEcrRptTecPLU::TQrEcrRptTecPLU(tEcrRpt* owner, const QString& heading, const QString& totalMask)
    : TQrEcrRptTec(owner, heading, QStringLiteral("Reg. No:")) {
  AddColumnHeading(QStringLiteral("lblCode"), 16, QStringLiteral("Code"));
  AddColumnHeading(QStringLiteral("lblNameHeading"), 140, QStringLiteral("Name"));
  AddColumnHeading(QStringLiteral("lblLinkDept"), kLinkDpColumn, QStringLiteral("Link Dept"), kLinkDpWidth);
  AddColumnHeading(QStringLiteral("lblGSAmount"), kAmountColumn, QStringLiteral("GS Amount"), kValueWidth);
  AddColumnHeading(QStringLiteral("lblGSItem"), kItemColumn, QStringLiteral("GS Item"), kValueWidth);
  TReportBand* detail = DetailBand1();
  detail->AddDataText(QStringLiteral("dbCode"), 16, 2, QStringLiteral("Code"))->Font().bold = true;
  m_lblName = detail->AddLabel(QStringLiteral("lblName"), 140, 2, QStringLiteral("Name"));
  GiveRoom(m_lblName, kLinkDpColumn);
  AddRightAligned(detail, QStringLiteral("dbLinkDp"), kLinkDpColumn, kLinkDpWidth, QStringLiteral("LinkDp"));
  AddRightAligned(detail, QStringLiteral("dbGSAmt"), kAmountColumn, kValueWidth, QStringLiteral("GS Amt"));
  AddRightAligned(detail, QStringLiteral("dbGSItem"), kItemColumn, kValueWidth, QStringLiteral("GS Item"));

  TReportBand* summary = Report().AddBand(TBandType::Summary, QStringLiteral("QRBand1"), 20);
  summary->Frame().top = true;
  summary->AddLabel(QStringLiteral("lblTotal"), 16, 2, QStringLiteral("Total"))->Font().bold = true;
  // Heading, line value and total use the same column and width, so all three end at the same
  // right edge, 460 + 100 = 560 for the amount. Move them together through the constants.
  AddTotal(summary, QStringLiteral("qrTotalAmount"), kAmountColumn, kValueWidth,
           QStringLiteral("SUM(TheTable.GS Amt)"), totalMask);
  AddTotal(summary, QStringLiteral("qrTotalItem"), kItemColumn, kValueWidth, QStringLiteral("SUM(TheTable.GS Item)"),
           QString());
}

bool TQrEcrRptTecPLU::NameLine() {
  // The name is looked up for every row, printed or not.
  m_lblName->SetCaption(LookupName({RowCode(Report().DataSet())}, QStringLiteral("PLU Name")));
  return LinePrints({QStringLiteral("GS Amt"), QStringLiteral("GS Item")});
}

void TQrEcrRptTecPLU::DetailBand1BeforePrint(TReportBand&, bool& printBand) {
  // NameLine stands first so that && cannot skip it: the caption is renewed for code 0 as well and
  // never keeps the name of the row before.
  printBand = NameLine() && RowCode(Report().DataSet()) != 0;
}

void RegisterTecPLUPrintouts() {
  RegisterTecRptPrintoutOf<TQrEcrRptTecPLU>(QStringLiteral("TQrEcrRptTecPLU"));
}
