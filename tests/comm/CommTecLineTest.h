#pragma once

// The TEC link end to end: a TdmCommTec on a serial port opened on the
// pseudo-terminal of a simulated register, with its own data folder and the
// table-definition library.

#include <gtest/gtest.h>

#include <QFileInfo>
#include <functional>
#include <memory>

#include "CommTecTestModels.h"
#include "CommTestModels.h"
#include "comm/CommTec.h"
#include "framework/GlobalValues.h"
#include "framework/MachineUnit.h"
#include "framework/TblScn.h"
#include "platform/Messages.h"
#include "platform/Registry.h"
#include "platform/db/DbAliases.h"
#include "platform/serial/ComPort.h"
#include "support/RootVariable.h"
#include "support/TempDir.h"
#include "tools/ptypeer/PtyPeer.h"
#include "tools/tecsim/TecSim.h"

// A record of the test tables: "Number" in 4 digits, "Name" in 20, filler.
inline QByteArray Record(int number, const QString& name) {
  QByteArray rec = QByteArray::number(number).rightJustified(4, '0') + name.toLatin1().leftJustified(20, ' ');
  rec.append('\x10');
  while (rec.size() < tTecTestPrg::kRecSize) rec.append(static_cast<char>('0' + rec.size() % 10));
  return rec;
}

// The register's answer to a request for a program: PerBlock records a frame.
inline std::vector<QByteArray> ProgramBodies(const QByteArray& code, const QStringList& names, int perBlock) {
  std::vector<QByteArray> bodies;
  const int blocks = static_cast<int>((names.size() + perBlock - 1) / perBlock);
  for (int b = 0; b < blocks; ++b) {
    QByteArray data;
    for (int i = b * perBlock; i < std::min<int>(names.size(), (b + 1) * perBlock); ++i)
      data += Record(i + 1, names.at(i));
    const char type = blocks == 1 ? 'O' : b == 0 ? 'S' : b == blocks - 1 ? 'E' : 'M';
    bodies.push_back(TTecSim::BlockBody('4', code, b, type, data));
  }
  return bodies;
}

inline const QStringList kNames = {"Meat", "Fish", "Fruit"};

class TecLineTest : public ::testing::Test {
protected:
  explicit TecLineTest(double timeScale = 0.1) {
    messages.SetFailureHandler([](const QString& failure) { ADD_FAILURE() << failure.toStdString(); });
    RegisterTecTestModels();
    SetAliasFileName(dir.path() + QStringLiteral("/Aliases.ini"));
    TRegistry registry(TRegRoot::LocalMachine);
    if (registry.OpenKey(QStringLiteral("Software\\Borland\\Database Engine"), true))
      registry.WriteString(QStringLiteral("DLLPath"),
                           QFileInfo(QString::fromLocal8Bit(TW_COMM_TBLSCN_LIBRARY)).absolutePath());
    TdmCommTec::SetTimeScale(timeScale);
    tTecTestRpt::FailZ() = false;
    port.SetDevicePath(sim.DevicePath());
    port.Open();
    NewModule();
  }
  ~TecLineTest() override {
    dm.reset();
    port.Close();
    machine.reset();
    FinalizeMachineUnit();
    CloseEcrDatabases();
    FinalizeGlobalValues();
    UnloadTblScnDll();
    SetAliasFileName(QString());
    TdmCommTec::SetTimeScale(1);
    tTecTestRpt::FailZ() = false;
  }

  // A module of the session with index Index, as the session window makes one.
  void NewModule(uint8_t index = 7) {
    dm.reset();
    dm = NewComponent<TdmCommTec>(nullptr);
    dm->Create(nullptr, &memo, &sink, index, &port, machine.get());
  }

  // Starts an operation and waits for its posted result.
  int Run(const std::function<void()>& start, int timeoutMs = 30000) {
    sink.received.clear();
    start();
    for (int waited = 0; sink.received.empty() && waited < timeoutMs; waited += 5) TPtyPeer::Pump(5);
    EXPECT_EQ(sink.received.size(), 1u) << "one result for one operation";
    return sink.received.empty() ? -1 : sink.received.front().message;
  }

  tEcr& Model() { return *machine->GetEcr(); }
  tTecTestPrg& Prg(const char* className) {
    return *static_cast<tTecTestPrg*>(Model().FindPrgByClass(QLatin1StringView(className)));
  }
  tTecTestRpt& Rpt(const char* className) {
    return *static_cast<tTecTestRpt*>(Model().FindRptByClass(QLatin1StringView(className)));
  }

  // The frames the PC sent, unescaped, in order.
  std::vector<QByteArray> PcFrames() const {
    std::vector<QByteArray> frames;
    const QByteArray bytes = sim.Peer().Received();
    for (qsizetype i = 0; i + 1 < bytes.size(); ++i) {
      if (bytes.at(i) != 0x10 || bytes.at(i + 1) != 0x02) continue;
      qsizetype j = i + 2;
      for (; j + 2 < bytes.size(); ++j) {
        if (bytes.at(j) != 0x10) continue;
        if (bytes.at(j + 1) == 0x10) {
          ++j;
          continue;
        }
        if (bytes.at(j + 1) == 0x03) break;
      }
      QByteArray frame;
      if (TdmCommTec::UnescapeFrame(bytes.mid(i, j + 3 - i), &frame)) frames.push_back(frame);
      i = j + 2;
    }
    return frames;
  }

  QString MemoText() const { return memo.Lines().join(QLatin1Char('\n')); }

  // The test's machine stored in the machine file, as a replay or a start's
  // recovery looks it up there.
  void StoreMachine() {
    RegisterMachineUnit();
    EXPECT_TRUE(OpenObjectDatabase());
    OpenMachineFile();
    MachineFile()->SetObject(machine.get());
    MachineFile()->Insert();
    MachineFile()->SetObject(nullptr);
  }

  TestTempDir dir;
  TRootVariable root{dir.path()};
  ScriptedMessages messages;
  mutable TTecSim sim;
  TComPort port;
  std::unique_ptr<tMachine> machine = NewTecMachine(QStringLiteral("Till 1"));
  TStringLogMemo memo;
  TPollMsgSink sink;
  std::unique_ptr<TdmCommTec> dm;
};
