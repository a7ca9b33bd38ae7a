/*
 * Stores values as byte blocks and reads them back. A typed constructor turns its value into
 * little-endian bytes, which TBucket copies, and Value() rebuilds the number from them, so the
 * stored form does not depend on the machine's byte order. The compare functions work on the
 * rebuilt values, not on the bytes. BucketValueSize repeats the stored widths in a table that must
 * stay in step with the constructors.
 */
#include "framework/ObjBucket.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <type_traits>

#include "framework/ExtendedFloat.h"

// The macro uses the C++ class name as the stored name, so renaming a class also changes the name
// its descriptor carries.
TW_DEFINE_CLASS(TBucket, TObject)
TW_DEFINE_CLASS(TShortIntBucket, TBucket)
TW_DEFINE_CLASS(TIntegerBucket, TBucket)
TW_DEFINE_CLASS(TLongIntBucket, TBucket)
TW_DEFINE_CLASS(TByteBucket, TBucket)
TW_DEFINE_CLASS(TWordBucket, TBucket)
TW_DEFINE_CLASS(TCharBucket, TBucket)
TW_DEFINE_CLASS(TBooleanBucket, TBucket)
TW_DEFINE_CLASS(TWordBoolBucket, TBucket)
TW_DEFINE_CLASS(TLongBoolBucket, TBucket)
TW_DEFINE_CLASS(TRealBucket, TBucket)
TW_DEFINE_CLASS(TSingleBucket, TBucket)
TW_DEFINE_CLASS(TDoubleBucket, TBucket)
TW_DEFINE_CLASS(TExtendedBucket, TBucket)
TW_DEFINE_CLASS(TCompBucket, TBucket)
TW_DEFINE_CLASS(TDateTimeBucket, TBucket)

TBucket::TBucket(const void* source, uint16_t size) {
  Assign(source, size);
}

TBucket::TBucket(TBare) : TObject(TBare{}) {}

void TBucket::GetValue(void* dest) const {
  // An empty bucket leaves Dest untouched.
  if (!m_bytes.isEmpty()) std::memcpy(dest, m_bytes.constData(), static_cast<size_t>(m_bytes.size()));
}

void TBucket::Assign(const void* source, uint16_t size) {
  // With size 0 the source is not read, so it may be null.
  m_bytes = size ? QByteArray(static_cast<const char*>(source), size) : QByteArray();
}

