// The TEC link against the simulated register on a pseudo-terminal paced at
// 9600 baud: a financial read and a cashier read of several cashiers. For
// each read it prints the wall time, the bytes that crossed, the line time
// (bytes x 10 / baud), the pauses the protocol prescribes, and the ratio of
// the wall time to line time plus pauses: the PC is never the slow side of
// the line when the ratio stays at 1.05 or below. The pauses are the fixed
// ones of the link's steps (10 ticks before the first select of an operation,
// 5, 7, 10 or 15 between an EOT and the next select or poll); the random 0 to
// 9 ms of every line event and replayed block count as the PC's own time.
// The SL9000 scale's own link (7 data bits and even parity: ten bits a byte
// as well) reads a PLU report and a vendor report as a read and reset from
// the simulated scale, its pauses the 15 ticks between its turns and the 18
// before a NAK.
// The data folder is that of a shop that has polled before: the tables of
// both reports exist when the timing starts, so a read stores its poll and
// creates nothing.
//
// Then the Ma1535 on its own packet link, against the simulated Ma1535 on a
// line of 9600 baud with odd parity (11 bits a byte): a full poll of every
// report it offers, one after the other, against the line time of its bytes
// plus the pauses of its link (2 ticks after a request, 1 after each block,
// 18 before a request and before a result).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

#include "BenchRoot.h"
#include "comm/CommTec.h"
#include "framework/EcrUnit.h"
#include "framework/GlobalValues.h"
#include "framework/MachineUnit.h"
#include "framework/ObjPerst.h"
#include "framework/TblScn.h"
#include "models/ma1535/CommTecMa1535.h"
#include "models/ma1535/EcrTecMA1535.h"
#include "platform/Messages.h"
#include "platform/db/Table.h"
#include "platform/serial/ComPort.h"
#include "tec/program/EcrPrgTecDefault.h"
#include "tec/report/EcrRptTec.h"
#include "tec/report/EcrTecUnit.h"
#include "tools/ptypeer/PtyPeer.h"
#include "models/sl9000/CommTecSL9000.h"
#include "models/sl9000/EcrTecSL9000.h"
#include "tools/tecsim/TecSim.h"
#include "tools/tecsim/TecSimMa1535.h"
#include "tools/tecsim/TecSimSL9000.h"

