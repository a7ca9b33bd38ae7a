#include "tec/program/forms/EcrPrgTecForms.h"

#include "framework/forms/EcrPrgMntGrdFm.h"
#include "framework/forms/EcrPrgMntGrdQr.h"
#include "tec/program/EcrPrgTecDmTable.h"
#include "tec/program/forms/EcrPrgTec1650DsplyUpRowFM.h"
#include "tec/program/forms/EcrPrgTec1650Qr.h"
#include "tec/program/forms/EcrPrgTecPLUSaleFm.h"
#include "tec/program/forms/EcrPrgTecTermConctFm.h"

namespace {

template <class T>
void Editor(const QString& name) {
  TecMntFormClass(name)->create = TFrmEcrPrgMnt::ClassOf<T>(name).create;
}

template <class T>
void Listing(const QString& name) {
  RegisterListingClass(name, [] { return std::make_unique<T>(); });
  AddTecFormClass(name);
}

template <class T>
void Detail(const QString& name) {
  RegisterDetailFormClass(name, [] { return std::make_unique<T>(); });
  AddTecFormClass(name);
}

}  // namespace

void RegisterTecProgramForms() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  // The named editors of the common tables that are still to be built open
  // the grid editor meanwhile.
  for (const char* name :
       {"TFrmEcrPrgMntGrd", "TfrmEcrPrgTecFinRptItem", "TfrmEcrPrgTecDateTime", "TfrmEcrPrgTecHrRange",
        "TfrmEcrPrgTecDrwrWrn", "TfrmEcrPrgTecComboRpt", "TfrmEcrPrgTecLimitFunc", "TfrmEcrPrgTecDptPrstPrc",
        "TfrmEcrPrgTecMajorGrp", "TfrmEcrPrgTecMinorGrp", "TfrmEcrPrgTecStrComMsg",
        "TfrmEcrPrgTecMa1650PrtLineItem", "TfrmEcrPrgTecMa1450PrtLineItem", "TfrmEcrPrgTecFs1650PrtLineItem",
        "TfrmEcrPrgTecFs1450PrtLineItem", "TfrmEcrPrgTecNonTax", "TfrmEcrPrgTecSlipPrint",
        "TfrmEcrPrgTecSytemOpt", "TfrmEcrPrgTecTareWght", "TfrmEcrPrgTecPercentRate"})
    Editor<TFrmEcrPrgMntGrd>(QLatin1StringView(name));
  Editor<TfrmEcrPrgTecTermConct>(QStringLiteral("TfrmEcrPrgTecTermConct"));
  Editor<TfrmEcrPrgTec1650DsplyUpRow>(QStringLiteral("TfrmEcrPrgTec1650DsplyUpRow"));
  Detail<TfrmEcrPrgTecPLUSale>(QStringLiteral("TfrmEcrPrgTecPLUSale"));
  Listing<TFrmEcrPrgTec1650DsplyMsgQr>(QStringLiteral("TFrmEcrPrgTec1650DsplyMsgQr"));
  Listing<TFrmEcrPrgTec1650DsplyUpRowQr>(QStringLiteral("TFrmEcrPrgTec1650DsplyUpRowQr"));
  Listing<TFrmEcrPrgTec1650ErrorMsgQr>(QStringLiteral("TFrmEcrPrgTec1650ErrorMsgQr"));
}
