/*
 * Supplies tests of the containers and object streams with items, with snapshots of contents, and
 * with record bytes to compare. The Values overloads flatten a container into a vector, so one
 * equality check covers both count and order. RecordOf and ObjectOf send an object through a
 * stream held in memory, one in each direction. RecordBuilder puts such bytes together by hand,
 * which gives a test an expected record that the stream did not produce itself.
 */
#pragma once

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <memory>
#include <vector>

#include "framework/ObjArray.h"
#include "framework/ObjBucket.h"
#include "framework/ObjList.h"
#include "framework/ObjPerst.h"

// Integer buckets serve as container items: they carry a registered compare
// function, and two with the same value are told apart by address.
inline TIntegerBucket* Int(int32_t value) {
  return new TIntegerBucket(value);
}
// The cast is unchecked, so the item must really be an integer bucket.
inline int32_t ValueOf(const TObject* item) {
  return static_cast<const TIntegerBucket*>(item)->Value();
}

inline std::vector<int32_t> Values(const TArray& array) {
  std::vector<int32_t> values;
  // Array positions start at 1, so the last item sits at GetCount() itself.
  for (int32_t i = 1; i <= array.GetCount(); ++i) values.push_back(ValueOf(array.GetItem(i)));
  return values;
}

inline std::vector<int32_t> Values(const TOrderedList& list) {
  std::vector<int32_t> values;
  list.VisitItems([&values](const TObject* item) { values.push_back(ValueOf(item)); });
  return values;
}

// An integer bucket that counts the live instances, to see what a container frees.
class TCountedBucket : public TIntegerBucket {
public:
  explicit TCountedBucket(int32_t value) : TIntegerBucket(value) { ++live; }
  ~TCountedBucket() override { --live; }
  // Shared by the whole program: an instance left over from one test shifts the count the next one
  // sees.
  inline static int live = 0;
};

// Expects Statement to raise exactly Exc with its fixed message Text.
#define EXPECT_RAISES(statement, Exc, text)            \
  do {                                                 \
    try {                                              \
      statement;                                       \
      ADD_FAILURE() << "no " #Exc " from " #statement; \
    } catch (const Exc& e) {                           \
      EXPECT_STREQ(e.ClassName(), #Exc);               \
      EXPECT_EQ(e.Message(), QStringLiteral(text));    \
    }                                                  \
  } while (false)

inline std::unique_ptr<TObjectStream> MemoryStream(const QByteArray& bytes = {}) {
  auto buffer = std::make_unique<QBuffer>();
  // QBuffer takes new data only while closed, so the bytes go in before open.
  buffer->setData(bytes);
  buffer->open(QIODevice::ReadWrite);
  return std::make_unique<TObjectStream>(std::move(buffer));
}

inline QByteArray StreamBytes(const TObjectStream& stream) {
  // Valid only for a stream made on a QBuffer, as MemoryStream does.
  return static_cast<const QBuffer&>(stream.Stream()).data();
}

inline QByteArray RecordOf(const TObject* object) {
  auto stream = MemoryStream();
  stream->WriteObject(object);
  return StreamBytes(*stream);
}

inline std::unique_ptr<TObject> ObjectOf(const QByteArray& record) {
  return MemoryStream(record)->ReadObject();
}

// Builds record bytes by hand, value by value.
class RecordBuilder {
public:
  RecordBuilder& Head(const QByteArray& className, uint16_t version = 1) {
    m_bytes += "TPF0";
    Str(className);
    // Low byte first: version 0x0102 is written as 02 01.
    m_bytes += static_cast<char>(version & 0xFF);
    m_bytes += static_cast<char>(version >> 8);
    return *this;
  }
  RecordBuilder& Nil() {
    m_bytes += "TPF0";
    return Str("*NilObject*");
  }
  RecordBuilder& Str(const QByteArray& text) {
    m_bytes += '\x06';
    // The length takes one byte, so a text may have at most 255 bytes.
    m_bytes += static_cast<char>(text.size());
    m_bytes += text;
    return *this;
  }
  // Integers of -128..127 only, in the one-byte form.
  RecordBuilder& Int(int8_t value) {
    m_bytes += '\x02';
    m_bytes += static_cast<char>(value);
    return *this;
  }
  RecordBuilder& Bool(bool value) {
    m_bytes += value ? '\x09' : '\x08';
    return *this;
  }
  RecordBuilder& Raw(const QByteArray& bytes) {
    m_bytes += bytes;
    return *this;
  }
  RecordBuilder& IntBucket(int8_t value) {
    // The value follows as a block of four raw bytes, low byte first, with the sign carried
    // upward: 5 becomes 05 00 00 00 and -2 becomes FE FF FF FF.
    Head("TIntegerBucket").Int(4);
    m_bytes += static_cast<char>(value);
    m_bytes += QByteArray(3, value < 0 ? '\xFF' : '\0');
    return *this;
  }
  const QByteArray& Bytes() const { return m_bytes; }

private:
  QByteArray m_bytes;
};
