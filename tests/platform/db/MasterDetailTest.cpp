/*
 * Checks that a detail table linked to a master shows just the rows that match the master's
 * current row. The fixture makes three polls and gives report rows to polls 1 and 3, so that poll
 * 2 serves as the master without details. The tests move, append to, close and destroy the master
 * and look at what the detail shows after each step, with no call on the detail in between. The
 * last test compares a linked walk outside a transaction with the same walk inside one, for every
 * index of its table.
 */
#include "DbTestSupport.h"
#include "platform/db/DbErrors.h"

namespace {

// The name carries ".DB", yet the tests open the table with and without it. The unnamed index
// starts with the link field, followed by Code.
TTableDef ReportDef() {
  TTableDef def;
  def.name = "tEcrRptTecDept.DB";
  def.AddField("Poll Id", TFieldType::Long).AddField("Code", TFieldType::Long).AddField("Amount", TFieldType::Money);
  def.AddIndex("", {"Poll Id", "Code"});
  return def;
}

class MasterDetailTest : public DbTest {
protected:
  void SetUp() override {
    DbTest::SetUp();
    DefineTable(*db, AllPollsDef());
    CreateTable(*db, ReportDef());
    TTable polls(*db, "AllPolls");
    polls.Open();
    // The null leaves the poll's number to the table, which gives 1, 2 and 3 in turn.
    for (const char* cls : {"tEcrRptTecDept", "tEcrRptTecDept", "tEcrRptTecDept"})
      polls.AppendRecord({QVariant(), cls});
    TTable rows(*db, "tEcrRptTecDept");
    rows.Open();
    rows.AppendRecord({1, 1, 10.0});
    rows.AppendRecord({1, 2, 20.0});
    rows.AppendRecord({3, 1, 30.0});
  }
};

}  // namespace

TEST_F(MasterDetailTest, TheDetailFollowsTheMastersCurrentRow) {
  TTable polls(*db, "AllPolls.DB");
  TTable report(*db, "tEcrRptTecDept.DB");
  polls.Open();
  // Here the link is set before Open; the next test sets it on a table that is already open.
  report.SetMasterLink(&polls, "Poll Id");
  report.Open();
  EXPECT_EQ(Walk(report, "Amount"), (QStringList{"10", "20"}));
  polls.Next();
  EXPECT_TRUE(report.IsEmpty());
  // A detail without rows stands at both ends at once.
  EXPECT_TRUE(report.Eof() && report.Bof());
  polls.Next();
  EXPECT_EQ(Walk(report, "Amount"), QStringList{"30"});
  ASSERT_TRUE(polls.FindKey({1}));
  EXPECT_EQ(report.RecordCount(), 2);

  // New detail rows take the link value; searches stay inside the master's rows.
  report.Append();
  EXPECT_EQ(report.FieldByName("Poll Id").AsInteger(), 1);
  report.FieldByName("Code").SetAsInteger(3);
  report.Post();
  EXPECT_EQ(report.RecordCount(), 3);
  // The row {3, 1} exists, but it belongs to poll 3 and so can't be found while poll 1 is current.
  EXPECT_FALSE(report.FindKey({3, 1}));
  EXPECT_TRUE(report.FindKey({1, 3}));

  // The browser's delete: every row of the poll goes, then the poll itself.
  while (!report.IsEmpty()) {
    report.First();
    report.Delete();
  }
  polls.Delete();
  // After Delete the master stands on the next row, poll 2, and the detail has followed it there.
  EXPECT_EQ(polls.FieldByName("Poll Id").AsInteger(), 2);
  EXPECT_TRUE(report.IsEmpty());
  report.ClearMasterLink();
  // Without the link all rows show again; of these only poll 3's is left.
  EXPECT_EQ(report.RecordCount(), 1);
}

