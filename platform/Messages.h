#pragma once

#include <QFlags>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

// What logic shows the user goes through this interface, never straight to a
// dialog: the program installs the window version (GuiMessages), a test
// installs ScriptedMessages, and code that runs with neither gets a quiet
// stand-in that logs and answers "cancel".

enum class TMsgKind { Plain, Information, Warning, Error, Confirmation };

enum class TMsgButton : unsigned {
  None = 0,
  Ok = 1u << 0,
  Cancel = 1u << 1,
  Yes = 1u << 2,
  No = 1u << 3,
  YesToAll = 1u << 4,
  Abort = 1u << 5,
  Retry = 1u << 6,
  Ignore = 1u << 7,
};
Q_DECLARE_FLAGS(TMsgButtons, TMsgButton)
Q_DECLARE_OPERATORS_FOR_FLAGS(TMsgButtons)

// The answer a question gets when the user closes it without choosing:
// Cancel, else No, else Abort, else Ignore, else Ok, else the first button offered.
TMsgButton CancelAnswer(TMsgButtons buttons);
// "Yes", "YesToAll"... for test output and logs.
QString ButtonName(TMsgButton button);
QString KindName(TMsgKind kind);

class TMessages {
public:
  virtual ~TMessages() = default;

  // A box with the text and an OK button. An empty caption lets the
  // implementation choose one (the kind's name, or the program's name).
  virtual void Show(TMsgKind kind, const QString& text, const QString& caption = QString()) = 0;
  // A box with the text and the given buttons; returns the button pressed,
  // or CancelAnswer(buttons) when it is closed without one.
  virtual TMsgButton Ask(TMsgKind kind, const QString& text, TMsgButtons buttons,
                         const QString& caption = QString()) = 0;
  // Lets the user pick one of the items; returns its index, or -1 on cancel.
  virtual int Choose(const QString& caption, const QString& prompt, const QStringList& items, int current = 0) = 0;
  // Asks for a line of text, shown prefilled with value; true and the text on
  // OK, false with value unchanged on cancel.
  virtual bool AskText(const QString& caption, const QString& prompt, QString& value) = 0;
  // Asks for the name of a file to write (Filter as a file dialog takes it,
  // DefaultSuffix added to a name without one), shown with fileName; true
  // and the name on OK. Unless overridden, it is a text prompt.
  virtual bool AskSaveFile(const QString& caption, const QString& filter, const QString& defaultSuffix,
                           QString& fileName) {
    (void)filter;
    (void)defaultSuffix;
    return AskText(caption, QStringLiteral("File name:"), fileName);
  }

  void Information(const QString& text, const QString& caption = QString()) {
    Show(TMsgKind::Information, text, caption);
  }
  void Warning(const QString& text, const QString& caption = QString()) { Show(TMsgKind::Warning, text, caption); }
  void Error(const QString& text, const QString& caption = QString()) { Show(TMsgKind::Error, text, caption); }
  // Yes and No; true for Yes.
  bool Confirm(const QString& text, const QString& caption = QString()) {
    return Ask(TMsgKind::Confirmation, text, TMsgButton::Yes | TMsgButton::No, caption) == TMsgButton::Yes;
  }
  // Yes, No and Cancel.
  TMsgButton ConfirmCancel(const QString& text, const QString& caption = QString()) {
    return Ask(TMsgKind::Confirmation, text, TMsgButton::Yes | TMsgButton::No | TMsgButton::Cancel, caption);
  }
};

// The implementation in force; never null.
TMessages& CurrentMessages();
// Installs messages (nullptr puts back the quiet stand-in) and returns the one
// it replaces. The caller keeps ownership.
TMessages* SetCurrentMessages(TMessages* messages);

// Installs an implementation for the lifetime of the guard.
class TScopedMessages {
public:
  explicit TScopedMessages(TMessages& messages) : m_previous(SetCurrentMessages(&messages)) {}
  ~TScopedMessages() { SetCurrentMessages(m_previous); }
  TScopedMessages(const TScopedMessages&) = delete;
  TScopedMessages& operator=(const TScopedMessages&) = delete;

private:
  TMessages* m_previous;
};

// One thing ScriptedMessages was shown, with the answer it gave.
struct TShownMessage {
  enum class TPrompt { Box, Ask, Choose, Text };
  TPrompt prompt = TPrompt::Box;
  TMsgKind kind = TMsgKind::Plain;
  QString caption;
  QString text;                          // the message, or the prompt of Choose and AskText
  TMsgButtons buttons;                   // Ask: what was offered
  QStringList items;                     // Choose: the list offered
  TMsgButton answer = TMsgButton::None;  // Ask
  int choice = -1;                       // Choose
  bool textGiven = false;                // AskText
  QString answerText;                    // AskText: the text given, or the prefilled text on cancel
  bool unexpected = false;               // no fitting answer was queued
};

// The test double: answers come from a queue that the test fills in the order
// the prompts will appear, and everything shown is recorded in order. A prompt
// for which no fitting answer is queued is a fault of the test or of the code:
// it is recorded, reported through the failure handler and answered with
// cancel. Answers still queued when the object dies are reported too.
// Constructing one installs it as the current messages; destroying it puts
// back what was there.
class ScriptedMessages : public TMessages {
public:
  ScriptedMessages();
  ~ScriptedMessages() override;
  ScriptedMessages(const ScriptedMessages&) = delete;
  ScriptedMessages& operator=(const ScriptedMessages&) = delete;

  void QueueAnswer(TMsgButton answer);
  void QueueChoice(int index);  // -1 cancels
  void QueueText(const QString& text);
  void QueueTextCancel();

  // Called with a description of every unexpected prompt and of answers left
  // over; by default it logs through qCritical. Tests hook their failure macro in.
  void SetFailureHandler(std::function<void(const QString&)> handler) { m_onFailure = std::move(handler); }

  const std::vector<TShownMessage>& Shown() const { return m_shown; }
  // The texts shown, in order.
  QStringList Texts() const;
  const QStringList& Failures() const { return m_failures; }
  std::size_t QueuedAnswers() const { return m_answers.size(); }
  void Clear();

  void Show(TMsgKind kind, const QString& text, const QString& caption = QString()) override;
  TMsgButton Ask(TMsgKind kind, const QString& text, TMsgButtons buttons, const QString& caption = QString()) override;
  int Choose(const QString& caption, const QString& prompt, const QStringList& items, int current = 0) override;
  bool AskText(const QString& caption, const QString& prompt, QString& value) override;

private:
  struct TAnswer {
    TShownMessage::TPrompt prompt;
    TMsgButton button = TMsgButton::None;
    int choice = -1;
    bool textGiven = false;
    QString text;
  };
  QString Describe(const TAnswer& answer) const;
  bool TakeAnswer(TShownMessage& shown, TAnswer& answer);
  void Fail(const QString& what);

  std::deque<TAnswer> m_answers;
  std::vector<TShownMessage> m_shown;
  QStringList m_failures;
  std::function<void(const QString&)> m_onFailure;
  TMessages* m_previous = nullptr;
};
