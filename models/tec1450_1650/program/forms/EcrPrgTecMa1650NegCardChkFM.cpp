/*
 * Edits a card number and its error status through two bound text entries. It sets no length or
 * range for them, and it leaves loading, storing and the OK handling to the base form.
 */
#include "models/tec1450_1650/program/forms/EcrPrgTecMa1650NegCardChkFM.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
const QString kCaption = QStringLiteral("Negative Card Check File");
}

TfrmEcrPrgTecMa1650NegCardChk::TfrmEcrPrgTecMa1650NegCardChk(QWidget* parent) : TFrmEcrPrgMntCtrl(parent) {
  setWindowTitle(kCaption);
  auto* form = new QFormLayout;
  m_cardNo = new QLineEdit(this);
  m_cardNo->setObjectName(QStringLiteral("edtCardNo"));
  m_errorStatus = new QLineEdit(this);
  m_errorStatus->setObjectName(QStringLiteral("edtErrorStatus"));
  form->addRow(QStringLiteral("Card Number"), m_cardNo);
  form->addRow(QStringLiteral("Error Status"), m_errorStatus);
  Body()->addLayout(form);
  BindField(m_cardNo, QStringLiteral("Card No"));
  BindField(m_errorStatus, QStringLiteral("Error Status"));
}

void TfrmEcrPrgTecMa1650NegCardChk::CreateMnt(tEcrPrgMaint* dataSource, TTable& dataSet, tEcrPrg* prg) {
  TFrmEcrPrgMntCtrl::CreateMnt(dataSource, dataSet, prg);
  // Set again after the base call, so this title is the one that stands.
  setWindowTitle(kCaption);
}
