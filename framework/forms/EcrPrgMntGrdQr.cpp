/*
 * Builds program listings as reports and keeps name-keyed registries of the factories that make
 * listings and detail forms. A listing gathers headings and data texts in two bands, and binding
 * it then fits those columns, opens a second table on the same database and name, and hands that
 * to the report through a cursor data set. Preparing and previewing both bind first, so each run
 * starts on a newly opened cursor. The report, the data set and the second table refer to one
 * another in that order, and are let go in the same order.
 */
#include "framework/forms/EcrPrgMntGrdQr.h"

#include <QHash>
#include <algorithm>

#include "framework/forms/EcrPrgFrmUnit.h"
#include "platform/db/Table.h"
#include "platform/report/CursorDataSet.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ReportControls.h"
#include "platform/report/ReportDataSet.h"
#include "platform/report/ReportFonts.h"
#include "platform/report/ReportPresenter.h"

namespace {

// The map is built on the first call, so a registration that runs during static initialization of
// another source file still finds it constructed.
QHash<QString, TListingFactory>& Listings() {
  static QHash<QString, TListingFactory> factories;
  return factories;
}

QHash<QString, TDetailFormFactory>& DetailForms() {
  static QHash<QString, TDetailFormFactory> factories;
  return factories;
}

}  // namespace

// A second registration under the same name replaces the first.
void RegisterListingClass(const QString& name, TListingFactory factory) {
  Listings().insert(name, std::move(factory));
}

void RegisterDetailFormClass(const QString& name, TDetailFormFactory factory) {
  DetailForms().insert(name, std::move(factory));
}

// A null class, a name that isn't registered and an empty factory all give null; calling an empty
// std::function would throw instead.
std::unique_ptr<TFrmEcrPrgMntGrdQr> CreateListing(const TEcrFormClass* cls) {
  if (!cls) return nullptr;
  const auto it = Listings().constFind(cls->name);
  return it == Listings().constEnd() || !*it ? nullptr : (*it)();
}

std::unique_ptr<TFrmEcrPrgMnt> CreateDetailForm(const TEcrFormClass* cls) {
  if (!cls) return nullptr;
  const auto it = DetailForms().constFind(cls->name);
  return it == DetailForms().constEnd() || !*it ? nullptr : (*it)();
}

TFrmEcrPrgMntGrdQr::TFrmEcrPrgMntGrdQr() : m_report(QStringLiteral("QuickRep")) {
  TReportPageSetup& page = m_report.Page();
  page.SetPaper(QPageSize::Letter);
  page.SetOrientation(TPageOrientation::Portrait);
  m_report.SetFirstPageHeader(true);
  m_report.SetLastPageFooter(true);
  m_report.SetPrintIfEmpty(false);
  m_pageHeader = m_report.AddBand(TBandType::PageHeader, QStringLiteral("PageHeaderBand1"), 44);
  TReportLabel* title = m_pageHeader->AddLabel(QStringLiteral("qrTitle"), 0, 4, QString());
  title->Font().bold = true;
  title->Font().size = 14;
  m_pageHeader->AddSysData(QStringLiteral("qrPrinted"), 0, 26, TSysDataKind::DateTime, QStringLiteral("Printed: "));
  m_columnHeader = m_report.AddBand(TBandType::ColumnHeader, QStringLiteral("ColumnHeaderBand1"), 20);
  m_columnHeader->Frame().bottom = true;
  m_detail = m_report.AddBand(TBandType::Detail, QStringLiteral("DetailBand1"), 18);
  m_pageFooter = m_report.AddBand(TBandType::PageFooter, QStringLiteral("PageFooterBand1"), 20);
  m_pageFooter->AddSysData(QStringLiteral("qrPage"), 600, 2, TSysDataKind::PageNumber, QStringLiteral("Page: "));
}

// The report is declared before the data set and the table and so would outlive them as members.
// It is detached first, then the data set that refers to the table goes, and the table is closed
// last.
TFrmEcrPrgMntGrdQr::~TFrmEcrPrgMntGrdQr() {
  m_report.SetDataSet(static_cast<TReportDataSet*>(nullptr));
  m_data.reset();
  if (m_ownTable) m_ownTable->Close();
}

void TFrmEcrPrgMntGrdQr::SetTitle(const QString& title) {
  m_report.SetTitle(title);
  m_report.Control<TReportLabel>(QStringLiteral("qrTitle"))->SetCaption(title);
}

// Spaces are taken out of a copy of the field name to form the control names: "PLU Code" gives
// "qrPLUCode" for the value and "hqrPLUCode" for its heading. The width is only stored here;
// FitColumns applies it when the listing is bound.
void TFrmEcrPrgMntGrdQr::AddColumn(const QString& heading, const QString& fieldName, double left, double width) {
  const QString name = QStringLiteral("qr") + QString(fieldName).remove(u' ');
  TReportLabel* label = m_columnHeader->AddLabel(QStringLiteral("h") + name, left, 2, heading);
  label->Font().bold = true;
  TReportDataText* text = m_detail->AddDataText(name, left, 2, fieldName);
  m_columns.push_back({label, text, width});
}

void TFrmEcrPrgMntGrdQr::FitColumns() {
  constexpr double kGap = 4;
  const double printable = m_report.Page().ContentRect().width();
  for (const TColumn& c : m_columns) {
    double right = printable;
    if (c.width > 0) {
      right = std::min(right, c.value->Left() + c.width);
    } else {
      // Every column is compared, so the order in which they were added doesn't matter. With
      // columns at 0 and 100 and no width given, the first ends at 96.
      for (const TColumn& other : m_columns)
        if (other.value->Left() > c.value->Left()) right = std::min(right, other.value->Left() - kGap);
    }
    for (TReportTextControl* control : {c.heading, c.value}) {
      // A column that starts beyond its right edge gets width zero rather than a negative one.
      control->SetWidth(std::max(0.0, right - control->Left()));
      control->SetAutoSize(false);
    }
  }
}

