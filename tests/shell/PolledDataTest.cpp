// The polled-data browser's code without its window: polls read from the
// simulated register, consolidated over dates, stores and machines and
// compared with what SQLite sums directly, listed and deleted through pollrun,
// and every report class of the family that can be consolidated added up.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <map>

#include "PolledDataTestSupport.h"
#include "comm/CommTec.h"
#include "framework/AllPolls.h"
#include "framework/EcrRpt.h"
#include "framework/EcrUnit.h"
#include "framework/GlobalValues.h"
#include "framework/ObjPerst.h"
#include "framework/PolledDataServices.h"
#include "platform/Messages.h"
#include "platform/Registry.h"
#include "platform/db/Database.h"
#include "platform/db/DbAliases.h"
#include "platform/db/DbSql.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "shell/AllPollsDmU.h"
#include "shell/AllPollsGrid.h"
#include "shell/ConsolidatePolls.h"
#include "support/RootVariable.h"
#include "support/TempDir.h"
#include "tools/tecsim/TecSim.h"
#include "tools/tecsim/TecSimModels.h"

// A key-capture report: a row per key pressed ("SKSN") with its text.
class tEcrRptTecKeyCapture : public tEcrRpt {
  TW_DECLARE_CLASS(tEcrRptTecKeyCapture)

public:
  explicit tEcrRptTecKeyCapture(TBare) : tEcrRpt(TBare{}) {}
  QString GetRptName() const override { return QStringLiteral("Key Capture"); }
  // The report overrides none of the lists of grouped or summed columns. "ConsolNum" is the column
  // the consolidated poll's key counts are read from; the polled rows leave it unset.
  TTableDef GetTableDef() const override {
    TTableDef def;
    def.AddField("Poll Id", TFieldType::Long).AddField("Index", TFieldType::Long).AddField("Entry No", TFieldType::Long);
    def.AddField("SKSN", TFieldType::Alpha, 20).AddField("Text", TFieldType::Alpha, 40).AddField("ConsolNum", TFieldType::Long);
    def.AddIndex("", {"Poll Id", "Index"});
    return def;
  }
};
TW_DEFINE_CLASS(tEcrRptTecKeyCapture, tEcrRpt)

namespace {

namespace sim = TecSimModels;

class PolledDataTest : public PolledDataFixture {
protected:
  // What SQLite sums directly for the report over the polls, and what the
  // temporary poll holds, grouped and summed by the report's own lists.
  struct TSums {
    // Both lists are filled by the display step, one text per row. They stay empty when that step
    // never runs, which is why the tests also check that direct is not empty.
    QStringList direct;
    QStringList consolidated;
  };
  // The report's grouping and summed columns: its lists, or without them the
  // index fields after "Poll Id" and the numbers outside the index.
  static std::pair<QStringList, QStringList> GroupAndSums(const tEcrRpt& rpt, const TTableDef& def) {
    QStringList group, sums;
    const TIndexDef* primary = def.PrimaryIndex();
    // A grouping name is looked up in the table definition and replaced by the column's own
    // spelling there, so every name in the list has to exist as a column.
    if (rpt.SQLGroupList())
      for (const QString& g : *rpt.SQLGroupList()) group << def.FindField(g)->name;
    else if (!rpt.SQLFieldsList() && primary)
      group = primary->fields.mid(1);
    // The summed columns are decided apart from the grouping. A report with only a fields list
    // ends up with neither, and SumsSelect then falls back to counting rows.
    if (rpt.SQLSumFieldsList()) {
      sums = *rpt.SQLSumFieldsList();
    } else if (!rpt.SQLFieldsList()) {
      // The first field is skipped because it is the poll's number. Numbers that belong to the
      // primary index identify a row, so adding them up would mean nothing.
      for (const TFieldDef& f : def.fields.mid(1))
        if ((f.type == TFieldType::Short || f.type == TFieldType::Long || f.type == TFieldType::Number ||
             f.type == TFieldType::Money) && !(primary && primary->fields.contains(f.name)))
          sums << f.name;
    }
    return {group, sums};
  }
  // Builds one statement that serves both sides of the comparison: only the numbers bound to :Ids
  // differ. Grouping by Index and summing Total gives SELECT Index, SUM(Total) ... WHERE Poll Id
  // IN (:Ids) GROUP BY Index ORDER BY Index, with the names quoted.
  static QString SumsSelect(const tEcrRpt& rpt, const TTableDef& def) {
    const auto [group, sums] = GroupAndSums(rpt, def);
    QStringList items;
    for (const QString& g : group) items << Q(g);
    for (const QString& s : sums) items << QStringLiteral("SUM(%1)").arg(Q(s));
    // Without grouped or summed columns the select list would be empty and the statement invalid,
    // so the rows are counted instead.
    if (items.isEmpty()) items << QStringLiteral("count(*)");
    QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 IN (:Ids)").arg(items.join(", "), Q(def.name), Q("Poll Id"));
    // The ORDER BY fixes the order of the groups. The callers compare the rows as one joined text,
    // so the same groups in another order would count as a difference.
    if (!group.isEmpty()) {
      QStringList quoted;
      for (const QString& g : group) quoted << Q(g);
      sql += QStringLiteral(" GROUP BY %1 ORDER BY %1").arg(quoted.join(", "));
    }
    return sql;
  }

