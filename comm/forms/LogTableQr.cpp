#include "comm/forms/LogTableQr.h"

#include "framework/forms/ListingQr.h"
#include "platform/report/CursorDataSet.h"
#include "platform/report/ReportControls.h"
#include "platform/report/forms/ReportPrinting.h"

namespace {

struct TColumn {
  const char* field;
  const char* heading;
  double width;
};
// Widths for what the columns hold at 8 points: a date with a 12-hour time,
// the longest kind of session, a result; a machine id too wide for its column
// is cut at its edge rather than printed over the next one.
const TColumn kColumns[] = {
    {"ID", "Number", 42},           {"Result", "Result", 72},           {"MachineID", "Machine ID", 108},
    {"StoreNumber", "Store #", 38}, {"MachineNumber", "Machine #", 54}, {"CommType", "Comm Type", 102},
    {"StartTime", "Start Time", 130}, {"EndTime", "End Time", 130},     {"Duration", "Duration", 46},
};
constexpr double kColumnGap = 4;

}  // namespace

TQrLogTable::TQrLogTable(TTable& table)
    : m_rows(std::make_unique<TCursorDataSet>(table)), m_report(QStringLiteral("QrLogTable")) {
  m_report.SetTitle(QStringLiteral("Communication Log"));
  SetUpListingPage(m_report, TPageOrientation::Portrait);
  m_report.Font().size = 8;
  m_report.SetDataSet(m_rows.get(), QStringLiteral("tblLog"));

  AddListingTitle(m_report);

  TReportBand* headers = m_report.AddBand(TBandType::ColumnHeader, QStringLiteral("ColumnHeaderBand1"), 18);
  TReportBand* detail = m_report.AddBand(TBandType::Detail, QStringLiteral("DetailBand1"), 16);
  double left = 0;
  for (const TColumn& c : kColumns) {
    TReportLabel* heading =
        headers->AddLabel(QStringLiteral("qh") + QLatin1StringView(c.field), left, 2, QLatin1StringView(c.heading));
    heading->Font().bold = true;
    TReportDataText* value =
        detail->AddDataText(QStringLiteral("qd") + QLatin1StringView(c.field), left, 2, QLatin1StringView(c.field));
    for (TReportTextControl* control : {static_cast<TReportTextControl*>(heading), static_cast<TReportTextControl*>(value)}) {
      control->SetWidth(c.width);
      control->SetAutoSize(false);
    }
    left += c.width + kColumnGap;
  }
  headers->Frame().bottom = true;
}

TQrLogTable::~TQrLogTable() = default;

void TQrLogTable::Preview(QWidget* parent) {
  PreviewReport(m_report, parent);
}
