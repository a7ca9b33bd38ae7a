#pragma once

#include <QString>

#include "installer/FileContainer.h"
#include "installer/NetInstallLocation.h"

// The archives of file groups marked Net: the build lays each one out as
// "<name>.1" in a folder named after its server ("<host>\<folder>") beside the
// main archive, and lists it, with its length and SHA-256, in the manifest
// "netfiles.lst" there; the manifest travels with the installer. An install
// downloads the group's archive from its server once, checked against the
// manifest, and records where it put it in the install's record, so a later
// run (after a stop part way) takes that file again rather than the server's.

TW_EXCEPTION_CLASS(IEFileRel_NoNetLocation, IEFileRelated)

namespace NetArchive {

inline constexpr char kManifestFile[] = "netfiles.lst";
inline constexpr char kFileList[] = "filelist.lst";

// One record of "filelist.lst": what a build compressed of one install file.
struct TFileListRecord {
  static constexpr int kSize = 72;
  qint32 FileSize = 0;
  double FileDate = 0;  // days since 1899-12-30
  QString Name;         // the install file's component name, at most 39 characters
  QString Version;      // at most 19 characters
  bool operator==(const TFileListRecord&) const = default;
};
// A 32-bit count, then the records; IEInstall "Cannot read the remote list of
// files: <Where>" for a count or record cut short.
QByteArray FileListBytes(const QList<TFileListRecord>& records);
QList<TFileListRecord> ParseFileList(const QByteArray& bytes, const QString& where);

// The object's own location; for an install file without one, its file
// container's (the container's own, else the driver's); else the driver's.
TNetInstallLocation* NetLocationOf(const TFileRelated& object);
// "<host>\<folder>", each with "/" made "-" and the characters "*:;<>?\| dropped;
// "FTP Root directory" or "HTTP Root directory" for a blank folder.
QString ServerPath(const TFileRelated& object);
// The archive a build writes for a net group: below the main archive's folder.
QString BuildArchive(const TFileRelated& object);
// Adds the archive as built to the manifest beside it.
void NoteInManifest(const QString& archive);

// The recorded local archive of the object under the install's record, when it is still there.
QString LocalFile(const TFileRelated& object, const QString& installKey);
void RecordLocalFile(const TFileRelated& object, const QString& installKey, const QString& path);
// The local archive of a net group: the recorded one, else one downloaded into
// the temporary folder and recorded. EAIUserAbort when the user cancelled the
// download (nothing is kept).
QString Download(TFileRelated& object, const TNetManifest& manifest, const QString& installKey);

// A net build writes "filelist.lst" beside the net archives of the driver's
// server: the size, date and version of every install file this build
// compressed, in the order they were made; it goes into the manifest too.
void WriteFileList(const TFileRelated& driver);
// The install reads it from the server, checked against the manifest, and
// gives each install file of the record's name (without regard to case) the
// size, date and version the build saw, so a file whose rule keeps the
// installed one is decided without its archive. A manifest that does not
// name the list (a script compressed without a build) has none to read.
void ReadFileList(TFileRelated& driver, const TNetManifest& manifest);

}  // namespace NetArchive
