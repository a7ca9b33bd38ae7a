#pragma once

#include <QDialog>
#include <QPointer>

#include "platform/serial/ModemDevice.h"

class QLabel;
class QListWidget;
class QPushButton;

// The call-progress window of a modem ("Call Progress"): it shows itself with
// the first report of a call, lists every report, and hides when the call is
// connected or given up. Its Cancel button ends the call.
class TModemStatusForm : public QDialog {
  Q_OBJECT

public:
  explicit TModemStatusForm(QWidget* parent = nullptr);

  // Follows the modem's calls; nullptr detaches.
  void Attach(TModemDevice* modem);
  TModemDevice* Modem() const { return m_modem; }

  QLabel* DeviceLabel() const { return m_device; }
  QLabel* StatusLabel() const { return m_status; }
  QListWidget* ProgressList() const { return m_progress; }
  QPushButton* CancelButton() const { return m_cancel; }

private:
  void OnStatus(const TModemStatus& status);
  void OnCallOver();
  void OnCancel();

  QPointer<TModemDevice> m_modem;
  QLabel* m_device;
  QLabel* m_status;
  QListWidget* m_progress;
  QPushButton* m_cancel;
};