namespace {

constexpr int kBaud = 9600;

// A report that keeps each received block as one row.
class tBenchRpt : public tEcrRptTec {
  TW_DECLARE_CLASS(tBenchRpt)

public:
  explicit tBenchRpt(TBare b) : tEcrRptTec(b) {}
  QString GetRptName() const override { return QStringLiteral("Financial"); }
  QString GetTecRptCode() const override { return QStringLiteral("A"); }
  TTableDef GetTableDef() const override {
    TTableDef def;
    def.AddField(QStringLiteral("Poll Id"), TFieldType::Long)
        .AddField(QStringLiteral("Block"), TFieldType::Long)
        .AddField(QStringLiteral("Frame"), TFieldType::Memo)
        .AddIndex(QString(), {QStringLiteral("Poll Id"), QStringLiteral("Block")});
    return def;
  }
  void ProcessBlock(TTable& table, const TEcrBlock& block) override {
    if (BlockNo() == 1) AddPoll();
    const QByteArray frame(reinterpret_cast<const char*>(block.data()), BlockLen());
    table.AppendRecord({PollId(), BlockNo(), QString::fromLatin1(frame.toHex())});
  }
};

class tBenchCashier : public tBenchRpt {
  TW_DECLARE_CLASS(tBenchCashier)

public:
  explicit tBenchCashier(TBare b) : tBenchRpt(b) {}
  QString GetRptName() const override { return QStringLiteral("Cashier"); }
  QString GetTecRptCode() const override { return QStringLiteral("B"); }
};

class tBenchModel : public tEcrTec {
  TW_DECLARE_CLASS(tBenchModel)

public:
  explicit tBenchModel(TBare b) : tEcrTec(b) {}
  QString GetModelName() const override { return QStringLiteral("Bench"); }
  void Create(TComponent* owner) override {
    tEcrTec::Create(owner);
    if (RptCount() == 0) {
      AddRpt(NewComponent<tBenchRpt>(this));
      AddRpt(NewComponent<tBenchCashier>(this));
    }
  }
};

TW_DEFINE_CLASS(tBenchRpt, tEcrRptTec)
TW_DEFINE_CLASS(tBenchCashier, tBenchRpt)
TW_DEFINE_CLASS(tBenchModel, tEcrTec)

class TSink : public QObject {
public:
  int result = -1;

protected:
  bool event(QEvent* e) override {
    if (e->type() != TPollMsgEvent::kType) return QObject::event(e);
    result = static_cast<TPollMsgEvent*>(e)->Message();
    return true;
  }
};

// The register's answer: a header block and Records records of 48 bytes,
// eight to a block.
std::vector<QByteArray> Answer(const TTecSim::TRequest& request, int zCounter, int records) {
  std::vector<QByteArray> bodies;
  const int blocks = 1 + (records + 7) / 8;
  for (int b = 0; b < blocks; ++b) {
    QByteArray data = QByteArray("Z") + QByteArray::number(zCounter).rightJustified(4, '0');
    const int inBlock = b == 0 ? 0 : std::min(8, records - (b - 1) * 8);
    for (int r = 0; r < inBlock; ++r) data += QByteArray(48, static_cast<char>('0' + r));
    if (b == 0) data += QByteArray(60, ' ');
    const char type = blocks == 1 ? 'O' : b == 0 ? 'S' : b == blocks - 1 ? 'E' : 'M';
    bodies.push_back(TTecSim::BlockBody('3', QByteArray(1, request.Mode) + request.Code, b, type, data, '1'));
  }
  return bodies;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir dir;
  PrepareBenchRoot(dir.path(), TW_BENCH_TBLSCN_LIBRARY);
  ScriptedMessages messages;
  RegisterEcrUnit();
  RegisterEcrTecUnit();
  RegisterEcrPrgTecDm();
  RegisterEcrPrgTecDefault();
  RegisterEcrRptTec();
  RegisterCommTec();
  RegisterStreamableClass<tBenchModel>(ReadEcr, WriteEcr);
  RegisterStreamableClass<tBenchRpt>(ReadEcrRpt, WriteEcrRpt);
  RegisterStreamableClass<tBenchCashier>(ReadEcrRpt, WriteEcrRpt);

  int records = 8;
  TTecSim sim;
  sim.SetBaud(kBaud);
  sim.SetReportAnswer([&records](const TTecSim::TRequest& request, int z) { return Answer(request, z, records); });

  auto machine = NewComponent<tMachine>(nullptr);
  machine->SetMachineId(QStringLiteral("Bench"));
  machine->SetBaudRate(kBaud);
  machine->SetEcr(NewComponent<tBenchModel>(nullptr));
  TComPort port;
  port.SetDevicePath(sim.DevicePath());
  port.Open();
  TStringLogMemo memo;
  TSink sink;
  auto dm = NewComponent<TdmCommTec>(nullptr);
  dm->Create(nullptr, &memo, &sink, 1, &port, machine.get());

  struct Read {
    const char* name;
    int report;
    int records;
  };
  const Read reads[] = {{"financial read", 1, 12}, {"cashier read of 24 cashiers", 2, 24}};
  for (const Read& read : reads) {
    tEcrRpt* rpt = machine->GetEcr()->Rpt(read.report);
    std::unique_ptr<TTable> table;
    rpt->OpenRptTable(table);
    table.reset();
    rpt->OpenAllPolls();
  }
  int status = 0;
  for (const Read& read : reads) {
    records = read.records;
    tEcrRpt* rpt = machine->GetEcr()->Rpt(read.report);
    rpt->SetIntOpt(7, 2);
    const qsizetype before = sim.Peer().Received().size() + sim.Peer().Sent().size();
    const int64_t pausedBefore = dm->PausedTicks;
    sink.result = -1;
    QElapsedTimer wall;
    wall.start();
    dm->ReadRpt(*rpt);
    while (sink.result < 0 && wall.elapsed() < 120000) TPtyPeer::Pump(1);
    const double wallS = wall.nsecsElapsed() / 1e9;
    const qsizetype bytes = sim.Peer().Received().size() + sim.Peer().Sent().size() - before;
    const double lineS = bytes * 10.0 / kBaud;
    const double pauseS = (dm->PausedTicks - pausedBefore) * kTickMs / 1000.0;
    if (sink.result != MpmSuccessfull) {
      std::printf("%s: failed\n", read.name);
      status = 1;
      continue;
    }
    std::printf("%s: wall %.3f s, %lld bytes, line %.3f s, pauses %.3f s, ratio %.3f\n", read.name, wallS,
                static_cast<long long>(bytes), lineS, pauseS, wallS / (lineS + pauseS));
  }
  dm.reset();
  port.Close();

  // The scale.
  RegisterTecSL9000();
  TSL9000Sim scale(QStringLiteral("2.8"));
  scale.SetBaud(kBaud);
  auto scaleMachine = NewComponent<tMachine>(nullptr);
  scaleMachine->SetMachineId(QStringLiteral("Scale"));
  scaleMachine->SetBaudRate(kBaud);
  scaleMachine->SetEcr(NewComponent<tEcrTecSL9000V28>(nullptr));
  TComPort scalePort;
  scalePort.SetDevicePath(scale.DevicePath());
  scalePort.Open();
  auto link = NewComponent<TdmCommTecSL9000>(nullptr);
  link->Create(nullptr, &memo, &sink, 2, &scalePort, scaleMachine.get());
  const Read scaleReads[] = {{"SL9000 PLU read", 3, 0}, {"SL9000 vendor read and reset", 5, 0}};
  for (const Read& read : scaleReads) {
    tEcrRpt* rpt = scaleMachine->GetEcr()->Rpt(read.report);
    std::unique_ptr<TTable> table;
    rpt->OpenRptTable(table);
    table.reset();
    rpt->SetIntOpt(2, read.report == 5 ? 1 : 0);
  }
  for (const Read& read : scaleReads) {
    tEcrRpt* rpt = scaleMachine->GetEcr()->Rpt(read.report);
    const qsizetype before = scale.Peer().Received().size() + scale.Peer().Sent().size();
    const int64_t pausedBefore = link->PausedTicks;
    sink.result = -1;
    QElapsedTimer wall;
    wall.start();
    link->ReadRpt(*rpt);
    while (sink.result < 0 && wall.elapsed() < 120000) TPtyPeer::Pump(1);
    const double wallS = wall.nsecsElapsed() / 1e9;
    const qsizetype bytes = scale.Peer().Received().size() + scale.Peer().Sent().size() - before;
    const double lineS = bytes * 10.0 / kBaud;
    const double pauseS = (link->PausedTicks - pausedBefore) * kTickMs / 1000.0;
    if (sink.result != MpmSuccessfull) {
      std::printf("%s: failed\n", read.name);
      status = 1;
      continue;
    }
    std::printf("%s: wall %.3f s, %lld bytes, line %.3f s, pauses %.3f s, ratio %.3f\n", read.name, wallS,
                static_cast<long long>(bytes), lineS, pauseS, wallS / (lineS + pauseS));
  }
  link.reset();
  scalePort.Close();
  scaleMachine.reset();
  machine.reset();

  {
    RegisterTecMa1535();
    TTecSimMa1535 ma1535;
    ma1535.SetBaud(kBaud);
    ma1535.SetRegisterNumber(1);
    ma1535.ServeMa1535();
    auto register1535 = NewComponent<tMachine>(nullptr);
    register1535->SetMachineId(QStringLiteral("Ma1535"));
    register1535->SetMachineNumber(1);
    register1535->SetBaudRate(kBaud);
    register1535->SetEcr(NewComponent<tEcrTecMA1535>(nullptr));
    tEcr& model = *register1535->GetEcr();
    for (int i = 1; i <= model.RptCount(); ++i) {
      std::unique_ptr<TTable> table;
      model.Rpt(i)->OpenRptTable(table);
    }
    model.Rpt(1)->OpenAllPolls();
    TComPort line;
    line.SetDevicePath(ma1535.DevicePath());
    line.Open();
    auto link = NewComponent<TdmCommTecMa1535>(nullptr);
    link->Create(nullptr, &memo, &sink, 2, &line, register1535.get());
    QElapsedTimer wall;
    wall.start();
    bool good = true;
    for (int i = 1; i <= model.RptCount() && good; ++i) {
      sink.result = -1;
      link->BeginOperation();
      link->ReadRpt(*model.Rpt(i));
      while (sink.result < 0 && wall.elapsed() < 600000) TPtyPeer::Pump(1);
      good = sink.result == MpmSuccessfull;
    }
    const double wallS = wall.nsecsElapsed() / 1e9;
    const qsizetype bytes = ma1535.Peer().Received().size() + ma1535.Peer().Sent().size();
    const double lineS = bytes * 11.0 / kBaud;
    const double pauseS = link->PausedTicks * kTickMs / 1000.0;
    if (good) {
      std::printf("Ma1535 full poll of %d reports at 9600 baud, odd parity: wall %.3f s, %lld bytes, line %.3f s, "
                  "pauses %.3f s, ratio %.3f\n",
                  model.RptCount(), wallS, static_cast<long long>(bytes), lineS, pauseS, wallS / (lineS + pauseS));
    } else {
      std::printf("Ma1535 full poll: failed\n");
      status = 1;
    }
    link.reset();
    line.Close();
  }
  FinalizeMachineUnit();
  CloseEcrDatabases();
  FinalizeGlobalValues();
  UnloadTblScnDll();
  return status;
}
