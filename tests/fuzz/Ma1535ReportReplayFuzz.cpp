// The received work file of a Ma1535 report, replayed into its reader as a
// session hands it over: the first byte picks the reader and the mode, the
// rest is the work file (block count, then blocks). Bad bytes must end in
// the readers' own exceptions, never in a crash or a read past a block.

#include <cstdlib>
#include <memory>
#include <vector>

#include "TecReplayFuzz.h"
#include "framework/EcrRpt.h"
#include "framework/MachineUnit.h"
#include "framework/ObjPerst.h"
#include "models/ma1535/EcrTecMA1535.h"
#include "platform/db/Table.h"

namespace {

struct TScene {
  std::unique_ptr<tMachine> machine;
  QString workFile;
};

void Teardown();

TScene& Scene() {
  static TScene scene = [] {
    const QString folder = PrepareTecReplay(RegisterTecMa1535);
    TScene s;
    s.machine = NewComponent<tMachine>(nullptr);
    s.machine->SetMachineId(QStringLiteral("Fuzz"));
    s.machine->SetEcr(NewComponent<tEcrTecMA1535>(nullptr));
    // Every table is made before the first input, so that what the engine
    // keeps for them exists before the clean-up below is registered.
    tEcr& model = *s.machine->GetEcr();
    for (int i = 1; i <= model.RptCount(); ++i) {
      std::unique_ptr<TTable> table;
      model.Rpt(i)->OpenAllPolls();
      model.Rpt(i)->OpenRptTable(table);
    }
    s.workFile = folder + QStringLiteral("/WORKFILE1.ECR");
    return s;
  }();
  static const bool cleanUp = std::atexit(Teardown) == 0;
  Q_UNUSED(cleanUp);
  return scene;
}

void Teardown() {
  Scene().machine.reset();
  FinalizeTecReplay();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  TScene& scene = Scene();
  tEcr& model = *scene.machine->GetEcr();
  tEcrRpt& rpt = *model.Rpt(1 + data[0] % model.RptCount());
  rpt.SetIntOpt(2, (data[0] >> 5) & 1);
  QFile file(scene.workFile);
  WriteWorkFile(file, data, size);
  try {
    rpt.ReadRptFile(file);
  } catch (const Exception&) {
    rpt.DeleteLastPoll();
  }
  return 0;
}
