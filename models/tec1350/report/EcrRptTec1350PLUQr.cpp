/*
 * Builds the PLU printout: column headings, a detail band filled from the current row, and a
 * summary band with the totals. Code, amount and item are bound to fields, while the name is a
 * plain label that has to be looked up and set before each line prints. The printout by department
 * shares this layout through the constructor that takes a heading.
 */
#include "models/tec1350/report/EcrRptTec1350PLUQr.h"

#include "models/tec1350/report/EcrRptTec1350Qr.h"
#include "platform/report/Report.h"
#include "platform/report/ReportControls.h"
#include "platform/report/ReportDataSet.h"

namespace {

constexpr double kPluCodeLeft = 16;
constexpr double kPluNameLeft = 100;

}  // namespace

// The handler is set here and not in the shared constructor, so that a derived printout can
// install its own.
TQrEcrRptTec1350PLU::TQrEcrRptTec1350PLU(tEcrRpt* owner) : TQrEcrRptTec1350PLU(owner, QStringLiteral("PLU Report")) {
  DetailBand1()->SetBeforePrint([this](TReportBand& band, bool& printBand) { DetailBand1BeforePrint(band, printBand); });
}

TQrEcrRptTec1350PLU::TQrEcrRptTec1350PLU(tEcrRpt* owner, const QString& heading)
    : TQrEcrRptTec(owner, heading, QStringLiteral("Reg No: ")) {
  using namespace Tec1350Qr;
  AddColumnHeading(QStringLiteral("lblCodeHeading"), kPluCodeLeft, QStringLiteral("Code"));
  AddColumnHeading(QStringLiteral("lblNameHeading"), kPluNameLeft, QStringLiteral("Name"));
  AddHeading(*this, QStringLiteral("lblAmount"), kAmountEnd, QStringLiteral("Amount"));
  AddHeading(*this, QStringLiteral("lblItem"), kItemEnd, QStringLiteral("Item"));

  TReportBand* detail = DetailBand1();
  detail->SetHeight(kLineHeight);
  detail->AddDataText(QStringLiteral("dbCode"), kPluCodeLeft, 2, QStringLiteral("Code"));
  m_lblName = detail->AddLabel(QStringLiteral("lblName"), kPluNameLeft, 2, QString());
  // The limit passed is the left edge of the amount column, 480 - 120 = 360; the name itself
  // starts at 100.
  GiveRoom(m_lblName, kAmountEnd - kFigureWidth);
  AddFigure(detail, QStringLiteral("dbAmt"), kAmountEnd, QStringLiteral("Amt"));
  AddFigure(detail, QStringLiteral("dbItem"), kItemEnd, QStringLiteral("Item"));

  // The totals of every row: a row Zero Skip hides adds nothing but zeros.
  TReportBand* summary = Report().AddBand(TBandType::Summary, QStringLiteral("QRBand1"), 22);
  summary->Frame().top = true;
  summary->AddLabel(QStringLiteral("lblTotal"), kPluCodeLeft, 3, QStringLiteral("Total"))->Font().bold = true;
  RightAligned(summary->AddExpr(QStringLiteral("qrTotalAmt"), kAmountEnd - kFigureWidth, 3,
                                QStringLiteral("SUM(TheTable.Amt)"), TotalMask()),
               kFigureWidth);
  RightAligned(summary->AddExpr(QStringLiteral("qrTotalItem"), kItemEnd - kFigureWidth, 3,
                                QStringLiteral("SUM(TheTable.Item)")),
               kFigureWidth);
}

// Sets the name before testing the figures, so the label does not keep the name of an earlier row.
// With no data set the lookup runs with a null code.
bool TQrEcrRptTec1350PLU::NameLine() {
  const TReportDataSet* row = Report().DataSet();
  const QVariant code = row ? row->FieldValue(QStringLiteral("Code")) : QVariant();
  m_lblName->SetCaption(LookupName({code}, QStringLiteral("Name")));
  return LinePrints({QStringLiteral("Amt"), QStringLiteral("Item")});
}

void TQrEcrRptTec1350PLU::DetailBand1BeforePrint(TReportBand&, bool& printBand) {
  printBand = NameLine();
}
