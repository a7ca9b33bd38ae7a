/*
 * Checks how TDataDivide splits one shared data folder into a folder for each brand, sorting
 * tables, polls and plain files. The fixture builds the old folder on disk and registers it under
 * an alias; a test queues answers for the questions to come, calls BDE and then looks at the
 * folders. BDE finds its source through the alias, so the alias file decides whether there is
 * anything to divide. Answers are used up in the order queued, so they must match the order in
 * which the questions are asked.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSqlQuery>

#include "ArchiveTestSupport.h"
#include "framework/AllPolls.h"
#include "installer/DataDivide.h"
#include "platform/Messages.h"
#include "platform/db/Database.h"
#include "platform/db/DbAliases.h"
#include "platform/db/TableDef.h"
#include "support/RootVariable.h"
#include "support/TempDir.h"

using namespace ArchiveTest;

namespace {

// Gives an empty string for a missing file, so comparing with expected text fails both when the
// file is absent and when its contents differ.
QString ReadText(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The shared folder of an earlier edition: polls of two brands, a TEC report
// table and program table, a machine table every brand shares, bookkeeping
// and plain files.
struct TDivideFixture {
  // Members are built in this order and the later ones use dir, old and main in their
  // initialisers, so the order matters. The temporary folder is destroyed last.
  TestTempDir dir;
  TRootVariable root{dir.path()};
  ScriptedMessages messages;
  QString old = dir.file("Q Seven Data");
  QString main = dir.file("Program Files/KORVANE SYSTEMS");
  TDataDivide divide{{dir.file("Aliases.ini"), main, dir.file("Korvane Exports")}};

  TDivideFixture() {
    messages.SetFailureHandler([](const QString& failure) { ADD_FAILURE() << failure.toStdString(); });
    // Runs after divide was constructed, so BDE has to look the alias up when it is called.
    TDbAliases(dir.file("Aliases.ini")).SetPath(QStringLiteral("Q Seven Data"), old);
    QDir().mkpath(main);
    TDatabase db(old);
    CreateTable(db, AllPollsEngineDef());
    // Two classes carry the word Tec and one carries Sharp, so a correct split gives two polls to
    // one brand and one to the other.
    for (const char* ecrClass : {"tEcrTecFs2600", "tEcrSharpXe", "tEcrTecMa1535"})
      db.Exec(QStringLiteral("INSERT INTO \"AllPolls\" (\"EcrClass\") VALUES (?)"), {QString::fromLatin1(ecrClass)},
              QStringLiteral("add a poll"));
    for (const char* name : {"tEcrRptTecFs2600PLU", "Default.tEcrPrgTecFs1450PLU", "Machine"}) {
      TTableDef def;
      def.name = QString::fromLatin1(name);
      def.AddField("Number", TFieldType::Long);
      CreateTable(db, def);
    }
    WriteFile(old + "/QBNAMES.IIF", "names");
    WriteFile(old + "/notes.txt", "every brand");
    WriteFile(old + "/tec-labels.txt", "tec only");
  }
  QString Brand(const char* word) const { return TDataDivide::BrandFolder(main, QString::fromLatin1(word)); }
  // Answers an empty list for a folder without a table file before opening a database there, so
  // the question can also be put to folders that should not exist.
  static QStringList Tables(const QString& folder) {
    if (!QFile::exists(folder + "/tables.sqlite")) return {};
    return TDatabase(folder).TableNames();
  }
  static QStringList PollClasses(const QString& folder) {
    TDatabase db(folder);
    // Ordered by id, so the classes come back in the order they were inserted and lists can be
    // compared directly.
    QSqlQuery rows = db.Exec(QStringLiteral("SELECT \"EcrClass\" FROM \"AllPolls\" ORDER BY \"Poll Id\""), {},
                             QStringLiteral("read"));
    QStringList classes;
    while (rows.next()) classes << rows.value(0).toString();
    return classes;
  }
};

TEST(DataDivide, SortsEveryFileAndTableByTheBrandWordInItsName) {
  TDivideFixture f;
  f.messages.QueueAnswer(TMsgButton::No);  // no backup
  ASSERT_TRUE(f.divide.BDE());
  EXPECT_EQ(f.divide.Step(), 18) << f.messages.Texts().join('\n').toStdString();
  EXPECT_EQ(f.divide.Base(), f.main);
  EXPECT_EQ(f.Tables(f.Brand("TEC")), QStringList({"AllPolls", "Machine", "tEcrRptTecFs2600PLU"}));
  // A program table, with Prg in its name, goes into a separate database below the brand folder,
  // while the report table stays in the brand folder itself.
  EXPECT_EQ(f.Tables(f.Brand("TEC") + "/Program Data"), QStringList({"Default.tEcrPrgTecFs1450PLU"}));
  EXPECT_EQ(ReadText(f.Brand("TEC") + "/tec-labels.txt"), "tec only");
  EXPECT_EQ(ReadText(f.Brand("TEC") + "/notes.txt"), "every brand");
  EXPECT_EQ(ReadText(f.Brand("QB") + "/QBNAMES.IIF"), "names");
  // Each brand keeps its own polls, matched with the case of its class word.
  EXPECT_EQ(f.PollClasses(f.Brand("TEC")), QStringList({"tEcrTecFs2600", "tEcrTecMa1535"}));
  EXPECT_EQ(f.PollClasses(f.Brand("SHARP")), QStringList({"tEcrSharpXe"}));
  // A brand with neither a file nor a poll of its own gets no folder.
  EXPECT_FALSE(QFileInfo::exists(f.Brand("CRS")));
  EXPECT_FALSE(QFileInfo::exists(f.Brand("SAMSUNG")));
  // Everything left the old folder once every copy of it was made.
  EXPECT_TRUE(DataDivide::ListFolder(f.old).isEmpty()) << DataDivide::ListFolder(f.old).join(',').toStdString();
}

// With the shared alias absent there is no old folder to divide: BDE returns false, asks nothing
// and creates no folder, although a brand alias is already present.
TEST(DataDivide, FirstInstallDoesNothing) {
  TestTempDir dir;
  TRootVariable root{dir.path()};
  ScriptedMessages messages;
  TDbAliases(dir.file("Aliases.ini")).SetPath(QStringLiteral("Q7_TEC_DATA"), dir.file("tec"));
  TDataDivide divide{{dir.file("Aliases.ini"), dir.path(), dir.file("Korvane Exports")}};
  EXPECT_FALSE(divide.BDE());
  EXPECT_TRUE(messages.Shown().empty());
  EXPECT_FALSE(QFileInfo::exists(TDataDivide::BrandFolder(dir.path(), "TEC")));
}

TEST(DataDivide, ASecondRunAfterTheAliasWasRepointedMovesNothing) {
  TDivideFixture f;
  f.messages.QueueAnswer(TMsgButton::No);
  ASSERT_TRUE(f.divide.BDE());
  // Points the shared alias at a folder that is itself a result of the division; a second run must
  // recognise this and not divide it again. No further answer is queued because no question may
  // come.
  TDbAliases(f.dir.file("Aliases.ini")).SetPath(QStringLiteral("Q Seven Data"), f.Brand("QB"));
  TDbAliases(f.dir.file("Aliases.ini")).SetPath(QStringLiteral("Q7_TEC_DATA"), f.Brand("TEC"));
  const QStringList before = DataDivide::ListFolder(f.main);
  EXPECT_FALSE(f.divide.BDE());
  EXPECT_EQ(DataDivide::ListFolder(f.main), before);
  EXPECT_EQ(f.PollClasses(f.Brand("SHARP")), QStringList({"tEcrSharpXe"}));
}

TEST(DataDivide, ABackupAnsweredYesCopiesTheFilesAndNamesTheirNumber) {
  TDivideFixture f;
  f.messages.QueueAnswer(TMsgButton::Yes);
  ASSERT_TRUE(f.divide.BDE());
  const QString backup = f.main + "/Q7_BACKUP/Q7_DATA_BACKUP";
  ASSERT_FALSE(f.messages.Shown().empty());
  // The 7 counts tables and plain files together: AllPolls, Machine, the report table and the
  // program table make 4, and the three text files make 7.
  EXPECT_EQ(f.messages.Texts().first(), "Would you like to create a backup of the 7 data files contained in " + f.old +
                                            "?  The backup files will be stored in " + backup + ".");
  EXPECT_EQ(f.Tables(backup),
            QStringList({"AllPolls", "Default.tEcrPrgTecFs1450PLU", "Machine", "tEcrRptTecFs2600PLU"}));
  EXPECT_EQ(f.PollClasses(backup).size(), 3);  // the backup is whole, not divided
  EXPECT_EQ(ReadText(backup + "/QBNAMES.IIF"), "names");
}

TEST(DataDivide, AReplaceAnsweredNoLeavesBothFiles) {
  TDivideFixture f;
  // Puts a file of the same name in the way before the division, which leads to a second question
  // after the one about the backup.
  WriteFile(f.Brand("TEC") + "/tec-labels.txt", "kept");
  f.messages.QueueAnswer(TMsgButton::No);  // no backup
  f.messages.QueueAnswer(TMsgButton::No);  // do not replace
  ASSERT_TRUE(f.divide.BDE());
  EXPECT_EQ(f.messages.Texts().value(1), f.Brand("TEC") +
                                             " already contains a file named: tec-labels.txt.  Are you sure you want "
                                             "to replace the file?");
  EXPECT_EQ(ReadText(f.Brand("TEC") + "/tec-labels.txt"), "kept");
  // Refusing the replacement also keeps the source in the old folder, so neither version of the
  // file is lost, and BDE still returns true.
  EXPECT_EQ(ReadText(f.old + "/tec-labels.txt"), "tec only");
}

TEST(DataDivide, WithoutTheSuitesFolderTheBrandFoldersGoInsideTheOldOne) {
  TDivideFixture f;
  // The fixture created this folder; without it the base falls back to the old data folder, where
  // brand folders then stand beside the files being sorted.
  QDir(f.main).removeRecursively();
  f.messages.QueueAnswer(TMsgButton::No);
  ASSERT_TRUE(f.divide.BDE());
  EXPECT_EQ(f.divide.Base(), f.old);
  EXPECT_TRUE(f.Tables(TDataDivide::BrandFolder(f.old, "TEC")).contains("AllPolls"));
  EXPECT_EQ(f.Tables(f.old), QStringList());
}

TEST(DataDivide, NoBrandOfItsOwnKeepsTheSharedFilesInTheTecFolder) {
  TestTempDir dir;
  TRootVariable root{dir.path()};
  ScriptedMessages messages;
  const QString old = dir.file("data");
  TDbAliases(dir.file("Aliases.ini")).SetPath(QStringLiteral("Q Seven Data"), old);
  // The single file has no brand word and there are no polls, so no brand qualifies by itself. The
  // shared file must still end up somewhere, and just the TEC folder is made for it.
  WriteFile(old + "/shop.txt", "shared");
  messages.QueueAnswer(TMsgButton::No);
  TDataDivide divide{{dir.file("Aliases.ini"), dir.file("none"), dir.file("Korvane Exports")}};
  ASSERT_TRUE(divide.BDE());
  EXPECT_EQ(ReadText(TDataDivide::BrandFolder(old, "TEC") + "/shop.txt"), "shared");
  EXPECT_FALSE(QFileInfo::exists(TDataDivide::BrandFolder(old, "CRS")));
}

TEST(DataDivide, ExportFilesGoToTheBrandsExportFolders) {
  TDivideFixture f;
  WriteFile(f.dir.file("Korvane Exports/TEC plu.csv"), "plu");
  WriteFile(f.dir.file("Korvane Exports/Default.tEcrPrgTecFs1450PLU.txt"), "program");
  // Each of the two folders gets its own backup question, so two answers are queued, the data
  // first.
  f.messages.QueueAnswer(TMsgButton::No);  // no backup of the data
  f.messages.QueueAnswer(TMsgButton::No);  // nor of the exports
  ASSERT_TRUE(f.divide.BDE());
  EXPECT_EQ(ReadText(f.Brand("TEC") + "/Program Exports/TEC plu.csv"), "plu");
  EXPECT_EQ(ReadText(f.Brand("TEC") + "/Program Exports/Default.tEcrPrgTecFs1450PLU.txt"), "program");
  // Once both exports have moved, the emptied export folder is removed as well.
  EXPECT_FALSE(QFileInfo::exists(f.dir.file("Korvane Exports")));
}

}  // namespace
