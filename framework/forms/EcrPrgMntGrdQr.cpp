#include "framework/forms/EcrPrgMntGrdQr.h"

#include <QHash>
#include <algorithm>

#include "framework/forms/EcrPrgFrmUnit.h"
#include "platform/db/Table.h"
#include "platform/report/CursorDataSet.h"
#include "platform/report/ReportPresenter.h"

namespace {

QHash<QString, TListingFactory>& Listings() {
  static QHash<QString, TListingFactory> factories;
  return factories;
}

QHash<QString, TDetailFormFactory>& DetailForms() {
  static QHash<QString, TDetailFormFactory> factories;
  return factories;
}

}  // namespace

void RegisterListingClass(const QString& name, TListingFactory factory) {
  Listings().insert(name, std::move(factory));
}

void RegisterDetailFormClass(const QString& name, TDetailFormFactory factory) {
  DetailForms().insert(name, std::move(factory));
}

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

TFrmEcrPrgMntGrdQr::~TFrmEcrPrgMntGrdQr() {
  m_report.SetDataSet(static_cast<TReportDataSet*>(nullptr));
  m_data.reset();
  if (m_ownTable) m_ownTable->Close();
}

void TFrmEcrPrgMntGrdQr::SetTitle(const QString& title) {
  m_report.SetTitle(title);
  m_report.Control<TReportLabel>(QStringLiteral("qrTitle"))->SetCaption(title);
}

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
      for (const TColumn& other : m_columns)
        if (other.value->Left() > c.value->Left()) right = std::min(right, other.value->Left() - kGap);
    }
    for (TReportTextControl* control : {c.heading, c.value}) {
      control->SetWidth(std::max(0.0, right - control->Left()));
      control->SetAutoSize(false);
    }
  }
}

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
  if (m_table->Active() && !m_table->IndexName().isEmpty()) m_ownTable->SetIndexName(m_table->IndexName());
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