  // Runs the consolidation and fills sums without checking anything itself; the caller compares
  // the two lists and looks at the outcome. expectedPolls are the polls the ranges should select,
  // worked out by the test and not by the code under test.
  TConsolidateOutcome ConsolidateAndCompare(const TPollHeader& clicked, const TConsolidateRanges& ranges,
                                            const QVariantList& expectedPolls, TSums& sums) {
    TConsolidateSteps steps;
    // The temporary poll can be read only while this step runs, as the consolidation leaves no
    // rows behind afterwards. Both sums are therefore taken here, from the same state of the
    // database.
    steps.display = [&](tEcrRpt& rpt, int32_t pollId) {
      // The columns come from the table as it stands in the database, and the name is set to the
      // stored one so that the statement addresses that very table.
      TTableDef def = Db().TableDefinition(Db().FindTable(rpt.TableName()));
      def.name = Db().FindTable(rpt.TableName());
      sums.direct = Rows(SumsSelect(rpt, def), expectedPolls);
      sums.consolidated = Rows(SumsSelect(rpt, def), {pollId});
    };
    return ConsolidatePoll(clicked, ranges, steps);
  }
};

TEST_F(PolledDataTest, ConsolidationSumsThePollsOfTheRangesAsSqliteDoesAndLeavesNoTrace) {
  // Two machines in store 1 and one in store 2, whose machine number 1 repeats that of T1. A range
  // of machines alone therefore cannot tell T1 from T3.
  AddMachines({{"T1", 1, 1}, {"T2", 1, 2}, {"T3", 2, 1}});
  const int32_t first = Poll("T1", "Department");
  const int32_t lateSameDay = Poll("T2", "Department");
  const int32_t otherStore = Poll("T3", "Department");
  const int32_t nextDay = Poll("T1", "Department");
  // Another report of the same day, store and machine. No case below expects it, so taking it in
  // would be noticed only through the report's identity and not through a range.
  const int32_t financial = Poll("T1", "Financial");
  ASSERT_TRUE(first && lateSameDay && otherStore && nextDay && financial) << last.toStdString();
  SetPollDate(first, "2026-03-01 00:00:00.000");
  // Half a second before midnight: still the end day.
  SetPollDate(lateSameDay, "2026-03-01 23:59:59.500");
  SetPollDate(otherStore, "2026-03-01 12:00:00.000");
  // Midnight exactly is the first moment of March 2, so the case that ends on March 1 has to leave
  // this poll out.
  SetPollDate(nextDay, "2026-03-02 00:00:00.000");
  SetPollDate(financial, "2026-03-01 12:00:00.000");
  // Counted once the polls are in place. Each case must come back to these numbers, which shows
  // that the temporary poll and its summed rows are gone.
  const qint64 pollsBefore = Count("AllPolls");
  const qint64 rowsBefore = Count("tEcrRptTecDept");

  const std::optional<TPollHeader> clicked = ReadPollHeader(Db(), first);
  ASSERT_TRUE(clicked);
  struct TCase {
    const char* name;
    QDate from, to;
    // Each pair is the first and the last number of a range, both included.
    int stores[2], machines[2];
    QVariantList polls;
  };
  // The clicked poll is always the one of T1, yet the last two cases do not select it: it names
  // the report to add up and need not lie in the ranges itself. Machines 1 to 9 show that a range
  // may reach past the numbers in use.
  const TCase cases[] = {
      {"one whole day, one store", {2026, 3, 1}, {2026, 3, 1}, {1, 1}, {1, 2}, {first, lateSameDay}},
      {"two days, every store", {2026, 3, 1}, {2026, 3, 2}, {1, 2}, {1, 2}, {first, lateSameDay, otherStore, nextDay}},
      {"one machine", {2026, 3, 1}, {2026, 3, 2}, {1, 2}, {2, 2}, {lateSameDay}},
      {"the second store", {2026, 2, 1}, {2026, 3, 31}, {2, 2}, {1, 9}, {otherStore}},
  };
  for (const TCase& c : cases) {
    TConsolidateRanges ranges;
    ranges.startDate = c.from;
    ranges.endDate = c.to;
    ranges.firstStore = c.stores[0];
    ranges.lastStore = c.stores[1];
    ranges.firstMachine = c.machines[0];
    ranges.lastMachine = c.machines[1];
    // Fresh for each case, so that rows from an earlier case cannot stand in for a display step
    // that did not run.
    TSums sums;
    const TConsolidateOutcome outcome = ConsolidateAndCompare(*clicked, ranges, c.polls, sums);
    EXPECT_TRUE(outcome.done) << c.name;
    // Two empty lists would compare equal, so the direct sum has to have found something.
    EXPECT_FALSE(sums.direct.isEmpty()) << c.name;
    EXPECT_EQ(sums.consolidated.join(" / ").toStdString(), sums.direct.join(" / ").toStdString()) << c.name;
    EXPECT_EQ(Count("AllPolls"), pollsBefore) << c.name;
    EXPECT_EQ(Count("tEcrRptTecDept"), rowsBefore) << c.name;
  }
  EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join(" / ").toStdString();
}

TEST_F(PolledDataTest, PollrunConsolidatesPrintsAndNamesBadRangesAndEmptyResults) {
  AddMachines({{"T1", 1, 1}});
  const int32_t first = Poll("T1", "Department");
  const int32_t second = Poll("T1", "Department");
  ASSERT_TRUE(first && second) << last.toStdString();
  // The polls keep the date they were read with, so the ranges meant to find them are today's.
  const QString today = QDate::currentDate().toString(Qt::ISODate);
  const qint64 pollsBefore = Count("AllPolls");
  const qint64 rowsBefore = Count("tEcrRptTecDept");
  ReleasePollRunUnits();

  // Text, whatever the file is called.
  const QString text = dir.path() + "/consolidated.report";
  QString out;
  EXPECT_EQ(Pollrun({"consolidate", QString::number(first), "--from", today, "--to", today, "--type", "ALL", "--text",
                     text},
                    &out),
            0)
      << last.toStdString();
  EXPECT_TRUE(out.contains("status: Consolidated")) << out.toStdString();
  QFile printed(text);
  ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
  EXPECT_TRUE(QString::fromUtf8(printed.readAll()).contains("First Store:"));

  // Exported as well: the summed rows between the consolidation's own lines.
  const QString exported = dir.path() + "/consolidated-export.txt";
  // The option --type appears twice: before --export it selects the polls by type, after it the
  // value belongs to the export. The run further down gives the same 0 without --export and ends
  // with 2.
  EXPECT_EQ(Pollrun({"consolidate", QString::number(first), "--from", today, "--to", today, "--type", "X", "--text",
                     text, "--export", exported, "--type", "0"},
                    &out),
            0)
      << last.toStdString();
  QFile exportFile(exported);
  ASSERT_TRUE(exportFile.open(QIODevice::ReadOnly)) << last.toStdString();
  // Skipping empty parts drops the piece after the last line end, so that the last entry is the
  // closing line. Three lines are the least: the opening line, one summed row and the closing
  // line.
  const QStringList lines = QString::fromLatin1(exportFile.readAll()).split("\r\n", Qt::SkipEmptyParts);
  ASSERT_GE(lines.size(), 3);
  EXPECT_TRUE(lines.front().startsWith("!CONSOLIDATED,Department,")) << lines.front().toStdString();
  EXPECT_EQ(lines.back(), "!ENDCONSOLIDATED");
  EXPECT_EQ(Pollrun({"consolidate", QString::number(first), "--from", today, "--to", today, "--text", text, "--type",
                     "0"}),
            2);

  struct TBad {
    QStringList options;
    const char* status;
  };
  // The first three are refused for the ranges themselves: two run backwards and one ends the day
  // before it starts. The others are well formed but match nothing, as with stores 2-9 when T1 is
  // in store 1. Both kinds end with 1 and differ only in the status.
  const TBad bad[] = {
      {{"--from", today, "--to", today, "--stores", "5-3"}, "status: Options Not OK"},
      {{"--from", today, "--to", today, "--machines", "2-1"}, "status: Options Not OK"},
      {{"--from", today, "--to", QDate::currentDate().addDays(-1).toString(Qt::ISODate)}, "status: Options Not OK"},
      {{"--from", "2001-01-01", "--to", "2001-12-31"}, "status: No reports of selected type in these ranges."},
      {{"--from", today, "--to", today, "--stores", "2-9"}, "status: No reports of selected type in these ranges."},
      {{"--from", today, "--to", today, "--type", "Z"}, "status: No reports of selected type in these ranges."},
      {{"--from", today, "--to", today, "--area", "AREA 3"}, "status: No reports of selected type in these ranges."},
  };
  for (const TBad& b : bad) {
    EXPECT_EQ(Pollrun(QStringList{"consolidate", QString::number(first)} + b.options + QStringList{"--text", text}, &out),
              1)
        << b.status;
    EXPECT_TRUE(out.contains(QLatin1StringView(b.status))) << out.toStdString();
  }
  // Neither the runs that succeeded nor those that were refused may leave a poll or a row behind.
  EXPECT_EQ(Count("AllPolls"), pollsBefore);
  EXPECT_EQ(Count("tEcrRptTecDept"), rowsBefore);
}

TEST_F(PolledDataTest, PollrunListsAndDeletesPollsWithTheirRowsAndKeepsAPollWhoseTableIsGone) {
  AddMachines({{"T1", 1, 1}});
  const int32_t dept = Poll("T1", "Department");
  const int32_t fin = Poll("T1", "Financial");
  const int32_t plu = Poll("T1", "PLU");
  ASSERT_TRUE(dept && fin && plu) << last.toStdString();
  QString out;
  ASSERT_EQ(Pollrun({"polls"}, &out), 0) << last.toStdString();
  const QStringList lines = out.split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 3) << out.toStdString();
  EXPECT_TRUE(lines[0].startsWith(QStringLiteral("%1\tT1\tDepartment\tX\t").arg(dept))) << lines[0].toStdString();
  EXPECT_TRUE(lines[1].startsWith(QStringLiteral("%1\tT1\tFinancial\t").arg(fin))) << lines[1].toStdString();