TEST_F(MasterDetailTest, AMasterWithoutARowLeavesTheDetailWithout) {
  TTable polls(*db, "AllPolls");
  TTable report(*db, "tEcrRptTecDept");
  polls.Open();
  report.Open();
  report.SetMasterLink(&polls, {"Poll Id"}, {"Poll Id"});
  EXPECT_EQ(report.RecordCount(), 2);
  polls.Append();  // a new poll has no number yet
  EXPECT_TRUE(report.IsEmpty());
  polls.Cancel();
  EXPECT_EQ(report.RecordCount(), 2);
  polls.Close();
  EXPECT_TRUE(report.IsEmpty());
  // The two field lists must be of the same length, and a table can't be its own master.
  EXPECT_THROW(report.SetMasterLink(&polls, {"Poll Id"}, {}), EDbError);
  EXPECT_THROW(report.SetMasterLink(&report, "Poll Id"), EDbError);
}

TEST_F(MasterDetailTest, LinksOnSeveralFieldsAndMastersThatGoFirst) {
  TTable master(*db, "tEcrRptTecDept");
  master.Open();
  auto detail = std::make_unique<TTable>(*db, "tEcrRptTecDept");
  detail->Open();
  // Both fields must match: master row {1, 1, 10.0} finds one row, although poll 1 has two.
  detail->SetMasterLink(&master, {"Poll Id", "Amount"}, {"Poll Id", "Amount"});
  EXPECT_EQ(detail->RecordCount(), 1);
  master.Last();
  EXPECT_EQ(detail->FieldByName("Amount").AsFloat(), 30.0);
  detail.reset();  // a detail may go before its master
  // The master moves once more to show that it no longer reaches for the destroyed detail.
  master.First();

  auto master2 = std::make_unique<TTable>(*db, "AllPolls");
  master2->Open();
  TTable report(*db, "tEcrRptTecDept");
  report.Open();
  report.SetMasterLink(master2.get(), "Poll Id");
  EXPECT_EQ(report.RecordCount(), 2);
  master2.reset();  // and a master before its detail: the detail then shows every row
  EXPECT_EQ(report.Master(), nullptr);
  EXPECT_EQ(report.RecordCount(), 3);
}

TEST_F(MasterDetailTest, ADetailWalkInsideATransactionGoesAsOutsideInEveryIndex) {
  // Each poll has more rows than one read ahead takes; the polls' rows lie between each other,
  // and names and groups tie, so that the row id decides.
  TTableDef def;
  def.name = "Lines.db";
  def.AddField("Poll Id", TFieldType::Long)
      .AddField("Group", TFieldType::Long)
      .AddField("Name", TFieldType::Alpha, 10)
      .AddField("Code", TFieldType::Long);
  def.AddIndex("", {"Poll Id", "Group", "Code"})
      .AddIndex("ByName", {"Poll Id", "Name"}, false, true)
      .AddIndex("ByGroup", {"Poll Id", "Group"})
      .AddIndex("Down", {"Poll Id", "Group", "Code"}, false, false, true)
      .AddIndex("ByCode", {"Code", "Poll Id"});
  CreateTable(*db, def);
  {
    TTable lines(*db, "Lines");
    lines.Open();
    TTransaction fill(*db);
    // n % 3 + 1 deals the rows out to polls 2, 3, 1, 2 and so on, 150 to each. For n = 1 the row
    // is {2, 1, "An1", 37}. As 37 and 1000 share no factor, no code comes twice, so a list of
    // codes tells exactly which rows were walked and in which order.
    for (int n = 1; n <= 450; ++n)
      lines.AppendRecord(
          {n % 3 + 1, n % 4, QStringLiteral("%1n%2").arg(n % 2 ? "A" : "a").arg(n % 5), (n * 37) % 1000});
    fill.Commit();
  }
  TTable polls(*db, "AllPolls");
  polls.Open();
  ASSERT_TRUE(polls.FindKey({2}));
  // "ByCode" starts with Code and not with the link field, so a poll's rows do not lie together in
  // it.
  for (const char* index : {"", "ByName", "ByGroup", "Down", "ByCode"}) {
    SCOPED_TRACE(index);
    TTable lines(*db, "Lines");
    lines.SetIndexName(QLatin1StringView(index));
    lines.SetMasterLink(&polls, "Poll Id");
    lines.Open();
    const QStringList outside = Walk(lines, "Code");
    // Makes sure that the comparison below isn't between two empty or cut-off walks.
    ASSERT_EQ(outside.size(), 150);
    TTransaction transaction(*db, true);
    EXPECT_EQ(Walk(lines, "Code"), outside);
    transaction.Commit();
  }
}
