/*
 * Keeps a key field's value as a byte buffer and converts it to and from strings, floats and
 * integers. The constructor or Load sets type, size and buffer to agree, and the typed getters and
 * setters rely on that once they have checked the type. Comparison goes through the getters, while
 * assignment copies the buffer whole.
 */
#include "framework/OdbField.h"

#include <algorithm>
#include <cstring>

#include "framework/ExtendedFloat.h"
#include "framework/ObjPerst.h"
#include "framework/OdbMisc.h"
#include "platform/Ansi.h"

TW_DEFINE_CLASS(TOdbField, TObject)

namespace {

constexpr int kFloatSize = 10;
constexpr int kIntegerSize = 4;

// The buffer size a field of the type takes; -1 for a string, whose size is given.
int FixedSize(uint8_t type) {
  switch (static_cast<TOdbFieldType>(type)) {
    case TOdbFieldType::Float:
      return kFloatSize;
    case TOdbFieldType::Integer:
    case TOdbFieldType::AutoInc:
      return kIntegerSize;
    default:
      return -1;
  }
}

bool IsInteger(uint8_t type) {
  return type == static_cast<uint8_t>(TOdbFieldType::Integer) || type == static_cast<uint8_t>(TOdbFieldType::AutoInc);
}

}  // namespace

TOdbField::TOdbField(QString name, TOdbFieldType type, uint8_t size)
    : m_name(std::move(name)), m_type(static_cast<uint8_t>(type)) {
  const int fixed = FixedSize(m_type);
  m_size = fixed >= 0 ? static_cast<uint8_t>(fixed) : size;
  m_value = QByteArray(m_size, '\0');
}

// Until Load fills it, a bare field is a string of size 0 with an empty buffer: it reads as an
// empty string, and SetAsString leaves it alone.
TOdbField::TOdbField(TBare) : TObject(TBare{}) {}

void TOdbField::CheckType(bool ok) const {
  if (!ok) OdbError<EOdbInvalidFieldType>();
}

QString TOdbField::GetAsString() const {
  CheckType(Type() == TOdbFieldType::String);
  if (m_value.isEmpty()) return QString();
  // A length byte beyond the buffer can only come from a damaged record.
  const int length = std::min<int>(static_cast<uint8_t>(m_value[0]), MaxLength());
  return Ansi::Decode(QByteArrayView(m_value.constData() + 1, length));
}

void TOdbField::SetAsString(const QString& text) {
  CheckType(Type() == TOdbFieldType::String);
  if (m_size == 0) return;
  const QByteArray bytes = Ansi::Encode(text.left(MaxLength()));
  // Clearing first leaves no tail of a longer earlier value: "AB" stored after "ABCD" in a field
  // of size 6 gives the length 2, A, B and three zero bytes.
  m_value.fill('\0');
  m_value[0] = static_cast<char>(bytes.size());
  std::memcpy(m_value.data() + 1, bytes.constData(), static_cast<size_t>(bytes.size()));
}

double TOdbField::GetAsFloat() const {
  CheckType(Type() == TOdbFieldType::Float);
  TExtendedBytes bytes{};
  std::memcpy(bytes.data(), m_value.constData(), bytes.size());
  return ExtendedToDouble(bytes);
}

void TOdbField::SetAsFloat(double value) {
  CheckType(Type() == TOdbFieldType::Float);
  const TExtendedBytes bytes = ExtendedFromDouble(value);
  std::memcpy(m_value.data(), bytes.data(), bytes.size());
}

int32_t TOdbField::GetAsInteger() const {
  CheckType(IsInteger(m_type));
  uint32_t v = 0;
  // The step through uint8_t keeps a byte such as 0xF0 from being sign-extended over the higher
  // bytes. The bytes 2C 01 00 00 give 0x2C + 1 * 256 = 300.
  for (int i = 0; i < kIntegerSize; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(m_value[i])) << (8 * i);
  return static_cast<int32_t>(v);
}

void TOdbField::SetAsInteger(int32_t value) {
  CheckType(IsInteger(m_type));
  const auto v = static_cast<uint32_t>(value);
  for (int i = 0; i < kIntegerSize; ++i) m_value[i] = static_cast<char>(v >> (8 * i));
}

bool TOdbField::IsEqual(const TOdbField& other) const {
  if (FixedSize(m_type) < 0 && m_type != static_cast<uint8_t>(TOdbFieldType::String))
    OdbError<EOdbFieldTypeNotSupported>();
  const bool comparable = m_type == other.m_type || (IsInteger(m_type) && IsInteger(other.m_type));
  if (!comparable) OdbError<EOdbFieldsNotComparable>();
  switch (Type()) {
    // Texts are compared, not buffers, so "AB" in a field of size 11 equals "AB" in one of size
    // 31.
    case TOdbFieldType::String:
      return GetAsString() == other.GetAsString();
    case TOdbFieldType::Float:
      return GetAsFloat() == other.GetAsFloat();
    default:
      return GetAsInteger() == other.GetAsInteger();
  }
}

void TOdbField::AssignValue(const TOdbField& other) {
  // Stricter than IsEqual: integer and auto-increment do not mix here, and equal sizes keep the
  // buffer as long as m_size says.
  if (other.m_type != m_type || other.m_size != m_size) OdbError<EOdbFieldsNotComparable>();
  m_value = other.m_value;
}

void TOdbField::Load(QString name, int32_t type, int32_t size, QByteArray value) {
  const bool known = type >= 0 && type <= static_cast<int32_t>(TOdbFieldType::AutoInc);
  // The range check on the type comes first, since a type of 258 would pass as 2 once cast to a
  // byte. Everything is checked before the first member changes, so a refused record leaves the
  // field as it was.
  if (!known || size < 0 || size > 255 || value.size() != size ||
      (FixedSize(static_cast<uint8_t>(type)) >= 0 && size != FixedSize(static_cast<uint8_t>(type))))
    throw EReadError(QStringLiteral("Invalid property value"));
  m_name = std::move(name);
  m_type = static_cast<uint8_t>(type);
  m_size = static_cast<uint8_t>(size);
  m_value = std::move(value);
}

uint8_t CompareOdbField(const TObject* a, const TObject* b) {
  const int code = QString::compare(static_cast<const TOdbField*>(a)->Name(), static_cast<const TOdbField*>(b)->Name(),
                                    Qt::CaseInsensitive);
  return code < 0 ? kCompareBefore : code > 0 ? kCompareAfter : kCompareEqual;
}
