/*
 * Lays out and fills the printed SL9000 reports. Each report describes its columns as a list of
 * TColumn, and the shared constructor turns that list into headings, detail controls and totals.
 * While printing, the report's DetailBand1BeforePrint runs for each detail line: it writes the
 * looked-up name or the time span into the one label the constructor kept, and decides whether the
 * line prints. RegisterTecSL9000Printouts ties each class to the name by which its report asks for
 * it.
 */
#include "models/sl9000/EcrRptTecSL9000Qr.h"

#include "framework/PolledDataServices.h"
#include "platform/report/Report.h"
#include "platform/report/ReportControls.h"
#include "platform/report/ReportDataSet.h"
#include "tec/report/EcrRptTec.h"

// Pointers to string literals are set before any code runs, so the column lists can use these
// masks however early they are built.
const char* const TQrEcrRptTecSL9000::kWeightMask = "###,###,###,##0.000";
const char* const TQrEcrRptTecSL9000::kCountMask = "###,###,###,##0";
const char* const TQrEcrRptTecSL9000::kAmountMask = "$###,###,###,##0.00";

namespace {

using TColumn = TQrEcrRptTecSL9000::TColumn;

// These are table field names, not headings: "Package" is printed under "Count" and "Amount" under
// "Dollars".
const QStringList kScaleFigures{QStringLiteral("Weight"), QStringLiteral("Package"), QStringLiteral("Amount")};

// Weight (where weightEnd is not 0), count and dollars, each ending at its
// end and the dollars at the right margin.
std::vector<TColumn> WithFigures(std::vector<TColumn> columns, double weightEnd, double countEnd) {
  constexpr double kWidth = 100;
  if (weightEnd > 0)
    columns.push_back({"Weight", "Weight", weightEnd - kWidth, kWidth, TColumn::Figure,
                       TQrEcrRptTecSL9000::kWeightMask, true});
  columns.push_back({"Count", "Package", countEnd - kWidth, kWidth, TColumn::Figure, TQrEcrRptTecSL9000::kCountMask,
                     true});
  // Room for the longest total the scale's amounts make.
  columns.push_back({"Dollars", "Amount", 580, 150, TColumn::Figure, TQrEcrRptTecSL9000::kAmountMask, true});
  return columns;
}

const std::vector<TColumn>& HourlyColumns() {
  // Built on first use and then shared by later printouts. The columns have to run from left to
  // right, since the constructor limits a label by the left edge of the column after it.
  static const std::vector<TColumn> columns = WithFigures(
      {{"Period", "Period", 16, 50}, {"Time", nullptr, 90, 0, TColumn::Label}}, 380, 530);
  return columns;
}

const std::vector<TColumn>& PluColumns() {
  static const std::vector<TColumn> columns = WithFigures({{"PLU Number", "PLU_Number", 16, 80},
                                                           {"Name", nullptr, 110, 0, TColumn::Label},
                                                           {"Dept Number", "Dept_Number", 270, 80}},
                                                          460, 560);
  return columns;
}

const std::vector<TColumn>& VendorColumns() {
  // The 0 leaves out the weight column, as the vendor table has no such field.
  static const std::vector<TColumn> columns = WithFigures({{"Vendor Number", "Vendor_Number", 16, 100},
                                                           {"Name", nullptr, 150, 0, TColumn::Label},
                                                           {"Customer", "Customer", 340, 100, TColumn::Figure,
                                                            TQrEcrRptTecSL9000::kCountMask}},
                                                          0, 560);
  return columns;
}

// Drops the blanks, so "PLU Number" with the stem "lbl" gives "lblPLUNumber". Headings within one
// report have to differ even without blanks, or two controls would share a name.
QString ControlName(const char* stem, const char* heading) {
  return QLatin1StringView(stem) + QString::fromLatin1(heading).remove(u' ');
}

}  // namespace

// Builds the bands from the column list. Only Figure columns use their width, and a Label column
// has no field, so its text has to be set for each line in DetailBand1BeforePrint.
TQrEcrRptTecSL9000::TQrEcrRptTecSL9000(tEcrRpt* owner, const QString& heading, const std::vector<TColumn>& columns)
    : TQrEcrRptTec(owner, heading, QStringLiteral("Reg No: ")) {
  TReportBand* detail = DetailBand1();
  TReportBand* summary = Report().AddBand(TBandType::Summary, QStringLiteral("SummaryBand1"), 20);
  summary->Frame().top = true;
  summary->AddLabel(QStringLiteral("lblTotals"), 16, 2, QStringLiteral("Totals"))->Font().bold = true;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const TColumn& c = columns[i];
    const QString mask = c.mask ? QString::fromLatin1(c.mask) : QString();
    if (c.kind == TColumn::Figure) {
      AddColumnHeading(ControlName("lbl", c.heading), c.left, QLatin1StringView(c.heading), c.width);
      RightAligned(detail->AddDataText(ControlName("db", c.heading), c.left, 2, QLatin1StringView(c.field)), c.width)
          ->SetMask(mask);
    } else {
      AddColumnHeading(ControlName("lbl", c.heading), c.left, QLatin1StringView(c.heading));
      if (c.kind == TColumn::Text) {
        detail->AddDataText(ControlName("db", c.heading), c.left, 2, QLatin1StringView(c.field))->SetMask(mask);
      } else {
        // A single pointer is kept, so with two Label columns only the last could be filled in
        // later.
        m_lblLine = detail->AddLabel(ControlName("qrl", c.heading), c.left, 2, QString());
        // A long name prints smaller, or cut, short of the next column.
        if (i + 1 < columns.size()) GiveRoom(m_lblLine, columns[i + 1].left);
      }
    }
    if (c.summed)
      RightAligned(summary->AddExpr(ControlName("qrTotal", c.heading), c.left, 2,
                                    QStringLiteral("SUM(TheTable.%1)").arg(QLatin1StringView(c.field)), mask),
                   c.width)
          ->SetEveryRow(true);
  }
  // The handler is called while printing, after construction has finished, so it reaches the
  // derived report's method. It holds this, so the printout has to live as long as the band can
  // call it.
  detail->SetBeforePrint([this](TReportBand& band, bool& print) { DetailBand1BeforePrint(band, print); });
}

