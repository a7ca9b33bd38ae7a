#include "shell/Effector.h"

#include "framework/EcrPrg.h"
#include "framework/EcrUnit.h"
#include "framework/MachineUnit.h"
#include "shell/CommServices.h"

namespace {

TdmEffector*& TheEffector() {
  static TdmEffector* effector = nullptr;
  return effector;
}

TEffectorWindows*& InstalledWindows() {
  static TEffectorWindows* windows = nullptr;
  return windows;
}

TEffectorWindows& Windows() {
  static TEffectorWindows none;
  return InstalledWindows() ? *InstalledWindows() : none;
}

}  // namespace

TdmEffector* dmEffector() {
  return TheEffector();
}

TdmEffector::TdmEffector(QObject* parent) : QObject(parent) {
  setObjectName(QStringLiteral("dmEffector"));
  if (!TheEffector()) TheEffector() = this;
}

TdmEffector::~TdmEffector() {
  if (TheEffector() == this) TheEffector() = nullptr;
}

TEffectorWindows* TdmEffector::SetWindows(TEffectorWindows* windows) {
  TEffectorWindows* previous = InstalledWindows();
  InstalledWindows() = windows;
  return previous;
}

void TdmEffector::TestFm() {
  m_machine = SelectMachine(false);
  if (!m_machine) return;
  // The machine goes when the operation ends, also when an editor fails.
  const std::unique_ptr<tMachine> machine = std::move(m_machine);
  for (;;) {
    std::unique_ptr<tEcrPrg> prg = machine->GetEcr()->SelectAPrg(2);
    if (!prg) break;
    prg->Maintain();
  }
}

void TdmEffector::PromptedPoll() {
  CurrentShellComm().EnsureHistory();
  CurrentShellComm().PromptedPoll();
}

void TdmEffector::SaveAPrg() {
  CurrentShellComm().SaveAPrg();
}

void TdmEffector::SaveSelectedPrgs() {
  CurrentShellComm().SaveSelectedPrgs();
}

void TdmEffector::SaveAllPrg() {
  CurrentShellComm().SaveAllPrg();
}

void TdmEffector::SendAPrg() {
  CurrentShellComm().SendAPrg();
}

void TdmEffector::SendSelectedPrgs() {
  CurrentShellComm().SendSelectedPrgs();
}

void TdmEffector::SendAllPrg() {
  CurrentShellComm().SendAllPrg();
}

// Schedules, scripts, the preferences, the inventory
// update and the log viewer come with later releases; until then their
// entries say so.

void TdmEffector::PollASchedule() {
  NotAvailableYet(QStringLiteral("Scheduled"));
}

void TdmEffector::PollAScript() {
  NotAvailableYet(QStringLiteral("Scripted"));
}

void TdmEffector::DoMachineMaint() {
  // Maintenance mode: a machine the list hands back stays unused.
  SelectMachine(true);
}

void TdmEffector::ScriptMaint() {
  NotAvailableYet(QStringLiteral("Scripts"));
}

void TdmEffector::DoSchedMaint() {
  NotAvailableYet(QStringLiteral("Schedules"));
}

void TdmEffector::DoReports() {
  Windows().ShowPolledData();
}

void TdmEffector::DoFileNames() {
  NotAvailableYet(QStringLiteral("Preferences"));
}

void TdmEffector::DoExports() {
  NotAvailableYet(QStringLiteral("Exports"));
}

void TdmEffector::SetupCommPort() {
  Windows().ShowCommSetup();
}

void TEffectorWindows::ShowCommLog() {
  NotAvailableYet(QStringLiteral("Polling Logs"));
}

void TEffectorWindows::ShowPolledData() {
  NotAvailableYet(QStringLiteral("Polled Data"));
}

void TdmEffector::ShowLog() {
  Windows().ShowCommLog();
}
