#include "models/fs2600/EcrTecFs2600.h"

#include "framework/ObjPerst.h"
#include "models/fs2600/program/EcrPrgTecFs2600Registry.h"
#include "models/fs2600/report/EcrRptTecFs2600Registry.h"
#include "tec/program/EcrPrgTecDmRegistry.h"
#include "tec/report/EcrRptTec.h"

TW_DEFINE_CLASS(tEcrTecFs2600, tEcrTec)

const TEcrModelLists& tEcrTecFs2600::Lists() {
  static const TEcrModelLists lists{
      {"tEcrPrgTecFs2600LimitFunc",    "tEcrPrgTecFs2600CaTaxGrat",   "tEcrPrgTecFs2600CashierName",
       "tEcrPrgTecComboRpt",           "tEcrPrgTecFs2600Combo",       "tEcrPrgTecFs2600CrdtCrdName",
       "tEcrPrgTecFs2600Cstmr",        "tEcrPrgTecDateTime",          "tEcrPrgTecFs2600DayPrt",
       "tEcrPrgTecFs2600Dept",         "tEcrPrgTecFs2600DiscLmt",     "tEcrPrgTecFs2600DrwrWarng",
       "tEcrPrgTecFs2600DsplyMsg",     "tEcrPrgTecFs2600DsplyUpRow",  "tEcrPrgTecFs2600Emply",
       "tEcrPrgTecFs2600ErrorMsg",     "tEcrPrgTecFs2600FinRptItem",  "tEcrPrgTecFs2600FuncKey",
       "tEcrPrgTecFrCurRd1",           "tEcrPrgTecFrCurRd2",          "tEcrPrgTecFs2600GuideMsg",
       "tEcrPrgTecFs2600HrRange",      "tEcrPrgTecInlineTrans",       "tEcrPrgTecFs2600InvComMsg",
       "tEcrPrgTecFs2600JobCdWrkTm",   "tEcrPrgTecFs2600KeyStatus",   "tEcrPrgTecFs2600MajorGrp",
       "tEcrPrgTecFs2600MediaWarng",   "tEcrPrgTecFs2600Menu",        "tEcrPrgTecFs2600MinorGrp",
       "tEcrPrgTecFs2600PercentRate",  "tEcrPrgTecFs2600PLU",         "tEcrPrgTecFs2600PLUChange",
       "tEcrPrgTecFs2600PLUGrp",       "tEcrPrgTecFs2600PLUKey",      "tEcrPrgTecFs2600PLUPrstPrc",
       "tEcrPrgTecFs2600PLUSale",      "tEcrPrgTecFs2600PluStock",    "tEcrPrgTecFs2600PrtLineItem",
       "tEcrPrgTecFs2600RcptPrtLogo",  "tEcrPrgTecFs2600ReadResetRpt", "tEcrPrgTecFs2600RKP",
       "tEcrPrgTecFs2600RptPrtItem",   "tEcrPrgTecFs2600SetMenu",     "tEcrPrgTecFs2600Sfkc",
       "tEcrPrgTecSlipPrt",            "tEcrPrgTecFs2600StrComMsg",   "tEcrPrgTecFs2600SystemOpt",
       "tEcrPrgTecTareWght",           "tEcrPrgTecFs2600TendUp",      "tEcrPrgTecTermConct"},
      {"tEcrRptTecFs2600AllMedia", "tEcrRptTecFs2600CrdtCard", "tEcrRptTecFs2600Customer", "tEcrRptTecFs2600Dept",
       "tEcrRptTecGroup", "tEcrRptTecHourly", "tEcrRptTecFs2600PLU", "tEcrRptTecFs2600PLUByDept",
       "tEcrRptTecFs2600PluGrp", "tEcrRptTecFs2600Cashier", "tEcrRptTecFs2600ComboDtl", "tEcrRptTecFs2600DayPart",
       "tEcrRptTecFs2600ClkDaily", "tEcrRptTecFs2600ClkPrdc", "tEcrRptTecFs2600ClkWkly",
       "tEcrRptTecFs2600Financial", "tEcrRptTecFs2600Media"}};
  return lists;
}

void tEcrTecFs2600::Create(TComponent* owner) {
  tEcrTec::Create(owner);
  AddModelLists(*this, Lists());
}

void tEcrTecFs2600::GetModelClasses(TEcrClassList& list, int high) const {
  WriteClassList(list, high, {});
}

void RegisterTecFs2600() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  RegisterEcrTecUnit();
  RegisterEcrRptTec();
  RegisterEcrPrgTecCommon();
  RegisterEcrPrgTecFs2600();
  RegisterEcrRptTecFs2600();
  RegisterStreamableClass<tEcrTecFs2600>(ReadEcr, WriteEcr);
}
