/*
 * Works out the geometry of a cell grid and of turned text. Lines shrinks a rectangle until the
 * cells divide it evenly and gives the line positions; Items turns those into an optional white
 * fill followed by one line item per position. CalcRotatedBounds is independent of the grid and
 * works from its arguments alone.
 */
#include "barcoding/BuilderControls.h"

#include <cmath>
#include <numbers>

// QRect's second corner is inclusive: with a pen of 3 and a Width of 100, half is 1, the corners
// lie at 1 and 98, and the rectangle is 98 wide.
QRect TSimpleGrid::GetGridRect() const {
  const int half = int(PenWidth / 2);
  return QRect(QPoint(half, half), QPoint(Width - half - 1, Height - half - 1));
}

TGridLines TSimpleGrid::Lines(const QRect& rect, bool screenPreview) const {
  TGridLines lines;
  int left = rect.left();
  int top = rect.top();
  int right = left + rect.width();
  int bottom = top + rect.height();
  if (screenPreview) --right;
  while (right > left && (right - left) % m_cols != 0) --right;
  while (bottom > top && (bottom - top) % m_rows != 0) --bottom;
  // 100 pixels in 3 columns: the right edge moves from 100 to 99, the cells are 33 wide and the
  // lines fall at 0, 33, 66 and 99. A rectangle narrower than its column count shrinks to nothing;
  // the minimum of 1 then keeps the loops below from stepping by 0 forever.
  lines.cellWidth = std::max((right - left) / m_cols, 1);
  lines.cellHeight = std::max((bottom - top) / m_rows, 1);
  for (int x = left; x <= right; x += lines.cellWidth) lines.vertical.push_back(x);
  for (int y = top; y <= bottom; y += lines.cellHeight) lines.horizontal.push_back(y);
  lines.rect = QRect(QPoint(left, top), QPoint(right, bottom));
  return lines;
}

std::vector<TReportItem> TSimpleGrid::Items(const QRectF& box) const {
  const TGridLines lines = Lines(box.toAlignedRect());
  std::vector<TReportItem> items;
  if (!Transparent) {
    TReportItem fill;
    fill.kind = TReportItem::Kind::Rect;
    fill.box = QRectF(lines.rect);
    fill.pen = QColor();
    fill.brush = Qt::white;
    items.push_back(fill);
  }
  for (int x : lines.vertical) {
    TReportItem line;
    line.kind = TReportItem::Kind::Line;
    line.box = QRectF(QPointF(x, lines.rect.top()), QPointF(x, lines.rect.bottom()));
    line.penWidth = PenWidth;
    items.push_back(line);
  }
  for (int y : lines.horizontal) {
    TReportItem line;
    line.kind = TReportItem::Kind::Line;
    line.box = QRectF(QPointF(lines.rect.left(), y), QPointF(lines.rect.right(), y));
    line.penWidth = PenWidth;
    items.push_back(line);
  }
  return items;
}

// Walks round the corners of the turned rectangle from the start point, widening the box outward
// to whole pixels, then shifts it to (left, top). A text of 100 by 20 at (10, 10) turned 90
// degrees spans x 10 to 31 and y -90 to 10, so the box is 21 by 100 and the text starts at (10,
// 110).
TRotatedBounds CalcRotatedBounds(double left, double top, double w, double h, double angle) {
  const double r = angle * std::numbers::pi / 180;
  // A right angle's cosine is 0, not the 6e-17 the sum gives.
  const auto clean = [](double v) { return std::abs(v) < 1e-12 ? 0.0 : v; };
  const double sin = clean(std::sin(r));
  const double cos = clean(std::cos(r));
  const QPointF heightVector(h * sin, h * cos);
  const QPointF widthVector(w * cos, -w * sin);
  int boxLeft = int(left), boxTop = int(top), boxRight = int(left), boxBottom = int(top);
  QPointF at(left, top);
  const auto extend = [&](QPointF p) {
    if (p.x() > boxRight) boxRight = int(p.x()) + 1;
    if (p.y() > boxBottom) boxBottom = int(p.y()) + 1;
    if (p.x() < boxLeft) boxLeft = int(std::floor(p.x()));
    if (p.y() < boxTop) boxTop = int(std::floor(p.y()));
  };
  for (const QPointF& step : {heightVector, widthVector, -heightVector, -widthVector}) {
    at += step;
    extend(at);
  }
  const double dx = left - boxLeft;
  const double dy = top - boxTop;
  TRotatedBounds bounds;
  bounds.textStart = QPointF(left + dx, top + dy);
  bounds.box = QRect(QPoint(int(left), int(top)), QSize(boxRight - boxLeft, boxBottom - boxTop));
  return bounds;
}
