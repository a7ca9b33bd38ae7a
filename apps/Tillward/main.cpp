// Tillward: the back office of the shop's registers, in its main window.
//
//   Tillward [--help | --version]
#include <cstdio>

#include "comm/ActnUnit.h"
#include "comm/CommApp.h"
#include "comm/ComCtrlFmU.h"
#include "comm/CommTec.h"
#include "comm/HistoryUnit.h"
#include "comm/forms/ActnSelectU.h"
#include "framework/EcrUnitDialogs.h"
#include "framework/GlobalValues.h"
#include "framework/MachineUnit.h"
#include "framework/forms/EcrFormDialogs.h"
#include "models/fs2600/EcrTecFs2600.h"
#include "models/sl9000/EcrTecSL9000.h"
#include "models/tec1350/EcrTec1350.h"
#include "models/tec1350/report/forms/EcrRptOptTec1350.h"
#include "models/fs2600/forms/EcrPrgTecFs2600Forms.h"
#include "models/sl9000/forms/EcrPrgTecSL9000EditorForms.h"
#include "models/ma1535/EcrTecMA1535.h"
#include "models/ma1535/forms/EcrPrgTecMa1535Forms.h"
#include "models/ma1535/forms/EcrRptOptTec1535.h"
#include "models/tec1350/forms/EcrPrgTec1350Forms.h"
#include "models/sl9000/listings/EcrPrgTecSL9000ListingsQr.h"
#include "models/sl9000/report/forms/EcrRptOptTecSL9000.h"
#include "models/tec1450_1650/program/EcrPrgTec1650Registry.h"
#include "models/tec1450_1650/program/forms/EcrPrgTec1650Forms.h"
#include "models/tec1450_1650/report/EcrTec1450.h"
#include "platform/CommandLine.h"
#include "platform/Messages.h"
#include "platform/forms/Application.h"
#include "platform/forms/GuiMessages.h"
#include "platform/forms/HelpWindow.h"
#include "platform/report/forms/ReportPrinting.h"
#include "platform/serial/ComPorts.h"
#include "platform/serial/ModemList.h"
#include "platform/Waits.h"
#include "shell/AllPollsDmU.h"
#include "shell/CommServices.h"
#include "shell/Effector.h"
#include "shell/PollExport.h"
#include "shell/ScheduleCalendar.h"
#include "shell/forms/CommSetupFm.h"
#include "shell/forms/MainMenuFm.h"
#include "shell/forms/ScheduleFm.h"
#include "shell/ScheduleUnit.h"
#include "shell/TableTextServices.h"
#include "comm/ScrptUnit.h"
#include "comm/forms/CommForms.h"
#include "tec/program/EcrPrgTecDmRates.h"
#include "tec/program/EcrPrgTecDmRegistry.h"
#include "tec/program/forms/EcrPrgTecForms.h"
#include "tec/report/EcrRptTec.h"
#include "tec/report/forms/EcrRptOptTec.h"
#include "tec/report/EcrRptTecQr.h"

namespace {

const char kUsage[] =
    "usage: Tillward [--help | --version]\n"
    "\n"
    "Starts the back office in its main window, on the data folders under the root folder:\n"
    "$TILLWARD_ROOT when it is set, else ~/.local/share/Tillward. Other programs of the same\n"
    "user ask it for machines and polls through tillward-query.\n"
    "\n"
    "  --help, -h   prints this help and ends\n"
    "  --version    prints the version and ends\n"
    "\n"
    "The toolkit's own options (-platform NAME, -style NAME, ...) are taken as well.\n"
    "Ends with 0, 1 when the data folder cannot be opened, 2 on any other argument.\n";

}  // namespace

