/*
 * Finds text that a laid-out window cannot show in full, by comparing font widths or size hints
 * with the room each control has. CutTexts walks the window's descendants and applies one
 * measuring rule per kind of control; AllWhole turns its list into a gtest result that names the
 * cut texts. Nothing here shows or resizes the window, so it must have its final size and layout
 * before the call.
 */
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>
#include <QTabBar>
#include <QTableView>
#include <QTreeView>
#include <QWidget>

// What a window shows cut short at the size it has: its caption, every label,
// button, group title, tab, column header, cell in view and edit text whose
// control is too narrow (or, wrapped, too low) for it, and every line of a
// list that reaches past the list's right edge. Columns of a grid wider than
// its window are reached by scrolling: each is checked against its own
// width. Each as "kind 'text'"; none when everything shows whole.
inline QStringList CutTexts(const QWidget& window) {
  QStringList cut;
  // Text of several lines needs the width of its longest line, so the lines are measured one by
  // one; an empty text gives 0.
  const auto widest = [](const QFontMetrics& metrics, const QString& text) {
    int width = 0;
    for (const QString& line : text.split(u'\n')) width = std::max(width, metrics.horizontalAdvance(line));
    return width;
  };
  // A mnemonic mark takes no room on the control: "&Open" is measured as "Open".
  const auto caption = [](QString text) {
    text.remove(QStringLiteral("&&")).remove(u'&');
    return text;
  };
  // The caption in the title bar, beside the frame's buttons.
  if (window.isWindow() && !window.windowTitle().isEmpty() &&
      widest(window.fontMetrics(), window.windowTitle()) + 96 > window.width())
    cut << QStringLiteral("caption '%1'").arg(window.windowTitle());
  // The search goes down through all levels of children, but the window itself is not among them.
  for (const QWidget* w : window.findChildren<QWidget*>()) {
    // Visibility is asked relative to the window, so controls on a hidden page are passed over
    // while the window itself need not be on screen.
    if (!w->isVisibleTo(&window) || w->width() <= 0) continue;
    // The order of the branches matters: check boxes and radio buttons are also QAbstractButtons,
    // and a QHeaderView is also a QAbstractItemView, so the special kinds must be tried before the
    // general ones.
    if (const auto* label = qobject_cast<const QLabel*>(w)) {
      // In a label marked as rich text the tags would be measured as if they were shown.
      if (label->text().isEmpty() || label->textFormat() == Qt::RichText) continue;
      const QRect room = label->contentsRect();
      // A wrapped label grows downwards, so its height at the given width decides; otherwise the
      // longest line must fit across.
      const bool whole = label->wordWrap()
                             ? label->heightForWidth(room.width()) <= room.height()
                             : widest(label->fontMetrics(), caption(label->text())) <= room.width();
      if (!whole) cut << QStringLiteral("label '%1'").arg(label->text());
    } else if (const auto* box = qobject_cast<const QCheckBox*>(w)) {
      if (box->width() < box->sizeHint().width()) cut << QStringLiteral("check box '%1'").arg(box->text());
    } else if (const auto* radio = qobject_cast<const QRadioButton*>(w)) {
      if (radio->width() < radio->sizeHint().width()) cut << QStringLiteral("radio button '%1'").arg(radio->text());
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
      const QString text = caption(button->text());
      if (!text.isEmpty() && widest(button->fontMetrics(), text) + 4 > button->width())
        cut << QStringLiteral("button '%1'").arg(button->text());
    } else if (const auto* group = qobject_cast<const QGroupBox*>(w)) {
      if (widest(group->fontMetrics(), caption(group->title())) + 12 > group->width())
        cut << QStringLiteral("group '%1'").arg(group->title());
    } else if (const auto* tabs = qobject_cast<const QTabBar*>(w)) {
      // Each tab is held to its own rectangle: a text 50 wide in a tab 57 wide is cut, because 50
      // + 8 is more than 57.
      for (int i = 0; i < tabs->count(); ++i)
        if (widest(tabs->fontMetrics(), caption(tabs->tabText(i))) + 8 > tabs->tabRect(i).width())
          cut << QStringLiteral("tab '%1'").arg(tabs->tabText(i));
    } else if (const auto* header = qobject_cast<const QHeaderView*>(w)) {
      if (header->orientation() != Qt::Horizontal || !header->model()) continue;
      const int margin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
      for (int i = 0; i < header->count(); ++i) {
        // A hidden section has size 0 and would be reported for whatever text it has.
        if (header->isSectionHidden(i)) continue;
        const QString text = header->model()->headerData(i, Qt::Horizontal).toString();
        if (widest(header->fontMetrics(), text) + margin > header->sectionSize(i))
          cut << QStringLiteral("header '%1'").arg(text);
      }
    } else if (const auto* view = qobject_cast<const QAbstractItemView*>(w)) {
      const QAbstractItemModel* model = view->model();
      if (!model) continue;
      const QRect viewport = view->viewport()->rect();
      // Tables and trees have columns with widths of their own; other views are treated as lists,
      // whose lines are bounded by the viewport.
      const bool grid = qobject_cast<const QTableView*>(view) || qobject_cast<const QTreeView*>(view);
      // Room lost on both sides of the text: a style margin of 2 gives 2 * (2 + 1) = 6.
      const int margin = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
      // Only rows directly under the root index are visited, so the child rows of a tree are not
      // measured.
      for (int row = 0; row < model->rowCount(view->rootIndex()); ++row)
        for (int column = 0; column < model->columnCount(view->rootIndex()); ++column) {
          const QModelIndex index = model->index(row, column, view->rootIndex());
          const QRect cell = view->visualRect(index);
          // Rows scrolled out above or below are skipped. The test is vertical only, so that grid
          // columns off to the side are still checked.
          if (cell.isEmpty() || cell.top() >= viewport.bottom() || cell.bottom() < viewport.top()) continue;
          if (!grid && !viewport.intersects(cell)) continue;
          const QString text = model->data(index).toString();
          if (text.isEmpty()) continue;
          // QRect::right() is the last pixel inside, hence the + 1. A list line from 0 to 299 in a
          // viewport ending at 199 has 200 pixels of room.
          const int room = grid ? cell.width() : std::min(cell.right(), viewport.right()) - cell.left() + 1;
          if (widest(view->fontMetrics(), text) + margin > room) cut << QStringLiteral("cell '%1'").arg(text);
        }
    } else if (const auto* edit = qobject_cast<const QLineEdit*>(w)) {
      const QString text = edit->text();
      if (!text.isEmpty() && widest(edit->fontMetrics(), text) + 6 > edit->contentsRect().width())
        cut << QStringLiteral("edit '%1'").arg(text);
    } else if (const auto* combo = qobject_cast<const QComboBox*>(w)) {
      // A combo box is judged by its minimum size hint, not by the width of the text it shows now.
      if (combo->width() < combo->minimumSizeHint().width())
        cut << QStringLiteral("combo box '%1'").arg(combo->currentText());
    }
  }
  return cut;
}

// For EXPECT_TRUE: what is cut, named in the failure.
inline ::testing::AssertionResult AllWhole(const QWidget& window) {
  const QStringList cut = CutTexts(window);
  if (cut.isEmpty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << window.objectName().toStdString() << " shows cut: "
                                       << cut.join(QStringLiteral("; ")).toStdString();
}
