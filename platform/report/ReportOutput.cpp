/*
 * Draws laid-out documents and turns them into PDF files, plain text or printed pages. PDF and
 * printer share RenderPage, which scales layout units to the device and hands each item to
 * PaintItem, while a TTextState remembers what the painter was last given. Plain text goes its own
 * way: PageText sets the texts on a grid of character columns. ExportDocument chooses by format
 * name and leaves names it does not handle itself to ExportByFormat, whereas StreamPdf draws each
 * page as the layout delivers it.
 */
#include "platform/report/ReportOutput.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <algorithm>
#include <cmath>
#include <map>

#include "platform/SafeSave.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportExport.h"

namespace {

constexpr double kLayoutDpi = 96;
// RenderPage scales by 1200 / 96, so one layout unit is 12.5 dots in a PDF.
constexpr int kPdfDpi = 1200;
// Plain text: twelve characters to the inch.
constexpr double kTextColumn = kLayoutDpi / 12;

Qt::Alignment ToQtAlign(TTextAlign align) {
  switch (align) {
    case TTextAlign::Right:
      return Qt::AlignRight;
    case TTextAlign::Center:
      return Qt::AlignHCenter;
    case TTextAlign::Left:
      break;
  }
  return Qt::AlignLeft;
}

QRectF Scaled(const QRectF& r, double sx, double sy) {
  return QRectF(r.left() * sx, r.top() * sy, r.width() * sx, r.height() * sy);
}

// What a page's painter was last given for texts: a page sets the same font
// and colour for line after line, and the painter does not see that itself.
struct TTextState {
  // False when the next text must set font and pen again. Texts and shapes share the painter's one
  // pen, so whoever sets it for one has to clear the flag of the other.
  bool set = false;
  TReportFont font;
  // The outline and fill last given for a shape: a sheet of labels draws
  // thousands of bars in one black, and every change of either costs the
  // PDF a new graphics state.
  bool shapeSet = false;
  QColor shapePen;
  double shapePenWidth = 0;
  QColor shapeBrush;
};

void PaintItem(QPainter& p, const TReportItem& item, const QRectF& box, double sx, TFontCache& fonts,
               TTextState& text) {
  switch (item.kind) {
    case TReportItem::Kind::Text: {
      if (!text.set || !(text.font == item.font)) {
        p.setFont(fonts.Font(item.font));
        p.setPen(item.font.color);
        text.shapeSet = false;
        text.font = item.font;
        text.set = true;
      }
      const int flags = int(ToQtAlign(item.align)) | Qt::AlignTop | Qt::TextSingleLine;
      if (item.clip) {
        // Font and pen were set before the save, so the restore takes back only the clip and the
        // remembered state still holds.
        p.save();
        p.setClipRect(box, Qt::IntersectClip);
        p.drawText(box, flags, item.text);
        p.restore();
      } else {
        p.drawText(box, flags | Qt::TextDontClip, item.text);
      }
      break;
    }
    case TReportItem::Kind::Line: {
      text.set = false;
      text.shapeSet = false;
      // A line without a valid colour is drawn black, while a rectangle or ellipse without one has
      // no outline.
      QPen pen(item.pen.isValid() ? item.pen : QColor(Qt::black));
      pen.setWidthF(std::max(item.penWidth, 0.0) * sx);
      pen.setCapStyle(Qt::SquareCap);
      p.setPen(pen);
      p.drawLine(box.topLeft(), box.bottomRight());
      break;
    }
    case TReportItem::Kind::Rect:
    case TReportItem::Kind::Ellipse: {
      text.set = false;
      // The width is checked as well because Qt draws a pen of width 0 as a hairline, not as
      // nothing.
      const bool outlined = item.pen.isValid() && item.penWidth > 0;
      // Shapes without an outline all get the same blank pen and width, so they compare equal
      // whatever their items carry and the painter is not set again.
      const QColor pen = outlined ? item.pen : QColor();
      const double penWidth = outlined ? item.penWidth * sx : 0;
      if (!text.shapeSet || text.shapePen != pen || text.shapePenWidth != penWidth || text.shapeBrush != item.brush) {
        if (outlined) {
          QPen outline(item.pen);
          outline.setWidthF(penWidth);
          p.setPen(outline);
        } else {
          p.setPen(Qt::NoPen);
        }
        p.setBrush(item.brush.isValid() ? QBrush(item.brush) : QBrush(Qt::NoBrush));
        text.shapeSet = true;
        text.shapePen = pen;
        text.shapePenWidth = penWidth;
        text.shapeBrush = item.brush;
      }
      if (item.kind == TReportItem::Kind::Rect)
        p.drawRect(box);
      else
        p.drawEllipse(box);
      break;
    }
  }
}

QString PageText(const TReportPage& page) {
  struct TPiece {
    int column;
    QString text;
  };
  std::map<qint64, std::vector<TPiece>> lines;  // by position from the top
  for (const TPlacedBand& band : page.bands)
    for (const TReportItem& item : band.items) {
      if (item.kind != TReportItem::Kind::Text || item.text.isEmpty()) continue;
      // Line breaks and runs of blanks become single blanks, so a text stays on one line and its
      // length is final before the column is worked out.
      const QString text = item.text.simplified();
      const int length = int(text.size());
      int column = 0;
      switch (item.align) {
        case TTextAlign::Left:
          column = int(std::lround(item.box.left() / kTextColumn));
          break;
        case TTextAlign::Right:
          // A column is 8 layout units wide. A right edge at 400 is column 50, so "12.50" starts
          // at column 45 and ends just before 50.
          column = int(std::lround(item.box.right() / kTextColumn)) - length;
          break;
        case TTextAlign::Center:
          column = int(std::lround(item.box.center().x() / kTextColumn)) - length / 2;
          break;
      }
      lines[std::llround(band.top + item.box.top())].push_back({std::max(column, 0), text});
    }
  QStringList out;
  for (auto& [top, pieces] : lines) {
    // Texts in the same column keep the order in which their bands and items came.
    std::stable_sort(pieces.begin(), pieces.end(),
                     [](const TPiece& a, const TPiece& b) { return a.column < b.column; });
    QString line;
    for (const TPiece& piece : pieces) {
      // Texts that would overlap keep one blank between them.
      const int start = std::max(piece.column, line.isEmpty() ? 0 : int(line.size()) + 1);
      line += QString(start - line.size(), u' ') + piece.text;
    }
    out << line;
  }
  return out.join(u'\n');
}

}  // namespace

