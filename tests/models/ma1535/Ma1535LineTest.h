#pragma once

// The Ma1535 link end to end: a TdmCommTecMa1535 on a serial port opened on
// the pseudo-terminal of the simulated Ma1535, in a data folder of its own.

#include <QEvent>
#include <functional>
#include <map>

#include "Ma1535Test.h"
#include "comm/PollMessage.h"
#include "models/ma1535/CommTecMa1535.h"
#include "platform/serial/ComPort.h"
#include "tools/ptypeer/PtyPeer.h"
#include "tools/tecsim/TecSimMa1535.h"
#include "tools/tecsim/TecSimMa1535Reports.h"
#include "tec/report/EcrRptTec.h"

// The session manager as the link sees it: the results posted to it.
class TMa1535Sink : public QObject {
public:
  std::vector<int> results;

protected:
  bool event(QEvent* e) override {
    if (e->type() != TPollMsgEvent::kType) return QObject::event(e);
    results.push_back(static_cast<TPollMsgEvent*>(e)->Message());
    return true;
  }
};

class Ma1535LineTest : public Ma1535Test {
protected:
  explicit Ma1535LineTest(double timeScale = 0.1) {
    TdmCommTec::SetTimeScale(timeScale);
    machine->SetBaudRate(9600);
    sim.ServeMa1535();
    sim.SetRegisterNumber(4);
    // The register's own waits go with the link's.
    sim.SetAckWaitMs(static_cast<int>(3000 * timeScale));
    sim.SetLateMs(static_cast<int>(6000 * timeScale));
    port.SetDevicePath(sim.DevicePath());
    port.Open();
    NewModule();
  }
  ~Ma1535LineTest() override {
    dm.reset();
    port.Close();
    TdmCommTec::SetTimeScale(1);
  }

  // A module of a new session, as the session window makes one.
  void NewModule(uint8_t index = 7) {
    dm.reset();
    memo.Clear();
    dm = NewComponent<TdmCommTecMa1535>(nullptr);
    dm->Create(nullptr, &memo, &sink, index, &port, machine.get());
  }

  // Starts an operation and waits for its one posted result.
  int Run(const std::function<void()>& start, int timeoutMs = 30000) {
    sink.results.clear();
    dm->BeginOperation();
    start();
    for (int waited = 0; sink.results.empty() && waited < timeoutMs; waited += 5) TPtyPeer::Pump(5);
    // A second result would come right behind the first.
    TPtyPeer::Pump(20);
    EXPECT_EQ(sink.results.size(), 1u) << "one result for one operation\n" << MemoText().toStdString();
    return sink.results.empty() ? -1 : sink.results.front();
  }
  int ReadReport(const char* cls, int mode, int timeoutMs = 30000) {
    tEcrRpt& rpt = Report(cls);
    rpt.SetIntOpt(RptOptMode, mode);
    return Run([&] { dm->ReadRpt(rpt); }, timeoutMs);
  }

  QString MemoText() const { return memo.Lines().join(QLatin1Char('\n')); }
  QByteArray FromPc() const { return sim.Peer().Received(); }

  // The stored rows of one poll of a report table, in key order, each
  // holding the columns of Like.
  std::vector<TecSimMa1535::TRow> StoredRows(const QString& table, int32_t pollId,
                                             const TecSimMa1535::TRow& like);
  // Whether the stored rows match the expected ones, value by value (numbers
  // to the fourth decimal).
  static ::testing::AssertionResult SameRows(const std::vector<TecSimMa1535::TRow>& stored,
                                             const std::vector<TecSimMa1535::TRow>& expected);
  // The polls of a report class: Poll Id and whether its reset was not confirmed.
  std::vector<std::pair<int32_t, bool>> Polls(const QString& cls);

  mutable TTecSimMa1535 sim;
  TComPort port;
  TStringLogMemo memo;
  TMa1535Sink sink;
  std::unique_ptr<TdmCommTecMa1535> dm;
};
