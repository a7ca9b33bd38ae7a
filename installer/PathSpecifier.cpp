/*
 * Turns the symbolic places an install object can name into folders of this machine, and expands
 * the same places inside texts. Shell folder lookups go through one helper that prefers a key
 * store value, then an XDG folder, then a fallback folder. The standard specifiers and the
 * %-variables both build on those lookups, and take object-dependent folders from the object, its
 * container or the script's driver. A specifier's check throws for an object it cannot serve, and
 * expansion runs that check first wherever the path depends on a container or the driver.
 */
#include "installer/PathSpecifier.h"

#include <QDir>
#include <QStandardPaths>

#include "installer/InstallScript.h"
#include "installer/RegistryRoutines.h"
#include "platform/Places.h"

namespace {

const QString kShellFolders =
    QStringLiteral("\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders");
const QString kCurrentVersion = QStringLiteral("\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion");

// Stops at one character so that the root "/" survives: "/srv/till//" becomes "/srv/till", while
// "//" becomes "/".
QString WithoutTrailing(QString path) {
  while (path.size() > 1 && (path.endsWith(u'\\') || path.endsWith(u'/'))) path.chop(1);
  return path;
}

// A shell folder: the key store's value, else the XDG folder, else the fallback.
QString ShellFolder(int root, const QString& key, const QString& value, const QString& xdg, const QString& fallback) {
  // An empty stored value counts as absent, so it cannot hide the XDG folder or the fallback.
  const QString stored = ReadRegistryString(root, key, value, QString());
  if (!stored.isEmpty()) return WithoutTrailing(stored);
  return WithoutTrailing(xdg.isEmpty() ? fallback : xdg);
}

QString ObjectName(const TInstallContainer* object) {
  return object ? object->Name() : QStringLiteral("(none)");
}

// Null for a null object, for one that is not a TInstallObject and for one with no container;
// callers that need to tell these apart test the object first.
const TInstallContainer* ContainerOf(const TInstallContainer* object) {
  const auto* asObject = dynamic_cast<const TInstallObject*>(object);
  return asObject ? asObject->Container() : nullptr;
}

}  // namespace

TInstallPlaces TInstallPlaces::OfThisMachine() {
  TInstallPlaces places;
  QString prefix = qEnvironmentVariable("TILLWARD_PREFIX");
  if (prefix.isEmpty()) prefix = Places::Root();
  // Trimmed first because the folders below are joined with "/": a prefix of "/opt/till/" gives
  // "/opt/till/Windows" and "/opt/till/Windows/System".
  places.currentDrive = WithoutTrailing(prefix);
  places.windowsDir = places.currentDrive + QStringLiteral("/Windows");
  places.systemDir = places.windowsDir + QStringLiteral("/System");
  places.xdgDesktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
  places.xdgApplications = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
  const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  // Left empty when there is no config folder; otherwise the value would be "/autostart", and
  // ShellFolder would take it over the Windows fallback.
  if (!config.isEmpty()) places.xdgAutostart = config + QStringLiteral("/autostart");
  places.installSource = QDir::currentPath();
  return places;
}

QString GetWindowsDir(const TInstallPlaces& places) {
  // The Start menu, desktop and startup lookups call this to build their fallback before they look
  // anything up, so an empty windowsDir makes them throw EAI even when the key store or XDG has a
  // folder.
  if (places.windowsDir.isEmpty()) throw EAI(QStringLiteral("Could not retrieve the windows directory from windows"));
  return WithoutTrailing(places.windowsDir);
}

QString GetSystemDir(const TInstallPlaces& places) {
  if (places.systemDir.isEmpty()) throw EAI(QStringLiteral("Could not retrieve the system directroy from windows"));
  return WithoutTrailing(places.systemDir);
}

QString GetStartMenuDir(const TInstallPlaces& places) {
  return ShellFolder(rkCurrentUser, kShellFolders, QStringLiteral("Start Menu"), places.xdgApplications,
                     GetWindowsDir(places) + QStringLiteral("/Startmen"));
}

