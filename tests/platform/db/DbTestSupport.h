#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "AllPollsDef.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "platform/db/TableDef.h"
#include "support/TempDir.h"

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
