// The report base: AllPolls.DB, the replay of a received report with the
// export and print after it, the removal of a failed read's poll, and the
// printout hand-over.

#include <QDir>
#include <QFileInfo>

#include "EcrTestSupport.h"
#include "framework/AllPolls.h"
#include "framework/GlobalValues.h"
#include "framework/MachineUnit.h"
#include "framework/PolledDataServices.h"

namespace {

// The browser's automatic export as a test sees it; it writes into the
// printout log so that the order of export and print shows.
class TRecordingServices : public TPolledDataServices {
public:
  // Puts itself in place as the current services and keeps the earlier ones for the destructor to
  // restore. Objects of this kind must therefore end in the reverse order of their making.
  TRecordingServices() : m_previous(SetCurrentPolledDataServices(this)) {}
  ~TRecordingServices() override { SetCurrentPolledDataServices(m_previous); }
  void AutoExport(tEcrRpt& sender, const QString& exportFileName) override {
    // Takes the poll number from the row on which the shared AllPolls cursor stands at this
    // moment, not from the sender. Logging both shows whether the cursor had been moved to the new
    // poll before the export ran.
    const int32_t current = dmAllPolls()->tblAllPolls()->FieldByName("Poll Id").AsInteger();
    tTestRpt::PrintoutLog()
        << QStringLiteral("export %1 poll %2 at row %3").arg(exportFileName).arg(sender.PollId()).arg(current);
  }

private:
  TPolledDataServices* m_previous;
};

class EcrRpt : public EcrTest {
protected:
  // The report is taken from a machine, because adding a poll is refused for a report outside one.
  // It is good only as long as the machine lives, and machine has to stay declared before rpt.
  EcrRpt() : machine(NewMachine("Front")), rpt(machine->GetEcr()->Rpt(1)) {}

  static QByteArray Header() { return QByteArray(30, '\x01'); }
  static QByteArray Records(const std::vector<std::pair<int, int64_t>>& records) {
    TEcrBlock block{};
    int pos = 0;
    for (const auto& [code, cents] : records) {
      tTestRpt::EncodeRecord(block, pos, code, cents);
      pos += tTestRpt::kRecSize;
    }
    return BlockBytes(block, pos);
  }
  // Puts the blocks into a fresh work file that lasts just for this call. Errors of the replay
  // pass through to the test.
  void Read(tEcrRpt& report, const std::vector<QByteArray>& blocks) {
    TWorkFile work;
    work.Write(blocks);
    report.ReadRptFile(work.File());
  }
  // "Poll Id Machine Id" per AllPolls row, in poll order.
  QStringList Polls() {
    // Uses its own table object and not the shared AllPolls module, so it shows what is stored and
    // leaves the module's cursor where it was.
    TTable table(DataDb(), kAllPollsTable);
    table.Open();
    QStringList polls;
    for (table.First(); !table.Eof(); table.Next())
      polls << table.FieldByName("Poll Id").AsString() + u' ' + table.FieldByName("Machine Id").AsString();
    return polls;
  }
  // "Poll Id:Code=Amount" per report row.
  QStringList ReportRows(const QString& name = "tTestRpt") {
    TTable table(DataDb(), name);
    table.Open();
    QStringList rows;
    for (table.First(); !table.Eof(); table.Next())
      rows << QStringLiteral("%1:%2=%3")
                  .arg(table.FieldByName("Poll Id").AsString(), table.FieldByName("Code").AsString(),
                       table.FieldByName("Amount").AsString());
    return rows;
  }

