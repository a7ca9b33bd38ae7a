/*
 * Turns the user's commands into work. Choices of machine, script and schedule are made here,
 * while saving, sending and prompted polling are passed to the object that CurrentShellComm()
 * returns. Browsers and set-up forms go through one shared TEffectorWindows pointer, which lies
 * outside the dispatcher and so can be set before one exists. An operation that needs a machine
 * asks SelectMachine first and ends without a message when nothing comes back.
 */
#include "shell/Effector.h"

#include "framework/EcrPrg.h"
#include "framework/EcrUnit.h"
#include "framework/MachineUnit.h"
#include "comm/ScrptUnit.h"
#include "shell/CommServices.h"
#include "shell/ScheduleUnit.h"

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
  // A plain base object answers while no windows are installed, so callers need no null test.
  static TEffectorWindows none;
  return InstalledWindows() ? *InstalledWindows() : none;
}

}  // namespace

TdmEffector* dmEffector() {
  return TheEffector();
}

TdmEffector::TdmEffector(QObject* parent) : QObject(parent) {
  setObjectName(QStringLiteral("dmEffector"));
  // Only the first dispatcher registers itself; one built while it lives does not replace it. Once
  // the first is destroyed, dmEffector() returns nullptr even if a second still exists.
  if (!TheEffector()) TheEffector() = this;
}

TdmEffector::~TdmEffector() {
  if (TheEffector() == this) TheEffector() = nullptr;
}

TEffectorWindows* TdmEffector::SetWindows(TEffectorWindows* windows) {
  // The old pointer is handed back, not deleted, so a caller can install it again later. Passing
  // nullptr returns to the base object's behaviour.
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
    // Each round gets its own program object, which is destroyed before the list opens again.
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

void TdmEffector::PollASchedule() {
  CurrentShellComm().EnsureHistory();
  std::unique_ptr<tSchedule> schedule = SelectSchedule(0);
  // The run window owns the schedule from here on.
  if (schedule) RunSchedule(std::move(schedule), false);
}

void TdmEffector::PollAScript() {
  m_machine = SelectMachine(false);
  if (!m_machine) return;
  // Declared before the script, so the machine is destroyed after it and stays valid for the whole
  // run.
  const std::unique_ptr<tMachine> machine = std::move(m_machine);
  std::unique_ptr<tScrpt> script = SelectScrpt(*machine, machine->GetEcr(), false);
  if (!script) return;
  // The history is prepared only after both choices are made, so a cancelled choice does not reach
  // it.
  CurrentShellComm().EnsureHistory();
  script->Run(*machine, false, {}, false, false, QString(), false, QStringLiteral("User"));
}

void TdmEffector::DoMachineMaint() {
  // Maintenance mode: a machine the list hands back stays unused.
  SelectMachine(true);
}

void TdmEffector::ScriptMaint() {
  m_machine = SelectMachine(false);
  if (!m_machine) return;
  const std::unique_ptr<tMachine> machine = std::move(m_machine);
  // Maintenance mode: a script the list hands back stays unused.
  SelectScrpt(*machine, machine->GetEcr(), true);
}

void TdmEffector::DoSchedMaint() {
  SelectSchedule(1);
}


void TdmEffector::DoReports() {
  Windows().ShowPolledData();
}

void TEffectorWindows::ShowPreferences() {
  NotAvailableYet(QStringLiteral("Preferences"));
}

void TdmEffector::DoFileNames() {
  Windows().ShowPreferences();
}

void TEffectorWindows::ShowExports() {
  NotAvailableYet(QStringLiteral("Exports"));
}

void TdmEffector::DoExports() {
  Windows().ShowExports();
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
