/*
 * Runs the keyboard editor window between a button list and a working layout. Setup creates the
 * layout, its editor and the scratch window; the first show builds the grids and loads the
 * buttons; done writes the layout back. In between, grid signals record the pressed key or cell,
 * menu actions pass that to the editor, and SyncGrids redraws the keys from the layout. Setup has
 * to come before the window is shown or its actions are used.
 */
#include "tec/program/forms/EcrPrgTecKeyboardFm.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "platform/Messages.h"
#include "tec/program/forms/EcrPrgTecKeyClipboardFm.h"
#include "tec/program/forms/EcrPrgTecKeyGrid.h"
#include "tec/program/forms/EcrPrgTecKeySheetPrint.h"
#include "tec/program/forms/EcrPrgTecKeyboardDlgs.h"

TKeyboard::TKeyboard(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Keyboard"));
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  auto* bar = new QMenuBar(this);
  layout->setMenuBar(bar);

  QMenu* edit = bar->addMenu(QStringLiteral("&Edit"));
  actMultiSelect = edit->addAction(QStringLiteral("&Multi Select"), QKeySequence(Qt::CTRL | Qt::Key_M), this,
                                   &TKeyboard::MultiSelect);
  actClearAll = edit->addAction(QStringLiteral("&Clear All"), QKeySequence(Qt::CTRL | Qt::Key_Delete), this,
                                &TKeyboard::ClearAll);
  actViewUsedKeys = edit->addAction(QStringLiteral("&View Used Keys"), QKeySequence(Qt::CTRL | Qt::Key_V), this,
                                    &TKeyboard::ViewUsedKeys);
  QMenu* zoom = bar->addMenu(QStringLiteral("&Zoom"));
  actZoomIn = zoom->addAction(QStringLiteral("Zoom &In"), QKeySequence(Qt::CTRL | Qt::Key_I), this, &TKeyboard::ZoomIn);
  actZoomOut =
      zoom->addAction(QStringLiteral("Zoom &Out"), QKeySequence(Qt::CTRL | Qt::Key_O), this, &TKeyboard::ZoomOut);
  // The window starts at level 1, the lowest; Scale keeps both zoom actions in step from then on.
  actZoomOut->setEnabled(false);
  QMenu* print = bar->addMenu(QStringLiteral("&Print"));
  actGrids = print->addAction(QStringLiteral("&Grids"));
  actGrids->setCheckable(true);
  actGrids->setChecked(true);
  actOrientation = print->addAction(QStringLiteral("Page &Orientation..."), this, &TKeyboard::PageOrientation);
  actPrint = print->addAction(QStringLiteral("&Print"), QKeySequence(Qt::CTRL | Qt::Key_P), this, &TKeyboard::Print);

  // These actions work on m_pressedKey, which ShowKeyPopup sets before it opens the menu.
  KeyPopup = new QMenu(this);
  actKeyCopy = KeyPopup->addAction(QStringLiteral("&Copy"), this, [this] {
    m_editor->CopyKey(m_pressedKey);
    EnablePaste();
  });
  actKeyPaste = KeyPopup->addAction(QStringLiteral("&Paste"), this, [this] { PasteOnKey(false); });
  actKeyPaste->setEnabled(false);
  actKeyDelete = KeyPopup->addAction(QStringLiteral("&Delete"), this, [this] {
    m_editor->DeleteKey(m_pressedKey);
    SyncGrids();
  });
  actKeyModify = KeyPopup->addAction(QStringLiteral("Show/&Modify"), this, [this] { Modify(m_pressedKey); });
  actKeyFill = KeyPopup->addAction(QStringLiteral("&Fill with this Key"), this, [this] { Fill(false); });
  actKeySpecialFill = KeyPopup->addAction(QStringLiteral("&Special Fill"), this, [this] { Fill(true); });
  actKeySpecialPaste = KeyPopup->addAction(QStringLiteral("Sp&ecial Paste"), this, [this] { PasteOnKey(true); });
  // These actions work on the grid and cell that CellPressed stored. Both stay disabled until
  // something has been copied or cut.
  GridPopup = new QMenu(this);
  actGridPaste = GridPopup->addAction(QStringLiteral("&Paste"), this, [this] { PasteAtCell(false); });
  actGridSpecialPaste = GridPopup->addAction(QStringLiteral("&Special Paste"), this, [this] { PasteAtCell(true); });
  actGridPaste->setEnabled(false);
  actGridSpecialPaste->setEnabled(false);

  m_scroll = new QScrollArea(this);
  // The sheet keeps the fixed size PlaceGrids gives it, so a zoomed sheet scrolls instead of being
  // squeezed into the view.
  m_scroll->setWidgetResizable(false);
  m_scroll->setFrameShape(QFrame::NoFrame);
  m_sheet = new QWidget;
  m_scroll->setWidget(m_sheet);
  layout->addWidget(m_scroll);

  m_buttonType = std::make_unique<TButtonType>(this);
  // Print goes through these two callables rather than asking Qt directly, so either can be
  // replaced.
  HavePrinter = [] { return !QPrinterInfo::availablePrinters().isEmpty(); };
  SetUpPrinter = [this](QPrinter& printer) {
    QPrintDialog dialog(&printer, this);
    return dialog.exec() == QDialog::Accepted;
  };
}

