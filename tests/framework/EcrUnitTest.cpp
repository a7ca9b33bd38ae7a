// The register model: streaming with the repair rule, the chooser, the
// lookups and selectors, the list and poll answers.

#include <QBuffer>

#include "EcrTestSupport.h"
#include "ObjTestSupport.h"
#include "framework/ExtendedFloat.h"
#include "platform/db/Query.h"

namespace {

// The maker list of the chooser for one test.
class TScopedMakers {
public:
  // SetEcrMakerClasses hands back the list it replaces. That list is kept in m_old so the
  // destructor can put it back and no later test sees these makers.
  explicit TScopedMakers(std::vector<const TClass*> makers) : m_old(SetEcrMakerClasses(std::move(makers))) {}
  ~TScopedMakers() { SetEcrMakerClasses(m_old); }

private:
  std::vector<const TClass*> m_old;
};

// The cast is unchecked, so the record must hold a tEcr or a descendant of it. Ownership moves
// from the TObject pointer to the typed one.
std::unique_ptr<tEcr> ReadModel(const QByteArray& record) {
  return std::unique_ptr<tEcr>(static_cast<tEcr*>(ObjectOf(record).release()));
}

// Programs count from 1, not 0. A model without programs gives an empty list.
QStringList ProgramClasses(const tEcr& model) {
  QStringList classes;
  for (int i = 1; i <= model.PrgCount(); ++i) classes << model.Prg(i)->ClassName();
  return classes;
}

QStringList ReportClasses(const tEcr& model) {
  QStringList classes;
  for (int i = 1; i <= model.RptCount(); ++i) classes << model.Rpt(i)->ClassName();
  return classes;
}

// Works without any database. The class lists behind LeafProgramClasses and LeafReportClasses are
// shared by the whole process and many tests change them, so they are set before a test and set
// again after it.
class EcrModel : public ::testing::Test {
protected:
  EcrModel() {
    RegisterTestModels();
    LeafProgramClasses() = {tTestPrg::StaticClass()};
    LeafReportClasses() = {tTestRpt::StaticClass()};
    messages.SetFailureHandler([](const QString& failure) { ADD_FAILURE() << failure.toStdString(); });
  }
  ~EcrModel() override {
    LeafProgramClasses() = {tTestPrg::StaticClass()};
    LeafReportClasses() = {tTestRpt::StaticClass()};
  }
  ScriptedMessages messages;
};

// The options sit at different indexes with different values, and the dates are binary fractions
// that compare exactly, so a shifted or swapped field shows up.
TEST_F(EcrModel, AModelStreamsWithItsProgramsAndReportsOwnedByTheModelRead) {
  auto model = NewComponent<tTestLeaf>(nullptr);
  tEcrPrg* prg = model->Prg(1);
  prg->SetPrgId(QStringLiteral("Second Set"));
  prg->SetLastMod(40000.5);
  prg->SetLastSvd(40001.25);
  prg->SetLastSnt(40002.75);
  prg->SetIntOpt(3, -7);
  prg->SetInt64Opt(9, 9007199254740993);  // more digits than a double holds
  model->Rpt(1)->SetLastRead(41000.5);
  model->Rpt(1)->SetIntOpt(0, 2);
  model->Rpt(1)->SetInt64Opt(4, 123456789012);

  // Two routes must give the same result: writing a record and reading it back, and cloning the
  // object directly.
  std::vector<std::unique_ptr<tEcr>> copies;
  copies.push_back(ReadModel(RecordOf(model.get())));
  copies.push_back(CloneObjectOf<tEcr>(model.get()));
  for (const std::unique_ptr<tEcr>& copy : copies) {
    ASSERT_TRUE(copy && copy->InheritsFrom(tTestLeaf::StaticClass()));
    ASSERT_EQ(ProgramClasses(*copy), QStringList{"tTestPrg"});
    ASSERT_EQ(ReportClasses(*copy), QStringList{"tTestRpt"});
    const tEcrPrg* p = copy->Prg(1);
    // The program has to belong to the copy. If it still named the source model, it would point to
    // freed memory once that model is gone.
    EXPECT_EQ(p->Owner(), copy.get());
    EXPECT_EQ(p->GetPrgId(), QStringLiteral("Second Set"));
    EXPECT_EQ(p->LastMod(), 40000.5);
    EXPECT_EQ(p->LastSvd(), 40001.25);
    EXPECT_EQ(p->LastSnt(), 40002.75);
    EXPECT_EQ(p->GetIntOpt(3), -7);
    // The value is 2^53 + 1. A detour through a double would bring back 9007199254740992.
    EXPECT_EQ(p->GetInt64Opt(9), 9007199254740993);
    const tEcrRpt* r = copy->Rpt(1);
    EXPECT_EQ(r->Owner(), copy.get());
    EXPECT_EQ(r->LastRead(), 41000.5);
    EXPECT_EQ(r->GetIntOpt(0), 2);
    EXPECT_EQ(r->GetInt64Opt(4), 123456789012);
  }
  // Neither reading nor cloning may leave a model behind as the current one, or an object read
  // later on its own could be tied to it.
  EXPECT_EQ(CurrentModel(), nullptr);
}

TEST_F(EcrModel, AProgramWhoseIdWasNeverSetStoresDefault) {
  auto model = NewComponent<tTestLeaf>(nullptr);
  EXPECT_EQ(model->Prg(1)->GetPrgId(), QStringLiteral("Default"));
  const QByteArray record = RecordOf(model->Prg(1));
  // The second byte, 7, is the length of "Default". The literal is split because a hex escape
  // takes in every hex digit after it: written as one string, the letters "Defa" would become part
  // of the escape.
  EXPECT_TRUE(record.contains(QByteArray("\x06\x07") + "Default"));
}

// Builds the shorter record by hand: the id, three dates and ten integers, with nothing after
// them. The reader must leave the 64-bit options at 0 and still find the integers in their places.
TEST_F(EcrModel, ARecordWithoutThe64BitOptionsReadsTheIntegersInPlace) {
  RecordBuilder record;
  record.Head("tTestPrg").Str("Old");
  for (int i = 0; i < 3; ++i) {
    // The dates are 36000, 36001 and 36002 in that order, so finding 36002 in LastSnt shows that
    // it is the third one stored. Each is written as a marker byte and the ten bytes of an
    // extended value.
    const TExtendedBytes bytes = ExtendedFromDouble(36000 + i);
    record.Raw(QByteArray(1, '\x05') + QByteArray(reinterpret_cast<const char*>(bytes.data()), 10));
  }
  // Index i holds i + 1, so no option is 0 and an integer that was skipped cannot pass for one
  // that was read.
  for (int i = 0; i < 10; ++i) record.Int(static_cast<int8_t>(i + 1));
  const std::unique_ptr<TObject> object = ObjectOf(record.Bytes());
  const auto& prg = static_cast<const tEcrPrg&>(*object);
  EXPECT_EQ(prg.GetPrgId(), QStringLiteral("Old"));
  EXPECT_EQ(prg.LastSnt(), 36002);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(prg.GetIntOpt(i), i + 1);
    EXPECT_EQ(prg.GetInt64Opt(i), 0);
  }
  EXPECT_EQ(prg.Owner(), nullptr);  // read on its own, outside a model
}

