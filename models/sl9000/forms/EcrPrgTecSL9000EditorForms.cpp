/*
 * Registers the widget classes of the scale's editors under their names, so that a form can be
 * made from the name a table gives. Whole-table editors and grids go through one registration
 * call, the forms for a single record through another. The general program forms are registered
 * first. A flag makes repeated calls harmless.
 */
#include "models/sl9000/forms/EcrPrgTecSL9000EditorForms.h"

#include "models/sl9000/forms/EcrPrgTecSL9000EditorsFM.h"
#include "models/sl9000/forms/EcrPrgTecSL9000IngredientFM.h"
#include "models/sl9000/forms/EcrPrgTecSL9000PLUFM.h"
#include "models/sl9000/forms/EcrPrgTecSL9000PLUSaleFM.h"
#include "models/sl9000/forms/EcrPrgTecSL9000PluGrd.h"
#include "models/sl9000/forms/EcrPrgTecSL9000SpeedKeyFM.h"
#include "tec/program/forms/EcrPrgTecForms.h"

void RegisterSL9000EditorForms() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  RegisterTecProgramForms();
  // The text is the key a table's form name is matched with, so renaming a class here means
  // changing the name on both sides.
  RegisterTecEditor<TfrmEcrPrgTecSL9000DateTime>(QStringLiteral("TfrmEcrPrgTecSL9000DateTime"));
  RegisterTecEditor<TfrmEcrPrgTecSL9000NumOfPLU>(QStringLiteral("TfrmEcrPrgTecSL9000NumOfPLU"));
  RegisterTecEditor<TfrmEcrPrgTecSL9000SpeedKey>(QStringLiteral("TfrmEcrPrgTecSL9000SpeedKey"));
  RegisterTecEditor<TfrmEcrPrgTecSL9000PluGrd>(QStringLiteral("TfrmEcrPrgTecSL9000PluGrd"));
  RegisterTecEditor<TfrmEcrPrgTecSL9000PluV23Grd>(QStringLiteral("TfrmEcrPrgTecSL9000PluV23Grd"));
  RegisterTecEditor<TfrmEcrPrgTecSL9000PluV28Grd>(QStringLiteral("TfrmEcrPrgTecSL9000PluV28Grd"));
  // From here on the record forms follow, which go through the detail registration instead of the
  // editor one.
  RegisterTecDetailForm<TfrmEcrPrgTecSL9000PLU>(QStringLiteral("TfrmEcrPrgTecSL9000PLU"));
  RegisterTecDetailForm<TfrmEcrPrgTecSL9000PLUV23>(QStringLiteral("TfrmEcrPrgTecSL9000PLUV23"));
  RegisterTecDetailForm<TfrmEcrPrgTecSL9000PLUV28>(QStringLiteral("TfrmEcrPrgTecSL9000PLUV28"));
  RegisterTecDetailForm<TfrmEcrPrgTecSL9000Ingredient>(QStringLiteral("TfrmEcrPrgTecSL9000Ingredient"));
  RegisterTecDetailForm<TfrmEcrPrgTecSL9000Nutrition>(QStringLiteral("TfrmEcrPrgTecSL9000Nutrition"));
  RegisterTecDetailForm<TfrmEcrPrgTecSL9000Vendor>(QStringLiteral("TfrmEcrPrgTecSL9000Vendor"));
  RegisterTecDetailForm<TfrmEcrPrgTecSL9000PLUSale>(QStringLiteral("TfrmEcrPrgTecSL9000PLUSale"));
}
