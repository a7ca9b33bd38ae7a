/*
 * Shows one page of a laid-out report as a picture inside a scroll area, with a toolbar to turn
 * pages, zoom, print and export. The page index and the zoom are the shared state: paging goes
 * through ShowPage and zooming through SetZoom, which store the new value and call Render. Render
 * paints the page afresh into an image and then has UpdateControls bring the labels and buttons
 * into line. Printing and exporting work from the document itself, so the zoom has no effect on
 * them.
 */
#include "platform/report/forms/ReportPreview.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/Exception.h"
#include "platform/Messages.h"
#include "platform/report/ReportExport.h"
#include "platform/report/ReportOutput.h"
#include "platform/report/forms/ReportPrinting.h"

namespace {

constexpr double kMinZoom = 0.1;
constexpr double kMaxZoom = 8;
// Layout units to the inch. At zoom 1 one unit is one screen pixel, so a page 800 units wide gives
// a picture 800 pixels wide.
constexpr double kLayoutDpi = 96;
// Room around the page inside the scroll area when fitting.
constexpr int kFitMargin = 24;

}  // namespace

TfrmReportPreview::TfrmReportPreview(const TReportDocument& doc, QWidget* parent) : QDialog(parent), m_doc(doc) {
  setObjectName(QStringLiteral("frmReportPreview"));
  setWindowTitle(doc.title.isEmpty() ? QStringLiteral("Print Preview")
                                     : QStringLiteral("Print Preview - ") + doc.title);
  setWindowFlag(Qt::WindowMaximizeButtonHint, true);
  setSizeGripEnabled(true);

  auto* bar = new QToolBar(this);
  bar->setObjectName(QStringLiteral("tbPreview"));
  connect(AddAction(bar, QStringLiteral("actFitPage"), QStringLiteral("Whole Page"), QKeySequence()),
          &QAction::triggered, this, &TfrmReportPreview::FitPage);
  connect(AddAction(bar, QStringLiteral("actFitWidth"), QStringLiteral("Page Width"), QKeySequence()),
          &QAction::triggered, this, &TfrmReportPreview::FitWidth);
  connect(AddAction(bar, QStringLiteral("actZoom100"), QStringLiteral("100 %"), QKeySequence()), &QAction::triggered,
          this, [this] { SetZoom(1); });
  connect(AddAction(bar, QStringLiteral("actZoomIn"), QStringLiteral("Zoom In"), QKeySequence::ZoomIn),
          &QAction::triggered, this, &TfrmReportPreview::ZoomIn);
  connect(AddAction(bar, QStringLiteral("actZoomOut"), QStringLiteral("Zoom Out"), QKeySequence::ZoomOut),
          &QAction::triggered, this, &TfrmReportPreview::ZoomOut);
  m_zoomLabel = new QLabel(bar);
  m_zoomLabel->setObjectName(QStringLiteral("lblZoom"));
  bar->addWidget(m_zoomLabel);
  bar->addSeparator();
  m_first = AddAction(bar, QStringLiteral("actFirst"), QStringLiteral("First"), QKeySequence(Qt::CTRL | Qt::Key_Home));
  m_prior = AddAction(bar, QStringLiteral("actPrior"), QStringLiteral("Previous"), QKeySequence(Qt::Key_PageUp));
  m_pageLabel = new QLabel(bar);
  m_pageLabel->setObjectName(QStringLiteral("lblPage"));
  bar->addWidget(m_pageLabel);
  m_next = AddAction(bar, QStringLiteral("actNext"), QStringLiteral("Next"), QKeySequence(Qt::Key_PageDown));
  m_last = AddAction(bar, QStringLiteral("actLast"), QStringLiteral("Last"), QKeySequence(Qt::CTRL | Qt::Key_End));
  connect(m_first, &QAction::triggered, this, &TfrmReportPreview::FirstPage);
  connect(m_prior, &QAction::triggered, this, &TfrmReportPreview::PriorPage);
  connect(m_next, &QAction::triggered, this, &TfrmReportPreview::NextPage);
  connect(m_last, &QAction::triggered, this, &TfrmReportPreview::LastPage);
  bar->addSeparator();
  m_print = AddAction(bar, QStringLiteral("actPrint"), QStringLiteral("Print..."), QKeySequence::Print);
  m_export = AddAction(bar, QStringLiteral("actExport"), QStringLiteral("Export..."), QKeySequence::Save);
  connect(m_print, &QAction::triggered, this, [this] { Print(); });
  connect(m_export, &QAction::triggered, this, &TfrmReportPreview::Export);
  bar->addSeparator();
  connect(AddAction(bar, QStringLiteral("actClose"), QStringLiteral("Close"), QKeySequence()), &QAction::triggered,
          this, &QDialog::accept);

  // Made without a parent because setWidget below hands the label to the scroll area, which then
  // owns it.
  m_view = new QLabel;
  m_view->setObjectName(QStringLiteral("lblPageView"));
  m_view->setAlignment(Qt::AlignCenter);
  m_scroll = new QScrollArea(this);
  m_scroll->setObjectName(QStringLiteral("scrPage"));
  m_scroll->setAlignment(Qt::AlignCenter);
  m_scroll->setBackgroundRole(QPalette::Dark);
  m_scroll->setWidget(m_view);
  // The label keeps the size Render gives it through adjustSize. Were it resized to the viewport,
  // a page larger than the window would get no scroll bars.
  m_scroll->setWidgetResizable(false);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(bar);
  layout->addWidget(m_scroll, 1);
  resize(900, 1000);
  // Has to come last: Render fills the label and, through UpdateControls, touches the page and
  // zoom labels and the actions, all of which must exist by now.
  Render();
}

