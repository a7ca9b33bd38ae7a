/*
 * Shows the in-line tick and register number of sixteen terminal positions and saves them together
 * in one transaction. The constructor appends one check box and one edit per position in order, so
 * position n sits at index n - 1 of m_checks and m_edits, as the accessors expect. FormActivate
 * fills these controls from the table; btnOKClick converts them all before it writes. Both cancel
 * an edit still pending in the table, so its unsaved values are lost.
 */
#include "tec/program/forms/EcrPrgTecTermConctFm.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/Messages.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"

QString TfrmEcrPrgTecTermConct::PositionCaption(int position) {
  if (position == 1) return QStringLiteral("1 (Master)");
  if (position == 2) return QStringLiteral("2 (Backup Master)");
  if (position == 9) return QStringLiteral("9   (Satellite 7)");
  // Satellites count from position 3, so 3 gives "3 (Satellite 1)" and 16 gives "16 (Satellite
  // 14)".
  return QStringLiteral("%1 (Satellite %2)").arg(position).arg(position - 2);
}

TfrmEcrPrgTecTermConct::TfrmEcrPrgTecTermConct(QWidget* parent) : TFrmEcrPrgMntCtrl(parent) {
  setWindowTitle(QStringLiteral("Terminal Connection"));
  auto* box = new QGroupBox(QStringLiteral("In-Line Address and Register Number"), this);
  auto* grid = new QGridLayout(box);
  for (int n = 1; n <= kPositions; ++n) {
    auto* check = new QCheckBox(PositionCaption(n), box);
    check->setObjectName(QStringLiteral("chkAddress%1").arg(n));
    auto* edit = new QLineEdit(box);
    edit->setObjectName(QStringLiteral("edtRegNum%1").arg(n));
    // Two blocks of eight rows: position 8 lands in row 7, column 0, and position 9 starts again
    // at row 0, column 2, with its edit in column 3.
    const int row = (n - 1) % 8;
    const int column = (n - 1) / 8 * 2;
    grid->addWidget(check, row, column);
    grid->addWidget(edit, row, column + 1);
    m_checks << check;
    m_edits << edit;
  }
  Body()->addWidget(box);
}

void TfrmEcrPrgTecTermConct::FormActivate() {
  TFrmEcrPrgMntCtrl::FormActivate();
  TTable* table = tblToUse();
  if (!table || !table->Active()) return;
  if (table->State() != TDataSetState::Browse) table->Cancel();
  for (int n = 1; n <= kPositions; ++n) {
    // A missing position shows unticked and empty; OK leaves it missing unless it is filled in.
    const bool found = table->FindKey({n});
    // Only the position's own number counts as ticked; with any other stored value the box is
    // clear, and OK then stores 0.
    chkAddress(n)->setChecked(found && table->FieldByName(QStringLiteral("InLine Add")).AsInteger() == n);
    edtRegNum(n)->setText(found ? table->FieldByName(QStringLiteral("Register No")).AsString() : QString());
  }
  table->First();
}

void TfrmEcrPrgTecTermConct::btnOKClick(QAbstractButton* sender) {
  TTable* table = tblToUse();
  if (!table || !table->Active()) return;
  // Every entry converts before anything is written.
  QList<qint64> registers;
  for (int n = 1; n <= kPositions; ++n) {
    const QString text = edtRegNum(n)->text().trimmed();
    // An empty entry counts as register number 0 and skips the conversion; negative numbers are
    // refused like text.
    bool ok = text.isEmpty();
    const qint64 value = ok ? 0 : text.toLongLong(&ok);
    if (!ok || value < 0) {
      CurrentMessages().Show(
          TMsgKind::Error,
          QStringLiteral("'%1' is not a valid integer value for \"Register No\" of position %2").arg(text).arg(n));
      edtRegNum(n)->setFocus();
      return;
    }
    registers << value;
  }
  try {
    if (table->State() != TDataSetState::Browse) table->Cancel();
    TTransaction transaction(*table->Database());
    for (int n = 1; n <= kPositions; ++n) {
      const qint64 inLine = chkAddress(n)->isChecked() ? n : 0;
      if (table->FindKey({n})) {
        table->Edit();
      } else {
        // Skipping here keeps OK from creating rows for positions that were never set up.
        if (inLine == 0 && registers.at(n - 1) == 0) continue;
        table->Append();
        table->FieldByName(QStringLiteral("Number")).SetAsInteger(n);
      }
      table->FieldByName(QStringLiteral("InLine Add")).SetAsInteger(inLine);
      table->FieldByName(QStringLiteral("Register No")).SetAsInteger(registers.at(n - 1));
      table->Post();
    }
    transaction.Commit();
  } catch (const std::exception& e) {
    if (table->State() != TDataSetState::Browse) table->Cancel();
    table->Refresh();
    CurrentMessages().Show(TMsgKind::Error, QString::fromUtf8(e.what()));
    return;
  }
  // Reached only after the commit; the refusals above return first, so the user's entries stay on
  // the form.
  TFrmEcrPrgMntCtrl::btnOKClick(sender);
}
