/*
 * Checks how table fields convert, keep and refuse values of their types. The fixture makes a
 * table with a field for each type that AllTypesDef lists and holds an open cursor on it; the
 * tests set fields there, post, and often read the row back through a second cursor, so that the
 * stored form is compared and not the edit buffer. Values of the wrong kind are refused as soon as
 * a field is set, while too much length and missing required values come up at Post. The last test
 * needs no database and looks at the text forms alone.
 */
#include "DbTestSupport.h"
#include "platform/db/DbErrors.h"
#include "platform/db/DbValue.h"
#include "platform/db/Query.h"

namespace {

// The widths matter to the tests below: Alpha takes 6 characters and Bytes takes 4 bytes, so
// "1234567" and "12345" are each one too long.
TTableDef AllTypesDef() {
  TTableDef def;
  def.name = "Types";
  def.AddField("Id", TFieldType::AutoInc)
      .AddField("Alpha", TFieldType::Alpha, 6)
      .AddField("Number", TFieldType::Number)
      .AddField("Money", TFieldType::Money)
      .AddField("Date", TFieldType::Date)
      .AddField("Short", TFieldType::Short)
      .AddField("Long", TFieldType::Long)
      .AddField("Time", TFieldType::Time)
      .AddField("Timestamp", TFieldType::Timestamp)
      .AddField("Logical", TFieldType::Logical)
      .AddField("Memo", TFieldType::Memo)
      .AddField("Binary", TFieldType::Binary)
      .AddField("Bytes", TFieldType::Bytes, 4);
  // RoundTrip's FindKey({id}) picks no index by name, so it relies on this unnamed one being on
  // Id.
  def.AddIndex("", {"Id"});
  return def;
}

class FieldTest : public DbTest {
protected:
  // The base fixture supplies db, so its SetUp has to run before the table is created.
  void SetUp() override {
    DbTest::SetUp();
    CreateTable(*db, AllTypesDef());
    table = std::make_unique<TTable>(*db, "Types");
    table->Open();
  }
  // Posts one row with a value in one field and reads it back from a fresh cursor.
  QVariant RoundTrip(const QString& field, const QVariant& value, QString* shown = nullptr) {
    table->Append();
    table->FieldByName(field).SetValue(value);
    table->Post();
    // Id is read only after Post, since the row's number is given to it and not set by the test.
    // The cursor still stands on the posted row.
    const int id = table->FieldByName("Id").AsInteger();
    TTable reader(*db, "Types");
    reader.Open();
    // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions that
    // return void.
    EXPECT_TRUE(reader.FindKey({id}));
    if (shown) *shown = reader.FieldByName(field).AsString();
    return reader.FieldByName(field).Value();
  }
  // Open on an empty table when a test starts, in browsing state; a test has to call Append before
  // it can set a field.
  std::unique_ptr<TTable> table;
};

}  // namespace

