// The key sheet: its geometry, cell order, write-back, room rules, the
// editing commands and the printed positions, with no window.

#include <gtest/gtest.h>

#include "platform/Messages.h"
#include "tec/program/EcrPrgTecKeyEdit.h"
#include "tec/program/EcrPrgTecKeyLayout.h"
#include "tec/program/EcrPrgTecKeySheet.h"

namespace {

// The main grid has 14 x 7 = 98 cells and the second 8 x 7 = 56, so a full button list has 154
// entries. Cells are numbered by column, so main grid entry n is column n / 7, row n % 7, and the
// second grid starts at entry 98.
TPepGeometry Letter() {  // the Fs1450 on letter paper: 14 x 7 and 8 x 7
  return PepGeometry(true, 14, 7, 8, 7, 0.666, 0.5, 0.025, 0.065, 0.09, false, true, true);
}

// The default function -1 is also what WriteBack stores for a cell without a key, so a key made
// without a function reads like an empty cell in that field.
TButtonProps Key(int32_t shape, const QString& title, int func = -1, uint32_t color = 0x00FF00) {
  TButtonProps p;
  p.BtnType = shape;
  p.Title = title;
  p.FuncIndex = func;
  p.Color = color;
  return p;
}

// Just the title is set and the shape keeps its default. Open takes such entries as empty cells:
// it makes no key for them and does not report them as refused.
TButtonList Unused(int n) {
  TButtonList list(static_cast<size_t>(n));
  for (TButtonProps& b : list) b.Title = QStringLiteral("Unused");
  return list;
}

// Joins caption and text of each message in the order shown, so one comparison checks the wording
// and how often it appeared.
QStringList NoRoomShown(const ScriptedMessages& messages) {
  QStringList shown;
  for (const TShownMessage& m : messages.Shown()) shown << m.caption + u':' + m.text;
  return shown;
}

TEST(PepRound, AHalfGoesUp) {
  // Products such as 2.5 and 6.5 tell the rounding modes apart: rounding halves to even would give
  // 2 and 6, where 3 and 7 are expected. The last two values are not halves and go to the nearest
  // whole number.
  const std::pair<double, int> cases[] = {{0.025 * 100, 3}, {0.065 * 100, 7}, {0.075 * 100, 8}, {0.375 * 100, 38},
                                          {0.09 * 100, 9},  {0.111 * 100, 11}, {44.4, 44},      {33.8, 34}};
  for (const auto& [value, expected] : cases) EXPECT_EQ(PepRound(value), expected) << value;
}

struct GeometryCase {
  const char* name;
  double keyW, keyH, gapX, gapY, margin;
  bool metric;
  int cellW, cellH, gx, gy, m;
};
// Gaps and margin come out in hundredths of an inch, so 0.065 becomes 6.5 and then 7. Cells use a
// smaller scale: 0.5 gives 33, not 50. Metric input is divided by 2.54 first, so a gap of 0.1 cm
// is 3.94, rounded to 4, and a margin of 0.5 cm is 19.7, rounded to 20.
const GeometryCase kGeometries[] = {
    {"Fs1450 levels", 0.666, 0.5, 0.025, 0.065, 0.09, false, 44, 33, 3, 7, 9},
    {"Ma1450 ordinary", 0.5, 0.5, 0.25, 0.25, 0.25, false, 33, 33, 25, 25, 25},
    {"PK-2", 0.666, 0.5, 0.111, 0.075, 0.375, false, 44, 33, 11, 8, 38},
    {"1.3 cm keys", 1.3, 1.3, 0.1, 0.1, 0.5, true, 34, 34, 4, 4, 20},
};

TEST(PepGeometry, DerivesCellsAndPrintSizesFromTheArguments) {
  for (const auto& c : kGeometries) {
    const TPepGeometry g = PepGeometry(false, 22, 7, 0, 0, c.keyW, c.keyH, c.gapX, c.gapY, c.margin, c.metric, true,
                                       true);
    EXPECT_EQ(g.CellWidth, c.cellW) << c.name;
    EXPECT_EQ(g.CellHeight, c.cellH) << c.name;
    EXPECT_EQ(g.GapX, c.gx) << c.name;
    EXPECT_EQ(g.GapY, c.gy) << c.name;
    EXPECT_EQ(g.Margin, c.m) << c.name;
  }
}

TEST(CellOrder, RunsTheMainGridThenTheSecondByColumnOrByRow) {
  // Two columns by three rows, then one column by two rows: eight cells in all. The unequal sides
  // make a mix-up of columns and rows show in the expected lists, whose triples are grid, column,
  // row.
  TPepGeometry g = PepGeometry(true, 2, 3, 1, 2, 0.5, 0.5, 0, 0, 0, false, true, true);
  std::vector<TCellRef> byColumn = CellOrder(g);
  const std::vector<TCellRef> expectColumns = {{0, 0, 0}, {0, 0, 1}, {0, 0, 2}, {0, 1, 0},
                                               {0, 1, 1}, {0, 1, 2}, {1, 0, 0}, {1, 0, 1}};
  EXPECT_EQ(byColumn, expectColumns);
  // The flag is read when CellOrder is called, so changing it on a finished geometry is enough.
  // The second grid has a single column, so its two cells come in the same order either way.
  g.ColumnOrder = false;
  const std::vector<TCellRef> expectRows = {{0, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 1, 1},
                                            {0, 0, 2}, {0, 1, 2}, {1, 0, 0}, {1, 0, 1}};
  EXPECT_EQ(CellOrder(g), expectRows);
  // One grid: the second grid's sizes are not used.
  EXPECT_EQ(CellOrder(PepGeometry(false, 2, 3, 5, 5, 0.5, 0.5, 0, 0, 0, false, true, true)).size(), 6u);
}

TEST(KeyLayoutWriteBack, SinglesComeBackUnchangedAndEntriesPastTheCellsAreLeftAlone) {
  // There are 101 more entries than the 154 cells. WriteBack must stop at the last cell, which is
  // what the marked entry 200 checks.
  TButtonList buttons = Unused(255);
  // n % 9 gives functions 0 to 8. Function 0 is a real index and must come back as 0, not as the
  // -1 of a cell without a function.
  for (int n = 0; n < 154; ++n) buttons[static_cast<size_t>(n)] = Key(kKeySingle, QString::number(n), n % 9);
  buttons[200].Title = QStringLiteral("kept");
  buttons[200].Color = 0x123456;
  const TButtonList before = buttons;
  TKeyLayout layout(Letter());
  EXPECT_TRUE(layout.Open(buttons).empty());
  layout.WriteBack(buttons);
  for (size_t n = 0; n < buttons.size(); ++n) {
    EXPECT_EQ(buttons[n].Title, before[n].Title) << n;
    EXPECT_EQ(buttons[n].BtnType, before[n].BtnType) << n;
    EXPECT_EQ(buttons[n].FuncIndex, before[n].FuncIndex) << n;
    EXPECT_EQ(buttons[n].Color, before[n].Color) << n;
  }
  // Column order: entry 8 is column 1, row 1 of the main grid; 98 the second grid's first cell.
  EXPECT_EQ(layout.KeyAt(0, 1, 1)->Face.Title, "8");
  EXPECT_EQ(layout.KeyAt(1, 0, 0)->Face.Title, "98");
}

TEST(KeyLayoutWriteBack, TheSecondCellOfADualKeyReadsSecondKey) {
  TButtonList buttons = Unused(154);
  buttons[0] = Key(kKeyDualHorizontal, "TOTAL", 5, 0x0000FF);
  // With seven rows in column order, entry 7 is column 1, row 0, the cell under the right half of
  // the dual key. It is written back from the key that covers it: function and link repeat the
  // key's 5, while its shape stays none and its colour is gray rather than the key's red.
  buttons[7].BtnType = kKeyNone;
  TKeyLayout layout(Letter());
  EXPECT_TRUE(layout.Open(buttons).empty());
  layout.WriteBack(buttons);
  EXPECT_EQ(buttons[0].Title, "TOTAL");
  EXPECT_EQ(buttons[0].BtnType, kKeyDualHorizontal);
  EXPECT_EQ(buttons[7].Title, "second key");
  EXPECT_EQ(buttons[7].BtnType, kKeyNone);
  EXPECT_EQ(buttons[7].FuncIndex, 5);
  EXPECT_EQ(buttons[7].LinkIndex, 5);
  EXPECT_EQ(buttons[7].Color, kKeyGray);
  EXPECT_FALSE(buttons[7].HasPicture);
  EXPECT_EQ(buttons[1].Title, "Unused");
  EXPECT_EQ(buttons[1].FuncIndex, -1);
  EXPECT_EQ(buttons[1].Color, kKeyGray);
}

TEST(KeyLayoutWriteBack, RowOrderNumbersThePositionsOfCoveredCellsWithinTheirGrid) {
  // Row order over 3 x 2 and 2 x 2 cells: entries 0 to 5 are the main grid and 6 to 9 the second.
  // Entry 3 is therefore column 0, row 1, and entry 7 is 6 + 1, the second grid's column 1, row 0.
  TPepGeometry g = PepGeometry(true, 3, 2, 2, 2, 0.5, 0.5, 0, 0, 0, false, false, true);
  TButtonList buttons = Unused(10);
  buttons[0] = Key(kKeyDualVertical, "A", 1);  // main grid column 0, rows 0 and 1
  buttons[7] = Key(kKeySingle, "B", 2);        // second grid column 1, row 0
  TKeyLayout layout(g);
  layout.Open(buttons);
  layout.WriteBack(buttons);
  // Positions count from 1 and start again in the second grid. The covered cell has 1 x 3 + 0 + 1
  // = 4, and key B has 2 although it is entry 7 of the list.
  EXPECT_EQ(buttons[0].Position, 1);
  EXPECT_EQ(buttons[3].Title, "second key");  // column 0, row 1
  EXPECT_EQ(buttons[3].Position, 4);
  EXPECT_EQ(buttons[7].Position, 2);
  // A cell that no key covers gets link -2 and position 0, values that no covered cell in this
  // test has.
  EXPECT_EQ(buttons[1].LinkIndex, -2);
  EXPECT_EQ(buttons[1].Position, 0);
}

TEST(KeyLayoutOpen, AnEntryThatDoesNotFitCreatesNoKey) {
  TButtonList buttons = Unused(154);
  // 13 * 7 = 91 is the top cell of the last column. A quad there would need column 14, which does
  // not exist.
  buttons[13 * 7] = Key(kKeyQuad, "last column");  // column 13 of 14
  buttons[6] = Key(kKeyDualVertical, "last row");  // column 0, row 6
  buttons[2] = Key(7, "no such shape");
  TKeyLayout layout(Letter());
  const std::vector<TCellRef> refused = layout.Open(buttons);
  EXPECT_EQ(refused.size(), 3u);
  EXPECT_TRUE(layout.Keys().empty());
  // A refused entry is not kept anywhere in the layout, so writing back replaces its stored title
  // with that of an empty cell. A caller that wants to keep such entries has to use the list that
  // Open returns.
  layout.WriteBack(buttons);
  EXPECT_EQ(buttons[91].Title, "Unused");
}

// Every shape at the edges of both grids, and over other keys: a key never
// reaches out of its grid nor onto another key.
struct RoomCase {
  const char* name;
  int grid, col, row;
  int32_t shape;
  bool fits;
};
// Columns and rows count from 0. A triple at column 11 covers 11, 12 and 13 and fits; at 12 it
// would need 14. With a key at column 4, row 2 of the main grid, a triple from column 3 has both
// end cells free and is still refused for its middle one.
const RoomCase kRooms[] = {
    {"single, main grid's last cell", 0, 13, 6, kKeySingle, true},
    {"dual horizontal, main grid's last column", 0, 13, 0, kKeyDualHorizontal, false},
    {"dual horizontal, second to last column", 0, 12, 0, kKeyDualHorizontal, true},
    {"dual vertical, last row", 0, 0, 6, kKeyDualVertical, false},
    {"quad, last column", 0, 13, 3, kKeyQuad, false},
    {"quad, last row", 0, 3, 6, kKeyQuad, false},
    {"quad, bottom right corner", 0, 12, 5, kKeyQuad, true},
    {"triple, two columns left", 0, 12, 0, kKeyTripleHorizontal, false},
    {"triple, three columns left", 0, 11, 0, kKeyTripleHorizontal, true},
    {"dual horizontal, second grid's last column", 1, 7, 2, kKeyDualHorizontal, false},
    {"dual horizontal past the second grid but inside the main", 1, 8, 2, kKeySingle, false},
    {"triple, second grid's sixth column", 1, 6, 0, kKeyTripleHorizontal, false},
    {"quad, second grid's last row", 1, 0, 6, kKeyQuad, false},
    {"quad, second grid's corner", 1, 6, 5, kKeyQuad, true},
    {"dual horizontal onto the key at column 4", 0, 3, 2, kKeyDualHorizontal, false},
    {"triple whose middle cell holds a key", 0, 3, 2, kKeyTripleHorizontal, false},
    {"quad whose lower right cell holds a key", 0, 3, 1, kKeyQuad, false},
    {"dual vertical under the key", 0, 4, 1, kKeyDualVertical, false},
    {"single beside the key", 0, 5, 2, kKeySingle, true},
    {"the second grid is apart from the main", 1, 4, 2, kKeyQuad, true},
    {"no shape", 0, 0, 0, kKeyNone, false},
};

TEST(KeyLayoutRoomCheck, RefusesEveryShapeOutsideItsGridOrOnAnotherKey) {
  TKeyLayout layout(Letter());
  // One layout serves the whole table, so RoomCheck has to answer without placing anything; a key
  // left behind by one case would change the answers of later ones.
  ASSERT_TRUE(layout.Create(0, 4, 2, Key(kKeySingle, "in the way")));
  for (const auto& c : kRooms) EXPECT_EQ(layout.RoomCheck(c.grid, c.col, c.row, c.shape), c.fits) << c.name;
}

TEST(KeyLayoutMove, AKeyMovesOntoFreeCellsOfEitherGridOnly) {
  TKeyLayout layout(Letter());
  int dual = 0, single = 0;
  ASSERT_TRUE(layout.Create(0, 0, 0, Key(kKeyDualHorizontal, "dual"), &dual));
  ASSERT_TRUE(layout.Create(0, 5, 0, Key(kKeySingle, "single"), &single));
  EXPECT_FALSE(layout.Move(dual, 0, 4, 0));  // its second cell would cover the single key
  EXPECT_FALSE(layout.Move(dual, 1, 7, 0));  // out of the second grid
  // The cells a key holds itself do not count as taken when it moves. Otherwise a dual key could
  // not shift by one column, because its new first cell is its old second one.
  EXPECT_TRUE(layout.Move(dual, 0, 1, 0));   // onto its own second cell
  EXPECT_TRUE(layout.Move(dual, 1, 6, 0));
  EXPECT_EQ(layout.KeyAt(1, 7, 0)->Id, dual);
  EXPECT_EQ(layout.KeyAt(0, 5, 0)->Id, single);
  // A move must also release the old cells. Before its last move the dual key covered columns 1
  // and 2 here, so column 1 has to be free now.
  EXPECT_EQ(layout.KeyAt(0, 1, 0), nullptr);
}

TEST(FunctionKeyList, AStoredCodeNoKeyCarriesIsStoredBackUnchanged) {
  TFunctionKeyList keys;
  keys.Add(QString(), 0);
  keys.Add(QStringLiteral("TOTAL"), 104);
  keys.Add(QStringLiteral("VOID"), 74);
  keys.Add(QStringLiteral("Dept 1"), 1);
  // Buttons hold an index into this list, not a code, so indexes are taken after sorting; a sort
  // in between would leave them pointing at other entries.
  keys.Sort();
  EXPECT_EQ(keys.Titles(), QStringList({"", "Dept 1", "TOTAL", "VOID"}));
  TButtonList buttons = Unused(154);
  // No entry has code 91, so looking it up adds one titled "Code 91" and returns its index. That
  // makes the four entries five, and the stored code survives the way through the layout.
  buttons[0] = Key(kKeySingle, "stored 91", keys.IndexForCode(91));
  buttons[1] = Key(kKeySingle, "total", keys.IndexForCode(104));
  TKeyLayout layout(Letter());
  layout.Open(buttons);
  layout.WriteBack(buttons);
  EXPECT_EQ(keys.CodeOf(buttons[0].FuncIndex), 91);
  EXPECT_EQ(keys.CodeOf(buttons[1].FuncIndex), 104);
  EXPECT_EQ(keys[buttons[0].FuncIndex].Title, "Code 91");
  // The same code again finds the same placeholder.
  EXPECT_EQ(keys.IndexForCode(91), buttons[0].FuncIndex);
  EXPECT_EQ(keys.Count(), 5);
}

struct FillCase {
  int32_t shape;
  // The range counts from 1, as first column, last column, first row, last row, while the expected
  // cells count from 0, as column and row.
  TCellRange range;
  std::vector<std::pair<int, int>> cells;
};
// The range limits where a key starts, not how far it reaches. For a dual key in columns 1 to 5
// the starts are 0, 2 and 4, and the last one extends into column 6. The cells are listed row by
// row.
const FillCase kFills[] = {
    {kKeyTripleHorizontal, {1, 6, 1, 1}, {{0, 0}, {3, 0}}},
    {kKeySingle, {2, 3, 1, 2}, {{1, 0}, {2, 0}, {1, 1}, {2, 1}}},
    {kKeyDualHorizontal, {1, 5, 2, 2}, {{0, 1}, {2, 1}, {4, 1}}},
    {kKeyDualVertical, {1, 2, 1, 3}, {{0, 0}, {1, 0}, {0, 2}, {1, 2}}},
    {kKeyQuad, {3, 6, 1, 4}, {{2, 0}, {4, 0}, {2, 2}, {4, 2}}},
};

TEST(KeyFill, FillsTheCellsOfTheRangeAKeyWidthAndHeightApart) {
  for (const auto& c : kFills) EXPECT_EQ(FillCells(c.shape, c.range), c.cells) << c.shape;
}

class KeyEditing : public ::testing::Test {
protected:
  // The editor keeps working on the layout it is given here, so the layout must stay declared
  // before it: members are built in the order of declaration, not of this list.
  KeyEditing() : layout(Letter()), editor(layout) {
    messages.SetFailureHandler([](const QString& what) { ADD_FAILURE() << what.toStdString(); });
  }
  // Places a key straight through the layout, so the setup shows no message and adds nothing to
  // the editor's used keys. If the cells are not free the test is marked as failed and 0 is
  // returned.
  int Make(int grid, int col, int row, const TButtonProps& face) {
    int id = 0;
    EXPECT_TRUE(layout.Create(grid, col, row, face, &id));
    return id;
  }
  // A covered cell gives the title of the key over it, not just the key's first cell. A free cell
  // gives "-", which differs from a key with an empty title.
  QString TitleAt(int grid, int col, int row) {
    const TLayoutKey* key = layout.KeyAt(grid, col, row);
    return key ? key->Face.Title : QStringLiteral("-");
  }
  ScriptedMessages messages;
  TKeyLayout layout;
  TKeyEditor editor;
};

TEST_F(KeyEditing, FillWithATripleKeyPlacesCopiesInColumnsOneAndFour) {
  const int source = Make(0, 0, 0, Key(kKeyTripleHorizontal, "TRIPLE", 3));
  // Columns 1 to 6 of the second row take two triples, starting at columns 0 and 3. With the
  // source that makes three keys, and column 5 belongs to the copy that starts at 3.
  editor.Fill(source, {1, 6, 2, 2}, false);
  EXPECT_EQ(TitleAt(0, 0, 1), "TRIPLE");
  EXPECT_EQ(layout.KeyAt(0, 0, 1)->Col, 0);
  EXPECT_EQ(layout.KeyAt(0, 5, 1)->Col, 3);
  EXPECT_EQ(layout.Keys().size(), 3u);
  EXPECT_TRUE(messages.Shown().empty());
}

TEST_F(KeyEditing, ACopyThatDoesNotFitLeavesTheKeyItWouldReplace) {
  const int source = Make(0, 0, 0, Key(kKeyDualHorizontal, "DUAL", 3));
  Make(0, 0, 1, Key(kKeySingle, "first"));
  Make(0, 1, 1, Key(kKeySingle, "second"));
  // The one copy starts in column 0 and also needs column 1, which "second" holds. The room has to
  // be checked before "first" is taken away, or a refused copy would still cost that key.
  editor.Fill(source, {1, 2, 2, 2}, false);
  EXPECT_EQ(TitleAt(0, 0, 1), "first");
  EXPECT_EQ(TitleAt(0, 1, 1), "second");
  EXPECT_EQ(NoRoomShown(messages), QStringList({"ERROR!:No room for this button here"}));
  EXPECT_TRUE(editor.UsedKeys().empty());
}

TEST_F(KeyEditing, SpecialFillKeepsEachReplacedKeysLegendAndFunction) {
  const int source = Make(0, 0, 0, Key(kKeySingle, "SRC", 3, 0xFF0000));
  Make(0, 1, 0, Key(kKeySingle, "mine", 7, 0x00FF00));
  // The range includes the source itself, which stays as it is and is not recorded as used. A
  // special fill passes on looks only: the free third cell gets the source's colour but no legend
  // and function -1.
  editor.Fill(source, {1, 3, 1, 1}, true);
  ASSERT_NE(layout.KeyAt(0, 1, 0), nullptr);
  EXPECT_EQ(layout.KeyAt(0, 1, 0)->Face.Title, "mine");
  EXPECT_EQ(layout.KeyAt(0, 1, 0)->Face.FuncIndex, 7);
  EXPECT_EQ(layout.KeyAt(0, 1, 0)->Face.Color, 0xFF0000u);
  EXPECT_EQ(layout.KeyAt(0, 2, 0)->Face.Title, "");
  EXPECT_EQ(layout.KeyAt(0, 2, 0)->Face.FuncIndex, -1);
  ASSERT_EQ(editor.UsedKeys().size(), 1u);
  EXPECT_EQ(editor.UsedKeys()[0].Title, "mine");
}

TEST_F(KeyEditing, ABlockPastedNearTheRightEdgeSkipsTheCellsOutside) {
  Make(0, 0, 0, Key(kKeySingle, "a"));
  Make(0, 1, 0, Key(kKeySingle, "b"));
  Make(0, 2, 0, Key(kKeySingle, "c"));
  Make(0, 1, 1, Key(kKeySingle, "e"));
  // The block is stored row by row with a placeholder for a free cell, so index 3 is the first
  // cell of the second row. The placeholders keep the block width of 3 usable for finding rows
  // when pasting.
  editor.MultiSelect({1, 3, 1, 2}, TMultiAction::Copy);
  ASSERT_EQ(editor.CopyBuffer().size(), 6u);
  EXPECT_EQ(editor.CopyBuffer()[3].Title, kNoKeyTitle);
  EXPECT_EQ(editor.BlockWidth(), 3);
  // Columns 12 and 13 are left, so the block's third column is dropped without a message. The free
  // first cell of its second row creates nothing. Four keys and three copies make seven.
  editor.PasteAt(0, 12, 3, false);
  EXPECT_EQ(TitleAt(0, 12, 3), "a");
  EXPECT_EQ(TitleAt(0, 13, 3), "b");
  EXPECT_EQ(TitleAt(0, 12, 4), "-");
  EXPECT_EQ(TitleAt(0, 13, 4), "e");
  EXPECT_EQ(layout.Keys().size(), 7u);
  EXPECT_TRUE(messages.Shown().empty());
}

TEST_F(KeyEditing, APasteThatDoesNotFitNeverCoversAnotherKey) {
  const int dual = Make(0, 0, 0, Key(kKeyDualHorizontal, "DUAL"));
  Make(0, 4, 0, Key(kKeySingle, "neighbour"));
  Make(0, 7, 0, Key(kKeySingle, "small"));
  Make(0, 8, 0, Key(kKeySingle, "beside"));
  const int lone = Make(0, 10, 0, Key(kKeySingle, "lone"));
  editor.CopyKey(dual);
  editor.PasteAt(0, 3, 0, false);  // a free cell whose right neighbour holds a key
  editor.PasteAt(0, 7, 0, false);  // a key that cannot grow over its neighbour
  editor.PasteAt(1, 7, 0, false);  // the second grid's last column
  EXPECT_EQ(NoRoomShown(messages), QStringList(3, "ERROR!:No room for this button here"));
  EXPECT_EQ(TitleAt(0, 3, 0), "-");
  EXPECT_EQ(TitleAt(0, 4, 0), "neighbour");
  EXPECT_EQ(TitleAt(0, 7, 0), "small");
  EXPECT_EQ(TitleAt(0, 8, 0), "beside");
  EXPECT_EQ(TitleAt(1, 7, 0), "-");
  // A key with room beside it grows into the pasted shape.
  editor.PasteAt(0, 10, 0, false);
  // The id is unchanged: pasting onto a key changes that key in place instead of making a new one,
  // so the count stays at five.
  EXPECT_EQ(layout.KeyAt(0, 11, 0)->Id, lone);
  EXPECT_EQ(TitleAt(0, 11, 0), "DUAL");
  EXPECT_EQ(layout.Keys().size(), 5u);
}

TEST_F(KeyEditing, TheKeyMadeLastIsNoExceptionToTheRoomRules) {
  const int dual = Make(0, 0, 3, Key(kKeyDualHorizontal, "DUAL"));
  editor.Pending = Key(kKeySingle, "newest");
  int newest = 0;
  // BtnCreate takes the face from Pending, which therefore has to be set first.
  ASSERT_TRUE(editor.BtnCreate(0, 1, 0, &newest));
  editor.CopyKey(dual);
  editor.PasteAt(0, 0, 0, false);
  // Dropping refuses silently, while the paste before it shows a message; that is why just one
  // message is expected in the end.
  EXPECT_FALSE(editor.CanDrop(dual, 0, 0, 0));
  EXPECT_FALSE(editor.Drop(dual, 1, 7, 0));
  EXPECT_EQ(TitleAt(0, 0, 0), "-");
  EXPECT_EQ(TitleAt(0, 1, 0), "newest");
  EXPECT_EQ(layout.KeyAt(0, 0, 3)->Id, dual);
  EXPECT_EQ(NoRoomShown(messages).size(), 1);
}

TEST_F(KeyEditing, PastingOntoAKeyRestylesIt) {
  const int dual = Make(0, 0, 0, Key(kKeyDualHorizontal, "DUAL", 2, 0x0000FF));
  const int target = Make(0, 0, 3, Key(kKeySingle, "target", 4));
  editor.CopyKey(dual);
  // The special paste gives the target the copied shape and colour but keeps its legend and
  // function. The old face goes to the used keys before the change, so it is still recorded as a
  // single key.
  editor.PasteOnKey(target, true);
  const TLayoutKey* key = layout.Find(target);
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->Face.BtnType, kKeyDualHorizontal);
  EXPECT_EQ(key->Face.Title, "target");
  EXPECT_EQ(key->Face.FuncIndex, 4);
  EXPECT_EQ(key->Face.Color, 0x0000FFu);
  ASSERT_EQ(editor.UsedKeys().size(), 1u);
  EXPECT_EQ(editor.UsedKeys()[0].BtnType, kKeySingle);
}

