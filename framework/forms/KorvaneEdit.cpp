#include "framework/forms/KorvaneEdit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <limits>

#include "platform/Messages.h"

using namespace KorvaneEditLogic;

namespace {

// Focus that goes to another window, a menu or a popup comes back to the
// field; only a move inside the window enters or leaves it.
bool StaysInField(Qt::FocusReason reason) {
  return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || reason == Qt::MenuBarFocusReason;
}

// Editing commands pass to the line edit untouched; the key filter is for
// typed characters only. A pasted text that is not a number is caught when
// the field is left.
bool IsEditCommand(QKeyEvent* event) {
  for (QKeySequence::StandardKey key : {QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Paste, QKeySequence::Undo,
                                        QKeySequence::Redo, QKeySequence::SelectAll, QKeySequence::Deselect})
    if (event->matches(key)) return true;
  return false;
}

}  // namespace

TKorvaneEdit::TKorvaneEdit(QWidget* parent) : QLineEdit(parent) {
  // Numbers need no input method, and a composed text would pass by the key filter.
  setAttribute(Qt::WA_InputMethodEnabled, false);
  setAcceptDrops(false);
  connect(this, &QLineEdit::textEdited, this, &TKorvaneEdit::OnTextEdited);
  connect(this, &QLineEdit::textChanged, this, &TKorvaneEdit::OnTextChanged);

  SetEditMask(QStringLiteral("0"));
  m_currency = false;
  m_hasPoint = false;
  m_lastGood = QStringLiteral("0");
  m_range = {QString::number(kDefaultRangeHighValue), QString::number(kDefaultRangeLowValue)};
  m_populateZeros = true;
}

void TKorvaneEdit::SetEditMask(const QString& mask) {
  const TKorvaneMask corrected = CorrectMask(mask, m_dataType);
  m_currency = corrected.Currency;
  if (m_currency && (text().isEmpty() || text() == u"0")) setText(QStringLiteral("$0"));
  for (const QString& message : corrected.Messages) CurrentMessages().Show(TMsgKind::Plain, message);
  m_editMask = corrected.Mask;
  m_maxLength = static_cast<int>(m_editMask.size()) + 1;
  m_range = RangeFromMask(m_editMask, m_dataType);
}

void TKorvaneEdit::SetDataType(TDataType dataType) {
  if (dataType == m_dataType) return;
  m_dataType = dataType;
  if (m_dataType == TDataType::DTInteger && m_editMask.contains(u'.')) {
    m_editMask = CutAtPoint(m_editMask);
    CurrentMessages().Show(TMsgKind::Plain, QStringLiteral("Floating numbers not allowed for integer!"));
  }
}

QString TKorvaneEdit::NumberText() const {
  const QString t = text();
  return m_currency && t.contains(u'$') ? t.mid(1) : t;
}

int32_t TKorvaneEdit::GetAsInteger() {
  const QString t = text();
  if (t.isEmpty() || t == u"-") return 0;
  // A currency field holding only its sign reads as 0 like an empty one.
  const QString number = NumberText();
  if (number.isEmpty() || number == u"-") return 0;
  const auto value = TextToInteger(number);
  if (!value || *value < std::numeric_limits<int32_t>::min() || *value > std::numeric_limits<int32_t>::max()) {
    CurrentMessages().Error(IntegerReadErrorText(t));
    return 0;
  }
  return static_cast<int32_t>(*value);
}

void TKorvaneEdit::SetAsInteger(int32_t value) {
  setText((m_currency ? QStringLiteral("$") : QString()) + QString::number(value));
}

double TKorvaneEdit::GetAsFloat() {
  const QString t = text();
  if (t.isEmpty() || t == u"-" || t == u"$") return 0;
  const QString number = NumberText();
  if (number.isEmpty() || number == u"-") return 0;
  const auto value = TextToFloat(number);
  if (!value) {
    CurrentMessages().Error(FloatReadErrorText(t));
    return 0;
  }
  return *value;
}

void TKorvaneEdit::SetAsFloat(double value) {
  const auto shown = FloatToText(value);
  if (!shown) {
    CurrentMessages().Error(NumberWriteErrorText());
    return;
  }
  setText((m_currency ? QStringLiteral("$") : QString()) + *shown);
  FillZeros();
}

void TKorvaneEdit::FillZeros() {
  if (!m_populateZeros) return;
  const QString filled = ZeroFill(text(), m_editMask);
  if (filled != text()) setText(filled);
}

void TKorvaneEdit::keyPressEvent(QKeyEvent* event) {
  const QString typed = event->text();
  if (typed.isEmpty() || !typed.at(0).isPrint() || IsEditCommand(event)) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  const bool selected = hasSelectedText();
  const int start = selected ? selectionStart() : cursorPosition();
  const int length = selected ? static_cast<int>(selectedText().size()) : 0;
  bool passes = typed.size() == 1 && KeyPasses(typed.at(0), text(), start, length, m_editMask, m_dataType);
  if (passes && length == 0 && text().size() >= m_maxLength) passes = false;
  if (!passes) {
    event->accept();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

void TKorvaneEdit::OnTextEdited(const QString& edited) {
  if (!ShouldRollBack(m_lastGood, edited, m_editMask)) return;
  const int cursor = cursorPosition();
  setText(m_lastGood);
  setCursorPosition(qMin(cursor, static_cast<int>(text().size())));
}

void TKorvaneEdit::OnTextChanged(const QString& changed) {
  // The line edit announces an edit after its text may already have been
  // rolled back; only the text it holds counts.
  if (changed != text()) return;
  m_lastGood = changed;
  m_hasPoint = changed.contains(u'.');
  emit Changed();
}

void TKorvaneEdit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  if (m_entered) return;
  m_entered = true;
  DoEnter();
}

void TKorvaneEdit::DoEnter() {
  if (m_currency && text().contains(u'$')) setText(text().mid(1));
  selectAll();
}

void TKorvaneEdit::focusOutEvent(QFocusEvent* event) {
  const bool selected = hasSelectedText();
  const int selStart = selectionStart();
  const int selLength = static_cast<int>(selectedText().size());
  const bool cursorAtStart = selected && cursorPosition() == selStart;
  QLineEdit::focusOutEvent(event);
  if (StaysInField(event->reason()) || !m_entered) return;
  if (KeepsSelection() && selected) {
    if (cursorAtStart)
      setSelection(selStart + selLength, -selLength);
    else
      setSelection(selStart, selLength);
  }
  m_entered = false;
  DoExit();
}

void TKorvaneEdit::DoExit() {
  if (text().isEmpty()) {
    if (m_leaveBlank) return;
    setText(QStringLiteral("0"));
  }
  const TKorvaneExitCheck check = CheckRange(NumberText(), m_range, m_dataType);
  if (check.Result != TKorvaneExitCheck::TResult::Inside) {
    // The focus goes back before the user is told, so that a message box
    // closing hands it to this field and not to where the user was going.
    if (isVisible()) setFocus(Qt::OtherFocusReason);
    const TMsgKind kind = check.Result == TKorvaneExitCheck::TResult::NotANumber ? TMsgKind::Error : TMsgKind::Plain;
    CurrentMessages().Show(kind, check.Message);
    return;
  }
  FillZeros();
  if (m_currency) setText(u'$' + m_lastGood);
  setCursorPosition(0);
  deselect();
  emit Exited();
}
