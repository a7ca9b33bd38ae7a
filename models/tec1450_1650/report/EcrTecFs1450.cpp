/*
 * Describes the Fs1450: the program tables and reports it carries, and the classes and fields that
 * hold its PLUs and departments. Create puts the two name lists into the machine, while the map
 * methods fill a structure the caller passes in. The financial map is inherited unchanged and
 * names tEcrRptTec1450Financial, which the report list here also holds.
 */
#include "models/tec1450_1650/report/EcrTecFs1450.h"

#include "framework/ObjPerst.h"

TW_DEFINE_CLASS(tEcrTecFs1450, tEcrTec1450)

const TEcrModelLists& tEcrTecFs1450::Lists() {
  // The first group holds 37 programs, the second 12 reports. The PLU and Dept class names appear
  // again in the maps below, so a rename has to reach both places.
  static const TEcrModelLists lists{
      {"tEcrPrgTecLimitFunc",       "tEcrPrgTecCashierName",  "tEcrPrgTecComboRpt",        "tEcrPrgTecCrdtCrdName",
       "tEcrPrgTecDateTime",        "tEcrPrgTecFs1450Dept",   "tEcrPrgTecDptPrstPrc",      "tEcrPrgTecDrwrWarng",
       "tEcrPrgTecEndorsmt",        "tEcrPrgTecFinRptItem",   "tEcrPrgTecFuncKey",         "tEcrPrgTecFrCurRd1",
       "tEcrPrgTecFrCurRd2",        "tEcrPrgTecHrRange",      "tEcrPrgTecInlineTrans",     "tEcrPrgTecKeyStatus",
       "tEcrPrgTecFs1450Sfkc",      "tEcrPrgTecMajorGrp",     "tEcrPrgTecMediaWarng",      "tEcrPrgTecMinorGrp",
       "tEcrPrgTecNegAmtLimit",     "tEcrPrgTecNonTaxQty",    "tEcrPrgTecPercentRate",     "tEcrPrgTecFs1450PLU",
       "tEcrPrgTecFs1450PLUChange", "tEcrPrgTecPLUGrp",       "tEcrPrgTecFs1450PLUPreset", "tEcrPrgTecPLUPrstPrc",
       "tEcrPrgTecPLUSale",         "tEcrPrgTecPrtLineItem",  "tEcrPrgTecReadResetRpt",    "tEcrPrgTecRptPrtItem",
       "tEcrPrgTecSalesPerson",     "tEcrPrgTecSetMenu",      "tEcrPrgTecSlipPrt",         "tEcrPrgTecStrComMsg",
       "tEcrPrgTecSystemOpt"},
      {"tEcrRptTecAllMedia", "tEcrRptTec1450Cashier", "tEcrRptTecCrdtCard", "tEcrRptTecDept", "tEcrRptTec1450Financial",
       "tEcrRptTecGroup", "tEcrRptTecHourly", "tEcrRptTecMedia", "tEcrRptTecPLU", "tEcrRptTecPLUByDept",
       "tEcrRptTecPluGrp", "tEcrRptTecSalesPerson"}};
  return lists;
}

void tEcrTecFs1450::Create(TComponent* owner) {
  // The base part is created before the lists are added; the TBare constructor adds none itself.
  tEcrTec1450::Create(owner);
  AddModelLists(*this, Lists());
}

void tEcrTecFs1450::GetModelClasses(TEcrClassList& list, int high) const {
  WriteClassList(list, high, {});
}

void tEcrTecFs1450::GetPLUPrgFields(TEcrPLUPrgFields& f) const {
  tEcrTec1450::GetPLUPrgFields(f);
  // The helper clears f, so these arguments decide the result: code size 6 and no scale entry.
  EcrTecFamily::PLUPrgFields(f, "tEcrPrgTecFs1450PLU", 6, "dtModified", "dtAdded", false);
}

void tEcrTecFs1450::GetGroupPrgFields(TEcrGroupPrgFields& f) const {
  tEcrTec1450::GetGroupPrgFields(f);
  EcrTecFamily::GroupPrgFields(f, "tEcrPrgTecFs1450Dept");
}

void RegisterEcrTecFs1450() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  RegisterStreamableClass<tEcrTecFs1450>(ReadEcr, WriteEcr);
}
