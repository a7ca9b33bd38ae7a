/*
 * Carries out the key sheet editor's commands by turning each into lookups, room checks and
 * changes on a TKeyLayout. New keys are created from Pending, so paste and fill load it before
 * calling BtnCreate and leave their last values in it. A key about to be removed is copied to the
 * used list while its pointer still refers to a live key. AddUsedKey does not notify, so callers
 * finish the change and then call UsedKeysChanged. PlaceUsedKeys reads that list from the back,
 * which makes push order the display order.
 */
#include "tec/program/EcrPrgTecKeyEdit.h"

#include "platform/Messages.h"

namespace {

void TellNoRoom() {
  CurrentMessages().Show(TMsgKind::Error, kNoRoomText, kNoRoomCaption);
}

}  // namespace

std::vector<std::pair<int, int>> FillCells(int32_t shape, const TCellRange& range) {
  std::vector<std::pair<int, int>> cells;
  // This must come before the cast, since the width and height taken from the shape become
  // divisors below.
  if (!ValidKeyShape(shape)) return cells;
  const int stepX = TecKeyWidth(static_cast<TTecKeyShape>(shape));
  const int stepY = TecKeyHeight(static_cast<TTecKeyShape>(shape));
  // For a key two cells wide and one high, columns 1 to 5 give 0, 2 and 4 in each row. Only the
  // first cell has to lie in the range, so the last key may reach past its edge.
  for (int r = range.RowFrom; r <= range.RowTo; ++r) {
    if ((r - range.RowFrom) % stepY != 0) continue;
    for (int c = range.ColFrom; c <= range.ColTo; ++c)
      if ((c - range.ColFrom) % stepX == 0) cells.emplace_back(c - 1, r - 1);
  }
  return cells;
}

bool ButtonTypeChanged(const TButtonProps& opening, const TButtonProps& now) {
  const bool same = opening.Color == now.Color && opening.Font == now.Font && opening.BtnType == now.BtnType &&
                    opening.FuncIndex == now.FuncIndex && opening.Title == now.Title &&
                    opening.Picture.isEmpty() && now.Picture.isEmpty();
  return !same;
}

bool TKeyEditor::BtnCreate(int grid, int col, int row, int* id) {
  if (m_layout.Create(grid, col, row, Pending, id)) return true;
  TellNoRoom();
  return false;
}

bool TKeyEditor::SetBtnType(int id, int32_t shape) {
  if (m_layout.Reshape(id, shape)) return true;
  TellNoRoom();
  return false;
}

bool TKeyEditor::CanDrop(int id, int grid, int col, int row) const {
  const TLayoutKey* key = m_layout.Find(id);
  // Passing the key's own id keeps its present cells from blocking it, so a wide key can shift by
  // one column onto itself.
  return key && m_layout.RoomCheck(grid, col, row, key->Face.BtnType, id);
}

bool TKeyEditor::Drop(int id, int grid, int col, int row) {
  return m_layout.Move(id, grid, col, row);
}

bool TKeyEditor::Modify(int id, const TButtonProps& chosen, bool changed) {
  const TLayoutKey* key = m_layout.Find(id);
  if (!key) return false;
  // Copied before the reshape, so the used list gets the old look. It is pushed only once the new
  // shape has been accepted.
  const TButtonProps before = EntryOf(*key);
  if (!SetBtnType(id, chosen.BtnType)) return false;
  if (changed) {
    m_usedKeys.push_back(before);
    UsedKeysChanged();
  }
  m_layout.SetFace(id, chosen);
  return true;
}

TButtonProps TKeyEditor::EntryOf(const TLayoutKey& key) {
  TButtonProps entry;
  entry.Title = key.Face.Title;
  entry.BtnType = key.Face.BtnType;
  entry.FuncIndex = key.Face.FuncIndex;
  entry.Color = key.Face.Color;
  entry.Font = key.Face.Font;
  entry.Picture = key.Face.Picture;
  entry.HasPicture = !key.Face.Picture.isEmpty();
  return entry;
}

void TKeyEditor::AddUsedKey(const TLayoutKey& key) {
  m_usedKeys.push_back(EntryOf(key));
}

void TKeyEditor::AppendUsedKey(const TButtonProps& entry) {
  m_usedKeys.push_back(entry);
  UsedKeysChanged();
}

void TKeyEditor::UsedKeysChanged() {
  if (OnUsedKeysChanged) OnUsedKeysChanged();
}

void TKeyEditor::SetCopyBuffer(std::vector<TButtonProps> entries, int blockWidth) {
  m_copyBuffer = std::move(entries);
  m_blockWidth = blockWidth;
  m_pasteEnabled = true;
}

void TKeyEditor::CopyKey(int id) {
  const TLayoutKey* key = m_layout.Find(id);
  if (!key) return;
  // The block width of an earlier copy stays, which is harmless because a single entry is pasted
  // before any wrap matters.
  m_copyBuffer = {EntryOf(*key)};
  m_pasteEnabled = true;
}

