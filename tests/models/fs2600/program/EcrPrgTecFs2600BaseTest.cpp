// The Fs2600 table base: how rows fill send blocks, how received blocks
// become rows, default rows, and a send that fails on a row.
#include "Fs2600PrgTest.h"

namespace {

using Fs2600Base = Fs2600PrgTest;

// The discount limits (3 bytes, 7 a block both ways) and the minor group
// names (12 bytes, 18 a block sent and 19 received).
TEST_F(Fs2600Base, TheFirstSendBlockHoldsOneRowLessAndEveryLaterOneTheFullCount) {
  struct {
    int rows;
    std::vector<int> lengths;
  } const sevens[] = {{0, {}}, {6, {18}}, {7, {18, 3}}, {13, {18, 21}}, {14, {18, 21, 3}}};
  MakeModel<tEcrPrgTecFs2600DiscLmt, tEcrPrgTecFs2600MinorGrp>();
  auto& limits = Prg<tEcrPrgTecFs2600DiscLmt>();
  for (const auto& c : sevens) {
    SCOPED_TRACE(c.rows);
    Empty(limits);
    AddNumberedRows(limits, c.rows);
    EXPECT_EQ(SendLengths(limits), c.lengths);
  }
  auto& groups = Prg<tEcrPrgTecFs2600MinorGrp>();
  Empty(groups);
  AddNumberedRows(groups, 40);
  EXPECT_EQ(SendLengths(groups), (std::vector<int>{17 * 12, 18 * 12, 5 * 12}));
}

// The register may send fewer records a block than a block can hold: the
// rows are numbered by a running count over the whole transfer.
TEST_F(Fs2600Base, ReceivedRowsAreNumberedByARunningCountWhateverEachBlockHeld) {
  auto& groups = Make<tEcrPrgTecFs2600MinorGrp>();
  QByteArray first, second;
  for (int i = 0; i < 18; ++i) first += QByteArray(12, char('A' + i % 26));
  for (int i = 0; i < 12; ++i) second += QByteArray(12, char('a' + i % 26));
  Receive(groups, {Received(true, first), Received(false, second)});
  const QStringList rows = Rows(groups, {"Number"});
  ASSERT_EQ(rows.size(), 30);
  EXPECT_EQ(rows.first(), "1");
  EXPECT_EQ(rows.at(17), "18");
  EXPECT_EQ(rows.at(18), "19");
  EXPECT_EQ(rows.last(), "30");
  EXPECT_EQ(Rows(groups, {"Name"}).at(18), "aaaaaaaaaaaa");

  // Two records in each block: block 1 is 32 + 2 x 12 bytes, block 2 26 + 2 x 12.
  Receive(groups, {Received(true, first.left(24)), Received(false, second.left(24))});
  EXPECT_EQ(Lengths({Received(true, first.left(24)), Received(false, second.left(24))}), (std::vector<int>{56, 50}));
  EXPECT_EQ(Rows(groups, {"Number"}), (QStringList{"1", "2", "3", "4"}));
}

TEST_F(Fs2600Base, ABlockThatIsNotWholeRecordsIsRefusedAndTheTableKeepsItsRows) {
  auto& groups = Make<tEcrPrgTecFs2600MinorGrp>();
  const QStringList before = Rows(groups, {"Number", "Name"});
  ASSERT_EQ(before.size(), 30);
  struct {
    const char* what;
    std::vector<QByteArray> blocks;
  } const bad[] = {
      {"a record and a half", {Received(true, QByteArray(18, 'X'))}},
      {"more records than a block may hold", {Received(true, QByteArray(20 * 12, 'X'))}},
      {"a bad second block", {Received(true, QByteArray(24, 'X')), Received(false, QByteArray(13, 'X'))}},
  };
  for (const auto& c : bad) {
    SCOPED_TRACE(c.what);
    EXPECT_THROW(Receive(groups, c.blocks), ERecMismatch);
    EXPECT_EQ(Rows(groups, {"Number", "Name"}), before);
  }
}

TEST_F(Fs2600Base, DefaultRowsCarryTheirNumberAndTheTablesValuesAndNothingElse) {
  MakeModel<tEcrPrgTecFs2600Dept, tEcrPrgTecFs2600Combo, tEcrPrgTecFs2600FuncKey, tEcrPrgTecFs2600SystemOpt,
            tEcrPrgTecFs2600Cstmr>();
  TTable& dept = Prg<tEcrPrgTecFs2600Dept>().OpenTable();
  EXPECT_EQ(dept.RecordCount(), 99);
  dept.Last();
  EXPECT_EQ(dept.FieldByName("Number").AsInteger(), 99);
  EXPECT_FALSE(dept.FieldByName("Dept Code").IsNull());
  EXPECT_TRUE(dept.FieldByName("Name").IsNull());
  EXPECT_TRUE(dept.FieldByName("HALO").IsNull());
  TTable& combo = Prg<tEcrPrgTecFs2600Combo>().OpenTable();
  EXPECT_EQ(combo.RecordCount(), 99);
  EXPECT_EQ(combo.FieldByName("Code").AsString(), "0");
  EXPECT_TRUE(combo.FieldByName("Grouping Code1").IsNull());
  EXPECT_TRUE(combo.FieldByName("Start Time").IsNull());
  TTable& keys = Prg<tEcrPrgTecFs2600FuncKey>().OpenTable();
  EXPECT_EQ(keys.RecordCount(), 20);
  EXPECT_EQ(keys.FieldByName("Key10").AsString(), "0");
  TTable& options = Prg<tEcrPrgTecFs2600SystemOpt>().OpenTable();
  EXPECT_EQ(options.RecordCount(), 50);
  EXPECT_FALSE(options.FieldByName("Bit8").IsNull());
  EXPECT_EQ(Prg<tEcrPrgTecFs2600Cstmr>().OpenTable().RecordCount(), 0);
}

// A row that does not pack in the second block: the send file holds no
// block, so the register gets nothing rather than the first block alone.
TEST_F(Fs2600Base, ARowThatDoesNotPackLeavesTheSendFileWithoutABlock) {
  auto& keys = Make<tEcrPrgTecFs2600FuncKey>();
  TTable& table = keys.OpenTable();
  for (int n = 21; n <= 23; ++n) table.AppendRecord({n, 1, 2, 3});
  EXPECT_EQ(SendLengths(keys), (std::vector<int>{200, 30}));
  TTable rows(keys.Database(), keys.PrgTableName());
  rows.Open();
  ASSERT_TRUE(rows.FindKey({23}));
  rows.Edit();
  rows.FieldByName("Key1").SetAsInteger(256);
  rows.Post();
  rows.Close();
  try {
    keys.WriteSendFile(work.File(), true);
    FAIL() << "the send file was written";
  } catch (const EEcrPrgPackError& e) {
    EXPECT_TRUE(e.Message().startsWith("Got Exception Converting Data, Aborting")) << e.Message().toStdString();
    EXPECT_TRUE(e.Message().contains("Key1")) << e.Message().toStdString();
  }
  int32_t count = -1;
  EXPECT_TRUE(work.Read(count).empty());
  EXPECT_EQ(count, 0);
}

}  // namespace
