#pragma once

#include <QString>
#include <QStringList>
#include <map>
#include <vector>

// The program's COM port table: which COM numbers (1 to 50) exist on this
// machine and the serial device each one stands for.
//
// The devices come from two places:
// - the settings file "serial.ini" in the engine's folder, section
//   "COM Ports", keys "COM1" to "COM50" holding a device path
//   ("COM3=/dev/serial/by-id/usb-FTDI..."; a bare name means one under /dev);
//   these always hold, whether or not the device is plugged in now;
// - the serial devices found on the machine: /dev/ttyS* (those that are real
//   ports), /dev/ttyUSB*, /dev/ttyACM*, then any other the serial library
//   reports, each family in the order of its number. They take the free COM
//   numbers from 1 up in that order; a device a setting already names (also
//   through a link) is not listed twice.
//
// A table is a snapshot; Current() reads the machine and the settings again.
// Serial ports appear to the user as "Direct to COM" and their number.
class TComPorts {
public:
  static constexpr int kFirstComNumber = 1;
  static constexpr int kLastComNumber = 50;
  static constexpr char kDirectPrefix[] = "Direct to COM";
  static constexpr char kSettingsFileName[] = "serial.ini";
  static constexpr char kSettingsSection[] = "COM Ports";

  // The table of this machine now.
  static TComPorts Current();
  // The table of the given devices, in the order given, and the settings
  // file; descriptions (by device path) say what each found device is.
  TComPorts(const QStringList& foundDevices, const QString& settingsFile,
            const std::map<QString, QString>& descriptions = {});

  // A COM number as the user is shown it: its device, whether the settings
  // file keeps it on that device, whether the device is there now, and what
  // it is (the serial library's description and maker).
  struct TEntry {
    int number = 0;
    QString path;
    bool configured = false;
    bool present = false;
    QString description;
  };
  std::vector<TEntry> Entries() const;
  // "/dev/ttyUSB0  FT232R USB UART", with "(not present now)" for a
  // configured device that is not plugged in.
  static QString EntryText(const TEntry& entry);
  // Keeps COM number on its device in the settings file ("COMn=device",
  // that line only, the rest of the file as it was), so that the number
  // stays when devices are added or removed; a device under
  // /dev/serial/by-id names a USB adapter in any socket. Nothing when the
  // number is set there already or the settings' folder does not exist
  // (false). ESafeSaveError when the file cannot be written.
  bool KeepInSettings(int comNumber) const;

  // The device of the COM number; empty when the number does not exist.
  QString DevicePath(int comNumber) const;
  bool Exists(int comNumber) const { return m_paths.count(comNumber) != 0; }
  // The COM numbers that exist, ascending.
  std::vector<int> ComNumbers() const;
  // "Direct to COM" + number for every COM number that exists, ascending.
  QStringList DeviceNames() const;
  // Settings that were ignored, each with why (for the log).
  const QStringList& SettingsProblems() const { return m_problems; }

  // "Direct to COM" followed by the number.
  static QString DeviceName(int comNumber);
  // Whether a device name is a serial port's (otherwise it names a modem device).
  static bool IsDirectName(const QString& deviceName);
  // The number after "Direct to COM"; ESerialError when there is no such
  // prefix or no positive decimal number after it.
  static int ComNumberOf(const QString& deviceName);

  // The serial devices of this machine in the table's order.
  static QStringList FindSerialDevices();
  // Sorts device paths into the table's order and drops repeats.
  static QStringList SortDevices(const QStringList& paths);
  // The settings file in the engine's folder; looking for it creates nothing.
  static QString SettingsFile();
  // The settings file as a start writes it when there is none: the section
  // with a commented line for each device found, under the number it takes
  // now, so the user sees what is there and removes a ";" to keep a number
  // on its device.
  static QByteArray SettingsTemplate(const QStringList& foundDevices);
  // Writes SettingsTemplate() whole (SafeSave) to settingsFile when its
  // folder exists and the file does not; an existing file is never touched.
  // True when it wrote one; ESafeSaveError when it could not.
  static bool WriteSettingsTemplate(const QStringList& foundDevices, const QString& settingsFile);

  // Makes the table the resolver of every serial port that has none of its
  // own; the table is read afresh at each resolution, so a device plugged in
  // or a setting changed is seen at the next opening.
  static void InstallDefaultResolver();

private:
  void ReadSettings(const QString& settingsFile);

  std::map<int, QString> m_paths;
  std::map<int, bool> m_configured;
  std::map<QString, QString> m_descriptions;
  std::vector<QString> m_found;
  QString m_settingsFile;
  QStringList m_problems;
};
