// The keyboard and PLU preset code tables of the Fs1650 and Ma1650.

#include "Tec1650Test.h"
#include "models/tec1450_1650/program/EcrPrgTecFs1650Dm.h"
#include "models/tec1450_1650/program/EcrPrgTecMa1650Dm.h"

namespace {

// Covers two kinds of table. The keyboards hold one byte per key, and on the Fs1650 a map leads
// from key positions to layout cells on three levels; the presets hold seven-byte PLU codes. The
// helpers change rows directly in the table, so the next Send, Receive or count works on what they
// left. Where a test damages a table, ExpectPackError checks both the exception and the work file.
class EcrPrgTec1650Keyboard : public Tec1650Test {
public:
  // Gives the rows 1 to Last the code Code(Number).
  static void SetCodes(tEcrPrg& prg, int last, const std::function<int(int)>& code) {
    TTable& table = prg.OpenTable();
    for (table.First(); !table.Eof(); table.Next()) {
      const int n = table.FieldByName("Number").AsInteger();
      // Skips the row without ending the walk, so the helper does not depend on the order of the
      // rows. The loop head still moves on to the next one.
      if (n > last) continue;
      table.Edit();
      table.FieldByName("Code").SetAsInteger(code(n));
      table.Post();
    }
  }
  static void DeleteRowsAfter(tEcrPrg& prg, int last) {
    TTable& table = prg.OpenTable();
    table.First();
    while (!table.Eof()) {
      // A deletion already leaves the cursor on the following row. Moving on after it as well
      // would skip a row, so Next belongs to the rows that are kept.
      if (table.FieldByName("Number").AsInteger() > last)
        table.Delete();
      else
        table.Next();
    }
  }
  // Calls WriteSendFile itself to catch the exception, then requires that the work file holds no
  // blocks, so that a failed send leaves nothing half written.
  static void ExpectPackError(tEcrPrg& prg, TWorkFile& work) {
    try {
      prg.WriteSendFile(work.File(), true);
      ADD_FAILURE() << "the send went on";
    } catch (const EEcrPrgPackError& e) {
      EXPECT_TRUE(e.Message().startsWith("Got Exception Converting Data, Aborting")) << e.Message().toStdString();
    }
    int32_t count = -1;
    EXPECT_TRUE(work.Read(count).empty());
  }
};

}  // namespace

TEST_F(EcrPrgTec1650Keyboard, TheFs1650CellMapFollowsTheRegistersKeyPositions) {
  struct TRange {
    int firstPosition, lastPosition, firstCell;
  };
  // First position, last position and the cell of the first; inside a range both count up
  // together. Position 111 lies in cell 114, 112 goes back to cell 108, and 113 goes on at 116.
  // The ranges reach 246 of the 255 cells; 101, 105, 115, 131, 133 and 151 to 154 have no
  // position.
  const TRange map[] = {{1, 100, 1},    {101, 103, 102}, {104, 105, 106}, {106, 111, 109}, {112, 112, 108},
                        {113, 126, 116}, {127, 127, 130}, {128, 128, 132}, {129, 138, 134}, {139, 141, 148},
                        {142, 145, 144}, {146, 246, 155}};
  for (const TRange& r : map)
    for (int p = r.firstPosition; p <= r.lastPosition; ++p)
      EXPECT_EQ(tEcrPrgTecFs1650Sfkc::CellOfPosition(p), r.firstCell + p - r.firstPosition) << p;
  // These last nine positions have no cell, which the map reports as 0.
  for (int p = 247; p <= 255; ++p) EXPECT_EQ(tEcrPrgTecFs1650Sfkc::CellOfPosition(p), 0) << p;
}