// One program is stored but the class now lists two. The differing count makes the reader build
// the new set and carry over ids from the old objects.
TEST_F(EcrModel, AClassThatGainedAProgramGetsTheNewSetWithTheOldIds) {
  auto model = NewComponent<tTestLeaf>(nullptr);
  model->Prg(1)->SetPrgId(QStringLiteral("Kept"));
  model->Prg(1)->SetLastMod(40000);
  model->Prg(1)->SetIntOpt(1, 5);
  const QByteArray record = RecordOf(model.get());

  // The list changes between writing and reading, as it would in a newer program. The stored class
  // moves from place 1 to place 2, so its id must be matched by class and not by position.
  LeafProgramClasses() = {tTestPrgB::StaticClass(), tTestPrg::StaticClass()};
  const std::unique_ptr<tEcr> read = ReadModel(record);
  ASSERT_EQ(ProgramClasses(*read), (QStringList{"tTestPrgB", "tTestPrg"}));
  EXPECT_EQ(read->Prg(1)->GetPrgId(), QStringLiteral("Default"));
  const tEcrPrg* kept = read->Prg(2);
  EXPECT_EQ(kept->GetPrgId(), QStringLiteral("Kept"));  // so it finds its table again
  EXPECT_EQ(kept->LastMod(), 0);                        // the rest of the old object is not carried
  EXPECT_EQ(kept->GetIntOpt(1), 0);
  // Objects from the rebuilt set need the read model as owner just like streamed ones.
  for (int i = 1; i <= read->PrgCount(); ++i) EXPECT_EQ(read->Prg(i)->Owner(), read.get());
}

