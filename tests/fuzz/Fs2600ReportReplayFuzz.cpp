// The received work file of an Fs2600 report, replayed into its reader as a
// session hands it over: the first byte picks the reader, the rest is the
// work file (block count, then blocks). Bad bytes must end in the readers'
// own exceptions, never in a crash or a read past a block.

#include <cstdlib>
#include <memory>
#include <vector>

#include "TecReplayFuzz.h"
#include "framework/EcrRpt.h"
#include "framework/MachineUnit.h"
#include "framework/ObjPerst.h"
#include "models/fs2600/EcrTecFs2600.h"
#include "platform/db/Table.h"

namespace {

const char* const kReaders[] = {
    "tEcrRptTecFs2600AllMedia", "tEcrRptTecFs2600Cashier",      "tEcrRptTecFs2600ChkwithSales",
    "tEcrRptTecFs2600ClkDaily", "tEcrRptTecFs2600ClkPrdc",      "tEcrRptTecFs2600ClkWkly",
    "tEcrRptTecFs2600ComboDtl", "tEcrRptTecFs2600ComboHr",      "tEcrRptTecFs2600ComboTL",
    "tEcrRptTecFs2600CrdtCard", "tEcrRptTecFs2600Customer",     "tEcrRptTecFs2600DayPart",
    "tEcrRptTecFs2600Dept",     "tEcrRptTecFs2600Financial",    "tEcrRptTecFs2600Media",
    "tEcrRptTecFs2600PLU",      "tEcrRptTecFs2600PLUByDept",    "tEcrRptTecFs2600PluGrp",
    "tEcrRptTecFs2600PLUStck",
};
constexpr int kReaderCount = int(sizeof(kReaders) / sizeof(kReaders[0]));

struct TScene {
  std::unique_ptr<tMachine> machine;
  std::vector<std::unique_ptr<TComponent>> readers;
  QString workFile;
};

void Teardown();

TScene& Scene() {
  static TScene scene = [] {
    const QString folder = PrepareTecReplay(RegisterTecFs2600);
    TScene s;
    s.machine = NewComponent<tMachine>(nullptr);
    s.machine->SetMachineId(QStringLiteral("Fuzz"));
    s.machine->SetEcr(NewComponent<tEcrTecFs2600>(nullptr));
    for (const char* name : kReaders)
      s.readers.push_back(NewComponentOf(FindStreamableClass(QLatin1StringView(name)), s.machine->GetEcr()));
    // Every table is made before the first input, so that what the engine
    // keeps for them exists before the clean-up below is registered.
    for (const auto& reader : s.readers) {
      auto& rpt = static_cast<tEcrRpt&>(*reader);
      std::unique_ptr<TTable> table;
      rpt.OpenAllPolls();
      rpt.OpenRptTable(table);
    }
    s.workFile = folder + QStringLiteral("/WORKFILE1.ECR");
    return s;
  }();
  static const bool cleanUp = std::atexit(Teardown) == 0;
  Q_UNUSED(cleanUp);
  return scene;
}

void Teardown() {
  Scene().readers.clear();
  Scene().machine.reset();
  FinalizeTecReplay();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  TScene& scene = Scene();
  auto& rpt = static_cast<tEcrRpt&>(*scene.readers[static_cast<size_t>(data[0] % kReaderCount)]);
  // Both modes, and both kinds of reset.
  rpt.SetIntOpt(2, (data[0] >> 5) & 1);
  rpt.SetIntOpt(5, (data[0] >> 6) & 1);
  QFile file(scene.workFile);
  WriteWorkFile(file, data, size);
  try {
    rpt.ReadRptFile(file);
  } catch (const Exception&) {
    rpt.DeleteLastPoll();
  }
  return 0;
}
