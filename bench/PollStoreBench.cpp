// The cost of storing one poll of 100 report rows through the report replay,
// on a data folder holding no earlier report rows and then, in the same run,
// 1,000,000 of them. A poll's cost should not follow the history: the ratio
// is cost at 1,000,000 rows / cost at 0 (goal: at most 1.5).
//   poll_store_bench [rounds]     (default 15; the median round counts)

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "tests/framework/crash/StoreWork.h"
#include "framework/EcrFnct.h"
#include "framework/EcrRpt.h"
#include "framework/EcrUnit.h"
#include "framework/GlobalValues.h"
#include "framework/MachineUnit.h"
#include "framework/TblScn.h"
#include "platform/Messages.h"
#include "platform/db/Database.h"

namespace {

constexpr int kPollRows = 100;
constexpr int kHistoryRows = 1000000;

// Median seconds of Rounds stores of a 100-row poll.
double MedianStore(tEcrRpt& rpt, int rounds, int& code) {
  std::vector<double> seconds;
  for (int i = 0; i < rounds; ++i) {
    QElapsedTimer timer;
    timer.start();
    StoreWork::StorePoll(rpt, kPollRows, code);
    seconds.push_back(timer.nsecsElapsed() / 1e9);
    code += kPollRows;
  }
  std::sort(seconds.begin(), seconds.end());
  return seconds[seconds.size() / 2];
}

// Earlier polls of 100 rows each, written straight into the tables in one transaction.
bool AddHistory(TDatabase& db, int rows) {
  QSqlDatabase c = db.Connection();
  QSqlQuery q(c);
  if (!q.exec("BEGIN IMMEDIATE")) return false;
  qint64 poll = 0;
  {
    QSqlQuery last(c);
    last.exec("SELECT coalesce(max(\"Poll Id\"), 0) FROM \"AllPolls\"");
    if (last.next()) poll = last.value(0).toLongLong();
  }
  QSqlQuery addPoll(c);
  addPoll.prepare(
      "INSERT INTO \"AllPolls\" (\"Poll Id\", \"EcrRptClass\", \"Report Name\", \"Machine Id\", \"Z Counter\") "
      "VALUES (?, 'tTestRpt', 'Test Report', 'History', ?)");
  QSqlQuery addRow(c);
  addRow.prepare("INSERT INTO \"tTestRpt\" (\"Poll Id\", \"Code\", \"Amount\") VALUES (?, ?, ?)");
  for (int i = 0; i < rows; ++i) {
    if (i % kPollRows == 0) {
      ++poll;
      addPoll.bindValue(0, poll);
      addPoll.bindValue(1, kPollRows);
      if (!addPoll.exec()) return false;
    }
    addRow.bindValue(0, poll);
    addRow.bindValue(1, i % kPollRows);
    addRow.bindValue(2, i * 0.01);
    if (!addRow.exec()) {
      std::fprintf(stderr, "history: %s\n", qPrintable(addRow.lastError().text()));
      return false;
    }
  }
  return q.exec("COMMIT");
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  QTemporaryDir root;
  ScriptedMessages messages;
  StoreWork::SetUp(root.path(), QString::fromLocal8Bit(TW_TBLSCN_LIBRARY));
  int code = 0;
  double empty = 0;
  double full = 0;
  {
    auto machine = StoreWork::NewMachine(QStringLiteral("Bench"));
    tEcrRpt& rpt = *machine->GetEcr()->Rpt(1);
    // The first poll defines the tables and makes the first backup; it does not count.
    StoreWork::StorePoll(rpt, kPollRows, code);
    code += kPollRows;
    empty = MedianStore(rpt, rounds, code);

    if (!AddHistory(EcrDatabase(GetAliasName()), kHistoryRows)) {
      std::fprintf(stderr, "the history could not be written\n");
      return 1;
    }
    // Brings the backup up to the history once, as the first read after it would.
    StoreWork::StorePoll(rpt, kPollRows, code);
    code += kPollRows;
    full = MedianStore(rpt, rounds, code);
  }
  for (const QString& text : messages.Texts()) std::fprintf(stderr, "message: %s\n", qPrintable(text));
  FinalizeMachineUnit();
  CloseEcrDatabases();
  FinalizeGlobalValues();
  UnloadTblScnDll();

  std::printf("storing a poll of %d report rows, median of %d rounds\n", kPollRows, rounds);
  std::printf("%-40s %10s %7s\n", "", "ms", "ratio");
  std::printf("%-40s %10.2f %7.2f\n", "0 earlier report rows", empty * 1000, 1.0);
  std::printf("%-40s %10.2f %7.2f\n", "1,000,000 earlier report rows", full * 1000, full / empty);
  std::printf("ratio %.2f\n", full / empty);
  return 0;
}