QString TFrmEcrPrgMntGrdQr::ListingWidestValue(TTable& table, const QString& fieldName) {
  const TField* field = table.FindField(fieldName);
  // An unknown field gives an empty text, which leaves its column as wide as the heading needs.
  if (!field) return {};
  // The moment whose text is widest: two-digit month, day and hour.
  const QDateTime wide(QDate(2026, 12, 28), QTime(12, 59, 59));
  switch (field->DataType()) {
    case TFieldType::Logical:
      return QStringLiteral("False");
    case TFieldType::Money:
      return QStringLiteral("$99,999.99");
    case TFieldType::Short:
    case TFieldType::Long:
    case TFieldType::AutoInc:
      return QStringLiteral("999999");
    case TFieldType::Alpha:
      return QString(std::max(field->Size(), 1), u'W');
    case TFieldType::Date:
      return FieldDisplayText(wide.date(), TFieldKind::Date);
    case TFieldType::Time:
      return FieldDisplayText(wide.time(), TFieldKind::Time);
    case TFieldType::Timestamp:
      return FieldDisplayText(wide, TFieldKind::DateTime);
    default:
      return fieldName == QLatin1StringView("PLU Code") ? QStringLiteral("99999999999999")
                                                         : QStringLiteral("99999.99");
  }
}

void TFrmEcrPrgMntGrdQr::FitColumnsToWidest(const QStringList& widest, double fontSize) {
  constexpr double kGap = 6;
  const double printable = m_report.Page().ContentRect().width();
  const TTextMeasurer measurer;
  // The empty case is handled apart because size() is unsigned and subtracting 1 from zero would
  // wrap round.
  const double gaps = kGap * double(m_columns.size() > 0 ? m_columns.size() - 1 : 0);
  // Measuring also sets the font size on the controls, so the last call decides the size that is
  // printed. A column without an entry in widest is measured by its heading alone.
  auto measure = [&](double size) {
    std::vector<double> need;
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
      TColumn& c = m_columns[i];
      c.heading->Font().size = size;
      c.value->Font().size = size;
      const auto* label = dynamic_cast<const TReportLabel*>(c.heading);
      need.push_back(std::max(measurer.TextWidth(c.heading->Font(), label ? label->Caption() : QString()),
                              measurer.TextWidth(c.value->Font(), widest.value(qsizetype(i)))) +
                     1);
    }
    return need;
  };
  std::vector<double> need = measure(fontSize);
  double total = gaps;
  for (double n : need) total += n;
  // Too wide at this size: a smaller type for every column, measured again.
  if (total > printable && total > gaps) {
    // Only the text shrinks, not the gaps. With 700 printable, gaps of 24 and a total of 869 at 10
    // points, this gives 10 * 676 / 845 - 0.25 = 7.75. The quarter point is slack, since text
    // widths don't scale exactly and each need includes a fixed 1. The size never goes below 4.
    const double size = std::max(4.0, fontSize * (printable - gaps) / (total - gaps) - 0.25);
    need = measure(size);
    total = gaps;
    for (double n : need) total += n;
  }
  // Room left over is shared equally: 60 units over five columns widen each by 12.
  const double spread = m_columns.empty() ? 0 : std::max(0.0, (printable - total) / double(m_columns.size()));
  double left = 0;
  for (std::size_t i = 0; i < m_columns.size(); ++i) {
    // At the smallest type the columns may still be too wide, so each is cut at the right margin,
    // and one that would start past it gets width zero.
    const double width = std::min(need[i] + spread, std::max(0.0, printable - left));
    for (TReportTextControl* control : {m_columns[i].heading, m_columns[i].value}) {
      control->SetLeft(left);
      control->SetWidth(width);
      control->SetAutoSize(false);
    }
    left += width + kGap;
  }
}

// Without a listed table only the columns are fitted. Otherwise the report lets go of the former
// data set before that is destroyed, and the data set goes before the table it was made on.
void TFrmEcrPrgMntGrdQr::Bind() {
  FitColumns();
  if (!m_table) return;
  // The listing walks a cursor of its own in the editor's order, so the
  // editor's position and the row it is editing stay as they are.
  m_report.SetDataSet(static_cast<TReportDataSet*>(nullptr));
  m_data.reset();
  if (m_ownTable) m_ownTable->Close();
  m_ownTable = std::make_unique<TTable>(*m_table->Database(), m_table->TableName());
  m_ownTable->Open();
  // The index is taken over only from an active table that has one set; otherwise the listing
  // keeps the order its own table opened in.
  if (m_table->Active() && !m_table->IndexName().isEmpty()) m_ownTable->SetIndexName(m_table->IndexName());
  // Runs after FitColumns, so a layout made here replaces the fitted one, and it gets the
  // listing's own open table, not the editor's.
  Arrange(*m_ownTable);
  m_data = std::make_unique<TCursorDataSet>(*m_ownTable);
  m_report.SetDataSet(m_data.get());
}

TReportDocument TFrmEcrPrgMntGrdQr::Prepare() {
  Bind();
  return m_report.Prepare();
}

void TFrmEcrPrgMntGrdQr::Preview(QWidget*) {
  Bind();
  // Through the presenter, so the program's preview window shows it and a
  // tool or a test can put it into a file.
  CurrentReportPresenter().Preview(m_report);
}
