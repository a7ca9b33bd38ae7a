// The key sheet editor driven offscreen with mouse and key events.

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include "support/TempDir.h"
#include "platform/Messages.h"
#include "support/ModalDriver.h"
#include "tec/program/EcrPrgTecKeySheet.h"
#include "tec/program/forms/EcrPrgTecKeyClipboardFm.h"
#include "tec/program/forms/EcrPrgTecKeyGrid.h"
#include "tec/program/forms/EcrPrgTecKeyboardDlgs.h"
#include "tec/program/forms/EcrPrgTecKeyboardFm.h"
#include "tec/program/forms/EcrPrgTecPep.h"

namespace {

// Picks an item of the next popup menu that opens, by its caption, with the keyboard.
void WhenPopup(const QString& item) {
  // A popup menu runs its own event loop and blocks the click that opened it. The timer still
  // fires inside that loop, so this must be called before the click.
  auto* timer = new QTimer(qApp);
  // The counter lives on the heap because the handler runs after this function has returned. It is
  // deleted in the same step that stops the timer.
  auto* tries = new int(0);
  timer->setInterval(2);
  QObject::connect(timer, &QTimer::timeout, [timer, tries, item] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    // Polls every 2 ms and gives up after 10000 tries, about 20 seconds, so a menu that stays away
    // fails the test instead of hanging it.
    if (!menu && ++*tries < 10000) return;
    timer->stop();
    timer->deleteLater();
    delete tries;
    if (!menu) {
      ADD_FAILURE() << "no popup opened";
      return;
    }
    QAction* chosen = nullptr;
    for (QAction* a : menu->actions())
      if (a->text() == item) chosen = a;
    // A disabled item counts as a failure too, and the message lists what was offered. The menu is
    // closed so that the blocked click can return.
    if (!chosen || !chosen->isEnabled()) {
      QStringList offered;
      for (QAction* a : menu->actions()) offered << a->text() + (a->isEnabled() ? "" : " (disabled)");
      ADD_FAILURE() << "no enabled item " << item.toStdString() << " in " << offered.join(", ").toStdString();
      menu->close();
      return;
    }
    // Return triggers the active item and closes the menu, as a user at the keyboard would do it.
    menu->setActiveAction(chosen);
    QTest::keyClick(menu, Qt::Key_Return);
  });
  timer->start();
}

// Fills the Button Type dialog when it opens and presses OK.
void WhenButtonType(int shape, const QString& title, int func, QWidget* editor) {
  WhenModal(
      [=](QWidget* modal) {
        // The cast guards against another dialog, such as a message, being open. It is closed so
        // that the caller's click returns.
        auto* dialog = qobject_cast<TButtonType*>(modal);
        if (!dialog) {
          ADD_FAILURE() << "not the Button Type dialog";
          modal->close();
          return;
        }
        dialog->EditTitle->selectAll();
        QTest::keyClicks(dialog->EditTitle, title);
        dialog->BtnTypeCBox->setFocus();
        // Starts from the first entry and steps down, so shape and func are the zero-based places
        // in the two lists. The key shape constants are used directly as such places.
        dialog->BtnTypeCBox->setCurrentIndex(0);
        for (int n = 0; n < shape; ++n) QTest::keyClick(dialog->BtnTypeCBox, Qt::Key_Down);
        dialog->FunctCB->setCurrentIndex(0);
        for (int n = 0; n < func; ++n) QTest::keyClick(dialog->FunctCB, Qt::Key_Down);
        QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
      },
      editor);
}

void TypeInto(QSpinBox* box, int value) {
  // Selecting the old digits makes the typed ones replace them, and Tab leaves the box so that the
  // value is committed.
  box->setFocus();
  box->selectAll();
  QTest::keyClicks(box, QString::number(value));
  QTest::keyClick(box, Qt::Key_Tab);
}

// The range is given as the dialog shows it, counted from 1, while the grid calls of these tests
// count from 0. The button is found by its full caption, including the ampersand, as in "&Delete".
void WhenRange(const TCellRange& range, const char* button, QWidget* editor) {
  WhenModal(
      [=](QWidget* modal) {
        auto* dialog = qobject_cast<TKeyRangeDialog*>(modal);
        if (!dialog) {
          ADD_FAILURE() << "not a range dialog";
          modal->close();
          return;
        }
        // Each From value goes in before its To value, because a From value raises the To box and
        // its minimum. Typing To last lets the wanted value stand.
        TypeInto(dialog->SpinEdit1, range.ColFrom);
        TypeInto(dialog->SpinEdit2, range.ColTo);
        TypeInto(dialog->SpinEdit3, range.RowFrom);
        TypeInto(dialog->SpinEdit4, range.RowTo);
        for (auto* b : dialog->findChildren<QPushButton*>())
          if (b->text() == QString::fromUtf8(button)) QTest::mouseClick(b, Qt::LeftButton);
      },
      editor);
}

