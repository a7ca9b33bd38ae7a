// A program polling into a data folder, at the test's pace. Reads a report
// of a stored machine Count times, in the modes of Modes by turns ("xz"
// unless given):
//   comm_pollrun_helper <places root> <machine id> <report> <count> [modes]
// one pollrun run after another, printing a line per read: "READ", its
// number, its mode, then the status, the poll id pollrun printed and its
// exit code, and after it the "kept: " lines pollrun printed; the session's
// log of a read that did not succeed goes to the error output.
//   comm_pollrun_helper <places root> <machine id> <report> <count> <modes> queued
// every read queued at once and run by the port's queue, as a schedule runs
// them; prints a line per event: "EVENT", its mode and its history status.

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>
#include <cstdio>
#include <map>

#include "comm/ActnUnit.h"
#include "comm/ComCtrlFmU.h"
#include "comm/CommTec.h"
#include "comm/HistoryUnit.h"
#include "comm/PollingSessionU.h"
#include "framework/EcrRpt.h"
#include "framework/EcrUnit.h"
#include "framework/GlobalValues.h"
#include "framework/MachineUnit.h"
#include "framework/ObjPerst.h"
#include "platform/Places.h"
#include "platform/Waits.h"
#include "platform/serial/ComPorts.h"
#include "tools/pollrun/PollRun.h"

namespace {

int OneRunEach(const QString& root, const QString& machine, const QString& report, int count, const QString& modes) {
  for (int i = 0; i < count; ++i) {
    const QString mode = modes.at(i % modes.size());
    QString text, errors;
    QTextStream out(&text), err(&errors);
    const int result = RunPollRun(
        {QStringLiteral("--root"), root, QStringLiteral("poll"), machine, report, QStringLiteral("--mode"), mode},
        RegisteredTecModels(), out, err);
    const QString status = text.section(QStringLiteral("status: "), 1).section(QLatin1Char('\n'), 0, 0);
    const QString poll = text.section(QStringLiteral("poll id: "), 1).section(QLatin1Char('\n'), 0, 0);
    std::printf("READ %d %s %s|%s|%d\n", i, qPrintable(mode), qPrintable(status), qPrintable(poll.isEmpty() ? "0" : poll),
                result);
    for (const QString& line : text.split(QLatin1Char('\n')))
      if (line.startsWith(QLatin1StringView("kept: "))) std::printf("%s\n", qPrintable(line));
    if (!errors.isEmpty()) std::fprintf(stderr, "%s", qPrintable(errors));
    if (status != QLatin1StringView("Successful")) {
      QFile log(Places::CommErrorFile());
      if (log.open(QIODevice::ReadOnly))
        std::fprintf(stderr, "--- %s read %d ---\n%s\n", qPrintable(machine), i, log.readAll().constData());
    }
    std::fflush(stdout);
  }
  return 0;
}

int AllQueued(const QString& root, const QString& machineId, const QString& report, int count, const QString& modes) {
  qputenv(Places::kRootVariable, QFile::encodeName(root));
  RegisterActnUnit();
  RegisterHistoryUnit();
  RegisterCommTec();
  TComPorts::InstallDefaultResolver();
  if (!OpenObjectDatabase()) return 1;
  OpenMachineFile();
  std::unique_ptr<tMachine> machine = GetMachine(machineId);
  if (!machine) return 1;
  std::map<QString, QString> modeOf;
  for (int i = 0; i < count; ++i) {
    const QString mode = modes.at(i % modes.size());
    std::unique_ptr<tEcrRpt> rpt = machine->GetEcr()->CopyRptByName(report);
    if (!rpt) return 1;
    rpt->SetIntOpt(TdmCommTec::RptOptTermMask, 2);
    rpt->SetIntOpt(TdmCommTec::RptOptMode, mode == QLatin1StringView("z") ? 1 : 0);
    std::unique_ptr<tActn> action = NewActnOf(tActnRpt::StaticClass(), machine.get(), machine->GetEcr());
    static_cast<tActnRpt&>(*action).AdoptRpt(std::move(rpt));
    std::unique_ptr<tHistoryEvent> event = tHistoryEvent::New(nullptr, {}, nullptr, action.get(), machine->CommPort(),
                                                              machineId, QStringLiteral("Sched"), QString(), false);
    History().AddPending(*event);
    modeOf[event->HisEvId] = mode;
  }
  History().StartNextPending(machine->CommPort());
  for (;;) {
    WaitWithMessages(5);
    if (ComCtrl().LiveSessions() == 0 && ComCtrl().ReleasedSessions() == 0 &&
        !History().IsQueueBusy(machine->CommPort())) {
      ProcessMessages();
      if (ComCtrl().LiveSessions() == 0 && ComCtrl().ReleasedSessions() == 0) break;
    }
  }
  OpenHistoryFile();
  TObjectFile& file = *HistoryFile();
  file.SetIndexName(QStringLiteral("HisEvId"));
  int listed = 0;
  for (bool found = file.First(); found; found = file.Next()) {
    if (!file.HasObject()) continue;
    const auto* event = static_cast<const tHistoryEvent*>(file.GetObject());
    if (event->MachineId != machineId) continue;
    const auto* rptActn = dynamic_cast<const tActnRpt*>(event->Action());
    const bool z = rptActn && rptActn->Rpt() && rptActn->Rpt()->GetIntOpt(TdmCommTec::RptOptMode) == 1;
    std::printf("EVENT %s %s\n", z ? "z" : "x", qPrintable(tHistory::StatusText(event->Status)));
    if (event->Status != kHisSuccessful) std::fprintf(stderr, "%s\n", qPrintable(event->Notes));
    ++listed;
  }
  file.SetObject(nullptr);
  for (const QString& id : History().PendingIds()) std::printf("PENDING %s\n", qPrintable(id));
  std::fflush(stdout);
  ReleasePollRunUnits();
  return listed == count ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) return 2;
  QCoreApplication app(argc, argv);
  app.setApplicationName(QStringLiteral("Tillward"));
  RegisterPollRunClasses();
  TdmCommTec::SetTimeScale(0.05);
  tSessionWaits& w = SessionWaits();
  w.AfterFailedLogon = w.AfterFailedAction = w.AfterCancel = w.BeforeEnd = 1;
  w.SwitchBoxGap = w.ModemConnect = w.CancelAll = w.NoActivityStep = 1;
  const QStringList args = app.arguments();
  const int count = args.at(4).toInt();
  const QString modes = args.size() > 5 && !args.at(5).isEmpty() ? args.at(5) : QStringLiteral("xz");
  if (args.size() > 6 && args.at(6) == QLatin1StringView("queued"))
    return AllQueued(args.at(1), args.at(2), args.at(3), count, modes);
  return OneRunEach(args.at(1), args.at(2), args.at(3), count, modes);
}