  std::unique_ptr<tMachine> machine;
  tEcrRpt* rpt;
  TRecordingDialogs dialogs;
};

// The header alone is a full report: it adds a poll without report rows. A single block opens no
// progress window, while a wait message still appears as the new table is made.
TEST_F(EcrRpt, AOneBlockReadAddsOnePollRowWithoutProgress) {
  Read(*rpt, {Header()});
  EXPECT_EQ(dialogs.progressWindows, 0);
  TTable table(DataDb(), kAllPollsTable);
  table.Open();
  ASSERT_EQ(table.RecordCount(), 1);
  EXPECT_EQ(table.FieldByName("Poll Id").AsInteger(), rpt->PollId());
  EXPECT_EQ(table.FieldByName("EcrRptClass").AsString(), QStringLiteral("tTestRpt"));
  EXPECT_EQ(table.FieldByName("Report Name").AsString(), QStringLiteral("Test Report"));
  EXPECT_EQ(table.FieldByName("EcrClass").AsString(), QStringLiteral("tTestLeaf"));
  EXPECT_EQ(table.FieldByName("Machine Id").AsString(), QStringLiteral("Front"));
  EXPECT_EQ(table.FieldByName("Store Number").AsInteger(), 1);
  EXPECT_EQ(table.FieldByName("Machine Number").AsInteger(), 10);
  // The poll date is the time of the read; the minute leaves room for a slow run.
  EXPECT_LE(table.FieldByName("Poll Date").AsDateTime().secsTo(QDateTime::currentDateTime()), 60);
  EXPECT_TRUE(messages.Texts().isEmpty());
  EXPECT_EQ(dialogs.waitMessages.value(0), QStringLiteral("Opening New Table... Please Wait"));
}

// Amounts are sent in cents and stored as currency, so 1050 becomes 10.5. The percents are whole
// numbers of blocks done: 100 / 3 = 33, 200 / 3 = 66, then 100.
TEST_F(EcrRpt, AFixtureWorkFileAddsItsPollAndItsReportRows) {
  Read(*rpt, {Header(), Records({{7, 1050}, {8, -20}}), Records({{9, 300}})});
  const QString poll = QString::number(rpt->PollId());
  EXPECT_EQ(Polls(), QStringList{poll + " Front"});
  EXPECT_EQ(ReportRows(), (QStringList{poll + ":7=10.5", poll + ":8=-0.2", poll + ":9=3"}));
  EXPECT_EQ(dialogs.percents, (std::vector<int>{33, 66, 100}));
}

TEST_F(EcrRpt, APollIsStoredWholeOrNotAtAllAndSeenSoByAnotherProgram) {
  Read(*rpt, {Header(), Records({{1, 100}})});
  const QStringList polls = Polls();
  const QStringList rows = ReportRows();
  // A second connection to the folder sees only what has been committed, as another running
  // program would.
  TDatabase otherProgram(DataDb().Folder());
  // Gives the stored counts as polls/report rows. The test begins with one of each, so 1/1 means
  // that nothing of the running read shows yet.
  auto look = [&otherProgram] {
    auto count = [&otherProgram](const char* table) {
      return otherProgram.ScalarValue(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table), {}, "look")
          .toString();
    };
    return count("AllPolls") + u'/' + count("tTestRpt");
  };
  QStringList seen;
  dialogs.onPercent = [&](int) { seen << look(); };

  struct TCase {
    const char* what;
    std::vector<QByteArray> blocks;
  };
  const TCase kCases[] = {
      {"a block that is not whole records", {Header(), Records({{2, 200}}), Records({{3, 300}}).left(5)}},
      {"a duplicate key", {Header(), Records({{2, 200}}), Records({{2, 200}})}},
      {"a block longer than the buffer", {Header(), Records({{2, 200}}), QByteArray(kEcrBlockSize + 1, '\0')}},
  };
  for (const TCase& c : kCases) {
    seen.clear();
    EXPECT_ANY_THROW(Read(*rpt, c.blocks)) << c.what;
    // Makes sure that looks were taken during the replay. Without this the next check would also
    // hold for an empty list, as 0 equals 0.
    EXPECT_GE(seen.size(), 2) << c.what;
    EXPECT_EQ(seen.count("1/1"), seen.size()) << c.what;
    EXPECT_EQ(Polls(), polls) << c.what;
    EXPECT_EQ(ReportRows(), rows) << c.what;
    // There is nothing to take back, and the stored poll is not touched.
    rpt->DeleteLastPoll();
    // A failed read stored no poll, so DeleteLastPoll has nothing to remove. It must not fall back
    // to the newest stored poll, which belongs to an earlier good read.
    EXPECT_EQ(Polls(), polls) << c.what;
  }