TEST_F(KeyEditing, MultiSelectDeleteAndCutTakeTheKeysOfTheMainGridOnly) {
  Make(0, 0, 0, Key(kKeyQuad, "quad"));
  Make(0, 3, 0, Key(kKeySingle, "out of the block"));
  Make(1, 0, 0, Key(kKeySingle, "second grid"));
  // Column 2, row 2 is the lower right cell of the quad. Selecting any part of a key takes the
  // whole key, so the buffer holds the quad once.
  editor.MultiSelect({2, 2, 2, 2}, TMultiAction::Cut);  // a cell the quad covers
  EXPECT_EQ(TitleAt(0, 0, 0), "-");
  EXPECT_EQ(TitleAt(0, 3, 0), "out of the block");
  EXPECT_EQ(TitleAt(1, 0, 0), "second grid");
  ASSERT_EQ(editor.CopyBuffer().size(), 1u);
  EXPECT_EQ(editor.CopyBuffer()[0].Title, "quad");
  EXPECT_TRUE(editor.PasteEnabled());
  ASSERT_EQ(editor.UsedKeys().size(), 1u);
  editor.MultiSelect({1, 14, 1, 7}, TMultiAction::Delete);
  EXPECT_EQ(layout.Keys().size(), 1u);
  EXPECT_EQ(editor.UsedKeys().size(), 2u);
}

