/*
 * Asks the user things through modal dialogs and keeps windows that open by themselves from taking
 * the keyboard away from the one in use. Ask, Choose and AskSaveFile build a dialog over the
 * active window and run it through ExecDialog, which consults the installed self-opening test.
 * When that test returns true and another window is in use, the dialog is shown without activation
 * and the focus is handed back. ShowByItself and ActivateByItself show the same restraint for
 * windows that are not run as dialogs.
 */
#include "platform/forms/GuiMessages.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <utility>

namespace {

QWidget* Parent() {
  return QApplication::activeWindow();
}

QMessageBox::Icon IconOf(TMsgKind kind) {
  switch (kind) {
    case TMsgKind::Information:
      return QMessageBox::Information;
    case TMsgKind::Warning:
      return QMessageBox::Warning;
    case TMsgKind::Error:
      return QMessageBox::Critical;
    case TMsgKind::Confirmation:
      return QMessageBox::Question;
    case TMsgKind::Plain:
      break;
  }
  return QMessageBox::NoIcon;
}

// The order matters: Ask makes the first entry present in the set the default button, so Yes with
// No defaults to Yes, and Retry with Abort defaults to Abort.
const std::pair<TMsgButton, QMessageBox::StandardButton> kButtons[] = {
    {TMsgButton::Yes, QMessageBox::Yes},
    {TMsgButton::No, QMessageBox::No},
    {TMsgButton::Ok, QMessageBox::Ok},
    {TMsgButton::Cancel, QMessageBox::Cancel},
    {TMsgButton::YesToAll, QMessageBox::YesToAll},
    {TMsgButton::Abort, QMessageBox::Abort},
    {TMsgButton::Retry, QMessageBox::Retry},
    {TMsgButton::Ignore, QMessageBox::Ignore},
};

TSelfOpeningTest& SelfOpeningTest() {
  // Built on first use, and empty until SetSelfOpeningTest fills it; an empty test makes
  // ExecDialog run every dialog the ordinary way.
  static TSelfOpeningTest test;
  return test;
}

const char kLauncher[] = "twLauncher";

// The dialog keeps the keyboard and the top of the screen once the window
// that came has shown.
void GiveBack(QWidget* inUse) {
  // The zero timer waits for the event loop, so this runs after the caller has shown its window.
  // With inUse as the context object, the call is dropped if that widget is destroyed first.
  QTimer::singleShot(0, inUse, [inUse] {
    inUse->raise();
    inUse->activateWindow();
  });
}

QString CaptionOr(const QString& caption, TMsgKind kind) {
  return caption.isEmpty() ? GuiMessages::DefaultCaption(kind) : caption;
}

}  // namespace

QString GuiMessages::DefaultCaption(TMsgKind kind) {
  switch (kind) {
    case TMsgKind::Information:
      return QStringLiteral("Information");
    case TMsgKind::Warning:
      return QStringLiteral("Warning");
    case TMsgKind::Error:
      return QStringLiteral("Error");
    case TMsgKind::Confirmation:
      return QStringLiteral("Confirm");
    case TMsgKind::Plain:
      break;
  }
  return QCoreApplication::applicationName();
}

void GuiMessages::Show(TMsgKind kind, const QString& text, const QString& caption) {
  Ask(kind, text, TMsgButton::Ok, caption);
}

TMsgButton GuiMessages::Ask(TMsgKind kind, const QString& text, TMsgButtons buttons, const QString& caption) {
  // An empty set would leave the box without a button of ours, so it becomes Ok.
  if (!buttons) buttons = TMsgButton::Ok;
  QMessageBox box(IconOf(kind), CaptionOr(caption, kind), text, QMessageBox::NoButton, Parent());
  // Fixed texts are shown as written, never taken for markup.
  box.setTextFormat(Qt::PlainText);
  QMessageBox::StandardButtons standard;
  for (const auto& [ours, theirs] : kButtons)
    if (buttons.testFlag(ours)) standard |= theirs;
  box.setStandardButtons(standard);
  const TMsgButton cancel = CancelAnswer(buttons);
  for (const auto& [ours, theirs] : kButtons)
    if (ours == cancel) box.setEscapeButton(theirs);
  for (const auto& [ours, theirs] : kButtons)
    if (buttons.testFlag(ours)) {
      box.setDefaultButton(theirs);
      break;
    }
  ExecDialog(box);
  // Null when the box closed without a button press; the loop then matches nothing and the cancel
  // answer is returned.
  QAbstractButton* clicked = box.clickedButton();
  for (const auto& [ours, theirs] : kButtons)
    if (clicked && clicked == box.button(theirs)) return ours;
  return cancel;
}

