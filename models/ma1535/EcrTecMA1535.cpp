/*
 * Describes one cash register model to the rest of the program: which program and report classes
 * it has, which link class carries its traffic, and which tables and fields hold its PLUs,
 * departments and financial figures. Most of the answers are class or field names handed out as
 * text, for other code to look up. RegisterTecMa1535 has to run before any machine is read; Create
 * then fills the machine's lists, after which the Get methods can answer.
 */
#include "models/ma1535/EcrTecMA1535.h"

#include "framework/EcrPrg.h"
#include "framework/ObjPerst.h"
#include "models/ma1535/CommTecMa1535.h"
#include "models/ma1535/printout/EcrRptTecMa1535Qr.h"
#include "models/ma1535/program/EcrPrgTecMA1535Dm.h"
#include "models/ma1535/report/EcrRptTecMa1535.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "tec/report/EcrRptTec.h"

TW_DEFINE_CLASS(tEcrTecMA1535, tEcrTec)

const TEcrModelLists& tEcrTecMA1535::Lists() {
  // Built on the first call and shared by reference with later ones, so it is one list for the
  // model, not one for each machine. The names use both the MA1535 and Ma1535 spellings; copy a
  // name exactly from its class, as the compiler can't catch a slip in plain text.
  static const TEcrModelLists lists{
      {"tEcrPrgTecMA1535AdMsg",         "tEcrPrgTecMA1535AgeLimit",       "tEcrPrgTecMA1535Cashier",
       "tEcrPrgTecMA1535ChgDiscPreset", "tEcrPrgTecMA1535CouponStatus",   "tEcrPrgTecMA1535Dept",
       "tEcrPrgTecMA1535DeptGrp",       "tEcrPrgTecMA1535DisplayMsg",     "tEcrPrgTecMA1535EFT",
       "tEcrPrgTecMA1535EndorseMsg",    "tEcrPrgTecMa1535FCXChange",      "tEcrPrgTecMa1535FinRptItems",
       "tEcrPrgTecMA1535GenWtUnit",     "tEcrPrgTecMa1535InStoreBarCode", "tEcrPrgTecMA1535LineFeed",
       "tEcrPrgTecMA1535LineItemMsg",   "tEcrPrgTecMa1535MediaTenderKey", "tEcrPrgTecMa1535MediaTenderKey2",
       "tEcrPrgTecMA1535MgrPassCode",   "tEcrPrgTecMA1535MiscOpts",       "tEcrPrgTecMa1535PercentPresetRate",
       "tEcrPrgTecMa1535PLU",           "tEcrPrgTecMa1535PLUChange",      "tEcrPrgTecMA1535PLUCshrRpt",
       "tEcrPrgTecMA1535PLUGrp",        "tEcrPrgTecMA1535PLULink",        "tEcrPrgTecMA1535PLUPreset",
       "tEcrPrgTecMA1535PLUSale",       "tEcrPrgTecMa1535PLUStock",       "tEcrPrgTecMA1535RegNo",
       "tEcrPrgTecMA1535ReportMsg",     "tEcrPrgTecMA1535RoundOpts",      "tEcrPrgTecMA1535RptOpt",
       "tEcrPrgTecMA1535StoreMsg",      "tEcrPrgTecMA1535skfc",           "tEcrPrgTecMA1535SysOpt",
       "tEcrPrgTecMa1535TareTable"},
      {"tEcrRptTecMa1535Cashier", "tEcrRptTecMa1535CashierAcc", "tEcrRptTecMa1535Dept",
       "tEcrRptTecMa1535DeptAcc", "tEcrRptTecMa1535Financial", "tEcrRptTecMa1535FinancialAcc",
       "tEcrRptTecMa1535Hourly", "tEcrRptTecMa1535InDrawer", "tEcrRptTecMa1535PLU", "tEcrRptTecMa1535PLUAcc",
       "tEcrRptTecMa1535PLUByGroup", "tEcrRptTecMa1535PLUClerkSales"}};
  return lists;
}

