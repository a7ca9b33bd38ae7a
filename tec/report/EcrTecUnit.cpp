/*
 * Describes the TEC brand to the rest of the program: the models on offer, the classes and fields
 * that hold PLU, financial and group data, and the group figures of one poll. Classes are named by
 * strings and looked up in the class registry at run time, so a model, program or report that is
 * not registered is passed over. The units that register those classes have to run before the
 * lists are built. GetGroupPoll takes its table and columns from GetGroupRptFields, so the two
 * change together.
 */
#include "tec/report/EcrTecUnit.h"

#include "framework/EcrPrg.h"
#include "framework/EcrRpt.h"
#include "framework/ObjPerst.h"
#include "platform/db/Database.h"
#include "platform/db/DbSql.h"
#include "platform/db/Query.h"
#include "platform/report/FormatFloat.h"

TW_DEFINE_CLASS(tEcrTec, tEcr)

namespace {

// The variable inside the function exists from the first call on, so a unit may register its class
// during start-up in whatever order the units are initialised. The reference returned lets the
// same function serve for reading and setting.
const TClass*& LinkModuleClass() {
  static const TClass* linkModule = nullptr;
  return linkModule;
}

}  // namespace

// GetFnclRptFields hands these names on in this order and takes its field count from the array's
// size. A name dropped without lowering the 95 would leave an empty string at the end and still be
// counted.
const std::array<QString, 95>& tEcrTec::TecFnclFieldNames() {
  static const std::array<QString, 95> names{
      "GT Amount",         "Net GT Amount",      "GS Amount",         "Prct1 Amount",     "Prct2 Amount",
      "NS Amount",         "GST Amount",         "Tax01 Amount",      "Tax02 Amount",     "Tax03 Amount",
      "Tax04 Amount",      "Tax05 Amount",       "NS tax Amount",     "Chg Tip Amount",   "Hash Amount",
      "Neg Hash Amount",   "ST01 Amount",        "ST02 Amount",       "Vcpn Amount",      "DolDisc Amount",
      "BR Amount",         "Media Amount",       "Cash Amount",       "Check Amount",     "Chg Amount",
      "Misc Amount",       "CPN Amount",         "Credit01 Amount",   "Credit02 Amount",  "Credit03 Amount",
      "Credit04 Amount",   "FdStmp Amount",      "RA Amount",         "PO Amount",        "Loan Amount",
      "Pickup Amount",     "Cash Id Amount",     "Check Id Amount",   "Chg Id Amount",    "Misc Id Amount",
      "CPN Id Amount",     "Crdt Id01 Amount",   "Crdt Id02 Amount",  "Crdt Id03 Amount", "Crdt Id04 Amount",
      "FdStmp Id Amount",  "FdStmp Chg Amount",  "Tip Pd Amount",     "EatIn Amount",     "TakeOut Amount",
      "Corr Amount",       "Void Amount",        "Misc Vd Amount",    "All Vd Amount",    "Prct Itm01 Amount",
      "Prct Itm02 Amount", "DolDisc Itm Amount", "Scpn Amount",       "Neg DP Amount",    "Rtn Amount",
      "Neg Tax Amount",    "Neg Sales Amount",   "Reg Minus Amount",  "Trf Amount",       "Trf Neg Amount",
      "PBtl Amount",       "GST Txbl Amount",    "TXBL01 Amount",     "TXBL02 Amount",    "TXBL03 Amount",
      "TXBL04 Amount",     "SI1 Amount",         "SI2 Amount",        "EX CUS Count",     "GST Ex Amount",
      "EX01 Amount",       "EX02 Amount",        "EX03 Amount",       "EX04 Amount",      "Fs EX01 Amount",
      "Fs EX02 Amount",    "Fs EX03 Amount",     "Fs EX04 Amount",    "Cur01 Amount",     "Cur02 Amount",
      "Cur03 Amount",      "Cur04 Amount",       "Cur05 Amount",      "SP Round Amount",  "NSwoTx/Cus Amount",
      "TRF Tl Amount",     "TRF Gt Amount",      "TRF Gt Neg Amount", "PB RA Amount",     "PB PO Amount"};
  return names;
}

// The order here is the order in which the registered models reach WriteClassList. The size has to
// match the names, since a larger one would leave null pointers at the end.
const std::array<const char*, 8>& tEcrTec::ModelClassNames() {
  static const std::array<const char*, 8> names{"tEcrTec1350",   "tEcrTecFs1450", "tEcrTecMa1450", "tEcrTecMA1535",
                                                "tEcrTecFs1650", "tEcrTecMa1650", "tEcrTecFs2600", "tEcrTecSL9000"};
  return names;
}

void tEcrTec::GetModelClasses(TEcrClassList& list, int high) const {
  // The model units of the brand register their classes as they come; a
  // model not built into this program is simply not offered.
  std::vector<const TClass*> classes;
  for (const char* name : ModelClassNames()) {
    // The try block is inside the loop so that one unregistered name skips that model alone and
    // the search goes on with the next.
    try {
      const TClass* cls = FindStreamableClass(QString::fromLatin1(name));
      if (cls && cls->InheritsFrom(tEcr::StaticClass())) classes.push_back(cls);
    } catch (const EClassNotRegistered&) {
    }
  }
  WriteClassList(list, high, classes);
}

// Null until RegisterTecLinkModuleClass has been called; a later call replaces the class for every
// TEC model that uses this method.
const TClass* tEcrTec::ComModToUse() const {
  return LinkModuleClass();
}

void RegisterTecLinkModuleClass(const TClass* linkModuleClass) {
  LinkModuleClass() = linkModuleClass;
}

