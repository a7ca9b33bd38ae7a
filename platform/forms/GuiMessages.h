#pragma once

#include <functional>

#include "platform/Messages.h"

class QDialog;
class QWidget;

// The messages of the running program: message boxes and input dialogs over
// the active window. An empty caption shows the kind's name ("Warning",
// "Error", "Information", "Confirm"), or the program's name for a plain box.
class GuiMessages : public TMessages {
public:
  void Show(TMsgKind kind, const QString& text, const QString& caption = QString()) override;
  TMsgButton Ask(TMsgKind kind, const QString& text, TMsgButtons buttons, const QString& caption = QString()) override;
  int Choose(const QString& caption, const QString& prompt, const QStringList& items, int current = 0) override;
  bool AskText(const QString& caption, const QString& prompt, QString& value) override;
  bool AskSaveFile(const QString& caption, const QString& filter, const QString& defaultSuffix,
                   QString& fileName) override;

  static QString DefaultCaption(TMsgKind kind);
};

// What opens by itself (a session's offer of another item, the window of a
// session a timer starts) never takes the keyboard from a dialog the user is
// answering, and that dialog stays on top.
//
// Whether a dialog opening now opens by itself, and whose it is then (the
// window it belongs to, nullptr for none): the layer that runs such work
// installs the test; without one nothing opens by itself. Returns the test
// it replaces.
using TSelfOpeningTest = std::function<bool(QWidget*& owner)>;
TSelfOpeningTest SetSelfOpeningTest(TSelfOpeningTest test);
// The modal dialog the user is answering: the latest one open, unless it
// only launches commands (MarkAsLauncher); else nullptr.
QDialog* DialogBeingAnswered();
// A dialog from which the user starts commands whose windows then come in
// their own time (the communications menu): it lets them have the keyboard.
void MarkAsLauncher(QDialog& dialog);
// Runs a modal dialog as QDialog::exec does. One that opens by itself while
// the user answers a dialog, or types in another window than its owner's,
// opens behind that window, blocks only its owner and leaves the keyboard
// where it was.
int ExecDialog(QDialog& dialog);
// Shows a window that opens by itself; while the user answers a dialog or
// types in another window it comes without the keyboard and behind it.
void ShowByItself(QWidget& window);
// Gives a window that asks for it by itself the keyboard and brings it
// forward, unless the user is answering a dialog; true when it did.
bool ActivateByItself(QWidget& window);
