#pragma once

#include <QString>
#include <QStringList>

#include "installer/BrdlCompress.h"

// A whole folder tree in one archive, for the installer's command line and
// its benchmark: every plain file below the folder is added under its path
// relative to it ("sub/name"), and unpacked under the same path below the
// target folder.
namespace ArchiveTree {

// The relative paths of every plain file below Folder, sorted. EBrdlCompress
// for a tree the archive cannot hold as it stands: a name longer than the
// archive keeps, one holding a backslash (the archive's other separator), two
// names that differ only in letter case (the archive matches names without
// regard to case), or something other than a plain file or a folder.
QStringList FilesBelow(const QString& folder);

// Builds Archive anew from the tree below Folder.
void Build(TBrdlCompress& archive, const QString& archivePath, const QString& folder);
// Unpacks every file of the archive standing at Offset in ArchivePath (a
// single archive, a self-extracting program, or the first volume of a set)
// below Target.
void Extract(TBrdlCompress& archive, const QString& archivePath, qint64 offset, const QString& target);
// Spreads the archive at Offset over volumes "files.1", "files.2"... in
// Folder, each of at most VolumeSize bytes (0: no limit).
void Span(TBrdlCompress& archive, const QString& archivePath, qint64 offset, const QString& folder,
          qint64 volumeSize);
// One line a file: size, compressed size, date (ISO, local time), version
// (or "-") and name, separated by tabs.
QStringList List(TBrdlCompress& archive, const QString& archivePath, qint64 offset);

}  // namespace ArchiveTree