TEST_F(FieldTest, EveryTypeReadsBackWhatWasPosted) {
  // The value set and the value read back are given apart because some cases convert: the number
  // 42 put into Alpha comes back as the text "42". A null shown means that the text form is not
  // compared.
  struct Case {
    const char* field;
    QVariant in;
    QVariant out;
    const char* shown;
  };
  // Several values sit at an edge: -32768 is the lowest Short, 2147483647 the highest Long, and
  // 2024-02-29 exists only because 2024 is a leap year. 7.0 goes into Long because nothing is
  // lost. Milliseconds show in a time's text only where there are some: 01:00:00, but
  // 23:59:58.120.
  const Case cases[] = {
      {"Alpha", QString("Äbc de"), QString("Äbc de"), "Äbc de"},
      {"Alpha", 42, QString("42"), "42"},
      {"Number", 1.25, 1.25, "1.25"},
      {"Number", QString("-3.5"), -3.5, "-3.5"},
      {"Money", 19.99, 19.99, "19.99"},
      {"Date", QDate(1999, 1, 1), QDate(1999, 1, 1), "1999-01-01"},
      {"Date", QString("2024-02-29"), QDate(2024, 2, 29), "2024-02-29"},
      {"Short", -32768, -32768, "-32768"},
      {"Long", 2147483647, 2147483647, "2147483647"},
      {"Long", 7.0, 7, "7"},
      {"Time", QTime(1, 0), QTime(1, 0), "01:00:00"},
      {"Time", QTime(23, 59, 58, 120), QTime(23, 59, 58, 120), "23:59:58.120"},
      {"Timestamp", QDateTime(QDate(2001, 3, 2), QTime(14, 5, 9)), QDateTime(QDate(2001, 3, 2), QTime(14, 5, 9)),
       "2001-03-02 14:05:09"},
      {"Logical", true, true, "True"},
      {"Logical", QString("false"), false, "False"},
      {"Memo", QString(300, QChar(u'x')), QString(300, QChar(u'x')), nullptr},
      {"Binary", QByteArray("\0\1\2", 3), QByteArray("\0\1\2", 3), nullptr},
      {"Bytes", QByteArray(4, '\0'), QByteArray(4, '\0'), nullptr},
  };
  // Each pass adds another row, so the reader in RoundTrip must look its row up by Id and can't
  // just take the first.
  for (const Case& c : cases) {
    QString shown;
    EXPECT_EQ(RoundTrip(c.field, c.in, &shown), c.out) << c.field << " " << c.in.toString().toStdString();
    if (c.shown) {
      EXPECT_EQ(shown, QString::fromUtf8(c.shown)) << c.field;
    }
  }
}

TEST_F(FieldTest, NullStaysApartFromZeroAndEmptyText) {
  // Fields that are not set before Post stay null; the two loops below check both groups.
  table->Append();
  table->FieldByName("Number").SetAsFloat(0);
  table->FieldByName("Alpha").SetAsString("");
  table->FieldByName("Memo").SetAsString(QString());  // a null QString is still an empty text
  table->FieldByName("Bytes").SetAsBytes(QByteArray());
  table->Post();
  TTable reader(*db, "Types");
  reader.Open();
  for (const char* f : {"Number", "Alpha", "Memo", "Bytes"}) EXPECT_FALSE(reader.FieldByName(f).IsNull()) << f;
  for (const char* f : {"Money", "Date", "Long", "Time", "Timestamp", "Logical", "Binary"})
    EXPECT_TRUE(reader.FieldByName(f).IsNull()) << f;
  // The typed getters give a null field a default (0, empty text, an invalid date, false), so
  // IsNull is the way to tell a null from a stored zero.
  EXPECT_EQ(reader.FieldByName("Money").AsFloat(), 0.0);
  EXPECT_EQ(reader.FieldByName("Long").AsInteger(), 0);
  EXPECT_EQ(reader.FieldByName("Date").AsString(), "");
  EXPECT_FALSE(reader.FieldByName("Date").AsDate().isValid());
  EXPECT_FALSE(reader.FieldByName("Logical").AsBoolean());

  // An empty text given to a field that is not text means "no value".
  reader.Edit();
  reader.FieldByName("Number").SetAsString("");
  reader.Post();
  EXPECT_TRUE(reader.FieldByName("Number").IsNull());

  // Asks the database itself, so that the difference between NULL and '' is seen in the stored row
  // and not just in the field objects.
  TQuery q(*db, "SELECT count(*) AS n FROM \"Types\" WHERE \"Money\" IS NULL AND \"Alpha\" = ''");
  q.Open();
  EXPECT_EQ(q.FieldByName("N").AsInteger(), 1);
}

