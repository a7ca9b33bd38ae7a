/*
 * Gives the 1450 and 1650 register models their common ground: the financial field map of the 1450
 * base, two helpers that fill field maps, and the one call that registers the family. A leaf model
 * overrides a map method, calls the inherited version, then passes the same structure to an
 * EcrTecFamily helper with its own class names. Classes are named by string throughout, so the
 * compiler does not notice a name that matches no registered class.
 */
#include "models/tec1450_1650/report/EcrTec1450.h"

#include "framework/EcrPrg.h"
#include "framework/EcrRpt.h"
#include "framework/ObjPerst.h"
#include "models/tec1450_1650/program/EcrPrgTec1450Registry.h"
#include "models/tec1450_1650/program/EcrPrgTec1650Registry.h"
#include "models/tec1450_1650/report/EcrRptTec1450.h"
#include "models/tec1450_1650/report/EcrRptTec1450FinancQr.h"
#include "models/tec1450_1650/report/EcrRptTec1450CashierQr.h"
#include "models/tec1450_1650/report/EcrRptTecMa1450.h"
#include "models/tec1450_1650/report/EcrRptTecMa1450FinancQr.h"
#include "models/tec1450_1650/report/EcrRptTecMa1650.h"
#include "models/tec1450_1650/report/EcrRptTecMa1650FinancQr.h"
#include "models/tec1450_1650/report/EcrTecFs1450.h"
#include "models/tec1450_1650/report/EcrTecFs1650.h"
#include "models/tec1450_1650/report/EcrTecMa1450.h"
#include "models/tec1450_1650/report/EcrTecMa1650.h"
#include "tec/program/EcrPrgTecDmRates.h"
#include "tec/program/EcrPrgTecDmRegistry.h"
#include "tec/report/EcrRptTec.h"

TW_DEFINE_CLASS(tEcrTec1450, tEcrTec)

void tEcrTec1450::GetModelClasses(TEcrClassList& list, int high) const {
  // Two leaves derive from this class, yet the list handed over is empty, so a choice that starts
  // here finds neither of them.
  WriteClassList(list, high, {});
}

const QStringList& tEcrTec1450::FnclFieldNames() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid. Ignoring case puts "EatIn Amount" before "EX01 Amount", where a plain comparison of
  // character codes would turn them round; a new column has to follow the same order.
  static const QStringList names{
      "All Vd Amount",      "BR Amount",         "Cash Amount",       "Cash Id Amount",    "Check Amount",
      "Check Id Amount",    "Chg Amount",        "Chg Id Amount",     "Chg Tip Amount",    "Corr Amount",
      "CPN Amount",         "CPN Id Amount",     "Crdt Id01 Amount",  "Crdt Id02 Amount",  "Crdt Id03 Amount",
      "Crdt Id04 Amount",   "Credit01 Amount",   "Credit02 Amount",   "Credit03 Amount",   "Credit04 Amount",
      "Cur01 Amount",       "Cur02 Amount",      "Cur03 Amount",      "Cur04 Amount",      "Cur05 Amount",
      "DolDisc Amount",     "DolDisc Itm Amount", "EatIn Amount",     "EX01 Amount",       "EX02 Amount",
      "EX03 Amount",        "EX04 Amount",       "FdStmp Amount",     "FdStmp Chg Amount", "FdStmp Id Amount",
      "Fs EX01 Amount",     "Fs EX02 Amount",    "Fs EX03 Amount",    "Fs EX04 Amount",    "GS Amount",
      "GST Amount",         "GST Ex Amount",     "GST Txbl Amount",   "GT Amount",         "Hash Amount",
      "Loan Amount",        "Media Amount",      "Misc Amount",       "Misc Id Amount",    "Misc Vd Amount",
      "Neg DP Amount",      "Neg Hash Amount",   "Neg Sales Amount",  "Neg Tax Amount",    "Net GT Amount",
      "NS Amount",          "NS tax Amount",     "NSwoTx/Cus Amount", "PBtl Amount",       "Pickup Amount",
      "PO Amount",          "Prct Itm01 Amount", "Prct Itm02 Amount", "Prct1 Amount",      "Prct2 Amount",
      "RA Amount",          "Reg Minus Amount",  "Rtn Amount",        "Scpn Amount",       "SI1 Amount",
      "SI2 Amount",         "SP Round Amount",   "ST01 Amount",       "ST02 Amount",       "TakeOut Amount",
      "Tax01 Amount",       "Tax02 Amount",      "Tax03 Amount",      "Tax04 Amount",      "Tax05 Amount",
      "Tip Pd Amount",      "Trf Amount",        "Trf Neg Amount",    "TXBL01 Amount",     "TXBL02 Amount",
      "TXBL03 Amount",      "TXBL04 Amount",     "Vcpn Amount",       "Void Amount"};
  return names;
}

