// Tillward's start-up work, offscreen, as the program runs it: the main
// window made (the data folder and the calendar's auto-scheduler), shown and
// activated (the databases, "Machine", the history queue and what an earlier
// run left), the session manager, the dispatcher and the query service, until
// the main window is ready; on a chain's data folder of 1,000 machines,
// 100,000 history events and 1,000,000 polls against an empty one. Every
// round starts on closed databases, as a new run does.
//   start_bench [machines events polls [rounds]]     (default 1000 100000 1000000, 10 rounds)
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

#include "BenchClock.h"
#include "BenchRoot.h"
#include "ChainFolderBench.h"
#include "PolledDataBench.h"
#include "comm/ComCtrlFmU.h"
#include "comm/CommApp.h"
#include "comm/CommTec.h"
#include "comm/ScrptUnit.h"
#include "comm/forms/CommForms.h"
#include "framework/EcrUnitDialogs.h"
#include "framework/forms/EcrFormDialogs.h"
#include "framework/TblScn.h"
#include "platform/Messages.h"
#include "platform/Waits.h"
#include "shell/AllPollsDmU.h"
#include "shell/CommServices.h"
#include "shell/Effector.h"
#include "shell/QueryServer.h"
#include "shell/ScheduleCalendar.h"
#include "shell/ScheduleUnit.h"
#include "shell/forms/MainMenuFm.h"
#include "shell/forms/ScheduleFm.h"
#include "tools/pollrun/PollRun.h"

namespace {

// One start: until the main window has run its first activation and the
// hidden session manager, the dispatcher and the query service are up.
void StartOnce() {
  TfrmMainMenu mainMenu;
  if (mainMenu.Terminating()) {
    std::fprintf(stderr, "start: the data folder was not found\n");
    std::exit(1);
  }
  mainMenu.show();
  mainMenu.activateWindow();
  // The first activation runs the start-up work, which makes the queue.
  while (!HistoryExists()) WaitWithMessages(1);
  ProcessMessages();
  ComCtrl().dmComCtrlCreate();
  TdmEffector effector;
  TQueryServer queryServer;
  QString why;
  queryServer.Listen(why);
  ProcessMessages();
}

// Works on the folder of Root from here on.
void UseRoot(const QString& root) {
  PrepareBenchRoot(root, TW_TBLSCN_LIBRARY);
  qputenv("XDG_RUNTIME_DIR", root.toLocal8Bit());
}

// Makes the folder of Root as a shop's first start does, then adds that many
// machines, events and polls.
void MakeFolder(const QString& root, int machines, int events, int polls) {
  UseRoot(root);
  StartOnce();
  ReleasePollRunUnits();
  if (machines + events + polls == 0) return;
  std::unique_ptr<tEcr> model = NewComponentOf<tEcr>(FindStreamableClass(QStringLiteral("tEcrTecFs1450")), nullptr);
  if (machines > 0) AddBenchMachines(*model, machines);
  if (events > 0) AddBenchHistory(*model, machines, 1, events);
  if (polls > 0) AddBenchPolls(*model, QStringLiteral("Financial"), polls, 1);
  model.reset();
  ReleasePollRunUnits();
  // And one start on it, as the folder of a program in daily use has had.
  StartOnce();
  ReleasePollRunUnits();
}

// One timed start on the folder of Root.
double StartOn(const QString& root) {
  UseRoot(root);
  const double seconds = Seconds(StartOnce);
  ReleasePollRunUnits();
  return seconds;
}

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QuietBenchNotices();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tillward"));
  const int machines = argc > 3 ? std::max(0, std::atoi(argv[1])) : 1000;
  const int events = argc > 3 ? std::max(0, std::atoi(argv[2])) : 100000;
  const int polls = argc > 3 ? std::max(0, std::atoi(argv[3])) : 1000000;
  const int rounds = argc > 4 ? std::max(1, std::atoi(argv[4])) : 10;
  ScriptedMessages quiet;
  TEcrFormDialogs dialogs;
  TScopedEcrDialogs installDialogs(dialogs);
  InstallCommWindows();
  InstallScheduleForms();
  InstallAllPollsModule();
  RegisterPollRunClasses();
  RegisterHistoryUnit();
  RegisterCommTec();
  InstallScheduleCalendar();
  UseHistoryQueue();
  QTemporaryDir emptyRoot, chainRoot;
  MakeFolder(emptyRoot.path(), 0, 0, 0);
  MakeFolder(chainRoot.path(), machines, events, polls);
  // The rounds take turns, so that the machine's load weighs on both alike.
  double empty = 1e9, chain = 1e9;
  for (int r = 0; r < rounds; ++r) {
    empty = std::min(empty, StartOn(emptyRoot.path()));
    chain = std::min(chain, StartOn(chainRoot.path()));
  }
  std::printf("start: empty folder, and %d machines, %d history events and %d polls, best of %d rounds\n", machines,
              events, polls, rounds);
  std::printf("start: main window ready on the empty folder %.4f s, on the chain's %.4f s, ratio %.2f\n", empty, chain,
              chain / empty);
  UninstallScheduleForms();
  SetCurrentShellComm(nullptr);
  return 0;
}
