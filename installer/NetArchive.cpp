#include "installer/NetArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include "installer/FileContainer.h"
#include "installer/InstallFile.h"
#include "installer/InstallScript.h"
#include "installer/RegistryRoutines.h"
#include "installer/Uninstall.h"
#include "platform/SafeSave.h"

namespace NetArchive {

namespace {

QString CleanServerName(QString text) {
  text.replace(u'/', u'-');
  for (const QChar c : QStringLiteral("\"*:;<>?\\|")) text.remove(c);
  return text;
}

TNetInstallLocation* DriversLocation(const TFileRelated& object) {
  const auto* driver = dynamic_cast<const TFileRelated*>(object.Script().Driver());
  return driver ? driver->NetLocation : nullptr;
}

}  // namespace

TNetInstallLocation* NetLocationOf(const TFileRelated& object) {
  if (object.NetLocation) return object.NetLocation;
  if (dynamic_cast<const TCustomInstallFile*>(&object) && object.Container()) {
    const auto* container = dynamic_cast<const TFileContainer*>(object.Container());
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
  if (old.open(QIODevice::ReadOnly))
    for (const QByteArray& line : old.readAll().split('\n'))
      if (!line.trimmed().isEmpty() && !line.endsWith(' ' + name.toUtf8())) text += line + '\n';
  const QByteArray sha = TUninstallManifest::Sha256Of(archive);
  text += sha + ' ' + QByteArray::number(QFileInfo(archive).size()) + ' ' + name.toUtf8() + '\n';
  SafeSave(QDir::cleanPath(manifest), text);
}

QString LocalFile(const TFileRelated& object, const QString& installKey) {
  if (object.Name().trimmed().isEmpty() || installKey.isEmpty()) return QString();
  const QString path = ReadRegistryString(rkLocalMachine, installKey + u'\\' + object.Name(), QStringLiteral("LocalFile"), {});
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
  QString local;
  {
    QTemporaryFile temporary(QDir::tempPath() + QStringLiteral("/tillsetup-XXXXXX.1"));
    temporary.setAutoRemove(false);
    if (!temporary.open()) throw ENIL_WriteDestFile(QStringLiteral("Cannot make a temporary file for %1").arg(remote));
    local = temporary.fileName();
  }
  bool done = false;
  try {
    done = location->Download(remote, local, expected);
  } catch (...) {
    QFile::remove(local);
    throw;
  }
  if (!done) {
    QFile::remove(local);
    throw EAIUserAbort();
  }
  RecordLocalFile(object, installKey, local);
  return local;
}

}  // namespace NetArchive
