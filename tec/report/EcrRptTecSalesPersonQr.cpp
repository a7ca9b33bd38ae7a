/*
 * Prints a salesperson as a heading line and four child bands, with each band choosing its rows by
 * "Data Type". A row of kind 0 serves both the heading and the GS line, and kinds 1 to 3 serve one
 * line each. The lines stand under the right name only when a salesperson's rows arrive together,
 * with the kind 0 row first.
 */
#include "tec/report/EcrRptTecSalesPersonQr.h"

#include <iterator>

#include "platform/report/Report.h"
#include "platform/report/ReportControls.h"
#include "tec/report/EcrRptTec.h"

namespace {

struct TSalesLine {
  int kind;
  const char* caption;
  const char* amount;
  const char* item;
};

// The kind has to equal the "Data Type" that the report's ProcessRecord stores, and the order of
// the entries is the order of the lines on paper.
const TSalesLine kSalesLines[] = {
    {0, "GS", "GS Amt", "GS Item"},
    {1, "NS", "NS Amt", "NS Item"},
    {2, "NS with Tax", "NS tax Amt", "NS tax Item"},
    {3, "RTN", "RTN Amt", "RTN Item"},
};

constexpr double kAmountColumn = 300;
constexpr double kItemColumn = 500;
constexpr double kLineHeight = 18;

}  // namespace

TQrEcrRptTecSalesperson::TQrEcrRptTecSalesperson(tEcrRpt* owner)
    : TQrEcrRptTec(owner, QStringLiteral("Salesperson Report"), QStringLiteral("Reg No.:")) {
  AddColumnHeading(QStringLiteral("lblAmount"), kAmountColumn, QStringLiteral("Amount"));
  AddColumnHeading(QStringLiteral("lblItem"), kItemColumn, QStringLiteral("Item"));
  TReportBand* detail = DetailBand1();
  TReportDataText* code = detail->AddDataText(QStringLiteral("dbCode"), 16, 2, QStringLiteral("Code"));
  code->Font().bold = true;
  code->Font().underline = true;
  m_lblName = detail->AddLabel(QStringLiteral("lblName"), 80, 2, QString());
  GiveRoom(m_lblName, Report().Page().ContentRect().width());
  m_lblName->Font().bold = true;
  m_lblName->Font().underline = true;
  detail->SetBeforePrint([this](TReportBand& band, bool& printBand) { DetailBand1BeforePrint(band, printBand); });

  TReportBand* band = detail;
  for (int i = 0; i < static_cast<int>(std::size(kSalesLines)); ++i) {
    const TSalesLine& line = kSalesLines[i];
    // Each band hangs from the one made before it, which chains the four lines in array order
    // below the detail band.
    band = Report().AddChildBand(band, QStringLiteral("ChildBand%1").arg(i + 1), kLineHeight);
    const QStringList fields{QString::fromLatin1(line.amount), QString::fromLatin1(line.item)};
    AddLine(band, QString::fromLatin1(line.caption), fields, {kAmountColumn, kItemColumn});
    // The kind and fields are copied into the handler because the loop's own variables are gone by
    // the time it runs.
    band->SetBeforePrint([this, kind = line.kind, fields](TReportBand&, bool& printBand) {
      // An empty RowNumber equals no kind, so a row with a null "Data Type" prints none of the
      // lines. A row of kind 2 with both NS tax figures 0 passes the first test and is then hidden
      // under Zero Skip.
      printBand = RowNumber(QStringLiteral("Data Type")) == kind && LinePrints(fields);
    });
  }
}

void TQrEcrRptTecSalesperson::DetailBand1BeforePrint(TReportBand&, bool& printBand) {
  // The line of code and name prints even when Zero Skip hides all four
  // lines under it. A row without a kind is no salesperson's.
  printBand = RowNumber(QStringLiteral("Data Type")) == 0;
  // The caption keeps its old text here, which does not show because the band stays out, and the
  // lookup is saved.
  if (!printBand) return;
  // The program's rows are numbered in the order they came from the
  // register; the salesperson's own code is a column of its own.
  const std::optional<double> code = RowNumber(QStringLiteral("Code"));
  // A null code goes straight to "Undefined" without a search of the name table.
  m_lblName->SetCaption(code ? LocateName(QStringLiteral("Code"), static_cast<qint64>(*code), QStringLiteral("Name"))
                             : QStringLiteral("Undefined"));
}

void RegisterTecSalesPersonPrintout() {
  RegisterTecRptPrintoutOf<TQrEcrRptTecSalesperson>(QStringLiteral("TQrEcrRptTecSalesperson"));
}
