// The received work file of a 1350 program table, replayed into its table as
// a session hands it over: the first byte picks the table (in the unit's
// order), the rest is the work file (block count, then blocks). Bad bytes
// must end in the replay's own exceptions, and a receive that fails must
// leave the table's rows as they were.

#include "TecReplayFuzz.h"
#include "models/tec1350/EcrTec1350.h"
#include "tec/report/EcrTecUnit.h"

namespace {

void RegisterUnits() {
  RegisterEcrTecUnit();
  RegisterTec1350();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const QStringList tables = {
      "tEcrPrgTec1350Cash",      "tEcrPrgTec1350CaTax",     "tEcrPrgTec1350Clerk",   "tEcrPrgTec1350DateTime",
      "tEcrPrgTec1350DP",        "tEcrPrgTec1350Financial", "tEcrPrgTec1350FrCur",   "tEcrPrgTec1350GP",
      "tEcrPrgTec1350HrRange",   "tEcrPrgTec1350Other",     "tEcrPrgTec1350PLU",     "tEcrPrgTec1350PLUPreset",
      "tEcrPrgTec1350PLUPrice",  "tEcrPrgTec1350PrctRate",  "tEcrPrgTec1350PLUSale", "tEcrPrgTec1350PrtLine",
      "tEcrPrgTec1350Sfkc",      "tEcrPrgTec1350StrComMsg", "tEcrPrgTec1350SystemOpt", "tEcrPrgTec1350Tax"};
  return ReplayTecProgramInput(tables, RegisterUnits, data, size);
}
