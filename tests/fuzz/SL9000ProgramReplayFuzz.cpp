// The received work file of an SL9000 program table, replayed into its
// table as a session hands it over: the first byte picks the table (in the
// order of the ROMs' models), the rest is the work file (block count, then
// blocks, each a reply frame of the scale whole). Bad bytes must end in the
// replay's own exceptions, and a receive that fails must leave the table's
// rows as they were.

#include <memory>

#include "TecReplayFuzz.h"
#include "framework/EcrPrg.h"
#include "framework/ObjPerst.h"
#include "models/sl9000/EcrTecSL9000.h"

namespace {

// The tables the three ROMs hold, each once (a program without fields, as
// the delete of every PLU, has no table to receive into).
QStringList Tables() {
  RegisterTecSL9000();
  QStringList tables;
  const auto add = [&](std::unique_ptr<tEcr> model) {
    for (int i = 1; i <= model->PrgCount(); ++i)
      if (!model->Prg(i)->GetTableDef().fields.isEmpty() && !tables.contains(model->Prg(i)->ClassName()))
        tables << model->Prg(i)->ClassName();
  };
  add(NewComponent<tEcrTecSL9000V10>(nullptr));
  add(NewComponent<tEcrTecSL9000V23>(nullptr));
  add(NewComponent<tEcrTecSL9000V28>(nullptr));
  return tables;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const QStringList tables = Tables();
  return ReplayTecProgramInput(tables, RegisterTecSL9000, data, size);
}
