/*
 * Edits one barcode flag through two bound text entries, leaving loading and storing to the base
 * form. The captions and the field names are shifted against each other, which matters whenever a
 * binding or the table is changed.
 */
#include "models/tec1450_1650/program/forms/EcrPrgTecMa1650BarcodFlagFM.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
const QString kCaption = QStringLiteral("Barcode Individual Flag Type Designation");
}

TfrmEcrPrgTecMa1650BarcodFlag::TfrmEcrPrgTecMa1650BarcodFlag(QWidget* parent) : TFrmEcrPrgMntCtrlDtl(parent) {
  setWindowTitle(kCaption);
  auto* form = new QFormLayout;
  m_flag = new QLineEdit(this);
  m_flag->setObjectName(QStringLiteral("edtFlag"));
  m_processType = new QLineEdit(this);
  m_processType->setObjectName(QStringLiteral("edtProcessType"));
  form->addRow(QStringLiteral("Flag"), m_flag);
  form->addRow(QStringLiteral("Process Type"), m_processType);
  Body()->addLayout(form);
  // The entry captioned "Flag" holds the field "Number", while the field "Flag" holds the process
  // type below.
  BindField(m_flag, QStringLiteral("Number"));
  BindField(m_processType, QStringLiteral("Flag"));
}

void TfrmEcrPrgTecMa1650BarcodFlag::CreateMnt(tEcrPrgMaint* dataSource, TTable& dataSet, tEcrPrg* prg) {
  TFrmEcrPrgMntCtrlDtl::CreateMnt(dataSource, dataSet, prg);
  setWindowTitle(kCaption);
}
