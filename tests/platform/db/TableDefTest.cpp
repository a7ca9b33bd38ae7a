/*
 * Follows a table definition from its creation to its change, comparing what ReadTableDef, a
 * cursor and SQLite itself report. DefineTable answers Created for a new table, Unchanged when the
 * stored definition already matches, and Restructured when it had to alter the table, while
 * CreateTable refuses a name in use. A restructure carries rows over by field name, and one that
 * would lose data must leave both rows and definition as they were. Cursors have to be closed
 * before a table is redefined, which is why many of them live in a block of their own.
 */
#include "DbTestSupport.h"
#include "platform/db/DbErrors.h"
#include "platform/db/Query.h"

// Table names are matched without regard to case or a ".db" ending, but come back as they were
// first defined.
TEST_F(DbTest, AllPollsIsCreatedWithItsColumnsTypesAndIndexes) {
  EXPECT_EQ(DefineTable(*db, AllPollsDef()), TDefineResult::Created);
  EXPECT_TRUE(db->TableExists("allpolls"));
  EXPECT_EQ(db->FindTable("ALLPOLLS.db"), "AllPolls");

  const TTableDef stored = ReadTableDef(*db, "AllPolls.DB");
  EXPECT_EQ(stored.name, "AllPolls");
  EXPECT_EQ(stored.fields, AllPollsDef().fields);
  EXPECT_EQ(stored.indexes, AllPollsDef().indexes);

  // The columns SQLite holds, in order, named exactly as defined.
  TQuery q(*db, "SELECT name FROM pragma_table_info('AllPolls')");
  // The column names are asked of SQLite directly, so that the engine's own record of the table
  // cannot vouch for itself.
  q.Open();
  QStringList columns;
  for (; !q.Eof(); q.Next()) columns << q.Fields(0).AsString();
  QStringList expected;
  for (const TFieldDef& f : AllPollsDef().fields) expected << f.name;
  EXPECT_EQ(columns, expected);

  // Field metadata of a cursor: key membership comes from the primary index.
  TTable t(*db, "AllPolls.DB");
  t.Open();
  // Both fields belong to the primary index, and the cursor finds them in other letter case.
  EXPECT_TRUE(t.FieldByName("poll id").IsKey());
  EXPECT_TRUE(t.FieldByName("EcrRptClass").IsKey());
  EXPECT_FALSE(t.FieldByName("Machine Id").IsKey());
  EXPECT_EQ(t.FieldByName("machine id").Size(), 24);
  EXPECT_EQ(t.FieldByName("Poll Date").DataType(), TFieldType::Timestamp);
  ASSERT_EQ(t.Indexes().size(), 5);
  EXPECT_EQ(t.Indexes()[1].fields, (QStringList{"Machine Id", "Poll Date"}));
}

// Both ways of making a table must refuse the same faults, and do so before anything is created.
TEST_F(DbTest, InvalidDefinitionsAreRefusedAndCreateNothing) {
  struct Case {
    const char* what;
    std::function<void(TTableDef&)> spoil;
  };
  // Each case spoils one thing in a sound definition. "no fields" also clears the indexes, which
  // would otherwise name missing fields and be a fault of their own. The name ".db" has nothing
  // left once the ending is taken off, and "NAME" and "name" collide with the field and index
  // "Name", since case does not count.
  const Case cases[] = {
      {"no fields",
       [](TTableDef& d) {
         d.fields.clear();
         d.indexes.clear();
       }},
      {"no name", [](TTableDef& d) { d.name = ".db"; }},
      {"reserved name", [](TTableDef& d) { d.name = "__tw_fields"; }},
      {"field twice, other case", [](TTableDef& d) { d.AddField("NAME", TFieldType::Memo); }},
      {"alpha without size", [](TTableDef& d) { d.AddField("Note", TFieldType::Alpha); }},
      {"alpha too wide", [](TTableDef& d) { d.AddField("Note", TFieldType::Alpha, 256); }},
      {"bytes without size", [](TTableDef& d) { d.AddField("Raw", TFieldType::Bytes); }},
      {"two autoinc", [](TTableDef& d) { d.AddField("A", TFieldType::AutoInc).AddField("B", TFieldType::AutoInc); }},
      {"index on missing field", [](TTableDef& d) { d.AddIndex("X", {"Nothing"}); }},
      {"two primary indexes", [](TTableDef& d) { d.AddIndex("", {"Name"}); }},
      {"index named twice", [](TTableDef& d) { d.AddIndex("name", {"Number"}); }},
      {"index without fields", [](TTableDef& d) { d.AddIndex("Empty", {}); }},
      {"field named rowid", [](TTableDef& d) { d.AddField("RowId", TFieldType::Long); }},
  };
  for (const Case& c : cases) {
    TTableDef def = ItemsDef();
    c.spoil(def);
    EXPECT_THROW(CreateTable(*db, def), EDbInvalidDefinition) << c.what;
    EXPECT_THROW(DefineTable(*db, def), EDbInvalidDefinition) << c.what;
  }
  // An empty list shows that no refused definition left a table behind.
  EXPECT_TRUE(db->TableNames().isEmpty());
}