// The toolbar owns the new action. An empty key leaves the action without a shortcut.
QAction* TfrmReportPreview::AddAction(QToolBar* bar, const QString& name, const QString& text,
                                      const QKeySequence& key) {
  QAction* action = bar->addAction(text);
  action->setObjectName(name);
  if (!key.isEmpty()) action->setShortcut(key);
  return action;
}

void TfrmReportPreview::ShowPage(int index) {
  // The inner max keeps the upper limit at 0 for an empty report, since clamp needs its limits in
  // order; LastPage then asks for page -1 and gets 0. With 5 pages, NextPage on the last one asks
  // for 5 and gets 4, so nothing is redrawn.
  const int page = std::clamp(index, 0, std::max(PageCount() - 1, 0));
  if (page == m_page) return;
  m_page = page;
  Render();
  // A new page starts at its top, even if the one before was scrolled down. Zooming does not come
  // through here, so it does not jump to the top.
  m_scroll->verticalScrollBar()->setValue(0);
}

QString TfrmReportPreview::PageCaption() const {
  if (PageCount() == 0) return QStringLiteral("No pages");
  return QStringLiteral("Page %1 of %2").arg(m_page + 1).arg(PageCount());
}

void TfrmReportPreview::SetZoom(double zoom) {
  // Clamped before the comparison, so that zooming in at the upper limit (8 * 1.25 = 10, cut back
  // to 8) counts as no change and paints nothing.
  zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
  if (qFuzzyCompare(zoom, m_zoom)) return;
  m_zoom = zoom;
  Render();
}

void TfrmReportPreview::FitWidth() {
  // With a viewport 1624 pixels wide, 1600 remain after the margin; a page 800 units wide then
  // gets zoom 2. A window too narrow to leave any room keeps its zoom.
  const int room = m_scroll->viewport()->width() - kFitMargin;
  if (room > 0) SetZoom(room / m_doc.setup.PageWidth());
}

void TfrmReportPreview::FitPage() {
  const QSize room = m_scroll->viewport()->size() - QSize(kFitMargin, kFitMargin);
  // The smaller of the two ratios wins, so that both sides fit: room of 1600 by 1100 for a page of
  // 800 by 1100 gives 2 and 1, hence zoom 1.
  if (room.width() > 0 && room.height() > 0)
    SetZoom(std::min(room.width() / m_doc.setup.PageWidth(), room.height() / m_doc.setup.PageHeight()));
}