QString GetProgramsMenuDir(const TInstallPlaces& places) {
  // Programs and Start Menu share one XDG folder, so with no stored values and that folder set
  // both give the same path. "/Programs" below the Start menu is used only when xdgApplications is
  // empty: a stored Start Menu of "/m" then gives "/m/Programs".
  return ShellFolder(rkCurrentUser, kShellFolders, QStringLiteral("Programs"), places.xdgApplications,
                     GetStartMenuDir(places) + QStringLiteral("/Programs"));
}

QString GetDesktopDir(const TInstallPlaces& places) {
  return ShellFolder(rkCurrentUser, kShellFolders, QStringLiteral("Desktop"), places.xdgDesktop,
                     GetWindowsDir(places) + QStringLiteral("/Desktop"));
}

QString GetStartupDir(const TInstallPlaces& places) {
  return ShellFolder(rkCurrentUser, kShellFolders, QStringLiteral("Startup"), places.xdgAutostart,
                     GetWindowsDir(places) + QStringLiteral("/Startup"));
}

QString GetProgramFilesDir(const TInstallPlaces& places) {
  return ShellFolder(rkLocalMachine, kCurrentVersion, QStringLiteral("ProgramFilesDir"), QString(),
                     places.currentDrive + QStringLiteral("/Program Files"));
}

QString GetCommonFilesDir(const TInstallPlaces& places) {
  // The fallback starts from the prefix and not from GetProgramFilesDir, so a stored
  // ProgramFilesDir does not move the common files along.
  return ShellFolder(rkLocalMachine, kCurrentVersion, QStringLiteral("CommonFilesDir"), QString(),
                     places.currentDrive + QStringLiteral("/Program Files/Common Files"));
}

void TCustomPathSpecifier::CheckObject(const TInstallContainer*) const {}

// With no OnExpand set the result is an empty path, not an error.
QString TCustomPathSpecifier::GetPath(const TInstallContainer* object) const {
  return OnExpand ? NoTrailing(OnExpand(object)) : QString();
}

QString TCustomPathSpecifier::NoTrailing(QString path) {
  return WithoutTrailing(std::move(path));
}

// The script is held by reference and asked again on each expansion, so it must outlive the
// specifier, and its places and driver are those of the moment of expansion.
TStandardPathSpecifier::TStandardPathSpecifier(TStandardPath kind, TInstallScript& script)
    : TCustomPathSpecifier(NameOf(kind)), m_kind(kind), m_script(script) {}

// The table is indexed by the enum value, so its order must follow TStandardPath exactly: psSystem
// is 11 and has to be the twelfth entry. A new kind needs its name at the same position and
// kStandardPathCount raised.
QString TStandardPathSpecifier::NameOf(TStandardPath kind) {
  static const char* const kNames[kStandardPathCount] = {
      "psBDEDLL",         "psCommonFiles",      "psContainerArchiveFile", "psContainerDestDir", "psDesktopMenu",
      "psInstallSource",  "psMainInstall",      "psProgramFiles",         "psProgramMenu",      "psStartMenu",
      "psStartupMenu",    "psSystem",           "psMainArchiveFile",      "psWindow",
  };
  return QString::fromLatin1(kNames[static_cast<int>(kind)]);
}

QString TStandardPathSpecifier::Description() const {
  switch (m_kind) {
    case TStandardPath::psBDEDLL: return QStringLiteral("Borland Database Engine DLL Path");
    case TStandardPath::psCommonFiles:
      return QStringLiteral("Path of the common files directory under the program files directory");
    case TStandardPath::psContainerArchiveFile: return QStringLiteral("Path to the archive file of the container");
    case TStandardPath::psContainerDestDir: return QStringLiteral("Path of the group (container)");
    case TStandardPath::psDesktopMenu: return QStringLiteral("Path of the Desktop");
    case TStandardPath::psInstallSource: return QStringLiteral("Path from which the user ran the install");
    case TStandardPath::psMainInstall: return QStringLiteral("Path of the destination directory of the TInstall");
    case TStandardPath::psProgramFiles: return QStringLiteral("Path of the program files directory");
    case TStandardPath::psProgramMenu: return QStringLiteral("Path of the Programs folder under the Start Menu");
    case TStandardPath::psStartMenu: return QStringLiteral("Path of Start Menu");
    case TStandardPath::psStartupMenu:
      return QStringLiteral("Path of the Startup folder in the Programs folder under the Start Menu");
    case TStandardPath::psSystem: return QStringLiteral("Path of system directory");
    case TStandardPath::psMainArchiveFile:
      return QStringLiteral("Archive containing most or all non-internet installation files");
    case TStandardPath::psWindow: return QStringLiteral("Path of the Windows directory");
  }
  return TCustomPathSpecifier::Description();
}

