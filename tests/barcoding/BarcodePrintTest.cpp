/*
 * Exercises TBarcodePrint from single digits up to whole imports, then the table check beneath it.
 * The first tests call its static helpers with fixed codes. The import tests write a list file
 * through Started, which builds a new TBarcodePrint, and read the result back as numbered rows.
 * The last two look into the test's folder with a TDatabase of their own, so the table itself is
 * checked as well as what the class reports.
 */
#include <QSqlQuery>

#include "BarcodingTestSupport.h"
#include "platform/db/Database.h"
#include "platform/db/DbErrors.h"
#include "platform/db/DbSql.h"

namespace {

// The helper is a plain function pointer, so one loop runs three different static helpers. The
// body leaves out the check digit, which stands in its own field.
struct DigitCase {
  const char* name;
  QString (*helper)(const QString&);
  const char* body;
  const char* digit;
};
// Worked for EAN 13: in 400638133393 the odd places sum to 20 and the even ones to 23, 20 + 3 * 23
// = 89, and 1 fills it up to 90. The UPC helper weights the odd places by 3 instead: 03600029145
// gives 3 * 14 + 16 = 58, hence 2. UPC E takes that digit from its expansion: 123456 becomes
// 01234500006, 3 * 12 + 9 = 45, hence 5.
const DigitCase kDigits[] = {
    {"EAN 13", &TBarcodePrint::Ean13CheckDigit, "400638133393", "1"},
    {"UPC A", &TBarcodePrint::UpcCheckDigit, "03600029145", "2"},
    {"EAN 8", &TBarcodePrint::UpcCheckDigit, "9638507", "4"},
    {"UPC E", &TBarcodePrint::UpcECheckDigit, "123456", "5"},
    {"UPC E ending 5", &TBarcodePrint::UpcECheckDigit, "012345", "7"},
    {"UPC E padded", &TBarcodePrint::UpcECheckDigit, "001234", "4"},
    {"UPC E ending 0", &TBarcodePrint::UpcECheckDigit, "123450", "5"},
};

}  // namespace

TEST(BarcodeCheckDigits, GiveTheWorkedDigitsAndTheUpcEExpansion) {
  for (const DigitCase& c : kDigits) EXPECT_EQ(c.helper(c.body), QLatin1StringView(c.digit)) << c.name;
  // The sixth digit chooses where the zeros go: after two digits for 0, three for 3, four for 4
  // and five for 6. A shorter body is first padded to six, so 12345 expands as 012345.
  const struct {
    const char* body;
    const char* expansion;
  } expansions[] = {{"123456", "01234500006"}, {"123450", "01200000345"}, {"123453", "01230000045"},
                    {"123454", "01234000005"}, {"12345", "00123400005"}};
  for (const auto& e : expansions) EXPECT_EQ(TBarcodePrint::UpcEExpansion(e.body), QLatin1StringView(e.expansion));
}

TEST(BarcodeCheckDigits, PadCodeAndTheVerdictPerType) {
  // The second argument is the number of digits left off the full width: EAN 13 pads to 13 with 0
  // and to 12 with 1, where a check digit can follow. Code 128 has no fixed width and gets no
  // zeros.
  EXPECT_EQ(TBarcodePrint::PadCode(btEan13, 0, 400638133393), "0400638133393");
  EXPECT_EQ(TBarcodePrint::PadCode(btEan13, 1, 400638133393), "400638133393");
  EXPECT_EQ(TBarcodePrint::PadCode(btUpcE, 1, 12345), "012345");
  EXPECT_EQ(TBarcodePrint::PadCode(btCode128, 0, 12345), "12345");
  EXPECT_EQ(TBarcodePrint::CheckBitText("4006381333931", btEan13), "Yes");
  // The body 040063813339 sums to 80 and wants a 0, but the code ends in 3.
  EXPECT_EQ(TBarcodePrint::CheckBitText("0400638133393", btEan13), "No");
  EXPECT_EQ(TBarcodePrint::CheckBitText("036000291452", btUpcA), "Yes");
  EXPECT_EQ(TBarcodePrint::CheckBitText("96385074", btEan8), "Yes");
  EXPECT_EQ(TBarcodePrint::CheckBitText("0123457", btUpcE), "Yes");
  EXPECT_EQ(TBarcodePrint::CheckBitText("12345", btCode39), "N/A");
  EXPECT_EQ(TBarcodePrint::CheckBitText("12345", btInterleaved), "N/A");
}

