/*
 * Stores database aliases as text and turns an alias or a path into an absolute data folder.
 * Lookups go through Read, which takes parsed lines from a process-wide cache that a mutex guards
 * and that holds only while the file's stamp stays the same. Changes check their input first, then
 * read the whole list, alter it and hand it to Write, which replaces the file. What the checks let
 * through must come back unchanged from the parser, so the two have to be altered together.
 * GetAliasPath works on the program-wide file name, which has to be set before aliases can
 * resolve.
 */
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
  // A function-local static is built on first use, so code that runs during static initialization
  // can use it too.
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
  // The status change time moves even when a program sets the modification time back to its old
  // value.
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
  // A failed stat leaves the default stamp, whose exists is false; AliasLines does not reuse lines
  // kept under such a stamp.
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
struct TAliasLine {
  QString name;
  QString folder;
  QString driver;
  QStringList parameters;
};
using TAliasLines = QList<TAliasLine>;

struct TReadAliases {
  TFileStamp stamp;
  TAliasLines lines;
};

const QString kDriverKey = QStringLiteral("TYPE");
// The trailing space belongs to the prefix: it keeps "[Aliases]" from matching and is counted when
// the name is cut out.
const QString kAliasSectionPrefix = QStringLiteral("Alias ");

// The "name=folder" lines of the section "[Aliases]", each with what its own
// section "[Alias name]" adds.
TAliasLines ParseAliases(const QByteArray& text) {
  TAliasLines lines;
  // Keyed by upper-case alias name and merged only after the loop, so an alias's own section may
  // stand before or after its line in "[Aliases]".
  QHash<QString, std::pair<QString, QStringList>> extras;
  QString extra;
  bool inSection = false;
  for (const QByteArray& raw : text.split('\n')) {
    const QString line = QString::fromUtf8(raw).trimmed();
    if (line.startsWith(u'[')) {
      inSection = line.compare(kSection, Qt::CaseInsensitive) == 0;
      extra.clear();
      // For "[Alias Data]", 12 characters with a prefix of 6, this takes 4 characters from
      // position 7 and gives "DATA". Any other heading leaves the name empty, and the lines below
      // it are skipped.
      if (!inSection && line.endsWith(u']') &&
          line.mid(1).startsWith(kAliasSectionPrefix, Qt::CaseInsensitive))
        extra = line.mid(1 + kAliasSectionPrefix.size(), line.size() - 2 - kAliasSectionPrefix.size()).toUpper();
      continue;
    }
    const int eq = line.indexOf(u'=');
    // Only the first "=" splits a line, so a folder or value may contain more of them. Lines
    // without a name before it are skipped.
    if (eq <= 0 || line.startsWith(u';')) continue;
    const QString key = line.left(eq).trimmed();
    const QString value = line.mid(eq + 1).trimmed();
    if (inSection) {
      lines.push_back({key, value, {}, {}});
    } else if (!extra.isEmpty()) {
      // Sections repeated for one alias add up: parameters are appended in file order, and the
      // last TYPE wins.
      auto& [driver, parameters] = extras[extra];
      if (key.compare(kDriverKey, Qt::CaseInsensitive) == 0)
        driver = value;
      else
        parameters << key + u':' + value;
    }
  }
  for (TAliasLine& line : lines) {
    const auto found = extras.constFind(line.name.toUpper());
    if (found == extras.cend()) continue;
    line.driver = found->first;
    line.parameters = found->second;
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
  // Taken before the file is opened, so that a change during the read shows as a difference from
  // the second stamp below.
  const TFileStamp stamp = StampOf(fileName);
  // Held through the read and the insert. The mutex is not recursive, so nothing called from here
  // may lock it again, ForgetAliasText included.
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
  for (const TAliasLine& line : AliasLines(m_fileName))
    entries.push_back({line.name, line.folder, line.driver, line.parameters});
  return entries;
}

// Writes the entries and nothing else: comment lines and unknown sections of the old file are not
// carried over.
void TDbAliases::Write(const QList<Entry>& entries) const {
  QDir().mkpath(QFileInfo(m_fileName).absolutePath());
  QSaveFile file(m_fileName);
  if (!file.open(QIODevice::WriteOnly))
    throw EDbError(QStringLiteral("Cannot write the alias file %1: %2").arg(m_fileName, file.errorString()));
  QByteArray text = kSection.toUtf8() + '\n';
  for (const Entry& e : entries) text += (e.name + u'=' + e.folder).toUtf8() + '\n';
  for (const Entry& e : entries) {
    if (e.driver.isEmpty() && e.parameters.isEmpty()) continue;
    text += '\n' + (u'[' + kAliasSectionPrefix + e.name + u']').toUtf8() + '\n';
    if (!e.driver.isEmpty()) text += (kDriverKey + u'=' + e.driver).toUtf8() + '\n';
    for (const QString& parameter : e.parameters) {
      // Splits at the first colon only: "PATH:C:/x" is written as "PATH=C:/x", which ParseAliases
      // turns back into "PATH:C:/x".
      const int colon = parameter.indexOf(u':');
      text += (parameter.left(colon) + u'=' + parameter.mid(colon + 1)).toUtf8() + '\n';
    }
  }
  // The result needs no check here: QSaveFile remembers a failed write, and commit then returns
  // false and leaves the old file in place.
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
  // An alias line with nothing after its "=" counts as missing here, although Info still finds it.
  return !Path(alias).isEmpty();
}

QString TDbAliases::Path(const QString& alias) const {
  for (const Entry& e : Read())
    if (e.name.compare(alias.trimmed(), Qt::CaseInsensitive) == 0) return e.folder;
  return {};
}

namespace {

QString CheckedAliasName(const QString& alias) {
  const QString name = alias.trimmed();
  // Each name must survive as the left side of a line: "a=b" with folder "/d" would be read back
  // as alias "a" with folder "b=/d". A leading "[" would start a section, a leading ";" a comment.
  if (name.isEmpty() || name.contains(u'=') || name.contains(u'\n') || name.contains(u']') ||
      name.startsWith(u'[') || name.startsWith(u';'))
    throw EDbError(QStringLiteral("\"%1\" cannot be a database alias name.").arg(alias));
  return name;
}

QString CheckedFolder(const QString& alias, const QString& folder) {
  if (folder.trimmed().isEmpty() || folder.contains(u'\n'))
    throw EDbError(QStringLiteral("The database alias \"%1\" needs a folder.").arg(alias));
  return folder.trimmed();
}

// A parameter goes into the file as a "NAME=value" line and must come back the same.
void CheckParameter(const QString& alias, const QString& parameter) {
  const int colon = parameter.indexOf(u':');
  const QString name = parameter.left(colon).trimmed();
  // TYPE is refused as a parameter name because the parser would take its value for the driver.
  if (colon <= 0 || name.isEmpty() || name.contains(u'=') || name.startsWith(u'[') || name.startsWith(u';') ||
      name.compare(kDriverKey, Qt::CaseInsensitive) == 0 || parameter.contains(u'\n') || parameter.contains(u'\r'))
    throw EDbError(QStringLiteral("\"%1\" cannot be a parameter of the database alias \"%2\".").arg(parameter, alias));
}

}  // namespace

void TDbAliases::SetPath(const QString& alias, const QString& folder) {
  const QString name = CheckedAliasName(alias);
  const QString path = CheckedFolder(alias, folder);
  QList<Entry> entries = Read();
  bool found = false;
  for (Entry& e : entries) {
    // No break here: if the file holds the name more than once, every such entry gets the new
    // folder.
    if (e.name.compare(name, Qt::CaseInsensitive) == 0) {
      e.folder = path;
      found = true;
    }
  }
  if (!found) entries.push_back({name, path, {}, {}});
  Write(entries);
}

bool TDbAliases::Info(const QString& alias, TAliasInfo& info) const {
  for (const Entry& e : Read())
    if (e.name.compare(alias.trimmed(), Qt::CaseInsensitive) == 0) {
      info = {e.folder, e.driver, e.parameters};
      return true;
    }
  return false;
}

void TDbAliases::SetAlias(const QString& alias, const TAliasInfo& info) {
  const QString name = CheckedAliasName(alias);
  Entry entry{name, CheckedFolder(alias, info.folder), info.driver.trimmed(), {}};
  if (entry.driver.contains(u'\n') || entry.driver.contains(u'\r'))
    throw EDbError(QStringLiteral("\"%1\" cannot be the driver of the database alias \"%2\".").arg(info.driver, alias));
  for (const QString& parameter : info.parameters) {
    CheckParameter(alias, parameter);
    const int colon = parameter.indexOf(u':');
    // Stored trimmed around the first colon, as the parser returns it: " USER : x " becomes
    // "USER:x".
    entry.parameters << parameter.left(colon).trimmed() + u':' + parameter.mid(colon + 1).trimmed();
  }
  QList<Entry> entries = Read();
  // Removes duplicates of the name as well; the replacement goes to the end of the list, so the
  // alias may change its place in the file.
  entries.removeIf([&](const Entry& e) { return e.name.compare(name, Qt::CaseInsensitive) == 0; });
  entries.push_back(entry);
  Write(entries);
}

void TDbAliases::Remove(const QString& alias) {
  QList<Entry> entries = Read();
  const auto removed =
      entries.removeIf([&](const Entry& e) { return e.name.compare(alias.trimmed(), Qt::CaseInsensitive) == 0; });
  // An unknown alias leaves the file untouched, and a missing file is not created.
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
    // Aliases come first, so one wins over a folder of the same name in the current directory. A
    // relative folder in the file is resolved against the current directory.
    const QString folder = TDbAliases(ProgramAliasFile()).Path(name);
    if (!folder.isEmpty()) return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
  }
  // A name with a "/" is accepted even if no such folder exists, which lets TDatabase create it; a
  // bare name must be an existing folder.
  if (!name.isEmpty() && (name.contains(u'/') || QFileInfo(name).isDir()))
    return QDir::cleanPath(QFileInfo(name).absoluteFilePath());
  throw EDbAliasNotFound(QStringLiteral("Unknown database alias \"%1\".").arg(aliasName));
}
