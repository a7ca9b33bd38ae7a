/*
 * Keeps at most one inventory update window open and lets the user pick its output file and then a
 * poll to write to it. ShowInventoryUpdate raises the open window or creates a new one, and
 * FormShow decides whether there is a file to work with. The shared pointer behind OpenInvtUpdt
 * ties these together.
 */
#include "shell/forms/InvtUpdt.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "platform/Messages.h"
#include "shell/InvtUpdate.h"
#include "shell/forms/ChangeFile.h"
#include "shell/forms/SelectPoll.h"

namespace {

// A QPointer turns null by itself when the form is destroyed, so it does not dangle after the
// window frees itself on close.
QPointer<TfrmInvtUpdt>& OpenInvtUpdt() {
  static QPointer<TfrmInvtUpdt> form;
  return form;
}

}  // namespace

TfrmInvtUpdt::TfrmInvtUpdt(QWidget* parent)
    : QDialog(parent),
      m_outFile(new QLineEdit(this)),
      m_output(new QPushButton(QStringLiteral("Select Poll"), this)),
      m_change(new QPushButton(QStringLiteral("Change File"), this)) {
  setObjectName(QStringLiteral("frmInvtUpdt"));
  setWindowTitle(QStringLiteral("Q Seven Interface To Q Six Inventory"));
  setAttribute(Qt::WA_DeleteOnClose);
  m_outFile->setObjectName(QStringLiteral("edtOutFile"));
  m_outFile->setReadOnly(true);
  m_outFile->setMinimumWidth(360);
  m_output->setObjectName(QStringLiteral("btnOutput"));
  m_change->setObjectName(QStringLiteral("Button1"));
  // Keeps Enter from pressing a button, which QDialog would otherwise allow.
  for (QPushButton* b : {m_output, m_change}) b->setAutoDefault(false);
  auto* layout = new QGridLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Output File"), this), 0, 0, 1, 2);
  layout->addWidget(m_outFile, 1, 0, 1, 2);
  layout->addWidget(m_output, 2, 0);
  layout->addWidget(m_change, 2, 1);
  connect(m_output, &QPushButton::clicked, this, &TfrmInvtUpdt::btnOutputClick);
  connect(m_change, &QPushButton::clicked, this, &TfrmInvtUpdt::Button1Click);
}

TfrmInvtUpdt::~TfrmInvtUpdt() {
  if (OpenInvtUpdt() == this) OpenInvtUpdt() = nullptr;
}

// The callback lets GetInventoryFileName open the change dialog itself. False means that there is
// still no file on record.
bool TfrmInvtUpdt::FormShow() {
  const QString name = GetInventoryFileName([this] {
    TfrmChangeFile dialog(this);
    dialog.exec();
  });
  m_outFile->setText(name);
  return name != QLatin1StringView(kNoFileOnRecord);
}

void TfrmInvtUpdt::btnOutputClick() {
  const QString name = m_outFile->text().trimmed();
  if (name.isEmpty() || name == QLatin1StringView(kNoFileOnRecord)) {
    CurrentMessages().Show(TMsgKind::Plain, QStringLiteral("Specify a file to write to."));
    return;
  }
  TfrmSelectPoll list(name, this);
  list.exec();
}

// The name is read again from the record after an accepted change; a cancelled dialog leaves the
// field alone.
void TfrmInvtUpdt::Button1Click() {
  TfrmChangeFile dialog(this);
  if (dialog.exec() == QDialog::Accepted) m_outFile->setText(GetInventoryFileName());
}

TfrmInvtUpdt* frmInvtUpdt() {
  return OpenInvtUpdt();
}

void ShowInventoryUpdate(QWidget* parent) {
  if (TfrmInvtUpdt* open = OpenInvtUpdt()) {
    open->show();
    open->raise();
    return;
  }
  auto* form = new TfrmInvtUpdt(parent);
  // Set before FormShow, which may run a modal dialog; a second call in that time finds this form
  // and creates no other.
  OpenInvtUpdt() = form;
  // With no file to write to the window has nothing to do.
  if (!form->FormShow()) {
    delete form;
    return;
  }
  form->show();
}
