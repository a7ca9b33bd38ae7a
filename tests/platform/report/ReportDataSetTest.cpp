/*
 * Checks the in-memory data set that feeds reports and the functions that turn its values into
 * text and numbers. A set is filled with AppendRow, then walked with First, Next and Eof, while
 * FieldValue reads the current row and PeekFieldValue the one after it. First is called before any
 * row is read.
 */
#include <gtest/gtest.h>

#include <QDateTime>

#include "platform/report/MemoryDataSet.h"
#include "platform/report/ReportError.h"

namespace {

TMemoryDataSet ThreeRows() {
  TMemoryDataSet set({{"Code", TFieldKind::Integer}, {"GS Amt", TFieldKind::Currency}});
  set.AppendRow({1, 10.5});
  // The second amount is null, and the third below is a plain integer in a currency column; the
  // set accepts both.
  set.AppendRow({2, QVariant()});
  set.AppendRow({3, -4});
  return set;
}

TEST(MemoryDataSet, WalksRowsAndFindsFieldsWithoutRegardToCase) {
  TMemoryDataSet set = ThreeRows();
  set.First();
  EXPECT_EQ(set.FieldIndex("gs amt"), 1);
  // Blanks around the name are ignored as well as its case; an unknown name gives -1 and does not
  // throw.
  EXPECT_EQ(set.FieldIndex(" CODE "), 0);
  EXPECT_EQ(set.FieldIndex("Name"), -1);
  QList<int> codes;
  for (set.First(); !set.Eof(); set.Next()) codes << set.FieldValue("code").toInt();
  EXPECT_EQ(codes, (QList<int>{1, 2, 3}));
  EXPECT_TRUE(IsNullValue(set.FieldValue("code"))) << "no row at the end";
  // Stepping on from the end is allowed and leaves the set at its end.
  set.Next();
  EXPECT_TRUE(set.Eof());
}

TEST(MemoryDataSet, LooksAheadToTheNextRow) {
  TMemoryDataSet set = ThreeRows();
  set.First();
  EXPECT_FALSE(set.IsLastRow());
  EXPECT_EQ(set.PeekFieldValue("Code").toInt(), 2);
  set.Next();
  EXPECT_EQ(set.PeekFieldValue("Code").toInt(), 3);
  set.Next();
  EXPECT_TRUE(set.IsLastRow());
  EXPECT_TRUE(IsNullValue(set.PeekFieldValue("Code")));
  EXPECT_EQ(set.FieldValue("Code").toInt(), 3) << "looking ahead does not move";
}

TEST(MemoryDataSet, EmptySetIsAtItsEndAtOnce) {
  TMemoryDataSet set({{"Code"}});
  set.First();
  EXPECT_TRUE(set.Eof());
  EXPECT_TRUE(set.IsLastRow());
}

TEST(MemoryDataSet, RefusesRowsOfTheWrongShapeAndDuplicateFields) {
  TMemoryDataSet set({{"A"}, {"B"}});
  EXPECT_THROW(set.AppendRow({1}), EReportError);
  // A refused row leaves nothing behind.
  EXPECT_EQ(set.RowCount(), 0);
  // Field names are looked up without regard to case, so these two would be the same field.
  EXPECT_THROW(TMemoryDataSet({{"Name"}, {"NAME"}}), EReportError);
}

TEST(MemoryDataSet, FromListMakesOneTextRowPerEntry) {
  auto set = TMemoryDataSet::FromList("MachineId", {"Store 1", "Store 2"});
  ASSERT_EQ(set->RowCount(), 2);
  set->First();
  EXPECT_EQ(set->FieldText("machineid"), "Store 1");
}

struct DisplayCase {
  QVariant value;
  TFieldKind kind;
  const char* text;
};

// Null gives empty text whatever the kind, Auto goes by the type of the value itself, and a
// DateTime at midnight prints its date alone.
TEST(FieldDisplayText, EachKindHasItsDefaultForm) {
  const DisplayCase cases[] = {
      {QVariant(), TFieldKind::Currency, ""},
      {QVariant(QMetaType(QMetaType::Double)), TFieldKind::Float, ""},
      {1234.5, TFieldKind::Currency, "$1,234.50"},
      {-5, TFieldKind::Currency, "($5.00)"},
      {1234.5, TFieldKind::Float, "1234.5"},
      {3.0, TFieldKind::Float, "3"},
      {42, TFieldKind::Integer, "42"},
      {QString("17"), TFieldKind::Integer, "17"},
      {true, TFieldKind::Boolean, "True"},
      {false, TFieldKind::Auto, "False"},
      {QDate(2024, 3, 7), TFieldKind::Date, "3/7/2024"},
      {QTime(13, 5), TFieldKind::Time, "1:05:00 PM"},
      {QDateTime(QDate(2024, 3, 7), QTime(9, 30, 15)), TFieldKind::DateTime, "3/7/2024 9:30:15 AM"},
      {QDateTime(QDate(2024, 3, 7), QTime(0, 0)), TFieldKind::DateTime, "3/7/2024"},
      {QString("AREA 3"), TFieldKind::Text, "AREA 3"},
      {2.5, TFieldKind::Auto, "2.5"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FieldDisplayText(c.value, c.kind), QString::fromUtf8(c.text)) << c.value.toString().toStdString();
}

TEST(FieldNumber, NullAndTextThatIsNoNumberCountAsZero) {
  // It starts as true so that the first check proves the call really sets it to false.
  bool ok = true;
  EXPECT_EQ(FieldNumber(QVariant(), &ok), 0);
  EXPECT_FALSE(ok);
  EXPECT_EQ(FieldNumber(QString(" 12.5 "), &ok), 12.5);
  EXPECT_TRUE(ok);
  EXPECT_EQ(FieldNumber(QString("n/a"), &ok), 0);
  EXPECT_FALSE(ok);
}

}  // namespace
