/*
 * Pins down the byte layout of the archive and checks packing, unpacking, volume sets, overwrite
 * rules, progress reports and plain copies against real files. A typical test writes sources under
 * src, packs them through BuildArchive, points an archive object at the result, then calls
 * SetFilesToProcess and Extract and compares what lands on disk. Settings such as
 * ExtractDirectory, Offset, Overwrite and the event handlers live on the object, so they are set
 * before the call that uses them. Tests that touch the disk work in a TestTempDir of their own and
 * share nothing but constants and small helpers.
 */
#include <gtest/gtest.h>

#include "ArchiveTestSupport.h"
#include "installer/BrdlCompress.h"
#include "support/TempDir.h"

using namespace ArchiveTest;

namespace {

// Local time on purpose: the header stores a plain day count without a zone, 36925 days and a
// fraction for this date, so the expected bytes hold in whatever zone the test runs.
const QDateTime kHelloDate(QDate(2001, 2, 3), QTime(4, 5, 6), Qt::LocalTime);

QByteArray Hex(const char* hex) {
  return QByteArray::fromHex(hex);
}

}  // namespace

// Spells out a whole archive by hand, so that a change in field order, width, padding or
// compression level shows up as a byte difference. The layout is 5 bytes of count and flag, a
// 172-byte header, then the zlib stream.
TEST(BrdlCompress, OneFileStandsAsItsHeaderWithSumsAndItsStream) {
  const TestTempDir dir;
  WriteFile(dir.file("src/hello.txt"), "hello", kHelloDate);
  TBrdlCompress archive;
  BuildArchive(archive, dir.file("files.1"), dir.file("src"), {"hello.txt"}, false, 65);

  // A name field is one length byte and room for 100 bytes of text, filled with zeros to 101. The
  // hex escape ends at the h; a name starting with a letter from a to f would be swallowed by it
  // and need a split literal.
  const QByteArray name = QByteArray("\x09hello.txt").leftJustified(101, '\0');
  // Numbers are little-endian, and positions count from zero at the start of the archive. The
  // fields add up to 172 bytes: twelve of 4 bytes counting the padded EndVolume and StartVolume,
  // an 8-byte date, a name of 101 + 3 and a version of 21 + 3, less the two 4-byte fields already
  // inside those twelve being counted once.
  const QByteArray expected = Hex("01000000" "00")                  // one file, layout 0
                              + Hex("01000000")                     // Sequence
                              + Hex("26bf5872a507e240")             // FileDate 2001-02-03 04:05:06
                              + Hex("00" "000000")                  // EndVolume, zero
                              + Hex("bd000000")                     // EndPosition 189 = 177 + 13 - 1
                              + name + Hex("000000")                // FileName, zero
                              + Hex("be000000")                     // NextHeader 190 = EndPosition + 1
                              + Hex("05000000")                     // FileSize
                              + Hex("b1000000")                     // DataStart 177 = 5 + 172
                              + Hex("0d000000")                     // CompressedSize
                              + Hex("00" "000000")                  // StartVolume, zero
                              + Hex("41000000")                     // UniqueID 65
                              + QByteArray(21, '\0') + Hex("000000")  // Version (none), zero
                              + Hex("78dacb48cdc9c90700062c0215");  // zlib at level 9
  EXPECT_EQ(ReadFile(dir.file("files.1")).toHex(), expected.toHex());

  // Skips the 4-byte count and the flag byte to reach the first header. Reading it back and
  // writing it again must give the same 172 bytes, so nothing is lost in either direction.
  const TFileHeader back = TFileHeader::FromBytes(expected.mid(5, TFileHeader::kSize));
  EXPECT_EQ(back.FileName, "hello.txt");
  EXPECT_EQ(DoubleToDateTime(back.FileDate), kHelloDate);
  EXPECT_EQ(back.ToBytes(), expected.mid(5, TFileHeader::kSize));
}

