/*
 * Exercises the table layer over SQLite: naming, table operations, kept row counts, copies,
 * transactions, aliases, kept statements and read-only folders. The DbTest cases start from a
 * fresh database in a temporary folder and mostly fill it with MakeItems; the alias cases need
 * only a folder and an ini file. Many cases change the data through a second route, such as
 * another connection, another TDatabase or a rewritten file, and then ask the first object again,
 * to show that what it keeps in memory does not outlive the change. Expected failures are checked
 * by exception type, and some by message as well.
 */
#include <QSqlQuery>
#include <QDir>
#include <QFile>
#include <functional>

#include "DbTestSupport.h"
#include "platform/db/DbRowCount.h"
#include "platform/db/DbAliases.h"
#include "platform/db/DbErrors.h"
#include "platform/db/Query.h"

TEST_F(DbTest, TablesLiveInOneSqliteFileInWalMode) {
  CreateTable(*db, ItemsDef());
  EXPECT_TRUE(QFile::exists(dir.file("tables.sqlite")));
  TQuery q(*db, "PRAGMA journal_mode");
  q.Open();
  EXPECT_EQ(q.Fields(0).AsString(), "wal");
}

TEST_F(DbTest, TableNamesDropDotDbAndMatchWithoutCase) {
  TTableDef def = ItemsDef();
  // The dot inside the name must stay; only the ending ".db" is dropped, in either case. So
  // "Default.tEcrPrgTecDept.db" becomes "Default.tEcrPrgTecDept", and the ".dbx" below names no
  // table.
  def.name = "Default.tEcrPrgTecDept.db";
  CreateTable(*db, def);
  CreateTable(*db, AllPollsDef());
  EXPECT_EQ(db->TableNames(), (QStringList{"AllPolls", "Default.tEcrPrgTecDept"}));
  for (const char* name : {"default.tecrprgtecdept.DB", "DEFAULT.TECRPRGTECDEPT", "Default.tEcrPrgTecDept.db"})
    EXPECT_EQ(db->FindTable(name), "Default.tEcrPrgTecDept") << name;
  EXPECT_FALSE(db->TableExists("Default.tEcrPrgTecDept.dbx"));
  EXPECT_FALSE(db->TableExists("__tw_fields"));
}

TEST_F(DbTest, TableOperationsOnAMissingTableSayWhichTable) {
  // Each operation stands alone, so one that fails to throw does not hide the next. The message
  // must give the name as the caller wrote it, ending included.
  const std::function<void()> operations[] = {
      [&] { db->EmptyTable("Nothing.db"); },
      [&] { db->DeleteTable("Nothing.db"); },
      [&] { db->RenameTable("Nothing.db", "Other"); },
      [&] { db->CopyTable("Nothing.db", *db, "Other"); },
      [&] { ReadTableDef(*db, "Nothing.db"); },
      [&] {
        TTable t(*db, "Nothing.db");
        t.Open();
      },
  };
  for (const auto& op : operations) {
    try {
      op();
      ADD_FAILURE() << "no error";
    } catch (const EDbTableNotFound& e) {
      EXPECT_TRUE(e.Message().contains("\"Nothing.db\"")) << e.Message().toStdString();
    }
  }
}

TEST_F(DbTest, EmptyDeleteAndRenameKeepDefinitionsInStep) {
  MakeItems();
  db->EmptyTable("items.db");
  {
    TTable t(*db, "Items");
    t.Open();
    EXPECT_TRUE(t.IsEmpty());
    // The open cursor t is what makes the table busy; the block ends it, so that the rename after
    // it can succeed.
    EXPECT_THROW(db->DeleteTable("Items"), EDbTableBusy);
    EXPECT_THROW(db->RenameTable("Items", "Goods"), EDbTableBusy);
  }
  db->RenameTable("Items", "Goods.DB");
  EXPECT_FALSE(db->TableExists("Items"));
  EXPECT_EQ(ReadTableDef(*db, "goods").fields, ItemsDef().fields);
  CreateTable(*db, ItemsDef());  // the old name (and its index names) is free again
  // "ITEMS" differs from the existing "Items" only by case and so collides, whereas "GOODS" below
  // collides with nothing but the table being renamed.
  EXPECT_THROW(db->RenameTable("Goods", "ITEMS"), EDbTableExists);
  db->RenameTable("Goods", "GOODS");  // only the case changes
  EXPECT_EQ(db->FindTable("goods"), "GOODS");
  db->DeleteTable("GOODS.db");
  EXPECT_EQ(db->TableNames(), QStringList{"Items"});
}

