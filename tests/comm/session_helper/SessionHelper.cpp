// Runs the queued events of a data folder through sessions with the fake
// link until it is killed: the far side of the kill test.
//   comm_session_helper <places root> <alias file>
// A second program on a folder another one is running on:
//   comm_session_helper <places root> <alias file> queue <machine id>
//     queues a program send for the machine, prints its id and ends;
//   comm_session_helper <places root> <alias file> run
//     starts the queue of "Direct to COM1", lets it run half a second,
//     prints "RAN" and the number of link calls made, and ends.

#include <QCoreApplication>
#include <cstdio>

#include "CommFakeLink.h"
#include "comm/ActnUnit.h"
#include "comm/HistoryUnit.h"
#include "comm/PollingSessionU.h"
#include "framework/EcrUnit.h"
#include "framework/MachineUnit.h"
#include "platform/Places.h"
#include "platform/Waits.h"
#include "platform/db/DbAliases.h"
#include "platform/serial/ComPort.h"
#include "tools/ptypeer/PtyPeer.h"

namespace {

void Print(const QByteArray& line) {
  std::fputs((line + '\n').constData(), stdout);
  std::fflush(stdout);
}

int QueueOne(const QString& machineId) {
  std::unique_ptr<tMachine> machine = GetMachine(machineId);
  if (!machine || !machine->GetEcr()) return 3;
  std::unique_ptr<tActn> action = NewActnOf(tActnPrgSnd::StaticClass(), machine.get(), machine->GetEcr());
  static_cast<tActnPrgBase&>(*action).SetPrg(*machine->GetEcr()->Prg(1));
  std::unique_ptr<tHistoryEvent> event =
      tHistoryEvent::New(nullptr, {}, nullptr, action.get(), machine->CommPort(), machineId, QStringLiteral("second"),
                         QStringLiteral("Sched"), false);
  History().AddPending(*event);
  Print(event->HisEvId.toLatin1());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  qputenv(Places::kRootVariable, QByteArray(argv[1]));
  QCoreApplication app(argc, argv);
  SetAliasFileName(QString::fromLocal8Bit(argv[2]));
  RegisterCommFakeLink();
  RegisterHistoryUnit();
  tSessionWaits& w = SessionWaits();
  w.AfterFailedLogon = w.AfterFailedAction = w.AfterCancel = w.SwitchBoxGap = w.ModemConnect = 1;
  const QByteArray mode = argc > 3 ? QByteArray(argv[3]) : QByteArray();
  if (mode == "queue" && argc > 4) return QueueOne(QString::fromLocal8Bit(argv[4]));
  // Slow enough that a kill finds sessions running.
  w.BeforeEnd = mode == "run" ? 1 : 60;
  TPtyPeer peer;
  TComPort::SetDefaultComResolver([&peer](int) { return peer.SlavePath(); });
  History().SetInitRetry(0);
  History().SetDefRetry(0);
  History().StartNextPending(QStringLiteral("Direct to COM1"));
  if (mode == "run") {
    WaitWithMessages(500);
    Print("RAN " + QByteArray::number(static_cast<int>(FakeScript().calls.size())));
    return 0;
  }
  Print("RUNNING");
  return app.exec();
}
