// The Fs2600 PLU, combo and check-track readers.

#include "Fs2600ReportTest.h"

namespace {

class EcrRptTecFs2600PluTest : public Fs2600ReportTest {};

// The department is padded to two digits, so 3 becomes byte 03. The code's seven bytes run from
// byte 9 to the end of the record. The temporary behind constData lives until the return
// expression is finished, so Rec can still read it.
QByteArray Heading(int dept, const char* code) {
  return Rec('4', {{4, QByteArray::number(dept).rightJustified(2, '0').constData()}, {9, code}});
}
// The amount is six packed bytes from byte 5 and the item count five from byte 11. The last half
// byte is the sign, C for plus and D for minus.
QByteArray Level(const char* amount, const char* items) {
  return Rec('1', {{5, amount}, {11, items}});
}

TEST_F(EcrRptTecFs2600PluTest, APluIsOneRowOfItsHeadingAndItsLevelsAcrossBlocks) {
  // The levels carry no number of their own: their order after the heading decides between GS Amt1
  // and GS Amt2. 200D is -2.00, and an item count of 050C is 0.5.
  const QByteArray plu1 = Heading(3, "00000000001234") + Level("00000000150C", "000000150C") +
                          Level("00000000200D", "000000050C");
  std::vector<QByteArray> blocks = {Head(), Blk("    M", plu1 + Heading(4, "00000000000077"))};
  // The second PLU's first level comes in the next block; two end records close the data.
  blocks.push_back(Blk("    E", Level("00000000099C", "000000100C") + Rec('6') + Rec('6')));
  Read("tEcrRptTecFs2600PLU", blocks);
  // The second PLU joins its heading from block 2 with the level from block 3, so the reader must
  // keep an open row across blocks. The second end record adds no row, and levels that did not
  // come stay empty.
  EXPECT_EQ(Rows("tEcrRptTecFs2600PLU", {"Number", "Code", "LinkDp", "GS Amt1", "GS Item1", "GS Amt2", "GS Item2",
                                         "GS Amt3"}),
            (QStringList{"3|1234|3|1.5|1.5|-2|0.5|", "17|77|4|0.99|1|||"}));
}

TEST_F(EcrRptTecFs2600PluTest, AnEndRecordAloneIsOneRowNumberedOne) {
  // With no PLU open, the end record still stores a row, with an empty code.
  Read("tEcrRptTecFs2600PLU", {Head(), Blk("    E", Rec('6'))});
  EXPECT_EQ(Rows("tEcrRptTecFs2600PLU", {"Poll Id", "Number", "Code"}), QStringList{"1|1|"});
}

TEST_F(EcrRptTecFs2600PluTest, APluByDepartmentWithoutAPluTableIsOfDepartmentZero) {
  Read("tEcrRptTecFs2600PLUByDept", {Head(), Blk("    E", Heading(3, "00000000001234") + Rec('6'))});
  // Department is 0 while LinkDp keeps the 3 from the record, so the two columns can differ.
  EXPECT_EQ(Rows("tEcrRptTecFs2600PLUByDept", {"Number", "Department", "Code", "LinkDp"}),
            QStringList{"2|0|1234|3"});
}

TEST_F(EcrRptTecFs2600PluTest, PluGroupRowsAreNumberedFromMinusOne) {
  const QByteArray group = Rec('3', {{4, "12"}, {5, "00000001000C"}, {11, "000000250C"}});
  const QByteArray total = Rec('1', {{5, "00000002000D"}, {11, "000000100C"}});
  Read("tEcrRptTecFs2600PluGrp", {Head(), Blk("    M", group + total + Rec('8')), Blk("    E", group)});
  // The block after the head starts at -1 and the following one at 13, fourteen later. Data Type
  // follows the record: 0 a group, 1 a total, 2 the record of kind 8.
  EXPECT_EQ(Rows("tEcrRptTecFs2600PluGrp",
                 {"Number", "Code", "GS Amount", "GS Count", "Grp Tl Amount", "Grp Tl Count", "Data Type"}),
            (QStringList{"-1|12|10|2.5|||0", "0||||-20|1|1", "1||||||2", "13|12|10|2.5|||0"}));
}

TEST_F(EcrRptTecFs2600PluTest, PluStockKeepsANegativeStock) {
  // These records have no kind byte: the code begins at byte 0. The quantity is kept in whole
  // units, so 042D is -42 and not -0.42.
  const QByteArray r = Rec('\0', {{0, "00000001234C"}, {6, "000000042D"}});
  Read("tEcrRptTecFs2600PLUStck", {Head(), Blk("    E", r)});
  EXPECT_EQ(Rows("tEcrRptTecFs2600PLUStck", {"Code", "Stock Qty", "Reg No"}), QStringList{"1234|-42|"});
}

TEST_F(EcrRptTecFs2600PluTest, AComboAndItsDiscountShareTheCodeAndAreNumberedFromMinusOne) {
  const QByteArray combo = Rec('3', {{4, "07"}, {5, "00000001250C"}, {11, "000000003C"}});
  const QByteArray disc = Rec('1', {{5, "00000000100C"}});
  Read("tEcrRptTecFs2600ComboDtl", {Head(), Blk("    E", combo + disc)});
  // The discount record has no code, so its row takes the 7 of the combo before it. Both rows have
  // Data Type 0 and differ in which amounts are filled.
  EXPECT_EQ(Rows("tEcrRptTecFs2600CmbDtl",
                 {"Number", "Code", "Detail Amount", "Detail Count", "Detail Disc Amount", "Data Type"}),
            (QStringList{"-1|7|12.5|3|0|0", "0|7|0|0|1|0"}));
}

TEST_F(EcrRptTecFs2600PluTest, AComboDiscountBeforeAnyComboOfItsPollHasNoCodeOfThePollBefore) {
  const QByteArray combo = Rec('3', {{4, "07"}, {5, "00000001250C"}});
  const QByteArray disc = Rec('1', {{5, "00000000100C"}});
  Read("tEcrRptTecFs2600ComboDtl", {Head(), Blk("    E", combo)});
  // This second poll opens with a discount. Its code must be 0, because the combo code of the
  // first poll may not live on in the reader.
  Read("tEcrRptTecFs2600ComboDtl", {Head(), Blk("    E", disc)});
  EXPECT_EQ(Rows("tEcrRptTecFs2600CmbDtl", {"Poll Id", "Code", "Detail Disc Amount"}),
            (QStringList{"1|7|0", "2|0|1"}));
}

TEST_F(EcrRptTecFs2600PluTest, ComboHourRowsAreNumberedFromOneAndOnlyABlocksFirstCarriesTheHour) {
  const QByteArray r = Rec('\0', {{3, "1430"}, {6, "000012345C"}, {12, "0000007C"}});
  Read("tEcrRptTecFs2600ComboHr", {Head(), Blk("    M", r + r), Blk("    E", r)});
  // The records are identical, hour included, so the empty hour in the second row comes from its
  // place in the block. The amount is stored as 12345, without a division by 100.
  EXPECT_EQ(Rows("tEcrRptTecFs2600ComboHr", {"Number", "Hour", "Amount", "Counter"}),
            (QStringList{"1|14:30:00|12345|7", "2||12345|7", "14|14:30:00|12345|7"}));
}

TEST_F(EcrRptTecFs2600PluTest, ComboTotalsAreStoredInTheRegistersUnits) {
  const QByteArray total = Rec('1', {{4, "51"}, {5, "00000001234C"}, {11, "000000009C"}});
  const QByteArray disc = Rec('1', {{4, "52"}, {5, "00000000050C"}});
  const QByteArray reg = Rec('6', {{13, "00012C"}});
  Read("tEcrRptTecFs2600ComboTL", {Head(), Blk("    E", total + disc + reg + Rec('9') + Rec('9'))});
  // The same kind 1 record fills Amount or Combo Disc depending on its byte 4, 51 or 52. The two
  // records of kind 9 are stored as rows with nothing but a number.
  EXPECT_EQ(Rows("tEcrRptTecFs2600ComboTL", {"Number", "Amount", "Counter", "Combo Disc", "Reg No"}),
            (QStringList{"13|1234|9||", "14|||50|", "15||||12", "16||||", "17||||"}));
}

TEST_F(EcrRptTecFs2600PluTest, CheckTrackRowsAreNumberedFromThirteenAndTheNameHalvesAlternate) {
  // The two name records have the same kind and code, so their order alone decides which half goes
  // to which column.
  const QByteArray upper = Rec('5', {{4, "03"}, {5, "4a4f484e2020"}});
  const QByteArray lower = Rec('5', {{4, "03"}, {5, "534d49544820"}});
  const QByteArray sales = Rec('1', {{6, "000012345C"}});
  const QByteArray reset = Rec('6', {{9, "042C"}});
  Read("tEcrRptTecFs2600ChkwithSales", {Head(), Blk("    M", upper + lower + sales), Blk("    E", reset)});
  EXPECT_EQ(Rows("tEcrRptTecFs2600ChkwithSales",
                 {"Number", "Code", "Upper Name", "Lower Name", "GS", "Reset Ctr", "Data Type"}),
            (QStringList{"13|3|JOHN  ||||0", "14|3||SMITH |||0", "15||||12345||1", "27|||||42|2"}));
  // Without sales the reset counter is no kind of its own.
  auto& without = static_cast<tEcrRptTecFs2600ChkwoSales&>(Report(QStringLiteral("tEcrRptTecFs2600ChkwoSales")));
  EXPECT_EQ(without.GetTableDef().fields.size(), 7u);
}

}  // namespace