// The count kept by the database follows every row added or deleted, by a
// cursor, a statement or another connection, and a table made anew or
// renamed is counted afresh.
TEST_F(DbTest, AKeptRowCountFollowsEveryInsertAndDeleteWhoeverMakesIt) {
  MakeItems();
  EXPECT_EQ(DbRowCount::Rows(*db, "Items"), 5);
  {
    TTable t(*db, "Items");
    t.Open();
    t.AppendRecord({60, "f"});
    ASSERT_TRUE(t.FindKey({10}));
    t.Delete();
  }
  // 5 rows, one appended and one deleted through the cursor: 5 again.
  EXPECT_EQ(DbRowCount::Rows(*db, "Items"), 5);
  // A raw Qt connection to the same file goes round TDatabase and TTable entirely, so the count
  // cannot depend on their code being called for the change.
  QSqlDatabase other = QSqlDatabase::cloneDatabase(db->Connection(), QStringLiteral("other"));
  {
    ASSERT_TRUE(other.open());
    QSqlQuery write(other);
    ASSERT_TRUE(write.exec("INSERT INTO \"Items\" (\"Number\", \"Name\") VALUES (70, 'g'), (80, 'h')"));
    ASSERT_TRUE(write.exec("DELETE FROM \"Items\" WHERE \"Number\" = 20"));
  }
  // The query is destroyed with the block above, before its connection closes.
  other.close();
  // 5 + 2 inserted - 1 deleted = 6.
  EXPECT_EQ(DbRowCount::Rows(*db, "Items"), 6);
  {
    // A transaction given up takes its rows and their count with it.
    TTransaction transaction(*db);
    db->Exec("INSERT INTO \"Items\" (\"Number\") VALUES (90)", {}, "a row");
    EXPECT_EQ(DbRowCount::Rows(*db, "Items"), 7);
  }
  EXPECT_EQ(DbRowCount::Rows(*db, "Items"), 6);
  db->EmptyTable("Items");
  EXPECT_EQ(DbRowCount::Rows(*db, "Items"), 0);

  db->RenameTable("Items", "Goods");
  // The count moves with the renamed table: Goods is the emptied Items and starts at 0, and a new
  // Items made next must not disturb it.
  EXPECT_EQ(DbRowCount::Rows(*db, "Goods"), 0);
  MakeItems();
  EXPECT_EQ(DbRowCount::Rows(*db, "Items"), 5);
  db->Exec("INSERT INTO \"Goods\" (\"Number\") VALUES (1)", {}, "a row");
  EXPECT_EQ(DbRowCount::Rows(*db, "Goods"), 1);
  EXPECT_EQ(DbRowCount::Rows(*db, "Items"), 5);
  db->DeleteTable("Items");
  MakeItems();
  db->Exec("INSERT INTO \"Items\" (\"Number\") VALUES (60)", {}, "a row");
  // The dropped Items had 5 rows too; the new one counts its own 5 and the row just added, not a
  // sum with the old.
  EXPECT_EQ(DbRowCount::Rows(*db, "Items"), 6);
}