// Takes values at the edges of their fields: 255 fills the single byte of a volume number,
// 2147483647 is the largest signed 32-bit size, and -3 shows that ids keep their sign.
TEST(BrdlCompress, HeaderFieldsComeBackAsWritten) {
  TFileHeader h;
  h.Sequence = 7;
  h.FileDate = 45000.5;
  h.StartVolume = 2;
  h.EndVolume = 255;
  h.DataStart = 1457000;
  h.EndPosition = 99;
  h.CompressedSize = 5000000;
  h.NextHeader = 177 + 172;
  h.FileSize = 2147483647;
  h.UniqueID = -3;
  // 100 bytes of name in two-byte letters; the version at its 20 characters.
  h.FileName = QString(50, QChar(0xE9));
  h.Version = QStringLiteral("12345678901234567890");
  const TFileHeader back = TFileHeader::FromBytes(h.ToBytes());
  // Comparing the bytes covers the fields that have no check of their own below, such as Sequence,
  // FileDate and the positions.
  EXPECT_EQ(back.ToBytes(), h.ToBytes());
  EXPECT_EQ(back.FileName, h.FileName);
  EXPECT_EQ(back.Version, h.Version);
  EXPECT_EQ(back.StartVolume, 2);
  EXPECT_EQ(back.EndVolume, 255);
  EXPECT_EQ(back.UniqueID, -3);
  EXPECT_TRUE(back.Loaded);

  // A name longer than 100 bytes is cut at a whole letter.
  h.FileName = QStringLiteral("a") + QString(60, QChar(0xE9));
  // The name is 1 + 60 * 2 = 121 bytes in its stored form. After the a, 49 letters reach byte 99,
  // and a fiftieth would need bytes 100 and 101, so byte 100 stays unused rather than holding half
  // a letter.
  EXPECT_EQ(TFileHeader::FromBytes(h.ToBytes()).FileName, QStringLiteral("a") + QString(49, QChar(0xE9)));
}

// An empty list of names still writes the 5 starting bytes, a count of zero and layout 0, and a
// reader must accept that as an archive with no headers behind it.
TEST(BrdlCompress, AnArchiveOfNoFilesIsItsCountAndFlag) {
  const TestTempDir dir;
  TBrdlCompress archive;
  BuildArchive(archive, dir.file("none.1"), dir.path(), {});
  EXPECT_EQ(ReadFile(dir.file("none.1")), Hex("0000000000"));
  TBrdlCompress reader;
  reader.SetCompressedFile(dir.file("none.1"));
  EXPECT_EQ(reader.FileCount(), 0);
}

// Appending puts the new header and its data behind the old end and rewrites just the count, so
// the positions stored for earlier files stay valid.
TEST(BrdlCompress, AddingLeavesTheFilesBeforeUntouchedAndRaisesTheCount) {
  const TestTempDir dir;
  WriteFile(dir.file("src/a"), "first file");
  WriteFile(dir.file("src/b"), QByteArray(3000, 'b'));
  TBrdlCompress archive;
  // Adding to an archive that is not there makes it.
  BuildArchive(archive, dir.file("out/files.1"), dir.file("src"), {"a"}, true, 1);
  const QByteArray before = ReadFile(dir.file("out/files.1"));
  BuildArchive(archive, dir.file("out/files.1"), dir.file("src"), {"b"}, true, 2);
  const QByteArray after = ReadFile(dir.file("out/files.1"));
  EXPECT_EQ(after.left(4), Hex("02000000"));
  // Comparison starts at byte 4, after the count, which is the one part of the old bytes allowed
  // to change.
  EXPECT_EQ(after.mid(4, before.size() - 4), before.mid(4));

  TBrdlCompress reader;
  reader.SetCompressedFile(dir.file("out/files.1"));
  ASSERT_EQ(reader.FileCount(), 2);
  // The second header begins where the old archive ended, so its data starts 172 bytes further on.
  EXPECT_EQ(reader.Headers().GetFileHeaders(1).DataStart, before.size() + TFileHeader::kSize);
  reader.ExtractDirectory = dir.file("x");
  // The second name is given in the wrong case; the file must still be found, and it comes out
  // under the name it was stored with.
  reader.SetFilesToProcess({"a", "B"});
  reader.Extract();
  EXPECT_EQ(ReadFile(dir.file("x/a")), "first file");
  EXPECT_EQ(ReadFile(dir.file("x/b")), QByteArray(3000, 'b'));
}

