// The modem list's "Properties" offscreen: an entry saved is in the file,
// offered by the device chooser beside the serial ports, and a bad one is
// refused with its reason.
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "ShellTestSupport.h"
#include "framework/forms/GetCommPortU.h"
#include "platform/serial/ComPorts.h"
#include "platform/serial/ModemList.h"
#include "shell/forms/ModemSetupFm.h"
#include "support/ModalDriver.h"

namespace {

using ModemSetupTest = ShellTest;

TEST_F(ModemSetupTest, ASavedModemIsOfferedBesideTheSerialPortsAndABadOneIsRefused) {
  TfrmModemSetup form;
  EXPECT_EQ(form.lbModems()->count(), 0);
  form.edtName()->setText("Shop Modem");
  form.cbDevice()->setCurrentText("/dev/ttyUSB3");
  form.cbBaud()->setCurrentText("19200");
  form.edtInit()->setText("ATZ");
  form.edtDial()->setText("ATDP");
  EXPECT_TRUE(form.btnSaveClick());
  ASSERT_EQ(form.lbModems()->count(), 1);
  const QList<TModemSettings> stored = ModemList::Read();
  ASSERT_EQ(stored.size(), 1);
  EXPECT_EQ(stored[0].DevicePath, "/dev/ttyUSB3");
  EXPECT_EQ(stored[0].BaudRate, 19200);
  EXPECT_EQ(stored[0].DialCommand, "ATDP");

  form.btnNewClick();
  form.edtName()->setText("Direct to COM4");
  form.cbDevice()->setCurrentText("/dev/ttyUSB4");
  EXPECT_FALSE(form.btnSaveClick());
  EXPECT_TRUE(messages.Texts().last().contains("name of a serial port")) << messages.Texts().join('|').toStdString();
  EXPECT_EQ(ModemList::Read().size(), 1);

  // The machine editor's chooser offers it, and choosing it gives its name.
  const auto oldPorts = TfmGetCommPort::SetComPortsSource([] { return TComPorts({"/dev/ttyS0"}, QString()); });
  QStringList offered;
  WhenModal([&offered](QWidget* modal) {
    auto* dialog = static_cast<TfrmDeviceSelect*>(modal);
    for (int i = 0; i < dialog->lbDevices()->count(); ++i) offered << dialog->lbDevices()->item(i)->text();
    dialog->SelectDevice("Shop Modem");
    dialog->btnOk()->click();
  });
  TfmGetCommPort chooser;
  QString device = "Direct to COM1";
  EXPECT_TRUE(chooser.PickDevice(device));
  TfmGetCommPort::SetComPortsSource(oldPorts);
  EXPECT_EQ(offered, (QStringList{"Shop Modem", "Direct to COM1   /dev/ttyS0"}));
  EXPECT_EQ(device, "Shop Modem");
  EXPECT_TRUE(chooser.TapiMode());

  // Deleted after the question.
  messages.QueueAnswer(TMsgButton::Yes);
  form.lbModems()->setCurrentRow(0);
  form.btnDelete()->click();
  EXPECT_TRUE(ModemList::Read().isEmpty());
}

}  // namespace