TEST_F(DbTest, CreatingAnExistingTableIsRefused) {
  CreateTable(*db, ItemsDef());
  TTableDef other = ItemsDef();
  // The other spelling still means the same table.
  other.name = "ITEMS";
  EXPECT_THROW(CreateTable(*db, other), EDbTableExists);
  EXPECT_EQ(DefineTable(*db, ItemsDef()), TDefineResult::Unchanged);
}

TEST_F(DbTest, RedefiningWithANewFieldKeepsEveryRow) {
  DefineTable(*db, AllPollsDef());
  {
    TTable t(*db, "AllPolls");
    t.Open();
    // The rows are numbered 1 to 3 on posting, and the last is deleted afterwards, so 1 and 2 are
    // the ones to carry over.
    for (int i = 0; i < 3; ++i) {
      t.Append();
      t.FieldByName("EcrRptClass").SetAsString(QStringLiteral("tEcrRptTec%1").arg(i));
      t.FieldByName("Machine Id").SetAsString("Till 1");
      t.FieldByName("Poll Date").SetAsDateTime(QDateTime(QDate(2024, 5, 1 + i), QTime(9, 30)));
      t.Post();
    }
    t.Last();
    t.Delete();  // number 3 is used up; later rows must not get it again
  }
  TTableDef wider = AllPollsDef();
  // The new field goes into the middle, so the values after it would land in the wrong columns if
  // they were copied by position.
  wider.fields.insert(5, TFieldDef{"Misc Data 4", TFieldType::Alpha, 100});
  EXPECT_EQ(DefineTable(*db, wider), TDefineResult::Restructured);
  EXPECT_EQ(ReadTableDef(*db, "AllPolls").fields, wider.fields);

  TTable t(*db, "AllPolls");
  t.Open();
  ASSERT_EQ(t.RecordCount(), 2);
  EXPECT_EQ(t.FieldByName("Poll Id").AsInteger(), 1);
  EXPECT_EQ(t.FieldByName("EcrRptClass").AsString(), "tEcrRptTec0");
  EXPECT_EQ(t.FieldByName("Poll Date").AsDateTime(), QDateTime(QDate(2024, 5, 1), QTime(9, 30)));
  EXPECT_TRUE(t.FieldByName("Misc Data 4").IsNull());
  t.Next();
  EXPECT_EQ(t.FieldByName("Poll Id").AsInteger(), 2);
  t.Append();
  t.FieldByName("EcrRptClass").SetAsString("tEcrRptTecNew");
  t.Post();
  // The new row gets 4, not 3: the count of numbers given out has to survive the restructure along
  // with the rows.
  EXPECT_EQ(t.FieldByName("Poll Id").AsInteger(), 4);
}

// Columns are paired by name without regard to case, so the new order does not matter, and each
// value is converted to the new type: 10 becomes 10.0, group 1 the text "1", and a date the same
// day at midnight.
TEST_F(DbTest, RedefiningDropsRetypesAndReordersColumnsByName) {
  MakeItems();
  TTableDef def;
  def.name = "items";
  def.AddField("name", TFieldType::Alpha, 10)   // narrower, still wide enough; case of the name changed
      .AddField("Number", TFieldType::Number)   // integer to floating point
      .AddField("Group", TFieldType::Alpha, 5)  // integer to text
      .AddField("Day", TFieldType::Timestamp);  // date to timestamp; "Price" is dropped
  def.AddIndex("", {"Number"});
  EXPECT_EQ(DefineTable(*db, def), TDefineResult::Restructured);
  TTable t(*db, "Items");
  t.Open();
  EXPECT_EQ(t.FieldCount(), 4);
  // The field takes the new spelling of its name.
  EXPECT_EQ(t.Fields(0).FieldName(), "name");
  EXPECT_EQ(t.FieldByName("Name").AsString(), "e");
  EXPECT_EQ(t.FieldByName("Number").AsFloat(), 10.0);
  EXPECT_EQ(t.FieldByName("Group").AsString(), "1");
  EXPECT_EQ(t.FieldByName("Day").AsDateTime(), QDateTime(QDate(2024, 1, 1), QTime(0, 0)));
  EXPECT_EQ(t.FindField("Price"), nullptr);
  EXPECT_EQ(t.RecordCount(), 5);
}