void RenderPage(QPainter& painter, const TReportDocument& doc, int pageIndex) {
  if (pageIndex < 0 || pageIndex >= doc.PageCount()) return;
  QPaintDevice* device = painter.device();
  const double sx = device ? device->logicalDpiX() / kLayoutDpi : 1;
  const double sy = device ? device->logicalDpiY() / kLayoutDpi : 1;
  // Item boxes count from the corner of the content area, so the margins are added here.
  const QPointF origin = doc.setup.ContentRect().topLeft();
  TFontCache fonts;
  TTextState text;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  // Items turned alike in a row (the bars of a turned barcode) share one
  // turn of the painter.
  bool turning = false;
  double turnAngle = 0;
  QPointF turnPivot;
  for (const TPlacedBand& band : doc.pages[pageIndex].bands)
    for (const TReportItem& item : band.items) {
      const QPointF offset(origin.x(), origin.y() + band.top);
      const QPointF pivot = item.pivot + offset;
      // A turn ends at the first item that is upright or has another angle or pivot.
      if (turning && (!item.Turned() || item.angle != turnAngle || pivot != turnPivot)) {
        painter.restore();
        turning = false;
        // The restore brought back the font, pen and brush from before the turn, so what was
        // remembered about them no longer holds.
        text = TTextState();
      }
      if (item.Turned() && !turning) {
        painter.save();
        // The turn is made in layout units, so a device whose dots are not
        // square turns the item as the page shows it.
        QTransform turn;
        turn.translate(pivot.x(), pivot.y());
        // Qt turns clockwise for positive angles with y pointing down, so a positive item angle
        // turns counter-clockwise.
        turn.rotate(-item.angle);
        turn.translate(-pivot.x(), -pivot.y());
        // Read from left to right: device dots to layout units, the turn, and back to dots. It is
        // combined with the transform the painter already has.
        painter.setTransform(QTransform::fromScale(1 / sx, 1 / sy) * turn * QTransform::fromScale(sx, sy), true);
        turning = true;
        turnAngle = item.angle;
        turnPivot = pivot;
        text = TTextState();
      }
      PaintItem(painter, item, Scaled(item.box.translated(offset), sx, sy), sx, fonts, text);
    }
  // A turn that lasts to the final item still has its save open, and the restore below must match
  // the first save.
  if (turning) painter.restore();
  painter.restore();
}