int GuiMessages::Choose(const QString& caption, const QString& prompt, const QStringList& items, int current) {
  // The same result as a cancelled dialog, so callers need only one check.
  if (items.isEmpty()) return -1;
  QInputDialog dialog(Parent());
  dialog.setWindowTitle(caption);
  dialog.setLabelText(prompt);
  dialog.setComboBoxItems(items);
  dialog.setComboBoxEditable(false);
  // QInputDialog hands back only the chosen text, so its combo box is looked up and read directly.
  // The start index is clamped: with 3 items, -1 selects 0 and 7 selects 2.
  auto* combo = dialog.findChild<QComboBox*>();
  // The index, not the text: two items may read alike.
  if (combo) combo->setCurrentIndex(qBound(0, current, static_cast<int>(items.size()) - 1));
  if (ExecDialog(dialog) != QDialog::Accepted || !combo) return -1;
  return combo->currentIndex();
}

bool GuiMessages::AskText(const QString& caption, const QString& prompt, QString& value) {
  bool ok = false;
  const QString text = QInputDialog::getText(Parent(), caption, prompt, QLineEdit::Normal, value, &ok);
  if (ok) value = text;
  return ok;
}

bool GuiMessages::AskSaveFile(const QString& caption, const QString& filter, const QString& defaultSuffix,
                              QString& fileName) {
  // The incoming fileName is the path the dialog starts from; it is overwritten only when the user
  // accepts.
  QFileDialog dialog(Parent(), caption, fileName, filter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(defaultSuffix);
  if (ExecDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  fileName = dialog.selectedFiles().front();
  return true;
}

TSelfOpeningTest SetSelfOpeningTest(TSelfOpeningTest test) {
  // Returns the previous test, so a caller can put it back later.
  return std::exchange(SelfOpeningTest(), std::move(test));
}

QDialog* DialogBeingAnswered() {
  // The latest modal dialog, active or not: a window that came by itself
  // may hold the activation for a moment, never the user's question.
  auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
  // A dialog marked by MarkAsLauncher is not counted as a question, so it doesn't make
  // ActivateByItself refuse.
  if (!dialog || !dialog->isVisible() || dialog->property(kLauncher).toBool()) return nullptr;
  return dialog;
}

void MarkAsLauncher(QDialog& dialog) {
  dialog.setProperty(kLauncher, true);
}

int ExecDialog(QDialog& dialog) {
  QWidget* owner = nullptr;
  // The test also fills in owner, the widget the dialog is to belong to; it may stay null.
  if (!SelfOpeningTest() || !SelfOpeningTest()(owner)) return dialog.exec();
  // The window the user is in: a dialog being answered, or another window
  // being typed in (an editor, the browser); the owner's own window is the
  // session's, where the dialog belongs.
  QWidget* inUse = DialogBeingAnswered();
  if (!inUse) {
    QWidget* active = QApplication::activeWindow();
    if (active && active != &dialog && active != owner && !(owner && owner->isAncestorOf(active))) inUse = active;
  }
  if (!inUse || inUse == &dialog) return dialog.exec();
  // Made over the active window, it would be that window's child and block
  // it; modal to its owner alone, both can be used.
  if (owner && (owner == inUse || inUse->isAncestorOf(owner))) owner = nullptr;
  // The flags are passed along because setParent without them would turn the dialog into an
  // embedded child of owner.
  dialog.setParent(owner, dialog.windowFlags());
  // Must be set before exec(), which makes a dialog without a modality block the whole
  // application, the window in use included.
  dialog.setWindowModality(Qt::WindowModal);
  dialog.setAttribute(Qt::WA_ShowWithoutActivating);
  // Queued before exec(), since that call returns only when the dialog closes; its own event loop
  // runs the timer.
  GiveBack(inUse);
  return dialog.exec();
}

void ShowByItself(QWidget& window) {
  QWidget* inUse = DialogBeingAnswered();
  if (!inUse) inUse = QApplication::activeWindow();
  if (!inUse || inUse == &window || window.isAncestorOf(inUse)) {
    window.show();
    return;
  }
  // The attribute is changed for this one show and then restored, so later shows activate the
  // window as its owner had set it.
  const bool quiet = window.testAttribute(Qt::WA_ShowWithoutActivating);
  window.setAttribute(Qt::WA_ShowWithoutActivating);
  window.show();
  window.setAttribute(Qt::WA_ShowWithoutActivating, quiet);
  GiveBack(inUse);
}

bool ActivateByItself(QWidget& window) {
  QDialog* answering = DialogBeingAnswered();
  // False tells the caller that the window was left where it was, because a question is still
  // waiting for its answer.
  if (answering && answering != &window && !answering->isAncestorOf(&window)) return false;
  window.raise();
  window.activateWindow();
  return true;
}