TEST_F(DbTest, CopyToABackupFolderKeepsRowsNumbersAndDefinition) {
  DefineTable(*db, AllPollsDef());
  TTable t(*db, "AllPolls");
  t.Open();
  for (const char* cls : {"a", "b", "c"}) t.AppendRecord({QVariant(), cls});
  t.Last();
  // Deleting the row numbered 3 leaves rows 1 and 2 but the last number given out stays 3, which
  // sets up the check on the copy.
  t.Delete();
  t.Close();

  TDatabase backup(dir.file("Backup"));
  db->CopyTable("AllPolls.DB", backup, "AllPolls.DB");
  EXPECT_THROW(db->CopyTable("AllPolls", backup, "allpolls"), EDbTableExists);
  EXPECT_EQ(ReadTableDef(backup, "AllPolls").indexes, AllPollsDef().indexes);
  TTable copy(backup, "AllPolls");
  copy.Open();
  EXPECT_EQ(Walk(copy, "EcrRptClass"), (QStringList{"a", "b"}));
  copy.AppendRecord({QVariant(), "d"});
  // The copy carries on after 3, the last number given out in the source. Counting on from the
  // highest row present would give 3 again.
  EXPECT_EQ(copy.FieldByName("Poll Id").AsInteger(), 4);
  copy.Close();

  // Replacing an older copy; and a copy inside one database.
  db->CopyTable("AllPolls", backup, "AllPolls", TDatabase::TCopyMode::Replace);
  copy.Open();
  // The copy had grown to three rows with "d"; replacing it leaves the two rows of the source.
  EXPECT_EQ(copy.RecordCount(), 2);
  db->CopyTable("AllPolls", *db, "AllPolls Copy");
  TTable inside(*db, "AllPolls Copy");
  inside.Open();
  EXPECT_EQ(Walk(inside, "Poll Id"), (QStringList{"1", "2"}));
  EXPECT_THROW(db->CopyTable("AllPolls", *db, "allpolls.db"), EDbTableExists);
}

TEST_F(DbTest, TransactionRollbackLeavesTheOldRows) {
  MakeItems();
  TTable t(*db, "Items");
  t.Open();
  // An import that fails part way: its first rows must not stay.
  try {
    TTransaction import(*db);
    t.AppendRecord({60, "f"});
    t.AppendRecord({70, "g"});
    // Number 10 is already the primary key of a row, so this throws before Commit is reached, and
    // the end of the transaction object takes back 60 and 70 as well.
    t.AppendRecord({10, "duplicate"});
    import.Commit();
  } catch (const EDbKeyViolation&) {
  }
  // The same cursor, opened before the transaction, must show the old rows without being opened
  // again.
  EXPECT_EQ(Walk(t, "Number"), (QStringList{"10", "20", "30", "40", "50"}));
  EXPECT_FALSE(db->InTransaction());

  // Nested: the inner rollback undoes the inner part only.
  db->StartTransaction();
  t.AppendRecord({60, "f"});
  db->StartTransaction();
  t.AppendRecord({70, "g"});
  // This ends the inner level and takes back only 70; the Commit after it ends the outer level and
  // keeps 60, giving 5 + 1 = 6 rows.
  db->Rollback();
  db->Commit();
  EXPECT_EQ(t.RecordCount(), 6);
  EXPECT_FALSE(t.FindKey({70}));
  EXPECT_TRUE(t.FindKey({60}));
  // Both levels have ended, so there is nothing left to commit.
  EXPECT_THROW(db->Commit(), EDbInvalidState);
}