TEST_F(EcrPrgTec1650Keyboard, TheDefaultFs1650LayoutHasItsTwoCellKeysOnEveryLevel) {
  auto& keyboard = Make<tEcrPrgTecFs1650Sfkc>();
  const QStringList rows = Rows(keyboard, {"Number", "BtnType", "Code", "Color", "FontName", "FontSize"});
  // Three levels of 255 cells, numbered through: cell c of level l, counted from 0, is row l * 255
  // + c.
  ASSERT_EQ(rows.size(), 765);
  EXPECT_EQ(rows.at(0), "1||0|16777215|Arial|8");
  for (int level = 0; level < 3; ++level) {
    // List indexes start at 0 and row numbers at 1, so index 99 is cell 100. The cell after it,
    // 101, has the type -1 and is one of those without a key position.
    EXPECT_TRUE(rows.at(level * 255 + 99).startsWith(QStringLiteral("%1|2|").arg(level * 255 + 100)));
    EXPECT_TRUE(rows.at(level * 255 + 100).startsWith(QStringLiteral("%1|-1|").arg(level * 255 + 101)));
    EXPECT_TRUE(rows.at(level * 255 + 107).startsWith(QStringLiteral("%1|1|").arg(level * 255 + 108)));
    EXPECT_TRUE(rows.at(level * 255 + 153).startsWith(QStringLiteral("%1|-1|").arg(level * 255 + 154)));
  }
  EXPECT_TRUE(rows.at(254).startsWith("255||"));
  // The count is that of one level, although the table holds three.
  EXPECT_EQ(keyboard.GetRecCount(), 255);
}

TEST_F(EcrPrgTec1650Keyboard, AnFs1650SendWalksTheLevelOneCellsIntoKeyPositions) {
  auto& keyboard = Make<tEcrPrgTecFs1650Sfkc>();
  // Every level-1 cell carries its own number as its code.
  SetCodes(keyboard, 255, [](int n) { return n; });
  // Codes on the other two levels become 77, so a code taken from the wrong level would show up in
  // the comparison below.
  SetCodes(keyboard, 765, [](int n) { return n > 255 ? 77 : n; });
  std::vector<QByteArray> blocks = Send(keyboard);
  ASSERT_EQ(Lengths(blocks), (std::vector<int>{213, 42}));
  const QByteArray codes = blocks[0] + blocks[1];
  // Since each level-one code equals its cell number, the byte sent for a position must be the
  // cell itself, and 0 for positions 247 to 255. The cast is needed because a plain char may be
  // negative from 128 up.
  for (int p = 1; p <= 255; ++p)
    EXPECT_EQ(uint8_t(codes.at(p - 1)), tEcrPrgTecFs1650Sfkc::CellOfPosition(p)) << "position " << p;
  EXPECT_EQ(uint8_t(codes.at(112 - 1)), 108);
  EXPECT_EQ(Spaced(codes.mid(141, 4)), "90 91 92 93");  // cells 144 to 147 at 142 to 145
  EXPECT_EQ(codes.right(9), QByteArray(9, '\0'));

  // A table of exactly 255 rows ends after cell 255: 33 codes and no zeros.
  DeleteRowsAfter(keyboard, 255);
  blocks = Send(keyboard);
  // 213 + 33 = 246, the number of positions that have a cell.
  ASSERT_EQ(Lengths(blocks), (std::vector<int>{213, 33}));
  EXPECT_EQ(uint8_t(blocks[1].back()), 255);
}

TEST_F(EcrPrgTec1650Keyboard, AKeyCodeBeyondAByteOrAMissingCellEndsTheSend) {
  auto& keyboard = Make<tEcrPrgTecFs1650Sfkc>();
  SetCodes(keyboard, 1, [](int) { return 256; });
  ExpectPackError(keyboard, work);
  // Puts a valid code back, so the missing cell below is the sole reason for the second failure.
  SetCodes(keyboard, 1, [](int) { return 0; });
  TTable& table = keyboard.OpenTable();
  // Cell 108 belongs to position 112, in the middle of the walk. The assertion keeps Delete from
  // hitting another row if the key is not found.
  ASSERT_TRUE(table.FindKey({108}));
  table.Delete();
  ExpectPackError(keyboard, work);

  auto& ma = Make<tEcrPrgTecMa1650Sfkc>();
  // The 199 good codes before the bad one must not reach the work file either.
  SetCodes(ma, 200, [](int n) { return n == 200 ? 256 : 1; });
  ExpectPackError(ma, work);
}

