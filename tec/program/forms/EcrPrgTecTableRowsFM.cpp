/*
 * Edits single rows of a table, found by a key number, through ordinary controls each bound to a
 * key and a field. The bindings and checks are added first; FormActivate then fills the controls
 * and leaves the table out of edit. OK runs ChecksPass, then WriteRows, which stores all rows in
 * one transaction, and the base class's handling follows only when both succeed.
 */
#include "tec/program/forms/EcrPrgTecTableRowsFM.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <cmath>
#include <set>

#include "framework/forms/EcrPrgMntGrdFm.h"
#include "platform/Exception.h"
#include "platform/Messages.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"

namespace {

// A decimal point is tried first, so "1.5" means the same under every locale; the user's own
// notation comes second. Words such as "inf" and "nan" can convert and are refused by isfinite.
bool KeyedNumber(const QString& typed, double& value) {
  const QString text = typed.trimmed();
  bool ok = false;
  value = QLocale::c().toDouble(text, &ok);
  if (!ok) value = QLocale().toDouble(text, &ok);
  return ok && std::isfinite(value);
}

}  // namespace

TFrmEcrPrgTecTableRows::TFrmEcrPrgTecTableRows(const QString& keyField, QWidget* parent)
    : TFrmEcrPrgMntCtrl(parent), m_keyField(keyField) {}

void TFrmEcrPrgTecTableRows::AddKeyed(int key, const QString& field, QWidget* control) {
  m_keyed.append({key, field, control, {}});
}

void TFrmEcrPrgTecTableRows::AddDerived(int key, const QString& field, std::function<QVariant()> value) {
  m_keyed.append({key, field, nullptr, std::move(value)});
}

void TFrmEcrPrgTecTableRows::AddCheck(QLineEdit* entry, double low, double high, const QString& message, bool whole) {
  m_checks.append({entry, low, high, message, whole});
  SetEntryRange(entry, low, high, message);
}

QWidget* TFrmEcrPrgTecTableRows::Control(int key, const QString& field) const {
  for (const TKeyed& k : m_keyed)
    if (k.key == key && k.control && k.field.compare(field, Qt::CaseInsensitive) == 0) return k.control;
  return nullptr;
}

// Moves the table's current row: onto the match, or to the end when there is none. A row with a
// null key never matches, not even key 0.
bool TFrmEcrPrgTecTableRows::LocateKey(TTable& table, int key) const {
  for (table.First(); !table.Eof(); table.Next()) {
    const TField& f = table.FieldByName(m_keyField);
    if (!f.IsNull() && f.AsInteger() == key) return true;
  }
  return false;
}

void TFrmEcrPrgTecTableRows::FormActivate() {
  TFrmEcrPrgMntCtrl::FormActivate();
  TTable* table = tblToUse();
  if (!table || !table->Active()) return;
  // The rows are written at OK, all at once: nothing stays in edit meanwhile.
  if (table->State() != TDataSetState::Browse) table->Cancel();
  for (const TKeyed& k : m_keyed) {
    if (!k.control) continue;
    const bool found = LocateKey(*table, k.key);
    const TField* field = found ? table->FindField(k.field) : nullptr;
    const bool value = field && !field->IsNull();
    if (auto* edit = qobject_cast<QLineEdit*>(k.control)) {
      edit->setText(value ? TEcrGridModel::CellText(*field) : QString());
      edit->setModified(false);
    } else if (auto* check = qobject_cast<QCheckBox*>(k.control)) {
      check->setChecked(value && field->AsBoolean());
    } else if (auto* combo = qobject_cast<QComboBox*>(k.control)) {
      const int index = value ? field->AsInteger() : -1;
      // The field holds the item's index. A 7 in a list of four items selects nothing, and
      // WriteRows then leaves the field alone.
      combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
    }
  }
  table->First();
}

bool TFrmEcrPrgTecTableRows::ChecksPass() {
  for (const TCheck& c : m_checks) {
    if (!c.entry) continue;
    double value = 0;
    bool number = KeyedNumber(c.entry->text(), value);
    // With a range of 0 to 99, "2.5" fails a whole-number check and brings up the message, but
    // passes an ordinary one.
    if (number && c.whole && value != std::floor(value)) number = false;
    if (!number && !c.whole) continue;  // the field's conversion tells it
    if (number && value >= c.low && value <= c.high) continue;
    c.entry->setFocus();
    CurrentMessages().Show(TMsgKind::Plain, c.message);
    c.entry->setFocus();
    return false;
  }
  return true;
}

bool TFrmEcrPrgTecTableRows::WriteRows() {
  // btnOKClick has made sure that there is an active table.
  TTable& table = *tblToUse();
  std::vector<int> keys;
  std::set<int> seen;
  // Each key once, in the order first bound: bindings for rows 1, 2, 1 give 1, 2, so a row is
  // posted once with all its fields.
  for (const TKeyed& k : m_keyed)
    if (seen.insert(k.key).second) keys.push_back(k.key);
  QWidget* current = nullptr;
  try {
    TTransaction transaction(*table.Database());
    for (int key : keys) {
      if (LocateKey(table, key)) {
        table.Edit();
      } else {
        table.Append();
        table.FieldByName(m_keyField).SetAsInteger(key);
      }
      for (const TKeyed& k : m_keyed) {
        if (k.key != key) continue;
        // Remembers which control to focus if its value is refused. It is null for derived values
        // and during Post, where no single control is to blame.
        current = k.control;
        TField& field = table.FieldByName(k.field);
        if (k.derived) {
          const QVariant v = k.derived();
          if (v.typeId() == QMetaType::Int) field.SetAsInteger(v.toInt());
          else TEcrGridModel::SetCellText(field, v.toString());
        } else if (auto* edit = qobject_cast<QLineEdit*>(k.control)) {
          // Text is cut to the field's size and keeps its blanks; in other fields an empty entry
          // becomes null.
          if (field.DataType() == TFieldType::Alpha) field.SetAsString(edit->text().left(field.Size()));
          else if (edit->text().trimmed().isEmpty()) field.Clear();
          else TEcrGridModel::SetCellText(field, edit->text().trimmed());
        } else if (auto* check = qobject_cast<QCheckBox*>(k.control)) {
          field.SetAsBoolean(check->isChecked());
        } else if (auto* combo = qobject_cast<QComboBox*>(k.control)) {
          // A value the list has no item for stays as the register gave it.
          if (combo->currentIndex() >= 0) field.SetAsInteger(combo->currentIndex());
        }
      }
      current = nullptr;
      table.Post();
    }
    transaction.Commit();
  } catch (const std::exception& e) {
    // The row that failed may still be in edit.
    if (table.State() != TDataSetState::Browse) table.Cancel();
    table.Refresh();
    if (current) current->setFocus();
    const auto* own = dynamic_cast<const Exception*>(&e);
    CurrentMessages().Show(TMsgKind::Error, own ? own->Message() : QString::fromUtf8(e.what()));
    if (current) current->setFocus();
    return false;
  }
  table.First();
  return true;
}

void TFrmEcrPrgTecTableRows::btnOKClick(QAbstractButton* sender) {
  m_accepted = false;
  TTable* table = tblToUse();
  if (!table || !table->Active()) return;
  if (!ChecksPass() || !WriteRows()) return;
  TFrmEcrPrgMntCtrl::btnOKClick(sender);
}
