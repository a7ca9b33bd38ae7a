/*
 * Puts a TTable cursor through its movements over the Items table: single steps, index orders, key
 * searches, column searches, ranges, filters, bookmarks, and walks whose rows change on the way. A
 * typical test fills the table, opens a cursor, chooses an index, then a range or filter, and
 * compares the fields read where the cursor comes to stand. Index, range and filter are state of
 * the cursor that searches and counts also obey, and a range has to be set after the index, since
 * a new index drops it. The later tests hold a walk inside a transaction, where rows may be read
 * ahead, against one outside, and ask for the same rows and values.
 */
#include <QSqlQuery>

#include "DbTestSupport.h"
#include "platform/db/DbErrors.h"

// The five rows, numbered 10 to 50, stand at positions 0 to 4. A step that fails returns false and
// leaves the cursor on its row, so the last row can still be read after Next() has failed.
TEST_F(DbTest, NavigationSetsEofAndBofAsTheWalkEnds) {
  MakeItems();
  // The ".DB" ending is no part of the stored name; this opens the same table as "Items".
  TTable t(*db, "Items.DB");
  t.Open();
  EXPECT_TRUE(t.Bof());
  EXPECT_FALSE(t.Eof());
  EXPECT_EQ(t.FieldByName("Number").AsInteger(), 10);
  EXPECT_FALSE(t.Prior());
  EXPECT_TRUE(t.Bof());
  EXPECT_TRUE(t.Next());
  EXPECT_EQ(t.FieldByName("Number").AsInteger(), 20);
  // Last() sets Eof at once, without a failing Next() first, just as opening sets Bof.
  t.Last();
  EXPECT_TRUE(t.Eof());
  EXPECT_EQ(t.FieldByName("Number").AsInteger(), 50);
  EXPECT_FALSE(t.Next());
  EXPECT_EQ(t.FieldByName("Number").AsInteger(), 50);
  EXPECT_TRUE(t.Prior());
  EXPECT_EQ(t.FieldByName("Number").AsInteger(), 40);
  // RecNo counts from 0: after Last() and one Prior() the cursor is on 40, the fourth row. MoveTo
  // takes the same numbers, so 1 is the row numbered 20.
  EXPECT_EQ(t.RecNo(), 3);
  t.MoveTo(1);
  EXPECT_EQ(t.FieldByName("Number").AsInteger(), 20);
  EXPECT_EQ(t.RecordCount(), 5);
  EXPECT_FALSE(t.IsEmpty());

  // The rows go through the database and not through the cursor, which then looks again with
  // First(). With no row to stand on, both ends hold together and fields read as null, but
  // Delete() throws instead of quietly doing nothing.
  db->EmptyTable("Items");
  t.First();
  EXPECT_TRUE(t.Eof() && t.Bof() && t.IsEmpty());
  EXPECT_TRUE(t.FieldByName("Number").IsNull());
  EXPECT_FALSE(t.Next());
  EXPECT_THROW(t.Delete(), EDbInvalidState);

  // A closed cursor is an error, unlike an empty one, on which First() is allowed.
  t.Close();
  EXPECT_THROW(t.First(), EDbInvalidState);
}

// Each order is read in full through Walk, which gives the named field of the rows in the order
// the cursor meets them.
TEST_F(DbTest, TheWalkFollowsTheCurrentIndex) {
  MakeItems();
  TTable t(*db, "Items");
  t.Open();
  struct Case {
    const char* index;
    QStringList order;
  };
  // By number the names run e, D, c, B, a, so the order by name is the numbers backwards. An order
  // that counted letter case would put B and D ahead of a. "GROUP" also shows that index names are
  // found in any case.
  const Case cases[] = {
      {"", {"10", "20", "30", "40", "50"}},
      {"Name", {"50", "40", "30", "20", "10"}},   // a, B, c, D, e: letter case does not count
      {"GROUP", {"10", "20", "30", "40", "50"}},  // composite: group, then number
      {"Price", {"50", "40", "30", "20", "10"}},  // descending
  };
  for (const Case& c : cases) {
    t.SetIndexName(c.index);
    EXPECT_EQ(Walk(t, "Number"), c.order) << c.index;
  }
  // A name that is not found must leave the former index in force, here "Price" from the last
  // case.
  EXPECT_THROW(t.SetIndexName("Nothing"), EDbIndexNotFound);
  EXPECT_EQ(t.IndexName(), "Price");

  // Changing the index keeps the current row.
  t.SetIndexName("");
  // Row 30 is named c. In number order 40 would follow it, but in name order D does, so the cursor
  // kept its row and took up that row's place in the new order.
  ASSERT_TRUE(t.FindKey({30}));
  t.SetIndexName("Name");
  EXPECT_EQ(t.FieldByName("Number").AsInteger(), 30);
  t.Next();
  EXPECT_EQ(t.FieldByName("Name").AsString(), "D");
}

