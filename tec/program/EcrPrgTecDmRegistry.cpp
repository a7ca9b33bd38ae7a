/*
 * Gathers the program-table classes that several register models share and ties each to the one
 * reader and writer of program records. The list is built when it is first asked for and handed
 * out by reference from then on. Registration first lets the base registration run and then walks
 * the list in its order, and a flag makes repeated calls harmless.
 */
#include "tec/program/EcrPrgTecDmRegistry.h"

#include "framework/ObjPerst.h"
#include "tec/program/EcrPrgTecDefault.h"
#include "tec/program/EcrPrgTecDmRates.h"
#include "tec/program/EcrPrgTecDmSale.h"
#include "tec/program/EcrPrgTecDmTables.h"

const std::vector<const TClass*>& EcrPrgTecCommonClasses() {
  // Being local to the function, the list takes its class pointers at the first call and not at
  // program start, so it does not depend on the order in which other units set up their statics.
  static const std::vector<const TClass*> classes = {
      tEcrPrgTec1350Default::StaticClass(), tEcrPrgTecCashierName::StaticClass(),
      tEcrPrgTecComboRpt::StaticClass(),    tEcrPrgTecCrdtCrdName::StaticClass(),
      tEcrPrgTecCstmrFile::StaticClass(),   tEcrPrgTecDateTime::StaticClass(),
      tEcrPrgTecDefault::StaticClass(),     tEcrPrgTecDptPrstPrc::StaticClass(),
      tEcrPrgTecDrwrWarng::StaticClass(),   tEcrPrgTecEndorsmt::StaticClass(),
      tEcrPrgTecFinRptItem::StaticClass(),  tEcrPrgTecFuncKey::StaticClass(),
      tEcrPrgTecFrCurRd1::StaticClass(),    tEcrPrgTecFrCurRd2::StaticClass(),
      tEcrPrgTecHrRange::StaticClass(),     tEcrPrgTecInlineTrans::StaticClass(),
      tEcrPrgTecKeyStatus::StaticClass(),   tEcrPrgTecLimitFunc::StaticClass(),
      tEcrPrgTecLinkPLU::StaticClass(),     tEcrPrgTecMajorGrp::StaticClass(),
      tEcrPrgTecMediaWarng::StaticClass(),  tEcrPrgTecMinorGrp::StaticClass(),
      tEcrPrgTecNegAmtLimit::StaticClass(), tEcrPrgTecNonTaxQty::StaticClass(),
      tEcrPrgTecPercentRate::StaticClass(), tEcrPrgTecPLUGrp::StaticClass(),
      tEcrPrgTecPLUPrstPrc::StaticClass(),  tEcrPrgTecPLUSale::StaticClass(),
      tEcrPrgTecPrtLineItem::StaticClass(), tEcrPrgTecReadResetRpt::StaticClass(),
      tEcrPrgTecRptPrtItem::StaticClass(),  tEcrPrgTecSalesPerson::StaticClass(),
      tEcrPrgTecSetMenu::StaticClass(),     tEcrPrgTecSlipPrt::StaticClass(),
      tEcrPrgTecStrComMsg::StaticClass(),   tEcrPrgTecSystemOpt::StaticClass(),
      tEcrPrgTecTareWght::StaticClass(),    tEcrPrgTecTermConct::StaticClass(),
  };
  return classes;
}

void RegisterEcrPrgTecCommon() {
  static bool registered = false;
  if (registered) return;
  // Set before the work starts, so a call that comes back here during registration returns at
  // once.
  registered = true;
  RegisterEcrPrgTecDm();
  for (const TClass* cls : EcrPrgTecCommonClasses()) {
    // The same two lambdas serve each class. Their casts are unchecked, so a class added to the
    // list has to derive from tEcrPrg.
    RegisterStreamable(cls,
                       {[](TObject& object, TObjectReader& r) { ReadEcrPrg(static_cast<tEcrPrg&>(object), r); }},
                       {[](const TObject& object, TObjectWriter& w) {
                         WriteEcrPrg(static_cast<const tEcrPrg&>(object), w);
                       }});
  }
}
