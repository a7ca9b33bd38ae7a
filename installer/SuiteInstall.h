#pragma once

#include <QString>
#include <QStringList>

#include "installer/DataDivide.h"
#include "installer/FileContainer.h"
#include "installer/QSevenInstall.h"
#include "installer/Uninstall.h"

TW_EXCEPTION_CLASS(IEInstallNetLocNil, IException)

class TCustomInstallAlias;
class TInstallFile;

struct TInstallInformation {
  QString CompanyName = QStringLiteral("My Company");
  QString ProductName = QStringLiteral("My product");
  QString Version = QStringLiteral("1.0");
};

// A shortcut of the script: a menu entry of the program group, or one on the desktop.
struct TInstallShortcut {
  QString Name;
  const TInstallFile* Target = nullptr;
  QStringList Arguments;
  bool OnDesktop = false;
};

// The install driver: the root of the script. It builds the distribution
// (the installer program as "setup.exe", "setup.1" with the installer in it,
// "files.1" with every install file, and "setup.exe" made self-extracting),
// and runs the install: the files, the shortcuts, the uninstall record.
class TInstall : public TInstallFileGroup {
public:
  // The archive comes from the main archive once the script names the driver.
  TInstall(TInstallScript& script, const QString& name);
  QString ClassName() const override { return QStringLiteral("TInstall"); }

  TInstallInformation Information;
  // The program group of the menu shortcuts ("\KORVANE SYSTEMS"); empty for none.
  QString ProgramGroup;
  QList<TInstallShortcut> Shortcuts;
  // Files that travel with the installer program in "setup.1" and lie beside it when it runs.
  QStringList PresetupFiles;
  // Files that are programs: they are made runnable once in place.
  QList<const TCustomInstallFile*> Programs;

  // A net distribution needs the driver's NetLocation (IEInstallNetLocNil).
  void SetDistributeType(TDistributeType type);
  TDistributeType DistributeType() const;

  // Writes the distribution into BuildFolder; ProgramFile is the installer
  // program. A net build lays the net archives out for their servers beside
  // "files.1", with "filelist.lst", and lists them in "netfiles.lst".
  void Build(const QString& programFile, const QString& buildFolder, bool selfExtracting);
  // The install run, headless: every file, the shortcuts, and the uninstall
  // record of what it wrote (the folders it made, the files that were not
  // there or that it replaced).
  void Run();

  QString ManifestFile() const;
  // The file ids of the menu entries, the ".directory" and the merged menu
  // file the run wrote (beside the entries on the desktop).
  QStringList WrittenShortcuts() const { return m_shortcutFiles; }

private:
  void WriteShortcuts(TUninstallManifest& manifest);

  QStringList m_shortcutFiles;
};

// The suite's own script "Install1": Tillward with the table-definition
// library, the data folders with their readme files and aliases, the
// installer itself as the uninstaller, and the shortcuts.
struct TSuiteSources {
  // Where Tillward and libTBLSCN.so lie at build time.
  QString ProgramFolder;
  // Where Barcoding lies; none when empty or when it has no Barcoding.
  QString BarcodingFolder;
  // Where the readme files are written before they are packed.
  QString ReadmeFolder;
  // The installer program (the uninstaller is the installer itself).
  QString InstallerFile;
};

// The script binds the after-install repairs (QSevenInstall::ChangeBDE) to
// the driver's after-install event.
TInstall& MakeSuiteScript(TInstallScript& script, const TSuiteSources& sources);
// Where the data divide and the after-install repairs of the suite's install
// look: the script's alias file, the install's folder, the export folder of
// earlier editions, and the brand settings files Tillward reads.
TDataDivide::TPlaces SuiteDividePlaces(const TInstall& install);
QSevenInstall::TPlaces SuiteRepairPlaces(const TInstall& install);
// The sources a build took its files from travel with the installer, as the
// pre-setup file "sources.inf": the install finds every file in the archive
// under the name it was packed from.
void WriteSuiteSources(const QString& fileName, const TSuiteSources& sources);
TSuiteSources ReadSuiteSources(const QString& fileName);
// Writes the readme files the data folders get into Folder.
void WriteSuiteReadmes(const QString& folder);
