// Jobs of the crash child that store polls and receive program tables:
//   polls     stores polls of 1 to 120 rows
//   programs  receives program tables of kProgramRecords rows, each of a new generation
//   mixed     waits for a line on standard input after "ready", then stores a
//             poll and receives a program by turns, and after each unit
//             checks the data folder as another program sees it

#include <QTextStream>
#include <cstdio>

#include "CrashJobs.h"
#include "StoreWork.h"
#include "framework/EcrPrg.h"
#include "framework/EcrRpt.h"
#include "framework/EcrUnit.h"
#include "framework/MachineUnit.h"
#include "platform/Exception.h"
#include "platform/db/Table.h"

namespace {

// From 1 to 120 rows, so that polls of one block and of many come by turns.
int PollRows(int n) {
  return 1 + (n * 37) % 120;
}

// The tables are defined before "ready", so that the kills fall into the units.
tEcrRpt& ReadyReport(tMachine& machine) {
  tEcrRpt& rpt = *machine.GetEcr()->Rpt(1);
  rpt.OpenAllPolls();
  std::unique_ptr<TTable> table;
  rpt.OpenRptTable(table);
  return rpt;
}

tEcrPrg& ReadyProgram(tMachine& machine) {
  tEcrPrg& prg = *machine.GetEcr()->Prg(1);
  prg.OpenTable().Close();
  return prg;
}

bool More(const TCrashJobArgs& args, int n) {
  return args.count == 0 || n < args.count;
}

void Polls(const TCrashJobArgs& args) {
  auto machine = StoreWork::NewMachine(QStringLiteral("Till %1").arg(args.seed));
  tEcrRpt& rpt = ReadyReport(*machine);
  *args.out << "ready" << Qt::endl;
  for (int n = 0; More(args, n); ++n) StoreWork::StorePoll(rpt, PollRows(n), n);
}

void Programs(const TCrashJobArgs& args) {
  auto machine = StoreWork::NewMachine(QStringLiteral("Till %1").arg(args.seed));
  tEcrPrg& prg = ReadyProgram(*machine);
  *args.out << "ready" << Qt::endl;
  for (int n = 0; More(args, n); ++n) StoreWork::ReceiveProgram(prg, StoreWork::kProgramRecords, args.seed * 100000 + n);
}

void Mixed(const TCrashJobArgs& args) {
  auto machine = StoreWork::NewMachine(QStringLiteral("Till %1").arg(args.seed));
  tEcrRpt& rpt = ReadyReport(*machine);
  tEcrPrg& prg = ReadyProgram(*machine);
  *args.out << "ready" << Qt::endl;
  QTextStream in(stdin);
  in.readLine();
  const QString folder = StoreWork::DataFolder(args.root);
  auto check = [&folder](const QString& after) {
    const QStringList problems = StoreWork::Check(folder, StoreWork::kProgramRecords);
    if (!problems.isEmpty()) throw Exception(after + QStringLiteral(": ") + problems.join(QStringLiteral("; ")));
  };
  for (int n = 0; More(args, n); ++n) {
    StoreWork::StorePoll(rpt, PollRows(n), n);
    check(QStringLiteral("after poll %1").arg(n));
    StoreWork::ReceiveProgram(prg, StoreWork::kProgramRecords, args.seed * 100000 + n);
    check(QStringLiteral("after program %1").arg(n));
  }
}

}  // namespace

TW_CRASH_JOB("polls", Polls);
TW_CRASH_JOB("programs", Programs);
TW_CRASH_JOB("mixed", Mixed);