  seen.clear();
  Read(*rpt, {Header(), Records({{2, 200}}), Records({{3, 300}})});
  // Even at 100 percent the other connection still sees the old state. The poll and its rows
  // appear together only after the last block, which then gives 2 polls and 1 + 2 = 3 rows.
  EXPECT_EQ(seen, (QStringList{"1/1", "1/1", "1/1"}));
  EXPECT_EQ(look(), QStringLiteral("2/3"));
  // The header's changes to the poll row were stored with it.
  TTable table(DataDb(), kAllPollsTable);
  table.Open();
  ASSERT_TRUE(table.Locate("Poll Id", rpt->PollId()));
  EXPECT_EQ(table.FieldByName("Z Counter").AsInteger(), 30);
}

// Report rows are tied to their poll by its number alone. If a new AllPolls.DB began again at a
// used number, the new poll would take over the old rows. The next number therefore cannot depend
// on AllPolls.DB by itself.
TEST_F(EcrRpt, APollIdIsNeverHandedOutTwice) {
  Read(*rpt, {Header(), Records({{1, 100}, {2, 200}})});
  const int32_t lost = rpt->PollId();
  // AllPolls.DB is lost and, as the user agrees, made anew; the report rows of its polls stay.
  FreeAllPollsModule();
  DataDb().DeleteTable(kAllPollsTable);
  // The answer has to be queued before the read, because the question comes up inside it.
  messages.QueueAnswer(TMsgButton::Yes);
  Read(*rpt, {Header(), Records({{3, 300}})});
  EXPECT_TRUE(messages.Texts().value(0).startsWith(
      "The table AllPolls.DB is missing from the data folder \"" + QDir::toNativeSeparators(DataDb().Folder()) +
      "\", which still holds the polls of tTestRpt"));
  const int32_t fresh = rpt->PollId();
  EXPECT_GT(fresh, lost);
  // A failed read removes nothing of an older poll, and its number stays used.
  EXPECT_THROW(Read(*rpt, {Header(), Records({{4, 400}}).left(3)}), ERecMismatch);
  const int32_t failed = rpt->PollId();
  rpt->DeleteLastPoll();
  Read(*rpt, {Header()});
  // The failed read used up its number although its poll was never stored. Reusing it is ruled out
  // just as for a stored poll.
  EXPECT_GT(rpt->PollId(), failed);
  EXPECT_GT(failed, fresh);
  const QString a = QString::number(lost);
  const QString b = QString::number(fresh);
  EXPECT_EQ(ReportRows(), (QStringList{a + ":1=1", a + ":2=2", b + ":3=3"}));
}

// Answering No ends the read with EDataMissing before anything is made: AllPolls.DB stays missing
// and the older report row is untouched.
TEST_F(EcrRpt, ALostAllPollsIsNotMadeAnewWithoutAsking) {
  Read(*rpt, {Header(), Records({{1, 100}})});
  FreeAllPollsModule();
  DataDb().DeleteTable(kAllPollsTable);
  messages.QueueAnswer(TMsgButton::No);
  EXPECT_THROW(Read(*rpt, {Header(), Records({{2, 200}})}), EDataMissing);
  EXPECT_FALSE(DataDb().TableExists(kAllPollsTable));
  EXPECT_EQ(ReportRows().size(), 1);
}

// Outside a read there is no replay to wait for, so AddPoll stores its row at once and leaves the
// cursor on it. DeleteLastPoll then removes just that poll; the earlier one keeps its row and its
// report rows.
TEST_F(EcrRpt, APollAddedOutsideAReadIsStoredAtOnceAndCanBeTakenBack) {
  Read(*rpt, {Header(), Records({{1, 100}})});
  const QStringList polls = Polls();
  rpt->AddPoll();
  EXPECT_EQ(Polls().size(), 2);
  EXPECT_EQ(rpt->PollRow().FieldByName("Poll Id").AsInteger(), rpt->PollId());
  rpt->DeleteLastPoll();
  EXPECT_EQ(Polls(), polls);
  EXPECT_EQ(ReportRows().size(), 1);
}

