/*
 * Holds the register's functions as an indexed list and a key sheet as keys on one or two grids.
 * PepGeometry turns the caller's sizes into whole units, and CellOrder settles which list entry
 * belongs to which cell. Open reads a button list into keys through that order, and WriteBack
 * turns the keys into entries through the same one. Create, Move and Reshape ask RoomCheck before
 * they change anything. Pointers from KeyAt, Find and KeysOf point into the key vector, so they
 * hold only until keys are next added, moved or deleted.
 */
#include "tec/program/EcrPrgTecKeyLayout.h"

#include <algorithm>
#include <cmath>

int TFunctionKeyList::Add(const QString& title, int32_t keyNumber, int32_t pattern) {
  TFunctionKey key;
  key.Title = title;
  key.KeyNumber = keyNumber;
  key.Pattern = pattern;
  m_keys.push_back(std::move(key));
  return Count() - 1;
}

void TFunctionKeyList::Sort() {
  std::stable_sort(m_keys.begin(), m_keys.end(), [](const TFunctionKey& a, const TFunctionKey& b) {
    return QString::compare(a.Title, b.Title, Qt::CaseInsensitive) < 0;
  });
}

QStringList TFunctionKeyList::Titles() const {
  QStringList titles;
  for (const TFunctionKey& key : m_keys) titles << key.Title;
  return titles;
}

int TFunctionKeyList::IndexOfNumber(int32_t keyNumber) const {
  for (int i = 0; i < Count(); ++i)
    if (m_keys[static_cast<size_t>(i)].KeyNumber == keyNumber) return i;
  return -1;
}

QString TFunctionKeyList::PlaceholderTitle(int32_t code) {
  return QStringLiteral("Code %1").arg(code);
}

int TFunctionKeyList::IndexForCode(int32_t code) {
  // A placeholder added for a code is found here the next time, so a code met twice does not
  // lengthen the list.
  const int found = IndexOfNumber(code);
  if (found >= 0) return found;
  return Add(PlaceholderTitle(code), code);
}

int32_t TFunctionKeyList::CodeOf(int funcIndex) const {
  // The range is tested before the cast: -1 as size_t would be a huge index.
  return funcIndex >= 0 && funcIndex < Count() ? m_keys[static_cast<size_t>(funcIndex)].KeyNumber : 0;
}

int PepRound(double value) {
  // Sizes come with three decimals at most; a millionth settles which side
  // of the half they were meant to be on.
  const double settled = std::round(value * 1e6) / 1e6;
  return static_cast<int>(std::floor(settled + 0.5));
}

TPepGeometry PepGeometry(bool twoGrids, int cols1, int rows1, int cols2, int rows2, double keyWidth, double keyHeight,
                         double gapX, double gapY, double margin, bool metric, bool columnOrder, bool landscape) {
  TPepGeometry g;
  g.TwoGrids = twoGrids;
  g.Cols1 = cols1;
  g.Rows1 = rows1;
  // With one grid the second's numbers are dropped, so Cols(1) and Rows(1) give 0 whatever the
  // caller passed.
  g.Cols2 = twoGrids ? cols2 : 0;
  g.Rows2 = twoGrids ? rows2 : 0;
  g.KeyWidth = keyWidth;
  g.KeyHeight = keyHeight;
  g.Metric = metric;
  g.ColumnOrder = columnOrder;
  g.Landscape = landscape;
  const double base = metric ? 39.0 : 100.0;
  // A key 0.75 inches wide gives 0.75 x 100 x 2 / 3 = 50 pixels; one 1.9 cm wide gives 1.9 x 39 x
  // 2 / 3 = 49.4, so 49. The gaps and the margin below stay in full units.
  g.CellWidth = PepRound(keyWidth * base * 2.0 / 3.0);
  g.CellHeight = PepRound(keyHeight * base * 2.0 / 3.0);
  g.GapX = PepRound(gapX * base);
  g.GapY = PepRound(gapY * base);
  g.Margin = PepRound(margin * base);
  return g;
}