// The fixture keeps the key names and the button list that the editor loads from. Tests put their
// keys into buttons before Open, drive the window, and close it to have the layout written back
// into the same list.
class KeyboardWindow : public ::testing::Test {
protected:
  KeyboardWindow() {
    // Problems reported by the scripted messages become test failures instead of passing unseen.
    messages.SetFailureHandler([](const QString& what) { ADD_FAILURE() << what.toStdString(); });
    keys.Add(QString(), 0);
    keys.Add(QStringLiteral("TOTAL"), 104);
    keys.Add(QStringLiteral("Dept 1"), 1);
    keys.Add(QStringLiteral("VOID"), 74);
    // The FuncIndex values in the tests are places in this sorted list, so 1 is "Dept 1", 2 is
    // "TOTAL" and 3 is "VOID". Adding a name here can shift them.
    keys.Sort();  // "", "Dept 1", "TOTAL", "VOID"
    // The list is longer than the sheet: two grids of 14 x 7 and 8 x 7 cells use 98 + 56 = 154
    // entries.
    buttons.resize(255);
    for (TButtonProps& b : buttons) b.Title = QStringLiteral("Unused");
  }
  TPepGeometry Letter() const {
    // A first grid of 14 columns by 7 rows and a second of 8 by 7. Cell and the edge cases in the
    // tests depend on these four numbers.
    return PepGeometry(true, 14, 7, 8, 7, 0.666, 0.5, 0.025, 0.065, 0.09, false, true, true);
  }
  // A func of -1 leaves the key without a place in the function list.
  static TButtonProps Key(int32_t shape, const QString& title, int func = -1) {
    TButtonProps p;
    p.BtnType = shape;
    p.Title = title;
    p.FuncIndex = func;
    p.Color = 0xFFFF00;
    return p;
  }
  // Entry n of the button list in column order of the letter sheet.
  static size_t Cell(int grid, int col, int row) { return static_cast<size_t>((grid ? 98 : 0) + col * 7 + row); }

  void Open() {
    window = std::make_unique<TKeyboard>();
    // The layout is built from the list here, so changes to buttons made after Open do not reach
    // the window.
    window->Setup(Letter(), keys, buttons);
    window->show();
    Activate();
  }
  // The editor is the active window again once a dialog it opened has closed.
  // (A closed popup or dialog hands the activation back a little later, and
  // until then the editor's shortcuts do not reach it.)
  void Activate() {
    window->activateWindow();
    // Activation arrives through the event loop, so it is waited for; a shortcut sent too early
    // would be lost.
    ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == window.get(); }));
  }
  TKeyGrid* G(int grid) { return window->Grid(grid); }
  void ClickCell(int grid, int col, int row, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseClick(G(grid), button, {}, G(grid)->CellCentre(col, row));
  }
  // Finds a key by any cell it covers, not just its top left one. The tests use this to prove the
  // extent of wide and tall keys.
  const TLayoutKey* At(int grid, int col, int row) { return window->Layout().KeyAt(grid, col, row); }
  QString TitleAt(int grid, int col, int row) {
    const TLayoutKey* key = At(grid, col, row);
    // A dash means that the cell is free, which keeps it apart from a key with an empty title.
    return key ? key->Face.Title : QStringLiteral("-");
  }
  TPepBtn* Widget(int grid, int col, int row) {
    const TLayoutKey* key = At(grid, col, row);
    return key ? window->KeyWidget(key->Id) : nullptr;
  }
  // Drags a key by the mouse and lets it go over a cell.
  void Drag(TPepBtn* key, int grid, int col, int row) {
    ASSERT_NE(key, nullptr);
    // Mouse events carry coordinates relative to the key, so the target cell is mapped through the
    // screen. It is worked out before the press, while the key is still at its old place.
    const QPoint over = key->mapFromGlobal(G(grid)->mapToGlobal(G(grid)->CellCentre(col, row)));
    QTest::mousePress(key, Qt::LeftButton, {}, QPoint(4, 4));
    // A short first move gets the drag going before the jump to the target. The key is held near
    // its top left corner, and the cell under the pointer becomes the key's top left cell.
    QTest::mouseMove(key, QPoint(14, 8));
    QTest::mouseMove(key, over);
    QTest::mouseRelease(key, Qt::LeftButton, {}, over);
  }
  void Popup(QWidget* on, const QPoint& at, const QString& item) {
    // The picker must be waiting before the right click, which returns only once the menu is gone.
    WhenPopup(item);
    QTest::mouseClick(on, Qt::RightButton, {}, at);
  }
  void KeyPopup(int grid, int col, int row, const QString& item) { Popup(Widget(grid, col, row), {5, 5}, item); }
  QStringList Shown() {
    QStringList shown;
    // Caption and text are joined by a colon, so one comparison covers both as well as the number
    // of messages.
    for (const TShownMessage& m : messages.Shown()) shown << m.caption + u':' + m.text;
    return shown;
  }

  ScriptedMessages messages;
  TFunctionKeyList keys;
  TButtonList buttons;
  // Declared last and so destroyed first, while the messages, the key names and the button list it
  // was set up with still exist.
  std::unique_ptr<TKeyboard> window;
};