TEST_F(EcrPrgTec1650Keyboard, AnFs1650ReceiveWritesEachCodeOnEveryLevelAndKeepsUnchangedTitles) {
  auto& keyboard = Make<tEcrPrgTecFs1650Sfkc>();
  TTable& table = keyboard.OpenTable();
  // Cell 1 on all three levels (1, 256, 511), cell 2 as the unchanged one, and cell 108 on two
  // levels (108 and 255 + 108 = 363).
  for (int n : {1, 256, 511, 2, 108, 363}) {
    ASSERT_TRUE(table.FindKey({n}));
    table.Edit();
    table.FieldByName("Title").SetAsString(QStringLiteral("T%1").arg(n));
    // Cleared so that the test can see the receive set the key types of the layout again.
    table.FieldByName("BtnType").Clear();
    table.Post();
  }
  // Received blocks are cut differently from sent ones: 229 + 26 codes instead of 213 + 42, both
  // 255 in all.
  QByteArray first(229, '\0');
  first[0] = 5;      // position 1: cell 1 on every level
  first[111] = 9;    // position 112: cell 108
  QByteArray second(26, '\0');
  Receive(keyboard, {Received(true, first), Received(false, second)});
  // Row 1 got a new code and lost its title. Row 2 received the 0 it already had and keeps T2.
  EXPECT_EQ(Rows(keyboard, {"Number", "Code", "Title", "BtnType"}).mid(0, 2), (QStringList{"1|5||", "2|0|T2|"}));
  const QStringList rows = Rows(keyboard, {"Number", "Code", "Title", "BtnType"});
  EXPECT_EQ(rows.at(255), "256|5||");
  EXPECT_EQ(rows.at(510), "511|5||");
  EXPECT_EQ(rows.at(107), "108|9||1") << "the layout's key types are set again";
  EXPECT_EQ(rows.at(362), "363|9||1");
  EXPECT_EQ(rows.size(), 765);
}

TEST_F(EcrPrgTec1650Keyboard, TheMa1650KeyboardSendsAtMost255CodesAndSaysSo) {
  auto& keyboard = Make<tEcrPrgTecMa1650Sfkc>();
  EXPECT_EQ(Rows(keyboard, {"Key"}).size(), 255);
  SetCodes(keyboard, 255, [](int n) { return n; });
  std::vector<QByteArray> blocks = Send(keyboard);
  ASSERT_EQ(Lengths(blocks), (std::vector<int>{213, 42}));
  EXPECT_EQ(uint8_t(blocks[0].at(0)), 1);
  EXPECT_EQ(uint8_t(blocks[1].at(0)), 214);
  EXPECT_EQ(uint8_t(blocks[1].back()), 255);
  EXPECT_EQ(keyboard.GetRecCount(), 255);
  // Rows past 255 can be stored, but neither the blocks nor the announced count may grow with
  // them.
  for (int n = 256; n <= 260; ++n) AddRow(keyboard, {{"Number", n}, {"Code", 1}});
  blocks = Send(keyboard);
  EXPECT_EQ(Lengths(blocks), (std::vector<int>{213, 42}));
  EXPECT_EQ(keyboard.GetRecCount(), 255) << "the count announced is what is sent";
  DeleteRowsAfter(keyboard, 100);
  EXPECT_EQ(keyboard.GetRecCount(), 100);
  // With fewer rows than the first block can take, the send is a single short block.
  EXPECT_EQ(Lengths(Send(keyboard)), std::vector<int>{100});
}

