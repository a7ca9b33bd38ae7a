/*
 * Covers the work around an install: reading the command line, finding the archives inside a
 * self-extracting program, emptying the loader's temporary folder, listing a data folder and
 * finishing work after a restart. The trailer tests build a file in a temporary folder and read
 * its offsets back, whole or damaged. Bad switches, trailers and unfinished-work lines raise
 * IEInstall, while a folder that is not the loader's is left alone and answered with false.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QtEndian>

#include "ArchiveTestSupport.h"
#include "installer/DataDivide.h"
#include "installer/FileContainer.h"
#include "installer/Install.h"
#include "installer/InstallScript.h"
#include "support/RootVariable.h"
#include "support/TempDir.h"

using namespace ArchiveTest;

namespace {

struct TSwitchCase {
  QStringList arguments;
  QString error;  // empty: accepted
};
// Must stand above kSwitchCases: both are built at start-up in the order written, and the table
// fills in %1 from this text.
const QString kInvalidSwitch = QStringLiteral(
    "Invalid parameter <%1>. Valid command line parameters are: -b (Build), -d (Debug), -f (Transfer to floppies), -e "
    "(Called by self-extractor), -r (After reboot)");
const TSwitchCase kSwitchCases[] = {
    {{}, {}},
    {{"-b"}, {}},
    {{"-S/tmp/My Build", "-esetup.exe", "-c"}, {}},
    {{"-x"}, kInvalidSwitch.arg("-x")},
    {{"-"}, kInvalidSwitch.arg("-")},
    {{"b"}, kInvalidSwitch.arg("b")},
    {{"-b", "/tmp"}, kInvalidSwitch.arg("/tmp")},
};

TEST(InstallSwitches, AcceptsTheSevenLettersAndNamesAnyOtherArgument) {
  for (const auto& c : kSwitchCases) {
    // One loop checks both ways: a line that should be refused but parses fails on its non-empty
    // error, and an accepted line that throws fails when its message is compared with an empty
    // one.
    try {
      TInstallSwitches::Parse(c.arguments);
      EXPECT_TRUE(c.error.isEmpty()) << c.arguments.join(' ').toStdString();
    } catch (const IEInstall& e) {
      EXPECT_EQ(e.Message(), c.error) << c.arguments.join(' ').toStdString();
    }
  }
  const TInstallSwitches s = TInstallSwitches::Parse({"-S/tmp/My Build", "-esetup.exe", "-c"});
  EXPECT_TRUE(s.Has('s') && s.Has('e') && s.Has('c') && !s.Has('b'));
  // The text follows its letter directly and keeps its spaces; the letter is looked up in lower
  // case, so -S answers to 's'.
  EXPECT_EQ(s.Text('s'), "/tmp/My Build");
  EXPECT_EQ(s.Text('e'), "setup.exe");
}

TEST(InstallSwitches, DebugNeedsASourceFolder) {
  for (const QStringList& args : {QStringList{"-d"}, QStringList{"-d", "-s   "}})
    EXPECT_THROW(TInstallSwitches::Parse(args).CheckDebugSource(), IEInstall) << args.join(' ').toStdString();
  EXPECT_NO_THROW(TInstallSwitches::Parse({"-d", "-s/tmp/build"}).CheckDebugSource());
}

// A self-extracting program as the build makes it: loader, setup.1, files.1, trailer.
QString MakeSetupExe(const TestTempDir& dir, bool withFiles) {
  // With both archives the sizes are 60 for the loader, 300, 500 and 56 for the trailer, 916 in
  // all. setup.1 then takes bytes 60 to 359, files.1 takes 360 to 859, and the trailer starts at
  // 860.
  WriteFile(dir.file("setup.exe"), QByteArray("LOADER").repeated(10));
  WriteFile(dir.file("setup.1"), Noise(300));
  if (withFiles) WriteFile(dir.file("files.1"), Noise(500, 7));
  MakeSelfExtracting(dir.file("setup.exe"), dir.file("setup.1"), dir.file("files.1"));
  return dir.file("setup.exe");
}

TEST(SelfExtractTrailer, PointsAtTheCopiesOfBothArchives) {
  TestTempDir dir;
  const QString exe = MakeSetupExe(dir, true);
  const QByteArray bytes = ReadFile(exe);
  const TSelfExtractTrailer t = ReadSelfExtractTrailer(exe);
  // The marker is a length byte, 14, and then its 14 letters, 15 bytes together. S is no hex
  // digit, so the escape ends after 0e.
  EXPECT_EQ(bytes.right(56).left(15), QByteArray("\x0eSELFEXTRACTING"));
  // The end offset names the last byte itself, so the length is end minus start plus one: 359 - 60
  // + 1 = 300.
  EXPECT_EQ(bytes.mid(t.Setup1Start, t.Setup1End - t.Setup1Start + 1), ReadFile(dir.file("setup.1")));
  EXPECT_EQ(bytes.mid(t.Files1Start, t.Files1End - t.Files1Start + 1), ReadFile(dir.file("files.1")));
  EXPECT_EQ(t.Setup1Start, 60);
}

TEST(SelfExtractTrailer, ABuildWithoutFilesLeavesTheirOffsetsZero) {
  TestTempDir dir;
  const TSelfExtractTrailer t = ReadSelfExtractTrailer(MakeSetupExe(dir, false));
  EXPECT_EQ(t.Files1Start, 0);
  EXPECT_EQ(t.Files1End, 0);
}

// A trailer that is not ours, or whose offsets leave the file, is refused
// before anything is unpacked from where it points.
struct TTrailerDamage {
  const char* what;
  int at;       // offset in the trailer
  qint32 value;  // written there as 32 bits (or the byte, below 16)
};
// In the trailer, offset 0 holds the marker's length and its letters follow; 16, 20, 24 and 28
// hold the start and end of setup.1 and then of files.1. The value 60 + 300 + 500 = 860 is the
// trailer's first byte, one past the last end that is allowed.
const TTrailerDamage kTrailerDamage[] = {
    {"marker letter", 3, 'X'},
    {"marker length", 0, 13},
    {"setup.1 start negative", 16, -1},
    {"setup.1 start after its end", 16, 400},
    {"setup.1 end in the trailer", 20, 60 + 300 + 500},
    {"files.1 end past the file", 28, 100000},
    {"files.1 start after its end", 24, 900},
};

TEST(SelfExtractTrailer, RefusesAMissingMarkerAndRangesOutsideTheFile) {
  for (const auto& c : kTrailerDamage) {
    TestTempDir dir;
    const QString exe = MakeSetupExe(dir, true);
    QByteArray bytes = ReadFile(exe);
    char* trailer = bytes.data() + bytes.size() - 56;
    if (c.at < 16) trailer[c.at] = static_cast<char>(c.value);
    else qToLittleEndian(c.value, trailer + c.at);
    WriteFile(exe, bytes);
    EXPECT_THROW(ReadSelfExtractTrailer(exe), IEInstall) << c.what;
  }
  TestTempDir dir;
  // One byte shorter than a trailer, so there is no room for one even at the very start.
  WriteFile(dir.file("short.exe"), QByteArray(55, '\0'));
  EXPECT_THROW(ReadSelfExtractTrailer(dir.file("short.exe")), IEInstall);
}

TEST(LoaderFolder, CleanUpLeavesTheFolderTheInstallerRunsFrom) {
  // Run from a folder of the user's (the build folder, a mounted disk): nothing goes.
  TestTempDir dir;
  const QString build = dir.file("build");
  WriteFile(build + "/Tillsetup", "program");
  WriteFile(build + "/notes.txt", "the user's");
  // Marked, but not directly under the temporary folder.
  WriteFile(build + u'/' + QLatin1StringView(TLoaderFolder::kMarker), "Tillsetup\nnotes.txt\n");
  // The marker lists both files, so it is only the folder's place that keeps them.
  EXPECT_FALSE(TLoaderFolder::CleanUp(build));
  EXPECT_TRUE(QFile::exists(build + "/Tillsetup"));
  EXPECT_TRUE(QFile::exists(build + "/notes.txt"));
}

TEST(LoaderFolder, CleanUpRemovesOnlyWhatTheLoaderWrote) {
  const QString folder = TLoaderFolder::Make();
  WriteFile(folder + "/Tillsetup", "program");
  TLoaderFolder::NoteWritten(folder, "Tillsetup");
  // Noted names are later deleted by CleanUp, so one that leads out of the folder is refused when
  // it is noted.
  EXPECT_THROW(TLoaderFolder::NoteWritten(folder, "../elsewhere"), IEInstall);
  WriteFile(folder + "/left by another", "x");
  ASSERT_TRUE(TLoaderFolder::IsLoaderFolder(folder));
  // True although the folder itself stays, since another's file is still in it; the marker goes
  // along with the files it named.
  EXPECT_TRUE(TLoaderFolder::CleanUp(folder));
  EXPECT_FALSE(QFile::exists(folder + "/Tillsetup"));
  EXPECT_TRUE(QFile::exists(folder + "/left by another"));
  EXPECT_FALSE(QFile::exists(folder + u'/' + QLatin1StringView(TLoaderFolder::kMarker)));
  // Unmarked, a folder under the temporary folder is not the loader's either.
  const QString plain = TLoaderFolder::Make();
  QFile::remove(plain + u'/' + QLatin1StringView(TLoaderFolder::kMarker));
  WriteFile(plain + "/keep", "x");
  EXPECT_FALSE(TLoaderFolder::CleanUp(plain));
  EXPECT_TRUE(QFile::exists(plain + "/keep"));
  QDir(plain).removeRecursively();
  QDir(folder).removeRecursively();
}

// An entry is dropped only when its whole name is one dot or two; ..a and .b are real names and
// stay.
TEST(DataDivideListing, PassesOverTheDotEntriesByNameWhereverTheyStand) {
  const struct {
    QStringList listing, names;
  } cases[] = {
      {{".", "..", "AllPolls.db", "Machine.db"}, {"AllPolls.db", "Machine.db"}},
      {{"AllPolls.db", ".", "Machine.db", ".."}, {"AllPolls.db", "Machine.db"}},
      {{"Machine.db"}, {"Machine.db"}},
      {{"..a", ".b"}, {"..a", ".b"}},
  };
  for (const auto& c : cases) EXPECT_EQ(DataDivide::WithoutDotEntries(c.listing), c.names) << c.listing.join(',').toStdString();
  TestTempDir dir;
  WriteFile(dir.file("one"), "1");
  WriteFile(dir.file("two"), "2");
  QStringList listed = DataDivide::ListFolder(dir.path());
  listed.sort();
  EXPECT_EQ(listed, QStringList({"one", "two"}));
}

// A group that notes each time a finishing run completes it.
class TResumedGroup : public TInstallFileGroup {
public:
  using TInstallFileGroup::TInstallFileGroup;
  // Counts the call in place of the base's work, which is not run.
  void ResumeAfterReboot() override { ++Resumed; }
  int Resumed = 0;
};

// Each line is a name and a number: 0 resumes the object of that name, whatever the case of its
// letters, 1 deletes the file and 2 leaves it. Unknown objects and files already gone are passed
// over without an error.
TEST(ResumeUnfinished, CompletesTheNamedObjectsDeletesTheNamedFilesAndStopsAtABadLine) {
  TestTempDir dir;
  TRootVariable root{dir.path()};
  TInstallScript script;
  TResumedGroup& labels = script.Make<TResumedGroup>("Labels");
  TResumedGroup& other = script.Make<TResumedGroup>("Other");
  WriteFile(dir.file("move.sh"), "mv");
  WriteFile(dir.file("keep.sh"), "mv");
  ResumeUnfinished(script, {"labels;0", "LABELS;0", "Nobody;0", dir.file("move.sh") + ";1", dir.file("keep.sh") + ";2",
                            dir.file("missing.sh") + ";1"});
  EXPECT_EQ(labels.Resumed, 2);
  EXPECT_EQ(other.Resumed, 0);
  EXPECT_FALSE(QFile::exists(dir.file("move.sh")));
  EXPECT_TRUE(QFile::exists(dir.file("keep.sh")));
  try {
    ResumeUnfinished(script, {"Other;0", "Labels;x", "Other;0"});
    ADD_FAILURE();
  } catch (const IEInstall& e) {
    EXPECT_EQ(e.Message(), "There is an invalid entry for the unfinished install list Labels;x");
  }
  EXPECT_EQ(other.Resumed, 1);  // the lines before the bad one were done, none after it
}

}  // namespace
