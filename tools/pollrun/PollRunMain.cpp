#include <QGuiApplication>
#include <QTextStream>

#include "platform/CommandLine.h"
#include "tools/pollrun/PollRun.h"

int main(int argc, char** argv) {
  const int answered = CommandLine::AnswerHelpOrVersion(argc, argv, QStringLiteral("pollrun"), PollRunUsage());
  if (answered >= 0) return answered;
  CommandLine::QuietSessionNotices();
  // Printing lays text out with fonts, which needs the GUI library, never
  // a display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  app.setApplicationName(QStringLiteral("Tillward"));
  RegisterPollRunClasses();
  QTextStream out(stdout);
  QTextStream err(stderr);
  return RunPollRun(app.arguments().mid(1), RegisteredTecModels(), out, err);
}
