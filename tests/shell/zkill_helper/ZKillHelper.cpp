// pollrun with the TEC stand-in model (or with TW_ZKILL_MODELS=program the
// program's own models), short line waits and a kill at a named moment of a
// read and reset: the run that the crash test kills.
//   shell_zkill_helper <pollrun arguments>
// TW_KILL_AT names the moment ("AnswerMarked", "LastBlockAcknowledged",
// "PollStored", "ConsolidationShown") at which the process kills itself;
// unset, it is killed from outside or runs to its end. TW_STOP_AT names one
// at which it stops (SIGSTOP) for the test to look at what it holds.
// TW_MODELS=build runs it with the build's register models.

#include <QGuiApplication>
#include <QTextStream>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "CommTecTestModels.h"
#include "comm/CommTec.h"
#include "comm/PollingSessionU.h"
#include "comm/UnstoredAnswers.h"
#include "tools/pollrun/PollRun.h"

namespace {

const char* g_killAt = nullptr;
const char* g_stopAt = nullptr;

void KillAt(const char* moment) {
  if (g_killAt && std::strcmp(moment, g_killAt) == 0) std::raise(SIGKILL);
  if (g_stopAt && std::strcmp(moment, g_stopAt) == 0) std::raise(SIGSTOP);
}

}  // namespace

int main(int argc, char** argv) {
  // A consolidation prints, which lays text out with fonts: the GUI library, never a display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  app.setApplicationName(QStringLiteral("Tillward"));
  // TW_MODELS=build: the register models of the build in place of the
  // stand-in (whose program class names are theirs).
  const bool build = qEnvironmentVariable("TW_MODELS") == QLatin1StringView("build");
  if (build)
    RegisterPollRunClasses();
  else
    RegisterTecTestModels();
  g_killAt = std::getenv("TW_KILL_AT");
  g_stopAt = std::getenv("TW_STOP_AT");
  if ((g_killAt && *g_killAt) || (g_stopAt && *g_stopAt)) SetLinkMomentHook(KillAt);
  TdmCommTec::SetTimeScale(0.1);
  tSessionWaits& w = SessionWaits();
  w.AfterFailedLogon = w.AfterFailedAction = w.AfterCancel = w.BeforeEnd = 1;
  w.SwitchBoxGap = w.ModemConnect = w.CancelAll = w.NoActivityStep = 1;
  QTextStream out(stdout);
  QTextStream err(stderr);
  const std::vector<const TClass*> models =
      build ? RegisteredTecModels() : std::vector<const TClass*>{tTecTestLeaf::StaticClass()};
  return RunPollRun(app.arguments().mid(1), models, out, err);
}
