#pragma once

#include "platform/Messages.h"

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

  static QString DefaultCaption(TMsgKind kind);
};