// The ends are found without reading the walk; the walk is read once the
// cursor moves on, and goes on from the end it stands on.
TEST_F(DbTest, FirstAndLastStandOnTheEndsOfEveryOrderAndRangeAndTheWalkGoesOnFromThere) {
  MakeItems();
  TTable t(*db, "Items");
  t.Open();
  // The four ends are what First, Next, Last and Prior show, in that turn. Empty low and high
  // lists mean no range, and empty ends mean that no row is expected.
  struct Case {
    const char* index;
    QVariantList low, high;
    QStringList ends;  // first, second, last, last but one
    int rows;
  };
  // In the GROUP case the range takes 30 and 40 of group 2 and 50 of group 3, so the ends read 30,
  // 40, 50, 40. With two rows, as in 20 to 30, the second row is also the last, and the last but
  // one is the first.
  const Case cases[] = {
      {"", {}, {}, {"10", "20", "50", "40"}, 5},
      {"Name", {}, {}, {"50", "40", "10", "20"}, 5},
      {"Price", {}, {}, {"50", "40", "10", "20"}, 5},  // descending
      {"GROUP", {2}, {3}, {"30", "40", "50", "40"}, 3},
      {"", {20}, {30}, {"20", "30", "30", "20"}, 2},
      {"", {60}, {70}, {"", "", "", ""}, 0},
  };
  for (const Case& c : cases) {
    t.SetIndexName(c.index);
    if (!c.low.isEmpty()) t.SetRange(c.low, c.high);
    // A null field reads as empty text, so an empty first entry marks the case without rows.
    const bool empty = c.ends.front().isEmpty();
    EXPECT_EQ(t.IsEmpty(), empty) << c.index;
    t.First();
    QStringList ends{t.FieldByName("Number").AsString()};
    EXPECT_EQ(t.Bof(), true) << c.index;
    EXPECT_EQ(t.Eof(), empty) << c.index;
    t.Next();
    ends << t.FieldByName("Number").AsString();
    t.Last();
    ends << t.FieldByName("Number").AsString();
    EXPECT_EQ(t.Eof(), true) << c.index;
    // This failing step must not disturb the Prior() after it, which has to reach the last row but
    // one.
    EXPECT_EQ(t.Next(), false) << c.index;
    t.Prior();
    ends << t.FieldByName("Number").AsString();
    EXPECT_EQ(ends, c.ends) << c.index;
    EXPECT_EQ(t.RecordCount(), c.rows) << c.index;
    // The last two cases use the same index, so the range is taken off here and does not depend on
    // a change of index to drop it.
    t.CancelRange();
  }
  // An end found by itself sees what another connection committed meanwhile.
  t.SetIndexName("");
  t.Last();
  // The second connection has a name of its own, as Qt keeps connections by name. The query lives
  // in an inner block so that it is gone before the connection is closed.
  QSqlDatabase other = QSqlDatabase::cloneDatabase(db->Connection(), QStringLiteral("other"));
  {
    ASSERT_TRUE(other.open());
    QSqlQuery insert(other);
    ASSERT_TRUE(insert.exec("INSERT INTO \"Items\" (\"Number\", \"Name\") VALUES (60, 'f')"));
  }
  other.close();
  // The cursor already stands on the end it found before the insert. Calling Last() again has to
  // look in the table once more, or it would still show 50.
  t.Last();
  EXPECT_EQ(t.FieldByName("Number").AsInteger(), 60);
}