struct ImportCase {
  const char* line;
  double plu;
  int type;
  const char* str;
  const char* checkbit;
};
// Without a fourth field the written length picks the type, leading zeros included: 0012345678905
// and 036000291452 are both eleven-digit numbers, yet one is EAN 13 and the other UPC A. A fourth
// field overrides this, as the three types given to 12345 show. That code fails as UPC E because
// 001234 wants a 4, not a 5.
const ImportCase kImports[] = {
    {"12345,Bread,2.50", 12345, btUpcE, "0012345", "No"},
    {"123457,Bread,2.50,4", 123457, btUpcE, "0123457", "Yes"},
    {"0012345678905,Milk,1", 12345678905, btEan13, "0012345678905", "Yes"},
    {"96385074,Eight,1", 96385074, btEan8, "96385074", "Yes"},
    {"036000291452,Twelve,1", 36000291452, btUpcA, "036000291452", "Yes"},
    {"4006381333931,Thirteen,1", 4006381333931, btEan13, "4006381333931", "Yes"},
    {"1234,Four,1", 1234, btCode39, "1234", "N/A"},
    {"12345678901234,Fourteen,1", 12345678901234, btCode39, "12345678901234", "N/A"},
    {"12345,Seven,1,7", 12345, btCode39, "12345", "N/A"},
    {"12345,Three,1,3", 12345, btUpcA, "000000012345", "No"},
};

TEST_F(BarcodingTest, ImportGivesEachLineItsTypeCodeAndVerdict) {
  QStringList lines;
  for (const ImportCase& c : kImports) lines << QLatin1StringView(c.line);
  Started(lines);
  ASSERT_EQ(codes->Rows().size(), std::size(kImports));
  for (std::size_t i = 0; i < std::size(kImports); ++i) {
    const ImportCase& c = kImports[i];
    const TCodeRow row = Row(double(i + 1));
    EXPECT_EQ(row.PLUCode, c.plu) << c.line;
    EXPECT_EQ(row.Type, c.type) << c.line;
    EXPECT_EQ(row.StrPLUCode, QLatin1StringView(c.str)) << c.line;
    EXPECT_EQ(row.Checkbit, QLatin1StringView(c.checkbit)) << c.line;
    EXPECT_EQ(row.Count, 0);
  }
  EXPECT_DOUBLE_EQ(Row(1).Price1, 2.5);
}

TEST_F(BarcodingTest, ImportReadsTheThreeFormsAndSkipsWhatIsNoLine) {
  // With false for all characters the description is cut to eight. The fourth field is a class
  // here and no type, so the type comes from the code's length.
  Started({"~~~BARCODING V3~~~", "12345\tChocolate Bar\t1.25\tDairy\tSweet\tTreats and more"}, false);
  ASSERT_TRUE(codes->V3Format());
  TCodeRow row = Row(1);
  EXPECT_EQ(row.Description, "Chocolat");
  EXPECT_EQ(row.Desc8, "Chocolat");
  EXPECT_EQ(row.Desc16, "Chocolate Bar");
  EXPECT_EQ(row.Class1, "Dairy");
  EXPECT_EQ(row.Class3, "Treats and more");
  EXPECT_EQ(row.Type, btUpcE);

  Started({"~~~ALT DELIM~~~", "|", "96385074|Pipe|3.75", "0|Skipped|1", "", "4006381333931|After|2"});
  EXPECT_FALSE(codes->V3Format());
  ASSERT_EQ(codes->Rows().size(), 2u);
  EXPECT_EQ(Row(1).Description, "Pipe");
  EXPECT_DOUBLE_EQ(Row(1).Price1, 3.75);
  // The skipped code 0 takes no number.
  EXPECT_EQ(Row(2).Description, "After");

  // An empty price before a type reads 0; at the end of the line it is no number.
  Started({"12345,Empty,,4", "12346,NoPrice,", "12347,Bad", "12x45,Letters,1", "12348,Ok,1"});
  ASSERT_EQ(codes->Rows().size(), 2u);
  EXPECT_DOUBLE_EQ(Row(1).Price1, 0);
  EXPECT_EQ(Row(1).Type, btUpcE);
  EXPECT_EQ(Row(2).Description, "Ok");
  EXPECT_EQ(codes->SkippedLines(),
            (QStringList{"line 2: 12346,NoPrice,", "line 3: 12347,Bad", "line 4: 12x45,Letters,1"}));
}

