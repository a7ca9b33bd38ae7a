#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/IniFile.h"
#include "support/TempDir.h"

namespace {

QByteArray Bytes(const QString& fileName) {
  QFile file(fileName);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void Put(const QString& fileName, const QByteArray& bytes) {
  QFile file(fileName);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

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
  EXPECT_EQ(ini.ReadSection("Export Format"), QStringList({"File Name", "Quoted", "Empty", "Equals"}));
  EXPECT_FALSE(ini.ValueExists("Export Format", "; Hidden"));
  EXPECT_FALSE(ini.ValueExists("Export Format", "Hidden"));
}

TEST_F(IniFileTest, MatchesSectionsAndKeysWithoutRegardToCaseAndKeepsTheFilesSpelling) {
  Put(path, "[TecExport]\r\nListingIndex=2\r\n");
  EXPECT_EQ(ini.ReadInteger("TECEXPORT", "listingindex", 0), 2);
  EXPECT_TRUE(ini.SectionExists("tecexport"));
  EXPECT_TRUE(ini.ValueExists("TECExport", "LISTINGINDEX"));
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

  Put(path, "[History]\r\nOther=1\r\n");
  EXPECT_EQ(ini.ReadString("History", "DefRetry", "dflt"), "dflt");
  EXPECT_EQ(ini.ReadString("Nowhere", "Other", "dflt"), "dflt");
}

TEST_F(IniFileTest, ParsesNumbersAndBooleansOrFallsBackToTheDefault) {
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
    if (c.asBool < 0) {
      EXPECT_TRUE(ini.ReadBool("Values", "Key", true)) << c.text;
      EXPECT_FALSE(ini.ReadBool("Values", "Key", false)) << c.text;
    } else {
      EXPECT_EQ(ini.ReadBool("Values", "Key", c.asBool == 0), c.asBool == 1) << c.text;
    }
    EXPECT_EQ(ini.ReadFloat("Values", "Key", -1), c.asFloat) << c.text;
  }
}

TEST_F(IniFileTest, FloatsAndDateTimesComeBackExactly) {
  const double kValues[] = {0.0, 0.1, 45123.416666666664, -1.0 / 3.0, 1e300, 36526.0};
  for (double v : kValues) {
    ini.WriteFloat("CalendarFiles", "Start Time", v);
    EXPECT_EQ(ini.ReadFloat("CalendarFiles", "Start Time", -7), v);
    ini.WriteDateTime("CalendarFiles", "Last Time Ran", v);
    EXPECT_EQ(ini.ReadDateTime("CalendarFiles", "Last Time Ran", -7), v);
  }
  EXPECT_THROW(ini.WriteFloat("CalendarFiles", "Start Time", std::nan("")), EIniFileError);
}

TEST_F(IniFileTest, LfAndCrlfFilesReadAlikeAndARewriteKeepsTheLineEnding) {
  const QByteArray lf = "[History]\nInitRetry=3\nDefRetry=2\n";
  const QByteArray crlf = "[History]\r\nInitRetry=3\r\nDefRetry=2\r\n";
  for (const QByteArray& content : {lf, crlf}) {
    Put(path, content);
    EXPECT_EQ(ini.ReadInteger("History", "InitRetry", 0), 3);
    EXPECT_EQ(ini.ReadSectionValues("History"), QStringList({"InitRetry=3", "DefRetry=2"}));
    ini.WriteInteger("History", "WaitTime", 5);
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
  ini.WriteInteger("History", "InitRetry", 4);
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
  Put(path,
      "[Reports]\r\nZero Skip=0\r\n"
      "[Barcoding]\r\nBarcoding=b.exe\r\n"
      "[reports]\r\nZero Skip=1\r\nExtra=x\r\n");
  EXPECT_FALSE(ini.ReadBool("Reports", "Zero Skip", true)) << "the first occurrence wins";
  EXPECT_EQ(ini.ReadSection("REPORTS"), QStringList({"Zero Skip", "Extra"}));
  EXPECT_EQ(ini.ReadSectionValues("Reports"), QStringList({"Zero Skip=0", "Extra=x"}));
  EXPECT_EQ(ini.ReadSections(), QStringList({"Reports", "Barcoding"}));

  ini.DeleteKey("Reports", "zero skip");
  EXPECT_FALSE(ini.ValueExists("Reports", "Zero Skip"));
  EXPECT_EQ(Bytes(path), "[Reports]\r\n[Barcoding]\r\nBarcoding=b.exe\r\n[reports]\r\nExtra=x\r\n");

  ini.EraseSection("Reports");
  EXPECT_FALSE(ini.SectionExists("Reports"));
  EXPECT_EQ(Bytes(path), "[Barcoding]\r\nBarcoding=b.exe\r\n");

  const QByteArray before = Bytes(path);
  ini.DeleteKey("Barcoding", "Missing");
  ini.EraseSection("Missing");
  EXPECT_EQ(Bytes(path), before);
}

TEST_F(IniFileTest, FirstWriteCreatesFileAndFolderAndCreateSectionWritesAnEmptyHeader) {
  TIniFile nested(dir.file("BDE/sub/ipte634.cgr"));
  nested.CreateSection("Barcoding");
  EXPECT_EQ(Bytes(nested.FileName()), "[Barcoding]\r\n");
  EXPECT_TRUE(nested.SectionExists("Barcoding"));
  nested.CreateSection("BARCODING");
  EXPECT_EQ(Bytes(nested.FileName()), "[Barcoding]\r\n");
  nested.WriteString("Barcoding", "Barcoding", "x");
  EXPECT_EQ(Bytes(nested.FileName()), "[Barcoding]\r\nBarcoding=x\r\n");
}

TEST_F(IniFileTest, InputThatWouldBreakTheFileIsRefusedAndNothingIsLost) {
  const QByteArray original = "[History]\r\nInitRetry=3\r\n";
  Put(path, original);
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
    EXPECT_EQ(Bytes(path), original);
  }
}

TEST_F(IniFileTest, AFileThatCannotBeReadIsNeverReplaced) {
  ASSERT_TRUE(QDir().mkpath(path));  // a folder where the file should be
  EXPECT_EQ(ini.ReadInteger("History", "InitRetry", 3), 3);
  EXPECT_THROW(ini.WriteInteger("History", "InitRetry", 4), EIniFileError);
  EXPECT_THROW(ini.DeleteKey("History", "InitRetry"), EIniFileError);
  EXPECT_TRUE(QFileInfo(path).isDir());
}

TEST_F(IniFileTest, Latin1FilesStayLatin1AndUtf8FilesStayUtf8) {
  const QByteArray latin1 = "[Store]\r\nName=Caf\xE9 M\xFCller\r\n";
  Put(path, latin1);
  EXPECT_EQ(ini.ReadString("Store", "Name", ""), QString::fromUtf8("Café Müller"));
  ini.WriteString("Store", "City", QString::fromUtf8("Zürich"));
  EXPECT_EQ(Bytes(path), latin1 + "City=Z\xFCrich\r\n");

  const QByteArray utf8 = "\xEF\xBB\xBF[Store]\r\nName=Caf\xC3\xA9\r\n";
  Put(path, utf8);
  EXPECT_EQ(ini.ReadString("Store", "Name", ""), QString::fromUtf8("Café"));
  ini.WriteString("Store", "City", QString::fromUtf8("Zürich"));
  EXPECT_EQ(Bytes(path), utf8 + "City=Z\xC3\xBCrich\r\n");
}

TEST_F(IniFileTest, EveryAccessSeesTheFileAsItIsNow) {
  TIniFile other(path);
  ini.WriteInteger("History", "InitRetry", 3);
  other.WriteInteger("History", "DefRetry", 2);
  ini.WriteInteger("History", "WaitTime", 1);
  EXPECT_EQ(other.ReadInteger("History", "WaitTime", 0), 1);
  EXPECT_EQ(ini.ReadInteger("History", "DefRetry", 0), 2) << "a write must not drop another writer's key";
}

}  // namespace