TEST(DbAliases, AliasesNameFoldersWithoutRegardToCase) {
  TestTempDir dir;
  TDbAliases aliases(dir.file("Engine/aliases.ini"));
  aliases.SetPath("Q7_TEC_DATA", dir.file("Data"));
  aliases.SetPath("Other", dir.file("Other"));
  // A name differing only by case changes the existing alias, which keeps its first spelling and
  // its place in the list.
  aliases.SetPath("q7_tec_data", dir.file("Data2"));
  EXPECT_EQ(aliases.Names(), (QStringList{"Q7_TEC_DATA", "Other"}));
  EXPECT_EQ(aliases.Path("Q7_tec_DATA"), dir.file("Data2"));
  aliases.Remove("OTHER");
  EXPECT_FALSE(aliases.Contains("Other"));
  // In an ini line the first "=" ends the key, so a name containing one could not be read back.
  EXPECT_THROW(aliases.SetPath("a=b", dir.path()), EDbError);

  SetAliasFileName(aliases.FileName());
  EXPECT_EQ(GetAliasPath("q7_tec_data"), dir.file("Data2"));
  // A folder path that is no alias comes back as it is, while a bare unknown name is an error;
  // callers may thus pass either.
  EXPECT_EQ(GetAliasPath(dir.file("Loose")), dir.file("Loose"));
  EXPECT_THROW(GetAliasPath("NO_SUCH_ALIAS"), EDbAliasNotFound);
  {
    TDatabase byAlias("Q7_TEC_DATA");
    CreateTable(byAlias, ItemsDef());
  }
  // Opening the folder directly finds the table made through the alias, so both lead to the same
  // database.
  TDatabase byFolder(dir.file("Data2"));
  EXPECT_TRUE(byFolder.TableExists("Items"));
  // The alias file name is shared by the whole process; emptying it keeps this test's file from
  // reaching later tests.
  SetAliasFileName({});
  EXPECT_THROW(GetAliasPath("Q7_TEC_DATA"), EDbAliasNotFound);
}

// What an installer gives an alias besides its folder stands in a section of its own and
// survives a change of the folder; a parameter that could not come back the same is refused.
TEST(DbAliases, ADriverAndParametersComeBackWithTheAlias) {
  TestTempDir dir;
  TDbAliases aliases(dir.file("aliases.ini"));
  aliases.SetAlias("Q7_TEC_DATA", {"/data/tec", "PARADOX", {"ENABLE BCD:FALSE", "LANGDRIVER:ascii"}});
  aliases.SetPath("Other", "/data/other");
  // Setting only the path must leave the driver and parameters of the alias alone, whatever the
  // case of the name.
  aliases.SetPath("q7_tec_data", "/data/moved");
  TDbAliases::TAliasInfo info;
  // A second object reads the file anew, so the values are those written to it and not those held
  // by the first.
  ASSERT_TRUE(TDbAliases(aliases.FileName()).Info("Q7_tec_DATA", info));
  EXPECT_EQ(info.folder, "/data/moved");
  EXPECT_EQ(info.driver, "PARADOX");
  EXPECT_EQ(info.parameters, (QStringList{"ENABLE BCD:FALSE", "LANGDRIVER:ascii"}));
  EXPECT_TRUE(aliases.Info("Other", info));
  // info still held "PARADOX" from the call before; Info must overwrite it for an alias without a
  // driver.
  EXPECT_EQ(info.driver, "");
  EXPECT_FALSE(aliases.Info("None", info));
  // One case each: no colon to part name from value, "=" within the name, the name TYPE, a name in
  // section brackets, and a line break in the value.
  for (const QString& bad : {QStringLiteral("NO COLON"), QStringLiteral("A=B:c"), QStringLiteral("TYPE:x"),
                             QStringLiteral("[S]:x"), QStringLiteral("N:two\nlines")}) {
    EXPECT_THROW(aliases.SetAlias("Q7_TEC_DATA", {"/data/tec", "", {bad}}), EDbError) << bad.toStdString();
  }
  // The refused calls asked for "/data/tec"; the old path shows that a bad parameter stops the
  // whole change, folder included.
  EXPECT_EQ(aliases.Path("Q7_TEC_DATA"), "/data/moved");
  aliases.Remove("Q7_TEC_DATA");
  EXPECT_EQ(aliases.Names(), QStringList{"Other"});
}

