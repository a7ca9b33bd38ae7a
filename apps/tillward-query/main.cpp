// tillward-query: one request to the query service of the Tillward program
// that runs for this user, for other programs and scripts.
//
//   tillward-query COMMAND MACHINE OUTPUTFILE [ARGUMENT]
//   tillward-query -          (the whole request line from standard input)
//
// It returns once the answer file is written: 0; 1 with a message when no
// program serves this user or the request failed (the file is then empty);
// 2 on a usage error. --help prints the usage, --version the version.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>

#include "platform/CommandLine.h"
#include "shell/QueryServer.h"
#include "shell/QueryService.h"

namespace {

const char kUsage[] =
    "usage: tillward-query COMMAND MACHINE OUTPUTFILE [ARGUMENT]\n"
    "       tillward-query -        (reads \"command TAB machine TAB output file TAB argument\" from standard input)\n"
    "       tillward-query --help | --version\n"
    "\n"
    "Sends one request to the Tillward program that runs for this user and returns once the\n"
    "answer is in OUTPUTFILE (CR LF lines; the file is made empty first).\n"
    "\n"
    "Commands: MachineList, PLUList, PLU2AList, UPCList, GroupList, Group2AList, FnclList,\n"
    "EmplList, PLUPrg, UPCPrg; Available KIND and PollList KIND; Poll with the argument\n"
    "\"POLLID TAB KIND\". KIND is 0 PLU, 1 financial, 2 group, 3 time keeping.\n"
    "\n"
    "Ends with 0 once the answer is written, 1 with a message when no Tillward serves this\n"
    "user or the request failed, 2 on a usage error.\n";

int Usage(QTextStream& err) {
  err << kUsage;
  return CommandLine::kUsageError;
}

}  // namespace

int main(int argc, char** argv) {
  const int answered =
      CommandLine::AnswerHelpOrVersion(argc, argv, QStringLiteral("tillward-query"), QLatin1StringView(kUsage));
  if (answered >= 0) return answered;
  CommandLine::QuietSessionNotices();
  QCoreApplication app(argc, argv);
  QTextStream err(stderr);
  const QStringList args = QCoreApplication::arguments().mid(1);
  TQueryRequest request;
  if (args.size() == 1 && args.first() == QLatin1StringView("-")) {
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly)) return Usage(err);
    request = TQueryRequest::Parse(QString::fromUtf8(in.readAll()));
  } else if (args.size() == 3 || args.size() == 4) {
    request.Command = args.at(0);
    request.MachineId = args.at(1);
    request.OutputFile = args.at(2);
    if (args.size() == 4) request.Argument = args.at(3);
    request.Complete = true;
  } else {
    return Usage(err);
  }
  try {
    request.Check();
  } catch (const EQueryRequestError& e) {
    err << "tillward-query: " << e.Message() << '\n';
    return 1;
  }
  // The service does not share this program's folder: the file goes by its full path.
  if (!request.OutputFile.isEmpty())
    request.OutputFile = QDir::cleanPath(QDir::current().absoluteFilePath(request.OutputFile));
  QString message;
  if (!QueryChannel::Send(request.Line(), message)) {
    err << "tillward-query: " << message << '\n';
    return CommandLine::kFailure;
  }
  return CommandLine::kSuccess;
}