TEST_F(EcrPrgTec1650Keyboard, TheDefaultMa1650KeysFollowTheDrawnKeyboard) {
  struct TRange {
    int first, last, key;
  };
  // First number, last number and the key of the first: row 100 has key 101 and row 102 has key
  // 103. Rows 146 to 154 are missing here because their keys do not run on evenly.
  const TRange keys[] = {{1, 99, 1},     {100, 102, 101}, {103, 105, 105}, {106, 126, 109}, {127, 127, 131},
                         {128, 129, 133}, {130, 138, 136}, {139, 145, 148}, {155, 255, 155}};
  for (const TRange& r : keys)
    for (int n = r.first; n <= r.last; ++n) EXPECT_EQ(tEcrPrgTecMa1650Sfkc::DefaultKey(n), r.key + n - r.first) << n;
  // Keys of the rows 146 to 154, in that order. Row 146 gets key 100 and so sorts between the rows
  // 99 and 100.
  const int fixed[] = {100, 104, 108, 130, 132, 144, 145, 146, 147};
  for (int n = 146; n <= 154; ++n) EXPECT_EQ(tEcrPrgTecMa1650Sfkc::DefaultKey(n), fixed[n - 146]) << n;

  auto& keyboard = Make<tEcrPrgTecMa1650Sfkc>();
  TTable& table = keyboard.OpenTable();
  // Makes the walk below follow the keys instead of the numbers. The index is set back at the end
  // so that the table is left in its usual order.
  table.SetIndexName("Key");
  QStringList first;
  table.First();
  for (int i = 0; i < 154 && !table.Eof(); ++i, table.Next()) first << table.FieldByName("Number").AsString();
  QStringList sorted = first;
  // The numbers were read as text, where "10" would sort before "9". Compared as integers, 154
  // different row numbers from 1 up with 154 as the largest can only be 1 to 154.
  std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
  EXPECT_EQ(sorted.size(), 154);
  EXPECT_EQ(sorted.last(), "154") << "the first 154 rows in key order are the positions 1 to 154";
  table.SetIndexName(QString());
}

TEST_F(EcrPrgTec1650Keyboard, AMa1650ReceiveUpdatesCodesInPlace) {
  auto& keyboard = Make<tEcrPrgTecMa1650Sfkc>();
  TTable& table = keyboard.OpenTable();
  ASSERT_TRUE(table.FindKey({3}));
  table.Edit();
  table.FieldByName("Title").SetAsString("KEEP");
  table.FieldByName("Color").SetAsInteger(255);
  table.Post();
  ASSERT_TRUE(table.FindKey({4}));
  table.Edit();
  table.FieldByName("Title").SetAsString("GOES");
  table.Post();
  QByteArray first(229, '\0');
  // Index 3 is position 4, whose code changes from 0 to 96. Position 3 receives the 0 it already
  // has.
  first[3] = 96;
  QByteArray second(26, '\0');
  second[25] = 7;  // position 255
  Receive(keyboard, {Received(true, first), Received(false, second)});
  const QStringList rows = Rows(keyboard, {"Number", "Key", "Code", "Title", "Color"});
  // The unchanged code keeps its title and colour. In row 4 the new code clears the title, and the
  // colour is the default one.
  EXPECT_EQ(rows.at(2), "3|3|0|KEEP|255");
  EXPECT_EQ(rows.at(3), "4|4|96||16777215");
  EXPECT_EQ(rows.at(254), "255|255|7||16777215");
  EXPECT_EQ(rows.size(), 255);
}

TEST_F(EcrPrgTec1650Keyboard, PresetCodesTravelAsFourteenDigits) {
  MakeModel<tEcrPrgTecFs1650PLUPreset, tEcrPrgTecMa1650PLUPreset>();
  // The casts give both entries one type, without which the braced list could not be deduced.
  for (tEcrPrgTec* preset : {static_cast<tEcrPrgTec*>(&Prg<tEcrPrgTecFs1650PLUPreset>()),
                             static_cast<tEcrPrgTec*>(&Prg<tEcrPrgTecMa1650PLUPreset>())}) {
    SCOPED_TRACE(preset->ClassName().toStdString());
    // Seven bytes with two decimal digits each, filled with zeros from the left.
    EXPECT_EQ(Record(*preset, {{"Code", 4011}}), "00 00 00 00 00 40 11");
    EXPECT_EQ(Record(*preset, {{"Code", 0}}), "00 00 00 00 00 00 00");
    // The Fs1650 keeps the code in 64 bits too.
    EXPECT_EQ(Record(*preset, {{"Code", 12345678901234.0}}), "12 34 56 78 90 12 34");
    // Record leaves its values in the table's first row. The 14-digit code is below 2 to the 53rd,
    // so the double holds it exactly.
    EXPECT_EQ(Rows(*preset, {"Code"}).first(), "12345678901234");
  }
}