void TKeyEditor::PasteFrom(int grid, int startCol, int startRow, bool special) {
  // A width below 1 counts as 1, giving one entry per row.
  const int width = std::max(1, m_blockWidth);
  int col = startCol;
  int row = startRow;
  for (const TButtonProps& entry : m_copyBuffer) {
    if (entry.Title != kNoKeyTitle) {
      Pending = entry;
      if (special) {
        Pending.Title.clear();
        Pending.FuncIndex = -1;
      }
      if (!entry.HasPicture) Pending.Picture.clear();
      if (m_layout.InGrid(grid, col, row)) {
        if (const TLayoutKey* key = m_layout.KeyAt(grid, col, row)) {
          const int id = key->Id;
          if (SetBtnType(id, entry.BtnType)) {
            TButtonProps face = Pending;
            if (special) {
              face.Title = key->Face.Title;
              face.FuncIndex = key->Face.FuncIndex;
            }
            m_layout.SetFace(id, face);
          }
        } else {
          BtnCreate(grid, col, row);
        }
      }
    }
    // With width 3 from column 4, entries go to columns 4, 5 and 6, then return to 4 one row down.
    if (++col > startCol + width - 1) {
      col = startCol;
      ++row;
    }
  }
}

void TKeyEditor::PasteAt(int grid, int col, int row, bool special) {
  PasteFrom(grid, col, row, special);
}

void TKeyEditor::PasteOnKey(int id, bool special) {
  const TLayoutKey* key = m_layout.Find(id);
  if (!key) return;
  // Only the key pasted on is recorded; others that a larger block changes are not.
  AddUsedKey(*key);
  const int grid = key->Grid, col = key->Col, row = key->Row;
  PasteFrom(grid, col, row, special);
  UsedKeysChanged();
}

void TKeyEditor::DeleteKey(int id) {
  const TLayoutKey* key = m_layout.Find(id);
  if (!key) return;
  AddUsedKey(*key);
  m_layout.Delete(id);
  UsedKeysChanged();
}

bool TKeyEditor::ClearAll() {
  if (!CurrentMessages().Confirm(kClearAllText)) return false;
  for (int grid = 0; grid < m_layout.GridCount(); ++grid) {
    std::vector<const TLayoutKey*> keys = m_layout.KeysOf(grid);
    // Pushed backwards so that reading from the end restores each grid's order, the last grid
    // first: A, B in grid 0 and C in grid 1 are stored B, A, C and read C, A, B.
    for (auto it = keys.rbegin(); it != keys.rend(); ++it) m_usedKeys.push_back(EntryOf(**it));
  }
  m_layout.Clear();
  UsedKeysChanged();
  return true;
}

void TKeyEditor::Fill(int sourceId, const TCellRange& range, bool special) {
  const TLayoutKey* source = m_layout.Find(sourceId);
  if (!source) return;
  const TButtonProps sourceFace = source->Face;
  const int grid = source->Grid;
  for (const auto& [col, row] : FillCells(sourceFace.BtnType, range)) {
    // Looked up again each round because the creations and deletions below change the layout.
    source = m_layout.Find(sourceId);
    if (source && source->Covers(grid, col, row)) continue;
    const TLayoutKey* other = m_layout.KeyAt(grid, col, row);
    Pending = sourceFace;
    if (special) {
      Pending.Title = other ? other->Face.Title : QString();
      Pending.FuncIndex = other ? other->Face.FuncIndex : -1;
    }
    // The key a copy would replace goes only when the copy has room: a copy
    // that does not fit leaves the sheet as it was.
    const int otherId = other ? other->Id : 0;
    // Only the key at this cell is exempt, so a copy that would also overlap a second key or the
    // source is refused. Filling then continues with the next cell.
    if (!m_layout.RoomCheck(grid, col, row, Pending.BtnType, otherId)) {
      TellNoRoom();
      continue;
    }
    if (other) {
      AddUsedKey(*other);
      m_layout.Delete(otherId);
      UsedKeysChanged();
    }
    BtnCreate(grid, col, row);
  }
}

void TKeyEditor::MultiSelect(const TCellRange& range, TMultiAction action) {
  const int grid = 0;
  if (action == TMultiAction::Copy || action == TMultiAction::Cut) {
    std::vector<TButtonProps> block;
    // Row by row, as PasteFrom reads it. A key covering several cells gives one entry for each of
    // them.
    for (int r = range.RowFrom; r <= range.RowTo; ++r)
      for (int c = range.ColFrom; c <= range.ColTo; ++c) {
        if (const TLayoutKey* key = m_layout.KeyAt(grid, c - 1, r - 1)) {
          block.push_back(EntryOf(*key));
        } else {
          TButtonProps none;
          none.Title = kNoKeyTitle;
          block.push_back(none);
        }
      }
    SetCopyBuffer(std::move(block), range.ColTo - range.ColFrom + 1);
  }
  if (action == TMultiAction::Delete || action == TMultiAction::Cut) {
    bool any = false;
    for (int c = range.ColFrom; c <= range.ColTo; ++c)
      for (int r = range.RowFrom; r <= range.RowTo; ++r)
        if (const TLayoutKey* key = m_layout.KeyAt(grid, c - 1, r - 1)) {
          AddUsedKey(*key);
          m_layout.Delete(key->Id);
          any = true;
        }
    if (any) UsedKeysChanged();
  }
}

void PlaceUsedKeys(const std::vector<TButtonProps>& used, TKeyLayout& sheet) {
  sheet.Clear();
  auto entry = used.rbegin();
  for (int row = 0; row < sheet.Rows(0) && entry != used.rend(); ++row)
    for (int col = 0; col < sheet.Cols(0) && entry != used.rend(); ++col) {
      while (entry != used.rend() && !ValidKeyShape(entry->BtnType)) ++entry;
      // The entry advances only on success. After a two-wide key at column 0, the next entry fails
      // at column 1 and is tried at column 2.
      if (entry != used.rend() && sheet.Create(0, col, row, *entry)) ++entry;
    }
}
