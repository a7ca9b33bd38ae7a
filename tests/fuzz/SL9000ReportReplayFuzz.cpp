// The received work file of an SL9000 report, replayed into its reader as a
// session hands it over: the first byte picks the reader, the rest is the
// work file (block count, then blocks, each a reply frame of the scale
// whole). Bad bytes must end in the readers' own exceptions, never in a
// crash or a read past a frame.

#include <memory>

#include "TecReplayFuzz.h"
#include "framework/ObjPerst.h"
#include "models/sl9000/EcrTecSL9000.h"

namespace {

std::unique_ptr<tEcr> NewModel() {
  return NewComponent<tEcrTecSL9000V28>(nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const QStringList readers = {"tEcrRptTecSL9000Hourly", "tEcrRptTecSL9000PLU", "tEcrRptTecSL9000MkDown",
                                      "tEcrRptTecSL9000Rewrap", "tEcrRptTecSL9000Vendor"};
  return ReplayTecReportInput(readers, NewModel, RegisterTecSL9000, data, size);
}