TEST_F(DbTest, FindKeySearchesTheCurrentIndexWithOneOrMoreValues) {
  MakeItems();
  TTable t(*db, "Items");
  t.Open();
  EXPECT_TRUE(t.FindKey({40}));
  EXPECT_EQ(t.FieldByName("Name").AsString(), "B");
  EXPECT_TRUE(t.FindKey({QString("20")}));  // values may come as text
  EXPECT_EQ(t.FieldByName("Name").AsString(), "D");
  EXPECT_FALSE(t.FindKey({35}));
  EXPECT_EQ(t.FieldByName("Number").AsInteger(), 20);  // a failed search does not move

  // This index joins group and number, so a key gives its values in that order, and a shorter key
  // matches on the leading field alone.
  t.SetIndexName("Group");
  EXPECT_TRUE(t.FindKey({2, 40}));
  EXPECT_EQ(t.FieldByName("Name").AsString(), "B");
  EXPECT_TRUE(t.FindKey({2}));  // a partial key finds the first of its rows
  EXPECT_EQ(t.FieldByName("Number").AsInteger(), 30);
  EXPECT_TRUE(t.Next());
  EXPECT_EQ(t.FieldByName("Number").AsInteger(), 40);
  // Number 50 exists, but in group 3; both parts have to match the same row.
  EXPECT_FALSE(t.FindKey({2, 50}));
  // A key that is not there is answered with false, but a key that cannot be one throws: more
  // values than the index has fields, no value at all, or text where a number belongs.
  EXPECT_THROW(t.FindKey({2, 40, 1}), EDbError);
  EXPECT_THROW(t.FindKey({}), EDbError);
  EXPECT_THROW(t.FindKey({"two"}), EDbConversionError);

  t.SetIndexName("Name");
  EXPECT_TRUE(t.FindKey({"d"}));
  EXPECT_EQ(t.FieldByName("Number").AsInteger(), 20);

  // A table without any index has nothing for FindKey to search, even in its default order.
  TTableDef loose;
  loose.name = "Loose";
  loose.AddField("A", TFieldType::Long);
  CreateTable(*db, loose);
  TTable noIndex(*db, "Loose");
  noIndex.Open();
  EXPECT_THROW(noIndex.FindKey({1}), EDbIndexNotFound);
}

// FindKey on a second cursor serves as the measure: FindKeyString must find and miss the same keys
// and give the text of the same row, while its own cursor stays where it was.
TEST_F(DbTest, FindKeyStringReadsTheFieldFindKeyWouldStandOnWithoutMoving) {
  MakeItems();
  TTable t(*db, "Items");
  t.Open();
  struct Case {
    const char* index;
    QVariantList key;
    const char* field;
  };
  // Hits and misses are mixed: 35 is no number in the table, and {2, 50} pairs a real number with
  // the wrong group. The field asked for may lie outside the index, as Day does under "Name".
  const Case cases[] = {
      {"", {40}, "Name"},          {"", {QString("20")}, "Price"}, {"", {35}, "Name"},
      {"Group", {2, 40}, "Name"},  {"Group", {2}, "Number"},       {"Group", {2, 50}, "Name"},
      {"Name", {"d"}, "Number"},   {"Name", {"A"}, "Day"},        {"Price", {4.5}, "Name"},
  };
  const auto compare = [&t](const Case& c, const char* how) {
    t.SetIndexName(c.index);
    t.First();
    // The marker text shows whether a miss leaves the caller's string alone.
    QString text = "unset";
    const bool found = t.FindKeyString(c.key, c.field, text);
    EXPECT_EQ(t.RecNo(), 0) << how << c.index;  // it does not move
    TTable other(*t.Database(), "Items");
    other.Open();
    other.SetIndexName(c.index);
    // A filter belongs to one cursor, so the second needs the same one for the comparison to hold.
    // With it, key 40 turns from a hit into a miss, because its row is in group 2.
    if (how == QStringLiteral("filtered")) other.SetFilter([](TTable& r) { return r.FieldByName("Group").AsInteger() != 2; });
    const bool expected = other.FindKey(c.key);
    EXPECT_EQ(found, expected) << how << " " << c.index << " " << c.field;
    EXPECT_EQ(text, expected ? other.FieldByName(c.field).AsString() : QString("unset")) << how << c.index;
  };
  for (const Case& c : cases) compare(c, "plain");
  t.SetFilter([](TTable& r) { return r.FieldByName("Group").AsInteger() != 2; });
  for (const Case& c : cases) compare(c, "filtered");
  // An empty function takes the filter off, so that the checks below see the rows of group 2
  // again.
  t.SetFilter({});

  QString text;
  EXPECT_THROW(t.FindKeyString({1, 2, 3, 4}, "Name", text), EDbError);
  EXPECT_THROW(t.FindKeyString({10}, "Nothing", text), EDbFieldNotFound);
  // What is posted later is what it reads.
  t.SetIndexName("");
  // The same key was not looked up before the change by this call, but the row was read by the
  // cursor; the text must come from the posted row, not from the values read earlier.
  ASSERT_TRUE(t.FindKey({30}));
  t.Edit();
  t.FieldByName("Name").SetAsString("changed");
  t.Post();
  ASSERT_TRUE(t.FindKeyString({30}, "Name", text));
  EXPECT_EQ(text, "changed");
}

