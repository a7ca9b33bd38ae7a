#pragma once

#include <utility>
#include <vector>

#include "tec/program/EcrPrgTecKeyLayout.h"

// Where the printed key sheet puts each key and cell, in printer pixels: the
// register's own key pitch (cell plus gap) from the sheet's margin, whatever
// the zoom of the screen.

struct TSheetRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool operator==(const TSheetRect&) const = default;
};

struct TSheetKey {
  TSheetRect Rect;
  TButtonProps Face;  // font at its size at zoom 1
};

// One printed page: one grid.
struct TSheetPage {
  int Grid = 0;
  std::vector<TSheetRect> EmptyCells;  // framed only with grid lines on
  TSheetRect Frame;                    // the outer frame, grid lines on only
  std::vector<TSheetKey> Keys;
};

// Rounds a printer position: an exact half goes to the even neighbour.
int PrintRound(double value);
// The legend as printed: its first 79 characters.
QString PrintedLegend(const QString& legend);

// Printed width and height of a key in screen pixels at zoom 1: the cells it
// spans with the sheet's gaps between them.
std::pair<int, int> PrintedKeySize(int32_t shape, const TPepGeometry& geometry);

// Maps a rectangle at zoom 1 (x, y, w, h) in cell (col, row) onto the
// printer; sx and sy are printer pixels per hundredth of an inch.
TSheetRect PrintRect(const TPepGeometry& geometry, int x, int y, int w, int h, int col, int row, double sx, double sy,
                     bool grids);

std::vector<TSheetPage> KeySheetPages(const TKeyLayout& layout, double dpiX, double dpiY, bool grids);
