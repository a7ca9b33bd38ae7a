// The group and PLU-group report readers.

#include "TecTest.h"
#include "platform/db/TableDef.h"
#include "tec/report/EcrRptTecGroup.h"

namespace {

// Group programs under the names the readers look for, with "Number" and "Name".
class tEcrPrgTecMinorGrp : public tEcrPrg {
  TW_DECLARE_CLASS(tEcrPrgTecMinorGrp)

public:
  explicit tEcrPrgTecMinorGrp(TBare) : tEcrPrg(TBare{}) {}
  TTableDef GetTableDef() const override {
    TTableDef def;
    def.AddField("Number", TFieldType::Long).AddField("Name", TFieldType::Alpha, 16).AddIndex("", {"Number"});
    return def;
  }
  void FillDefaults(TTable& table) override { table.AppendRecord({7, QStringLiteral("Snacks")}); }
};
TW_DEFINE_CLASS(tEcrPrgTecMinorGrp, tEcrPrg)

class tEcrPrgTecPLUGrp : public tEcrPrgTecMinorGrp {
  TW_DECLARE_CLASS(tEcrPrgTecPLUGrp)

public:
  explicit tEcrPrgTecPLUGrp(TBare) : tEcrPrgTecMinorGrp(TBare{}) {}
};
TW_DEFINE_CLASS(tEcrPrgTecPLUGrp, tEcrPrgTecMinorGrp)

QByteArray Record(char kind, int two, int four, int64_t cents, int64_t count, int regNo = 0) {
  QByteArray r(16, '\0');
  r[0] = kind, r[2] = static_cast<char>(two), r[4] = static_cast<char>(four);
  PutSignedBcd(r, 5, 6, cents);
  PutSignedBcd(r, 11, 5, count);
  if (regNo) r[15] = static_cast<char>((regNo / 10) << 4 | regNo % 10);
  return r;
}

class EcrRptTecGroupTest : public TecRptTest {
protected:
  void Make(bool withPrograms) {
    RegisterEcrRptTec();
    tTecTestModel::RptMakers() = {MakerOf<tEcrRptTecGroup>(), MakerOf<tEcrRptTecPluGrp>()};
    if (withPrograms) tTecTestModel::PrgMakers() = {MakerOf<tEcrPrgTecMinorGrp>(), MakerOf<tEcrPrgTecPLUGrp>()};
    MakeMachine();
  }
};

TEST_F(EcrRptTecGroupTest, GroupRowsAreNumberedByFullBlocksAndDescribedFromThePrograms) {
  Make(true);
  QList<QByteArray> full;
  for (int i = 0; i < 13; ++i) full << Record('3', 0x02, 0x07, 100 + i, 200);
  full << Record('3', 0x05, 0x08, 1, 1);
  Read(1, {XBlock('F'), XBlock('M', full),
           XBlock('E', {Record('1', 0, 0, -250, 300), Record('6', 0, 0, 0, 0, 42), Record('9', 0, 0, 0, 0),
                        Record('9', 0, 0, 0, 0)})});
  const QStringList rows = Rows("tEcrRptTecGroup", {"Number", "Description", "GP Code", "GP GS Amount", "GP GS Count",
                                                    "GP TL Amount", "Data Type", "Reg Num"});
  ASSERT_EQ(rows.size(), 18);
  EXPECT_EQ(rows.at(0), QStringLiteral("15|Snacks|7|1|2||0|"));
  EXPECT_EQ(rows.at(13), QStringLiteral("28|Minor Group 8|8|0.01|0.01||1|"));
  EXPECT_EQ(rows.at(14), QStringLiteral("29|Major Group ||||-2.5|2|"));
  EXPECT_EQ(rows.at(15), QStringLiteral("30||||||3|42"));
  EXPECT_EQ(rows.at(16), QStringLiteral("31|||||||"));
  EXPECT_EQ(rows.at(17), QStringLiteral("32|||||||"));
}

TEST_F(EcrRptTecGroupTest, PluGroupRowsAreNamedOrUndefined) {
  Make(true);
  Read(2, {XBlock('F'), XBlock('E', {Record('3', 0, 0x07, 1234, 500), Record('3', 0, 0x09, 5, 100),
                                     Record('1', 0, 0, 9999, 600), Record('6', 0, 0x12, 0, 0)})});
  EXPECT_EQ(
      Rows("tEcrRptTecPluGrp",
           {"Number", "Code", "Name", "Amount", "Item", "Grp Amt", "Grp Item", "Reset Cnt", "Data Type"}),
      (QStringList{"15|7|Snacks|12.34|5||||2", "16|9|Undefined|0.05|1||||2", "17|||||99.99|6||0", "18|||||||12|1"}));
}

TEST_F(EcrRptTecGroupTest, WithoutProgramsTheDescriptionsFallBack) {
  Make(false);
  Read(1, {XBlock('F'), XBlock('E', {Record('3', 0x02, 0x07, 1, 1)})});
  Read(2, {XBlock('F'), XBlock('E', {Record('3', 0, 0x07, 1, 1)})});
  EXPECT_EQ(Rows("tEcrRptTecGroup", {"Description"}), QStringList{"Minor Group 7"});
  EXPECT_EQ(Rows("tEcrRptTecPluGrp", {"Name"}), QStringList{"Undefined"});
}

// A register may send more than 14 group records in a block: the block's
// own length says how many. Rows keep the numbers of full 14-record blocks
// as long as the blocks fit them, and never repeat a number of the read.
TEST_F(EcrRptTecGroupTest, AGroupBlockHoldsWhatItsLengthSaysAndNoNumberRepeats) {
  const struct {
    const char* name;
    std::vector<int> records;  // per data block
    std::vector<int> firsts;   // the first row number of each data block
  } cases[] = {
      {"full blocks", {14, 14, 3}, {15, 29, 43}},
      {"a first block of 15", {15, 14}, {15, 30}},
      {"a long block, then a short one", {20, 3}, {15, 35}},
      {"a short block, then a long one", {5, 20, 1}, {15, 29, 49}},
      {"the largest block a frame holds", {373}, {15}},
  };
  Make(false);
  for (const auto& c : cases) {
    std::vector<QByteArray> blocks{XBlock('F')};
    for (size_t b = 0; b < c.records.size(); ++b) {
      QList<QByteArray> records;
      for (int i = 0; i < c.records[b]; ++i) records << Record('3', 0x02, i % 100, 1, 1);
      blocks.push_back(XBlock(b + 1 == c.records.size() ? 'E' : 'M', records));
    }
    // Each read is a poll of its own, whose rows come after the earlier ones.
    const qsizetype before =
        DataDb().TableExists("tEcrRptTecGroup") ? Rows("tEcrRptTecGroup", {"Number"}).size() : 0;
    ASSERT_NO_THROW(Read(1, blocks)) << c.name;
    QStringList expected;
    for (size_t b = 0; b < c.records.size(); ++b)
      for (int i = 0; i < c.records[b]; ++i) expected << QString::number(c.firsts[b] + i);
    EXPECT_EQ(Rows("tEcrRptTecGroup", {"Number"}).mid(before), expected) << c.name;
  }
  // A record area that is not a whole number of records is still refused.
  QByteArray broken = XBlock('E', {Record('3', 0x02, 1, 1, 1)});
  broken.insert(30, QByteArray(5, '\0'));
  EXPECT_THROW(Read(1, {XBlock('F'), broken}), ERecMismatch);
}

}  // namespace
