#include "installer/SetupRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "installer/ArchiveTree.h"
#include "installer/Install.h"
#include "installer/InstallRegistration.h"
#include "installer/InstallScript.h"
#include "installer/NetArchive.h"
#include "installer/SuiteInstall.h"

namespace SetupRun {

namespace {

int BuildFromBuildInf(const TInstallSwitches& switches, const QString& programFile, QTextStream& out) {
  const QString folder = switches.Has('s') ? switches.Text('s') : QFileInfo(programFile).absolutePath();
  QFile inf(folder + QStringLiteral("/BUILD.INF"));
  if (!inf.open(QIODevice::ReadOnly))
    throw IEInstall(QStringLiteral(
        "Need to have a BUILD.INF file in this directory with the first line specifying the build directory"));
  const QStringList lines = QString::fromUtf8(inf.readAll()).split(u'\n');
  if (lines.isEmpty() || lines.first().trimmed().isEmpty())
    throw IEInstall(QStringLiteral("Must be 1 line in BUILD.INF. This line should specify the build directory"));
  const QString buildFolder = lines.first().trimmed();
  const QString programFolder = lines.value(1).trimmed().isEmpty()
                                    ? QFileInfo(programFile).absolutePath() + QStringLiteral("/../Tillward")
                                    : lines.value(1).trimmed();
  TInstallScript script;
  TSuiteSources sources;
  sources.ProgramFolder = QDir::cleanPath(programFolder);
  sources.BarcodingFolder = QDir::cleanPath(programFolder + QStringLiteral("/../Barcoding"));
  sources.ReadmeFolder = buildFolder + QStringLiteral("/readme");
  sources.InstallerFile = programFile;
  WriteSuiteReadmes(sources.ReadmeFolder);
  WriteSuiteSources(buildFolder + QStringLiteral("/sources.inf"), sources);
  TInstall& install = MakeSuiteScript(script, sources);
  install.PresetupFiles = {buildFolder + QStringLiteral("/sources.inf")};
  install.Build(programFile, buildFolder, true);
  out << "Built " << buildFolder << "/setup.exe\n";
  return 0;
}

// As "setup.exe": the installer goes into a temporary folder of its own and runs from there.
int RunAsLoader(const QString& programFile, const QStringList& passOn, QTextStream& err) {
  const TSelfExtractTrailer trailer = ReadSelfExtractTrailer(programFile);
  const QString folder = TLoaderFolder::Make();
  TBrdlCompress archive;
  const QStringList names = ArchiveTree::List(archive, programFile, trailer.Setup1Start);
  ArchiveTree::Extract(archive, programFile, trailer.Setup1Start, folder);
  QString installer;
  for (const QString& entry : names) {
    const QString name = TInstallScript::LocalSeparators(entry.section(u'\t', -1)).section(u'/', -1);
    TLoaderFolder::NoteWritten(folder, name);
    if (installer.isEmpty()) installer = folder + u'/' + name;
  }
  if (installer.isEmpty()) {
    TLoaderFolder::CleanUp(folder);
    throw IEInstall(QStringLiteral("%1 holds no installer program").arg(programFile));
  }
  QFile::setPermissions(installer, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  QProcess process;
  process.setProcessChannelMode(QProcess::ForwardedChannels);
  const QFileInfo self(programFile);
  process.start(installer, QStringList{QStringLiteral("-s") + self.absolutePath(),
                                       QStringLiteral("-e") + self.fileName(), QStringLiteral("-c")} +
                               passOn);
  if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit) {
    err << "Tillsetup: the installer " << installer << " did not finish\n";
    TLoaderFolder::CleanUp(folder);
    return 1;
  }
  // The installer cleans its folder up itself; a failed one leaves it to this.
  TLoaderFolder::CleanUp(folder);
  return process.exitCode();
}

int Install(const TInstallSwitches& switches, const QString& programFile, QTextStream& out, const TOptions& options) {
  TInstallPlaces places = TInstallPlaces::OfThisMachine();
  places.installSource = switches.Text('s');
  places.fromSelfExtracting = switches.Has('e');
  places.selfExtractingName = switches.Text('e');
  TInstallScript script(places);
  const TSuiteSources sources = ReadSuiteSources(QFileInfo(programFile).absolutePath() + QStringLiteral("/sources.inf"));
  TInstall& install = MakeSuiteScript(script, sources);
  if (places.fromSelfExtracting) {
    const TSelfExtractTrailer trailer = ReadSelfExtractTrailer(install.GetArchiveFile());
    if (!trailer.HasFiles()) throw IEInstall(QStringLiteral("%1 holds no files to install").arg(install.GetArchiveFile()));
    script.SharedArchive().Offset = trailer.Files1Start;
  }
  install.SetCurrentInstallType(TInstallType::itFull);
  const bool cleanUp = switches.Has('c') && !switches.Has('d');
  const bool resume = switches.Has('r');

  // The record of this install, and the entry that finishes it at the next
  // login should the run stop part way.
  const QString selfExtracting = places.fromSelfExtracting ? install.GetArchiveFile() : QString();
  const QString identity = places.fromSelfExtracting ? selfExtracting : programFile;
  const QString key = InstallRegistration::Find(identity, !resume, QDateTime::currentDateTime(), selfExtracting);
  if (resume && key.isEmpty()) throw IEInstall(QStringLiteral("There is no unfinished install to resume"));
  script.SetInstallKey(key);
  // The manifest of the net archives travels with the installer, not with the archives.
  QFile netManifest(QFileInfo(programFile).absolutePath() + u'/' + QLatin1StringView(NetArchive::kManifestFile));
  if (netManifest.open(QIODevice::ReadOnly)) script.SetNetManifest(TNetManifest::Parse(netManifest.readAll()));
  const QStringList unfinished = resume ? InstallRegistration::ReadUnfinished(key) : QStringList();
  InstallRegistration::ClearUnfinished(key);
  ResumeUnfinished(script, unfinished);
  InstallRegistration::RegisterRestart(identity, InstallRegistration::RestartArguments(selfExtracting, places.installSource, cleanUp),
                                       places.xdgAutostart);
  const auto finished = [&] {
    // A folder made for the restart entry that the install put files in since is the install's.
    const QStringList left = InstallRegistration::UnregisterRestart(places.xdgAutostart);
    if (!left.isEmpty() && QFileInfo::exists(install.ManifestFile())) {
      TUninstallManifest manifest = TUninstallManifest::Load(install.ManifestFile());
      for (const QString& folder : left) manifest.AddFolder(folder);
      manifest.Save(install.ManifestFile());
    }
    InstallRegistration::Remove(key);
    // Only the loader's own folder goes, and of it only what the loader wrote.
    if (cleanUp) TLoaderFolder::CleanUp(QFileInfo(programFile).absolutePath());
  };

  // A resumed install asks nothing again: the user chose before the run that stopped.
  if (!resume && options.choose && !options.choose(install)) {
    // A Cancel is the one end after which the loader's folder goes as after a good install.
    finished();
    throw EAIUserAbort();
  }
  // The wizard divides the data on its own page; without it the divide runs here, before the files.
  if (resume || !options.choose) TDataDivide(SuiteDividePlaces(install)).BDE();
  if (options.copy) {
    if (!options.copy(install, [&install] { install.Run(); })) {
      // The install stays registered: the next login, or "-r", finishes it.
      if (script.SharedArchive().Abort) finished();
      return 1;
    }
  } else {
    install.Run();
  }
  out << "Installed " << install.Information.ProductName << " into " << install.GetDestDir() << "\n";
  finished();
  return 0;
}

}  // namespace

int Run(const QStringList& arguments, const QString& programFile, QTextStream& out, QTextStream& err,
        const TOptions& options) {
  try {
    const TInstallSwitches switches = TInstallSwitches::Parse(arguments);
    switches.CheckDebugSource();
    if (switches.Has('b')) return BuildFromBuildInf(switches, programFile, out);
    if (switches.Has('f')) {
      if (!switches.Has('e'))
        throw IEInstall(QStringLiteral("Sorry... You can only transfer this installation to floppies through the "
                                       "self-extracting file. Usage example: setup.exe *TODISK"));
      throw IEInstall(QStringLiteral("There are no floppy drives here: spread files.1 over volumes with "
                                     "Tillsetup --span"));
    }
    if (!switches.Has('s')) {
      QStringList passOn;
      if (options.headless) passOn << QStringLiteral("--headless");
      if (switches.Has('r')) passOn << QStringLiteral("-r");
      return RunAsLoader(programFile, passOn, err);
    }
    return Install(switches, programFile, out, options);
  } catch (const Exception& e) {
    err << "Tillsetup: " << e.Message() << "\n";
    return 1;
  }
}

int Uninstall(const QString& manifestFile, QTextStream& out, QTextStream& err) {
  try {
    const TUninstallManifest manifest = TUninstallManifest::Load(manifestFile);
    // The record lies in the install folder, which goes when it is empty.
    QFile::remove(manifestFile);
    for (const QString& line : manifest.Uninstall()) out << "kept " << line << "\n";
    return 0;
  } catch (const Exception& e) {
    err << "Tillsetup: " << e.Message() << "\n";
    return 1;
  }
}

}  // namespace SetupRun