// The repair goes by the number of programs, not by their classes. Two are stored and two are
// expected, so the stored tTestPrgB stays in second place, options included, although the class
// now lists tTestPrg twice.
TEST_F(EcrModel, AClassWithTheSameNumberOfProgramsKeepsTheStoredOnes) {
  LeafProgramClasses() = {tTestPrg::StaticClass(), tTestPrgB::StaticClass()};
  auto model = NewComponent<tTestLeaf>(nullptr);
  model->Prg(2)->SetIntOpt(1, 5);
  const QByteArray record = RecordOf(model.get());

  LeafProgramClasses() = {tTestPrg::StaticClass(), tTestPrg::StaticClass()};
  const std::unique_ptr<tEcr> read = ReadModel(record);
  EXPECT_EQ(ProgramClasses(*read), (QStringList{"tTestPrg", "tTestPrgB"}));
  EXPECT_EQ(read->Prg(2)->GetIntOpt(1), 5);
}

// One report is stored and two are expected, so the set is built anew from the class list. The
// option value 9 of the old report is dropped and reads as 0.
TEST_F(EcrModel, AChangedNumberOfReportsGivesTheClassesReportsWithoutTheOldOptions) {
  auto model = NewComponent<tTestLeaf>(nullptr);
  model->Rpt(1)->SetIntOpt(2, 9);
  const QByteArray record = RecordOf(model.get());
  LeafReportClasses() = {tTestRpt::StaticClass(), tTestRptB::StaticClass()};
  const std::unique_ptr<tEcr> read = ReadModel(record);
  ASSERT_EQ(ReportClasses(*read), (QStringList{"tTestRpt", "tTestRptB"}));
  EXPECT_EQ(read->Rpt(1)->GetIntOpt(2), 0);
  EXPECT_EQ(read->Rpt(1)->Owner(), read.get());
}

// The changed class name is as long as the real one, so lengths stored in the record still fit and
// just the class lookup fails. The failure must not reach the caller: the model comes back with a
// fresh program, and the id "Lost" is gone.
TEST_F(EcrModel, AStoredListThatCannotBeReadIsReplacedFromTheTemplate) {
  auto model = NewComponent<tTestLeaf>(nullptr);
  model->Prg(1)->SetPrgId(QStringLiteral("Lost"));
  QByteArray record = RecordOf(model.get());
  // The program list names an item class that is not registered.
  record.replace("tEcrPrg", "tEcrPrX");
  const std::unique_ptr<tEcr> read = ReadModel(record);
  ASSERT_EQ(ProgramClasses(*read), QStringList{"tTestPrg"});
  EXPECT_EQ(read->Prg(1)->GetPrgId(), QStringLiteral("Default"));
}

// A maker has no program list, and reading must not make one up for it. Its reports are streamed
// as usual.
TEST_F(EcrModel, AMakerRecordReadsWithoutAProgramListButKeepsItsReports) {
  auto maker = NewComponent<tTestMaker>(nullptr);
  maker->AddRpt(NewComponent<tTestRpt>(nullptr));
  const std::unique_ptr<tEcr> read = ReadModel(RecordOf(maker.get()));
  EXPECT_EQ(read->Prgs(), nullptr);
  EXPECT_EQ(ReportClasses(*read), QStringList{"tTestRpt"});
  // Such a model still answers its lists.
  QStringList list{"x"};
  // The list starts with "x", so an empty result shows that the call clears it even when the model
  // has no programs to add.
  read->PrgsToMaint(list);
  EXPECT_TRUE(list.isEmpty());
}

