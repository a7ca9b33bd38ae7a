/*
 * Writes a report to a file, streaming a PDF page by page and laying out any other format whole
 * before exporting it.
 */
#include "platform/report/ReportFilePresenter.h"

#include <QFileInfo>

#include "platform/report/Report.h"
#include "platform/report/ReportOutput.h"

bool TFileReportPresenter::Write(TReport& report) {
  const QString format = m_format.isEmpty() ? QFileInfo(m_path).suffix() : m_format;
  if (format.compare(QLatin1StringView("pdf"), Qt::CaseInsensitive) == 0) {
    m_pages = StreamPdf(report, m_path);
  } else {
    const TReportDocument doc = report.Prepare();
    m_pages = doc.PageCount();
    if (!doc.IsEmpty()) ExportDocument(doc, m_path, format);
  }
  // Reached only once the write has returned, so an exception leaves this count alone.
  if (m_pages > 0) ++m_written;
  return m_pages > 0;
}
