/*
 * Tests the binary record format in which objects are stored, down to the exact bytes. A record
 * other than the nil one has the signature TPF0, a class name and a version, then a body handled
 * by the routines registered for that class; container bodies hold whole records of their items.
 * BodyOf and ValuesFrom cut off or add the lead of a TValues record, so the value tests deal with
 * body bytes alone. Classes and compare functions must be registered before a record can name
 * them, which the ObjPerst fixture does once for its tests.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <cmath>
#include <limits>
#include <variant>

#include "framework/ObjArray.h"
#include "framework/ObjBucket.h"
#include "framework/ObjCombo.h"
#include "framework/ObjHolder.h"
#include "framework/ObjList.h"
#include "framework/ObjPerst.h"
#include "platform/Ansi.h"
#include "tests/framework/ObjTestSupport.h"

namespace {

using Ints = std::vector<int32_t>;

// Values written and read by a script the record carries first:
// i integer, f float, s string, a ANSI string, b boolean, r sized raw bytes,
// v whatever value comes, told by its tag.
class TValues : public TObject {
  TW_DECLARE_CLASS(TValues)

public:
  using Value = std::variant<int32_t, double, QString, QByteArray, bool>;
  // A writable object needs a value for each letter of its script, of the type that letter calls
  // for; std::get throws on a mismatch.
  TValues(QByteArray s, std::vector<Value> v) : script(std::move(s)), values(std::move(v)) {}
  // Starts with an empty script and no values, which ReadValues then fills by appending.
  explicit TValues(TBare b) : TObject(b) {}
  QByteArray script;
  std::vector<Value> values;
};
TW_DEFINE_CLASS(TValues, TObject)

void WriteValues(const TValues& object, TObjectWriter& writer) {
  // The script goes first because the reader needs it to know which values follow.
  writer.WriteAnsiString(object.script);
  for (qsizetype i = 0; i < object.script.size(); ++i) {
    // Letter i of the script describes value i. The letter v has no case here, so it writes
    // nothing and serves reading only.
    const TValues::Value& v = object.values[static_cast<size_t>(i)];
    switch (object.script[i]) {
      case 'i':
        writer.WriteInteger(std::get<int32_t>(v));
        break;
      case 'f':
        writer.WriteFloat(std::get<double>(v));
        break;
      case 's':
        writer.WriteString(std::get<QString>(v));
        break;
      case 'a':
        writer.WriteAnsiString(std::get<QByteArray>(v));
        break;
      case 'b':
        writer.WriteBoolean(std::get<bool>(v));
        break;
      case 'r':
        // Raw bytes carry no tag or length of their own, so their count goes ahead as an integer.
        writer.WriteInteger(static_cast<int32_t>(std::get<QByteArray>(v).size()));
        writer.WriteBytes(std::get<QByteArray>(v));
        break;
    }
  }
}

// Fills a bare object by following the script it has just read. The variant alternative stored is
// the one the read call returns, so a copy compares equal to its source only if the types match
// too.
void ReadValues(TValues& object, TObjectReader& reader) {
  object.script = reader.ReadAnsiString();
  for (char kind : object.script) {
    switch (kind) {
      case 'i':
        object.values.emplace_back(reader.ReadInteger());
        break;
      case 'f':
        object.values.emplace_back(reader.ReadFloat());
        break;
      case 's':
        object.values.emplace_back(reader.ReadString());
        break;
      case 'a':
        object.values.emplace_back(reader.ReadAnsiString());
        break;
      case 'b':
        object.values.emplace_back(reader.ReadBoolean());
        break;
      case 'r':
        // The count is read as a tagged integer first; a negative one makes ReadBytes raise.
        object.values.emplace_back(reader.ReadBytes(reader.ReadInteger()));
        break;
      case 'v':
        // NextValue only looks at the tag, so the read chosen below still finds it in place.
        switch (reader.NextValue()) {
          case TValueTag::Int8:
          case TValueTag::Int16:
          case TValueTag::Int32:
            object.values.emplace_back(reader.ReadInteger());
            break;
          case TValueTag::Extended:
            object.values.emplace_back(reader.ReadFloat());
            break;
          case TValueTag::String:
          case TValueTag::LongString:
            object.values.emplace_back(reader.ReadString());
            break;
          case TValueTag::False:
          case TValueTag::True:
            object.values.emplace_back(reader.ReadBoolean());
            break;
          default:
            // Other tags are handed to ReadInteger, which refuses them with the invalid property
            // value error.
            object.values.emplace_back(reader.ReadInteger());
        }
        break;
    }
  }
}

// Counts live instances, to see that a failed read frees what it built.
class TTracked : public TObject {
  TW_DECLARE_CLASS(TTracked)

public:
  // Both constructors count, because the destructor takes one off however the object was made.
  TTracked() { ++live; }
  explicit TTracked(TBare b) : TObject(b) { ++live; }
  ~TTracked() override { --live; }
  inline static int live = 0;
};
TW_DEFINE_CLASS(TTracked, TObject)

void WriteTracked(const TTracked&, TObjectWriter& writer) {
  // Gives the record a body, so that a read can fail after the object exists.
  writer.WriteInteger(0);
}
void ReadTracked(TTracked&, TObjectReader& reader) {
  reader.ReadInteger();
}

// Two versions of its body; records are written in the second.
class TVersioned : public TObject {
  TW_DECLARE_CLASS(TVersioned)

public:
  TVersioned() = default;
  explicit TVersioned(TBare b) : TObject(b) {}
  int readBy = 0;
};
TW_DEFINE_CLASS(TVersioned, TObject)

class TUnregistered : public TObject {
  // The fixture does not register this class, so writing it, or naming it as an item class, has to
  // fail.
  TW_DECLARE_CLASS(TUnregistered)

public:
  TUnregistered() = default;
  explicit TUnregistered(TBare b) : TObject(b) {}
};
TW_DEFINE_CLASS(TUnregistered, TObject)

// Shares its stored name with a library class without being it.
class TImpostor : public TObject {
  TW_DECLARE_CLASS(TImpostor)

public:
  TImpostor() = default;
  explicit TImpostor(TBare b) : TObject(b) {}
};
// The stored name is found in the registry but belongs to another class, so a lookup by name alone
// would let this one pass.
TW_DEFINE_CLASS_NAMED(TImpostor, TObject, "TArray")

uint8_t CompareNeverRegistered(const TObject*, const TObject*) {
  // Stays out of the registry: the attempt below to register it uses a taken name and is refused.
  // The tests need its address, not its result.
  return kCompareEqual;
}

class ObjPerst : public ::testing::Test {
protected:
  // Registering a class twice raises, so the flag keeps a repeated suite set-up in the same
  // process from doing it again. RegisterObjectLibrary may be called repeatedly and stands outside
  // the guard.
  static void SetUpTestSuite() {
    RegisterObjectLibrary();
    static bool registered = false;
    if (registered) return;
    RegisterStreamableClass<TValues>(ReadValues, WriteValues);
    RegisterStreamableClass<TTracked>(ReadTracked, WriteTracked);
    // A routine's place in its list is its version: the first reader serves version 1, the second
    // version 2. The writers write nothing, so a TVersioned record is its head alone.
    RegisterStreamable(TVersioned::StaticClass(),
                       {[](TObject& o, TObjectReader&) { static_cast<TVersioned&>(o).readBy = 1; },
                        [](TObject& o, TObjectReader&) { static_cast<TVersioned&>(o).readBy = 2; }},
                       {[](const TObject&, TObjectWriter&) {}, [](const TObject&, TObjectWriter&) {}});
    // CompareEqual already has its own name from the library call above. This second name has to
    // come later, because a function is known by the name registered first.
    RegisterCompareFunc(QStringLiteral("CompareEqualAgain"), CompareEqual);
    registered = true;
  }
};

const QByteArray kValuesHead = RecordBuilder().Head("TValues").Bytes();

// The body bytes of a TValues record after its script.
QByteArray BodyOf(const QByteArray& script, std::vector<TValues::Value> values) {
  const TValues object(script, std::move(values));
  const QByteArray record = RecordOf(&object);
  const QByteArray lead = kValuesHead + RecordBuilder().Str(script).Bytes();
  // Checked before the cut, since mid would otherwise drop the wrong bytes unnoticed.
  EXPECT_TRUE(record.startsWith(lead));
  return record.mid(lead.size());
}

// Reads a record put together from the head, the script and a given body. The script may differ
// from the one the body was written with, as when v letters read it back. Read errors pass through
// to the caller.
std::unique_ptr<TValues> ValuesFrom(const QByteArray& script, const QByteArray& body) {
  std::unique_ptr<TObject> object = ObjectOf(kValuesHead + RecordBuilder().Str(script).Bytes() + body);
  EXPECT_TRUE(object && object->InheritsFrom(TValues::StaticClass()));
  return std::unique_ptr<TValues>(static_cast<TValues*>(object.release()));
}

QByteArray Hex(const char* hex) {
  return QByteArray::fromHex(hex);
}

// --- record frame ---

TEST_F(ObjPerst, NilObjectIsSeventeenBytes) {
  // 4 signature bytes, the tag 06, the length 0B and the 11 characters of *NilObject* make 17. The
  // nil record has no version and no body.
  const QByteArray record = RecordOf(nullptr);
  EXPECT_EQ(record, QByteArray("TPF0\x06\x0B*NilObject*"));
  EXPECT_EQ(record.size(), 17);
  EXPECT_EQ(ObjectOf(record), nullptr);
  EXPECT_EQ(CloneObject(nullptr), nullptr);
}

TEST_F(ObjPerst, RecordNamesItsClassAndVersion) {
  const TValues object("i", {200});
  // The length 15 is given because the text ends in a zero byte: 4 signature bytes, tag and
  // length, 7 name characters and the version 1 as 01 00. The body is the script, 06 01 69, then
  // 200 as 03 c8 00.
  EXPECT_EQ(RecordOf(&object), QByteArray("TPF0\x06\x07TValues\x01\x00", 15) + Hex("060169"
                                                                                   "03c800"));
  TVersioned versioned;
  EXPECT_EQ(RecordOf(&versioned), QByteArray("TPF0\x06\x0ATVersioned\x02\x00", 18));
}

TEST_F(ObjPerst, ReaderRoutineIsPickedByTheStoredVersion) {
  for (uint16_t version : {1, 2}) {
    std::unique_ptr<TObject> object = ObjectOf(RecordBuilder().Head("TVersioned", version).Bytes());
    ASSERT_TRUE(object);
    EXPECT_EQ(static_cast<TVersioned*>(object.get())->readBy, version);
  }
  // Versions count from 1, so 0 is as unknown as 3 and 0xFFFF.
  for (uint16_t version : {0, 3, 0xFFFF}) {
    EXPECT_RAISES(ObjectOf(RecordBuilder().Head("TVersioned", version).Bytes()), EClassVersionNotRegistered,
                  "Class version not registered");
  }
}

// --- values ---

struct IntCase {
  int32_t value;
  const char* hex;
};

// Tag 02 holds one byte, 03 two and 04 four, signed and little-endian. 127 fits one byte as 7f;
// 128 would read as -128 there, so it takes two, 80 00.
const IntCase kInts[] = {
    {0, "0200"},
    {-1, "02ff"},
    {127, "027f"},
    {-128, "0280"},
    {128, "038000"},
    {-129, "037fff"},
    {200, "03c800"},
    {32767, "03ff7f"},
    {-32768, "030080"},
    {32768, "0400800000"},
    {-32769, "04ff7fffff"},
    {40000, "04409c0000"},
    {std::numeric_limits<int32_t>::max(), "04ffffff7f"},
    {std::numeric_limits<int32_t>::min(), "0400000080"},
};

TEST_F(ObjPerst, IntegersTakeTheShortestForm) {
  for (const auto& c : kInts) {
    EXPECT_EQ(BodyOf("i", {c.value}).toHex(), QByteArray(c.hex)) << c.value;
    EXPECT_EQ(std::get<int32_t>(ValuesFrom("i", Hex(c.hex))->values[0]), c.value) << c.hex;
  }
}

struct FloatCase {
  double value;
  const char* hex;
};

// Tag 05 and ten bytes, lowest first. For 1.0 these end in 80 ff 3f: the explicit leading mantissa
// bit, then sign and exponent as 3fff.
const FloatCase kFloats[] = {
    {0.0, "0500000000000000000000"},   {1.0, "050000000000000080ff3f"},    {-2.5, "0500000000000000a000c0"},
    {1e300, "0500e0ac0340e421bfe343"}, {1e-300, "0500c89ac717fe70ab1a3c"},
};

TEST_F(ObjPerst, FloatsAreTenByteExtendedValues) {
  for (const auto& c : kFloats) {
    EXPECT_EQ(BodyOf("f", {c.value}).toHex(), QByteArray(c.hex)) << c.value;
    EXPECT_EQ(std::get<double>(ValuesFrom("f", Hex(c.hex))->values[0]), c.value) << c.hex;
  }
  // A float read takes an integer as well.
  EXPECT_EQ(std::get<double>(ValuesFrom("f", Hex("0207"))->values[0]), 7.0);
  EXPECT_EQ(std::get<double>(ValuesFrom("f", Hex("04409c0000"))->values[0]), 40000.0);
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(std::get<double>(ValuesFrom("f", BodyOf("f", {-inf}))->values[0]), -inf);
}

TEST_F(ObjPerst, StringsUpTo255BytesHaveAOneByteLength) {
  struct Case {
    int length;
    QByteArray head;
  };
  // Tag 06 has a one-byte length, which ends at 255. From 256 on, tag 0c has a four-byte length:
  // 300 is 0x12c, stored as 2c 01 00 00.
  const Case cases[] = {
      {0, Hex("0600")}, {1, Hex("0601")}, {255, Hex("06ff")}, {256, Hex("0c00010000")}, {300, Hex("0c2c010000")},
  };
  for (const auto& c : cases) {
    const QString text(c.length, QLatin1Char('x'));
    const QByteArray body = BodyOf("s", {text});
    EXPECT_EQ(body, c.head + QByteArray(c.length, 'x')) << c.length;
    EXPECT_EQ(std::get<QString>(ValuesFrom("s", body)->values[0]), text) << c.length;
  }
}

TEST_F(ObjPerst, TextTravelsAsWindowsAnsiCharacters) {
  struct Case {
    const char* utf8;
    QByteArray stored;
  };
  // Lengths count stored bytes, not UTF-8 ones: the first text has five bytes in UTF-8 but four
  // here, with the accented letter as the single byte e9.
  const Case cases[] = {
      {"caf\u00e9", Hex("0604636166e9")},
      {"Caf\u00e9-\u20ac", Hex("0606436166e92d80")},
      {"\u201cquoted\u201d \u2013 \u0160", Hex("060c93"
                                               "71756f746564"
                                               "942096208a")},
      {"\u0081\u009d", Hex("0602819d")},  // the bytes the code page leaves undefined come back as they were
  };
  for (const Case& c : cases) {
    const QString text = QString::fromUtf8(c.utf8);
    EXPECT_EQ(BodyOf("s", {text}), c.stored) << c.utf8;
    EXPECT_EQ(std::get<QString>(ValuesFrom("s", c.stored)->values[0]), text) << c.utf8;
  }
  // A character the code page cannot hold is refused, never stored as "?".
  EXPECT_THROW(BodyOf("s", {QString::fromUtf8("Caf\u00e9 \u03a9")}), EAnsiError);
  // Register text keeps every byte as it is.
  QByteArray raw;
  for (int i = 0; i < 256; ++i) raw += static_cast<char>(i);
  // 256 bytes need the long form with tag 0c. The three raw bytes after it have no tag, just the
  // integer 3, 02 03, ahead of them.
  const QByteArray body = BodyOf("ar", {raw, raw.left(3)});
  EXPECT_EQ(body, Hex("0c00010000") + raw + Hex("0203") + raw.left(3));
  const auto back = ValuesFrom("ar", body);
  EXPECT_EQ(std::get<QByteArray>(back->values[0]), raw);
  EXPECT_EQ(std::get<QByteArray>(back->values[1]), raw.left(3));
}

TEST_F(ObjPerst, BooleansAreTagsAndOnlyTheTrueTagReadsTrue) {
  EXPECT_EQ(BodyOf("bb", {true, false}), Hex("0908"));
  // Goes through all 256 byte values: 09 alone reads true, and no other byte raises.
  for (int byte = 0; byte < 256; ++byte) {
    const QByteArray body(1, static_cast<char>(byte));
    EXPECT_EQ(std::get<bool>(ValuesFrom("b", body)->values[0]), byte == 0x09) << byte;
  }
}

TEST_F(ObjPerst, NextValueTellsTheTagWithoutConsumingIt) {
  // One value for each tag the v letter sorts: three integer sizes, a float, a short and a long
  // string, and both booleans. At 300 characters the second string needs the long form.
  const std::vector<TValues::Value> values = {
      int32_t{-5}, int32_t{1000}, int32_t{100000}, 2.5, QStringLiteral("x"), QString(300, QLatin1Char('y')),
      true,        false};
  const QByteArray body = BodyOf("iiifssbb", values);
  // Had NextValue used up the tag, the read after it would take the first data byte for one and go
  // wrong.
  const auto back = ValuesFrom("vvvvvvvv", body);
  EXPECT_EQ(back->values, values);
}

// Some bodies, such as 05 for an integer, consist of the tag alone. The tag must therefore be
// refused before its data is read, or the error would be the stream read one.
TEST_F(ObjPerst, ValueOfAnUnacceptedTagIsAnInvalidPropertyValue) {
  struct Case {
    const char* script;
    const char* body;
  };
  const Case cases[] = {
      {"i", "0601"},                       // a string where an integer belongs
      {"i", "05"},                         // a float is no integer
      {"i", "09"},         {"s", "0201"},  // an integer where a string belongs
      {"a", "08"},         {"f", "0600"},  // neither float nor integer
      {"v", "07"},                         // a tag no read takes
      {"r", "02ff"},                       // a negative byte count
      {"s", "0cffffffff"},                 // a negative long-string length
  };
  for (const auto& c : cases) {
    EXPECT_RAISES(ValuesFrom(c.script, Hex(c.body)), EReadError, "Invalid property value");
  }
}

// --- errors of the record frame ---

TEST_F(ObjPerst, RecordWithoutTheSignatureIsRefused) {
  const TValues object("i", {1});
  for (const char* signature : {"TPF1", "tpf0", "\0\0\0\0", "PF0T"}) {
    QByteArray record = RecordOf(&object);
    // The explicit length 4 keeps the signature of four zero bytes from becoming an empty array.
    record.replace(0, 4, QByteArray(signature, 4));
    EXPECT_RAISES(ObjectOf(record), EReadError, "Invalid stream format");
  }
}

TEST_F(ObjPerst, ClassNamesMatchInTheirExactLetterCase) {
  for (const char* name : {"tArray", "TARRAY", "Tarray", "TArray ", "TNoSuchClass"}) {
    const QByteArray record = RecordBuilder().Head(name).Bytes() + RecordOf(nullptr);
    EXPECT_RAISES(ObjectOf(record), EClassNotRegistered, "Class not registered");
  }
  EXPECT_RAISES(FindStreamable(QStringLiteral("tarray")), EClassNotRegistered, "Class not registered");
  EXPECT_EQ(FindStreamableClass(QStringLiteral("TArray")), TArray::StaticClass());
}

TEST_F(ObjPerst, WritingAnUnregisteredClassWritesNothing) {
  auto stream = MemoryStream();
  TUnregistered unregistered;
  EXPECT_RAISES(stream->WriteObject(&unregistered), EClassNotRegistered, "Class not registered");
  TImpostor impostor;
  EXPECT_RAISES(stream->WriteObject(&impostor), EClassNotRegistered, "Class not registered");
  // Both refusals come before the stream gets its first byte, so a failed write leaves no half
  // record.
  EXPECT_TRUE(StreamBytes(*stream).isEmpty());
}

TEST_F(ObjPerst, RecordThatEndsEarlyIsAStreamReadError) {
  TTracked::live = 0;
  // Containers nested three deep with every kind of value, cut at every byte.
  TArray array(TStringCombo::StaticClass(), CompareStringCombo, 2, 1);
  array.Add(new TStringCombo(QStringLiteral("plain")));
  array.Add(new TStringCombo(QStringLiteral("holder"),
                             new TValues("ifsbr", {1000, 2.5, QStringLiteral("t"), true, QByteArray("raw")})));
  auto list = std::make_unique<TUnorderedList>(TTracked::StaticClass(), CompareEqual);
  list->Add(new TTracked);
  list->Add(new TTracked);
  array.Add(new TStringCombo(QStringLiteral("list"), list.release()));
  const QByteArray record = RecordOf(&array);
  // Two, the items of the original list; objects built by the failed reads must not add to it.
  const int liveBefore = TTracked::live;
  ASSERT_TRUE(ObjectOf(record));
  // Covers each proper prefix, from the empty one to the record short of its last byte. The error
  // must be the stream read error wherever the cut falls.
  for (qsizetype cut = 0; cut < record.size(); ++cut) {
    EXPECT_RAISES(ObjectOf(record.left(cut)), EReadError, "Stream read error");
  }
  // The half-built objects of the failed reads were freed.
  EXPECT_EQ(TTracked::live, liveBefore);
}

TEST_F(ObjPerst, NestingDeeperThanAnyStoredObjectIsAStreamReadError) {
  // Records nested Levels deep in all: string combos holding one another, a nil record innermost.
  auto nested = [](int levels) {
    // nested(64) writes 63 combos, each announcing an object with its true flag, and a nil record
    // as the 64th level.
    RecordBuilder record;
    for (int i = 1; i < levels; ++i) record.Head("TStringCombo").Str("level").Bool(true);
    return record.Nil().Bytes();
  };
  EXPECT_NO_THROW(ObjectOf(nested(64)));
  // 64 levels are read and 65 are refused; the very deep record must meet the same limit.
  for (int levels : {65, 50000}) {
    SCOPED_TRACE(levels);
    EXPECT_RAISES(ObjectOf(nested(levels)), EReadError, "Stream read error");
  }
}

// --- registries ---

TEST_F(ObjPerst, RegistriesRefuseDuplicatesAndUnknownNames) {
  EXPECT_RAISES(RegisterStreamableClass<TValues>(ReadValues, WriteValues), EDuplicateRegisteredClass,
                "Duplicate registered class");
  EXPECT_RAISES(RegisterCompareFunc(QStringLiteral("CompareEqualAgain"), CompareLess), EDuplicateCompareFunc,
                "Duplicate compare function");
  // The duplicate check goes by name, even when the function is a new one.
  EXPECT_RAISES(RegisterCompareFunc(QStringLiteral("CompareStringCombo"), CompareNeverRegistered),
                EDuplicateCompareFunc, "Duplicate compare function");
  // Also shows that the refused registration above left no trace.
  EXPECT_RAISES(CompareFuncName(CompareNeverRegistered), ECompareFuncNotRegistered, "Compare function not registered");
  EXPECT_RAISES(FindCompareFunc(QStringLiteral("comparestringcombo")), ECompareFuncNotRegistered,
                "Compare function not registered");
  // A function registered under two names is known by the first.
  EXPECT_EQ(CompareFuncName(CompareEqual), QStringLiteral("CompareEqual"));
  EXPECT_EQ(FindCompareFunc(QStringLiteral("CompareEqualAgain")), &CompareEqual);
}

TEST_F(ObjPerst, LibraryRegistersItsClassesAndCompareFunctionsOnce) {
  RegisterObjectLibrary();  // a second call changes nothing
  for (const char* name :
       {"TStringCombo",   "TBucket",       "TShortIntBucket", "TIntegerBucket",  "TLongIntBucket",  "TByteBucket",
        "TWordBucket",    "TCharBucket",   "TBooleanBucket",  "TWordBoolBucket", "TLongBoolBucket", "TRealBucket",
        "TSingleBucket",  "TDoubleBucket", "TExtendedBucket", "TCompBucket",     "TDateTimeBucket", "TOrderedList",
        "TUnorderedList", "TCircularList", "TStack",          "TArray",          "TBitmap",         "TIcon",
        "TMetafile",      "TMemoryStream"}) {
    const TClass* cls = FindStreamableClass(QString::fromLatin1(name));
    EXPECT_EQ(cls->Name(), QString::fromLatin1(name));
    EXPECT_EQ(FindStreamable(QString::fromLatin1(name)).CurrentVersion(), 1) << name;
  }
  // Every function is its own, so a stored container names the right one.
  for (const char* name :
       {"CompareStringCombo",    "CompareStringComboNoCase", "CompareEqual",          "CompareLess",
        "CompareGreater",        "CompareShortIntBucket",    "CompareIntegerBucket",  "CompareLongIntBucket",
        "CompareByteBucket",     "CompareWordBucket",        "CompareCharBucket",     "CompareBooleanBucket",
        "CompareWordBoolBucket", "CompareLongBoolBucket",    "CompareRealBucket",     "CompareDateTimeBucket",
        "CompareSingleBucket",   "CompareDoubleBucket",      "CompareExtendedBucket", "CompareCompBucket"}) {
    // Going from name to function and back fails if two names share one function, since the name
    // registered first would come back for both.
    EXPECT_EQ(CompareFuncName(FindCompareFunc(QString::fromLatin1(name))), QString::fromLatin1(name));
  }
}

// --- container bodies ---

TEST_F(ObjPerst, ArrayRecordHoldsHeaderCountsFlagAndItems) {
  // Count, capacity and grow-by are all 1 here; ReadingAnArrayReAddsEveryItem uses different
  // numbers to tell them apart. The item is a whole record with its own head, not just its value.
  TArray array(TIntegerBucket::StaticClass(), CompareIntegerBucket, 1, 1);
  array.Add(Int(5));
  const QByteArray expected = RecordBuilder()
                                  .Head("TArray")
                                  .Str("TIntegerBucket")
                                  .Str("CompareIntegerBucket")
                                  .Int(1)  // count
                                  .Int(1)  // capacity
                                  .Int(1)  // grow-by
                                  .Bool(true)
                                  .IntBucket(5)
                                  .Bytes();
  EXPECT_EQ(RecordOf(&array).toHex(), expected.toHex());
}

TEST_F(ObjPerst, ListAndStackRecordsHoldTheirItemsFirstToLast) {
  TUnorderedList list(TIntegerBucket::StaticClass(), CompareIntegerBucket);
  for (int32_t v : {3, 1}) list.Add(Int(v));
  const QByteArray body =
      RecordBuilder().Str("TIntegerBucket").Str("CompareIntegerBucket").Int(2).IntBucket(3).IntBucket(1).Bytes();
  EXPECT_EQ(RecordOf(&list), RecordBuilder().Head("TUnorderedList").Bytes() + body);

  TStack stack(TIntegerBucket::StaticClass(), CompareIntegerBucket);
  for (int32_t v : {3, 1}) stack.Push(Int(v));
  // A stack names its item class and compare function, then stores its list as a complete record,
  // which names both again as part of body.
  EXPECT_EQ(
      RecordOf(&stack),
      RecordBuilder().Head("TStack").Str("TIntegerBucket").Str("CompareIntegerBucket").Head("TUnorderedList").Bytes() +
          body);
}

// Builds the record of a list by hand. Count and values are narrowed to one byte, so they must
// stay within -128 to 127.
QByteArray ListRecord(const char* cls, const Ints& values) {
  RecordBuilder b;
  b.Head(cls).Str("TIntegerBucket").Str("CompareIntegerBucket").Int(static_cast<int8_t>(values.size()));
  for (int32_t v : values) b.IntBucket(static_cast<int8_t>(v));
  return b.Bytes();
}

TEST_F(ObjPerst, ReadingAListUsesItsOwnAdd) {
  // Items arrive in stored order and go through the class's own Add: 3, 1, 2 is sorted by an
  // ordered list and kept as it is by the others.
  auto ordered = ObjectOf(ListRecord("TOrderedList", {3, 1, 2}));
  EXPECT_EQ(Values(static_cast<TOrderedList&>(*ordered)), (Ints{1, 2, 3}));
  auto unordered = ObjectOf(ListRecord("TUnorderedList", {3, 1, 2}));
  EXPECT_EQ(Values(static_cast<TOrderedList&>(*unordered)), (Ints{3, 1, 2}));
  auto circular = ObjectOf(ListRecord("TCircularList", {3, 1, 2}));
  ASSERT_EQ(circular->ClassType(), TCircularList::StaticClass());
  auto& list = static_cast<TCircularList&>(*circular);
  EXPECT_EQ(Values(list), (Ints{3, 1, 2}));
  // Ownership is not part of the record; a list that was read owns its items.
  EXPECT_TRUE(list.GetOwnsObjects());
  EXPECT_EQ(list.Compare(), &CompareIntegerBucket);
  EXPECT_EQ(RecordOf(&list), ListRecord("TCircularList", {3, 1, 2}));
}

TEST_F(ObjPerst, ReadingAnArrayReAddsEveryItem) {
  // Everything of a TArray record up to the items; callers chain those onto the returned builder.
  auto head = [](int8_t count, int8_t capacity, int8_t growBy, bool sorted) {
    return RecordBuilder()
        .Head("TArray")
        .Str("TIntegerBucket")
        .Str("CompareIntegerBucket")
        .Int(count)
        .Int(capacity)
        .Int(growBy)
        .Bool(sorted);
  };
  // A stored sorted flag is re-checked as the items arrive.
  auto unsorted = ObjectOf(head(3, 3, 1, true).IntBucket(1).IntBucket(3).IntBucket(2).Bytes());
  // 2 arrives after 3, which clears the flag stored as true.
  EXPECT_FALSE(static_cast<TArray&>(*unsorted).Sorted());
  // More items than slots grow the array by its grow-by...
  auto grown = ObjectOf(head(3, 1, 5, true).IntBucket(1).IntBucket(2).IntBucket(3).Bytes());
  // Capacity 1 grows once by 5 to 6, which holds all three items.
  EXPECT_EQ(static_cast<TArray&>(*grown).Capacity(), 6);
  EXPECT_EQ(Values(static_cast<TArray&>(*grown)), (Ints{1, 2, 3}));
  // ...or fail on an array that never grows.
  EXPECT_RAISES(ObjectOf(head(2, 1, 0, true).IntBucket(1).IntBucket(2).Bytes()), EContainerIsFull,
                "TContainer is full");
  // An empty array stored unsorted searches without complaint.
  auto empty = ObjectOf(head(0, 4, 1, false).Bytes());
  auto& emptyArray = static_cast<TArray&>(*empty);
  EXPECT_FALSE(emptyArray.Sorted());
  TIntegerBucket probe(1);
  // Index 0 means not found, as positions start at 1.
  EXPECT_EQ(emptyArray.Search(&probe), 0);
  // A capacity of 0 raises the array's own error, while a negative count is a bad property value.
  EXPECT_RAISES(ObjectOf(head(0, 0, 1, true).Bytes()), EInvalidArrayCapacity, "Invalid array capacity in TArray");
  EXPECT_RAISES(ObjectOf(head(-1, 1, 1, true).Bytes()), EReadError, "Invalid property value");
  // Items must be of the item class; an empty reference is of none.
  EXPECT_RAISES(ObjectOf(head(1, 1, 1, true).Nil().Bytes()), EInvalidObjectType, "Invalid object type in TContainer");
  const TStringCombo combo(QStringLiteral("x"));
  EXPECT_RAISES(ObjectOf(head(1, 1, 1, true).Raw(RecordOf(&combo)).Bytes()), EInvalidObjectType,
                "Invalid object type in TContainer");
}

TEST_F(ObjPerst, LargeStoredCapacityIsKeptWithoutReservingIt) {
  const int32_t capacity = TArray::kMaxCount;
  TArray array(TIntegerBucket::StaticClass(), CompareIntegerBucket, 1, 1);
  array.SetCapacity(capacity);
  array.Add(Int(1));
  // One item with a very large capacity: the number is kept as stored and doesn't follow the
  // count.
  auto copy = CloneObjectOf(&array);
  EXPECT_EQ(copy->Capacity(), capacity);
  EXPECT_EQ(Values(*copy), (Ints{1}));
}

TEST_F(ObjPerst, ContainerHeaderNamesRegisteredClassAndFunction) {
  auto header = [](const char* itemClass, const char* compare) {
    return RecordBuilder().Head("TUnorderedList").Str(itemClass).Str(compare).Int(0).Bytes();
  };
  EXPECT_TRUE(ObjectOf(header("TIntegerBucket", "CompareIntegerBucket")));
  EXPECT_RAISES(ObjectOf(header("TNoSuchClass", "CompareIntegerBucket")), EClassNotRegistered, "Class not registered");
  EXPECT_RAISES(ObjectOf(header("TIntegerBucket", "CompareNoSuchThing")), ECompareFuncNotRegistered,
                "Compare function not registered");

  TArray unnamed(TIntegerBucket::StaticClass(), CompareNeverRegistered, 1, 1);
  EXPECT_RAISES(RecordOf(&unnamed), ECompareFuncNotRegistered, "Compare function not registered");
  // A record whose item class could not be found again is not written.
  TArray unregistered(TUnregistered::StaticClass(), CompareEqual, 1, 1);
  EXPECT_RAISES(RecordOf(&unregistered), EClassNotRegistered, "Class not registered");
}

TEST_F(ObjPerst, StackRecordMustHoldAnUnorderedList) {
  auto stack = [](const QByteArray& inner) {
    return RecordBuilder().Head("TStack").Str("TIntegerBucket").Str("CompareIntegerBucket").Raw(inner).Bytes();
  };
  // A circular list is accepted where an ordered list or a nil record is not. Its last item, 2,
  // becomes the top.
  auto read = ObjectOf(stack(ListRecord("TCircularList", {1, 2})));
  EXPECT_EQ(ValueOf(static_cast<TStack&>(*read).Top()), 2);
  EXPECT_RAISES(ObjectOf(stack(RecordOf(nullptr))), EInvalidObjectType, "Invalid object type in TContainer");
  EXPECT_RAISES(ObjectOf(stack(ListRecord("TOrderedList", {1}))), EInvalidObjectType,
                "Invalid object type in TContainer");
}

// --- other library bodies ---

TEST_F(ObjPerst, StringComboRecordHoldsTextFlagAndObject) {
  const TStringCombo bare(QStringLiteral("Name"));
  // Without an object the flag is false and nothing follows it.
  const QByteArray plain = RecordBuilder().Head("TStringCombo").Str("Name").Bool(false).Bytes();
  EXPECT_EQ(RecordOf(&bare), plain);
  auto back = CloneObjectOf(&bare);
  EXPECT_EQ(back->Text(), QStringLiteral("Name"));
  EXPECT_EQ(back->Object(), nullptr);
  EXPECT_TRUE(back->OwnsObject());

  TStringCombo holder(QStringLiteral("Holder"), Int(-3));
  holder.SetOwnsObject(false);  // not stored: a read combo owns its object
  EXPECT_EQ(RecordOf(&holder), RecordBuilder().Head("TStringCombo").Str("Holder").Bool(true).IntBucket(-3).Bytes());
  auto copy = CloneObjectOf(&holder);
  EXPECT_TRUE(copy->OwnsObject());
  EXPECT_EQ(ValueOf(copy->Object()), -3);
  // The holder gave up ownership, so its object has to be freed by hand.
  delete holder.Object();
}

TEST_F(ObjPerst, BucketRecordHoldsSizeAndBytes) {
  const TLongBoolBucket flag(true);
  EXPECT_EQ(RecordOf(&flag), RecordBuilder().Head("TLongBoolBucket").Int(4).Raw(Hex("ffffffff")).Bytes());
  // The source must have at least kMaxSize bytes, since the constructor copies that many.
  QByteArray big(70000, '\0');
  const TBucket bucket(big.constData(), TBucket::kMaxSize);
  EXPECT_EQ(CloneObjectOf(&bucket)->Size(), TBucket::kMaxSize);

  // A typed bucket must hold exactly the bytes of its type.
  EXPECT_RAISES(ObjectOf(RecordBuilder().Head("TIntegerBucket").Int(2).Raw("\x01\x02").Bytes()), EReadError,
                "Invalid property value");
  // Sizes outside the range are refused before data is read: -1 here, and below 65536, stored as
  // 04 00 00 01 00.
  EXPECT_RAISES(ObjectOf(RecordBuilder().Head("TBucket").Int(-1).Bytes()), EReadError, "Invalid property value");
  EXPECT_RAISES(ObjectOf(RecordBuilder().Head("TBucket").Raw(Hex("0400000100")).Bytes()), EReadError,
                "Invalid property value");
}

TEST_F(ObjPerst, EveryTypedBucketSurvivesACopy) {
  std::vector<std::pair<std::unique_ptr<TBucket>, CompareFunc>> buckets;
  buckets.emplace_back(new TShortIntBucket(-7), CompareShortIntBucket);
  buckets.emplace_back(new TIntegerBucket(-70000), CompareIntegerBucket);
  buckets.emplace_back(new TLongIntBucket(70000), CompareLongIntBucket);
  buckets.emplace_back(new TByteBucket(200), CompareByteBucket);
  buckets.emplace_back(new TWordBucket(60000), CompareWordBucket);
  buckets.emplace_back(new TCharBucket('z'), CompareCharBucket);
  buckets.emplace_back(new TBooleanBucket(true), CompareBooleanBucket);
  buckets.emplace_back(new TWordBoolBucket(true), CompareWordBoolBucket);
  buckets.emplace_back(new TLongBoolBucket(true), CompareLongBoolBucket);
  buckets.emplace_back(new TRealBucket(0.1), CompareRealBucket);
  buckets.emplace_back(new TSingleBucket(0.1f), CompareSingleBucket);
  buckets.emplace_back(new TDoubleBucket(-1e-300), CompareDoubleBucket);
  // 1/3 in extended precision has more digits than a double holds, so a detour through double
  // would show.
  buckets.emplace_back(new TExtendedBucket(1.0L / 3), CompareExtendedBucket);
  buckets.emplace_back(new TCompBucket(-(int64_t{1} << 60)), CompareCompBucket);
  buckets.emplace_back(new TDateTimeBucket(45000.75), CompareDateTimeBucket);
  for (const auto& [bucket, compare] : buckets) {
    auto copy = CloneObject(bucket.get());
    ASSERT_EQ(copy->ClassType(), bucket->ClassType());
    EXPECT_EQ(static_cast<TBucket&>(*copy).Bytes(), bucket->Bytes()) << bucket->ClassName().toStdString();
    EXPECT_EQ(compare(copy.get(), bucket.get()), kCompareEqual) << bucket->ClassName().toStdString();
  }
}

TEST_F(ObjPerst, PicturesAndMemoryStreamsKeepTheirBytes) {
  QByteArray bytes;
  // Because 7 is odd, i * 7 runs through all 256 byte values, so special treatment of one of them
  // would show.
  for (int i = 0; i < 10000; ++i) bytes += static_cast<char>(i * 7);
  const TBitmap bitmap(bytes);
  // The body is the length and the plain bytes: 10000 is 0x2710, stored as 03 10 27.
  EXPECT_EQ(RecordOf(&bitmap), RecordBuilder().Head("TBitmap").Raw(Hex("031027")).Raw(bytes).Bytes());
  EXPECT_EQ(CloneObjectOf(&bitmap)->Data(), bytes);
  const TIcon icon(bytes.left(10));
  EXPECT_EQ(CloneObjectOf(&icon)->Data(), bytes.left(10));
  const TMetafile metafile;
  EXPECT_EQ(CloneObjectOf(&metafile)->Data(), QByteArray());
  const TMemoryStream memory(bytes.left(300));
  EXPECT_EQ(RecordOf(&memory), RecordBuilder().Head("TMemoryStream").Raw(Hex("032c01")).Raw(bytes.left(300)).Bytes());
  EXPECT_EQ(CloneObjectOf(&memory)->Data(), bytes.left(300));
}

// --- streams ---

TEST_F(ObjPerst, RecordsBackToBackReadOneAfterAnother) {
  QByteArray large(9000, 'q');
  const TMemoryStream first(large);  // longer than the reader's buffer
  const TValues second("is", {7, QStringLiteral("second")});
  auto stream = MemoryStream();
  stream->WriteObject(&first);
  // Marks the end of the first record, so WriteObject must have emptied its buffer by the time it
  // returns.
  const qint64 firstEnd = stream->Stream().pos();
  stream->WriteObject(&second);
  stream->WriteObject(nullptr);
  const qint64 end = stream->Stream().pos();
  stream->Rewind();

  auto a = stream->ReadObject();
  // The reader buffers, so it may fetch bytes past the record; the stream must still stand at the
  // record's end, or the next read would start in the wrong place.
  EXPECT_EQ(stream->Stream().pos(), firstEnd);
  EXPECT_EQ(static_cast<TMemoryStream&>(*a).Data(), large);
  auto b = stream->ReadObject();
  EXPECT_EQ(static_cast<TValues&>(*b).values, second.values);
  EXPECT_EQ(stream->ReadObject(), nullptr);
  EXPECT_EQ(stream->Stream().pos(), end);
  EXPECT_RAISES(stream->ReadObject(), EReadError, "Stream read error");
}

class CountingBuffer : public QBuffer {
public:
  int writes = 0;

protected:
  // Counts each block that reaches the device, then stores it as usual.
  qint64 writeData(const char* data, qint64 length) override {
    ++writes;
    return QBuffer::writeData(data, length);
  }
};

TEST_F(ObjPerst, WriterTouchesTheStreamOncePerBufferFull) {
  auto device = std::make_unique<CountingBuffer>();
  device->open(QIODevice::ReadWrite);
  // Taken before the move; the stream owns the device from then on, at the same address.
  CountingBuffer& counted = *device;
  TObjectStream stream(std::move(device));

  // Nested records share the outermost writer and its buffer.
  TArray array(TIntegerBucket::StaticClass(), CompareIntegerBucket, 1, 1);
  for (int32_t i = 0; i < 50; ++i) array.Add(Int(i));
  stream.WriteObject(&array);
  EXPECT_EQ(counted.writes, 1);

  const TMemoryStream memory(QByteArray(10000, 'm'));
  counted.writes = 0;
  stream.WriteObject(&memory);
  // The head and the 10000 bytes go out in three blocks, not in one write per value.
  EXPECT_EQ(counted.writes, 3);
}

TEST_F(ObjPerst, StreamThatRefusesBytesIsAWriteError) {
  auto device = std::make_unique<QBuffer>();
  device->open(QIODevice::ReadOnly);
  TObjectStream stream(std::move(device));
  // Even a nil object has bytes to write, so the refusal must surface from this call and not at a
  // later flush.
  EXPECT_RAISES(stream.WriteObject(nullptr), EWriteError, "Stream write error");
}

// --- copies ---

TEST_F(ObjPerst, CloneOfAnArrayIsADeepIndependentCopy) {
  auto original = std::make_unique<TArray>(TIntegerBucket::StaticClass(), CompareIntegerBucket, 4, 3);
  for (int32_t v : {2, 1, 3}) original->Add(Int(v));
  auto copy = CloneObjectOf(original.get());
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->ClassType(), TArray::StaticClass());
  EXPECT_EQ(Values(*copy), (Ints{2, 1, 3}));
  EXPECT_EQ(copy->Capacity(), 4);
  EXPECT_EQ(copy->GrowBy(), 3);
  EXPECT_FALSE(copy->Sorted());
  EXPECT_EQ(copy->ItemClass(), TIntegerBucket::StaticClass());
  EXPECT_EQ(copy->Compare(), &CompareIntegerBucket);
  EXPECT_TRUE(copy->GetOwnsObjects());
  // Compared while both arrays are alive, so different addresses prove different objects.
  for (int32_t i = 1; i <= 3; ++i) EXPECT_NE(copy->GetItem(i), original->GetItem(i));

  copy->Sort();
  // Sort gives 1, 2, 3. Delete(1) leaves 3, 2, as checked below: the last item fills the gap and
  // the other stays where it is.
  copy->Delete(1);
  EXPECT_EQ(Values(*original), (Ints{2, 1, 3}));
  // The copy must outlive the original, which it could not if they shared items.
  original.reset();
  EXPECT_EQ(Values(*copy), (Ints{3, 2}));
}

TEST_F(ObjPerst, NestedContainersSurviveACopy) {
  TArray outer(TStringCombo::StaticClass(), CompareStringComboNoCase, 2, 2);
  auto inner = std::make_unique<TOrderedList>(TIntegerBucket::StaticClass(), CompareIntegerBucket);
  for (int32_t v : {9, 4, 6}) inner->Add(Int(v));
  auto stack = std::make_unique<TStack>(TStringCombo::StaticClass(), CompareStringCombo);
  stack->Push(new TStringCombo(QStringLiteral("bottom")));
  stack->Push(new TStringCombo(QStringLiteral("top"), new TValues("f", {0.5})));
  outer.Add(new TStringCombo(QStringLiteral("b-list"), inner.release()));
  outer.Add(new TStringCombo(QStringLiteral("A-stack"), stack.release()));
  outer.Add(new TStringCombo(QStringLiteral("c-empty")));

  auto copy = CloneObjectOf(&outer);
  ASSERT_EQ(copy->GetCount(), 3);
  EXPECT_EQ(copy->Compare(), &CompareStringComboNoCase);
  // Without regard to case A-stack sorts before b-list, so adding them in the other order leaves
  // both the array and its copy unsorted.
  EXPECT_FALSE(copy->Sorted());
  auto* list = static_cast<TStringCombo*>(copy->GetItem(1));
  EXPECT_EQ(list->Text(), QStringLiteral("b-list"));
  EXPECT_EQ(Values(static_cast<TOrderedList&>(*list->Object())), (Ints{4, 6, 9}));
  auto& copiedStack = static_cast<TStack&>(*static_cast<TStringCombo*>(copy->GetItem(2))->Object());
  EXPECT_EQ(copiedStack.GetCount(), 2);
  auto* top = static_cast<TStringCombo*>(copiedStack.Top());
  EXPECT_EQ(top->Text(), QStringLiteral("top"));
  EXPECT_EQ(static_cast<TValues&>(*top->Object()).values, (std::vector<TValues::Value>{0.5}));
  EXPECT_EQ(static_cast<TStringCombo*>(copy->GetItem(3))->Object(), nullptr);
  // Writing the copy again must give the same bytes, which covers stored details the checks above
  // leave out.
  EXPECT_EQ(RecordOf(copy.get()), RecordOf(&outer));
}

}  // namespace