// The three answers are used up in the order they were queued, one for each box. Taking "Rom
// Model" and then "1.0" leads to tTestRom10.
TEST_F(EcrModel, TheChooserAsksMakerModelAndRomAndFreesTheOtherCandidates) {
  TScopedMakers makers({tTestMaker::StaticClass()});
  messages.QueueChoice(0);  // "Test Maker"
  messages.QueueChoice(1);  // "Leaf", "Rom Model"
  messages.QueueChoice(0);  // "1.0", "2.3"
  {
    const std::unique_ptr<tEcr> chosen = tEcr::CreateSelected();
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->ClassName(), QStringLiteral("tTestRom10"));
    EXPECT_EQ(chosen->Owner(), nullptr);
    // Candidates are created to ask them for their names. One live model means that those not
    // chosen are already freed while the chosen one is still held.
    EXPECT_EQ(gLiveTestModels, 1);
  }
  // The inner scope has freed the chosen model, so the count must be back at zero.
  EXPECT_EQ(gLiveTestModels, 0);
  const auto& shown = messages.Shown();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].caption, QStringLiteral("Select Manufacturer"));
  EXPECT_EQ(shown[0].items, QStringList{"Test Maker"});
  EXPECT_EQ(shown[1].caption, QStringLiteral("Select Model"));
  EXPECT_EQ(shown[1].items, (QStringList{"Leaf", "Rom Model"}));
  EXPECT_EQ(shown[2].caption, QStringLiteral("Select ROM Version"));
  EXPECT_EQ(shown[2].items, (QStringList{"1.0", "2.3"}));  // sorted, though the class lists 2.3 first
}

// The maker is chosen and the model box is cancelled with -1. The caller gets null, and the
// candidates created for the box are freed.
TEST_F(EcrModel, CancellingAnInnerChoiceLeavesNoModel) {
  TScopedMakers makers({tTestMaker::StaticClass()});
  messages.QueueChoice(0);
  messages.QueueChoice(-1);
  EXPECT_EQ(tEcr::CreateSelected(), nullptr);
  EXPECT_EQ(gLiveTestModels, 0);
  tEcr* ecr = nullptr;
  auto base = NewComponent<tEcr>(nullptr);
  // Mode 3 is outside what the base class handles, so it raises an assertion error instead of
  // leaving ecr unset without a word.
  EXPECT_RAISES(base->SelectModel(ecr, 3), EAssertionFailed, "Unknown Mode in SelectModel");
  // A list made with 256 entries must end in a range error.
  TEcrClassList list(256);
  EXPECT_THROW(base->GetModelClasses(list, 0), ERangeError);
}

// The two kinds of lookup differ in ownership. A find by class returns a pointer into the model,
// which must not be freed, while a copy by name belongs to the caller.
TEST_F(EcrModel, LookupsByClassGiveTheModelsOwnObjectsAndByNameCopies) {
  LeafProgramClasses() = {tTestPrg::StaticClass(), tTestPrgB::StaticClass()};
  auto model = NewComponent<tTestLeaf>(nullptr);
  EXPECT_EQ(model->FindPrgByClass("tTestPrgB"), model->Prg(2));
  EXPECT_EQ(model->FindPrgByClass("ttestprgb"), nullptr);  // program classes match exactly
  // Unlike program classes, report classes are found whatever the case of the letters.
  EXPECT_EQ(model->FindRptByClass("TTESTRPT"), model->Rpt(1));

  model->Prg(2)->SetPrgId(QStringLiteral("Set B"));
  // The search uses the displayed name, ignoring case, and not the class name.
  std::unique_ptr<tEcrPrg> copy = model->CopyPrgByName("second PROGRAM");
  ASSERT_TRUE(copy);
  EXPECT_NE(copy.get(), model->Prg(2));
  EXPECT_EQ(copy->ClassName(), QStringLiteral("tTestPrgB"));
  EXPECT_EQ(copy->GetPrgId(), QStringLiteral("Set B"));
  EXPECT_EQ(copy->Owner(), model.get());  // it reaches its model
  copy.reset();
  // A copy is in the model's component list and in the caller's pointer at once. Freeing it has to
  // take it off the list, which leaves two programs and one report; otherwise the model would free
  // it a second time.
  EXPECT_EQ(model->ComponentCount(), 3);  // a freed copy leaves the model's components
  std::unique_ptr<tEcrRpt> report = model->CopyRptByName("test report");
  ASSERT_TRUE(report);
  EXPECT_EQ(report->Owner(), model.get());
  EXPECT_EQ(model->CopyRptByName("Nothing"), nullptr);
}

