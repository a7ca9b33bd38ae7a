/*
 * Builds a dialog of two radio buttons and an OK button, which Ask runs modally, turning its
 * outcome into a single number.
 */
#include "tec/program/forms/EcrPrgTec1350PLUFillerOptFm.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TEcrPrgTec1350PLUFillerOpt::TEcrPrgTec1350PLUFillerOpt(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Fill blanks option"));
  auto* layout = new QVBoxLayout(this);
  m_box = new QGroupBox(QStringLiteral(" Fill Options "), this);
  m_box->setObjectName(QStringLiteral("rgOpts"));
  auto* boxLayout = new QVBoxLayout(m_box);
  m_register = new QRadioButton(QStringLiteral("Register Defaults"), m_box);
  m_user = new QRadioButton(QStringLiteral("User Defined Defaults"), m_box);
  // One button is checked from the start, so OK without a choice gives 0.
  m_register->setChecked(true);
  boxLayout->addWidget(m_register);
  boxLayout->addWidget(m_user);
  layout->addWidget(m_box);
  m_ok = new QPushButton(QStringLiteral("OK"), this);
  layout->addWidget(m_ok);
  // OK is the one button wired to accept; Escape or the window's close button rejects, which Ask
  // returns as -1.
  connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
}

int TEcrPrgTec1350PLUFillerOpt::ItemIndex() const {
  return m_user->isChecked() ? 1 : 0;
}

int TEcrPrgTec1350PLUFillerOpt::Ask(QWidget* parent) {
  TEcrPrgTec1350PLUFillerOpt dialog(parent);
  return dialog.exec() == QDialog::Accepted ? dialog.ItemIndex() : -1;
}
