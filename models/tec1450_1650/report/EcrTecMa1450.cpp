/*
 * Describes the Ma1450, a leaf that shares the 1450 base with the Fs1450 but replaces its
 * financial map. Create fills the machine with the names in Lists, and the map methods then tell a
 * caller which class and which columns to use for PLUs, departments and financial totals. These
 * methods work in layers: the inherited version writes first and this model's values go over it,
 * so the inherited call has to stay ahead of them.
 */
#include "models/tec1450_1650/report/EcrTecMa1450.h"

#include "framework/ObjPerst.h"

TW_DEFINE_CLASS(tEcrTecMa1450, tEcrTec1450)

const TEcrModelLists& tEcrTecMa1450::Lists() {
  // Holds 37 programs and 13 reports. The program count equals that of the Fs1450, but the sets
  // differ: tEcrPrgTecCstmrFile and tEcrPrgTecLinkPLU are in, tEcrPrgTecSetMenu and
  // tEcrPrgTecSlipPrt are out.
  static const TEcrModelLists lists{
      {"tEcrPrgTecLimitFunc",       "tEcrPrgTecCashierName",     "tEcrPrgTecComboRpt",     "tEcrPrgTecCrdtCrdName",
       "tEcrPrgTecCstmrFile",       "tEcrPrgTecDateTime",        "tEcrPrgTecMa1450Dept",   "tEcrPrgTecDptPrstPrc",
       "tEcrPrgTecDrwrWarng",       "tEcrPrgTecEndorsmt",        "tEcrPrgTecFinRptItem",   "tEcrPrgTecFuncKey",
       "tEcrPrgTecFrCurRd1",        "tEcrPrgTecFrCurRd2",        "tEcrPrgTecHrRange",      "tEcrPrgTecInlineTrans",
       "tEcrPrgTecKeyStatus",       "tEcrPrgTecMa1450Sfkc",      "tEcrPrgTecLinkPLU",      "tEcrPrgTecMajorGrp",
       "tEcrPrgTecMediaWarng",      "tEcrPrgTecMinorGrp",        "tEcrPrgTecNegAmtLimit",  "tEcrPrgTecNonTaxQty",
       "tEcrPrgTecPercentRate",     "tEcrPrgTecMa1450PLU",       "tEcrPrgTecMa1450PLUChange", "tEcrPrgTecPLUGrp",
       "tEcrPrgTecMa1450PLUPreset", "tEcrPrgTecPLUPrstPrc",      "tEcrPrgTecPLUSale",      "tEcrPrgTecPrtLineItem",
       "tEcrPrgTecReadResetRpt",    "tEcrPrgTecRptPrtItem",      "tEcrPrgTecSalesPerson",  "tEcrPrgTecStrComMsg",
       "tEcrPrgTecSystemOpt"},
      {"tEcrRptTecAllMedia", "tEcrRptTecMa1450Cashier", "tEcrRptTecCrdtCard", "tEcrRptTecCustomer", "tEcrRptTecDept",
       "tEcrRptTecMa1450Financial", "tEcrRptTecGroup", "tEcrRptTecHourly", "tEcrRptTecMedia", "tEcrRptTecPLU",
       "tEcrRptTecPLUByDept", "tEcrRptTecPluGrp", "tEcrRptTecSalesPerson"}};
  return lists;
}

void tEcrTecMa1450::Create(TComponent* owner) {
  // tEcrTec1450 has no Create of its own, so this runs the one it inherits before the lists go in.
  tEcrTec1450::Create(owner);
  AddModelLists(*this, Lists());
}

void tEcrTecMa1450::GetModelClasses(TEcrClassList& list, int high) const {
  // The base gives an empty list too; with its own answer the leaf stays without classes even if
  // the base should gain some.
  WriteClassList(list, high, {});
}

void tEcrTecMa1450::GetPLUPrgFields(TEcrPLUPrgFields& f) const {
  tEcrTec1450::GetPLUPrgFields(f);
  // Differs from the Fs1450 map in the program class alone.
  EcrTecFamily::PLUPrgFields(f, "tEcrPrgTecMa1450PLU", 6, "dtModified", "dtAdded", false);
}

