// The table driver of the object database: the stored layout of object files,
// its index names, its edit retry, locks and a second program on the same file.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>

#include "OdbTestFixture.h"
#include "framework/OdbBde.h"
#include "platform/db/Database.h"
#include "platform/db/DbErrors.h"
#include "platform/db/Table.h"
#include "platform/db/TableDef.h"
#include "support/TempDir.h"

namespace {

// The table driver whose edit mode fails a given number of times.
class TEditFailingDriver : public TBdeOdbDriver {
public:
  using TBdeOdbDriver::TBdeOdbDriver;
  static const TOdbDriverClass& DriverClass() { return TestDriverClass<TEditFailingDriver>("TEditFailingDriver"); }
  // Edits still to be refused; EditRecord counts it down, so a test sets it just before the update
  // it wants to disturb.
  int failures = 0;
  int attempts = 0;

protected:
  void EditRecord(TOdbBdeTable& table) override {
    ++attempts;
    if (failures > 0) {
      --failures;
      // Thrown before the base class is reached, so a refused attempt leaves the table out of edit
      // mode.
      throw EDbInvalidState(QStringLiteral("record is locked"));
    }
    TBdeOdbDriver::EditRecord(table);
  }
};

class OdbBdeTest : public OdbDatabaseTest {
protected:
  static void Put(TObjectFile& file, const QString& key, const QString& note = {}) {
    const TOdbTestItem item(key, 0, note);
    file.SetObject(&item);
    file.Insert();
  }

