/*
 * Turns a key layout into one page of printer rectangles for each grid. KeySheetPages derives the
 * scale from the printer's resolution and sends empty cells, frame corners and keys through
 * PrintRect, with PrintedKeySize giving the keys' spans. Cell sizes are screen pixels, two thirds
 * of a hundredth of an inch, so PrintRect multiplies them by 1.5; gaps and margin are hundredths
 * already and are scaled without it.
 */
#include "tec/program/EcrPrgTecKeySheet.h"

#include <cmath>

int PrintRound(double value) {
  // Under the default rounding mode 2.5 gives 2, where PepRound gives 3.
  return static_cast<int>(std::nearbyint(value));
}

QString PrintedLegend(const QString& legend) {
  return legend.left(79);
}

std::pair<int, int> PrintedKeySize(int32_t shape, const TPepGeometry& g) {
  const int gx = PrintRound(g.GapX * 2.0 / 3.0);
  const int gy = PrintRound(g.GapY * 2.0 / 3.0);
  const int cw = g.CellWidth;
  const int ch = g.CellHeight;
  switch (shape) {
    case kKeyDualHorizontal:
      // The 1 is the pixel between neighbouring cells in the pitch. With cells of 50 and a gap of
      // 10 (7 on screen) a dual is 108 wide; at 100 dpi that prints as 162, just where the second
      // cell ends: 101 x 1.5, rounded to 152, plus 10.
      return {2 * cw + 1 + gx, ch};
    case kKeyDualVertical:
      return {cw, 2 * ch + 1 + gy};
    case kKeyQuad:
      return {2 * cw + 1 + gx, 2 * ch + 1 + gy};
    case kKeyTripleHorizontal:
      return {3 * cw + 2 + 2 * gx, ch};
    default:
      return {cw, ch};
  }
}

TSheetRect PrintRect(const TPepGeometry& g, int x, int y, int w, int h, int col, int row, double sx, double sy,
                     bool grids) {
  // The gap is rounded before it is multiplied, so each column moves on by the same whole pixels:
  // a gap of 5 at 150 dpi is 8, and column 3 is shifted by 24.
  const int offX = PrintRound(g.Margin * sx) + PrintRound(g.GapX * sx) * col;
  const int offY = PrintRound(g.Margin * sy) + PrintRound(g.GapY * sy) * row;
  TSheetRect r;
  r.Left = PrintRound(x * sx * 1.5) + offX;
  r.Top = PrintRound(y * sy * 1.5) + offY;
  // With grid lines the far edges are rounded from their own positions, not from a rounded width
  // added to a rounded start.
  if (grids) {
    r.Right = PrintRound((x + w) * sx * 1.5) + offX;
    r.Bottom = PrintRound((y + h) * sy * 1.5) + offY;
  } else {
    r.Right = r.Left + PrintRound((w + 1) * sx * 1.5) + PrintRound(g.Margin * sx) + PrintRound(g.GapX * sx);
    r.Bottom = r.Top + PrintRound((h + 1) * sy * 1.5) + PrintRound(g.Margin * sy) + PrintRound(g.GapY * sy);
  }
  return r;
}

std::vector<TSheetPage> KeySheetPages(const TKeyLayout& layout, double dpiX, double dpiY, bool grids) {
  const TPepGeometry& g = layout.Geometry();
  const double sx = dpiX / 100.0;
  const double sy = dpiY / 100.0;
  const int pitchX = g.CellWidth + 1;
  const int pitchY = g.CellHeight + 1;
  std::vector<TSheetPage> pages;
  for (int grid = 0; grid < layout.GridCount(); ++grid) {
    TSheetPage page;
    page.Grid = grid;
    // A grid without cells still gets its page, but no frame, as it has no last cell to measure
    // to.
    if (grids && layout.Cols(grid) > 0 && layout.Rows(grid) > 0) {
      for (int col = 0; col < layout.Cols(grid); ++col)
        for (int row = 0; row < layout.Rows(grid); ++row)
          if (!layout.KeyAt(grid, col, row))
            page.EmptyCells.push_back(
                PrintRect(g, col * pitchX, row * pitchY, g.CellWidth, g.CellHeight, col, row, sx, sy, true));
      const TSheetRect first = PrintRect(g, 0, 0, g.CellWidth, g.CellHeight, 0, 0, sx, sy, true);
      const int lastCol = layout.Cols(grid) - 1;
      const int lastRow = layout.Rows(grid) - 1;
      const TSheetRect last = PrintRect(g, lastCol * pitchX, lastRow * pitchY, g.CellWidth, g.CellHeight, lastCol,
                                        lastRow, sx, sy, true);
      const int mx = PrintRound(g.Margin * sx);
      const int my = PrintRound(g.Margin * sy);
      page.Frame = {first.Left - mx, first.Top - my, last.Right + mx, last.Bottom + my};
    }
    for (const TLayoutKey* key : layout.KeysOf(grid)) {
      const auto [w, h] = PrintedKeySize(key->Face.BtnType, g);
      page.Keys.push_back(
          {PrintRect(g, key->Col * pitchX, key->Row * pitchY, w, h, key->Col, key->Row, sx, sy, grids), key->Face});
    }
    pages.push_back(std::move(page));
  }
  return pages;
}
