// The program table base: its table file, the send file and the replay of a
// received work file.

#include "EcrTestSupport.h"
#include "platform/tblscn/TblScnAbi.h"

namespace {

// The fixture works on the first program of a new leaf model. Tests call prg and then look at the
// stored table through a separate TTable, so they see what reached the folder and not just the
// state of prg's own cursor.
class EcrPrg : public EcrTest {
protected:
  EcrPrg() : model(NewComponent<tTestLeaf>(nullptr)), prg(static_cast<tTestPrg*>(model->Prg(1))) {}

  static QStringList Rows(TTable& table) {
    QStringList rows;
    // Runs the cursor from the first row to the end and leaves it there. An empty column gives an
    // empty string, so a row without a price ends in a space, as in "3 Kept ".
    for (table.First(); !table.Eof(); table.Next())
      rows << QStringLiteral("%1 %2 %3")
                  .arg(table.FieldByName("Code").AsString(), table.FieldByName("Name").AsString(),
                       table.FieldByName("Price").AsString());
    return rows;
  }
  QStringList StoredRows(const QString& tableName = QStringLiteral("Default.tTestPrg")) {
    TTable table(ProgDb(), tableName);
    table.Open();
    return Rows(table);
  }
  // A block of records (code, name, cents).
  static QByteArray Records(const std::vector<std::tuple<int, QString, int64_t>>& records) {
    // The block starts as zeros, so bytes that a record leaves unused compare as 0. Records lie
    // end to end from position 0 and only the part they fill is returned; the callers stay within
    // what a block holds.
    TEcrBlock block{};
    int pos = 0;
    for (const auto& [code, name, cents] : records) {
      tTestPrg::EncodeRecord(block, pos, code, name, cents);
      pos += tTestPrg::kRecSize;
    }
    return BlockBytes(block, pos);
  }

  // A stored Default.tTestPrg of two columns, Name NameSize wide, holding Row.
  void StoreTwoColumnTable(int nameSize, const QVariantList& row) {
    // Leaves out the Price column, so the definition differs from the class's three fields and the
    // next OpenTable has to restructure the table. A larger nameSize makes that restructuring
    // impossible without cutting text.
    TTableDef def;
    def.name = "Default.tTestPrg";
    def.AddField("Code", TFieldType::Long).AddField("Name", TFieldType::Alpha, nameSize).AddIndex("", {"Code"});
    CreateTable(ProgDb(), def);
    TTable table(ProgDb(), def.name);
    table.Open();
    table.AppendRecord(row);
  }