TEST_F(DbTest, RedefiningThatWouldLoseDataLeavesTheTableAsItWas) {
  MakeItems();
  {
    // The first row is prepared to stand in the way of the changes below: a name of 18 characters,
    // which fits 20 but not 5, and a price with a fraction, which no integer can hold.
    TTable t(*db, "Items");
    t.Open();
    t.Edit();
    t.FieldByName("Name").SetAsString("a rather long name");
    t.FieldByName("Price").SetAsFloat(2.25);
    t.Post();
  }
  struct Case {
    const char* what;
    std::function<void(TTableDef&)> change;
  };
  // Groups repeat among the rows, so neither a unique index nor a primary key can be built on
  // them.
  const Case cases[] = {
      {"alpha narrower than a stored value", [](TTableDef& d) { d.fields[1].size = 5; }},
      {"text that is no number", [](TTableDef& d) { d.fields[1].type = TFieldType::Long; }},
      {"fraction into an integer", [](TTableDef& d) { d.fields[3].type = TFieldType::Long; }},
      {"unique index over repeated values", [](TTableDef& d) { d.AddIndex("Unique group", {"Group"}, true); }},
      {"new primary key over repeated values", [](TTableDef& d) { d.indexes[0].fields = {"Group"}; }},
  };
  for (const Case& c : cases) {
    TTableDef def = ItemsDef();
    c.change(def);
    // The cases share one table, so a change left half done would show here and also spoil the
    // cases after it.
    EXPECT_THROW(DefineTable(*db, def), EDbRestructureError) << c.what;
    EXPECT_EQ(ReadTableDef(*db, "Items").fields, ItemsDef().fields) << c.what;
    EXPECT_EQ(ReadTableDef(*db, "Items").indexes, ItemsDef().indexes) << c.what;
    // The cursor closes at the end of each round; left open, it would make the next DefineTable
    // fail as busy instead of for the reason under test.
    TTable t(*db, "Items");
    t.Open();
    EXPECT_EQ(t.RecordCount(), 5) << c.what;
    EXPECT_EQ(t.FieldByName("Name").AsString(), "a rather long name") << c.what;
  }
}

// After the change the dropped index is unknown, and the new one orders the walk over the same
// five rows, found as "day" without regard to case.
TEST_F(DbTest, RedefiningOnlyIndexesKeepsRowsAndOrdersByTheNewIndex) {
  MakeItems();
  TTableDef def = ItemsDef();
  def.indexes.removeAt(3);  // "Price" goes
  def.AddIndex("Day", {"Day"}, false, false, true);
  EXPECT_EQ(DefineTable(*db, def), TDefineResult::Restructured);
  TTable t(*db, "Items");
  t.Open();
  EXPECT_THROW(t.SetIndexName("Price"), EDbIndexNotFound);
  t.SetIndexName("day");
  EXPECT_EQ(Walk(t, "Number"), (QStringList{"50", "40", "30", "20", "10"}));
}

TEST_F(DbTest, AnOpenTableCannotBeRestructured) {
  MakeItems();
  TTable t(*db, "Items");
  t.Open();
  TTableDef def = ItemsDef();
  def.AddField("Extra", TFieldType::Memo);
  // The definition is sound; the open cursor alone is in the way, as the same call goes through
  // after Close().
  EXPECT_THROW(DefineTable(*db, def), EDbTableBusy);
  t.Close();
  EXPECT_EQ(DefineTable(*db, def), TDefineResult::Restructured);
}

// The second call gets Unchanged, so the first one's table was stored in the folder and outlived
// the call.
TEST_F(DbTest, DefineTableInFolderOpensTheFolderForTheCall) {
  const QString folder = dir.file("Data/Sub");
  EXPECT_EQ(DefineTableInFolder(folder, ItemsDef()), TDefineResult::Created);
  EXPECT_EQ(DefineTableInFolder(folder, ItemsDef()), TDefineResult::Unchanged);
  TDatabase other(folder);
  EXPECT_EQ(other.TableNames(), QStringList{"Items"});
}

TEST_F(DbTest, ADefinitionChangedByAnotherConnectionIsReadAgain) {
  MakeItems();
  {
    // Opening the table makes this database read the definition with its five fields before it is
    // changed elsewhere.
    TTable t(*db, "Items");
    t.Open();
    EXPECT_EQ(t.FieldCount(), 5);
  }
  TTableDef def = ItemsDef();
  def.fields[1].required = true;  // a change to the engine's own record only
  def.AddField("Note", TFieldType::Memo);
  // Working on the folder uses a connection of its own, so db is not told. It has to notice by
  // itself that what it read before no longer holds, for the sixth field as well as for the
  // required mark.
  EXPECT_EQ(DefineTableInFolder(dir.path(), def), TDefineResult::Restructured);
  TTable t(*db, "Items");
  t.Open();
  EXPECT_EQ(t.FieldCount(), 6);
  EXPECT_TRUE(t.FieldByName("Name").Required());
  EXPECT_EQ(t.RecordCount(), 5);
}

TEST_F(DbTest, APrimaryIndexWithoutANameGivenIsStored) {
  TTableDef def;
  def.name = "Keyed";
  def.AddField("Id", TFieldType::Long);
  // The name is not assigned at all, unlike the empty one other definitions pass to AddIndex. Both
  // have to be stored and read back as the primary index.
  TIndexDef primary;  // the name left as constructed
  primary.fields = {"Id"};
  def.indexes << primary;
  EXPECT_EQ(DefineTable(*db, def), TDefineResult::Created);
  ASSERT_EQ(ReadTableDef(*db, "Keyed").indexes.size(), 1);
  EXPECT_TRUE(ReadTableDef(*db, "Keyed").indexes[0].IsPrimary());
}