// The lists differ in how they treat what is already there. PrgsToSend adds to the list, so two
// calls give every name twice, while PrgsToMaint starts it afresh.
TEST_F(EcrModel, ProgramListsFollowTheCapabilities) {
  LeafProgramClasses() = {tTestPrg::StaticClass(), tTestPrgB::StaticClass()};
  auto model = NewComponent<tTestLeaf>(nullptr);
  QStringList list;
  model->PrgsToSend(list);
  model->PrgsToSend(list);
  EXPECT_EQ(list, (QStringList{"Test Program", "Second Program", "Test Program", "Second Program"}));
  list.clear();
  model->PrgsToSendAll(list);
  // The second program can be sent alone but is not part of sending everything.
  EXPECT_EQ(list, QStringList{"Test Program"});
  list.clear();
  model->PrgsToSave(list);
  EXPECT_EQ(list, QStringList{"Test Program"});
  // The list still holds "Test Program" from the call before. Two calls end with two names, so the
  // old contents were dropped both times.
  model->PrgsToMaint(list);
  model->PrgsToMaint(list);
  EXPECT_EQ(list, (QStringList{"Test Program", "Second Program"}));

  // Two reports share a class and so a name; the list shows that name once.
  LeafReportClasses() = {tTestRpt::StaticClass(), tTestRpt::StaticClass(), tTestRptB::StaticClass()};
  auto reports = NewComponent<tTestLeaf>(nullptr);
  reports->MakeRptLstBx(list);
  EXPECT_EQ(list, (QStringList{"Test Report", "Second Report"}));
}

// The boxes show sorted names, so the index of an answer is not the place in the model. Answer 0
// is "Second Program", which the model holds as program 2.
TEST_F(EcrModel, SelectorsHandOutCopiesOfTheChosenObjects) {
  LeafProgramClasses() = {tTestPrg::StaticClass(), tTestPrgB::StaticClass()};
  auto model = NewComponent<tTestLeaf>(nullptr);
  messages.QueueChoice(0);  // sorted: "Second Program", "Test Program"
  std::unique_ptr<tEcrPrg> prg = model->SelectAPrg(2);
  ASSERT_TRUE(prg);
  EXPECT_EQ(prg->PrgName(), QStringLiteral("Second Program"));
  messages.QueueChoice(-1);
  // A cancelled box gives null, not the first program.
  EXPECT_EQ(model->SelectAPrg(0), nullptr);
  messages.QueueChoice(0);
  std::unique_ptr<tEcrRpt> rpt = model->SelectARpt();
  ASSERT_TRUE(rpt);
  EXPECT_NE(rpt.get(), model->Rpt(1));
  // Index 1 in the sorted list is "Test Program", the model's first program.
  messages.QueueChoice(1);
  TEcrChosenPrgs chosen;
  ASSERT_TRUE(model->SelectPrgs(2, chosen));
  ASSERT_EQ(chosen.size(), 1u);
  EXPECT_EQ(chosen[0].first, QStringLiteral("Test Program"));
  EXPECT_EQ(chosen[0].second->ClassName(), QStringLiteral("tTestPrg"));
  // Shown keeps the boxes in order, so the last one is from SelectPrgs and the first from
  // SelectAPrg. Their captions differ.
  EXPECT_EQ(messages.Shown().back().caption, QStringLiteral("Programs To Maintain"));
  EXPECT_EQ(messages.Shown().front().caption, QStringLiteral("Program Selector"));
}

// --- answers that read the tables ---

