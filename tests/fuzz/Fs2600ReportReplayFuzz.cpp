// The received work file of an Fs2600 report, replayed into its reader as a
// session hands it over: the first byte picks the reader, the rest is the
// work file (block count, then blocks). Bad bytes must end in the readers'
// own exceptions, never in a crash or a read past a block.

#include <memory>

#include "TecReplayFuzz.h"
#include "framework/ObjPerst.h"
#include "models/fs2600/EcrTecFs2600.h"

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

std::unique_ptr<tEcr> NewModel() {
  return NewComponent<tEcrTecFs2600>(nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const QStringList readers = [] {
    QStringList names;
    for (const char* name : kReaders) names << QLatin1StringView(name);
    return names;
  }();
  return ReplayTecReportInput(readers, NewModel, RegisterTecFs2600, data, size);
}
