#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

#include "comm/CommTec.h"
#include "framework/EcrUnit.h"
#include "tec/program/EcrPrgTecDefault.h"
#include "tec/program/EcrPrgTecDm.h"
#include "tec/report/EcrRptTec.h"
#include "tec/report/EcrTecUnit.h"
#include "tools/pollrun/PollRun.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  app.setApplicationName(QStringLiteral("Tillward"));
  RegisterEcrUnit();
  RegisterEcrTecUnit();
  RegisterEcrPrgTecDm();
  RegisterEcrPrgTecDefault();
  RegisterEcrRptTec();
  QTextStream out(stdout);
  QTextStream err(stderr);
  return RunPollRun(app.arguments().mid(1), RegisteredTecModels(), out, err);
}
