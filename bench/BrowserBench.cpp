// Opening the polled-data browser ("All Polls") and moving to its last row,
// the grid painted, on a data folder of 1,000,000 polls against one of 100
// polls: the best time of the rounds, and the highest peak resident memory
// of a program that does only that. The polled-data module is open before the
// window, as it is in the program after its first poll; the grid reads only
// the rows it shows. Each folder is made first (not measured); a program of
// its own then opens the browser on it, so that the peak is the browser's and
// not that of making the folder.
//   browser_bench [polls [rounds]]     (default 1000000 polls, 10 rounds)
//   browser_bench --open ROOT ROUNDS   (the measuring program: prints seconds, peak KB, last poll id)
#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

#include "BenchClock.h"
#include "BenchRoot.h"
#include "PolledDataBench.h"
#include "framework/MachineUnit.h"
#include "platform/Messages.h"
#include "platform/Waits.h"
#include "shell/AllPollsDmU.h"
#include "shell/AllPollsGrid.h"
#include "shell/ConsolidatePolls.h"
#include "shell/forms/AllPollsFrmU.h"
#include "tools/pollrun/PollRun.h"

namespace {

// The program's peak resident memory: this program's own, which the
// resource usage is not (that keeps the peak of the program that started it
// from before it was replaced by this one).
long PeakResidentKb() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
  return 0;
}

// The measuring program: the best time of Rounds openings of the browser on
// the folder, and the program's peak resident memory afterwards.
int OpenAndGoLast(const QString& root, int rounds) {
  PrepareBenchRoot(root, TW_TBLSCN_LIBRARY);
  SharedAllPolls();
  double best = 1e9;
  int lastPoll = 0;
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
  ReleasePollRunUnits();
  std::printf("%.6f %ld %d\n", best, PeakResidentKb(), lastPoll);
  return 0;
}

struct TMeasured {
  double seconds = 0;
  long peakKb = 0;
  int lastPoll = 0;
};

// Makes a folder of Polls polls, as the program's first start and its polls
// leave it.
void MakeFolder(const QString& root, int polls) {
  PrepareBenchRoot(root, TW_TBLSCN_LIBRARY);
  if (!OpenObjectDatabase()) std::exit(1);
  EnsureMachineFile();
  {
    std::unique_ptr<tEcr> model = NewComponentOf<tEcr>(FindStreamableClass(QStringLiteral("tEcrTecFs1450")), nullptr);
    AddBenchPolls(*model, QStringLiteral("Financial"), polls, 1);
  }
  // What the program's start does to the polls every time.
  RemoveConsolidationLeftovers(EcrDatabase(GetAliasName()));
  ReleasePollRunUnits();
}

// Measures the browser on the folder of Root in a program of its own; the
// best time and the highest peak so far are kept.
void Measure(const char* self, const QString& root, int rounds, TMeasured& best) {
  QProcess open;
  open.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  open.start(QString::fromLocal8Bit(self), {QStringLiteral("--open"), root, QString::number(rounds)});
  if (!open.waitForFinished(-1) || open.exitCode() != 0) {
    std::fprintf(stderr, "browser: the measuring program failed\n");
    std::exit(1);
  }
  const QStringList words = QString::fromLocal8Bit(open.readAllStandardOutput()).simplified().split(u' ');
  if (words.size() < 3) std::exit(1);
  best.seconds = std::min(best.seconds, words[0].toDouble());
  best.peakKb = std::max(best.peakKb, words[1].toLong());
  best.lastPoll = words[2].toInt();
}

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QuietBenchNotices();
  QApplication app(argc, argv);
  ScriptedMessages quiet;
  RegisterPollRunClasses();
  InstallAllPollsModule();
  if (argc > 3 && QByteArray(argv[1]) == "--open") return OpenAndGoLast(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));
  const int polls = argc > 1 ? std::max(200, std::atoi(argv[1])) : 1000000;
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10;
  QTemporaryDir fewRoot, manyRoot;
  MakeFolder(fewRoot.path(), 100);
  MakeFolder(manyRoot.path(), polls);
  // The programs take turns, so that the machine's load weighs on both alike.
  constexpr int kPrograms = 5;
  TMeasured few{1e9, 0, 0}, many{1e9, 0, 0};
  for (int p = 0; p < kPrograms; ++p) {
    Measure(argv[0], fewRoot.path(), rounds, few);
    Measure(argv[0], manyRoot.path(), rounds, many);
  }
  std::printf("browser: 100 polls (last %d) and %d polls (last %d), best of %d rounds in each of %d programs\n",
              few.lastPoll, polls, many.lastPoll, rounds, kPrograms);
  std::printf("browser: peak resident memory at 100 polls %ld KB, at %d polls %ld KB, ratio %.2f\n", few.peakKb, polls,
              many.peakKb, double(many.peakKb) / double(few.peakKb));
  std::printf("browser: open and last row at 100 polls %.4f s, at %d polls %.4f s, ratio %.2f\n", few.seconds, polls,
              many.seconds, many.seconds / few.seconds);
  return 0;
}
