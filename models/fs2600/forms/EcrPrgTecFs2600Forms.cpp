/*
 * Gathers the registration of the Fs2600 editors behind one call. The shared program forms come
 * first, then the detail forms, listings and keyboard forms through their own functions, and the
 * remaining classes one by one. A static flag keeps a repeated call from registering anything
 * twice.
 */
#include "models/fs2600/forms/EcrPrgTecFs2600Forms.h"

#include "framework/forms/EcrPrgMntGrdFm.h"
#include "models/fs2600/forms/EcrPrgTecFs2600ComboFM.h"
#include "models/fs2600/forms/EcrPrgTecFs2600DtlFM.h"
#include "models/fs2600/forms/EcrPrgTecFs2600FinRptItemFM.h"
#include "models/fs2600/forms/EcrPrgTecFs2600ListingsQr.h"
#include "models/fs2600/forms/EcrPrgTecFs2600KeyboardFm.h"
#include "models/fs2600/forms/EcrPrgTecFs2600PLUFM.h"
#include "models/fs2600/forms/EcrPrgTecFs2600HrRangeFM.h"
#include "models/fs2600/forms/EcrPrgTecFs2600JobCdWrkTmFM.h"
#include "models/fs2600/forms/EcrPrgTecFs2600PLUStockFM.h"
#include "models/fs2600/forms/EcrPrgTecFs2600PercentRateFM.h"
#include "models/fs2600/forms/EcrPrgTecFs2600PluGrd.h"
#include "models/fs2600/forms/EcrPrgTecFs2600PrtLineItemFM.h"
#include "models/fs2600/forms/EcrPrgTecFs2600StrComMsg.h"
#include "tec/program/forms/EcrPrgTecForms.h"

void RegisterFs2600ProgramForms() {
  static bool registered = false;
  if (registered) return;
  // Set before the work starts, so a call that comes back here during registration returns at
  // once.
  registered = true;
  RegisterTecProgramForms();
  RegisterFs2600DetailForms();
  RegisterFs2600Listings();
  // Each string repeats its class name exactly. The compiler cannot compare the two, so a renamed
  // class needs its string checked by hand.
  RegisterTecEditor<TfrmEcrPrgTecFs2600FinRptItem>(QStringLiteral("TfrmEcrPrgTecFs2600FinRptItem"));
  RegisterTecEditor<TfrmEcrPrgTecFs2600PrtLineItem>(QStringLiteral("TfrmEcrPrgTecFs2600PrtLineItem"));
  RegisterTecEditor<TfrmEcrPrgTecFs2600StrComMsg>(QStringLiteral("TfrmEcrPrgTecFs2600StrComMsg"));
  RegisterTecEditor<TfrmEcrPrgTecFs2600PercentRate>(QStringLiteral("TfrmEcrPrgTecFs2600PercentRate"));
  RegisterFs2600KeyboardForms();
  RegisterTecEditor<TfrmEcrPrgTecFs2600PluGrd>(QStringLiteral("TfrmEcrPrgTecFs2600PluGrd"));
  RegisterTecDetailForm<TfrmEcrPrgTecFs2600PLU>(QStringLiteral("TfrmEcrPrgTecFs2600PLU"));
  RegisterTecDetailForm<TfrmEcrPrgTecFs2600Combo>(QStringLiteral("TfrmEcrPrgTecFs2600Combo"));
  RegisterTecDetailForm<TfrmEcrPrgTecFs2600HrRange>(QStringLiteral("TfrmEcrPrgTecFs2600HrRange"));
  RegisterTecEditor<TfrmEcrPrgTecFs2600JobCdWrkTm>(QStringLiteral("TfrmEcrPrgTecFs2600JobCdWrkTm"));
  RegisterTecDetailForm<TfrmEcrPrgTecFs2600PLUStock>(QStringLiteral("TfrmEcrPrgTecFs2600PLUStock"));
  // The cashier form masks only its own entry; this names the same field for the grid, where the
  // code would otherwise be a separate place to read it.
  RegisterMaskedGridFields(QStringLiteral("tEcrPrgTecFs2600CashierName"), {QStringLiteral("Secret Code")});
}
