/*
 * Connects the queue and session logic to its windows by registering factories and callbacks, and
 * takes them out again. While a session is offering its selectors, an event filter on the
 * application hands each dialog that shows to that session. Another callback names the session's
 * window as the owner of what opens by itself.
 */
#include "comm/forms/CommForms.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QWidget>

#include "comm/CommApp.h"
#include "comm/HistoryUnit.h"
#include "comm/forms/ActnSelectU.h"
#include "comm/forms/CommAppFm.h"
#include "comm/forms/HistoryMaint.h"
#include "comm/forms/LogViewFm.h"
#include "comm/forms/ScrptSelctU.h"
#include "platform/forms/GuiMessages.h"

namespace {

// Every dialog that shows while a session offers its selectors becomes that
// session's own, so that its no-activity check closes those and no others.
class TSessionWindowsFilter : public QObject {
public:
  using QObject::QObject;

  // Sees the events of the whole application and returns false, so they go on to their receivers.
  // Without a current session a dialog is not adopted.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
      auto* widget = static_cast<QWidget*>(watched);
      if (widget->isWindow() && qobject_cast<QDialog*>(widget))
        if (TCommWindow* owner = TCommChooserScope::Current()) owner->AdoptWindow(widget);
    }
    return false;
  }
};

// The filter is a child of the application and goes with it; the guarded pointer then reads null.
QPointer<TSessionWindowsFilter>& Filter() {
  static QPointer<TSessionWindowsFilter> filter;
  return filter;
}

}  // namespace

void InstallCommWindows() {
  SetCommWindowViewFactory(
      [](TCommWindow& window) -> std::unique_ptr<TCommWindowView> { return std::make_unique<TCommWindowForm>(window); });
  SetHistoryQueueWindowFactory([](const QString& queueName) -> THistoryQueueWindow* {
    return new TfmHistoryMaint(queueName);
  });
  InstallActnSelectForm();
  InstallScrptForms();
  // What a session offers at the end of an item opens by itself, for that
  // session's window.
  SetSelfOpeningTest([](QWidget*& owner) {
    TCommWindow* window = TCommChooserScope::Current();
    if (!window) return false;
    // The owner stays null if the session has no window; the answer is still true.
    owner = nullptr;
    for (TfrmCommunicate* form : CommunicateForms())
      if (form->Window() == window) owner = form;
    return true;
  });
  // A repeated install replaces the callbacks but adds no second filter, which would adopt each
  // dialog twice.
  if (!Filter() && qApp) {
    Filter() = new TSessionWindowsFilter(qApp);
    qApp->installEventFilter(Filter());
  }
}

void UninstallCommWindows() {
  SetCommWindowViewFactory({});
  SetHistoryQueueWindowFactory({});
  SetActnSelectDialog({});
  UninstallScrptForms();
  SetSelfOpeningTest({});
  if (Filter()) {
    qApp->removeEventFilter(Filter());
    delete Filter().data();
  }
}

void ShowHistoryMaint(const QString& queueName) {
  History().ShowQueue(queueName);
}

void ShowCommLog(QWidget* parent) {
  ShowCommLogWindow(parent);
}
