/*
 * Describes the Ma1650, which derives directly from tEcrTec and supplies more maps of its own than
 * the other models here: besides PLU programs, departments and financial totals it also names its
 * own PLU report. Create adds the program and report names to the machine; the map methods answer
 * a caller by letting tEcrTec fill the structure and then putting this model's values in. Class
 * names used in the maps also stand in Lists, and the two must be kept in step.
 */
#include "models/tec1450_1650/report/EcrTecMa1650.h"

#include "framework/ObjPerst.h"

TW_DEFINE_CLASS(tEcrTecMa1650, tEcrTec)

const TEcrModelLists& tEcrTecMa1650::Lists() {
  // Holds 48 programs and 13 reports. More entries here are the model's own classes than in the
  // other lists, for example tEcrPrgTecMa1650NonTaxQty where the other three name
  // tEcrPrgTecNonTaxQty. The two PLU reports are written with "MA" in capitals, the cashier and
  // financial reports with "Ma".
  static const TEcrModelLists lists{
      {"tEcrPrgTecMa1650AgeLimit", "tEcrPrgTecLimitFunc",       "tEcrPrgTecMa1650BarcdFlag", "tEcrPrgTecCashierName",
       "tEcrPrgTecComboRpt",       "tEcrPrgTecMa1650ComtMsg",   "tEcrPrgTecCrdtCrdName",     "tEcrPrgTecCstmrFile",
       "tEcrPrgTecDateTime",       "tEcrPrgTecMa1650Dept",      "tEcrPrgTec1650DsplyMsg",    "tEcrPrgTec1650DsplyUpRow",
       "tEcrPrgTecDptPrstPrc",     "tEcrPrgTecDrwrWarng",       "tEcrPrgTecEndorsmt",        "tEcrPrgTec1650ErrorMsg",
       "tEcrPrgTecFinRptItem",     "tEcrPrgTecFuncKey",         "tEcrPrgTecFrCurRd1",        "tEcrPrgTecFrCurRd2",
       "tEcrPrgTecHrRange",        "tEcrPrgTecInlineTrans",     "tEcrPrgTecKeyStatus",       "tEcrPrgTecMa1650Sfkc",
       "tEcrPrgTecLinkPLU",        "tEcrPrgTecMajorGrp",        "tEcrPrgTecMediaWarng",      "tEcrPrgTecMinorGrp",
       "tEcrPrgTecNegAmtLimit",    "tEcrPrgTecMa1650NegCrdChk", "tEcrPrgTecMa1650NonTaxQty", "tEcrPrgTecPercentRate",
       "tEcrPrgTecMa1650PLU",      "tEcrPrgTecMa1650PLUChange", "tEcrPrgTecPLUGrp",          "tEcrPrgTecMa1650PLUPreset",
       "tEcrPrgTecPLUPrstPrc",     "tEcrPrgTecPLUSale",         "tEcrPrgTecMa1650PluUnitPrc", "tEcrPrgTecPrtLineItem",
       "tEcrPrgTecMa1650RamAlloc", "tEcrPrgTecReadResetRpt",    "tEcrPrgTecRptPrtItem",      "tEcrPrgTecSalesPerson",
       "tEcrPrgTecStrComMsg",      "tEcrPrgTecSystemOpt",       "tEcrPrgTecTareWght",        "tEcrPrgTecTermConct"},
      {"tEcrRptTecAllMedia", "tEcrRptTecMa1650Cashier", "tEcrRptTecCrdtCard", "tEcrRptTecCustomer", "tEcrRptTecDept",
       "tEcrRptTecMa1650Financial", "tEcrRptTecGroup", "tEcrRptTecHourly", "tEcrRptTecMedia", "tEcrRptTecMA1650PLU",
       "tEcrRptTecMA1650PLUByDept", "tEcrRptTecPluGrp", "tEcrRptTecSalesPerson"}};
  return lists;
}

void tEcrTecMa1650::Create(TComponent* owner) {
  // The inherited Create comes first, so the lists are added to a machine whose base part is
  // already set up.
  tEcrTec::Create(owner);
  AddModelLists(*this, Lists());
}

void tEcrTecMa1650::GetModelClasses(TEcrClassList& list, int high) const {
  // Keeps the class list of tEcrTec from being given as this leaf's answer.
  WriteClassList(list, high, {});
}

void tEcrTecMa1650::GetPLUPrgFields(TEcrPLUPrgFields& f) const {
  tEcrTec::GetPLUPrgFields(f);
  // Three things set this map apart from the Ma1450 one besides the class: code size 13 in place
  // of 6, stamp fields that begin with a capital "Dt", and scale entry. Keep the spelling of the
  // stamp fields, as a comparison that heeds case would tell them from "dtModified" and "dtAdded".
  EcrTecFamily::PLUPrgFields(f, "tEcrPrgTecMa1650PLU", 13, "DtModified", "DtAdded", true);
}

