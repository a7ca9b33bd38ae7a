/*
 * Keeps an install's record, its unfinished tasks and its restart entry in the registry and in one
 * desktop file, so that a run that stopped can be picked up again. Find yields the key path of a
 * record, and that string is the handle the caller passes to Remove and to the unfinished-business
 * functions; no state is held here between calls. RegisterRestart and UnregisterRestart form a
 * pair: the first notes in the desktop entry which folders were missing, the second reads that
 * note before it deletes the file and then takes those folders away.
 */
#include "installer/InstallRegistration.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>

#include "installer/Install.h"
#include "installer/RegistryRoutines.h"
#include "installer/ShellLink.h"
#include "platform/Registry.h"
#include "platform/SafeSave.h"

namespace InstallRegistration {

namespace {

// Days since 1899-12-30, as the record keeps its dates.
double RecordDate(const QDateTime& time) {
  // A file that does not exist has no valid time, so Find sees it with date 0 and size 0.
  if (!time.isValid()) return 0;
  static const QDateTime kEpoch(QDate(1899, 12, 30), QTime(0, 0));
  // 86400000 is the number of milliseconds in a day. Noon on 1900-01-01 gives 2.5 where the local
  // offset is the same as at the epoch.
  return static_cast<double>(kEpoch.msecsTo(time.toLocalTime())) / 86400000.0;
}

QString DateText(double days) {
  // Seventeen significant digits bring any double back unchanged. With the default six,
  // 45000.123456 would be stored as 45000.1 and Find would no longer match its own record.
  return QString::number(days, 'g', 17);
}

// The folders an autostart entry of ours made, the deepest first.
QStringList MadeFolders(const QString& entryFile) {
  QFile file(entryFile);
  if (!file.open(QIODevice::ReadOnly)) return {};
  // sizeof counts the closing zero of the literal, hence the - 1. A value of "/a/b/c;/a/b" yields
  // "/a/b/c" and then "/a/b", the order in which UnregisterRestart must remove them.
  for (const QByteArray& line : file.readAll().split('\n'))
    if (line.startsWith("X-Tillsetup-Made-Folders="))
      return QString::fromUtf8(line.mid(qsizetype(sizeof("X-Tillsetup-Made-Folders=")) - 1)).split(u';', Qt::SkipEmptyParts);
  return {};
}

// Find answers an empty key when it has no record to give. Throwing here keeps the callers from
// working on a bare "\Unfinished" that belongs to no record.
void RequireKey(const QString& key) {
  if (key.isEmpty())
    throw IEInstall(QStringLiteral("The TInstall could not either write or read unfinished business from the registry"));
}

}  // namespace

QString Find(const QString& programFile, bool create, const QDateTime& runStart, const QString& selfExtract) {
  const QFileInfo program(programFile);
  const double created = RecordDate(program.lastModified());
  const QString size = QString::number(program.size());
  const QString root = QLatin1StringView(kInstallKey);
  try {
    TRegistry registry(TRegRoot::LocalMachine);
    if (!registry.OpenKey(root, true)) return QString();
    const QStringList names = registry.GetKeyNames();
    for (const QString& name : names) {
      TRegistry record(TRegRoot::LocalMachine);
      // A record that cannot be opened is passed over, and the search goes on with the next.
      if (!record.OpenKey(root + u'\\' + name, false)) continue;
      bool ok = false;
      const double date = record.ReadString(QStringLiteral("CreationDate")).toDouble(&ok);
      // The size is compared as text, the date as a number: 1e-7 days is about 8.6 ms. A record
      // whose date does not parse is never taken.
      if (!ok || record.ReadString(QStringLiteral("Size")) != size || std::fabs(date - created) > 1e-7) continue;
      record.WriteString(QStringLiteral("LastRunDate"), DateText(RecordDate(runStart)));
      // Size and date identify the program, not its path, so an installer that was moved still
      // finds its record and the path is brought up to date here.
      record.WriteString(QStringLiteral("Path"), programFile);
      return root + u'\\' + name;
    }
    if (!create) return QString();
    // The lowest free number is taken, gaps included: beside "Install0" and "install2" the new
    // record is "Install1". Case is ignored because registry key names do not differ by case.
    int n = 0;
    while (names.contains(QStringLiteral("Install%1").arg(n), Qt::CaseInsensitive)) ++n;
    const QString key = root + QStringLiteral("\\Install%1").arg(n);
    TRegistry record(TRegRoot::LocalMachine);
    if (!record.OpenKey(key, true)) return QString();
    record.WriteString(QStringLiteral("Path"), programFile);
    record.WriteString(QStringLiteral("LastRunDate"), DateText(RecordDate(runStart)));
    record.WriteString(QStringLiteral("CreationDate"), DateText(created));
    record.WriteString(QStringLiteral("Size"), size);
    if (!selfExtract.isEmpty()) record.WriteString(QStringLiteral("SelfExtract"), selfExtract);
    return key;
  } catch (const ERegistryException&) {
    // A registry failure looks to the caller just like a missing record. If it goes on to use the
    // empty key, RequireKey throws.
    return QString();
  }
}

void Remove(const QString& key) {
  if (key.isEmpty()) return;
  try {
    TRegistry registry(TRegRoot::LocalMachine);
    if (registry.OpenKeyReadOnly(key)) {
      // The files go before the key tree, since the subkeys that name them are deleted right
      // after. NetArchive::RecordLocalFile writes such "LocalFile" values.
      for (const QString& name : registry.GetKeyNames()) {
        const QString local = ReadRegistryString(rkLocalMachine, key + u'\\' + name, QStringLiteral("LocalFile"), {});
        if (!local.trimmed().isEmpty()) QFile::remove(local);
      }
    }
    DeleteRegistryKeyTree(rkLocalMachine, key);
    // The inner key comes first, because its parent can only become empty once it is gone. A key
    // that still holds another install's record, or any value, stays.
    for (const QString& parent : {QString::fromLatin1(kInstallKey), QStringLiteral("\\SOFTWARE\\Brindle")}) {
      TRegistry above(TRegRoot::LocalMachine);
      if (above.OpenKeyReadOnly(parent) && above.GetKeyNames().isEmpty() && above.GetValueNames().isEmpty()) {
        above.CloseKey();
        above.DeleteKey(parent);
      }
    }
  } catch (const ERegistryException&) {
    // What could not be removed is found again by the next run of the same installer.
  }
}

void ClearUnfinished(const QString& key) {
  RequireKey(key);
  DeleteRegistryKeyTree(rkLocalMachine, key + QStringLiteral("\\Unfinished"));
}

// The task's name is the name of the value, so adding the same name again replaces its action and
// does not make a second line.
void AddUnfinished(const QString& key, const QString& name, int action) {
  RequireKey(key);
  WriteRegistryString(rkLocalMachine, key + QStringLiteral("\\Unfinished"), name, QString::number(action));
}

QStringList ReadUnfinished(const QString& key) {
  RequireKey(key);
  QStringList lines;
  TRegistry registry(TRegRoot::LocalMachine);
  // No "Unfinished" subkey means no unfinished tasks, which is an empty list and not an error.
  if (!registry.OpenKeyReadOnly(key + QStringLiteral("\\Unfinished"))) return lines;
  for (const QString& name : registry.GetValueNames()) lines << name + u';' + registry.ReadString(name);
  return lines;
}

QStringList RestartArguments(const QString& selfExtracting, const QString& sourceFolder, bool cleanUp) {
  // The self-extracting program unpacks the installer anew and hands it "-e", "-s" and "-c" itself.
  if (!selfExtracting.isEmpty()) return {QStringLiteral("-r")};
  // Trailing slashes are cut, but a lone "/" is kept: "/media/cd//" becomes "/media/cd", handed on
  // as the single argument "-s/media/cd".
  QString folder = sourceFolder;
  while (folder.size() > 1 && folder.endsWith(u'/')) folder.chop(1);
  QStringList arguments{QStringLiteral("-r"), QStringLiteral("-s") + folder};
  if (cleanUp) arguments << QStringLiteral("-c");
  return arguments;
}

// For "/tmp/setup" with "-r" and "-s/media/my cd" the result is "/tmp/setup" -r "-s/media/my cd",
// each pair of quotes being part of the command. The quotes keep a path with spaces in one
// argument.
QString RestartCommand(const QString& programFile, const QStringList& arguments) {
  QString command = u'"' + programFile + u'"';
  for (const QString& argument : arguments)
    command += argument == QLatin1StringView("-r") || argument == QLatin1StringView("-c")
                   ? u' ' + argument
                   : QStringLiteral(" \"") + argument + u'"';
  return command;
}

QString AutostartFile(const QString& autostartFolder) {
  return autostartFolder + QStringLiteral("/korvane-systems-unfinished-install.desktop");
}

void RegisterRestart(const QString& programFile, const QStringList& arguments, const QString& autostartFolder) {
  // One entry of ours: a second run of the same install takes its place.
  if (!RegisterRunOnce(QLatin1StringView(kRestartName), RestartCommand(programFile, arguments), false))
    throw IEInstall(QStringLiteral("Cannot register the install to be run on reboot in the RunOnce key in the registry"));
  if (autostartFolder.isEmpty()) return;
  const QString file = AutostartFile(autostartFolder);
  // The folders the entry makes go with it again; a later run finds them named in the entry.
  QStringList made;
  // When the entry is already there, its folders exist too and a walk would find none missing. The
  // list in the old entry is therefore carried over into the new one.
  if (QFileInfo::exists(file)) {
    made = MadeFolders(file);
  } else {
    // Climbs from the autostart folder to the first folder that exists, before the save, while the
    // missing ones can still be told apart. If only "/home/u" exists, "/home/u/.config/autostart"
    // gives that folder and then "/home/u/.config". The second condition ends the climb at the
    // root, "/" or a drive such as "C:/".
    for (QString folder = QDir::cleanPath(autostartFolder); !QFileInfo::exists(folder) && folder != QDir(folder).absolutePath().section(u'/', 0, 0) + u'/';
         folder = QFileInfo(folder).absolutePath())
      made << folder;
  }
  TDesktopEntry entry;
  entry.Name = QStringLiteral("Finish the Q Seven install");
  entry.Program = programFile;
  entry.Arguments = arguments;
  entry.WorkingDirectory = QFileInfo(programFile).absolutePath();
  QByteArray text = entry.Text();
  // The desktop entry format leaves keys that begin with "X-" to private extensions. The line is
  // written only when there are folders to name.
  if (!made.isEmpty()) text += QByteArrayLiteral("X-Tillsetup-Made-Folders=") + made.join(u';').toUtf8() + '\n';
  SafeSave(file, text);
}

QStringList UnregisterRestart(const QString& autostartFolder) {
  try {
    TRegistry registry(TRegRoot::LocalMachine);
    // A registry failure is swallowed below, so the desktop entry is still removed when the
    // RunOnce value could not be.
    if (registry.OpenKey(QString::fromLatin1(kRunOnceKey), false)) registry.DeleteValue(QLatin1StringView(kRestartName));
  } catch (const ERegistryException&) {
  }
  if (autostartFolder.isEmpty()) return {};
  const QString file = AutostartFile(autostartFolder);
  // The list must be read before the file is removed, as it is kept nowhere else.
  const QStringList made = MadeFolders(file);
  QFile::remove(file);
  QStringList left;
  // Deepest first, a parent can be empty by the time its turn comes. A folder that is already gone
  // fails rmdir too, but isDir keeps it out of the answer.
  for (const QString& folder : made)
    if (!QDir().rmdir(folder) && QFileInfo(folder).isDir()) left << folder;  // only when empty
  return left;
}

}  // namespace InstallRegistration