class EcrModelTables : public EcrTest {
protected:
  // The report's table with rows of two polls.
  void ReportRows(const QString& table, const TTableDef& columns, const std::vector<QVariantList>& rows) {
    // The definition is copied so that it can be given the table's name while the caller's stays
    // unchanged.
    TTableDef def = columns;
    def.name = table;
    CreateTable(DataDb(), def);
    TTable t(DataDb(), table);
    t.Open();
    for (const QVariantList& row : rows) t.AppendRecord(row);
  }
  // Poll 5 has codes 7, 8 and 9, and poll 6 has code 7 again with another amount. An answer that
  // mixed the polls would show 999 or a second line for code 7.
  void TestRptRows() {
    ReportRows("tTestRpt", tTestRpt{TBare{}}.GetTableDef(), {{5, 7, 100.5}, {5, 8, 2.0}, {5, 9, 3.0}, {6, 7, 999.0}});
  }
};

// An answer starts with its number of entries as text. Opening the program's table supplies row 1,
// "Default", so the one row added here makes two.
TEST_F(EcrModelTables, ListAnswersReadTheMappedProgramOrAnswerZero) {
  auto model = NewComponent<tTestLeaf>(nullptr);
  TTable& table = model->Prg(1)->OpenTable();
  table.AppendRecord({42, QStringLiteral("Bread"), 1.5});
  QStringList list;
  model->GetPLUList(list);
  // A line joins code, name and price with tabs, and the price is written with two decimals: 1.5
  // becomes "1.50".
  EXPECT_EQ(list, (QStringList{"2", "1\tDefault\t0.00", "42\tBread\t1.50"}));
  model->GetGroupList(list);
  EXPECT_EQ(list, (QStringList{"2", "1\tDefault", "42\tBread"}));
  model->GetFnclList(list);
  // The financial list puts code and caption in separate entries instead of joining them with a
  // tab: 7 with "Net Sales", 9 with "Tax".
  EXPECT_EQ(list, (QStringList{"2", "1", "Code", "Amount", "7", "Net Sales", "9", "Tax"}));

  // The only program is now one that these lists are not mapped to. The answer is a count of zero,
  // not an empty list, and the earlier contents are gone.
  LeafProgramClasses() = {tTestPrgB::StaticClass()};
  auto without = NewComponent<tTestLeaf>(nullptr);
  without->GetPLUList(list);
  EXPECT_EQ(list, QStringList{"0"});
  without->GetEmplList(list);
  EXPECT_EQ(list, QStringList{"0"});
}

// The PLU answer has five entries per row after the count, so three rows give 1 + 3 * 5 = 16
// entries. Values the report has no column for are filled with "0".
TEST_F(EcrModelTables, PollAnswersTakeTheRowsOfOnePoll) {
  TestRptRows();
  auto model = NewComponent<tTestLeaf>(nullptr);
  QStringList list;
  model->GetPLUPoll(list, 5);
  EXPECT_EQ(list, (QStringList{"3", "7", "0", "100.5", "0", "0", "8", "0", "2", "0", "0", "9", "0", "3", "0", "0"}));
  model->GetGroupPoll(list, 6);
  EXPECT_EQ(list, (QStringList{"1", "7", "999"}));
  // Groups take two entries per row, the code and the amount.
  model->GetFnclPoll(list, 5);  // code 8 has no caption
  // The code without a caption is left out of the count as well: poll 5 has three rows, but the
  // answer says 2.
  EXPECT_EQ(list, (QStringList{"2", "Net Sales", "100.5", "Tax", "3"}));
  model->GetPLUPoll(list, 77);
  EXPECT_EQ(list, QStringList{"0"});
}

