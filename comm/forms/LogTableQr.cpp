#include "comm/forms/LogTableQr.h"

#include "platform/report/CursorDataSet.h"
#include "platform/report/ReportControls.h"
#include "platform/report/forms/ReportPrinting.h"

namespace {

struct TColumn {
  const char* field;
  const char* heading;
  double left;
};
const TColumn kColumns[] = {
    {"ID", "Number", 0},           {"Result", "Result", 48},         {"MachineID", "Machine ID", 140},
    {"StoreNumber", "Store #", 240}, {"MachineNumber", "Machine #", 290}, {"CommType", "Comm Type", 350},
    {"StartTime", "Start Time", 420}, {"EndTime", "End Time", 540},     {"Duration", "Duration", 660},
};

}  // namespace

TQrLogTable::TQrLogTable(TTable& table)
    : m_rows(std::make_unique<TCursorDataSet>(table)), m_report(QStringLiteral("QrLogTable")) {
  m_report.SetTitle(QStringLiteral("Communication Log"));
  TPageSetup& page = m_report.Page();
  page.SetPaper(QPageSize::Letter);
  page.SetOrientation(TPageOrientation::Portrait);
  page.SetUnits(TReportUnits::Millimetres);
  page.SetMargins(10, 10, 10, 10);
  m_report.Font().size = 8;
  m_report.SetDataSet(m_rows.get(), QStringLiteral("tblLog"));

  TReportBand* title = m_report.AddBand(TBandType::PageHeader, QStringLiteral("TitleBand1"), 40);
  TReportLabel* caption = title->AddLabel(QStringLiteral("qrTitle"), 0, 4, m_report.Title());
  caption->Font().bold = true;
  caption->Font().size = 14;
  title->AddSysData(QStringLiteral("qrPrinted"), 0, 24, TSysDataKind::DateTime, QStringLiteral("Printed: "));
  title->AddSysData(QStringLiteral("qrPage"), 620, 24, TSysDataKind::PageNumber, QStringLiteral("Page: "));

  TReportBand* headers = m_report.AddBand(TBandType::ColumnHeader, QStringLiteral("ColumnHeaderBand1"), 18);
  TReportBand* detail = m_report.AddBand(TBandType::Detail, QStringLiteral("DetailBand1"), 16);
  for (const TColumn& c : kColumns) {
    TReportLabel* heading =
        headers->AddLabel(QStringLiteral("qh") + QLatin1StringView(c.field), c.left, 2, QLatin1StringView(c.heading));
    heading->Font().bold = true;
    detail->AddDataText(QStringLiteral("qd") + QLatin1StringView(c.field), c.left, 2, QLatin1StringView(c.field));
  }
  headers->Frame().bottom = true;
}

TQrLogTable::~TQrLogTable() = default;

void TQrLogTable::Preview(QWidget* parent) {
  PreviewReport(m_report, parent);
}
