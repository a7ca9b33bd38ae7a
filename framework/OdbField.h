#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

#include "framework/ObjBase.h"

// A key field of an object file: a column whose value is copied out of each
// stored object so that the store can index and find it. The value is kept in
// a buffer of the field's size, laid out as records have always stored it: a
// string as a length byte and at most size - 1 ANSI characters, a float as
// a 10-byte extended, an integer as 4 bytes, little-endian.

enum class TOdbFieldType : uint8_t { String = 0, Float = 1, Integer = 2, AutoInc = 3 };

// A set of the four field types.
class TOdbFieldTypes {
public:
  constexpr TOdbFieldTypes() = default;
  static constexpr TOdbFieldTypes All() { return TOdbFieldTypes(0x0F); }
  constexpr TOdbFieldTypes With(TOdbFieldType type) const {
    return TOdbFieldTypes(static_cast<uint8_t>(m_bits | (1u << static_cast<unsigned>(type))));
  }
  constexpr bool Contains(TOdbFieldType type) const {
    return static_cast<unsigned>(type) < 4 && (m_bits & (1u << static_cast<unsigned>(type))) != 0;
  }
  constexpr bool operator==(const TOdbFieldTypes&) const = default;

private:
  constexpr explicit TOdbFieldTypes(uint8_t bits) : m_bits(bits) {}
  uint8_t m_bits = 0;
};

class TOdbField : public TObject {
  TW_DECLARE_CLASS(TOdbField)

public:
  // Size counts for a string only (the buffer: a length byte and size - 1
  // characters); a float takes 10 bytes, an integer or auto-increment 4.
  TOdbField(QString name, TOdbFieldType type, uint8_t size = 0);
  explicit TOdbField(TBare);

  const QString& Name() const { return m_name; }
  TOdbFieldType Type() const { return static_cast<TOdbFieldType>(m_type); }
  uint8_t Size() const { return m_size; }
  // The longest string the field holds (size - 1).
  int MaxLength() const { return m_size > 0 ? m_size - 1 : 0; }
  const QByteArray& Buffer() const { return m_value; }

  // Typed access; a type other than the field's raises EOdbInvalidFieldType.
  virtual QString GetAsString() const;
  // Keeps the first size - 1 characters and drops the rest.
  virtual void SetAsString(const QString& text);
  virtual double GetAsFloat() const;
  virtual void SetAsFloat(double value);
  // For integer and auto-increment fields.
  virtual int32_t GetAsInteger() const;
  virtual void SetAsInteger(int32_t value);

  // Whether both hold the same value: the types must be equal, or integer and
  // auto-increment (else EOdbFieldsNotComparable); strings compare exactly,
  // character by character.
  bool IsEqual(const TOdbField& other) const;
  // Takes the other field's value; both have the same type and size.
  void AssignValue(const TOdbField& other);

  // For the record reader: a field as stored. EReadError "Invalid property
  // value" for a type that is not one of the four or a buffer that does not
  // fit it.
  void Load(QString name, int32_t type, int32_t size, QByteArray value);

private:
  void CheckType(bool ok) const;

  QString m_name;
  uint8_t m_type = 0;
  uint8_t m_size = 0;
  QByteArray m_value;
};

// Orders key fields by name, without regard to case.
uint8_t CompareOdbField(const TObject* a, const TObject* b);
