/*
 * Prints a listing with one detail band per id, its columns as labels and its last column as a
 * memo of several lines. The constructor lays out the page and installs two callbacks: one rewinds
 * to the first id, the other loads the next item and sizes the band to its lines through
 * FittedLines. Both callbacks hold this, so the object must stay where it is while the report is
 * in use.
 */
#include "framework/forms/IdListingQr.h"

#include "platform/report/forms/ReportPrinting.h"

namespace {

const QString kMoreNotListed = QStringLiteral("More Events Not Listed.");

}  // namespace

TQrIdListing::TQrIdListing(const QString& reportName, const QString& title, std::vector<TColumn> columns,
                           TColumn memo, double bandStart, QStringList ids, TLoad load)
    : m_columns(std::move(columns)),
      m_memo(std::move(memo)),
      m_bandStart(bandStart),
      m_ids(std::move(ids)),
      m_load(std::move(load)),
      m_report(reportName) {
  m_report.SetTitle(title);
  // The page is set up before the bands, because the page number's width is taken from the content
  // area.
  TReportPageSetup& page = m_report.Page();
  page.SetPaper(QPageSize::Letter);
  page.SetOrientation(TPageOrientation::Portrait);
  page.SetUnits(TReportUnits::Pixels);
  page.SetMargins(38, 38, 38, 38);

  TReportBand* header = m_report.AddBand(TBandType::PageHeader, QStringLiteral("PageHeaderBand1"), 64);
  header->AddSysData(QStringLiteral("qrDateTime"), 0, 4, TSysDataKind::DateTime);
  TReportSysData* pageNumber =
      header->AddSysData(QStringLiteral("qrPage"), 0, 4, TSysDataKind::PageNumber, QStringLiteral("Page: "));
  pageNumber->SetWidth(page.ContentRect().width());
  pageNumber->SetAlignment(TTextAlign::Right);
  TReportLabel* caption = header->AddLabel(QStringLiteral("qrTitle"), 0, 24, title);
  caption->Font().bold = true;
  caption->Font().size = 20;

  TReportBand* headings = m_report.AddBand(TBandType::ColumnHeader, QStringLiteral("ColumnHeaderBand1"), 22);
  TReportBand* detail = m_report.AddBand(TBandType::Detail, QStringLiteral("DetailBand1"), m_bandStart);
  // The memo gets a heading like the other columns, but in the detail band it is a memo and not a
  // label.
  std::vector<TColumn> all = m_columns;
  all.push_back(m_memo);
  for (const TColumn& c : all) {
    TReportLabel* heading = headings->AddLabel(QStringLiteral("h") + c.name, c.left, 2, c.heading);
    heading->Font().bold = true;
    heading->SetWidth(c.width);
    heading->SetAutoSize(false);
  }
  headings->Frame().bottom = true;
  for (const TColumn& c : m_columns) {
    TReportLabel* value = detail->AddLabel(c.name, c.left, 4, QString());
    value->SetWidth(c.width);
    value->SetAutoSize(false);
  }
  detail->AddMemo(m_memo.name, m_memo.left, 4, m_memo.width, kLineHeight);

  // Rewinding here lets the same report run more than once, each time from the first id. Without
  // ids the run is called off.
  m_report.SetBeforePrint([this](TReport&, bool& print) {
    m_next = 0;
    print = !m_ids.isEmpty();
  });
  m_report.SetNeedData([this, detail](TReport& report, bool& moreData) {
    while (m_next < m_ids.size()) {
      // The index moves on before the result is checked, so an id that loads nothing is skipped
      // and not asked for again in this run.
      const std::optional<TItem> item = m_load(m_ids.at(m_next++));
      if (!item) continue;
      // A column without a text is set to empty; otherwise it would still show the caption of the
      // item before.
      for (size_t i = 0; i < m_columns.size(); ++i)
        report.Control<TReportLabel>(m_columns[i].name)
            ->SetCaption(i < static_cast<size_t>(item->texts.size()) ? item->texts.at(static_cast<qsizetype>(i))
                                                                     : QString());
      double band = m_bandStart;
      auto* memo = report.Control<TReportMemo>(m_memo.name);
      memo->SetLines(FittedLines(item->lines, m_bandStart, report.Page().ContentRect().height(), &band));
      detail->SetHeight(band);
      // bandStart already includes one memo line. One line therefore gives a memo of kLineHeight,
      // and three lines, with the band grown by two, give three times that.
      memo->SetHeight(band - (m_bandStart - kLineHeight));
      moreData = true;
      return;
    }
    moreData = false;
  });
}

// The first line needs no growth and each further one adds kLineHeight. A line that would pass the
// limit is replaced by the closing note, and the rest are dropped. For example, with a line height
// of 20, bandStart 40 and pageHeight 194, the band may reach 110: four lines end at 100, the fifth
// would need 120, so the note takes its place and the band becomes 140.
QStringList TQrIdListing::FittedLines(const QStringList& lines, double bandStart, double pageHeight,
                                      double* bandHeight) {
  QStringList fitted;
  double band = bandStart;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    if (i > 0) band += kLineHeight;
    if (band + 34 > pageHeight - 50) {
      band += kLineHeight;
      fitted << kMoreNotListed;
      break;
    }
    fitted << lines.at(i);
  }
  if (bandHeight) *bandHeight = band;
  return fitted;
}

void TQrIdListing::Preview(QWidget* parent) {
  // With no ids no preview is opened at all.
  if (m_ids.isEmpty()) return;
  PreviewReport(m_report, parent);
}
