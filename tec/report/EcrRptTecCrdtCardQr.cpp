/*
 * Lays out the credit card report: bold headings, one detail line per row and a summary band with
 * the two sums. The constructor makes all bands and hands DetailBand1BeforePrint to the detail
 * band, which then decides for each row whether it prints and fills in the card's name. The name
 * is looked up from the code at that moment and is therefore a plain label, not a data field.
 */
#include "tec/report/EcrRptTecCrdtCardQr.h"

#include "platform/report/Report.h"
#include "platform/report/ReportControls.h"
#include "tec/report/EcrRptTec.h"

namespace {

// Left edges of the right-aligned columns, each kValueWidth wide: amounts fill 420 to 520, counts
// 560 to 660.
constexpr double kAmountColumn = 420;
constexpr double kCountColumn = 560;
constexpr double kValueWidth = 100;

// A heading over the figures right-aligned in left .. left + width, or from
// left.
TReportLabel* AddHeading(TReportBand* band, const QString& name, double left, const QString& caption,
                         double width = 0) {
  TReportLabel* label = band->AddLabel(name, left, 2, caption);
  label->Font().bold = true;
  if (width > 0) TQrEcrRptTec::RightAligned(label, width);
  return label;
}


}  // namespace

TQrEcrRptTecCrdtCard::TQrEcrRptTecCrdtCard(tEcrRpt* owner)
    : TQrEcrRptTec(owner, QStringLiteral("Credit Card Co. Report"), QStringLiteral("Reg No:")) {
  // Bold only, unlike the other printouts' column headings.
  AddHeading(ColumnHeaderBand1(), QStringLiteral("lblCode"), 16, QStringLiteral("Code"));
  AddHeading(ColumnHeaderBand1(), QStringLiteral("lblGSAmount"), kAmountColumn, QStringLiteral("GS Amount"),
             kValueWidth);
  AddHeading(ColumnHeaderBand1(), QStringLiteral("lblGSCounter"), kCountColumn, QStringLiteral("GS Counter"),
             kValueWidth);
  TReportBand* detail = DetailBand1();
  detail->AddDataText(QStringLiteral("dbCode"), 16, 2, QStringLiteral("Code"));
  m_lblName = detail->AddLabel(QStringLiteral("lblName"), 100, 2, QString());
  // Amounts end at 420 + 100 = 520, so the longest one begins kLongestAmount before that, and the
  // name may run up to there.
  GiveRoom(m_lblName, kAmountColumn + kValueWidth - kLongestAmount);
  RightAligned(detail->AddDataText(QStringLiteral("dbGSAmt"), kAmountColumn, 2, QStringLiteral("GS Amt")), kValueWidth);
  RightAligned(detail->AddDataText(QStringLiteral("dbGSCtr"), kCountColumn, 2, QStringLiteral("GS Ctr")), kValueWidth);
  detail->SetBeforePrint([this](TReportBand& band, bool& printBand) { DetailBand1BeforePrint(band, printBand); });

  TReportBand* summary = Report().AddBand(TBandType::Summary, QStringLiteral("SummaryBand1"), 20);
  summary->Frame().top = true;
  summary->AddLabel(QStringLiteral("lblTotal"), 16, 2, QStringLiteral("Total"))->Font().bold = true;
  // Uses the same left edge and width as the detail figures, which puts the sums right under them.
  RightAligned(summary->AddExpr(QStringLiteral("qrTotalAmount"), kAmountColumn, 2,
                                QStringLiteral("SUM(TheTable.GS Amt)"), TotalMask()),
               kValueWidth);
  RightAligned(summary->AddExpr(QStringLiteral("qrTotalCount"), kCountColumn, 2, QStringLiteral("SUM(TheTable.GS Ctr)")),
               kValueWidth);
}

void TQrEcrRptTecCrdtCard::DetailBand1BeforePrint(TReportBand&, bool& printBand) {
  // Only the count is tested: a card company's line with an amount but no
  // count hides under Zero Skip. A row without a card (the reset row) never
  // prints.
  const std::optional<double> code = RowNumber(QStringLiteral("Code"));
  // The tests run left to right: the code is read only when the row has one, and LinePrints is
  // asked only for a code other than zero.
  printBand = code && *code != 0 && LinePrints({QStringLiteral("GS Ctr")});
  // The label is shared by all rows, so each printed row has to set its own name or it would show
  // the one before.
  if (printBand) m_lblName->SetCaption(LookupName({static_cast<qint64>(*code)}, QStringLiteral("Name")));
}

void RegisterTecCrdtCardPrintout() {
  RegisterTecRptPrintoutOf<TQrEcrRptTecCrdtCard>(QStringLiteral("TQrEcrRptTecCrdtCard"));
}
