/*
 * Exercises changes to rows through a TTable: Insert, Append and Edit open a pending row, Post
 * stores it, and Cancel drops it. Moving away or starting another row also posts what is pending,
 * while a Post that fails keeps the row pending so that it can be corrected. AppendRecord does the
 * whole course in one call and cleans up after itself on failure. The tests read the results back
 * through the cursor, a second cursor or plain SQL.
 */
#include "DbTestSupport.h"
#include "platform/db/DbErrors.h"

TEST_F(DbTest, InsertEditPostAndCancelMoveBetweenStates) {
  MakeItems();
  TTable t(*db, "Items");
  t.Open();
  EXPECT_EQ(t.State(), TDataSetState::Browse);
  ASSERT_TRUE(t.FindKey({30}));

  // Cancelling an insert returns to the row the cursor stood on.
  t.Insert();
  EXPECT_EQ(t.State(), TDataSetState::Insert);
  // A pending new row begins with null fields and not with a copy of row 30.
  EXPECT_TRUE(t.FieldByName("Number").IsNull());
  t.FieldByName("Number").SetAsInteger(35);
  t.Cancel();
  EXPECT_EQ(t.State(), TDataSetState::Browse);
  EXPECT_EQ(t.FieldByName("Number").AsInteger(), 30);
  // The cancelled number was never stored.
  EXPECT_FALSE(t.FindKey({35}));

  // Cancelling an edit restores the row's values.
  t.Edit();
  t.FieldByName("Name").SetAsString("changed");
  t.Cancel();
  EXPECT_EQ(t.FieldByName("Name").AsString(), "c");

  // A new row posts the pending one first.
  t.Edit();
  t.FieldByName("Name").SetAsString("edited");
  t.Append();
  EXPECT_EQ(t.State(), TDataSetState::Append);
  // Row 60 gets no Post() of its own; the Insert() below stores it, just as Append() stored the
  // edit of row 30 before.
  t.FieldByName("Number").SetAsInteger(60);
  t.Insert();
  t.FieldByName("Number").SetAsInteger(5);
  t.Post();
  EXPECT_EQ(t.FieldByName("Number").AsInteger(), 5);
  // Row 5 comes first although it was added last: the place in the walk is set by the key, not by
  // Insert or Append.
  EXPECT_EQ(Walk(t, "Number"), (QStringList{"5", "10", "20", "30", "40", "50", "60"}));
  ASSERT_TRUE(t.FindKey({30}));
  EXPECT_EQ(t.FieldByName("Name").AsString(), "edited");

  // Moving away from an edit posts it when something changed.
  t.Edit();
  t.FieldByName("Name").SetAsString("moved away");
  // No Post() is called here; the step itself stores the change, and the search finds it on the
  // way back.
  t.Next();
  ASSERT_TRUE(t.FindKey({30}));
  EXPECT_EQ(t.FieldByName("Name").AsString(), "moved away");
  EXPECT_FALSE(t.Modified());
}

TEST_F(DbTest, EditOnAnEmptyTableInserts) {
  CreateTable(*db, ItemsDef());
  TTable t(*db, "Items");
  t.Open();
  // With no row to change, Edit() starts a new one instead of failing.
  t.Edit();
  EXPECT_EQ(t.State(), TDataSetState::Insert);
  t.FieldByName("Number").SetAsInteger(1);
  t.Post();
  EXPECT_EQ(t.RecordCount(), 1);
  t.Insert();
  t.Cancel();  // back to the one row
  EXPECT_EQ(t.FieldByName("Number").AsInteger(), 1);
  // The only row goes, so the Cancel() that follows has no row to return to, and both ends hold.
  t.Delete();
  t.Insert();
  t.Cancel();  // back to no row
  EXPECT_TRUE(t.Eof() && t.Bof());
}

TEST_F(DbTest, AutoIncrementNumbersAreKnownAfterPostAndNeverReused) {
  DefineTable(*db, AllPollsDef());
  TTable t(*db, "AllPolls");
  t.Open();
  QList<int> ids;
  for (int i = 0; i < 3; ++i) {
    t.Append();
    // The number is given on posting, so code that needs it has to read it after Post().
    EXPECT_TRUE(t.FieldByName("Poll Id").IsNull());
    t.FieldByName("EcrRptClass").SetAsString("tEcrRptTecFncl");
    t.Post();
    ids << t.FieldByName("Poll Id").AsInteger();
  }
  EXPECT_EQ(ids, (QList<int>{1, 2, 3}));
  t.Last();
  t.Delete();  // as a failed report read removes its header row
  t.Append();
  t.FieldByName("EcrRptClass").SetAsString("tEcrRptTecFncl");
  t.Post();
  // Number 3 was free again after the delete, but the new row still gets 4.
  EXPECT_EQ(t.FieldByName("Poll Id").AsInteger(), 4);
}

