#include <QSqlQuery>

#include "DbTestSupport.h"
#include "platform/db/DbErrors.h"
#include "platform/db/DbSql.h"

// A table whose index was lost, or whose recorded definition no longer names its columns, fails
// the check and is put right keeping its rows; a sound table passes untouched.
TEST_F(DbTest, VerifyFindsLostIndexesAndStaleDefinitionsAndRepairMendsThem) {
  MakeItems();
  EXPECT_TRUE(VerifyTable(*db, "Items"));
  EXPECT_THROW(VerifyTable(*db, "Missing"), EDbTableNotFound);

  db->Exec(QStringLiteral("DROP INDEX %1").arg(DbSql::Quote(DbSql::IndexSqlName("Items", "Name"))), {}, "test");
  EXPECT_FALSE(VerifyTable(*db, "Items"));
  RepairTable(*db, "Items");
  EXPECT_TRUE(VerifyTable(*db, "Items"));

  // A column added behind the engine's back: the definition is read again from the table.
  db->Exec(QStringLiteral("ALTER TABLE \"Items\" ADD COLUMN \"Extra\" TEXT"), {}, "test");
  EXPECT_FALSE(VerifyTable(*db, "Items"));
  RepairTable(*db, "Items");
  EXPECT_TRUE(VerifyTable(*db, "Items"));
  EXPECT_TRUE(ReadTableDef(*db, "Items").FindField("Extra"));
  EXPECT_EQ(ReadTableDef(*db, "Items").indexes.size(), ItemsDef().indexes.size());

  TTable t(*db, "Items");
  t.Open();
  t.SetIndexName("Name");
  EXPECT_EQ(Walk(t, "Name"), (QStringList{"a", "B", "c", "D", "e"}));
}
