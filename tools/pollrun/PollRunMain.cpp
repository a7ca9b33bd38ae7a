#include <QCoreApplication>
#include <QTextStream>

#include "tools/pollrun/PollRun.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  app.setApplicationName(QStringLiteral("Tillward"));
  RegisterPollRunClasses();
  QTextStream out(stdout);
  QTextStream err(stderr);
  return RunPollRun(app.arguments().mid(1), RegisteredTecModels(), out, err);
}
