#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "ArchiveTestSupport.h"
#include "installer/ArchiveTree.h"
#include "installer/BrdlCompress.h"
#include "support/TempDir.h"

using namespace ArchiveTest;

namespace {

// Two files by hand; the first header stands at 5, its data at 177.
QByteArray TwoFiles() {
  return RawArchive({{"a", QByteArray("alpha ").repeated(50)}, {"b", "bravo"}});
}

QByteArray Int(qint32 value) {
  QByteArray bytes(4, '\0');
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((static_cast<quint32>(value) >> (8 * i)) & 0xFF);
  return bytes;
}

// Unpacks the archive below Target; the message of the refusal, or "" when it went through.
QString ExtractArchive(const QString& archivePath, const QString& target) {
  try {
    TBrdlCompress archive;
    ArchiveTree::Extract(archive, archivePath, 0, target);
  } catch (const EBrdlCompress& e) {
    return e.Message().isEmpty() ? QStringLiteral("(no message)") : e.Message();
  }
  return {};
}

struct TDamageCase {
  const char* what;
  int at;              // where in the archive the bytes go
  QByteArray bytes;    // what is written there
  const char* refusal; // part of the message; nullptr: the archive still unpacks whole
};

const int kH = 5;  // the first header
const TDamageCase kDamage[] = {
    {"count past what the file holds", 0, Int(0x7FFFFFFF), "claims 2147483647 files"},
    {"negative count", 0, Int(-1), "claims -1 files"},
    {"count one too many", 0, Int(3), "cannot hold"},
    {"layout flag neither 0 nor 1", 4, QByteArray(1, '\2'), "layout flag is 2"},
    {"sequence (never read)", kH + 0, Int(99), nullptr},
    {"date not a number", kH + 4, QByteArray::fromHex("000000000000f87f"), "no valid date"},
    {"end volume in a single archive", kH + 12, QByteArray(1, '\1'), "names volumes"},
    {"padding after the end volume", kH + 13, QByteArray(1, '\1'), "must be zero"},
    {"end position one short", kH + 16, Int(177 + 0), "do not add up"},
    {"name longer than 100", kH + 20, QByteArray(1, char(101)), "at most 100"},
    {"name of no length", kH + 20, QByteArray(1, '\0'), "must be zero"},
    {"byte after the name", kH + 20 + 5, QByteArray(1, 'x'), "must be zero"},
    {"padding after the name", kH + 121, QByteArray(1, '\1'), "must be zero"},
    {"next header pointing at itself", kH + 124, Int(kH), "do not add up"},
    {"next header past the end", kH + 124, Int(1 << 30), "do not add up"},
    {"file size smaller than its data", kH + 128, Int(10), "more than its stated size"},
    {"file size larger than its data", kH + 128, Int(301), "does not match"},
    {"negative file size", kH + 128, Int(-5), "cannot be"},
    {"data start one late", kH + 132, Int(178), "does not start right after its header"},
    {"compressed size one more", kH + 136, Int(0x7FFFFFF0), "do not add up"},
    {"start volume in a single archive", kH + 140, QByteArray(1, '\2'), "names volumes"},
    {"padding after the start volume", kH + 141, QByteArray(1, '\1'), "must be zero"},
    {"unique id (only looked up)", kH + 144, Int(-7), nullptr},
    {"version longer than 20", kH + 148, QByteArray(1, char(21)), "at most 20"},
    {"padding after the version", kH + 169, QByteArray(1, '\1'), "must be zero"},
    {"a byte of the stream", 177 + 10, QByteArray(1, '\xAA'), "is damaged"},
    {"the stream's check sum", 177 + 0, QByteArray(1, '\x79'), "is damaged"},
};

}  // namespace

