// pollrun with the TEC stand-in model (or with TW_ZKILL_MODELS=program the
// program's own models), short line waits and a kill at a named moment of a
// read and reset: the run that the crash test kills.
//   shell_zkill_helper <pollrun arguments>
// TW_KILL_AT names the moment ("AnswerMarked", "LastBlockAcknowledged",
// "PollStored") at which the process kills itself; unset, it is killed from
// outside or runs to its end.

#include <QCoreApplication>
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

void KillAt(const char* moment) {
  if (g_killAt && std::strcmp(moment, g_killAt) == 0) std::raise(SIGKILL);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  app.setApplicationName(QStringLiteral("Tillward"));
  // The program's own models, or the stand-in (whose test tables take names
  // of the program's own).
  const char* models = std::getenv("TW_ZKILL_MODELS");
  const bool programModels = models && std::strcmp(models, "program") == 0;
  if (programModels)
    RegisterPollRunClasses();
  else
    RegisterTecTestModels();
  g_killAt = std::getenv("TW_KILL_AT");
  if (g_killAt && *g_killAt) SetLinkMomentHook(KillAt);
  TdmCommTec::SetTimeScale(0.1);
  tSessionWaits& w = SessionWaits();
  w.AfterFailedLogon = w.AfterFailedAction = w.AfterCancel = w.BeforeEnd = 1;
  w.SwitchBoxGap = w.ModemConnect = w.CancelAll = w.NoActivityStep = 1;
  QTextStream out(stdout);
  QTextStream err(stderr);
  return RunPollRun(app.arguments().mid(1),
                    programModels ? RegisteredTecModels() : std::vector<const TClass*>{tTecTestLeaf::StaticClass()},
                    out, err);
}
