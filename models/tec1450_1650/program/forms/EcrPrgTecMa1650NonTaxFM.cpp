/*
 * Edits the non-taxable amount and quantity through two bound entries, each with a length limit
 * and a value range. The length limit works while typing, the range when OK is clicked.
 */
#include "models/tec1450_1650/program/forms/EcrPrgTecMa1650NonTaxFM.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>


TfrmEcrPrgTecMa1650NonTax::TfrmEcrPrgTecMa1650NonTax(QWidget* parent) : TFrmEcrPrgMntCtrl(parent) {
  setWindowTitle(QStringLiteral("Non-Taxable Amount & Qty Limit"));
  Body()->addWidget(new QLabel(QStringLiteral("Providence of Quebec and Ontario/"), this));
  auto* form = new QFormLayout;
  m_amount = new QLineEdit(this);
  m_amount->setObjectName(QStringLiteral("edtAmount"));
  // Five characters are what 99.99 needs, but 1000 fits as well, so the range below is still
  // needed.
  m_amount->setMaxLength(5);
  m_qty = new QLineEdit(this);
  m_qty->setObjectName(QStringLiteral("edtQty"));
  m_qty->setMaxLength(2);
  form->addRow(QStringLiteral("Non-Taxable Limit Amount"), m_amount);
  form->addRow(QStringLiteral("Non-Taxable Quanity"), m_qty);
  Body()->addLayout(form);
  BindField(m_amount, QStringLiteral("Amount"));
  BindField(m_qty, QStringLiteral("Qty"));
  SetEntryRange(m_amount, 0, 99.99, QStringLiteral("Non-Taxable Limit Amount must be between $0.00 and $99.99"));
  // The 2-character box keeps the quantity below 100.
  SetEntryRange(m_qty, 0, 99, QStringLiteral("Non-Taxable Quanity must be between 0 and 99"));
}

void TfrmEcrPrgTecMa1650NonTax::btnOKClick(QAbstractButton* sender) {
  // Cleared first, so a refused OK does not leave an earlier acceptance standing.
  m_accepted = false;
  if (!EntriesInRange()) return;
  TFrmEcrPrgMntCtrl::btnOKClick(sender);
}
