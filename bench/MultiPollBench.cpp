// Sixteen machines on sixteen pseudo-terminals ("Direct to COM1" to "COM16"
// in serial.ini's "COM Ports"), each with a simulated register of its own
// paced at 9600 baud, each asked for its financial report as the
// Communicate menu asks: an event "Prompted" queued on the machine's port
// and the port's queue started, all sixteen at once, so that the session
// manager runs sixteen sessions in the one event loop. The baseline is the
// slowest of the same polls run alone, one after the other, in the same
// run. It prints
//   ratio X      the wall time of the sixteen at once / the slowest alone
//   stall ms X   the longest the event loop did not run while they ran (a
//                timer every 5 ms notes the gaps between its calls; a wait
//                that pumps messages is no gap)
// after a line per poll alone and a line of the sixteen at once. With
// "at-once" it runs only the sixteen and then shows how each event ended and
// the log of every session that failed or retried.
//   multi_poll_bench [machines [at-once]]   (default 16)
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "BenchRoot.h"
#include "comm/ActnUnit.h"
#include "comm/ComCtrlFmU.h"
#include "comm/CommTec.h"
#include "comm/HistoryUnit.h"
#include "framework/EcrRpt.h"
#include "framework/EcrUnit.h"
#include "framework/GlobalValues.h"
#include "framework/MachineUnit.h"
#include "platform/Messages.h"
#include "platform/db/Database.h"
#include "platform/db/DbSql.h"
#include "platform/serial/ComPorts.h"
#include "tools/pollrun/PollRun.h"
#include "tools/tecsim/TecSim.h"
#include "tools/tecsim/TecSimModels.h"

namespace {

constexpr int kBaud = 9600;

// Nobody is at the screen: every question is answered with no, every
// choice cancelled (the session then offers no further report).
class TRefusingMessages : public TMessages {
public:
  void Show(TMsgKind, const QString& text, const QString&) override { shown << text; }
  TMsgButton Ask(TMsgKind, const QString& text, TMsgButtons buttons, const QString&) override {
    shown << text;
    return buttons.testFlag(TMsgButton::No) ? TMsgButton::No : CancelAnswer(buttons);
  }
  int Choose(const QString&, const QString&, const QStringList&, int) override { return -1; }
  bool AskText(const QString&, const QString&, QString&) override { return false; }
  QStringList shown;
};

// The longest time between two calls of a timer that asks to be called
// every 5 ms: the longest the event loop (or a loop nested in it) did not run.
class TStallWatch {
public:
  TStallWatch() {
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(5);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
      const qint64 now = m_clock.nsecsElapsed();
      m_longest = std::max(m_longest, now - m_last);
      m_last = now;
    });
  }
  void Start() {
    m_longest = 0;
    m_clock.start();
    m_last = 0;
    m_timer.start();
  }
  double StopMs() {
    m_timer.stop();
    return std::max(m_longest, m_clock.nsecsElapsed() - m_last) / 1e6;
  }

private:
  QTimer m_timer;
  QElapsedTimer m_clock;
  qint64 m_last = 0;
  qint64 m_longest = 0;
};

struct TMachineSpot {
  QString id;
  QString port;  // "Direct to COM" and its number
  std::unique_ptr<TTecSim> sim;
  int finished = 0;  // the outcome the event's callback was given, 0 before
  double finishedS = 0;  // when, from the start of the run
};

QElapsedTimer& RunClock() {
  static QElapsedTimer clock;
  return clock;
}

// Queues the machine's financial read on its port and starts the port's
// queue, as the menu's Prompted does once the user has chosen.
void QueuePoll(TMachineSpot& spot) {
  std::unique_ptr<tMachine> machine = GetMachine(spot.id);
  tEcr* model = machine->GetEcr();
  std::unique_ptr<tEcrRpt> rpt = model->CopyRptByName(QStringLiteral("Financial"));
  rpt->SetIntOpt(TdmCommTec::RptOptTermMask, 2);
  std::unique_ptr<tActn> action = NewActnOf(tActnRpt::StaticClass(), machine.get(), model);
  static_cast<tActnRpt&>(*action).AdoptRpt(std::move(rpt));
  spot.finished = 0;
  std::unique_ptr<tHistoryEvent> event = tHistoryEvent::New(
      nullptr, [](void* data, int32_t outcome) {
        static_cast<TMachineSpot*>(data)->finished = outcome;
        static_cast<TMachineSpot*>(data)->finishedS = RunClock().nsecsElapsed() / 1e9;
      }, &spot,
      action.get(), machine->CommPort(), spot.id, QStringLiteral("Prompted"), QStringLiteral("User"), false);
  History().AddPending(*event);
  History().StartNextPending(machine->CommPort());
}

// Runs the event loop until every session has ended and been freed.
void RunSessions() {
  QEventLoop loop;
  QTimer check;
  QObject::connect(&check, &QTimer::timeout, &loop, [&loop] {
    if (ComCtrl().LiveSessions() == 0 && ComCtrl().ReleasedSessions() == 0) loop.quit();
  });
  check.start(10);
  loop.exec();
}

struct TRun {
  double wallS = 0;
  double stallMs = 0;
  bool ok = true;
};

