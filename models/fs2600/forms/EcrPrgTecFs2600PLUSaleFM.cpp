/*
 * Sets up the sale list form for one register model and runs its item search. The constructor adds
 * two bound edits above what the base form has built and adjusts the base's own edits. A search
 * reads the value typed, walks the PLU table from its first row and hands the matching record
 * number to SelectPlu. A failed search returns to the row it started from.
 */
#include "models/fs2600/forms/EcrPrgTecFs2600PLUSaleFM.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

#include "framework/EcrUnit.h"
#include "framework/forms/EcrTypingLimit.h"
#include "platform/Messages.h"
#include "platform/db/Table.h"

TfrmEcrPrgTecFs2600PLUSale::TfrmEcrPrgTecFs2600PLUSale(QWidget* parent) : TfrmEcrPrgTecPLUSale(parent) {
  auto* row = new QFormLayout;
  m_number = new QLineEdit(this);
  m_number->setObjectName(QStringLiteral("DBEdit1"));
  m_name = new QLineEdit(this);
  m_name->setObjectName(QStringLiteral("DBEdit2"));
  // The table keeps 20 characters of a list's name.
  SetTypingLimit(m_name, 20);
  row->addRow(QStringLiteral("List Number"), m_number);
  row->addRow(QStringLiteral("List Name"), m_name);
  // Index 0 puts the number and name above whatever the base constructor has already placed in the
  // body.
  Body()->insertLayout(0, row);
  // The field is spelled "List Num" although the label beside the edit reads "List Number".
  BindField(m_number, QStringLiteral("List Num"));
  BindField(m_name, QStringLiteral("List Name"));
  SetTypingLimit(edtSalePrice(), 9);
  edtSalePrice()->setObjectName(QStringLiteral("edtSalePrice"));
  edtRegPrice()->setObjectName(QStringLiteral("edtRegPrice"));
  edtSearchValue()->setObjectName(QStringLiteral("edtSearchValue"));
}

tEcrPrg* TfrmEcrPrgTecFs2600PLUSale::FindPluProgram(const tEcr& model) const {
  // The class is looked up by its name as text, which the compiler doesn't check against the class
  // itself.
  return model.FindPrgByClass(QStringLiteral("tEcrPrgTecFs2600PLU"));
}

void TfrmEcrPrgTecFs2600PLUSale::SearchValueBlank() {
  CurrentMessages().Ask(TMsgKind::Information, QStringLiteral("Searching value is blank"), TMsgButton::Ok);
}

void TfrmEcrPrgTecFs2600PLUSale::btnSearchClick() {
  const QString value = edtSearchValue()->text();
  if (value.isEmpty()) {
    SearchValueBlank();
    return;
  }
  TTable* plus = tblPLUActual();
  // A search type must be chosen: with no current text in the box the click ends without a
  // message.
  if (!plus || !plus->Active() || rgpSearchBy()->currentText().isEmpty()) return;
  // Index 0 searches by code and any other index by name, so the order of the box's items matters
  // here.
  const QString field = rgpSearchBy()->currentIndex() == 0 ? QStringLiteral("PLU Code") : QStringLiteral("PLU Name");
  // Taken before First() moves the table, as the walk loses the user's row.
  const TBookmark at = plus->GetBookmark();
  bool found = false;
  plus->First();
  for (; !plus->Eof(); plus->Next()) {
    if (plus->FieldByName(field).AsString() == value) {
      found = true;
      break;
    }
  }
  if (!found) {
    // The PLU the user had stays the current one.
    plus->GotoBookmark(at);
    CurrentMessages().Show(TMsgKind::Plain, QStringLiteral("Item Not Found"));
    return;
  }
  // The walk stopped on the match, so RecNo() is its record. With duplicate names the first in
  // table order wins.
  SelectPlu(plus->RecNo());
}
