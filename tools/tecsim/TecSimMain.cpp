// tecsim [--baud N] [--faults RATE] [--seed N] [--fault KIND[:COUNT[:SKIP]]]... [--ack-wait MS]
//        [--record FILE] [--model MODEL [--cashiers N]] [--number N]
//
// Serves a simulated TEC register on a pseudo-terminal until its standard
// input ends (or it is stopped): prints the device to open, then answers the
// link with the canned opening program and reports; with --model Fs1450,
// Ma1450, Fs1650 or Ma1650 the reports and the department and PLU tables
// are that model's; with --model Fs2600 its reports and every program table
// it keeps; with --model Ma1535 (and --number N, the register number it
// answers to, 0 unless given) it speaks the Ma1535's packet link with that
// model's reports and tables, and its own faults for --fault.
// With --record every byte
// that crossed is written to FILE at the end, a line per chunk: "PC " or
// "REG " and the bytes in hex. With --model 1350 it speaks the 1350's side,
// answers its seven reports and keeps every program table of a 1350; with
// --model SL9000 [--rom 1.0|2.3|2.8] it is an SL9000 scale of that ROM (2.8
// unless given), its faults given by --faults (the line faults at that rate)
// and --fault BadCheck, LostAnswer, RepeatFrame, Stall, NakGood, EotPoll,
// DropFrame, LongFrame, Busy or EotCommand.
// --fault makes COUNT (1) opportunities of one fault fail after SKIP (0)
// have passed: AckLost:2:1, say, has the register miss the acknowledgement
// of the first block of an answer twice, asking for it with ENQ each time;
// --ack-wait is how long it waits for an acknowledgement before it asks.
#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>
#include <QTextStream>
#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <unistd.h>
#include <vector>

#include "tools/tecsim/TecSim.h"
#include "tools/tecsim/TecSimFs2600Programs.h"
#include "tools/tecsim/TecSimFs2600Reports.h"
#include "tools/tecsim/TecSimMa1535.h"
#include "tools/tecsim/TecSimModels.h"
#include "tools/tecsim/TecSimSL9000.h"
#include "tools/tecsim/TecSimTec1350Programs.h"
#include "tools/tecsim/TecSimTec1350Reports.h"

namespace {

void Usage() {
  std::fprintf(stderr,
               "usage: tecsim [--baud N] [--faults RATE] [--seed N] [--fault KIND[:COUNT[:SKIP]]]... [--ack-wait MS]\n"
               "              [--record FILE] [--model MODEL [--cashiers N] [--rom ROM]] [--number N]\n"
               "faults: BadCheck LostAnswer RepeatAnswer Stall NakGood Enq Busy NotReady LongFrame NakSelect\n"
               "        DropFrame SkipFrame AckLostSilent NakPoll EotStatus EotPoll AckLost\n"
               "Ma1535 faults: LostAnswer BadCheck RepeatAnswer Late DropFrame GarbleFrame RepeatFrame LateFrame\n"
               "        LostLastAck\n");
}

// The faults by the names of TTecSim::TFault, in its order.
const char* const kFaultNames[TTecSim::kFaultKinds] = {
    "BadCheck",  "LostAnswer", "RepeatAnswer", "Stall",         "NakGood", "Enq",       "Busy",    "NotReady", "LongFrame",
    "NakSelect", "DropFrame",  "SkipFrame",    "AckLostSilent", "NakPoll", "EotStatus", "EotPoll", "AckLost"};

// The Ma1535's faults by the names of TTecSimMa1535::TFault, in its order.
const char* const kMa1535FaultNames[TTecSimMa1535::kFaultKinds] = {
    "LostAnswer", "BadCheck", "RepeatAnswer", "Late", "DropFrame", "GarbleFrame", "RepeatFrame", "LateFrame",
    "LostLastAck"};

struct TInjection {
  int kind = 0;
  int count = 1;
  int skip = 0;
};

// KIND[:COUNT[:SKIP]] with KIND one of Names, or nothing when it names no fault.
template <size_t N>
std::optional<TInjection> ParseFault(const QString& text, const char* const (&names)[N]) {
  const QStringList parts = text.split(QLatin1Char(':'));
  if (parts.size() > 3) return std::nullopt;
  for (size_t k = 0; k < N; ++k) {
    if (parts.at(0) != QLatin1StringView(names[k])) continue;
    TInjection injection{static_cast<int>(k)};
    bool ok = true;
    if (parts.size() > 1) injection.count = parts.at(1).toInt(&ok);
    if (ok && parts.size() > 2) injection.skip = parts.at(2).toInt(&ok);
    if (!ok || injection.count < 1 || injection.skip < 0) return std::nullopt;
    return injection;
  }
  return std::nullopt;
}

// The faults of the scale by the names of TSL9000Sim::TFault, in its order.
const char* const kSL9000FaultNames[TSL9000Sim::kFaultKinds] = {
    "BadCheck", "LostAnswer", "RepeatFrame", "Stall", "NakGood", "EotPoll", "DropFrame", "LongFrame", "Busy",
    "EotCommand"};

void WriteRecord(const QString& record, const TPtyPeer& peer) {
  if (record.isEmpty()) return;
  QFile file(record);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
  QTextStream out(&file);
  for (const auto& c : peer.Crossings()) out << (c.FromPort ? "PC " : "REG ") << c.Bytes.toHex(' ') << '\n';
}

void RunUntilInputEnds(QCoreApplication& app) {
  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
    char buffer[256];
    if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) app.quit();
  });
  std::signal(SIGTERM, [](int) { QCoreApplication::quit(); });
  std::signal(SIGINT, [](int) { QCoreApplication::quit(); });
  app.exec();
}

