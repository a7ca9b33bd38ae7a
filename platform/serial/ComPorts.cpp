/*
 * Builds a numbered table of serial devices from two inputs, the lines of a settings file and the
 * device nodes present on the machine. Settings are read first and fix their numbers; the found
 * devices then fill the gaps in ascending order. Devices are compared by their resolved path, so a
 * link and its target count as one, while the table keeps the path as it was written or found.
 * Current() gathers the inputs and hands them to the constructor, which does the numbering, and
 * the resolver installed at the end builds a fresh table for each lookup.
 */
#include "platform/serial/ComPorts.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSerialPortInfo>
#include <algorithm>
#include <set>

#include "platform/IniFile.h"
#include "platform/Places.h"
#include "platform/SafeSave.h"
#include "platform/serial/ComPort.h"

namespace {

// Group 1 is the family and group 2 the number. The anchors keep out longer paths, such as links
// under /dev/serial/by-id.
const QRegularExpression& FamilyPattern() {
  static const QRegularExpression pattern(QStringLiteral("^/dev/(ttyS|ttyUSB|ttyACM)([0-9]+)$"));
  return pattern;
}

// Orders by family, then by number as a value, then by path. Comparing numbers rather than text
// puts ttyS2 before ttyS10.
struct TSortKey {
  int family;  // 0 ttyS, 1 ttyUSB, 2 ttyACM, 3 any other
  qlonglong number;
  QString path;
  bool operator<(const TSortKey& o) const {
    if (family != o.family) return family < o.family;
    if (number != o.number) return number < o.number;
    return path < o.path;
  }
};

// "/dev/ttyUSB3" gives {1, 3, path}. A path outside the three families gets {3, 0, path}, so such
// paths come last and sort among themselves by text alone.
TSortKey SortKeyOf(const QString& path) {
  const auto m = FamilyPattern().match(path);
  if (!m.hasMatch()) return {3, 0, path};
  const QString family = m.captured(1);
  const int rank = family == u"ttyS" ? 0 : family == u"ttyUSB" ? 1 : 2;
  return {rank, m.captured(2).toLongLong(), path};
}

// Every ttyS node exists whether or not a port is behind it; the kernel tells
// a real one by a UART type other than 0 ("unknown").
bool IsRealUart(const QString& name) {
  QFile type(QStringLiteral("/sys/class/tty/%1/type").arg(name));
  // A node whose type cannot be read counts as no port, the same as type 0.
  if (!type.open(QIODevice::ReadOnly)) return false;
  bool ok = false;
  const int value = QString::fromLatin1(type.readAll()).trimmed().toInt(&ok);
  return ok && value != 0;
}

// The same device under two names (a link in /dev/serial/by-id and its
// target) counts once.
QString SameDeviceKey(const QString& path) {
  // canonicalFilePath() is empty for a path that does not exist. The path itself then serves as
  // the key, so a configured device that is unplugged still has one.
  const QString canonical = QFileInfo(path).canonicalFilePath();
  return canonical.isEmpty() ? path : canonical;
}

}  // namespace

TComPorts TComPorts::Current() {
  std::map<QString, QString> descriptions;
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
    QStringList what;
    if (!info.description().isEmpty()) what << info.description();
    // The maker is added only when the description does not already contain it, which keeps the
    // name from showing twice.
    if (!info.manufacturer().isEmpty() && !info.description().contains(info.manufacturer()))
      what << info.manufacturer();
    if (!what.isEmpty()) descriptions[SameDeviceKey(info.systemLocation())] = what.join(QStringLiteral(", "));
  }
  return TComPorts(FindSerialDevices(), SettingsFile(), descriptions);
}

// Numbers the devices, settings before found ones. With COM2=/dev/ttyUSB0 in the settings and
// ttyS0, ttyUSB0 and ttyUSB1 found, ttyS0 becomes COM1, ttyUSB0 is skipped as already named, and
// ttyUSB1 passes over 1 and 2 to become COM3.
TComPorts::TComPorts(const QStringList& foundDevices, const QString& settingsFile,
                     const std::map<QString, QString>& descriptions)
    : m_settingsFile(settingsFile) {
  for (const auto& [path, what] : descriptions) m_descriptions[SameDeviceKey(path)] = what;
  // m_found and the keys of m_descriptions hold resolved keys, not the paths given; look them up
  // through SameDeviceKey().
  for (const QString& device : foundDevices) m_found.push_back(SameDeviceKey(device));
  ReadSettings(settingsFile);
  // Must run before found devices join m_paths: at this point the map holds settings only, and
  // that is what marks a number as configured.
  for (const auto& [number, path] : m_paths) m_configured[number] = true;
  std::set<QString> taken;
  for (const auto& [number, path] : m_paths) taken.insert(SameDeviceKey(path));
  int next = kFirstComNumber;
  for (const QString& device : foundDevices) {
    // The insert fails for a device that a setting names and for one repeated in the list; neither
    // uses up a number.
    if (!taken.insert(SameDeviceKey(device)).second) continue;
    while (next <= kLastComNumber && m_paths.count(next)) ++next;
    // Once the numbers run out, the remaining devices are left out of the table.
    if (next > kLastComNumber) break;
    m_paths[next] = device;
  }
}