std::vector<TCellRef> CellOrder(const TPepGeometry& geometry) {
  std::vector<TCellRef> cells;
  cells.reserve(static_cast<size_t>(geometry.CellCount()));
  for (int grid = 0; grid < geometry.GridCount(); ++grid) {
    const int cols = geometry.Cols(grid);
    const int rows = geometry.Rows(grid);
    // In a grid of 2 columns and 3 rows the second entry is column 0, row 1 here, but column 1,
    // row 0 in row order.
    if (geometry.ColumnOrder) {
      for (int c = 0; c < cols; ++c)
        for (int r = 0; r < rows; ++r) cells.push_back({grid, c, r});
    } else {
      for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) cells.push_back({grid, c, r});
    }
  }
  return cells;
}

bool ValidKeyShape(int32_t shape) {
  // Relies on the shapes being numbered without a hole; a shape added after the triple must raise
  // this bound and get its width and height.
  return shape >= kKeySingle && shape <= kKeyTripleHorizontal;
}

bool TLayoutKey::Covers(int grid, int col, int row) const {
  return grid == Grid && col >= Col && col < Col + TecKeyWidth(Shape()) && row >= Row &&
         row < Row + TecKeyHeight(Shape());
}

bool TKeyLayout::InGrid(int grid, int col, int row) const {
  return grid >= 0 && grid < GridCount() && col >= 0 && row >= 0 && col < Cols(grid) && row < Rows(grid);
}

const TLayoutKey* TKeyLayout::KeyAt(int grid, int col, int row) const {
  // The newest key first, as the topmost one is found on a panel.
  for (auto it = m_keys.rbegin(); it != m_keys.rend(); ++it)
    if (it->Covers(grid, col, row)) return &*it;
  return nullptr;
}

const TLayoutKey* TKeyLayout::Find(int id) const {
  for (const TLayoutKey& key : m_keys)
    if (key.Id == id) return &key;
  return nullptr;
}

TLayoutKey* TKeyLayout::FindMutable(int id) {
  for (TLayoutKey& key : m_keys)
    if (key.Id == id) return &key;
  return nullptr;
}

std::vector<const TLayoutKey*> TKeyLayout::KeysOf(int grid) const {
  std::vector<const TLayoutKey*> keys;
  for (const TLayoutKey& key : m_keys)
    if (key.Grid == grid) keys.push_back(&key);
  return keys;
}

bool TKeyLayout::RoomCheck(int grid, int col, int row, int32_t shape, int ignoreId) const {
  // Comes before the sizes are used: kKeyNone is 0 x 0, which would put its last cell before its
  // first.
  if (!ValidKeyShape(shape)) return false;
  const auto s = static_cast<TTecKeyShape>(shape);
  const int w = TecKeyWidth(s);
  const int h = TecKeyHeight(s);
  // The first and last cells inside mean the whole key is inside. In 10 columns a triple may start
  // at column 7 (7 + 3 - 1 = 9) but not at 8.
  if (!InGrid(grid, col, row) || !InGrid(grid, col + w - 1, row + h - 1)) return false;
  for (const TLayoutKey& key : m_keys) {
    // Ids start at 1, so the default ignoreId of 0 leaves no key out.
    if (key.Id == ignoreId || key.Grid != grid) continue;
    const int kw = TecKeyWidth(key.Shape());
    const int kh = TecKeyHeight(key.Shape());
    // Two keys are apart when one ends before the other begins, across or down. A dual at column 2
    // ends at 4, so in its row a key may start at 4 but not at 3.
    const bool apart = key.Col + kw <= col || col + w <= key.Col || key.Row + kh <= row || row + h <= key.Row;
    if (!apart) return false;
  }
  return true;
}

bool TKeyLayout::Create(int grid, int col, int row, const TButtonProps& face, int* id) {
  if (!RoomCheck(grid, col, row, face.BtnType)) return false;
  TLayoutKey key;
  // Ids only count up, also after Delete and Clear, so an old id does not come to name a newer
  // key.
  key.Id = m_nextId++;
  key.Grid = grid;
  key.Col = col;
  key.Row = row;
  key.Face = face;
  key.Face.HasPicture = !face.Picture.isEmpty();
  m_keys.push_back(std::move(key));
  if (id) *id = m_keys.back().Id;
  return true;
}

