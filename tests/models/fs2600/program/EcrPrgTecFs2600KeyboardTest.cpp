// The Fs2600's key layout and the PLU codes behind its keys: their default
// rows, their blocks both ways, and what a receive keeps.
#include "Fs2600PrgTest.h"

namespace {

using Fs2600Keyboard = Fs2600PrgTest;

QByteArray Codes(int count, const std::function<int(int)>& codeOf) {
  QByteArray codes;
  for (int p = 1; p <= count; ++p) codes += static_cast<char>(codeOf(p));
  return codes;
}

// Moves the table to the row before reading it, so callers lose their place in the table. A
// missing number is reported but does not stop the test, and the text returned then says nothing
// about the key asked for.
QString Cell(TTable& table, int number, const char* field) {
  EXPECT_TRUE(table.FindKey({number})) << number;
  return table.FieldByName(field).AsString();
}

TEST_F(Fs2600Keyboard, ANewLayoutHasFiveLevelsWithTheNumericPadOnEach) {
  auto& keys = Make<tEcrPrgTecFs2600Sfkc>();
  TTable& table = keys.OpenTable();
  EXPECT_EQ(table.RecordCount(), 1275);
  for (int level = 0; level < 5; ++level) {
    // Rows are numbered on through all levels: position p of a level counted from 0 is row level *
    // 255 + p. The "0" key of the third level is row 2 * 255 + 148 = 658.
    const int base = level * 255;
    EXPECT_EQ(Cell(table, base + 148, "Title"), "0");
    EXPECT_EQ(Cell(table, base + 145, "Title"), "7");
    EXPECT_EQ(Cell(table, base + 177, "Title"), "3");
    EXPECT_EQ(Cell(table, base + 149, "Title"), "");
    EXPECT_EQ(Cell(table, base + 1, "Color"), "16777215");
    EXPECT_EQ(Cell(table, base + 1, "FontName"), "Arial");
    EXPECT_EQ(Cell(table, base + 1, "FontSize"), "8");
    EXPECT_EQ(Cell(table, base + 1, "Code"), "0");
  }
  EXPECT_EQ(keys.GetRecCount(), 255);
}

TEST_F(Fs2600Keyboard, OnlyTheFirstLevelIsSentIn213And42Codes) {
  auto& keys = Make<tEcrPrgTecFs2600Sfkc>();
  std::vector<QByteArray> blocks;
  EXPECT_EQ(SendLengths(keys, &blocks), (std::vector<int>{213, 42}));
  EXPECT_EQ(blocks[0] + blocks[1], QByteArray(255, '\0'));

  TTable& table = keys.OpenTable();
  // Row 213 ends the first block, 214 opens the second and 255 is the last one sent. Rows 256 and
  // 1275 lie on higher levels and get the codes 0 and 251, which must neither lengthen the send
  // nor show up in it.
  for (int number : {1, 213, 214, 255, 256, 1275}) {
    ASSERT_TRUE(table.FindKey({number}));
    table.Edit();
    table.FieldByName("Code").SetAsInteger(number % 256);
    table.Post();
  }
  EXPECT_EQ(SendLengths(keys, &blocks), (std::vector<int>{213, 42}));
  const QByteArray sent = blocks[0] + blocks[1];
  EXPECT_EQ(Spaced(sent.mid(212, 2)), Spaced("D5D6"));
  EXPECT_EQ(static_cast<uint8_t>(sent.at(0)), 1);
  EXPECT_EQ(static_cast<uint8_t>(sent.at(254)), 255);
}

TEST_F(Fs2600Keyboard, AReceivedCodeGoesToEveryLevelAndAChangedKeyLosesItsLegend) {
  auto& keys = Make<tEcrPrgTecFs2600Sfkc>();
  TTable& table = keys.OpenTable();
  for (int level = 0; level < 5; ++level)
    for (const auto& [position, code, title] : {std::tuple{5, 12, "Five"}, {6, 12, "Six"}, {7, 40, "Seven"}}) {
      ASSERT_TRUE(table.FindKey({level * 255 + position}));
      table.Edit();
      table.FieldByName("Code").SetAsInteger(code);
      table.FieldByName("Title").SetAsString(title);
      table.FieldByName("Color").SetAsInteger(level + 1);
      table.Post();
    }
  // Position 5 changes from 12 to 96, 6 from 12 to 255 and 148 from the default 0 to 3, while 7
  // keeps its 40. With the 26 bytes of the next block these 229 codes fill exactly 255 positions.
  const QByteArray codes = Codes(229, [](int p) { return p == 5 ? 96 : p == 6 ? 255 : p == 7 ? 40 : p == 148 ? 3 : 0; });
  Receive(keys, {Received(true, codes), Received(false, QByteArray(26, '\0'))});
  keys.OpenTable();
  EXPECT_EQ(table.RecordCount(), 1275);
  for (int level = 0; level < 5; ++level) {
    const int base = level * 255;
    SCOPED_TRACE(level);
    EXPECT_EQ(Cell(table, base + 5, "Code"), "96");
    EXPECT_EQ(Cell(table, base + 5, "Title"), "");
    EXPECT_EQ(Cell(table, base + 5, "Color"), QString::number(level + 1));
    EXPECT_EQ(Cell(table, base + 6, "Code"), "255");
    // The code went from 12 to 255 and the legend is still there: 255 is the exception to the rule
    // that a changed code clears the title.
    EXPECT_EQ(Cell(table, base + 6, "Title"), "Six");
    EXPECT_EQ(Cell(table, base + 7, "Code"), "40");
    EXPECT_EQ(Cell(table, base + 7, "Title"), "Seven");
    // A default legend is cleared like any other, since the code became 3. Position 147 keeps its
    // "1" because its code is still 0.
    EXPECT_EQ(Cell(table, base + 148, "Title"), "");
    EXPECT_EQ(Cell(table, base + 147, "Title"), "1");
  }
}

// Two full blocks hold more codes than the register has positions: those
// past 255 would land on the next level's first keys.
TEST_F(Fs2600Keyboard, CodesPastTheLastPositionAreDropped) {
  auto& keys = Make<tEcrPrgTecFs2600Sfkc>();
  // Positions up to 255 get p % 200, the 203 surplus codes are all 77. If they spilled over, the
  // first keys of the second level would read 77 instead of 1 and 3.
  const QByteArray codes = Codes(458, [](int p) { return p <= 255 ? p % 200 : 77; });
  Receive(keys, {Received(true, codes.left(229)), Received(false, codes.mid(229))});
  TTable& table = keys.OpenTable();
  for (int level = 0; level < 5; ++level) {
    SCOPED_TRACE(level);
    EXPECT_EQ(Cell(table, level * 255 + 1, "Code"), "1");
    EXPECT_EQ(Cell(table, level * 255 + 3, "Code"), "3");
    EXPECT_EQ(Cell(table, level * 255 + 255, "Code"), "55");
  }
}

// --- the PLU codes behind the keys ---

QByteArray Bcd7(int64_t value) {
  QByteArray out(7, '\0');
  // Each byte takes two decimal digits, filled from the last byte forwards: 5186 gives 86 in the
  // last byte, 51 in the one before and zeros in front. Digits beyond the fourteenth would be
  // dropped silently.
  for (int i = 6; i >= 0; --i, value /= 100) out[i] = static_cast<char>(((value / 10 % 10) << 4) | (value % 10));
  return out;
}

// The code tells its column and row, 5186 being column 5, row 186, as long as rows stay below
// 1000.
int64_t CodeAt(int column, int row) { return column * 1000 + row; }

// The rows must already exist. A missing one ends only this helper, not the test that called it.
void FillPluKeys(tEcrPrg& prg, int rows) {
  TTable& table = prg.OpenTable();
  for (int row = 1; row <= rows; ++row) {
    ASSERT_TRUE(table.FindKey({row}));
    table.Edit();
    for (int column = 1; column <= 5; ++column)
      table.FieldByName(QStringLiteral("PLU/Display%1").arg(column)).SetAsInteger(CodeAt(column, row));
    table.Post();
  }
}

TEST_F(Fs2600Keyboard, PluKeysGoOutColumnAfterColumnOver186Positions) {
  auto& keys = Make<tEcrPrgTecFs2600PLUKey>();
  EXPECT_EQ(keys.OpenTable().RecordCount(), 930);
  EXPECT_EQ(keys.GetRecCount(), 930);
  FillPluKeys(keys, 186);
  TTable& table = keys.OpenTable();
  for (int row = 187; row <= 930; ++row) {
    ASSERT_TRUE(table.FindKey({row}));
    table.Delete();
  }
  // 30 + 28 * 32 + 4 records make 930, which is five columns of 186, at 7 bytes a record.
  std::vector<int> lengths{30 * 7};
  lengths.insert(lengths.end(), 28, 32 * 7);
  lengths.push_back(4 * 7);
  std::vector<QByteArray> blocks;
  EXPECT_EQ(SendLengths(keys, &blocks), lengths);
  QByteArray expected;
  for (int column = 1; column <= 5; ++column)
    for (int row = 1; row <= 186; ++row) expected += Bcd7(CodeAt(column, row));
  QByteArray sent;
  for (const QByteArray& b : blocks) sent += b;
  EXPECT_EQ(Spaced(sent), Spaced(expected));
}

// A new table has 930 rows; the register knows 186 positions, and the send
// announces 930 records: the fifth column ends at position 186 as the others do.
TEST_F(Fs2600Keyboard, RowsPastTheLastPositionAreNotSent) {
  auto& keys = Make<tEcrPrgTecFs2600PLUKey>();
  // Rows 187 to 200 hold codes as well, so a send that ran past position 186 would not end on
  // column 5, row 186, which is 5186.
  FillPluKeys(keys, 200);
  std::vector<QByteArray> blocks;
  const std::vector<int> lengths = SendLengths(keys, &blocks);
  int records = 0;
  for (int length : lengths) records += length / 7;
  EXPECT_EQ(records, keys.GetRecCount());
  EXPECT_EQ(Spaced(blocks.back().right(7)), Spaced(Bcd7(CodeAt(5, 186))));
}

TEST_F(Fs2600Keyboard, ReceivedPluKeysMake186RowsWithFiveColumns) {
  auto& keys = Make<tEcrPrgTecFs2600PLUKey>();
  QByteArray all;
  for (int column = 1; column <= 5; ++column)
    for (int row = 1; row <= 186; ++row) all += Bcd7(CodeAt(column, row) + 100000000);
  std::vector<QByteArray> blocks{Received(true, all.left(32 * 7))};
  // The first block holds 32 records, the later ones up to 33, and mid cuts the last to what is
  // left: 32 + 27 * 33 + 7 = 930, in 29 blocks.
  for (qsizetype at = 32 * 7; at < all.size(); at += 33 * 7) blocks.push_back(Received(false, all.mid(at, 33 * 7)));
  ASSERT_EQ(blocks.size(), 29u);
  Receive(keys, blocks);
  const QStringList rows = Rows(keys, {"Number", "PLU/Display1", "PLU/Display5"});
  ASSERT_EQ(rows.size(), 186);
  EXPECT_EQ(rows.first(), "1|100001001|100005001");
  EXPECT_EQ(rows.at(32), "33|100001033|100005033");
  EXPECT_EQ(rows.last(), "186|100001186|100005186");
  EXPECT_EQ(Rows(keys, {"PLU/Display3"}).at(99), "100003100");
}

}  // namespace
