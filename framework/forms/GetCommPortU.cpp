/*
 * Offers the modems and serial ports in one list and applies the choice to a port and a modem
 * device built on it. PickDevice gathers the entries, runs TfrmDeviceSelect and then uses the
 * chosen name to decide between direct serial and modem mode. Entries are looked up by device name
 * and not by the text shown. The source of the port table is shared by all choosers in the
 * process.
 */
#include "framework/forms/GetCommPortU.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "framework/forms/ListChoice.h"
#include "platform/Messages.h"
#include "platform/serial/ComPort.h"
#include "platform/serial/ComPorts.h"
#include "platform/serial/ModemDevice.h"
#include "platform/serial/ModemList.h"

namespace {

TfmGetCommPort::TComPortsSource& ComPortsSource() {
  static TfmGetCommPort::TComPortsSource source;
  return source;
}

// An empty source means the current table of the machine. The source is asked at each call, so a
// replaced one takes effect at the next PickDevice.
TComPorts CurrentComPorts() {
  return ComPortsSource() ? ComPortsSource()() : TComPorts::Current();
}

}  // namespace

namespace {

QList<TfrmDeviceSelect::TDevice> NamesOnly(const QStringList& names) {
  QList<TfrmDeviceSelect::TDevice> devices;
  for (const QString& name : names) devices.push_back({name, QString()});
  return devices;
}

}  // namespace

TfrmDeviceSelect::TfrmDeviceSelect(const QStringList& devices, QWidget* parent)
    : TfrmDeviceSelect(NamesOnly(devices), parent) {}

TfrmDeviceSelect::TfrmDeviceSelect(const QList<TDevice>& devices, QWidget* parent)
    : QDialog(parent),
      m_list(new QListWidget(this)),
      m_ok(new QPushButton(QStringLiteral("OK"), this)),
      m_cancel(new QPushButton(QStringLiteral("Cancel"), this)) {
  setObjectName(QStringLiteral("frmDeviceSelect"));
  setWindowTitle(QStringLiteral("Device Selection"));
  m_list->setObjectName(QStringLiteral("lbDevices"));
  int widest = 0;
  for (const TDevice& device : devices) {
    auto* item = new QListWidgetItem(device.detail.isEmpty() ? device.name : device.name + QStringLiteral("   ") + device.detail,
                                     m_list);
    // The shown text may carry the detail after the name, so the bare name is kept here for
    // SelectDevice and DeviceName to work with.
    item->setData(Qt::UserRole, device.name);
    widest = std::max(widest, m_list->fontMetrics().horizontalAdvance(item->text()));
  }
  m_ok->setObjectName(QStringLiteral("btnOk"));
  m_ok->setDefault(true);
  m_cancel->setObjectName(QStringLiteral("btnCancel"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(m_ok);
  buttons->addWidget(m_cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_list);
  layout->addLayout(buttons);
  // OK with no entry selected does nothing and leaves the dialog open, so an accepted dialog has a
  // device name.
  connect(m_ok, &QPushButton::clicked, this, [this] {
    if (!DeviceName().isEmpty()) accept();
  });
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
  TListChoice::Install(m_list, [this](QListWidgetItem* item) {
    // DeviceName reads the current item, so the activated entry must become current before it is
    // asked.
    m_list->setCurrentItem(item);
    if (!DeviceName().isEmpty()) accept();
  });
  // Every entry shows whole, its device with it.
  resize(std::max(sizeHint().width(), widest + 48), sizeHint().height());
}

// The name must match exactly, and the first match wins. When nothing matches, the present
// selection stays, which lets PickDevice try one name after another.
bool TfrmDeviceSelect::SelectDevice(const QString& name) {
  for (int i = 0; i < m_list->count(); ++i)
    if (m_list->item(i)->data(Qt::UserRole).toString() == name) {
      m_list->setCurrentRow(i);
      return true;
    }
  return false;
}

QString TfrmDeviceSelect::DeviceName() const {
  const QListWidgetItem* item = m_list->currentItem();
  // A list can have a current entry that is not selected, so both are required.
  return item && item->isSelected() ? item->data(Qt::UserRole).toString() : QString();
}

// The modem device is built on *m_port, so m_port must stay declared before m_tapi in the class.
TfmGetCommPort::TfmGetCommPort(QObject* parent)
    : QObject(parent), m_port(std::make_unique<TComPort>()), m_tapi(std::make_unique<TModemDevice>(*m_port)) {
  m_port->SetComNumber(kStartComNumber);
  // The modems of the user's list stand in for the telephony devices.
  m_tapi->SetDevices(ModemList::Read());
}

TfmGetCommPort::~TfmGetCommPort() {
  // The modem refers to the port; it goes first.
  m_tapi.reset();
  m_port.reset();
}

TfmGetCommPort::TComPortsSource TfmGetCommPort::SetComPortsSource(TComPortsSource source) {
  return std::exchange(ComPortsSource(), std::move(source));
}

bool TfmGetCommPort::PickDevice(QString& device) {
  QList<TfrmDeviceSelect::TDevice> devices = NamesOnly(m_tapi->DeviceNames());
  // One snapshot of the ports serves both the list and KeepInSettings below, so the number kept
  // belongs to the table the user chose from.
  const TComPorts ports = CurrentComPorts();
  for (const TComPorts::TEntry& entry : ports.Entries())
    devices.push_back({TComPorts::DeviceName(entry.number), TComPorts::EntryText(entry)});
  TfrmDeviceSelect dialog(devices, QApplication::activeWindow());
  // The dialog starts on the machine's own device; else on what the
  // components hold; else on its first entry.
  if (!dialog.SelectDevice(device) &&
      !dialog.SelectDevice(m_tapiMode ? m_tapi->SelectedDevice() : TComPorts::DeviceName(m_port->ComNumber())) &&
      !devices.isEmpty())
    dialog.SelectDevice(devices.first().name);
  if (dialog.exec() != QDialog::Accepted) return false;
  const QString chosen = dialog.DeviceName();
  if (chosen.isEmpty()) return false;
  // The form of the name alone tells a direct serial port from a modem. The modem branch leaves
  // the port's number as it was.
  if (TComPorts::IsDirectName(chosen)) {
    m_tapiMode = false;
    m_port->SetComNumber(TComPorts::ComNumberOf(chosen));
    // A failure to store the port only warns. The port already has its new number, so the choice
    // stands and the method still returns true.
    try {
      ports.KeepInSettings(m_port->ComNumber());
    } catch (const std::exception& e) {
      CurrentMessages().Warning(
          QStringLiteral("%1 is chosen, but the settings could not keep it on its device, so its number may move "
                         "when serial devices are added or removed: %2")
              .arg(chosen, QString::fromUtf8(e.what())));
    }
  } else {
    m_tapi->SelectDevice(chosen);
    m_tapiMode = true;
  }
  // Written only after an accepted choice, so the early returns above leave the caller's device
  // unchanged.
  device = chosen;
  return true;
}
