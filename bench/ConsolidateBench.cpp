// Consolidating a year of polls through the consolidation of the polled-data
// browser (as pollrun's consolidate runs it: the qualifying polls, the
// temporary poll written with its summed rows and removed again; its display
// left out, that is the printout's cost; the report object is found once
// before, as the browser finds it for the clicked poll) against the same SUM and GROUP BY
// over the same polls run directly on SQLite, in the same run, on a data
// folder of 100,000 financial and 100,000 department polls of the Fs1450.
//   consolidate_bench [polls [rounds]]     (default 100000 polls of each, 3 rounds)
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

#include "BenchClock.h"
#include "BenchRoot.h"
#include "PolledDataBench.h"
#include "platform/Messages.h"
#include "shell/AllPollsDmU.h"
#include "shell/ConsolidatePolls.h"
#include "tools/pollrun/PollRun.h"

namespace {

// What SQLite sums directly: the report's group and summed columns over the
// polls of the year, every row fetched.
int RawSums(TDatabase& db, const tEcrRpt& rpt, const QString& stored, const QString& polls, const TPollHeader& poll,
            QDate from, QDate to) {
  const TTableDef& def = db.TableDefinition(stored);
  const TIndexDef* primary = def.PrimaryIndex();
  QStringList group, items;
  if (rpt.SQLGroupList()) {
    for (const QString& g : *rpt.SQLGroupList())
      if (const TFieldDef* f = def.FindField(g)) group << DbSql::Quote(f->name);
  } else if (!rpt.SQLFieldsList() && primary) {
    for (const QString& k : primary->fields.mid(1)) group << DbSql::Quote(k);
  }
  items = group;
  if (rpt.SQLSumFieldsList()) {
    for (const QString& s : *rpt.SQLSumFieldsList())
      if (def.FindField(s)) items << QStringLiteral("SUM(%1)").arg(DbSql::Quote(s));
  } else if (!rpt.SQLFieldsList()) {
    for (const TFieldDef& f : def.fields.mid(1))
      if ((f.type == TFieldType::Short || f.type == TFieldType::Long || f.type == TFieldType::Number ||
           f.type == TFieldType::Money) && !(primary && primary->fields.contains(f.name)))
        items << QStringLiteral("SUM(%1)").arg(DbSql::Quote(f.name));
  }
  QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 IN (SELECT %3 FROM %4 WHERE %5 >= ? AND %5 < ? AND %6 = ? AND %7 = ?)")
                    .arg(items.join(", "), DbSql::Quote(stored), DbSql::Quote("Poll Id"), DbSql::Quote(polls),
                         DbSql::Quote("Poll Date"), DbSql::Quote("EcrClass"), DbSql::Quote("EcrRptClass"));
  if (!group.isEmpty()) sql += QStringLiteral(" GROUP BY %1 ORDER BY %1").arg(group.join(", "));
  QSqlQuery query(db.Connection());
  query.prepare(sql);
  query.addBindValue(DbValue::TimestampText(QDateTime(from, QTime(0, 0))));
  query.addBindValue(DbValue::TimestampText(QDateTime(to.addDays(1), QTime(0, 0))));
  query.addBindValue(poll.ecrClass);
  query.addBindValue(poll.rptClass);
  query.exec();
  int rows = 0;
  while (query.next()) ++rows;
  return rows;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int polls = argc > 1 ? std::max(10, std::atoi(argv[1])) : 100000;
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  QTemporaryDir root;
  PrepareBenchRoot(root.path(), TW_TBLSCN_LIBRARY);
  ScriptedMessages quiet;
  RegisterPollRunClasses();
  InstallAllPollsModule();
  std::unique_ptr<tEcr> model = NewComponentOf<tEcr>(FindStreamableClass(QStringLiteral("tEcrTecFs1450")), nullptr);
  struct TMeasure {
    const char* report;
    int rows;
  };
  for (const TMeasure m : {TMeasure{"Financial", 1}, TMeasure{"Department", 4}}) {
    const QString stored = AddBenchPolls(*model, QLatin1StringView(m.report), polls, m.rows);
    if (stored.isEmpty()) {
      std::printf("the model has no %s report\n", m.report);
      return 1;
    }
  }
  TDatabase& db = EcrDatabase(GetAliasName());
  const QString pollsTable = SharedAllPolls().StoredName();
  for (const char* reportName : {"Financial", "Department"}) {
    TPollHeader poll;
    for (int i = 1; i <= model->RptCount(); ++i)
      if (model->Rpt(i)->RptName() == QLatin1StringView(reportName)) {
        poll.rptClass = model->Rpt(i)->ClassName();
        poll.reportName = model->Rpt(i)->RptName();
      }
    poll.ecrClass = model->ClassName();
    TConsolidateRanges year;
    year.startDate = kBenchFirstDay;
    year.endDate = kBenchFirstDay.addYears(1).addDays(-1);
    year.firstStore = year.firstMachine = 0;
    year.lastStore = year.lastMachine = 99;
    TConsolidateSteps steps;
    steps.display = [](tEcrRpt&, int32_t) {};
    TPollReport report = FindPollReport(poll);
    const QString stored = db.FindTable(report.rpt->TableName());
    double bestRaw = 1e9, best = 1e9;
    int rawRows = 0, rows = 0;
    for (int r = 0; r < rounds; ++r) {
      bestRaw = std::min(bestRaw, Seconds([&] { rawRows = RawSums(db, *report.rpt, stored, pollsTable, poll,
                                                                  year.startDate, year.endDate); }));
      best = std::min(best, Seconds([&] { rows = ConsolidatePoll(poll, year, steps, report.rpt).rows; }));
    }
    const qint64 inYear = db.ScalarValue(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ? AND %3 < ?")
                                             .arg(DbSql::Quote(pollsTable), DbSql::Quote("EcrRptClass"),
                                                  DbSql::Quote("Poll Date")),
                                         {poll.rptClass, DbValue::TimestampText(QDateTime(year.endDate.addDays(1), QTime(0, 0)))},
                                         "count").toLongLong();
    std::printf("%s: %d polls, %lld of them in the year, %d summed rows (%d directly), best of %d rounds\n", reportName,
                polls, inYear, rows, rawRows, rounds);
    std::printf("%s: SQLite directly %.3f s, consolidation %.3f s, ratio %.2f\n", reportName, bestRaw, best, best / bestRaw);
  }
  ReleasePollRunUnits();
  return 0;
}
