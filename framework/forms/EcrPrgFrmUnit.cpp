/*
 * Drives a maintenance dialog over one table: bound controls are filled from the current row,
 * their values are checked and written back, and the row is posted or cancelled. CreateMnt must
 * come first, since loading, storing and posting leave the row alone without an open table.
 * LoadControls carries the row to the controls and StoreControls carries it back; PostPending and
 * ConfirmClose both begin with that store. Line edits also carry typed and refused marks as
 * properties, which the focus check and the typed-text methods share. A failed post is shown as a
 * message and leaves the dialog open.
 */
#include "framework/forms/EcrPrgFrmUnit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QFocusEvent>
#include <QLocale>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QSpinBox>
#include <QVariant>

#include "framework/EcrPrg.h"
#include "framework/forms/EcrTypingLimit.h"
#include "framework/forms/EcrPrgMntGrdFm.h"
#include "platform/Exception.h"
#include "platform/Messages.h"
#include "platform/db/DbErrors.h"
#include "platform/db/Database.h"
#include "platform/db/DbValue.h"
#include "platform/db/Table.h"

namespace {
// These names are dynamic properties, so the marks live on the widget itself and go away with it.
const char* const kTagProperty = "ecrTag";
// Typed into since the entry last showed the row. The line edit's own
// modified flag cannot tell: a typing limit that follows the text sets it anew.
const char* const kTypedProperty = "ecrTyped";

bool Typed(const QLineEdit* entry) {
  return entry && entry->property(kTypedProperty).toBool();
}

void SetTyped(QLineEdit* entry, bool typed) {
  if (entry) entry->setProperty(kTypedProperty, typed);
}

// The text a leave of the entry was last refused for: leaving it again
// unchanged (to click OK, or Cancel) tells it no second time.
const char* const kRefusedProperty = "ecrRefused";

// The item of a list that shows Text: its own spelling first, else one that
// differs only in case; -1 for none, so that the list never goes on showing
// another row's choice.
int ListIndex(const QComboBox& list, const QString& text) {
  const int exact = list.findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
  // Reads as (exact >= 0 or no text) ? exact : second search. An empty text without an empty item
  // therefore answers -1 at once.
  return exact >= 0 || text.isEmpty() ? exact : list.findText(text, Qt::MatchFixedString);
}
}  // namespace

TFrmEcrPrgMnt::TFrmEcrPrgMnt(QWidget* parent) : QDialog(parent) {
  setModal(true);
  // btnPrintClick calls this and goes on only when it answers true, so a cancelled printer dialog
  // prints nothing.
  SetUpPrinter = [this](QPrinter& printer) {
    QPrintDialog dialog(&printer, this);
    return dialog.exec() == QDialog::Accepted;
  };
}

TFrmEcrPrgMnt::~TFrmEcrPrgMnt() = default;

int TFrmEcrPrgMnt::Tag(const QAbstractButton* button) {
  // A button that never got a tag answers 0, the same as a null one, and btnOKClick treats both as
  // the plain OK.
  return button ? button->property(kTagProperty).toInt() : 0;
}

void TFrmEcrPrgMnt::SetTag(QAbstractButton* button, int tag) {
  if (button) button->setProperty(kTagProperty, tag);
}

// The form keeps plain pointers, so the table and the program must outlive its use of them. A null
// prg is allowed: the title stays as it was and the register's value checks are skipped. Controls
// bound after this call get their values when the form is shown, through FormActivate.
void TFrmEcrPrgMnt::CreateMnt(tEcrPrgMaint* dataSource, TTable& dataSet, tEcrPrg* prg) {
  m_dataSource = dataSource;
  m_table = &dataSet;
  m_prg = prg;
  m_newRecord = dataSet.OnNewRecord.Connect([this](TTable& table) { tblToUseNewRecord(table); });
  if (prg) setWindowTitle(prg->PrgName());
  LoadControls();
}

void TFrmEcrPrgMnt::ShowModal() {
  exec();
}

void TFrmEcrPrgMnt::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormActivate();
}

void TFrmEcrPrgMnt::closeEvent(QCloseEvent* event) {
  QDialog::closeEvent(event);
}

