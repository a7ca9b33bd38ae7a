/*
 * Checks how TComPorts joins the settings file and the serial devices found into one table of COM
 * numbers, and how names such as "Direct to COM3" map to numbers and back. Settings take their
 * numbers first, then the found devices fill the free ones from 1 up to 50. The fixture puts the
 * settings file under a temporary root, so a test sees just what it wrote. The last test follows a
 * number through the default resolver to an open port, and TearDown removes that resolver because
 * TComPort holds it for the whole class.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "SerialTestSupport.h"
#include "platform/Places.h"
#include "platform/serial/ComPort.h"
#include "platform/serial/ComPorts.h"
#include "support/RootVariable.h"
#include "support/TempDir.h"

namespace {

// The suite's root in a fresh folder, so the settings file is the test's own.
class ComPortsTest : public ::testing::Test {
protected:
  void TearDown() override { TComPort::SetDefaultComResolver(nullptr); }

  // Replaces the whole file at each call. The folder is made first because opening a file does not
  // create it, and the QFile closes on return, so a table built afterwards reads the complete
  // text.
  void WriteSettings(const QByteArray& lines) {
    Places::MakeEngineFolder();
    QFile file(TComPorts::SettingsFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[COM Ports]\r\n" + lines);
  }

  TestTempDir root;

private:
  // Declared after root because it needs root's path when it is built; it is also destroyed first,
  // while the folder object still exists.
  TRootVariable m_rootVariable{root.path()};
};

TEST_F(ComPortsTest, TheSettingsFileIsInTheEngineFolder) {
  EXPECT_EQ(TComPorts::SettingsFile(), QDir(Places::EngineFolder()).filePath("serial.ini"));
  EXPECT_TRUE(TComPorts::SettingsFile().startsWith(root.path()));
}

TEST_F(ComPortsTest, AStartWritesTheDevicesFoundAsCommentsAndLeavesAnExistingFileAlone) {
  const QString file = TComPorts::SettingsFile();
  const QStringList found = {"/dev/ttyS0", "/dev/ttyUSB0"};
  // No engine's folder (the settings lie beside the program): nothing is made.
  EXPECT_FALSE(TComPorts::WriteSettingsTemplate(found, file));
  EXPECT_FALSE(QFileInfo::exists(Places::EngineFolder()));

  Places::MakeEngineFolder();
  ASSERT_TRUE(TComPorts::WriteSettingsTemplate(found, file));
  QFile written(file);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  const QStringList lines = QString::fromLocal8Bit(written.readAll()).split("\r\n");
  written.close();
  EXPECT_TRUE(lines.contains("[COM Ports]"));
  EXPECT_TRUE(lines.contains(";COM1=/dev/ttyS0"));
  EXPECT_TRUE(lines.contains(";COM2=/dev/ttyUSB0"));
  // Each line must be blank, a comment or the section heading, so the template holds no setting
  // that is in force.
  for (const QString& line : lines)
    EXPECT_TRUE(line.isEmpty() || line.startsWith(';') || line == "[COM Ports]") << line.toStdString();
  // As written it fixes nothing: the devices keep the numbers they are found under.
  const TComPorts table({"/dev/ttyUSB0"}, file);
  // The template lists this device as COM2 in a comment. Found alone it becomes COM1, so the
  // comment has no effect.
  EXPECT_EQ(table.DevicePath(1), "/dev/ttyUSB0");
  EXPECT_TRUE(table.SettingsProblems().isEmpty());

  // The user's own file stays as it is, at every later start.
  WriteSettings("COM3=/dev/ttyUSB0\r\n");
  QFile own(file);
  ASSERT_TRUE(own.open(QIODevice::ReadOnly));
  const QByteArray before = own.readAll();
  own.close();
  // A different device is passed in, so a file written anew would not match the bytes kept in
  // before.
  EXPECT_FALSE(TComPorts::WriteSettingsTemplate({"/dev/ttyACM0"}, file));
  ASSERT_TRUE(own.open(QIODevice::ReadOnly));
  EXPECT_EQ(own.readAll(), before);
}

TEST_F(ComPortsTest, WithNoDeviceFoundTheFileSaysSoAndGivesAnExample) {
  Places::MakeEngineFolder();
  ASSERT_TRUE(TComPorts::WriteSettingsTemplate({}, TComPorts::SettingsFile()));
  QFile written(TComPorts::SettingsFile());
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  const QString text = QString::fromLocal8Bit(written.readAll());
  EXPECT_TRUE(text.contains("; No serial device was found when this file was written."));
  // The line breaks on both sides make sure that the example is a whole line beginning with a
  // semicolon.
  EXPECT_TRUE(text.contains("\r\n;COM1=/dev/ttyUSB0\r\n"));
  // The example is a comment, so with no device found the table stays empty.
  EXPECT_TRUE(TComPorts({}, TComPorts::SettingsFile()).ComNumbers().empty());
}

TEST_F(ComPortsTest, DevicesSortByFamilyThenNumber) {
  const QStringList given = {"/dev/ttyACM0", "/dev/ttyUSB10", "/dev/ttyS1",   "/dev/rfcomm0", "/dev/ttyUSB2",
                             "/dev/ttyS0",   "/dev/ttyUSB2",  "/dev/ttyAMA0", "/dev/ttyS10"};
  // Numbers compare by value, so ttyUSB2 comes before ttyUSB10, and ttyUSB2, given twice, is
  // listed once: nine paths go in and eight come out.
  const QStringList sorted = {"/dev/ttyS0",    "/dev/ttyS1",   "/dev/ttyS10",  "/dev/ttyUSB2",
                              "/dev/ttyUSB10", "/dev/ttyACM0", "/dev/rfcomm0", "/dev/ttyAMA0"};
  EXPECT_EQ(TComPorts::SortDevices(given), sorted);
}

TEST_F(ComPortsTest, FoundDevicesTakeTheNumbersFromOneInOrder) {
  const TComPorts table({"/dev/ttyS0", "/dev/ttyUSB0", "/dev/ttyACM0"}, TComPorts::SettingsFile());
  EXPECT_EQ(table.ComNumbers(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(table.DevicePath(1), "/dev/ttyS0");
  EXPECT_EQ(table.DevicePath(2), "/dev/ttyUSB0");
  EXPECT_EQ(table.DevicePath(3), "/dev/ttyACM0");
  // These lie below the first number, just past the third device, and on both sides of the limit
  // of 50. A missing number gives an empty path, not an exception.
  for (int missing : {0, 4, 50, 51, -1}) {
    EXPECT_FALSE(table.Exists(missing)) << missing;
    EXPECT_EQ(table.DevicePath(missing), "") << missing;
  }
  EXPECT_EQ(table.DeviceNames(), (QStringList{"Direct to COM1", "Direct to COM2", "Direct to COM3"}));
}

TEST_F(ComPortsTest, SettingsWinAndTheFoundDevicesFillTheFreeNumbers) {
  WriteSettings(
      "COM2=/dev/ttyUSB5\r\n"
      "com7 = ttyACM9\r\n"  // a bare name is a device under /dev; any case of the key
      "COM51=/dev/ttyS9\r\n"
      "COM0=/dev/ttyS8\r\n"
      "COMx=/dev/ttyS7\r\n"
      "COM4=\r\n"
      "; COM5=/dev/ttyS6\r\n");
  // The settings hold 2 and 7. Of the found devices ttyS0 takes 1, ttyUSB0 takes 3 because 2 is in
  // use, ttyUSB5 is left out as COM2 has it, and ttyUSB6 takes 4.
  const TComPorts table({"/dev/ttyS0", "/dev/ttyUSB0", "/dev/ttyUSB5", "/dev/ttyUSB6"}, TComPorts::SettingsFile());
  EXPECT_EQ(table.ComNumbers(), (std::vector<int>{1, 2, 3, 4, 7}));
  EXPECT_EQ(table.DevicePath(1), "/dev/ttyS0");
  EXPECT_EQ(table.DevicePath(2), "/dev/ttyUSB5");
  EXPECT_EQ(table.DevicePath(3), "/dev/ttyUSB0") << "the set device is not listed twice";
  EXPECT_EQ(table.DevicePath(4), "/dev/ttyUSB6") << "a key without a device sets nothing";
  EXPECT_EQ(table.DevicePath(7), "/dev/ttyACM9") << "a setting holds whether or not the device is there";
  // The four are COM51, COM0, COMx and the empty COM4; the line with COM5 is a comment and does
  // not count.
  EXPECT_EQ(table.SettingsProblems().size(), 4) << table.SettingsProblems().join('\n').toStdString();
}

TEST_F(ComPortsTest, ADeviceSetThroughALinkIsNotListedAgain) {
  const QString device = root.file("ttyUSB0");
  const QString link = root.file("usb-FTDI-link");
  // The temporary QFile creates an empty file and closes it at once, which gives the link a target
  // that exists.
  QFile(device).open(QIODevice::WriteOnly);
  ASSERT_TRUE(QFile::link(device, link));
  WriteSettings("COM3=" + link.toUtf8() + "\r\n");
  const TComPorts table({device, "/dev/ttyS0"}, TComPorts::SettingsFile());
  // The link leads to the first found device, so that one gets no second number and ttyS0 moves up
  // to 1. The table keeps the link as the path, just as it was set.
  EXPECT_EQ(table.ComNumbers(), (std::vector<int>{1, 3}));
  EXPECT_EQ(table.DevicePath(1), "/dev/ttyS0");
  EXPECT_EQ(table.DevicePath(3), link);
}

TEST_F(ComPortsTest, NoMoreThanFiftyNumbers) {
  QStringList many;
  for (int i = 0; i < 60; ++i) many << QStringLiteral("/dev/ttyUSB%1").arg(i);
  WriteSettings("COM50=/dev/ttyACM0\r\n");
  const TComPorts table(many, TComPorts::SettingsFile());
  EXPECT_EQ(table.ComNumbers().size(), 50u);
  // COM50 is set, so 49 numbers are free: ttyUSB0 to ttyUSB48 take them in order and the other 11
  // devices get none.
  EXPECT_EQ(table.DevicePath(49), "/dev/ttyUSB48");
  EXPECT_EQ(table.DevicePath(50), "/dev/ttyACM0");
}

struct NameCase {
  const char* name;
  int number;  // 0: not a serial port name
};
const NameCase kNames[] = {
    {"Direct to COM1", 1},   {"Direct to COM2", 2}, {"Direct to COM12", 12},
    {"Direct to COM50", 50}, {"Direct to COM", 0},  {"Direct to COMx", 0},
    {"Direct to COM-1", 0},  {"Direct to COM0", 0}, {"USRobotics Sportster Modem", 0},
};

TEST_F(ComPortsTest, SerialPortsAreNamedDirectToComAndTheirNumber) {
  for (int n : {1, 12, 50}) EXPECT_EQ(TComPorts::ComNumberOf(TComPorts::DeviceName(n)), n);
  EXPECT_EQ(TComPorts::DeviceName(3), "Direct to COM3");
  for (const auto& c : kNames) {
    if (c.number) {
      EXPECT_TRUE(TComPorts::IsDirectName(c.name)) << c.name;
      EXPECT_EQ(TComPorts::ComNumberOf(c.name), c.number) << c.name;
    } else {
      // A name without a valid number raises; the 0 in the table marks such a case and is not a
      // value that is returned.
      EXPECT_THROW(TComPorts::ComNumberOf(c.name), ESerialError) << c.name;
    }
  }
  EXPECT_FALSE(TComPorts::IsDirectName("USRobotics Sportster Modem"));
}

TEST_F(ComPortsTest, TheMachinesDevicesAreSortedSerialNodes) {
  const QStringList found = TComPorts::FindSerialDevices();
  // Sorting the list again must change nothing. The devices depend on the machine, so no
  // particular path is expected.
  EXPECT_EQ(TComPorts::SortDevices(found), found);
  for (const QString& path : found) EXPECT_TRUE(path.startsWith("/dev/")) << path.toStdString();
}

TEST_F(ComPortsTest, TheDefaultResolverOpensTheDeviceOfASetting) {
  TPtyPeer peer;
  WriteSettings("COM12=" + peer.SlavePath().toUtf8() + "\r\n");
  // The resolver is installed once, yet the path written further down must show up without a
  // second call, so the settings have to be read again after this point.
  TComPorts::InstallDefaultResolver();
  TComPort port;
  port.SetComNumber(12);
  EXPECT_EQ(port.ResolvedDevicePath(), peer.SlavePath());
  port.Open();
  EXPECT_EQ(port.OpenDevice(), peer.SlavePath());
  port.Write("ping");
  EXPECT_TRUE(peer.WaitForReceived("ping"));
  port.Close();

  // A change of the settings is seen at the next opening.
  WriteSettings("COM12=/dev/tillward-no-such-tty\r\n");
  port.SetComNumber(TComPorts::ComNumberOf("Direct to COM12"));
  EXPECT_EQ(port.ResolvedDevicePath(), "/dev/tillward-no-such-tty");
  EXPECT_THROW(port.Open(), ESerialError);
}

}  // namespace
