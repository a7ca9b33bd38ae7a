/*
 * Lays out one detail band for the rows of the department report and rearranges it before each
 * row. The row's Data Type picks what shows: the four amount and count pairs lie on the same spot
 * and one is enabled at a time, while code and name come and go. What a printed line sets stays in
 * the controls until another printed line changes it, so the result depends on row order, and the
 * report's own before-print handler puts the starting state back for each run.
 */
#include "tec/report/EcrRptTecDeptQr.h"

#include "platform/db/Table.h"
#include "platform/report/Report.h"
#include "platform/report/ReportControls.h"
#include "platform/report/ReportDataSet.h"
#include "tec/report/EcrRptTec.h"

namespace {

// Headings and values are both placed from these, so a column moves as a whole.
constexpr double kAmountColumn = 420;
constexpr double kCountColumn = 560;
constexpr double kValueWidth = 100;
// Where the line's kind ("GS", "Negative Totals") stands, after the name.
constexpr double kKindColumn = 240;

// The kinds of rows that print.
enum : int { kGrossSales = 0, kReturn = 3, kDeptTotal = 7, kNegDeptTotal = 8 };

// Gives the row's kind, or -1 when there is no data set or the field is null or not a number; -1
// falls to the default branch of the band handler, which prints nothing.
int DataType(TReport& report) {
  const TReportDataSet* row = report.DataSet();
  if (!row) return -1;
  const QVariant value = row->FieldValue(QStringLiteral("Data Type"));
  bool ok = false;
  // For a null ok stays false, which keeps this 0 from passing for kGrossSales.
  const double number = IsNullValue(value) ? 0 : FieldNumber(value, &ok);
  return ok ? static_cast<int>(number) : -1;
}

TReportDataText* AddValue(TReportBand* band, const QString& name, double left, const QString& field) {
  TReportDataText* text = TQrEcrRptTec::RightAligned(band->AddDataText(name, left, 2, field), kValueWidth);
  // Off until ShowPair picks the pair; otherwise the four would print over one another.
  text->SetEnabled(false);
  return text;
}

}  // namespace

TQrEcrRptTecDept::TQrEcrRptTecDept(tEcrRpt* owner)
    : TQrEcrRptTec(owner, QStringLiteral("Department Report"), QStringLiteral("Reg. No:")) {
  AddColumnHeading(QStringLiteral("lblAmount"), kAmountColumn, QStringLiteral("Amount"), kValueWidth);
  AddColumnHeading(QStringLiteral("lblNumberOfItems"), kCountColumn, QStringLiteral("Number of Items"), kValueWidth);
  TReportBand* detail = DetailBand1();
  m_lblCode = detail->AddDataText(QStringLiteral("lblCode"), 16, 2, QStringLiteral("Code"));
  m_lblCode->Font().bold = true;
  m_lblName = detail->AddLabel(QStringLiteral("lblName"), 60, 2, QStringLiteral("Name"));
  m_lblDataType = detail->AddLabel(QStringLiteral("lblDataType"), kKindColumn, 2, QString());
  GiveRoom(m_lblName, kKindColumn);
  m_lblDataType->Font().bold = true;
  // The four pairs stand on one another; the line's kind shows its own.
  const struct {
    TPairIndex index;
    const char* amountName;
    const char* amountField;
    const char* countName;
    const char* countField;
  } pairs[] = {
      {kGS, "lblGSAmount", "GS Amount", "lblGSCount", "GS Count"},
      {kDP, "lblDPAmount", "DP Amount", "lblDPCount", "DP Count"},
      {kNegDP, "lblNegDPAmount", "Neg DP Amount", "lblNegDPCount", "Neg DP Count"},
      {kRTN, "lblRTNAmount", "RTN Amount", "lblRTNCount", "RTN Count"},
  };
  // Stored by index, not by place in the list, so the list may be reordered; a fifth pair needs a
  // larger m_pairs.
  for (const auto& p : pairs) {
    m_pairs[p.index].amount = AddValue(detail, QLatin1StringView(p.amountName), kAmountColumn,
                                       QLatin1StringView(p.amountField));
    m_pairs[p.index].count =
        AddValue(detail, QLatin1StringView(p.countName), kCountColumn, QLatin1StringView(p.countField));
  }
  detail->SetBeforePrint([this](TReportBand& band, bool& printBand) { DetailBand1BeforePrint(band, printBand); });
  Report().SetBeforePrint([this](TReport&, bool& printReport) { QrEcrRptTecDeptBeforePrint(printReport); });
}