const QStringList& tEcrTecMa1450::FnclFieldNames() {
  // Holds 90 names, in the same case-blind order as the base list. Against the 89 of the Fs1450,
  // four are gone ("Chg Tip", "EatIn", "TakeOut" and "Tip Pd") and five are new (two "PB" and
  // three "TRF" columns): 89 - 4 + 5 = 90. The function hides the static one of the same name in
  // the base and does not override it.
  static const QStringList names{
      "All Vd Amount",     "BR Amount",         "Cash Amount",        "Cash Id Amount",    "Check Amount",
      "Check Id Amount",   "Chg Amount",        "Chg Id Amount",      "Corr Amount",       "CPN Amount",
      "CPN Id Amount",     "Crdt Id01 Amount",  "Crdt Id02 Amount",   "Crdt Id03 Amount",  "Crdt Id04 Amount",
      "Credit01 Amount",   "Credit02 Amount",   "Credit03 Amount",    "Credit04 Amount",   "Cur01 Amount",
      "Cur02 Amount",      "Cur03 Amount",      "Cur04 Amount",       "Cur05 Amount",      "DolDisc Amount",
      "DolDisc Itm Amount", "EX01 Amount",      "EX02 Amount",        "EX03 Amount",       "EX04 Amount",
      "FdStmp Amount",     "FdStmp Chg Amount", "FdStmp Id Amount",   "Fs EX01 Amount",    "Fs EX02 Amount",
      "Fs EX03 Amount",    "Fs EX04 Amount",    "GS Amount",          "GST Amount",        "GST Ex Amount",
      "GST Txbl Amount",   "GT Amount",         "Hash Amount",        "Loan Amount",       "Media Amount",
      "Misc Amount",       "Misc Id Amount",    "Misc Vd Amount",     "Neg DP Amount",     "Neg Hash Amount",
      "Neg Sales Amount",  "Neg Tax Amount",    "Net GT Amount",      "NS Amount",         "NS tax Amount",
      "NSwoTx/Cus Amount", "PB PO Amount",      "PB RA Amount",       "PBtl Amount",       "Pickup Amount",
      "PO Amount",         "Prct Itm01 Amount", "Prct Itm02 Amount",  "Prct1 Amount",      "Prct2 Amount",
      "RA Amount",         "Reg Minus Amount",  "Rtn Amount",         "Scpn Amount",       "SI1 Amount",
      "SI2 Amount",        "SP Round Amount",   "ST01 Amount",        "ST02 Amount",       "Tax01 Amount",
      "Tax02 Amount",      "Tax03 Amount",      "Tax04 Amount",       "Tax05 Amount",      "Trf Amount",
      "TRF Gt Amount",     "TRF Gt Neg Amount", "Trf Neg Amount",     "TRF Tl Amount",     "TXBL01 Amount",
      "TXBL02 Amount",     "TXBL03 Amount",     "TXBL04 Amount",      "Vcpn Amount",       "Void Amount"};
  return names;
}

void tEcrTecMa1450::GetFnclRptFields(TEcrFnclRptFields& f) const {
  // Leaves the Fs1450 map in f, report class and columns included, for the lines below to
  // overwrite.
  tEcrTec1450::GetFnclRptFields(f);
  f.rptClass = QStringLiteral("tEcrRptTecMa1450Financial");
  f.paired = false;
  f.fieldNames = FnclFieldNames();
  // Has to be set again along with the names: the base call left 89 here, one short of this list.
  f.fieldCount = static_cast<int>(f.fieldNames.size());
}

void tEcrTecMa1450::GetGroupPrgFields(TEcrGroupPrgFields& f) const {
  tEcrTec1450::GetGroupPrgFields(f);
  EcrTecFamily::GroupPrgFields(f, "tEcrPrgTecMa1450Dept");
}

void RegisterEcrTecMa1450() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  // The class declares no data members of its own, so it is read and written by the same two
  // functions as the other models of the family.
  RegisterStreamableClass<tEcrTecMa1450>(ReadEcr, WriteEcr);
}