// In a volume set the headers stand together in front of the data, so there is no room to append
// one as in a single archive. The attempt has to fail before a byte of the volume changes.
TEST(BrdlCompress, AddingToAVolumeSetIsRefused) {
  const TestTempDir dir;
  WriteFile(dir.file("src/a"), "a");
  TBrdlCompress archive;
  BuildArchive(archive, dir.file("files.1"), dir.file("src"), {"a"});
  archive.OnNewDisk = [](TBrdlCompress&, int, QString&) {};
  archive.SpanToDisks(dir.file("vol"), "files.1");
  const QByteArray volume = ReadFile(dir.file("vol/files.1"));
  // FAIL records the failure and returns from the test without throwing, so the catch below sees
  // nothing but the exception of the archive.
  try {
    BuildArchive(archive, dir.file("vol/files.1"), dir.file("src"), {"a"}, true);
    FAIL() << "a volume set took a file";
  } catch (const EBrdlCompress& e) {
    EXPECT_TRUE(e.Message().contains("first volume of a volume set")) << e.Message().toStdString();
  }
  EXPECT_EQ(ReadFile(dir.file("vol/files.1")), volume);
}

// With no bytes to count, the percentage has a whole of zero and must come out as 0 instead of
// dividing by it. The file is still created on unpacking and given its stored date.
TEST(BrdlCompress, AnEmptyFileUnpacksEmptyWithItsDate) {
  const TestTempDir dir;
  WriteFile(dir.file("src/empty"), "", kHelloDate);
  TBrdlCompress archive;
  QList<TlzhFileStats> seen;
  archive.OnStatus = [&](TBrdlCompress&, const TlzhFileStats& s) { seen << s; };
  BuildArchive(archive, dir.file("files.1"), dir.file("src"), {"empty"});
  ASSERT_FALSE(seen.isEmpty());
  for (const TlzhFileStats& s : seen) EXPECT_EQ(s.FilePercentDone, 0);
  // Even no input yields a stream of 8 bytes: a 2-byte zlib header, an empty final block and the
  // checksum 1.
  EXPECT_EQ(ReadFile(dir.file("files.1")).mid(5 + TFileHeader::kSize), Hex("78da030000000001"));

  archive.SetCompressedFile(dir.file("files.1"));
  archive.ExtractDirectory = dir.file("out");
  archive.SetFilesToProcess({"empty"});
  archive.Extract();
  EXPECT_EQ(ReadFile(dir.file("out/empty")), "");
  EXPECT_EQ(Modified(dir.file("out/empty")), kHelloDate);
}

// The stored name has room for 100 bytes, and the source is opened by that cut name, not by the
// one asked for. With just the 101-letter file present, packing therefore fails and the message
// carries the 100-letter name.
TEST(BrdlCompress, ALongNameIsCutAndTheCutNameIsTheFileOpened) {
  const TestTempDir dir;
  const QString name(101, u'n');
  WriteFile(dir.file("src/") + name, "long");
  TBrdlCompress archive;
  try {
    BuildArchive(archive, dir.file("files.1"), dir.file("src"), {name});
    FAIL() << "the cut name was found";
  } catch (const EBrdlCompress& e) {
    EXPECT_EQ(e.Message(), "Cannot open the file " + name.left(100));
  }
  WriteFile(dir.file("src/") + name.left(100), "cut");
  // Two cuts apply here: the text from the semicolon on is dropped, and of the 101 letters left
  // the last one goes too.
  BuildArchive(archive, dir.file("files.1"), dir.file("src"), {name + ";anything after a semicolon"});
  TBrdlCompress reader;
  reader.SetCompressedFile(dir.file("files.1"));
  EXPECT_EQ(reader.Headers().GetFileHeaders(0).FileName, name.left(100));
}

// Lookup gives the index of the header or -1, and ignores a tail after a semicolon. A name of
// blanks is refused by Add, which must leave the table as it was: index 1 still lies outside it
// afterwards.
TEST(BrdlCompress, NamesAreLookedUpWithoutRegardToCase) {
  TFileHeaders headers;
  TFileHeader h;
  h.FileName = "c:\\src\\a.exe";
  headers.Add(h);
  EXPECT_EQ(headers.IndexOfName("C:\\SRC\\A.EXE"), 0);
  EXPECT_EQ(headers.IndexOfName("C:\\SRC\\A.EXE;ignored"), 0);
  EXPECT_EQ(headers.IndexOfName("C:\\SRC\\B.EXE"), -1);
  h.FileName = "  ";
  EXPECT_THROW(headers.Add(h), EBrdlCompress);
  EXPECT_THROW(headers.GetFileHeaders(1), EBrdlCompress);
}

