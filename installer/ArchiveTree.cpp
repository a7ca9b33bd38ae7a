/*
 * Packs a folder tree into an archive and unpacks, splits or lists one, by setting up the caller's
 * TBrdlCompress and starting it. FilesBelow decides what may go in and refuses the whole folder at
 * the first unsuitable entry. The settings are carried by the archive object, so each operation
 * sets them before it reads headers or starts work.
 */
#include "installer/ArchiveTree.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHash>

namespace ArchiveTree {

// Returns the paths of all files below the folder, relative to it and sorted. Folders are walked
// but not listed, so an empty one leaves no trace in the result.
QStringList FilesBelow(const QString& folder) {
  const QDir root(QDir(folder).absolutePath());
  if (!root.exists()) throw EBrdlCompress(QStringLiteral("The folder %1 does not exist").arg(folder));
  QStringList names;
  QHash<QString, QString> seen;
  QDirIterator it(root.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QFileInfo info(it.next());
    // A link to a folder also counts as a folder here, so it is let through to the next check and
    // refused there, not silently left out.
    if (info.isDir() && !info.isSymLink()) continue;
    const QString name = root.relativeFilePath(info.absoluteFilePath());
    if (info.isSymLink() || !info.isFile())
      throw EBrdlCompress(QStringLiteral("%1 is not a plain file; the archive holds only files").arg(name));
    if (name.contains(u'\\'))
      throw EBrdlCompress(QStringLiteral("The name %1 holds a backslash, which the archive takes as a folder "
                                         "separator")
                              .arg(name));
    // The limit counts UTF-8 bytes, not characters: a name of ten "é" takes twenty.
    if (name.toUtf8().size() > TFileHeader::kMaxName)
      throw EBrdlCompress(QStringLiteral("The name %1 is longer than the %2 bytes the archive keeps of a name")
                              .arg(name)
                              .arg(TFileHeader::kMaxName));
    // The folded name is the key and the real one the value, so the message can show both
    // spellings: "Readme.txt" and "README.TXT" both fold to "readme.txt".
    const QString folded = name.toCaseFolded();
    if (seen.contains(folded))
      throw EBrdlCompress(QStringLiteral("The archive cannot hold both %1 and %2: it matches names without "
                                         "regard to letter case")
                              .arg(seen.value(folded), name));
    seen.insert(folded, name);
    names << name;
  }
  // Directory order varies between file systems; sorting gives the same tree the same order
  // everywhere.
  names.sort();
  return names;
}

void Build(TBrdlCompress& archive, const QString& archivePath, const QString& folder) {
  // Listed first, so a refused folder throws before the archive object is touched.
  const QStringList names = FilesBelow(folder);
  archive.SetCompressedFile(archivePath);
  archive.SourceDirectory = QDir(folder).absolutePath();
  archive.SetFilesToProcess(names);
  archive.Compress(false, -1);
}

void Extract(TBrdlCompress& archive, const QString& archivePath, qint64 offset, const QString& target) {
  archive.SetCompressedFile(archivePath);
  archive.Offset = offset;
  archive.KeepFolders = true;
  archive.ExtractDirectory = target;
  QStringList names;
  // The headers are read after the path and offset are set, and every name in them is selected, so
  // the whole archive is extracted.
  const TFileHeaders& headers = archive.Headers();
  for (int i = 0; i < headers.Count(); ++i) names << headers.GetFileHeaders(i).FileName;
  archive.SetFilesToProcess(names);
  if (!QDir().mkpath(target)) throw EBrdlCompress(QStringLiteral("Cannot create the folder %1").arg(target));
  archive.Extract();
}

void Span(TBrdlCompress& archive, const QString& archivePath, qint64 offset, const QString& folder,
          qint64 volumeSize) {
  archive.SetCompressedFile(archivePath);
  archive.Offset = offset;
  archive.VolumeSize = volumeSize;
  if (!QDir().mkpath(folder)) throw EBrdlCompress(QStringLiteral("Cannot create the folder %1").arg(folder));
  // Every volume goes to the same folder: there is no disk to change.
  archive.OnNewDisk = [](TBrdlCompress&, int, QString&) {};
  archive.SpanToDisks(folder, QStringLiteral("files.1"));
  archive.OnNewDisk = nullptr;
}

QStringList List(TBrdlCompress& archive, const QString& archivePath, qint64 offset) {
  archive.SetCompressedFile(archivePath);
  archive.Offset = offset;
  QStringList lines;
  const TFileHeaders& headers = archive.Headers();
  for (int i = 0; i < headers.Count(); ++i) {
    const TFileHeader& h = headers.GetFileHeaders(i);
    // One line per entry, tab-separated, with the file name last. The three texts go in through a
    // single arg call, so a percent sign in a file name is not taken for a placeholder.
    lines << QStringLiteral("%1\t%2\t%3\t%4\t%5")
                 .arg(h.FileSize)
                 .arg(h.CompressedSize)
                 .arg(DoubleToDateTime(h.FileDate).toString(Qt::ISODateWithMs),
                      h.Version.isEmpty() ? QStringLiteral("-") : h.Version, h.FileName);
  }
  return lines;
}

}  // namespace ArchiveTree