// True means a row at or after the key was found: 25 leads to 30, and 30 to itself. With 99 there
// is none, so the answer is false and the cursor stands on the last row with Eof set.
TEST_F(DbTest, FindNearestStandsOnTheNextKeyOrTheLastRow) {
  MakeItems();
  TTable t(*db, "Items");
  t.Open();
  EXPECT_TRUE(t.FindNearest({25}));
  EXPECT_EQ(t.FieldByName("Number").AsInteger(), 30);
  EXPECT_TRUE(t.FindNearest({30}));
  EXPECT_EQ(t.FieldByName("Number").AsInteger(), 30);
  EXPECT_FALSE(t.FindNearest({99}));
  EXPECT_EQ(t.FieldByName("Number").AsInteger(), 50);
  EXPECT_TRUE(t.Eof());

  t.SetIndexName("Name");
  EXPECT_TRUE(t.FindNearest({"C"}));
  EXPECT_EQ(t.FieldByName("Name").AsString(), "c");
  t.SetIndexName("Price");  // descending: "after" means lower
  // Going down the prices, 4.5 comes before 4.0 and 3.0 after it, so the cursor stops on 3.0.
  EXPECT_TRUE(t.FindNearest({4.0}));
  EXPECT_EQ(t.FieldByName("Price").AsFloat(), 3.0);
  t.SetIndexName("Group");
  // The pair (2, 35) falls between (2, 30) and (2, 40).
  EXPECT_TRUE(t.FindNearest({2, 35}));
  EXPECT_EQ(t.FieldByName("Number").AsInteger(), 40);
}

// Locate needs no index on the columns it compares, and by default it wants the whole value in the
// same letter case.
TEST_F(DbTest, LocateMatchesColumnsWithCaseAndPartialOptions) {
  MakeItems();
  TTable t(*db, "Items");
  t.Open();
  // The values fill the fields from the first on, so Day stays null in both new rows. The cursor
  // is left on 70, the row added last, and the failed search below must not move it.
  t.AppendRecord({60, "Banana", 2, 9.0});
  t.AppendRecord({70, "bandit", 2, 9.0});
  EXPECT_FALSE(t.Locate("Name", "banana"));
  EXPECT_EQ(t.FieldByName("Number").AsInteger(), 70);
  EXPECT_TRUE(t.Locate("Name", "banana", {.caseInsensitive = true}));
  EXPECT_EQ(t.FieldByName("Number").AsInteger(), 60);
  // Partial matching still heeds case: "ban" begins bandit, row 70, but not Banana, row 60.
  EXPECT_TRUE(t.Locate("Name", "ban", {.partialKey = true}));
  EXPECT_EQ(t.FieldByName("Number").AsInteger(), 70);
  // Row 60 is found although the cursor stands on 70, behind it: the search starts from the first
  // row and not from the current one.
  EXPECT_TRUE(t.Locate("name", "BAN", {.caseInsensitive = true, .partialKey = true}));
  EXPECT_EQ(t.FieldByName("Number").AsInteger(), 60);
  EXPECT_TRUE(t.Locate({"Group", "Price"}, {2, 4.5}));
  EXPECT_EQ(t.FieldByName("Number").AsInteger(), 30);
  EXPECT_TRUE(t.Locate("Day", QVariant()));  // the null value
  EXPECT_EQ(t.FieldByName("Number").AsInteger(), 60);
  EXPECT_THROW(t.Locate("Nothing", 1), EDbFieldNotFound);
  // Each column needs its value; two columns with one value are refused and not matched on the
  // first alone.
  EXPECT_THROW(t.Locate({"Group", "Price"}, {2}), EDbError);
}