TEST_F(KeyEditing, ClearAllAsksAndKeepsEveryKeyAsUsed) {
  Make(0, 0, 0, Key(kKeySingle, "a"));
  Make(1, 0, 0, Key(kKeySingle, "b"));
  // Answers are queued before the call that asks. After No nothing may be cleared; the same call
  // with Yes empties both grids and records both keys.
  messages.QueueAnswer(TMsgButton::No);
  EXPECT_FALSE(editor.ClearAll());
  EXPECT_EQ(layout.Keys().size(), 2u);
  messages.QueueAnswer(TMsgButton::Yes);
  EXPECT_TRUE(editor.ClearAll());
  EXPECT_TRUE(layout.Keys().empty());
  EXPECT_EQ(editor.UsedKeys().size(), 2u);
  EXPECT_EQ(messages.Texts().at(0), kClearAllText);
}

TEST_F(KeyEditing, ModifyingAKeyToAShapeThatDoesNotFitChangesNothing) {
  const int id = Make(0, 13, 0, Key(kKeySingle, "edge", 1));
  TButtonProps chosen = Key(kKeyDualHorizontal, "wider", 2);
  // A wider key has no room in column 13, and then neither the legend nor the function may change.
  // The vertical shape needs rows 0 and 1 of the same column and fits.
  EXPECT_FALSE(editor.Modify(id, chosen, true));
  EXPECT_EQ(layout.Find(id)->Face.Title, "edge");
  EXPECT_TRUE(editor.UsedKeys().empty());
  chosen.BtnType = kKeyDualVertical;
  EXPECT_TRUE(editor.Modify(id, chosen, true));
  EXPECT_EQ(layout.Find(id)->Face.Title, "wider");
  ASSERT_EQ(editor.UsedKeys().size(), 1u);
  EXPECT_EQ(editor.UsedKeys()[0].Title, "edge");
}

