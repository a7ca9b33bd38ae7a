/*
 * Checks the ANSI codec in both directions: bytes decoded to text, text encoded back, and the
 * error raised for a character that has no byte. CanEncode and Encode are tested on the same
 * texts, so the question and the attempt must agree.
 */
#include <gtest/gtest.h>

#include "platform/Ansi.h"

namespace {

TEST(Ansi, EveryByteReadsAsItsWindowsCharacterAndWritesBackUnchanged) {
  const struct {
    uint8_t byte;
    char32_t character;
  } kCases[] = {
      {0x41, U'A'},      {0x80, U'\u20ac'}, {0x81, U'\u0081'}, {0x85, U'\u2026'}, {0x8A, U'\u0160'},
      {0x8D, U'\u008d'}, {0x91, U'\u2018'}, {0x94, U'\u201d'}, {0x96, U'\u2013'}, {0x99, U'\u2122'},
      {0x9F, U'\u0178'}, {0xA0, U'\u00a0'}, {0xE9, U'\u00e9'}, {0xFF, U'\u00ff'},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(Ansi::Decode(QByteArray(1, static_cast<char>(c.byte))), QString::fromUcs4(&c.character, 1))
        << int(c.byte);
  }
  QByteArray all;
  // The counter is an int because an 8-bit one could not reach 256 and the loop would not end.
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  const QString text = Ansi::Decode(all);
  // One UTF-16 unit per byte: nothing is dropped and nothing becomes a pair.
  ASSERT_EQ(text.size(), 256);
  EXPECT_TRUE(Ansi::CanEncode(text));
  EXPECT_EQ(Ansi::Encode(text), all);
}

TEST(Ansi, ACharacterTheCodePageCannotHoldIsRefusedByName) {
  const struct {
    const char* utf8;
    const char* named;
  } kCases[] = {
      {"Caf\u00e9 \u03a9", "\"\u03a9\" (U+03A9)"},
      {"\u65e5", "\"\u65e5\" (U+65E5)"},
      {"smile \U0001F600", "\"\U0001F600\" (U+1F600)"},
      {"\u0080", "U+0080"},  // 0x80 is "€"; the control character has no byte
      {"\u2028", "U+2028"},
  };
  for (const auto& c : kCases) {
    const QString text = QString::fromUtf8(c.utf8);
    EXPECT_FALSE(Ansi::CanEncode(text)) << c.utf8;
    // Caught by hand rather than with EXPECT_THROW, because the message must name the character
    // and the target passed in.
    try {
      Ansi::Encode(text, QStringLiteral("the settings file \"x.cgr\""));
      ADD_FAILURE() << "no error for " << c.utf8;
    } catch (const EAnsiError& e) {
      EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.named))) << e.Message().toStdString();
      EXPECT_TRUE(e.Message().contains(QStringLiteral("to the settings file \"x.cgr\""))) << e.Message().toStdString();
    }
  }
  // Half of a surrogate pair is no character by itself, so it must be refused as well.
  const QString loneSurrogate(QChar(0xD800));
  EXPECT_THROW(Ansi::Encode(loneSurrogate), EAnsiError);
}

}  // namespace
