/*
 * Lays out the printed forms of the group and PLU-group reports. Each constructor places the
 * headings, the detail fields and a summary band with totals, and hooks a handler that runs before
 * a detail line prints. The handler reads the row's "Data Type", as set when the report was read,
 * to decide whether the line appears. RegisterTecGroupPrintouts makes both classes known by name.
 */
#include "tec/report/EcrRptTecGroupQr.h"

#include "platform/report/Report.h"
#include "platform/report/ReportControls.h"
#include "platform/report/ReportDataSet.h"
#include "tec/report/EcrRptTec.h"

namespace {

// Values are right-aligned in a width of 100, so amounts end at 520 and counts at 660.
constexpr double kAmountColumn = 420;
constexpr double kCountColumn = 560;
constexpr double kValueWidth = 100;

// The row's "Data Type", or -1 when it holds none.
int DataType(TReport& report) {
  const TReportDataSet* row = report.DataSet();
  if (!row) return -1;
  const QVariant value = row->FieldValue(QStringLiteral("Data Type"));
  bool ok = false;
  // For a null value FieldNumber is not called and ok stays false, so an empty field gives -1 and
  // is not mistaken for type 0.
  const double number = IsNullValue(value) ? 0 : FieldNumber(value, &ok);
  return ok ? static_cast<int>(number) : -1;
}

// A value field right-aligned in its column.
void AddValue(TReportBand* band, const QString& name, double left, const QString& field) {
  TQrEcrRptTec::RightAligned(band->AddDataText(name, left, 2, field), kValueWidth);
}

// Without a mask the expression gets an empty one; the amounts pass TotalMask() and the counts
// pass none.
void AddTotal(TReportBand* band, const QString& name, double left, const QString& expression,
              const QString& mask = QString()) {
  TQrEcrRptTec::RightAligned(band->AddExpr(name, left, 2, expression, mask), kValueWidth);
}


}  // namespace

TQrEcrRptTecGroup::TQrEcrRptTecGroup(tEcrRpt* owner)
    : TQrEcrRptTec(owner, QStringLiteral("Group"), QStringLiteral("Reg No:")) {
  AddColumnHeading(QStringLiteral("lblAmount"), kAmountColumn, QStringLiteral("Amount"), kValueWidth);
  AddColumnHeading(QStringLiteral("lblCounter"), kCountColumn, QStringLiteral("Counter"), kValueWidth);
  TReportBand* detail = DetailBand1();
  // The label is kept in a member because the handler changes its caption from row to row.
  m_qrtCode = detail->AddLabel(QStringLiteral("qrtCode"), 16, 2, QStringLiteral("GP Code"));
  m_qrtCode->Font().bold = true;
  detail->AddDataText(QStringLiteral("dbGPCode"), 100, 2, QStringLiteral("GP Code"));
  // The amount's right edge is 420 + 100 = 520; taking off kLongestAmount gives the point where
  // the longest amount would begin, so a long description stops short of it.
  GiveRoom(detail->AddDataText(QStringLiteral("dbDescription"), 160, 2, QStringLiteral("Description")),
           kAmountColumn + kValueWidth - kLongestAmount);
  AddValue(detail, QStringLiteral("dbGPGSAmount"), kAmountColumn, QStringLiteral("GP GS Amount"));
  AddValue(detail, QStringLiteral("dbGPGSCount"), kCountColumn, QStringLiteral("GP GS Count"));
  // The handler holds this, so the band must not print once the printout object is gone.
  detail->SetBeforePrint([this](TReportBand& band, bool& printBand) { DetailBand1BeforePrint(band, printBand); });

  TReportBand* summary = Report().AddBand(TBandType::Summary, QStringLiteral("QRBand1"), 20);
  summary->AddLabel(QStringLiteral("lblTotal"), 16, 2, QStringLiteral("Total"))->Font().bold = true;
  // The rows that the handler hides carry no "GP GS" values, so leaving them out takes nothing
  // from this sum.
  AddTotal(summary, QStringLiteral("qrTotalAmount"), kAmountColumn, QStringLiteral("SUM(TheTable.GP GS Amount)"),
           TotalMask());
  AddTotal(summary, QStringLiteral("qrTotalCount"), kCountColumn, QStringLiteral("SUM(TheTable.GP GS Count)"));
}

