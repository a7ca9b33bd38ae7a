/*
 * Describes the suite as a tree of script objects, packs that tree into a distribution, and
 * installs it while recording what an uninstall has to remove. MakeSuiteScript makes the tree for
 * both uses: Build compresses its files into "files.1" and joins the parts into "setup.exe", and
 * Run places them on the user's machine. The folders the tree needs travel from the one to the
 * other in "sources.inf". During a run the after-install handler repairs aliases and migrates
 * settings; shortcuts follow, and the uninstall record is saved last.
 */
#include "installer/SuiteInstall.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include "installer/Install.h"
#include "installer/InstallAlias.h"
#include "installer/InstallFile.h"
#include "installer/InstallScript.h"
#include "installer/NetArchive.h"
#include "installer/PathSpecifier.h"
#include "installer/ShellLink.h"
#include "platform/Places.h"
#include "platform/SafeSave.h"

namespace {

const char kProductName[] = "Q Seven";

void CopyReplacing(const QString& from, const QString& to) {
  // QFile::copy refuses to overwrite, so an existing target has to go first.
  QFile::remove(to);
  if (!QFile::copy(from, to))
    throw IEInstall(QStringLiteral("Cannot copy the installation application from %1 to %2").arg(from, to));
}

// Every install file of the tree below Container.
void CollectFiles(const TInstallContainer* container, QList<TCustomInstallFile*>& files) {
  // Walks depth first and also looks below the files themselves, so a file nested in another is
  // found. The starting container is not added.
  for (int i = 0; i < container->MemberCount(); ++i) {
    TInstallContainer* member = container->Members(i);
    if (auto* file = dynamic_cast<TCustomInstallFile*>(member)) files << file;
    CollectFiles(member, files);
  }
}

QString MenuFileId(const QString& name) {
  QString id;
  // Letters and digits of any script stay and everything else turns into "-": "Q Seven TEC" gives
  // "korvane-systems-q-seven-tec.desktop". Two names that differ only in case or punctuation share
  // one id, and so one file.
  for (const QChar c : name.toLower()) id += c.isLetterOrNumber() ? c : u'-';
  return QStringLiteral("korvane-systems-") + id + QStringLiteral(".desktop");
}

}  // namespace

// Sets defaults that a script may replace. MakeSuiteScript changes the folder but not its type, so
// the suite's folder also lies below the program files folder.
TInstall::TInstall(TInstallScript& script, const QString& name) : TInstallFileGroup(script, name) {
  AllowChoice = false;
  GroupName = QStringLiteral("Main");
  SetDestDir(QStringLiteral("\\MyApplication"));
  SetDestDirType(&script.Specifier(TStandardPath::psProgramFiles));
}

// Worked out from the destination folder at each call. Run loads and saves the record here, and
// SetupRun adds folders to it after the run.
QString TInstall::ManifestFile() const {
  return GetDestDir() + QStringLiteral("/uninstall.manifest");
}

void TInstall::SetDistributeType(TDistributeType type) {
  // Both types that use the net need NetLocation first; only the traditional type is accepted
  // without it.
  if (type != TDistributeType::dtTraditional && !NetLocation)
    throw IEInstallNetLocNil(QStringLiteral(
        "Must assign a net location via the NetLocation property before you can set the distribute type"));
  m_script.SetDistributeType(type);
}

TDistributeType TInstall::DistributeType() const {
  return m_script.DistributeType();
}