TEST_F(EcrRpt, AGoodReadIsExportedAndThenPrintedAFailedOneNeither) {
  TRecordingServices services;
  rpt->AutoExport = true;
  rpt->AutoReport = true;
  rpt->FileName = QStringLiteral("poll.txt");
  OpenSettingsSection(QStringLiteral("Reports"))->WriteBool(QStringLiteral("Zero Skip"), false);
  // Set to the opposite of the stored setting, so a false afterwards shows that the print took its
  // value from the settings.
  ZeroSkip = true;
  Read(*rpt, {Header(), Records({{7, 100}, {8, 200}})});
  const QString poll = QString::number(rpt->PollId());
  // Export and print write to the same log, which makes their order visible: the export comes
  // first, with AllPolls on the new poll's row. The print then gets the rows 7 and 8 of this poll.
  EXPECT_EQ(tTestRpt::PrintoutLog(),
            (QStringList{"export poll.txt poll " + poll + " at row " + poll, "print at once 7,8"}));
  EXPECT_FALSE(ZeroSkip);

  tTestRpt::PrintoutLog().clear();
  EXPECT_THROW(Read(*rpt, {Header(), Records({{9, 100}}).left(3)}), ERecMismatch);
  EXPECT_TRUE(tTestRpt::PrintoutLog().isEmpty());
}

// By the time the print fails the poll is already stored, so the failure must not turn the read
// into an error. The printout goes to a PDF instead, and the outcome is kept as a note rather than
// shown in a message that could hold up a session.
TEST_F(EcrRpt, AnAutomaticPrintWithNoPrinterGoesToAPdfInTheExportFolderAndTheReadIsGood) {
  rpt->AutoReport = true;
  tTestRpt::PrintAtOnceFailure() = QStringLiteral("No printer is set up");
  // The failure text is shared by the tests, so it is cleared on leaving the test, also when an
  // exception ends it early.
  struct TPrinterBack {
    ~TPrinterBack() { tTestRpt::PrintAtOnceFailure().clear(); }
  } back;
  Read(*rpt, {Header(), Records({{7, 100}})});
  const int32_t pollId = rpt->PollId();
  EXPECT_GT(pollId, 0);
  // The machine id, the report name and the poll number form the file name, so that printouts of
  // different polls do not overwrite each other.
  const QString name = QStringLiteral("%1 %2 poll %3.pdf").arg(rpt->Machine()->MachineId(), rpt->RptName()).arg(pollId);
  EXPECT_EQ(tTestRpt::PrintoutLog(), QStringList{"pdf " + name + " 7"});
  const QString path = QDir(DataExportFolder()).filePath(name);
  EXPECT_TRUE(QFileInfo::exists(path));
  EXPECT_EQ(rpt->AutoReportNote(),
            QStringLiteral("Poll %1 of %2 is stored; there is no printer, so its printout was written to %3")
                .arg(pollId)
                .arg(rpt->RptName(), QDir::toNativeSeparators(path)));
  EXPECT_TRUE(messages.Texts().isEmpty());
  // Any other failure of the print is told the same way; the read stays good.
  tTestRpt::PrintoutLog().clear();
  tTestRpt::PrintAtOnceFailure().clear();
  rpt->AutoReport = false;
  Read(*rpt, {Header(), Records({{8, 100}})});
  // The note speaks of the latest read only: a read without an automatic print clears the one left
  // by the read before it.
  EXPECT_TRUE(rpt->AutoReportNote().isEmpty());
}

// Present answers a poll without rows with "No Data Available". The automatic print keeps quiet in
// the same case, as it runs as part of a read.
TEST_F(EcrRpt, AnAutomaticPrintOfAPollWithoutRowsPrintsNothingAndAsksNothing) {
  rpt->AutoReport = true;
  Read(*rpt, {Header()});
  EXPECT_GT(rpt->PollId(), 0);
  EXPECT_TRUE(tTestRpt::PrintoutLog().isEmpty());
  EXPECT_TRUE(messages.Texts().isEmpty());
}