TEST_F(KeyboardWindow, ClickingACellCreatesEachShapeAndAShapeWithoutRoomIsRefused) {
  Open();
  // The places leave room for each shape: the horizontal dual takes columns 1 and 2, the vertical
  // dual column 3, the quad 4 and 5, the triple 6 to 8.
  const struct {
    int32_t shape;
    int col, row;
  } made[] = {{kKeySingle, 0, 0}, {kKeyDualHorizontal, 1, 0}, {kKeyDualVertical, 3, 0}, {kKeyQuad, 4, 0},
              {kKeyTripleHorizontal, 6, 0}};
  for (const auto& m : made) {
    WhenButtonType(m.shape, QStringLiteral("K%1").arg(m.shape), 2, window.get());
    ClickCell(0, m.col, m.row);
  }
  EXPECT_TRUE(messages.Shown().empty());
  for (const auto& m : made) {
    const TLayoutKey* key = At(0, m.col, m.row);
    ASSERT_NE(key, nullptr) << m.shape;
    EXPECT_EQ(key->Face.BtnType, m.shape);
    EXPECT_EQ(key->Face.Title, QStringLiteral("K%1").arg(m.shape));
    EXPECT_EQ(key->Face.FuncIndex, 2);
    TPepBtn* widget = window->KeyWidget(key->Id);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->Caption(), key->Face.Title);
    // The widget has to lie exactly on the rectangle the grid works out for the key, covering all
    // of its cells.
    EXPECT_EQ(widget->geometry(), G(0)->KeyRect(*key));
  }
  // The quad covers columns 4 and 5 of rows 0 and 1: 2 x 44 + 1 by 2 x 33 + 1.
  EXPECT_EQ(Widget(0, 5, 1)->size(), QSize(89, 67));
  // A quad on the last column of either grid has no room.
  WhenButtonType(kKeyQuad, "edge", 0, window.get());
  // Column 13 is the last of 14, so the right half of a quad would need a column 14. In the second
  // grid the same holds for column 7 of 8.
  ClickCell(0, 13, 2);
  WhenButtonType(kKeyQuad, "edge", 0, window.get());
  ClickCell(1, 7, 2);
  EXPECT_EQ(Shown(), QStringList(2, "ERROR!:No room for this button here"));
  // The two refused quads have left nothing behind in the layout.
  EXPECT_EQ(window->Layout().Keys().size(), 5u);
  // Cancel creates nothing.
  WhenModal([](QWidget* modal) { QTest::mouseClick(static_cast<TButtonType*>(modal)->btnCancel, Qt::LeftButton); },
            window.get());
  ClickCell(0, 10, 4);
  EXPECT_EQ(window->Layout().Keys().size(), 5u);
  WhenModal([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); }, window.get());
  ClickCell(0, 10, 4);
  EXPECT_EQ(window->Layout().Keys().size(), 5u);
  // Closed by its title bar, the dialog counts as OK.
  WhenModal([](QWidget* modal) { modal->close(); }, window.get());
  ClickCell(0, 10, 4);
  // The empty title shows that a key was created; a free cell would give "-".
  EXPECT_EQ(TitleAt(0, 10, 4), "");
}

TEST_F(KeyboardWindow, AKeyIsDraggedOntoAFreeCellOrTheOtherGridButNeverOntoAnotherKey) {
  // A horizontal dual takes two columns, so this key also covers cell (1, 0) and needs a free
  // neighbour wherever it is dropped.
  buttons[Cell(0, 0, 0)] = Key(kKeyDualHorizontal, "DUAL", 2);
  buttons[Cell(0, 4, 2)] = Key(kKeySingle, "in the way", 1);
  Open();
  Drag(Widget(0, 0, 0), 0, 3, 2);  // its second cell would lie on the other key
  EXPECT_EQ(TitleAt(0, 0, 0), "DUAL");
  EXPECT_EQ(TitleAt(0, 4, 2), "in the way");
  Drag(Widget(0, 0, 0), 1, 7, 1);  // past the second grid's edge
  EXPECT_EQ(TitleAt(0, 0, 0), "DUAL");
  Drag(Widget(0, 0, 0), 0, 2, 5);
  EXPECT_EQ(TitleAt(0, 0, 0), "-");
  // Column 3 is the second cell, so the key has moved with its full width.
  EXPECT_EQ(TitleAt(0, 3, 5), "DUAL");
  ASSERT_NE(Widget(0, 2, 5), nullptr);
  EXPECT_EQ(Widget(0, 2, 5)->pos(), G(0)->CellTopLeft(2, 5));
  // Columns 6 and 7 are the last two of the second grid, so here the key just fits, unlike the
  // drop on column 7 above.
  Drag(Widget(0, 2, 5), 1, 6, 6);
  EXPECT_EQ(TitleAt(1, 7, 6), "DUAL");
  ASSERT_NE(Widget(1, 6, 6), nullptr);
  // Changing grids must also move the widget to the other grid, or it would be drawn on the old
  // one.
  EXPECT_EQ(Widget(1, 6, 6)->parentWidget(), G(1));
  // Closing writes the layout back into the button list. The first cell of a key gets its
  // properties, a further cell the title "second key", and a cell given up becomes "Unused".
  window->close();
  EXPECT_EQ(buttons[Cell(1, 6, 6)].Title, "DUAL");
  EXPECT_EQ(buttons[Cell(1, 7, 6)].Title, "second key");
  EXPECT_EQ(buttons[Cell(0, 0, 0)].Title, "Unused");
  EXPECT_EQ(buttons[Cell(0, 4, 2)].Title, "in the way");
  EXPECT_TRUE(messages.Shown().empty());
}

