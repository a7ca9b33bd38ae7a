// The received work file of an Fs2600 program table, replayed into its
// table as a session hands it over: the first byte picks the table (in the
// unit's order), the rest is the work file (block count, then blocks). Bad bytes must end in the
// replay's own exceptions, and a receive that fails must leave the table's
// rows as they were.

#include "TecReplayFuzz.h"
#include "models/fs2600/EcrTecFs2600.h"
#include "models/fs2600/program/EcrPrgTecFs2600Registry.h"
#include "tec/report/EcrTecUnit.h"

namespace {

QStringList Tables() {
  QStringList tables;
  for (const TFs2600PrgClass& c : Fs2600PrgClasses()) tables << c.Name;
  return tables;
}

void RegisterUnits() {
  RegisterEcrTecUnit();
  RegisterTecFs2600();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const QStringList tables = Tables();
  return ReplayTecProgramInput(tables, RegisterUnits, data, size);
}