// No setting is stored here, so the print falls back to its default. The global starts as false to
// make the change visible.
TEST_F(EcrRpt, ZeroSkipDefaultsToOnForAnAutomaticPrint) {
  rpt->AutoReport = true;
  ZeroSkip = false;
  Read(*rpt, {Header(), Records({{7, 100}})});
  EXPECT_TRUE(ZeroSkip);
  // ZeroSkip is a global that outlives the fixture, so it is not left switched on for the tests
  // that follow.
  ZeroSkip = false;
}

// The first argument chooses between preview and print, the second the poll. The second read makes
// withRows an older poll, so the preview has to select by the number given and not by the report's
// latest poll.
TEST_F(EcrRpt, PresentHandsThePollsRowsToThePrintout) {
  Read(*rpt, {Header(), Records({{7, 100}, {8, 200}})});
  const int32_t withRows = rpt->PollId();
  Read(*rpt, {Header()});
  const int32_t withoutRows = rpt->PollId();

  rpt->Present(false, withRows);
  EXPECT_EQ(tTestRpt::PrintoutLog(), QStringList{"preview 7,8"});
  rpt->Present(true, withoutRows);
  EXPECT_EQ(messages.Texts(), QStringList{"No Data Available"});
  rpt->Present(true, 9999);  // not a poll: nothing, not even a message
  EXPECT_EQ(messages.Texts().size(), 1);
  EXPECT_EQ(tTestRpt::PrintoutLog().size(), 1);

  // The report classes must be set before the model is made. This class has no report form, and
  // that is told by a message instead of an exception.
  LeafReportClasses() = {tTestTkRpt::StaticClass()};
  auto model = NewComponent<tTestLeaf>(nullptr);
  model->Rpt(1)->Present(true, withRows);
  EXPECT_EQ(messages.Texts().last(), QStringLiteral("ReportFormClass is NIL."));
}

// The copy is made when the table is opened, so the backup is one open behind. The read opened a
// still empty table and backed up 0 rows; the next open copies the one row stored since.
TEST_F(EcrRpt, EveryOpenOfTheReportTableRefreshesItsBackup) {
  Read(*rpt, {Header(), Records({{7, 100}})});
  const QString backupFolder = DataDb().Folder() + QStringLiteral("/Backup");
  {
    // Lives in its own scope, so that this connection to the backup is closed before the next open
    // renews the copy.
    TDatabase backup(backupFolder);
    TTable table(backup, "tTestRpt");
    table.Open();
    EXPECT_EQ(table.RecordCount(), 0);  // copied when the read began
  }
  std::unique_ptr<TTable> table;
  rpt->OpenRptTable(table);
  EXPECT_TRUE(table->Active());
  TDatabase backup(backupFolder);
  TTable copy(backup, "tTestRpt");
  copy.Open();
  EXPECT_EQ(copy.RecordCount(), 1);
}

// A failed open does not throw. The caller gets a table object that is not active and has to check
// Active() before using it.
TEST_F(EcrRpt, AReportTableThatCannotBeOpenedIsReportedAsCorrupted) {
  LeafReportClasses() = {tTestTkRpt::StaticClass()};
  auto model = NewComponent<tTestLeaf>(nullptr);
  std::unique_ptr<TTable> table;
  model->Rpt(1)->OpenRptTable(table);
  ASSERT_TRUE(table);
  EXPECT_FALSE(table->Active());
  ASSERT_EQ(messages.Texts().size(), 2);  // the library's complaint, then the corruption
  EXPECT_EQ(messages.Texts().last(),
            QStringLiteral("The table tTestTkRpt has been corrupted.  Please report this error to "
                           "KORVANE SYSTEMS technical support"));
}

