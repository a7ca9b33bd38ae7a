#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "tec/program/EcrPrgTecKeyLayout.h"

// The editing commands of the key sheet editor over a layout: the pending
// key, the copy buffer and the recently used keys. The window only turns
// pointer positions into cells and shows the result.

// The stand-in a block copy holds for a cell no key covers.
inline const QString kNoKeyTitle = QStringLiteral("There is No Key");
inline const QString kClearAllText = QStringLiteral("Are you sure you want to clear the entire keyboard?");

// Columns and rows counted from 1, both ends included, as the range dialogs give them.
struct TCellRange {
  int ColFrom = 1, ColTo = 1, RowFrom = 1, RowTo = 1;
};

enum class TMultiAction { None, Cut, Copy, Delete };

// The cells (0-based column, row) a fill over the range gives a key of that
// shape its first cell in, in the order they are filled: the rows from the
// top, each from the left, a key's width and height apart.
std::vector<std::pair<int, int>> FillCells(int32_t shape, const TCellRange& range);

// Whether the Button Type dialog changed anything: a picture before and
// after always counts as a change, pictures not being compared.
bool ButtonTypeChanged(const TButtonProps& opening, const TButtonProps& now);

class TKeyEditor {
public:
  explicit TKeyEditor(TKeyLayout& layout) : m_layout(layout) {}

  TKeyLayout& Layout() { return m_layout; }
  const TKeyLayout& Layout() const { return m_layout; }

  // The values the next key created takes.
  TButtonProps Pending;

  // Creates the pending key with its first cell there; a key that does not
  // fit is told ("No room for this button here") and nothing is created.
  bool BtnCreate(int grid, int col, int row, int* id = nullptr);
  // Gives a key another shape, told as above when it does not fit.
  bool SetBtnType(int id, int32_t shape);
  // Whether a dragged key may be dropped with its first cell there.
  bool CanDrop(int id, int grid, int col, int row) const;
  bool Drop(int id, int grid, int col, int row);
  // Applies the Button Type dialog's values to a key; false (nothing
  // changed) when the new shape does not fit.
  bool Modify(int id, const TButtonProps& chosen, bool changed);

  void CopyKey(int id);
  // Pastes the copy buffer with its first entry at the cell; entries that
  // fall outside the grid are skipped. Special keeps the legends and
  // functions of the keys pasted over and gives new keys none.
  void PasteAt(int grid, int col, int row, bool special);
  void PasteOnKey(int id, bool special);
  void DeleteKey(int id);
  // Asks first; false when the user said no.
  bool ClearAll();
  // Fills the range of the source key's grid with copies of it; special
  // keeps the legend and function of the key each copy replaces.
  void Fill(int sourceId, const TCellRange& range, bool special);
  // Cut, copy or delete a block of the main grid.
  void MultiSelect(const TCellRange& range, TMultiAction action);

  // One entry copied from a key, the font at its size at zoom 1.
  static TButtonProps EntryOf(const TLayoutKey& key);
  void AddUsedKey(const TLayoutKey& key);

  const std::vector<TButtonProps>& CopyBuffer() const { return m_copyBuffer; }
  void SetCopyBuffer(std::vector<TButtonProps> entries, int blockWidth);
  int BlockWidth() const { return m_blockWidth; }
  bool PasteEnabled() const { return m_pasteEnabled; }
  const std::vector<TButtonProps>& UsedKeys() const { return m_usedKeys; }
  void AppendUsedKey(const TButtonProps& entry);
  // Called whenever the recently used keys changed.
  std::function<void()> OnUsedKeysChanged;

private:
  void UsedKeysChanged();
  void PasteFrom(int grid, int col, int row, bool special);

  TKeyLayout& m_layout;
  std::vector<TButtonProps> m_copyBuffer;
  int m_blockWidth = 1;
  bool m_pasteEnabled = false;
  std::vector<TButtonProps> m_usedKeys;
};

// Lays the recently used keys out on the scratch sheet, the newest first
// from its top-left cell row by row; a key that does not fit at a cell is
// tried at the next, and keys left when the cells run out are not shown.
void PlaceUsedKeys(const std::vector<TButtonProps>& used, TKeyLayout& sheet);
