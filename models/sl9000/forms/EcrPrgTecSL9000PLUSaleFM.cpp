/*
 * Edits one sale list: the constructor adds two bound entries to the form it inherits, activation
 * cuts the search choices to two, and a search walks the PLU table the base form has open. Which
 * PLU table that is depends on the model's class name, through PluClassOf, which the speed key
 * form uses too.
 */
#include "models/sl9000/forms/EcrPrgTecSL9000PLUSaleFM.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

#include "framework/EcrUnit.h"
#include "framework/forms/EcrTypingLimit.h"
#include "platform/Messages.h"
#include "platform/db/Table.h"

TfrmEcrPrgTecSL9000PLUSale::TfrmEcrPrgTecSL9000PLUSale(QWidget* parent) : TfrmEcrPrgTecPLUSale(parent) {
  auto* row = new QFormLayout;
  m_number = new QLineEdit(this);
  m_number->setObjectName(QStringLiteral("edtListNum"));
  m_name = new QLineEdit(this);
  m_name->setObjectName(QStringLiteral("edtListName"));
  // The entry takes 30 characters; the table keeps what its field holds.
  m_name->setMaxLength(30);
  row->addRow(QStringLiteral("List Number"), m_number);
  row->addRow(QStringLiteral("List Name"), m_name);
  // Position 0 puts the list's number and name above what the base form has already laid out.
  Body()->insertLayout(0, row);
  BindField(m_number, QStringLiteral("List Num"));
  BindField(m_name, QStringLiteral("List Name"));
  edtSalePrice()->setObjectName(QStringLiteral("edtSalePrice"));
  edtRegPrice()->setObjectName(QStringLiteral("edtRegPrice"));
  edtSearchValue()->setObjectName(QStringLiteral("edtSearchValue"));
}

// The comparison ignores case; any class other than the two named gets the 2.8 program.
QString TfrmEcrPrgTecSL9000PLUSale::PluClassOf(const QString& modelClass) {
  const QString upper = modelClass.toUpper();
  if (upper == QLatin1StringView("TECRTECSL9000V10")) return QStringLiteral("tEcrPrgTecSL9000PLU");
  if (upper == QLatin1StringView("TECRTECSL9000V23")) return QStringLiteral("tEcrPrgTecSL9000PLUV23");
  return QStringLiteral("tEcrPrgTecSL9000PLUV28");
}

tEcrPrg* TfrmEcrPrgTecSL9000PLUSale::FindPluProgram(const tEcr& model) const {
  return model.FindPrgByClass(PluClassOf(model.ClassName()));
}

void TfrmEcrPrgTecSL9000PLUSale::FormActivate() {
  TfrmEcrPrgTecPLUSale::FormActivate();
  // Of the four indexes the number and the UPC number are searched by.
  if (rgpSearchBy()->count() == 4) {
    // Item 3 goes before item 1, since removing 1 first would shift the others down. Old items 0
    // and 2 become 0 and 1, which btnSearchClick relies on; the count test keeps a later
    // activation from removing more.
    rgpSearchBy()->removeItem(3);
    rgpSearchBy()->removeItem(1);
  }
}

void TfrmEcrPrgTecSL9000PLUSale::SearchValueBlank() {
  CurrentMessages().Ask(TMsgKind::Information, QStringLiteral("Searching value is blank"), TMsgButton::Ok);
}

void TfrmEcrPrgTecSL9000PLUSale::btnSearchClick() {
  const QString value = edtSearchValue()->text();
  if (value.isEmpty()) {
    SearchValueBlank();
    return;
  }
  TTable* plus = tblPLUActual();
  if (!plus || !plus->Active() || rgpSearchBy()->currentIndex() < 0) return;
  const QString field = rgpSearchBy()->currentIndex() == 0 ? QStringLiteral("PLU_Number") : QStringLiteral("UPC_Number");
  // A walk from the first row, comparing text, so it needs no index on either field and stops at
  // the first match.
  for (plus->First(); !plus->Eof(); plus->Next())
    if (plus->FieldByName(field).AsString() == value.trimmed()) {
      SelectPlu(plus->RecNo());
      return;
    }
  // Row 0 stands for no match and is passed on before the message shows.
  SelectPlu(0);
  CurrentMessages().Show(TMsgKind::Plain, QStringLiteral("Item Not Found"));
}