// Models an archive carried inside another file, with foreign bytes on both sides. Positions in
// the headers stay relative to the start of the archive, so the headers must equal those of the
// archive alone and Offset has to be added when reading.
TEST(BrdlCompress, AnArchiveAtAnOffsetReadsAsTheSameArchiveAlone) {
  const TestTempDir dir;
  WriteFile(dir.file("src/one.txt"), "one");
  WriteFile(dir.file("src/two.bin"), QByteArray(70000, 'x'));
  TBrdlCompress archive;
  BuildArchive(archive, dir.file("files.1"), dir.file("src"), {"one.txt", "two.bin"});
  const QByteArray alone = ReadFile(dir.file("files.1"));
  WriteFile(dir.file("setup.exe"), QByteArray(1000, 'L') + alone + QByteArray(56, 'T'));

  TBrdlCompress embedded;
  embedded.SetCompressedFile(dir.file("setup.exe"));
  // Must be set before the headers are read through FileCount; from position 0 the count would be
  // taken from four L bytes, 0x4c4c4c4c.
  embedded.Offset = 1000;
  ASSERT_EQ(embedded.FileCount(), 2);
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(embedded.Headers().GetFileHeaders(i).ToBytes(), archive.Headers().GetFileHeaders(i).ToBytes());
  embedded.ExtractDirectory = dir.file("out");
  embedded.SetFilesToProcess({"one.txt", "two.bin"});
  embedded.Extract();
  EXPECT_EQ(ReadFile(dir.file("out/one.txt")), "one");
  EXPECT_EQ(ReadFile(dir.file("out/two.bin")), QByteArray(70000, 'x'));
}

// The noise does not shrink, so its 10000 bytes exceed two volumes of 4096, 8192 in all, but fit
// in three. The data of one file thus starts on volume 1, fills volume 2 and ends on volume 3.
TEST(BrdlCompress, DataCrossingIntoTheNextVolumeUnpacksWhole) {
  const TestTempDir dir;
  const QByteArray noise = Noise(10000);
  WriteFile(dir.file("src/small"), "small");
  WriteFile(dir.file("src/noise"), noise);
  TBrdlCompress archive;
  BuildArchive(archive, dir.file("files.1"), dir.file("src"), {"small", "noise"});
  int asked = 0;
  // Volume 1 is written without asking, so the first call must name disk 2 and the second disk 3:
  // asked becomes 1 and 1 + 1 is 2, then 2 and 2 + 1 is 3.
  archive.OnNewDisk = [&](TBrdlCompress&, int disk, QString&) { EXPECT_EQ(disk, ++asked + 1); };
  archive.VolumeSize = 4096;
  archive.SpanToDisks(dir.file("vol"), "files.1");
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(QFileInfo(dir.file("vol/files.1")).size(), 4096);
  EXPECT_EQ(QFileInfo(dir.file("vol/files.2")).size(), 4096);

  TBrdlCompress reader;
  reader.SetCompressedFile(dir.file("vol/files.1"));
  const TFileHeader& h = reader.Headers().GetFileHeaders(1);
  EXPECT_EQ(reader.Headers().LayoutFlag(), 1);
  EXPECT_EQ(h.StartVolume, 1);
  EXPECT_EQ(h.EndVolume, 3);
  // Spanning moves the headers into one table at the front, ending at 5 + 2 * 172 = 349. Data
  // follows in file order, so the second file starts after the compressed bytes of the first, and
  // its NextHeader is the end of the table.
  EXPECT_EQ(h.DataStart, 5 + 2 * 172 + reader.Headers().GetFileHeaders(0).CompressedSize);
  EXPECT_EQ(h.NextHeader, 5 + 2 * 172);
  reader.ExtractDirectory = dir.file("out");
  // Asked for against the table order, with the file that runs through to the last volume named
  // first.
  reader.SetFilesToProcess({"noise", "small"});
  reader.Extract();
  EXPECT_EQ(ReadFile(dir.file("out/noise")), noise);
  EXPECT_EQ(ReadFile(dir.file("out/small")), "small");
}

