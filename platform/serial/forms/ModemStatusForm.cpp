/*
 * Follows the calls of the one modem that Attach connects and shows their progress. A status
 * marked First empties the list and opens the window, later ones add lines, and the connected,
 * failed and port-closed signals all lead to the same hiding.
 */
#include "platform/serial/forms/ModemStatusForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/serial/ModemDevice.h"

TModemStatusForm::TModemStatusForm(QWidget* parent)
    : QDialog(parent),
      m_device(new QLabel(this)),
      m_status(new QLabel(this)),
      m_progress(new QListWidget(this)),
      m_cancel(new QPushButton(QStringLiteral("Cancel"), this)) {
  setWindowTitle(QStringLiteral("Call Progress"));
  setModal(false);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_device);
  layout->addWidget(m_status);
  layout->addWidget(m_progress);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(m_cancel);
  layout->addLayout(buttons);
  connect(m_cancel, &QPushButton::clicked, this, &TModemStatusForm::OnCancel);
  resize(320, 220);
}

void TModemStatusForm::Attach(TModemDevice* modem) {
  // Attaching again, even to the same modem, would otherwise deliver each signal twice. The
  // QPointer reads as null once its modem is destroyed, and Qt has dropped the connections by
  // then.
  if (m_modem) disconnect(m_modem, nullptr, this, nullptr);
  m_modem = modem;
  if (!modem) return;
  connect(modem, &TModemDevice::CallStatus, this, &TModemStatusForm::OnStatus);
  connect(modem, &TModemDevice::CallConnected, this, &TModemStatusForm::OnCallOver);
  connect(modem, &TModemDevice::CallFailed, this, &TModemStatusForm::OnCallOver);
  connect(modem, &TModemDevice::PortClosed, this, &TModemStatusForm::OnCallOver);
}

void TModemStatusForm::OnStatus(const TModemStatus& status) {
  if (status.First) {
    m_progress->clear();
    m_device->setText(m_modem ? m_modem->SelectedDevice() : QString());
    m_cancel->setEnabled(true);
    show();
  }
  m_status->setText(status.Text);
  m_progress->addItem(status.Text);
  m_progress->scrollToBottom();
}

void TModemStatusForm::OnCallOver() {
  hide();
}

void TModemStatusForm::OnCancel() {
  // Stays disabled until the next status marked First, so one call gets at most one cancel from
  // here.
  m_cancel->setEnabled(false);
  if (m_modem) m_modem->CancelCall();
  hide();
}
