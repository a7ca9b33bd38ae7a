// The received work file of a Ma1535 program table, replayed into its table
// as a session hands it over: the first byte picks the table (in the unit's
// order), the rest is the work file (block count, then blocks of one record
// each). Bad bytes must end in the replay's own exceptions, and a receive
// that fails must leave the table's rows as they were.

#include "TecReplayFuzz.h"
#include "models/ma1535/EcrTecMA1535.h"
#include "tec/report/EcrTecUnit.h"

namespace {

void RegisterUnits() {
  RegisterEcrTecUnit();
  RegisterTecMa1535();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const QStringList tables = {
      "tEcrPrgTecMA1535AdMsg",          "tEcrPrgTecMA1535AgeLimit",          "tEcrPrgTecMA1535Cashier",
      "tEcrPrgTecMA1535ChgDiscPreset",  "tEcrPrgTecMA1535CouponStatus",      "tEcrPrgTecMA1535Dept",
      "tEcrPrgTecMA1535DeptGrp",        "tEcrPrgTecMA1535DisplayMsg",        "tEcrPrgTecMA1535EFT",
      "tEcrPrgTecMA1535EndorseMsg",     "tEcrPrgTecMa1535FCXChange",         "tEcrPrgTecMa1535FinRptItems",
      "tEcrPrgTecMA1535GenWtUnit",      "tEcrPrgTecMa1535InStoreBarCode",    "tEcrPrgTecMA1535LineFeed",
      "tEcrPrgTecMA1535LineItemMsg",    "tEcrPrgTecMa1535MediaTenderKey",    "tEcrPrgTecMa1535MediaTenderKey2",
      "tEcrPrgTecMA1535MgrPassCode",    "tEcrPrgTecMA1535MiscOpts",          "tEcrPrgTecMa1535PercentPresetRate",
      "tEcrPrgTecMa1535PLU",            "tEcrPrgTecMA1535PLUCshrRpt",        "tEcrPrgTecMA1535PLUGrp",
      "tEcrPrgTecMA1535PLULink",        "tEcrPrgTecMA1535PLUPreset",         "tEcrPrgTecMa1535PLUStock",
      "tEcrPrgTecMA1535RegNo",          "tEcrPrgTecMA1535ReportMsg",         "tEcrPrgTecMA1535RoundOpts",
      "tEcrPrgTecMA1535RptOpt",         "tEcrPrgTecMA1535skfc",              "tEcrPrgTecMA1535StoreMsg",
      "tEcrPrgTecMA1535SysOpt",         "tEcrPrgTecMa1535TareTable",         "tEcrPrgTecMa1535TaxTable"};
  return ReplayTecProgramInput(tables, RegisterUnits, data, size);
}
