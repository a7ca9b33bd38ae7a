/*
 * Puts the list's number and name above the inherited PLU picker, binds both edits to their
 * fields, and names the 1350's own PLU program as the one the items are picked from.
 */
#include "models/tec1350/forms/EcrPrgTec1350PLUSaleFM.h"

#include <QFormLayout>
#include <QLineEdit>

#include "framework/EcrUnit.h"
#include "framework/forms/EcrTypingLimit.h"

TfrmEcrPrgTec1350PLUSale::TfrmEcrPrgTec1350PLUSale(QWidget* parent) : TfrmEcrPrgTecPLUSale(parent) {
  auto* row = new QFormLayout;
  auto* number = new QLineEdit(this);
  number->setObjectName(QStringLiteral("DBEdit1"));
  auto* name = new QLineEdit(this);
  name->setObjectName(QStringLiteral("DBEdit2"));
  // The list's name stays on the PC: any character will do, 20 of them.
  SetTypingLimit(name, 20);
  row->addRow(QStringLiteral("List Number"), number);
  row->addRow(QStringLiteral("List Name"), name);
  // Index 0 puts the two edits ahead of whatever the base constructor has already laid out.
  Body()->insertLayout(0, row);
  BindField(number, QStringLiteral("List Num"));
  BindField(name, QStringLiteral("List Name"));
}

tEcrPrg* TfrmEcrPrgTec1350PLUSale::FindPluProgram(const tEcr& model) const {
  return model.FindPrgByClass(QStringLiteral("tEcrPrgTec1350PLU"));
}
