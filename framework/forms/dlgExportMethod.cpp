/*
 * Offers three exclusive write modes and a check box, and leaves the caller to read the buttons
 * after the dialog closes. It starts as an export dialog; RelabelForImport turns the same widgets
 * into an import dialog and switches on the rule that ties the check box to the third mode.
 */
#include "framework/forms/dlgExportMethod.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TdlgExport::TdlgExport(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Export"));
  auto* layout = new QVBoxLayout(this);
  m_overwrite = new QRadioButton(QStringLiteral("Overwrite existing file"), this);
  m_append = new QRadioButton(QStringLiteral("Append to existing file"), this);
  m_appendUpdate = new QRadioButton(QStringLiteral("Append/Update"), this);
  m_appendUpdate->setVisible(false);
  auto* group = new QButtonGroup(this);
  for (QRadioButton* b : {m_overwrite, m_append, m_appendUpdate}) {
    group->addButton(b);
    layout->addWidget(b);
  }
  m_exportChanges = new QCheckBox(QStringLiteral("Export changes only"), this);
  layout->addWidget(m_exportChanges);
  auto* buttons = new QHBoxLayout;
  m_ok = new QPushButton(QStringLiteral("OK"), this);
  m_ok->setDefault(true);
  m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
  buttons->addWidget(m_ok);
  buttons->addWidget(m_cancel);
  layout->addLayout(buttons);
  // OK closes the dialog without looking at the mode, so the caller can find none of the three
  // buttons checked.
  connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(m_exportChanges, &QCheckBox::toggled, this, &TdlgExport::ExportChangesToggled);
}

void TdlgExport::RelabelForImport(bool partialAllowed) {
  // This flag makes ExportChangesToggled act; in an export the check box has no effect on the
  // modes.
  m_import = true;
  setWindowTitle(QStringLiteral("Import PLU File"));
  m_overwrite->setText(QStringLiteral("Overwrite existing PLU file"));
  m_append->setText(QStringLiteral("Append to existing PLU file"));
  m_exportChanges->setText(QStringLiteral("Import partial PLU file"));
  m_appendUpdate->setVisible(true);
  m_exportChanges->setEnabled(partialAllowed);
}

void TdlgExport::ExportChangesToggled(bool checked) {
  if (!m_import) return;
  // A partial file adds rows; it never updates stored ones.
  if (checked && m_appendUpdate->isChecked()) m_append->setChecked(true);
  // The choice has moved to Append before this disables the button, so a disabled mode is never
  // left selected. Unchecking the box enables it again but does not bring the earlier choice back.
  m_appendUpdate->setEnabled(!checked);
}