TEST_F(KeyboardWindow, CopyAndPasteFromThePopupsWithoutEverCoveringAKey) {
  buttons[Cell(0, 0, 0)] = Key(kKeyDualVertical, "DV", 3);
  buttons[Cell(0, 2, 1)] = Key(kKeySingle, "below", 1);
  buttons[Cell(0, 5, 5)] = Key(kKeySingle, "target", 2);
  Open();
  // Paste stays disabled until a key has been copied.
  EXPECT_FALSE(window->actKeyPaste->isEnabled());
  KeyPopup(0, 0, 0, "&Copy");
  EXPECT_TRUE(window->actKeyPaste->isEnabled());
  Popup(G(0), G(0)->CellCentre(8, 2), "&Paste");
  EXPECT_EQ(TitleAt(0, 8, 3), "DV");
  Popup(G(0), G(0)->CellCentre(2, 0), "&Paste");  // its lower cell holds a key
  EXPECT_EQ(TitleAt(0, 2, 0), "-");
  EXPECT_EQ(TitleAt(0, 2, 1), "below");
  // Row 6 is the last of 7, so the lower half of the vertical dual has no cell. The two popups set
  // the mnemonic of Special Paste differently, and the captions here must match exactly.
  Popup(G(1), G(1)->CellCentre(3, 6), "&Special Paste");  // the second grid's last row
  EXPECT_EQ(window->Layout().KeysOf(1).size(), 0u);
  // On an existing key, Special Paste takes over the copied shape alone. The target keeps its
  // title and function and grows from row 5 down into row 6.
  KeyPopup(0, 5, 5, "Sp&ecial Paste");
  EXPECT_EQ(At(0, 5, 6)->Face.Title, "target");
  EXPECT_EQ(At(0, 5, 6)->Face.FuncIndex, 2);
  EXPECT_EQ(At(0, 5, 6)->Face.BtnType, kKeyDualVertical);
  // The two refused pastes gave one message each; the successful ones gave none.
  EXPECT_EQ(Shown(), QStringList(2, "ERROR!:No room for this button here"));
  window->close();
  EXPECT_EQ(buttons[Cell(0, 8, 2)].Title, "DV");
  EXPECT_EQ(buttons[Cell(0, 8, 3)].Title, "second key");
  // A covered cell repeats the function of its key as well as being marked "second key".
  EXPECT_EQ(buttons[Cell(0, 8, 3)].FuncIndex, 3);
  EXPECT_EQ(buttons[Cell(0, 2, 1)].Title, "below");
}

TEST_F(KeyboardWindow, FillARangeWithAKeyFromItsPopup) {
  buttons[Cell(0, 0, 0)] = Key(kKeyTripleHorizontal, "TRIPLE", 2);
  Open();
  // Columns 1 to 6 of row 3 in the dialog are columns 0 to 5 of row 2 in the grid. Two triples fit
  // there, starting at columns 0 and 3.
  WhenRange({1, 6, 3, 3}, "OK", window.get());
  KeyPopup(0, 0, 0, "&Fill with this Key");
  EXPECT_EQ(At(0, 0, 2)->Col, 0);
  EXPECT_EQ(At(0, 5, 2)->Col, 3);
  EXPECT_EQ(TitleAt(0, 5, 2), "TRIPLE");
  // The two new keys and the original, which lies outside the range and stays.
  EXPECT_EQ(window->Layout().Keys().size(), 3u);
  window->close();
  EXPECT_EQ(buttons[Cell(0, 3, 2)].BtnType, kKeyTripleHorizontal);
  EXPECT_EQ(buttons[Cell(0, 4, 2)].Title, "second key");
  EXPECT_TRUE(messages.Shown().empty());
}

