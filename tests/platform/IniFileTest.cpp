/*
 * Runs TIniFile against real files in a temporary folder and compares both the values read and the
 * exact bytes left on disk. The fixture opens a path where no file exists yet; a test either lets
 * the first write create it or places its content with Put. Put bypasses the TIniFile object, so
 * many tests rely on that object looking at the disk again on its next access. The later tests
 * cover encodings, refused input, untouched foreign lines, leftover files and locking between
 * writers.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/IniFile.h"
#include "platform/SafeSave.h"
#include "support/TempDir.h"

namespace {

// Gives an empty array for a file that cannot be opened as well as for an empty one, so only a
// comparison with expected content proves that the file is there.
QByteArray Bytes(const QString& fileName) {
  QFile file(fileName);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void Put(const QString& fileName, const QByteArray& bytes) {
  // Opened without the Text flag, so line endings reach the disk as given. The file is closed when
  // this object goes out of scope, before the test reads the path again.
  QFile file(fileName);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// The members are initialized in the order declared: path needs dir and ini needs path, so they
// must stay in this order.
struct IniFileTest : ::testing::Test {
  TestTempDir dir;
  QString path = dir.file("ipte636.cgr");
  TIniFile ini{path};
};

TEST_F(IniFileTest, WritesKeysAndValuesExactlyAsAnEditorShowsThem) {
  ini.WriteString("Barcoding", "Barcoding", R"(C:\Program Files\KORVANE SYSTEMS\Barcoding.exe)");
  ini.WriteBool("Reports", "Zero Skip", true);
  ini.WriteString("CalendarFiles", "Last Time Ran", "45123.5");
  ini.WriteString("Q7InvtUpdate", "File Name", R"(\\shop\exports\inv,2024;final.txt)");
  ini.WriteString("TecExport", "Fields", "PLU Num,PLU Name, Price 1");
  ini.WriteInteger("History", "WaitTime", -15);

  // A blank line goes before each new section but not after the last one. Commas, semicolons,
  // backslashes and inner blanks stand in the values without quotes or escapes.
  EXPECT_EQ(Bytes(path),
            "[Barcoding]\r\n"
            "Barcoding=C:\\Program Files\\KORVANE SYSTEMS\\Barcoding.exe\r\n"
            "\r\n"
            "[Reports]\r\n"
            "Zero Skip=1\r\n"
            "\r\n"
            "[CalendarFiles]\r\n"
            "Last Time Ran=45123.5\r\n"
            "\r\n"
            "[Q7InvtUpdate]\r\n"
            "File Name=\\\\shop\\exports\\inv,2024;final.txt\r\n"
            "\r\n"
            "[TecExport]\r\n"
            "Fields=PLU Num,PLU Name, Price 1\r\n"
            "\r\n"
            "[History]\r\n"
            "WaitTime=-15\r\n");
  EXPECT_EQ(ini.ReadString("Q7InvtUpdate", "File Name", ""), R"(\\shop\exports\inv,2024;final.txt)");
  EXPECT_EQ(ini.ReadString("TecExport", "Fields", ""), "PLU Num,PLU Name, Price 1");
  EXPECT_TRUE(ini.ReadBool("Reports", "Zero Skip", false));
  EXPECT_EQ(ini.ReadInteger("History", "WaitTime", 0), -15);
}

TEST_F(IniFileTest, ReadsHandWrittenLinesWithBlanksTrimmedAroundKeyAndValue) {
  // The header has blanks inside its brackets and text after them, yet the section is found as
  // "Export Format". A semicolon starts a comment only at the start of a line, quotes belong to
  // the value, and the first equals sign ends the key, so "Equals=a=b=c" gives "a=b=c".
  Put(path,
      "  [ Export Format ]  trailing text\r\n"
      "File Name  =  C:\\Korvane Exports\\poll ; not a comment  \r\n"
      "\tQuoted=\"as written\"\r\n"
      "Empty=\r\n"
      "Equals=a=b=c\r\n"
      "; Hidden=1\r\n"
      "no equals sign here\r\n"
      "=orphan value\r\n");
  const struct {
    const char* key;
    const char* value;
  } kCases[] = {
      {"File Name", "C:\\Korvane Exports\\poll ; not a comment"},
      {"Quoted", "\"as written\""},
      {"Empty", ""},
      {"Equals", "a=b=c"},
  };
  for (const auto& c : kCases) EXPECT_EQ(ini.ReadString("Export Format", c.key, "default"), c.value) << c.key;
  // A key with an empty value is still listed. The comment, the line without an equals sign and
  // the value without a key are not.
  EXPECT_EQ(ini.ReadSection("Export Format"), QStringList({"File Name", "Quoted", "Empty", "Equals"}));
  EXPECT_FALSE(ini.ValueExists("Export Format", "; Hidden"));
  EXPECT_FALSE(ini.ValueExists("Export Format", "Hidden"));
}

TEST_F(IniFileTest, MatchesSectionsAndKeysWithoutRegardToCaseAndKeepsTheFilesSpelling) {
  Put(path, "[TecExport]\r\nListingIndex=2\r\n");
  EXPECT_EQ(ini.ReadInteger("TECEXPORT", "listingindex", 0), 2);
  EXPECT_TRUE(ini.SectionExists("tecexport"));
  EXPECT_TRUE(ini.ValueExists("TECExport", "LISTINGINDEX"));
  // Writing under another spelling must find the existing line and change its value only. A second
  // line "LISTINGINDEX=3" would leave the old value first in the file, and reads would still
  // return it.
  ini.WriteInteger("TECExport", "LISTINGINDEX", 3);
  ini.WriteBool("tecexport", "Headers", false);
  EXPECT_EQ(Bytes(path), "[TecExport]\r\nListingIndex=3\r\nHeaders=0\r\n");
  EXPECT_EQ(ini.ReadSections(), QStringList({"TecExport"}));
}

TEST_F(IniFileTest, MissingFileSectionKeyOrUnreadableValueGivesTheDefault) {
  EXPECT_EQ(ini.ReadString("History", "DefRetry", "dflt"), "dflt");
  EXPECT_EQ(ini.ReadInteger("History", "DefRetry", 7), 7);
  EXPECT_TRUE(ini.ReadBool("Reports", "Zero Skip", true));
  EXPECT_EQ(ini.ReadFloat("CalendarFiles", "Start Time", 0.25), 0.25);
  EXPECT_TRUE(ini.ReadSection("History").isEmpty());
  EXPECT_TRUE(ini.ReadSections().isEmpty());
  EXPECT_FALSE(QFileInfo::exists(path)) << "reading must not create the file";

  // Now the file exists, so the next two reads reach the other cases: a section without the key,
  // then a missing section.
  Put(path, "[History]\r\nOther=1\r\n");
  EXPECT_EQ(ini.ReadString("History", "DefRetry", "dflt"), "dflt");
  EXPECT_EQ(ini.ReadString("Nowhere", "Other", "dflt"), "dflt");
}

TEST_F(IniFileTest, ParsesNumbersAndBooleansOrFallsBackToTheDefault) {
  // Each text is read as three types. 2147483648 is one past the largest int, so the integer read
  // gives the default 99 while the float read succeeds. Hex takes either "$" or "0x" and fills 32
  // bits, so $FFFFFFFF is -1, but it is no float. A nonzero integer is true, and a comma works as
  // the decimal point, so "0,25" is 0.25.
  const struct {
    const char* text;
    int asInteger;   // default 99
    int asBool;      // 1 true, 0 false, -1 the default (given both ways)
    double asFloat;  // default -1
  } kCases[] = {
      {"0", 0, 0, 0},
      {"1", 1, 1, 1},
      {"-42", -42, 1, -42},
      {"+17", 17, 1, 17},
      {"2147483647", 2147483647, 1, 2147483647.0},
      {"-2147483648", -2147483647 - 1, 1, -2147483648.0},
      {"2147483648", 99, -1, 2147483648.0},
      {"$1F", 31, 1, -1},
      {"0x10", 16, 1, -1},
      {"$FFFFFFFF", -1, 1, -1},
      {"true", 99, 1, -1},
      {"FALSE", 99, 0, -1},
      {"yes", 99, -1, -1},
      {"12abc", 99, -1, -1},
      {"1.5", 99, -1, 1.5},
      {"0,25", 99, -1, 0.25},
      {"1e3", 99, -1, 1000},
      {"", 99, -1, -1},
      {"- 5", 99, -1, -1},
      {"nan", 99, -1, -1},
  };
  for (const auto& c : kCases) {
    ini.WriteString("Values", "Key", c.text);
    EXPECT_EQ(ini.ReadInteger("Values", "Key", 99), c.asInteger) << c.text;
    // Unreadable text must return whichever default was passed. One read could not tell the
    // default from a parsed value, so both are tried.
    if (c.asBool < 0) {
      EXPECT_TRUE(ini.ReadBool("Values", "Key", true)) << c.text;
      EXPECT_FALSE(ini.ReadBool("Values", "Key", false)) << c.text;
    } else {
      // The default passed is the opposite of the expected result, so falling back to it fails the
      // test: for "1" the default is false and true must come back.
      EXPECT_EQ(ini.ReadBool("Values", "Key", c.asBool == 0), c.asBool == 1) << c.text;
    }
    EXPECT_EQ(ini.ReadFloat("Values", "Key", -1), c.asFloat) << c.text;
  }
}

TEST_F(IniFileTest, FloatsAndDateTimesComeBackExactly) {
  // Values such as 0.1 and -1/3 have no exact binary form, so they survive the trip through text
  // only if enough digits are written. The default -7 is not in the list, so a failed read cannot
  // pass for a match.
  const double kValues[] = {0.0, 0.1, 45123.416666666664, -1.0 / 3.0, 1e300, 36526.0};
  for (double v : kValues) {
    ini.WriteFloat("CalendarFiles", "Start Time", v);
    EXPECT_EQ(ini.ReadFloat("CalendarFiles", "Start Time", -7), v);
    ini.WriteDateTime("CalendarFiles", "Last Time Ran", v);
    EXPECT_EQ(ini.ReadDateTime("CalendarFiles", "Last Time Ran", -7), v);
  }
  // A NaN would not read back: the text "nan" gives the default.
  EXPECT_THROW(ini.WriteFloat("CalendarFiles", "Start Time", std::nan("")), EIniFileError);
}

TEST_F(IniFileTest, LfAndCrlfFilesReadAlikeAndARewriteKeepsTheLineEnding) {
  const QByteArray lf = "[History]\nInitRetry=3\nDefRetry=2\n";
  const QByteArray crlf = "[History]\r\nInitRetry=3\r\nDefRetry=2\r\n";
  for (const QByteArray& content : {lf, crlf}) {
    Put(path, content);
    EXPECT_EQ(ini.ReadInteger("History", "InitRetry", 0), 3);
    // The carriage return belongs to the line ending and must not show up at the end of a value.
    EXPECT_EQ(ini.ReadSectionValues("History"), QStringList({"InitRetry=3", "DefRetry=2"}));
    ini.WriteInteger("History", "WaitTime", 5);
    // An added line takes the ending the file already uses, so the expected result is the old
    // content plus one line.
    const QByteArray eol = content.contains('\r') ? "\r\n" : "\n";
    EXPECT_EQ(Bytes(path), content + "WaitTime=5" + eol);
  }
}

TEST_F(IniFileTest, RewriteKeepsCommentsBlankLinesAndForeignLines) {
  Put(path,
      "; written by the installer\r\n"
      "stray line before any section\r\n"
      "[History]\r\n"
      "; retries\r\n"
      "InitRetry = 3\r\n"
      "DefRetry=2\r\n"
      "\r\n"
      "; the calendar follows\r\n"
      "[CalendarFiles]\r\n"
      "Active=0\r\n");
  // The blanks around the equals sign stay: "InitRetry = 3" becomes "InitRetry = 4".
  ini.WriteInteger("History", "InitRetry", 4);
  // A new key goes after the last key of its section, ahead of the blank line and the comment that
  // lead into the next one.
  ini.WriteInteger("History", "WaitTime", 10);
  ini.WriteBool("CalendarFiles", "Active", true);
  EXPECT_EQ(Bytes(path),
            "; written by the installer\r\n"
            "stray line before any section\r\n"
            "[History]\r\n"
            "; retries\r\n"
            "InitRetry = 4\r\n"
            "DefRetry=2\r\n"
            "WaitTime=10\r\n"
            "\r\n"
            "; the calendar follows\r\n"
            "[CalendarFiles]\r\n"
            "Active=1\r\n");
}

TEST_F(IniFileTest, EraseDeleteAndListWorkOnEveryPartOfARepeatedSection) {
  // [Reports] and [reports] differ only in case, so they count as one section in two parts with
  // another section between them.
  Put(path,
      "[Reports]\r\nZero Skip=0\r\n"
      "[Barcoding]\r\nBarcoding=b.exe\r\n"
      "[reports]\r\nZero Skip=1\r\nExtra=x\r\n");
  EXPECT_FALSE(ini.ReadBool("Reports", "Zero Skip", true)) << "the first occurrence wins";
  // Keys of both parts are merged, with the repeated "Zero Skip" listed once, at its first place
  // and with its first value.
  EXPECT_EQ(ini.ReadSection("REPORTS"), QStringList({"Zero Skip", "Extra"}));
  EXPECT_EQ(ini.ReadSectionValues("Reports"), QStringList({"Zero Skip=0", "Extra=x"}));
  EXPECT_EQ(ini.ReadSections(), QStringList({"Reports", "Barcoding"}));

  // The key must go from both parts. If only the first were removed, the value 1 from the second
  // part would come to light.
  ini.DeleteKey("Reports", "zero skip");
  EXPECT_FALSE(ini.ValueExists("Reports", "Zero Skip"));
  EXPECT_EQ(Bytes(path), "[Reports]\r\n[Barcoding]\r\nBarcoding=b.exe\r\n[reports]\r\nExtra=x\r\n");

  // Both headers go along with their lines, while the section between them stays as it was.
  ini.EraseSection("Reports");
  EXPECT_FALSE(ini.SectionExists("Reports"));
  EXPECT_EQ(Bytes(path), "[Barcoding]\r\nBarcoding=b.exe\r\n");

  // Removing something that is not there leaves the file's bytes alone.
  const QByteArray before = Bytes(path);
  ini.DeleteKey("Barcoding", "Missing");
  ini.EraseSection("Missing");
  EXPECT_EQ(Bytes(path), before);
}

TEST_F(IniFileTest, FirstWriteCreatesFileAndFolderAndCreateSectionWritesAnEmptyHeader) {
  // Neither the folder BDE nor sub exists yet, so the first write has to make both.
  TIniFile nested(dir.file("BDE/sub/ipte634.cgr"));
  nested.CreateSection("Barcoding");
  EXPECT_EQ(Bytes(nested.FileName()), "[Barcoding]\r\n");
  EXPECT_TRUE(nested.SectionExists("Barcoding"));
  // The section exists under another spelling, so no second header may appear.
  nested.CreateSection("BARCODING");
  EXPECT_EQ(Bytes(nested.FileName()), "[Barcoding]\r\n");
  nested.WriteString("Barcoding", "Barcoding", "x");
  EXPECT_EQ(Bytes(nested.FileName()), "[Barcoding]\r\nBarcoding=x\r\n");
}

TEST_F(IniFileTest, InputThatWouldBreakTheFileIsRefusedAndNothingIsLost) {
  const QByteArray original = "[History]\r\nInitRetry=3\r\n";
  Put(path, original);
  // Each of these would read back as something else. "a=b" would be cut to the key "a", a leading
  // blank would be trimmed, ";Key" would become a comment and "[Key" a header. A line break would
  // split one entry into two lines, and a "]" would end the section name early.
  const struct {
    const char* section;
    const char* key;
    const char* value;
  } kBad[] = {
      {"History", "a=b", "1"},    {"History", "", "1"},     {"History", " Padded", "1"},
      {"History", ";Key", "1"},   {"History", "[Key", "1"}, {"History", "Key", "two\r\nlines"},
      {"History", "Key", "a\nb"}, {"", "Key", "1"},         {"Bad]Name", "Key", "1"},
      {"Two\nLines", "Key", "1"},
  };
  for (const auto& c : kBad) {
    EXPECT_THROW(ini.WriteString(c.section, c.key, c.value), EIniFileError) << c.section << "/" << c.key;
    // Compared after every refusal, so a damaged file is pinned to the input that caused it.
    EXPECT_EQ(Bytes(path), original);
  }
}

TEST_F(IniFileTest, AFileThatCannotBeReadIsNeverReplaced) {
  ASSERT_TRUE(QDir().mkpath(path));  // a folder where the file should be
  // A read treats the unreadable path like a missing file and gives the default.
  EXPECT_EQ(ini.ReadInteger("History", "InitRetry", 3), 3);
  // A write may not do the same: starting from empty content would replace whatever is there, so
  // it has to throw.
  EXPECT_THROW(ini.WriteInteger("History", "InitRetry", 4), EIniFileError);
  EXPECT_THROW(ini.DeleteKey("History", "InitRetry"), EIniFileError);
  EXPECT_TRUE(QFileInfo(path).isDir());
}

TEST_F(IniFileTest, TextIsWindowsAnsiUnlessTheFileBeginsWithTheUtf8Mark) {
  // Every case reads a name, writes a city and expects the old bytes followed by cityLine. The
  // same character is therefore stored differently per file: one byte in an ANSI file, a UTF-8
  // sequence after the mark. The first city line is split into two literals because a hex escape
  // takes in all hex digits that follow, so \x93 and the digit 1 would otherwise run together.
  const struct {
    const char* name;
    QByteArray file;
    const char* nameValue;  // as UTF-8
    const char* city;       // written, as UTF-8
    QByteArray cityLine;
  } kCases[] = {
      {"ANSI", "[Store]\r\nName=Caf\xE9-\x80\r\n", "Caf\u00e9-\u20ac", "Z\u00fcrich \u201c1\u201d",
       "City=Z\xFCrich \x93"
       "1\x94\r\n"},
      // Valid UTF-8 without the mark is ANSI too: nothing is guessed from the bytes.
      {"UTF-8 bytes, no mark", "[Store]\r\nName=Caf\xC3\xA9\r\n", "Caf\u00c3\u00a9", "\u0160", "City=\x8A\r\n"},
      {"undefined bytes", "[Store]\r\nName=\x81\x8D\x8F\x90\x9D\r\n", "\u0081\u008d\u008f\u0090\u009d", "\u0081",
       "City=\x81\r\n"},
      {"UTF-8 mark", "\xEF\xBB\xBF[Store]\r\nName=Caf\xC3\xA9\r\n", "Caf\u00e9", "\u03a9", "City=\xCE\xA9\r\n"},
  };
  for (const auto& c : kCases) {
    Put(path, c.file);
    EXPECT_EQ(ini.ReadString("Store", "Name", ""), QString::fromUtf8(c.nameValue)) << c.name;
    ini.WriteString("Store", "City", QString::fromUtf8(c.city));
    // The earlier bytes, including the mark if there is one, must be the same after the write.
    EXPECT_EQ(Bytes(path), c.file + c.cityLine) << c.name;
    EXPECT_EQ(ini.ReadString("Store", "City", ""), QString::fromUtf8(c.city)) << c.name;
  }
}

TEST_F(IniFileTest, ACharacterAnAnsiFileCannotHoldIsRefusedNeverReplaced) {
  const QByteArray original = "[Store]\r\nName=Caf\xE9\r\n";
  Put(path, original);
  // U+0080 is in the list because the byte 0x80 already stands for the euro sign in an ANSI file.
  for (const char* text : {"\u03a9mega", "\u65e5\u672c", "\U0001F600", "\u0080"}) {
    try {
      ini.WriteString("Store", "Name", QString::fromUtf8(text));
      ADD_FAILURE() << "no error for " << text;
    } catch (const EIniFileError& e) {
      // The message has to give both the text that was refused and the file it was meant for.
      EXPECT_TRUE(e.Message().contains(QString::fromUtf8(text))) << e.Message().toStdString();
      EXPECT_TRUE(e.Message().contains(path)) << e.Message().toStdString();
    }
    // A key is held to the same rule as a value.
    EXPECT_THROW(ini.WriteString("Store", QString::fromUtf8(text), "1"), EIniFileError) << text;
    EXPECT_EQ(Bytes(path), original) << text;
  }
  EXPECT_EQ(ini.ReadString("Store", "Name", ""), QString::fromUtf8("Caf\u00e9"));
}

// The mark that makes a file UTF-8 is the file's; one at the start of a value
// (a machine id in a kept answer's note) is the value's.
TEST_F(IniFileTest, AValueThatBeginsWithAByteOrderMarkKeepsIt) {
  Put(path, "\xEF\xBB\xBF[Kept Z]\r\n");
  // The mark is tried at the start, as the whole value and in the middle. Stripping it on reading
  // would turn the second value into an empty string.
  const QString values[] = {QStringLiteral(u"\uFEFFT1"), QStringLiteral(u"\uFEFF"), QStringLiteral(u"T\uFEFF1")};
  for (const QString& value : values) {
    ini.WriteString("Kept Z", "Machine Id", value);
    EXPECT_EQ(ini.ReadString("Kept Z", "Machine Id", ""), value) << value.size();
    EXPECT_EQ(ini.ReadSectionValues("Kept Z"), QStringList{"Machine Id=" + value});
  }
}

TEST_F(IniFileTest, ARewriteChangesOnlyTheLineOfTheKeyWritten) {
  // Where the last line has no ending, one is added before the new text, or "A=1" and the new key
  // would run together. In the file cut after a CR, only the LF is added, which completes that
  // ending. In the spacing case the blanks before the value stay, while those after the old value
  // go with it.
  const struct {
    const char* name;
    QByteArray before;
    QByteArray after;  // once "[S] Key" is written as "new"
  } kCases[] = {
      {"bytes of both encodings", "[S]\r\nA=\xC3\xA9\r\nB=\xE9\r\nKey=old\r\n",
       "[S]\r\nA=\xC3\xA9\r\nB=\xE9\r\nKey=new\r\n"},
      {"an LF file with a CRLF line", "[S]\nA=x\r\nKey=old\n", "[S]\nA=x\r\nKey=new\n"},
      {"CRs inside a line", "[S]\r\nA=x\ry\r\r\nKey=old\r\n", "[S]\r\nA=x\ry\r\r\nKey=new\r\n"},
      {"no line ending at the end", "[S]\r\nKey=old\r\nA=1", "[S]\r\nKey=new\r\nA=1"},
      {"a new key after a last line without ending", "[S]\r\nA=1", "[S]\r\nA=1\r\nKey=new\r\n"},
      {"a new section after a last line without ending", "[T]\nA=1", "[T]\nA=1\n\n[S]\nKey=new\n"},
      {"a file cut between CR and LF", "[S]\nA=1\r", "[S]\nA=1\r\nKey=new\n"},
      {"spacing and trailing blanks", "[S]\r\n  Key =  old  \r\n; c\xE9\r\n", "[S]\r\n  Key =  new\r\n; c\xE9\r\n"},
  };
  for (const auto& c : kCases) {
    Put(path, c.before);
    ini.WriteString("S", "Key", "new");
    EXPECT_EQ(Bytes(path), c.after) << c.name;
  }
  // What another key reads never changes with the rewrite.
  const struct {
    // In the last case the line ends with two CRs before the LF. Only one of them belongs to the
    // line ending, so the value is "x" plus a CR.
    QByteArray file;
    const char* key;
    const char* value;  // as UTF-8
  } kReads[] = {
      {"[S]\r\nA=\xC3\xA9\r\nB=\xE9\r\n", "A", "\u00c3\u00a9"},
      {"[S]\nB=\xE9\nA=1\r", "A", "1"},
      {"[S]\r\nB=\xE9\r\nA=x\r\r\n", "A", "x\r"},
  };
  for (const auto& c : kReads) {
    Put(path, c.file);
    const QString before = ini.ReadString("S", c.key, "");
    EXPECT_EQ(before, QString::fromUtf8(c.value)) << c.file.toStdString();
    // One write touches a key in the same section and the next adds a section at the end of the
    // file, so the line of the key under test is passed over in both ways.
    ini.WriteString("S", "B", "plain");
    ini.WriteString("T", "New", "1");
    EXPECT_EQ(ini.ReadString("S", c.key, ""), before) << c.file.toStdString();
  }
}

TEST_F(IniFileTest, AWriteCleansUpWhatAKilledWriterLeftAndReleasesItsLock) {
  Put(path, "[History]\r\nInitRetry=3\r\n");
  // A leftover is the file's own name, then ".~" and six characters. The names in kept each miss
  // that pattern: another suffix, five characters instead of six, or another file's name.
  const QStringList leftovers = {"ipte636.cgr.~Ab12Cd", "ipte636.cgr.~zzzzzz"};
  const QStringList kept = {"ipte636.cgr.bak", "ipte636.cgr.~short", "other.cgr.~Ab12Cd"};
  for (const QString& name : leftovers + kept) Put(dir.file(name), "half");
  Put(dir.file("ipte636.cgr.lock"), "");  // a lock file whose holder was killed holds nothing

  ini.ReadInteger("History", "InitRetry", 0);
  // The value is already 3, so no rewrite takes place, and without a rewrite there is no cleanup
  // either.
  ini.WriteInteger("History", "InitRetry", 3);  // no change: nothing is written
  EXPECT_TRUE(QFileInfo::exists(dir.file(leftovers[0])));

  ini.WriteInteger("History", "InitRetry", 4);
  // The lock file is not expected, so both the stale one and any lock taken for this write must be
  // gone afterwards.
  QStringList expected = kept + QStringList{"ipte636.cgr"};
  expected.sort();
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
  EXPECT_EQ(ini.ReadInteger("History", "InitRetry", 0), 4);
}

TEST_F(IniFileTest, AWriteWaitsForTheLockAnotherWriterHolds) {
  Put(path, "[History]\r\nInitRetry=3\r\n");
  const TWriteLock held(path);
  // A timeout of 0 makes the second lock give up at once instead of waiting for the first, which
  // is held until the test ends.
  EXPECT_THROW({ const TWriteLock second(path, 0); }, ESafeSaveError);
  EXPECT_EQ(ini.ReadInteger("History", "InitRetry", 0), 3) << "reads take no lock";
}

TEST_F(IniFileTest, EveryAccessSeesTheFileAsItIsNow) {
  // Two objects on one path stand for two writers. Each write must start from the file's current
  // content, not from what its object saw earlier, or the third write would drop DefRetry.
  TIniFile other(path);
  ini.WriteInteger("History", "InitRetry", 3);
  other.WriteInteger("History", "DefRetry", 2);
  ini.WriteInteger("History", "WaitTime", 1);
  EXPECT_EQ(other.ReadInteger("History", "WaitTime", 0), 1);
  EXPECT_EQ(ini.ReadInteger("History", "DefRetry", 0), 2) << "a write must not drop another writer's key";
}

}  // namespace

TEST_F(IniFileTest, SeveralKeysGoInOneRewriteAndABadOneWritesNone) {
  Put(path, "[Barcoding]\r\nPreset=old\r\n");
  // Preset already exists and is changed in place. The two new keys follow it in the order given.
  ini.WriteStrings("Barcoding", {{"Laser", "1"}, {"Preset", "new"}, {"MiscText", "Sale"}});
  EXPECT_EQ(Bytes(path), "[Barcoding]\r\nPreset=new\r\nLaser=1\r\nMiscText=Sale\r\n");
  // Laser comes before the bad key in the list, yet it keeps its old value, so the whole list is
  // checked before anything is written.
  EXPECT_THROW(ini.WriteStrings("Barcoding", {{"Laser", "0"}, {"Bad=Key", "1"}}), EIniFileError);
  EXPECT_EQ(ini.ReadString("Barcoding", "Laser", ""), "1");
}
