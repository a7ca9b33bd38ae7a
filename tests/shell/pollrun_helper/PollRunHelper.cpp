// pollrun with the TEC stand-in model: the earlier run that the start-up
// test kills in the middle of a session.
//   shell_pollrun_helper <pollrun arguments>

#include <QCoreApplication>
#include <QTextStream>

#include "CommTecTestModels.h"
#include "tools/pollrun/PollRun.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  app.setApplicationName(QStringLiteral("Tillward"));
  RegisterTecTestModels();
  QTextStream out(stdout);
  QTextStream err(stderr);
  return RunPollRun(app.arguments().mid(1), {tTecTestLeaf::StaticClass()}, out, err);
}
