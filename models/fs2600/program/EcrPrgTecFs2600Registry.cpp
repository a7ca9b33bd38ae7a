/*
 * Lists the program table classes of the Fs2600 and makes them known to the streaming layer. Each
 * list element pairs a class's name with a deferred registration, so the list can be read without
 * registering anything. RegisterEcrPrgTecFs2600 sets up the common classes, walks the list in
 * order and then adds the stamp rule for the PLU table.
 */
#include "models/fs2600/program/EcrPrgTecFs2600Registry.h"

#include "framework/ObjPerst.h"
#include "models/fs2600/program/EcrPrgTecFs2600Dm.h"
#include "tec/program/EcrPrgTecDmRegistry.h"
#include "tec/program/EcrPrgTecPluStamps.h"

namespace {

template <class T>
TFs2600PrgClass Entry() {
  // The lambda captures nothing: T is fixed at compile time, and the registration waits until
  // Register is called.
  return {T::StaticClass()->Name(), [] { RegisterStreamableClass<T>(ReadEcrPrg, WriteEcrPrg); }};
}

}  // namespace

const std::vector<TFs2600PrgClass>& Fs2600PrgClasses() {
  // Built on the first call and shared from then on, so callers may keep the returned reference.
  static const std::vector<TFs2600PrgClass> classes{
      Entry<tEcrPrgTecFs2600CashierName>(), Entry<tEcrPrgTecFs2600CaTaxGrat>(),   Entry<tEcrPrgTecFs2600Combo>(),
      Entry<tEcrPrgTecFs2600CrdtCrdName>(), Entry<tEcrPrgTecFs2600Cstmr>(),       Entry<tEcrPrgTecFs2600DayPrt>(),
      Entry<tEcrPrgTecFs2600Dept>(),        Entry<tEcrPrgTecFs2600DiscLmt>(),     Entry<tEcrPrgTecFs2600DrwrWarng>(),
      Entry<tEcrPrgTecFs2600DsplyMsg>(),    Entry<tEcrPrgTecFs2600DsplyUpRow>(),  Entry<tEcrPrgTecFs2600Emply>(),
      Entry<tEcrPrgTecFs2600ErrorMsg>(),    Entry<tEcrPrgTecFs2600FinRptItem>(),  Entry<tEcrPrgTecFs2600FuncKey>(),
      Entry<tEcrPrgTecFs2600GuideMsg>(),    Entry<tEcrPrgTecFs2600HrRange>(),     Entry<tEcrPrgTecFs2600InvComMsg>(),
      Entry<tEcrPrgTecFs2600JobCdWrkTm>(),  Entry<tEcrPrgTecFs2600KeyStatus>(),   Entry<tEcrPrgTecFs2600LimitFunc>(),
      Entry<tEcrPrgTecFs2600MajorGrp>(),    Entry<tEcrPrgTecFs2600MediaWarng>(),  Entry<tEcrPrgTecFs2600Menu>(),
      Entry<tEcrPrgTecFs2600MinorGrp>(),    Entry<tEcrPrgTecFs2600PercentRate>(), Entry<tEcrPrgTecFs2600PLU>(),
      Entry<tEcrPrgTecFs2600PLUChange>(),   Entry<tEcrPrgTecFs2600PLUGrp>(),      Entry<tEcrPrgTecFs2600PLUKey>(),
      Entry<tEcrPrgTecFs2600PLUPrstPrc>(),  Entry<tEcrPrgTecFs2600PLUSale>(),     Entry<tEcrPrgTecFs2600PluStock>(),
      Entry<tEcrPrgTecFs2600PrtLineItem>(), Entry<tEcrPrgTecFs2600RcptPrtLogo>(), Entry<tEcrPrgTecFs2600ReadResetRpt>(),
      Entry<tEcrPrgTecFs2600RKP>(),         Entry<tEcrPrgTecFs2600RptPrtItem>(),  Entry<tEcrPrgTecFs2600SetMenu>(),
      Entry<tEcrPrgTecFs2600Sfkc>(),        Entry<tEcrPrgTecFs2600StrComMsg>(),   Entry<tEcrPrgTecFs2600SystemOpt>(),
      Entry<tEcrPrgTecFs2600TendUp>()};
  return classes;
}

void RegisterEcrPrgTecFs2600() {
  static bool registered = false;
  if (registered) return;
  // Set before the work starts, so a call made from within it returns at once instead of
  // registering twice.
  registered = true;
  RegisterEcrPrgTecCommon();
  for (const TFs2600PrgClass& c : Fs2600PrgClasses()) c.Register();
  AddTecPluStampRule(QStringLiteral("tEcrPrgTecFs2600PLU"));
}
