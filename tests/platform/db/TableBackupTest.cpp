// A table's backup in another database, refreshed at the cost of what changed since the last one.

#include <QSqlQuery>
#include <functional>

#include "DbTestSupport.h"
#include "platform/db/TableBackup.h"

namespace {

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

  std::unique_ptr<TDatabase> backup;
};

TEST_F(TableBackup, EachRefreshBringsOverOnlyWhatChanged) {
  struct TStep {
    const char* what;
    std::function<void(TDatabase&)> change;
    int written;  // backup rows removed plus rows written
  };
  const TStep kSteps[] = {
      {"the first refresh copies the table whole", [](TDatabase&) {}, 5},
      {"nothing changed", [](TDatabase&) {}, 0},
      {"two rows added", [](TDatabase& d) { Add(d, 60); Add(d, 70); }, 2},
      {"a row changed", [](TDatabase& d) { Change(d, 20, {}, "d2"); }, 2},
      {"a row deleted", [](TDatabase& d) { Delete(d, 30); }, 1},
      {"a deleted row's id taken by a new row", [](TDatabase& d) { Delete(d, 70); Add(d, 80); }, 2},
      {"a key moved to another row", [](TDatabase& d) { Delete(d, 50); Change(d, 10, 50); }, 3},
      {"the table restructured: copied whole again",
       [](TDatabase& d) {
         TTableDef def = ItemsDef();
         def.AddField("Note", TFieldType::Alpha, 10);
         DefineTable(d, def);
       },
       5},
      {"the table emptied", [](TDatabase& d) { d.EmptyTable("Items"); }, 5},
  };
  for (const TStep& step : kSteps) {
    step.change(*db);
    EXPECT_EQ(RefreshTableBackup(*db, "Items.db", *backup), step.written) << step.what;
    EXPECT_EQ(Rows(*backup), Rows(*db)) << step.what;
  }
}

TEST_F(TableBackup, ATableMadeAnewWithoutRowsLeavesTheBackupAlone) {
  RefreshTableBackup(*db, "Items", *backup);
  const QStringList kept = Rows(*backup);
  db->DeleteTable("Items");
  CreateTable(*db, ItemsDef());
  EXPECT_EQ(RefreshTableBackup(*db, "Items", *backup), 0);
  EXPECT_EQ(Rows(*backup), kept);
}

}  // namespace
