#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "platform/db/TableDef.h"
#include "support/TempDir.h"

// The poll index table of the suite: 24 columns, a composite primary key on "Poll Id" (the
// auto-increment number) and "EcrRptClass", and four secondary indexes.
inline TTableDef AllPollsDef() {
  TTableDef def;
  def.name = "AllPolls.DB";
  def.AddField("Poll Id", TFieldType::AutoInc)
      .AddField("EcrRptClass", TFieldType::Alpha, 32)
      .AddField("Report Name", TFieldType::Alpha, 24)
      .AddField("EcrClass", TFieldType::Alpha, 24)
      .AddField("Poll Date", TFieldType::Timestamp)
      .AddField("Ecr Date", TFieldType::Timestamp)
      .AddField("From Date", TFieldType::Timestamp)
      .AddField("To Date", TFieldType::Timestamp)
      .AddField("Poll Type", TFieldType::Alpha, 16)
      .AddField("Polled Area", TFieldType::Alpha, 16)
      .AddField("Machine Id", TFieldType::Alpha, 24)
      .AddField("Store Number", TFieldType::Long)
      .AddField("Machine Number", TFieldType::Long)
      .AddField("Z Counter", TFieldType::Long)
      .AddField("Data Type", TFieldType::Alpha, 24)
      .AddField("ROM", TFieldType::Long);
  for (int i = 1; i <= 5; ++i) def.AddField(QStringLiteral("Misc Info %1").arg(i), TFieldType::Long);
  for (int i = 1; i <= 3; ++i) def.AddField(QStringLiteral("Misc Data %1").arg(i), TFieldType::Alpha, 32);
  def.AddIndex("", {"Poll Id", "EcrRptClass"}, true)
      .AddIndex("Machine Id", {"Machine Id", "Poll Date"}, false, true)
      .AddIndex("Ecr Date", {"Ecr Date"})
      .AddIndex("Poll Date", {"Poll Date"})
      .AddIndex("Report Name", {"Report Name"}, false, true);
  return def;
}

// A small table for cursor tests: "Number" is the primary key, "Name" has a case-insensitive
// index, "Group" and "Number" a composite one, "Price" a descending one.
inline TTableDef ItemsDef() {
  TTableDef def;
  def.name = "Items.db";
  def.AddField("Number", TFieldType::Long)
      .AddField("Name", TFieldType::Alpha, 20)
      .AddField("Group", TFieldType::Short)
      .AddField("Price", TFieldType::Money)
      .AddField("Day", TFieldType::Date);
  def.AddIndex("", {"Number"})
      .AddIndex("Name", {"Name"}, false, true)
      .AddIndex("Group", {"Group", "Number"})
      .AddIndex("Price", {"Price"}, false, false, true);
  return def;
}

class DbTest : public ::testing::Test {
protected:
  void SetUp() override { db = std::make_unique<TDatabase>(dir.path()); }

  // Items 10, 20, 30, 40, 50 named "e", "D", "c", "B", "a"; groups 1, 1, 2, 2, 3; prices rising.
  void MakeItems() {
    CreateTable(*db, ItemsDef());
    TTable t(*db, "Items");
    t.Open();
    const char* names[] = {"e", "D", "c", "B", "a"};
    const int groups[] = {1, 1, 2, 2, 3};
    for (int i = 0; i < 5; ++i)
      t.AppendRecord({(i + 1) * 10, names[i], groups[i], 1.5 * (i + 1), QDate(2024, 1, i + 1)});
  }

  // The values of one field over a whole walk from First.
  static QStringList Walk(TTable& t, const QString& field) {
    QStringList seen;
    for (t.First(); !t.Eof(); t.Next()) seen << t.FieldByName(field).AsString();
    return seen;
  }

  TestTempDir dir;
  std::unique_ptr<TDatabase> db;
};