// Each field of a header in turn: the archive is refused with a message that
// says what is wrong, and nothing is written, in the target or anywhere else.
TEST(BrdlCompressDamage, EachHeaderFieldCorruptedIsRefusedAndWritesNothing) {
  for (const TDamageCase& c : kDamage) {
    SCOPED_TRACE(c.what);
    const TestTempDir dir;
    QByteArray archive = TwoFiles();
    archive.replace(c.at, c.bytes.size(), c.bytes);
    WriteFile(dir.file("files.1"), archive);
    const QString refusal = ExtractArchive(dir.file("files.1"), dir.file("out"));
    if (!c.refusal) {
      EXPECT_EQ(refusal, "");
      EXPECT_EQ(ReadFile(dir.file("out/a")), QByteArray("alpha ").repeated(50));
      continue;
    }
    EXPECT_TRUE(refusal.contains(c.refusal)) << refusal.toStdString();
    // The first file is the damaged one, or its header comes before anything is unpacked.
    EXPECT_EQ(Tree(dir.path()).keys(), QStringList{"files.1"});
  }
}

TEST(BrdlCompressDamage, ATruncatedArchiveIsRefusedBeforeAnythingIsUnpacked) {
  const QByteArray whole = TwoFiles();
  for (const qsizetype length : {qsizetype(0), qsizetype(4), qsizetype(5), qsizetype(5 + 100), qsizetype(177),
                                 qsizetype(177 + 3), whole.size() - 1}) {
    SCOPED_TRACE(length);
    const TestTempDir dir;
    WriteFile(dir.file("files.1"), whole.left(length));
    EXPECT_NE(ExtractArchive(dir.file("files.1"), dir.file("out")), "");
    EXPECT_EQ(Tree(dir.file("out")).size(), 0);
  }
}

// Names that would land outside the target folder are refused, whichever separator they use.
TEST(BrdlCompressDamage, NamesThatLeaveTheTargetAreRefused) {
  const char* const kNames[] = {
      "../evil",   "..\\evil",   "sub/../../evil", "sub\\..\\..\\evil", "/abs/evil", "\\abs\\evil",
      "C:\\evil",  "c:evil",     "sub//evil",      "./evil",            "sub/.",     "sub/..",
      "sub/",      "..",
  };
  for (const char* name : kNames) {
    SCOPED_TRACE(name);
    const TestTempDir dir;
    WriteFile(dir.file("files.1"), RawArchive({{"fine", "fine"}, {QString::fromLatin1(name), "evil"}}));
    const QString refusal = ExtractArchive(dir.file("files.1"), dir.file("base/out"));
    EXPECT_TRUE(refusal.contains("cannot be unpacked")) << refusal.toStdString();
    EXPECT_FALSE(QFile::exists(dir.file("base/evil")));
    EXPECT_FALSE(QFile::exists(dir.file("evil")));
    EXPECT_FALSE(QFile::exists("/abs/evil"));
  }
}

TEST(BrdlCompressDamage, AFolderLinkOutOfTheTargetIsNotFollowed) {
  const TestTempDir dir;
  ASSERT_TRUE(QDir().mkpath(dir.file("outside")));
  ASSERT_TRUE(QDir().mkpath(dir.file("out")));
  ASSERT_TRUE(QFile::link(dir.file("outside"), dir.file("out/link")));
  WriteFile(dir.file("files.1"), RawArchive({{"link/evil", "evil"}}));
  EXPECT_TRUE(ExtractArchive(dir.file("files.1"), dir.file("out")).contains("leads out of the folder"));
  EXPECT_FALSE(QFile::exists(dir.file("outside/evil")));
}

// A Cancel in the middle of a file leaves the file that was there as it was.
TEST(BrdlCompressDamage, ACancelledExtractLeavesTheOldFileAndNoTemporary) {
  const TestTempDir dir;
  WriteFile(dir.file("src/big"), Noise(200000));
  TBrdlCompress archive;
  BuildArchive(archive, dir.file("files.1"), dir.file("src"), {"big"});
  WriteFile(dir.file("out/big"), "old");
  bool aborted = false;
  int steps = 0;
  archive.SetCompressedFile(dir.file("files.1"));
  archive.ExtractDirectory = dir.file("out");
  archive.OnStatus = [&](TBrdlCompress& a, const TlzhFileStats&) { a.Abort = ++steps == 2; };
  archive.OnAborted = [&](TBrdlCompress&) { aborted = true; };
  archive.SetFilesToProcess({"big"});
  archive.Extract();
  EXPECT_TRUE(aborted);
  EXPECT_EQ(ReadFile(dir.file("out/big")), "old");
  EXPECT_EQ(QDir(dir.file("out")).entryList(QDir::Files | QDir::Hidden), QStringList{"big"});
}
