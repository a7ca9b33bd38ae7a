// Key fields, indexes, their stored bodies and the small helpers of the object database.

#include <gtest/gtest.h>

#include "ObjTestSupport.h"
#include "framework/Odb.h"
#include "platform/Ansi.h"

namespace {

struct OdbFieldTest : ::testing::Test {
  // Stored bodies name their classes, and ObjectOf can only rebuild a class that is registered, so
  // the registration comes before each test. The OdbMisc tests read no stored body and do without
  // this fixture.
  void SetUp() override { RegisterOdbLibrary(); }
};

TEST_F(OdbFieldTest, AStringKeepsSizeMinusOneCharacters) {
  TOdbField id("MachineId", TOdbFieldType::String, 32);
  id.SetAsString(QString(40, u'x'));
  EXPECT_EQ(id.GetAsString(), QString(31, u'x'));
  TOdbField code("Code", TOdbFieldType::String, 10);
  code.SetAsString("1234567890");
  EXPECT_EQ(code.GetAsString(), "123456789");
  code.SetAsString("ab");
  // The buffer is a length byte, then the characters, then zeros up to the field size: 1 + 2 + 7 =
  // 10 bytes. The length byte is why size 10 keeps nine characters. The zeros also show that "ab"
  // wipes the tail of the longer value before it. The literal is split because "\x02ab" would read
  // a and b as further hex digits.
  EXPECT_EQ(code.Buffer(), QByteArray("\x02"
                                      "ab\0\0\0\0\0\0\0",
                                      10));
  // The euro sign becomes the single ANSI byte 0x80, so the length is 2 for two characters. Omega
  // has no ANSI byte and is refused rather than replaced by another character.
  code.SetAsString(QString::fromUtf8("\u20ac5"));
  EXPECT_EQ(code.Buffer().left(3), QByteArray("\x02\x80"
                                              "5"));
  EXPECT_EQ(code.GetAsString(), QString::fromUtf8("\u20ac5"));
  EXPECT_THROW(code.SetAsString(QString::fromUtf8("\u03a9")), EAnsiError);
}

TEST_F(OdbFieldTest, ValuesGoInAndComeOutAtTheirOwnType) {
  TOdbField price("Price", TOdbFieldType::Float);
  TOdbField count("Count", TOdbFieldType::Integer);
  TOdbField number("Number", TOdbFieldType::AutoInc);
  EXPECT_EQ(price.Size(), 10);
  EXPECT_EQ(count.Size(), 4);
  price.SetAsFloat(-12.75);
  count.SetAsInteger(-5);
  // 70000 lies above 65535, so a value cut to 16 bits would not come back equal.
  number.SetAsInteger(70000);
  EXPECT_EQ(price.GetAsFloat(), -12.75);
  EXPECT_EQ(count.GetAsInteger(), -5);
  // The integer is held as two's complement with the low byte first: -5 is 0xFFFFFFFB, hence FB FF
  // FF FF.
  EXPECT_EQ(count.Buffer(), QByteArray("\xFB\xFF\xFF\xFF", 4));
  EXPECT_EQ(number.GetAsInteger(), 70000);

  TOdbField text("Text", TOdbFieldType::String, 8);
  // A field never converts: even the text "1" is refused by an integer field, so a caller has to
  // pick the accessor that fits the field's type.
  EXPECT_RAISES(text.GetAsInteger(), EOdbInvalidFieldType, "EOdbInvalidFieldType");
  EXPECT_RAISES(text.SetAsFloat(1), EOdbInvalidFieldType, "EOdbInvalidFieldType");
  EXPECT_RAISES(price.GetAsString(), EOdbInvalidFieldType, "EOdbInvalidFieldType");
  EXPECT_RAISES(count.SetAsString("1"), EOdbInvalidFieldType, "EOdbInvalidFieldType");
}

TEST_F(OdbFieldTest, EqualityComparesExactlyAndOnlyLikeTypes) {
  TOdbField a("A", TOdbFieldType::String, 8), b("B", TOdbFieldType::String, 8);
  a.SetAsString("Till");
  b.SetAsString("till");
  EXPECT_FALSE(a.IsEqual(b));
  b.SetAsString("Till");
  EXPECT_TRUE(a.IsEqual(b));

  // Integer and AutoInc count as like types and compare by value. Float against Integer is an
  // error rather than false, so a mismatch of key layouts can't pass for a plain difference.
  TOdbField count("Count", TOdbFieldType::Integer), number("Number", TOdbFieldType::AutoInc);
  count.SetAsInteger(3);
  number.SetAsInteger(3);
  EXPECT_TRUE(count.IsEqual(number));
  EXPECT_RAISES(a.IsEqual(count), EOdbFieldsNotComparable, "EOdbFieldsNotComparable");
  TOdbField price("Price", TOdbFieldType::Float);
  EXPECT_RAISES(price.IsEqual(count), EOdbFieldsNotComparable, "EOdbFieldsNotComparable");
}

TEST_F(OdbFieldTest, AFieldIsStoredAsNameTypeSizeAndItsBuffer) {
  TOdbField code("Id", TOdbFieldType::String, 4);
  code.SetAsString("ab");
  // The type is written as a number, 0 for String, and the buffer goes out whole, with its length
  // byte and its padding, so 4 bytes follow the size 4.
  const QByteArray expected = RecordBuilder()
                                  .Head("TOdbField")
                                  .Str("Id")
                                  .Int(0)
                                  .Int(4)
                                  .Raw(QByteArray("\x02"
                                                  "ab\0",
                                                  4))
                                  .Bytes();
  EXPECT_EQ(RecordOf(&code), expected);
  std::unique_ptr<TObject> back = ObjectOf(expected);
  const auto& copy = static_cast<const TOdbField&>(*back);
  EXPECT_EQ(copy.Name(), "Id");
  EXPECT_EQ(copy.GetAsString(), "ab");
  EXPECT_EQ(copy.Size(), 4);
}

TEST_F(OdbFieldTest, AnIndexIsStoredAsItsNamesItsNameAndItsOptionBits) {
  const TOdbIndex index("MachineId", kOdbIndexPrimaryUnique | kOdbIndexDescending, {"MachineId", "Store"});
  // Each field name is stored as a TStringCombo inside the list. The options are written as a
  // count and then the bit numbers: three entries, 0, 1 and 3, which make the mask 1 + 2 + 8 = 11.
  const QByteArray expected = RecordBuilder()
                                  .Head("TOdbIndex")
                                  .Head("TUnorderedList")
                                  .Str("TStringCombo")
                                  .Str("CompareStringComboNoCase")
                                  .Int(2)
                                  .Head("TStringCombo")
                                  .Str("MachineId")
                                  .Bool(false)
                                  .Head("TStringCombo")
                                  .Str("Store")
                                  .Bool(false)
                                  .Str("MachineId")
                                  .Int(3)
                                  .Int(0)
                                  .Int(1)
                                  .Int(3)
                                  .Bytes();
  EXPECT_EQ(RecordOf(&index), expected);
  std::unique_ptr<TObject> back = ObjectOf(expected);
  const auto& copy = static_cast<const TOdbIndex&>(*back);
  EXPECT_EQ(copy.Name(), "MachineId");
  EXPECT_EQ(copy.Options(), index.Options());
  EXPECT_EQ(copy.FieldNameTexts(), QStringList({"MachineId", "Store"}));
}

TEST_F(OdbFieldTest, DamagedBodiesAreRefused) {
  const QByteArray fieldOfUnknownType = RecordBuilder().Head("TOdbField").Str("X").Int(7).Int(4).Raw("abcd").Bytes();
  // Type 2 is an integer, which takes four bytes, so a stored size of 3 is refused although three
  // bytes do follow.
  const QByteArray integerOfThreeBytes = RecordBuilder().Head("TOdbField").Str("X").Int(2).Int(3).Raw("abc").Bytes();
  EXPECT_RAISES(ObjectOf(fieldOfUnknownType), EReadError, "Invalid property value");
  EXPECT_RAISES(ObjectOf(integerOfThreeBytes), EReadError, "Invalid property value");

  // Appends an empty name list of the given item class and returns the same builder, so the index
  // name and the options can be chained on. With no items in the list, a refusal can only come
  // from its header or from what follows it.
  const auto names = [](RecordBuilder& b, const char* itemClass) -> RecordBuilder& {
    return b.Head("TUnorderedList").Str(itemClass).Str("CompareEqual").Int(0);
  };
  RecordBuilder optionBeyond;
  names(optionBeyond.Head("TOdbIndex"), "TStringCombo").Str("I").Int(1).Int(5);
  EXPECT_RAISES(ObjectOf(optionBeyond.Bytes()), EReadError, "Invalid property value");
  RecordBuilder listOfBuckets;
  names(listOfBuckets.Head("TOdbIndex"), "TIntegerBucket").Str("I").Int(0);
  EXPECT_RAISES(ObjectOf(listOfBuckets.Bytes()), EInvalidObjectType, "Invalid object type in TContainer");
}

TEST_F(OdbFieldTest, KeyFieldListsAreCopiedThroughTheirStoredBodies) {
  TUnorderedList fields(TOdbField::StaticClass(), CompareOdbField);
  auto* id = new TOdbField("MachineId", TOdbFieldType::String, 32);
  id->SetAsString("Till 7");
  auto* price = new TOdbField("Price", TOdbFieldType::Float);
  price->SetAsFloat(2.5);
  fields.Append(id);
  fields.Append(price);
  std::unique_ptr<TObject> copy = CloneObject(&fields);
  const std::vector<TOdbField*> copied = OdbFieldsOf(static_cast<const TUnorderedList&>(*copy));
  ASSERT_EQ(copied.size(), 2u);
  EXPECT_EQ(copied[0]->GetAsString(), "Till 7");
  EXPECT_EQ(copied[1]->GetAsFloat(), 2.5);
  // The search ignores case and gives back the very pointer that was appended, so the list holds
  // the field itself and not a copy.
  EXPECT_EQ(FindOdbField(fields, "PRICE"), price);
}

TEST_F(OdbFieldTest, IndexNamesAndKeyExpressions) {
  TUnorderedList fields(TOdbField::StaticClass(), CompareOdbField);
  fields.Append(new TOdbField("A", TOdbFieldType::String, 8));
  fields.Append(new TOdbField("B", TOdbFieldType::Integer));
  fields.Append(new TOdbField("C", TOdbFieldType::Float));
  fields.Append(new TOdbField("D", TOdbFieldType::AutoInc));
  struct Case {
    QStringList keys;
    QString expression;
  };
  // The parts follow the index's own key order, not the order of the fields, and take the field's
  // spelling, so "c" gives C. Strings go in as they are, numbers as text of fixed width: 11 places
  // just hold -2147483648.
  const Case cases[] = {
      {{"A", "B"}, "A+STR(B,11,0)"},
      {{"c"}, "STR(C,20,4)"},
      {{"D", "A"}, "STR(D,11,0)+A"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TOdbIndex("I", 0, c.keys).Expression(fields), c.expression) << c.expression.toStdString();
  EXPECT_EQ(TOdbIndex("I", 0, {"A", "B"}).FieldNames(u';'), "A;B");
  EXPECT_RAISES(TOdbIndex("I", 0, {"E"}).Expression(fields), EOdbFieldDoesNotExist, "EOdbFieldDoesNotExist.\rE");
}

TEST(OdbMisc, ErrorsCarryTheClassNameAndTheDetailAfterACarriageReturn) {
  EXPECT_RAISES(OdbError<EOdbKeyViolation>("MachineId"), EOdbKeyViolation, "EOdbKeyViolation.\rMachineId");
  EXPECT_RAISES(OdbError<EOdbDatabaseNotOpened>(), EOdbDatabaseNotOpened, "EOdbDatabaseNotOpened");
  // The specific errors derive from EOdbError, so one handler can catch them all.
  EXPECT_THROW(OdbError<EOdbIndexDoesNotExist>("X"), EOdbError);
}

TEST(OdbMisc, KeyTextsOfDatesAndTimes) {
  const QDateTime when(QDate(2001, 3, 2), QTime(14, 5, 9));
  EXPECT_EQ(DateKey(when), "20010302");
  EXPECT_EQ(TimeKey(when), "140509");
  EXPECT_EQ(DateTimeKey(when), "20010302140509");
  // The year is padded to four digits, 987 to 0987, which keeps the order of the texts the order
  // of the dates.
  EXPECT_EQ(DateTimeKey(QDateTime(QDate(987, 12, 31), QTime(0, 0, 0))), "09871231000000");
}

}  // namespace
