// A table's backup in another database, refreshed at the cost of what changed since the last one.

#include <QDir>
#include <QSqlQuery>
#include <functional>
#include <optional>

#include "DbTestSupport.h"
#include "platform/db/TableBackup.h"

namespace {

// Holds a filled Items table in db and an empty database beside it for the backup. The static
// helpers take the database as an argument and open their own cursor for each change, so a test
// can use them on any database that has an Items table.
class TableBackup : public DbTest {
protected:
  void SetUp() override {
    DbTest::SetUp();
    MakeItems();
    backup = std::make_unique<TDatabase>(dir.path() + "/Backup");
  }
  void TearDown() override { backup.reset(); }

  // "row id:Number Name" per row, in row-id order: the same in both while the backup is in step.
  static QStringList Rows(TDatabase& d) {
    QStringList rows;
    QSqlQuery q = d.Exec("SELECT rowid, \"Number\", \"Name\" FROM \"Items\" ORDER BY rowid", {}, "test");
    while (q.next()) rows << q.value(0).toString() + u':' + q.value(1).toString() + u' ' + q.value(2).toString();
    return rows;
  }
  // An invalid newNumber or an empty name leaves that field as it is. A failed ASSERT in this
  // helper ends the helper only, not the test that called it.
  static void Change(TDatabase& d, int number, const QVariant& newNumber, const QString& name = {}) {
    TTable t(d, "Items");
    t.Open();
    ASSERT_TRUE(t.Locate("Number", number));
    t.Edit();
    if (newNumber.isValid()) t.FieldByName("Number").SetAsInteger(newNumber.toInt());
    if (!name.isEmpty()) t.FieldByName("Name").SetAsString(name);
    t.Post();
  }
  static void Delete(TDatabase& d, int number) {
    TTable t(d, "Items");
    t.Open();
    ASSERT_TRUE(t.Locate("Number", number));
    t.Delete();
  }
  static void Add(TDatabase& d, int number) {
    TTable t(d, "Items");
    t.Open();
    t.AppendRecord({number, QStringLiteral("n%1").arg(number), 1, 1.0, QDate(2024, 2, 1)});
  }

