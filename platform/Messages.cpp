#include "platform/Messages.h"

#include <QDebug>

namespace {

// Stands in when no implementation is installed (tools, start-up before the
// windows exist): nothing is shown, every question is answered with cancel,
// and what would have been shown goes to the log so it is not lost.
class THeadlessMessages final : public TMessages {
public:
  void Show(TMsgKind kind, const QString& text, const QString& caption) override {
    qWarning().noquote() << KindName(kind) << "message" << Caption(caption) << text;
  }
  TMsgButton Ask(TMsgKind kind, const QString& text, TMsgButtons buttons, const QString& caption) override {
    // For Yes and No this gives No, so Confirm returns false when nothing is installed.
    const TMsgButton answer = CancelAnswer(buttons);
    qWarning().noquote() << KindName(kind) << "question" << Caption(caption) << text << "answered"
                         << ButtonName(answer);
    return answer;
  }
  int Choose(const QString& caption, const QString& prompt, const QStringList& items, int) override {
    qWarning().noquote() << "Choice" << Caption(caption) << prompt << "of" << items.size() << "items cancelled";
    return -1;
  }
  // The text parameter is left unnamed because it must stay as the caller passed it. AskSaveFile,
  // which is not overridden here, ends up in this method too and so is cancelled the same way.
  bool AskText(const QString& caption, const QString& prompt, QString&) override {
    qWarning().noquote() << "Text prompt" << Caption(caption) << prompt << "cancelled";
    return false;
  }

private:
  static QString Caption(const QString& caption) { return caption.isEmpty() ? QString() : u'[' + caption + u']'; }
};

THeadlessMessages g_headless;
TMessages* g_current = nullptr;

}  // namespace

TMsgButton CancelAnswer(TMsgButtons buttons) {
  // The order decides, not the bit values: Yes, No and Cancel together give Cancel, Yes and No
  // give No, and Ok alone gives Ok.
  for (TMsgButton b : {TMsgButton::Cancel, TMsgButton::No, TMsgButton::Abort, TMsgButton::Ignore, TMsgButton::Ok})
    if (buttons.testFlag(b)) return b;
  // Reached only when none of the five above is offered, which leaves Yes, YesToAll and Retry; the
  // lowest bit wins, so Retry with YesToAll gives YesToAll. Ignore is the upper bound because it
  // is the highest flag; a button added above it needs a new bound.
  for (unsigned bit = 1; bit != 0 && bit <= static_cast<unsigned>(TMsgButton::Ignore); bit <<= 1)
    if (buttons.testFlag(static_cast<TMsgButton>(bit))) return static_cast<TMsgButton>(bit);
  // An empty set of buttons ends here.
  return TMsgButton::None;
}

QString ButtonName(TMsgButton button) {
  switch (button) {
    case TMsgButton::None:
      return QStringLiteral("None");
    case TMsgButton::Ok:
      return QStringLiteral("Ok");
    case TMsgButton::Cancel:
      return QStringLiteral("Cancel");
    case TMsgButton::Yes:
      return QStringLiteral("Yes");
    case TMsgButton::No:
      return QStringLiteral("No");
    case TMsgButton::YesToAll:
      return QStringLiteral("YesToAll");
    case TMsgButton::Abort:
      return QStringLiteral("Abort");
    case TMsgButton::Retry:
      return QStringLiteral("Retry");
    case TMsgButton::Ignore:
      return QStringLiteral("Ignore");
  }
  // Reached for a value that is no single named button, such as Yes and No combined: 4 + 8 gives
  // "Button12".
  return QStringLiteral("Button%1").arg(static_cast<unsigned>(button));
}

QString KindName(TMsgKind kind) {
  switch (kind) {
    case TMsgKind::Plain:
      return QStringLiteral("Plain");
    case TMsgKind::Information:
      return QStringLiteral("Information");
    case TMsgKind::Warning:
      return QStringLiteral("Warning");
    case TMsgKind::Error:
      return QStringLiteral("Error");
    case TMsgKind::Confirmation:
      return QStringLiteral("Confirmation");
  }
  return QStringLiteral("Kind%1").arg(static_cast<int>(kind));
}

TMessages& CurrentMessages() {
  return g_current ? *g_current : g_headless;
}

TMessages* SetCurrentMessages(TMessages* messages) {
  TMessages* previous = g_current;
  g_current = messages;
  return previous;
}

// ---------------------------------------------------------------------------

ScriptedMessages::ScriptedMessages() : m_previous(SetCurrentMessages(this)) {}

// Leftover answers are reported from here, so whatever the failure handler refers to must outlive
// this object.
ScriptedMessages::~ScriptedMessages() {
  if (!m_answers.empty()) {
    QStringList left;
    for (const TAnswer& answer : m_answers) left.append(Describe(answer));
    Fail(QStringLiteral("answers queued but never asked for: %1").arg(left.join(QStringLiteral(", "))));
  }
  // When something else has been installed since, the pointer is left to it instead of being
  // overwritten.
  if (g_current == this) SetCurrentMessages(m_previous);
}

void ScriptedMessages::QueueAnswer(TMsgButton answer) {
  m_answers.push_back({TShownMessage::TPrompt::Ask, answer, -1, false, {}});
}

// Any negative index is stored as -1, so Choose returns exactly the documented cancel value.
void ScriptedMessages::QueueChoice(int index) {
  m_answers.push_back({TShownMessage::TPrompt::Choose, TMsgButton::None, index < 0 ? -1 : index, false, {}});
}

void ScriptedMessages::QueueText(const QString& text) {
  m_answers.push_back({TShownMessage::TPrompt::Text, TMsgButton::None, -1, true, text});
}