// Writes "setup.1", "files.1" and "setup.exe" into the build folder. The program and the folder
// are checked before the old outputs are removed, so a wrong program path leaves an earlier
// distribution as it was.
void TInstall::Build(const QString& programFile, const QString& buildFolder, bool selfExtracting) {
  if (programFile.trimmed().isEmpty()) throw IEInstall(QStringLiteral("Cannot create setup file. Executable is blank"));
  if (!QFileInfo::exists(programFile))
    throw IEInstall(QStringLiteral("TInstall: Cannot find the executable file %1").arg(programFile));
  if (!QDir().mkpath(buildFolder))
    throw IEInstall(QStringLiteral("Cannot create the build folder %1").arg(buildFolder));
  const QString setupExe = buildFolder + QStringLiteral("/setup.exe");
  const QString setup1 = buildFolder + QStringLiteral("/setup.1");
  const QString files1 = buildFolder + QStringLiteral("/files.1");
  for (const QString& old : {setupExe, setup1, files1}) QFile::remove(old);

  // "setup.1": the installer program alone.
  TBrdlCompress setupArchive;
  setupArchive.SetCompressedFile(setup1);
  setupArchive.SourceDirectory = QFileInfo(programFile).absolutePath();
  // The program must be the first entry of this archive: the loader in SetupRun starts the first
  // name it lists.
  setupArchive.SetFilesToProcess({QFileInfo(programFile).fileName()});
  setupArchive.Compress(false, 0);
  // Each file is added by its bare name from its own folder. The loader unpacks them beside the
  // installer, which is where the install looks for "sources.inf".
  for (const QString& presetup : PresetupFiles) {
    setupArchive.SourceDirectory = QFileInfo(presetup).absolutePath();
    setupArchive.SetFilesToProcess({QFileInfo(presetup).fileName()});
    setupArchive.Compress(true, 0);
  }
  // The loader is the installer program itself: run with no source folder, it finds its trailer.
  CopyReplacing(programFile, setupExe);
  QFile::setPermissions(setupExe, QFile::permissions(programFile));

  // The script outlives the build, so its archive settings are saved here and put back by the
  // guard however the function ends, an exception included. The type is cleared because files1 is
  // already a whole path.
  TCustomPathSpecifier* savedType = ArchiveFileType();
  const QString savedFile = ArchiveFile();
  SetArchiveFileType(nullptr);
  SetArchiveFile(files1);
  const auto restore = qScopeGuard([&] {
    SetArchiveFile(savedFile);
    SetArchiveFileType(savedType);
  });
  // Clears the marks of an earlier build of the same script, so this one starts with no file
  // counted as packed.
  for (TInstallContainer* object : m_script.Containers())
    if (auto* file = dynamic_cast<TCustomInstallFile*>(object)) file->CompressedInBuild = false;
  // The traditional type forces net files to be local and the web type forces files to the net;
  // the mixed type passes neither option, which leaves the choice to each file's own setting.
  switch (DistributeType()) {
    case TDistributeType::dtTraditional:
      Compress({TCompressOption::coRelocateArchives, TCompressOption::coForceNetFilesLocal, TCompressOption::coIncludeAll});
      break;
    case TDistributeType::dtWeb:
      Compress({TCompressOption::coRelocateArchives, TCompressOption::coForceFilesNet, TCompressOption::coIncludeAll});
      break;
    case TDistributeType::dtTraditionalNet:
      Compress({TCompressOption::coRelocateArchives, TCompressOption::coIncludeAll});
      break;
  }
  if (DistributeType() != TDistributeType::dtTraditional) NetArchive::WriteFileList(*this);
  // Has to come last, as it needs the finished archives. The trailer it leaves in "setup.exe"
  // tells the loader where "setup.1" starts and the installer where "files.1" does.
  if (selfExtracting) MakeSelfExtracting(setupExe, setup1, files1);
}