void tEcrTec1450::GetFnclRptFields(TEcrFnclRptFields& f) const {
  // The inherited map comes first because the lines below replace four members of it; whatever
  // else tEcrTec sets stays in force.
  tEcrTec::GetFnclRptFields(f);
  f.rptClass = QStringLiteral("tEcrRptTec1450Financial");
  f.paired = false;
  f.fieldNames = FnclFieldNames();
  // Taken from the list, which gives 89 here, so a column added to FnclFieldNames is counted
  // without a change in this method.
  f.fieldCount = static_cast<int>(f.fieldNames.size());
}

void EcrTecFamily::PLUPrgFields(TEcrPLUPrgFields& f, const char* prgClass, int info, const char* modifiedField,
                                const char* addedField, bool scaleEntry) {
  // Clears what the caller's inherited call wrote, so a member not assigned below ends at its
  // default and not at the tEcrTec setting. A model that needs another member must set it after
  // this helper returns.
  f = {};
  f.prgClass = QString::fromLatin1(prgClass);
  f.codeField = QStringLiteral("PLU Code");
  f.nameField = QStringLiteral("PLU Name");
  f.priceFields = QStringList{QStringLiteral("Preset Price")};
  f.codeSize = info;
  f.dateModifiedField = QString::fromLatin1(modifiedField);
  f.dateAddedField = QString::fromLatin1(addedField);
  f.linkDeptField = QStringLiteral("Link-Dept");
  // Field and type are filled or left empty together: the Fs1650 and Ma1650 pass true, the two
  // 1450 models false.
  f.scaleFlagField = scaleEntry ? QStringLiteral("Scale Entry") : QString();
  f.scaleFlagType = scaleEntry ? QStringLiteral("Boolean") : QString();
}

void EcrTecFamily::GroupPrgFields(TEcrGroupPrgFields& f, const char* prgClass) {
  // Replaces the whole structure, inherited values included. The values go in by position, so
  // their order must follow the members of TEcrGroupPrgFields.
  f = {QString::fromLatin1(prgClass), QStringLiteral("Code"), QStringLiteral("Name")};
}

void RegisterTec1450Family() {
  static bool registered = false;
  if (registered) return;
  // Set before the calls below, so a call that came back here while they run would return at once.
  registered = true;
  RegisterEcrTecUnit();
  RegisterEcrRptTec();
  RegisterEcrPrgTecCommon();
  RegisterEcrPrgTec1650Dm();
  RegisterEcrPrgTec1650Tables();
  RegisterEcrPrgTec1450();
  RegisterEcrRptTec1450();
  RegisterEcrRptTecMa1450();
  RegisterEcrRptTecMa1650();
  RegisterTec1450FinancPrintout();
  RegisterTecMa1450FinancPrintout();
  RegisterTecMa1650FinancPrintout();
  RegisterTec1450CashierPrintouts();
  // The models come after the reports and program tables that their lists name. Each of the four
  // has a guard of its own, so one that was registered earlier is skipped here.
  RegisterEcrTecFs1450();
  RegisterEcrTecMa1450();
  RegisterEcrTecFs1650();
  RegisterEcrTecMa1650();
}
