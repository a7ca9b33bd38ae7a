/*
 * Exercises TTableModel, which presents a TTable cursor to Qt item views, on a five-row table
 * sorted by name. Model and test share the one cursor: cells are read while it stands elsewhere,
 * an edit made through the model is looked up again through the table, and appends and deletes
 * made through the table must show in the model's row count.
 */
#include "DbTestSupport.h"
#include "platform/db/TableModel.h"

TEST_F(DbTest, TheItemModelShowsAndEditsTheCursorsRows) {
  MakeItems();
  TTable t(*db, "Items");
  t.Open();
  t.SetIndexName("Name");
  t.First();
  TTableModel model(t);
  EXPECT_EQ(model.rowCount(), 5);
  EXPECT_EQ(model.columnCount(), 5);
  EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Name");
  EXPECT_EQ(model.index(0, 1).data().toString(), "a");
  EXPECT_EQ(model.index(0, 4).data().toString(), "1/5/2024");
  EXPECT_EQ(model.index(0, 4).data(Qt::EditRole).toDate(), QDate(2024, 1, 5));
  EXPECT_EQ(model.index(0, 3).data(Qt::EditRole).toDouble(), 7.5);
  EXPECT_EQ(t.RecNo(), 0);  // reading cells does not move the cursor
  t.Last();
  EXPECT_EQ(model.index(2, 1).data().toString(), "c");
  EXPECT_EQ(t.FieldByName("Name").AsString(), "e");

  int changed = 0;
  QObject::connect(&model, &QAbstractItemModel::dataChanged, [&] { ++changed; });
  EXPECT_TRUE(model.setData(model.index(2, 3), 9.25));
  EXPECT_GE(changed, 1);
  EXPECT_EQ(model.index(2, 3).data().toString(), "9.25");
  ASSERT_TRUE(t.FindKey({"c"}));
  EXPECT_EQ(t.FieldByName("Price").AsFloat(), 9.25);

  // A value the field refuses: nothing changes and the reason is kept.
  EXPECT_FALSE(model.setData(model.index(2, 1), "a name much longer than twenty"));
  EXPECT_TRUE(model.LastError().contains("at most 20")) << model.LastError().toStdString();
  EXPECT_EQ(model.index(2, 1).data().toString(), "c");
  EXPECT_EQ(t.State(), TDataSetState::Browse);

  // Rows added or removed through the cursor reset the model.
  int reset = 0;
  QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { ++reset; });
  t.AppendRecord({60, "aa"});
  EXPECT_EQ(model.rowCount(), 6);
  // In name order "aa" comes directly after "a", so the appended row shows up at row 1 and not at
  // the end.
  EXPECT_EQ(model.index(1, 1).data().toString(), "aa");
  t.Delete();
  EXPECT_EQ(model.rowCount(), 5);
  // One reset for the append and one for the delete; more are allowed.
  EXPECT_GE(reset, 2);
  t.Close();
  EXPECT_EQ(model.rowCount(), 0);
}
