#include "platform/db/DbAliases.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSaveFile>
#include <sys/stat.h>

#include "platform/Places.h"
#include "platform/db/DbErrors.h"

namespace {

QString& ProgramAliasFile() {
  static QString fileName;
  return fileName;
}

const QString kSection = QStringLiteral("[Aliases]");

}  // namespace

TDbAliases::TDbAliases(QString fileName) : m_fileName(std::move(fileName)) {}

namespace {

// What tells one edition of a file from the next: a safe save puts a new
// file in place, another editor at least changes its size or time stamps.
struct TFileStamp {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};
  timespec changed{};

  bool operator==(const TFileStamp& o) const {
    return exists == o.exists && device == o.device && inode == o.inode && size == o.size &&
           modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec &&
           changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
  }
};

TFileStamp StampOf(const QString& fileName) {
  struct stat info {};
  TFileStamp stamp;
  if (::stat(QFile::encodeName(fileName).constData(), &info) != 0) return stamp;
  stamp.exists = true;
  stamp.device = info.st_dev;
  stamp.inode = info.st_ino;
  stamp.size = info.st_size;
  stamp.modified = info.st_mtim;
  stamp.changed = info.st_ctim;
  return stamp;
}

// The alias file is read on every opening of a database; what it held is
// kept, by file, until the file changes.
using TAliasLines = QList<std::pair<QString, QString>>;

struct TReadAliases {
  TFileStamp stamp;
  TAliasLines lines;
};

// The "name=folder" lines of the section "[Aliases]".
TAliasLines ParseAliases(const QByteArray& text) {
  TAliasLines lines;
  bool inSection = false;
  for (const QByteArray& raw : text.split('\n')) {
    const QString line = QString::fromUtf8(raw).trimmed();
    if (line.startsWith(u'[')) {
      inSection = line.compare(kSection, Qt::CaseInsensitive) == 0;
      continue;
    }
    const int eq = line.indexOf(u'=');
    if (!inSection || eq <= 0 || line.startsWith(u';')) continue;
    lines.push_back({line.left(eq).trimmed(), line.mid(eq + 1).trimmed()});
  }
  return lines;
}

QMutex& ReadLock() {
  static QMutex lock;
  return lock;
}

QHash<QString, TReadAliases>& ReadFiles() {
  static QHash<QString, TReadAliases> files;
  return files;
}

// The file's aliases, read anew only when its stamp moved; a file that
// cannot be read gives none.
TAliasLines AliasLines(const QString& fileName) {
  const TFileStamp stamp = StampOf(fileName);
  const QMutexLocker hold(&ReadLock());
  const auto known = ReadFiles().constFind(fileName);
  if (known != ReadFiles().cend() && known->stamp.exists && known->stamp == stamp) return known->lines;
  ReadFiles().remove(fileName);
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray text = file.readAll();
  TAliasLines lines = ParseAliases(text);
  // Kept only when the file was the same before and after the read.
  if (file.error() == QFileDevice::NoError && StampOf(fileName) == stamp)
    ReadFiles().insert(fileName, {stamp, lines});
  return lines;
}

void ForgetAliasText(const QString& fileName) {
  const QMutexLocker hold(&ReadLock());
  ReadFiles().remove(fileName);
}

}  // namespace

QList<TDbAliases::Entry> TDbAliases::Read() const {
  QList<Entry> entries;
  for (const auto& [name, folder] : AliasLines(m_fileName)) entries.push_back({name, folder});
  return entries;
}

void TDbAliases::Write(const QList<Entry>& entries) const {
  QDir().mkpath(QFileInfo(m_fileName).absolutePath());
  QSaveFile file(m_fileName);
  if (!file.open(QIODevice::WriteOnly))
    throw EDbError(QStringLiteral("Cannot write the alias file %1: %2").arg(m_fileName, file.errorString()));
  QByteArray text = kSection.toUtf8() + '\n';
  for (const Entry& e : entries) text += (e.name + u'=' + e.folder).toUtf8() + '\n';
  file.write(text);
  ForgetAliasText(m_fileName);
  if (!file.commit())
    throw EDbError(QStringLiteral("Cannot write the alias file %1: %2").arg(m_fileName, file.errorString()));
}

QStringList TDbAliases::Names() const {
  QStringList names;
  for (const Entry& e : Read()) names << e.name;
  return names;
}

bool TDbAliases::Contains(const QString& alias) const {
  return !Path(alias).isEmpty();
}

QString TDbAliases::Path(const QString& alias) const {
  for (const Entry& e : Read())
    if (e.name.compare(alias.trimmed(), Qt::CaseInsensitive) == 0) return e.folder;
  return {};
}

void TDbAliases::SetPath(const QString& alias, const QString& folder) {
  const QString name = alias.trimmed();
  if (name.isEmpty() || name.contains(u'=') || name.contains(u'\n') || name.startsWith(u'[') || name.startsWith(u';'))
    throw EDbError(QStringLiteral("\"%1\" cannot be a database alias name.").arg(alias));
  if (folder.trimmed().isEmpty() || folder.contains(u'\n'))
    throw EDbError(QStringLiteral("The database alias \"%1\" needs a folder.").arg(alias));
  QList<Entry> entries = Read();
  bool found = false;
  for (Entry& e : entries) {
    if (e.name.compare(name, Qt::CaseInsensitive) == 0) {
      e.folder = folder.trimmed();
      found = true;
    }
  }
  if (!found) entries.push_back({name, folder.trimmed()});
  Write(entries);
}

void TDbAliases::Remove(const QString& alias) {
  QList<Entry> entries = Read();
  const auto removed =
      entries.removeIf([&](const Entry& e) { return e.name.compare(alias.trimmed(), Qt::CaseInsensitive) == 0; });
  if (removed > 0) Write(entries);
}

void SetAliasFileName(const QString& fileName) {
  ProgramAliasFile() = fileName;
}

QString AliasFileName() {
  return ProgramAliasFile();
}

QString GetAliasPath(const QString& aliasName) {
  const QString name = aliasName.trimmed();
  if (!ProgramAliasFile().isEmpty()) {
    const QString folder = TDbAliases(ProgramAliasFile()).Path(name);
    if (!folder.isEmpty()) return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
  }
  if (!name.isEmpty() && (name.contains(u'/') || QFileInfo(name).isDir()))
    return QDir::cleanPath(QFileInfo(name).absoluteFilePath());
  throw EDbAliasNotFound(QStringLiteral("Unknown database alias \"%1\".").arg(aliasName));
}
