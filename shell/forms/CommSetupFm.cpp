/*
 * Edits the retry counts and the waiting time of the communications, and opens several shell
 * windows on request. ShowCommSetup keeps one modeless setup window, tracked by TheForm. Its
 * constructor loads the fields through FormCreate, and OK passes them to the history file and then
 * to the running TShellComm. Closing deletes the window, so the next opening reads the values
 * afresh.
 */
#include "shell/forms/CommSetupFm.h"

#include "shell/forms/AllPollsFrmU.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "comm/forms/CommForms.h"
#include "framework/forms/KorvaneEdit.h"
#include "shell/CommServices.h"
#include "shell/CommSetup.h"
#include "shell/forms/FileNameOptionsFM.h"
#include "shell/forms/InvtUpdt.h"
#include "shell/forms/ModemSetupFm.h"

namespace {

// Returned by reference so that ShowCommSetup can assign it. QPointer turns null when its object
// is destroyed, so a closed window is not mistaken for an open one.
QPointer<TfmCommSetup>& TheForm() {
  static QPointer<TfmCommSetup> form;
  return form;
}

// Sets what the three number fields share. The upper limit is left to the constructor because it
// differs: 99 for the two counts, 999 for the seconds.
TKorvaneEdit* RetryField(QWidget* parent, const char* name, const QString& mask) {
  auto* field = new TKorvaneEdit(parent);
  field->setObjectName(QLatin1StringView(name));
  field->SetDataType(TDataType::DTInteger);
  field->SetEditMask(mask);
  field->SetRangeLow(QStringLiteral("0"));
  return field;
}

}  // namespace

// Null while no setup window exists, so callers must check.
TfmCommSetup* fmCommSetup() {
  return TheForm();
}

TfmCommSetup::TfmCommSetup(QWidget* parent)
    : QDialog(parent),
      m_initRetry(RetryField(this, "edtInitRetry", QStringLiteral("00"))),
      m_defRetry(RetryField(this, "edtDefRetry", QStringLiteral("00"))),
      m_time(RetryField(this, "edtTime", QStringLiteral("000"))),
      m_modemSetup(new QPushButton(QStringLiteral("Properties"), this)),
      m_accept(new QPushButton(QStringLiteral("OK"), this)),
      m_cancel(new QPushButton(QStringLiteral("Cancel"), this)) {
  setObjectName(QStringLiteral("fmCommSetup"));
  setWindowTitle(QStringLiteral("Communications Setup"));
  // close() leads to deletion, so this window has to be created with new, never as a local
  // variable.
  setAttribute(Qt::WA_DeleteOnClose);
  m_initRetry->SetRangeHigh(QStringLiteral("99"));
  m_defRetry->SetRangeHigh(QStringLiteral("99"));
  m_time->SetRangeHigh(QStringLiteral("999"));
  m_modemSetup->setObjectName(QStringLiteral("btnModemSetup"));
  m_accept->setObjectName(QStringLiteral("btnAccept"));
  m_cancel->setObjectName(QStringLiteral("btnCancel"));
  m_accept->setDefault(true);

  auto* retries = new QGridLayout;
  retries->addWidget(new QLabel(QStringLiteral("Initial Retries"), this), 0, 0);
  retries->addWidget(m_initRetry, 0, 1);
  retries->addWidget(new QLabel(QStringLiteral("Deferred Retries"), this), 1, 0);
  retries->addWidget(m_defRetry, 1, 1);
  retries->addWidget(new QLabel(QStringLiteral("Time between Attempts"), this), 2, 0);
  retries->addWidget(m_time, 2, 1);
  retries->addWidget(new QLabel(QStringLiteral("sec"), this), 2, 2);
  auto* modem = new QHBoxLayout;
  modem->addWidget(new QLabel(QStringLiteral("Modem Setup"), this));
  modem->addWidget(m_modemSetup);
  modem->addStretch();
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(m_accept);
  buttons->addWidget(m_cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(retries);
  layout->addLayout(modem);
  layout->addLayout(buttons);

  connect(m_accept, &QPushButton::clicked, this, &TfmCommSetup::btnAcceptClick);
  connect(m_cancel, &QPushButton::clicked, this, &TfmCommSetup::btnCancelClick);
  connect(m_modemSetup, &QPushButton::clicked, this, &TfmCommSetup::btnModemSetupClick);
  // Runs last because it fills the fields, which need their data type, mask and range by then.
  FormCreate();
}

TfmCommSetup::~TfmCommSetup() {
  // Only the window's own entry is cleared; destroying another instance leaves the tracked one in
  // place.
  if (TheForm() == this) TheForm() = nullptr;
}

void TfmCommSetup::FormCreate() {
  TShellComm& comm = CurrentShellComm();
  // Comes before the retries are read, so the fields show what the object holds after this step.
  comm.EnsureHistory();
  const TShellComm::TRetries retries = comm.Retries();
  m_initRetry->SetAsInteger(retries.initRetry);
  m_defRetry->SetAsInteger(retries.defRetry);
  m_time->SetAsInteger(retries.waitTime);
}

void TfmCommSetup::btnAcceptClick() {
  // The file first: when it cannot be written nothing changes.
  WriteHistoryTxt(m_initRetry->text(), m_defRetry->text(), m_time->text());
  // The file got the field texts, while the running object gets integers, passed by position:
  // initial retries, deferred retries, seconds.
  CurrentShellComm().SetRetries({m_initRetry->GetAsInteger(), m_defRetry->GetAsInteger(), m_time->GetAsInteger()});
  close();
}

void TfmCommSetup::btnCancelClick() {
  // Nothing was stored while typing, so the entries simply go with the window.
  close();
}

void TfmCommSetup::btnModemSetupClick() {
  // A local object is enough here: exec() returns only when the dialog is done, and the form is
  // destroyed right after.
  TfrmModemSetup form(this);
  form.exec();
}

// The leading :: picks the free function of the same name; without it the method would be found
// first instead. ShowCommLog needs it for the same reason. The active window, which may be null,
// is passed along.
void TShellFormWindows::ShowPreferences() {
  ::ShowPreferences(QApplication::activeWindow());
}

void TShellFormWindows::ShowCommLog() {
  ::ShowCommLog(QApplication::activeWindow());
}

void TShellFormWindows::ShowPolledData() {
  ShowPolledDataWindow(QApplication::activeWindow());
}

void TShellFormWindows::ShowExports() {
  ShowInventoryUpdate(QApplication::activeWindow());
}

void TShellFormWindows::ShowCommSetup() {
  // A window that is already open is reused with its unsaved entries and brought to the front. A
  // new one gets no parent, so its deletion on close is what frees it.
  if (!TheForm()) TheForm() = new TfmCommSetup;
  TheForm()->show();
  TheForm()->raise();
}
