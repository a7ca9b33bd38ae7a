// The scratch database of long replays, and the row copy that swaps its rows in.

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include "DbTestSupport.h"
#include "platform/db/DbErrors.h"
#include "platform/db/ScratchDatabase.h"

namespace {

// The AutoInc Id shows whether a copied row kept its number or got a new one.
TTableDef NumberedDef() {
  TTableDef def;
  def.name = "Numbered";
  def.AddField("Id", TFieldType::AutoInc).AddField("Name", TFieldType::Alpha, 10).AddIndex("", {"Id"});
  return def;
}

// Gives one "Id Name" text per row, in the order of the unnamed index on Id, so that numbers and
// order are compared together.
QStringList Rows(TDatabase& db) {
  TTable t(db, "Numbered");
  t.Open();
  QStringList rows;
  for (t.First(); !t.Eof(); t.Next()) rows << t.FieldByName("Id").AsString() + u' ' + t.FieldByName("Name").AsString();
  return rows;
}

TEST_F(DbTest, AppendedRowsKeepTheirNumbersOrAreNumberedAnew) {
  TScratchDatabase scratch;
  CreateTable(*db, NumberedDef());
  TTable target(*db, "Numbered");
  target.Open();
  target.AppendRecord({QVariant(), "old"});
  // The scratch table takes over the definition but not the rows: "old" is not among the two rows
  // copied below.
  scratch.CreateLike(*db, "Numbered", "Numbered");
  {
    TTable t(scratch.Db(), "Numbered");
    t.Open();
    for (const char* name : {"a", "b", "c"}) t.AppendRecord({QVariant(), name});
    t.Last();
    t.Delete();  // number 3 was handed out all the same
  }
  // The target already has a row 1, so "a" and "b" can't keep 1 and 2 and are numbered on from
  // there as 2 and 3.
  EXPECT_EQ(scratch.Db().AppendRows("Numbered", *db, "Numbered.db", TDatabase::TRowIds::Fresh), 2);
  EXPECT_EQ(Rows(*db), (QStringList{"1 old", "2 a", "3 b"}));

  TDatabase other(dir.path() + "/other");
  CreateTable(other, NumberedDef());
  EXPECT_EQ(scratch.Db().AppendRows("Numbered", other, "Numbered", TDatabase::TRowIds::Keep), 2);
  TTable kept(other, "Numbered");
  kept.Open();
  // With kept numbers the copy must also carry over how far the source had counted. Number 3 was
  // used by the deleted row, so the next one is 4 although the highest row present is 2.
  kept.AppendRecord({QVariant(), "next"});
  EXPECT_EQ(Rows(other), (QStringList{"1 a", "2 b", "4 next"}));
}

// A scratch kept from one use to the next: a table of the same definition is
// handed out again empty, also after EmptyTables or with rows left by a use
// that failed; a changed definition gets a table made afresh.
TEST_F(DbTest, AKeptScratchHandsOutItsTablesAgainEmptyOrMadeAfresh) {
  CreateTable(*db, NumberedDef());
  TScratchDatabase scratch(TScratchDatabase::TPlace::Memory);
  // Leaves a row behind in the scratch table, as a use that did not clean up would.
  auto fill = [&scratch](const QString& stored) {
    TTable t(scratch.Db(), stored);
    t.Open();
    t.AppendRecord({QVariant(), "left"});
  };
  // The caller must work with the returned name, under which the scratch holds the table; for an
  // unchanged definition it stays the same from call to call.
  const QString first = scratch.ReuseLike(*db, "Numbered", "Numbered");
  fill(first);
  EXPECT_EQ(scratch.ReuseLike(*db, "Numbered", "Numbered"), first);
  EXPECT_TRUE(Rows(scratch.Db()).isEmpty()) << "rows of a use that never emptied its tables";
  fill(first);
  scratch.EmptyTables();
  EXPECT_TRUE(Rows(scratch.Db()).isEmpty());
  // EmptyTables takes the rows and leaves the table, so the same one can be handed out again.
  EXPECT_EQ(scratch.ReuseLike(*db, "Numbered", "Numbered"), first);
  fill(first);

  TTableDef wider = NumberedDef();
  wider.AddField("Note", TFieldType::Alpha, 20);
  // ASSERT, because the rest proves nothing unless the source's definition really changed.
  ASSERT_EQ(DefineTable(*db, wider), TDefineResult::Restructured);
  const QString again = scratch.ReuseLike(*db, "Numbered", "Numbered");
  EXPECT_TRUE(Rows(scratch.Db()).isEmpty());
  TTable t(scratch.Db(), again);
  t.Open();
  // Id, Name and the new Note: the table was not handed out in its old form.
  EXPECT_EQ(t.FieldCount(), 3);
}

TEST_F(DbTest, AttachedRowsAreCopiedByTheEngineWithTheSameResult) {
  CreateTable(*db, NumberedDef());
  for (const auto place : {TScratchDatabase::TPlace::Disk, TScratchDatabase::TPlace::Memory}) {
    // Keeps the target folders of the two rounds apart, so that the second does not find tables
    // made by the first.
    const QString at = place == TScratchDatabase::TPlace::Disk ? QStringLiteral("/disk") : QStringLiteral("/memory");
    TScratchDatabase scratch(place);
    // Nothing of a scratch database waits for the disk; one in memory has no folder.
    EXPECT_EQ(scratch.Db().ScalarValue("PRAGMA synchronous", {}, "test").toInt(), 0);
    EXPECT_EQ(scratch.Db().Folder().isEmpty(), place == TScratchDatabase::TPlace::Memory);
    scratch.CreateLike(*db, "Numbered", "Numbered");
    {
      TTable t(scratch.Db(), "Numbered");
      t.Open();
      for (const char* name : {"a", "b", "c"}) t.AppendRecord({QVariant(), name});
    }
    const struct {
      const char* folder;
      bool oldRow;
      TDatabase::TRowIds rowIds;
      QStringList rows;  // empty: the copy fails
    } cases[] = {{"/fresh", true, TDatabase::TRowIds::Fresh, {"1 old", "2 a", "3 b", "4 c"}},
                 {"/keep", false, TDatabase::TRowIds::Keep, {"1 a", "2 b", "3 c"}},
                 {"/clash", true, TDatabase::TRowIds::Keep, {}}};
    for (const auto& c : cases) {
      TDatabase target(dir.path() + at + c.folder);
      CreateTable(target, NumberedDef());
      if (c.oldRow) {
        TTable old(target, "Numbered");
        old.Open();
        old.AppendRecord({QVariant(), "old"});
      }
      {
        // Must come before the transaction, inside which nothing can be attached. Being declared
        // first, it is also destroyed last, when the transaction is over.
        TDbAttachment attached(target, scratch.Db());
        EXPECT_EQ(target.AttachedAlias(scratch.Db()), attached.Alias()) << c.folder;
        TTransaction transaction(target);
        // Inside a transaction nothing more can be attached.
        TDatabase third(dir.path() + at + "/third");
        EXPECT_THROW(target.AttachDatabase(third), EDbInvalidState) << c.folder;
        if (c.rows.isEmpty()) {
          // A number that is taken fails the copy, which adds nothing.
          EXPECT_ANY_THROW(scratch.Db().AppendRows("Numbered", target, "Numbered", c.rowIds)) << c.folder;
        } else {
          EXPECT_EQ(scratch.Db().AppendRows("Numbered", target, "Numbered", c.rowIds), 3) << c.folder;
        }
        // Commits after the failed copy as well. The check below then shows that the copy itself
        // left nothing behind, as no rollback could have hidden it.
        transaction.Commit();
      }
      // The attachment ended with its block, so the target no longer knows an alias for the
      // scratch database.
      EXPECT_TRUE(target.AttachedAlias(scratch.Db()).isEmpty()) << c.folder;
      EXPECT_EQ(Rows(target), c.rows.isEmpty() ? QStringList{"1 old"} : c.rows) << c.folder;
    }
  }
}

TEST(ScratchDatabase, TheFoldersOfKilledProgramsGoWithTheNextOne) {
  // Runs a program that ends at once, to get the id of a process that is no longer there.
  QProcess gone;
  gone.start("true");
  ASSERT_TRUE(gone.waitForStarted(10000));
  // Read while the process still counts as running: QProcess gives 0 after it has finished.
  const qint64 pid = gone.processId();
  ASSERT_TRUE(gone.waitForFinished(10000));
  // Two folders that differ only in the process id: one belongs to the ended program, the other to
  // this running test.
  const QString orphan = QDir::tempPath() + QStringLiteral("/tillward-scratch-%1-test").arg(pid);
  const QString mine =
      QDir::tempPath() + QStringLiteral("/tillward-scratch-%1-test").arg(QCoreApplication::applicationPid());
  ASSERT_TRUE(QDir().mkpath(orphan));
  ASSERT_TRUE(QDir().mkpath(mine));
  QString used;
  {
    // Making a scratch database is what clears the orphan away; its own folder lasts as long as
    // the object does.
    TScratchDatabase scratch;
    used = scratch.Db().Folder();
    EXPECT_TRUE(QFileInfo(used).isDir());
  }
  EXPECT_FALSE(QFileInfo::exists(orphan));
  EXPECT_TRUE(QFileInfo::exists(mine));
  EXPECT_FALSE(QFileInfo::exists(used));
  // This folder was rightly spared because its process is alive, so the test has to remove it.
  QDir(mine).removeRecursively();
}

}  // namespace