TEST_F(DbTest, RangesRestrictTheWalkAndItsSearches) {
  MakeItems();
  TTable t(*db, "Items");
  t.Open();
  // Both ends belong to the range, so 20 to 40 gives three rows.
  t.SetRange({20}, {40});
  EXPECT_TRUE(t.HasRange());
  EXPECT_EQ(Walk(t, "Number"), (QStringList{"20", "30", "40"}));
  EXPECT_EQ(t.RecordCount(), 3);
  // Row 50 exists but lies outside the range, so a search does not see it.
  EXPECT_FALSE(t.FindKey({50}));
  EXPECT_TRUE(t.Locate("Name", "c"));
  t.Last();
  EXPECT_EQ(t.FieldByName("Number").AsInteger(), 40);

  t.SetIndexName("Group");  // a new index drops the range
  EXPECT_FALSE(t.HasRange());
  t.SetRange({2}, {3});
  EXPECT_EQ(Walk(t, "Number"), (QStringList{"30", "40", "50"}));
  // The ends are compared as whole keys, group first and then number: (1, 10) lies below (1, 20),
  // and (2, 40) above (2, 30), which leaves 20 and 30.
  t.SetRange({1, 20}, {2, 30});
  EXPECT_EQ(Walk(t, "Number"), (QStringList{"20", "30"}));
  t.SetRange({}, {1});  // open at the low end
  EXPECT_EQ(Walk(t, "Number"), (QStringList{"10", "20"}));
  t.SetIndexName("Name");
  t.SetRange({"b"}, {"D"});  // the index ignores case, so does its range
  EXPECT_EQ(Walk(t, "Name"), (QStringList{"B", "c", "D"}));
  t.CancelRange();
  EXPECT_EQ(t.RecordCount(), 5);
}

TEST_F(DbTest, AFilterHidesRowsFromTheWalkAndFromSearches) {
  MakeItems();
  TTable t(*db, "Items");
  t.Open();
  // The filter is handed a cursor to read the row in question from, and true keeps the row. Rows
  // 30 and 40, both in group 2, drop out.
  t.SetFilter([](TTable& row) { return row.FieldByName("Group").AsInteger() != 2; });
  EXPECT_EQ(Walk(t, "Number"), (QStringList{"10", "20", "50"}));
  EXPECT_EQ(t.RecordCount(), 3);
  EXPECT_FALSE(t.FindKey({30}));
  // The next key after 25 is 30, but it and 40 are hidden, so the search goes on to 50.
  EXPECT_TRUE(t.FindNearest({25}));
  EXPECT_EQ(t.FieldByName("Number").AsInteger(), 50);
  EXPECT_FALSE(t.Locate("Name", "c"));
  t.SetFilter({});
  EXPECT_EQ(t.RecordCount(), 5);
}

// A bookmark holds on to the row itself, not to its place or key. Here another row is edited, one
// is added in front, which shifts the positions, and one is deleted, and the mark still leads to
// 30.
TEST_F(DbTest, BookmarksSurviveChangesToOtherRows) {
  MakeItems();
  TTable t(*db, "Items");
  t.Open();
  ASSERT_TRUE(t.FindKey({30}));
  const TBookmark mark = t.GetBookmark();
  t.First();
  t.Edit();
  t.FieldByName("Name").SetAsString("changed");
  t.Post();
  t.AppendRecord({5, "first now"});
  t.Last();
  t.Delete();
  EXPECT_TRUE(t.BookmarkValid(mark));
  EXPECT_TRUE(t.GotoBookmark(mark));
  EXPECT_EQ(t.FieldByName("Number").AsInteger(), 30);
  t.Edit();
  t.FieldByName("Number").SetAsInteger(33);  // the row's own key may change too
  t.Post();
  t.First();
  EXPECT_TRUE(t.GotoBookmark(mark));
  EXPECT_EQ(t.FieldByName("Number").AsInteger(), 33);
  // Once its row is gone a bookmark is answered with false and no exception, as is one that was
  // never set.
  t.Delete();
  EXPECT_FALSE(t.GotoBookmark(mark));
  EXPECT_FALSE(t.GotoBookmark(TBookmark{}));
}

// The walk keeps to the rows and order it began with. If it followed the keys as they change, row
// 10 would come round again as 110 after 50, and the loop would not end.
TEST_F(DbTest, EditingTheKeyDuringAWalkVisitsEveryRowOnce) {
  MakeItems();
  TTable t(*db, "Items");
  t.Open();
  QStringList seen;
  for (t.First(); !t.Eof(); t.Next()) {
    seen << t.FieldByName("Number").AsString();
    t.Edit();
    // Each row moves to the end of the key order.
    t.FieldByName("Number").SetAsInteger(t.FieldByName("Number").AsInteger() + 100);
    t.Post();
    // After Post the cursor is still on the row it edited: the first row has become 110, and 110 %
    // 100 is 10, which is one row seen times 10.
    EXPECT_EQ(t.FieldByName("Number").AsInteger() % 100, seen.size() * 10);
  }
  EXPECT_EQ(seen, (QStringList{"10", "20", "30", "40", "50"}));
  // Refresh() gives up the old order, so the next walk follows the new keys.
  t.Refresh();
  EXPECT_EQ(Walk(t, "Number"), (QStringList{"110", "120", "130", "140", "150"}));
}