void tEcrTecMA1535::Create(TComponent* owner) {
  tEcrTec::Create(owner);
  AddModelLists(*this, Lists());
}

const TClass* tEcrTecMA1535::ComModToUse() const {
  return TdmCommTecMa1535::StaticClass();
}

void tEcrTecMA1535::GetModelClasses(TEcrClassList& list, int high) const {
  WriteClassList(list, high, {});
}

void tEcrTecMA1535::GetPLUPrgFields(TEcrPLUPrgFields& f) const {
  // Starts from what tEcr sets, not tEcrTec, so a member that is not assigned below keeps the
  // value tEcr gave it.
  tEcr::GetPLUPrgFields(f);
  f.prgClass = QStringLiteral("tEcrPrgTecMa1535PLU");
  f.codeField = QStringLiteral("PLU Code");
  f.scaleFlagType = QStringLiteral("Boolean");
  f.scaleFlagField = QStringLiteral("Scale");
  f.reserved1.clear();
  f.linkDeptField = QStringLiteral("Link Dept No");
  f.negativeItemField = QStringLiteral("Negative");
  f.dateAddedField = QStringLiteral("DtAdded");
  f.dateModifiedField = QStringLiteral("DtModified");
  f.codeSize = 14;
  f.reserved2.clear();
  f.priceFields = {QStringLiteral("Price1"), QStringLiteral("Price2"), QStringLiteral("Price3")};
  f.nameField = QStringLiteral("PLU Name");
}

void tEcrTecMA1535::GetPLURptFields(TEcrPLURptFields& f) const {
  f = {};
  f.rptClass = QStringLiteral("tEcrRptTecMa1535PLU");
  f.codeField = QStringLiteral("PLU Code");
  // The count stands after the amount; field names are found in any case.
  f.amountField = QStringLiteral("Price1 total");
  f.furtherField1 = QStringLiteral("Price1 Count");
}

void tEcrTecMA1535::GetFnclRptFields(TEcrFnclRptFields& f) const {
  f = {};
  f.rptClass = QStringLiteral("tEcrRptTecMa1535Financial");
  f.paired = false;
  // The captions are data, not constants: they are read from this machine's own items table. If
  // the program is not found, or its table has no fields, the method ends here with the class name
  // set and no captions.
  tEcrPrg* items = FindPrgByClass(QStringLiteral("tEcrPrgTecMa1535FinRptItems"));
  if (!items || items->GetTableDef().fields.isEmpty()) return;
  TTable& table = items->OpenTable();
  // Count and names come from the same table, one name a row, so three rows give three names. The
  // loop leaves the table at its end.
  f.fieldCount = table.RecordCount();
  for (table.First(); !table.Eof(); table.Next()) f.fieldNames << table.FieldByName(QStringLiteral("Caption")).AsString();
}

void tEcrTecMA1535::GetGroupPrgFields(TEcrGroupPrgFields& f) const {
  f = {QStringLiteral("tEcrPrgTecMA1535Dept"), QStringLiteral("Dept Number"), QStringLiteral("Dept Name")};
}

void tEcrTecMA1535::GetGroupRptFields(TEcrGroupRptFields& f) const {
  f = {QStringLiteral("tEcrRptTecMa1535Dept"), QStringLiteral("Dept Number"), QStringLiteral("Total")};
}

void RegisterTecMa1535() {
  static bool registered = false;
  if (registered) return;
  // Set before the calls below, so a call that comes back here while they run returns at once
  // instead of starting over.
  registered = true;
  RegisterEcrTecUnit();
  RegisterEcrRptTec();
  RegisterEcrPrgTecMA1535Dm();
  RegisterEcrRptTecMa1535();
  RegisterTecMa1535Printouts();
  RegisterStreamableClass<tEcrTecMA1535>(ReadEcr, WriteEcr);
}