TEST_F(EcrPrgTec1650Keyboard, DefaultPresetTablesGoInTheirBlocks) {
  MakeModel<tEcrPrgTecFs1650PLUPreset, tEcrPrgTecMa1650PLUPreset>();
  auto& ma = Prg<tEcrPrgTecMa1650PLUPreset>();
  EXPECT_EQ(Rows(ma, {"Number", "Code", "Color", "FontName", "FontSize", "Title"}).last(), "284|0|16777215|Arial|8|");
  // At 7 bytes a code that is 30 codes, seven times 32 and 30 again, 284 in all.
  EXPECT_EQ(Lengths(Send(ma)), (std::vector<int>{210, 224, 224, 224, 224, 224, 224, 224, 210}));
  // 30 codes, 17 blocks of 32 and a last one of 18 make the 592 rows of the Fs1650.
  std::vector<int> fs(19, 224);
  fs.front() = 210;
  fs.back() = 18 * 7;
  EXPECT_EQ(Lengths(Send(Prg<tEcrPrgTecFs1650PLUPreset>())), fs);
  ma.Database().EmptyTable(ma.PrgTableName());
  // The rows were removed through the database, so the open table has to be refreshed before the
  // send reads it.
  ma.OpenTable().Refresh();
  EXPECT_TRUE(Send(ma).empty());
}

TEST_F(EcrPrgTec1650Keyboard, APresetReceiveUpdatesTheRowsOfItsKeysInOrder) {
  for (bool fs : {true, false}) {
    SCOPED_TRACE(fs);
    MakeModel<tEcrPrgTecFs1650PLUPreset, tEcrPrgTecMa1650PLUPreset>();
    tEcrPrgTec& preset = fs ? static_cast<tEcrPrgTec&>(Prg<tEcrPrgTecFs1650PLUPreset>())
                            : static_cast<tEcrPrgTec&>(Prg<tEcrPrgTecMa1650PLUPreset>());
    TTable& table = preset.OpenTable();
    // The receive below brings 32 + 33 = 65 codes, so row 66 is the first one it must leave alone.
    ASSERT_TRUE(table.FindKey({66}));
    table.Edit();
    table.FieldByName("Code").SetAsInteger(999);
    table.FieldByName("Title").SetAsString("PK");
    table.Post();
    // Packs the last four digits of each code into bytes 5 and 6 of its record: 4033 becomes 0x40
    // 0x33.
    auto codes = [](int first, int count) {
      QByteArray bytes;
      for (int n = first; n < first + count; ++n) {
        QByteArray record(7, '\0');
        record[5] = char(((n / 1000) % 10) << 4 | ((n / 100) % 10));
        record[6] = char(((n / 10) % 10) << 4 | (n % 10));
        bytes += record;
      }
      return bytes;
    };
    Receive(preset, {Received(true, codes(4001, 32)), Received(false, codes(4033, 33))});
    const QStringList rows = Rows(preset, {"Number", "Code", "Title"});
    EXPECT_EQ(rows.size(), fs ? 592 : 284) << "a receive adds no rows";
    EXPECT_EQ(rows.at(0), "1|4001|");
    EXPECT_EQ(rows.at(31), "32|4032|");
    EXPECT_EQ(rows.at(32), "33|4033|");
    EXPECT_EQ(rows.at(64), "65|4065|");
    EXPECT_EQ(rows.at(65), "66|999|PK") << "the rows after the received ones stay as they were";
  }
  // A counter beyond the last row updates nothing.
  auto& ma = Make<tEcrPrgTecMa1650PLUPreset>();
  // With two rows deleted, 282 are left for 32 + 8 * 33 = 296 received codes.
  TTable& table = ma.OpenTable();
  table.Last();
  table.Delete();
  table.Last();
  table.Delete();
  QByteArray records(33 * 7, '\0');
  // Marks the first record of each later block with the code 42. Row 33 receives such a record;
  // row 282 lies inside the last block, which starts at row 264, and gets 0.
  records[6] = 0x42;
  std::vector<QByteArray> blocks = {Received(true, QByteArray(32 * 7, '\0'))};
  for (int i = 0; i < 8; ++i) blocks.push_back(Received(false, records));
  Receive(ma, blocks);
  const QStringList rows = Rows(ma, {"Number", "Code"});
  EXPECT_EQ(rows.size(), 282);
  EXPECT_EQ(rows.at(32), "33|42");
  EXPECT_EQ(rows.last(), "282|0");
}