int ServeSL9000(QCoreApplication& app, const QString& rom, int baud, double rate, unsigned seed,
                const QStringList& faults, const QString& record) {
  TSL9000Sim sim(rom);
  sim.SetBaud(baud);
  if (rate > 0) sim.SetFaultRate(rate, seed);
  for (const QString& text : faults) {
    const QStringList parts = text.split(QLatin1Char(':'));
    int kind = -1;
    for (int k = 0; k < TSL9000Sim::kFaultKinds; ++k)
      if (parts.at(0) == QLatin1StringView(kSL9000FaultNames[k])) kind = k;
    bool ok = kind >= 0 && parts.size() <= 3;
    const int count = ok && parts.size() > 1 ? parts.at(1).toInt(&ok) : 1;
    const int skip = ok && parts.size() > 2 ? parts.at(2).toInt(&ok) : 0;
    if (!ok || count < 1 || skip < 0) {
      Usage();
      return 2;
    }
    sim.Inject(static_cast<TSL9000Sim::TFault>(kind), count, skip);
  }
  std::printf("%s\n", qPrintable(sim.DevicePath()));
  std::fflush(stdout);
  RunUntilInputEnds(app);
  WriteRecord(record, sim.Peer());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  int baud = 0;
  double rate = 0;
  unsigned seed = 1;
  QString record;
  QString model;
  QString rom = QStringLiteral("2.8");
  QStringList faultTexts;
  int cashiers = TecSimModels::kDefaultCashiers;
  QStringList faults;
  int ackWaitMs = -1;
  int number = 0;
  const QStringList args = app.arguments();
  for (int i = 1; i < args.size(); ++i) {
    const QString& a = args.at(i);
    const bool hasValue = i + 1 < args.size();
    if (a == "--baud" && hasValue) {
      baud = args.at(++i).toInt();
    } else if (a == "--faults" && hasValue) {
      rate = args.at(++i).toDouble();
    } else if (a == "--seed" && hasValue) {
      seed = args.at(++i).toUInt();
    } else if (a == "--record" && hasValue) {
      record = args.at(++i);
    } else if (a == "--model" && hasValue) {
      model = args.at(++i);
    } else if (a == "--rom" && hasValue) {
      rom = args.at(++i);
    } else if (a == "--cashiers" && hasValue) {
      cashiers = args.at(++i).toInt();
    } else if (a == "--fault" && hasValue && model.compare(QLatin1StringView("SL9000"), Qt::CaseInsensitive) == 0) {
      faultTexts << args.at(++i);
    } else if (a == "--fault" && hasValue) {
      faults << args.at(++i);
    } else if (a == "--ack-wait" && hasValue) {
      ackWaitMs = args.at(++i).toInt();
    } else if (a == "--number" && hasValue) {
      number = args.at(++i).toInt();
    } else {
      Usage();
      return 2;
    }
  }
  if (model.compare(QLatin1StringView("SL9000"), Qt::CaseInsensitive) == 0) {
    if (rom != QLatin1StringView("1.0") && rom != QLatin1StringView("2.3") && rom != QLatin1StringView("2.8")) {
      Usage();
      return 2;
    }
    return ServeSL9000(app, rom, baud, rate, seed, faultTexts, record);
  }
  // The Ma1535 speaks a link of its own, with faults of its own; every other
  // model the TEC block link.
  const bool isMa1535 = model.compare(QLatin1StringView("Ma1535"), Qt::CaseInsensitive) == 0;
  std::vector<TInjection> injections;
  for (const QString& fault : faults) {
    const std::optional<TInjection> injection =
        isMa1535 ? ParseFault(fault, kMa1535FaultNames) : ParseFault(fault, kFaultNames);
    if (!injection) {
      Usage();
      return 2;
    }
    injections.push_back(*injection);
  }
  std::unique_ptr<TTecSimMa1535> ma1535;
  std::unique_ptr<TTecSim> tec;
  if (isMa1535) {
    ma1535 = std::make_unique<TTecSimMa1535>();
    ma1535->SetBaud(baud);
    ma1535->SetRegisterNumber(number);
    if (rate > 0) ma1535->SetFaultRate(rate, seed);
    for (const TInjection& injection : injections)
      ma1535->Inject(static_cast<TTecSimMa1535::TFault>(injection.kind), injection.count, injection.skip);
    if (ackWaitMs >= 0) ma1535->SetAckWaitMs(ackWaitMs);
    ma1535->ServeMa1535();
  } else {
    tec = std::make_unique<TTecSim>();
    TTecSim& sim = *tec;
    sim.SetBaud(baud);
    sim.Set1350(model == QLatin1StringView("1350"));
    if (rate > 0) sim.SetFaultRate(rate, seed);
    for (const TInjection& injection : injections)
      sim.Inject(static_cast<TTecSim::TFault>(injection.kind), injection.count, injection.skip);
    if (ackWaitMs >= 0) sim.SetAckWaitMs(ackWaitMs);
    if (model.compare(QLatin1StringView("Fs2600"), Qt::CaseInsensitive) == 0) {
      TecSimFs2600::Serve(sim);
      TecSimFs2600Programs::Serve(sim);
    } else if (model == QLatin1StringView("1350")) {
      TecSimTec1350Programs::Serve(sim);
      TecSimTec1350Reports::Serve(sim);
    } else if (!model.isEmpty()) {
      const std::optional<TTecSimModel> family = TecSimModels::ModelNamed(model);
      if (!family) {
        Usage();
        return 2;
      }
      TecSimModels::Serve(sim, *family, cashiers);
    }
  }
  TPtyPeer& peer = ma1535 ? ma1535->Peer() : tec->Peer();
  std::printf("%s\n", qPrintable(peer.SlavePath()));
  std::fflush(stdout);

  RunUntilInputEnds(app);
  WriteRecord(record, peer);
  return 0;
}