int main(int argc, char** argv) {
  const int answered = CommandLine::AnswerHelpOrVersion(argc, argv, QStringLiteral("Tillward"), QLatin1StringView(kUsage));
  if (answered >= 0) return answered;
  CommandLine::QuietSessionNotices();
  TApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tillward"));
  // The toolkit has taken its own options; nothing else is for the window.
  if (const QStringList rest = QCoreApplication::arguments().mid(1); !rest.isEmpty()) {
    std::fprintf(stderr, "Tillward: unknown argument %s\n%s", qUtf8Printable(rest.first()), kUsage);
    return CommandLine::kUsageError;
  }
  GuiMessages messages;
  TScopedMessages installMessages(messages);
  TEcrFormDialogs dialogs;
  TScopedEcrDialogs installDialogs(dialogs);
  TWindowReportPresenter reportWindows;
  TScopedReportPresenter installReportWindows(reportWindows);
  // Every Help opens the suite's own help window at its topic.
  THelpWindowHelp help;
  TScopedHelp installHelp(help);
  TShellFormWindows windows;
  TdmEffector::SetWindows(&windows);
  // The session, queue and log windows over the queue and the sessions.
  InstallCommWindows();
  InstallScheduleForms();
  // Polls deleted through the polled-data module take their report rows.
  InstallAllPollsModule();
  try {
    // A new engine's folder gets a serial.ini that names the devices found,
    // for the user to keep COM numbers on them.
    if (PrepareEngineFolder()) TComPorts::WriteSettingsTemplate(TComPorts::FindSerialDevices(), TComPorts::SettingsFile());
  } catch (const Exception& e) {
    CurrentMessages().Error(e.Message());
  }
  TComPorts::InstallDefaultResolver();
  // Machines on a modem of the user's list are dialled through it.
  SetCommModems(ModemList::Read());
  // A report saved or exported starts in the data folder's export folder.
  SetReportExportFolderSource(&DataExportFolder);
  // Every class that is kept in a stream is known before anything is read.
  RegisterMachineUnit();
  RegisterActnUnit();
  RegisterHistoryUnit();
  RegisterCommTec();
  RegisterEcrPrgTec1650Tables();
  RegisterTec1650ProgramForms();
  RegisterFs2600ProgramForms();
  RegisterSL9000EditorForms();
  RegisterTec1350ProgramForms();
  RegisterEcrPrgTecCommon();
  RegisterEcrPrgTec1650Dm();
  RegisterTecProgramForms();
  RegisterEcrRptTec();
  RegisterTecReportDialogs();
  RegisterTecReportPrintouts();
  RegisterTec1450Family();
  RegisterTecFs2600();
  RegisterTecMa1535();
  RegisterMa1535ReportDialogs();
  RegisterMa1535ProgramForms();
  RegisterTecSL9000();
  RegisterTec1350();
  RegisterTec1350ReportDialogs();
  RegisterTecSL9000ReportDialogs();
  RegisterSL9000Listings();
  RegisterScheduleUnit();
  // The calendar plans and starts the stored schedules.
  InstallScheduleCalendar();

  // The commands reach the real queue and its sessions.
  InstallActnSelectForm();
  UseHistoryQueue();
  // The export after a read that asks for one.
  PollExport::InstallPollExportServices();
  // The program editors' table text export and import.
  InstallTableTextServices();

  int result = 0;
  {
    // The start order: the main window, the hidden session manager, then
    // the dispatcher.
    TfrmMainMenu mainMenu;
    if (mainMenu.Terminating()) {
      // The data was not found; the user has been told.
      result = 1;
    } else {
      ComCtrl().dmComCtrlCreate();
      TdmEffector effector;
      // Other programs of this user ask for machines and polls over the
      // query socket; a second Tillward leaves that to the first.
      mainMenu.StartQueryService();
      mainMenu.show();
      result = app.exec();
    }
  }
  // The main window ended every session before it went.
  FinalizeComCtrl();
  ProcessMessages();
  UninstallScheduleForms();
  FinalizeScheduleUnit();
  FinalizeScrptUnit();
  FinalizeHistoryUnit();
  SetCurrentShellComm(nullptr);
  TdmEffector::SetWindows(nullptr);
  FinalizeMachineUnit();
  return result;
}
