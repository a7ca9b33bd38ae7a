#pragma once

#include <QPointF>
#include <QRect>
#include <QRectF>
#include <vector>

#include "platform/report/ReportDocument.h"

// The two report components of the label program: a rectangle divided into
// equal cells by lines, and the turned text of a label.

// The grid's lines in device pixels, for a grid drawn in `rect`.
struct TGridLines {
  std::vector<int> vertical;    // x of each vertical line
  std::vector<int> horizontal;  // y of each horizontal line
  QRect rect;                   // the rectangle after its edges were made to fit the cells
  int cellWidth = 0;
  int cellHeight = 0;
};

class TSimpleGrid {
public:
  int ColCount() const { return m_cols; }
  int RowCount() const { return m_rows; }
  // A count of 0 or less is kept as 1.
  void SetColCount(int count) { m_cols = count < 1 ? 1 : count; }
  void SetRowCount(int count) { m_rows = count < 1 ? 1 : count; }
  bool Transparent = false;
  double PenWidth = 1;
  // Screen pixels; a new grid is 100 by 100.
  int Width = 100;
  int Height = 100;

  // The drawing rectangle inside the bounds: half the pen width in from the
  // left and top, the width and height less half the pen width and 1.
  QRect GetGridRect() const;
  // The lines of the grid drawn in rect (device pixels). The right and the
  // bottom edge move in until the cells divide them evenly; on the screen
  // preview the right edge moves at least one pixel first.
  TGridLines Lines(const QRect& rect, bool screenPreview = false) const;
  // The grid's lines as report items, in layout units from its top-left corner.
  std::vector<TReportItem> Items(const QRectF& box) const;

private:
  int m_cols = 1;
  int m_rows = 1;
};

// The box a text of width w and height h turned by `angle` degrees
// (counter-clockwise) takes with its top-left corner at (left, top), moved
// so that the box's own top-left corner is there; textStart is where the
// turned text then starts.
struct TRotatedBounds {
  QRect box;
  QPointF textStart;
};
TRotatedBounds CalcRotatedBounds(double left, double top, double w, double h, double angle);