// Follows one extraction through its possible answers: no handler fails at once, a handler that
// changes nothing is asked 4 times before the error, and one that gives another folder lets it go
// on.
TEST(BrdlCompress, AMissingVolumeIsAskedForOrNamed) {
  const TestTempDir dir;
  WriteFile(dir.file("src/big"), Noise(25000));
  TBrdlCompress archive;
  BuildArchive(archive, dir.file("files.1"), dir.file("src"), {"big"});
  archive.OnNewDisk = [](TBrdlCompress&, int, QString&) {};
  archive.VolumeSize = 10000;
  archive.SpanToDisks(dir.file("vol"), "files.1");
  ASSERT_TRUE(QDir().mkpath(dir.file("disk2")));
  ASSERT_TRUE(QFile::rename(dir.file("vol/files.2"), dir.file("disk2/files.2")));

  // Builds a new reader for each attempt, so a folder or an error left by one attempt cannot help
  // or spoil the next.
  const auto extract = [&](const TlzhNewDiskEvent& onNewDisk) {
    TBrdlCompress reader;
    reader.SetCompressedFile(dir.file("vol/files.1"));
    reader.ExtractDirectory = dir.file("out");
    reader.OnNewDisk = onNewDisk;
    reader.SetFilesToProcess({"big"});
    reader.Extract();
  };
  try {
    extract(nullptr);
    FAIL() << "a missing volume went unnoticed";
  } catch (const EBrdlCompress& e) {
    EXPECT_EQ(e.Message(), "Could not open the correct disk file 2");
  }
  int asked = 0;
  EXPECT_THROW(extract([&](TBrdlCompress&, int, QString&) { ++asked; }), EBrdlCompress);
  EXPECT_EQ(asked, 4);
  // The first volume was there and held part of the data, yet a failed extraction must leave no
  // half-written file under the real name.
  EXPECT_FALSE(QFile::exists(dir.file("out/big")));

  // The disk offered in another drive serves, and so do the volumes after it there.
  ASSERT_TRUE(QFile::rename(dir.file("vol/files.3"), dir.file("disk2/files.3")));
  // The handler changes the path through its reference, here with a trailing slash. Volume 3 has
  // been moved as well, so the check for disk 2 also proves that the new folder is kept and no
  // second question comes.
  extract([&](TBrdlCompress&, int disk, QString& path) {
    EXPECT_EQ(path, dir.file("vol"));
    EXPECT_EQ(disk, 2);
    path = dir.file("disk2") + "/";
  });
  EXPECT_EQ(ReadFile(dir.file("out/big")), ReadFile(dir.file("src/big")));
}

TEST(BrdlCompress, UniqueIdsFindTheirFileAndNoOther) {
  const TestTempDir dir;
  WriteFile(dir.file("src/a"), "a");
  WriteFile(dir.file("src/b"), "b");
  TBrdlCompress archive;
  BuildArchive(archive, dir.file("one.1"), dir.file("src"), {"a"}, false, 5);
  BuildArchive(archive, dir.file("one.1"), dir.file("src"), {"b"}, true, 7);
  BuildArchive(archive, dir.file("two.1"), dir.file("src"), {"b"}, false, 3);

  TBrdlCompress reader;
  reader.SetCompressedFile(dir.file("one.1"));
  EXPECT_EQ(reader.PositionOfUniqueID(5), 0);
  EXPECT_EQ(reader.PositionOfUniqueID(7), 1);
  // An id that no file carries, or one outside the table, finds nothing rather than the first file.
  EXPECT_EQ(reader.PositionOfUniqueID(3), -1);
  EXPECT_EQ(reader.PositionOfUniqueID(2500), -1);
  // The same reader turns to another archive, so ids from the first must be forgotten: 5 is no
  // longer found, and 3, missing before, now gives 0.
  reader.SetCompressedFile(dir.file("two.1"));
  EXPECT_EQ(reader.PositionOfUniqueID(5), -1);
  EXPECT_EQ(reader.PositionOfUniqueID(3), 0);

  TlzhFileStats stats;
  reader.GetFileStats(0, stats);
  EXPECT_EQ(stats.FileName, "b");
  try {
    reader.GetFileStats(1, stats);
    FAIL();
  } catch (const EBrdlCompress& e) {
    // The message uses the index as passed in, counted from zero, so the first index past a single
    // file is 1.
    EXPECT_EQ(e.Message(), "Tried to access the 1th file. This file is not defined");
  }
}