// Delete() moves on by itself to the following row. After the last row it falls back to the one
// before it, with Eof set.
TEST_F(DbTest, DeleteLeavesTheCursorOnTheNextRowOrTheLast) {
  MakeItems();
  TTable t(*db, "Items");
  t.Open();
  ASSERT_TRUE(t.FindKey({20}));
  t.Delete();
  EXPECT_EQ(t.FieldByName("Number").AsInteger(), 30);
  EXPECT_FALSE(t.Eof());
  t.Last();
  t.Delete();
  EXPECT_EQ(t.FieldByName("Number").AsInteger(), 40);
  EXPECT_TRUE(t.Eof());
  // Deleting while walking: every row of group 1 or 3 goes, the others are visited once.
  t.First();
  QStringList kept;
  while (!t.Eof()) {
    // Next() is called for kept rows alone. Calling it after Delete() as well would skip the row
    // the cursor has just moved to.
    if (t.FieldByName("Group").AsInteger() != 2) {
      t.Delete();
    } else {
      kept << t.FieldByName("Number").AsString();
      t.Next();
    }
  }
  EXPECT_EQ(kept, (QStringList{"30", "40"}));
  EXPECT_EQ(t.RecordCount(), 2);
  t.First();
  // Two rows are left; the second Delete() has neither a following nor a preceding row to go to.
  t.Delete();
  t.Delete();
  EXPECT_TRUE(t.IsEmpty());
  EXPECT_TRUE(t.Eof() && t.Bof());
}

TEST_F(DbTest, CursorOperationsRefuseWhatTheyCannotDo) {
  MakeItems();
  TTableDef loose;
  loose.name = "Loose";
  loose.AddField("A", TFieldType::Long);
  CreateTable(*db, loose);
  TTable closed(*db, "Items");
  // Each call is wrapped in a function so that one loop can run them all and expect the same
  // exception from every one.
  const std::function<void()> whileClosed[] = {
      [&] { closed.First(); },
      [&] { closed.Next(); },
      [&] { closed.RecordCount(); },
      [&] { closed.Append(); },
      [&] { closed.Edit(); },
      [&] { closed.Delete(); },
      [&] { closed.FindKey({10}); },
      [&] { closed.Locate("Name", "a"); },
      [&] { closed.FieldByName("Name"); },
      [&] {
        // The bookmark is filled in, so an empty mark cannot be what stops the call.
        closed.GotoBookmark({1, true});
      },
  };
  for (const auto& op : whileClosed) EXPECT_THROW(op(), EDbInvalidState);

  TTable t(*db, "Items");
  t.Open();
  EXPECT_THROW(t.SetTableName("Other"), EDbInvalidState);
  // Five rows have the positions 0 to 4, so 5 is one past the end.
  EXPECT_THROW(t.MoveTo(5), EDbInvalidState);
  // The current index has the one field Number, so a low end of two values is more than it can
  // take.
  EXPECT_THROW(t.SetRange({1, 2}, {3}), EDbError);
  t.Post();  // nothing to post: no error, no change
  EXPECT_EQ(t.RecordCount(), 5);

  TTable noIndex(*db, "Loose");
  noIndex.Open();
  EXPECT_THROW(noIndex.FindNearest({1}), EDbIndexNotFound);
  EXPECT_THROW(noIndex.SetRange({1}, {2}), EDbIndexNotFound);
  // Without an index CurrentIndex() gives a null pointer, which callers have to check for.
  EXPECT_EQ(noIndex.CurrentIndex(), nullptr);
}