  // Works for the list of polls as well as for a report's table, since both carry the "Poll Id"
  // column.
  const auto rowsOf = [this](const QString& table, int32_t pollId) {
    return Db().ScalarValue(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ?").arg(Q(table), Q("Poll Id")), {pollId},
                            "count").toLongLong();
  };
  // The rows must be there first; otherwise finding none after the deletion would prove nothing.
  ASSERT_GT(rowsOf("tEcrRptTecDept", dept), 0);
  EXPECT_EQ(Pollrun({"delete", QString::number(dept)}, &out), 0) << last.toStdString();
  EXPECT_TRUE(out.contains("status: Deleted"));
  EXPECT_EQ(rowsOf("tEcrRptTecDept", dept), 0);
  EXPECT_EQ(rowsOf("AllPolls", dept), 0);

  // The PLU poll's table cannot be opened: the poll stays whole.
  const QString pluTable = Db().FindTable("tEcrRptTecPLU");
  const qint64 pluRows = rowsOf(pluTable, plu);
  ASSERT_GT(pluRows, 0);
  Db().RenameTable(pluTable, "Elsewhere");
  ReleasePollRunUnits();
  EXPECT_EQ(Pollrun({"delete", QString::number(plu)}, &out), 1);
  EXPECT_TRUE(out.contains("status: Error. Table could not be opened.")) << last.toStdString();
  // The status goes to the output, while the sentence naming the poll is looked for in the last
  // message text.
  EXPECT_TRUE(last.contains("Poll " + QString::number(plu) + " was not deleted.")) << last.toStdString();
  // The failed deletion must not have removed half of the poll: its entry in the list is still
  // there, and once the table has its name back so are all of its rows.
  EXPECT_EQ(rowsOf("AllPolls", plu), 1);
  Db().RenameTable("Elsewhere", pluTable);
  EXPECT_EQ(rowsOf(pluTable, plu), pluRows);
  ReleasePollRunUnits();
  EXPECT_EQ(Pollrun({"delete", QString::number(plu)}, &out), 0) << last.toStdString();
  EXPECT_EQ(rowsOf(pluTable, plu), 0);
  // No number is handed out again.
  EXPECT_GT(Poll("T1", "PLU"), plu);
  EXPECT_EQ(Pollrun({"delete", "999"}, &out), 1);
  EXPECT_TRUE(out.contains("status: There is no poll 999"));
}