TEST(ButtonTypeChange, APictureBeforeAndAfterCountsAsAChange) {
  TButtonProps opening = Key(kKeySingle, "K", 1);
  EXPECT_FALSE(ButtonTypeChanged(opening, opening));
  TButtonProps other = opening;
  other.Font.Size = 10;
  EXPECT_TRUE(ButtonTypeChanged(opening, other));
  opening.Picture = "BM";
  // The same object is passed twice and still counts as changed, so equality of two faces that
  // hold pictures must not be taken as proof of no change.
  EXPECT_TRUE(ButtonTypeChanged(opening, opening));
}

TEST(UsedKeys, TheNewestAreShownFirstFromTheTopLeftCell) {
  TKeyLayout sheet(PepGeometry(false, 13, 7, 0, 0, 0.666, 0.5, 0, 0, 0, false, false, true));
  std::vector<TButtonProps> used;
  // The sheet has 13 x 7 = 91 cells in row order. Key 98 takes three of them, so 89 keys fit, from
  // 99 down to 11; the last cell shows 11, and 0 to 10 find no place.
  for (int n = 0; n < 100; ++n) used.push_back(Key(n == 98 ? kKeyTripleHorizontal : kKeySingle, QString::number(n)));
  PlaceUsedKeys(used, sheet);
  EXPECT_EQ(sheet.KeyAt(0, 0, 0)->Face.Title, "99");
  EXPECT_EQ(sheet.KeyAt(0, 1, 0)->Face.Title, "98");
  EXPECT_EQ(sheet.KeyAt(0, 3, 0)->Face.Title, "98");
  EXPECT_EQ(sheet.KeyAt(0, 4, 0)->Face.Title, "97");
  EXPECT_EQ(sheet.KeyAt(0, 12, 6)->Face.Title, "11");
  EXPECT_EQ(sheet.Keys().size(), 89u);
}