// Rows read ahead must not hide later writes made through the same database, whether they come
// from another cursor, from plain SQL or from the walk itself.
TEST_F(DbTest, AWalkInsideATransactionSeesEveryWriteOfItsDatabase) {
  MakeItems();
  {
    TTable t(*db, "Items");
    t.Open();
    // This adds 95 rows to the five, 100 in all, so that the walk has many rows still ahead of it
    // when the changes come.
    for (int n = 60; n <= 1000; n += 10) t.AppendRecord({n, QStringLiteral("n%1").arg(n), 1, 1.0, QDate(2024, 2, 1)});
  }
  TTransaction transaction(*db);
  TTable walk(*db, "Items");
  walk.Open();
  TTable other(*db, "Items");
  other.Open();
  QStringList names;
  int rows = 0;
  for (walk.First(); !walk.Eof(); walk.Next(), ++rows) {
    const int number = walk.FieldByName("Number").AsInteger();
    if (number == 20) {
      // Rows the walk has read ahead change under it: by another cursor, by SQL, by itself.
      ASSERT_TRUE(other.Locate("Number", 30));
      other.Edit();
      other.FieldByName("Name").SetAsString("other");
      other.Post();
      db->Exec(QStringLiteral("UPDATE \"Items\" SET \"Name\" = 'sql' WHERE \"Number\" = 40"), {}, "update");
    }
    if (number == 100) {
      // The name is collected further down, after this Post, so the walk must show its own new
      // value at once.
      walk.Edit();
      walk.FieldByName("Name").SetAsString("own");
      walk.Post();
    }
    // Row 610 is deleted while the walk stands just before it, so it must be passed over without
    // ending the walk.
    if (number == 600) {
      ASSERT_TRUE(other.Locate("Number", 610));
      other.Delete();
    }
    names << walk.FieldByName("Name").AsString();
  }
  transaction.Commit();
  // 100 rows less the deleted 610 make 99. Row 100 is the tenth, hence its name at place 9.
  EXPECT_EQ(rows, 99);
  EXPECT_EQ(names.mid(0, 4), (QStringList{"e", "D", "other", "sql"}));
  EXPECT_EQ(names.at(9), "own");
  EXPECT_FALSE(names.contains("n610"));
  EXPECT_EQ(names.last(), "n1000");
  // Outside the transaction the walk reads every row afresh, as before.
  walk.First();
  EXPECT_EQ(walk.FieldByName("Name").AsString(), "e");
}

