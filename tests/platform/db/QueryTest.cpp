/*
 * Checks free SQL run through TQuery: named parameters are bound as values or lists, Open gives
 * rows whose columns are read by name in any case, and ExecSql returns the number of rows it
 * changed. Binding comes before Open or ExecSql, and a query can be bound anew and opened again.
 * The last test shows that a table cursor opened earlier sees what a query wrote.
 */
#include "DbTestSupport.h"
#include "platform/db/DbErrors.h"
#include "platform/db/Query.h"

TEST_F(DbTest, QueriesBindEveryValueAndReadColumnsByName) {
  MakeItems();
  TQuery q(*db,
           "SELECT \"Group\", SUM(\"Price\") AS \"Total\", COUNT(*) AS \"Rows\" FROM \"Items\" "
           "WHERE \"Number\" IN (:numbers) AND \"Day\" >= :from GROUP BY \"Group\" ORDER BY \"Group\" DESC");
  EXPECT_EQ(q.ParameterNames(), (QStringList{"numbers", "from"}));
  q.BindList("numbers", {10, 20, 30, 50});
  // A parameter may be named with its colon and in other case; this is still "from".
  q.BindValue(":FROM", QDate(2024, 1, 2));  // a date compares with stored dates
  q.Open();
  ASSERT_EQ(q.RecordCount(), 3);
  EXPECT_EQ(q.FieldByName("group").AsInteger(), 3);
  EXPECT_EQ(q.FieldByName("TOTAL").AsFloat(), 7.5);
  q.Next();
  EXPECT_EQ(q.FieldByName("Group").AsInteger(), 2);
  q.Next();
  EXPECT_EQ(q.FieldByName("Total").AsFloat(), 3.0);
  EXPECT_EQ(q.FieldByName("Rows").AsInteger(), 1);
  EXPECT_FALSE(q.Next());
  EXPECT_TRUE(q.Eof());
  EXPECT_THROW(q.FieldByName("Nothing"), EDbFieldNotFound);
  // Rows of a query can be read but not set.
  EXPECT_THROW(q.FieldByName("Total").SetAsFloat(1), EDbInvalidState);

  // Only the list is bound again; "from" keeps the value it had.
  q.BindList("numbers", {});  // an empty list matches nothing
  q.Open();
  EXPECT_TRUE(q.IsEmpty());
}

TEST_F(DbTest, QueryValuesAreDataNeverSql) {
  MakeItems();
  TQuery change(*db, "UPDATE \"Items\" SET \"Name\" = :name WHERE \"Number\" = :n");
  // The quote would end a text literal if the value were pasted into the statement; bound, it is
  // stored as it stands.
  change.BindValue("name", "';DROP TABLE Items--");
  change.BindValue("n", 10);
  EXPECT_EQ(change.ExecSql(), 1);
  // A colon inside quotes, comments and casts is no parameter.
  TQuery read(*db, "SELECT \"Name\", ':not' AS \"Text\" /* :nor */ FROM \"Items\" WHERE \"Number\" = :n -- :neither");
  EXPECT_EQ(read.ParameterNames(), QStringList{"n"});
  read.BindValue("n", 10);
  read.Open();
  EXPECT_EQ(read.FieldByName("Name").AsString(), "';DROP TABLE Items--");
  EXPECT_EQ(read.FieldByName("Text").AsString(), ":not");
  EXPECT_TRUE(db->TableExists("Items"));

  EXPECT_THROW(read.BindValue("missing", 1), EDbError);
  TQuery unbound(*db, "SELECT * FROM \"Items\" WHERE \"Number\" = :n");
  // A parameter left without a value stops Open, rather than counting as null.
  EXPECT_THROW(unbound.Open(), EDbError);
  TQuery bad(*db, "SELECT * FROM \"No Such Table\"");
  EXPECT_THROW(bad.Open(), EDbSqlError);
}

TEST_F(DbTest, QueryWritesShowInOpenCursors) {
  MakeItems();
  TTable t(*db, "Items");
  t.Open();
  TQuery q(*db, "DELETE FROM \"Items\" WHERE \"Group\" = :g");
  q.BindValue("g", 1);
  EXPECT_EQ(q.ExecSql(), 2);
  // The cursor was opened before the DELETE and is not opened again.
  EXPECT_EQ(Walk(t, "Number"), (QStringList{"30", "40", "50"}));
}
