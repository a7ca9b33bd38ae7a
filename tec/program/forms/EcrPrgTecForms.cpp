#include "tec/program/forms/EcrPrgTecForms.h"

#include "framework/forms/EcrPrgMntGrdFm.h"
#include "framework/forms/EcrPrgMntGrdQr.h"
#include "tec/program/EcrPrgTecDmTable.h"
#include "tec/program/forms/EcrPrgTec1650DsplyUpRowFM.h"
#include "tec/program/forms/EcrPrgTec1650Qr.h"
#include "tec/program/forms/EcrPrgTecEditorsFM.h"
#include "tec/program/forms/EcrPrgTecFinRptItemFM.h"
#include "tec/program/forms/EcrPrgTecListingsQr.h"
#include "tec/program/forms/EcrPrgTecPLUSaleFm.h"
#include "tec/program/forms/EcrPrgTecPrtLineItemFM.h"
#include "tec/program/forms/EcrPrgTecSystemOptFM.h"
#include "tec/program/forms/EcrPrgTecTermConctFm.h"

void RegisterTecProgramForms() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  // The named editors of the common tables that are still to be built open
  // the grid editor meanwhile.
  for (const char* name :
       {"TFrmEcrPrgMntGrd", "TfrmEcrPrgTecFinRptItem", "TfrmEcrPrgTecDateTime", "TfrmEcrPrgTecHrRange",
        "TfrmEcrPrgTecComboRpt", "TfrmEcrPrgTecDptPrstPrc", "TfrmEcrPrgTecMajorGrp", "TfrmEcrPrgTecMinorGrp",
        "TfrmEcrPrgTecStrComMsg", "TfrmEcrPrgTecMa1650PrtLineItem", "TfrmEcrPrgTecMa1450PrtLineItem",
        "TfrmEcrPrgTecFs1650PrtLineItem", "TfrmEcrPrgTecFs1450PrtLineItem", "TfrmEcrPrgTecSytemOpt",
        "TfrmEcrPrgTecPercentRate"})
    RegisterTecEditor<TFrmEcrPrgMntGrd>(QLatin1StringView(name));
  // So are the PLU grids and keyboard forms of the 1450 registers.
  for (const char* name : {"TfrmEcrPrgTecFs1450PluGrd", "TfrmEcrPrgTecMa1450PluGrd", "TfrmEcrPrgTecFs1450Keyboard",
                           "TfrmEcrPrgTecMa1450Keyboard"})
    RegisterTecEditor<TFrmEcrPrgMntGrd>(QLatin1StringView(name));
  RegisterTecEditorForms();
  RegisterTecSystemOptForm();
  RegisterTecFinRptItemForm();
  RegisterTecPrtLineItemForms();
  RegisterTecListings();
  RegisterTecEditor<TfrmEcrPrgTecTermConct>(QStringLiteral("TfrmEcrPrgTecTermConct"));
  RegisterTecEditor<TfrmEcrPrgTec1650DsplyUpRow>(QStringLiteral("TfrmEcrPrgTec1650DsplyUpRow"));
  RegisterTecDetailForm<TfrmEcrPrgTecPLUSale>(QStringLiteral("TfrmEcrPrgTecPLUSale"));
  RegisterTecListing<TFrmEcrPrgTec1650DsplyMsgQr>(QStringLiteral("TFrmEcrPrgTec1650DsplyMsgQr"));
  RegisterTecListing<TFrmEcrPrgTec1650DsplyUpRowQr>(QStringLiteral("TFrmEcrPrgTec1650DsplyUpRowQr"));
  RegisterTecListing<TFrmEcrPrgTec1650ErrorMsgQr>(QStringLiteral("TFrmEcrPrgTec1650ErrorMsgQr"));
}