// Installs the files and keeps the uninstall record in step. The state of the disk is noted before
// Process and compared after it, because only the difference tells what this run added or
// replaced.
void TInstall::Run() {
  QList<TCustomInstallFile*> files;
  CollectFiles(this, files);
  TUninstallManifest manifest;
  // A repeated install goes on with the earlier record. Files that the new run leaves unchanged
  // are not added below, so without this they would drop out of the record.
  if (QFileInfo::exists(ManifestFile())) manifest = TUninstallManifest::Load(ManifestFile());
  // What was there before the run is the user's, unless the run replaces it.
  QHash<QString, QByteArray> before;
  for (TCustomInstallFile* file : files) {
    if (!file->WillInstall()) continue;
    // Done before Process, while the folders that this run adds are still missing and can be told
    // from those the user had.
    manifest.MakeFolders(file->GetDestDir());
    // The hash has to be taken now, since Process may overwrite the file.
    if (QFileInfo::exists(file->DestPath())) before.insert(file->DestPath(), TUninstallManifest::Sha256Of(file->DestPath()));
  }
  const QString aliasFile = m_script.AliasFile();
  // Asked before Process, which may create the alias file. One that was there already is not added
  // to the record by this run.
  const bool hadAliasFile = QFileInfo::exists(aliasFile);
  manifest.MakeFolders(QFileInfo(aliasFile).absolutePath());
  Process();
  // Lets every user of the machine read and start the programs. The bits are added to those
  // already set, and a program that was not installed is passed over.
  for (const TCustomInstallFile* program : Programs)
    if (QFileInfo::exists(program->DestPath()))
      QFile::setPermissions(program->DestPath(), QFile::permissions(program->DestPath()) | QFile::ExeOwner |
                                                     QFile::ExeGroup | QFile::ExeOther | QFile::ReadGroup |
                                                     QFile::ReadOther);
  for (TCustomInstallFile* file : files) {
    const QString path = file->DestPath();
    if (!file->WillInstall() || !QFileInfo::exists(path)) continue;
    // Records a file that is new or whose content changed. One that had the same hash before the
    // run is left out, unless the loaded record already names it.
    if (!before.contains(path) || before.value(path) != TUninstallManifest::Sha256Of(path)) manifest.AddFile(path);
  }
  if (!hadAliasFile && QFileInfo::exists(aliasFile)) manifest.AddFile(aliasFile);
  // Comes before the save because it adds the shortcut files and their folders to the record.
  WriteShortcuts(manifest);
  manifest.Save(ManifestFile());
}

// Writes an entry for each shortcut that has a target, then the menu that groups those meant for
// the menu. A place whose folder is empty in TInstallPlaces is left out without an error.
void TInstall::WriteShortcuts(TUninstallManifest& manifest) {
  const TInstallPlaces& places = m_script.Places();
  m_shortcutFiles.clear();
  QStringList menuIds;
  const QString applications = places.xdgApplications;
  // Every file of this method goes through here, so none can be written without also being
  // recorded for the uninstall and listed in m_shortcutFiles.
  const auto write = [&](const QString& path, const QByteArray& text) {
    manifest.MakeFolders(QFileInfo(path).absolutePath());
    SafeSave(path, text);
    manifest.AddFile(path);
    m_shortcutFiles << path;
  };
  for (const TInstallShortcut& link : Shortcuts) {
    if (!link.Target) continue;
    TDesktopEntry entry;
    entry.Name = link.Name;
    entry.Program = link.Target->DestPath();
    entry.Arguments = link.Arguments;
    entry.WorkingDirectory = link.Target->GetDestDir();
    // A desktop entry keeps the shown name as its file name, while a menu entry gets an id that
    // the menu file can refer to. Only the latter is collected, so desktop shortcuts stay out of
    // the group.
    if (link.OnDesktop) {
      if (!places.xdgDesktop.isEmpty()) write(places.xdgDesktop + u'/' + link.Name + QStringLiteral(".desktop"), entry.Text());
    } else if (!applications.isEmpty()) {
      const QString id = MenuFileId(link.Name);
      write(applications + u'/' + id, entry.Text());
      menuIds << id;
    }
  }
  // With no group name or no menu entry there is nothing to group; the entries already written
  // stay.
  if (ProgramGroup.isEmpty() || menuIds.isEmpty() || applications.isEmpty()) return;
  // Only the last part names the submenu: "\KORVANE SYSTEMS" gives "KORVANE SYSTEMS", and "\A\B"
  // would give "B". Empty parts are skipped, so a trailing separator does no harm.
  const QString group = TInstallScript::LocalSeparators(ProgramGroup).section(u'/', -1, -1, QString::SectionSkipEmpty);
  // The applications folder lies directly in the user's data folder, so its parent is where
  // "desktop-directories" belongs. In the same way the parent of the autostart folder, below, is
  // the configuration folder that holds "menus".
  const QString dataHome = QFileInfo(applications).absolutePath();
  const QString directoryName = QStringLiteral("korvane-systems.directory");
  write(dataHome + QStringLiteral("/desktop-directories/") + directoryName, DirectoryEntryText(group));
  if (!places.xdgAutostart.isEmpty()) {
    const QString configHome = QFileInfo(places.xdgAutostart).absolutePath();
    write(configHome + QStringLiteral("/menus/applications-merged/korvane-systems.menu"),
          MergedMenuText(group, directoryName, menuIds));
  }
}

