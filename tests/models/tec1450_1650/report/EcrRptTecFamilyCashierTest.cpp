// The cashier readers of the Fs1450, Ma1450 and Ma1650: seven blocks to a
// cashier, one row each.

#include "FamilyTest.h"
#include "models/tec1450_1650/report/EcrRptTec1450.h"
#include "models/tec1450_1650/report/EcrRptTecMa1450.h"
#include "models/tec1450_1650/report/EcrRptTecMa1650.h"

namespace {

// The seven blocks of one cashier: blocks 1 to 6 carry 224-byte records,
// block 7 a 192-byte one. Entry k of block p holds the amount (100p + k)
// hundredths and one cent, the count 100p + k; Last (a record size)
// shortens block 7.
std::vector<QByteArray> Cashier(int code, const QByteArray& upper, const QByteArray& lower, int last = 192) {
  std::vector<QByteArray> blocks;
  for (int p = 1; p <= 7; ++p) {
    QByteArray record(p == 7 ? last : 224, '\0');
    int at = 0;
    if (p == 1) {
      // Two decimal digits packed into one byte: 12 becomes 0x12. The code must therefore stay
      // within 0 to 99.
      record[4] = static_cast<char>((code / 10) << 4 | code % 10);
      // Short names are padded to six characters, and the padding is stored: "ANNA" reads back as
      // "ANNA  ". A name over six would not be cut but would lengthen the record and shift what
      // follows.
      record.replace(5, 6, upper.leftJustified(6, ' '));
      record.replace(21, 6, lower.leftJustified(6, ' '));
      // In block 1 the entries start behind the code and the names; in the others they start at 0.
      at = 32;
    }
    // Entries are 16 bytes and only whole ones are written: 12 in block 1, 14 in blocks 2 to 6 and
    // 12 in block 7. Entry 13 of block 2 gets the amount 21301, which is 213.01, and the count
    // 213, so a stored value tells which entry it came from.
    for (int k = 0; at + 16 <= record.size(); ++k, at += 16) PutEntry(record, at, (100 * p + k) * 100 + 1, 100 * p + k);
    blocks.push_back(DataBlock('M', record));
  }
  return blocks;
}

// The end block: no record, the reset counter 26 bytes before its end.
QByteArray EndBlock(int z) {
  QByteArray b = DataBlock('E', {});
  PutBcd(b, b.size() - 26, 2, z);
  return b;
}

// The values name a selection of columns, while fields is the number of columns in the whole
// table.
struct TCashierCase {
  const char* rptClass;
  int fields;
  // Columns and the values the first cashier stores in them.
  std::vector<std::pair<const char*, const char*>> values;
};

// Some counts are stored in hundredths, some rounded to whole numbers and some as sent: 111 is
// 1.11 in "Hash Count" of the Ma models but 111 in "Chg Tip Count" of the Fs1450. An empty string
// marks a column that exists but that the model's reader does not fill.
const TCashierCase kCases[] = {
    {"tEcrRptTecMa1650Cashier",
     157,
     {{"GS Amount", "100.01"},           {"GS Count", "1"},
      {"Hash Count", "1.11"},            {"Neg Hash Amount", "200.01"},
      {"BR Count", "2"},                 {"Credit02 Amount", "213.01"},
      {"Loan Amount", "305.01"},         {"Pickup Count", "306"},
      {"Rtn Count", "4"},                {"Prct Itm01 Amount", "408.01"},
      {"Prct Itm01 Count", ""},          {"Trf Tl Amount", "503.01"},
      {"PB RO Amount", "510.01"},        {"EX CUS Count", "604"},
      {"Fs EX04 Amount", "613.01"},      {"Cur05 Amount", "704.01"},
      {"Cur05 Count", ""},               {"NS Item/Cus Count", "7.06"},
      {"NS wo Tax/Cus Amount", "707.01"}, {"Hold Count", "710"},
      {"Reset Count", "711"},            {"FdStmp Chg Count", ""},
      {"GST Tl Amount", ""},             {"Combo Amount", ""}}},
    {"tEcrRptTecMa1450Cashier",
     157,
     {{"GS Amount", "100.01"},
      {"Hash Count", "1.11"},
      {"Rtn Count", "4"},
      {"Trf Tl Amount", "503.01"},
      {"NSwoTx/Cus Amount", "707.01"},
      {"Hold Count", "710"},
      {"Reset Count", "711"},
      {"Cur01 Count", ""}}},
    {"tEcrRptTec1450Cashier",
     165,
     {{"GS Amount", "100.01"},          {"Chg Tip Count", "111"},
      {"Hash Count", "2"},              {"Credit01 Amount", "213.01"},
      {"Tip Pd Count", "4"},            {"EatIn Count", "4.06"},
      {"TakeOut Count", "407"},         {"Prct Itm02 Count", "4"},
      {"Rtn Count", "5"},               {"TXBL03 Amount", "513.01"},
      {"Cur01 Count", "613"},           {"Cur02 Count", "700"},
      {"NSwoTx/Cus Amount", "706.01"},  {"Tray Count", "709"},
      {"Reset Count", "710"},           {"Trf Tl Amount", ""},
      {"PB RA Amount", ""},             {"Combo Amount", ""}}},
};

class EcrRptTecFamilyCashier : public FamilyTest {};

TEST_F(EcrRptTecFamilyCashier, SevenBlocksMakeOneRowPerCashierNumberedByItsLastBlock) {
  for (const TCashierCase& c : kCases) {
    SCOPED_TRACE(c.rptClass);
    Reset();
    tEcrRptTec& rpt = Report(c.rptClass);
    std::vector<QByteArray> blocks{HeaderBlock()};
    for (const auto& b : Cashier(12, "ANNA", "SMITH")) blocks.push_back(b);
    for (const auto& b : Cashier(7, "BO\x0E", "JONES")) blocks.push_back(b);
    blocks.push_back(EndBlock(1234));
    ASSERT_EQ(blocks.size(), 1u + 7 * 2 + 1);
    Read(rpt, blocks);
    // Number is the place of the cashier's last block, counted from 1 after the header: blocks 1
    // to 7 give 7 and blocks 8 to 14 give 14. The control character in the second name is stored
    // unchanged.
    EXPECT_EQ(Rows(c.rptClass, {"Poll Id", "Number", "Code", "Upper Name", "Lower Name"}),
              (QStringList{"1|7|12|ANNA  |SMITH ", QStringLiteral("1|14|7|BO\x0E   |JONES ")}));
    QStringList columns, expected;
    for (const auto& [column, value] : c.values) columns << column, expected << value;
    const QStringList rows = Rows(c.rptClass, columns);
    ASSERT_EQ(rows.size(), 2);
    // Checking one row is enough for the values, as both cashiers carry the same entries and
    // differ only in code and names.
    EXPECT_EQ(rows[0].split(u'|'), expected);
    EXPECT_EQ(ZCounter(), 1234);
    TTable table(DataDb(), QString::fromLatin1(c.rptClass));
    table.Open();
    EXPECT_EQ(table.FieldCount(), c.fields);
  }
}

TEST_F(EcrRptTecFamilyCashier, AmountsCarryTheirSignAndCountsRoundHalvesToEven) {
  struct TValue {
    int block;   // of the cashier
    int offset;  // of the entry in the block
    QByteArray amount;
    int64_t count;
    const char* column;
    const char* stored;
  };
  // Offset 62 is the first entry of block 1, at 32 in a record that starts 30 bytes into the
  // block; 110 is the sixth entry of block 2, 30 + 5 * 16. The amount's last half-byte is its
  // sign, D for minus and C for plus. "BR Count" is rounded to whole numbers: 2.5 goes down to 2,
  // 3.5 up to 4, and 2.51 to 3.
  const TValue values[] = {
      {1, 62, QByteArray::fromHex("00000001234D"), 150, "GS Amount", "-12.34"},
      {1, 62, QByteArray::fromHex("00000001234D"), 150, "GS Count", "1.5"},
      {2, 110, QByteArray::fromHex("00000000000C"), 150, "BR Count", "2"},
      {2, 110, QByteArray::fromHex("00000000000C"), 250, "BR Count", "2"},
      {2, 110, QByteArray::fromHex("00000000000C"), 350, "BR Count", "4"},
      {2, 110, QByteArray::fromHex("00000000000C"), -250, "BR Count", "-2"},
      {2, 110, QByteArray::fromHex("00000000000C"), 251, "BR Count", "3"},
  };
  for (const TValue& v : values) {
    SCOPED_TRACE(std::string(v.column) + " " + std::to_string(v.count));
    Reset();
    std::vector<QByteArray> blocks{HeaderBlock()};
    for (const auto& b : Cashier(1, "A", "B")) blocks.push_back(b);
    // The header has index 0, so the cashier's block number is also its index.
    QByteArray& block = blocks[static_cast<size_t>(v.block)];
    // Within a 16-byte entry the amount takes bytes 5 to 10 and the count bytes 11 to 15. Both are
    // overwritten in place, so the length of the block stays the same.
    block.replace(v.offset + 5, 6, v.amount);
    PutSigned(block, v.offset + 11, 5, v.count);
    // No end block follows here; the seventh block is enough for the row to be stored.
    Read(Report("tEcrRptTecMa1650Cashier"), blocks);
    EXPECT_EQ(Rows("tEcrRptTecMa1650Cashier", {v.column}), QStringList{v.stored});
  }
}

TEST_F(EcrRptTecFamilyCashier, TheFs1450TakesOnlyItsOwnBlockSizes) {
  tEcrRptTec& rpt = Report("tEcrRptTec1450Cashier");
  std::vector<QByteArray> blocks{HeaderBlock()};
  for (const auto& b : Cashier(1, "A", "B")) blocks.push_back(b);
  blocks.push_back(EndBlock(5));
  // A full block is 257 bytes, a 224-byte record and 33 bytes around it, so 250 leaves 217.
  blocks[3].chop(7);  // 250 bytes: a record of 217
  ExpectReadFails(rpt, blocks, "Block Size Mismatch, got: 217  expecting: 224");
  // The two good blocks before the faulty one leave nothing behind, neither a cashier row nor the
  // poll.
  EXPECT_EQ(Rows("tEcrRptTec1450Cashier", {"Number"}), QStringList());
  EXPECT_EQ(PollCount(), 0);

  // The short seventh block of an MA register is read as far as it goes.
  Reset();
  blocks = {HeaderBlock()};
  // 64 bytes hold four entries, 700 to 703. "Cur04 Amount" is the last of them, and the columns
  // after it stay empty, but the block still completes the cashier and gives its row the number 7.
  for (const auto& b : Cashier(1, "A", "B", 64)) blocks.push_back(b);
  blocks.push_back(EndBlock(5));
  Read(Report("tEcrRptTecMa1450Cashier"), blocks);
  EXPECT_EQ(Rows("tEcrRptTecMa1450Cashier", {"Number", "Cur04 Amount", "Cur05 Amount", "Reset Count"}),
            QStringList{"7|703.01||"});
}

TEST_F(EcrRptTecFamilyCashier, AResetThatOnlyClearsStoresNothingOnEveryModel) {
  for (const TCashierCase& c : kCases) {
    SCOPED_TRACE(c.rptClass);
    // With the mode set to 1, a Z report reads its blocks without storing a poll or a row. The
    // same blocks with the Z option at 0 are stored, so it is the pair of options that decides.
    for (int zReport : {1, 0}) {
      Reset();
      tEcrRptTec& rpt = Report(c.rptClass);
      rpt.SetIntOpt(RptOptMode, 1);
      rpt.SetIntOpt(RptOptZReport, zReport);
      std::vector<QByteArray> blocks{HeaderBlock()};
      for (const auto& b : Cashier(3, "C", "D")) blocks.push_back(b);
      blocks.push_back(EndBlock(9));
      Read(rpt, blocks);
      EXPECT_EQ(PollCount(), zReport == 1 ? 0 : 1);
      EXPECT_EQ(Rows(c.rptClass, {"Code"}).size(), zReport == 1 ? 0 : 1);
    }
  }
}

TEST_F(EcrRptTecFamilyCashier, IgnoredAndEmptyBlocksKeepTheirPlacesAndChangeNothing) {
  tEcrRptTec& rpt = Report("tEcrRptTecMa1650Cashier");
  std::vector<QByteArray> blocks{HeaderBlock()};
  for (const auto& b : Cashier(1, "A", "B")) blocks.push_back(b);
  for (const auto& b : Cashier(2, "C", "D")) blocks.push_back(b);
  for (const auto& b : Cashier(3, "E", "F")) blocks.push_back(b);
  // Index 3 is the third block of the first cashier, the one with the amounts from 300.01 on.
  // "Credit03 Amount" therefore stays empty, while "Crdt Id03 Amount" from block 4 arrives.
  blocks[3] = DataBlock('M', {});  // a record-less block in the first cashier
  // Index 8 is the first block after the first cashier's seven. It carries the code and the names,
  // so without it no row is begun and the six blocks that follow have nowhere to go. They still
  // count as places, which is why the third cashier is numbered 21 and not 14.
  blocks[8][4] = '0';              // block 1 of the second cashier carries no data
  blocks.push_back(EndBlock(2));
  Read(rpt, blocks);
  // The first cashier keeps the totals of its other blocks; the second has
  // no row to go to; the third is whole.
  EXPECT_EQ(Rows("tEcrRptTecMa1650Cashier", {"Number", "Code", "Credit03 Amount", "Crdt Id03 Amount"}),
            (QStringList{"7|1||400.01", "21|3|300.01|400.01"}));
}

TEST_F(EcrRptTecFamilyCashier, TheCashierReportsGiveTheConsolidationLists) {
  for (const TCashierCase& c : kCases) {
    SCOPED_TRACE(c.rptClass);
    tEcrRpt& rpt = Report(c.rptClass);
    // The lists are returned as pointers, so they are checked before anything below dereferences
    // them.
    ASSERT_TRUE(rpt.SQLGroupList() && rpt.SQLFieldsList() && rpt.SQLSumFieldsList());
    EXPECT_EQ(*rpt.SQLGroupList(), (QStringList{"Code", "Upper Name", "Lower Name"}));
    // The five columns left out are "Poll Id", "Number", "Code", "Upper Name" and "Lower Name",
    // which gives 152 sums for the Ma models and 160 for the Fs1450. A column added to a table has
    // to join the sums or change this number.
    EXPECT_EQ(rpt.SQLSumFieldsList()->size(), c.fields - 5);
    // The order counts too: the grouping columns come first, then the sums.
    EXPECT_EQ(*rpt.SQLFieldsList(), *rpt.SQLGroupList() + *rpt.SQLSumFieldsList());
    EXPECT_EQ(rpt.SQLSumFieldsList()->front(), QStringLiteral("GS Amount"));
    EXPECT_EQ(rpt.SQLSumFieldsList()->back(), QStringLiteral("Reset Count"));
    EXPECT_EQ(rpt.RptName(), QStringLiteral("Cashier"));
    EXPECT_EQ(rpt.RptCode(), 42);
    EXPECT_EQ(static_cast<tEcrRptTec&>(rpt).TecRptCode(), QStringLiteral("D"));
    EXPECT_EQ(rpt.TableName(), QString::fromLatin1(c.rptClass));
  }
  // The two Ma models spell this column differently, so each list has to use the name from its own
  // table.
  EXPECT_TRUE(Report("tEcrRptTecMa1450Cashier").SQLSumFieldsList()->contains("NSwoTx/Cus Amount"));
  EXPECT_TRUE(Report("tEcrRptTecMa1650Cashier").SQLSumFieldsList()->contains("NS wo Tax/Cus Amount"));
  EXPECT_EQ(Report("tEcrRptTec1450Cashier").GetOptFrmClass()->name, QStringLiteral("TfmEcrRptOptTec1450"));
  EXPECT_EQ(Report("tEcrRptTecMa1450Cashier").GetOptFrmClass()->name, QStringLiteral("TfmEcrRptOptTec1450"));
  EXPECT_EQ(Report("tEcrRptTecMa1650Cashier").GetOptFrmClass()->name, QStringLiteral("TfmEcrRptOptTecCash"));
}

}  // namespace