// Fills m_paths from the settings section. A faulty line is noted in m_problems and skipped, so it
// does not stop the lines after it. An empty file name means a table without settings.
void TComPorts::ReadSettings(const QString& settingsFile) {
  if (settingsFile.isEmpty()) return;
  static const QRegularExpression kKey(QStringLiteral("^COM([0-9]+)$"), QRegularExpression::CaseInsensitiveOption);
  const TIniFile ini(settingsFile);
  const QString section = QString::fromLatin1(kSettingsSection);
  for (const QString& key : ini.ReadSection(section)) {
    const auto m = kKey.match(key);
    // A key of another form gives 0, and so does a number too large for int, so the range check
    // below rejects both along with COM0 and COM51.
    const int number = m.hasMatch() ? m.captured(1).toInt() : 0;
    if (number < kFirstComNumber || number > kLastComNumber) {
      m_problems << QStringLiteral("%1: \"%2\" names no COM port from %3 to %4")
                        .arg(settingsFile, key)
                        .arg(kFirstComNumber)
                        .arg(kLastComNumber);
      continue;
    }
    const QString value = ini.ReadString(section, key, QString());
    if (value.isEmpty()) {
      m_problems << QStringLiteral("%1: \"%2\" has no device").arg(settingsFile, key);
      continue;
    }
    // A key repeated in the file: its first line holds, as every read of the file has it.
    if (m_paths.count(number)) continue;
    // "ttyUSB0" becomes "/dev/ttyUSB0"; an absolute path is kept as written.
    m_paths[number] = value.startsWith(u'/') ? value : QStringLiteral("/dev/") + value;
  }
}

QString TComPorts::DevicePath(int comNumber) const {
  const auto it = m_paths.find(comNumber);
  return it == m_paths.end() ? QString() : it->second;
}

std::vector<int> TComPorts::ComNumbers() const {
  std::vector<int> numbers;
  for (const auto& [number, path] : m_paths) numbers.push_back(number);
  return numbers;
}

// Presence and description are looked up by resolved key, so a number configured through a by-id
// link shows as present when its target is among the found devices.
std::vector<TComPorts::TEntry> TComPorts::Entries() const {
  std::vector<TEntry> entries;
  for (const auto& [number, path] : m_paths) {
    TEntry entry;
    entry.number = number;
    entry.path = path;
    entry.configured = m_configured.count(number) != 0;
    const QString key = SameDeviceKey(path);
    entry.present = std::find(m_found.begin(), m_found.end(), key) != m_found.end();
    if (const auto it = m_descriptions.find(key); it != m_descriptions.end()) entry.description = it->second;
    entries.push_back(entry);
  }
  return entries;
}

QString TComPorts::EntryText(const TEntry& entry) {
  QString text = entry.path;
  if (!entry.description.isEmpty()) text += QStringLiteral("  ") + entry.description;
  if (!entry.present) text += QStringLiteral("  (not present now)");
  return text;
}

// Writes to the file only. This table stays the snapshot it was, and a table read afterwards shows
// the number as configured.
bool TComPorts::KeepInSettings(int comNumber) const {
  const auto it = m_paths.find(comNumber);
  if (it == m_paths.end() || m_configured.count(comNumber) || m_settingsFile.isEmpty()) return false;
  if (!QFileInfo(m_settingsFile).dir().exists()) return false;
  // A name under /dev/serial/by-id follows a USB adapter from socket to
  // socket; the kernel's own name does not.
  QString device = it->second;
  const QDir byId(QStringLiteral("/dev/serial/by-id"));
  const QString target = SameDeviceKey(device);
  // The links lead to device nodes, which QDir lists only with the System flag. The first link
  // that resolves to the same device is used; without one, the path from the table is written.
  for (const QFileInfo& link : byId.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot))
    if (SameDeviceKey(link.filePath()) == target) {
      device = link.filePath();
      break;
    }
  TIniFile(m_settingsFile).WriteString(QString::fromLatin1(kSettingsSection), QStringLiteral("COM%1").arg(comNumber),
                                       device);
  return true;
}

QStringList TComPorts::DeviceNames() const {
  QStringList names;
  for (const auto& [number, path] : m_paths) names << DeviceName(number);
  return names;
}

QString TComPorts::DeviceName(int comNumber) {
  return QString::fromLatin1(kDirectPrefix) + QString::number(comNumber);
}

