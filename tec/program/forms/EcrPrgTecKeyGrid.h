#pragma once

#include <QColor>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QPoint>
#include <map>

#include "tec/program/EcrPrgTecKeyLayout.h"

class QMouseEvent;
class QContextMenuEvent;

QFont KeyQFont(const TKeyFont& font, int zoomFactor = 1);
TKeyFont KeyFontOf(const QFont& font, const QColor& color);
QColor KeyQColor(uint32_t rgb);
uint32_t KeyRgb(const QColor& color);

// One key as the sheet shows it: its picture stretched over it and its legend
// centred and word-wrapped above that.
class TPepBtn : public QFrame {
  Q_OBJECT

public:
  explicit TPepBtn(QWidget* parent = nullptr);

  void SetFace(const TButtonProps& face, int zoomFactor);
  QString Caption() const { return m_label->text(); }
  int Id = 0;
  int32_t BtnType = kKeySingle;
  int32_t FuncIndex = -1;
  int BaseFontSize = 8;
  QLabel* Label() const { return m_label; }
  QLabel* Image() const { return m_image; }
  // Double-clicks do nothing (the preview and the scratch sheet's keys).
  bool IgnoreDoubleClick = false;

signals:
  void Pressed(TPepBtn* key, Qt::MouseButton button);
  void DoubleClicked(TPepBtn* key);
  void PopupAsked(TPepBtn* key, const QPoint& globalPos);
  // A drag ended with the pointer there.
  void Dropped(TPepBtn* key, const QPoint& globalPos);
  void DragMoved(TPepBtn* key, const QPoint& globalPos);

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  QLabel* m_image;
  QLabel* m_label;
  QPoint m_pressPos;
  bool m_pressed = false;
  bool m_dragging = false;
  bool m_suppressDrag = false;
};

// One grid of a sheet: white cells with one-pixel lines, and on it the keys
// of that grid of a layout.
class TKeyGrid : public QFrame {
  Q_OBJECT

public:
  TKeyGrid(TKeyLayout& layout, int grid, int cellWidth, int cellHeight, QWidget* parent = nullptr);

  int Grid() const { return m_grid; }
  // The pitch of cells at the current zoom.
  int PitchX() const { return (m_cellWidth + 1) * m_factor; }
  int PitchY() const { return (m_cellHeight + 1) * m_factor; }
  void SetZoomFactor(int factor);
  int ZoomFactor() const { return m_factor; }
  // The cell under a point of this grid; false when there is none.
  bool CellAt(const QPoint& pos, int& col, int& row) const;
  QPoint CellTopLeft(int col, int row) const;
  QPoint CellCentre(int col, int row) const;
  // Shows the layout's keys of this grid as they are now.
  void Sync();
  TPepBtn* KeyWidget(int id) const;
  QRect KeyRect(const TLayoutKey& key) const;
  bool IgnoreDoubleClicks = false;

signals:
  void CellPressed(TKeyGrid* grid, int col, int row, Qt::MouseButton button, const QPoint& globalPos);
  void KeyPressed(TPepBtn* key, Qt::MouseButton button);
  void KeyDoubleClicked(TPepBtn* key);
  void KeyPopupAsked(TPepBtn* key, const QPoint& globalPos);
  void KeyDropped(TPepBtn* key, const QPoint& globalPos);

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

private:
  void Resize();

  TKeyLayout& m_layout;
  int m_grid;
  int m_cellWidth;
  int m_cellHeight;
  int m_factor = 1;
  std::map<int, TPepBtn*> m_keys;
};
