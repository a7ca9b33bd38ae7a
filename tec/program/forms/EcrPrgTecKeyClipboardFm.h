#pragma once

#include <QDialog>
#include <functional>
#include <memory>

#include "tec/program/EcrPrgTecKeyEdit.h"

class QAction;
class QMenu;
class QPushButton;
class TKeyGrid;
class TPepBtn;

// TClipboardfrm ("Clipboard For Recently Used Keys"): the keys the editor
// deleted, replaced or changed, newest first, as a scratch sheet of 13 x 7
// cells. "Copy" on one of them makes it the editor's copy buffer; "Paste"
// adds the copy buffer's keys to it. Closing only hides it.
class TClipboardfrm : public QDialog {
  Q_OBJECT

public:
  TClipboardfrm(TKeyEditor& editor, QWidget* parent = nullptr);
  ~TClipboardfrm() override;

  // The cells take the editor's size.
  void SetCellSize(int cellWidth, int cellHeight);
  void RefreshUsedKeys();
  TKeyLayout& Sheet() { return *m_sheet; }
  TKeyGrid* Grid() const { return m_grid; }
  bool CopyChosen() const { return m_copyChosen; }
  // Called when "Copy" made a key the editor's copy buffer.
  std::function<void()> OnCopyChosen;

  QPushButton* btnClose = nullptr;
  QMenu* KeyPopup = nullptr;
  QAction* actCopy = nullptr;
  QMenu* GridPopup = nullptr;
  QAction* actPaste = nullptr;

protected:
  void showEvent(QShowEvent* event) override;

private:
  void BuildGrid(int cellWidth, int cellHeight);

  TKeyEditor& m_editor;
  std::unique_ptr<TKeyLayout> m_sheet;
  TKeyGrid* m_grid = nullptr;
  QWidget* m_panel = nullptr;
  int m_pressedKey = 0;
  bool m_copyChosen = false;
};
