/*
 * Keeps modem entries in an ini file, one section for each modem, and holds them to the rules that
 * make them storable and dialable. Read and ReadProblems take the sections through the same
 * ReadEntry and Check, one keeping what passes and the other the reasons for what does not. Write
 * applies the same Check before it touches the file. Nothing is cached: each of these calls opens
 * the file anew.
 */
#include "platform/serial/ModemList.h"

#include <QDir>
#include <QFileInfo>

#include "platform/IniFile.h"
#include "platform/Places.h"
#include "platform/serial/ComPorts.h"

namespace {

// ReadEntry and Write share these keys; renaming one would lose that value in files already
// written.
const QString kDevice = QStringLiteral("Device");
const QString kBaud = QStringLiteral("Baud");
const QString kInit = QStringLiteral("Init");
const QString kDial = QStringLiteral("Dial");

// A control character matters because a CR inside the command would end it early and make the
// modem take the rest as another command. Lower case "at" passes too.
void CheckCommand(const QString& modem, const char* what, const QByteArray& command) {
  if (!command.toUpper().startsWith("AT"))
    throw EModemError(QStringLiteral("The %1 of the modem %2 must be an AT command.").arg(QLatin1StringView(what), modem));
  for (const char c : command)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E)
      throw EModemError(
          QStringLiteral("The %1 of the modem %2 holds a character that is no printable ASCII character.")
              .arg(QLatin1StringView(what), modem));
}

// The defaults of TModemSettings serve as fallbacks, so a section with only a Device is complete.
// Nothing is checked here: a missing Device gives an empty path, which Check refuses.
TModemSettings ReadEntry(const TIniFile& ini, const QString& name) {
  TModemSettings modem;
  modem.Name = name;
  modem.DevicePath = ini.ReadString(name, kDevice, QString()).trimmed();
  modem.BaudRate = ini.ReadInteger(name, kBaud, modem.BaudRate);
  modem.InitCommand = ini.ReadString(name, kInit, QString::fromLatin1(modem.InitCommand)).trimmed().toLatin1();
  modem.DialCommand = ini.ReadString(name, kDial, QString::fromLatin1(modem.DialCommand)).trimmed().toLatin1();
  return modem;
}

}  // namespace

QString ModemList::SettingsFile() {
  // Beside the settings: a missing engine folder is never made here, or
  // the settings would move there behind the user's back.
  const QString engine = Places::EngineFolder();
  // A path that exists but is no folder also falls back to the program folder.
  const QString folder = QFileInfo(engine).isDir() ? engine : Places::ProgramFolder();
  return QDir(folder).filePath(QString::fromLatin1(kFileName));
}

// Raises for the first rule broken, so an entry with several faults shows them one at a time.
void ModemList::Check(const TModemSettings& modem) {
  const QString name = modem.Name.trimmed();
  if (name.isEmpty()) throw EModemError(QStringLiteral("A modem needs a name."));
  if (name != modem.Name) throw EModemError(QStringLiteral("A modem's name may not begin or end with blanks."));
  // 63 characters pass, 64 do not.
  if (name.size() > 63) throw EModemError(QStringLiteral("The modem name %1 is longer than 63 characters.").arg(name));
  // A machine's port is chosen by name, so a modem named like a port could not be told from it.
  if (TComPorts::IsDirectName(name) || name.startsWith(QLatin1StringView("Direct to COM"), Qt::CaseInsensitive))
    throw EModemError(QStringLiteral("The modem name %1 is the name of a serial port.").arg(name));
  // These characters have a meaning of their own in an ini file and would spoil the section
  // heading.
  for (const QChar c : name)
    if (c == u'[' || c == u']' || c == u'=' || c == u';' || c.unicode() < 0x20)
      throw EModemError(QStringLiteral("The modem name %1 may not hold [ ] = ; or control characters.").arg(name));
  if (modem.DevicePath.trimmed().isEmpty())
    throw EModemError(QStringLiteral("The modem %1 needs its serial device.").arg(name));
  if (modem.BaudRate <= 0) throw EModemError(QStringLiteral("The modem %1 needs a speed.").arg(name));
  CheckCommand(name, "initialisation string", modem.InitCommand);
  CheckCommand(name, "dial prefix", modem.DialCommand);
}

QList<TModemSettings> ModemList::Read(const QString& fileName) {
  QList<TModemSettings> modems;
  const TIniFile ini(fileName);
  for (const QString& name : ini.ReadSections()) {
    TModemSettings modem = ReadEntry(ini, name);
    try {
      Check(modem);
    } catch (const EModemError&) {
      // One bad entry must not cost the user the others.
      continue;
    }
    modems << modem;
  }
  return modems;
}

// Gives one message for each refused entry, in the order of the sections.
QStringList ModemList::ReadProblems(const QString& fileName) {
  QStringList problems;
  const TIniFile ini(fileName);
  for (const QString& name : ini.ReadSections()) {
    try {
      Check(ReadEntry(ini, name));
    } catch (const EModemError& e) {
      problems << e.Message();
    }
  }
  return problems;
}

void ModemList::Write(const TModemSettings& modem, const QString& fileName) {
  // Comes first so that a refused entry changes nothing on disk, not even the folder.
  Check(modem);
  QDir().mkpath(QFileInfo(fileName).absolutePath());
  TIniFile ini(fileName);
  ini.WriteString(modem.Name, kDevice, modem.DevicePath.trimmed());
  ini.WriteInteger(modem.Name, kBaud, modem.BaudRate);
  ini.WriteString(modem.Name, kInit, QString::fromLatin1(modem.InitCommand));
  ini.WriteString(modem.Name, kDial, QString::fromLatin1(modem.DialCommand));
}

// The name is not checked, so an entry that Check refuses can be removed too.
void ModemList::Remove(const QString& name, const QString& fileName) {
  if (!QFileInfo::exists(fileName)) return;
  TIniFile ini(fileName);
  ini.EraseSection(name);
}
