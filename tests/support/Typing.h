#pragma once

// Keys typed into a form's controls as a person types them. The control's
// window is made the active one first, so the focus moves as it does on a
// desk: leaving a field with Tab runs what leaving it runs, and a key filter,
// a mask and a range see every key.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

// The window of Control, shown and active.
inline void ActivateWindowOf(QWidget* control) {
  QWidget* window = control->window();
  if (!window->isVisible()) window->show();
  if (QApplication::activeWindow() == window) return;
  QApplication::setActiveWindow(window);
  EXPECT_TRUE(QTest::qWaitForWindowActive(window));
}

// Enters Control as Tab enters it (a line edit selects its text), then types Keys.
inline void TypeInto(QWidget* control, const QString& keys) {
  ActivateWindowOf(control);
  control->setFocus(Qt::TabFocusReason);
  if (auto* edit = qobject_cast<QLineEdit*>(control); edit && !edit->hasSelectedText()) edit->selectAll();
  QTest::keyClicks(control, keys);
}

// Tab from the control that has the focus: the field is left.
inline void PressTab() {
  QWidget* focus = QApplication::focusWidget();
  ASSERT_NE(focus, nullptr) << "no control has the focus";
  QTest::keyClick(focus, Qt::Key_Tab);
}

// Enters Control by Tab and leaves it again without typing.
inline void TabThrough(QWidget* control) {
  ActivateWindowOf(control);
  control->setFocus(Qt::TabFocusReason);
  PressTab();
}

// A click on a cell of a grid, as the mouse gives it.
inline void ClickCell(QAbstractItemView* grid, int row, int column) {
  ActivateWindowOf(grid);
  const QRect cell = grid->visualRect(grid->model()->index(row, column));
  ASSERT_TRUE(cell.isValid()) << "row " << row << " column " << column << " is not shown";
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
}

// Space on a check box (or any button): as the user ticks it from the keyboard.
inline void Toggle(QAbstractButton* button) {
  ASSERT_NE(button, nullptr);
  ActivateWindowOf(button);
  button->setFocus(Qt::TabFocusReason);
  QTest::keyClick(button, Qt::Key_Space);
}

// A click on the cell, F2, the cell's text selected and Keys typed over it, Enter: the cell is given the text.
inline void TypeIntoCell(QAbstractItemView* grid, int row, int column, const QString& keys) {
  ClickCell(grid, row, column);
  QTest::keyClick(grid, Qt::Key_F2);
  QWidget* editor = QApplication::focusWidget();
  ASSERT_NE(editor, grid) << "no cell editor opened";
  if (auto* edit = qobject_cast<QLineEdit*>(editor)) edit->selectAll();
  QTest::keyClicks(editor, keys);
  QTest::keyClick(editor, Qt::Key_Return);
  // The delegate hands the cell's text to the grid once the key is handled.
  QApplication::processEvents();
}
