/*
 * Lays out net archives when an installer is built and fetches them when it runs. The build side
 * turns a server's host and folder into a path, puts archives there and enters each in the
 * manifest with its hash and size. The install side finds the location that applies to an object,
 * downloads with the manifest's entry as the expected content, and notes the local copy in the
 * registry for a later run. The file list takes the same route: WriteFileList packs sizes, dates
 * and versions into fixed-width records, and ReadFileList copies them back onto the install files.
 */
#include "installer/NetArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryFile>
#include <QtEndian>
#include <bit>

#include "installer/FileContainer.h"
#include "installer/Install.h"
#include "installer/InstallFile.h"
#include "installer/InstallScript.h"
#include "installer/RegistryRoutines.h"
#include "installer/Uninstall.h"
#include "platform/SafeSave.h"

namespace NetArchive {

namespace {

// "pub/a:b" becomes "pub-ab". Since "\" is dropped as well, the only separator in a ServerPath is
// the one put between host and folder.
QString CleanServerName(QString text) {
  text.replace(u'/', u'-');
  for (const QChar c : QStringLiteral("\"*:;<>?\\|")) text.remove(c);
  return text;
}

// A fresh file of the temporary folder that a download of Remote goes into; kept until removed.
QString NetTemporaryFile(const QString& suffix, const QString& remote) {
  QTemporaryFile temporary(QDir::tempPath() + QStringLiteral("/tillsetup-XXXXXX") + suffix);
  // Without this the file would be deleted as the function returns. The caller gets the name of an
  // existing empty file and has to remove it.
  temporary.setAutoRemove(false);
  if (!temporary.open()) throw ENIL_WriteDestFile(QStringLiteral("Cannot make a temporary file for %1").arg(remote));
  return temporary.fileName();
}

TNetInstallLocation* DriversLocation(const TFileRelated& object) {
  // The cast of a null driver is null, so a script without a driver and a driver of another type
  // both end in no location.
  const auto* driver = dynamic_cast<const TFileRelated*>(object.Script().Driver());
  return driver ? driver->NetLocation : nullptr;
}

}  // namespace

TNetInstallLocation* NetLocationOf(const TFileRelated& object) {
  if (object.NetLocation) return object.NetLocation;
  if (dynamic_cast<const TCustomInstallFile*>(&object) && object.Container()) {
    const auto* container = dynamic_cast<const TFileContainer*>(object.Container());
    // An install file in a container of another kind gets no location at all; the driver's is not
    // tried for it.
    if (!container) return nullptr;
    return container->NetLocation ? container->NetLocation : DriversLocation(object);
  }
  return DriversLocation(object);
}

QString ServerPath(const TFileRelated& object) {
  const TNetInstallLocation* location = NetLocationOf(object);
  if (!location)
    throw IEFileRel_NoNetLocation(QStringLiteral("Could not find a net install location for %1").arg(object.Name()));
  const TLoginInformation& login = location->LoginInformation;
  QString folder = CleanServerName(login.Directory);
  if (folder.trimmed().isEmpty())
    folder = login.Protocol == TInternetProtocol::ipFTP ? QStringLiteral("FTP Root directory")
                                                         : QStringLiteral("HTTP Root directory");
  return CleanServerName(login.Hostname) + u'\\' + folder;
}

// With the main archive in "/out", host "host", directory "pub/q7" and an object named "Docs", the
// result is "/out/host/pub-q7/Docs.1". Host and folder are two levels, which NoteInManifest climbs
// again.
QString BuildArchive(const TFileRelated& object) {
  const TInstallContainer* driver = object.Script().Driver();
  const QString base = QFileInfo(driver ? driver->GetArchiveFile() : object.GetArchiveFile()).absolutePath();
  return base + u'/' + TInstallScript::LocalSeparators(ServerPath(object)) + u'/' + object.Name() + QStringLiteral(".1");
}

void NoteInManifest(const QString& archive) {
  // The manifest lies beside the main archive, two folders up from the net archive.
  const QString manifest = QFileInfo(archive).absoluteDir().absoluteFilePath(QStringLiteral("../../")) +
                           QLatin1StringView(kManifestFile);
  const QString name = QFileInfo(archive).fileName();
  QByteArray text;
  QFile old(QDir::cleanPath(manifest));
  // Copies every line but the one for this name, so building again replaces an entry instead of
  // doubling it. The space in front of the name keeps "MyDocs.1" from being dropped for "Docs.1".
  // A manifest that cannot be opened counts as empty.
  if (old.open(QIODevice::ReadOnly))
    for (const QByteArray& line : old.readAll().split('\n'))
      if (!line.trimmed().isEmpty() && !line.endsWith(' ' + name.toUtf8())) text += line + '\n';
  const QByteArray sha = TUninstallManifest::Sha256Of(archive);
  // The name stands last on the line, since the filter above compares line ends.
  text += sha + ' ' + QByteArray::number(QFileInfo(archive).size()) + ' ' + name.toUtf8() + '\n';
  SafeSave(QDir::cleanPath(manifest), text);
}

QString LocalFile(const TFileRelated& object, const QString& installKey) {
  if (object.Name().trimmed().isEmpty() || installKey.isEmpty()) return QString();
  const QString path = ReadRegistryString(rkLocalMachine, installKey + u'\\' + object.Name(), QStringLiteral("LocalFile"), {});
  // A recorded file that has since been deleted counts as not recorded, and Download fetches the
  // archive anew.
  return !path.trimmed().isEmpty() && QFileInfo(path).isFile() ? path : QString();
}

void RecordLocalFile(const TFileRelated& object, const QString& installKey, const QString& path) {
  if (object.Name().trimmed().isEmpty() || installKey.isEmpty() || path.isEmpty()) return;
  try {
    WriteRegistryString(rkLocalMachine, installKey + u'\\' + object.Name(), QStringLiteral("LocalFile"), path);
  } catch (const Exception&) {
    // Without the record a later run downloads the archive again.
  }
}

QString Download(TFileRelated& object, const TNetManifest& manifest, const QString& installKey) {
  // Asked before the location is looked up, so a run that already has the archive needs neither a
  // server nor a filled-in login.
  const QString recorded = LocalFile(object, installKey);
  if (!recorded.isEmpty()) return recorded;
  TNetInstallLocation* location = NetLocationOf(object);
  if (!location)
    throw IEFileRel_NoNetLocation(QStringLiteral("Could not find a net install location for %1").arg(object.Name()));
  if (!LoginIsFilledIn(location->LoginInformation))
    throw IEFileRelated(object.NetLocation
                            ? QStringLiteral("%1 could not install itself because the TNetLocation component's "
                                             "properties, in the NetLocation property, have not been filled in")
                                  .arg(object.Name())
                            : QStringLiteral("%1 could not install itself because the LoginInformation property of "
                                             "the TInstall component has not been properly filled in")
                                  .arg(object.Name()));
  const QString remote = object.Name() + QStringLiteral(".1");
  const TNetArchive expected = manifest.Of(remote);
  const QString local = NetTemporaryFile(QStringLiteral(".1"), remote);
  bool done = false;
  try {
    // There are two ways to fail: an exception passes on unchanged, and false means the user
    // cancelled, which becomes EAIUserAbort. The temporary file is removed in both cases.
    done = location->Download(remote, local, expected);
  } catch (...) {
    QFile::remove(local);
    throw;
  }
  if (!done) {
    QFile::remove(local);
    throw EAIUserAbort();
  }
  // Recorded only once the download has succeeded, so LocalFile does not lead a later run to a
  // partial file.
  RecordLocalFile(object, installKey, local);
  return local;
}

namespace {

void PutFixedText(QByteArray& bytes, const QString& text, int width) {
  // One byte is held back for the closing zero: a field of 40 keeps at most 39 characters, and
  // "abc" in a field of 20 is followed by 17 zeros.
  QByteArray field = text.toLatin1().left(width - 1);
  field.resize(width, '\0');
  bytes += field;
}

// A field always ends in its zero: a field without one yields what a writer could have put in it.
QString FixedText(const char* data, int width) {
  return QString::fromLatin1(data, static_cast<qsizetype>(qstrnlen(data, width - 1)));
}

}  // namespace

// Each record takes 4 bytes of size, 8 of date, 40 of name and 20 of version, together the 72 of
// kSize. ParseFileList reads at the matching offsets 0, 4, 12 and 52, so the two must change
// together. Numbers are little-endian on every machine.
QByteArray FileListBytes(const QList<TFileListRecord>& records) {
  QByteArray bytes;
  const auto put32 = [&](qint32 value) {
    value = qToLittleEndian(value);
    bytes += QByteArray(reinterpret_cast<const char*>(&value), 4);
  };
  put32(static_cast<qint32>(records.size()));
  for (const TFileListRecord& record : records) {
    put32(record.FileSize);
    const quint64 date = qToLittleEndian(std::bit_cast<quint64>(record.FileDate));
    bytes += QByteArray(reinterpret_cast<const char*>(&date), 8);
    PutFixedText(bytes, record.Name, 40);
    PutFixedText(bytes, record.Version, 20);
  }
  return bytes;
}

QList<TFileListRecord> ParseFileList(const QByteArray& bytes, const QString& where) {
  const IEInstall cutShort(QStringLiteral("Cannot read the remote list of files: %1").arg(where));
  if (bytes.size() < 4) throw cutShort;
  // In 148 bytes there is room for (148 - 4) / 72 = 2 records: a count of 3 throws, while a count
  // of 1 is accepted and the rest ignored.
  const qint32 count = qFromLittleEndian<qint32>(bytes.constData());
  // The count is checked against what is there before anything is made of it.
  if (count < 0 || (bytes.size() - 4) / TFileListRecord::kSize < count) throw cutShort;
  QList<TFileListRecord> records;
  for (qint32 i = 0; i < count; ++i) {
    const char* at = bytes.constData() + 4 + i * TFileListRecord::kSize;
    TFileListRecord record;
    record.FileSize = qFromLittleEndian<qint32>(at);
    record.FileDate = std::bit_cast<double>(qFromLittleEndian<quint64>(at + 4));
    record.Name = FixedText(at + 12, 40);
    record.Version = FixedText(at + 52, 20);
    records << record;
  }
  return records;
}

void WriteFileList(const TFileRelated& driver) {
  QList<TFileListRecord> records;
  for (const TInstallContainer* object : driver.Script().Containers())
    if (const auto* file = dynamic_cast<const TCustomInstallFile*>(object); file && file->CompressedInBuild)
      records << TFileListRecord{static_cast<qint32>(file->FileSize), file->FileDate, file->Name(), file->Version};
  const QString folder = QFileInfo(driver.GetArchiveFile()).absolutePath() + u'/' +
                         TInstallScript::LocalSeparators(ServerPath(driver));
  if (!QDir().mkpath(folder)) throw IEInstall(QStringLiteral("Cannot create the folder %1").arg(folder));
  const QString path = folder + u'/' + QLatin1StringView(kFileList);
  SafeSave(path, FileListBytes(records));
  // Comes after the save, because the manifest line takes its hash and size from the file on disk.
  NoteInManifest(path);
}

void ReadFileList(TFileRelated& driver, const TNetManifest& manifest) {
  const QString remote = QLatin1StringView(kFileList);
  if (!manifest.Has(remote)) return;
  TNetInstallLocation* location = NetLocationOf(driver);
  if (!location)
    throw IEFileRel_NoNetLocation(QStringLiteral("Could not find a net install location for %1").arg(driver.Name()));
  const QString local = NetTemporaryFile(QStringLiteral(".lst"), remote);
  // Set before the download, so the file also goes after a cancel, an error or a list that does
  // not parse. The QFile below is declared later and therefore closed before the removal.
  const auto removeLocal = qScopeGuard([&] { QFile::remove(local); });
  if (!location->Download(remote, local, manifest.Of(remote))) throw EAIUserAbort();
  QFile file(local);
  if (!file.open(QIODevice::ReadOnly))
    throw IEInstall(QStringLiteral("Cannot read the remote list of files: %1").arg(local));
  // The whole list is parsed before an object is touched, so a damaged one leaves every install
  // file as it was.
  const QList<TFileListRecord> records = ParseFileList(file.readAll(), local);
  const QList<TInstallContainer*> objects = driver.Script().Containers();
  for (const TFileListRecord& record : records) {
    for (TInstallContainer* object : objects) {
      auto* installFile = dynamic_cast<TCustomInstallFile*>(object);
      // A record that matches no install file is passed over. When several match, the break leaves
      // the values with the first one created.
      if (!installFile || installFile->Name().compare(record.Name, Qt::CaseInsensitive) != 0) continue;
      installFile->FileSize = record.FileSize;
      installFile->FileDate = record.FileDate;
      installFile->Version = record.Version;
      break;
    }
  }
}

}  // namespace NetArchive
