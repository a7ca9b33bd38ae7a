#pragma once

#include <QString>
#include <functional>

#include "installer/InstallContainer.h"

// Path specifiers: the well-known places an install object's DestDirType
// names (Program Files, the system folder, the Start menu, the group's own
// folder, the folder the installer runs from...), turned into a folder at
// install time, and the same places inside texts as %-meta variables.
//
// Here the places are folders of this machine: the shell folders come from
// the key store ("Shell Folders" and "CurrentVersion" as the installer's
// routines read them) and, where it has none, from the XDG folders; the
// remaining Windows places lie below the install prefix (TInstallPlaces).

TW_EXCEPTION_CLASS(IEPathSpecifier, IException)
TW_EXCEPTION_CLASS(IEPathSpecifierList, IException)
TW_EXCEPTION_CLASS(EAICannotExpandContainerDirMV, EAI)
TW_EXCEPTION_CLASS(EAICannotExpandInstallDirMV, EAI)

// Where the Windows places lie on this machine. Empty XDG entries leave a
// place to the key store and the fallbacks under the Windows folder.
struct TInstallPlaces {
  // The Windows folder and the system folder.
  QString windowsDir;
  QString systemDir;
  // What "the drive of the current directory" is here: the install prefix.
  QString currentDrive;
  // The XDG folders standing for the shell folders.
  QString xdgDesktop;
  QString xdgApplications;
  QString xdgAutostart;
  // The folder the installer runs from, and the name of the self-extracting
  // program that started it ("-e"), when one did.
  QString installSource;
  bool fromSelfExtracting = false;
  QString selfExtractingName;

  // The places of this machine: the prefix is $TILLWARD_PREFIX, else the suite's root folder.
  static TInstallPlaces OfThisMachine();
};

// The shell-folder lookups, each without a trailing separator.
QString GetStartMenuDir(const TInstallPlaces& places);
QString GetProgramsMenuDir(const TInstallPlaces& places);
QString GetDesktopDir(const TInstallPlaces& places);
QString GetStartupDir(const TInstallPlaces& places);
QString GetProgramFilesDir(const TInstallPlaces& places);
QString GetCommonFilesDir(const TInstallPlaces& places);
QString GetWindowsDir(const TInstallPlaces& places);
QString GetSystemDir(const TInstallPlaces& places);

class TCustomPathSpecifier {
public:
  explicit TCustomPathSpecifier(QString name) : m_name(std::move(name)) {}
  virtual ~TCustomPathSpecifier() = default;
  const QString& Name() const { return m_name; }

  // Fails (IEPathSpecifier) when the specifier cannot serve the object.
  virtual void CheckObject(const TInstallContainer* object) const;
  virtual QString Description() const { return QStringLiteral("Unspecified"); }
  virtual QString ObjectDescription(const TInstallContainer*) const { return Description(); }
  // The folder for the object, without a trailing separator.
  virtual QString GetPath(const TInstallContainer* object) const;

  // What a specifier of a script's own returns.
  std::function<QString(const TInstallContainer* object)> OnExpand;

protected:
  // The path without its trailing separators.
  static QString NoTrailing(QString path);

private:
  QString m_name;
};

// The fourteen standard specifiers, in the order a script makes them.
enum class TStandardPath {
  psBDEDLL,
  psCommonFiles,
  psContainerArchiveFile,
  psContainerDestDir,
  psDesktopMenu,
  psInstallSource,
  psMainInstall,
  psProgramFiles,
  psProgramMenu,
  psStartMenu,
  psStartupMenu,
  psSystem,
  psMainArchiveFile,
  psWindow,
};
inline constexpr int kStandardPathCount = 14;

class TStandardPathSpecifier : public TCustomPathSpecifier {
public:
  TStandardPathSpecifier(TStandardPath kind, TInstallScript& script);
  TStandardPath Kind() const { return m_kind; }
  void CheckObject(const TInstallContainer* object) const override;
  QString Description() const override;
  QString ObjectDescription(const TInstallContainer* object) const override;
  QString GetPath(const TInstallContainer* object) const override;

  static QString NameOf(TStandardPath kind);

private:
  TStandardPath m_kind;
  TInstallScript& m_script;
};

// Expands the %-meta variables of Text for the object: %a its own folder, %c
// its container's, %i the install's, %b %d %f %m %p %s %w the places, %% a
// "%"; any other "%x", and a "%" at the end, vanish.
QString ExpandMetaVariables(const QString& text, const TInstallContainer* object, const TInstallScript& script);
