#pragma once

// A data folder of its own with machines on two pseudo-terminal ports
// ("Direct to COM1" and "Direct to COM2"), the fake link as every machine's
// link module, the session's fixed waits cut to a few milliseconds, and the
// queue, the session manager and the files released after each test.

#include <QElapsedTimer>
#include <QFileInfo>
#include <optional>

#include "CommFakeLink.h"
#include "CommTestSupport.h"
#include "HistoryRecords.h"
#include "comm/ActnUnit.h"
#include "comm/ComCtrlFmU.h"
#include "comm/CommApp.h"
#include "comm/HistoryUnit.h"
#include "comm/PollingSessionU.h"
#include "framework/EcrFnct.h"
#include "framework/GlobalValues.h"
#include "framework/MachineUnit.h"
#include "framework/TblScn.h"
#include "platform/Registry.h"
#include "platform/db/DbAliases.h"
#include "platform/Waits.h"
#include "platform/serial/ComPort.h"
#include "tools/ptypeer/PtyPeer.h"

class SessionTest : public CommTest {
protected:
  SessionTest() {
    RegisterCommFakeLink();
    RegisterHistoryUnit();
    SetAliasFileName(dir.path() + QStringLiteral("/Aliases.ini"));
    TRegistry registry(TRegRoot::LocalMachine);
    if (registry.OpenKey(QStringLiteral("Software\\Borland\\Database Engine"), true))
      registry.WriteString(QStringLiteral("DLLPath"),
                           QFileInfo(QString::fromLocal8Bit(TW_COMM_TBLSCN_LIBRARY)).absolutePath());
    m_waits = SessionWaits();
    tSessionWaits& w = SessionWaits();
    w.AfterFailedLogon = w.AfterFailedAction = w.AfterCancel = w.BeforeEnd = 1;
    w.SwitchBoxGap = w.ModemConnect = w.CancelAll = w.NoActivityStep = 1;
    FakeScript().Reset();
    TComPort::SetDefaultComResolver([this](int number) {
      if (number == 1) return com1.SlavePath();
      if (number == 2) return com2.SlavePath();
      return QString();
    });
  }
  ~SessionTest() override {
    FinalizeComCtrl();
    ProcessMessages();
    FinalizeHistoryUnit();
    FinalizeMachineUnit();
    CloseEcrDatabases();
    FinalizeGlobalValues();
    UnloadTblScnDll();
    SetAliasFileName(QString());
    TComPort::SetDefaultComResolver({});
    TapiDevicesInUse().clear();
    SessionWaits() = m_waits;
    FakeScript().Reset();
  }

  // Retries as the settings give them, before anything is queued.
  void Retries(int initRetry, int defRetry, int waitTime = 0) {
    History().SetInitRetry(initRetry);
    History().SetDefRetry(defRetry);
    History().SetWaitTime(waitTime);
  }

  static std::unique_ptr<tMachine> NewSessionMachine(const QString& id, const QString& port) {
    std::unique_ptr<tMachine> machine = NewCommMachine(id, tCommSessionLeaf::StaticClass());
    machine->SetCommPort(port);
    machine->SetStoreNumber(7);
    machine->SetMachineNumber(3);
    return machine;
  }
  static void StoreMachine(const tMachine& machine) {
    OpenMachineFile();
    MachineFile()->SetObject(&machine);
    MachineFile()->Insert();
  }
  void AddMachine(const QString& id, const QString& port = QStringLiteral("Direct to COM1")) {
    StoreMachine(*NewSessionMachine(id, port));
  }

  // A send (kind 0) or save (1) of the machine's first program, or a read
  // of its first report (2).
  static std::unique_ptr<tActn> NewAction(tMachine& machine, int kind) {
    tEcr* model = machine.GetEcr();
    const TClass* cls = kind == 2   ? tActnRpt::StaticClass()
                        : kind == 1 ? tActnPrgRec::StaticClass()
                                    : tActnPrgSnd::StaticClass();
    std::unique_ptr<tActn> action = NewActnOf(cls, &machine, model);
    if (kind == 2)
      static_cast<tActnRpt&>(*action).SetRpt(*model->Rpt(1));
    else
      static_cast<tActnPrgBase&>(*action).SetPrg(*model->Prg(1));
    return action;
  }

  // The action of Kind (as NewAction) queued for the stored machine, not yet started.
  QString Queue(const QString& machineId, const QString& scriptId = QStringLiteral("Send Programs"),
                int kind = 0, tEventCallback callback = {}, void* userData = nullptr) {
    std::unique_ptr<tMachine> machine = GetMachine(machineId);
    std::unique_ptr<tActn> action = NewAction(*machine, kind);
    std::unique_ptr<tHistoryEvent> event =
        tHistoryEvent::New(nullptr, std::move(callback), userData, action.get(), machine->CommPort(), machineId,
                           scriptId, QStringLiteral("Sched"), false);
    History().AddPending(*event);
    return event->HisEvId;
  }

  // Pumps until every session has ended and been freed.
  static bool RunQueue(int timeoutMs = 15000) {
    QElapsedTimer clock;
    clock.start();
    for (;;) {
      WaitWithMessages(2);
      if (ComCtrl().LiveSessions() == 0 && ComCtrl().ReleasedSessions() == 0) {
        ProcessMessages();
        if (ComCtrl().LiveSessions() == 0 && ComCtrl().ReleasedSessions() == 0) return true;
      }
      if (clock.elapsed() > timeoutMs) return false;
    }
  }
  // Pumps until the condition holds.
  template <class Cond>
  static bool PumpUntil(Cond cond, int timeoutMs = 10000) {
    QElapsedTimer clock;
    clock.start();
    while (!cond()) {
      if (clock.elapsed() > timeoutMs) return false;
      WaitWithMessages(2);
    }
    return true;
  }

  // The history record of the event queued with ScriptId.
  static std::unique_ptr<tHistoryEvent> Finished(const QString& scriptId) {
    for (auto& event : HistoryRecords())
      if (event->ScriptId == scriptId) return std::move(event);
    return nullptr;
  }

  TPtyPeer com1;
  TPtyPeer com2;

private:
  tSessionWaits m_waits;
};
