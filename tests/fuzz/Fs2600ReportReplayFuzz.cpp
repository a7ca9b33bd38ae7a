// The received work file of an Fs2600 report, replayed into its reader as a
// session hands it over: the first byte picks the reader, the rest is the
// work file (block count, then blocks). Bad bytes must end in the readers'
// own exceptions, never in a crash or a read past a block.

#include "TecReplayFuzz.h"
#include "framework/EcrRpt.h"
#include "framework/ObjPerst.h"
#include "models/fs2600/EcrTecFs2600.h"

namespace {

std::unique_ptr<tEcr> MakeModel() {
  return NewComponent<tEcrTecFs2600>(nullptr);
}

// Both modes, and both kinds of reset.
void SetOptions(tEcrRpt& rpt, uint8_t first) {
  rpt.SetIntOpt(2, (first >> 5) & 1);
  rpt.SetIntOpt(5, (first >> 6) & 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const QStringList readers{
    "tEcrRptTecFs2600AllMedia", "tEcrRptTecFs2600Cashier",      "tEcrRptTecFs2600ChkwithSales",
    "tEcrRptTecFs2600ClkDaily", "tEcrRptTecFs2600ClkPrdc",      "tEcrRptTecFs2600ClkWkly",
    "tEcrRptTecFs2600ComboDtl", "tEcrRptTecFs2600ComboHr",      "tEcrRptTecFs2600ComboTL",
    "tEcrRptTecFs2600CrdtCard", "tEcrRptTecFs2600Customer",     "tEcrRptTecFs2600DayPart",
    "tEcrRptTecFs2600Dept",     "tEcrRptTecFs2600Financial",    "tEcrRptTecFs2600Media",
    "tEcrRptTecFs2600PLU",      "tEcrRptTecFs2600PLUByDept",    "tEcrRptTecFs2600PluGrp",
    "tEcrRptTecFs2600PLUStck"};
  return ReplayTecReportInput(readers, RegisterTecFs2600, MakeModel, SetOptions, data, size);
}
