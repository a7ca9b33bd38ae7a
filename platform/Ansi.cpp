#include "platform/Ansi.h"

#include <optional>

namespace Ansi {
namespace {

// The characters of 0x80 to 0x9F; 0 marks a byte the code page leaves
// undefined, which stands for the control character of its own number.
constexpr char16_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,       // 88-8F
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,  // 98-9F
};

char16_t CharOf(uint8_t byte) {
  if (byte < 0x80 || byte >= 0xA0) return byte;
  const char16_t c = kHigh[byte - 0x80];
  return c ? c : byte;
}

std::optional<uint8_t> ByteOf(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<uint8_t>(c);
  for (int i = 0; i < 32; ++i) {
    const char16_t mapped = kHigh[i];
    if (mapped ? mapped == c : c == char32_t(0x80 + i)) return static_cast<uint8_t>(0x80 + i);
  }
  return std::nullopt;
}

QString Shown(char32_t c) {
  const QString code =
      QStringLiteral("U+") + QString::number(static_cast<uint>(c), 16).toUpper().rightJustified(4, u'0');
  if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return code;
  return QStringLiteral("\"%1\" (%2)").arg(QString::fromUcs4(&c, 1), code);
}

// The code point at i, moving i past it; a lone surrogate half is U+FFFD,
// which the code page cannot hold either.
char32_t NextCodePoint(QStringView text, qsizetype& i) {
  const QChar c = text[i++];
  if (c.isHighSurrogate() && i < text.size() && text[i].isLowSurrogate()) return QChar::surrogateToUcs4(c, text[i++]);
  return c.isSurrogate() ? char32_t(0xFFFD) : char32_t(c.unicode());
}

}  // namespace

QString Decode(QByteArrayView bytes) {
  QString text(bytes.size(), Qt::Uninitialized);
  QChar* out = text.data();
  for (const char b : bytes) *out++ = QChar(CharOf(static_cast<uint8_t>(b)));
  return text;
}

QByteArray Encode(QStringView text, const QString& where) {
  QByteArray bytes;
  bytes.reserve(text.size());
  for (qsizetype i = 0; i < text.size();) {
    const char32_t c = NextCodePoint(text, i);
    const std::optional<uint8_t> byte = ByteOf(c);
    if (!byte) {
      const QString place = where.isEmpty() ? QString() : QStringLiteral(" to ") + where;
      throw EAnsiError(QStringLiteral("The character %1 of \"%2\" cannot be written%3: only the characters of "
                                      "Windows code page 1252 can")
                           .arg(Shown(c), text.toString(), place));
    }
    bytes.append(static_cast<char>(*byte));
  }
  return bytes;
}

bool CanEncode(QStringView text) {
  for (qsizetype i = 0; i < text.size();)
    if (!ByteOf(NextCodePoint(text, i))) return false;
  return true;
}

}  // namespace Ansi