  // Rows of a query on the driver's own SQLite connection, columns joined by '|'.
  QStringList Sql(const QString& sql) const {
    // Using the driver's own connection means the query also sees what an open transaction has not
    // committed yet.
    QSqlQuery query(Driver().Connection()->Connection());
    EXPECT_TRUE(query.exec(sql)) << sql.toStdString();
    QStringList rows;
    while (query.next()) {
      QStringList columns;
      // A NULL column turns into an empty text, so it looks the same as an empty string here.
      for (int i = 0; i < query.record().count(); ++i) columns << query.value(i).toString();
      rows << columns.join(u'|');
    }
    return rows;
  }
};

TEST_F(OdbBdeTest, TheMachineFileIsOneAlphaKeyColumnAndTheObjectBlob) {
  TOdbTestFile file(*db);
  file.CreateFile();
  // The 0 in the last column says that SQLite knows no declared primary key; uniqueness comes from
  // the index checked next.
  EXPECT_EQ(Sql("SELECT name, type, pk FROM pragma_table_info('Machine')"),
            QStringList({"MachineId|VARCHAR(31)|0", "Object|BLOB|0"}));
  // The primary key is the one unique index of the table, on "MachineId" alone.
  EXPECT_EQ(Sql("SELECT name, \"unique\" FROM pragma_index_list('Machine')"), QStringList({"Machine@|1"}));
  EXPECT_EQ(Sql("SELECT name FROM pragma_index_info('Machine@')"), QStringList({"MachineId"}));

  const TTableDef def = ReadTableDef(*Driver().Connection(), "Machine");
  ASSERT_EQ(def.fields.size(), 2);
  EXPECT_EQ(def.fields[0], (TFieldDef{"MachineId", TFieldType::Alpha, 31, false}));
  EXPECT_EQ(def.fields[1], (TFieldDef{"Object", TFieldType::Binary, 0, false}));
  ASSERT_EQ(def.indexes.size(), 1);
  // Read back through the table layer, that same unique index counts as the primary one.
  EXPECT_TRUE(def.indexes[0].IsPrimary());
  EXPECT_EQ(def.indexes[0].fields, QStringList({"MachineId"}));
}

TEST_F(OdbBdeTest, EveryKeyTypeAndIndexOptionReachesTheTable) {
  TOdbWideFile file(*db);
  file.CreateFile();
  EXPECT_EQ(Sql("SELECT name, type FROM pragma_table_info('Wide')"),
            QStringList({"Code|VARCHAR(9)", "Price|DOUBLE PRECISION", "Count|INTEGER", "Object|BLOB"}));
  const TTableDef def = ReadTableDef(*Driver().Connection(), "Wide");
  ASSERT_EQ(def.fields.size(), 4);
  EXPECT_EQ(def.fields[0].type, TFieldType::Alpha);
  EXPECT_EQ(def.fields[0].size, 9);
  EXPECT_EQ(def.fields[1].type, TFieldType::Number);
  EXPECT_EQ(def.fields[2].type, TFieldType::Long);
  ASSERT_EQ(def.indexes.size(), 3);
  // The primary index reads back with an empty name, while the secondary ones carry the name of
  // their column.
  EXPECT_EQ(def.indexes[0], (TIndexDef{"", {"Code"}, true, false, false}));
  EXPECT_EQ(def.indexes[1], (TIndexDef{"Count", {"Count"}, true, false, false}));
  EXPECT_EQ(def.indexes[2], (TIndexDef{"Price", {"Price"}, false, false, true}));

  TOdbAutoFile numbered(*db);
  numbered.CreateFile();
  const TTableDef autoDef = ReadTableDef(*Driver().Connection(), "Numbered");
  EXPECT_EQ(autoDef.fields[0].type, TFieldType::AutoInc);
}

TEST_F(OdbBdeTest, TheStoreIsOfTheParadoxKindAndChecksNoKeysInTheFile) {
  EXPECT_EQ(Driver().DatabaseType(), "STANDARD");
  EXPECT_EQ(Driver().DefaultDriver(), "PARADOX");
  EXPECT_EQ(Driver().TableKind(), TBdeTableKind::Paradox);
  EXPECT_FALSE(Driver().CheckKeysOnInsert());
  EXPECT_FALSE(Driver().CheckKeysOnUpdate());
  EXPECT_EQ(Driver().FieldTypes(), TOdbFieldTypes::All());
}

TEST_F(OdbBdeTest, ThePrimaryIndexIsSelectedAndReportedByItsRememberedName) {
  TOdbWideFile file(*db);
  OpenCreating(file);
  TOdbBdeTable& table = Driver().Table(file.Handle());
  EXPECT_EQ(table.PrimaryIndexName(), "Code");
  file.SetIndexName("Price");
  EXPECT_EQ(table.IndexName(), "Price");
  // Going back from "Price" makes this a real switch. The table then reports its primary index as
  // an empty name, and the file still answers with "Code".
  file.SetIndexName("Code");
  EXPECT_EQ(table.IndexName(), "");
  EXPECT_EQ(file.GetIndexName(), "Code");
  EXPECT_THROW(file.SetIndexName("Nowhere"), EDbIndexNotFound);
}

TEST_F(OdbBdeTest, ReopeningAFileGivesItsHandleBack) {
  TOdbTestFile file(*db);
  TOdbTestFile other(*db, "Other");
  other.CreateFile();
  OpenCreating(file);
  // Opened second, so that "Other" holds a handle of its own while the first file closes and
  // reopens. A handle given out by merely counting up would then differ from the first.
  other.Open();
  const int32_t handle = file.Handle();
  file.Close();
  file.Open();
  EXPECT_EQ(file.Handle(), handle);
}

TEST_F(OdbBdeTest, AFailedEditIsRetriedExactlyOnce) {
  Connect(TEditFailingDriver::DriverClass());
  // The cast holds only after Connect has put the failing driver behind the database.
  auto& driver = static_cast<TEditFailingDriver&>(db->Driver());
  TOdbTestFile file(*db);
  OpenCreating(file);
  Put(file, "A", "stored");

  struct Case {
    int failures;
    bool stored;
  };
  // With one failure the first attempt throws and the second succeeds, so the change is stored.
  // With two, the retry throws as well and the error reaches the caller. Both cases make two
  // attempts.
  for (const Case& c : {Case{1, true}, Case{2, false}}) {
    ASSERT_TRUE(Seek(file, "A"));
    driver.failures = c.failures;
    // Starts from zero so that earlier calls do not enter the count.
    driver.attempts = 0;
    const TOdbTestItem changed("A", 0, QStringLiteral("after %1").arg(c.failures));
    file.SetObject(&changed);
    if (c.stored)
      EXPECT_NO_THROW(file.Update());
    else
      EXPECT_THROW(file.Update(), EDbInvalidState);
    EXPECT_EQ(driver.attempts, 2) << c.failures;
    ASSERT_TRUE(Seek(file, "A"));
    // Expected in both cases: the first round stores "after 1", and the failed second round must
    // leave it in place. The order of the cases therefore matters.
    EXPECT_EQ(ItemOf(file.GetObject()).Note, "after 1") << c.failures;
  }
}

TEST_F(OdbBdeTest, AnEmptyStreamStoresAnEmptyObject) {
  TOdbTestFile file(*db);
  OpenCreating(file);
  TUnorderedList fields(TOdbField::StaticClass(), CompareOdbField);
  auto* key = new TOdbField("MachineId", TOdbFieldType::String, 32);
  key->SetAsString("Empty");
  fields.Append(key);
  QBuffer empty;
  empty.open(QIODevice::ReadWrite);
  // Called on the driver directly, since going through the file would stream an object and never
  // give empty data.
  Driver().AppendRecord(file.Handle(), fields, empty);

  // In SQLite the length of NULL is NULL, which Sql would show as an empty text. The "0" thus
  // proves that an empty value was stored and not a missing one.
  EXPECT_EQ(Sql("SELECT length(\"Object\") FROM \"Machine\""), QStringList({"0"}));
  QBuffer read;
  read.open(QIODevice::ReadWrite);
  Driver().ReadObjectData(file.Handle(), read);
  EXPECT_TRUE(read.data().isEmpty());
}

TEST_F(OdbBdeTest, PackAndExclusiveUseAreRefused) {
  TOdbTestFile file(*db);
  OpenCreating(file);
  try {
    Driver().Pack(file.Handle());
    ADD_FAILURE() << "no error";
  } catch (const EBdePackOnlyAppliesToDbaseTables& e) {
    EXPECT_EQ(e.Message(), "EBdePackOnlyAppliesToDbaseTables");
  }
  EXPECT_THROW(Driver().OpenFileExclusive("Machine", file), EOdbFileLockingNotSupported);
}

TEST_F(OdbBdeTest, WhatIsWrittenUnderALockIsCommittedWhenTheFileCloses) {
  TOdbTestFile file(*db);
  OpenCreating(file);
  Put(file, "A");
  EXPECT_TRUE(Driver().LockObject(file.Handle()));
  // Locking again while the lock is held succeeds too.
  EXPECT_TRUE(Driver().LockObject(file.Handle()));
  Put(file, "B");

  // A separate connection to the same folder sees only committed data: "A", written before the
  // lock, but not yet "B".
  TDatabase other(dir.path());
  TTable seen(other, "Machine");
  seen.Open();
  EXPECT_EQ(seen.RecordCount(), 1);
  file.Close();
  // Closing the file ended the transaction; the refresh makes the open table look again, and "B"
  // now counts.
  seen.Refresh();
  EXPECT_EQ(seen.RecordCount(), 2);
  EXPECT_FALSE(Driver().Connection()->InTransaction());
}

TEST_F(OdbBdeTest, DeletingAFileDropsItsTable) {
  TOdbTestFile file(*db);
  file.CreateFile();
  Driver().DeleteFile("Machine");
  EXPECT_FALSE(Driver().Connection()->TableExists("Machine"));
  // Open does not create a missing table; it raises.
  EXPECT_THROW(file.Open(), EDbTableNotFound);
}

TEST_F(OdbBdeTest, AnUnknownAliasFailsToOpen) {
  TObjectDatabase nowhere(TBdeOdbDriver::DriverClass(), "NO_SUCH_ALIAS_ANYWHERE");
  EXPECT_THROW(nowhere.Open({}, {}, {}), EDbAliasNotFound);
  EXPECT_FALSE(nowhere.Connected());
}

TEST(OdbDriverRegistry, TheTableDriverIsRegisteredOnceAsBde) {
  RegisterBdeOdbDriver();
  RegisterBdeOdbDriver();
  // Names match without regard to case: "bde" finds the driver, and "Bde" below collides with it.
  EXPECT_EQ(FindOdbDriver("bde"), &TBdeOdbDriver::DriverClass());
  EXPECT_EQ(FindOdbDriver("ODBC"), nullptr);
  try {
    RegisterOdbDriver(TBdeOdbDriver::DriverClass(), "Bde");
    ADD_FAILURE() << "no error";
  } catch (const EOdbDriverAlreadyRegistered& e) {
    // The message is the class name and a full stop, then a carriage return and the refused name.
    EXPECT_EQ(e.Message(), QStringLiteral("EOdbDriverAlreadyRegistered.\rBde"));
  }
}

// --- a second program on the same object file ---

QString RunSecond(const QStringList& arguments, int* exitCode) {
  QProcess process;
  process.setProgram(QStringLiteral(TW_ODB_SECOND_PROCESS));
  process.setArguments(arguments);
  // Errors of the second program go straight to the test's own error output, which keeps them out
  // of the text returned below.
  process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process.start();
  EXPECT_TRUE(process.waitForFinished(60000));
  *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  // Trimming drops the line end after the printed note, so callers can compare the bare text.
  return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

TEST_F(OdbBdeTest, ARecordWrittenByOneProgramIsReadByTheOther) {
  TOdbTestFile file(*db);
  OpenCreating(file);
  Put(file, "Till 1", "written here");

  int code = 0;
  EXPECT_EQ(RunSecond({"read", dir.path(), "Till 1"}, &code), "written here");
  EXPECT_EQ(code, 0);

  RunSecond({"write", dir.path(), "Till 2", "written there"}, &code);
  EXPECT_EQ(code, 0);
  // The file stayed open all along; its next search sees the other's record.
  ASSERT_TRUE(Seek(file, "Till 2"));
  EXPECT_EQ(ItemOf(file.GetObject()).Note, "written there");
  EXPECT_EQ(file.RecordCount(), 2);

  // The other program's duplicate is refused by the store.
  RunSecond({"write", dir.path(), "Till 1", "again"}, &code);
  // The second program reports the refused insert through its exit code.
  EXPECT_EQ(code, 1);
  ASSERT_TRUE(Seek(file, "Till 1"));
  EXPECT_EQ(ItemOf(file.GetObject()).Note, "written here");
}

// Two programs started together on a fresh data folder both find "Pending" missing and both make
// it; neither start may fail for it. The rounds give the race many chances.
TEST(OdbTwoPrograms, StartingTogetherOnAFreshFolderBothOpenTheFileTheyMake) {
  TestTempDir root;
  const int rounds = 40;
  std::unique_ptr<QProcess> programs[2];
  const QString keys[2] = {QStringLiteral("A"), QStringLiteral("B")};
  // Both programs are started before either is waited for; otherwise they would run one after the
  // other and never race.
  for (int i = 0; i < 2; ++i) {
    programs[i] = std::make_unique<QProcess>();
    programs[i]->setProgram(QStringLiteral(TW_ODB_SECOND_PROCESS));
    programs[i]->setArguments({"start", root.path(), QString::number(rounds), keys[i]});
    programs[i]->start();
  }
  for (int i = 0; i < 2; ++i) {
    // Waits up to four minutes, as one run covers all the rounds.
    ASSERT_TRUE(programs[i]->waitForFinished(240000));
    EXPECT_EQ(programs[i]->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(programs[i]->exitCode(), 0) << programs[i]->readAllStandardError().toStdString();
  }
  // This test runs without the fixture, so it registers the classes itself before opening the
  // files.
  RegisterOdbTestClasses();
  for (int round = 1; round <= rounds; ++round) {
    // Each round has its own subfolder, named by its number: round 7 is the folder "7" under the
    // root.
    TObjectDatabase db(TBdeOdbDriver::DriverClass(), QStringLiteral("%1/%2").arg(root.path()).arg(round));
    db.Open({}, {}, {});
    TOdbTestFile file(db, QStringLiteral("Pending"));
    file.Open();
    // One record from each program, under the keys "A" and "B". A lower count means that one
    // program's record was lost, even though both ended with code 0.
    EXPECT_EQ(file.RecordCount(), 2) << "round " << round;
  }
}

}  // namespace