// The prefix may stand anywhere in the name, and ComNumberOf() searches for it in the same way.
bool TComPorts::IsDirectName(const QString& deviceName) {
  return deviceName.contains(QLatin1String(kDirectPrefix));
}

// "Direct to COM 12" gives 12, since blanks around the digits are trimmed. There is no upper limit
// but that of int, so a number returned here need not be in a table.
int TComPorts::ComNumberOf(const QString& deviceName) {
  const QLatin1String prefix(kDirectPrefix);
  const qsizetype at = deviceName.indexOf(prefix);
  if (at < 0) throw ESerialError(QStringLiteral("\"%1\" is not a serial port").arg(deviceName));
  bool ok = false;
  const QString digits = deviceName.mid(at + prefix.size()).trimmed();
  // toInt() alone would also accept a sign, as in "+3"; the pattern admits digits only.
  static const QRegularExpression kDigits(QStringLiteral("^[0-9]+$"));
  const int number = kDigits.match(digits).hasMatch() ? digits.toInt(&ok) : 0;
  if (!ok || number <= 0) throw ESerialError(QStringLiteral("\"%1\" does not name a COM port number").arg(deviceName));
  return number;
}

// Joins what the serial library reports with a direct look into /dev. The two overlap, and
// SortDevices() drops the repeats.
QStringList TComPorts::FindSerialDevices() {
  QStringList found;
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) found << info.systemLocation();
  const QDir dev(QStringLiteral("/dev"));
  // Serial ports are character devices, which QDir leaves out unless System is given.
  const auto nodes = QDir::System | QDir::Files | QDir::NoDotAndDotDot;
  for (const QString& name : dev.entryList({QStringLiteral("ttyUSB*"), QStringLiteral("ttyACM*")}, nodes))
    found << dev.filePath(name);
  for (const QString& name : dev.entryList({QStringLiteral("ttyS*")}, nodes))
    if (IsRealUart(name)) found << dev.filePath(name);
  return SortDevices(found);
}

// Repeats are dropped by path text, not by resolved device, so a link and its target both stay
// here; the constructor folds them together.
QStringList TComPorts::SortDevices(const QStringList& paths) {
  std::vector<TSortKey> keys;
  std::set<QString> seen;
  for (const QString& path : paths)
    if (seen.insert(path).second) keys.push_back(SortKeyOf(path));
  std::sort(keys.begin(), keys.end());
  QStringList sorted;
  for (const auto& key : keys) sorted << key.path;
  return sorted;
}

QString TComPorts::SettingsFile() {
  return QDir(Places::EngineFolder()).filePath(QString::fromLatin1(kSettingsFileName));
}

QByteArray TComPorts::SettingsTemplate(const QStringList& foundDevices) {
  QStringList lines = {
      QStringLiteral("; The serial ports of Tillward. Without a line below, the serial devices found on"),
      QStringLiteral("; this machine take COM1, COM2 and so on (ttyS, then ttyUSB, then ttyACM), and the"),
      QStringLiteral("; numbers move when a device is added or removed. A line \"COMn=device\" keeps COMn"),
      QStringLiteral("; on that device, whether or not it is plugged in; a name under /dev/serial/by-id"),
      QStringLiteral("; keeps a USB adapter on its number whichever socket it is in."),
      QStringLiteral("; Remove the \";\" before a line to keep it. Choosing a serial port for a machine adds"),
      QStringLiteral("; the line of its number; Tillward changes nothing else in this file."),
      QStringLiteral("[%1]").arg(QLatin1StringView(kSettingsSection)),
  };
  // Without a settings file the table holds just the numbers the devices take by order, which are
  // the ones the commented lines should show.
  const TComPorts found(foundDevices, QString());
  if (found.m_paths.empty()) {
    lines << QStringLiteral("; No serial device was found when this file was written. For example:")
          << QStringLiteral(";COM1=/dev/ttyUSB0");
  } else {
    lines << QStringLiteral("; The devices found when this file was written:");
    for (const auto& [number, path] : found.m_paths) lines << QStringLiteral(";COM%1=%2").arg(number).arg(path);
  }
  return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLocal8Bit();
}

bool TComPorts::WriteSettingsTemplate(const QStringList& foundDevices, const QString& settingsFile) {
  const QFileInfo info(settingsFile);
  if (info.exists() || !info.dir().exists()) return false;
  SafeSave(settingsFile, SettingsTemplate(foundDevices));
  return true;
}

// Each lookup also writes the ignored settings to the warning output. A number that is not in the
// table resolves to an empty path.
void TComPorts::InstallDefaultResolver() {
  TComPort::SetDefaultComResolver([](int comNumber) {
    const TComPorts table = Current();
    for (const QString& problem : table.SettingsProblems()) qWarning().noquote() << problem;
    return table.DevicePath(comNumber);
  });
}
