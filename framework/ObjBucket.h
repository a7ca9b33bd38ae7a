#pragma once

#include <QByteArray>
#include <cstdint>

#include "framework/ObjBase.h"

// A copied block of at most 65,535 bytes.
class TBucket : public TObject {
  TW_DECLARE_CLASS(TBucket)

public:
  static constexpr int kMaxSize = 0xFFFF;

  TBucket(const void* source, uint16_t size);
  explicit TBucket(TBare);

  uint16_t Size() const { return static_cast<uint16_t>(m_bytes.size()); }
  const QByteArray& Bytes() const { return m_bytes; }
  // Copies the held bytes to Dest, which must have room for Size() bytes.
  void GetValue(void* dest) const;
  // Replaces the held bytes with a copy of Size bytes from Source.
  void Assign(const void* source, uint16_t size);

private:
  QByteArray m_bytes;
};

// Buckets holding one value of a named type, little-endian, each in the size
// of that type; their compare functions order by the value (false before true).

class TShortIntBucket : public TBucket {
  TW_DECLARE_CLASS(TShortIntBucket)

public:
  explicit TShortIntBucket(int8_t value);
  explicit TShortIntBucket(TBare b) : TBucket(b) {}
  int8_t Value() const;
};

class TIntegerBucket : public TBucket {
  TW_DECLARE_CLASS(TIntegerBucket)

public:
  explicit TIntegerBucket(int32_t value);
  explicit TIntegerBucket(TBare b) : TBucket(b) {}
  int32_t Value() const;
};

class TLongIntBucket : public TBucket {
  TW_DECLARE_CLASS(TLongIntBucket)

public:
  explicit TLongIntBucket(int32_t value);
  explicit TLongIntBucket(TBare b) : TBucket(b) {}
  int32_t Value() const;
};

class TByteBucket : public TBucket {
  TW_DECLARE_CLASS(TByteBucket)

public:
  explicit TByteBucket(uint8_t value);
  explicit TByteBucket(TBare b) : TBucket(b) {}
  uint8_t Value() const;
};

class TWordBucket : public TBucket {
  TW_DECLARE_CLASS(TWordBucket)

public:
  explicit TWordBucket(uint16_t value);
  explicit TWordBucket(TBare b) : TBucket(b) {}
  uint16_t Value() const;
};

class TCharBucket : public TBucket {
  TW_DECLARE_CLASS(TCharBucket)

public:
  explicit TCharBucket(char value);
  explicit TCharBucket(TBare b) : TBucket(b) {}
  char Value() const;
};

// One byte, 1 for true.
class TBooleanBucket : public TBucket {
  TW_DECLARE_CLASS(TBooleanBucket)

public:
  explicit TBooleanBucket(bool value);
  explicit TBooleanBucket(TBare b) : TBucket(b) {}
  bool Value() const;
};

// Two bytes, all bits set for true; any non-zero value reads true.
class TWordBoolBucket : public TBucket {
  TW_DECLARE_CLASS(TWordBoolBucket)

public:
  explicit TWordBoolBucket(bool value);
  explicit TWordBoolBucket(TBare b) : TBucket(b) {}
  bool Value() const;
};

// Four bytes, all bits set for true; any non-zero value reads true.
class TLongBoolBucket : public TBucket {
  TW_DECLARE_CLASS(TLongBoolBucket)

public:
  explicit TLongBoolBucket(bool value);
  explicit TLongBoolBucket(TBare b) : TBucket(b) {}
  bool Value() const;
};

// Held as an 8-byte double.
class TRealBucket : public TBucket {
  TW_DECLARE_CLASS(TRealBucket)

public:
  explicit TRealBucket(double value);
  explicit TRealBucket(TBare b) : TBucket(b) {}
  double Value() const;
};

class TSingleBucket : public TBucket {
  TW_DECLARE_CLASS(TSingleBucket)

public:
  explicit TSingleBucket(float value);
  explicit TSingleBucket(TBare b) : TBucket(b) {}
  float Value() const;
};

class TDoubleBucket : public TBucket {
  TW_DECLARE_CLASS(TDoubleBucket)

public:
  explicit TDoubleBucket(double value);
  explicit TDoubleBucket(TBare b) : TBucket(b) {}
  double Value() const;
};

// Held as the 10 bytes of an extended-precision float.
class TExtendedBucket : public TBucket {
  TW_DECLARE_CLASS(TExtendedBucket)

public:
  explicit TExtendedBucket(long double value);
  explicit TExtendedBucket(TBare b) : TBucket(b) {}
  long double Value() const;
};

// A 64-bit integer.
class TCompBucket : public TBucket {
  TW_DECLARE_CLASS(TCompBucket)

public:
  explicit TCompBucket(int64_t value);
  explicit TCompBucket(TBare b) : TBucket(b) {}
  int64_t Value() const;
};

// A date and time as days since 1899-12-30, the fraction the time of day.
class TDateTimeBucket : public TBucket {
  TW_DECLARE_CLASS(TDateTimeBucket)

public:
  explicit TDateTimeBucket(double value);
  explicit TDateTimeBucket(TBare b) : TBucket(b) {}
  double Value() const;
};

uint8_t CompareShortIntBucket(const TObject* a, const TObject* b);
uint8_t CompareIntegerBucket(const TObject* a, const TObject* b);
uint8_t CompareLongIntBucket(const TObject* a, const TObject* b);
uint8_t CompareByteBucket(const TObject* a, const TObject* b);
uint8_t CompareWordBucket(const TObject* a, const TObject* b);
uint8_t CompareCharBucket(const TObject* a, const TObject* b);
uint8_t CompareBooleanBucket(const TObject* a, const TObject* b);
uint8_t CompareWordBoolBucket(const TObject* a, const TObject* b);
uint8_t CompareLongBoolBucket(const TObject* a, const TObject* b);
uint8_t CompareRealBucket(const TObject* a, const TObject* b);
uint8_t CompareSingleBucket(const TObject* a, const TObject* b);
uint8_t CompareDoubleBucket(const TObject* a, const TObject* b);
uint8_t CompareExtendedBucket(const TObject* a, const TObject* b);
uint8_t CompareCompBucket(const TObject* a, const TObject* b);
uint8_t CompareDateTimeBucket(const TObject* a, const TObject* b);

// The number of bytes a bucket of the given typed class holds, or -1 for a
// class of any size.
int BucketValueSize(const TClass* cls);