TKeyboard::~TKeyboard() {
  // The grids and the scratch window show the layout: they go before it does.
  m_clipboard.reset();
  // Left to Qt, the sheet would be deleted by the base class destructor, after this class's
  // members are gone, and the grids would be left with a reference to a dead layout.
  delete m_sheet;
  m_grids[0] = m_grids[1] = nullptr;
}

// Builds in order of dependence: the editor refers to the layout, and the scratch window to the
// editor. The function keys and buttons are kept as pointers, so the caller's objects must outlive
// the editing; done still writes into the button list. Grids are not made here but on the first
// show.
void TKeyboard::Setup(const TPepGeometry& geometry, TFunctionKeyList& functionKeys, TButtonList& buttons) {
  m_geometry = geometry;
  m_functionKeys = &functionKeys;
  m_buttons = &buttons;
  m_landscape = geometry.Landscape;
  m_layout = std::make_unique<TKeyLayout>(geometry);
  m_editor = std::make_unique<TKeyEditor>(*m_layout);
  m_editor->OnUsedKeysChanged = [this] { RefreshUsedKeys(); };
  m_clipboard = std::make_unique<TClipboardfrm>(*m_editor, this);
  m_clipboard->OnCopyChosen = [this] { EnablePaste(); };
  m_buttonType->LoadFunctions(functionKeys.Titles());
}

// Gives null for an index other than 0 or 1, and for a grid that has not been built.
TKeyGrid* TKeyboard::Grid(int grid) const {
  return grid >= 0 && grid < 2 ? m_grids[grid] : nullptr;
}

// Looks through both grids, since an id alone does not tell which one holds the key.
TPepBtn* TKeyboard::KeyWidget(int id) const {
  for (TKeyGrid* grid : m_grids)
    if (grid)
      if (TPepBtn* key = grid->KeyWidget(id)) return key;
  return nullptr;
}

bool TKeyboard::PrintGrids() const {
  return actGrids->isChecked();
}

// A dialog can be shown more than once; m_opened keeps a later show from building the grids and
// loading the buttons again. Loading comes before the base call, so the window appears already
// filled.
void TKeyboard::showEvent(QShowEvent* event) {
  if (!m_opened && m_layout) {
    m_opened = true;
    FormShow();
  }
  QDialog::showEvent(event);
}