namespace {

// One row of the overwrite test: what the archived file and the existing file carry, and whether
// the rule lets the first replace the second. An empty version means the file has no version mark.
struct TOverwriteCase {
  const char* name;
  TOverwriteType rule;
  const char* newVersion;
  int newDays;  // the archive's date, in days after the existing file's
  const char* oldVersion;
  bool replaced;
};

// Where a rule should ignore a property, the row often sets that property to point the other way:
// version 1.10 wins although 5 days older, and 1.8 loses although 5 days newer. Under
// owVersionDate the date counts when versions are equal; 3.0 does not replace 3.1 even when 9 days
// newer.
const TOverwriteCase kOverwriteCases[] = {
    {"always, older", TOverwriteType::owAlways, "", -5, "", true},
    {"never, newer", TOverwriteType::owNever, "2.0", 5, "1.0", false},
    {"version, newer", TOverwriteType::owVersion, "1.10", -5, "1.9", true},
    {"version, equal", TOverwriteType::owVersion, "1.9", 5, "1.9", false},
    {"version, older", TOverwriteType::owVersion, "1.8", 5, "1.9", false},
    {"version, both none", TOverwriteType::owVersion, "", 5, "", false},
    {"date, newer", TOverwriteType::owDate, "", 1, "", true},
    {"date, equal", TOverwriteType::owDate, "", 0, "", false},
    {"date, older", TOverwriteType::owDate, "", -1, "", false},
    {"version and date, same version, newer", TOverwriteType::owVersionDate, "3.1", 1, "3.1", true},
    {"version and date, same version, older", TOverwriteType::owVersionDate, "3.1", -1, "3.1", false},
    {"version and date, older version, newer", TOverwriteType::owVersionDate, "3.0", 9, "3.1", false},
};

// The text comes first so that the result can be told apart by how it starts, whatever version
// follows.
QByteArray Versioned(const char* version, const char* text) {
  QByteArray bytes(text);
  // The length 13, one zero byte and the 12 characters of FileVersion=, is needed because the
  // literal starts with a zero and would otherwise count as empty. Another zero ends the version,
  // so tail is not read as part of it.
  if (*version) bytes += QByteArray("\0FileVersion=", 13) + version + QByteArray(1, '\0') + "tail";
  return bytes;
}

}  // namespace

TEST(BrdlCompress, TheOverwriteRuleDecidesOverAnExistingFile) {
  const QDateTime oldDate(QDate(2010, 1, 1), QTime(12, 0), Qt::LocalTime);
  for (const TOverwriteCase& c : kOverwriteCases) {
    SCOPED_TRACE(c.name);
    const TestTempDir dir;
    WriteFile(dir.file("src/f.dll"), Versioned(c.newVersion, "new"), oldDate.addDays(c.newDays));
    TBrdlCompress archive;
    BuildArchive(archive, dir.file("files.1"), dir.file("src"), {"f.dll"});
    EXPECT_EQ(archive.Headers().GetFileHeaders(0).Version, c.newVersion);
    WriteFile(dir.file("out/f.dll"), Versioned(c.oldVersion, "old"), oldDate);

    archive.SetCompressedFile(dir.file("files.1"));
    archive.ExtractDirectory = dir.file("out");
    archive.Overwrite = c.rule;
    int replacing = 0;
    bool finished = false;
    archive.OnReplace = [&](TBrdlCompress&, const TlzhFileStats&) { ++replacing; };
    archive.OnStatus = [&](TBrdlCompress&, const TlzhFileStats& s) { finished = finished || s.Finished; };
    archive.SetFilesToProcess({"f.dll"});
    archive.Extract();
    EXPECT_EQ(ReadFile(dir.file("out/f.dll")).startsWith("new"), c.replaced);
    EXPECT_EQ(replacing, c.replaced ? 1 : 0);
    // A file that the rule skips must still be reported as finished, or a progress display would
    // wait for it.
    EXPECT_TRUE(finished);
  }
}

// A rule compares with an existing file; with none there, even owNever has nothing to protect and
// the file is written.
TEST(BrdlCompress, AFileThatIsNotThereIsAlwaysWritten) {
  for (TOverwriteType rule : {TOverwriteType::owNever, TOverwriteType::owVersion, TOverwriteType::owDate}) {
    const TestTempDir dir;
    WriteFile(dir.file("src/f"), "f");
    TBrdlCompress archive;
    BuildArchive(archive, dir.file("files.1"), dir.file("src"), {"f"});
    archive.SetCompressedFile(dir.file("files.1"));
    archive.ExtractDirectory = dir.file("out");
    archive.Overwrite = rule;
    archive.SetFilesToProcess({"f"});
    archive.Extract();
    EXPECT_EQ(ReadFile(dir.file("out/f")), "f") << static_cast<int>(rule);
  }
}