TEST_F(FieldTest, OverLongValuesAreRefusedOnPostAndNeverStored) {
  table->Append();
  // Setting seven characters does not throw; the width is checked at Post.
  table->FieldByName("Alpha").SetAsString("1234567");
  try {
    table->Post();
    FAIL() << "posted";
  } catch (const EDbValueTooLong& e) {
    EXPECT_TRUE(e.Message().contains("\"Alpha\"")) << e.Message().toStdString();
    EXPECT_TRUE(e.Message().contains("at most 6")) << e.Message().toStdString();
  }
  // A refused Post keeps the new row in the buffer, so the caller can correct the field and post
  // again without a second Append.
  EXPECT_EQ(table->State(), TDataSetState::Append);
  // Width is counted in characters for Alpha: these six take 12 bytes in UTF-8 and still fit.
  // Bytes counts bytes, so the next Post fails on that field alone.
  table->FieldByName("Alpha").SetAsString("ÄÖÜäöü");  // six characters, more bytes
  table->FieldByName("Bytes").SetAsBytes("12345");
  EXPECT_THROW(table->Post(), EDbValueTooLong);
  table->FieldByName("Bytes").SetAsBytes("1234");
  table->Post();
  // Two refused posts and one good one leave exactly one row.
  EXPECT_EQ(table->RecordCount(), 1);

  // Free SQL cannot store past the width either.
  TQuery q(*db, "INSERT INTO \"Types\" (\"Alpha\") VALUES (:a)");
  q.BindValue("a", "1234567");
  EXPECT_THROW(q.ExecSql(), EDbValueTooLong);
  EXPECT_EQ(table->RecordCount(), 1);
}

TEST_F(FieldTest, ValuesThatDoNotFitTheirTypeAreRefusedWhenSet) {
  struct Case {
    const char* field;
    QVariant value;
  };
  const Case cases[] = {
      {"Number", QString("abc")},      {"Short", 32768},
      {"Long", qint64(1) << 32},       {"Long", QString("1.5")},
      {"Date", QString("2024-02-30")}, {"Time", QString("25:00")},
      {"Logical", QString("maybe")},   {"Timestamp", 12},
      {"Bytes", QString("\u0100")},    {"Number", QString("1,550")},
      {"Money", QString("15,50")},     {"Long", QString("1,550")},
  };
  table->Append();
  for (const Case& c : cases) {
    EXPECT_THROW(table->FieldByName(c.field).SetValue(c.value), EDbConversionError) << c.field;
    // A refused value must leave the field as it was. All cases share one appended row, so a value
    // that slipped in would show here as not null.
    EXPECT_TRUE(table->FieldByName(c.field).IsNull()) << c.field;
  }
  table->FieldByName("Alpha").SetAsString("abc");
  // Conversion can fail on reading too: the text is a valid Alpha, but neither a number nor a
  // date.
  EXPECT_THROW(table->FieldByName("Alpha").AsInteger(), EDbConversionError);
  EXPECT_THROW(table->FieldByName("Alpha").AsDate(), EDbConversionError);
}

// The typed setters take their own short way for numbers: what they store,
// and what they refuse with which message, is what the general SetValue gives.
TEST_F(FieldTest, TypedNumberSettersStoreAndRefuseAsSetValueDoes) {
  struct Case {
    const char* field;
    QVariant value;  // a whole number for SetAsInteger, a real for SetAsFloat
  };
  // The limits differ by sign: 1 << 31 is one above the highest Long, while -(1 << 31) is the
  // lowest and fits. The type of the QVariant decides which setter is used, so 3.0 goes through
  // SetAsFloat and 42 through SetAsInteger.
  const Case cases[] = {
      {"Short", 32767},         {"Short", -32769},       {"Long", qint64(1) << 31}, {"Long", -(qint64(1) << 31)},
      {"Number", qint64(7)},    {"Money", qint64(-3)},   {"Logical", 1},            {"Alpha", 42},
      {"Number", 2.5},          {"Money", -0.01},        {"Number", qInf()},        {"Long", 3.0},
      {"Alpha", 1.5},           {"Id", qint64(5)},
  };
  // Sets one value on a new row and sums up what happened as text: the stored type and value, or
  // the error message. Success and failure can then be compared in the same way.
  auto outcome = [this](const Case& c, bool typed) {
    table->Append();
    TField& f = table->FieldByName(c.field);
    QString result;
    try {
      if (!typed)
        f.SetValue(c.value);
      else if (c.value.typeId() == QMetaType::Double)
        f.SetAsFloat(c.value.toDouble());
      else
        f.SetAsInteger(c.value.toLongLong());
      // The type name is part of the result because a whole number and a real can print alike:
      // both 3 and 3.0 give "3".
      result = QStringLiteral("%1 %2").arg(f.Value().typeName()).arg(f.Value().toString());
    } catch (const EDbError& e) {
      result = QString::fromUtf8(e.what());
    }
    // Drops the row whether or not the setter threw, so that the next call starts from a blank
    // one.
    table->Cancel();
    return result.toStdString();
  };
  for (const Case& c : cases) EXPECT_EQ(outcome(c, true), outcome(c, false)) << c.field << " " << c.value.toString().toStdString();
}

