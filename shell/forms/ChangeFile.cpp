/*
 * Lets the user type or browse for an inventory output file name and keeps it for later. The
 * constructor fills the field from the stored name, Browse changes only the field, and OK alone
 * writes the setting, so leaving by Cancel keeps the stored name.
 */
#include "shell/forms/ChangeFile.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/Messages.h"
#include "shell/InvtUpdate.h"

TfrmChangeFile::TfrmChangeFile(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_outFile(new QLineEdit(this)),
      m_browse(new QPushButton(QStringLiteral("Browse"), this)),
      m_ok(new QPushButton(QStringLiteral("OK"), this)),
      m_cancel(new QPushButton(QStringLiteral("Cancel"), this)) {
  setObjectName(QStringLiteral("frmChangeFile"));
  setWindowTitle(QStringLiteral("Change File Name"));
  m_outFile->setObjectName(QStringLiteral("edtOutFile"));
  m_browse->setObjectName(QStringLiteral("btnBrowse"));
  m_ok->setObjectName(QStringLiteral("btnOK"));
  m_cancel->setObjectName(QStringLiteral("btnCancel"));
  // Auto-default buttons would take Enter while they have the focus; with that off, Enter goes to
  // OK even from Browse or Cancel.
  for (QPushButton* b : {m_browse, m_ok, m_cancel}) b->setAutoDefault(false);
  m_ok->setDefault(true);
  auto* layout = new QGridLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Output File"), this), 0, 0, 1, 3);
  layout->addWidget(m_outFile, 1, 0, 1, 2);
  layout->addWidget(m_browse, 1, 2);
  layout->addWidget(m_ok, 2, 1);
  layout->addWidget(m_cancel, 2, 2);
  layout->setColumnStretch(0, 1);
  m_outFile->setMinimumWidth(320);
  const QString current = GetInventoryFileName();
  // The marker for "no name stored" is kept out of the field, since OK would otherwise accept it
  // as a file name.
  if (current != QLatin1StringView(kNoFileOnRecord)) m_outFile->setText(current);
  connect(m_browse, &QPushButton::clicked, this, &TfrmChangeFile::btnBrowseClick);
  connect(m_ok, &QPushButton::clicked, this, &TfrmChangeFile::btnOKClick);
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmChangeFile::btnBrowseClick() {
  // One variable carries the current text in and the choice out; the field is left alone when the
  // call returns false.
  QString name = m_outFile->text();
  if (CurrentMessages().AskSaveFile(QStringLiteral("Output File"), QStringLiteral("Q6 Inventory Files (*.DTA);;All Files (*)"),
                                    QStringLiteral("DTA"), name))
    m_outFile->setText(name);
}

void TfrmChangeFile::btnOKClick() {
  // Blanks at both ends are dropped first, so a name of blanks only counts as empty.
  const QString name = m_outFile->text().trimmed();
  if (name.isEmpty()) {
    CurrentMessages().Warning(QStringLiteral("Please enter a File Name"));
    m_outFile->setFocus();
    return;
  }
  // A failed store shows its message and returns before accept(), so the dialog stays open with
  // the typed text.
  try {
    SetInventoryFileName(name);
  } catch (const std::exception& e) {
    CurrentMessages().Error(QString::fromUtf8(e.what()));
    return;
  }
  accept();
}