// A report table lost from the data folder while AllPolls.DB names its
// polls (and, in some cases, its backup still holds its rows).
class EcrRptLost : public EcrRpt {
protected:
  // Two polls with three report rows; then the table goes, with or without its backup's copy.
  void LoseTable(bool backedUp) {
    Read(*rpt, {Header(), Records({{1, 100}, {2, 200}})});
    Read(*rpt, {Header(), Records({{3, 300}})});
    {
      std::unique_ptr<TTable> table;
      // The backup made by the second read holds only the first poll's 2 rows, as it was copied
      // before the new row was stored. This open brings it up to 3.
      rpt->OpenRptTable(table);  // brings the rows into the backup
    }
    // A failed ASSERT leaves this helper but not the test that called it, and it works only
    // because the function returns void.
    ASSERT_EQ(BackupRows(), 3);
    if (!backedUp) Backup().DeleteTable("tTestRpt");
    DataDb().DeleteTable("tTestRpt");
    // Kept for comparison: whatever becomes of the report table, the list of polls must not
    // change.
    polls = Polls();
  }
  TDatabase& Backup() { return EcrDatabase(DataDb().Folder() + QStringLiteral("/Backup")); }
  qint64 BackupRows() {
    return Backup().ScalarValue(QStringLiteral("SELECT count(*) FROM \"tTestRpt\""), {}, "test").toLongLong();
  }
  QStringList polls;
};

// The cases cross a backup with none and Yes with No. That gives three outcomes: 3 rows restored,
// an empty new table, or a table that stays missing.
struct TLostTableCase {
  const char* name;
  bool backedUp;      // the backup holds the table's rows
  TMsgButton answer;  // to the one question asked
  int rowsAfter;      // -1: the table stays missing
};

// GoogleTest finds this overload through the type's namespace and prints the case name in its
// messages, instead of the raw bytes of the struct.
void PrintTo(const TLostTableCase& c, std::ostream* os) {
  *os << c.name;
}

class EcrRptLostTable : public EcrRptLost, public ::testing::WithParamInterface<TLostTableCase> {};

// The question depends on the backup: with one it offers to restore and names 2 polls and 3 rows,
// without one it offers an empty table. An empty table is never started while a backup exists, and
// No leaves the folder as it was.
TEST_P(EcrRptLostTable, IsNamedAndRestoredFromItsBackupOrLeftMissingNeverMadeEmptyUnasked) {
  const TLostTableCase& c = GetParam();
  LoseTable(c.backedUp);
  messages.QueueAnswer(c.answer);
  std::unique_ptr<TTable> table;
  rpt->OpenRptTable(table);

  ASSERT_FALSE(messages.Texts().isEmpty());
  const QString asked = messages.Texts().first();
  const QString folder = QDir::toNativeSeparators(DataDb().Folder());
  if (c.backedUp) {
    EXPECT_EQ(asked, QStringLiteral("The report table tTestRpt is missing from the data folder \"%1\", while "
                                    "AllPolls.DB still names 2 polls of it; its backup in \"%2\" holds 3 rows.\n\n"
                                    "Restore the table from its backup?")
                         .arg(folder, QDir::toNativeSeparators(Backup().Folder())));
  } else {
    EXPECT_TRUE(asked.startsWith(QStringLiteral("The table tTestRpt is missing from the data folder \"%1\", which "
                                                "still holds 2 polls of it in AllPolls.DB, and it has no backup")
                                     .arg(folder)))
        << asked.toStdString();
    EXPECT_TRUE(asked.endsWith(QStringLiteral("Start a new, empty tTestRpt?"))) << asked.toStdString();
  }
  // After No the caller still gets a table object, but a closed one, and a second message says
  // that nothing was made.
  if (c.rowsAfter < 0) {
    EXPECT_FALSE(table->Active());
    EXPECT_FALSE(DataDb().TableExists("tTestRpt"));
    ASSERT_EQ(messages.Texts().size(), 2);
    EXPECT_TRUE(messages.Texts().last().endsWith(QStringLiteral("It was not made anew empty.")))
        << messages.Texts().last().toStdString();
  } else {
    EXPECT_TRUE(table->Active());
    EXPECT_EQ(messages.Texts().size(), 1);
    // Lets go of the opened table before ReportRows opens the same one itself.
    table.reset();
    EXPECT_EQ(ReportRows().size(), c.rowsAfter);
  }
  EXPECT_EQ(Polls(), polls);
}

// The function gives each case its name as a suffix. GoogleTest wants these suffixes unique and
// made of letters, digits and underscores, so the names hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, EcrRptLostTable,
    ::testing::Values(TLostTableCase{"RestoredFromItsBackup", true, TMsgButton::Yes, 3},
                      TLostTableCase{"BackupDeclined", true, TMsgButton::No, -1},
                      TLostTableCase{"NoBackupStartedAfresh", false, TMsgButton::Yes, 0},
                      TLostTableCase{"NoBackupDeclined", false, TMsgButton::No, -1}),
    [](const ::testing::TestParamInfo<TLostTableCase>& info) { return std::string(info.param.name); });