// Parts that are both numbers compare as numbers, so 1.10 is above 1.9. Otherwise they compare as
// text with regard to case: 2a is above 10 because 2 follows 1, and B comes before a. When one
// version runs out of parts it is the lower, even against a 0.
TEST(BrdlCompress, VersionsComparePartByPart) {
  struct TCase {
    const char* a;
    const char* b;
    int result;
  };
  const TCase cases[] = {
      {"1.10", "1.9", 1}, {"1.9", "1.10", -1}, {"2.0", "2.0", 0}, {"", "", 0},      {"1.0.1", "1.0", 1},
      {"1", "1.0", -1},   {"1.b", "1.a", 1},   {"1.B", "1.a", -1}, {"1.2a", "1.10", 1}, {"", "0", -1},
  };
  for (const TCase& c : cases) EXPECT_EQ(CompareVersions(c.a, c.b), c.result) << c.a << " against " << c.b;
}

// 1 of 8 is 12.5 and goes down to 12, while 3 of 8 is 37.5 and goes up to 38. A whole of zero
// gives 0 whatever the part.
TEST(BrdlCompress, PercentagesRoundAHalfToTheEvenNeighbour) {
  struct TCase {
    qint64 part, whole;
    int percent;
  };
  const TCase cases[] = {{1, 8, 12}, {3, 8, 38}, {1, 3, 33}, {2, 3, 67}, {0, 0, 0}, {5, 0, 0}, {7, 7, 100}};
  for (const TCase& c : cases) EXPECT_EQ(RoundedPercent(c.part, c.whole), c.percent) << c.part << "/" << c.whole;
}

TEST(BrdlCompress, TheVersionMarkIsFoundAnywhereInAFile) {
  const TestTempDir dir;
  const QByteArray mark = QByteArray("\0FileVersion=6.0.2\0", 19);
  // The mark starts 5 bytes before the 1 MiB boundary and ends after it, so a search that reads in
  // blocks of that size must join them to find it.
  WriteFile(dir.file("across"), QByteArray((1 << 20) - 5, 'x') + mark);
  // The 24 digits are cut to the 20 that the version field of a header can hold.
  WriteFile(dir.file("long"), QByteArray("\0FileVersion=123456789012345678901234\0", 38));
  WriteFile(dir.file("none"), "FileVersion=1.0 without its mark");
  EXPECT_EQ(FileVersionOf(dir.file("across")), "6.0.2");
  EXPECT_EQ(FileVersionOf(dir.file("long")), "12345678901234567890");
  EXPECT_EQ(FileVersionOf(dir.file("none")), "");
  EXPECT_EQ(FileVersionOf(dir.file("missing")), "");
}

// Totals count unpacked bytes, 10000 + 30000 = 40000, and may not go backwards from one report to
// the next. The handler is set after packing, so reports from Compress do not mix in.
TEST(BrdlCompress, ProgressCountsEveryByteOnce) {
  const TestTempDir dir;
  WriteFile(dir.file("src/a"), QByteArray(10000, 'a'));
  WriteFile(dir.file("src/b"), QByteArray(30000, 'b'));
  TBrdlCompress archive;
  BuildArchive(archive, dir.file("files.1"), dir.file("src"), {"a", "b"});
  archive.SetCompressedFile(dir.file("files.1"));
  archive.ExtractDirectory = dir.file("out");
  TlzhFileStats last;
  int finished = 0;
  archive.OnStatus = [&](TBrdlCompress&, const TlzhFileStats& s) {
    EXPECT_GE(s.TotalBytesDone, last.TotalBytesDone);
    finished += s.Finished;
    last = s;
  };
  archive.SetFilesToProcess({"a", "b"});
  archive.Extract();
  EXPECT_EQ(finished, 2);
  EXPECT_EQ(last.TotalBytesDone, 40000);
  EXPECT_EQ(last.TotalFileSize, 40000);
  EXPECT_EQ(last.TotalPercentDone, 100);
  EXPECT_EQ(last.FilePercentDone, 100);
  EXPECT_EQ(last.FileName, "b");
}

