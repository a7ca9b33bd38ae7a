// The received work file of a 1350 report, replayed into its reader as a
// session hands it over: the first byte picks the reader (and the mode and
// the area), the rest is the work file (block count, then blocks). Bad bytes
// must end in the readers' own exceptions, never in a crash, a read past a
// block or a write past what a reader collects.

#include "TecReplayFuzz.h"
#include "framework/EcrRpt.h"
#include "framework/ObjPerst.h"
#include "models/tec1350/EcrTec1350.h"

namespace {

std::unique_ptr<tEcr> MakeModel() {
  return NewComponent<tEcrTec1350>(nullptr);
}

// Both modes and both areas.
void SetOptions(tEcrRpt& rpt, uint8_t first) {
  rpt.SetIntOpt(2, (first >> 5) & 1);
  rpt.SetIntOpt(1, (first >> 6) & 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const QStringList readers{
    "tEcrRptTec1350Clerk", "tEcrRptTec1350Dept", "tEcrRptTec1350Financial", "tEcrRptTec1350Hourly",
    "tEcrRptTec1350Media", "tEcrRptTec1350PLU",  "tEcrRptTec1350PLUByDept"};
  return ReplayTecReportInput(readers, MakeModel, RegisterTec1350, SetOptions, data, size);
}