// The false flag is what marks a cancel; QueueText with an empty string is still an OK, with empty
// text.
void ScriptedMessages::QueueTextCancel() {
  m_answers.push_back({TShownMessage::TPrompt::Text, TMsgButton::None, -1, false, {}});
}

QStringList ScriptedMessages::Texts() const {
  QStringList texts;
  for (const TShownMessage& shown : m_shown) texts.append(shown.text);
  return texts;
}

// The failure handler and the installation stay as they are. Answers dropped here are not reported
// by the destructor.
void ScriptedMessages::Clear() {
  m_answers.clear();
  m_shown.clear();
  m_failures.clear();
}

// A box takes nothing from the queue, so tests queue no answer for it; the record keeps its
// default Box prompt.
void ScriptedMessages::Show(TMsgKind kind, const QString& text, const QString& caption) {
  TShownMessage shown;
  shown.kind = kind;
  shown.caption = caption;
  shown.text = text;
  shown.buttons = TMsgButton::Ok;
  shown.answer = TMsgButton::Ok;
  m_shown.push_back(shown);
}

TMsgButton ScriptedMessages::Ask(TMsgKind kind, const QString& text, TMsgButtons buttons, const QString& caption) {
  TShownMessage shown;
  shown.prompt = TShownMessage::TPrompt::Ask;
  shown.kind = kind;
  shown.caption = caption;
  shown.text = text;
  shown.buttons = buttons;
  // The cancel answer is set first and stands unless a queued button proves to be on offer.
  shown.answer = CancelAnswer(buttons);
  TAnswer answer;
  if (TakeAnswer(shown, answer)) {
    // With a queued Retry against Yes and No, the entry is used up, a failure is reported and No
    // is returned. None is excluded separately because testFlag accepts it when no buttons are
    // offered.
    if (buttons.testFlag(answer.button) && answer.button != TMsgButton::None) {
      shown.answer = answer.button;
    } else {
      shown.unexpected = true;
      Fail(QStringLiteral("the queued answer %1 is not offered by the question \"%2\"")
               .arg(ButtonName(answer.button), text));
    }
  }
  m_shown.push_back(shown);
  return shown.answer;
}

int ScriptedMessages::Choose(const QString& caption, const QString& prompt, const QStringList& items, int) {
  TShownMessage shown;
  shown.prompt = TShownMessage::TPrompt::Choose;
  shown.caption = caption;
  shown.text = prompt;
  shown.items = items;
  TAnswer answer;
  if (TakeAnswer(shown, answer)) {
    // A queued -1 passes this test and comes back as a cancel without a failure. With three items,
    // 0 to 2 are accepted and 3 is reported, leaving the choice at -1.
    if (answer.choice < items.size()) {
      shown.choice = answer.choice;
    } else {
      shown.unexpected = true;
      // The prompt is filled in last, so a "%1" inside it is not taken for a placeholder by a
      // later arg call.
      Fail(QStringLiteral("the queued choice %1 is beyond the %2 items of \"%3\"")
               .arg(answer.choice)
               .arg(items.size())
               .arg(prompt));
    }
  }
  m_shown.push_back(shown);
  return shown.choice;
}

bool ScriptedMessages::AskText(const QString& caption, const QString& prompt, QString& value) {
  TShownMessage shown;
  shown.prompt = TShownMessage::TPrompt::Text;
  shown.caption = caption;
  shown.text = prompt;
  shown.answerText = value;
  TAnswer answer;
  // A queued cancel is taken from the queue but changes nothing: the caller's value stays and the
  // record keeps the prefilled text.
  if (TakeAnswer(shown, answer) && answer.textGiven) {
    shown.textGiven = true;
    shown.answerText = answer.text;
    value = answer.text;
  }
  m_shown.push_back(shown);
  return shown.textGiven;
}

QString ScriptedMessages::Describe(const TAnswer& answer) const {
  switch (answer.prompt) {
    case TShownMessage::TPrompt::Ask:
      return ButtonName(answer.button);
    case TShownMessage::TPrompt::Choose:
      return QStringLiteral("choice %1").arg(answer.choice);
    case TShownMessage::TPrompt::Text:
      return answer.textGiven ? QStringLiteral("text \"%1\"").arg(answer.text) : QStringLiteral("text cancel");
    case TShownMessage::TPrompt::Box:
      break;
  }
  return QStringLiteral("?");
}

// Takes the next queued answer when it is of the prompt's kind; otherwise marks
// the prompt unexpected and leaves the queue alone, so one missing answer does
// not shift every later one.
bool ScriptedMessages::TakeAnswer(TShownMessage& shown, TAnswer& answer) {
  // Only looks at the front; the entry is removed further down, once its kind is known to fit.
  if (m_answers.empty() || m_answers.front().prompt != shown.prompt) {
    shown.unexpected = true;
    Fail(QStringLiteral("unexpected %1 \"%2\"%3")
             .arg(shown.prompt == TShownMessage::TPrompt::Ask      ? QStringLiteral("question")
                  : shown.prompt == TShownMessage::TPrompt::Choose ? QStringLiteral("choice")
                                                                   : QStringLiteral("text prompt"),
                  shown.text,
                  m_answers.empty()
                      ? QStringLiteral(" with no answer queued")
                      : QStringLiteral(" while the next answer queued is ") + Describe(m_answers.front())));
    return false;
  }
  answer = m_answers.front();
  m_answers.pop_front();
  return true;
}

void ScriptedMessages::Fail(const QString& what) {
  const QString message = QStringLiteral("ScriptedMessages: ") + what;
  // Stored before the handler runs, so Failures() already includes the message when the handler
  // looks. An installed handler replaces the log output and does not add to it.
  m_failures.append(message);
  if (m_onFailure)
    m_onFailure(message);
  else
    qCritical().noquote() << message;
}
