// tecsim [--baud N] [--faults RATE] [--seed N] [--fault KIND[:COUNT[:SKIP]]]... [--ack-wait MS]
//        [--record FILE] [--model MODEL [--cashiers N]]
//
// Serves a simulated TEC register on a pseudo-terminal until its standard
// input ends (or it is stopped): prints the device to open, then answers the
// link with the canned opening program and reports; with --model Fs1450,
// Ma1450, Fs1650 or Ma1650 the reports and the department and PLU tables
// are that model's; with --model Fs2600 its reports and every program table
// it keeps. With --record every byte
// that crossed is written to FILE at the end, a line per chunk: "PC " or
// "REG " and the bytes in hex. With --model 1350 it speaks the 1350's side,
// answers its seven reports and keeps every program table of a 1350.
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
#include <optional>
#include <unistd.h>
#include <vector>

#include "tools/tecsim/TecSim.h"
#include "tools/tecsim/TecSimFs2600Programs.h"
#include "tools/tecsim/TecSimFs2600Reports.h"
#include "tools/tecsim/TecSimModels.h"
#include "tools/tecsim/TecSimTec1350Programs.h"
#include "tools/tecsim/TecSimTec1350Reports.h"

namespace {

void Usage() {
  std::fprintf(stderr,
               "usage: tecsim [--baud N] [--faults RATE] [--seed N] [--fault KIND[:COUNT[:SKIP]]]... [--ack-wait MS]\n"
               "              [--record FILE] [--model MODEL [--cashiers N]]\n"
               "faults: BadCheck LostAnswer RepeatAnswer Stall NakGood Enq Busy NotReady LongFrame NakSelect\n"
               "        DropFrame SkipFrame AckLostSilent NakPoll EotStatus EotPoll AckLost\n");
}

// The faults by the names of TTecSim::TFault, in its order.
const char* const kFaultNames[TTecSim::kFaultKinds] = {
    "BadCheck",  "LostAnswer", "RepeatAnswer", "Stall",         "NakGood", "Enq",       "Busy",    "NotReady", "LongFrame",
    "NakSelect", "DropFrame",  "SkipFrame",    "AckLostSilent", "NakPoll", "EotStatus", "EotPoll", "AckLost"};

struct TInjection {
  TTecSim::TFault kind;
  int count = 1;
  int skip = 0;
};

// KIND[:COUNT[:SKIP]], or nothing when it names no fault.
std::optional<TInjection> ParseFault(const QString& text) {
  const QStringList parts = text.split(QLatin1Char(':'));
  if (parts.size() > 3) return std::nullopt;
  for (int k = 0; k < TTecSim::kFaultKinds; ++k) {
    if (parts.at(0) != QLatin1StringView(kFaultNames[k])) continue;
    TInjection injection{static_cast<TTecSim::TFault>(k)};
    bool ok = true;
    if (parts.size() > 1) injection.count = parts.at(1).toInt(&ok);
    if (ok && parts.size() > 2) injection.skip = parts.at(2).toInt(&ok);
    if (!ok || injection.count < 1 || injection.skip < 0) return std::nullopt;
    return injection;
  }
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  int baud = 0;
  double rate = 0;
  unsigned seed = 1;
  QString record;
  QString model;
  int cashiers = TecSimModels::kDefaultCashiers;
  std::vector<TInjection> injections;
  int ackWaitMs = -1;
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
    } else if (a == "--cashiers" && hasValue) {
      cashiers = args.at(++i).toInt();
    } else if (a == "--fault" && hasValue) {
      const std::optional<TInjection> injection = ParseFault(args.at(++i));
      if (!injection) {
        Usage();
        return 2;
      }
      injections.push_back(*injection);
    } else if (a == "--ack-wait" && hasValue) {
      ackWaitMs = args.at(++i).toInt();
    } else {
      Usage();
      return 2;
    }
  }
  TTecSim sim;
  sim.SetBaud(baud);
  sim.Set1350(model == QLatin1StringView("1350"));
  if (rate > 0) sim.SetFaultRate(rate, seed);
  for (const TInjection& injection : injections) sim.Inject(injection.kind, injection.count, injection.skip);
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
  std::printf("%s\n", qPrintable(sim.DevicePath()));
  std::fflush(stdout);

  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
    char buffer[256];
    if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) app.quit();
  });
  std::signal(SIGTERM, [](int) { QCoreApplication::quit(); });
  std::signal(SIGINT, [](int) { QCoreApplication::quit(); });
  app.exec();

  if (!record.isEmpty()) {
    QFile file(record);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 1;
    QTextStream out(&file);
    for (const auto& c : sim.Peer().Crossings())
      out << (c.FromPort ? "PC " : "REG ") << c.Bytes.toHex(' ') << '\n';
  }
  return 0;
}
