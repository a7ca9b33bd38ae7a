// The scale's ingredient, nutrition, speed-key and vendor tables by their
// worked values.
#include <gtest/gtest.h>

#include "TecTest.h"
#include "framework/EcrPrg.h"
#include "framework/EcrUnit.h"
#include "models/sl9000/EcrPrgTecSL9000Dm.h"
#include "models/sl9000/EcrTecSL9000.h"
#include "platform/db/Table.h"
#include "support/WorkFile.h"
#include "tools/tecsim/TecSimSL9000.h"

namespace {

// Checks the blocks that the scale's ingredient, nutrition, speed-key and vendor tables send. A
// test finds its program table through Program, reads the default rows with Rows or puts its own
// in with Replace, and compares the blocks from Sent byte by byte. The ingredient test also goes
// the other way, feeding an altered record back as a reply frame and reading the stored row. The
// helpers close the table when done, so the next step can open it afresh.
class SL9000LabelTest : public TecTest {
protected:
  SL9000LabelTest() { RegisterTecSL9000(); }

  tEcrPrg& Program(const char* className) {
    tEcrPrg* program = machines.Model("tEcrTecSL9000V28").FindPrgByClass(QLatin1StringView(className));
    EXPECT_TRUE(program);
    return *program;
  }
  // Rows already present, such as the defaults of a new table, are deleted first, so only the
  // given ones are sent. Values go in by column order, and a short list leaves the remaining
  // columns unset.
  static void Replace(tEcrPrg& program, const std::vector<QVariantList>& rows) {
    TTable& table = program.OpenTable();
    while (!table.IsEmpty()) {
      table.First();
      table.Delete();
    }
    for (const QVariantList& row : rows) table.AppendRecord(row);
    table.Close();
  }
  static std::vector<QByteArray> Sent(tEcrPrg& program) {
    TWorkFile work;
    program.SetIntOpt(0, 1);
    program.WriteSendFile(work.File(), true);
    int32_t count = 0;
    return ReadWorkBlocks(work.File(), count);
  }
  QStringList Rows(tEcrPrg& program, const QStringList& columns) {
    program.OpenTable();
    const QStringList rows = TableRows(ProgDb(), program.PrgTableName(), columns);
    program.Table()->Close();
    return rows;
  }

