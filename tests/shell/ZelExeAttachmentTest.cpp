// The attachments of a program file: sessions found walking back from the
// end, items inflated into memory, and every fault of a hostile file told,
// never followed.
#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>

#include "shell/About.h"
#include "shell/ZelExeAttachment.h"
#include "shell/forms/AboutFm.h"
#include "support/TempDir.h"

namespace {

// The directory is fixed, so one expected string serves wherever a test checks it.
TZelItem Item(const QString& name, const QByteArray& data) {
  TZelItem item;
  item.Name = name;
  item.Directory = QStringLiteral("C:\\Marks\\");
  item.Data = data;
  return item;
}

// Writes v low byte first over four bytes that must already be in b: 0x12345678 goes in as 78 56
// 34 12.
void Put32(QByteArray& b, qsizetype at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Sets a 32-bit field of the block at At and mends its checksum, as a
// writer who meant harm would.
void Forge(QByteArray& file, qsizetype at, int size, int field, uint32_t value) {
  Put32(file, at + field, value);
  // The sum sits eight bytes before the block's end and covers what lies before it, so the field
  // must be written first. The block's last four bytes stay as they were.
  const int sumAt = size - 8;
  Put32(file, at + sumAt, ZelChecksum(file.constData() + at, static_cast<size_t>(sumAt)));
}

class ZelTest : public ::testing::Test {
protected:
  // A "program" with the sessions appended in turn.
  QByteArray Program(const std::vector<std::pair<QString, std::vector<TZelItem>>>& sessions) {
    // The literal is split after \x7f because the E would otherwise be read as another hex digit.
    // 27 is that byte and the 26 characters after it, without the closing zero.
    QByteArray file("\x7f" "ELF and the program itself", 27);
    // Each session is told the length of the file so far, which is where it will start: 27 for the
    // first one.
    for (const auto& [name, items] : sessions) file += TZelExeAttachment::SessionBytes(name, items, file.size());
    return file;
  }
  QString Save(const QByteArray& bytes) {
    const QString name = dir.file(QStringLiteral("program%1").arg(++m_files));
    QFile f(name);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    // The file is closed as f leaves scope, so the bytes are on disk before the caller opens the
    // returned path.
    f.write(bytes);
    return name;
  }
  // Errors of the lookup pass through to the caller; the EXPECT_THROW checks and the catch below
  // rely on that.
  std::vector<TZelItem> Extract(const QByteArray& bytes, const QString& session) {
    TZelExeAttachment attachment;
    attachment.SetExeFile(Save(bytes));
    return attachment.ExtractSession(session);
  }

  TestTempDir dir;
  // Numbers the saved files (program1, program2), so no case overwrites the file of another in the
  // same test.
  int m_files = 0;
};

TEST(ZelChecksum, TimesThreePlusEachByteOver32Bits) {
  // Traced from 0: 0*3+1 = 1, 1*3+2 = 5, 5*3+3 = 18.
  EXPECT_EQ(ZelChecksum(QByteArray("\x01\x02\x03", 3)), 18u);
  EXPECT_EQ(ZelChecksum(QByteArray()), 0u);
  // 0xFF * (3^20 + ... + 1) wraps.
  uint32_t expected = 0;
  // The exact sum first passes 2^32 at the 16th byte (255 * 21523360 = 5488456800). A byte of 0xFF
  // must also count as 255, not as a signed -1.
  for (int i = 0; i < 21; ++i) expected = expected * 3u + 0xFF;
  EXPECT_EQ(ZelChecksum(QByteArray(21, '\xFF')), expected);
}

TEST_F(ZelTest, SessionsAreFoundWalkingBackAndByNameInAnyCase) {
  // 70000 bytes are more than a 16-bit size could hold, and the empty item checks the other end of
  // the range.
  const QByteArray file = Program({{"PreReleaseData", {Item("mark.txt", "PRERELEASE\r\n")}},
                                   {"Other", {Item("a", QByteArray(70000, 'a')), Item("b", "")}}});
  // The first session lies behind the second one's trailer.
  std::vector<TZelItem> items = Extract(file, QStringLiteral("prereleasedata"));
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].Name, "mark.txt");
  EXPECT_EQ(items[0].Directory, "C:\\Marks\\");
  EXPECT_EQ(items[0].Data, "PRERELEASE\r\n");
  items = Extract(file, QStringLiteral("OTHER"));
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].Data, QByteArray(70000, 'a'));
  EXPECT_EQ(items[1].Data, QByteArray());

  EXPECT_THROW(Extract(file, QStringLiteral("Missing")), EZelSessionNotFound);
  // A file with no session at all gives the same error as one that lacks the name asked for.
  EXPECT_THROW(Extract(QByteArray("a program without any session"), QStringLiteral("PreReleaseData")),
               EZelSessionNotFound);
  EXPECT_THROW(Extract(file, QString(64, u'x')), EZelSessionNameTooLong);
}