QString TStandardPathSpecifier::ObjectDescription(const TInstallContainer* object) const {
  // Only this kind has a text that depends on the object. Without a container it falls back to the
  // general text, where CheckObject would throw.
  if (m_kind != TStandardPath::psContainerDestDir) return Description();
  const TInstallContainer* container = ContainerOf(object);
  if (!container) return Description();
  return QStringLiteral("Path of the <%1> group").arg(container->GroupLabel());
}

// GetPath dereferences the container and the driver with no further test after this call, so a
// condition dropped here becomes a null access there. Kinds that need only the places or the key
// store pass for any object, null included.
void TStandardPathSpecifier::CheckObject(const TInstallContainer* object) const {
  const auto needsInstall = [&] {
    if (!m_script.Driver())
      throw IEPathSpecifier(
          QStringLiteral("There is no TInstall component so the path specifier could not be expanded for %1")
              .arg(ObjectName(object)));
  };
  // dynamic_cast gives null for a null object as well, so once this has passed, object->Name() can
  // be called in the messages below.
  const auto needsObject = [&] {
    if (!dynamic_cast<const TInstallObject*>(object))
      throw IEPathSpecifier(QStringLiteral("%1 must be a %2 to use the %3 path specifier")
                                .arg(ObjectName(object), QStringLiteral("TInstallObject"), Name()));
  };
  switch (m_kind) {
    case TStandardPath::psContainerArchiveFile: {
      needsObject();
      const TInstallContainer* container = ContainerOf(object);
      if (!container)
        throw IEPathSpecifier(
            QStringLiteral("Cannot use ddContainerArchiveFile for %1 unless you assign a Container").arg(object->Name()));
      if (!container->IsFileRelated())
        throw IEPathSpecifier(QStringLiteral("Cannot use the ddContainerArchiveFile path specifier for %1 because the "
                                             "Container is not a TFileRelated descendant")
                                  .arg(object->Name()));
      break;
    }
    case TStandardPath::psContainerDestDir:
      needsObject();
      if (!ContainerOf(object))
        throw IEPathSpecifier(
            QStringLiteral("Cannot use ddContainerDestDir for %1 unless you assign a Container").arg(object->Name()));
      break;
    case TStandardPath::psInstallSource:
      needsInstall();
      break;
    case TStandardPath::psMainInstall:
      needsInstall();
      // GetPath answers this kind with the driver's own GetDestDir, so a driver using it would
      // have its folder defined by itself.
      if (object == m_script.Driver())
        throw IEPathSpecifier(QStringLiteral("Cannot use the ddMainInstallDir path specifier for a TInstall component"));
      break;
    case TStandardPath::psMainArchiveFile:
      needsInstall();
      break;
    default:
      break;
  }
}

