/*
 * Edits short lists of texts, one line edit per table row, for group names and for store and
 * commercial messages. FormActivate copies the rows into the edits, and btnOKClick writes them all
 * back before it hands over to the base class. Group names are matched to rows by position,
 * messages by their key number, so the two editors treat missing rows differently. If a write
 * fails, the error is shown and the base OK handling is not reached.
 */
#include "tec/program/forms/EcrPrgTecGrpNameFM.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "platform/Messages.h"
#include "platform/db/Table.h"

namespace {

// Takes the table out of a half-finished edit before the message is shown, so the failed row does
// not stay open behind it. Rows posted earlier in the same loop are not undone here.
void Failed(TTable& table, const std::exception& e) {
  if (table.State() != TDataSetState::Browse) table.Cancel();
  CurrentMessages().Show(TMsgKind::Error, QString::fromUtf8(e.what()));
}

}  // namespace

// --- group names ---

TfrmEcrPrgTecGrpName::TfrmEcrPrgTecGrpName(int count, const QString& caption, QWidget* parent)
    : TFrmEcrPrgMntCtrl(parent) {
  setWindowTitle(caption);
  auto* panel = new QGroupBox(this);
  panel->setObjectName(QStringLiteral("pnlMinor"));
  auto* grid = new QGridLayout(panel);
  for (int n = 1; n <= count; ++n) {
    // Columns of ten.
    const int row = (n - 1) % 10;
    // Each group of ten takes two grid columns, label and edit. Group 23 gives row 22 % 10 = 2 and
    // column 22 / 10 * 2 = 4, with its edit in column 5.
    const int column = (n - 1) / 10 * 2;
    auto* label = new QLabel(QStringLiteral("Group %1").arg(n), panel);
    label->setObjectName(QStringLiteral("lblMG%1").arg(n));
    auto* edit = new QLineEdit(panel);
    edit->setObjectName(QStringLiteral("edtMG%1").arg(n));
    edit->setMaxLength(12);
    grid->addWidget(label, row, column);
    grid->addWidget(edit, row, column + 1);
    m_edits << edit;
  }
  Body()->addWidget(panel);
}

QLineEdit* TfrmEcrPrgTecGrpName::edtMG(int n) const {
  return n >= 1 && n <= Count() ? m_edits.at(n - 1) : nullptr;
}

// Walks the rows in table order, the first row going to the first edit. btnOKClick relies on the
// same walk, so both must start at First() and step once per edit.
void TfrmEcrPrgTecGrpName::FormActivate() {
  TTable* table = tblToUse();
  if (!table || !table->Active()) return;
  table->First();
  // A table shorter than the edits leaves the rest empty and closed, so no
  // name can go into another group's row.
  for (QLineEdit* edit : m_edits) {
    const bool row = !table->Eof();
    edit->setText(row ? table->FieldByName(QStringLiteral("Name")).AsString() : QString());
    edit->setEnabled(row);
    if (row) table->Next();
  }
  // Leaves the table on its first row and not at the end the walk may have reached.
  table->First();
}

// Clears m_accepted first, so a failed write leaves the form not accepted; the base class is
// called only once every row is written.
void TfrmEcrPrgTecGrpName::btnOKClick(QAbstractButton* sender) {
  m_accepted = false;
  TTable* table = tblToUse();
  if (table && table->Active()) {
    try {
      table->First();
      for (QLineEdit* edit : m_edits) {
        // Edits beyond the last row were disabled on activation and have nowhere to go.
        if (table->Eof()) break;
        table->Edit();
        table->FieldByName(QStringLiteral("Name")).SetAsString(edit->text());
        table->Post();
        table->Next();
      }
    } catch (const std::exception& e) {
      Failed(*table, e);
      return;
    }
  }
  TFrmEcrPrgMntCtrl::btnOKClick(sender);
}

// --- store and commercial messages ---

TfrmEcrPrgTecStrComMsg::TfrmEcrPrgTecStrComMsg(QWidget* parent)
    : TfrmEcrPrgTecStrComMsg(QStringLiteral("Store/Commercial Message"),
                             {{"Store Message", 4}, {"Commercial Message", 3}}, 24, parent) {}

TfrmEcrPrgTecStrComMsg::TfrmEcrPrgTecStrComMsg(const QString& caption, std::initializer_list<TGroup> groups,
                                               int length, QWidget* parent)
    : TFrmEcrPrgMntCtrl(parent) {
  setWindowTitle(caption);
  for (const TGroup& group : groups) {
    auto* box = new QGroupBox(QLatin1StringView(group.caption), this);
    auto* layout = new QFormLayout(box);
    for (int i = 0; i < group.lines; ++i) {
      auto* edit = new QLineEdit(box);
      // Numbering runs on across the boxes: with groups of 4 and 3 lines the second box starts at
      // Edit5, which is also the key of its row.
      edit->setObjectName(QStringLiteral("Edit%1").arg(m_edits.size() + 1));
      edit->setMaxLength(length);
      layout->addRow(edit);
      m_edits.push_back(edit);
    }
    Body()->addWidget(box);
  }
}

QLineEdit* TfrmEcrPrgTecStrComMsg::Edit(int line) const {
  return line >= 1 && line <= Lines() ? m_edits[static_cast<size_t>(line - 1)] : nullptr;
}

void TfrmEcrPrgTecStrComMsg::FormActivate() {
  TTable* table = tblToUse();
  if (!table || !table->Active()) return;
  // The lines are written row by row at OK; no edit of the current row is kept open.
  CancelPending();
  for (int n = 1; n <= Lines(); ++n) {
    // A missing number closes only its own line; the lines after it still find their rows.
    const bool found = table->FindKey({n});
    Edit(n)->setText(found ? table->FieldByName(QStringLiteral("Message")).AsString() : QString());
    Edit(n)->setEnabled(found);
  }
  table->First();
}

void TfrmEcrPrgTecStrComMsg::btnOKClick(QAbstractButton* sender) {
  m_accepted = false;
  TTable* table = tblToUse();
  if (table && table->Active()) {
    try {
      CancelPending();
      for (int n = 1; n <= Lines(); ++n) {
        // A line without a row is skipped, not inserted, in step with its disabled edit.
        if (!table->FindKey({n})) continue;
        const QString text = Edit(n)->text();
        table->Edit();
        // The register's line is never empty: a cleared line is one blank.
        table->FieldByName(QStringLiteral("Message")).SetAsString(text.isEmpty() ? QStringLiteral(" ") : text);
        table->Post();
      }
    } catch (const std::exception& e) {
      Failed(*table, e);
      return;
    }
  }
  TFrmEcrPrgMntCtrl::btnOKClick(sender);
}