TRun Poll(const std::vector<TMachineSpot*>& spots) {
  TStallWatch watch;
  QElapsedTimer wall;
  watch.Start();
  wall.start();
  RunClock().start();
  for (TMachineSpot* spot : spots) QueuePoll(*spot);
  RunSessions();
  TRun run;
  run.wallS = wall.nsecsElapsed() / 1e9;
  run.stallMs = watch.StopMs();
  for (TMachineSpot* spot : spots) run.ok = run.ok && spot->finished == kEventSucceeded;
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // The sessions' trace lines would only slow the terminal.
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type != QtDebugMsg && type != QtInfoMsg) std::fprintf(stderr, "%s\n", qPrintable(text));
  });
  const int count = argc > 1 ? std::clamp(atoi(argv[1]), 1, 16) : 16;
  const bool alone = argc <= 2 || QByteArray(argv[2]) != "at-once";
  QTemporaryDir root;
  PrepareBenchRoot(root.path(), TW_BENCH_TBLSCN_LIBRARY);
  RegisterPollRunClasses();
  std::vector<std::unique_ptr<TMachineSpot>> spots;
  {
    // The machines are stored as pollrun stores them, each given the next
    // COM number for its register's pseudo-terminal.
    QString out, err;
    QTextStream outStream(&out), errStream(&err);
    for (int i = 0; i < count; ++i) {
      auto spot = std::make_unique<TMachineSpot>();
      const TTecSimModel model = TecSimModels::kAll[i % 4];
      spot->sim = std::make_unique<TTecSim>();
      spot->sim->SetBaud(kBaud);
      TecSimModels::Serve(*spot->sim, model);
      spot->id = QStringLiteral("M%1").arg(i + 1, 2, 10, QLatin1Char('0'));
      if (RunPollRun({"--root", root.path(), "machine", "add", spot->id, "--model", TecSimModels::ModelName(model),
                      "--port", spot->sim->DevicePath(), "--baud", QString::number(kBaud)},
                     RegisteredTecModels(), outStream, errStream) != 0) {
        std::fprintf(stderr, "machine %s not stored: %s\n", qPrintable(spot->id), qPrintable(err));
        return 1;
      }
      spots.push_back(std::move(spot));
    }
  }
  TRefusingMessages messages;
  TScopedMessages scope(messages);
  RegisterActnUnit();
  RegisterHistoryUnit();
  RegisterCommTec();
  TComPorts::InstallDefaultResolver();
  OpenObjectDatabase();
  OpenMachineFile();
  for (const auto& spot : spots) spot->port = GetMachine(spot->id)->CommPort();

  int status = 0;
  // A first read of each model makes its report table: the polls timed are
  // those of a shop that has polled before.
  for (int i = 0; i < std::min(count, 4); ++i) Poll({spots[i].get()});

  double slowest = 0;
  std::vector<double> singles;
  for (const auto& spot : spots) {
    if (!alone) break;
    const TRun single = Poll({spot.get()});
    std::printf("%s on %s alone: wall %.3f s, stall %.1f ms%s\n", qPrintable(spot->id), qPrintable(spot->port),
                single.wallS, single.stallMs, single.ok ? "" : ", FAILED");
    std::fflush(stdout);
    if (!single.ok) status = 1;
    slowest = std::max(slowest, single.wallS);
    singles.push_back(single.wallS);
  }
  std::vector<TMachineSpot*> all;
  for (const auto& spot : spots) all.push_back(spot.get());
  const TRun together = Poll(all);
  int failed = 0;
  for (TMachineSpot* spot : all) failed += spot->finished == kEventSucceeded ? 0 : 1;
  if (failed) status = 1;
  std::sort(singles.begin(), singles.end());
  const double median = singles.empty() ? 0 : singles[singles.size() / 2];
  std::printf("%d machines at once: wall %.3f s, slowest alone %.3f s (the median alone %.3f s)%s\n", count,
              together.wallS, slowest, median, failed ? qPrintable(QStringLiteral(", %1 FAILED").arg(failed)) : "");
  double first = 1e9, last = 0;
  for (TMachineSpot* spot : all) first = std::min(first, spot->finishedS), last = std::max(last, spot->finishedS);
  std::printf("the first poll at once ended after %.3f s, the last after %.3f s\n", first, last);
  if (!alone) {
    for (TMachineSpot* spot : all) std::printf("%s ended after %.3f s\n", qPrintable(spot->id), spot->finishedS);
    for (const tListedEvent& listed : LoadFinishedEvents())
      if (const tHistoryEvent* event = listed.Event.get())
        std::printf("%s %s %s\n", qPrintable(event->HisEvId), qPrintable(event->MachineId),
                    qPrintable(tHistory::StatusText(event->Status)));
    TDatabase& db = EcrDatabase(GetAliasName());
    QSqlQuery q = db.Exec(QStringLiteral("SELECT \"MachineID\", \"Result\", \"LogEntry\" FROM %1")
                              .arg(DbSql::Quote(db.FindTable(QStringLiteral("CommLog")))),
                          {}, QStringLiteral("log"));
    while (q.next())
      if (q.value(2).toString().contains(QStringLiteral("Retry")) || q.value(1).toString() != QStringLiteral("Successful"))
        std::printf("--- %s %s\n%s\n", qPrintable(q.value(0).toString()), qPrintable(q.value(1).toString()),
                    qPrintable(q.value(2).toString()));
  }
  if (alone) std::printf("ratio %.3f\n", together.wallS / slowest);
  std::printf("stall ms %.1f\n", together.stallMs);
  std::fflush(stdout);
  if (!messages.shown.isEmpty()) std::printf("shown: %s\n", qPrintable(messages.shown.join(QStringLiteral(" | "))));

  ReleasePollRunUnits();
  return status;
}
