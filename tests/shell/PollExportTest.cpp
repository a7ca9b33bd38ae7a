/*
 * Checks the text that PollExport writes for stored polls, against a database built afresh for
 * each test in a temporary folder. A poll is two things here: an entry in AllPolls, and rows in
 * the table its class names, tied together by the poll id. The fixture's constructor stores polls
 * 7 and 8, and the tests add further tables, rows and polls before exporting them. Export returns
 * the lines of a new file, while tests about appending call ExportPolls on one file of their own.
 * The last tests look at the column sets, the blob companion and the export path.
 */
#include "shell/PollExport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "framework/AllPolls.h"
#include "framework/EcrFnct.h"
#include "framework/GlobalValues.h"
#include "platform/db/Database.h"
#include "platform/db/DbAliases.h"
#include "platform/db/DbSql.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "support/RootVariable.h"
#include "support/TempDir.h"

namespace {

// A file that cannot be opened reads as empty, so a missing export shows up as a failed comparison
// of text.
QByteArray ReadFile(const QString& name) {
  QFile file(name);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Filled by position, so the order of the members matters to the tests. The members from type on
// have defaults, so an ordinary poll gives eight values and the consolidated one gives all twelve.
// rptClass is also the name of the table that holds the poll's rows.
struct TFixturePoll {
  int32_t id;
  const char* rptClass;
  const char* report;
  int store;
  int machine;
  int z;
  QDateTime ecrDate;
  QDateTime pollDate;
  const char* type = "Z";
  const char* area = "AREA 1";
  const char* machineId = "M1";
  QVariant misc3 = {};
};

class PollExportTest : public ::testing::Test {
protected:
  // The alias file is set before the first call of Db(), so the database is opened with this
  // test's aliases in force.
  PollExportTest() {
    SetAliasFileName(dir.path() + QStringLiteral("/Aliases.ini"));
    CreateTable(Db(), AllPollsEngineDef());
    TTableDef plu;
    plu.name = QStringLiteral("tEcrRptTecMA1650PLU");
    plu.AddField("Poll Id", TFieldType::Long)
        .AddField("Number", TFieldType::Long)
        .AddField("Code", TFieldType::Number)
        .AddField("LinkDp", TFieldType::Long)
        .AddField("GS Amt", TFieldType::Money)
        .AddField("GS Item", TFieldType::Number)
        .AddIndex("", {"Poll Id", "Number", "Code", "LinkDp"});
    CreateTable(Db(), plu);
    // Number 2 is stored before number 1, so the key order the tests expect cannot come from the
    // order of entry.
    Rows("tEcrRptTecMA1650PLU", {{7, 2, 4711.0, 3, 0.5, 1.0}, {7, 1, 1234.0, 2, 12.34, 2.5}, {8, 1, 99.0, 1, 1.0, 1.0}});
    // The register date and the poll date are a day apart, so 12/17/2026 in a line shows that the
    // register's date was taken.
    AddPoll({7, "tEcrRptTecMA1650PLU", "PLU", 3, 12, 45, QDateTime(QDate(2026, 12, 17), QTime(21, 5)),
             QDateTime(QDate(2026, 12, 18), QTime(8, 0))});
    // No register date: the poll date stands in for it.
    AddPoll({8, "tEcrRptTecMA1650PLU", "PLU", 4, 1, 2, QDateTime(), QDateTime(QDate(2026, 1, 2), QTime(9, 30))});
  }
  // The body runs before the members are destroyed, so the databases are closed while their
  // temporary folder still exists.
  ~PollExportTest() override {
    CloseEcrDatabases();
    FinalizeGlobalValues();
    SetAliasFileName(QString());
  }

  QString DbFolder() const { return dir.path() + QStringLiteral("/db"); }
  TDatabase& Db() { return EcrDatabase(DbFolder()); }
  // Writes the AllPolls entry alone; the rows are added apart with Rows. The column list and the
  // parameter list are matched by position, so a new column needs its parameter at the same place
  // in both, and a BindValue below.
  void AddPoll(const TFixturePoll& p) {
    TQuery add(Db(), QStringLiteral("INSERT INTO %1 (%2) VALUES (:Id, :Class, :Report, :Store, :Machine, :Z, :Ecr, "
                                    ":Poll, :Type, :Area, :MachineId, :Misc3)")
                         .arg(DbSql::Quote(QStringLiteral("AllPolls")),
                              QStringList{"\"Poll Id\"", "\"EcrRptClass\"", "\"Report Name\"", "\"Store Number\"",
                                          "\"Machine Number\"", "\"Z Counter\"", "\"Ecr Date\"", "\"Poll Date\"",
                                          "\"Poll Type\"", "\"Polled Area\"", "\"Machine Id\"", "\"Misc Info 3\""}
                                  .join(QStringLiteral(", "))));
    add.BindValue("Id", p.id);
    add.BindValue("Class", QString::fromLatin1(p.rptClass));
    add.BindValue("Report", QString::fromLatin1(p.report));
    add.BindValue("Store", p.store);
    add.BindValue("Machine", p.machine);
    add.BindValue("Z", p.z);
    // A missing register date is bound as a QVariant without a value, not as one that holds an
    // invalid QDateTime. Poll 8 depends on this.
    add.BindValue("Ecr", p.ecrDate.isValid() ? QVariant(p.ecrDate) : QVariant());
    add.BindValue("Poll", p.pollDate);
    add.BindValue("Type", QString::fromLatin1(p.type));
    add.BindValue("Area", QString::fromLatin1(p.area));
    add.BindValue("MachineId", QString::fromLatin1(p.machineId));
    add.BindValue("Misc3", p.misc3);
    add.ExecSql();
  }
  // Each list gives its values in the order of the table's fields, beginning with the poll id.
  void Rows(const char* table, const QList<QVariantList>& rows) {
    TTable t(Db(), QString::fromLatin1(table));
    t.Open();
    for (const QVariantList& row : rows) t.AppendRecord(row);
  }
  // The first two fields become the key, so the poll id must come first and the field that orders
  // the lines second. Text fields get a length of 40, the other types 0.
  void MakeTable(const char* name, const QList<std::pair<const char*, TFieldType>>& fields) {
    TTableDef def;
    def.name = QString::fromLatin1(name);
    QStringList key;
    for (const auto& [field, type] : fields) {
      def.AddField(field, type, type == TFieldType::Alpha ? 40 : 0);
      if (key.size() < 2) key << QString::fromLatin1(field);
    }
    def.AddIndex("", key);
    CreateTable(Db(), def);
  }
  // ExportPolls appends, so each call takes a new numbered file and sees its own lines alone.
  // Splitting "a\r\nb\r\n" gives "a", "b" and an empty last piece, which is checked and then
  // dropped. An empty file gives just that one piece, and so an empty list.
  QStringList Export(const QList<int32_t>& ids, int type) {
    const QString file = dir.path() + QStringLiteral("/out/export%1.txt").arg(++m_files);
    QDir().mkpath(QFileInfo(file).path());
    PollExport::ExportPolls(Db(), ids, type, file);
    QStringList lines = QString::fromUtf8(ReadFile(file)).split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines.last(), QString()) << "every line ends in CR LF";
    lines.removeLast();
    return lines;
  }

  // Must stay declared before root, which is built from its path: members are initialized in the
  // order of their declaration.
  TestTempDir dir;
  TRootVariable root{dir.path()};
  int m_files = 0;
};

}  // namespace