// A line holds at most 23 hours, and the minutes go on the first one. Job 2 has 47.25 hours, which
// become 23:15, 23:00 and 01:00; its overtime of 30.5 hours becomes 23:30 and 07:00. With job 1
// and its overtime that makes seven lines.
TEST_F(EcrModelTables, TimeKeepingSpreadsHoursOver23HourLinesWithExactMinutes) {
  LeafReportClasses() = {tTestTkRpt::StaticClass()};
  TEcrEmplRptFields& map = tTestTkModel::TkFields();
  // The map is shared between tests, so it is emptied before the fields needed here are set.
  map = {};
  map.rptClass = "tTestTkRpt";
  map.codeField = "Code";
  map.jobFields = {"1", "2"};
  map.workedHoursField = "Hours";
  map.overtimeHoursField = "OT";
  TTableDef columns;
  // Column names are the mapped field followed by the job: "Hours" and "1" give "Hours1".
  for (const char* c : {"Poll Id", "Code", "Hours1", "Hours2", "OT1", "OT2"}) columns.AddField(c, TFieldType::Number);
  ReportRows("tTestTkRpt", columns, {{3, 12, 7.1, 47.25, 0.0, 30.5}, {4, 13, 1.0, 1.0, 1.0, 1.0}});
  auto model = NewComponent<tTestTkModel>(nullptr);
  QStringList list;
  model->GetTKPoll(list, 3);
  EXPECT_EQ(list, (QStringList{"7", "12, Job 1", "07:06",  // 7.1 hours: 6 minutes, not 5
                               "12, Job 1, OT", "00:00", "12, Job 2", "23:15", "12, Job 2", "23:00", "12, Job 2",
                               "01:00", "12, Job 2, OT", "23:30", "12, Job 2, OT", "07:00"}));

  struct TCase {
    double hours;
    bool hundredths;
    QStringList times;
  };
  // Exactly 23 hours fill one line and are still followed by a 00:00 line. With hundredths the
  // fraction counts in 100 parts, so 7.1 gives 07:10; without them 0.75 of an hour is 45 minutes.
  const TCase kCases[] = {
      {23.0, false, {"23:00", "00:00"}},
      {7.1, true, {"07:10"}},
      {0.99, true, {"00:99"}},  // hundredths as the register counts them
      {8.75, false, {"08:45"}},
  };
  // With one job and no overtime field, the answer holds nothing but the lines of the hours under
  // test.
  map.overtimeHoursField.clear();
  map.jobFields = {"1"};
  for (const TCase& c : kCases) {
    map.hundredths = c.hundredths;
    TTable t(DataDb(), "tTestTkRpt");
    t.Open();
    t.AppendRecord({9, 1, c.hours, 0.0, 0.0, 0.0});
    model->GetTKPoll(list, 9);
    QStringList times;
    // Entry 0 is the count, followed by pairs of label and time, so the times are at 2, 4 and so
    // on.
    for (int i = 2; i < list.size(); i += 2) times << list.at(i);
    EXPECT_EQ(times, c.times) << c.hours;
    // The next case uses poll 9 again and must not find this row.
    DataDb().Exec("DELETE FROM \"tTestTkRpt\" WHERE \"Poll Id\" = 9", {}, "test");
  }
}

// No employee is added, so the table has just its "Default" row with code 1. Two jobs, each with
// an overtime line, make four lines from that one row.
TEST_F(EcrModelTables, TheEmployeeListGivesALinePerJobAndItsOvertime) {
  LeafReportClasses() = {tTestTkRpt::StaticClass()};
  TEcrEmplRptFields& map = tTestTkModel::TkFields();
  map = {};
  map.jobFields = {"1", "2"};
  map.overtimeHoursField = "OT";
  auto model = NewComponent<tTestTkModel>(nullptr);
  QStringList list;
  model->GetEmplList(list);
  EXPECT_EQ(list, (QStringList{"4", "1, Job 1\tDefault", "1, Job 1, OT\tDefault", "1, Job 2\tDefault",
                               "1, Job 2, OT\tDefault"}));
}

// The second entry is built from the program id, the class name and ".db". The ending belongs to
// the answer alone: in the database the table is called "Default.tTestPrg".
TEST_F(EcrModelTables, ThePLUProgramInfoNamesTheTableFileAfterOpeningIt) {
  auto model = NewComponent<tTestLeaf>(nullptr);
  QStringList list;
  model->GetPLUPrgInfo(list);
  EXPECT_EQ(list, (QStringList{"Q7_TEC_DATA", "Default.tTestPrg.db", "Code", "Name", "Price", "", "", "", "", "", "",
                               "6", "", "", "", "", "", "Boolean"}));
  // Nothing else in this test opens the table, so asking for the information has created it.
  EXPECT_TRUE(ProgDb().TableExists("Default.tTestPrg"));
  // The list still holds the PLU answer, so an empty result shows that it was cleared.
  model->GetUPCPrgInfo(list);
  EXPECT_TRUE(list.isEmpty());
}

}  // namespace