void tEcrTecMa1650::GetPLURptFields(TEcrPLURptFields& f) const {
  // Unlike the PLU program map, this one is not cleared: the report class is replaced and the rest
  // of the tEcrTec map stays.
  tEcrTec::GetPLURptFields(f);
  f.rptClass = QStringLiteral("tEcrRptTecMA1650PLU");
}

// In the order of the items of the register's financial record.
const QStringList& tEcrTecMa1650::FnclFieldNames() {
  // These are the same 90 names as in the Ma1450 list, but here the position carries meaning: "GT
  // Amount" is at index 0, "Tax01 Amount" at index 7 and "PB PO Amount" at index 89. Sorting the
  // list, or adding a name in the middle, would shift the later columns against the items of the
  // record.
  static const QStringList names{
      "GT Amount",         "Net GT Amount",     "GS Amount",         "Prct1 Amount",       "Prct2 Amount",
      "NS Amount",         "GST Amount",        "Tax01 Amount",      "Tax02 Amount",       "Tax03 Amount",
      "Tax04 Amount",      "Tax05 Amount",      "NS tax Amount",     "Hash Amount",        "Neg Hash Amount",
      "ST01 Amount",       "ST02 Amount",       "Vcpn Amount",       "DolDisc Amount",     "BR Amount",
      "Media Amount",      "Cash Amount",       "Check Amount",      "Chg Amount",         "Misc Amount",
      "CPN Amount",        "Credit01 Amount",   "Credit02 Amount",   "Credit03 Amount",    "Credit04 Amount",
      "FdStmp Amount",     "RA Amount",         "PO Amount",         "Loan Amount",        "Pickup Amount",
      "Cash Id Amount",    "Check Id Amount",   "Chg Id Amount",     "Misc Id Amount",     "CPN Id Amount",
      "Crdt Id01 Amount",  "Crdt Id02 Amount",  "Crdt Id03 Amount",  "Crdt Id04 Amount",   "FdStmp Id Amount",
      "FdStmp Chg Amount", "Corr Amount",       "Void Amount",       "Misc Vd Amount",     "All Vd Amount",
      "Prct Itm01 Amount", "Prct Itm02 Amount", "DolDisc Itm Amount", "Scpn Amount",       "Neg DP Amount",
      "Rtn Amount",        "Neg Tax Amount",    "Neg Sales Amount",  "Reg Minus Amount",   "Trf Amount",
      "Trf Neg Amount",    "PBtl Amount",       "GST Txbl Amount",   "TXBL01 Amount",      "TXBL02 Amount",
      "TXBL03 Amount",     "TXBL04 Amount",     "SI1 Amount",        "SI2 Amount",         "GST Ex Amount",
      "EX01 Amount",       "EX02 Amount",       "EX03 Amount",       "EX04 Amount",        "Fs EX01 Amount",
      "Fs EX02 Amount",    "Fs EX03 Amount",    "Fs EX04 Amount",    "Cur01 Amount",       "Cur02 Amount",
      "Cur03 Amount",      "Cur04 Amount",      "Cur05 Amount",      "SP Round Amount",    "NSwoTx/Cus Amount",
      "TRF Tl Amount",     "TRF Gt Amount",     "TRF Gt Neg Amount", "PB RA Amount",       "PB PO Amount"};
  return names;
}

void tEcrTecMa1650::GetFnclRptFields(TEcrFnclRptFields& f) const {
  // Members that are not named below keep what tEcrTec puts in them.
  tEcrTec::GetFnclRptFields(f);
  f.rptClass = QStringLiteral("tEcrRptTecMa1650Financial");
  f.paired = false;
  f.fieldNames = FnclFieldNames();
  // Gives 90, and follows the list if its length changes.
  f.fieldCount = static_cast<int>(f.fieldNames.size());
}

void tEcrTecMa1650::GetGroupPrgFields(TEcrGroupPrgFields& f) const {
  tEcrTec::GetGroupPrgFields(f);
  // Overwrites all that the inherited call wrote, leaving the department class with "Code" and
  // "Name".
  EcrTecFamily::GroupPrgFields(f, "tEcrPrgTecMa1650Dept");
}

void RegisterEcrTecMa1650() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  // The template argument ties the shared reader and writer to this class, so each model needs a
  // registration of its own.
  RegisterStreamableClass<tEcrTecMa1650>(ReadEcr, WriteEcr);
}
