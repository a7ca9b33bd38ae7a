#pragma once

#include <QDialog>
#include <QPixmap>

#include "platform/report/ReportDocument.h"

class QAction;
class QLabel;
class QScrollArea;
class QToolBar;

// The preview of a laid-out report: one page at a time, zoomed, paged
// through, printed or exported. An empty report shows no page.
class TfrmReportPreview : public QDialog {
  Q_OBJECT

public:
  // doc must outlive the window.
  explicit TfrmReportPreview(const TReportDocument& doc, QWidget* parent = nullptr);

  int PageIndex() const { return m_page; }
  int PageCount() const { return m_doc.PageCount(); }
  // Shows page index (from 0), kept within the document.
  void ShowPage(int index);
  void FirstPage() { ShowPage(0); }
  void PriorPage() { ShowPage(m_page - 1); }
  void NextPage() { ShowPage(m_page + 1); }
  void LastPage() { ShowPage(PageCount() - 1); }
  // "Page 2 of 5", or "No pages" for an empty report.
  QString PageCaption() const;

  // 1 is 100 %: a page at 96 pixels to the inch. Kept between 10 % and 800 %.
  double Zoom() const { return m_zoom; }
  void SetZoom(double zoom);
  void ZoomIn() { SetZoom(m_zoom * 1.25); }
  void ZoomOut() { SetZoom(m_zoom / 1.25); }
  void FitWidth();
  void FitPage();

  // The print dialog, then the pages with a progress window. False when the
  // user cancels or there is nothing to print.
  bool Print();
  // Asks for a file and writes the report there in one of the formats of
  // ExportFilter() (PDF, text, HTML, spreadsheet, RTF, SVG page images);
  // failures are told to the user.
  void Export();
  // Writes the report to path in the format of its suffix (see
  // ExportDocument); exceptions pass to the caller.
  void ExportTo(const QString& path) const;

  // The page as it is shown; null for an empty report.
  QPixmap ShownPage() const;

protected:
  void keyPressEvent(QKeyEvent* event) override;

private:
  void Render();
  void UpdateControls();
  QAction* AddAction(QToolBar* bar, const QString& name, const QString& text, const QKeySequence& key);

  const TReportDocument& m_doc;
  int m_page = 0;
  double m_zoom = 1;
  QScrollArea* m_scroll = nullptr;
  QLabel* m_view = nullptr;
  QLabel* m_pageLabel = nullptr;
  QLabel* m_zoomLabel = nullptr;
  QAction* m_first = nullptr;
  QAction* m_prior = nullptr;
  QAction* m_next = nullptr;
  QAction* m_last = nullptr;
  QAction* m_print = nullptr;
  QAction* m_export = nullptr;
};
