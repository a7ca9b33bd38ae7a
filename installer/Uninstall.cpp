/*
 * Keeps one list of the files and folders an install put on disk, saves it as tab-separated text,
 * and later removes what it names. A file's hash is taken from disk at the moment it is noted, so
 * a file must be noted after its last write, and uninstalling compares against that hash. Folders
 * are noted as they are made, which has to happen before files are written into them.
 */
#include "installer/Uninstall.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "platform/SafeSave.h"

QByteArray TUninstallManifest::Sha256Of(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QCryptographicHash hash(QCryptographicHash::Sha256);
  hash.addData(&file);
  return hash.result().toHex();
}

void TUninstallManifest::AddFile(const QString& path) {
  const QString absolute = QFileInfo(path).absoluteFilePath();
  // Noting a file again replaces its entry, so a path appears once and carries the hash of its
  // latest contents.
  m_entries.removeIf([&](const TEntry& e) { return !e.folder && e.path == absolute; });
  m_entries.push_back({false, absolute, Sha256Of(absolute)});
}

void TUninstallManifest::AddFolder(const QString& path) {
  const QString absolute = QFileInfo(path).absoluteFilePath();
  for (const TEntry& e : m_entries)
    if (e.folder && e.path == absolute) return;
  m_entries.push_back({true, absolute, {}});
}

void TUninstallManifest::MakeFolders(const QString& path) {
  QStringList missing;
  // Climbs from the path to the first folder that exists. Prepending puts parents first: for
  // "/opt/a/b" with only "/opt" there, the list is "/opt/a", "/opt/a/b", the order mkdir needs.
  for (QString at = QFileInfo(path).absoluteFilePath(); !QFileInfo::exists(at); at = QFileInfo(at).absolutePath()) {
    missing.prepend(at);
    // The root is its own parent; without this stop, a root that does not exist would loop
    // forever.
    if (QFileInfo(at).absolutePath() == at) break;
  }
  for (const QString& folder : missing) {
    if (!QDir().mkdir(folder) && !QFileInfo(folder).isDir())
      throw IEUninstall(QStringLiteral("Cannot create the folder %1").arg(folder));
    AddFolder(folder);
  }
}

void TUninstallManifest::Save(const QString& fileName) const {
  QByteArray text;
  // A folder gets an empty hash field, so both kinds of line have the three fields Load insists
  // on.
  for (const TEntry& e : m_entries)
    text += (e.folder ? QByteArray("folder\t\t") : "file\t" + e.sha256 + '\t') + e.path.toUtf8() + '\n';
  SafeSave(fileName, text);
}

TUninstallManifest TUninstallManifest::Load(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly))
    throw IEUninstall(QStringLiteral("Cannot read the uninstall record %1").arg(fileName));
  TUninstallManifest manifest;
  int lineNumber = 0;
  for (const QByteArray& line : file.readAll().split('\n')) {
    ++lineNumber;
    // The newline after the last entry leaves an empty piece at the end of the split.
    if (line.isEmpty()) continue;
    const QList<QByteArray> fields = line.split('\t');
    const bool folder = fields.value(0) == "folder";
    if (fields.size() != 3 || (!folder && fields[0] != "file") || !QDir::isAbsolutePath(QString::fromUtf8(fields[2])))
      throw IEUninstall(QStringLiteral("The uninstall record %1 is damaged at line %2").arg(fileName).arg(lineNumber));
    manifest.m_entries.push_back({folder, QString::fromUtf8(fields[2]), folder ? QByteArray() : fields[1]});
  }
  return manifest;
}

QStringList TUninstallManifest::Uninstall() const {
  QStringList stayed;
  // Files go first, since a folder can only be removed once it is empty. A file already gone is
  // passed over without a report.
  for (const TEntry& e : m_entries) {
    if (e.folder || !QFileInfo::exists(e.path)) continue;
    // Hashing would follow a link to its target, so a link put in the file's place counts as
    // changed whatever it points at.
    if (QFileInfo(e.path).isSymLink() || Sha256Of(e.path) != e.sha256)
      stayed << e.path + QStringLiteral(": changed since it was installed");
    else if (!QFile::remove(e.path))
      stayed << e.path + QStringLiteral(": cannot be removed");
  }
  QList<TEntry> folders;
  for (const TEntry& e : m_entries)
    if (e.folder) folders.push_back(e);
  // A folder's path is longer than its parent's, so sorting by length takes "/opt/a/b" before
  // "/opt/a".
  std::sort(folders.begin(), folders.end(), [](const TEntry& a, const TEntry& b) { return a.path.size() > b.path.size(); });
  for (const TEntry& e : folders)
    if (QFileInfo(e.path).isDir() && !QDir().rmdir(e.path)) stayed << e.path + QStringLiteral(": not empty");
  return stayed;
}