// One value per line, in an order that ReadSuiteSources relies on; change the two together. A line
// break inside a path would shift the lines after it.
void WriteSuiteSources(const QString& fileName, const TSuiteSources& sources) {
  SafeSave(fileName, (sources.ProgramFolder + u'\n' + sources.BarcodingFolder + u'\n' + sources.ReadmeFolder + u'\n' +
                      sources.InstallerFile + u'\n')
                         .toUtf8());
}

TSuiteSources ReadSuiteSources(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly))
    throw IEInstall(QStringLiteral("The installer's file %1 is missing: run the installer through its setup.exe").arg(fileName));
  const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
  TSuiteSources sources;
  // A line that is missing reads as an empty string, since value() answers a default beyond the
  // end. An empty BarcodingFolder makes MakeSuiteScript leave that program out.
  sources.ProgramFolder = lines.value(0);
  sources.BarcodingFolder = lines.value(1);
  sources.ReadmeFolder = lines.value(2);
  sources.InstallerFile = lines.value(3);
  return sources;
}

// The two file names must match those MakeSuiteScript gives its readme files. The build calls this
// first, so that they exist when the archive is made.
void WriteSuiteReadmes(const QString& folder) {
  QDir().mkpath(folder);
  SafeSave(folder + QStringLiteral("/Q7_readme.txt"),
           "This folder holds the data of the TEC registers: the machines, their polls and their program tables.\n"
           "Back it up with the rest of your shop's records. The owner's manual tells how to set up a register.\n");
  SafeSave(folder + QStringLiteral("/Q7_QB_readme.txt"),
           "This folder holds the data exported for your bookkeeping program.\n");
}