// A read runs in a session, perhaps with nobody there: it asks nothing, makes
// nothing and stores nothing; the backup stays for the user to restore.
TEST_F(EcrRptLost, AReadIntoALostReportTableAsksNothingAndStoresNothing) {
  // The backup is present, so this is the case a user could repair with one answer. The read must
  // still refuse, and the checks show that it neither asked, nor restored, nor added a poll.
  LoseTable(true);
  try {
    Read(*rpt, {Header(), Records({{4, 400}})});
    ADD_FAILURE() << "the read was stored";
  } catch (const EEcrRptTableMissing& e) {
    EXPECT_TRUE(e.Message().startsWith(QStringLiteral("The report table tTestRpt is missing from the data folder")));
    EXPECT_TRUE(e.Message().endsWith(QStringLiteral("It was not made anew empty. The report was not stored.")))
        << e.Message().toStdString();
  }
  EXPECT_TRUE(messages.Shown().empty());
  EXPECT_FALSE(DataDb().TableExists("tTestRpt"));
  EXPECT_EQ(Polls(), polls);
  EXPECT_EQ(BackupRows(), 3);
}

TEST_F(EcrRpt, AllPollsIsDefinedByTheLibraryOrElseMadeByTheEngine) {
  rpt->OpenAllPolls();
  QStringList names;
  for (const TFieldDef& f : ReadTableDef(DataDb(), kAllPollsTable).fields) names << f.name;
  // The library's definition has 24 fields; the one used by the engine alone has one more. Code
  // that counts columns or reads them by position from the end would work with just one of the
  // two.
  EXPECT_EQ(names.size(), 24);
  EXPECT_EQ(names.first(), QStringLiteral("Poll Id"));
  EXPECT_EQ(names.last(), QStringLiteral("Misc Data 3"));
  QStringList indexes;
  // Writes each index as name=fields. The one without a name comes first and is the key, made of
  // the poll number together with the report class.
  for (const TIndexDef& i : ReadTableDef(DataDb(), kAllPollsTable).indexes)
    indexes << i.name + u'=' + i.fields.join(u';');
  EXPECT_EQ(indexes, (QStringList{"=Poll Id;EcrRptClass", "Machine Id=Machine Id;Poll Date", "Ecr Date=Ecr Date",
                                  "Poll Date=Poll Date", "Report Name=Report Name"}));
}

// With the library out of reach the table is made from a second definition, which adds Misc Data 4
// with 100 characters after the 24 common fields. Both kinds of table can turn up in data folders,
// so the extra column cannot be taken for granted.
TEST_F(EcrRpt, WithoutTheLibraryAllPollsIsMadeByTheEngineWithItsExtraColumn) {
  TRegistry registry(TRegRoot::LocalMachine);
  ASSERT_TRUE(registry.OpenKey(QStringLiteral("Software\\Borland\\Database Engine"), true));
  registry.WriteString(QStringLiteral("DLLPath"), dir.path() + QStringLiteral("/nowhere"));
  rpt->OpenAllPolls();
  const TTableDef def = ReadTableDef(DataDb(), kAllPollsTable);
  ASSERT_EQ(def.fields.size(), 25);
  EXPECT_EQ(def.fields.last().name, QStringLiteral("Misc Data 4"));
  EXPECT_EQ(def.fields.last().size, 100);
  EXPECT_EQ(messages.Texts(), (QStringList{"Could not find TBLSCN.DLL", "Unable to Load TBLSCN.DLL"}));
}

// The poll row names the machine, its store and its number. A model made by itself has none of
// these, so AddPoll throws instead of storing a row without them.
TEST_F(EcrRpt, AReportOutsideAMachineCannotAddAPoll) {
  auto model = NewComponent<tTestLeaf>(nullptr);
  EXPECT_THROW(model->Rpt(1)->AddPoll(), EEcrNoMachine);
}

}  // namespace
