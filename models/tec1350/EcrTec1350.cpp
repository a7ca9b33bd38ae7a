/*
 * Describes one register model to the rest of the program: which program and report classes it
 * has, and which classes and fields hold its PLUs, departments and financial totals. Everything is
 * given as class and field names in text, so a name changed elsewhere must be changed here too, as
 * the compiler will not notice. Create adds the class lists to a new object, the Get methods fill
 * a structure supplied by the caller, and RegisterTec1350 has to run before the model is used by
 * name.
 */
#include "models/tec1350/EcrTec1350.h"

#include "framework/ObjPerst.h"
#include "models/tec1350/program/EcrPrgTec1350Dm.h"
#include "models/tec1350/report/EcrRptTec1350.h"
#include "tec/program/EcrPrgTecDmRegistry.h"

TW_DEFINE_CLASS(tEcrTec1350, tEcrTec)

const TEcrModelLists& tEcrTec1350::Lists() {
  // The first list holds the program classes and the second the report classes. It is built once
  // and shared by reference by all objects of the model.
  static const TEcrModelLists lists{
      {"tEcrPrgTec1350Cash",      "tEcrPrgTec1350Clerk",     "tEcrPrgTec1350DateTime",  "tEcrPrgTec1350Default",
       "tEcrPrgTec1350DP",        "tEcrPrgTec1350Financial", "tEcrPrgTec1350FrCur",     "tEcrPrgTec1350GP",
       "tEcrPrgTec1350HrRange",   "tEcrPrgTec1350Sfkc",      "tEcrPrgTec1350CaTax",     "tEcrPrgTec1350Other",
       "tEcrPrgTec1350PrctRate",  "tEcrPrgTec1350PLU",       "tEcrPrgTec1350PLUPreset", "tEcrPrgTec1350PLUPrice",
       "tEcrPrgTec1350PLUSale",   "tEcrPrgTec1350PrtLine",   "tEcrPrgTec1350StrComMsg", "tEcrPrgTec1350SystemOpt",
       "tEcrPrgTec1350Tax"},
      {"tEcrRptTec1350Clerk", "tEcrRptTec1350Dept", "tEcrRptTec1350Financial", "tEcrRptTec1350Hourly",
       "tEcrRptTec1350Media", "tEcrRptTec1350PLU", "tEcrRptTec1350PLUByDept"}};
  return lists;
}

void tEcrTec1350::Create(TComponent* owner) {
  // The base goes first, so that the model's lists are added to an object it has already set up.
  tEcrTec::Create(owner);
  AddModelLists(*this, Lists());
}

void tEcrTec1350::GetModelClasses(TEcrClassList& list, int high) const {
  // The list handed on is empty: the model names no classes of its own here.
  WriteClassList(list, high, {});
}

void tEcrTec1350::GetPLUPrgFields(TEcrPLUPrgFields& f) const {
  // The structure is emptied first, so nothing a caller left in it from another model survives.
  // The later Get methods do the same or assign the whole structure.
  f = {};
  f.prgClass = QStringLiteral("tEcrPrgTec1350PLU");
  f.codeField = QStringLiteral("Code");
  f.nameField = QStringLiteral("Name");
  // This is a list, and the model has just one price to put in it.
  f.priceFields = {QStringLiteral("Price")};
  f.codeSize = 4;
  f.dateModifiedField = QStringLiteral("DtModified");
  f.dateAddedField = QStringLiteral("DtAdded");
  f.linkDeptField = QStringLiteral("Link Dept");
  f.scaleFlagType.clear();
}

void tEcrTec1350::GetPLURptFields(TEcrPLURptFields& f) const {
  f = {};
  f.rptClass = QStringLiteral("tEcrRptTec1350PLU");
  f.codeField = QStringLiteral("Code");
  f.countField = QStringLiteral("Item");
  f.amountField = QStringLiteral("Amt");
}

void tEcrTec1350::GetFnclRptFields(TEcrFnclRptFields& f) const {
  f = {};
  f.rptClass = QStringLiteral("tEcrRptTec1350Financial");
  f.paired = false;
  f.fieldNames = tEcrRptTec1350Financial::FieldList();
  // The count is taken from the list itself, so the two stay in step when a field is added to
  // FieldList().
  f.fieldCount = static_cast<int>(f.fieldNames.size());
}

void tEcrTec1350::GetGroupPrgFields(TEcrGroupPrgFields& f) const {
  // The values go in by position: class, code field, name field. The report version below has the
  // amount field in third place.
  f = {QStringLiteral("tEcrPrgTec1350DP"), QStringLiteral("Code"), QStringLiteral("Name")};
}

void tEcrTec1350::GetGroupRptFields(TEcrGroupRptFields& f) const {
  f = {QStringLiteral("tEcrRptTec1350Dept"), QStringLiteral("Code"), QStringLiteral("DP Amount")};
}

QVariant tEcrTec1350::GroupPollDataType() const {
  // The department totals; the group and third-section rows are no departments.
  return QStringLiteral("1");
}

void RegisterTec1350() {
  static bool registered = false;
  if (registered) return;
  // Set before the calls below, so a repeated or nested call returns at once and nothing is
  // registered twice.
  registered = true;
  RegisterEcrTecUnit();
  RegisterEcrPrgTecCommon();
  RegisterEcrPrgTec1350();
  RegisterEcrRptTec1350();
  // The model's class comes last, after the shared units and its own program and report classes;
  // ReadEcr and WriteEcr are the functions that read and write its objects.
  RegisterStreamableClass<tEcrTec1350>(ReadEcr, WriteEcr);
}
