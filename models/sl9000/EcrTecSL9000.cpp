/*
 * Ties the SL9000 scale to its link class, its program and report lists and the field names of its
 * PLU table and report. The model level holds the link and the field maps, and the three ROM
 * classes inherit them and add their own lists on creation. Those lists come from one builder that
 * takes the PLU table and its change list as arguments, and each is built once and then shared by
 * the machines of that ROM. RegisterTecSL9000 makes the classes known for streaming, together with
 * the program tables and reports they name.
 */
#include "models/sl9000/EcrTecSL9000.h"

#include "framework/ObjPerst.h"
#include "models/sl9000/CommTecSL9000.h"
#include "models/sl9000/EcrPrgTecSL9000Dm.h"
#include "models/sl9000/EcrRptTecSL9000.h"

TW_DEFINE_CLASS(tEcrTecSL9000, tEcrTec)
TW_DEFINE_CLASS(tEcrTecSL9000V10, tEcrTecSL9000)
TW_DEFINE_CLASS(tEcrTecSL9000V23, tEcrTecSL9000)
TW_DEFINE_CLASS(tEcrTecSL9000V28, tEcrTecSL9000)

namespace {

// The reports of every ROM version, in list order.
const std::vector<const char*> kSL9000Reports = {"tEcrRptTecSL9000Hourly", "tEcrRptTecSL9000MkDown",
                                                 "tEcrRptTecSL9000PLU", "tEcrRptTecSL9000Rewrap",
                                                 "tEcrRptTecSL9000Vendor"};

// The programs of a ROM version: the same but for its PLU pair, which the
// list takes in the order of the class names.
TEcrModelLists SL9000Lists(const char* plu, const char* pluChange) {
  // The list is put together in class-name order. "PLU" and "PLUChange" sort before
  // "PLUDeleteAll", but "PLUV23" and "PLUV28" sort after "PLUSale", so the pair goes in at one of
  // two places.
  std::vector<const char*> prgs = {"tEcrPrgTecSL9000DateTime", "tEcrPrgTecSL9000Ingredient",
                                   "tEcrPrgTecSL9000NumOfPLU", "tEcrPrgTecSL9000Nutrition"};
  // Compares the characters, since two equal literals need not share one address.
  const bool v10 = QLatin1StringView(plu) == QLatin1StringView("tEcrPrgTecSL9000PLU");
  if (v10) prgs.insert(prgs.end(), {plu, pluChange});
  prgs.insert(prgs.end(),
              {"tEcrPrgTecSL9000PLUDeleteAll", "tEcrPrgTecSL9000PLUDeleteIndiv", "tEcrPrgTecSL9000PLUSale"});
  if (!v10) prgs.insert(prgs.end(), {plu, pluChange});
  prgs.insert(prgs.end(), {"tEcrPrgTecSL9000SpeedKey", "tEcrPrgTecSL9000Vendor"});
  return {prgs, kSL9000Reports};
}

}  // namespace

void tEcrTecSL9000::GetModelClasses(TEcrClassList& list, int high) const {
  WriteClassList(list, high,
                 {tEcrTecSL9000V10::StaticClass(), tEcrTecSL9000V23::StaticClass(), tEcrTecSL9000V28::StaticClass()});
}

const TClass* tEcrTecSL9000::ComModToUse() const {
  return TdmCommTecSL9000::StaticClass();
}

// The base fills the structure first and the scale's values then replace its own, so the order of
// the two steps matters.
void tEcrTecSL9000::GetPLUPrgFields(TEcrPLUPrgFields& f) const {
  tEcr::GetPLUPrgFields(f);
  // The field maps are the model level's, so every ROM names the 1.0 table.
  f.prgClass = QStringLiteral("tEcrPrgTecSL9000PLU");
  f.codeField = QStringLiteral("PLU_Number");
  f.nameField = QStringLiteral("Name1");
  f.priceFields = {QStringLiteral("Unit_Price")};
  f.codeSize = 6;
  f.dateModifiedField = QStringLiteral("DtModified");
  f.dateAddedField = QStringLiteral("DtAdded");
  f.linkDeptField = QStringLiteral("Dept_Number");
  f.scaleFlagType.clear();
}

void tEcrTecSL9000::GetPLURptFields(TEcrPLURptFields& f) const {
  tEcr::GetPLURptFields(f);
  f.rptClass = QStringLiteral("tEcrRptTecSL9000PLU");
  f.codeField = QStringLiteral("PLU_Number");
  f.countField = QStringLiteral("Package");
  f.amountField = QStringLiteral("Amount");
}

void tEcrTecSL9000::GetFnclRptFields(TEcrFnclRptFields& f) const {
  tEcr::GetFnclRptFields(f);
  // The count is 0 although the name list holds one entry, so a reader must go by the count and
  // not by the length of the list.
  f.fieldCount = 0;
  f.fieldNames = QStringList{QString()};
}

void tEcrTecSL9000::GetGroupPrgFields(TEcrGroupPrgFields& f) const {
  // Resets the whole structure without asking the base, so nothing a caller left in it survives.
  f = {};
}

void tEcrTecSL9000::GetGroupRptFields(TEcrGroupRptFields& f) const {
  f = {};
}

const TEcrModelLists& tEcrTecSL9000V10::Lists() {
  // Built at the first call and kept until the program ends, so the reference handed out stays
  // valid.
  static const TEcrModelLists lists = SL9000Lists("tEcrPrgTecSL9000PLU", "tEeqEmrJllUK1531JWUMqbzjk");
  return lists;
}

void tEcrTecSL9000V10::Create(TComponent* owner) {
  // The base sets the object up before the lists of this ROM are added to it.
  tEcrTecSL9000::Create(owner);
  AddModelLists(*this, Lists());
}

const TEcrModelLists& tEcrTecSL9000V23::Lists() {
  static const TEcrModelLists lists = SL9000Lists("tEcrPrgTecSL9000PLUV23", "tExtPmfBlnQN7512KYBX48Priupz");
  return lists;
}

void tEcrTecSL9000V23::Create(TComponent* owner) {
  tEcrTecSL9000::Create(owner);
  AddModelLists(*this, Lists());
}

const TEcrModelLists& tEcrTecSL9000V28::Lists() {
  static const TEcrModelLists lists = SL9000Lists("tEcrPrgTecSL9000PLUV28", "tElbBhfWhtFX7595OWCL03Tzftcl");
  return lists;
}

void tEcrTecSL9000V28::Create(TComponent* owner) {
  tEcrTecSL9000::Create(owner);
  AddModelLists(*this, Lists());
}

void RegisterTecSL9000() {
  static bool registered = false;
  if (registered) return;
  // Set before the work starts, so a call that comes back here during registration returns at
  // once.
  registered = true;
  RegisterEcrTecUnit();
  RegisterEcrPrgTecSL9000();
  RegisterEcrRptTecSL9000();
  RegisterStreamableClass<tEcrTecSL9000>(ReadEcr, WriteEcr);
  RegisterStreamableClass<tEcrTecSL9000V10>(ReadEcr, WriteEcr);
  RegisterStreamableClass<tEcrTecSL9000V23>(ReadEcr, WriteEcr);
  RegisterStreamableClass<tEcrTecSL9000V28>(ReadEcr, WriteEcr);
}
