#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
struct TModemSettings;

// The modem "Properties" of the preferences and of the communications set-up:
// the list of Hayes modems (name, serial device, speed, initialisation string
// and dial prefix) that the device chooser offers beside the serial ports.
// Save adds the entry shown or replaces the one of its name; every change
// reaches the sessions at once.
class TfrmModemSetup : public QDialog {
  Q_OBJECT

public:
  explicit TfrmModemSetup(QWidget* parent = nullptr);

  QListWidget* lbModems() const { return m_list; }
  QLineEdit* edtName() const { return m_name; }
  QComboBox* cbDevice() const { return m_device; }
  QComboBox* cbBaud() const { return m_baud; }
  QLineEdit* edtInit() const { return m_init; }
  QLineEdit* edtDial() const { return m_dial; }
  QPushButton* btnNew() const { return m_new; }
  QPushButton* btnSave() const { return m_save; }
  QPushButton* btnDelete() const { return m_delete; }
  QPushButton* btnClose() const { return m_close; }

  void btnNewClick();
  // False, with the reason shown, when the entry cannot be dialled as it is.
  bool btnSaveClick();
  void btnDeleteClick();

private:
  void Reload(const QString& select);
  void Show(const TModemSettings& modem);

  QListWidget* m_list;
  QLineEdit* m_name;
  QComboBox* m_device;
  QComboBox* m_baud;
  QLineEdit* m_init;
  QLineEdit* m_dial;
  QPushButton* m_new;
  QPushButton* m_save;
  QPushButton* m_delete;
  QPushButton* m_close;
};