TEST(KeySheet, TheKeyInColumnOneStartsAt477PixelsAt600Dpi) {
  const TPepGeometry g = PepGeometry(false, 22, 7, 0, 0, 0.666, 0.5, 0.025, 0.065, 0.09, false, true, true);
  TKeyLayout layout(g);
  ASSERT_TRUE(layout.Create(0, 1, 0, Key(kKeySingle, "K")));
  ASSERT_TRUE(layout.Create(0, 2, 1, Key(kKeyQuad, "Q")));
  // At 600 dpi a hundredth of an inch is 6 pixels and a unit of cell size is 9. Column 1 starts at
  // 45 x 9 = 405 for the cell and its line, plus 54 for the margin of 9 and 18 for the gap of 3:
  // 477.
  const std::vector<TSheetPage> pages = KeySheetPages(layout, 600, 600, true);
  ASSERT_EQ(pages.size(), 1u);
  ASSERT_EQ(pages[0].Keys.size(), 2u);
  EXPECT_EQ(pages[0].Keys[0].Rect, (TSheetRect{477, 54, 477 + 396, 54 + 297}));
  // A quad spans its cells and the gap between them: 2 x 44 + 1 + 2 wide.
  EXPECT_EQ(PrintedKeySize(kKeyQuad, g), std::make_pair(91, 72));
  EXPECT_EQ(pages[0].Keys[1].Rect.Left, 810 + 54 + 36);
  EXPECT_EQ(pages[0].Keys[1].Rect.Right - pages[0].Keys[1].Rect.Left, 91 * 9);
  // The single key covers one cell and the quad four, so five of the 154 cells are not drawn as
  // empty.
  EXPECT_EQ(pages[0].EmptyCells.size(), 22u * 7u - 5u);
  EXPECT_EQ(pages[0].Frame.Left, 0);
  EXPECT_EQ(pages[0].Frame.Top, 0);
  // Without grid lines neither cells nor frame are printed.
  const std::vector<TSheetPage> bare = KeySheetPages(layout, 600, 600, false);
  EXPECT_TRUE(bare[0].EmptyCells.empty());
  EXPECT_EQ(bare[0].Frame, TSheetRect{});
  EXPECT_EQ(bare[0].Keys[0].Rect.Left, 477);
  // Two grids give two pages, even when neither holds a key.
  EXPECT_EQ(KeySheetPages(TKeyLayout(Letter()), 600, 600, true).size(), 2u);
}

TEST(KeySheet, PrintsTheFirst79CharactersOfALegend) {
  // Longer legends are cut at 79 characters and shorter ones are left as they are.
  EXPECT_EQ(PrintedLegend(QString(100, u'x')).size(), 79);
  EXPECT_EQ(PrintedLegend("short"), "short");
}

}  // namespace
