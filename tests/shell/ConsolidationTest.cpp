// What a consolidation tells and leaves: the ranges that are wrong, the polls
// it leaves out and why, the reset reads by default, a write that fails, the
// department's group codes, and the temporary poll of a consolidation whose
// program was stopped and killed.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QThread>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <csignal>

#include "PolledDataTestSupport.h"
#include "framework/AllPolls.h"
#include "shell/ConsolidatePolls.h"
#include "shell/forms/ConsolidateFM.h"

namespace {

class ConsolidationTest : public PolledDataFixture {
protected:
  int32_t PollZ(const QString& machine, const QString& report) {
    QString out;
    Pollrun({"poll", machine, report, "--mode", "z"}, &out);
    return PrintedPollId(out) > 0 ? PrintedPollId(out) : 0;
  }
  static TConsolidateRanges Today(const QString& type = QStringLiteral("ALL")) {
    TConsolidateRanges ranges;
    ranges.startDate = ranges.endDate = QDate::currentDate();
    ranges.firstStore = ranges.firstMachine = 0;
    ranges.lastStore = ranges.lastMachine = 99;
    ranges.pollType = type;
    return ranges;
  }
  qint64 Temporary() {
    return Db()
        .ScalarValue(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = -1").arg(Q("AllPolls"), Q("Misc Info 3")), {},
                     QStringLiteral("count"))
        .toLongLong();
  }
  QStringList LockFiles() { return QDir(Db().Folder()).entryList({"Consolidation-*.lock"}, QDir::Files); }
};

// The dialog starts at the reset reads, and OK with ranges that are wrong
// names each one, typed as a user types them.
TEST_F(ConsolidationTest, TheDialogStartsAtZAndNamesTheRangesThatAreWrong) {
  struct TCase {
    const char* first;
    const char* last;
    const char* firstMachine;
    const char* lastMachine;
    QStringList why;
  };
  const TCase cases[] = {
      {"", "", "", "",
       {"The First Store is missing: enter a whole number.", "The Last Store is missing: enter a whole number.",
        "The First Machine is missing: enter a whole number.", "The Last Machine is missing: enter a whole number."}},
      {"5", "3", "1", "", {"The Last Machine is missing: enter a whole number.", "The Last Store (3) is below the First Store (5)."}},
      {"1", "x", "2", "1", {"The Last Store \"x\" is not a whole number.", "The Last Machine (1) is below the First Machine (2)."}},
  };
  for (const TCase& c : cases) {
    TfrmConsolidate form;
    form.show();
    EXPECT_EQ(form.cbxType()->currentText(), QStringLiteral("Z"));
    const std::pair<QLineEdit*, const char*> fields[] = {{form.edtFirstStore(), c.first},
                                                          {form.edtLastStore(), c.last},
                                                          {form.edtFirstMachine(), c.firstMachine},
                                                          {form.edtLastMachine(), c.lastMachine}};
    for (const auto& [field, text] : fields) {
      field->setFocus();
      QTest::keyClicks(field, QLatin1StringView(text));
      QTest::keyClick(field, Qt::Key_Tab);
    }
    QTest::mouseClick(form.btnOK(), Qt::LeftButton);
    ASSERT_FALSE(messages.Texts().isEmpty());
    EXPECT_EQ(messages.Texts().last(), QStringLiteral("Options Not OK\n\n") + c.why.join(u'\n'));
    EXPECT_TRUE(form.isVisible());
  }
}

// The reset reads of a day add up by default; the day's read, the poll of
// another model and the poll of another area in the ranges are told, each
// with why, before the consolidated poll is shown.
TEST_F(ConsolidationTest, PollsInTheRangesThatAreLeftOutAreToldWithWhy) {
  AddMachines({{"T1", 1, 1}, {"T2", 1, 2}});
  const int32_t z1 = PollZ("T1", "Department");
  const int32_t x1 = Poll("T1", "Department");
  const int32_t z2 = PollZ("T2", "Department");
  const int32_t otherModel = PollZ("T2", "Department");
  ASSERT_TRUE(z1 && x1 && z2 && otherModel) << last.toStdString();
  Db().Exec(QStringLiteral("UPDATE %1 SET %2 = 'tEcrTecFs1650' WHERE %3 = ?").arg(Q("AllPolls"), Q("EcrClass"), Q("Poll Id")),
            {otherModel}, QStringLiteral("test"));
  ReleasePollRunUnits();

  QString out;
  ASSERT_EQ(Pollrun({"consolidate", QString::number(z1), "--from", QDate::currentDate().toString(Qt::ISODate), "--to",
                     QDate::currentDate().toString(Qt::ISODate), "--text", dir.path() + "/c.txt"},
                    &out),
            0)
      << last.toStdString();
  const QStringList leftOut = out.split(u'\n').filter(QStringLiteral("left out: "));
  ASSERT_EQ(leftOut.size(), 2) << out.toStdString();
  EXPECT_TRUE(leftOut[0].startsWith(QStringLiteral("left out: Poll %1 of machine T1 on ").arg(x1))) << out.toStdString();
  EXPECT_TRUE(leftOut[0].endsWith(QStringLiteral(": it is a poll of type X, and the Poll Type asked for is Z.")))
      << out.toStdString();
  EXPECT_TRUE(leftOut[1].startsWith(QStringLiteral("left out: Poll %1 of machine T2 on ").arg(otherModel)));
  EXPECT_TRUE(leftOut[1].endsWith(QStringLiteral(": it was read from a register of model Fs1650; only the polls of the "
                                                 "model of the poll clicked (Fs1450) add up together.")))
      << out.toStdString();
  // Both reset reads of the model are in it: one "Department" row set, not three.
  EXPECT_TRUE(out.contains("status: Consolidated")) << out.toStdString();
  EXPECT_TRUE(last.contains("These polls of the report in the ranges were left out of the consolidation:"))
      << last.toStdString();
}

// A write of the temporary poll that fails says "Error writing to SQL table"
// with the table's name, and leaves nothing of the poll, nor its lock.
TEST_F(ConsolidationTest, AWriteThatFailsSaysErrorWritingToSqlTableAndLeavesNothing) {
  AddMachines({{"T1", 1, 1}});
  const int32_t first = Poll("T1", "Department");
  ASSERT_TRUE(first && Poll("T1", "Department")) << last.toStdString();
  const std::optional<TPollHeader> clicked = ReadPollHeader(Db(), first);
  ASSERT_TRUE(clicked);
  const struct {
    const char* table;
    const char* when;
  } cases[] = {{"AllPolls", "NEW.\"Misc Info 3\" = -1"}, {"tEcrRptTecDept", "1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table);
    const qint64 polls = Count("AllPolls"), rows = Count("tEcrRptTecDept");
    Db().Exec(QStringLiteral("CREATE TRIGGER \"Full\" BEFORE INSERT ON %1 WHEN %2 BEGIN SELECT RAISE(ABORT, 'the disk "
                             "is full'); END")
                  .arg(Q(QLatin1StringView(c.table)), QLatin1StringView(c.when)),
              {}, QStringLiteral("test"));
    bool shown = false;
    TConsolidateSteps steps;
    steps.display = [&](tEcrRpt&, int32_t) { shown = true; };
    const TConsolidateOutcome outcome = ConsolidatePoll(*clicked, Today(), steps);
    Db().Exec(QStringLiteral("DROP TRIGGER \"Full\""), {}, QStringLiteral("test"));
    EXPECT_FALSE(outcome.done);
    EXPECT_FALSE(shown);
    EXPECT_TRUE(outcome.message.startsWith(QStringLiteral("Error writing to SQL table %1: ").arg(QLatin1StringView(c.table))))
        << outcome.message.toStdString();
    EXPECT_TRUE(outcome.message.contains(QStringLiteral("the disk is full"))) << outcome.message.toStdString();
    ASSERT_FALSE(messages.Texts().isEmpty());
    EXPECT_EQ(messages.Texts().last(), outcome.message);
    EXPECT_EQ(Count("AllPolls"), polls);
    EXPECT_EQ(Count("tEcrRptTecDept"), rows);
    EXPECT_EQ(LockFiles(), QStringList());
  }
}

// The department's consolidated rows leave "GP Code" and "MGP Code" empty;
// the group rows keep their group in "Code".
TEST_F(ConsolidationTest, TheDepartmentsGroupCodesStayEmpty) {
  AddMachines({{"T1", 1, 1}});
  const int32_t first = Poll("T1", "Department");
  ASSERT_TRUE(first && Poll("T1", "Department")) << last.toStdString();
  const auto codes = [this](const QVariantList& ids) {
    return Rows(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 IN (:Ids) AND (%3 IS NOT NULL OR %4 IS NOT NULL)")
                    .arg(Q("tEcrRptTecDept"), Q("Poll Id"), Q("GP Code"), Q("MGP Code")),
                ids);
  };
  ASSERT_NE(codes({first}), QStringList{"0"});
  QStringList consolidated, groupRows;
  TConsolidateSteps steps;
  steps.display = [&](tEcrRpt&, int32_t pollId) {
    consolidated = codes({pollId});
    groupRows = Rows(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 IN (:Ids) AND %3 > 1000")
                         .arg(Q("tEcrRptTecDept"), Q("Poll Id"), Q("Code")),
                     {pollId});
  };
  EXPECT_TRUE(ConsolidatePoll(*ReadPollHeader(Db(), first), Today(), steps).done);
  EXPECT_EQ(consolidated, QStringList{"0"});
  EXPECT_NE(groupRows, QStringList{"0"});
}

// A consolidation stopped while its temporary poll is shown keeps it (its
// program still runs); once that program is killed, the next look at the
// polls removes it with its rows and its lock.
TEST_F(ConsolidationTest, TheTemporaryPollOfAKilledConsolidationIsRemovedAtTheNextLook) {
  AddMachines({{"T1", 1, 1}});
  const int32_t first = Poll("T1", "Department");
  ASSERT_TRUE(first && Poll("T1", "Department")) << last.toStdString();
  const qint64 polls = Count("AllPolls"), rows = Count("tEcrRptTecDept");
  ReleasePollRunUnits();

  QProcess child;
  const QString today = QDate::currentDate().toString(Qt::ISODate);
  StartChild(child, "TW_STOP_AT", "ConsolidationShown",
             {"consolidate", QString::number(first), "--from", today, "--to", today, "--type", "ALL", "--text",
              dir.path() + "/c.txt"});
  if (HasFatalFailure()) return;
  // Stopped once its temporary poll is stored.
  const QDeadlineTimer deadline(120000);
  while (Temporary() == 0 && !deadline.hasExpired() && child.state() == QProcess::Running) {
    QThread::msleep(50);
    child.waitForFinished(0);
  }
  ASSERT_EQ(Temporary(), 1) << "the consolidation did not get to its temporary poll";

  QString out;
  ASSERT_EQ(Pollrun({"polls"}, &out), 0) << last.toStdString();
  EXPECT_EQ(Temporary(), 1) << "a running consolidation's poll went";
  ReleasePollRunUnits();
  child.kill();
  ASSERT_TRUE(child.waitForFinished(20000));

  ASSERT_EQ(Pollrun({"polls"}, &out), 0) << last.toStdString();
  EXPECT_EQ(out.split(u'\n', Qt::SkipEmptyParts).size(), 2) << out.toStdString();
  EXPECT_EQ(Temporary(), 0);
  EXPECT_EQ(Count("AllPolls"), polls);
  EXPECT_EQ(Count("tEcrRptTecDept"), rows);
  EXPECT_EQ(LockFiles(), QStringList());
}

}  // namespace
