#pragma once

#include "tec/program/EcrPrgTecKeySheet.h"

class QPagedPaintDevice;

// Paints the key sheet of a layout on a printer or a PDF file, one page per
// grid, at the device's resolution. A device that cannot be painted on is an
// EKeySheetPrint.
void PaintKeySheet(const TKeyLayout& layout, bool grids, QPagedPaintDevice& device);

class EKeySheetPrint : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};