// Forged trailers and headers, each with a correct checksum: every one is
// told with a clear error that names the file, and none loops.
TEST_F(ZelTest, HostileTrailersAndHeadersGiveClearErrors) {
  // The order matters: the last trailer belongs to PreReleaseData, so a search for First has to
  // step back over it and meets whatever is forged there.
  const QByteArray good = Program({{"First", {Item("x", "first")}}, {"PreReleaseData", {Item("mark", "PRERELEASE")}}});
  const qsizetype trailer = good.size() - TZelExeAttachment::kTrailerSize;
  // Only the length of these bytes is used, to step back from the end to the session's first item
  // header; the start of 0 given here plays no part.
  const qsizetype second = good.size() - (TZelExeAttachment::SessionBytes("PreReleaseData", {Item("mark", "PRERELEASE")}, 0).size());
  const qsizetype header = second;
  const int T = TZelExeAttachment::kTrailerSize;
  const int H = TZelExeAttachment::kItemHeaderSize;
  struct TCase {
    const char* name;
    // True forges the last trailer, false the header of the item "mark"; field is the offset
    // within that block.
    bool trailerField;
    int field;
    uint32_t value;
    // Start-offset cases ask for First, which is reached only through the forged trailer; the
    // others ask for the session that holds the fault.
    const char* session;
    // A part of the expected message. The size case, for one, claims 3 bytes where PRERELEASE
    // inflates to 10.
    const char* message;
  } const cases[] = {
      {"a trailer pointing into itself", true, 62, static_cast<uint32_t>(trailer + 10), "First", "points into itself"},
      {"a session start past the file", true, 62, 0xFFFFFFF0u, "First", "points into itself"},
      {"more items than the session holds", true, 70, 1000000, "PreReleaseData", "more items"},
      {"a compressed size past the session", false, 520, 0x7FFFFFFF, "PreReleaseData", "overruns its session"},
      {"an uncompressed size past the cap", false, 516, 0xFFFFFFFF, "PreReleaseData", "too large"},
      {"a size the data does not inflate to", false, 516, 3, "PreReleaseData", "Extract error on "},
      {"an unknown compression level", false, 532, 7, "PreReleaseData", "Unsupported compression error"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh copy, so that each case carries one fault only.
    QByteArray file = good;
    if (c.trailerField) Forge(file, trailer, T, c.field, c.value);
    else Forge(file, header, H, c.field, c.value);
    try {
      Extract(file, QLatin1StringView(c.session));
      ADD_FAILURE() << "no error";
    } catch (const EZelError& e) {
      EXPECT_TRUE(e.Message().contains(QLatin1StringView(c.message))) << e.Message().toStdString();
      EXPECT_TRUE(e.Message().contains(dir.path())) << e.Message().toStdString();
    }
  }
  // A name longer than its field; a header whose checksum is wrong.
  QByteArray file = good;
  file[trailer + 146] = static_cast<char>(64);
  // 270 is both the offset of the trailer's sum and the number of bytes it covers. With the sum
  // mended, the name length is the only fault left.
  Put32(file, trailer + 270, ZelChecksum(file.constData() + trailer, 270));
  EXPECT_THROW(Extract(file, QStringLiteral("First")), EZelAttachmentDamaged);
  file = good;
  // The sum is left stale on purpose here, unlike in the cases above.
  file[header + 10] = 'Z';
  EXPECT_THROW(Extract(file, QStringLiteral("PreReleaseData")), EZelItemPrefixFormat);
  // A session of no items that starts at its own trailer is a session.
  const QByteArray empty = Program({{"Empty", {}}});
  // The start equals the trailer's own offset, 27, which is allowed; a start ten bytes further on
  // is the fault forged above.
  EXPECT_TRUE(Extract(empty, QStringLiteral("Empty")).empty());
}

TEST_F(ZelTest, TheAboutBoxShowsThePreReleaseMarkOfAnAttachment) {
  struct TCase {
    const char* name;
    // The damaged case swaps the last byte for an x and keeps the length. It must give no mark,
    // and no error may escape.
    QByteArray program;
    bool mark;
  } const cases[] = {
      {"marked", Program({{"PreReleaseData", {Item("m", "PRERELEASE\r\nbuilt for the shop trial\r\n")}}}), true},
      {"marked, the name in lower case", Program({{"prereleasedata", {Item("m", "PRERELEASE")}}}), true},
      {"a trailing blank", Program({{"PreReleaseData", {Item("m", "PRERELEASE \r\n")}}}), false},
      {"another session only", Program({{"Other", {Item("m", "PRERELEASE")}}}), false},
      {"no session", QByteArray("just a program"), false},
      {"a damaged session", Program({{"PreReleaseData", {Item("m", "PRERELEASE")}}}).chopped(1) + "x", false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    const QString file = Save(c.program);
    EXPECT_EQ(HasPreReleaseMark(file), c.mark);
    TAboutBox box(nullptr, file);
    // The box is never shown, so isVisible() would be false in every case; isHidden() tells
    // whether the label itself was hidden.
    EXPECT_EQ(!box.lblPreRelease()->isHidden(), c.mark);
    EXPECT_EQ(box.lblPreRelease()->text(), "Pre-Release Version");
    EXPECT_FALSE(box.Label7()->text().isEmpty());
    EXPECT_FALSE(box.Label9()->text().isEmpty());
    // The figure depends on the machine, so only its unit is checked here and the grouping of
    // digits below, with fixed numbers.
    EXPECT_TRUE(box.PhysMem()->text().endsWith(" KB")) << box.PhysMem()->text().toStdString();
  }
  EXPECT_EQ(KilobytesText(16314880), "16,314,880 KB");
  EXPECT_EQ(KilobytesText(999), "999 KB");
}

}  // namespace