namespace {

// Little-endian bytes of an unsigned number of N bytes.
template <typename U>
std::array<uint8_t, sizeof(U)> ToLittleEndian(U value) {
  std::array<uint8_t, sizeof(U)> bytes{};
  // The lowest byte comes first: 0x1234 gives 0x34, 0x12.
  for (size_t i = 0; i < sizeof(U); ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
  return bytes;
}

// A bucket that does not hold the full value (only a half-read one can) reads
// the missing bytes as zero.
template <typename U>
U FromLittleEndian(const QByteArray& bytes) {
  U value = 0;
  // The smaller length bounds the loop, so surplus bytes are ignored. The single byte 0x34 read as
  // a 16-bit number gives 0x0034. Going through uint8_t keeps a byte such as 0xFF from being
  // sign-extended over the higher bytes.
  const size_t n = std::min(sizeof(U), static_cast<size_t>(bytes.size()));
  for (size_t i = 0; i < n; ++i)
    value |= static_cast<U>(static_cast<uint8_t>(bytes[static_cast<qsizetype>(i)])) << (8 * i);
  return value;
}

// Picks the unsigned type of the same width, as bit_cast compiles only for equal sizes. Widths
// other than 1, 2 and 4 fall to 64 bits.
template <typename T>
using UnsignedOf = std::conditional_t<
    sizeof(T) == 1, uint8_t,
    std::conditional_t<sizeof(T) == 2, uint16_t, std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>>;

template <typename T>
std::array<uint8_t, sizeof(T)> Encode(T value) {
  // Carries over the bit pattern, not the numeric value: an int32_t of -2 is stored as FE FF FF
  // FF.
  return ToLittleEndian(std::bit_cast<UnsignedOf<T>>(value));
}

template <typename T>
T Decode(const QByteArray& bytes) {
  return std::bit_cast<T>(FromLittleEndian<UnsignedOf<T>>(bytes));
}

template <typename Bucket>
uint8_t CompareValues(const TObject* a, const TObject* b) {
  // The casts are unchecked, so both objects must really be of class Bucket; a container ensures
  // this when its item class matches its compare function. A floating-point NaN is neither below
  // nor above anything and so yields kCompareEqual.
  const auto x = static_cast<const Bucket*>(a)->Value();
  const auto y = static_cast<const Bucket*>(b)->Value();
  return x < y ? kCompareBefore : y < x ? kCompareAfter : kCompareEqual;
}

}  // namespace

// The argument is expanded twice and so evaluated twice; it must have no side effects. The
// temporary array lives until the base constructor returns, by which time its bytes are copied.
#define TW_INIT_BUCKET(bytes) TBucket((bytes).data(), static_cast<uint16_t>((bytes).size()))

TShortIntBucket::TShortIntBucket(int8_t value) : TW_INIT_BUCKET(Encode(value)) {}
int8_t TShortIntBucket::Value() const {
  return Decode<int8_t>(Bytes());
}

TIntegerBucket::TIntegerBucket(int32_t value) : TW_INIT_BUCKET(Encode(value)) {}
int32_t TIntegerBucket::Value() const {
  return Decode<int32_t>(Bytes());
}

// Same bytes as TIntegerBucket, but neither class descends from the other, so a container of one
// refuses the other.
TLongIntBucket::TLongIntBucket(int32_t value) : TW_INIT_BUCKET(Encode(value)) {}
int32_t TLongIntBucket::Value() const {
  return Decode<int32_t>(Bytes());
}

TByteBucket::TByteBucket(uint8_t value) : TW_INIT_BUCKET(Encode(value)) {}
uint8_t TByteBucket::Value() const {
  return Decode<uint8_t>(Bytes());
}

TWordBucket::TWordBucket(uint16_t value) : TW_INIT_BUCKET(Encode(value)) {}
uint16_t TWordBucket::Value() const {
  return Decode<uint16_t>(Bytes());
}

TCharBucket::TCharBucket(char value) : TW_INIT_BUCKET(Encode(value)) {}
char TCharBucket::Value() const {
  return Decode<char>(Bytes());
}

TBooleanBucket::TBooleanBucket(bool value) : TW_INIT_BUCKET(Encode<uint8_t>(value ? 1 : 0)) {}
bool TBooleanBucket::Value() const {
  // Decoded as a number because a stored byte such as 2 is not a valid bool pattern; here it reads
  // true.
  return Decode<uint8_t>(Bytes()) != 0;
}

TWordBoolBucket::TWordBoolBucket(bool value) : TW_INIT_BUCKET(Encode<uint16_t>(value ? 0xFFFF : 0)) {}
bool TWordBoolBucket::Value() const {
  return Decode<uint16_t>(Bytes()) != 0;
}

TLongBoolBucket::TLongBoolBucket(bool value) : TW_INIT_BUCKET(Encode<uint32_t>(value ? 0xFFFFFFFFu : 0)) {}
bool TLongBoolBucket::Value() const {
  return Decode<uint32_t>(Bytes()) != 0;
}

TRealBucket::TRealBucket(double value) : TW_INIT_BUCKET(Encode(value)) {}
double TRealBucket::Value() const {
  return Decode<double>(Bytes());
}

TSingleBucket::TSingleBucket(float value) : TW_INIT_BUCKET(Encode(value)) {}
float TSingleBucket::Value() const {
  return Decode<float>(Bytes());
}

TDoubleBucket::TDoubleBucket(double value) : TW_INIT_BUCKET(Encode(value)) {}
double TDoubleBucket::Value() const {
  return Decode<double>(Bytes());
}

TExtendedBucket::TExtendedBucket(long double value) : TW_INIT_BUCKET(ExtendedFromLongDouble(value)) {}
long double TExtendedBucket::Value() const {
  // The zero fill stands in for bytes a short bucket lacks, and the minimum below keeps a longer
  // one from overrunning the buffer.
  TExtendedBytes bytes{};
  std::memcpy(bytes.data(), Bytes().constData(), std::min<size_t>(bytes.size(), static_cast<size_t>(Bytes().size())));
  return ExtendedToLongDouble(bytes);
}

TCompBucket::TCompBucket(int64_t value) : TW_INIT_BUCKET(Encode(value)) {}
int64_t TCompBucket::Value() const {
  return Decode<int64_t>(Bytes());
}

TDateTimeBucket::TDateTimeBucket(double value) : TW_INIT_BUCKET(Encode(value)) {}
double TDateTimeBucket::Value() const {
  return Decode<double>(Bytes());
}

#undef TW_INIT_BUCKET

// Each compare function is its own routine, even where two compare the same
// C++ type: a stored container names its function, and the name is looked up
// by the function's address.
uint8_t CompareShortIntBucket(const TObject* a, const TObject* b) {
  return CompareValues<TShortIntBucket>(a, b);
}
uint8_t CompareIntegerBucket(const TObject* a, const TObject* b) {
  return CompareValues<TIntegerBucket>(a, b);
}
uint8_t CompareLongIntBucket(const TObject* a, const TObject* b) {
  return CompareValues<TLongIntBucket>(a, b);
}
uint8_t CompareByteBucket(const TObject* a, const TObject* b) {
  return CompareValues<TByteBucket>(a, b);
}
uint8_t CompareWordBucket(const TObject* a, const TObject* b) {
  return CompareValues<TWordBucket>(a, b);
}
uint8_t CompareCharBucket(const TObject* a, const TObject* b) {
  return CompareValues<TCharBucket>(a, b);
}
uint8_t CompareBooleanBucket(const TObject* a, const TObject* b) {
  return CompareValues<TBooleanBucket>(a, b);
}
uint8_t CompareWordBoolBucket(const TObject* a, const TObject* b) {
  // Compares truth, not bytes: stored 0x0001 and 0xFFFF are both true and therefore equal.
  return CompareValues<TWordBoolBucket>(a, b);
}
uint8_t CompareLongBoolBucket(const TObject* a, const TObject* b) {
  return CompareValues<TLongBoolBucket>(a, b);
}
uint8_t CompareRealBucket(const TObject* a, const TObject* b) {
  return CompareValues<TRealBucket>(a, b);
}
uint8_t CompareSingleBucket(const TObject* a, const TObject* b) {
  return CompareValues<TSingleBucket>(a, b);
}
uint8_t CompareDoubleBucket(const TObject* a, const TObject* b) {
  return CompareValues<TDoubleBucket>(a, b);
}
uint8_t CompareExtendedBucket(const TObject* a, const TObject* b) {
  return CompareValues<TExtendedBucket>(a, b);
}
uint8_t CompareCompBucket(const TObject* a, const TObject* b) {
  return CompareValues<TCompBucket>(a, b);
}
uint8_t CompareDateTimeBucket(const TObject* a, const TObject* b) {
  return CompareValues<TDateTimeBucket>(a, b);
}

// A class derived from a listed one gets its ancestor's size, while TBucket itself matches no row
// and gives -1. The class must not be null. A new typed bucket needs a row here.
int BucketValueSize(const TClass* cls) {
  struct Entry {
    const TClass* cls;
    int size;
  };
  static const Entry kSizes[] = {
      {TShortIntBucket::StaticClass(), 1},  {TIntegerBucket::StaticClass(), 4},  {TLongIntBucket::StaticClass(), 4},
      {TByteBucket::StaticClass(), 1},      {TWordBucket::StaticClass(), 2},     {TCharBucket::StaticClass(), 1},
      {TBooleanBucket::StaticClass(), 1},   {TWordBoolBucket::StaticClass(), 2}, {TLongBoolBucket::StaticClass(), 4},
      {TRealBucket::StaticClass(), 8},      {TSingleBucket::StaticClass(), 4},   {TDoubleBucket::StaticClass(), 8},
      {TExtendedBucket::StaticClass(), 10}, {TCompBucket::StaticClass(), 8},     {TDateTimeBucket::StaticClass(), 8},
  };
  for (const Entry& e : kSizes)
    if (cls->InheritsFrom(e.cls)) return e.size;
  return -1;
}