// The order read outside a transaction is the measure for the one inside, above all where keys tie
// or are null and the order among such rows has to be settled in the same way.
TEST_F(DbTest, AWalkInsideATransactionGoesAsOutsideInEveryOrderAndRange) {
  CreateTable(*db, ItemsDef());
  // Names repeat in other cases and some are missing, so that keys tie and some are null.
  auto name = [](int n) {
    // Rows 1 and 6 become "An1" and "an1", which tie in an index that ignores case, and 11 gives
    // "An1" again. Each seventh row has no name.
    return n % 7 == 0 ? QString() : QStringLiteral("%1n%2").arg(n % 2 ? "A" : "a").arg(n % 5);
  };
  {
    TTable t(*db, "Items");
    t.Open();
    TTransaction fill(*db);
    for (int n = 1; n <= 300; ++n)
      t.AppendRecord({n, name(n).isNull() ? QVariant() : QVariant(name(n)), n % 4, 0.5 * (n % 9), QDate(2024, 1, 1)});
    fill.Commit();
  }
  struct Case {
    const char* index;
    QVariantList low, high;
  };
  const Case cases[] = {{"", {}, {}},      {"Name", {}, {}},    {"Group", {}, {}},
                        {"Price", {}, {}}, {"Group", {1}, {2}}, {"", {100}, {200}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    TTable t(*db, "Items");
    // The index is chosen before Open() here, which is allowed too.
    t.SetIndexName(QLatin1StringView(c.index));
    t.Open();
    if (!c.low.isEmpty()) t.SetRange(c.low, c.high);
    const QStringList outside = Walk(t, "Number");
    // This guards against a comparison of short or empty lists; the shortest case, numbers 100 to
    // 200, has 101 rows.
    ASSERT_GE(outside.size(), 100);
    QStringList names;
    // The expected names are worked out from the numbers, so a row whose name was mixed up with
    // its neighbour's would show. A null QString equals an empty one, which is how a null field
    // reads.
    for (const QString& number : outside) names << name(number.toInt());
    TTransaction transaction(*db);
    EXPECT_EQ(Walk(t, "Number"), outside);
    EXPECT_EQ(Walk(t, "Name"), names);
    transaction.Commit();
  }
}

TEST_F(DbTest, AWalkGoingOnInALaterTransactionSeesWhatAnotherProgramWroteBetween) {
  MakeItems();
  {
    TTable t(*db, "Items");
    t.Open();
    for (int n = 60; n <= 300; n += 10) t.AppendRecord({n, QStringLiteral("n%1").arg(n), 1, 1.0, QDate(2024, 2, 1)});
  }
  TTable walk(*db, "Items");
  walk.Open();
  {
    // The walk stops on 20, at which point row 30 may already have been read ahead.
    TTransaction first(*db);
    walk.First();
    walk.Next();
    first.Commit();
  }
  {
    // A second TDatabase on the same folder stands in for the other program, and its change falls
    // between the two transactions.
    TDatabase other(dir.path());
    other.Exec(QStringLiteral("UPDATE \"Items\" SET \"Name\" = 'later' WHERE \"Number\" = 30"), {}, "update");
  }
  TTransaction second(*db);
  // The step goes on from 20 without a new First(), yet row 30 must come from the table as it is
  // now: rows read ahead are of no use beyond their transaction.
  ASSERT_TRUE(walk.Next());
  EXPECT_EQ(walk.FieldByName("Number").AsInteger(), 30);
  EXPECT_EQ(walk.FieldByName("Name").AsString(), "later");
  second.Commit();
}

TEST_F(DbTest, ARowReadAheadHoldsTheValuesAndTypesOfARowReadAlone) {
  // One field of many types, since reading ahead must give back the same kind of value for each of
  // them as reading a row by itself.
  TTableDef def;
  def.name = "Mixed.db";
  def.AddField("Number", TFieldType::AutoInc)
      .AddField("Text", TFieldType::Alpha, 10)
      .AddField("Note", TFieldType::Memo)
      .AddField("Blob", TFieldType::Binary)
      .AddField("Flag", TFieldType::Logical)
      .AddField("When", TFieldType::Timestamp)
      .AddField("Amount", TFieldType::Money)
      .AddField("Day", TFieldType::Date);
  def.AddIndex("", {"Number"});
  CreateTable(*db, def);
  {
    // Null and empty are kept apart: text is empty in row 1, "t2" in row 2 and null in row 3. The
    // bytes have a zero in the middle, which would cut them short if they were taken for text
    // ending at a zero.
    TTable t(*db, "Mixed");
    t.Open();
    TTransaction fill(*db);
    // Empty and missing values of every kind, by turns.
    for (int n = 1; n <= 150; ++n)
      t.AppendRecord({QVariant(), n % 3 == 0 ? QVariant() : QVariant(n % 3 == 1 ? QString() : QStringLiteral("t%1").arg(n)),
                      n % 4 == 0 ? QVariant() : QVariant(QStringLiteral("note %1").arg(n)),
                      n % 5 == 0 ? QVariant() : QVariant(n % 5 == 1 ? QByteArray("") : QByteArray("\x01\x00\x02", 3)),
                      n % 2 == 0, QDateTime(QDate(2024, 3, 1), QTime(10, n % 60, 5, n)), n % 6 == 0 ? QVariant() : QVariant(n * 0.25),
                      QDate(2024, 1, 1).addDays(n)});
    fill.Commit();
  }
  TTable t(*db, "Mixed");
  t.Open();
  auto rows = [&t] {
    std::vector<std::vector<QVariant>> seen;
    for (t.First(); !t.Eof(); t.Next()) {
      seen.emplace_back();
      for (int i = 0; i < t.FieldCount(); ++i) seen.back().push_back(t.StoredValue(i));
    }
    return seen;
  };
  // The first pass runs outside a transaction and the second inside one; the rows are the same, so
  // any difference comes from the way they were read.
  const auto alone = rows();
  ASSERT_EQ(alone.size(), 150u);
  TTransaction transaction(*db);
  const auto ahead = rows();
  transaction.Commit();
  // Both hold what Qt's SQLite driver reads, with SQL null as no value.
  std::vector<std::vector<QVariant>> driver;
  QSqlQuery query(db->Connection());
  ASSERT_TRUE(query.exec(QStringLiteral("SELECT * FROM \"Mixed\" ORDER BY rowid")));
  while (query.next()) {
    driver.emplace_back();
    for (int i = 0; i < t.FieldCount(); ++i) {
      const QVariant v = query.value(i);
      // The driver's value for SQL null may still carry a type, so it is turned into a plain empty
      // QVariant before types are compared.
      driver.back().push_back(v.isNull() ? QVariant() : v);
    }
  }
  const std::vector<std::vector<QVariant>>* others[] = {&ahead, &driver};
  for (const auto* other : others) {
    ASSERT_EQ(other->size(), alone.size());
    for (size_t r = 0; r < alone.size(); ++r)
      for (size_t i = 0; i < alone[r].size(); ++i) {
        const QVariant& a = (*other)[r][i];
        const QVariant& b = alone[r][i];
        // Equality alone is not enough, because QVariant also finds an int and a double of the
        // same value equal.
        EXPECT_EQ(a.typeId(), b.typeId()) << r << " " << i;
        EXPECT_EQ(a, b) << r << " " << i;
        // A null QString equals an empty one, so this looks separately at whether both are null or
        // both are not.
        EXPECT_EQ(a.isValid() && a.typeId() == QMetaType::QString && a.toString().isNull(),
                  b.isValid() && b.typeId() == QMetaType::QString && b.toString().isNull())
            << r << " " << i;
      }
  }
}