void TFrmEcrPrgMnt::FormActivate() {
  if (!m_table || !m_table->Active()) return;
  // An empty table is left alone: editing it would start a row the user never asked for.
  if (m_table->State() == TDataSetState::Browse && !m_table->IsEmpty()) m_table->Edit();
  LoadControls();
}

void TFrmEcrPrgMnt::btnOKClick(QAbstractButton* sender) {
  m_accepted = false;
  setResult(QDialog::Accepted);
  // A button with a nonzero tag posts nothing here and does not close the dialog; it only records
  // the acceptance.
  if (Tag(sender) != 0) {
    m_accepted = true;
    return;
  }
  try {
    // m_accepted is still false here, so a failed post leaves the form open and not accepted, with
    // the entries still there to correct.
    PostPending();
  } catch (const std::exception& e) {
    CurrentMessages().Show(TMsgKind::Error, QString::fromUtf8(e.what()));
    return;
  }
  m_accepted = true;
  accept();
}

// Answers whether the form may close. The controls are stored first, because text still sitting in
// an entry would otherwise not count in Modified and would be lost without a question. Yes posts,
// No discards, and any other answer or a failure keeps the form open.
bool TFrmEcrPrgMnt::ConfirmClose() {
  if (!m_table || !m_table->Active()) return true;
  try {
    StoreControls();
  } catch (const std::exception& e) {
    CurrentMessages().Show(TMsgKind::Error, QString::fromUtf8(e.what()));
    return false;
  }
  const TDataSetState state = m_table->State();
  // StoreControls puts a browsed row into edit, so the table is still browsing only when nothing
  // is bound or it has no rows.
  if (state == TDataSetState::Browse) return true;
  // A row put into edit but never changed is released without asking.
  if (!m_table->Modified()) {
    m_table->Cancel();
    return true;
  }
  switch (CurrentMessages().Ask(TMsgKind::Confirmation, SaveChangesText(),
                                TMsgButton::Yes | TMsgButton::No | TMsgButton::Cancel)) {
    case TMsgButton::Yes:
      try {
        PostPending();
      } catch (const std::exception& e) {
        CurrentMessages().Show(TMsgKind::Error, QString::fromUtf8(e.what()));
        return false;
      }
      return true;
    case TMsgButton::No:
      CancelPending();
      return true;
    default:
      return false;
  }
}

// Runs write as one transaction: Commit is reached only if nothing throws. An edit still pending
// on the form is dropped first, so a caller that wants it kept must post it before. Without an
// open table there is nothing to write and the answer is true.
bool TFrmEcrPrgMnt::WriteInOne(const std::function<void(TTable&)>& write) {
  TTable* table = tblToUse();
  if (!table || !table->Active()) return true;
  try {
    CancelPending();
    TTransaction transaction(*table->Database());
    write(*table);
    transaction.Commit();
    return true;
  } catch (const std::exception& e) {
    // The transaction object has already gone out of scope without its Commit. This takes the
    // form's table out of an edit that the failed write may have left open.
    CancelPending();
    CurrentMessages().Show(TMsgKind::Error, QString::fromUtf8(e.what()));
    return false;
  }
}

bool TFrmEcrPrgMnt::WriteNumberedRows(int count, const std::function<void(TTable&, int)>& write) {
  return WriteInOne([count, &write](TTable& table) {
    for (int n = 1; n <= count; ++n) {
      // Numbers without a row are skipped, not added: with count 3 and rows 1 and 3, write runs
      // for 1 and 3 only. All the posts share the one transaction of WriteInOne.
      if (!table.FindKey({n})) continue;
      table.Edit();
      write(table, n);
      table.Post();
    }
  });
}

void TFrmEcrPrgMnt::btnCancelClick() {
  CancelPending();
  // The controls show the row as stored again, so closing finds nothing to ask about.
  LoadControls();
  reject();
}

QImage TFrmEcrPrgMnt::FormImage() {
  return grab().toImage();
}

QRect TFrmEcrPrgMnt::ImageRectOnPage(const QSize& image, const QRect& page) {
  // The image fills the page as far as its proportions allow, from the top left corner: 800 x 600
  // on a page of 1000 x 1000 becomes 1000 x 750.
  return QRect(page.topLeft(), image.scaled(page.size(), Qt::KeepAspectRatio));
}

