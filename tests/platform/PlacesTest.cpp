/*
 * Checks how Places finds its folders under one root and turns Windows paths into local ones. The
 * fixture points the root at a temporary folder, and the expected paths are built from that
 * folder. Asking for a path and creating a folder are tested apart, since mapping must leave the
 * disk unchanged. The last test switches roots within one process and then runs without one.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "platform/Places.h"
#include "support/RootVariable.h"
#include "support/TempDir.h"

namespace {

// The root and r are both built from dir, so dir has to stay first.
struct PlacesTest : ::testing::Test {
  TestTempDir dir;
  TRootVariable root{dir.path()};
  QString r = QDir(dir.path()).absolutePath();
};

TEST_F(PlacesTest, TheFoldersLiveUnderTheRootAndAreMadeOnFirstUse) {
  EXPECT_EQ(Places::Root(), r);
  EXPECT_EQ(Places::EngineFolder(), r + "/BDE");
  // EngineFolder only gives the path; MakeEngineFolder, called through the table below, also
  // creates the folder.
  EXPECT_FALSE(QFileInfo::exists(r + "/BDE")) << "only the first run makes the engine's folder";
  const struct {
    QString (*get)();
    QString expected;
  } kCases[] = {
      {&Places::ProgramFolder, r + "/Program"},
      {&Places::MakeEngineFolder, r + "/BDE"},
      {&Places::WorkFolder, r + "/Work"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(c.get(), c.expected);
    EXPECT_TRUE(QFileInfo(c.expected).isDir()) << c.expected.toStdString();
  }
  EXPECT_EQ(Places::CommErrorFile(), r + "/CommError.txt");
  EXPECT_EQ(QFileInfo(Places::ProgramFile()).path(), r + "/Program");
}

TEST_F(PlacesTest, MapsWindowsPathsToTheirPlaces) {
  // The known folders have places of their own, and other drives and shares go under a folder
  // named after the drive letter or under UNC. BDEX only begins like BDE, so it must be mapped as
  // an ordinary folder. In the path with "..", two steps undo b and a, and the third stops at the
  // drive, which gives /C/etc/passwd inside the root. Local absolute paths pass unchanged, and
  // relative ones only have their slashes turned.
  const struct {
    const char* windows;
    QString local;
  } kCases[] = {
      {R"(C:\Program Files\Borland\Common Files\BDE\ipte634.cgr)", r + "/BDE/ipte634.cgr"},
      {R"(c:\PROGRAM FILES\borland\common files\bde)", r + "/BDE"},
      {R"(C:\CommError.txt)", r + "/CommError.txt"},
      {R"(C:\Program Files\KORVANE SYSTEMS\Q7_TEC_DATA\Program Data)", r + "/Program/Q7_TEC_DATA/Program Data"},
      {R"(C:\Program Files\KORVANE SYSTEMS\)", r + "/Program"},
      {R"(C:\Program Files\KORVANE SYSTEMS\Barcoding.exe)", Places::BarcodingPath()},
      {R"(C:\Program Files\Borland\Common Files\BDEX\a.cfg)", r + "/C/Program Files/Borland/Common Files/BDEX/a.cfg"},
      {R"(D:\App\Prog.exe)", r + "/D/App/Prog.exe"},
      {R"(d:\App\\Prog.cgr)", r + "/D/App/Prog.cgr"},
      {R"(C:\Korvane Exports\)", r + "/C/Korvane Exports"},
      {R"(C:\a\.\b\..\..\..\etc\passwd)", r + "/C/etc/passwd"},
      {R"(D:/mixed\slashes)", r + "/D/mixed/slashes"},
      {R"(\\shop-pc\exports\inv.txt)", r + "/UNC/shop-pc/exports/inv.txt"},
      {"/home/user/already/local", "/home/user/already/local"},
      {R"(Program Data\Default.tEcrPrgTecPLU.db)", "Program Data/Default.tEcrPrgTecPLU.db"},
  };
  for (const auto& c : kCases) EXPECT_EQ(Places::LocalPath(c.windows), c.local) << c.windows;
  EXPECT_FALSE(QFileInfo::exists(r + "/BDE")) << "mapping a path creates nothing";
}

TEST_F(PlacesTest, TheBarcodeListIsWhereBothProgramsLookForIt) {
  // The suite's own label program, by its Windows name or its path here.
  EXPECT_EQ(Places::BarcodeListFile(R"(C:\Program Files\KORVANE SYSTEMS\Barcoding.exe)"), r + "/Program/Barcoding.txt");
  EXPECT_EQ(Places::BarcodeListFile(Places::BarcodingPath()), r + "/Program/Barcoding.txt");
  // Any other program: its own name beside it.
  EXPECT_EQ(Places::BarcodeListFile("/opt/labels/Barcoding.exe"), "/opt/labels/Barcoding.txt");
  // The folder is mapped like any other Windows path, and only the program's extension is
  // replaced.
  EXPECT_EQ(Places::BarcodeListFile(R"(D:\Labels\Print.exe)"), r + "/D/Labels/Print.txt");
}

TEST_F(PlacesTest, TakesTheSpellingOnDiskWhenOnlyTheCaseDiffers) {
  ASSERT_TRUE(QDir().mkpath(Places::MakeEngineFolder() + "/Sub Folder"));
  QFile file(Places::EngineFolder() + "/Sub Folder/IDAPI32.CNF");
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  // Both the folder and the file are asked for in the wrong case, and both come back as spelled on
  // disk.
  EXPECT_EQ(Places::LocalPath(R"(C:\Program Files\Borland\Common Files\BDE\sub folder\idapi32.cnf)"),
            r + "/BDE/Sub Folder/IDAPI32.CNF");
  // Only the part that exists takes the spelling on disk. From "new" on there is nothing to match,
  // so the rest stays as written.
  EXPECT_EQ(Places::LocalPath(R"(C:\Program Files\Borland\Common Files\BDE\SUB FOLDER\new\x.txt)"),
            r + "/BDE/Sub Folder/new/x.txt");
}

TEST(Places, TheVariableMovesEveryPlaceAndItsAbsenceGivesTheUsersDataFolder) {
  // Two roots one after the other show that the place is worked out on each call and not kept from
  // the first.
  TestTempDir one, two;
  {
    TRootVariable root(one.path());
    EXPECT_EQ(Places::LocalPath(R"(C:\CommError.txt)"), QDir(one.path()).absolutePath() + "/CommError.txt");
  }
  {
    TRootVariable root(two.path());
    EXPECT_EQ(Places::LocalPath(R"(C:\CommError.txt)"), QDir(two.path()).absolutePath() + "/CommError.txt");
  }
  // Test mode points the standard locations away from the user's real data. It applies to the
  // whole process, so it is switched off again below.
  QStandardPaths::setTestModeEnabled(true);
  {
    TRootVariable root{QString()};
    // Asked while test mode is on, so that it names the same location Places will use.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    EXPECT_EQ(Places::LocalPath(R"(C:\Program Files\Borland\Common Files\BDE\ipte634.cgr)"),
              data + "/Tillward/BDE/ipte634.cgr");
  }
  QStandardPaths::setTestModeEnabled(false);
}

}  // namespace
