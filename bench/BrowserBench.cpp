// Opening the polled-data browser ("All Polls") and moving to its last row,
// the grid painted, on a data folder of 100,000 polls against one of 100
// polls. The polled-data module is open before the window, as it is in the
// program after its first poll; the grid reads only the rows it shows.
//   browser_bench [polls [rounds]]     (default 100000 polls, 5 rounds)
#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

#include "BenchClock.h"
#include "BenchRoot.h"
#include "PolledDataBench.h"
#include "platform/Messages.h"
#include "platform/Waits.h"
#include "shell/AllPollsDmU.h"
#include "shell/AllPollsGrid.h"
#include "shell/forms/AllPollsFrmU.h"
#include "tools/pollrun/PollRun.h"

namespace {

// The best time of Rounds openings of the browser on a folder of Polls polls.
double OpenAndGoLast(int polls, int rounds, int& lastPoll) {
  QTemporaryDir root;
  PrepareBenchRoot(root.path(), TW_TBLSCN_LIBRARY);
  std::unique_ptr<tEcr> model = NewComponentOf<tEcr>(FindStreamableClass(QStringLiteral("tEcrTecFs1450")), nullptr);
  AddBenchPolls(*model, QStringLiteral("Financial"), polls, 1);
  SharedAllPolls();
  double best = 1e9;
  for (int r = 0; r < rounds; ++r) {
    best = std::min(best, Seconds([&] {
                      TfrmAllPolls form;
                      form.show();
                      ProcessMessages();
                      form.btnLast()->click();
                      ProcessMessages();
                      lastPoll = form.Model()->PollIdAt(form.Model()->rowCount() - 1);
                    }));
  }
  model.reset();
  ReleasePollRunUnits();
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int polls = argc > 1 ? std::max(200, std::atoi(argv[1])) : 100000;
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  ScriptedMessages quiet;
  RegisterPollRunClasses();
  InstallAllPollsModule();
  int lastFew = 0, lastMany = 0;
  const double few = OpenAndGoLast(100, rounds, lastFew);
  const double many = OpenAndGoLast(polls, rounds, lastMany);
  std::printf("browser: 100 polls (last %d) and %d polls (last %d), best of %d rounds\n", lastFew, polls, lastMany,
              rounds);
  std::printf("browser: open and last row at 100 polls %.4f s, at %d polls %.4f s, ratio %.2f\n", few, polls, many,
              many / few);
  return 0;
}
