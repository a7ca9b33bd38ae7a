// The history window (Data > History) opened and scrolled to its newest
// event, the grid painted, with 100,000 events in "History" against 100;
// then, with the window open, one more event finished through the queue, and
// whether the window shows it after its one refresh.
//   history_bench [events [rounds]]     (default 100000 events, 10 rounds)
#include <QApplication>
#include <QPointer>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

#include "BenchClock.h"
#include "BenchRoot.h"
#include "ChainFolderBench.h"
#include "comm/forms/CommForms.h"
#include "comm/forms/HistoryMaint.h"
#include "framework/TblScn.h"
#include "platform/Messages.h"
#include "platform/Waits.h"
#include "tools/pollrun/PollRun.h"

namespace {

constexpr int kMachines = 10;

TfmHistoryMaint* OpenWindow() {
  History().ShowQueue(QStringLiteral("History"));
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* window = qobject_cast<TfmHistoryMaint*>(top); window && window->isVisible()) return window;
  return nullptr;
}

// Whether the newest row is in sight and names Id.
bool ShowsNewest(TfmHistoryMaint& window, const QString& id) {
  const THistoryGridModel& model = *window.Model();
  const int last = model.rowCount() - 1;
  const QRect cell = window.grdHistory()->visualRect(model.index(last, TfmHistoryMaint::colId));
  return model.IdAt(last) == id && window.grdHistory()->viewport()->rect().contains(cell);
}

struct TMeasured {
  double open = 0;
  double append = 0;
  bool shown = false;
  QString last;
};

// Makes a folder of Events finished events in "History".
void MakeFolder(const QString& root, int events) {
  PrepareBenchRoot(root, TW_TBLSCN_LIBRARY);
  std::unique_ptr<tEcr> model = NewComponentOf<tEcr>(FindStreamableClass(QStringLiteral("tEcrTecFs1450")), nullptr);
  AddBenchMachines(*model, kMachines);
  AddBenchHistory(*model, kMachines, 1, events);
  model.reset();
  ReleasePollRunUnits();
}

// One round on the folder of Root, whose queue is open first as it is in the
// running program: the window opened and moved to its newest event, then one
// more event finished while it is open, as a session finishes it.
void MeasureOnce(const QString& root, TMeasured& best) {
  PrepareBenchRoot(root, TW_TBLSCN_LIBRARY);
  History();
  QPointer<TfmHistoryMaint> window;
  best.open = std::min(best.open, Seconds([&] {
                         window = OpenWindow();
                         ProcessMessages();
                         window->btnLastClick();
                         ProcessMessages();
                       }));
  if (!window) std::exit(1);
  if (best.last.isEmpty()) best.last = window->Model()->IdAt(window->Model()->rowCount() - 1);
  std::unique_ptr<tMachine> machine = GetMachine(BenchMachineId(0));
  std::unique_ptr<tEcrRpt> rpt = machine->GetEcr()->CopyRptByName(QStringLiteral("Financial"));
  std::unique_ptr<tActn> action = NewActnOf(tActnRpt::StaticClass(), machine.get(), machine->GetEcr());
  static_cast<tActnRpt&>(*action).AdoptRpt(std::move(rpt));
  std::unique_ptr<tHistoryEvent> event = tHistoryEvent::New(nullptr, {}, nullptr, action.get(), machine->CommPort(),
                                                            machine->MachineId(), QStringLiteral("Prompted"), {}, false);
  History().AddPending(*event);
  event->Status = kHisSuccessful;
  event->Location = QStringLiteral("History");
  History().UpdateEvent(*event);
  best.append = std::min(best.append, Seconds([&] { ProcessMessages(); }));
  best.shown = best.shown && ShowsNewest(*window, event->HisEvId);
  window->close();
  ProcessMessages();
  ReleasePollRunUnits();
}

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QuietBenchNotices();
  QApplication app(argc, argv);
  const int events = argc > 1 ? std::max(200, std::atoi(argv[1])) : 100000;
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10;
  ScriptedMessages quiet;
  RegisterPollRunClasses();
  RegisterHistoryUnit();
  InstallCommWindows();
  QTemporaryDir fewRoot, manyRoot;
  MakeFolder(fewRoot.path(), 100);
  MakeFolder(manyRoot.path(), events);
  // The rounds take turns, so that the machine's load weighs on both alike.
  TMeasured few{1e9, 1e9, true, {}}, many{1e9, 1e9, true, {}};
  for (int r = 0; r < rounds; ++r) {
    MeasureOnce(fewRoot.path(), few);
    MeasureOnce(manyRoot.path(), many);
  }
  std::printf("history: 100 events (last %s) and %d events (last %s), best of %d rounds\n", qPrintable(few.last),
              events, qPrintable(many.last), rounds);
  std::printf("history: a new event shown after one refresh: %s at 100 events (%.4f s), %s at %d events (%.4f s)\n",
              few.shown ? "yes" : "no", few.append, many.shown ? "yes" : "no", events, many.append);
  std::printf("history: open and last event at 100 events %.4f s, at %d events %.4f s, ratio %.2f\n", few.open, events,
              many.open, many.open / few.open);
  return few.shown && many.shown ? 0 : 1;
}