// Building and installing both call this, so the objects that were packed and those that are
// unpacked have the same names, folders and ids. A change here therefore needs a new distribution.
TInstall& MakeSuiteScript(TInstallScript& script, const TSuiteSources& sources) {
  TInstall& install = script.Make<TInstall>(QStringLiteral("Install1"));
  script.SetDriver(&install, QLatin1StringView(kProductName));
  install.SetArchiveFileType(&script.Specifier(TStandardPath::psMainArchiveFile));
  install.Information = {QStringLiteral("Korvane SYSTEMS"), QLatin1StringView(kProductName), QStringLiteral("6.0")};
  install.SetDestDir(QStringLiteral("\\KORVANE SYSTEMS"));
  install.SetInstallTypes({TInstallType::itFull});
  install.ProgramGroup = QStringLiteral("\\KORVANE SYSTEMS");

  // Makes a group below the main install folder. Its archive comes from its container, as a file's
  // comes from its group, so the archive set on the install reaches down to each file.
  const auto group = [&](const QString& name, const QString& groupName, const QString& destDir) -> TInstallFileGroup& {
    TInstallFileGroup& g = script.Make<TInstallFileGroup>(name);
    g.GroupName = groupName;
    g.SetContainer(&install);
    g.SetDestDirType(&script.Specifier(TStandardPath::psMainInstall));
    g.SetDestDir(destDir);
    g.SetArchiveFileType(&script.Specifier(TStandardPath::psContainerArchiveFile));
    g.SetInstallTypes({TInstallType::itFull});
    return g;
  };
  // Makes a file that goes into its group's folder. The include folder is where the build finds
  // it, not where it is installed.
  const auto file = [&](const QString& name, TFileContainer& g, const QString& folder, const QString& fileName,
                        int uniqueId) -> TInstallFile& {
    TInstallFile& f = script.Make<TInstallFile>(name);
    f.SetContainer(&g);
    f.SetIncludeFromDir(folder);
    f.SetFileName(fileName);
    f.SetDestDirType(&script.Specifier(TStandardPath::psContainerDestDir));
    f.SetArchiveFileType(&script.Specifier(TStandardPath::psContainerArchiveFile));
    f.SetUniqueID(uniqueId);
    return f;
  };

  TInstallFileGroup& program = group(QStringLiteral("FileGroup"), QStringLiteral("Q Seven"), QStringLiteral("\\QSeven"));
  program.Description = {QStringLiteral("This will install the TEC edition of Q Seven.")};
  TInstallFile& tillward = file(QStringLiteral("TillwardFile"), program, sources.ProgramFolder, QStringLiteral("Tillward"), 65);
  file(QStringLiteral("TblScnFile"), program, sources.ProgramFolder, QStringLiteral("libTBLSCN.so"), 102);

  TInstallFileGroup& tec = group(QStringLiteral("FileGroup2"), QStringLiteral("TEC Alias"), QStringLiteral("\\Q7_TEC_DATA"));
  file(QStringLiteral("TecReadme"), tec, sources.ReadmeFolder, QStringLiteral("Q7_readme.txt"), 5);
  TInstallFileGroup& qb = group(QStringLiteral("FileGroup4"), QStringLiteral("QB Alias"), QStringLiteral("\\Q7_QB_DATA"));
  file(QStringLiteral("QbReadme"), qb, sources.ReadmeFolder, QStringLiteral("Q7_QB_readme.txt"), 6);
  const auto alias = [&](const QString& name, const QString& aliasName, TInstallFileGroup& g) {
    TInstallAlias& a = script.Make<TInstallAlias>(name);
    a.AliasName = aliasName;
    a.Driver = QStringLiteral("PARADOX");
    a.SetParams({QStringLiteral("Path:%c")});
    a.ReplaceExisting = false;
    a.SetContainer(&g);
  };
  alias(QStringLiteral("InstallAlias"), QStringLiteral("Q7_TEC_DATA"), tec);
  alias(QStringLiteral("InstallAlias1"), QStringLiteral("Q Seven Data"), qb);

  // The empty folder puts these files directly into the install folder, beside the uninstall
  // record.
  TInstallFileGroup& main = group(QStringLiteral("FileGroup5"), QStringLiteral("Barcode"), QString());
  // The installer program itself is installed as the uninstaller, under its own file name; what
  // makes it uninstall is the "--uninstall" argument of its shortcut.
  TInstallFile& uninstaller = file(QStringLiteral("UninstallEXE"), main, QFileInfo(sources.InstallerFile).absolutePath(),
                                   QFileInfo(sources.InstallerFile).fileName(), 0);
  install.Programs = {&tillward, &uninstaller};
  if (!sources.BarcodingFolder.isEmpty() && QFileInfo::exists(sources.BarcodingFolder + QStringLiteral("/Barcoding")))
    install.Programs << &file(QStringLiteral("BarcodingFile"), main, sources.BarcodingFolder, QStringLiteral("Barcoding"), 95);

  // The places are worked out when the handler runs, not here, so a destination folder chosen
  // after this function returned is the one repaired.
  install.OnAfterInstallObjects = [&install](TFileContainer&, bool) {
    QSevenInstall::ChangeBDE(SuiteRepairPlaces(install), QLatin1StringView(DataDivide::kSupportAddress));
  };
  // The last field is OnDesktop: the program gets one entry in the menu and one on the desktop,
  // the uninstaller a menu entry only.
  install.Shortcuts = {
      {QStringLiteral("Q Seven TEC"), &tillward, {}, false},
      {QStringLiteral("Uninstall Q Seven"), &uninstaller, {QStringLiteral("--uninstall"), install.ManifestFile()}, false},
      {QStringLiteral("Q Seven TEC"), &tillward, {}, true},
  };
  return install;
}

// The data divide and the repair after the install both take their places from here, so they work
// on the same alias file and folders.
TDataDivide::TPlaces SuiteDividePlaces(const TInstall& install) {
  return {install.Script().AliasFile(), QDir::cleanPath(install.GetDestDir()),
          Places::LocalPath(QStringLiteral("C:\\Korvane Exports"))};
}

QSevenInstall::TPlaces SuiteRepairPlaces(const TInstall& install) {
  QSevenInstall::TPlaces places;
  const TDataDivide::TPlaces divide = SuiteDividePlaces(install);
  places.aliasFile = divide.aliasFile;
  places.mainFolder = divide.mainFolder;
  places.exportFolder = divide.exportFolder;
  // The settings file Tillward reads: in the engine's folder when it exists, else beside the program.
  places.settings.engineFolder = Places::EngineFolder();
  // Looked up at each call: this flag decides which of the two settings files the migration
  // writes.
  places.settings.engineFolderExists = QFileInfo(places.settings.engineFolder).isDir();
  places.settings.programFile = Places::LocalPath(QStringLiteral("C:\\Program Files\\KORVANE SYSTEMS\\Tillward"));
  return places;
}