QByteArray PdfBytes(const TReportDocument& doc) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&buffer);
    writer.setResolution(kPdfDpi);
    writer.setPageLayout(doc.setup.PageLayout());
    writer.setTitle(doc.title);
    writer.setCreator(QStringLiteral("Tillward"));
    QPainter painter;
    if (!painter.begin(&writer)) throw EReportError(QStringLiteral("The PDF file could not be started"));
    for (int i = 0; i < doc.PageCount(); ++i) {
      // The painter begins on the first page, so a new one is asked for only between pages.
      if (i > 0) writer.newPage();
      RenderPage(painter, doc, i);
    }
    painter.end();
  }
  return bytes;
}

void ExportPdf(const TReportDocument& doc, const QString& path) {
  // The whole PDF is built in memory first, so an exception while drawing comes before the file is
  // saved.
  SafeSave(path, PdfBytes(doc));
}

int StreamPdf(TReport& report, const QString& path) {
  // Declared before the writer and the painter, so it is destroyed after them and its device
  // outlives both.
  TSafeSaveFile file(path);
  QPdfWriter writer(file.Device());
  writer.setResolution(kPdfDpi);
  writer.setPageLayout(report.Page().PageLayout());
  writer.setTitle(report.Title());
  writer.setCreator(QStringLiteral("Tillward"));
  QPainter painter;
  int pages = 0;
  // The painter starts with the first page: one that never starts writes
  // no page.
  const int count = report.PrepareInto([&](const TReportDocument& onePage) {
    if (pages == 0) {
      if (!painter.begin(&writer)) throw EReportError(QStringLiteral("The PDF file could not be started"));
    } else {
      writer.newPage();
    }
    RenderPage(painter, onePage, 0);
    ++pages;
  });
  // With no page the painter was never begun, and the file is left without a Commit.
  if (pages == 0) return 0;
  // Ending the painter writes the closing part of the PDF, so it must come before Commit.
  painter.end();
  file.Commit();
  return count;
}

QString DocumentText(const TReportDocument& doc) {
  QStringList pages;
  for (const TReportPage& page : doc.pages) pages << PageText(page);
  // A form feed starts each page after the first.
  return pages.join(QStringLiteral("\n\f"));
}

void ExportText(const TReportDocument& doc, const QString& path) {
  QString text = DocumentText(doc);
  // Added before the replacement below, so the last line gets the same CR LF ending as the others.
  if (!text.isEmpty()) text += u'\n';
  text.replace(u'\n', QStringLiteral("\r\n"));
  SafeSave(path, text.toUtf8());
}

void ExportDocument(const TReportDocument& doc, const QString& path) {
  ExportDocument(doc, path, QFileInfo(path).suffix());
}

void ExportDocument(const TReportDocument& doc, const QString& path, const QString& format) {
  // Lower-cased so that a suffix such as "PDF" is matched too.
  const QString kind = format.toLower();
  if (kind == QLatin1String("pdf"))
    ExportPdf(doc, path);
  else if (kind == QLatin1String("txt"))
    ExportText(doc, path);
  else if (!ExportByFormat(doc, path, kind))
    throw EReportError(
        QStringLiteral("Reports can be exported as .pdf, .txt, .html, .xlsx, .rtf or .svg files, not as \"%1\"")
            .arg(path));
}

// Returns false only when the progress callback stops the job; an empty document counts as printed
// without touching the printer.
bool PrintDocument(const TReportDocument& doc, QPrinter& printer, const TPrintProgress& progress) {
  if (doc.IsEmpty()) return true;
  printer.setFullPage(true);
  printer.setPageLayout(doc.setup.PageLayout());
  if (!doc.title.isEmpty()) printer.setDocName(doc.title);
  // The page range chosen in the print dialog, if any.
  int first = 0;
  int last = doc.PageCount() - 1;
  if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
    // The dialog counts pages from 1. Pages 2 to 9 of a document of five give first 1 and last 4,
    // four pages in all; a start beyond the end prints the last page.
    first = std::min(printer.fromPage(), doc.PageCount()) - 1;
    last = std::clamp(printer.toPage() > 0 ? printer.toPage() - 1 : last, first, last);
  }
  const int total = last - first + 1;
  QPainter painter;
  if (!painter.begin(&printer)) throw EReportError(QStringLiteral("The printer could not be started"));
  for (int i = first; i <= last; ++i) {
    if (i > first) printer.newPage();
    RenderPage(painter, doc, i);
    // Asked after each page is drawn, counting from 1 within the chosen range, so a stop takes
    // effect before the next page.
    if (progress && !progress(i - first + 1, total)) {
      printer.abort();
      painter.end();
      return false;
    }
  }
  painter.end();
  return true;
}
