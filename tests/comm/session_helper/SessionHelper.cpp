// Runs the queued events of a data folder through sessions with the fake
// link until it is killed: the far side of the kill test.
//   comm_session_helper <places root> <alias file>

#include <QCoreApplication>
#include <cstdio>

#include "CommFakeLink.h"
#include "comm/HistoryUnit.h"
#include "comm/PollingSessionU.h"
#include "platform/Places.h"
#include "platform/db/DbAliases.h"
#include "platform/serial/ComPort.h"
#include "tools/ptypeer/PtyPeer.h"

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  qputenv(Places::kRootVariable, QByteArray(argv[1]));
  QCoreApplication app(argc, argv);
  SetAliasFileName(QString::fromLocal8Bit(argv[2]));
  RegisterCommFakeLink();
  RegisterHistoryUnit();
  tSessionWaits& w = SessionWaits();
  w.AfterFailedLogon = w.AfterFailedAction = w.AfterCancel = w.SwitchBoxGap = w.ModemConnect = 1;
  // Slow enough that a kill finds sessions running.
  w.BeforeEnd = 60;
  TPtyPeer peer;
  TComPort::SetDefaultComResolver([&peer](int) { return peer.SlavePath(); });
  History().SetInitRetry(0);
  History().SetDefRetry(0);
  History().StartNextPending(QStringLiteral("Direct to COM1"));
  std::fputs("RUNNING\n", stdout);
  std::fflush(stdout);
  return app.exec();
}