TEST_F(DbTest, KeyViolationsNameTheIndexAndStoreNothing) {
  TTableDef def = ItemsDef();
  // Place 1 holds the index "Name", after the primary one.
  def.indexes[1].unique = true;  // names unique, without regard to case
  CreateTable(*db, def);
  TTable t(*db, "Items");
  t.Open();
  t.AppendRecord({1, "Apple"});
  t.Append();
  t.FieldByName("Number").SetAsInteger(1);
  t.FieldByName("Name").SetAsString("Pear");
  // The exception is caught by hand because its message is checked as well; FAIL() covers the case
  // that Post() goes through.
  try {
    t.Post();
    FAIL() << "posted";
  } catch (const EDbKeyViolation& e) {
    EXPECT_EQ(e.Message(),
              "Key violation in table \"Items\": another row has the same key in the primary index (\"Number\").");
  }
  EXPECT_EQ(t.State(), TDataSetState::Append);  // the row can be put right and posted
  // The number is now free, but "APPLE" equals the stored "Apple" in an index that ignores case,
  // so the second failure must name the other index.
  t.FieldByName("Number").SetAsInteger(2);
  t.FieldByName("Name").SetAsString("APPLE");
  try {
    t.Post();
    FAIL() << "posted";
  } catch (const EDbKeyViolation& e) {
    EXPECT_TRUE(e.Message().contains("index \"Name\"")) << e.Message().toStdString();
  }
  t.Cancel();
  // Where a failed Post() leaves the row pending, a failed AppendRecord drops it and returns to
  // browsing.
  EXPECT_THROW(t.AppendRecord({1, "Plum"}), EDbKeyViolation);
  EXPECT_EQ(t.State(), TDataSetState::Browse);
  EXPECT_EQ(t.RecordCount(), 1);

  // An edit into an existing key fails the same way and leaves the stored row alone.
  t.AppendRecord({2, "Pear"});
  // The cursor is on row 2 after AppendRecord, and the edit tries to give it the key of row 1.
  t.Edit();
  t.FieldByName("Number").SetAsInteger(1);
  EXPECT_THROW(t.Post(), EDbKeyViolation);
  t.Cancel();
  EXPECT_EQ(Walk(t, "Name"), (QStringList{"Apple", "Pear"}));
}

TEST_F(DbTest, HooksFireInOrderAndStopWhenTheirConnectionGoes) {
  MakeItems();
  TTable t(*db, "Items");
  t.Open();
  QStringList calls;
  // Makes a hook that does nothing but note its name, so that the order of the calls can be
  // compared.
  auto log = [&](const char* name) { return [&calls, name](TTable&) { calls << name; }; };
  {
    // A hook stays connected as long as its THookConnection lives, so the connections are kept in
    // variables and end together with this block.
    THookConnection c1 = t.OnNewRecord.Connect([&](TTable& row) {
      calls << "new";
      // The default is set while the row is being made, which is why "changed Group" comes before
      // "changed Number" in the list.
      row.FieldByName("Group").SetAsInteger(9);  // a default
    });
    THookConnection c2 = t.BeforePost.Connect(log("before post"));
    THookConnection c3 = t.AfterPost.Connect(log("after post"));
    THookConnection c4 = t.BeforeDelete.Connect(log("before delete"));
    THookConnection c5 = t.AfterDelete.Connect(log("after delete"));
    THookConnection c6 = t.OnDataChanged.Connect([&](TTable& row, int field) {
      // A negative field number stands for no single field and is left out of the list.
      if (field >= 0) calls << "changed " + row.Fields(field).FieldName();
    });
    t.Append();
    t.FieldByName("Number").SetAsInteger(60);
    t.Post();
    EXPECT_EQ(t.FieldByName("Group").AsInteger(), 9);
    t.Delete();
  }
  EXPECT_EQ(calls, (QStringList{"new", "changed Group", "changed Number", "before post", "after post", "before delete",
                                "after delete"}));
  calls.clear();
  // The block above has ended, so this row, posted in the same way, calls no hook.
  t.AppendRecord({60, "x"});
  EXPECT_TRUE(calls.isEmpty());

  // A before-hook that throws stops its operation.
  THookConnection veto = t.BeforeDelete.Connect([](TTable&) { throw EDbError("not this one"); });
  // The hook's exception reaches the caller, and row 60 is still there afterwards.
  EXPECT_THROW(t.Delete(), EDbError);
  EXPECT_TRUE(t.FindKey({60}));
  THookConnection refuse = t.BeforePost.Connect([](TTable& row) {
    if (row.FieldByName("Name").AsString().isEmpty()) throw EDbError("a name is needed");
  });
  t.Append();
  t.FieldByName("Number").SetAsInteger(61);
  EXPECT_THROW(t.Post(), EDbError);
  // The refused row is dropped before the search, which then shows that it was not stored.
  t.Cancel();
  EXPECT_FALSE(t.FindKey({61}));
}

