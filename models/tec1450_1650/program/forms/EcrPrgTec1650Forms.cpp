/*
 * Ties the form names that the table descriptions carry as plain strings to the classes that
 * implement them. A description can name a maintenance editor, a detail form and a listing, and
 * each kind has its own registration call here. The common TEC forms and the keyboard forms are
 * registered first, then those of the Fs1450, Ma1450, Fs1650 and Ma1650. The tables thus need no
 * include of any form header, but a name has to be registered before a table's form is opened by
 * it.
 */
#include "models/tec1450_1650/program/forms/EcrPrgTec1650Forms.h"

#include "framework/forms/EcrPrgMntGrdFm.h"
#include "framework/forms/EcrPrgMntGrdQr.h"
#include "models/tec1450_1650/program/forms/EcrPrgTec1450Qr.h"
#include "models/tec1450_1650/program/forms/EcrPrgTecFamilyDtlFM.h"
#include "models/tec1450_1650/program/forms/EcrPrgTecFamilyKeyboardFm.h"
#include "models/tec1450_1650/program/forms/EcrPrgTecFamilyPluGrd.h"
#include "models/tec1450_1650/program/forms/EcrPrgTecFs1650DeptQr.h"
#include "models/tec1450_1650/program/forms/EcrPrgTecFs1650PLUQr.h"
#include "models/tec1450_1650/program/forms/EcrPrgTecFs1650RKPFM.h"
#include "models/tec1450_1650/program/forms/EcrPrgTecFs1650RKPQr.h"
#include "models/tec1450_1650/program/forms/EcrPrgTecMa1650AgeLimitFM.h"
#include "models/tec1450_1650/program/forms/EcrPrgTecMa1650BarcdFlagQr.h"
#include "models/tec1450_1650/program/forms/EcrPrgTecMa1650BarcodFlagFM.h"
#include "models/tec1450_1650/program/forms/EcrPrgTecMa1650ComtMsgQr.h"
#include "models/tec1450_1650/program/forms/EcrPrgTecMa1650DeptFM.h"
#include "models/tec1450_1650/program/forms/EcrPrgTecMa1650DeptQr.h"
#include "models/tec1450_1650/program/forms/EcrPrgTecMa1650NegCardChkFM.h"
#include "models/tec1450_1650/program/forms/EcrPrgTecMa1650NegCrdChkQr.h"
#include "models/tec1450_1650/program/forms/EcrPrgTecMa1650NonTaxFM.h"
#include "models/tec1450_1650/program/forms/EcrPrgTecMa1650PLUFM.h"
#include "models/tec1450_1650/program/forms/EcrPrgTecMa1650PluGrd.h"
#include "models/tec1450_1650/program/forms/EcrPrgTecMa1650PLUQr.h"
#include "tec/program/EcrPrgTecDmTable.h"
#include "tec/program/forms/EcrPrgTecForms.h"

