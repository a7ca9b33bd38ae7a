/*
 * Builds an archive from three source files and installs it into a temporary folder, then looks at
 * the files and registry values that result. The fixture puts two groups under one root: Programs
 * installs to the root's folder and Data to a subfolder of it. A test that unpacks calls Build
 * first, since Compress writes the archive that Process reads; CopyFiles works straight from the
 * sources. Between the two, tests change file settings to try overwrite rules, a cancel, a damaged
 * archive and listeners.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>

#include "ArchiveTestSupport.h"
#include "installer/FileContainer.h"
#include "installer/InstallFile.h"
#include "installer/InstallScript.h"
#include "installer/RegistryRoutines.h"
#include "support/RootVariable.h"
#include "support/TempDir.h"

using namespace ArchiveTest;

namespace {

// A driver's stand-in: the root file container with the install's archive and folder.
class InstallFileTest : public ::testing::Test {
protected:
  InstallFileTest() {
    WriteFile(dir.file("src/Tillward"), Noise(150000, 1), QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5)));
    WriteFile(dir.file("src/help.hlp"), "help text");
    WriteFile(dir.file("src/Aliases.txt"), QByteArray("data\n").repeated(2000));
    script.SetDriver(&top, "Tillward");
    top.SetArchiveFile(dir.file("dist/files.1"));
    top.SetDestDir(dir.file("Program"));
    programs.SetContainer(&top);
    programs.SetDestDirType(&script.Specifier(TStandardPath::psContainerDestDir));
    data.SetContainer(&top);
    data.SetDestDirType(&script.Specifier(TStandardPath::psContainerDestDir));
    data.SetDestDir("\\Q7_TEC_DATA");
    AddFile(program, programs, "Tillward");
    AddFile(help, programs, "help.hlp");
    AddFile(aliases, data, "Aliases.txt");
  }
  // The name goes in after the container and the source folder, as a name already in the group is
  // refused at that point. The destination comes last because a name such as grid.ocx can bring a
  // folder of its own.
  void AddFile(TInstallFile& file, TFileContainer& group, const QString& name) {
    file.SetContainer(&group);
    file.SetIncludeFromDir(dir.file("src"));
    file.SetFileName(name);
    file.SetDestDirType(&script.Specifier(TStandardPath::psContainerDestDir));
  }
  // ASSERT_TRUE leaves by a plain return, so this must return void, and a failure ends Build but
  // not the test that called it.
  void Build() {
    top.Compress();
    ASSERT_TRUE(QFile::exists(dir.file("dist/files.1")));
  }

  TestTempDir dir;
  TRootVariable root{dir.path()};
  TInstallScript script;
  TInstallFileGroup& top = script.Make<TInstallFileGroup>("Install");
  TInstallFileGroup& programs = script.Make<TInstallFileGroup>("Programs");
  TInstallFileGroup& data = script.Make<TInstallFileGroup>("Data");
  TInstallFile& program = script.Make<TInstallFile>("Program");
  TInstallFile& help = script.Make<TInstallFile>("Help");
  TInstallFile& aliases = script.Make<TInstallFile>("AliasList");
};

}  // namespace

TEST_F(InstallFileTest, BuiltGroupsInstallEveryFileWithProgressOverTheWholeInstall) {
  Build();
  TBrdlCompress reader;
  reader.SetCompressedFile(dir.file("dist/files.1"));
  EXPECT_EQ(reader.FileCount(), 3);

  auto& listener = script.Make<TGrabCall>("progress");
  listener.SetContainer(&top);
  // Starts below 0 so that a first report of 0 percent passes the check that the total does not
  // fall.
  int lastTotal = -1;
  QList<int> calls;
  listener.OnCall = [&](TInstallContainer*, int call, TEventParameter* po) {
    calls << call;
    if (auto* status = dynamic_cast<TFileStatusParameter*>(po)) {
      EXPECT_GE(status->TotalPercentDone, lastTotal);
      lastTotal = status->TotalPercentDone;
    }
  };
  program.FileSize = 0;  // read again from the archive
  top.Process();
  EXPECT_EQ(ReadFile(dir.file("Program/Tillward")), Noise(150000, 1));
  EXPECT_EQ(Modified(dir.file("Program/Tillward")), QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5)));
  EXPECT_EQ(ReadFile(dir.file("Program/help.hlp")), "help text");
  EXPECT_EQ(ReadFile(dir.file("Program/Q7_TEC_DATA/Aliases.txt")), QByteArray("data\n").repeated(2000));
  EXPECT_EQ(program.FileSize, 150000);
  EXPECT_EQ(lastTotal, 100);
  EXPECT_TRUE(calls.contains(InstallEvent::kFileGroup));
  EXPECT_TRUE(calls.contains(InstallEvent::kFileStatus));
  // The help file registers its folder.
  EXPECT_EQ(ReadRegistryString(rkLocalMachine, "\\SOFTWARE\\Microsoft\\Windows\\Help", "HELP.HLP", ""),
            dir.file("Program"));
}

TEST_F(InstallFileTest, TheOverwriteRuleDecidesAndAMissingFileIsAlwaysInstalled) {
  Build();
  struct TCase {
    const char* what;
    TOverwriteType rule;
    bool existing;
    bool installed;
  };
  // After the rule come whether an old file is there and whether the new one must arrive. Without
  // a file the rule does not matter; with one, two empty versions compare equal and the old file
  // stays.
  const TCase kCases[] = {
      {"never, file there", TOverwriteType::owNever, true, false},
      {"never, no file", TOverwriteType::owNever, false, true},
      // Two empty versions are equal, but there is nothing to keep.
      {"version, no versions, no file", TOverwriteType::owVersion, false, true},
      {"version, no versions, file there", TOverwriteType::owVersion, true, false},
      {"date, older file there", TOverwriteType::owDate, true, true},
      {"always, file there", TOverwriteType::owAlways, true, true},
  };
  for (const TCase& c : kCases) {
    SCOPED_TRACE(c.what);
    // Each case starts without the installed files and with help marked as not processed, so
    // nothing carries over from the case before.
    QDir(dir.file("Program")).removeRecursively();
    if (c.existing) WriteFile(dir.file("Program/help.hlp"), "old", QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
    help.OverwriteMode = c.rule;
    help.Processed = false;
    programs.Process();
    EXPECT_EQ(ReadFile(dir.file("Program/help.hlp")) == "help text", c.installed);
    // A kept file still registers its folder.
    EXPECT_EQ(ReadRegistryString(rkLocalMachine, "\\SOFTWARE\\Microsoft\\Windows\\Help", "HELP.HLP", ""),
              dir.file("Program"));
  }
}

TEST_F(InstallFileTest, AFileTheArchiveDoesNotHoldIsNotFoundRatherThanTheFirst) {
  Build();
  // No file in the archive has this id, so the answer must be false with FileSize still 7. aliases
  // is then found with its 5 x 2000 = 10000 bytes.
  program.SetUniqueID(1500);
  program.FileSize = 7;
  EXPECT_FALSE(program.ReadInfoFromArchive());
  EXPECT_EQ(program.FileSize, 7);
  EXPECT_TRUE(aliases.ReadInfoFromArchive());
  EXPECT_EQ(aliases.FileSize, 10000);
}

TEST_F(InstallFileTest, ACancelOrADamagedArchiveLeavesTheInstalledFileAsItWas) {
  Build();
  WriteFile(dir.file("Program/Tillward"), "the old program");
  // Sets the abort flag on the shared archive from inside a progress report, so the cancel comes
  // while the file is being unpacked.
  program.OnStatus = [&](TCustomInstallFile&, int, int) { script.SharedArchive().Abort = true; };
  EXPECT_THROW(programs.Process(), EAIUserAbort);
  EXPECT_EQ(ReadFile(dir.file("Program/Tillward")), "the old program");
  // Hidden files are listed too, so a half-written temporary file would show. help.hlp is not
  // there either, because the cancel ends the whole group.
  EXPECT_EQ(QDir(dir.file("Program")).entryList(QDir::Files | QDir::Hidden), QStringList{"Tillward"});

  program.OnStatus = nullptr;
  QFile::resize(dir.file("dist/files.1"), QFileInfo(dir.file("dist/files.1")).size() / 2);
  EXPECT_THROW(programs.Process(), EBrdlCompress);
  EXPECT_EQ(ReadFile(dir.file("Program/Tillward")), "the old program");
}

TEST_F(InstallFileTest, SharedLibrariesAreCountedOncePerInstall) {
  Build();
  aliases.UpdateDLLCounter = true;
  data.Process();
  // Clearing Processed makes the second run count as another install; the counter, kept under the
  // full destination path, then stands at 2.
  aliases.Processed = false;
  data.Process();
  EXPECT_EQ(ReadRegistryInteger(rkLocalMachine, "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs",
                                aliases.DestPath(), 0),
            2);
}

TEST_F(InstallFileTest, SettersFollowTheFileKind) {
  EXPECT_TRUE(help.RegisterAsHelp);
  EXPECT_FALSE(program.RegisterAsHelp);
  EXPECT_EQ(program.DestName(), "Tillward");

  auto& control = script.Make<TInstallFile>("Control");
  control.SetContainer(&programs);
  control.SetFileName("grid.ocx");
  // The name alone brings all this: .ocx makes the file an ActiveX control, a system-wide library
  // that is counted and goes to psSystem.
  EXPECT_TRUE(control.ActiveX());
  EXPECT_EQ(control.FileType(), TInstallFileType::iftSystemWideDLL);
  EXPECT_TRUE(control.UpdateDLLCounter);
  EXPECT_EQ(control.DestDirType(), &script.Specifier(TStandardPath::psSystem));

  auto& library = script.Make<TInstallFile>("Library");
  library.SetContainer(&programs);
  library.SetFileName("engine.dll");
  library.SetDestDirType(&script.Specifier(TStandardPath::psBDEDLL));
  EXPECT_EQ(library.OverwriteMode, TOverwriteType::owVersionDate);
  // Changing the type moves the destination too, from psBDEDLL to the main folder, with System
  // added beneath it.
  library.SetFileType(TInstallFileType::iftApplicationSpecificDLL);
  EXPECT_EQ(library.DestDirType(), &script.Specifier(TStandardPath::psMainInstall));
  EXPECT_EQ(library.GetDestDir(), dir.file("Program/System"));

  auto& twin = script.Make<TInstallFile>("Twin");
  twin.SetContainer(&programs);
  twin.SetIncludeFromDir(dir.file("src"));
  EXPECT_THROW(twin.SetFileName("TILLWARD"), IEfcDuplicateFile);
  auto& listener = script.Make<TGrabCall>("listener");
  EXPECT_THROW(twin.SetContainer(&listener), IECustomInstallFile);
  EXPECT_EQ(twin.Container(), &programs);
  // Every file has an id of its own.
  EXPECT_NE(twin.UniqueID(), program.UniqueID());
}

// A group copied rather than unpacked: the files as they are, under the same rule.
TEST_F(InstallFileTest, CopiedFilesArriveWholeUnderTheirRule) {
  // Dated tomorrow so that it is newer than the source, and owDate keeps it.
  WriteFile(dir.file("Program/help.hlp"), "kept", QDateTime::currentDateTime().addDays(1));
  help.OverwriteMode = TOverwriteType::owDate;
  auto& listener = script.Make<TGrabCall>("listener");
  listener.SetContainer(&programs);
  int done = 0;
  listener.OnCall = [&](TInstallContainer*, int call, TEventParameter*) { done += call == InstallEvent::kDone; };
  // No Build is needed before this, since the files come from src. kDone is heard once for the
  // group, not once for each file.
  programs.CopyFiles();
  EXPECT_EQ(ReadFile(dir.file("Program/Tillward")), Noise(150000, 1));
  EXPECT_EQ(ReadFile(dir.file("Program/help.hlp")), "kept");
  EXPECT_EQ(done, 1);
}

// A listener standing in a group hears that group's events and its files' progress, and nothing of the others.
TEST_F(InstallFileTest, AListenerInAGroupHearsThatGroupAlone) {
  Build();
  auto& listener = script.Make<TGrabCall>("listener");
  listener.SetContainer(&programs);
  QList<int> calls;
  QSet<QString> files;
  listener.OnCall = [&](TInstallContainer* c, int call, TEventParameter* po) {
    EXPECT_EQ(c, &programs);
    // Repeats in a row are folded into one, so the expected list does not depend on how many
    // progress reports a file gives.
    if (calls.isEmpty() || calls.last() != call) calls << call;
    if (auto* status = dynamic_cast<TFileStatusParameter*>(po)) files << status->FileName;
  };
  // This runs Data as well, yet no call from it or from top reaches the listener. A file's
  // progress arrives with its group as the container.
  top.Process();
  EXPECT_EQ(calls, (QList<int>{InstallEvent::kBeforeProcess, InstallEvent::kInstallType, InstallEvent::kFileGroup,
                               InstallEvent::kReplacing, InstallEvent::kFileStatus, InstallEvent::kReplacing,
                               InstallEvent::kFileStatus, InstallEvent::kDone, InstallEvent::kAfterProcess}));
  EXPECT_EQ(files, (QSet<QString>{"Tillward", "help.hlp"}));
}

// A program that is running is replaced by a rename: it runs on from the old
// file, the next start takes the new one, and no restart is needed to finish.
TEST_F(InstallFileTest, AProgramInUseIsReplacedWhileItRuns) {
  Build();
  QDir().mkpath(dir.file("Program"));
  ASSERT_TRUE(QFile::copy("/bin/sleep", dir.file("Program/Tillward")));
  QFile::setPermissions(dir.file("Program/Tillward"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  QProcess running;
  // Sleeps for 60 seconds, which keeps the program running while its own file is replaced.
  running.start(dir.file("Program/Tillward"), {"60"});
  ASSERT_TRUE(running.waitForStarted(30000));
  program.OverwriteMode = TOverwriteType::owAlways;
  top.Process();
  EXPECT_EQ(ReadFile(dir.file("Program/Tillward")), Noise(150000, 1));
  // EXPECT and not ASSERT after the start, so that a failed check still reaches kill and the
  // sleeping process does not stay behind.
  EXPECT_EQ(running.state(), QProcess::Running);
  running.kill();
  running.waitForFinished(30000);
}