void TKeyboard::keyPressEvent(QKeyEvent* event) {
  // The editor has no cancel: Escape does not close it.
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

// The grids are built and sized while still empty, then the buttons are loaded and SyncGrids puts
// the keys on them.
void TKeyboard::FormShow() {
  m_zoom = 1;
  Rebuild();
  // Open runs once, in the loop's initialiser, and the loop then shows one message for each entry
  // it returned: three entries give three messages.
  for (size_t n = m_layout->Open(*m_buttons).size(); n > 0; --n)
    CurrentMessages().Show(TMsgKind::Error, kNoRoomText, kNoRoomCaption);
  SyncGrids();
  m_clipboard->SetCellSize(m_geometry.CellWidth, m_geometry.CellHeight);
}

// Makes one grid widget for each grid of the layout and routes its signals here. The grids are
// children of the sheet, which owns them; m_grids only points at them. Placing must precede
// fitting, because the window takes its size from the sheet.
void TKeyboard::Rebuild() {
  for (int g = 0; g < m_layout->GridCount(); ++g) {
    auto* grid = new TKeyGrid(*m_layout, g, m_geometry.CellWidth, m_geometry.CellHeight, m_sheet);
    m_grids[g] = grid;
    connect(grid, &TKeyGrid::CellPressed, this, &TKeyboard::CellPressed);
    connect(grid, &TKeyGrid::KeyPressed, this, &TKeyboard::KeyPressed);
    connect(grid, &TKeyGrid::KeyDoubleClicked, this, [this](TPepBtn* key) { Modify(key->Id); });
    connect(grid, &TKeyGrid::KeyPopupAsked, this, &TKeyboard::ShowKeyPopup);
    connect(grid, &TKeyGrid::KeyDropped, this, &TKeyboard::KeyDropped);
  }
  PlaceGrids();
  FitToSheet();
}

void TKeyboard::FitToSheet() {
  const QMargins margins = layout() ? layout()->contentsMargins() : QMargins();
  const int frame = 2 * m_scroll->frameWidth();
  // A first estimate from the margins, the scroll area's frame and the menu bar's size hint. The
  // second pass below only ever enlarges it.
  resize(m_sheet->size() + QSize(margins.left() + margins.right() + frame,
                                 margins.top() + margins.bottom() + frame + menuBarHeight()));
  // What the menu bar and the layout take is known once it is laid out: the
  // rest goes to the window, so that no scroll bar is laid over the sheet.
  if (!layout()) return;
  layout()->activate();
  // What the scroll area still lacks, with a surplus cut to 0: a sheet of 400 by 200 without a
  // frame in an area of 390 by 210 gives 10 by 0.
  const QSize missing = (m_sheet->size() + QSize(frame, frame) - m_scroll->size()).expandedTo(QSize(0, 0));
  if (missing.width() > 0 || missing.height() > 0) resize(size() + missing);
}

int TKeyboard::menuBarHeight() const {
  return layout() && layout()->menuBar() ? layout()->menuBar()->sizeHint().height() : 0;
}

void TKeyboard::PlaceGrids() {
  // The second grid stands right of the main one, 2 pixels apart.
  int width = 0, height = 0;
  for (TKeyGrid* grid : m_grids) {
    if (!grid) continue;
    // width holds the right edge reached so far, so 0 marks the first grid. A first grid 300 wide
    // puts the second at 302, and if that one is 100 wide the sheet becomes 402 wide.
    grid->move(width == 0 ? 0 : width + 2, 0);
    width = grid->geometry().right() + 1;
    height = std::max(height, grid->height());
    grid->show();
  }
  m_sheet->setFixedSize(width, height);
}

// Called after each edit, because the editor changes the layout and not the widgets.
void TKeyboard::SyncGrids() {
  for (TKeyGrid* grid : m_grids)
    if (grid) grid->Sync();
}

// The editor's OnUsedKeysChanged calls this, and it may do so when there is no scratch window.
void TKeyboard::RefreshUsedKeys() {
  if (m_clipboard) m_clipboard->RefreshUsedKeys();
}

// Called once a key has been copied or cut, here or in the scratch window. Nothing in this window
// disables these entries again.
void TKeyboard::EnablePaste() {
  actKeyPaste->setEnabled(true);
  actGridPaste->setEnabled(true);
  actGridSpecialPaste->setEnabled(true);
  if (m_clipboard) m_clipboard->actPaste->setEnabled(true);
}

// The callers pass levels 1 to 3. m_zoom is set first because ZoomFactor is read for the grids,
// and the grids are placed anew because their sizes have changed. The window keeps its size.
void TKeyboard::Scale(int level) {
  m_zoom = level;
  for (TKeyGrid* grid : m_grids)
    if (grid) grid->SetZoomFactor(ZoomFactor());
  PlaceGrids();
  actZoomIn->setEnabled(m_zoom < 3);
  actZoomOut->setEnabled(m_zoom > 1);
}

void TKeyboard::ZoomIn() {
  if (m_zoom < 3) Scale(m_zoom + 1);
}

void TKeyboard::ZoomOut() {
  if (m_zoom > 1) Scale(m_zoom - 1);
}

// Stores the cell first, since the paste actions of GridPopup read it. A left press then asks for
// a new key's values, a right press opens the menu.
void TKeyboard::CellPressed(TKeyGrid* grid, int col, int row, Qt::MouseButton button, const QPoint& globalPos) {
  m_currentGrid = grid->Grid();
  m_targetCol = col;
  m_targetRow = row;
  if (button == Qt::LeftButton) {
    TButtonProps fresh;
    fresh.BtnType = kKeySingle;
    // A new key starts in the window's own button colour, without title or picture.
    fresh.Color = KeyRgb(palette().color(QPalette::Button));
    m_buttonType->Start(fresh);
    m_buttonType->exec();
    // Only Cancel or Escape stops here; closing by the title bar goes on and creates the key.
    if (m_buttonType->Cancelled()) return;
    // BtnCreate is given just the place, so the values must be in Pending before the call.
    m_editor->Pending = m_buttonType->Values();
    m_editor->BtnCreate(m_currentGrid, col, row);
    SyncGrids();
  } else if (button == Qt::RightButton) {
    // The key menu's paste entry serves as the sign that there is something to paste.
    if (actKeyPaste->isEnabled()) {
      actGridPaste->setEnabled(true);
      actGridSpecialPaste->setEnabled(true);
    }
    GridPopup->exec(globalPos);
  }
}

// Records the key and its grid for later commands. The grid is looked up in the layout, and stays
// as it was when the id is not found.
void TKeyboard::KeyPressed(TPepBtn* key, Qt::MouseButton) {
  m_pressedKey = key->Id;
  if (const TLayoutKey* k = m_layout->Find(key->Id)) m_currentGrid = k->Grid;
  key->setFocus();
}

// Turns a screen position into a grid and cell. The rect test comes first because mapping also
// yields coordinates for points outside a grid; the gap between the two grids therefore belongs to
// neither. The outputs count only when the result is true.
bool TKeyboard::KeyCell(const QPoint& globalPos, int& grid, int& col, int& row) const {
  for (TKeyGrid* g : m_grids) {
    if (!g) continue;
    const QPoint p = g->mapFromGlobal(globalPos);
    if (g->rect().contains(p) && g->CellAt(p, col, row)) {
      grid = g->Grid();
      return true;
    }
  }
  return false;
}

void TKeyboard::KeyDropped(TPepBtn* key, const QPoint& globalPos) {
  int grid = 0, col = 0, row = 0;
  if (!KeyCell(globalPos, grid, col, row)) return;
  // A drop where the key has no room is refused: nothing moves.
  if (!m_editor->CanDrop(key->Id, grid, col, row)) return;
  // Uses the same cell that CanDrop has just approved. The target grid may differ from the one the
  // key came from, so m_currentGrid follows it.
  m_editor->Drop(key->Id, grid, col, row);
  m_currentGrid = grid;
  SyncGrids();
}

void TKeyboard::ShowKeyPopup(TPepBtn* key, const QPoint& globalPos) {
  m_pressedKey = key->Id;
  if (const TLayoutKey* k = m_layout->Find(key->Id)) m_currentGrid = k->Grid;
  // exec blocks until the menu closes, so the key and grid have to be recorded before it.
  KeyPopup->exec(globalPos);
}

// The dialog starts from the key's present values, and Changed tells the editor whether they
// differ at the end. An id that is no longer in the layout is ignored.
void TKeyboard::Modify(int id) {
  const TLayoutKey* key = m_layout->Find(id);
  if (!key) return;
  m_buttonType->Start(TKeyEditor::EntryOf(*key));
  m_buttonType->exec();
  if (m_buttonType->Cancelled()) return;
  m_editor->Modify(id, m_buttonType->Values(), m_buttonType->Changed());
  SyncGrids();
}

void TKeyboard::Fill(bool special) {
  const TLayoutKey* source = m_layout->Find(m_pressedKey);
  if (!source) return;
  TKeyFillForm dialog(this);
  // The ranges are bounded by the grid the source key stands on, which may be smaller or larger
  // than the other.
  dialog.SetMaxima(m_layout->Cols(source->Grid), m_layout->Rows(source->Grid));
  if (dialog.exec() != QDialog::Accepted) return;
  m_editor->Fill(m_pressedKey, dialog.Range(), special);
  SyncGrids();
}

void TKeyboard::PasteOnKey(bool special) {
  m_editor->PasteOnKey(m_pressedKey, special);
  SyncGrids();
}

void TKeyboard::PasteAtCell(bool special) {
  m_editor->PasteAt(m_currentGrid, m_targetCol, m_targetRow, special);
  SyncGrids();
}

void TKeyboard::MultiSelect() {
  TMultiSel dialog(this);
  // The ranges are bounded by the first grid's size, whichever grid was used last.
  dialog.SetMaxima(m_geometry.Cols1, m_geometry.Rows1);
  dialog.ClearAction();
  dialog.exec();
  const TMultiAction action = dialog.Action();
  // The exec result is not needed: closing without choosing leaves the action at None.
  if (action == TMultiAction::None) return;
  m_editor->MultiSelect(dialog.Range(), action);
  // Cut and Copy leave something to paste, Delete does not.
  if (action != TMultiAction::Delete) EnablePaste();
  SyncGrids();
}

// The editor answers false when nothing was cleared, and the grids then need no redraw.
void TKeyboard::ClearAll() {
  if (m_editor->ClearAll()) SyncGrids();
}

// Refreshes the list first, so the window opens with the present state, and raises it in case it
// is already open behind another.
void TKeyboard::ViewUsedKeys() {
  RefreshUsedKeys();
  m_clipboard->show();
  m_clipboard->raise();
}

void TKeyboard::PageOrientation() {
  TPageSetup dialog(this);
  dialog.RBPortrait->setChecked(!m_landscape);
  // Qt does not let the checked button of an exclusive pair be unchecked directly, so for
  // landscape it is this call that clears Portrait.
  dialog.RBLandscape->setChecked(m_landscape);
  dialog.exec();
  // The choice is kept in this window and applied by the next Print; any way out but OK leaves it
  // unchanged.
  if (dialog.OK()) m_landscape = !dialog.RBPortrait->isChecked();
}

void TKeyboard::Print() {
  if (!HavePrinter()) {
    CurrentMessages().Show(TMsgKind::Information, NoPrinterText());
    return;
  }
  QPrinter printer(QPrinter::HighResolution);
  // Set before the printer dialog opens, so the dialog starts from the stored orientation.
  printer.setPageOrientation(m_landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  if (!SetUpPrinter(printer)) return;
  try {
    PaintKeySheet(*m_layout, PrintGrids(), printer);
  } catch (const std::exception& e) {
    // The painter inside PaintKeySheet has already been destroyed by the exception, so the job can
    // be dropped here before the message is shown.
    printer.abort();
    CurrentMessages().Error(QString::fromUtf8(e.what()));
  }
}

// Accepting, rejecting and the title bar all end up here, so the layout is written back whatever
// the result; the editor has no way to discard changes. m_written keeps a second call from writing
// again.
void TKeyboard::done(int result) {
  if (!m_written && m_layout && m_buttons) {
    m_written = true;
    Scale(1);
    m_layout->WriteBack(*m_buttons);
    if (m_clipboard) m_clipboard->hide();
  }
  QDialog::done(result);
}