void TFrmEcrPrgMnt::btnPrintClick() {
  // The picture is taken before the printer dialog opens, so it shows the form as it was at the
  // click.
  const QImage image = FormImage();
  QPrinter printer;
  if (!SetUpPrinter(printer)) return;
  QPainter painter(&printer);
  painter.drawImage(ImageRectOnPage(image.size(), painter.viewport()), image);
}

// Gives a new row a starting value by field type, key fields included, so that the listed types do
// not start out null. Types not listed are left as the table made them.
void TFrmEcrPrgMnt::SetNewRowDefaults(TTable& table) {
  for (int i = 0; i < table.FieldCount(); ++i) {
    TField& field = table.Fields(i);
    switch (field.DataType()) {
      case TFieldType::Alpha:
        field.SetAsString(QString(""));
        break;
      case TFieldType::Short:
      case TFieldType::Long:
      case TFieldType::Number:
      case TFieldType::Money:
        field.SetAsInteger(0);
        break;
      case TFieldType::Logical:
        field.SetAsBoolean(false);
        break;
      case TFieldType::Date:
        field.SetAsDate(QDate(1999, 1, 1));
        break;
      case TFieldType::Time:
        field.SetAsTime(QTime(1, 0));
        break;
      case TFieldType::Timestamp:
        field.SetAsDateTime(QDateTime::currentDateTime());
        break;
      case TFieldType::Bytes:
        // The value is as long as the field: a size of 4 gives four zero bytes.
        field.SetAsBytes(QByteArray(field.Size(), '\0'));
        break;
      default:
        break;
    }
  }
}

void TFrmEcrPrgMnt::tblToUseNewRecord(TTable& table) {
  SetNewRowDefaults(table);
}

// Bindings are stored in the order they are made, which decides which bad entry StoreControls
// reports first. With indexed set, a combo box exchanges its position with the field instead of
// its text.
void TFrmEcrPrgMnt::BindField(QWidget* control, const QString& fieldName, bool indexed) {
  m_bindings.append({control, fieldName, indexed});
  if (auto* edit = qobject_cast<QLineEdit*>(control)) WatchEntry(edit);
}

void TFrmEcrPrgMnt::WatchEntry(QLineEdit* entry) {
  entry->installEventFilter(this);
  // An entry can come here twice, from BindField and from SetEntryRange. A valid typed property
  // shows that the signal is already connected, so it is connected only once.
  if (entry->property(kTypedProperty).isValid()) return;
  SetTyped(entry, false);
  // textEdited fires for the user's typing but not for setText, so filling an entry from the row
  // does not mark it typed. New typing also clears the refused mark, so the new text is checked on
  // leaving.
  connect(entry, &QLineEdit::textEdited, entry, [entry] {
    SetTyped(entry, true);
    entry->setProperty(kRefusedProperty, QVariant());
  });
}

// Checks a typed, writable entry as the focus leaves it. If 300 is refused, that text is
// remembered: leaving again with 300 is silent, while further typing has it checked anew. The
// event always goes on to the base class, so the entry still handles its own loss of focus.
bool TFrmEcrPrgMnt::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut) {
    auto* entry = qobject_cast<QLineEdit*>(watched);
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    // Another window, a menu or a popup taking the focus leaves nothing: it comes back.
    const bool leaves = reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
                        reason != Qt::MenuBarFocusReason;
    // A refused value takes the focus back before the control it went to has it.
    if (entry && leaves && Typed(entry) && !entry->isReadOnly() &&
        entry->property(kRefusedProperty) != QVariant(entry->text()) && !CheckEntry(entry))
      entry->setProperty(kRefusedProperty, entry->text());
  }
  return QDialog::eventFilter(watched, event);
}

void TFrmEcrPrgMnt::Refuse(QWidget* control, TMsgKind kind, const QString& message) {
  // The focus moves before the message opens, so the user returns to the refused entry once it
  // closes. A control that is not visible is left alone, but the message is still shown.
  if (control && control->isVisible()) control->setFocus(Qt::OtherFocusReason);
  CurrentMessages().Show(kind, message);
}

void TFrmEcrPrgMnt::SetEntryRange(QLineEdit* entry, double low, double high, const QString& message) {
  if (!entry) return;
  m_ranges.append({entry, low, high, message});
  WatchEntry(entry);
}

