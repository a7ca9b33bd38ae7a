/*
 * Runs the alias repair and the old-folder cleanup of QSevenInstall on a machine made up in a
 * temporary folder. Each test builds a TRepairFixture, which lays out the state of a finished
 * install, then bends that state by moving an alias or planting a file, and only then calls Run()
 * or DeleteIcon(). What came of it is read back from the disk, the alias file and the messages
 * shown. The messages are compared as a whole list, so an extra one fails a test just as a missing
 * one does.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "ArchiveTestSupport.h"
#include "installer/QSevenInstall.h"
#include "platform/IniFile.h"
#include "platform/Messages.h"
#include "platform/Registry.h"
#include "platform/db/DbAliases.h"
#include "support/RootVariable.h"
#include "support/TempDir.h"

using namespace ArchiveTest;

namespace {

const char kSupport[] = "support@example.com";

// The suite just installed: both aliases at their default folders, with their readme files.
struct TRepairFixture {
  TestTempDir dir;
  // Members are initialised in the order they stand, so dir must come first: root and the paths
  // below are built from it. They are destroyed the other way round, so root ends while the folder
  // is still there.
  TRootVariable root{dir.path()};
  ScriptedMessages messages;
  QString main = dir.file("Program Files/KORVANE SYSTEMS");
  QString qbDefault = main + "/Q7_QB_DATA";
  QString tecDefault = main + "/Q7_TEC_DATA";
  QSevenInstall::TPlaces places;

  TRepairFixture() {
    messages.SetFailureHandler([](const QString& failure) { ADD_FAILURE() << failure.toStdString(); });
    places.aliasFile = dir.file("Aliases.ini");
    places.mainFolder = main;
    places.exportFolder = dir.file("C/Korvane Exports");
    places.settings = {false, dir.file("BDE"), dir.file("Program/Tillward"), {}};
    WriteFile(qbDefault + "/Q7_QB_readme.txt", "qb");
    WriteFile(tecDefault + "/Q7_readme.txt", "tec");
    Aliases().SetPath("Q Seven Data", qbDefault);
    Aliases().SetPath("Q7_TEC_DATA", tecDefault);
  }
  // Opens the alias file anew at each call, so a check after Run() reads what is stored there and
  // not what an earlier object remembers.
  TDbAliases Aliases() const { return TDbAliases(places.aliasFile); }
  void Run() { QSevenInstall::ChangeBDE(places, QString::fromLatin1(kSupport)); }
};

TEST(QSevenInstall, AFreshInstallKeepsBothAliasesAndWritesNoSettings) {
  TRepairFixture f;
  f.Run();
  EXPECT_TRUE(f.messages.Shown().empty());
  EXPECT_EQ(f.Aliases().Path("Q Seven Data"), f.qbDefault);
  EXPECT_EQ(f.Aliases().Path("Q7_TEC_DATA"), f.tecDefault);
  EXPECT_TRUE(QFileInfo::exists(f.tecDefault + "/Q7_readme.txt"));
  // Neither an old registry key nor a History.txt was planted, so there is nothing to migrate and
  // the settings file must not appear.
  EXPECT_FALSE(QFileInfo::exists(f.dir.file("Program/ipte636.cgr")));
}

TEST(QSevenInstall, AnOldFolderElsewhereTakesBothAliasesAndTheReadmes) {
  TRepairFixture f;
  const QString data = f.dir.file("Data");
  QDir().mkpath(data + "/Q7_QB_DATA");
  WriteFile(data + "/Q7_TEC_DATA/tables.sqlite", "divided");
  QDir().mkpath(data + "/Q7_CRS_DATA/Program Exports");  // an empty folder of an earlier layout
  WriteFile(data + "/Q7_SHARP_DATA/AllPolls.txt", "kept");
  // The alias names Data itself, the parent of the divided folders. The repair has to step down to
  // Data/Q7_QB_DATA and take the TEC alias along to Data/Q7_TEC_DATA beside it.
  f.Aliases().SetPath("Q Seven Data", data);
  f.Run();
  EXPECT_TRUE(f.messages.Shown().empty()) << f.messages.Texts().join('\n').toStdString();
  EXPECT_EQ(f.Aliases().Path("Q Seven Data"), data + "/Q7_QB_DATA");
  EXPECT_EQ(f.Aliases().Path("Q7_TEC_DATA"), data + "/Q7_TEC_DATA");
  EXPECT_TRUE(QFileInfo::exists(data + "/Q7_QB_DATA/Q7_QB_readme.txt"));
  EXPECT_TRUE(QFileInfo::exists(data + "/Q7_TEC_DATA/Q7_readme.txt"));
  // The default folders held nothing but their readmes, so once those have moved the folders go as
  // well.
  EXPECT_FALSE(QFileInfo::exists(f.tecDefault));
  EXPECT_FALSE(QFileInfo::exists(f.qbDefault));
  EXPECT_FALSE(QFileInfo::exists(data + "/Q7_CRS_DATA"));
  EXPECT_TRUE(QFileInfo::exists(data + "/Q7_SHARP_DATA/AllPolls.txt"));
}

TEST(QSevenInstall, ATecFolderTheUserChoseIsNeverChanged) {
  TRepairFixture f;
  const QString chosen = f.dir.file("Shop/tec");
  QDir().mkpath(chosen);
  f.Aliases().SetPath("Q7_TEC_DATA", chosen);
  f.Run();
  EXPECT_EQ(f.Aliases().Path("Q7_TEC_DATA"), chosen);
  EXPECT_TRUE(QFileInfo::exists(f.tecDefault + "/Q7_readme.txt"));
}

TEST(QSevenInstall, ADefaultTecFolderHoldingDataIsKeptWithAWarning) {
  TRepairFixture f;
  const QString data = f.dir.file("Data");
  QDir().mkpath(data + "/Q7_QB_DATA");
  WriteFile(data + "/Q7_TEC_DATA/tables.sqlite", "divided");
  // This file makes the difference from the test with the old folder elsewhere: there the default
  // folder went without a word, here it has to stay and the message names it.
  WriteFile(f.tecDefault + "/tables.sqlite", "polls");
  f.Aliases().SetPath("Q Seven Data", data);
  f.Run();
  EXPECT_EQ(f.messages.Texts(),
            QStringList({f.tecDefault + " contains data and cannot be removed.  Press OK to finish the install."}));
  EXPECT_TRUE(QFileInfo::exists(f.tecDefault + "/tables.sqlite"));
}

TEST(QSevenInstall, TheEmptyFoldersOfEarlierLayoutsGoButNoneAnAliasNames) {
  TRepairFixture f;
  const QString old = f.dir.file("Old");
  // Q7_CRS_DATA holds only another empty folder, so the cleanup has to look below the first level
  // to find it empty.
  for (const char* folder : {"Q7_CRS_DATA/Program Exports", "Q7_SAMSUNG_DATA", "TextBkup", "Backup"})
    QDir().mkpath(old + "/" + folder);
  QDir().mkpath(old + "/Q7_SHARP_DATA");  // empty, but the user's Sharp alias names it
  f.Aliases().SetPath("Q7_SHARP_DATA", old + "/Q7_SHARP_DATA");
  // Backup is one of the folders just made empty; the file put in it now is what must save it.
  WriteFile(old + "/Backup/report.txt", "kept");
  QSevenInstall::DeleteIcon(f.places, old);
  for (const char* gone : {"Q7_CRS_DATA", "Q7_SAMSUNG_DATA", "TextBkup"})
    EXPECT_FALSE(QFileInfo::exists(old + "/" + gone)) << gone;
  EXPECT_TRUE(QFileInfo::exists(old + "/Q7_SHARP_DATA"));
  EXPECT_TRUE(QFileInfo::exists(old + "/Backup/report.txt"));
  EXPECT_TRUE(QFileInfo::exists(f.tecDefault));
}

TEST(QSevenInstall, WithoutTheOldAliasTheSettingsAreStillMigrated) {
  TRepairFixture f;
  f.Aliases().Remove("Q Seven Data");
  TRegistry registry(TRegRoot::LocalMachine);
  ASSERT_TRUE(registry.OpenKey("\\SOFTWARE\\KORVANE SYSTEMS\\Q7_TEC_DATA\\Reports", true));
  registry.WriteString("Zero Skip", "0");
  WriteFile(f.tecDefault + "/History.txt", "3\n5\n45\n");
  f.Run();
  // The message does not end the work: the checks below find the settings migrated all the same.
  EXPECT_EQ(f.messages.Texts(), QStringList({QStringLiteral("Alias does not exist.  The software did not install "
                                                            "properly.  Please contact ") +
                                             kSupport + "."}));
  TIniFile settings(f.dir.file("Program/ipte636.cgr"));
  // The default given here is the opposite of the stored "0", so a missing file or entry would
  // read as true and fail.
  EXPECT_FALSE(settings.ReadBool("Reports", "Zero Skip", true));
  EXPECT_EQ(settings.ReadInteger("History", "WaitTime", 0), 45);  // from the TEC alias's folder
}

}  // namespace