// The poll id that starts a stored row is replaced by the leading columns. For type kLocation the
// row 7,1,1234,2,12.34,2.5 becomes store 3, machine 12, the date and Z counter 45, then
// 1,1234,2,12.34,2.5. Food-Trak has the poll id 7 where kLocation has the Z counter, and DenView
// keeps only the code and the quantity.
TEST_F(PollExportTest, EachTypeWritesItsLeadingColumnsBeforeTheRowsInKeyOrder) {
  struct {
    int type;
    QStringList lines;
  } const cases[] = {
      {PollExport::kPollId, {"7,1,1234,2,12.34,2.5", "7,2,4711,3,0.5,1"}},
      {PollExport::kLocation, {"3,12,12/17/2026,45,1,1234,2,12.34,2.5", "3,12,12/17/2026,45,2,4711,3,0.5,1"}},
      {PollExport::kReportType, {"PLU,3,12,12/17/2026,45,1,1234,2,12.34,2.5", "PLU,3,12,12/17/2026,45,2,4711,3,0.5,1"}},
      {PollExport::kArea,
       {"3,12,12/17/2026,45,Z,AREA 1,1,1234,2,12.34,2.5", "3,12,12/17/2026,45,Z,AREA 1,2,4711,3,0.5,1"}},
      // A TEC PLU poll has a column set but no Food-Trak layout of its own.
      {PollExport::kFoodTrak, {"3,12,12/17/2026,7,1,1234,2,12.34,2.5", "3,12,12/17/2026,7,2,4711,3,0.5,1"}},
      {PollExport::kDenView, {"1234,2.5", "4711,1"}},
      {PollExport::kFixed, {"3,12,12/17/2026,7,1,1234,2,12.34,2.5", "3,12,12/17/2026,7,2,4711,3,0.5,1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(Export({7}, c.type), c.lines);
  }
  // Without a register date the poll date is the line's date.
  EXPECT_EQ(Export({8}, PollExport::kLocation), QStringList{"4,1,1/2/2026,2,1,99,1,1,1"});
}

// The second call names 8 before 7, so its lines show that the order of the selection counts and
// not that of the ids. The file ends with five lines: two of the first call, then one of poll 8
// and two of poll 7.
TEST_F(PollExportTest, ExportsAppendAndSelectedPollsFollowInTheirOrder) {
  const QString file = dir.path() + QStringLiteral("/twice.txt");
  PollExport::ExportPolls(Db(), {7}, 0, file);
  PollExport::ExportPolls(Db(), {8, 7}, 0, file);
  EXPECT_EQ(QString::fromUtf8(ReadFile(file)),
            "7,1,1234,2,12.34,2.5\r\n7,2,4711,3,0.5,1\r\n8,1,99,1,1,1\r\n7,1,1234,2,12.34,2.5\r\n7,2,4711,3,0.5,1\r\n");
  // A poll without rows adds nothing; a poll that is not there is an error.
  AddPoll({9, "tEcrRptTecMA1650PLU", "PLU", 1, 1, 1, QDateTime(), QDateTime(QDate(2026, 1, 3), QTime(9, 0))});
  EXPECT_EQ(Export({9}, 1), QStringList{});
  EXPECT_THROW(PollExport::ExportPolls(Db(), {99}, 0, file), EPollExportError);
}

TEST_F(PollExportTest, AConsolidatedPollIsFramedAndWrittenAsTypeZero) {
  // For a consolidated poll the poll date is the first day of the range and the register date the
  // last, so the frame reads 12/1/2026,12/7/2026.
  AddPoll({20, "tEcrRptTecMA1650PLU", "PLU", 5, 3, 3, QDateTime(QDate(2026, 12, 7), QTime(0, 0)),
           QDateTime(QDate(2026, 12, 1), QTime(0, 0)), "ALL", "ALL", "1", -1});
  Rows("tEcrRptTecMA1650PLU", {{20, 1, 1234.0, 2, 24.68, 5.0}});
  const QStringList framed{"!CONSOLIDATED,PLU,12/1/2026,12/7/2026,1,5,3,3", "20,1,1234,2,24.68,5", "!ENDCONSOLIDATED"};
  // The DenView type is left out of this loop and checked after it, since its lines have no frame.
  for (int type : {0, 1, 2, 3, 4, 6}) {
    SCOPED_TRACE(type);
    EXPECT_EQ(Export({20}, type), framed);
  }
  // The DenView lines of a poll with a column set go without the frame.
  EXPECT_EQ(Export({20}, PollExport::kDenView), QStringList{"1234,5"});
}

// Poll 30's table has Promo and Waste, which give the 0 and 1 after the count in its Food-Trak
// line. Poll 31's table has neither, and zeros stand in their place, so both lines have the same
// number of columns. The code is written twice in both.
TEST_F(PollExportTest, TheOtherBrandsLayoutsTakeTheirNamedColumns) {
  MakeTable("tEcrRptSamPLU", {{"Poll Id", TFieldType::Long},
                              {"Number", TFieldType::Long},
                              {"Desc", TFieldType::Alpha},
                              {"Amount", TFieldType::Money},
                              {"Count", TFieldType::Number},
                              {"Promo", TFieldType::Number},
                              {"Waste", TFieldType::Number}});
  Rows("tEcrRptSamPLU", {{30, 17, "MILK", 3.5, 2.0, 0.0, 1.0}});
  AddPoll({30, "tEcrRptSamPLU", "PLU", 2, 6, 10, QDateTime(QDate(2026, 3, 4), QTime(5, 6)), QDateTime()});
  MakeTable("tEcrRptSam600Plu", {{"Poll Id", TFieldType::Long},
                                 {"PLU Code", TFieldType::Long},
                                 {"Description", TFieldType::Alpha},
                                 {"Total", TFieldType::Money},
                                 {"Count", TFieldType::Number}});
  Rows("tEcrRptSam600Plu", {{31, 5, "TEA", 1.25, 1.0}});
  AddPoll({31, "tEcrRptSam600Plu", "PLU", 2, 7, 11, QDateTime(QDate(2026, 3, 4), QTime(5, 6)), QDateTime()});
  MakeTable("tEcrRptSharp550PLU", {{"Poll Id", TFieldType::Long},
                                   {"PLU Num", TFieldType::Long},
                                   {"Name", TFieldType::Alpha},
                                   {"Quantity", TFieldType::Number},
                                   {"Amount", TFieldType::Money}});
  // The second row tests the cuts: code 12345 becomes 1234, and a name of a single character comes
  // out as sixteen blanks.
  Rows("tEcrRptSharp550PLU", {{32, 7, "COFFEE", -5.0, 12.34}, {32, 12345, "A", 2.0, -0.5}});
  AddPoll({32, "tEcrRptSharp550PLU", "PLU", 1, 2, 3, QDateTime(QDate(2026, 3, 4), QTime(5, 6)), QDateTime()});

  EXPECT_EQ(Export({30}, PollExport::kFoodTrak), QStringList{"2,6,3/4/2026,30,17,17,MILK,3.5,2,0,1,0,0,0"});
  EXPECT_EQ(Export({31}, PollExport::kFoodTrak), QStringList{"2,7,3/4/2026,31,5,5,TEA,1.25,1,0,0,0,0,0"});
  EXPECT_EQ(Export({30}, PollExport::kDenView), QStringList{"17,2"});
  EXPECT_EQ(Export({32}, PollExport::kFixed),
            (QStringList{"0007,COFFEE          ,-00000005,+000000000012.34", "1234,                ,+00000002,-000000000000.50"}));
  // Another poll's type 6 is a Food-Trak export.
  EXPECT_EQ(Export({31}, PollExport::kFixed), QStringList{"2,7,3/4/2026,31,5,TEA,1.25,1"});
}

// Numbers carry their sign in front and are filled with zeros after it. An amount keeps two
// decimals while they fit: 1e14 has fifteen digits, which take up all the places after the sign,
// so none are written.
TEST_F(PollExportTest, FixedWidthFieldsArePaddedSignedAndCut) {
  struct {
    const char* code;
    const char* name;
    double quantity;
    double amount;
    const char* line;
  } const cases[] = {
      {"1", "COFFEE", 1, 12.34, "0001,COFFEE          ,+00000001,+000000000012.34"},
      {"12", "TEA", -5, -12.34, "0012,TEA             ,-00000005,-000000000012.34"},
      // A long code keeps its first four characters, a long name its first 16.
      {"123456", "A VERY LONG NAME INDEED", 0, 0, "1234,A VERY LONG NAME,+00000000,+000000000000.00"},
      {"7", "X", 2.5, 1e14, "0007,                ,+000002.5,+100000000000000"},
  };
  for (const auto& c : cases) {
    const QString line = PollExport::Fixed550Line(c.code, c.name, c.quantity, c.amount);
    EXPECT_EQ(line.toStdString(), c.line);
    // The widths are 4 for the code, 16 for the name, 9 for the quantity and 16 for the amount,
    // which with three commas makes 48.
    EXPECT_EQ(line.size(), 48);
  }
}

// Class and report name must both match, otherwise the set is empty. The flag for several polls
// changes the answer for some classes only: tEcrRptSharp520Plu loses its set, tEcrRptSharp530PLU
// keeps it.
TEST_F(PollExportTest, ColumnSetsMatchClassAndReportNameExactly) {
  struct {
    const char* cls;
    const char* report;
    bool several;
    const char* set;
  } const cases[] = {
      {"tEcrRptTecPLU", "PLU", false, "1450"},
      {"tEcrRptTecMA1650PLU", "PLU", false, "1650"},
      {"tEcrRptTecMa1650PLU", "PLU", false, ""},  // case counts
      {"tEcrRptTecPLU", "PLU By Dept.", false, ""},
      {"tEcrRptTecMa1535PLUAcc", "PLU (Accumulative)", false, "1535"},
      {"tEcrRptTecMa1535PLUAcc", "PLU", false, ""},
      {"tEcrRptSharp450UPCEAN", "UPCEAN", false, "450"},
      {"tEcrRptSharp410PLU2A", "PLU/UPC", false, "410"},
      {"tEcrRptSharp520Plu", "PLU/UPC", false, "520"},
      {"tEcrRptSharp520Plu", "PLU/UPC", true, ""},
      {"tEcrRptSharp530PLU", "PLU/UPC", true, "530"},
      {"tEcrRptTecFinancial", "Financial", false, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PollExport::ColumnSet(c.cls, c.report, c.several), QLatin1StringView(c.set)) << c.cls << " " << c.report;
  // The quantity comes from a differently named field from set to set, so the set decides which
  // one a DenView line reads.
  EXPECT_EQ(PollExport::DenViewColumns("2600").quantity, "GS Item1");
  EXPECT_EQ(PollExport::DenViewColumns("1350").quantity, "Item");
}

// The blob bytes of every export are added to the companion as the lines
// are added to the text file, so the counts of earlier lines still point at
// their bytes.
TEST_F(PollExportTest, BlobBytesAreAppendedToTheCompanionLikeTheLines) {
  MakeTable("tEcrRptNotes", {{"Poll Id", TFieldType::Long}, {"Number", TFieldType::Long}, {"Data", TFieldType::Binary}});
  // The empty blob of the second row must give the count 0 and add no bytes to the companion.
  Rows("tEcrRptNotes", {{40, 1, QByteArray("abc")}, {40, 2, QByteArray()}});
  AddPoll({40, "tEcrRptNotes", "Notes", 1, 1, 1, QDateTime(QDate(2026, 1, 1), QTime(1, 0)), QDateTime()});
  const QString file = dir.path() + QStringLiteral("/blobs.txt");
  PollExport::ExportPolls(Db(), {40}, 0, file);
  PollExport::ExportPolls(Db(), {40}, 0, file);
  // The text holds a blob's length in place of its bytes. A reader adds up the counts before a
  // line to find its bytes: the third line's start at 3 + 0 = 3, the second "abc".
  EXPECT_EQ(ReadFile(file), "40,1,3\r\n40,2,0\r\n40,1,3\r\n40,2,0\r\n");
  // The companion is named after the table and lies under the database folder, not beside the text
  // file.
  EXPECT_EQ(ReadFile(DbFolder() + QStringLiteral("/TextBkup/tEcrRptNotes.mem")), "abcabc");
}

// A relative name has its backslashes turned into slashes and is put under the program folder,
// while an absolute one comes back unchanged. In both cases the call also creates the folders on
// the way, so the file can be opened for writing afterwards.
TEST_F(PollExportTest, AFileNameWithoutAFolderLiesInTheProgramFolder) {
  const QString path = PollExport::ExportFilePath(QStringLiteral("Exports\\Daily\\plu.txt"));
  EXPECT_EQ(path, Places::ProgramFolder() + QStringLiteral("/Exports/Daily/plu.txt"));
  EXPECT_TRUE(QFileInfo(Places::ProgramFolder() + QStringLiteral("/Exports/Daily")).isDir());
  const QString absolute = dir.path() + QStringLiteral("/elsewhere/new/plu.txt");
  EXPECT_EQ(PollExport::ExportFilePath(absolute), absolute);
  EXPECT_TRUE(QFileInfo(dir.path() + QStringLiteral("/elsewhere/new")).isDir());
}