void tEcrTec::GetPLURptFields(TEcrPLURptFields& f) const {
  // The inherited values come first, so members not set below keep what the base class gave them.
  tEcr::GetPLURptFields(f);
  f.rptClass = QStringLiteral("tEcrRptTecPLU");
  f.codeField = QStringLiteral("Code");
  f.countField = QStringLiteral("GS Item");
  f.amountField = QStringLiteral("GS Amt");
}

void tEcrTec::GetFnclRptFields(TEcrFnclRptFields& f) const {
  tEcr::GetFnclRptFields(f);
  f.rptClass = QStringLiteral("tEcrRptTecFinancial");
  f.paired = false;
  f.fieldCount = static_cast<int>(TecFnclFieldNames().size());
  // Names the base class may have put in are dropped first, so that the list holds exactly the
  // fieldCount names just announced.
  f.fieldNames.clear();
  for (const QString& name : TecFnclFieldNames()) f.fieldNames << name;
}

void tEcrTec::GetGroupPrgFields(TEcrGroupPrgFields& f) const {
  tEcr::GetGroupPrgFields(f);
  // The whole structure is replaced, so nothing of the inherited answer remains. The values go by
  // position: class, code field, name field.
  f = {QStringLiteral("tEcrPrgTecDept"), QStringLiteral("Code"), QStringLiteral("Name")};
}

void tEcrTec::GetGroupRptFields(TEcrGroupRptFields& f) const {
  tEcr::GetGroupRptFields(f);
  // Here the third value is the amount field. GetGroupPoll reads all three back to find the report
  // and its two columns.
  f = {QStringLiteral("tEcrRptTecDept"), QStringLiteral("Code"), QStringLiteral("GS Amount")};
}

// The list starts with the number of rows, followed by a code and an amount for each. Two
// departments, 1 with 10 and 2 with 30, give "2", "1", "10", "2", "30".
void tEcrTec::GetGroupPoll(QStringList& list, int32_t pollId) const {
  TEcrGroupRptFields map;
  GetGroupRptFields(map);
  list.clear();
  const tEcrRpt* rpt = FindRptByClass(map.rptClass);
  // db is set only when the report was found, so the test of db in the next step covers rpt as
  // well.
  TDatabase* db = rpt ? &rpt->Database() : nullptr;
  const QString table = db ? db->FindTable(rpt->TableName()) : QString();
  if (table.isEmpty()) {
    // A model without the report, or a poll database without its table, answers like a poll with
    // no rows: a single "0".
    list << QStringLiteral("0");
    return;
  }
  // The poll id comes from outside (the query service): it is bound, never
  // written into the statement.
  const QString quoted = DbSql::Quote(table);
  // Table and field names cannot be bound as parameters, so they are quoted into the text instead;
  // the quoting also allows for the blanks in "Poll Id" and "Data Type".
  TQuery query(*db,
               QStringLiteral("SELECT * FROM %1 WHERE (%1.%2 = :PollId) AND (%1.%3 = :DataType)")
                   .arg(quoted, DbSql::Quote(QStringLiteral("Poll Id")), DbSql::Quote(QStringLiteral("Data Type"))));
  query.BindValue(QStringLiteral("PollId"), PollIdValue(pollId));
  query.BindValue(QStringLiteral("DataType"), GroupPollDataType());
  query.Open();
  // The count goes in before the loop because a reader of the list needs it first to know how many
  // pairs follow.
  list << QString::number(query.RecordCount());
  for (query.First(); !query.Eof(); query.Next())
    list << FloatToStr(query.FieldByName(map.codeField).AsFloat())
         << FloatToStr(query.FieldByName(map.amountField).AsFloat());
}

void RegisterEcrTecUnit() {
  // Repeated calls return at once. The flag is set last, so if a registration throws, the next
  // call tries again from the start.
  static bool registered = false;
  if (registered) return;
  RegisterEcrUnit();
  RegisterStreamableClass<tEcrTec>(ReadEcr, WriteEcr);
  RegisterEcrMakerClass(tEcrTec::StaticClass());
  registered = true;
}

namespace {

// Brings both ways a lookup can fail, the exception and a null result, down to null, so that the
// callers below need one test.
const TClass* RegisteredClass(const char* name) {
  try {
    return FindStreamableClass(QString::fromLatin1(name));
  } catch (const EClassNotRegistered&) {
    return nullptr;
  }
}

// Creates the named objects with the model as owner and hands each to the given add method as a
// unique_ptr, in list order. The same code serves programs and reports through the method pointer.
template <class T>
void AddListed(tEcr& model, const std::vector<const char*>& names, T* (tEcr::*add)(std::unique_ptr<T>)) {
  for (const char* name : names) {
    const TClass* cls = RegisteredClass(name);
    if (!cls) continue;
    (model.*add)(NewComponentOf<T>(cls, &model));
  }
}

}  // namespace

void AddModelLists(tEcr& model, const TEcrModelLists& lists) {
  // A model that already has programs or reports is left as it is, so a second call does not add
  // everything twice. One entry in either list is enough to stop both from being filled.
  if (model.PrgCount() != 0 || model.RptCount() != 0) return;
  AddListed<tEcrPrg>(model, lists.prgs, &tEcr::AddPrg);
  AddListed<tEcrRpt>(model, lists.rpts, &tEcr::AddRpt);
}

// Uses the same lookup as AddModelLists, so it returns the names that would be passed over there,
// programs before reports. An empty result means every listed class is registered.
QStringList MissingModelClasses(const TEcrModelLists& lists) {
  QStringList missing;
  for (const auto* names : {&lists.prgs, &lists.rpts})
    for (const char* name : *names)
      if (!RegisteredClass(name)) missing << QString::fromLatin1(name);
  return missing;
}
