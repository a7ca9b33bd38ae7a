/*
 * Checks how SettingsMigration::MoveInfo() carries settings from the registry, and numbers from a
 * data folder's History.txt, into the settings file of each brand. A test first builds a
 * TMigrationFixture, which sets the root and points the target at a temporary folder, then plants
 * old values, calls MoveInfo() and reads the result through SettingsOf(). That goes through the
 * path function Tillward itself uses, so a file written in the wrong place shows as missing
 * values.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "ArchiveTestSupport.h"
#include "framework/GlobalValues.h"
#include "installer/SettingsMigration.h"
#include "platform/IniFile.h"
#include "platform/Registry.h"
#include "support/RootVariable.h"
#include "support/TempDir.h"

using namespace ArchiveTest;

namespace {

void WriteOld(const QString& key, const QString& name, const QString& value) {
  TRegistry registry(TRegRoot::LocalMachine);
  ASSERT_TRUE(registry.OpenKey(QStringLiteral("\\SOFTWARE\\KORVANE SYSTEMS\\") + key, true));
  registry.WriteString(name, value);
}

struct TMigrationFixture {
  TestTempDir dir;
  TRootVariable root{dir.path()};
  // The lambda keeps this fixture's address, so target must not be used after the fixture is gone.
  SettingsMigration::TTarget target{false, dir.file("engine"), dir.file("bin/Tillward"),
                                    [this](const QString& alias) { return dir.file(alias); }};
  // The file Tillward reads for the alias.
  TIniFile SettingsOf(const char* alias) const {
    return TIniFile(BrandSettingsFile(QString::fromLatin1(alias), target.engineFolderExists, target.engineFolder,
                                      target.programFile));
  }
};

TEST(SettingsMigration, WritesTheBrandsSettingsWhereTillwardReadsThemAndKeepsTheSource) {
  TMigrationFixture f;
  WriteOld("Q7_TEC_DATA\\Reports", "Zero Skip", "0");
  WriteOld("Q7_TEC_DATA\\CalendarFiles", "Start Time", "0.5");
  WriteOld("Q7_TEC_DATA\\Q7InvtUpdate", "File Name", "C:\\INV\\stock.txt");
  WriteFile(f.dir.file("Q7_TEC_DATA/History.txt"), "3\n5\n45\n");
  ASSERT_TRUE(SettingsMigration::MoveInfo(f.target));

  const TIniFile tec = f.SettingsOf("Q7_TEC_DATA");
  EXPECT_EQ(tec.FileName(), f.dir.file("bin/ipte636.cgr"));
  EXPECT_FALSE(tec.ReadBool("Reports", "Zero Skip", true));
  EXPECT_DOUBLE_EQ(tec.ReadFloat("CalendarFiles", "Start Time", 0), 0.5);
  // Backslashes must come back as they went in; an escape applied on writing but not undone on
  // reading would change the path.
  EXPECT_EQ(tec.ReadString("Q7InvtUpdate", "File Name", ""), "C:\\INV\\stock.txt");
  // History.txt holds one number a line, taken by position: 3, 5 and 45 become InitRetry, DefRetry
  // and WaitTime.
  EXPECT_EQ(tec.ReadInteger("History", "InitRetry", 0), 3);
  EXPECT_EQ(tec.ReadInteger("History", "DefRetry", 0), 5);
  EXPECT_EQ(tec.ReadInteger("History", "WaitTime", 0), 45);
  // A brand without a key of its own is not migrated while another has one.
  EXPECT_FALSE(QFile::exists(f.SettingsOf("Q7_CRS_DATA").FileName()));
  // The source stays.
  EXPECT_TRUE(TRegistry(TRegRoot::LocalMachine).KeyExists("\\SOFTWARE\\KORVANE SYSTEMS\\Q7_TEC_DATA\\Reports"));
  EXPECT_TRUE(QFile::exists(f.dir.file("Q7_TEC_DATA/History.txt")));
}

TEST(SettingsMigration, CommonSectionsGoToEveryBrandAndASecondRunKeepsTheUsersChanges) {
  TMigrationFixture f;
  // This key stands directly under the company's key with no brand in its path, which makes the
  // section common to all four.
  WriteOld("CalendarFiles", "Active", "1");
  ASSERT_TRUE(SettingsMigration::MoveInfo(f.target));
  for (const char* alias : {"Q7_CRS_DATA", "Q7_SAMSUNG_DATA", "Q7_SHARP_DATA", "Q7_TEC_DATA"}) {
    const TIniFile ini = f.SettingsOf(alias);
    EXPECT_TRUE(ini.ReadBool("CalendarFiles", "Active", false)) << alias;
    // No Zero Skip and no History.txt were planted, so true and 30 have to come from the
    // migration's own defaults.
    EXPECT_TRUE(ini.ReadBool("Reports", "Zero Skip", false)) << alias;
    EXPECT_EQ(ini.ReadInteger("History", "WaitTime", 0), 30) << alias;
  }
  TIniFile sharp = f.SettingsOf("Q7_SHARP_DATA");
  // The registry still says "1", so a second run that copied it again would turn this back to
  // true.
  sharp.WriteBool("CalendarFiles", "Active", false);
  ASSERT_TRUE(SettingsMigration::MoveInfo(f.target));
  EXPECT_FALSE(f.SettingsOf("Q7_SHARP_DATA").ReadBool("CalendarFiles", "Active", true));
}

TEST(SettingsMigration, AFreshMachineHasNothingToMigrate) {
  TMigrationFixture f;
  EXPECT_FALSE(SettingsMigration::MoveInfo(f.target));
  EXPECT_FALSE(QFile::exists(f.SettingsOf("Q7_TEC_DATA").FileName()));
}

}  // namespace
