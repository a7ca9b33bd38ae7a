#pragma once

#include <QDialog>
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>

class QListWidget;
class QPushButton;
class TComPort;
class TComPorts;
class TModemDevice;

// The device selection dialog: the telephony (modem) devices and the serial
// ports that exist, the latter as "Direct to COM" and their number with the
// device behind it. OK, Enter on the highlighted entry and a double click
// choose.
class TfrmDeviceSelect : public QDialog {
  Q_OBJECT

public:
  // A device offered: its name, and what the user is shown beside it.
  struct TDevice {
    QString name;
    QString detail;
  };
  explicit TfrmDeviceSelect(const QStringList& devices, QWidget* parent = nullptr);
  explicit TfrmDeviceSelect(const QList<TDevice>& devices, QWidget* parent = nullptr);

  // Selects the entry of that name; false when there is none.
  bool SelectDevice(const QString& name);
  // The name of the entry selected; empty when none is.
  QString DeviceName() const;

  QListWidget* lbDevices() const { return m_list; }
  QPushButton* btnOk() const { return m_ok; }
  QPushButton* btnCancel() const { return m_cancel; }

private:
  QListWidget* m_list;
  QPushButton* m_ok;
  QPushButton* m_cancel;
};

// TfmGetCommPort: the communication device chooser of the machine editor,
// never shown itself. It keeps a serial port (COM 3, not opened, telephony
// mode off) and a modem device on it, and offers what they can reach.
class TfmGetCommPort : public QObject {
  Q_OBJECT

public:
  static constexpr int kStartComNumber = 3;

  explicit TfmGetCommPort(QObject* parent = nullptr);
  ~TfmGetCommPort() override;

  // The device dialog, starting on Device (the machine's own) when it is
  // offered; on OK the choice goes back into the components and into
  // Device, and the answer is true. A serial port whose number the settings
  // do not keep yet is kept there on its device, so the machine stays on it.
  // On Cancel Device is left alone.
  bool PickDevice(QString& device);

  TComPort& ApdComPort() const { return *m_port; }
  TModemDevice& ApdTapiDevice() const { return *m_tapi; }
  bool TapiMode() const { return m_tapiMode; }

  // Where the COM port table comes from (TComPorts::Current when unset);
  // returns the source it replaces. Tests give a fixed table.
  using TComPortsSource = std::function<TComPorts()>;
  static TComPortsSource SetComPortsSource(TComPortsSource source);

private:
  std::unique_ptr<TComPort> m_port;
  std::unique_ptr<TModemDevice> m_tapi;
  bool m_tapiMode = false;
};
