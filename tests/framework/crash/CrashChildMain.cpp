// The child program of the crash and two-process tests of stored units:
//   store_crash_child <job> <places root> <count> <seed>
// runs one job of CrashJobs.h; exit code 0 when it did all its units, 1 with
// the error on standard error when one failed, 2 for a bad command line.

#include <QCoreApplication>
#include <QTextStream>

#include "CrashJobs.h"
#include "StoreWork.h"
#include "framework/EcrFnct.h"
#include "framework/GlobalValues.h"
#include "framework/MachineUnit.h"
#include "framework/TblScn.h"
#include "platform/Exception.h"
#include "platform/Messages.h"

std::map<QString, TCrashJob>& CrashJobs() {
  static std::map<QString, TCrashJob> jobs;
  return jobs;
}

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  QTextStream out(stdout);
  QTextStream err(stderr);
  if (args.size() != 4 || !CrashJobs().count(args[0])) {
    err << "usage: store_crash_child <job> <places root> <count> <seed>\n";
    return 2;
  }
  ScriptedMessages messages;
  messages.SetFailureHandler([&err](const QString& failure) { err << "unexpected prompt: " << failure << '\n'; });
  StoreWork::SetUp(args[1], QString::fromLocal8Bit(TW_TBLSCN_LIBRARY));
  int code = 0;
  try {
    CrashJobs()[args[0]]({args[1], args[2].toInt(), args[3].toInt(), &out});
  } catch (const Exception& e) {
    err << e.Message() << '\n';
    code = 1;
  } catch (const std::exception& e) {
    err << e.what() << '\n';
    code = 1;
  }
  for (const QString& text : messages.Texts()) err << "message: " << text << '\n';
  if (!messages.Texts().isEmpty()) code = 1;
  FinalizeMachineUnit();
  CloseEcrDatabases();
  FinalizeGlobalValues();
  UnloadTblScnDll();
  return code;
}