// Later calls return at once. The flag is set before the first registration, so a call made from
// inside one of them would return too instead of starting over.
void RegisterTec1650ProgramForms() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  RegisterTecProgramForms();
  RegisterTecFamilyKeyboardForms();
  // The PLU grids, PLU and department forms and listings of the family.
  RegisterTecEditor<TfrmEcrPrgTecFs1450PluGrd>(QStringLiteral("TfrmEcrPrgTecFs1450PluGrd"));
  RegisterTecEditor<TfrmEcrPrgTecMa1450PluGrd>(QStringLiteral("TfrmEcrPrgTecMa1450PluGrd"));
  RegisterTecEditor<TfrmEcrPrgTecFs1650PluGrd>(QStringLiteral("TfrmEcrPrgTecFs1650PluGrd"));
  RegisterTecEditor<TfrmEcrPrgTecMa1650PluGrd>(QStringLiteral("TfrmEcrPrgTecMa1650PluGrd"));
  // Detail forms answer to the "dtlForm" of a description, which stands beside an editor such as
  // the grid and does not replace it.
  RegisterTecDetailForm<TfrmEcrPrgTecFs1450PLU>(QStringLiteral("TfrmEcrPrgTecFs1450PLU"));
  RegisterTecDetailForm<TfrmEcrPrgTecMa1450PLU>(QStringLiteral("TfrmEcrPrgTecMa1450PLU"));
  RegisterTecDetailForm<TfrmEcrPrgTecFs1650PLU>(QStringLiteral("TfrmEcrPrgTecFs1650PLU"));
  RegisterTecDetailForm<TfrmEcrPrgTecMa1650PLU>(QStringLiteral("TfrmEcrPrgTecMa1650PLU"));
  RegisterTecDetailForm<TfrmEcrPrgTecFs1450Dept>(QStringLiteral("TfrmEcrPrgTecFs1450Dept"));
  RegisterTecDetailForm<TfrmEcrPrgTecMa1450Dept>(QStringLiteral("TfrmEcrPrgTecMa1450Dept"));
  RegisterTecDetailForm<TfrmEcrPrgTecFs1650Dept>(QStringLiteral("TfrmEcrPrgTecFs1650Dept"));
  // The string is not derived from the class, so the compiler does not notice when the two
  // disagree; rename both together with the description that uses the name.
  RegisterTecListing<TFrmEcrPrgTecFs1450DeptQr>(QStringLiteral("TFrmEcrPrgTecFs1450DeptQr"));
  RegisterTecListing<TFrmEcrPrgTecMa1450DeptQr>(QStringLiteral("TFrmEcrPrgTecMa1450DeptQr"));
  RegisterTecListing<TFrmEcrPrgTecFs1450PLUQr>(QStringLiteral("TFrmEcrPrgTecFs1450PLUQr"));
  RegisterTecListing<TFrmEcrPrgTecMa1450PLUQr>(QStringLiteral("TFrmEcrPrgTecMa1450PLUQr"));
  // These two are named as "mntForm" by their tables, in the place where others have the grid
  // editor, so they are registered as editors and not as detail forms.
  RegisterTecEditor<TfrmEcrPrgTecMa1650AgeLimit>(QStringLiteral("TfrmEcrPrgTecMa1650AgeLimit"));
  RegisterTecEditor<TfrmEcrPrgTecMa1650NonTax>(QStringLiteral("TfrmEcrPrgTecMa1650NonTax"));
  RegisterTecDetailForm<TfrmEcrPrgTecMa1650Dept>(QStringLiteral("TfrmEcrPrgTecMa1650Dept"));
  RegisterTecDetailForm<TfrmEcrPrgTecFs1650RKP>(QStringLiteral("TfrmEcrPrgTecFs1650RKP"));
  // The barcode flag and negative card tables use all three kinds: the grid editor, the detail
  // form registered here and a listing further down.
  RegisterTecDetailForm<TfrmEcrPrgTecMa1650BarcodFlag>(QStringLiteral("TfrmEcrPrgTecMa1650BarcodFlag"));
  RegisterTecDetailForm<TfrmEcrPrgTecMa1650NegCardChk>(QStringLiteral("TfrmEcrPrgTecMa1650NegCardChk"));
  RegisterTecListing<TFrmEcrPrgTecFs1650DeptQr>(QStringLiteral("TFrmEcrPrgTecFs1650DeptQr"));
  RegisterTecListing<TFrmEcrPrgTecMa1650DeptQr>(QStringLiteral("TFrmEcrPrgTecMa1650DeptQr"));
  RegisterTecListing<TFrmEcrPrgTecFs1650PLUQr>(QStringLiteral("TFrmEcrPrgTecFs1650PLUQr"));
  RegisterTecListing<TFrmEcrPrgTecMa1650PLUQr>(QStringLiteral("TFrmEcrPrgTecMa1650PLUQr"));
  RegisterTecListing<TFrmEcrPrgTecFs1650RKPQr>(QStringLiteral("TFrmEcrPrgTecFs1650RKPQr"));
  RegisterTecListing<TFrmEcrPrgTecMa1650BarcdFlagQr>(QStringLiteral("TFrmEcrPrgTecMa1650BarcdFlagQr"));
  // Comment messages have a listing but no detail form; their description names only the grid
  // editor and this.
  RegisterTecListing<TFrmEcrPrgTecMa1650ComtMsgQr>(QStringLiteral("TFrmEcrPrgTecMa1650ComtMsgQr"));
  RegisterTecListing<TFrmEcrPrgTecMa1650NegCrdChkQr>(QStringLiteral("TFrmEcrPrgTecMa1650NegCrdChkQr"));
}