  // Must stay declared before prg: members are initialized in this order, and prg is taken from
  // the model and is good only while the model lives.
  std::unique_ptr<tEcr> model;
  tTestPrg* prg;
  // Collects the progress windows and percents and calls onPercent as they are reported, which
  // lets a test act in the middle of a replay.
  TRecordingDialogs dialogs;
};

TEST_F(EcrPrg, TheFirstOpenDefinesAndFillsANewTableAndLaterOpensDoNeither) {
  TTable& table = prg->OpenTable();
  EXPECT_TRUE(table.Active());
  EXPECT_EQ(table.TableName(), QStringLiteral("Default.tTestPrg"));
  EXPECT_EQ(Rows(table), QStringList{"1 Default 0"});
  EXPECT_EQ(prg->fillDefaultsCalls, 1);
  EXPECT_EQ(prg->openFailedCalls, 0);
  table.AppendRecord({2, QStringLiteral("Milk"), 0.99});
  table.Close();
  // Opening after a close gives back the same TTable object, so references held by callers stay
  // good. The fill count staying at 1 shows that default rows go only into a table that has just
  // been made.
  EXPECT_EQ(&prg->OpenTable(), &table);
  EXPECT_EQ(prg->fillDefaultsCalls, 1);
  EXPECT_EQ(table.RecNo(), 0);  // on its first row
  // Defined through the library: the table carries the class's definition.
  EXPECT_EQ(ReadTableDef(ProgDb(), "Default.tTestPrg").fields.size(), 3);
  EXPECT_TRUE(messages.Texts().isEmpty());
}

// The stored table lacks Price. The open adds the column with no value, keeps the row and puts in
// no default row, because the table was already there.
TEST_F(EcrPrg, AStoredTableIsBroughtInLineOnTheFirstOpenOfARunAndKeepsItsRows) {
  StoreTwoColumnTable(16, {3, QStringLiteral("Kept")});
  TTable& table = prg->OpenTable();
  EXPECT_EQ(table.FieldCount(), 3);
  EXPECT_EQ(Rows(table), QStringList{"3 Kept "});
  EXPECT_EQ(prg->fillDefaultsCalls, 0);
}

TEST_F(EcrPrg, TwoProgramIdsAreTwoTablesSideBySide) {
  auto other = NewComponent<tTestLeaf>(nullptr);
  other->Prg(1)->SetPrgId(QStringLiteral("Winter"));
  prg->OpenTable().AppendRecord({5, QStringLiteral("Summer"), 1.0});
  TTable& winter = other->Prg(1)->OpenTable();
  EXPECT_EQ(winter.TableName(), QStringLiteral("Winter.tTestPrg"));
  EXPECT_EQ(Rows(winter), QStringList{"1 Default 0"});
  EXPECT_EQ(StoredRows(), (QStringList{"1 Default 0", "5 Summer 1"}));
}

// The new id takes effect at the next OpenTable, which moves the existing TTable object to the
// other table instead of making a second object. The rows stored under the old id stay where they
// are.
TEST_F(EcrPrg, AChangedProgramIdMovesTheSameTableObjectToTheNewSet) {
  TTable& table = prg->OpenTable();
  table.AppendRecord({5, QStringLiteral("Summer"), 1.0});
  prg->SetPrgId(QStringLiteral("Winter"));
  EXPECT_EQ(&prg->OpenTable(), &table);
  EXPECT_EQ(table.TableName(), QStringLiteral("Winter.tTestPrg"));
  EXPECT_EQ(Rows(table), QStringList{"1 Default 0"});
  EXPECT_EQ(StoredRows(), (QStringList{"1 Default 0", "5 Summer 1"}));
}

// The id becomes the first part of a table name, as in Winter.tTestPrg, so path separators, dots
// that lead out of the folder, a drive colon, quotes and control characters are refused. The check
// has to come before the table is made, since no table may exist afterwards. Spaces and an inner
// dot are allowed.
TEST_F(EcrPrg, AProgramIdThatCannotNameATableIsRefusedBeforeAnythingIsMade) {
  for (const char* id : {"../Shop", "..", "a/b", "a\\b", "C:Shop", "Shop\"", "Shop'1", "Tab\tId", "Line\nId"}) {
    prg->SetPrgId(QString::fromLatin1(id));
    EXPECT_THROW(prg->OpenTable(), EEcrPrgIdError) << id;
  }
  EXPECT_EQ(ProgDb().TableNames(), QStringList());
  prg->SetPrgId(QStringLiteral("Shop 2.b"));
  EXPECT_NO_THROW(prg->OpenTable());
}

TEST_F(EcrPrg, WithoutTheLibraryAMissingTableIsCreatedByTheEngine) {
  TRegistry registry(TRegRoot::LocalMachine);
  // Points the lookup of the library at a folder that does not exist. The open then reports both
  // messages, runs the failure hook once and still ends with a filled table. Without the key the
  // path could not be written, hence the ASSERT.
  ASSERT_TRUE(registry.OpenKey(QStringLiteral("Software\\Borland\\Database Engine"), true));
  registry.WriteString(QStringLiteral("DLLPath"), dir.path() + QStringLiteral("/nowhere"));
  TTable& table = prg->OpenTable();
  EXPECT_EQ(Rows(table), QStringList{"1 Default 0"});
  EXPECT_EQ(prg->openFailedCalls, 1);
  EXPECT_EQ(messages.Texts(), (QStringList{"Could not find TBLSCN.DLL", "Unable to Load TBLSCN.DLL"}));
}

// The stored name has 31 characters and the class allows sixteen, so bringing the table in line
// would cut it. The error reaches the caller, prg is left without a table, and neither the row nor
// the definition's data is lost.
TEST_F(EcrPrg, ADefinitionTheStoredTableCannotTakeIsRaisedAndTheTableLeftAlone) {
  StoreTwoColumnTable(40, {3, QStringLiteral("A name far too long for sixteen")});
  EXPECT_THROW(prg->OpenTable(), ETblScnError);
  EXPECT_EQ(prg->Table(), nullptr);
  TTable table(ProgDb(), "Default.tTestPrg");
  table.Open();
  EXPECT_EQ(table.FieldByName("Name").AsString(), QStringLiteral("A name far too long for sixteen"));
  EXPECT_EQ(prg->fillDefaultsCalls, 0);
}

// Three records of 24 bytes make a full block, so four rows give blocks of three and one, and the
// file's count is the number of blocks, 2. Prices travel in cents: 250 becomes 25000.
TEST_F(EcrPrg, TheSendFileHoldsTheTableInBlocksAndItsCount) {
  TTable& table = prg->OpenTable();
  table.AppendRecord({20, QStringLiteral("Tea~Cake"), 250});
  table.AppendRecord({30, QStringLiteral("Soap"), -125});
  table.AppendRecord({40, QStringLiteral("Salt"), 5});
  TWorkFile work;
  prg->WriteSendFile(work.File(), true);
  // Writing the send file closes the table, so a caller that wants to go on reading has to open it
  // again.
  EXPECT_FALSE(table.Active());
  EXPECT_GT(prg->LastSnt(), 0);
  int32_t count = 0;
  const std::vector<QByteArray> blocks = work.Read(count);
  EXPECT_EQ(count, 2);
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[0], Records({{1, "Default", 0}, {20, "Tea~Cake", 25000}, {30, "Soap", -12500}}));
  EXPECT_EQ(blocks[1], Records({{40, "Salt", 500}}));
  // The second record starts at byte 24 and its name three bytes further on. The tilde is sent as
  // fd, as in the other text fields.
  EXPECT_EQ(blocks[0].mid(24 + 3, 8), QByteArray("Tea\xFD"
                                                 "Cake"));
}