// Both limits are inclusive and an empty entry counts as 0, so with a range of 1 to 99 an empty
// entry is refused. Text that is no number passes here, since the limits say nothing about it; for
// a bound entry the conversion in ControlValue deals with it.
bool TFrmEcrPrgMnt::InRange(const TEntryRange& range) {
  if (!range.entry) return true;
  const QString text = range.entry->text().trimmed();
  double value = 0;
  if (!text.isEmpty()) {
    bool ok = false;
    value = QLocale::c().toDouble(text, &ok);
    if (!ok) value = QLocale().toDouble(text, &ok);
    if (!ok) return true;
  }
  if (value >= range.low && value <= range.high) return true;
  Refuse(range.entry, TMsgKind::Plain, range.message);
  return false;
}

// Stops at the first refusal, so the user gets one message at a time.
bool TFrmEcrPrgMnt::EntriesInRange() {
  for (const TEntryRange& range : m_ranges)
    if (!InRange(range)) return false;
  return true;
}

// Goes on after a refusal, so each entry out of range gets its own message, and the focus ends on
// the last visible one refused.
bool TFrmEcrPrgMnt::EveryEntryInRange() {
  bool all = true;
  for (const TEntryRange& range : m_ranges)
    if (!InRange(range)) all = false;
  return all;
}

// Tests the entry without writing to the row: its ranges first, then the conversion to the field's
// type, then the program's own check. Only the first binding of the entry that has this control is
// looked at.
bool TFrmEcrPrgMnt::CheckEntry(QLineEdit* entry) {
  for (const TEntryRange& range : m_ranges)
    if (range.entry == entry && !InRange(range)) return false;
  if (!m_table || !m_table->Active()) return true;
  for (const TBinding& b : m_bindings) {
    if (b.control != entry) continue;
    TField* field = m_table->FindField(b.fieldName);
    if (!field) return true;
    try {
      const QVariant value = ControlValue(b, *field);
      if (m_prg) m_prg->CheckValue(*m_table, field->FieldName(), value);
    } catch (const std::exception& e) {
      const auto* own = dynamic_cast<const Exception*>(&e);
      Refuse(entry, TMsgKind::Error, own ? own->Message() : QString::fromUtf8(e.what()));
      return false;
    }
    return true;
  }
  return true;
}

bool TFrmEcrPrgMnt::HoldsTypedText() const {
  for (const TBinding& b : m_bindings)
    if (Typed(qobject_cast<const QLineEdit*>(b.control.data()))) return true;
  return false;
}

// Moves typed text into the row being edited but does not post it. After a failure the typed marks
// stay, so the next call tries again.
bool TFrmEcrPrgMnt::TakeTypedText() {
  if (!HoldsTypedText()) return true;
  try {
    StoreControls();
  } catch (const std::exception& e) {
    const auto* own = dynamic_cast<const Exception*>(&e);
    CurrentMessages().Show(TMsgKind::Error, own ? own->Message() : QString::fromUtf8(e.what()));
    return false;
  }
  // Taken: the entries now show what the row holds.
  for (const TBinding& b : m_bindings) SetTyped(qobject_cast<QLineEdit*>(b.control.data()), false);
  return true;
}

// Converts the control's value to the field's storage form and back, so that StoreControls
// compares it with the field's value in like form. Callers must have checked that the table is
// there.
QVariant TFrmEcrPrgMnt::ControlValue(const TBinding& b, const TField& field) const {
  QVariant value;
  if (auto* check = qobject_cast<QCheckBox*>(b.control))
    value = check->isChecked();
  else if (auto* combo = qobject_cast<QComboBox*>(b.control))
    value = b.indexed ? QVariant(combo->currentIndex()) : QVariant(combo->currentText());
  else if (auto* spin = qobject_cast<QSpinBox*>(b.control))
    value = spin->value();
  else if (auto* edit = qobject_cast<QLineEdit*>(b.control))
    value = edit->text();
  return DbValue::AsVariant(field.DataType(),
                            DbValue::ToStorage(field.DataType(), value, field.FieldName(), m_table->TableName()),
                            field.FieldName(), m_table->TableName());
}

