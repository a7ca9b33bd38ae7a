// The received work file of a Fs1650 or Ma1650 program table, replayed into
// its table as a session hands it over: the first byte picks the table, the
// rest is the work file (block count, then blocks). Bad bytes must end in the
// replay's own exceptions, and a receive that fails must leave the table's
// rows as they were.

#include "TecReplayFuzz.h"
#include "models/tec1450_1650/program/EcrPrgTec1650Registry.h"
#include "tec/report/EcrTecUnit.h"

namespace {

const QStringList kTables = {
    "tEcrPrgTecFs1650Dept",      "tEcrPrgTecFs1650PLU",        "tEcrPrgTecFs1650PLUPreset", "tEcrPrgTecFs1650RKP",
    "tEcrPrgTecFs1650Sfkc",      "tEcrPrgTecMa1650AgeLimit",   "tEcrPrgTecMa1650BarcdFlag", "tEcrPrgTecMa1650ComtMsg",
    "tEcrPrgTecMa1650Dept",      "tEcrPrgTecMa1650NegCrdChk",  "tEcrPrgTecMa1650NonTaxQty", "tEcrPrgTecMa1650PLU",
    "tEcrPrgTecMa1650PLUPreset", "tEcrPrgTecMa1650PluUnitPrc", "tEcrPrgTecMa1650RamAlloc",  "tEcrPrgTecMa1650Sfkc",
};

void RegisterUnits() {
  RegisterEcrTecUnit();
  RegisterEcrPrgTec1650Tables();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return ReplayTecProgramInput(kTables, RegisterUnits, data, size);
}