// With false the writer goes on in the last block. That one holds one record and has room for two
// more, so the default row and P20 fill it, while P30 and P40 start a fourth block. The two full
// blocks before it must stay byte for byte the same.
TEST_F(EcrPrg, AppendingStartsAtTheLastBlockOfTheWorkFile) {
  TWorkFile work;
  const QByteArray a = Records({{1, "A", 1}, {2, "B", 2}, {3, "C", 3}});
  const QByteArray c = Records({{9, "Last", 9}});
  work.Write({a, a, c});
  TTable& table = prg->OpenTable();
  for (int code : {20, 30, 40}) table.AppendRecord({code, QStringLiteral("P%1").arg(code), 1.0});
  prg->WriteSendFile(work.File(), false);
  int32_t count = 0;
  const std::vector<QByteArray> blocks = work.Read(count);
  EXPECT_EQ(count, 4);  // 2 blocks kept, the third extended, one new
  ASSERT_EQ(blocks.size(), 4u);
  EXPECT_EQ(blocks[0], a);
  EXPECT_EQ(blocks[1], a);
  EXPECT_EQ(blocks[2], c + Records({{1, "Default", 0}, {20, "P20", 100}}));
  EXPECT_EQ(blocks[3], Records({{30, "P30", 100}, {40, "P40", 100}}));

  // A program with nothing to add keeps the file's count.
  TWorkFile three;
  three.Write({a, a, c});
  tTestPrg* none = static_cast<tTestPrg*>(model->AddPrg(NewComponent<tTestPrgB>(nullptr)));
  none->OpenTable();
  // The first open put a default row into the new table, so it has to be emptied for the program
  // to have nothing to send.
  ProgDb().EmptyTable("Default.tTestPrgB");
  none->WriteSendFile(three.File(), false);
  const std::vector<QByteArray> kept = three.Read(count);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(kept, (std::vector<QByteArray>{a, a, c}));
}

// A receive replaces the table's rows and does not merge them: both the default row and 77 are
// gone. One block shows no progress window; five blocks show one window that moves by 100 / 5 = 20
// percent a block.
TEST_F(EcrPrg, AReceivedWorkFileReplacesTheRowsWithProgressForSeveralBlocks) {
  prg->OpenTable().AppendRecord({77, QStringLiteral("Old"), 1.0});
  TWorkFile one;
  one.Write({Records({{5, "Five", 500}, {6, "Six~", 600}})});
  prg->ReadRcvdFile(one.File());
  EXPECT_EQ(StoredRows(), (QStringList{"5 Five 5", "6 Six~ 6"}));
  EXPECT_EQ(dialogs.progressWindows, 0);
  EXPECT_GT(prg->LastSvd(), 0);

  TWorkFile five;
  std::vector<QByteArray> blocks;
  for (int b = 0; b < 5; ++b) blocks.push_back(Records({{100 + b, QStringLiteral("B%1").arg(b), b}}));
  five.Write(blocks);
  prg->ReadRcvdFile(five.File());
  EXPECT_EQ(StoredRows().size(), 5);
  EXPECT_EQ(dialogs.progressWindows, 1);
  EXPECT_EQ(dialogs.percents, (std::vector<int>{20, 40, 60, 80, 100}));
}

// Each case starts with a good block, so the failure comes when rows have already been taken in.
// The stored rows and the last-saved mark must still be the old ones, which means that both may
// change only after the last block has been accepted.
TEST_F(EcrPrg, AFailedReplayLeavesTheOldRowsAndLastSavedAsTheyWere) {
  prg->OpenTable().AppendRecord({77, QStringLiteral("Old"), 1.0});
  prg->SetLastSvd(123);
  struct TCase {
    const char* what;
    std::vector<QByteArray> blocks;
  };
  const QByteArray good = Records({{5, "Five", 500}});
  const TCase kCases[] = {
      {"a block that is not whole records", {good, good.left(20)}},
      {"a duplicate key", {good, good}},
      {"a block longer than the buffer", {good, QByteArray(kEcrBlockSize + 1, '\0')}},
  };
  for (const TCase& c : kCases) {
    TWorkFile work;
    work.Write(c.blocks);
    EXPECT_ANY_THROW(prg->ReadRcvdFile(work.File())) << c.what;
    EXPECT_EQ(StoredRows(), (QStringList{"1 Default 0", "77 Old 1"})) << c.what;
    EXPECT_EQ(prg->LastSvd(), 123) << c.what;
  }
  try {
    TWorkFile work;
    work.Write({good, good.left(20)});
    prg->ReadRcvdFile(work.File());
  } catch (const ERecMismatch& e) {
    // 72 is a full block of three records at 24 bytes; the 20 bytes received are less than one
    // record.
    EXPECT_EQ(e.Message(), QStringLiteral("Block Size Mismatch, got: 20  expecting: 72"));
  }
  // The table works on after a failure.
  TWorkFile work;
  work.Write({good});
  prg->ReadRcvdFile(work.File());
  EXPECT_EQ(StoredRows(), QStringList{"5 Five 5"});
}

