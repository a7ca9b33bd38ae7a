#pragma once

// A chain's data folder for the start-up and history benchmarks: machines
// stored as Setup > Machines stores them and finished events as the queue
// moves them to "History", each set written in one transaction (making it is
// not measured).

#include <QString>
#include <memory>

#include "comm/ActnUnit.h"
#include "comm/HistoryUnit.h"
#include "framework/EcrRpt.h"
#include "framework/EcrUnit.h"
#include "framework/GlobalValues.h"
#include "framework/MachineUnit.h"
#include "framework/ObjPerst.h"
#include "framework/Odb.h"
#include "platform/serial/ComPorts.h"

// The id of bench machine N (from 0).
inline QString BenchMachineId(int n) {
  return QStringLiteral("S%1-M%2").arg(1 + n / 10, 3, 10, QLatin1Char('0')).arg(1 + n % 10, 2, 10, QLatin1Char('0'));
}

// Stores Count machines of the model's class, ten to a store, on the ports
// "Direct to COM1" to "Direct to COM8".
inline void AddBenchMachines(const tEcr& model, int count) {
  if (!OpenObjectDatabase()) return;
  OpenMachineFile();
  TOdbDriver& driver = ObjectDatabase()->Driver();
  driver.StartTransaction();
  for (int n = 0; n < count; ++n) {
    auto machine = NewComponent<tMachine>(nullptr);
    machine->SetMachineId(BenchMachineId(n));
    machine->SetCommPort(TComPorts::DeviceName(1 + n % 8));
    machine->SetBaudRate(9600);
    machine->SetStoreNumber(1 + n / 10);
    machine->SetMachineNumber(1 + n % 10);
    machine->SetProgramID(tEcrPrg::kDefaultPrgId);
    machine->SetEcr(NewComponentOf<tEcr>(model.ClassType(), nullptr));
    MachineFile()->SetObject(machine.get());
    MachineFile()->Insert();
  }
  MachineFile()->SetObject(nullptr);
  driver.Commit();
}

// Adds Count finished reads of the model's "Financial" report to "History",
// ids from First on, spread over the machines AddBenchMachines stored.
inline void AddBenchHistory(const tEcr& model, int machines, int first, int count) {
  if (!OpenObjectDatabase()) return;
  OpenHistoryFile();
  std::unique_ptr<tEcrRpt> rpt = model.CopyRptByName(QStringLiteral("Financial"));
  auto machine = NewComponent<tMachine>(nullptr);
  machine->SetEcr(NewComponentOf<tEcr>(model.ClassType(), nullptr));
  std::unique_ptr<tActn> action = NewActnOf(tActnRpt::StaticClass(), machine.get(), machine->GetEcr());
  static_cast<tActnRpt&>(*action).AdoptRpt(std::move(rpt));
  TOdbDriver& driver = ObjectDatabase()->Driver();
  driver.StartTransaction();
  auto event = NewComponent<tHistoryEvent>(nullptr);
  event->SetAction(*action);
  for (int n = 0; n < count; ++n) {
    event->HisEvId = EventIdOf(first + n);
    event->MachineId = BenchMachineId(n % std::max(1, machines));
    event->ComPort = TComPorts::DeviceName(1 + n % 8);
    event->Location = QStringLiteral("History");
    event->ScriptId = QStringLiteral("Nightly");
    event->SchedId = QStringLiteral("Close");
    event->StartedByCalendar = true;
    event->Status = n % 50 == 0 ? kHisFailed : kHisSuccessful;
    event->State = kHisPolling;
    event->DefRetryCount = event->InitRetryCount = 0;
    event->DateTime = 45658.0 + n / 200.0;
    HistoryFile()->SetObject(event.get());
    HistoryFile()->Insert();
  }
  HistoryFile()->SetObject(nullptr);
  driver.Commit();
}
