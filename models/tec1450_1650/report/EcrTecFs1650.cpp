/*
 * Describes the Fs1650, which stands directly below tEcrTec and not below the 1450 base; it shares
 * just the EcrTecFamily helpers with that side. Create adds the program and report names to the
 * machine, and the map methods tell a caller which classes and fields hold its PLUs and
 * departments. The financial map is the one tEcrTec gives.
 */
#include "models/tec1450_1650/report/EcrTecFs1650.h"

#include "framework/ObjPerst.h"

TW_DEFINE_CLASS(tEcrTecFs1650, tEcrTec)

const TEcrModelLists& tEcrTecFs1650::Lists() {
  // Holds 44 programs and 13 reports: the Fs1450 set in this model's own classes, plus seven
  // programs such as tEcrPrgTecTareWght, and tEcrRptTecCustomer. The cashier report is spelled
  // with "FS" in capitals, unlike the program names.
  static const TEcrModelLists lists{
      {"tEcrPrgTecLimitFunc",       "tEcrPrgTecCashierName",    "tEcrPrgTecComboRpt",        "tEcrPrgTecCrdtCrdName",
       "tEcrPrgTecCstmrFile",       "tEcrPrgTecDateTime",       "tEcrPrgTecFs1650Dept",      "tEcrPrgTec1650DsplyMsg",
       "tEcrPrgTec1650DsplyUpRow",  "tEcrPrgTecDptPrstPrc",     "tEcrPrgTecDrwrWarng",       "tEcrPrgTecEndorsmt",
       "tEcrPrgTec1650ErrorMsg",    "tEcrPrgTecFinRptItem",     "tEcrPrgTecFuncKey",         "tEcrPrgTecFrCurRd1",
       "tEcrPrgTecFrCurRd2",        "tEcrPrgTecHrRange",        "tEcrPrgTecInlineTrans",     "tEcrPrgTecKeyStatus",
       "tEcrPrgTecFs1650Sfkc",      "tEcrPrgTecMajorGrp",       "tEcrPrgTecMediaWarng",      "tEcrPrgTecMinorGrp",
       "tEcrPrgTecNegAmtLimit",     "tEcrPrgTecNonTaxQty",      "tEcrPrgTecPercentRate",     "tEcrPrgTecFs1650PLU",
       "tEcrPrgTecFs1650PLUChange", "tEcrPrgTecPLUGrp",         "tEcrPrgTecFs1650PLUPreset", "tEcrPrgTecPLUPrstPrc",
       "tEcrPrgTecPLUSale",         "tEcrPrgTecPrtLineItem",    "tEcrPrgTecReadResetRpt",    "tEcrPrgTecFs1650RKP",
       "tEcrPrgTecRptPrtItem",      "tEcrPrgTecSalesPerson",    "tEcrPrgTecSetMenu",         "tEcrPrgTecSlipPrt",
       "tEcrPrgTecStrComMsg",       "tEcrPrgTecSystemOpt",      "tEcrPrgTecTareWght",        "tEcrPrgTecTermConct"},
      {"tEcrRptTecAllMedia", "tEcrRptTecFS1650Cashier", "tEcrRptTecCrdtCard", "tEcrRptTecCustomer", "tEcrRptTecDept",
       "tEcrRptTecFinancial", "tEcrRptTecGroup", "tEcrRptTecHourly", "tEcrRptTecMedia", "tEcrRptTecPLU",
       "tEcrRptTecPLUByDept", "tEcrRptTecPluGrp", "tEcrRptTecSalesPerson"}};
  return lists;
}

void tEcrTecFs1650::Create(TComponent* owner) {
  tEcrTec::Create(owner);
  AddModelLists(*this, Lists());
}

void tEcrTecFs1650::GetModelClasses(TEcrClassList& list, int high) const {
  // Without this override the leaf would answer with the class list of tEcrTec.
  WriteClassList(list, high, {});
}

void tEcrTecFs1650::GetPLUPrgFields(TEcrPLUPrgFields& f) const {
  tEcrTec::GetPLUPrgFields(f);
  // With scale entry on, the map names "Scale Entry" and its type "Boolean", which stay empty for
  // the Fs1450.
  EcrTecFamily::PLUPrgFields(f, "tEcrPrgTecFs1650PLU", 6, "dtModified", "dtAdded", true);
}

void tEcrTecFs1650::GetGroupPrgFields(TEcrGroupPrgFields& f) const {
  tEcrTec::GetGroupPrgFields(f);
  EcrTecFamily::GroupPrgFields(f, "tEcrPrgTecFs1650Dept");
}

void RegisterEcrTecFs1650() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  RegisterStreamableClass<tEcrTecFs1650>(ReadEcr, WriteEcr);
}
