/*
 * Makes the program tables of both models, with the common TEC ones, known for streaming and adds
 * a stamp rule for each model's PLU table.
 */
#include "models/tec1450_1650/program/EcrPrgTec1450Registry.h"

#include "framework/ObjPerst.h"
#include "models/tec1450_1650/program/EcrPrgTecFs1450Dm.h"
#include "models/tec1450_1650/program/EcrPrgTecMa1450Dm.h"
#include "tec/program/EcrPrgTecDmRegistry.h"
#include "tec/program/EcrPrgTecPluStamps.h"

void RegisterEcrPrgTec1450() {
  static bool registered = false;
  if (registered) return;
  // Set before the work starts, so a call made again during it returns at once.
  registered = true;
  RegisterEcrPrgTecCommon();
  // Every class in the two lists must derive from tEcrPrg, since the casts below do not check it.
  for (const auto* classes : {&EcrPrgTecFs1450Classes(), &EcrPrgTecMa1450Classes()})
    for (const TClass* cls : *classes)
      RegisterStreamable(cls,
                         {[](TObject& object, TObjectReader& r) { ReadEcrPrg(static_cast<tEcrPrg&>(object), r); }},
                         {[](const TObject& object, TObjectWriter& w) {
                           WriteEcrPrg(static_cast<const tEcrPrg&>(object), w);
                         }});
  AddTecPluStampRule(QStringLiteral("tEcrPrgTecFs1450PLU"));
  AddTecPluStampRule(QStringLiteral("tEcrPrgTecMa1450PLU"));
}
