#pragma once

// Files, archives and hand-made headers for the archive's tests.

#include <zlib.h>

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include "installer/BrdlCompress.h"

namespace ArchiveTest {

inline void WriteFile(const QString& name, const QByteArray& bytes, const QDateTime& modified = QDateTime()) {
  QDir().mkpath(QFileInfo(name).absolutePath());
  QFile file(name);
  if (!file.open(QIODevice::WriteOnly)) return;
  file.write(bytes);
  // Written out first, or the close would stamp the file with its own time.
  file.flush();
  if (modified.isValid()) file.setFileTime(modified, QFileDevice::FileModificationTime);
}

inline QByteArray ReadFile(const QString& name) {
  QFile file(name);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

inline QDateTime Modified(const QString& name) {
  return QFileInfo(name).lastModified();
}

inline QByteArray Zlib(const QByteArray& bytes, int level = 9) {
  uLongf size = compressBound(static_cast<uLong>(bytes.size()));
  QByteArray out(static_cast<qsizetype>(size), '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.constData()),
            static_cast<uLong>(bytes.size()), level);
  out.resize(static_cast<qsizetype>(size));
  return out;
}

// Bytes that do not compress, the same on every run.
inline QByteArray Noise(int size, quint32 seed = 12345) {
  QByteArray noise(size, '\0');
  for (char& c : noise) c = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 24);
  return noise;
}

// An archive of layout 0 made by hand: the files under the names given, so a
// test can give it names and fields that no compression would write.
struct TRawFile {
  QString name;
  QByteArray bytes;
};
inline QByteArray RawArchive(const QList<TRawFile>& files) {
  QByteArray archive = TFileHeaders::StartBytes(static_cast<int>(files.size()), 0);
  int sequence = 0;
  for (const TRawFile& f : files) {
    TFileHeader h;
    h.Sequence = ++sequence;
    h.FileDate = DateTimeToDouble(QDateTime(QDate(2020, 5, 6), QTime(7, 8, 9), Qt::LocalTime));
    h.FileName = f.name;
    h.FileSize = static_cast<qint32>(f.bytes.size());
    const QByteArray data = Zlib(f.bytes);
    h.DataStart = static_cast<qint32>(archive.size() + TFileHeader::kSize);
    h.CompressedSize = static_cast<qint32>(data.size());
    h.NextHeader = h.DataStart + h.CompressedSize;
    h.EndPosition = h.NextHeader - 1;
    archive += h.ToBytes() + data;
  }
  return archive;
}

// Builds an archive of the files below Folder (by their relative names) in one compression.
inline void BuildArchive(TBrdlCompress& archive, const QString& path, const QString& folder, const QStringList& names,
                         bool append = false, int uniqueId = 0) {
  archive.SetCompressedFile(path);
  archive.SourceDirectory = folder;
  archive.SetFilesToProcess(names);
  archive.Compress(append, uniqueId);
}

// Every file below Folder with its bytes, by relative name.
inline QMap<QString, QByteArray> Tree(const QString& folder) {
  QMap<QString, QByteArray> files;
  const QDir root(QDir(folder).absolutePath());
  QList<QString> pending{root.path()};
  while (!pending.isEmpty()) {
    const QDir dir(pending.takeFirst());
    for (const QFileInfo& info : dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
      if (info.isDir())
        pending << info.absoluteFilePath();
      else
        files.insert(root.relativeFilePath(info.absoluteFilePath()), ReadFile(info.absoluteFilePath()));
    }
  }
  return files;
}

}  // namespace ArchiveTest