TEST_F(FieldTest, RequiredFieldsMustHaveAValue) {
  TTableDef def;
  def.name = "Strict";
  // The last argument makes Code required; Note is left optional.
  def.AddField("Code", TFieldType::Alpha, 4, true).AddField("Note", TFieldType::Memo);
  CreateTable(*db, def);
  TTable t(*db, "Strict");
  t.Open();
  t.Append();
  // Only Note is set, so Code is still null at Post and the error must name it.
  t.FieldByName("Note").SetAsString("x");
  try {
    t.Post();
    FAIL() << "posted";
  } catch (const EDbFieldRequired& e) {
    EXPECT_TRUE(e.Message().contains("\"Code\"")) << e.Message().toStdString();
  }
  t.FieldByName("Code").SetAsString("");  // empty text is a value
  t.Post();
  EXPECT_EQ(t.RecordCount(), 1);
}

TEST_F(FieldTest, FieldsAreFoundByNameWithoutRegardToCase) {
  // Compares addresses: both spellings must lead to the same field object, not to two equal ones.
  EXPECT_EQ(&table->FieldByName("LOGICAL"), &table->FieldByName("logical"));
  EXPECT_EQ(table->FieldByName("timeSTAMP").FieldName(), "Timestamp");
  try {
    table->FieldByName("Foo");
    FAIL();
  } catch (const EDbFieldNotFound& e) {
    EXPECT_EQ(e.Message(), "Field \"Foo\" not found in table \"Types\".");
  }
  // FindField answers an unknown name with null where FieldByName throws.
  EXPECT_EQ(table->FindField("Foo"), nullptr);
  // Browsing: fields cannot be set.
  EXPECT_THROW(table->FieldByName("Alpha").SetAsString("x"), EDbInvalidState);
}

TEST(DbValue, StoredTextFormsSortInTimeOrder) {
  // Padding to a fixed width is what makes text order equal time order: "09:05" sorts before
  // "14:05", while an unpadded "9:05" would sort after it.
  EXPECT_EQ(DbValue::DateText(QDate(999, 1, 2)), "0999-01-02");
  EXPECT_EQ(DbValue::TimeText(QTime(1, 2, 3, 4)), "01:02:03.004");
  EXPECT_EQ(DbValue::TimestampText(QDateTime(QDate(2001, 3, 2), QTime(14, 5, 9))), "2001-03-02 14:05:09.000");
  EXPECT_LT(DbValue::TimestampText(QDateTime(QDate(2001, 3, 2), QTime(9, 5))),
            DbValue::TimestampText(QDateTime(QDate(2001, 3, 2), QTime(14, 5))));
  // Parsing takes a "T" between date and time and may go without seconds, but a trailing space or
  // an unpadded month makes the result invalid.
  EXPECT_EQ(DbValue::ParseTimestamp("2001-03-02T14:05"), QDateTime(QDate(2001, 3, 2), QTime(14, 5)));
  EXPECT_FALSE(DbValue::ParseTimestamp("2001-03-02 14:05 ").isValid());
  EXPECT_FALSE(DbValue::ParseDate("2001-3-2").isValid());
  // Counts code points, not UTF-16 units: the emoji takes two units, so the string's size is 4
  // while the count is 3.
  EXPECT_EQ(DbValue::CharCount(QString::fromUcs4(U"a\U0001F600b")), 3);
}
