/*
 * Shows the editor's recently used keys on a small key sheet from which they can be copied and to
 * which the copy buffer can be pasted. The list itself belongs to the TKeyEditor; the sheet is
 * only a picture of it, refilled by RefreshUsedKeys. Presses on the grid open one of two menus,
 * one for a key and one for an empty cell.
 */
#include "tec/program/forms/EcrPrgTecKeyClipboardFm.h"

#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "tec/program/forms/EcrPrgTecKeyGrid.h"

TClipboardfrm::TClipboardfrm(TKeyEditor& editor, QWidget* parent) : QDialog(parent), m_editor(editor) {
  setWindowTitle(QStringLiteral("Clipboard For Recently Used Keys"));
  setModal(false);
  resize(499, 359);
  auto* layout = new QVBoxLayout(this);
  m_panel = new QWidget(this);
  m_panel->setMinimumHeight(297);
  new QVBoxLayout(m_panel);
  layout->addWidget(m_panel, 1);
  btnClose = new QPushButton(QStringLiteral("&Close"), this);
  layout->addWidget(btnClose, 0, Qt::AlignRight);
  connect(btnClose, &QPushButton::clicked, this, &QWidget::hide);

  KeyPopup = new QMenu(this);
  actCopy = KeyPopup->addAction(QStringLiteral("Copy"));
  connect(actCopy, &QAction::triggered, this, [this] {
    // The key is looked up by its id when the menu item is chosen; if it is no longer on the
    // sheet, nothing is copied.
    if (const TLayoutKey* key = m_sheet->Find(m_pressedKey)) {
      m_editor.SetCopyBuffer({TKeyEditor::EntryOf(*key)}, 1);
      m_copyChosen = true;
      actPaste->setEnabled(true);
      if (OnCopyChosen) OnCopyChosen();
    }
  });
  GridPopup = new QMenu(this);
  actPaste = GridPopup->addAction(QStringLiteral("Paste"));
  actPaste->setEnabled(false);
  connect(actPaste, &QAction::triggered, this, [this] {
    // What is pasted here joins the recently used keys, the newest first.
    for (const TButtonProps& entry : m_editor.CopyBuffer())
      if (entry.Title != kNoKeyTitle) m_editor.AppendUsedKey(entry);
  });
  BuildGrid(44, 33);
}

TClipboardfrm::~TClipboardfrm() = default;

void TClipboardfrm::BuildGrid(int cellWidth, int cellHeight) {
  // The grid holds a reference to the sheet, so it has to go before the sheet is replaced.
  delete m_grid;
  m_sheet = std::make_unique<TKeyLayout>(
      PepGeometry(false, 13, 7, 0, 0, 0, 0, 0, 0, 0, false, false, true));
  m_grid = new TKeyGrid(*m_sheet, 0, cellWidth, cellHeight, m_panel);
  // Set before the first Sync, because each key widget takes the setting when it is created.
  m_grid->IgnoreDoubleClicks = true;
  m_panel->layout()->addWidget(m_grid);
  connect(m_grid, &TKeyGrid::KeyPopupAsked, this, [this](TPepBtn* key, const QPoint& at) {
    m_pressedKey = key->Id;
    KeyPopup->exec(at);
  });
  connect(m_grid, &TKeyGrid::CellPressed, this,
          [this](TKeyGrid*, int, int, Qt::MouseButton button, const QPoint& at) {
            if (button == Qt::RightButton) GridPopup->exec(at);
          });
  RefreshUsedKeys();
}

void TClipboardfrm::SetCellSize(int cellWidth, int cellHeight) {
  BuildGrid(cellWidth, cellHeight);
}

void TClipboardfrm::RefreshUsedKeys() {
  PlaceUsedKeys(m_editor.UsedKeys(), *m_sheet);
  m_grid->Sync();
}

void TClipboardfrm::showEvent(QShowEvent* event) {
  // Each showing starts without a choice, and Paste follows the editor's state, which may have
  // changed while the window was hidden.
  m_copyChosen = false;
  actPaste->setEnabled(m_editor.PasteEnabled());
  RefreshUsedKeys();
  QDialog::showEvent(event);
}