void TQrEcrRptTecDept::QrEcrRptTecDeptBeforePrint(bool&) {
  // The lines hand their state on from row to row; a second run (the print
  // of a preview) starts from the layout again.
  m_lblCode->SetEnabled(true);
  // More than looks depends on this: a negative total line tests whether the name is enabled to
  // decide if it looks one up.
  m_lblName->SetEnabled(true);
  m_lblName->SetCaption(QStringLiteral("Name"));
  DetailBand1()->Frame().top = false;
}

void TQrEcrRptTecDept::ShowPair(TPairIndex shown) {
  for (int i = 0; i < static_cast<int>(m_pairs.size()); ++i) {
    m_pairs[i].amount->SetEnabled(i == shown);
    m_pairs[i].count->SetEnabled(i == shown);
  }
}

QString TQrEcrRptTecDept::DeptName(const QVariant& code) {
  TTable* names = tblDesc().get();
  if (!names || !names->Active() || IsNullValue(code)) return QStringLiteral("Undefined");
  const QString keyField = names->FindField(QStringLiteral("Dept Code")) ? QStringLiteral("Dept Code")
                                                                         : QStringLiteral("Code");
  bool ok = false;
  const double number = FieldNumber(code, &ok);
  // A code that comes as 12.0 is looked up as "12"; one that is no number is looked up as its own
  // text.
  const QString text = ok ? QString::number(static_cast<qint64>(number)) : code.toString();
  TLocateOptions options;
  options.caseInsensitive = true;
  QString name;
  if (names->FindField(keyField) && names->Locate(keyField, text, options))
    name = names->FieldByName(QStringLiteral("Name")).AsString();
  return name.isEmpty() ? QStringLiteral("Undefined") : name;
}

// Department 5 with sales, returns and totals prints a GS line with code and name, then RTN,
// Totals and Negative Totals lines without them. If its RTN and Totals lines are suppressed, the
// name is still on and appears beside Negative Totals.
void TQrEcrRptTecDept::DetailBand1BeforePrint(TReportBand& band, bool& printBand) {
  printBand = false;
  const int kind = DataType(Report());
  switch (kind) {
    case kGrossSales:
      printBand = LinePrints({QStringLiteral("GS Amount"), QStringLiteral("GS Count")});
      break;
    case kReturn:
      printBand = LinePrints({QStringLiteral("RTN Amount"), QStringLiteral("RTN Count")});
      break;
    case kDeptTotal:
      printBand = LinePrints({QStringLiteral("DP Amount"), QStringLiteral("DP Count")});
      break;
    case kNegDeptTotal:
      printBand = LinePrints({QStringLiteral("Neg DP Amount"), QStringLiteral("Neg DP Count")});
      break;
    default:
      return;
  }
  // A line that does not print leaves everything as the line before left it.
  if (!printBand) return;
  // The data set is not null here: DataType would have given -1 and the switch above would have
  // returned.
  const QVariant code = Report().DataSet()->FieldValue(QStringLiteral("Code"));
  switch (kind) {
    case kGrossSales:
      m_lblName->SetCaption(DeptName(code));
      m_lblCode->SetEnabled(true);
      m_lblName->SetEnabled(true);
      m_lblDataType->SetCaption(QStringLiteral("GS"));
      // The top frame is not touched here: it stays as the last printed line left it, on after
      // Totals and off after Negative Totals.
      ShowPair(kGS);
      break;
    case kReturn:
      m_lblCode->SetEnabled(false);
      m_lblName->SetEnabled(false);
      m_lblDataType->SetCaption(QStringLiteral("RTN"));
      ShowPair(kRTN);
      band.Frame().top = true;
      break;
    case kDeptTotal:
      m_lblCode->SetEnabled(false);
      m_lblName->SetEnabled(false);
      m_lblDataType->SetCaption(QStringLiteral("Totals"));
      ShowPair(kDP);
      band.Frame().top = true;
      break;
    case kNegDeptTotal:
      m_lblCode->SetEnabled(false);
      // The name shows when no return or total line of the department
      // printed since its gross sales; it is then the name of this
      // department, not of the last one whose gross sales printed.
      if (m_lblName->Enabled()) m_lblName->SetCaption(DeptName(code));
      m_lblDataType->SetCaption(QStringLiteral("Negative Totals"));
      ShowPair(kNegDP);
      band.Frame().top = false;
      break;
  }
}

void RegisterTecDeptPrintouts() {
  // The string has to be the one that GetQrClass of the department report asks for.
  RegisterTecRptPrintoutOf<TQrEcrRptTecDept>(QStringLiteral("TQrEcrRptTecDept"));
}