TEST_F(KeyboardWindow, MultiSelectDeletesABlockOfTheMainGridAndTheUsedKeysShowIt) {
  buttons[Cell(0, 0, 0)] = Key(kKeySingle, "a", 1);
  buttons[Cell(0, 1, 1)] = Key(kKeyQuad, "q", 2);
  buttons[Cell(0, 5, 0)] = Key(kKeySingle, "kept", 3);
  buttons[Cell(1, 0, 0)] = Key(kKeySingle, "other grid", 3);
  Open();
  // Covers cells (0, 0) to (1, 1). The quad has just its top left cell in there and reaches to (2,
  // 2), but it is deleted as a whole.
  WhenRange({1, 2, 1, 2}, "&Delete", window.get());
  QTest::keyClick(window.get(), Qt::Key_M, Qt::ControlModifier);
  Activate();
  EXPECT_EQ(TitleAt(0, 0, 0), "-");
  EXPECT_EQ(TitleAt(0, 2, 2), "-");
  EXPECT_EQ(TitleAt(0, 5, 0), "kept");
  EXPECT_EQ(TitleAt(1, 0, 0), "other grid");
  QTest::keyClick(window.get(), Qt::Key_V, Qt::ControlModifier);
  TClipboardfrm* used = window->UsedKeysWindow();
  ASSERT_TRUE(used->isVisible());
  // Deleted column by column: "a", then the quad; the newest shows first.
  EXPECT_EQ(used->Sheet().KeyAt(0, 0, 0)->Face.Title, "q");
  // The quad takes columns 0 and 1 of the used keys sheet, so "a" follows at column 2.
  EXPECT_EQ(used->Sheet().KeyAt(0, 2, 0)->Face.Title, "a");
  QTest::mouseClick(used->btnClose, Qt::LeftButton);
  EXPECT_FALSE(used->isVisible());
  // Shown again, with what was deleted since.
  Activate();
  KeyPopup(0, 5, 0, "&Delete");
  Activate();
  QTest::keyClick(window.get(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_TRUE(used->isVisible());
  // The window is filled anew when it is shown again, with the latest deletion in front.
  EXPECT_EQ(used->Sheet().KeyAt(0, 0, 0)->Face.Title, "kept");
  window->close();
  EXPECT_EQ(buttons[Cell(0, 1, 1)].Title, "Unused");
  EXPECT_EQ(buttons[Cell(0, 5, 0)].Title, "Unused");
  EXPECT_EQ(buttons[Cell(1, 0, 0)].Title, "other grid");
}

TEST_F(KeyboardWindow, AKeyCopiedFromTheRecentlyUsedKeysIsPastedBack) {
  buttons[Cell(0, 0, 0)] = Key(kKeyDualHorizontal, "gone", 2);
  Open();
  KeyPopup(0, 0, 0, "&Delete");
  EXPECT_EQ(TitleAt(0, 0, 0), "-");
  Activate();
  QTest::keyClick(window.get(), Qt::Key_V, Qt::ControlModifier);
  TClipboardfrm* used = window->UsedKeysWindow();
  ASSERT_TRUE(used->isVisible());
  const TLayoutKey* kept = used->Sheet().KeyAt(0, 0, 0);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->Face.Title, "gone");
  // Deleting a key puts it among the used keys but does not make it the one to paste; that takes
  // the Copy below.
  EXPECT_FALSE(window->actGridPaste->isEnabled());
  Popup(used->Grid()->KeyWidget(kept->Id), {5, 5}, "Copy");
  // Copying in the other window must also switch on the editor's own paste action, which the next
  // popup relies on.
  EXPECT_TRUE(used->CopyChosen());
  EXPECT_TRUE(window->actGridPaste->isEnabled());
  Activate();
  Popup(G(1), G(1)->CellCentre(2, 3), "&Paste");
  // The pasted key covers its second column again, so its shape has survived the deletion.
  EXPECT_EQ(TitleAt(1, 3, 3), "gone");
  EXPECT_EQ(At(1, 2, 3)->Face.FuncIndex, 2);
}

TEST_F(KeyboardWindow, ZoomingInTwiceAndOutTwiceRestoresEveryKey) {
  buttons[Cell(0, 2, 1)] = Key(kKeyQuad, "Q", 1);
  buttons[Cell(0, 5, 0)] = Key(kKeyTripleHorizontal, "T", 2);
  Open();
  TPepBtn* quad = Widget(0, 2, 1);
  // Position and font at zoom 1 are the reference for the way back at the end.
  const QRect before = quad->geometry();
  const int fontBefore = quad->Label()->font().pointSize();
  EXPECT_FALSE(window->actZoomOut->isEnabled());
  QTest::keyClick(window.get(), Qt::Key_I, Qt::ControlModifier);
  // The size doubles, while the position doubles as measured from pixel 1: 1 + 2 * (x - 1) = 2x -
  // 1. A left edge at 91 would go to 181, so the one pixel border stays as it is.
  EXPECT_EQ(quad->geometry(), QRect(before.topLeft() * 2 - QPoint(1, 1), before.size() * 2));
  EXPECT_TRUE(window->actZoomOut->isEnabled());
  // Dragging at zoom 2 still finds the cells.
  Drag(Widget(0, 5, 0), 0, 8, 1);
  // The triple dropped at column 8 covers columns 8 to 10, so the zoomed pointer position was
  // turned back into the right cell.
  EXPECT_EQ(TitleAt(0, 10, 1), "T");
  EXPECT_EQ(TitleAt(0, 5, 0), "-");
  QTest::keyClick(window.get(), Qt::Key_I, Qt::ControlModifier);
  EXPECT_EQ(window->ZoomLevel(), 3);
  // Each step doubles, so level 3 is four times the size of level 1, and it is also the last
  // level.
  EXPECT_EQ(quad->Label()->font().pointSize(), fontBefore * 4);
  EXPECT_EQ(quad->width(), before.width() * 4);
  EXPECT_FALSE(window->actZoomIn->isEnabled());
  QTest::keyClick(window.get(), Qt::Key_O, Qt::ControlModifier);
  QTest::keyClick(window.get(), Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(window->ZoomLevel(), 1);
  EXPECT_EQ(quad->geometry(), before);
  EXPECT_EQ(quad->Label()->font().pointSize(), fontBefore);
  QTest::keyClick(window.get(), Qt::Key_I, Qt::ControlModifier);
  window->close();  // closing at zoom 2 writes back as at zoom 1
  // The font goes back as 8 points, not as the doubled size on screen; otherwise each save at a
  // higher zoom would enlarge it.
  EXPECT_EQ(buttons[Cell(0, 2, 1)].Font.Size, 8);
  EXPECT_EQ(buttons[Cell(0, 8, 1)].Title, "T");
  EXPECT_EQ(buttons[Cell(0, 9, 1)].Title, "second key");
}

TEST_F(KeyboardWindow, ModifyingAKeyWithAPictureCountsAsAChange) {
  TButtonProps pictured = Key(kKeySingle, "pic", 1);
  QImage image(4, 4, QImage::Format_RGB32);
  image.fill(Qt::red);
  QByteArray png;
  // The picture is held as encoded PNG bytes, so the image is saved through a buffer into the
  // array first.
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  pictured.Picture = png;
  buttons[Cell(0, 0, 0)] = pictured;
  Open();
  ASSERT_TRUE(Widget(0, 0, 0)->Image()->isVisible());
  WhenModal([](QWidget* modal) { QTest::mouseClick(static_cast<TButtonType*>(modal)->btnOK, Qt::LeftButton); },
            window.get());
  QTest::mouseDClick(Widget(0, 0, 0), Qt::LeftButton, {}, QPoint(5, 5));
  // OK without any edit still counts as a change for a key with a picture, so the key as it was
  // goes to the used keys.
  EXPECT_EQ(window->Editor().UsedKeys().size(), 1u);
  // Show/Modify, a new shape and function; the Clear button takes the picture away.
  WhenModal(
      [](QWidget* modal) {
        auto* dialog = static_cast<TButtonType*>(modal);
        QTest::mouseClick(dialog->btnClear, Qt::LeftButton);
        // The shape is set after the picture has been cleared. The single key grows into row 1,
        // which is free.
        dialog->BtnTypeCBox->setCurrentIndex(kKeyDualVertical);
        QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
      },
      window.get());
  KeyPopup(0, 0, 0, "Show/&Modify");
  window->close();
  EXPECT_EQ(buttons[0].BtnType, kKeyDualVertical);
  EXPECT_FALSE(buttons[0].HasPicture);
  // Entry 1 is row 1 of column 0, the lower cell of the new vertical dual.
  EXPECT_EQ(buttons[1].Title, "second key");
}

TEST_F(KeyboardWindow, AnEntryWithoutRoomIsToldAtOpeningAndClearAllEmptiesTheSheet) {
  // Column 13 is the last one, so this quad cannot be placed when the list is loaded.
  buttons[Cell(0, 13, 0)] = Key(kKeyQuad, "too wide");
  buttons[Cell(1, 0, 0)] = Key(kKeySingle, "second grid");
  Open();
  EXPECT_EQ(Shown(), QStringList({"ERROR!:No room for this button here"}));
  // Clearing asks first, and the answer has to be waiting before the shortcut is sent.
  messages.QueueAnswer(TMsgButton::Yes);
  QTest::keyClick(window.get(), Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_TRUE(window->Layout().Keys().empty());
  EXPECT_EQ(messages.Texts().last(), kClearAllText);
  window->close();
  EXPECT_EQ(buttons[Cell(1, 0, 0)].Title, "Unused");
  // The entry that found no room is not in the layout, so it too is written back as "Unused" and
  // its title is lost.
  EXPECT_EQ(buttons[Cell(0, 13, 0)].Title, "Unused");
}

TEST(KeyboardDialogs, AFromValueRaisesItsToValue) {
  TKeyFillForm fill;
  fill.SetMaxima(14, 7);
  fill.show();
  TypeInto(fill.SpinEdit2, 3);
  // From goes above the To value of 3, which must follow to 5, and 5 becomes the lowest To that
  // can be chosen.
  TypeInto(fill.SpinEdit1, 5);
  EXPECT_EQ(fill.SpinEdit2->value(), 5);
  EXPECT_EQ(fill.SpinEdit2->minimum(), 5);
  TypeInto(fill.SpinEdit3, 7);
  EXPECT_EQ(fill.SpinEdit4->value(), 7);
  // With From at the maximum of 7 there is a single To value left.
  EXPECT_EQ(fill.SpinEdit4->minimum(), fill.SpinEdit4->maximum());
  fill.SetMaxima(14, 7);
  // Setting the maxima again also resets the range, so To falls back from 5 to 1.
  EXPECT_EQ(fill.Range().ColTo, 1);
}

TEST(KeyboardDialogs, PageOrientationIsStoredOnlyWithOk) {
  ScriptedMessages messages;
  TFunctionKeyList keys;
  keys.Add(QString(), 0);
  // One grid of 22 x 7 cells; the second grid has no columns or rows.
  TButtonList buttons(22 * 7);
  TKeyboard window;
  window.Setup(PepGeometry(false, 22, 7, 0, 0, 0.666, 0.5, 0.025, 0.065, 0.09, false, true, true), keys, buttons);
  window.show();
  EXPECT_TRUE(window.Landscape());
  WhenModal([](QWidget* modal) {
    auto* dialog = static_cast<TPageSetup*>(modal);
    EXPECT_TRUE(dialog->RBLandscape->isChecked());
    // Clicks on the round indicator at the left, because a radio button reacts only over its
    // indicator and text, not over the whole width of the widget.
    QTest::mouseClick(dialog->RBPortrait, Qt::LeftButton, {}, QPoint(6, dialog->RBPortrait->height() / 2));
    // Portrait is already chosen at this point, so Cancel has a real choice to discard.
    QTest::mouseClick(dialog->btnCancel, Qt::LeftButton);
  }, &window);
  window.actOrientation->trigger();
  EXPECT_TRUE(window.Landscape());
  WhenModal([](QWidget* modal) {
    auto* dialog = static_cast<TPageSetup*>(modal);
    QTest::mouseClick(dialog->RBPortrait, Qt::LeftButton, {}, QPoint(6, dialog->RBPortrait->height() / 2));
    QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
  }, &window);
  window.actOrientation->trigger();
  EXPECT_FALSE(window.Landscape());
}

// The run of a keyboard form: Execute opens the editor modally and returns
// with the edited layout in the list.
TEST(Pep, ExecuteEditsTheListAndKeepsAStoredCodeNoKeyNames) {
  ScriptedMessages messages;
  TFunctionKeyList keys;
  keys.Add(QString(), 0);
  keys.Add(QStringLiteral("VOID"), 74);
  keys.Add(QStringLiteral("TOTAL"), 104);
  keys.Sort();
  TButtonList buttons(255);
  buttons[0].BtnType = kKeySingle;
  buttons[0].Title = QStringLiteral("stored 91");
  // Code 91 has no name in the list. The index given for it must still lead back to 91 after the
  // edit, or a stored function would be lost on saving.
  buttons[0].FuncIndex = keys.IndexForCode(91);
  // The cells end at entry 153, so entry 200 belongs to none and must come back untouched.
  buttons[200].Title = QStringLiteral("past the cells");
  TPEP pep;
  WhenModal([&](QWidget* modal) {
    auto* editor = qobject_cast<TKeyboard*>(modal);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->Layout().Geometry().CellWidth, 44);
    TKeyGrid* grid = editor->Grid(0);
    // Set up from inside the editor's own handler, because the dialog opens on top of the modal
    // editor. Sorted, the names are "", "TOTAL", "VOID", so place 1 is "TOTAL".
    WhenButtonType(kKeyDualHorizontal, "TOTAL", 1, editor);
    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->CellCentre(0, 3));
    // Closing the editor is what lets Execute return.
    editor->close();
  });
  pep.Execute(1, 14, 7, 8, 7, 0.666, 0.5, 0.025, 0.065, 0.09, false, keys, buttons, true, true);
  EXPECT_EQ(keys.CodeOf(buttons[0].FuncIndex), 91);
  EXPECT_EQ(buttons[0].Title, "stored 91");
  EXPECT_EQ(buttons[3].Title, "TOTAL");
  EXPECT_EQ(keys.CodeOf(buttons[3].FuncIndex), 104);
  // The new key starts at column 0, row 3, which is entry 3. Its second cell is one column on, so
  // 7 entries later.
  EXPECT_EQ(buttons[10].Title, "second key");
  EXPECT_EQ(buttons[1].Title, "Unused");
  EXPECT_EQ(buttons[200].Title, "past the cells");
  EXPECT_TRUE(messages.Shown().empty());
}

// A word of the PDF with its page, counted from 1, and its box in points measured from the top
// left corner of the page.
struct TPdfWord {
  int page = 0;
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  QString text;
};

std::vector<TPdfWord> PdfWords(const QString& path) {
  QProcess run;
  // With -bbox the tool writes each page and word as a tag with coordinates, and the dash sends
  // the result to standard output.
  run.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
  run.waitForFinished(30000);
  const QString html = QString::fromUtf8(run.readAllStandardOutput());
  std::vector<TPdfWord> words;
  int page = 0;
  // Matches both page and word tags, so one pass in document order can count the pages and give
  // each word its page number.
  static const QRegularExpression tag(
      QStringLiteral("<page |<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)"
                     "</word>"));
  for (auto it = tag.globalMatch(html); it.hasNext();) {
    const auto m = it.next();
    if (m.captured(0).startsWith(QStringLiteral("<page"))) {
      ++page;
      continue;
    }
    words.push_back({page, m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                     m.captured(4).toDouble(), m.captured(5)});
  }
  return words;
}

TEST_F(KeyboardWindow, TheKeySheetPrintsToPdfWithTheKeysWhereTheLayoutHasThem) {
  buttons[Cell(0, 1, 0)] = Key(kKeySingle, "ALPHA");
  buttons[Cell(0, 3, 2)] = Key(kKeyQuad, "BRAVO");
  buttons[Cell(1, 2, 1)] = Key(kKeySingle, "GOLF");
  Open();
  // Replaces the check for an installed printer, so both outcomes can be tested on a machine with
  // or without one.
  window->HavePrinter = [] { return false; };
  QTest::keyClick(window.get(), Qt::Key_P, Qt::ControlModifier);
  EXPECT_EQ(messages.Texts(), QStringList({"You have no printers installed."}));

  TestTempDir dir;
  const QString pdf = dir.file("sheet.pdf");
  window->HavePrinter = [] { return true; };
  // Takes the place of the printer setup and directs the output to a PDF file. Full page mode puts
  // the origin at the corner of the paper, which the expected rectangles count from.
  window->SetUpPrinter = [&](QPrinter& printer) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setResolution(600);
    printer.setFullPage(true);
    return true;
  };
  QTest::keyClick(window.get(), Qt::Key_I, Qt::ControlModifier);  // the sheet prints as at zoom 1
  QTest::keyClick(window.get(), Qt::Key_P, Qt::ControlModifier);
  QFile file(pdf);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.readAll().startsWith("%PDF"));
  // The word positions need the external tool. What was checked up to here holds without it.
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
    GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  const std::vector<TPdfWord> words = PdfWords(pdf);
  // Each legend lies inside its key's printed rectangle (600 pixels an inch, 72 points).
  const struct {
    // Left is 405 + 18 pixels a column and top 306 + 42 a row, each after a margin of 54. GOLF in
    // column 2, row 1 of the second grid starts at 810 + 54 + 36 = 900 and 306 + 54 + 42 = 402.
    const char* text;
    int page;
    TSheetRect rect;
  } expected[] = {
      {"ALPHA", 1, {477, 54, 477 + 396, 54 + 297}},
      {"BRAVO", 1, {1215 + 54 + 54, 612 + 54 + 84, 1215 + 54 + 54 + 819, 612 + 54 + 84 + 648}},
      {"GOLF", 2, {810 + 54 + 36, 306 + 54 + 42, 810 + 54 + 36 + 396, 306 + 54 + 42 + 297}},
  };
  for (const auto& e : expected) {
    const auto it = std::find_if(words.begin(), words.end(), [&](const TPdfWord& w) { return w.text == e.text; });
    ASSERT_NE(it, words.end()) << e.text;
    // The second grid prints on a page of its own, so GOLF is expected on page 2.
    EXPECT_EQ(it->page, e.page) << e.text;
    // Turns printer pixels into points, 0.12 for each pixel. ALPHA's left edge at 477 is 57.24
    // points, and its middle at 675 is 81, which the centre of the word may miss by 2 points.
    const double k = 72.0 / 600.0;
    EXPECT_GT(it->xMin, e.rect.Left * k) << e.text;
    EXPECT_LT(it->xMax, e.rect.Right * k) << e.text;
    EXPECT_GT(it->yMin, e.rect.Top * k) << e.text;
    EXPECT_LT(it->yMax, e.rect.Bottom * k) << e.text;
    // Centred across the key.
    EXPECT_NEAR((it->xMin + it->xMax) / 2, (e.rect.Left + e.rect.Right) / 2.0 * k, 2.0) << e.text;
  }
}

}  // namespace