bool TKeyLayout::Move(int id, int grid, int col, int row) {
  TLayoutKey* key = FindMutable(id);
  // Its own id is ignored, so a wide key can shift by one cell onto cells it already covers.
  if (!key || !RoomCheck(grid, col, row, key->Face.BtnType, id)) return false;
  key->Grid = grid;
  key->Col = col;
  key->Row = row;
  // A moved key is the topmost of its new panel.
  TLayoutKey moved = *key;
  // The copy had to be taken first: erase shifts the later keys down over the place key points to.
  m_keys.erase(m_keys.begin() + (key - m_keys.data()));
  m_keys.push_back(std::move(moved));
  return true;
}

bool TKeyLayout::Reshape(int id, int32_t shape) {
  TLayoutKey* key = FindMutable(id);
  if (!key || !RoomCheck(key->Grid, key->Col, key->Row, shape, id)) return false;
  key->Face.BtnType = shape;
  return true;
}

void TKeyLayout::SetFace(int id, const TButtonProps& face) {
  TLayoutKey* key = FindMutable(id);
  if (!key) return;
  // A new shape could overlap a neighbour, and no room is checked here; Reshape is the way to
  // change it.
  const int32_t shape = key->Face.BtnType;
  key->Face = face;
  key->Face.BtnType = shape;
  key->Face.HasPicture = !face.Picture.isEmpty();
}

void TKeyLayout::Delete(int id) {
  std::erase_if(m_keys, [id](const TLayoutKey& key) { return key.Id == id; });
}

std::vector<TCellRef> TKeyLayout::Open(const TButtonList& buttons) {
  std::vector<TCellRef> refused;
  const std::vector<TCellRef> cells = CellOrder(m_geometry);
  for (size_t n = 0; n < cells.size() && n < buttons.size(); ++n) {
    const TButtonProps& entry = buttons[n];
    // Empty cells and the further cells of a larger key both come as kKeyNone, so a key is made
    // only from its first cell.
    if (entry.BtnType == kKeyNone) continue;
    TButtonProps face = entry;
    // These two belong to the list's cell, not to the key; WriteBack does not take them from the
    // face.
    face.Position = 0;
    face.LinkIndex = 0;
    // Earlier entries win the room. An entry with an unknown shape number is refused as well.
    if (!Create(cells[n].Grid, cells[n].Col, cells[n].Row, face)) refused.push_back(cells[n]);
  }
  return refused;
}

void TKeyLayout::WriteBack(TButtonList& buttons) const {
  const std::vector<TCellRef> cells = CellOrder(m_geometry);
  const bool rowOrder = !m_geometry.ColumnOrder;
  std::vector<int> met;
  for (size_t n = 0; n < cells.size() && n < buttons.size(); ++n) {
    const TCellRef& cell = cells[n];
    TButtonProps& entry = buttons[n];
    const TLayoutKey* key = KeyAt(cell.Grid, cell.Col, cell.Row);
    if (!key) {
      entry.Title = QStringLiteral("Unused");
      entry.BtnType = kKeyNone;
      entry.FuncIndex = -1;
      entry.Color = kKeyGray;
      entry.HasPicture = false;
      if (rowOrder) entry.LinkIndex = -2;
      continue;
    }
    // Both orders meet a key's top-left cell before its others, so that cell gets the full face. A
    // quad at the corner of a 4-column grid in row order fills entry 0; entries 1, 4 and 5 become
    // "second key" and link to its function.
    if (std::find(met.begin(), met.end(), key->Id) == met.end()) {
      met.push_back(key->Id);
      entry.Title = key->Face.Title;
      entry.BtnType = key->Face.BtnType;
      entry.FuncIndex = key->Face.FuncIndex;
      entry.Color = key->Face.Color;
      entry.Font = key->Face.Font;
      entry.Picture = key->Face.Picture;
      entry.HasPicture = !key->Face.Picture.isEmpty();
    } else {
      entry.Title = QStringLiteral("second key");
      entry.BtnType = kKeyNone;
      entry.FuncIndex = key->Face.FuncIndex;
      entry.LinkIndex = key->Face.FuncIndex;
      entry.Color = kKeyGray;
      entry.HasPicture = false;
    }
    // Counts from 1 within the cell's own grid: column 3, row 2 of a 10-column grid gives 2 x 10 +
    // 3 + 1 = 24. Unused cells have left the loop pass before this.
    if (rowOrder) entry.Position = cell.Row * Cols(cell.Grid) + cell.Col + 1;
  }
}