void TQrEcrRptTecGroup::DetailBand1BeforePrint(TReportBand&, bool& printBand) {
  // Set afresh for each row, so that a hidden line does not hide the next one.
  printBand = true;
  switch (DataType(Report())) {
    case 0:
      m_qrtCode->SetCaption(QStringLiteral("GP Code"));
      break;
    case 1:
      m_qrtCode->SetCaption(QStringLiteral("MGP Code"));
      break;
    case 2:
    case 3:
      // The register's own lines.
      printBand = false;
      break;
    default:
      // Any other kind keeps the caption the line before left.
      break;
  }
  // The last test can only take a line away: a row of type 2 or 3 stays hidden whatever LinePrints
  // would say.
  if (printBand && !LinePrints({QStringLiteral("GP GS Amount"), QStringLiteral("GP GS Count")})) printBand = false;
}

TQrEcrRptTecPLUGrp::TQrEcrRptTecPLUGrp(tEcrRpt* owner)
    : TQrEcrRptTec(owner, QStringLiteral("PLU Group Report"), QStringLiteral("Reg No.")) {
  AddColumnHeading(QStringLiteral("lblGSAmount"), kAmountColumn, QStringLiteral("GS Sales Amount"), kValueWidth);
  AddColumnHeading(QStringLiteral("lblGSItem"), kCountColumn, QStringLiteral("GS Item"), kValueWidth);
  TReportBand* detail = DetailBand1();
  // The code ends at 16 + 60 = 76, clear of the name that starts at 100.
  RightAligned(detail->AddDataText(QStringLiteral("dbCode"), 16, 2, QStringLiteral("Code")), 60);
  GiveRoom(detail->AddDataText(QStringLiteral("dbName"), 100, 2, QStringLiteral("Name")),
           kAmountColumn + kValueWidth - kLongestAmount);
  AddValue(detail, QStringLiteral("lblAmt"), kAmountColumn, QStringLiteral("Amount"));
  AddValue(detail, QStringLiteral("lblItem"), kCountColumn, QStringLiteral("Item"));
  // A rule below every line, and one above the totals.
  detail->Frame().bottom = true;
  detail->SetBeforePrint([this](TReportBand& band, bool& printBand) { DetailBand1BeforePrint(band, printBand); });

  TReportBand* summary = Report().AddBand(TBandType::Summary, QStringLiteral("QRBand1"), 20);
  summary->Frame().top = true;
  summary->AddLabel(QStringLiteral("lblTotals"), 16, 2, QStringLiteral("TOTALS"))->Font().bold = true;
  AddTotal(summary, QStringLiteral("qrTotalAmount"), kAmountColumn, QStringLiteral("SUM(TheTable.Amount)"), TotalMask());
  AddTotal(summary, QStringLiteral("qrTotalItem"), kCountColumn, QStringLiteral("SUM(TheTable.Item)"));
}

// Only type 2, a single PLU group, can print. The register's total (0), its reset count (1) and
// rows without a type (-1) are refused before LinePrints is asked.
void TQrEcrRptTecPLUGrp::DetailBand1BeforePrint(TReportBand&, bool& printBand) {
  printBand = DataType(Report()) == 2 && LinePrints({QStringLiteral("Item"), QStringLiteral("Amount")});
}

// The names must be spelled exactly as the report classes pass them to TecRptPrintout in
// GetQrClass, because the two sides are tied together by these strings alone.
void RegisterTecGroupPrintouts() {
  RegisterTecRptPrintoutOf<TQrEcrRptTecGroup>(QStringLiteral("TQrEcrRptTecGroup"));
  RegisterTecRptPrintoutOf<TQrEcrRptTecPLUGrp>(QStringLiteral("TQrEcrRptTecPLUGrp"));
}
