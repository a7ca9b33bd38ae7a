/*
 * Edits the list of modems that ModemList stores. The dialog keeps no copy: filling the list,
 * showing an entry and passing the modems on each read ModemList again. Choosing a name fills the
 * fields through Show, and Save builds an entry back from them. After a save or a delete the new
 * list goes to SetCommModems first and then Reload brings the dialog up to date.
 */
#include "shell/forms/ModemSetupFm.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "comm/CommApp.h"
#include "platform/Messages.h"
#include "platform/serial/ComPorts.h"
#include "platform/serial/ModemList.h"

TfrmModemSetup::TfrmModemSetup(QWidget* parent)
    : QDialog(parent),
      m_list(new QListWidget(this)),
      m_name(new QLineEdit(this)),
      m_device(new QComboBox(this)),
      m_baud(new QComboBox(this)),
      m_init(new QLineEdit(this)),
      m_dial(new QLineEdit(this)),
      m_new(new QPushButton(QStringLiteral("&New"), this)),
      m_save(new QPushButton(QStringLiteral("&Save"), this)),
      m_delete(new QPushButton(QStringLiteral("&Delete"), this)),
      m_close(new QPushButton(QStringLiteral("&Close"), this)) {
  setObjectName(QStringLiteral("frmModemSetup"));
  setWindowTitle(QStringLiteral("Modem Setup"));
  m_list->setObjectName(QStringLiteral("lbModems"));
  m_name->setObjectName(QStringLiteral("edtName"));
  m_name->setMaxLength(63);
  m_device->setObjectName(QStringLiteral("cbDevice"));
  // Editable, so that a device that is not found at the moment can still be typed, and a stored
  // path is shown even when it is not in the list.
  m_device->setEditable(true);
  m_device->addItems(TComPorts::FindSerialDevices());
  m_baud->setObjectName(QStringLiteral("cbBaud"));
  m_baud->addItems({"1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"});
  m_init->setObjectName(QStringLiteral("edtInit"));
  m_dial->setObjectName(QStringLiteral("edtDial"));
  m_new->setObjectName(QStringLiteral("btnNew"));
  m_save->setObjectName(QStringLiteral("btnSave"));
  // Enter in a field saves the entry.
  m_save->setDefault(true);
  m_delete->setObjectName(QStringLiteral("btnDelete"));
  m_close->setObjectName(QStringLiteral("btnClose"));

  auto* fields = new QFormLayout;
  fields->addRow(QStringLiteral("Name"), m_name);
  fields->addRow(QStringLiteral("Serial Device"), m_device);
  fields->addRow(QStringLiteral("Speed"), m_baud);
  fields->addRow(QStringLiteral("Initialisation String"), m_init);
  fields->addRow(QStringLiteral("Dial Prefix"), m_dial);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(m_new);
  buttons->addWidget(m_save);
  buttons->addWidget(m_delete);
  buttons->addStretch();
  buttons->addWidget(m_close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_list);
  layout->addLayout(fields);
  layout->addLayout(buttons);

  connect(m_new, &QPushButton::clicked, this, &TfrmModemSetup::btnNewClick);
  connect(m_save, &QPushButton::clicked, this, &TfrmModemSetup::btnSaveClick);
  connect(m_delete, &QPushButton::clicked, this, &TfrmModemSetup::btnDeleteClick);
  // Closing writes nothing: changes in the fields that were not saved are lost.
  connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
  // Entries are found by name. Reload blocks this signal and fills the fields itself.
  connect(m_list, &QListWidget::currentTextChanged, this, [this](const QString& name) {
    for (const TModemSettings& modem : ModemList::Read())
      if (modem.Name == name) Show(modem);
  });
  // The empty name asks for no particular entry, so the first one is shown.
  Reload(QString());
  // Told once, when the dialog is made; later reloads do not repeat it.
  const QStringList problems = ModemList::ReadProblems();
  if (!problems.isEmpty())
    CurrentMessages().Warning(QStringLiteral("These entries of %1 cannot be dialled and are not offered: %2")
                                  .arg(ModemList::SettingsFile(), problems.join(u' ')));
}

void TfrmModemSetup::Reload(const QString& select) {
  // Clearing and refilling would otherwise fire currentTextChanged on the way, reading the stored
  // list and changing the fields each time. The wanted entry is therefore shown explicitly at the
  // end.
  const QSignalBlocker block(m_list);
  m_list->clear();
  for (const TModemSettings& modem : ModemList::Read()) m_list->addItem(modem.Name);
  const QList<QListWidgetItem*> found = m_list->findItems(select, Qt::MatchExactly);
  // After a save the saved name is found; after a delete the first entry is taken. With an empty
  // list item(0) is null, and the fields are set up for a new entry.
  QListWidgetItem* item = !found.isEmpty() ? found.first() : m_list->item(0);
  if (!item) {
    btnNewClick();
    return;
  }
  m_list->setCurrentItem(item);
  for (const TModemSettings& modem : ModemList::Read())
    if (modem.Name == item->text()) Show(modem);
}

void TfrmModemSetup::Show(const TModemSettings& modem) {
  m_name->setText(modem.Name);
  m_device->setCurrentText(modem.DevicePath);
  m_baud->setCurrentText(QString::number(modem.BaudRate));
  // Latin-1 maps each byte to one character, so the command bytes come back the same when
  // btnSaveClick converts them again.
  m_init->setText(QString::fromLatin1(modem.InitCommand));
  m_dial->setText(QString::fromLatin1(modem.DialCommand));
}

void TfrmModemSetup::btnNewClick() {
  // This removes the highlight but not the current item, which is why btnDeleteClick also asks
  // isSelected(). Nothing is stored until Save.
  m_list->clearSelection();
  Show(TModemSettings{});
  m_name->setFocus();
}

// Whether the entry is acceptable is left to ModemList::Write. When it refuses, the fields stay as
// typed so that they can be corrected.
bool TfrmModemSetup::btnSaveClick() {
  TModemSettings modem;
  modem.Name = m_name->text();
  modem.DevicePath = m_device->currentText().trimmed();
  modem.BaudRate = m_baud->currentText().toInt();
  modem.InitCommand = m_init->text().trimmed().toLatin1();
  modem.DialCommand = m_dial->text().trimmed().toLatin1();
  try {
    ModemList::Write(modem);
  } catch (const EModemError& e) {
    CurrentMessages().Error(e.Message());
    return false;
  }
  // Passes on the list as read back from the store, not the fields of this dialog.
  SetCommModems(ModemList::Read());
  Reload(modem.Name);
  return true;
}

void TfrmModemSetup::btnDeleteClick() {
  const QListWidgetItem* item = m_list->currentItem();
  // After New the current item is still set but no longer selected; without the second test Delete
  // would offer an entry the fields do not show.
  if (!item || !item->isSelected()) return;
  // Copied because Reload destroys the list items.
  const QString name = item->text();
  if (!CurrentMessages().Confirm(QStringLiteral("Delete the modem %1 from the list?").arg(name))) return;
  ModemList::Remove(name);
  SetCommModems(ModemList::Read());
  Reload(QString());
}
