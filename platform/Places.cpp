/*
 * Works out where the suite's folders and files live and translates Windows paths into that
 * layout. Nothing is cached: the root is derived afresh on each call and the other folders are
 * built on it. The internal functions ending in Path only compute, while public getters that must
 * create a folder pass the result through Made. LocalPath cuts a Windows path into steps, looks
 * for a known place at its start, and lets Resolve match the remaining steps to the spelling on
 * disk.
 */
#include "platform/Places.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <array>

namespace Places {
namespace {

QString RootPath() {
  const QString configured = qEnvironmentVariable(kRootVariable);
  // A relative setting is taken from the current folder, and an empty one counts as unset.
  if (!configured.isEmpty()) return QDir::cleanPath(QDir(configured).absolutePath());
  QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  if (data.isEmpty()) data = QDir::homePath() + QStringLiteral("/.local/share");
  return QDir::cleanPath(data + QStringLiteral("/Tillward"));
}

QString ProgramFolderPath() {
  return RootPath() + QStringLiteral("/Program");
}
QString EngineFolderPath() {
  return RootPath() + QStringLiteral("/BDE");
}
QString CommErrorFilePath() {
  return RootPath() + QStringLiteral("/CommError.txt");
}
QString WorkFolderPath() {
  return RootPath() + QStringLiteral("/Work");
}

// Creates missing parents as well and succeeds when the folder already exists, so getters can call
// it every time. Failure raises EPlaceError.
QString Made(const QString& folder) {
  if (!QDir().mkpath(folder))
    throw EPlaceError(QStringLiteral("Cannot create the folder \"%1\"").arg(QDir::toNativeSeparators(folder)));
  return folder;
}

// The Windows places, as the steps of their paths after the drive "C:".
struct TKnownPlace {
  std::array<const char*, 4> steps;
  // Only this many steps are compared; the null entries after them are never read.
  int count;
  // A function and not a stored path, because the root may differ from one call to the next.
  QString (*local)();
};
// Longer places first, so that the Barcoding program wins over the install folder.
const TKnownPlace kKnownPlaces[] = {
    {{"Program Files", "KORVANE SYSTEMS", "Barcoding.exe", nullptr}, 3, &BarcodingPath},
    {{"Program Files", "Borland", "Common Files", "BDE"}, 4, &EngineFolderPath},
    {{"Program Files", "KORVANE SYSTEMS", nullptr, nullptr}, 2, &ProgramFolderPath},
    {{"CommError.txt", nullptr, nullptr, nullptr}, 1, &CommErrorFilePath},
};

// Appends the steps to base, taking for each the spelling that exists on disk
// when only the letter case differs.
QString Resolve(QString base, const QStringList& steps) {
  // Turns false at the first step that has no match on disk; nothing below it can exist, so later
  // steps are appended as spelled without searching.
  bool onDisk = true;
  for (const QString& step : steps) {
    QString name = step;
    // An exact match wins before any search. Otherwise "DATA" becomes "Data" if that is the entry
    // found.
    if (onDisk && !QFileInfo::exists(base + u'/' + step)) {
      const QStringList entries =
          QDir(base).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
      onDisk = false;
      for (const QString& entry : entries)
        if (entry.compare(step, Qt::CaseInsensitive) == 0) {
          name = entry;
          onDisk = true;
          break;
        }
    }
    base += u'/' + name;
  }
  return base;
}

// Splits a path into its steps, dropping empty ones and "." and resolving ".."
// so that it never climbs above the start.
QStringList Steps(const QString& path) {
  // For example, "a/./b/../c" gives a and c, and "../x" gives just x.
  QStringList steps;
  for (const QString& step : path.split(u'/', Qt::SkipEmptyParts)) {
    if (step == QLatin1StringView("."))
      continue;
    else if (step == QLatin1StringView(".."))
      steps.isEmpty() ? void() : steps.removeLast();
    else
      steps.append(step);
  }
  return steps;
}

}  // namespace

QString Root() {
  return Made(RootPath());
}
QString ProgramFolder() {
  return Made(ProgramFolderPath());
}
QString EngineFolder() {
  return EngineFolderPath();
}
QString MakeEngineFolder() {
  return Made(EngineFolderPath());
}
QString RunFolder() {
  return RootPath() + QStringLiteral("/Run");
}
QString WorkFolder() {
  return Made(WorkFolderPath());
}

QString CommErrorFile() {
  // Makes the folder only; the log file itself may not exist yet.
  Made(RootPath());
  return CommErrorFilePath();
}

QString ProgramFile() {
  QString name;
  if (QCoreApplication::instance()) name = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
  if (name.isEmpty()) name = QStringLiteral("Tillward");
  return ProgramFolder() + u'/' + name;
}

QString BarcodingPath() {
  // Qt knows the program's folder only once an application object exists.
  const QString here = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
  const QString beside = here + QStringLiteral("/Barcoding");
  if (QFileInfo(beside).isExecutable()) return beside;
  const QString inBuildTree = QDir::cleanPath(here + QStringLiteral("/../Barcoding/Barcoding"));
  if (QFileInfo(inBuildTree).isExecutable()) return inBuildTree;
  // Neither candidate was executable, so the caller gets a path that may name nothing.
  return beside;
}

QString BarcodeListFile(const QString& program) {
  const QString local = LocalPath(program);
  // Both sides are made absolute and cleaned so that different spellings of one path compare
  // equal.
  if (QDir::cleanPath(QFileInfo(local).absoluteFilePath()) == QDir::cleanPath(QFileInfo(BarcodingPath()).absoluteFilePath()))
    return ProgramFolder() + QStringLiteral("/Barcoding.txt");
  const QFileInfo info(local);
  // Only the last suffix is replaced: "Print.v2.exe" gives "Print.v2.txt".
  return info.path() + u'/' + info.completeBaseName() + QStringLiteral(".txt");
}

QString LocalPath(const QString& windowsPath) {
  // Tested before backslashes are turned, so "\\server\share" still reaches the UNC branch below
  // while a local path starting with '/' does not.
  if (windowsPath.startsWith(u'/')) return windowsPath;
  QString path = windowsPath;
  path.replace(u'\\', u'/');

  if (path.startsWith(QLatin1StringView("//"))) return Resolve(RootPath() + QStringLiteral("/UNC"), Steps(path));

  const bool hasDrive = path.size() >= 2 && path[1] == u':' && path[0].isLetter() && path[0].unicode() < 0x80;
  if (!hasDrive) return path;
  const QChar drive = path[0].toUpper();
  // Skips the letter and colon, so "C:x" and "C:\x" give the same steps.
  const QStringList steps = Steps(path.mid(2));

  if (drive == u'C')
    for (const TKnownPlace& place : kKnownPlaces) {
      // Guards the indexing below against paths shorter than the place.
      if (steps.size() < place.count) continue;
      bool matches = true;
      for (int i = 0; i < place.count && matches; ++i)
        matches = steps[i].compare(QLatin1StringView(place.steps[i]), Qt::CaseInsensitive) == 0;
      // "c:\program files\korvane systems\Data" matches two steps and leaves "Data" to be resolved
      // under the Program folder.
      if (matches) return Resolve(place.local(), steps.mid(place.count));
    }
  // The letter was upper-cased, so "d:\a" and "D:\a" share one folder.
  return Resolve(RootPath() + u'/' + drive, steps);
}

}  // namespace Places