  // Made anew for each test in a folder of its own, so the first refresh in a test always starts
  // without a backup.
  std::unique_ptr<TDatabase> backup;
};

TEST_F(TableBackup, EachRefreshBringsOverOnlyWhatChanged) {
  struct TStep {
    const char* what;
    std::function<void(TDatabase&)> change;
    int written;  // backup rows removed plus rows written
  };
  // The steps build on each other, and the counts follow from that. A changed row costs 2, its old
  // form removed and its new one written; a deleted row costs 1. The table grows from 5 rows to 9
  // and is down to 6 when it is restructured, which is why both that copy and the emptying count
  // 6.
  const TStep kSteps[] = {
      {"the first refresh copies the table whole", [](TDatabase&) {}, 5},
      {"watched by an earlier edition, which noted every row added: copied whole again",
       [](TDatabase& d) {
         d.Exec("CREATE TRIGGER \"__tw_backup_items_insert\" AFTER INSERT ON \"Items\" BEGIN "
                "INSERT INTO \"__tw_backup_changes\" (\"table_name\", \"row\") VALUES ('items', NEW.rowid); END",
                {}, "test");
       },
       5},
      {"nothing changed", [](TDatabase&) {}, 0},
      {"two rows added",
       [](TDatabase& d) {
         Add(d, 60);
         Add(d, 70);
       },
       2},
      {"rows added and one of them changed",
       [](TDatabase& d) {
         Add(d, 75);
         Add(d, 76);
         // Row 76 is not in the backup yet, so adding and changing it costs one write, not three.
         Change(d, 76, {}, "n76b");
       },
       2},
      {"the last rows deleted and a row added in their place",
       [](TDatabase& d) {
         // Two rows removed and one written give 3.
         Delete(d, 76);
         Delete(d, 75);
         Add(d, 77);
       },
       3},
      {"a row changed", [](TDatabase& d) { Change(d, 20, {}, "d2"); }, 2},
      {"a row deleted", [](TDatabase& d) { Delete(d, 30); }, 1},
      {"a deleted row's id taken by a new row",
       [](TDatabase& d) {
         Delete(d, 70);
         Add(d, 80);
       },
       2},
      {"a key moved to another row",
       [](TDatabase& d) {
         // Number 50 has to be free before row 10 can take it. The deletion costs 1 and the change
         // 2.
         Delete(d, 50);
         Change(d, 10, 50);
       },
       3},
      {"the table restructured: copied whole again",
       [](TDatabase& d) {
         TTableDef def = ItemsDef();
         def.AddField("Note", TFieldType::Alpha, 10);
         DefineTable(d, def);
       },
       6},
      {"the table emptied", [](TDatabase& d) { d.EmptyTable("Items"); }, 6},
  };
  for (const TStep& step : kSteps) {
    step.change(*db);
    // Count and contents are checked together: the contents alone would also match if every
    // refresh copied the whole table, and the count alone says nothing about which rows were
    // written.
    EXPECT_EQ(RefreshTableBackup(*db, "Items.db", *backup), step.written) << step.what;
    EXPECT_EQ(Rows(*backup), Rows(*db)) << step.what;
  }
}

TEST_F(TableBackup, RowsAddedAreFoundWithoutANoteOfTheirOwn) {
  // This first refresh makes the backup against which the ten added rows are then found.
  RefreshTableBackup(*db, "Items", *backup);
  for (int number = 60; number < 70; ++number) Add(*db, number);
  // Additions leave no entry in the table of changes, yet the refresh below brings over all ten.
  EXPECT_EQ(db->ScalarValue("SELECT count(*) FROM \"__tw_backup_changes\"", {}, "test").toInt(), 0);
  EXPECT_EQ(RefreshTableBackup(*db, "Items", *backup), 10);
  EXPECT_EQ(Rows(*backup), Rows(*db));
}

TEST_F(TableBackup, ADatabaseOpenedInAClosedOnesPlaceIsTheOneRead) {
  // The backup keeps the data attached from one refresh to the next. Opened again in the very
  // place in memory of the one that closed, on a file made anew, the data is read from that file.
  const QString folder = dir.path() + "/Again";
  // An optional keeps its object inside itself, so emplace after reset builds the new database at
  // the same address. The ASSERT on before makes sure of this, since the test depends on it.
  std::optional<TDatabase> data(std::in_place, folder);
  auto fill = [&data](std::initializer_list<int> numbers) {
    CreateTable(*data, ItemsDef());
    for (int number : numbers) Add(*data, number);
  };
  fill({1, 2});
  RefreshTableBackup(*data, "Items", *backup);
  Add(*data, 3);
  // Just the one new row is written, so the backup was following this database before it is
  // closed.
  EXPECT_EQ(RefreshTableBackup(*data, "Items", *backup), 1);
  const TDatabase* const before = &*data;
  data.reset();
  // The database is closed first, then its files go, so that emplace starts on a new file.
  ASSERT_TRUE(QDir(folder).removeRecursively());
  data.emplace(folder);
  ASSERT_EQ(&*data, before);
  // Other numbers and another row count than before: rows still read from the old file would show
  // in the comparison.
  fill({7, 8, 9, 10});
  RefreshTableBackup(*data, "Items", *backup);
  EXPECT_EQ(Rows(*backup), Rows(*data));
  Add(*data, 11);
  // After the change of file, refreshes again cost only what was added.
  EXPECT_EQ(RefreshTableBackup(*data, "Items", *backup), 1);
  EXPECT_EQ(Rows(*backup), Rows(*data));
}

TEST_F(TableBackup, ATableMadeAnewWithoutRowsLeavesTheBackupAlone) {
  RefreshTableBackup(*db, "Items", *backup);
  const QStringList kept = Rows(*backup);
  db->DeleteTable("Items");
  CreateTable(*db, ItemsDef());
  // Unlike EmptyTable in the first test, which empties the backup too, a table deleted and created
  // again without rows writes nothing, and the five rows saved earlier remain.
  EXPECT_EQ(RefreshTableBackup(*db, "Items", *backup), 0);
  EXPECT_EQ(Rows(*backup), kept);
}

TEST_F(TableBackup, NotesTakenByARefreshStayUntilTheCallerForgetsThem) {
  RefreshTableBackup(*db, "Items", *backup);
  Change(*db, 20, {}, "d2");
  // Does the same work as RefreshTableBackup but leaves the notes of changes in place. The result
  // says which of them were taken and is handed to ForgetBackedUpChanges later.
  const TBackupRefresh taken = RefreshTableBackupKeepingNotes(*db, "Items", *backup);
  EXPECT_EQ(taken.written, 2);
  EXPECT_EQ(Rows(*backup), Rows(*db));
  {
    // Forgotten in a transaction that is rolled back: the same row comes again.
    TTransaction transaction(*db);
    ForgetBackedUpChanges(*db, taken);
  }
  const TBackupRefresh again = RefreshTableBackupKeepingNotes(*db, "Items", *backup);
  // The rollback brought the note back, so row 20 is removed and written once more. Doing it twice
  // leaves the backup the same.
  EXPECT_EQ(again.written, 2);
  EXPECT_EQ(Rows(*backup), Rows(*db));
  // What changed after the refresh stays noted when its notes are forgotten.
  Change(*db, 40, {}, "d4");
  // The result passed in is from before the change to row 40, so only the older notes go and the
  // next refresh still finds that row.
  ForgetBackedUpChanges(*db, again);
  EXPECT_EQ(RefreshTableBackup(*db, "Items", *backup), 2);
  EXPECT_EQ(Rows(*backup), Rows(*db));
  // RefreshTableBackup forgets its notes by itself, so a second call has nothing to do.
  EXPECT_EQ(RefreshTableBackup(*db, "Items", *backup), 0);
}

TEST_F(TableBackup, ANumberedTableKeepsItsNumbersAndItsSequenceInTheBackup) {
  TTableDef def;
  def.name = "Numbered";
  def.AddField("Id", TFieldType::AutoInc).AddField("Name", TFieldType::Alpha, 10).AddIndex("", {"Id"});
  CreateTable(*db, def);
  auto add = [](TDatabase& d, const char* name) {
    TTable t(d, "Numbered");
    t.Open();
    t.AppendRecord({QVariant(), name});
  };
  auto rows = [](TDatabase& d) {
    TTable t(d, "Numbered");
    t.Open();
    QStringList seen;
    for (t.First(); !t.Eof(); t.Next())
      seen << t.FieldByName("Id").AsString() + u' ' + t.FieldByName("Name").AsString();
    return seen;
  };
  add(*db, "a");
  add(*db, "b");
  RefreshTableBackup(*db, "Numbered", *backup);
  add(*db, "c");
  add(*db, "d");
  {
    TTable t(*db, "Numbered");
    t.Open();
    t.Last();
    t.Delete();  // number 4 was handed out all the same
  }
  // Only "c" is written: "d" came and went between two refreshes and was not in the backup.
  EXPECT_EQ(RefreshTableBackup(*db, "Numbered", *backup), 1);
  EXPECT_EQ(rows(*backup), (QStringList{"1 a", "2 b", "3 c"}));
  // The backup also takes over how far the numbers had been counted. Number 4 was used by the
  // deleted row, so a row added to the backup itself gets 5.
  add(*backup, "next");
  EXPECT_EQ(rows(*backup).last(), "5 next");
}

}  // namespace
