// The 1350's keyboard: its new table, its two blocks, and a receive that
// keeps the layout around the codes.
#include <QSet>

#include "Tec1350PrgTest.h"

namespace {

class Tec1350Keyboard : public Tec1350PrgTest {
protected:
  Tec1350Keyboard() { MakeModel<tEcrPrgTec1350Sfkc, tEcrPrgTec1350PLUPreset>(); }
  tEcrPrgTec1350Sfkc& Keys() { return Prg<tEcrPrgTec1350Sfkc>(); }
  // Rows Number 1 to Count with the code Number mod 256.
  void NumberedKeys(int count) {
    Empty(Keys());
    for (int n = 1; n <= count; ++n) AddRow(Keys(), {{"Number", n}, {"Key", n}, {"Code", n % 256}});
  }
  static QByteArray Codes(int first, int count) {
    QByteArray codes;
    for (int n = first; n < first + count; ++n) codes += char(n % 256);
    return codes;
  }
};

TEST_F(Tec1350Keyboard, ANewTableHoldsTheRegistersKeysInTheirEditorCells) {
  const QStringList rows = Rows(Keys(), {"Number", "Key", "Code", "BtnType", "Color", "FontName", "FontSize"});
  ASSERT_EQ(rows.size(), 129);
  EXPECT_EQ(rows.at(0), "1|129|0|0|16777215|Arial|8");
  EXPECT_EQ(rows.at(15), "16|77|0|-1|16777215|Arial|8");
  EXPECT_EQ(rows.at(42), "43|76|0|2|16777215|Arial|8");
  EXPECT_EQ(rows.at(46), "47|105|0|1|16777215|Arial|8");
  EXPECT_EQ(rows.at(128), "129|128|0|0|16777215|Arial|8");
  QSet<QString> cells;
  for (const QString& key : Rows(Keys(), {"Key"})) cells.insert(key);
  EXPECT_EQ(cells.size(), 129) << "every cell once";
  QStringList shapes;
  for (const QString& row : Rows(Keys(), {"Number", "BtnType"}))
    if (!row.endsWith(QLatin1StringView("|0"))) shapes << row;
  EXPECT_EQ(shapes, (QStringList{"16|-1", "17|-1", "30|-1", "31|-1", "32|-1", "33|-1", "43|2", "47|1", "60|1", "95|1",
                                 "111|1", "127|1"}));
}

TEST_F(Tec1350Keyboard, TheKeysGoOutInTwoBlocksAtMost) {
  struct {
    int rows;
    std::vector<int> lengths;
  } const cases[] = {{129, {129}}, {130, {129, 1}}, {171, {129, 42}}, {200, {129, 42}}, {5, {5}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rows);
    NumberedKeys(c.rows);
    std::vector<QByteArray> blocks;
    EXPECT_EQ(SendLengths(Keys(), &blocks), c.lengths);
    QByteArray all;
    for (const QByteArray& b : blocks) all += b;
    EXPECT_EQ(all, Codes(1, std::min(c.rows, 171))) << "one byte a key, in number order";
  }
  // A code no byte holds sends nothing.
  NumberedKeys(5);
  SetFirstRow(Keys(), {{"Code", 256}});
  try {
    Send(Keys());
    ADD_FAILURE() << "sent";
  } catch (const EEcrPrgPackError& e) {
    EXPECT_EQ(e.Message(), "Got Exception Converting Data, Aborting\nThe key code 256 of key 1 is outside 0 to 255.");
  }
  int32_t count = -1;
  work.Read(count);
  EXPECT_EQ(count, 0);
}

TEST_F(Tec1350Keyboard, AReceiveWritesTheCodesAndKeepsTheLayout) {
  TTable& table = Keys().OpenTable();
  const auto edit = [&table](int number, const TValues& values) {
    ASSERT_TRUE(table.FindKey({number}));
    table.Edit();
    for (const auto& [name, value] : values) table.FieldByName(name).SetValue(value);
    table.Post();
  };
  edit(5, {{"Code", 5}, {"Title", "CASH"}, {"Color", 255}});  // the register sends 5 again
  edit(6, {{"Code", 99}, {"Title", "VOID"}});                  // and 6 in its place
  edit(43, {{"BtnType", 0}});
  // The register's 171 keys, in two blocks.
  Receive(Keys(), {Received1350(Codes(1, 129)), Received1350(Codes(130, 42))});
  const QStringList rows = Rows(Keys(), {"Number", "Key", "Code", "Title", "BtnType", "Color"});
  ASSERT_EQ(rows.size(), 171);
  EXPECT_EQ(rows.at(4), "5|30|5|CASH|0|255");
  EXPECT_EQ(rows.at(5), "6|36|6||0|16777215");
  EXPECT_EQ(rows.at(42), "43|76|43||2|16777215") << "the fixed shape comes back";
  // Keys past the table's are made, their number standing in for a cell.
  EXPECT_EQ(rows.at(129), "130|130|130||0|16777215");
  EXPECT_EQ(rows.at(170), "171|171|171||0|16777215");
  EXPECT_EQ(SentRecords(Keys()), Spaced(Codes(1, 171)));
  // More than 129 keys in a block is no keyboard block.
  EXPECT_THROW(Receive(Keys(), {Received1350(Codes(1, 130))}), ERecMismatch);
}

}  // namespace
