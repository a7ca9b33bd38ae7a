// The query service's answer to a request line, as another program sends it
// down the socket: "command TAB machine TAB output file TAB argument", asked
// of a data folder with one stored machine. Any bytes must end in an answer
// or in the service's own refusal, never a crash or a hang. The answer goes
// to a file of the fuzzer's own, outside the suite's folders, whatever the
// request names.

#include <QDir>
#include <QFileInfo>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "FuzzSupport.h"
#include "framework/EcrUnit.h"
#include "framework/EcrFnct.h"
#include "framework/GlobalValues.h"
#include "framework/MachineUnit.h"
#include "framework/TblScn.h"
#include "platform/Places.h"
#include "platform/Registry.h"
#include "platform/db/DbAliases.h"
#include "shell/QueryService.h"
#include "tools/pollrun/PollRun.h"

namespace {

[[noreturn]] void Fail(const char* what, const QString& detail = {}) {
  std::fprintf(stderr, "%s %s\n", what, qPrintable(detail));
  std::abort();
}

QString AnswerFile() {
  return TFuzzProcess::Get().Folder() + QStringLiteral("/answers/answer.txt");
}

// A data folder with one stored machine of the 1450 family, whose lists
// and polls the requests ask for.
void Prepare() {
  // The suite's folders apart from the answer's: the service writes no file of the suite.
  const QString folder = TFuzzProcess::Get().Folder() + QStringLiteral("/root");
  QDir().mkpath(folder);
  QDir().mkpath(QFileInfo(AnswerFile()).absolutePath());
  qputenv(Places::kRootVariable, folder.toLocal8Bit());
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  SetAliasFileName(folder + QStringLiteral("/Aliases.ini"));
  TRegistry registry(TRegRoot::LocalMachine);
  if (registry.OpenKey(QStringLiteral("Software\\Borland\\Database Engine"), true))
    registry.WriteString(QStringLiteral("DLLPath"), QFileInfo(QStringLiteral(TW_TEC_TBLSCN_LIBRARY)).absolutePath());
  RegisterPollRunClasses();
  if (!OpenObjectDatabase()) Fail("no object database");
  // The databases' store is made now, before the exit handler that empties it.
  EcrDatabase(GetAliasName());
  OpenMachineFile();
  for (const TClass* cls : RegisteredTecModels()) {
    if (GetMachine(QStringLiteral("T1"))) break;
    std::unique_ptr<tEcr> model = NewComponentOf<tEcr>(cls, nullptr);
    if (model->ModelName() != QLatin1StringView("Fs1450")) continue;
    auto machine = NewComponent<tMachine>(nullptr);
    machine->SetMachineId(QStringLiteral("T1"));
    machine->SetEcr(std::move(model));
    MachineFile()->SetObject(machine.get());
    MachineFile()->Insert();
    MachineFile()->SetObject(nullptr);
    break;
  }
  if (!GetMachine(QStringLiteral("T1"))) Fail("no Fs1450 model");
  // The table library and the program tables are taken up now, before the
  // exit handler that lets them go.
  try {
    TQBServer::Answer(TQueryRequest::Parse(QStringLiteral("PLUList\tT1\t\t")));
  } catch (const Exception&) {
    Fail("the machine's PLU list cannot be read");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PrepareOnce(Prepare, ReleasePollRunUnits);
  if (size > 4096) return 0;
  // As the service takes the line off the socket.
  const QString line = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  TQueryRequest request = TQueryRequest::Parse(line);
  if (request.Complete) request.OutputFile = AnswerFile();
  try {
    TQBServer::Execute(request);
  } catch (const Exception&) {
    // Refused, with the answer file left empty.
  }
  return 0;
}