TEST_F(PolledDataTest, PresentingAPollThatFailsSaysSo) {
  AddMachines({{"T1", 1, 1}});
  const int32_t fin = Poll("T1", "Financial");
  ASSERT_TRUE(fin) << last.toStdString();
  // No printer: the print fails, and the user is told which poll.
  EXPECT_FALSE(PresentPoll(fin, true, true));
  // An assertion that stops the test, because the next line reads the first message and there has
  // to be one.
  ASSERT_EQ(messages.Texts().size(), 1);
  EXPECT_TRUE(messages.Texts()[0].startsWith(QStringLiteral("The Financial poll %1 could not be printed:").arg(fin)))
      << messages.Texts()[0].toStdString();
}

// Every report of every model of the family whose report can be consolidated:
// its lists name real columns, and two polls add up as SQLite adds them.
TEST_F(PolledDataTest, EveryReportThatCanBeConsolidatedAddsUpItsOwnColumns) {
  // Counts the reports that got through the whole comparison. Without the minimum at the end, the
  // test would also pass if every report were skipped.
  int consolidated = 0;
  for (const TClass* modelClass : RegisteredTecModels()) {
    std::unique_ptr<tEcr> model = NewComponentOf<tEcr>(modelClass, nullptr);
    // Reports are numbered from 1 up to and including RptCount.
    for (int r = 1; r <= model->RptCount(); ++r) {
      tEcrRpt& rpt = *model->Rpt(r);
      // Filled by hand just far enough to ask CanConsolidate. Once the polls are stored it is
      // replaced by the header read back from the database.
      TPollHeader header;
      header.rptClass = rpt.ClassName();
      header.ecrClass = model->ClassName();
      header.reportName = rpt.RptName();
      const std::string what = (header.ecrClass + " " + header.rptClass).toStdString();
      if (!CanConsolidate(header)) continue;
      const TTableDef def = rpt.GetTableDef();
      if (def.fields.isEmpty()) continue;
      // A report may leave any of the three lists out. A name that is given must match the column
      // exactly, not merely be found by FindField.
      for (const QStringList* list : {rpt.SQLGroupList(), rpt.SQLFieldsList(), rpt.SQLSumFieldsList()}) {
        if (!list) continue;
        for (const QString& name : *list) {
          const TFieldDef* field = def.FindField(name);
          EXPECT_TRUE(field && field->name == name) << what << ": " << name.toStdString();
        }
      }
      std::unique_ptr<TTable> table;
      rpt.OpenRptTable(table);
      ASSERT_TRUE(table && table->Active()) << what;
      OpenAllPollsTable(GetAliasName());
      TTable& polls = *dmAllPolls()->tblAllPolls();
      QVariantList ids;
      // The polls of earlier rounds stay in the table with the same date, store and machine. Only
      // the two made here are expected, so taking in another report's polls would upset the sums.
      for (int p = 0; p < 2; ++p) {
        polls.Append();
        const int32_t id = ReservePollId(Db());
        polls.FieldByName("Poll Id").SetAsInteger(id);
        polls.FieldByName("EcrRptClass").SetAsString(header.rptClass);
        polls.FieldByName("EcrClass").SetAsString(header.ecrClass);
        polls.FieldByName("Report Name").SetAsString(header.reportName);
        polls.FieldByName("Poll Date").SetAsDateTime(QDateTime(QDate(2026, 5, 1), QTime(9, 0)));
        polls.FieldByName("Store Number").SetAsInteger(1);
        polls.FieldByName("Machine Number").SetAsInteger(1);
        polls.Post();
        ids << id;
        // One row for each poll. The grouping columns get the same values in both, so the two rows
        // have to fall together into one group.
        table->Append();
        for (int f = 0; f < table->FieldCount(); ++f) {
          TField& field = table->Fields(f);
          const TFieldDef& fd = def.fields[f];
          const bool summed = GroupAndSums(rpt, def).second.contains(fd.name);
          // The fourth column (f = 3) gets 4 in both polls when it is not summed. When summed it
          // gets 4 * 2 = 8 and then 4 * 3 = 12, so the right total is 20, which neither poll nor a
          // doubled one gives. The 0.25 added to fractional columns is exact in binary, making
          // that total 20.5.
          const int value = (f + 1) * (summed ? p + 2 : 1);
          if (fd.name == "Poll Id")
            field.SetAsInteger(id);
          else if (fd.type == TFieldType::Alpha)
            field.SetAsString(QStringLiteral("A"));
          else if (fd.type == TFieldType::Short || fd.type == TFieldType::Long)
            field.SetAsInteger(value);
          else if (fd.type == TFieldType::Number || fd.type == TFieldType::Money)
            field.SetAsFloat(value + 0.25);
        }
        table->Post();
      }
      table->Close();
      header = *ReadPollHeader(Db(), ids[0].toInt());
      TConsolidateRanges ranges;
      ranges.startDate = ranges.endDate = QDate(2026, 5, 1);
      ranges.firstStore = ranges.lastStore = ranges.firstMachine = ranges.lastMachine = 1;
      TSums sums;
      const TConsolidateOutcome outcome = ConsolidateAndCompare(header, ranges, ids, sums);
      EXPECT_TRUE(outcome.done) << what;
      EXPECT_EQ(sums.consolidated.join(" / ").toStdString(), sums.direct.join(" / ").toStdString()) << what;
      EXPECT_FALSE(sums.direct.isEmpty()) << what;
      ++consolidated;
    }
  }
  EXPECT_GE(consolidated, 8);
}

