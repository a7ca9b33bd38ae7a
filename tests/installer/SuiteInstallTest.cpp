/*
 * Builds the suite into a self-extracting setup.exe, runs it as a separate process in a home,
 * prefix and root of the test's own, and checks what installing, upgrading, resuming and
 * uninstalling leave on disk. The fixture prepares the environment and a kit folder with Tillsetup
 * and its BUILD.INF, and Run() starts a program in that environment and collects its answer. The
 * build with "-b" has to come before the rest, since it writes the dist/setup.exe that the install
 * tests run. The environment reaches only the child processes; where a test opens the aliases or
 * the registry itself, it names the root folder again.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include "ArchiveTestSupport.h"
#include "framework/AllPolls.h"
#include "installer/Install.h"
#include "platform/IniFile.h"
#include "platform/Registry.h"
#include "platform/db/Database.h"
#include "platform/db/DbAliases.h"
#include "platform/db/TableDef.h"
#include "support/RootVariable.h"
#include "support/TempDir.h"

using namespace ArchiveTest;

namespace {

// What a program answered. A crash gives the code -1, which cannot be mistaken for an exit code,
// as those run from 0 to 255 here.
struct TSetupRun {
  int code = -1;
  QString out, err;
};

// The suite built into a distribution, installed from it as a user would,
// into a prefix and a home of the test's own.
class SuiteInstallTest : public ::testing::Test {
protected:
  SuiteInstallTest() {
    // Starts from the real environment so that things like PATH still hold, then turns the home,
    // data, config, runtime and temporary folders into dir, to keep a run out of the user's own.
    env = QProcessEnvironment::systemEnvironment();
    env.insert("TILLWARD_ROOT", dir.file("root"));
    env.insert("TILLWARD_PREFIX", dir.file("prefix"));
    env.insert("HOME", dir.file("home"));
    env.insert("XDG_DATA_HOME", dir.file("home/.local/share"));
    env.insert("XDG_CONFIG_HOME", dir.file("home/.config"));
    env.insert("XDG_RUNTIME_DIR", dir.file("runtime"));
    // Qt's offscreen platform needs no display, so the windows can open on a machine that has
    // none.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("TMPDIR", dir.file("tmp"));
    for (const char* folder : {"root", "prefix", "home/Desktop", "runtime", "tmp", "dist"}) QDir().mkpath(dir.file(folder));
    // The XDG rules want a runtime folder that only its owner can use, mode 0700, and Qt warns
    // when it finds another.
    QFile::setPermissions(dir.file("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The installer reads BUILD.INF beside it: a copy of the program in a folder of the test's.
    QDir().mkpath(dir.file("kit"));
    // QFile::copy carries the permissions over, so the copy can be run as it is.
    QFile::copy(TW_TILLSETUP, dir.file("kit/Tillsetup"));
    // Two lines: first the folder the build writes setup.exe to, then the folder it takes the
    // built programs from.
    WriteFile(dir.file("kit/BUILD.INF"), (dir.file("dist") + "\n" + TW_TILLWARD_FOLDER + "\n").toUtf8());
  }
  // Waits up to ten minutes for the program to end. QProcess gathers both output channels during
  // the wait, so a program that writes a lot is not held up by a full pipe.
  TSetupRun Run(const QString& program, const QStringList& args) {
    QProcess process;
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(dir.file("home"));
    process.start(program, args);
    process.waitForFinished(600000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
  }
  // An empty name gives the suite's main folder with a slash at its end.
  QString Installed(const QString& name) const { return dir.file("prefix/Program Files/KORVANE SYSTEMS/" + name); }
  // Lists the paths below a folder, hidden ones included, each cut to start at the slash after the
  // folder. Sorting is needed because QDirIterator promises no order, and two listings are
  // compared as they are. Only names are compared, not contents.
  QStringList TreeOf(const QString& folder) const {
    QStringList names;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) names << it.next().mid(folder.size());
    names.sort();
    return names;
  }

  TestTempDir dir;
  QProcessEnvironment env;
};

TEST_F(SuiteInstallTest, BuildsInstallsStartsAndUninstallsTheSuite) {
  const TSetupRun build = Run(dir.file("kit/Tillsetup"), {"-b"});
  ASSERT_EQ(build.code, 0) << build.err.toStdString();
  const QString setupExe = dir.file("dist/setup.exe");
  // An exit code of 0 does not prove the file is whole; this throws if the trailer behind the
  // program cannot be read.
  ASSERT_NO_THROW(ReadSelfExtractTrailer(setupExe));
  // Read and execute but no write, so setup.exe has to do its work without changing its own file.
  QFile::setPermissions(setupExe, QFile::ReadOwner | QFile::ExeOwner);
  // The user's own file in the data folder, there before the install.
  WriteFile(Installed("Q7_TEC_DATA/my notes.txt"), "the user's");
  // Must be taken before the install, as the last check compares the home folder against it.
  const QStringList homeBefore = TreeOf(dir.file("home"));

  const TSetupRun install = Run(setupExe, {"--headless"});
  ASSERT_EQ(install.code, 0) << install.err.toStdString() << install.out.toStdString();
  for (const char* name : {"QSeven/Tillward", "QSeven/libTBLSCN.so", "Q7_TEC_DATA/Q7_readme.txt",
                           "Q7_QB_DATA/Q7_QB_readme.txt", "Tillsetup", "Barcoding", "uninstall.manifest"})
    EXPECT_TRUE(QFile::exists(Installed(name))) << name;
  EXPECT_EQ(ReadFile(Installed("QSeven/Tillward")), ReadFile(TW_TILLWARD_FOLDER "/Tillward"));
  // Equal bytes say nothing about permissions, so the right to run is checked on its own.
  EXPECT_TRUE(QFileInfo(Installed("QSeven/Tillward")).isExecutable());
  // The loader's temporary folder is gone; the folder setup.exe ran from stays whole.
  EXPECT_EQ(QDir(dir.file("tmp")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
  EXPECT_TRUE(QFile::exists(setupExe));

  // The aliases point at the installed data folders.
  const TDbAliases aliases(dir.file("root/Aliases.ini"));
  // cleanPath drops a trailing slash and doubled separators, so the folder is compared and not its
  // spelling.
  EXPECT_EQ(QDir::cleanPath(aliases.Path("Q7_TEC_DATA")), Installed("Q7_TEC_DATA"));
  EXPECT_EQ(QDir::cleanPath(aliases.Path("Q Seven Data")), Installed("Q7_QB_DATA"));

  // The shortcuts: the menu group with its two entries, and the desktop's.
  const QStringList entries = {dir.file("home/.local/share/applications/korvane-systems-q-seven-tec.desktop"),
                               dir.file("home/.local/share/applications/korvane-systems-uninstall-q-seven.desktop"),
                               dir.file("home/Desktop/Q Seven TEC.desktop"),
                               dir.file("home/.local/share/desktop-directories/korvane-systems.directory")};
  for (const QString& entry : entries) EXPECT_TRUE(QFile::exists(entry)) << entry.toStdString();
  // The quotes are needed because the path has spaces in it, in "Program Files" and "KORVANE
  // SYSTEMS"; unquoted, the command would end at the first.
  EXPECT_TRUE(ReadFile(entries[0]).contains("Exec=\"" + Installed("QSeven/Tillward").toUtf8() + "\""));
  const QString validate = QStandardPaths::findExecutable("desktop-file-validate");
  ASSERT_FALSE(validate.isEmpty()) << "scripts/install-deps installs desktop-file-utils";
  for (const QString& entry : entries) {
    const TSetupRun check = Run(validate, {entry});
    EXPECT_EQ(check.code, 0) << entry.toStdString() << check.out.toStdString() << check.err.toStdString();
    // The validator can end with 0 and still print warnings or hints, so its output has to be
    // empty too.
    EXPECT_EQ(check.out + check.err, QString()) << entry.toStdString();
  }

  // Tillward starts from the installed copy on the installed data folder.
  {
    // Run() would wait for the program to end, and Tillward stays open, so the process is handled
    // here by hand.
    QProcess tillward;
    tillward.setProcessEnvironment(env);
    tillward.start(Installed("QSeven/Tillward"), {});
    ASSERT_TRUE(tillward.waitForStarted(60000));
    // Started, it opens the data folder its alias names: the tables appear there.
    QElapsedTimer waited;
    waited.start();
    // Ends when the tables appear, when Tillward stops, or after four minutes. The short
    // waitForFinished is both the pause and what keeps state() up to date, as no event loop runs
    // here.
    while (!QFile::exists(Installed("Q7_TEC_DATA/tables.sqlite")) && tillward.state() == QProcess::Running &&
           waited.elapsed() < 240000)
      tillward.waitForFinished(100);
    EXPECT_TRUE(QFile::exists(Installed("Q7_TEC_DATA/tables.sqlite")));
    // A program that made the tables and then fell over would pass the check above, so it must
    // also be running still.
    EXPECT_EQ(tillward.state(), QProcess::Running) << tillward.readAllStandardError().toStdString();
    tillward.kill();
    // kill() does not wait, so this gives the process up to 30 seconds to be gone before the
    // uninstall works on the same folders.
    tillward.waitForFinished(30000);
  }

  // Uninstall through the menu entry's own command.
  const TSetupRun uninstall = Run(Installed("Tillsetup"), {"--uninstall", Installed("uninstall.manifest")});
  ASSERT_EQ(uninstall.code, 0) << uninstall.err.toStdString();
  EXPECT_EQ(ReadFile(Installed("Q7_TEC_DATA/my notes.txt")), "the user's");
  EXPECT_FALSE(QFile::exists(Installed("QSeven")));
  EXPECT_FALSE(QFile::exists(Installed("Q7_QB_DATA")));
  EXPECT_FALSE(QFile::exists(Installed("Tillsetup")));
  EXPECT_FALSE(QFile::exists(Installed("Barcoding")));
  EXPECT_FALSE(QFile::exists(Installed("Q7_TEC_DATA/Q7_readme.txt")));
  // Not only the shortcuts must be gone but also the folders made to hold them, since the listing
  // has folders in it as well.
  EXPECT_EQ(TreeOf(dir.file("home")), homeBefore);
}

// An earlier edition kept every brand's data in one folder and its settings
// in the key store: the install divides the one and migrates the other.
TEST_F(SuiteInstallTest, AnInstallOverAnEarlierEditionDividesItsDataAndMigratesItsSettings) {
  const TSetupRun build = Run(dir.file("kit/Tillsetup"), {"-b"});
  ASSERT_EQ(build.code, 0) << build.err.toStdString();
  const QString old = dir.file("Old Data");
  {
    // Lets this process reach the same root as the child programs while it plants the old state.
    // The block closes the database and the registry before setup.exe opens them.
    TRootVariable root(dir.file("root"));
    TDbAliases(dir.file("root/Aliases.ini")).SetPath("Q Seven Data", old);
    QDir().mkpath(Installed(""));
    TDatabase db(old);
    CreateTable(db, AllPollsEngineDef());
    // One poll each for TEC and Sharp in the same table, so that dividing it has to send the rows
    // to different folders.
    for (const char* ecrClass : {"tEcrTecFs2600", "tEcrSharpXe"})
      db.Exec("INSERT INTO \"AllPolls\" (\"EcrClass\") VALUES (?)", {QString::fromLatin1(ecrClass)}, "add a poll");
    TTableDef program;
    // A program table, which belongs in the Program Data folder below the brand's own and not
    // beside AllPolls.
    program.name = "Default.tEcrPrgTecFs1450PLU";
    program.AddField("Number", TFieldType::Long);
    CreateTable(db, program);
    TRegistry registry(TRegRoot::LocalMachine);
    ASSERT_TRUE(registry.OpenKey("\\SOFTWARE\\KORVANE SYSTEMS\\Q7_TEC_DATA\\Reports", true));
    registry.WriteString("Zero Skip", "0");
  }
  const QString setupExe = dir.file("dist/setup.exe");
  QFile::setPermissions(setupExe, QFile::ReadOwner | QFile::ExeOwner);
  const TSetupRun install = Run(setupExe, {"--headless"});
  ASSERT_EQ(install.code, 0) << install.err.toStdString() << install.out.toStdString();

  TRootVariable root(dir.file("root"));
  const TDbAliases aliases(dir.file("root/Aliases.ini"));
  EXPECT_EQ(QDir::cleanPath(aliases.Path("Q7_TEC_DATA")), Installed("Q7_TEC_DATA"));
  // Before the install this alias named Old Data; it has to end at the new folder, with the data
  // divided among the brands' folders.
  EXPECT_EQ(QDir::cleanPath(aliases.Path("Q Seven Data")), Installed("Q7_QB_DATA"));
  {
    TDatabase tec(Installed("Q7_TEC_DATA"));
    // group_concat joins the column of all rows into one text, so a Sharp poll left in the TEC
    // table would give two names with a comma and fail.
    EXPECT_EQ(tec.ScalarValue("SELECT group_concat(\"EcrClass\") FROM \"AllPolls\"", {}, "read").toString(),
              "tEcrTecFs2600");
    EXPECT_TRUE(TDatabase(Installed("Q7_TEC_DATA/Program Data")).TableExists("Default.tEcrPrgTecFs1450PLU"));
    TDatabase sharp(Installed("Q7_SHARP_DATA"));
    EXPECT_EQ(sharp.ScalarValue("SELECT group_concat(\"EcrClass\") FROM \"AllPolls\"", {}, "read").toString(),
              "tEcrSharpXe");
  }
  EXPECT_TRUE(QFile::exists(Installed("Q7_TEC_DATA/Q7_readme.txt")));
  // The key store lies in the engine's folder, so the settings go there too.
  EXPECT_FALSE(TIniFile(dir.file("root/BDE/ipte634.cgr")).ReadBool("Reports", "Zero Skip", true));
}

// A run that stops part way leaves its record and the entry that runs it
// again at the next login; that run, or "-r", finishes the install.
TEST_F(SuiteInstallTest, AnInstallThatStoppedPartWayIsFinishedAtTheNextLogin) {
  const TSetupRun build = Run(dir.file("kit/Tillsetup"), {"-b"});
  ASSERT_EQ(build.code, 0) << build.err.toStdString();
  const QString setupExe = dir.file("dist/setup.exe");
  QFile::setPermissions(setupExe, QFile::ReadOwner | QFile::ExeOwner);
  // Tried before an install has left a record, so "-r" has nothing to find and must refuse.
  const TSetupRun nothing = Run(setupExe, {"-r", "--headless"});
  EXPECT_EQ(nothing.code, 1);
  EXPECT_TRUE(nothing.err.contains("There is no unfinished install to resume")) << nothing.err.toStdString();

  // A plain file with this name keeps the folder from being made, so the install stops at the same
  // place each time, with no process to kill at the right moment.
  WriteFile(Installed("QSeven"), "a file where the program's folder goes");
  const TSetupRun stopped = Run(setupExe, {"--headless"});
  ASSERT_EQ(stopped.code, 1) << stopped.out.toStdString();
  const QString autostart = dir.file("home/.config/autostart/korvane-systems-unfinished-install.desktop");
  const QByteArray entry = ReadFile(autostart);
  // The entry has to name the very setup.exe that was stopped, with "-r" so that it resumes and
  // does not start afresh.
  ASSERT_TRUE(entry.contains("Exec=\"" + setupExe.toUtf8() + "\" \"-r\"")) << entry.toStdString();
  const TSetupRun check = Run(QStandardPaths::findExecutable("desktop-file-validate"), {autostart});
  EXPECT_EQ(check.code, 0) << check.out.toStdString() << check.err.toStdString();
  EXPECT_TRUE(ReadFile(dir.file("root/BDE/registry.ini")).contains("Brindle\\Install\\Install0"));

  // With the obstacle gone, the resumed run can do what the first could not.
  QFile::remove(Installed("QSeven"));
  const TSetupRun resumed = Run(setupExe, {"-r", "--headless"});
  ASSERT_EQ(resumed.code, 0) << resumed.err.toStdString();
  EXPECT_EQ(ReadFile(Installed("QSeven/Tillward")), ReadFile(TW_TILLWARD_FOLDER "/Tillward"));
  // If the entry stayed, the finished install would be started again at each login.
  EXPECT_FALSE(QFile::exists(autostart));
  EXPECT_FALSE(ReadFile(dir.file("root/BDE/registry.ini")).contains("Brindle"));
  // Covers the stopped run as well as the resumed one: both used this folder and neither may leave
  // its unpacked files.
  EXPECT_EQ(QDir(dir.file("tmp")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

TEST_F(SuiteInstallTest, ABuildFolderWithoutBuildInfIsRefused) {
  QFile::remove(dir.file("kit/BUILD.INF"));
  const TSetupRun build = Run(dir.file("kit/Tillsetup"), {"-b"});
  EXPECT_EQ(build.code, 1);
  EXPECT_TRUE(build.err.contains("Need to have a BUILD.INF file")) << build.err.toStdString();
  // Run with no distribution behind it, the program says so and writes nothing.
  const TSetupRun plain = Run(dir.file("kit/Tillsetup"), {});
  EXPECT_EQ(plain.code, 1);
  // Either text will do, as both tell the user that this program carries no distribution.
  EXPECT_TRUE(plain.err.contains("Could not read the extraction info") || plain.err.contains("not a self-extracting"))
      << plain.err.toStdString();
  EXPECT_EQ(QDir(dir.file("tmp")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

}  // namespace