void TfrmReportPreview::Render() {
  if (PageCount() == 0) {
    // An empty report shows a sentence in place of a picture. The controls are still updated,
    // which turns paging, printing and export off.
    m_view->setPixmap(QPixmap());
    m_view->setText(QStringLiteral("The report has no pages."));
    m_view->adjustSize();
    UpdateControls();
    return;
  }
  const QSize size(qRound(m_doc.setup.PageWidth() * m_zoom), qRound(m_doc.setup.PageHeight() * m_zoom));
  QImage image(size, QImage::Format_RGB32);
  // The zoom reaches RenderPage only through the image's resolution, from which it scales layout
  // units to pixels. At zoom 1 this is 96 / 0.0254, rounded to 3780 dots per metre. Size and
  // resolution must use the same zoom, or the page would not fill the picture or would run over
  // its edge.
  const int dotsPerMeter = qRound(kLayoutDpi * m_zoom / 0.0254);
  image.setDotsPerMeterX(dotsPerMeter);
  image.setDotsPerMeterY(dotsPerMeter);
  // A new QImage holds undefined pixels, so the paper has to be painted white before the page is
  // drawn.
  image.fill(Qt::white);
  {
    // The inner block ends the painter before the image is turned into a pixmap.
    QPainter painter(&image);
    RenderPage(painter, m_doc, m_page);
  }
  m_view->setPixmap(QPixmap::fromImage(image));
  // The scroll area does not resize the label, so it has to take the new picture's size here for
  // the scroll bars to match.
  m_view->adjustSize();
  UpdateControls();
}

// Called at the end of Render, on the empty path too, so the buttons follow each change of page or
// zoom. On a single page all four paging buttons are off, while print and export stay on.
void TfrmReportPreview::UpdateControls() {
  const bool any = PageCount() > 0;
  m_pageLabel->setText(QStringLiteral("  %1  ").arg(PageCaption()));
  m_zoomLabel->setText(QStringLiteral(" %1 % ").arg(qRound(m_zoom * 100)));
  m_first->setEnabled(any && m_page > 0);
  m_prior->setEnabled(any && m_page > 0);
  m_next->setEnabled(any && m_page < PageCount() - 1);
  m_last->setEnabled(any && m_page < PageCount() - 1);
  m_print->setEnabled(any);
  m_export->setEnabled(any);
}

QPixmap TfrmReportPreview::ShownPage() const {
  return m_view->pixmap();
}

bool TfrmReportPreview::Print() {
  if (PageCount() == 0) return false;
  QPrinter printer(QPrinter::HighResolution);
  // AskPrinter also gives the printer the report's paper and title, so the printer is ready for
  // PrintWithProgress once the dialog is accepted.
  if (!AskPrinter(m_doc, printer, this)) return false;
  try {
    return PrintWithProgress(m_doc, printer, this);
  } catch (const Exception& e) {
    // This runs from a toolbar signal, and an exception must not travel through Qt's event loop;
    // it becomes a message and a false result.
    CurrentMessages().Error(e.Message());
    return false;
  }
}

void TfrmReportPreview::Export() {
  if (PageCount() == 0) return;
  // Receives the filter picked in the dialog. It matters only for a name typed without a suffix,
  // which then gets the one belonging to that filter.
  QString filter;
  const QString path =
      QFileDialog::getSaveFileName(this, QStringLiteral("Export Report"),
                                   QDir(ReportExportFolder()).filePath(m_doc.title), ExportFilter(), &filter);
  if (path.isEmpty()) return;
  QString target = path;
  if (QFileInfo(target).suffix().isEmpty()) target += u'.' + ExportFilterSuffix(filter);
  try {
    ExportTo(target);
  } catch (const Exception& e) {
    CurrentMessages().Error(e.Message());
  }
}

void TfrmReportPreview::ExportTo(const QString& path) const {
  ExportDocument(m_doc, path);
}

// Home and End without Ctrl turn to the first and last page, beside the toolbar's Ctrl shortcuts.
// Other keys go on to QDialog, which among other things closes the window on Escape.
void TfrmReportPreview::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Home:
      FirstPage();
      return;
    case Qt::Key_End:
      LastPage();
      return;
    default:
      QDialog::keyPressEvent(event);
  }
}
