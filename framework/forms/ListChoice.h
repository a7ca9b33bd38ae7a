#pragma once

#include <QObject>
#include <functional>

class QListWidget;
class QListWidgetItem;

// Lets a list of entries be chosen from the keyboard as well as with the
// mouse: Enter or Return on the highlighted entry, and a double click on an
// entry, call Choose with that entry. The Enter key goes no further, so it
// never also presses the window's default button.
class TListChoice : public QObject {
  Q_OBJECT

public:
  using TChoose = std::function<void(QListWidgetItem* item)>;

  // The filter belongs to the list; Choose is not called without an entry.
  static TListChoice* Install(QListWidget* list, TChoose onEnter, TChoose onDoubleClick);
  static TListChoice* Install(QListWidget* list, const TChoose& choose) { return Install(list, choose, choose); }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  TListChoice(QListWidget* list, TChoose onEnter);

  QListWidget* m_list;
  TChoose m_onEnter;
};