// Only the polls that qualify are counted, whatever "Poll Id" lies between
// them: the other store's poll between the two is left out.
TEST_F(PolledDataTest, KeyCaptureCountsEachKeyAndTextOfTheQualifyingPollsOnly) {
  // A stored poll carries only the name of its report class, so the class made for this test has
  // to be registered before it can be found by that name.
  RegisterStreamableClass<tEcrRptTecKeyCapture>(ReadEcrRpt, WriteEcrRpt);
  std::unique_ptr<tEcr> model = NewComponentOf<tEcr>(FindStreamableClass("tEcrTecFs1450"), nullptr);
  std::unique_ptr<tEcrRpt> rpt = NewComponentOf<tEcrRpt>(tEcrRptTecKeyCapture::StaticClass(), model.get());
  std::unique_ptr<TTable> table;
  rpt->OpenRptTable(table);
  ASSERT_TRUE(table && table->Active());
  OpenAllPollsTable(GetAliasName());
  TTable& polls = *dmAllPolls()->tblAllPolls();
  struct TKey {
    int index, entry;
    QVariant sksn, text;
  };
  // Each entry is a store and the rows of its poll, starting with a row without a key. Key A with
  // text x is in all three polls, C only in the one of store 2. B has no text in the first poll
  // and an empty text in the third.
  const std::vector<std::pair<int, std::vector<TKey>>> fixture = {
      {1, {{1, 0, {}, {}}, {2, 1, "A", "x"}, {3, 2, "B", {}}}},
      {2, {{1, 0, {}, {}}, {2, 1, "A", "x"}, {3, 1, "C", "y"}}},
      {1, {{1, 0, {}, {}}, {2, 1, "A", "x"}, {3, 1, "B", ""}}},
  };
  std::vector<int32_t> ids;
  for (const auto& [store, keys] : fixture) {
    const int32_t id = ReservePollId(Db());
    // The record's values are given by position, from the poll's number to its date. The store and
    // machine are not among them, so the poll is found again by its key and edited.
    polls.AppendRecord({id, "tEcrRptTecKeyCapture", "Key Capture", "tEcrTecFs1450",
                        QDateTime(QDate(2026, 6, 1), QTime(10, 0))});
    polls.FindKey({id});
    polls.Edit();
    polls.FieldByName("Store Number").SetAsInteger(store);
    polls.FieldByName("Machine Number").SetAsInteger(1);
    polls.Post();
    for (const TKey& k : keys) table->AppendRecord({id, k.index, k.entry, k.sksn, k.text});
    ids.push_back(id);
  }
  table->Close();
  TConsolidateRanges ranges;
  ranges.startDate = ranges.endDate = QDate(2026, 6, 1);
  ranges.firstStore = ranges.lastStore = ranges.firstMachine = ranges.lastMachine = 1;
  QStringList rows;
  TConsolidateSteps steps;
  steps.display = [&](tEcrRpt& shown, int32_t pollId) {
    // Only the one temporary poll is shown, so :Ids is bound to a single number and a plain equals
    // sign will do.
    rows = Rows(QStringLiteral("SELECT %1, %2, %3, %4, %5 FROM %6 WHERE %7 = :Ids ORDER BY %1")
                    .arg(Q("Index"), Q("Entry No"), Q("SKSN"), Q("Text"), Q("ConsolNum"), Q(Db().FindTable(shown.TableName())),
                         Q("Poll Id")),
                {pollId});
  };
  const TConsolidateOutcome outcome = ConsolidatePoll(*ReadPollHeader(Db(), ids[0]), ranges, steps);
  EXPECT_TRUE(outcome.done);
  // Each row reads index, entry, key, text and count. A with x counts 2, from the first and third
  // polls; 3 would mean that store 2 was taken in. The missing and the empty text of B count as
  // the same key, giving 2, and C does not appear. A row with entry 0 precedes each key.
  EXPECT_EQ(rows, (QStringList{"1|0|||", "2|1|A|x|2", "3|0|||", "4|1|B||2"}));
  EXPECT_EQ(Count("AllPolls"), 3);
  // Three polls of three rows each make 9, so the consolidated rows are gone again.
  EXPECT_EQ(Count(Db().FindTable("tEcrRptTecKeyCapture")), 9);
}

