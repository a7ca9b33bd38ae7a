// The Ma1535 report readers: the packed BCD of the register, the poll's row,
// and the rows each report makes of its blocks.

#include "Ma1535Test.h"
#include "models/ma1535/report/EcrRptTecMa1535.h"
#include "platform/db/Database.h"
#include "platform/db/DbSql.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"

namespace {

// Each string from Polls starts with the Poll Id, so one comparison checks the number of polls,
// their order and their texts.
class EcrRptTecMa1535Test : public Ma1535Test {
protected:
  // The polls of AllPolls.DB, oldest first: "Report Name|Poll Type|Polled Area".
  QStringList Polls() { return Rows(QStringLiteral("AllPolls"), {"Poll Id", "Report Name", "Poll Type", "Polled Area"}); }
  // The key of a row is the position of its name, counted from 1: {"FRESH", "", "DRY"} gives rows
  // 1, 2 and 3, and the empty name still takes its number. Nothing is deleted first, so the rows
  // come on top of what the table holds.
  void FillNames(const char* cls, const char* key, const char* name, const QStringList& names) {
    TTable& table = Program(cls).OpenTable();
    for (int n = 1; n <= names.size(); ++n) {
      table.Append();
      table.FieldByName(QLatin1StringView(key)).SetAsInteger(n);
      table.FieldByName(QLatin1StringView(name)).SetAsString(names.at(n - 1));
      table.Post();
    }
    table.Close();
  }
};

// A signed field is governed by the byte at pos - 1, while an unsigned one reads its own bytes
// alone. The result is the bare integer; scaling to tenths or ten-thousandths is not part of this
// call.
TEST_F(EcrRptTecMa1535Test, PackedBcdTakesItsSignFromTheByteBefore) {
  struct Case {
    const char* what;
    const char* hex;  // from byte 0
    int pos;
    uint8_t len;
    bool isSigned;
    int64_t value;
  };
  // FF FF yields 65535 in both modes, where plain digit weights would give 15 * 1111 = 16665.
  // Three bytes FF FF 00 do follow the weights: 15 * 111100 = 1666500. For 15 00 the signed read
  // drops the leading 1 and gives 500, the unsigned read keeps it and gives 1500.
  const Case cases[] = {
      {"negative after 01", "0100001234", 1, 4, true, -1234},
      {"positive after 00", "0000001234", 1, 4, true, 1234},
      {"positive after 0C", "0C00001234", 1, 4, true, 1234},
      {"a high nibble 1 in front counts its low digit alone", "001500", 1, 2, true, 500},
      {"the same bytes unsigned", "001500", 1, 2, false, 1500},
      {"FF FF signed", "00FFFF", 1, 2, true, 65535},
      {"FF FF unsigned", "FFFF", 0, 2, false, 65535},
      {"FF FF 00 is no special case", "FFFF00", 0, 3, false, 1666500},
      {"nibbles above 9 count at their value", "0A", 0, 1, false, 10},
      {"a count of tenths", "00000125", 0, 4, false, 125},
  };
  // The static_cast is unchecked at run time, so the class named here must derive from
  // tEcrRptTecMa1535.
  tEcrRptTecMa1535& rpt = static_cast<tEcrRptTecMa1535&>(Report("tEcrRptTecMa1535Dept"));
  for (const Case& c : cases) {
    // A new zeroed block for each case keeps the bytes of a longer case out of the next one.
    TEcrBlock block{};
    const QByteArray bytes = QByteArray::fromHex(c.hex);
    std::copy(bytes.begin(), bytes.end(), block.begin());
    EXPECT_EQ(rpt.BcdNumFromBuf(block, c.pos, c.len, c.isSigned), c.value) << c.what;
  }
  TEcrBlock block{};
  // Two bytes from the last position would run one byte past the block, which must raise
  // ERangeError instead of reading on.
  EXPECT_THROW(rpt.BcdNumFromBuf(block, kEcrBlockSize - 1, 2, false), ERangeError);
  EXPECT_THROW(rpt.BcdNumFromBuf(block, 0, 2, true), ERangeError) << "no byte before the field";
  // BinNumFromBuf reads characters, not nibbles. The letter counts as 0 but keeps its decimal
  // place, so "12a4" gives 1204 and not 124.
  const QByteArray text("12a4");
  std::copy(text.begin(), text.end(), block.begin());
  EXPECT_EQ(rpt.BinNumFromBuf(block, 0, 4), 1204);
}

TEST_F(EcrRptTecMa1535Test, AReadAddsItsPollTypedByTheModeInTheFirstArea) {
  // Mode 0 is stored as poll type X and mode 1 as Z. The option is set on the report before the
  // read, because the read writes the poll.
  for (int mode : {0, 1}) {
    tEcrRpt& rpt = Report("tEcrRptTecMa1535Hourly");
    rpt.SetIntOpt(RptOptMode, mode);
    Read("tEcrRptTecMa1535Hourly", {DataPart(), DataPart()});
  }
  EXPECT_EQ(Polls(), QStringList({"1|Hourly Report|X|AREA 1", "2|Hourly Report|Z|AREA 1"}));
  // Two blocks make two rows, and Hourly Id starts again at 1 in the second poll, so a row is
  // identified by Poll Id and Hourly Id together.
  EXPECT_EQ(Rows(QStringLiteral("tEcrRptTecMa1535Hourly"), {"Poll Id", "Hourly Id"}),
            QStringList({"1|1", "1|2", "2|1", "2|2"}));
}

TEST_F(EcrRptTecMa1535Test, DepartmentRowsTakeTheirNamesFromTheProgramTables) {
  FillNames("tEcrPrgTecMA1535Dept", "Dept Number", "Dept Name", {"MEAT", "FISH", "BREAD"});
  // Group 2 exists with an empty name, which must read as Undefined just like a group with no row.
  FillNames("tEcrPrgTecMA1535DeptGrp", "Group Number", "Group Name", {"FRESH", "", "DRY"});
  std::vector<QByteArray> blocks;
  // Group 12 has no row in the program table, and group 1 is shared by departments 1, 5 and 6.
  const char* groups[] = {"01", "02", "03", "12", "01", "01"};
  // No block carries a department number: it comes from the block's position. The total 12345 is
  // in ten-thousandths, giving 1.2345, negative for department 2 through its byte 0. The count
  // 0625 is in hundredths and is stored as the whole number -6, and the quantity 1500 is in
  // thousandths, giving 1.5.
  for (int d = 1; d <= 6; ++d)
    blocks.push_back(DataPart({{0, d == 2 ? "01" : "00"},
                               {1, "0000000000012345"},
                               {15, "01"},
                               {16, "0625"},
                               {18, "00"},
                               {19, "00000000001500"},
                               {35, groups[d - 1]}}));
  Read("tEcrRptTecMa1535Dept", blocks);
  EXPECT_EQ(Rows(QStringLiteral("tEcrRptTecMa1535Dept"),
                 {"Dept Number", "Dept Name", "Group Name", "Total", "Count", "Qty", "Group"}),
            QStringList({"1|MEAT|FRESH|1.2345|-6|1.5|1", "2|FISH|Undefined|-1.2345|-6|1.5|2",
                         "3|BREAD|DRY|1.2345|-6|1.5|3", "4|Undefined|Undefined|1.2345|-6|1.5|12",
                         "5|Undefined|FRESH|1.2345|-6|1.5|1", "6|Undefined|FRESH|1.2345|-6|1.5|1"}));
}

TEST_F(EcrRptTecMa1535Test, APluRowSpansTwoBlocks) {
  std::vector<QByteArray> blocks;
  for (int plu = 1; plu <= 3; ++plu) {
    // The code fills seven bytes, so it is padded to 14 digits; 12000000000001 already has that
    // length.
    const QByteArray code = QByteArray::number(12000000000000LL + plu).rightJustified(14, '0');
    blocks.push_back(DataPart({{0, "00"}, {1, "0000000000010000"}, {11, code.constData()}, {18, "01"},
                               {19, "00000000002500"}, {35, "02"}, {36, "00"}, {37, "00000000000500"}}));
    // The second block completes the row with prices 2 and 3. Each amount or count has its sign in
    // the byte before it, so the 01 at byte 9 turns 30000 into a Price3 Total of -3.
    blocks.push_back(DataPart({{0, "00"}, {1, "0000000000020000"}, {9, "01"}, {10, "0000000000030000"},
                               {18, "00"}, {19, "00000000001000"}, {27, "00"}, {28, "00000000002000"}}));
  }
  Read("tEcrRptTecMa1535PLU", blocks);
  // Six blocks give three rows. The names are Undefined because no PLU or group names were filled
  // in. Counts are in thousandths: 2500 behind sign 01 becomes -2.5, and the stock 500 becomes
  // 0.5.
  EXPECT_EQ(Rows(QStringLiteral("tEcrRptTecMa1535PLU"),
                 {"PLU Code", "Group", "PLU Name", "Group Name", "Price1 Total", "Price1 Count", "Price2 Total",
                  "Price2 Count", "Price3 Total", "Price3 Count", "Stock Count"}),
            QStringList({"12000000000001|2|Undefined|Undefined|1|-2.5|2|1|-3|2|0.5",
                         "12000000000002|2|Undefined|Undefined|1|-2.5|2|1|-3|2|0.5",
                         "12000000000003|2|Undefined|Undefined|1|-2.5|2|1|-3|2|0.5"}));
  // The same blocks by group, and the accumulative table without the stock.
  Read("tEcrRptTecMa1535PLUByGroup", blocks);
  EXPECT_EQ(Rows(QStringLiteral("tEcrRptTecMa1535PLUByGroup"), {"Group", "PLU Code", "Price3 Count"}),
            QStringList({"2|12000000000001|2", "2|12000000000002|2", "2|12000000000003|2"}));
  Read("tEcrRptTecMa1535PLUAcc", blocks);
  EXPECT_EQ(Rows(QStringLiteral("tEcrRptTecMa1535PLUAcc"), {"PLU Code", "Price1 Count"}).size(), 3);
  EXPECT_FALSE(TTableDef(Report("tEcrRptTecMa1535PLUAcc").GetTableDef()).FindField(QStringLiteral("Stock Count")));
}

TEST_F(EcrRptTecMa1535Test, ASecondRowOfOnePluFailsTheReadAndStoresNothing) {
  // Both pairs of blocks carry code 1234, with an empty second block each. The repeated code must
  // undo the whole read: neither the poll nor the first, valid row may remain.
  const QByteArray odd = DataPart({{0, "00"}, {11, "00000000001234"}, {35, "01"}});
  EXPECT_ANY_THROW(Read("tEcrRptTecMa1535PLU", {odd, DataPart(), odd, DataPart()}));
  EXPECT_TRUE(Polls().isEmpty());
  EXPECT_TRUE(Rows(QStringLiteral("tEcrRptTecMa1535PLU"), {"PLU Code"}).isEmpty());
}

// Block N of a cashier run carries its value N at A, C and C4.
std::vector<QByteArray> CashierRun(int blocks = 54) {
  std::vector<QByteArray> run;
  for (int n = 1; n <= blocks; ++n) {
    const QByteArray a = QByteArray::number(n).rightJustified(16, '0');
    // C is in hundredths, so block 5 sends 0500 and reads back as 5. Four digits hold n up to 99;
    // a longer run would need a wider field.
    const QByteArray c = QByteArray::number(n * 100).rightJustified(4, '0');
    // C4 is in tenths and ends in 5 to tell it from C: block 4 sends 45, which reads as 4.5 where
    // C would give 4.
    const QByteArray c4 = QByteArray::number(n * 10 + 5).rightJustified(8, '0');
    // Bytes 28 and 37 hold the same 77 and 88 in each block, so the drawer columns read 0.0077 and
    // -0.0088 whichever block they come from. Only block 4 has a negative A.
    run.push_back(DataPart({{0, n == 4 ? "01" : "00"}, {1, a.constData()}, {16, c.constData()}, {21, c4.constData()},
                            {27, "00"}, {28, "0000000000000077"}, {36, "01"}, {37, "0000000000000088"}}));
  }
  return run;
}

TEST_F(EcrRptTecMa1535Test, CashiersTakeFiftyFourBlocksEachAndAreNumberedAfreshByEveryRead) {
  FillNames("tEcrPrgTecMA1535Cashier", "Cashier Num", "Cashier Name", {"ANNE"});
  std::vector<QByteArray> blocks = CashierRun();
  const std::vector<QByteArray> second = CashierRun();
  blocks.insert(blocks.end(), second.begin(), second.end());
  Read("tEcrRptTecMa1535Cashier", blocks);
  // The second read repeats the same 108 blocks. Cashier numbers must restart at 1 under the new
  // poll and not go on to 3 and 4.
  Read("tEcrRptTecMa1535Cashier", blocks);
  EXPECT_EQ(Polls(), QStringList({"1|Cashier|X|AREA 1", "2|Cashier|X|AREA 1"}));
  const QStringList columns{"Poll Id", "Cashier Number", "Cashier Name", "GS Amount", "GS Count", "StPrct Count",
                            "Media1 Amount", "CID Amount", "CID Dif", "FC4 Count"};
  // Block 4 (GS) is negative and its count 00 00 00 45 is 4.5; block 42 the
  // first media line; block 54 FC4.
  const QString first = QStringLiteral("|-0.0004|4.5|5|0.0042|0.0077|-0.0088|54");
  // Only cashier 1 has a name row, so the second run of 54 blocks shows Undefined in both polls.
  EXPECT_EQ(Rows(QStringLiteral("tEcrRptTecMa1535Cashier"), columns),
            QStringList({"1|1|ANNE" + first, "1|2|Undefined" + first, "2|1|ANNE" + first, "2|2|Undefined" + first}));
  EXPECT_EQ(TTableDef(Report("tEcrRptTecMa1535Cashier").GetTableDef()).fields.size(), 115);
}

TEST_F(EcrRptTecMa1535Test, ACashierWhoseRunIsCutShortIsNotStored) {
  std::vector<QByteArray> blocks = CashierRun();
  // Twenty blocks do not fill a run of 54. The read still succeeds and keeps the complete first
  // cashier.
  const std::vector<QByteArray> cut = CashierRun(20);
  blocks.insert(blocks.end(), cut.begin(), cut.end());
  Read("tEcrRptTecMa1535Cashier", blocks);
  EXPECT_EQ(Rows(QStringLiteral("tEcrRptTecMa1535Cashier"), {"Cashier Number"}), QStringList({"1"}));
}

TEST_F(EcrRptTecMa1535Test, TheFinancialReportIsOneRowOfSeventyBlocks) {
  std::vector<QByteArray> blocks = CashierRun(70);
  // The grand total: nine bytes, signed.
  blocks[0] = DataPart({{0, "01"}, {1, "001234567890123456"}});
  // The cashier's "a count of tenths" example.
  blocks[3] = DataPart({{0, "00"}, {1, "0000000000000001"}, {21, "00000125"}});
  Read("tEcrRptTecMa1535Financial", blocks);
  // The grand total 1234567890123456 in ten-thousandths is 123456789012.3456, and its text form
  // keeps 15 significant digits, hence .346. Other columns show their block by value: Tax4 Exempt
  // 0.0057 comes from block 57, Media9 Amount 0.0066 from block 66.
  EXPECT_EQ(Rows(QStringLiteral("tEcrRptTecMa1535Financial"),
                 {"Poll Id", "GT Amount", "GS Count", "EX CUS Count", "Tax4 Exempt", "Media9 Amount", "Credit5ID Dif",
                  "FC4 Count"}),
            QStringList({"1|-123456789012.346|12.5|36|0.0057|0.0066|-0.0088|70"}));
  EXPECT_EQ(TTableDef(Report("tEcrRptTecMa1535Financial").GetTableDef()).fields.size(), 129);
  // Blocks after the seventieth change nothing.
  blocks.push_back(DataPart());
  Read("tEcrRptTecMa1535FinancialAcc", blocks);
  EXPECT_EQ(Rows(QStringLiteral("tEcrRptTecMa1535FinancialAcc"), {"FC4 Count"}), QStringList({"70"}));
}

TEST_F(EcrRptTecMa1535Test, PluClerkSalesNumberTheirClerksAndFortyLinesEach) {
  std::vector<QByteArray> blocks;
  // All 80 blocks carry the same PLU code 77, which must not clash as it does in the PLU report:
  // rows are told apart by clerk and line. Both numbers come from the block's position.
  for (int n = 1; n <= 80; ++n)
    blocks.push_back(DataPart({{0, "00"}, {1, "0000000000001000"}, {11, "00000000000077"}, {18, "00"},
                               {19, "00000000003000"}}));
  Read("tEcrRptTecMa1535PLUClerkSales", blocks);
  const QStringList rows = Rows(QStringLiteral("tEcrRptTecMa1535PLUClerkSales"),
                                {"Clerk Id", "PLU Id", "PLU Code", "PLU Total", "PLU Count"});
  ASSERT_EQ(rows.size(), 80);
  EXPECT_EQ(rows.first(), QStringLiteral("1|1|77|0.1|3"));
  EXPECT_EQ(rows.at(39), QStringLiteral("1|40|77|0.1|3"));
  EXPECT_EQ(rows.at(40), QStringLiteral("2|1|77|0.1|3"));
  EXPECT_EQ(rows.last(), QStringLiteral("2|40|77|0.1|3"));
  EXPECT_EQ(Polls().size(), 1);
}

TEST_F(EcrRptTecMa1535Test, ABlockShorterThanItsDataPartIsRefused) {
  // The ten-byte record goes straight to ReadRptFile, and the refusal must come before a poll is
  // stored.
  work.Write({QByteArray(10, '\0')});
  try {
    Report("tEcrRptTecMa1535Hourly").ReadRptFile(work.File());
    ADD_FAILURE() << "read";
  } catch (const ERecMismatch& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Block Size Mismatch, got: 10  expecting: 45"));
  }
  EXPECT_TRUE(Polls().isEmpty());
}

}  // namespace