  TModelMachines machines;
};

TEST_F(SL9000LabelTest, IngredientLinesCountFromOneAndCarryTheirTilde) {
  tEcrPrg& ingredient = Program("tEcrPrgTecSL9000Ingredient");
  EXPECT_EQ(Rows(ingredient, {"Dept_Number", "PLU_Number", "Line_Number", "Total_Number", "Ingredient", "Bold"}),
            QStringList{"1|1|1|1|PLU NO. 000001___________________Ingredient Line No.01|0"});
  // Line and total are given as 0 here and still go out as "0101" below, after the four department
  // and six PLU digits.
  Replace(ingredient, {{3, 7, 0, 0, "SALT~PEPPER", 1}});
  const std::vector<QByteArray> blocks = Sent(ingredient);
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(blocks[0], "0003000007" "0101" + QByteArray("SALT\x0EPEPPER").leftJustified(54, ' ') + "1");
  // Received, zero counts are stored as 1.
  QByteArray record = blocks[0];
  // Bytes 10 to 13 are the line and total, two digits apiece, directly after the ten key digits.
  record.replace(10, 4, "0000");
  TWorkFile work;
  WriteWorkBlocks(work.File(), {TSL9000Sim::ReplyFrame(0, '3', "883", record, true)});
  ingredient.SetIntOpt(0, 0);
  ingredient.ReadRcvdFile(work.File());
  EXPECT_EQ(Rows(ingredient, {"PLU_Number", "Line_Number", "Total_Number", "Bold"}), QStringList{"7|1|1|1"});
}

TEST_F(SL9000LabelTest, ANutritionPanelLeavesItsReservedRunsZero) {
  tEcrPrg& nutrition = Program("tEcrPrgTecSL9000Nutrition");
  Replace(nutrition, {{3, 7, "1 CUP", "4", 250, 110, 12, 3, 30, 470, 31, 0, 5, 5, 4, 2, 20, 4}});
  const std::vector<QByteArray> blocks = Sent(nutrition);
  ASSERT_EQ(blocks.size(), 1u);
  const QByteArray& r = blocks[0];
  ASSERT_EQ(r.size(), 153);
  EXPECT_EQ(r.left(46), "0003000007" + QByteArray("1 CUP").leftJustified(18, ' ') + QByteArray("4").leftJustified(18, ' '));
  EXPECT_EQ(r.mid(46, 8), "02500110");
  // Eight fields of five digits: 12, 3, 30, 470, 31, 0, 5 and 5 become 00012, 00003 and so on.
  EXPECT_EQ(r.mid(58, 40), "0001200003000300047000031000000000500005");
  EXPECT_EQ(r.mid(123, 12), "004002020004");
  // Both bounds are inclusive, so 54 to 57 is four bytes. The bytes are binary zeros, not the
  // digit '0' that pads the numbers.
  for (const auto& [from, to] : {std::pair{54, 57}, std::pair{98, 122}, std::pair{135, 152}})
    EXPECT_EQ(r.mid(from, to - from + 1), QByteArray(to - from + 1, '\0')) << from;
}

TEST_F(SL9000LabelTest, SpeedKeysTravelByTheirCodeAndTheFunctionKeysStayOnThePc) {
  struct TKeyCase {
    int64_t code;
    QByteArray record;
  };
  // The leading part of the code picks the letter and the rest is the number: 150 gives D and 50,
  // 520 gives V and 20, 1234 gives 234 with no letter. Codes outside the ranges, such as 99, 300
  // and 540, give six zeros.
  const TKeyCase kKeys[] = {{150, "D00050"}, {520, "V00020"}, {1234, "000234"}, {300, "000000"},
                            {99, "000000"},  {540, "000000"}, {100, "D00000"},  {1000, "000000"}};
  for (const TKeyCase& c : kKeys) EXPECT_EQ(tEcrPrgTecSL9000SpeedKey::KeyRecord(c.code), c.record) << c.code;
  // 1001000 less 1000 is 1000000, seven digits for a field of six.
  EXPECT_THROW(tEcrPrgTecSL9000SpeedKey::KeyRecord(1001000), EConvertError);

  tEcrPrg& keys = Program("tEcrPrgTecSL9000SpeedKey");
  const QStringList rows = Rows(keys, {"Number", "Key", "Code", "Title"});
  ASSERT_EQ(rows.size(), 160);
  EXPECT_EQ(rows.at(8), "9|9|0|");
  // Key 10 belongs to a function key in row 141, so from here the key runs ahead of the row
  // number.
  EXPECT_EQ(rows.at(9), "10|11|0|");
  EXPECT_EQ(rows.at(139), "140|157|0|");
  EXPECT_EQ(rows.at(140), "141|10|1|1/2");
  EXPECT_EQ(rows.at(159), "160|160|1|FEED");
  std::vector<QByteArray> blocks = Sent(keys);
  // Four blocks of 35 six-byte records make 140 keys; the 20 function-key rows are left out.
  ASSERT_EQ(blocks.size(), 4u);
  for (const QByteArray& block : blocks) EXPECT_EQ(block, QByteArray(210, '0'));
  std::vector<QVariantList> thirty;
  for (int n = 1; n <= 30; ++n) thirty.push_back({n, n, 1000 + n});
  Replace(keys, thirty);
  blocks = Sent(keys);
  ASSERT_EQ(blocks.size(), 1u);
  // 30 keys of 6 bytes: a block that is not full is not padded to 210.
  EXPECT_EQ(blocks[0].size(), 180);
  EXPECT_EQ(blocks[0].left(12), "000001000002");
}

TEST_F(SL9000LabelTest, VendorsGoTenABlock) {
  tEcrPrg& vendors = Program("tEcrPrgTecSL9000Vendor");
  const QStringList rows = Rows(vendors, {"Vendor_Number", "Vendor_Name"});
  ASSERT_EQ(rows.size(), 40);
  EXPECT_EQ(rows.first(), "0|Vendor00");
  EXPECT_EQ(rows.last(), "39|Vendor39");
  std::vector<QByteArray> blocks = Sent(vendors);
  ASSERT_EQ(blocks.size(), 4u);
  // Ten records of 14 bytes, a two-digit number and a twelve-character name.
  EXPECT_EQ(blocks[0].size(), 140);
  EXPECT_EQ(blocks[3].right(14), "39Vendor39    ");
  Replace(vendors, {{7, "FARM"}});
  EXPECT_EQ(Sent(vendors), std::vector<QByteArray>{"07FARM        "});
}

}  // namespace
