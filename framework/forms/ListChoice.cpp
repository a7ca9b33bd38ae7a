/*
 * Turns Enter or Return on a list's current entry, and a double click, into two callbacks: the key
 * through an event filter on the list, the click through the list's signal.
 */
#include "framework/forms/ListChoice.h"

#include <QKeyEvent>
#include <QListWidget>

TListChoice::TListChoice(QListWidget* list, TChoose onEnter)
    : QObject(list), m_list(list), m_onEnter(std::move(onEnter)) {}

TListChoice* TListChoice::Install(QListWidget* list, TChoose onEnter, TChoose onDoubleClick) {
  auto* filter = new TListChoice(list, std::move(onEnter));
  list->installEventFilter(filter);
  QObject::connect(list, &QListWidget::itemDoubleClicked, filter,
                   [choose = std::move(onDoubleClick)](QListWidgetItem* item) {
                     if (item && choose) choose(item);
                   });
  return filter;
}

bool TListChoice::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_list && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      QListWidgetItem* item = m_list->currentItem();
      if (item && m_onEnter) m_onEnter(item);
      // The key is consumed even with no current entry or no callback, so it does not fall through
      // to the dialog.
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}
