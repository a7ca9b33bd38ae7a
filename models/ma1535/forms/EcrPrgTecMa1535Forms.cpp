/*
 * Sets up the Ma1535's forms in one run: the common TEC forms, the model, its listings and its
 * editors, then a generic grid for editor names still without a window.
 */
#include "models/ma1535/forms/EcrPrgTecMa1535Forms.h"

#include "framework/Component.h"
#include "framework/forms/EcrPrgMntGrdFm.h"
#include "models/ma1535/EcrTecMA1535.h"
#include "models/ma1535/forms/EcrPrgTecMa1535Editors.h"
#include "models/ma1535/forms/EcrPrgTecMa1535ListingsQr.h"
#include "models/ma1535/program/EcrPrgTecMA1535Dm.h"
#include "tec/program/forms/EcrPrgTecForms.h"

void RegisterMa1535ProgramForms() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  RegisterTecProgramForms();
  RegisterTecMa1535();
  RegisterMa1535Listings();
  RegisterMa1535Editors();
  const std::unique_ptr<tEcrTecMA1535> model = NewComponent<tEcrTecMA1535>(nullptr);
  for (int i = 1; i <= model->PrgCount(); ++i) {
    const auto* prg = dynamic_cast<const tEcrPrgTecMA1535*>(model->Prg(i));
    if (!prg) continue;
    const QString& editor = prg->Ma1535Desc().mntForm;
    // RegisterMa1535Editors has to run before this test, since a name that already has a creator
    // keeps it.
    if (!editor.isEmpty() && !TecMntFormClass(editor)->create) RegisterTecEditor<TFrmEcrPrgMntGrd>(editor);
  }
}
