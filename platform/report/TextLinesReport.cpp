#include "platform/report/TextLinesReport.h"

#include <algorithm>

#include "platform/report/ReportControls.h"

TTextLinesReport::TTextLinesReport(const QStringList& lines, const TReportFont& font, const QString& title)
    : m_lines(lines), m_report(QStringLiteral("TextLines")) {
  m_report.SetTitle(title);
  m_report.Font() = font;
  // A line is as high as the font's own line spacing, at 96 units an inch.
  const double lineHeight = std::max(1.0, font.size * 96.0 / 72.0 * 1.2);
  TReportBand* detail = m_report.AddBand(TBandType::Detail, QStringLiteral("DetailBand1"), lineHeight);
  // A line wider than the page goes on under itself rather than off the paper.
  TReportMemo* line =
      detail->AddMemo(QStringLiteral("qrLine"), 0, 0, m_report.Page().ContentRect().width(), lineHeight);
  line->Font() = font;
  line->SetWordWrap(true);
  line->SetAutoStretch(true);
  m_report.SetBeforePrint([this](TReport& report, bool& print) {
    m_next = 0;
    print = !m_lines.isEmpty();
    // The paper may have changed since the report was made.
    report.Control<TReportMemo>(QStringLiteral("qrLine"))->SetWidth(report.Page().ContentRect().width());
  });
  m_report.SetNeedData([this](TReport& report, bool& moreData) {
    moreData = m_next < m_lines.size();
    if (moreData) report.Control<TReportMemo>(QStringLiteral("qrLine"))->SetLines({m_lines.at(m_next++)});
  });
}