TEST_F(BarcodingTest, EveryStartBeginsEmptyAndTheClassColumnsFollowTheForm) {
  Started({"~~~BARCODING V3~~~", "12345\tA\t1\tx\ty\tz"});
  // Assigning the new object destroys the old one before Start runs, so the old table's removal
  // cannot hit the new rows.
  Started({"12345,A,1", "12346,B,1"});
  EXPECT_EQ(codes->Rows().size(), 2u);
  TDatabase db(dir.path());
  EXPECT_EQ(ReadTableDef(db, "Barcodes").fields.size(), 10);
  Started({"~~~BARCODING V3~~~"});
  EXPECT_TRUE(codes->V3Format());
  EXPECT_TRUE(codes->Rows().empty());
  EXPECT_EQ(ReadTableDef(db, "Barcodes").fields.size(), 13);
  codes.reset();
  // This connection was open while the other one dropped the table, so it is told before it is
  // asked.
  db.SchemaChanged();
  EXPECT_FALSE(db.TableExists("Barcodes"));
}

TEST_F(BarcodingTest, CheckTableCreatesRestructuresAndRepairs) {
  TVelIndexDefs indexes;
  AddIndexDef("", "Number", indexes);
  // The star marks a descending field only when the last argument is true. It is stripped from the
  // field list either way, as "Plain" shows.
  AddIndexDef("ByType", "Type;PLUCode*", indexes, true);
  EXPECT_EQ(indexes[1].Fields, "Type;PLUCode");
  EXPECT_EQ(indexes[1].DescFields, "PLUCode");
  AddIndexDef("Plain", "Type;PLUCode*", indexes);
  EXPECT_EQ(indexes[2].Fields, "Type;PLUCode");
  EXPECT_EQ(indexes[2].DescFields, "");
  indexes.pop_back();

  ASSERT_TRUE(CheckTable(dir.path(), TBarcodePrint::BuildFieldDefs(false), indexes, "Barcodes"));
  {
    TDatabase db(dir.path());
    db.Exec("INSERT INTO \"Barcodes\" (\"Number\", \"PLUCode\") VALUES (1, 12345)", {}, "test");
  }
  // Restructured to the V3 columns, keeping the row.
  ASSERT_TRUE(CheckTable(dir.path(), TBarcodePrint::BuildFieldDefs(true), indexes, "Barcodes"));
  {
    TDatabase db(dir.path());
    EXPECT_EQ(ReadTableDef(db, "Barcodes").fields.size(), 13);
    EXPECT_EQ(db.ScalarValue("SELECT \"PLUCode\" FROM \"Barcodes\"", {}, "test").toDouble(), 12345);
    // An index lost behind the engine's back: the check repairs it instead.
    db.Exec("DROP INDEX " + DbSql::Quote(DbSql::IndexSqlName("Barcodes", "ByType")), {}, "test");
  }
  // Two things differ here: the index is gone and ten columns are asked for where the table has
  // thirteen. The repair wins and the columns stay.
  ASSERT_TRUE(CheckTable(dir.path(), TBarcodePrint::BuildFieldDefs(false), indexes, "Barcodes"));
  TDatabase db(dir.path());
  EXPECT_TRUE(VerifyTable(db, "Barcodes"));
  EXPECT_EQ(ReadTableDef(db, "Barcodes").fields.size(), 13) << "a repaired table keeps its structure until the next check";
  // A folder that cannot hold a table gives false and no exception.
  QFile plain(dir.file("plain"));
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  plain.close();
  EXPECT_FALSE(CheckTable(dir.file("plain/below"), TBarcodePrint::BuildFieldDefs(false), indexes, "Barcodes"));
}