// The grid's rows: read a page at a time from the nearer end, the last row
// without the rows before it; with "CRS3000Fncl" the parts of the other
// brand's financial report and every poll named "Sales" are not shown.
TEST_F(PolledDataTest, TheGridReadsThePagesItShowsAndHidesTheFinancialParts) {
  OpenAllPollsTable(GetAliasName());
  TTable& polls = *dmAllPolls()->tblAllPolls();
  struct TRow {
    const char* rptClass;
    const char* name;
  };
  // Four of these six are hidden: Memo, Receipts and System Balancing by their class, and Sales by
  // its name although its class is an ordinary one. The class in capitals shows that case does not
  // matter. Labor and Financial stay.
  const TRow parts[] = {{"tEcrRptCrs3000Memo", "Memo"},         {"TECRRPTCRS3000RECEIPTS", "Receipts"},
                        {"tEcrRptCrs3000SysBal", "System Balancing"}, {"tEcrRptTecDept", "Sales"},
                        {"tEcrRptCrs3000SalesLabor", "Labor"},  {"tEcrRptCrs3000Financial", "Financial"}};
  std::vector<int32_t> ids;
  for (int i = 0; i < 250; ++i) {
    const TRow& row = i < int(std::size(parts)) ? parts[i] : TRow{"tEcrRptTecDept", "Department"};
    const int32_t id = ReservePollId(Db());
    // The dates rise by a second with each number, so ordering by date must give the same rows as
    // ordering by number.
    polls.AppendRecord({id, row.rptClass, row.name, "tEcrTecFs1450", QDateTime(QDate(2026, 1, 1), QTime(1, 0)).addSecs(i)});
    ids.push_back(id);
  }
  TPollsGridModel grid(Db(), polls.StoredName());
  ASSERT_EQ(grid.rowCount(), 250);
  EXPECT_EQ(grid.PollIdAt(249), ids[249]);
  // The last row cost a single read. Row 0 and row 120 each cost one more, which makes the 3
  // expected below.
  EXPECT_EQ(grid.PageReads(), 1);
  EXPECT_EQ(grid.PollIdAt(0), ids[0]);
  EXPECT_EQ(grid.PollIdAt(120), ids[120]);
  EXPECT_EQ(grid.PageReads(), 3);
  EXPECT_EQ(grid.RowOf(ids[200]), 200);
  // Both ends are included: rows 10 to 12 are three polls.
  EXPECT_EQ(grid.PollIdsBetween(10, 12), (std::vector<int32_t>{ids[10], ids[11], ids[12]}));
  grid.SetOrder({"Poll Date"});
  EXPECT_EQ(grid.PollIdAt(249), ids[249]);
  grid.SetHideFinancialParts(true);
  // 250 less the four hidden ones. Rows 0 to 3 were the hidden ones, so the first two rows shown
  // are now the polls at 4 and 5.
  EXPECT_EQ(grid.rowCount(), 246);
  EXPECT_EQ(grid.PollIdAt(0), ids[4]);
  EXPECT_EQ(grid.PollIdAt(1), ids[5]);
}

}  // namespace