// ---- hourly ----

TQrEcrRptTecSL9000Hourly::TQrEcrRptTecSL9000Hourly(tEcrRpt* owner)
    : TQrEcrRptTecSL9000(owner, QStringLiteral("Hourly Report"), HourlyColumns()) {}

// Turns an hour of the day into a 12-hour span: 0 gives "12:00 am - 12:59 am", 12 gives "12:00 pm
// - 12:59 pm" and 13 gives "01:00 pm - 01:59 pm". Numbers outside 0 to 23 give an empty text.
QString TQrEcrRptTecSL9000Hourly::PeriodText(int period) {
  if (period < 0 || period > 23) return {};
  const int hour = period % 12 == 0 ? 12 : period % 12;
  const QString half = period < 12 ? QStringLiteral("am") : QStringLiteral("pm");
  const QString h = QStringLiteral("%1").arg(hour, 2, 10, QLatin1Char('0'));
  return QStringLiteral("%1:00 %2 - %1:59 %2").arg(h, half);
}

void TQrEcrRptTecSL9000Hourly::DetailBand1BeforePrint(TReportBand&, bool& printBand) {
  // A row without a period number gets an empty caption, which also clears the text left by the
  // line before.
  const std::optional<double> period = RowNumber(QStringLiteral("Period"));
  lblLine()->SetCaption(period ? PeriodText(static_cast<int>(*period)) : QString());
  printBand = LinePrints(kScaleFigures);
}

// ---- mark-down, PLU and re-wrap ----

TQrEcrRptTecSL9000PLU::TQrEcrRptTecSL9000PLU(tEcrRpt* owner, const QString& heading)
    : TQrEcrRptTecSL9000(owner, heading, PluColumns()) {}

void TQrEcrRptTecSL9000PLU::DetailBand1BeforePrint(TReportBand&, bool& printBand) {
  const std::optional<double> plu = RowNumber(QStringLiteral("PLU_Number"));
  // The caption is set on each line, even one that may not print, so no name carries over from an
  // earlier row.
  lblLine()->SetCaption(plu ? LookupName({static_cast<qlonglong>(*plu)}, QStringLiteral("Name1"))
                            : QStringLiteral("Undefined"));
  printBand = LinePrints(kScaleFigures);
}

// ---- vendor ----

TQrEcrRptTecSL9000Vendor::TQrEcrRptTecSL9000Vendor(tEcrRpt* owner)
    : TQrEcrRptTecSL9000(owner, QStringLiteral("Vendor Report"), VendorColumns()) {}

void TQrEcrRptTecSL9000Vendor::DetailBand1BeforePrint(TReportBand&, bool& printBand) {
  const std::optional<double> vendor = RowNumber(QStringLiteral("Vendor_Number"));
  lblLine()->SetCaption(vendor ? LookupName({static_cast<int>(*vendor)}, QStringLiteral("Vendor_Name"))
                               : QStringLiteral("Undefined"));
  // With ZeroSkip on, packages and amount decide, and a customer count alone is not considered.
  // With it off, each line prints except that of vendor 99; a row without a vendor number prints
  // too, as "Undefined".
  if (ZeroSkip)
    printBand = LinePrints({QStringLiteral("Package"), QStringLiteral("Amount")});
  else
    printBand = !vendor || *vendor != 99;
}

void RegisterTecSL9000Printouts() {
  // Each name has to match the printout entry in a report's Desc() letter for letter, since the
  // report finds its printout by that text. The mark-down report is spelled "MarkDown" here,
  // unlike its report class.
  RegisterTecRptPrintoutOf<TQrEcrRptTecSL9000Hourly>(QStringLiteral("TQrEcrRptTecSL9000Hourly"));
  RegisterTecRptPrintoutOf<TQrEcrRptTecSL9000MarkDown>(QStringLiteral("TQrEcrRptTecSL9000MarkDown"));
  RegisterTecRptPrintoutOf<TQrEcrRptTecSL9000PLU>(QStringLiteral("TQrEcrRptTecSL9000PLU"));
  RegisterTecRptPrintoutOf<TQrEcrRptTecSL9000Rewrap>(QStringLiteral("TQrEcrRptTecSL9000Rewrap"));
  RegisterTecRptPrintoutOf<TQrEcrRptTecSL9000Vendor>(QStringLiteral("TQrEcrRptTecSL9000Vendor"));
}