TEST_F(DbTest, AppendRecordThatFailsLeavesNothingBehind) {
  MakeItems();
  TTable t(*db, "Items");
  t.Open();
  // Three ways to fail: a text of 34 characters for 20, a text that is no number for Group, and
  // six values for five fields. After each the cursor is browsing again and the row count is the
  // same.
  EXPECT_THROW(t.AppendRecord({60, "far too long for twenty characters"}), EDbValueTooLong);
  EXPECT_THROW(t.AppendRecord({60, "x", "not a group"}), EDbConversionError);
  EXPECT_THROW(t.AppendRecord({60, "x", 1, 1.0, QDate(2024, 1, 1), "one too many"}), EDbError);
  EXPECT_EQ(t.State(), TDataSetState::Browse);
  EXPECT_EQ(t.RecordCount(), 5);
}

TEST_F(DbTest, TwoCursorsOnOneTableSeeEachOthersPosts) {
  MakeItems();
  TTable a(*db, "Items");
  TTable b(*db, "Items");
  a.Open();
  b.Open();
  b.AppendRecord({60, "from b"});
  // The count takes in the row from b without a Refresh() of a.
  EXPECT_EQ(a.RecordCount(), 6);
  ASSERT_TRUE(a.FindKey({60}));
  a.Edit();
  a.FieldByName("Name").SetAsString("from a");
  a.Post();
  // Cursor b stands on row 60 with the values it read; Refresh() brings in what a has posted.
  b.Refresh();
  EXPECT_EQ(b.FieldByName("Name").AsString(), "from a");
  b.Delete();
  EXPECT_FALSE(a.FindKey({60}));
  // The row that a stood on was deleted by b, and Last() finds the new end.
  a.Last();
  EXPECT_EQ(a.FieldByName("Number").AsInteger(), 50);
}

TEST_F(DbTest, RowsStoreWhatTheyHoldWhicheverFieldsTheyLeaveEmpty) {
  // Made with a default value outside the engine: a field left empty is still stored empty.
  CreateTable(*db, ItemsDef());
  // The table is replaced by plain SQL while the engine's own record of it stays, giving Group a
  // default of 9 that the definition knows nothing of.
  db->Exec("DROP TABLE \"Items\"", {}, "test");
  db->Exec(
      "CREATE TABLE \"Items\" (\"Number\" INTEGER, \"Name\" VARCHAR(20), \"Group\" INTEGER DEFAULT 9, "
      "\"Price\" DOUBLE PRECISION, \"Day\" VARCHAR(23))",
      {}, "test");
  // The database is told that the table was changed without it.
  db->SchemaChanged();
  // The first pass uses the table with the default, the second one made by the engine; both must
  // store the same rows.
  for (const bool withDefault : {true, false}) {
    if (!withDefault) {
      db->DeleteTable("Items");
      CreateTable(*db, ItemsDef());
    }
    TTable t(*db, "Items");
    t.Open();
    t.AppendRecord({1, "a"});
    // Fields are left out at the end, in the middle or altogether. If an empty Group were simply
    // omitted from the insert, SQLite would fill in 9, where null is expected.
    t.AppendRecord({2, QVariant(), 3});
    t.AppendRecord({3, "", QVariant(), 2.5});
    t.AppendRecord({});
    t.AppendRecord({4, "d", 4, 4.5, QDate(2024, 3, 1)});
    QStringList rows;
    QSqlQuery q = db->Exec("SELECT \"Number\", \"Name\", \"Group\", \"Price\", \"Day\" FROM \"Items\" ORDER BY rowid",
                           {}, "test");
    while (q.next()) {
      QStringList values;
      // Null is written out as a word, so that the empty name in row 3 ("3,,null") can be told
      // from the missing one in row 2 ("2,null,3").
      for (int i = 0; i < 5; ++i) values << (q.value(i).isNull() ? QStringLiteral("null") : q.value(i).toString());
      rows << values.join(u',');
    }
    EXPECT_EQ(rows, (QStringList{"1,a,null,null,null", "2,null,3,null,null", "3,,null,2.5,null",
                                 "null,null,null,null,null", "4,d,4,4.5,2024-03-01"}))
        << withDefault;
  }
}
