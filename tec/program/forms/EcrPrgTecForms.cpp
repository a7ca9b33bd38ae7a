/*
 * Connects the window classes of the common TEC program tables to the names by which the tables
 * ask for them. Each entry binds a name to a factory, so a window is only created when its table
 * calls for it. Editors, detail forms and listings go through separate templates, because each
 * kind is kept in its own registry; several form families bring their own registration function,
 * which is called from here.
 */
#include "tec/program/forms/EcrPrgTecForms.h"

#include "framework/forms/EcrPrgMntGrdFm.h"
#include "framework/forms/EcrPrgMntGrdQr.h"
#include "tec/program/EcrPrgTecDmTable.h"
#include "tec/program/forms/EcrPrgTec1650DsplyUpRowFM.h"
#include "tec/program/forms/EcrPrgTec1650Qr.h"
#include "tec/program/forms/EcrPrgTecComboRptFM.h"
#include "tec/program/forms/EcrPrgTecDateTimeFM.h"
#include "tec/program/forms/EcrPrgTecDptPrstPrcFM.h"
#include "tec/program/forms/EcrPrgTecEditorsFM.h"
#include "tec/program/forms/EcrPrgTecGrpNameFM.h"
#include "tec/program/forms/EcrPrgTecHrRangeFM.h"
#include "tec/program/forms/EcrPrgTecPercentRateFM.h"
#include "tec/program/forms/EcrPrgTecFinRptItemFM.h"
#include "tec/program/forms/EcrPrgTecListingsQr.h"
#include "tec/program/forms/EcrPrgTecPLUSaleFm.h"
#include "tec/program/forms/EcrPrgTecPrtLineItemFM.h"
#include "tec/program/forms/EcrPrgTecSystemOptFM.h"
#include "tec/program/forms/EcrPrgTecTermConctFm.h"

// The flag goes up before the first registration, so a repeated or nested call returns at once and
// no name is entered twice.
void RegisterTecProgramForms() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  // The generic grid is registered under its own class name like any other editor.
  RegisterTecEditor<TFrmEcrPrgMntGrd>(QStringLiteral("TFrmEcrPrgMntGrd"));
  RegisterTecEditorForms();
  RegisterTecEditor<TfrmEcrPrgTecDptPrstPrc>(QStringLiteral("TfrmEcrPrgTecDptPrstPrc"));
  RegisterTecEditor<TfrmEcrPrgTecComboRpt>(QStringLiteral("TfrmEcrPrgTecComboRpt"));
  RegisterTecEditor<TfrmEcrPrgTecDateTime>(QStringLiteral("TfrmEcrPrgTecDateTime"));
  RegisterTecEditor<TfrmEcrPrgTecHrRange>(QStringLiteral("TfrmEcrPrgTecHrRange"));
  RegisterTecEditor<TfrmEcrPrgTecMajorGrp>(QStringLiteral("TfrmEcrPrgTecMajorGrp"));
  RegisterTecEditor<TfrmEcrPrgTecMinorGrp>(QStringLiteral("TfrmEcrPrgTecMinorGrp"));
  RegisterTecEditor<TfrmEcrPrgTecStrComMsg>(QStringLiteral("TfrmEcrPrgTecStrComMsg"));
  RegisterTecEditor<TfrmEcrPrgTecPercentRate>(QStringLiteral("TfrmEcrPrgTecPercentRate"));
  RegisterTecSystemOptForm();
  RegisterTecFinRptItemForm();
  RegisterTecPrtLineItemForms();
  RegisterTecListings();
  RegisterTecEditor<TfrmEcrPrgTecTermConct>(QStringLiteral("TfrmEcrPrgTecTermConct"));
  RegisterTecEditor<TfrmEcrPrgTec1650DsplyUpRow>(QStringLiteral("TfrmEcrPrgTec1650DsplyUpRow"));
  // Unlike an editor, which fills in the create function of its TecMntFormClass entry, detail
  // forms and listings are registered with the framework first and then have their name added to
  // the TEC form classes.
  RegisterTecDetailForm<TfrmEcrPrgTecPLUSale>(QStringLiteral("TfrmEcrPrgTecPLUSale"));
  RegisterTecListing<TFrmEcrPrgTec1650DsplyMsgQr>(QStringLiteral("TFrmEcrPrgTec1650DsplyMsgQr"));
  RegisterTecListing<TFrmEcrPrgTec1650DsplyUpRowQr>(QStringLiteral("TFrmEcrPrgTec1650DsplyUpRowQr"));
  RegisterTecListing<TFrmEcrPrgTec1650ErrorMsgQr>(QStringLiteral("TFrmEcrPrgTec1650ErrorMsgQr"));
}