TEST_F(EcrPrg, AReceiveHoldsNoLockWhileItsBlocksReplay) {
  auto second = NewComponent<tTestLeaf>(nullptr);
  tEcrPrg* other = second->Prg(1);
  other->SetPrgId(QStringLiteral("Second"));
  // Both tables are made and closed beforehand, so that no creation or default fill takes place
  // inside the replay and blurs what the test sees.
  prg->OpenTable().Close();
  other->OpenTable().Close();
  QStringList seen;
  // Acts at 50 percent, which is after the first of two blocks. The receive started in here has a
  // single block and reports no 50 of its own, so the work is not done a second time.
  dialogs.onPercent = [&](int percent) {
    if (percent != 50) return;
    // Meanwhile another program writes to the folder without waiting ...
    seen << (OtherProgramCanWrite(ProgDb().FileName()) ? "written" : "locked");
    // ... and another session receives into it.
    TWorkFile inner;
    inner.Write({Records({{9, "Inner", 900}})});
    other->ReadRcvdFile(inner.File());
  };
  TWorkFile outer;
  outer.Write({Records({{5, "Five", 500}}), Records({{6, "Six", 600}}).left(20)});
  // The outer receive fails on its second block after the inner one has finished. The two must not
  // share one transaction, or undoing the outer would take the inner rows with it.
  EXPECT_THROW(prg->ReadRcvdFile(outer.File()), ERecMismatch);
  EXPECT_EQ(seen, QStringList{"written"});
  // The other session's good receive stands; the failed one changed nothing.
  EXPECT_EQ(StoredRows("Second.tTestPrg"), QStringList{"9 Inner 9"});
  EXPECT_EQ(StoredRows(), QStringList{"1 Default 0"});
}

// This class keeps its stored rows as the base of a receive. Code 2 exists, so it keeps its name
// Layout and takes the price 150 / 100 = 1.5; code 3 is added whole and code 1 stays. A failed
// receive drops the changes of its good first block too.
TEST_F(EcrPrg, ATableReceivedInPlaceStartsFromItsStoredRows) {
  // Sets the program classes that a leaf gets, so it has to run before the model is made.
  LeafProgramClasses() = {tTestKeyPrg::StaticClass()};
  auto keyModel = NewComponent<tTestLeaf>(nullptr);
  tEcrPrg* keys = keyModel->Prg(1);
  keys->OpenTable().AppendRecord({2, QStringLiteral("Layout"), 0.5});
  keys->Table()->Close();
  const QString name = QStringLiteral("Default.tTestKeyPrg");

  TWorkFile good;
  good.Write({Records({{2, "Received", 150}, {3, "New", 300}})});
  keys->ReadRcvdFile(good.File());
  EXPECT_EQ(StoredRows(name), (QStringList{"1 Default 0", "2 Layout 1.5", "3 New 3"}));

  TWorkFile bad;
  bad.Write({Records({{1, "x", 100}}), Records({{2, "y", 200}}).left(5)});
  EXPECT_THROW(keys->ReadRcvdFile(bad.File()), ERecMismatch);
  EXPECT_EQ(StoredRows(name), (QStringList{"1 Default 0", "2 Layout 1.5", "3 New 3"}));
}

// Without a form of its own the class shows a message. The table is closed again, but the data
// source remains, bound to prg and ready for editing.
TEST_F(EcrPrg, MaintenanceShowsTheClassesFormOrNotImplemented) {
  prg->Maintain();
  EXPECT_EQ(messages.Texts(), QStringList{"Not Implemented"});
  EXPECT_FALSE(prg->Table()->Active());
  ASSERT_TRUE(prg->MaintenanceSource());
  EXPECT_EQ(prg->MaintenanceSource()->Prg(), prg);
  EXPECT_TRUE(prg->MaintenanceSource()->AutoEdit());
  EXPECT_TRUE(prg->MntPrgOpts());  // no options dialog: nothing shown
}

}  // namespace