QString TStandardPathSpecifier::GetPath(const TInstallContainer* object) const {
  const TInstallPlaces& places = m_script.Places();
  switch (m_kind) {
    case TStandardPath::psBDEDLL: {
      // The stored value can be a list parted by ";": "/a/bde;/b/bde" gives "/a/bde". The fallback
      // is looked up only when nothing is stored.
      QString path = ReadRegistryString(rkLocalMachine, QStringLiteral("\\Software\\Borland\\Database Engine"),
                                        QStringLiteral("DLLPath"), QString());
      if (path.isEmpty()) path = GetProgramFilesDir(places) + QStringLiteral("/Borland/Common Files/BDE");
      // The first folder of the list, as it is stored.
      return path.section(u';', 0, 0);
    }
    case TStandardPath::psCommonFiles: return GetCommonFilesDir(places);
    case TStandardPath::psContainerArchiveFile:
      CheckObject(object);
      return NoTrailing(ContainerOf(object)->GetArchiveFile());
    case TStandardPath::psContainerDestDir:
      CheckObject(object);
      return ContainerOf(object)->GetDestDir();
    case TStandardPath::psDesktopMenu: return GetDesktopDir(places);
    case TStandardPath::psInstallSource:
      CheckObject(object);
      return NoTrailing(places.installSource);
    case TStandardPath::psMainInstall:
      CheckObject(object);
      return m_script.Driver()->GetDestDir();
    case TStandardPath::psProgramFiles: return GetProgramFilesDir(places);
    case TStandardPath::psProgramMenu: return GetProgramsMenuDir(places);
    case TStandardPath::psStartMenu: return GetStartMenuDir(places);
    case TStandardPath::psStartupMenu: return GetStartupDir(places);
    case TStandardPath::psSystem: return GetSystemDir(places);
    case TStandardPath::psMainArchiveFile:
      CheckObject(object);
      // For a self-extracting install the program's own file is the archive: source "/media/cd/"
      // and name "Setup.exe" give "/media/cd/Setup.exe". Otherwise the same source gives
      // "/media/cd/files.1".
      if (places.fromSelfExtracting) {
        if (places.selfExtractingName.trimmed().isEmpty())
          throw IEPathSpecifier(QStringLiteral("You forgot to pass in the name of the self-extracting executable. "
                                               "Usage example: \"-eSetup.exe\""));
        return NoTrailing(places.installSource) + u'/' + places.selfExtractingName;
      }
      return NoTrailing(places.installSource) + QStringLiteral("/files.1");
    case TStandardPath::psWindow: return GetWindowsDir(places);
  }
  return {};
}

// Walks the text once and never rescans what it inserts, so a "%" inside a folder name stays.
// Letters count in either case, and no separator is added: "%w/App" gives the Windows folder plus
// "/App", while "%wApp" runs the two together.
QString ExpandMetaVariables(const QString& text, const TInstallContainer* object, const TInstallScript& script) {
  const TInstallPlaces& places = script.Places();
  QString out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] != u'%') {
      out += text[i];
      continue;
    }
    // Steps onto the letter, and the loop's own increment then goes past it; a lone "%" at the end
    // leaves the loop and is dropped.
    if (++i >= text.size()) break;
    switch (text[i].toLower().unicode()) {
      case u'a':
        if (!object)
          throw EAICannotExpandContainerDirMV(QStringLiteral("Cannot expand the %a meta variable because the component is Nil"));
        out += object->GetDestDir();
        break;
      case u'b': out += GetProgramsMenuDir(places); break;
      case u'c': {
        if (!object)
          throw EAICannotExpandContainerDirMV(QStringLiteral("Cannot expand the %c meta variable because the component is Nil"));
        const TInstallContainer* container = ContainerOf(object);
        if (!container)
          throw EAICannotExpandContainerDirMV(
              QStringLiteral("Cannot expand the %c meta variable because the Container property is Nil"));
        out += container->GetDestDir();
        break;
      }
      case u'd': out += GetDesktopDir(places); break;
      case u'f': out += GetCommonFilesDir(places); break;
      case u'i':
        if (!script.Driver())
          throw EAICannotExpandInstallDirMV(
              QStringLiteral("Cannot expand the %i meta variable because there is no TInstall component"));
        out += script.Driver()->GetDestDir();
        break;
      case u'm': out += GetStartMenuDir(places); break;
      case u'p': out += GetProgramFilesDir(places); break;
      case u's': out += GetSystemDir(places); break;
      case u'w': out += GetWindowsDir(places); break;
      // Both signs are consumed, so "%%w" gives the text "%w" and not the Windows folder.
      case u'%': out += u'%'; break;
      default: break;  // an unknown variable vanishes with its "%"
    }
  }
  return out;
}
