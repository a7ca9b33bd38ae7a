/*
 * A small modal prompt whose OK and Cancel simply close it; the caller reads the text from Edit1()
 * after an accepted exec.
 */
#include "shell/forms/GetString.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TGetString::TGetString(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("GetString"));
  setWindowTitle(QStringLiteral("Edit"));
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel(QStringLiteral("Enter new caption:"), this);
  label->setObjectName(QStringLiteral("Label1"));
  layout->addWidget(label);
  m_edit = new QLineEdit(this);
  m_edit->setObjectName(QStringLiteral("Edit1"));
  layout->addWidget(m_edit);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

// The base class handles the event first, so the focus set here comes last on activation. Its
// return value is passed on unchanged, since setting the focus does not consume the event.
bool TGetString::event(QEvent* e) {
  const bool handled = QDialog::event(e);
  if (e->type() == QEvent::WindowActivate) m_edit->setFocus();
  return handled;
}
