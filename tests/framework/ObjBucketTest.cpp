/*
 * Checks two kinds of value holder: buckets, which keep a typed value as raw bytes, and string
 * combos, which pair a text with an optional object. A table drives the bucket checks: its
 * factories build a low and a high object, whose size, bytes, class name and ordering are compared
 * with the expected columns. The combo tests count live objects to see who frees what, then
 * compare texts with and without regard to case.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "framework/ObjBucket.h"
#include "framework/ObjCombo.h"
#include "tests/framework/ObjTestSupport.h"

namespace {

// One bucket type with two sample values, where low must sort before high. The samples are
// factories, not objects, so the test can build low twice and compare two distinct objects of
// equal value. The name column is the part of the class name between T and Bucket: Word stands for
// TWordBucket.
struct TypedCase {
  const char* name;
  std::function<TBucket*()> low;
  std::function<TBucket*()> high;
  CompareFunc compare;
  int size;
  const char* lowHex;
  const char* highHex;
};

// The held bytes are the value's own, little-endian; each compare function
// orders by the value.
const TypedCase kTyped[] = {
    {"ShortInt", [] { return new TShortIntBucket(-1); }, [] { return new TShortIntBucket(5); }, CompareShortIntBucket,
     1, "ff", "05"},
    {"Integer", [] { return new TIntegerBucket(-5); }, [] { return new TIntegerBucket(0x01020304); },
     CompareIntegerBucket, 4, "fbffffff", "04030201"},
    {"LongInt", [] { return new TLongIntBucket(std::numeric_limits<int32_t>::min()); },
     [] { return new TLongIntBucket(7); }, CompareLongIntBucket, 4, "00000080", "07000000"},
    {"Byte", [] { return new TByteBucket(0x7F); }, [] { return new TByteBucket(0x80); }, CompareByteBucket, 1, "7f",
     "80"},
    {"Word", [] { return new TWordBucket(0x1234); }, [] { return new TWordBucket(0xFFFF); }, CompareWordBucket, 2,
     "3412", "ffff"},
    {"Char", [] { return new TCharBucket('A'); }, [] { return new TCharBucket('B'); }, CompareCharBucket, 1, "41",
     "42"},
    {"Boolean", [] { return new TBooleanBucket(false); }, [] { return new TBooleanBucket(true); }, CompareBooleanBucket,
     1, "00", "01"},
    {"WordBool", [] { return new TWordBoolBucket(false); }, [] { return new TWordBoolBucket(true); },
     CompareWordBoolBucket, 2, "0000", "ffff"},
    {"LongBool", [] { return new TLongBoolBucket(false); }, [] { return new TLongBoolBucket(true); },
     CompareLongBoolBucket, 4, "00000000", "ffffffff"},
    {"Real", [] { return new TRealBucket(1.0); }, [] { return new TRealBucket(2.0); }, CompareRealBucket, 8,
     "000000000000f03f", "0000000000000040"},
    {"Single", [] { return new TSingleBucket(-1.0f); }, [] { return new TSingleBucket(1.0f); }, CompareSingleBucket, 4,
     "000080bf", "0000803f"},
    {"Double", [] { return new TDoubleBucket(-2.5); }, [] { return new TDoubleBucket(1e300); }, CompareDoubleBucket, 8,
     "00000000000004c0", "9c7500883ce4377e"},
    {"Extended", [] { return new TExtendedBucket(-2.5L); }, [] { return new TExtendedBucket(1.0L); },
     CompareExtendedBucket, 10, "00000000000000a000c0", "0000000000000080ff3f"},
    {"Comp", [] { return new TCompBucket(-2); }, [] { return new TCompBucket(int64_t{1} << 40); }, CompareCompBucket, 8,
     "feffffffffffffff", "0000000000010000"},
    // 2000-01-01 and 2000-01-01 12:00 as days since 1899-12-30.
    {"DateTime", [] { return new TDateTimeBucket(36526.0); }, [] { return new TDateTimeBucket(36526.5); },
     CompareDateTimeBucket, 8, "00000000c0d5e140", "00000000d0d5e140"},
};

TEST(ObjBucket, TypedBucketsHoldTheirValueBytesAndOrderByValue) {
  for (const auto& c : kTyped) {
    // low2 holds the same value as low at another address, so equality can't come from comparing
    // pointers.
    std::unique_ptr<TBucket> low(c.low()), low2(c.low()), high(c.high());
    EXPECT_EQ(low->Size(), c.size) << c.name;
    EXPECT_EQ(low->Bytes().toHex(), QByteArray(c.lowHex)) << c.name;
    EXPECT_EQ(high->Bytes().toHex(), QByteArray(c.highHex)) << c.name;
    // The size is also known from the class alone, without an object.
    EXPECT_EQ(BucketValueSize(low->ClassType()), c.size) << c.name;
    EXPECT_EQ(c.compare(low.get(), high.get()), kCompareBefore) << c.name;
    EXPECT_EQ(c.compare(high.get(), low.get()), kCompareAfter) << c.name;
    EXPECT_EQ(c.compare(low.get(), low2.get()), kCompareEqual) << c.name;
    EXPECT_EQ(low->ClassName(), QStringLiteral("T%1Bucket").arg(QLatin1String(c.name))) << c.name;
  }
}

TEST(ObjBucket, TypedBucketsGiveTheirValueBack) {
  EXPECT_EQ(TShortIntBucket(-128).Value(), -128);
  EXPECT_EQ(TIntegerBucket(-123456).Value(), -123456);
  EXPECT_EQ(TWordBucket(65535).Value(), 65535);
  // A character byte above 0x7F must come back bit for bit.
  EXPECT_EQ(TCharBucket('\xE9').Value(), '\xE9');
  EXPECT_EQ(TSingleBucket(0.25f).Value(), 0.25f);
  EXPECT_EQ(TDoubleBucket(1e-300).Value(), 1e-300);
  EXPECT_EQ(TExtendedBucket(-2.5L).Value(), -2.5L);
  EXPECT_EQ(TCompBucket(std::numeric_limits<int64_t>::min()).Value(), std::numeric_limits<int64_t>::min());
  EXPECT_EQ(TDateTimeBucket(36526.5).Value(), 36526.5);
  EXPECT_TRUE(TLongBoolBucket(true).Value());
  // Any non-zero bytes read true, as a stored WordBool of 1 would.
  TWordBoolBucket one(TBare{});
  // The bare object gets its two bytes through Assign: 01 00 is the value 1, while the constructor
  // stores true as ff ff.
  one.Assign("\x01\x00", 2);
  EXPECT_TRUE(one.Value());
}

TEST(ObjBucket, BucketCopiesItsBytesInAndOut) {
  char source[] = {1, 2, 3, 4, 5};
  TBucket bucket(source, sizeof source);
  source[0] = 9;  // the bucket holds its own copy
  char dest[5] = {};
  bucket.GetValue(dest);
  EXPECT_EQ(QByteArray(dest, 5), QByteArray::fromHex("0102030405"));
  EXPECT_EQ(TBucket(nullptr, 0).Size(), 0);
  // A plain bucket has no fixed value size, and -1 says so.
  EXPECT_EQ(BucketValueSize(TBucket::StaticClass()), -1);
}

TEST(ObjStringCombo, OwnsItsObjectUnlessTold) {
  // The counter is static and outlives a single test, so counting starts from a reset.
  TCountedBucket::live = 0;
  { TStringCombo combo(QStringLiteral("a"), new TCountedBucket(1)); }
  EXPECT_EQ(TCountedBucket::live, 0);
  TCountedBucket kept(2);
  {
    // kept lives on the stack, so the combo must give up ownership before it goes out of scope, or
    // it would delete it.
    TStringCombo combo(QStringLiteral("b"), &kept);
    combo.SetOwnsObject(false);
  }
  EXPECT_EQ(TCountedBucket::live, 1);
  {
    TStringCombo combo(QStringLiteral("c"), new TCountedBucket(3));
    combo.SetObject(new TCountedBucket(4));
    // Setting object 4 frees object 3, which leaves kept and 4 alive.
    EXPECT_EQ(TCountedBucket::live, 2);
  }
  EXPECT_EQ(TCountedBucket::live, 1);
}

// Case-sensitive collation tells these apart; which comes first is the locale's.
constexpr uint8_t kDiffers = 0xFF;

// Two texts with the expected results of the case-sensitive and the case-blind comparison.
struct TextCase {
  const char* a;
  const char* b;
  uint8_t cased;
  uint8_t uncased;
};

const TextCase kTexts[] = {
    {"apple", "banana", kCompareBefore, kCompareBefore}, {"banana", "apple", kCompareAfter, kCompareAfter},
    {"Field", "Field", kCompareEqual, kCompareEqual},    {"FIELD", "field", kDiffers, kCompareEqual},
    {"Apple", "banana", kDiffers, kCompareBefore},
};

TEST(ObjStringCombo, ComparesTextsWithAndWithoutCase) {
  for (const auto& c : kTexts) {
    TStringCombo a(QString::fromLatin1(c.a)), b(QString::fromLatin1(c.b));
    EXPECT_EQ(CompareStringComboNoCase(&a, &b), c.uncased) << c.a << " " << c.b;
    // For kDiffers only inequality is checked: FIELD and field must not be equal, but either may
    // come first.
    if (c.cased == kDiffers)
      EXPECT_NE(CompareStringCombo(&a, &b), kCompareEqual) << c.a << " " << c.b;
    else
      EXPECT_EQ(CompareStringCombo(&a, &b), c.cased) << c.a << " " << c.b;
  }
}

}  // namespace
