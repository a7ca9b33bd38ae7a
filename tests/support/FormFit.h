#pragma once

// Whether a window, as it opens, fits a 1280 x 800 desk and shows every
// caption whole: no label, button, check box, group title, tab or list item
// narrower than its text, and no scroll bar laid over a sheet that would fit.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringList>
#include <QTabBar>
#include <QWidget>

inline constexpr int kDeskWidth = 1280;
inline constexpr int kDeskHeight = 800;

// What does not fit, one line each ("QCheckBox chkSysOp3_2 \"...\": 180 of 260 px"); empty when all does.
inline QStringList FormFitProblems(QWidget* form) {
  QStringList problems;
  // Layouts and scroll areas settle on events of their own, posted as they go.
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::sendPostedEvents();
    QApplication::processEvents();
  }
  const QSize hint = form->sizeHint();
  const QSize size = form->size();
  for (const QSize& s : {hint, size})
    if (s.width() > kDeskWidth || s.height() > kDeskHeight)
      problems << QStringLiteral("%1 opens %2 x %3").arg(QLatin1StringView(form->metaObject()->className())).arg(s.width()).arg(s.height());
  auto name = [](const QWidget* w, const QString& text) {
    return QStringLiteral("%1 %2 \"%3\"").arg(QLatin1StringView(w->metaObject()->className()), w->objectName(), text);
  };
  for (QWidget* w : form->findChildren<QWidget*>()) {
    if (!w->isVisibleTo(form)) continue;
    if (auto* label = qobject_cast<QLabel*>(w); label && !label->text().isEmpty()) {
      if (label->wordWrap()) {
        const int needed = label->heightForWidth(label->width());
        if (needed > label->height() + 1)
          problems << name(w, label->text()) + QStringLiteral(": %1 of %2 px high").arg(label->height()).arg(needed);
      } else if (label->width() + 1 < label->sizeHint().width()) {
        problems << name(w, label->text()) + QStringLiteral(": %1 of %2 px").arg(label->width()).arg(label->sizeHint().width());
      }
    } else if (auto* button = qobject_cast<QAbstractButton*>(w); button && !button->text().isEmpty()) {
      if (button->width() + 1 < button->sizeHint().width())
        problems << name(w, button->text()) + QStringLiteral(": %1 of %2 px").arg(button->width()).arg(button->sizeHint().width());
    } else if (auto* box = qobject_cast<QGroupBox*>(w); box && !box->title().isEmpty()) {
      if (box->width() + 1 < box->minimumSizeHint().width())
        problems << name(w, box->title()) + QStringLiteral(": %1 of %2 px").arg(box->width()).arg(box->minimumSizeHint().width());
    } else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
      const QFontMetrics metrics(tabs->font());
      for (int i = 0; i < tabs->count(); ++i) {
        const int needed = metrics.horizontalAdvance(tabs->tabText(i)) + 8;
        if (tabs->tabRect(i).width() < needed)
          problems << name(w, tabs->tabText(i)) + QStringLiteral(": %1 of %2 px").arg(tabs->tabRect(i).width()).arg(needed);
      }
    }
    if (auto* view = qobject_cast<QAbstractItemView*>(w); view && view->model() && view->model()->columnCount() == 1) {
      // A list of texts: every item shows its text whole.
      const QFontMetrics metrics(view->font());
      for (int r = 0; r < view->model()->rowCount(); ++r) {
        const QModelIndex index = view->model()->index(r, 0);
        const QString text = index.data().toString();
        const QRect shown = view->visualRect(index);
        if (shown.isValid() && !text.isEmpty() && shown.width() < metrics.horizontalAdvance(text) + 4)
          problems << name(w, text) + QStringLiteral(": %1 of %2 px").arg(shown.width()).arg(metrics.horizontalAdvance(text) + 4);
      }
    }
    if (auto* area = qobject_cast<QScrollArea*>(w); area && area->widget()) {
      // A sheet that fits the desk is shown whole, under no scroll bar.
      const QSize sheet = area->widget()->size();
      const bool fits = sheet.width() <= kDeskWidth - 40 && sheet.height() <= kDeskHeight - 120;
      if (fits && (area->horizontalScrollBar()->isVisible() || area->verticalScrollBar()->isVisible()))
        problems << QStringLiteral("%1 %2: a scroll bar over a sheet of %3 x %4 in %5 x %6")
                        .arg(QLatin1StringView(w->metaObject()->className()), w->objectName())
                        .arg(sheet.width())
                        .arg(sheet.height())
                        .arg(area->viewport()->width())
                        .arg(area->viewport()->height());
    }
  }
  return problems;
}