// Runs three copies onto one target: the date rule refuses the first since the source is a day
// older, the second is aborted part way, and the third completes.
TEST(BrdlCompress, ACopyTakesTheRuleAndKeepsTheOldFileUntilItIsWhole) {
  const TestTempDir dir;
  const QDateTime date(QDate(2015, 3, 4), QTime(5, 6, 7), Qt::LocalTime);
  WriteFile(dir.file("source"), QByteArray(50000, 's'), date);
  WriteFile(dir.file("dest/copy"), "old", date.addDays(1));
  TBrdlCompress archive;
  archive.Overwrite = TOverwriteType::owDate;
  archive.CopyFile(dir.file("source"), dir.file("dest/copy"));
  EXPECT_EQ(ReadFile(dir.file("dest/copy")), "old");

  archive.Overwrite = TOverwriteType::owAlways;
  int blocks = 0;
  bool aborted = false;
  // Raises Abort at the third report, when part of the source has been copied but the target must
  // not show it yet.
  archive.OnStatus = [&](TBrdlCompress& a, const TlzhFileStats&) { a.Abort = ++blocks == 3; };
  archive.OnAborted = [&](TBrdlCompress&) { aborted = true; };
  archive.CopyFile(dir.file("source"), dir.file("dest/copy"));
  EXPECT_TRUE(aborted);
  EXPECT_EQ(ReadFile(dir.file("dest/copy")), "old");
  // Hidden files are listed too, so a partly written temporary file left beside the target would
  // be noticed.
  EXPECT_EQ(QDir(dir.file("dest")).entryList(QDir::Files | QDir::Hidden), QStringList{"copy"});

  archive.OnStatus = nullptr;
  // Runs on the object that was just aborted, so the earlier Abort must not stop this copy.
  archive.CopyFile(dir.file("source"), dir.file("dest/copy"));
  EXPECT_EQ(ReadFile(dir.file("dest/copy")), QByteArray(50000, 's'));
  EXPECT_EQ(Modified(dir.file("dest/copy")), date);
}

// A first volume may hold little more than the header table: its files' data
// lies on the volumes after it, so the table alone bounds the count.
TEST(BrdlCompress, AFirstVolumeOfHeadersAloneIsRead) {
  const TestTempDir dir;
  QStringList names;
  for (int i = 0; i < 20; ++i) {
    names << QStringLiteral("f%1").arg(i);
    // The loop index seeds the noise, giving the files different contents, so data read from the
    // wrong position cannot pass as right.
    WriteFile(dir.file("src/" + names.last()), Noise(40, i));
  }
  TBrdlCompress archive;
  BuildArchive(archive, dir.file("files.1"), dir.file("src"), names);
  archive.OnNewDisk = [](TBrdlCompress&, int, QString&) {};
  // Comes to 5 + 20 * 172 + 4 = 3449 bytes, which leaves 4 bytes on the first volume for data.
  archive.VolumeSize = 5 + 20 * TFileHeader::kSize + 4;
  archive.SpanToDisks(dir.file("vol"), "files.1");
  TBrdlCompress reader;
  reader.SetCompressedFile(dir.file("vol/files.1"));
  reader.ExtractDirectory = dir.file("out");
  reader.SetFilesToProcess(names);
  reader.Extract();
  for (const QString& name : names) EXPECT_EQ(ReadFile(dir.file("out/" + name)), ReadFile(dir.file("src/" + name)));
}

// The archive keeps no permissions: a program or a script comes back as one, other files as plain files.
TEST(BrdlCompress, ProgramsComeBackRunnable) {
  const TestTempDir dir;
  WriteFile(dir.file("src/run.sh"), "#!/bin/sh\necho hi\n");
  // The literal is split because E is a hex digit and would be read as part of the escape. This
  // file has no extension, so its first four bytes are what marks it as a program.
  WriteFile(dir.file("src/program"), QByteArray("\x7F" "ELF", 4) + Noise(100));
  WriteFile(dir.file("src/notes.txt"), "plain text\n");
  TBrdlCompress archive;
  BuildArchive(archive, dir.file("files.1"), dir.file("src"), {"run.sh", "program", "notes.txt"});
  archive.ExtractDirectory = dir.file("out");
  archive.SetCompressedFile(dir.file("files.1"));
  archive.SetFilesToProcess({"run.sh", "program", "notes.txt"});
  archive.Extract();
  EXPECT_TRUE(QFileInfo(dir.file("out/run.sh")).isExecutable());
  EXPECT_TRUE(QFileInfo(dir.file("out/program")).isExecutable());
  EXPECT_FALSE(QFileInfo(dir.file("out/notes.txt")).isExecutable());
}
