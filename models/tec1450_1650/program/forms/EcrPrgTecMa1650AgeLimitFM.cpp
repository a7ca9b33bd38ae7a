/*
 * Edits two age limits that lie in two successive rows of one table, in the field "Limit". The
 * entries are not bound to fields: FormActivate walks the rows to fill them, and btnOKClick walks
 * the same rows in the same order to write them back. What a number means therefore depends on its
 * row's position.
 */
#include "models/tec1450_1650/program/forms/EcrPrgTecMa1650AgeLimitFM.h"

#include <QFormLayout>
#include <QSpinBox>
#include <QVBoxLayout>

#include "platform/Messages.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"

namespace {

QSpinBox* AgeEntry(QWidget* parent, const QString& name) {
  auto* spin = new QSpinBox(parent);
  spin->setObjectName(name);
  // setValue clamps to this range, so a stored 120 would show as 99.
  spin->setRange(0, 99);
  return spin;
}

const QString kLimit = QStringLiteral("Limit");

}  // namespace

TfrmEcrPrgTecMa1650AgeLimit::TfrmEcrPrgTecMa1650AgeLimit(QWidget* parent) : TFrmEcrPrgMntCtrl(parent) {
  setWindowTitle(QStringLiteral("Age Limit"));
  auto* form = new QFormLayout;
  m_cigarettes = AgeEntry(this, QStringLiteral("edtCigarettes"));
  m_alcohol = AgeEntry(this, QStringLiteral("edtAlcohol"));
  form->addRow(QStringLiteral("Cigarettes"), m_cigarettes);
  form->addRow(QStringLiteral("Alcohol"), m_alcohol);
  Body()->addLayout(form);
}

// A table of a single row shows it in both entries.
void TfrmEcrPrgTecMa1650AgeLimit::FormActivate() {
  TFrmEcrPrgMntCtrl::FormActivate();
  TTable* table = tblToUse();
  if (!table || !table->Active()) return;
  // A pending edit is dropped before the cursor moves, so the entries show stored values.
  if (table->State() != TDataSetState::Browse) table->Cancel();
  table->First();
  m_cigarettes->setValue(table->FieldByName(kLimit).AsInteger());
  table->Next();
  if (table->Eof() && !table->IsEmpty()) table->Last();
  m_alcohol->setValue(table->FieldByName(kLimit).AsInteger());
  table->First();
}

void TfrmEcrPrgTecMa1650AgeLimit::btnOKClick(QAbstractButton* sender) {
  TTable* table = tblToUse();
  if (!table || !table->Active()) return;
  try {
    if (table->State() != TDataSetState::Browse) table->Cancel();
    // The transaction spans both posts, and Commit is reached once neither has thrown.
    TTransaction transaction(*table->Database());
    table->First();
    if (!table->Eof()) {
      table->Edit();
      table->FieldByName(kLimit).SetAsInteger(m_cigarettes->value());
      table->Post();
      table->Next();
      // With a single row, Next runs off the end; Last steps back so that Edit has a row to work
      // on.
      if (table->Eof()) table->Last();
      table->Edit();
      table->FieldByName(kLimit).SetAsInteger(m_alcohol->value());
      table->Post();
    }
    transaction.Commit();
  } catch (const std::exception& e) {
    // By now the transaction object has left its scope. The open edit is dropped and the rows are
    // read again, and the form stays open with the typed values.
    if (table->State() != TDataSetState::Browse) table->Cancel();
    table->Refresh();
    CurrentMessages().Show(TMsgKind::Error, QString::fromUtf8(e.what()));
    return;
  }
  table->First();
  TFrmEcrPrgMntCtrl::btnOKClick(sender);
}
