#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

#include "tec/program/EcrPrgTecKeyShape.h"

// The data a register keyboard form hands the key sheet editor, and the sheet
// itself as cells and keys: no window here, so every rule of placing, moving
// and writing back keys can be checked by itself.

// One register function a key may carry.
struct TFunctionKey {
  QString Title;
  int32_t KeyNumber = 0;  // the register's function code; a PLU key carries 9600 plus the PLU code
  int32_t Pattern = 0;    // kept for the caller
  std::function<void()> OnMaintain;  // kept for the caller
};

// The function keys in title order; a key's function is its index here
// (-1 none). The callers fill it, sort it, and only then hand out indexes.
class TFunctionKeyList {
public:
  int Add(const QString& title, int32_t keyNumber, int32_t pattern = 0);
  // By title, case-insensitively; keys of equal titles keep their order.
  void Sort();
  int Count() const { return static_cast<int>(m_keys.size()); }
  const TFunctionKey& operator[](int index) const { return m_keys.at(static_cast<size_t>(index)); }
  TFunctionKey& operator[](int index) { return m_keys.at(static_cast<size_t>(index)); }
  QStringList Titles() const;
  // The first key numbered so, or -1.
  int IndexOfNumber(int32_t keyNumber) const;
  // The key a stored code names. A code no key carries (the register knows
  // more functions than the lists name) gets a placeholder key of its own,
  // added at the end so the indexes handed out before stay good: a key the
  // user leaves alone is then stored back with the code it came with.
  int IndexForCode(int32_t code);
  static QString PlaceholderTitle(int32_t code);
  // The function code of an index; 0 for none.
  int32_t CodeOf(int funcIndex) const;

private:
  std::vector<TFunctionKey> m_keys;
};

// A legend font as the keyboard tables keep it.
struct TKeyFont {
  QString Name = QStringLiteral("Arial");
  int Size = 8;  // points
  uint32_t Color = 0x000000;  // 0xRRGGBB
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;
  bool operator==(const TKeyFont&) const = default;
};

inline constexpr uint32_t kKeyGray = 0x808080;

// One cell of the layout as the caller's list holds it; also the pending key,
// a copied key and a recently used key of the editor.
struct TButtonProps {
  int32_t BtnType = kKeyNone;
  int32_t FuncIndex = -1;
  QString Title;
  uint32_t Color = 0xF0F0F0;  // 0xRRGGBB
  TKeyFont Font;
  QByteArray Picture;  // an image file's bytes; empty for no picture
  bool HasPicture = false;
  int32_t Position = 0;
  int32_t LinkIndex = 0;
};
using TButtonList = std::vector<TButtonProps>;

// Rounds a derived size: an exact half goes up (2.5 gives 3, 6.5 gives 7),
// after the sizes' decimal noise is dropped (0.065 x 100 is not quite 6.5).
int PepRound(double value);

// The grids and key sizes of one editing run.
struct TPepGeometry {
  bool TwoGrids = false;
  int Cols1 = 0, Rows1 = 0, Cols2 = 0, Rows2 = 0;
  double KeyWidth = 0, KeyHeight = 0;  // as given, inches or centimetres
  bool Metric = false;
  bool ColumnOrder = true;
  bool Landscape = true;
  int CellWidth = 0, CellHeight = 0;  // screen pixels at zoom 1
  int GapX = 0, GapY = 0, Margin = 0;  // hundredths of an inch
  int GridCount() const { return TwoGrids ? 2 : 1; }
  int Cols(int grid) const { return grid == 0 ? Cols1 : Cols2; }
  int Rows(int grid) const { return grid == 0 ? Rows1 : Rows2; }
  int CellCount() const { return Cols1 * Rows1 + (TwoGrids ? Cols2 * Rows2 : 0); }
};

// Derives the cell and print sizes from the arguments of an editing run:
// 100 units an inch, 39 a centimetre, the screen at two thirds of that.
TPepGeometry PepGeometry(bool twoGrids, int cols1, int rows1, int cols2, int rows2, double keyWidth, double keyHeight,
                         double gapX, double gapY, double margin, bool metric, bool columnOrder, bool landscape);

struct TCellRef {
  int Grid = 0, Col = 0, Row = 0;
  bool operator==(const TCellRef&) const = default;
};
// The cells in the order the button list maps to them: the main grid, then
// the second; within a grid column by column or row by row.
std::vector<TCellRef> CellOrder(const TPepGeometry& geometry);

// A key on the sheet: its first cell and its face (BtnType is its shape; the
// font at its size at zoom 1).
struct TLayoutKey {
  int Id = 0;
  int Grid = 0, Col = 0, Row = 0;
  TButtonProps Face;
  TTecKeyShape Shape() const { return static_cast<TTecKeyShape>(Face.BtnType); }
  bool Covers(int grid, int col, int row) const;
};

bool ValidKeyShape(int32_t shape);

// The keys on the grids of one sheet. Keys never overlap and never reach out
// of their grid: every change that would is refused.
class TKeyLayout {
public:
  explicit TKeyLayout(const TPepGeometry& geometry) : m_geometry(geometry) {}

  const TPepGeometry& Geometry() const { return m_geometry; }
  int GridCount() const { return m_geometry.GridCount(); }
  int Cols(int grid) const { return m_geometry.Cols(grid); }
  int Rows(int grid) const { return m_geometry.Rows(grid); }
  bool InGrid(int grid, int col, int row) const;

  const std::vector<TLayoutKey>& Keys() const { return m_keys; }
  // The key covering the cell, or null.
  const TLayoutKey* KeyAt(int grid, int col, int row) const;
  const TLayoutKey* Find(int id) const;
  // The keys of a grid in the order they were put there.
  std::vector<const TLayoutKey*> KeysOf(int grid) const;

  // Whether a key of that shape may have its first cell there: inside the
  // grid, and no key but the one ignored (the key being moved or reshaped)
  // on any of its cells.
  bool RoomCheck(int grid, int col, int row, int32_t shape, int ignoreId = 0) const;

  // Each returns false (and changes nothing) where the key does not fit.
  bool Create(int grid, int col, int row, const TButtonProps& face, int* id = nullptr);
  bool Move(int id, int grid, int col, int row);
  bool Reshape(int id, int32_t shape);
  void SetFace(int id, const TButtonProps& face);  // shape kept
  void Delete(int id);
  void Clear() { m_keys.clear(); }

  // Places the keys of the list's entries; the cells whose key did not fit.
  std::vector<TCellRef> Open(const TButtonList& buttons);
  // Rewrites the list's entries, one per cell; entries past the last cell
  // are left alone.
  void WriteBack(TButtonList& buttons) const;

private:
  TLayoutKey* FindMutable(int id);

  TPepGeometry m_geometry;
  std::vector<TLayoutKey> m_keys;
  int m_nextId = 1;
};

inline const QString kNoRoomText = QStringLiteral("No room for this button here");
inline const QString kNoRoomCaption = QStringLiteral("ERROR!");