void TFrmEcrPrgMnt::LoadControls() {
  // Called before the early return, so a form without bindings gets it too, and before the bound
  // controls take the row's values.
  ControlsLoaded();
  if (!m_table || !m_table->Active() || m_bindings.isEmpty()) return;
  m_loading = true;
  // Being at both ends while browsing means there is no row. A row just being added to an empty
  // table still counts, because the state is then no longer Browse.
  const bool hasRow = !(m_table->Eof() && m_table->Bof()) || m_table->State() != TDataSetState::Browse;
  for (const TBinding& b : m_bindings) {
    if (!b.control) continue;
    TField* field = m_table->FindField(b.fieldName);
    if (!field) continue;
    const bool show = hasRow;
    if (auto* check = qobject_cast<QCheckBox*>(b.control)) {
      check->setChecked(show && field->AsBoolean());
    } else if (auto* combo = qobject_cast<QComboBox*>(b.control)) {
      if (b.indexed)
        combo->setCurrentIndex(show ? static_cast<int>(field->AsLargeInt()) : -1);
      else if (combo->isEditable())
        combo->setCurrentText(show ? field->AsString() : QString());
      else
        combo->setCurrentIndex(show ? ListIndex(*combo, field->AsString()) : -1);
    } else if (auto* spin = qobject_cast<QSpinBox*>(b.control)) {
      spin->setValue(show ? static_cast<int>(field->AsLargeInt()) : 0);
    } else if (auto* edit = qobject_cast<QLineEdit*>(b.control)) {
      ShowWholeText(edit, show ? field->AsString() : QString());
      SetTyped(edit, false);
    }
  }
  m_loading = false;
}

void TFrmEcrPrgMnt::StoreControls() {
  if (!m_table || !m_table->Active() || m_bindings.isEmpty()) return;
  if (m_table->State() == TDataSetState::Browse && m_table->IsEmpty()) return;
  // Every value converts before one is written, so a bad entry leaves the row
  // as it was; and every value is read before the row is put into edit, which
  // shows the row afresh in the controls.
  QList<QVariant> values;
  // Runs parallel to values, one item per binding, so the second loop can pair them by position.
  QList<bool> kept;
  for (const TBinding& b : m_bindings) {
    TField* field = b.control ? m_table->FindField(b.fieldName) : nullptr;
    const auto* list = qobject_cast<QComboBox*>(b.control);
    // A list that shows no choice (the row holds none of its texts) leaves the field as it is.
    kept.append(!field || (list && !b.indexed && !list->isEditable() && list->currentIndex() < 0));
    if (kept.back()) {
      values.append(QVariant());
      continue;
    }
    try {
      values.append(ControlValue(b, *field));
    } catch (...) {
      b.control->setFocus();
      throw;
    }
  }
  if (m_table->State() == TDataSetState::Browse) m_table->Edit();
  for (qsizetype i = 0; i < m_bindings.size(); ++i) {
    const TBinding& b = m_bindings.at(i);
    TField* field = b.control ? m_table->FindField(b.fieldName) : nullptr;
    // Equal values are skipped, so storing untouched controls writes nothing to the row.
    if (kept.at(i) || !field || field->Value() == values.at(i)) continue;
    const QVariant before = field->Value();
    field->SetValue(values.at(i));
    // A value the register cannot hold is named now, not when the send refuses the program.
    if (m_prg && m_checkTyped) {
      try {
        m_prg->CheckFieldValue(*m_table, field->FieldName());
      } catch (...) {
        // Only the refused field goes back to its former value; fields stored earlier in this loop
        // keep their new ones, and the row stays in edit.
        field->SetValue(before);
        b.control->setFocus();
        throw;
      }
    }
  }
}

// Stores the controls and posts the row if one is being edited. A duplicate key is raised again
// with the text that KeyExistsText gives, or with the engine's message when that is empty.
void TFrmEcrPrgMnt::PostPending() {
  if (!m_table || !m_table->Active()) return;
  StoreControls();
  if (m_table->State() == TDataSetState::Browse) return;
  try {
    m_table->Post();
  } catch (const EDbKeyViolation& e) {
    const QString exists = TEcrGridModel::KeyExistsText(*m_table);
    throw EDbKeyViolation(exists.isEmpty() ? e.Message() : exists);
  }
}

// Does nothing while browsing, so it can be called without knowing whether an edit is open.
void TFrmEcrPrgMnt::CancelPending() {
  if (!m_table || !m_table->Active()) return;
  if (m_table->State() != TDataSetState::Browse) m_table->Cancel();
}
