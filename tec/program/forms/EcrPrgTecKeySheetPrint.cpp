/*
 * Draws the key sheet with a QPainter. PaintKeySheet gets its rectangles from KeySheetPages,
 * measured for the device's own DPI, and paints them page by page. With grids on, the empty cells
 * and the outer frame go down first and the keys follow; PaintKey then shows a key as its picture
 * or as a coloured box with a legend.
 */
#include "tec/program/forms/EcrPrgTecKeySheetPrint.h"

#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>
#include <stdexcept>

#include "tec/program/forms/EcrPrgTecKeyGrid.h"

namespace {

// Right and Bottom lie just outside the area, while QRect's two-corner constructor includes both
// corners: 10 to 20 becomes pixels 10 to 19.
QRect ToQRect(const TSheetRect& r) {
  return QRect(QPoint(r.Left, r.Top), QPoint(r.Right - 1, r.Bottom - 1));
}

void Frame(QPainter& p, const TSheetRect& r, const QColor& color) {
  p.setPen(QPen(color, 0));
  p.setBrush(Qt::NoBrush);
  p.drawRect(ToQRect(r));
}

void PaintKey(QPainter& p, const TSheetKey& key, bool grids) {
  const QRect rect = ToQRect(key.Rect);
  const QColor color = KeyQColor(key.Face.Color);
  QImage picture;
  if (!key.Face.Picture.isEmpty()) picture = QImage::fromData(key.Face.Picture);
  // Picture bytes that do not decode leave a null image, and the key falls back to its legend.
  if (!picture.isNull()) {
    p.drawImage(rect, picture);
  } else {
    const QString legend = PrintedLegend(key.Face.Title);
    const int pointSize = std::max(1, PrintRound(key.Face.Font.Size * 1.5));
    QFont font = KeyQFont(key.Face.Font);
    font.setPointSize(pointSize);
    p.setFont(font);
    p.setPen(QPen(grids ? QColor(Qt::black) : color, 0));
    p.setBrush(color);
    p.drawRect(rect);
    p.setPen(KeyQColor(key.Face.Font.Color));
    // The height of the wrapped legend picks its placement: below 80 it is centred without word
    // wrap, below 160 it is wrapped and moved down by about a fifth of the key's height, and from
    // 160 on it starts at the top edge.
    const int height = p.boundingRect(rect, Qt::AlignCenter | Qt::TextWordWrap, legend).height();
    if (height < 80) {
      p.drawText(rect, Qt::AlignCenter, legend);
    } else if (height < 160) {
      const int lines = (key.Rect.Bottom - key.Rect.Top) / pointSize;
      p.drawText(rect.translated(0, PrintRound(pointSize * lines * 0.2)), Qt::AlignCenter | Qt::TextWordWrap, legend);
    } else {
      p.drawText(rect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, legend);
    }
  }
  Frame(p, key.Rect, grids ? QColor(Qt::black) : color);
}

}  // namespace

void PaintKeySheet(const TKeyLayout& layout, bool grids, QPagedPaintDevice& device) {
  const std::vector<TSheetPage> pages = KeySheetPages(layout, device.logicalDpiX(), device.logicalDpiY(), grids);
  QPainter p;
  if (!p.begin(&device)) throw EKeySheetPrint("The key sheet cannot be printed on this printer.");
  for (size_t n = 0; n < pages.size(); ++n) {
    // Painter start has already opened the first page, so a new one is asked for from the second
    // on.
    if (n > 0 && !device.newPage()) throw EKeySheetPrint("The key sheet's second page cannot be started.");
    const TSheetPage& page = pages[n];
    if (grids) {
      for (const TSheetRect& cell : page.EmptyCells) Frame(p, cell, Qt::black);
      Frame(p, page.Frame, Qt::black);
    }
    for (const TSheetKey& key : page.Keys) PaintKey(p, key, grids);
  }
  p.end();
}
