#pragma once

#include <QDialog>
#include <functional>
#include <memory>

#include "tec/program/EcrPrgTecKeyEdit.h"

class QAction;
class QMenu;
class QPrinter;
class QScrollArea;
class TButtonType;
class TClipboardfrm;
class TKeyFillForm;
class TKeyGrid;
class TMultiSel;
class TPepBtn;

// TKeyboard ("Keyboard"): the key sheet editor. One or two grids of key
// cells; keys are created by clicking a cell, moved by dragging, edited by a
// double-click, and copied, pasted, filled and deleted from their popup
// menus. Closing it by any means writes the layout back into the button
// list; there is no cancel.
class TKeyboard : public QDialog {
  Q_OBJECT

public:
  explicit TKeyboard(QWidget* parent = nullptr);
  ~TKeyboard() override;

  // Before it is shown: the run's grids and the caller's lists.
  void Setup(const TPepGeometry& geometry, TFunctionKeyList& functionKeys, TButtonList& buttons);

  TKeyLayout& Layout() { return *m_layout; }
  TKeyEditor& Editor() { return *m_editor; }
  TFunctionKeyList& FunctionKeys() { return *m_functionKeys; }
  TKeyGrid* Grid(int grid) const;
  TPepBtn* KeyWidget(int id) const;
  TClipboardfrm* UsedKeysWindow() const { return m_clipboard.get(); }
  TButtonType* ButtonTypeDialog() const { return m_buttonType.get(); }
  int ZoomLevel() const { return m_zoom; }
  int ZoomFactor() const { return m_zoom == 3 ? 4 : m_zoom; }
  bool Landscape() const { return m_landscape; }
  bool PrintGrids() const;

  QAction* actMultiSelect = nullptr;
  QAction* actClearAll = nullptr;
  QAction* actViewUsedKeys = nullptr;
  QAction* actZoomIn = nullptr;
  QAction* actZoomOut = nullptr;
  QAction* actGrids = nullptr;
  QAction* actOrientation = nullptr;
  QAction* actPrint = nullptr;
  QMenu* KeyPopup = nullptr;
  QAction* actKeyCopy = nullptr;
  QAction* actKeyPaste = nullptr;
  QAction* actKeyDelete = nullptr;
  QAction* actKeyModify = nullptr;
  QAction* actKeyFill = nullptr;
  QAction* actKeySpecialFill = nullptr;
  QAction* actKeySpecialPaste = nullptr;
  QMenu* GridPopup = nullptr;
  QAction* actGridPaste = nullptr;
  QAction* actGridSpecialPaste = nullptr;

  // Whether there is a printer at all, and the print dialog; tests replace both.
  std::function<bool()> HavePrinter;
  std::function<bool(QPrinter&)> SetUpPrinter;

  void ZoomIn();
  void ZoomOut();
  void Print();

  static QString NoPrinterText() { return QStringLiteral("You have no printers installed."); }

public slots:
  void done(int result) override;

protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  void FormShow();
  void Rebuild();
  void SyncGrids();
  void PlaceGrids();
  int menuBarHeight() const;
  // The window as large as its sheet shown whole.
  void FitToSheet();
  void Scale(int level);
  void CellPressed(TKeyGrid* grid, int col, int row, Qt::MouseButton button, const QPoint& globalPos);
  void KeyPressed(TPepBtn* key, Qt::MouseButton button);
  void KeyDropped(TPepBtn* key, const QPoint& globalPos);
  void ShowKeyPopup(TPepBtn* key, const QPoint& globalPos);
  void Modify(int id);
  void Fill(bool special);
  void PasteOnKey(bool special);
  void PasteAtCell(bool special);
  void MultiSelect();
  void ClearAll();
  void ViewUsedKeys();
  void PageOrientation();
  void EnablePaste();
  void RefreshUsedKeys();
  bool KeyCell(const QPoint& globalPos, int& grid, int& col, int& row) const;

  TPepGeometry m_geometry;
  TFunctionKeyList* m_functionKeys = nullptr;
  TButtonList* m_buttons = nullptr;
  std::unique_ptr<TKeyLayout> m_layout;
  std::unique_ptr<TKeyEditor> m_editor;
  std::unique_ptr<TButtonType> m_buttonType;
  std::unique_ptr<TClipboardfrm> m_clipboard;
  QWidget* m_sheet = nullptr;
  QScrollArea* m_scroll = nullptr;
  TKeyGrid* m_grids[2] = {nullptr, nullptr};
  int m_zoom = 1;
  bool m_landscape = true;
  bool m_opened = false;
  bool m_written = false;
  int m_pressedKey = 0;  // the key whose popup is open
  int m_currentGrid = 0;
  int m_targetCol = 0;
  int m_targetRow = 0;
};