TEST(DbAliases, AnAliasFileChangedByAnotherWriterIsReadAnew) {
  TestTempDir dir;
  const QString file = dir.file("aliases.ini");
  TDbAliases aliases(file);
  aliases.SetPath("Q7_TEC_DATA", "/data/one");
  EXPECT_EQ(aliases.Path("Q7_TEC_DATA"), "/data/one");
  const auto writeInPlace = [&](const QByteArray& text) {
    QFile f(file);
    // Truncating keeps the same file on disk with new contents; here the length changes as well.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
  };
  // Rewritten where it lies, as an editor does.
  writeInPlace("[Aliases]\nQ7_TEC_DATA=/data/two/longer\n");
  EXPECT_EQ(aliases.Path("Q7_TEC_DATA"), "/data/two/longer");
  // Put in place whole by another program: as long as before, in a file of its own.
  {
    QFile f(dir.file("new.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // "six" is as long as "two", so the file size is the same as before and a check by size alone
    // would miss the change.
    f.write("[Aliases]\nQ7_TEC_DATA=/data/six/longer\n");
  }
  ASSERT_TRUE(QFile::remove(file));
  ASSERT_TRUE(QFile::rename(dir.file("new.ini"), file));
  EXPECT_EQ(aliases.Path("Q7_TEC_DATA"), "/data/six/longer");
  ASSERT_TRUE(QFile::remove(file));
  // A file that is gone means no aliases, not the ones last read, and the SetPath below creates it
  // again.
  EXPECT_FALSE(aliases.Contains("Q7_TEC_DATA"));
  aliases.SetPath("Q7_TEC_DATA", "/data/back");
  EXPECT_EQ(TDbAliases(file).Path("q7_tec_data"), "/data/back");
}

TEST_F(DbTest, StatementsKeptForTheNextCallFollowTablesChangedByAnyone) {
  MakeItems();
  // The same SQL text is used for every count, so that a statement kept from an earlier call can
  // be taken up again.
  const QString count = QStringLiteral("SELECT count(*) FROM \"Items\"");
  EXPECT_EQ(db->ScalarValue(count, {}, "Counting").toInt(), 5);
  EXPECT_EQ(db->FindTable("items"), "Items");
  {
    // Another program drops the table and makes it anew, with other columns.
    TDatabase other(dir.path());
    other.DeleteTable("Items");
    TTableDef def;
    def.name = "Items.db";
    // The new table has one column in place of five, so anything remembered about the old layout
    // no longer fits.
    def.AddField("Code", TFieldType::Long);
    CreateTable(other, def);
    TTable t(other, "Items");
    t.Open();
    t.AppendRecord({7});
  }
  // 1 is the single row of the new table; 5 would be the answer of the dropped one.
  EXPECT_EQ(db->ScalarValue(count, {}, "Counting").toInt(), 1);
  EXPECT_EQ(db->FindTable("ITEMS"), "Items");
  TDatabase(dir.path()).DeleteTable("Items");
  // The table is gone, so the kept statement must fail rather than repeat its last answer.
  EXPECT_THROW(db->ScalarValue(count, {}, "Counting"), EDbError);
  EXPECT_FALSE(db->TableExists("Items"));
  // A kept statement neither holds the table nor blocks another attached database.
  CreateTable(*db, ItemsDef());
  EXPECT_EQ(db->ScalarValue(count, {}, "Counting").toInt(), 0);
  db->DeleteTable("Items");
  TDatabase backup(dir.file("Backup"));
  CreateTable(backup, ItemsDef());
  const QString databases = QStringLiteral("SELECT count(*) FROM pragma_database_list");
  // The number of databases before attaching is the baseline; the same number after the block
  // shows that the backup was detached, although a statement had just read from it.
  const int alone = db->ScalarValue(databases, {}, "Listing").toInt();
  {
    TDbAttachment attached(*db, backup);
    EXPECT_EQ(db->ScalarValue(QStringLiteral("SELECT count(*) FROM %1.\"Items\"").arg(attached.Alias()), {},
                              "Counting")
                  .toInt(),
              0);
  }
  EXPECT_EQ(db->ScalarValue(databases, {}, "Listing").toInt(), alone);
}

TEST_F(DbTest, ACursorOpenedAgainReadsTheTableAsItIsNow) {
  MakeItems();
  // Each call opens a new cursor and uses it in three ways: a walk by key, a search for key 20 and
  // a jump to the last row. The result is the names in order, the name found, then the last
  // number.
  const auto readAll = [&] {
    TTable t(*db, "Items");
    t.Open();
    QStringList seen = Walk(t, "Name");
    seen << (t.FindKey({20}) ? t.FieldByName("Name").AsString() : QStringLiteral("-"));
    t.Last();
    seen << t.FieldByName("Number").AsString();
    return seen;
  };
  EXPECT_EQ(readAll(), (QStringList{"e", "D", "c", "B", "a", "D", "50"}));
  {
    // Another program makes the table anew with the same columns and other rows.
    TDatabase other(dir.path());
    other.DeleteTable("Items");
    CreateTable(other, ItemsDef());
    TTable t(other, "Items");
    t.Open();
    t.AppendRecord({20, "x", 1, 1.0, QDate(2024, 2, 1)});
    t.AppendRecord({60, "y", 1, 2.0, QDate(2024, 2, 2)});
  }
  // The walk gives x and y, key 20 finds x, and the last number is 60. An old row among them would
  // mean that something kept from the earlier table was used.
  EXPECT_EQ(readAll(), (QStringList{"x", "y", "x", "60"}));
  // Rows added here since, through another cursor of this database.
  TTable writer(*db, "Items");
  writer.Open();
  writer.AppendRecord({70, "z", 2, 3.0, QDate(2024, 2, 3)});
  writer.Close();
  EXPECT_EQ(readAll(), (QStringList{"x", "y", "z", "x", "70"}));
}

TEST_F(DbTest, ClosingTheDatabaseClosesItsCursors) {
  MakeItems();
  TTable t(*db, "Items");
  TQuery q(*db, "SELECT * FROM \"Items\"");
  t.Open();
  q.Open();
  // The database goes first, while both cursors are still open. They must become inactive, and
  // opening them later must throw instead of reaching for the destroyed database.
  db.reset();
  EXPECT_FALSE(t.Active());
  EXPECT_FALSE(q.Active());
  EXPECT_THROW(t.Open(), EDbInvalidState);
  EXPECT_THROW(q.Open(), EDbInvalidState);
}

namespace {

// Tests run as root, whom permission bits do not stop: the probe gives the answer the system
// gives a user who may not write the paths under a folder.
class TNotWritable {
public:
  // With `only` empty, every path that begins with `under` counts as not writable; otherwise just
  // the path equal to `only` does, and `under` plays no part.
  explicit TNotWritable(const QString& under, const QString& only = {})
      : m_previous(SetWritableProbe([under, only](const QString& path) {
          return !(only.isEmpty() ? path.startsWith(under) : path == only);
        })) {}
  // Putting the earlier probe back keeps the pretence from reaching later tests, and lets these
  // objects be nested.
  ~TNotWritable() { SetWritableProbe(std::move(m_previous)); }

private:
  // The probe that was in force before, as returned by SetWritableProbe.
  TWritableProbe m_previous;
};

QByteArray Bytes(const QString& file) {
  QFile f(file);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

TEST_F(DbTest, AFolderThatMayNotBeWrittenIsOpenedToBeReadAndRefusesEveryWriteNamingIt) {
  MakeItems();
  // The writing database is closed before the bytes are taken, since SQLite's WAL mode can hold
  // changes outside the main file until then.
  db.reset();
  const QString file = dir.file("tables.sqlite");
  const QByteArray before = Bytes(file);
  ASSERT_FALSE(before.isEmpty());
  TNotWritable probe(dir.path());
  TDatabase readOnly(dir.path());
  EXPECT_TRUE(readOnly.ReadOnly());

  TTable items(readOnly, "Items");
  items.Open();
  EXPECT_EQ(Walk(items, "Name"), (QStringList{"e", "D", "c", "B", "a"}));
  ASSERT_TRUE(items.FindKey({30}));
  EXPECT_EQ(items.FieldByName("Name").AsString(), "c");
  EXPECT_EQ(readOnly.TableNames(), QStringList{"Items"});

  const QString refused = QStringLiteral("The data folder %1 is read-only; nothing can be changed there.")
                              .arg(QDir::toNativeSeparators(dir.path()));
  TTableDef wider = ItemsDef();
  wider.AddField("Note", TFieldType::Memo);
  TTableDef other = ItemsDef();
  other.name = "Other";
  // The writes come at the database from all sides: cursor, table definition, transaction and
  // plain SQL. All must be refused with the same message, so the names on the left tell which one
  // failed.
  const std::pair<const char*, std::function<void()>> writes[] = {
      {"append a row",
       [&] {
         items.Append();
         items.FieldByName("Number").SetAsInteger(60);
         items.Post();
       }},
      {"change a row",
       [&] {
         // A failed ASSERT leaves only this lambda; the loop would then report the write as not
         // refused.
         ASSERT_TRUE(items.FindKey({10}));
         items.Edit();
         items.FieldByName("Name").SetAsString("x");
         items.Post();
       }},
      {"delete a row",
       [&] {
         ASSERT_TRUE(items.FindKey({20}));
         items.Delete();
       }},
      {"create a table", [&] { CreateTable(readOnly, other); }},
      {"make a table unless made", [&] { EnsureTable(readOnly, other); }},
      {"restructure a table", [&] { DefineTable(readOnly, wider); }},
      {"empty a table", [&] { readOnly.EmptyTable("Items"); }},
      {"start a transaction", [&] { TTransaction transaction(readOnly); }},
      {"run an update", [&] { TQuery(readOnly, "UPDATE \"Items\" SET \"Name\" = 'x'").ExecSql(); }},
  };
  for (const auto& [what, write] : writes) {
    try {
      write();
      ADD_FAILURE() << what << " was not refused";
    } catch (const EDbReadOnly& e) {
      EXPECT_EQ(e.Message(), refused) << what;
    }
    // The refusal may come after the cursor has entered edit or insert state; Cancel brings it
    // back to Browse so that the next write starts afresh.
    if (items.State() != TDataSetState::Browse) items.Cancel();
  }
  // A definition equal to the existing one needs no write, so it is allowed even here.
  EXPECT_EQ(DefineTable(readOnly, ItemsDef()), TDefineResult::Unchanged);
  items.Refresh();
  EXPECT_EQ(Walk(items, "Name"), (QStringList{"e", "D", "c", "B", "a"}));
  // Equal bytes, and no "-wal" file beside them, show that neither the reads nor the refused
  // writes touched the folder.
  EXPECT_EQ(Bytes(file), before);
  EXPECT_FALSE(QFile::exists(file + "-wal"));
}

// Read only is the folder's or the file's; a folder that may not be written and holds no tables
// has nothing to read.
TEST_F(DbTest, WhatMayNotBeWrittenDecidesHowTheFolderIsOpened) {
  MakeItems();
  db.reset();
  const QString file = dir.file("tables.sqlite");
  {
    // Only the table file is reported as not writable; the folder itself still is, and that must
    // be enough for read-only.
    TNotWritable probe(dir.path(), file);
    EXPECT_TRUE(TDatabase(dir.path()).ReadOnly()) << "the file alone";
  }
  // The probe ended with the block, so the same folder opens for writing again.
  EXPECT_FALSE(TDatabase(dir.path()).ReadOnly());
  TestTempDir empty;
  TNotWritable probe(empty.path());
  try {
    TDatabase none(empty.path());
    ADD_FAILURE() << "an empty folder that may not be written was opened";
  } catch (const EDbReadOnly& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("The data folder %1 is read-only and holds no tables, so it cannot be opened.")
                               .arg(QDir::toNativeSeparators(empty.path())));
  }
  // The failed opening must not leave a new database file behind.
  EXPECT_FALSE(QFile::exists(empty.file("tables.sqlite")));
}
