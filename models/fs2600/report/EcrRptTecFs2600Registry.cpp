/*
 * Makes this register model's report readers known to the object streams, so that a stored report
 * can be read back as its own class. Every class listed here is bound to the same pair of
 * functions, ReadEcrRpt and WriteEcrRpt. The general report classes are registered in the same
 * call, and a flag lets the work run once per process.
 */
#include "models/fs2600/report/EcrRptTecFs2600Registry.h"

#include "framework/ObjPerst.h"
#include "models/fs2600/report/EcrRptTecFs2600.h"
#include "models/fs2600/report/EcrRptTecFs2600Clk.h"
#include "models/fs2600/report/EcrRptTecFs2600Plu.h"
#include "tec/report/EcrRptTec.h"

// The flag is set before any registration starts, so a second call, even one made while the first
// is still running, returns at once.
void RegisterEcrRptTecFs2600() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  RegisterEcrRptTec();
  // The base is never stored. The stock, hourly combo, combo total and
  // check-track readers are known to the streams though no model offers them.
  RegisterStreamableClass<tEcrRptTecFs2600AllMedia>(ReadEcrRpt, WriteEcrRpt);
  RegisterStreamableClass<tEcrRptTecFs2600Cashier>(ReadEcrRpt, WriteEcrRpt);
  RegisterStreamableClass<tEcrRptTecFs2600ChkwithSales>(ReadEcrRpt, WriteEcrRpt);
  RegisterStreamableClass<tEcrRptTecFs2600ChkwoSales>(ReadEcrRpt, WriteEcrRpt);
  RegisterStreamableClass<tEcrRptTecFs2600ClkDaily>(ReadEcrRpt, WriteEcrRpt);
  RegisterStreamableClass<tEcrRptTecFs2600ClkPrdc>(ReadEcrRpt, WriteEcrRpt);
  RegisterStreamableClass<tEcrRptTecFs2600ClkWkly>(ReadEcrRpt, WriteEcrRpt);
  RegisterStreamableClass<tEcrRptTecFs2600ComboDtl>(ReadEcrRpt, WriteEcrRpt);
  RegisterStreamableClass<tEcrRptTecFs2600ComboHr>(ReadEcrRpt, WriteEcrRpt);
  RegisterStreamableClass<tEcrRptTecFs2600ComboTL>(ReadEcrRpt, WriteEcrRpt);
  RegisterStreamableClass<tEcrRptTecFs2600CrdtCard>(ReadEcrRpt, WriteEcrRpt);
  RegisterStreamableClass<tEcrRptTecFs2600Customer>(ReadEcrRpt, WriteEcrRpt);
  RegisterStreamableClass<tEcrRptTecFs2600DayPart>(ReadEcrRpt, WriteEcrRpt);
  RegisterStreamableClass<tEcrRptTecFs2600Dept>(ReadEcrRpt, WriteEcrRpt);
  RegisterStreamableClass<tEcrRptTecFs2600Financial>(ReadEcrRpt, WriteEcrRpt);
  RegisterStreamableClass<tEcrRptTecFs2600Media>(ReadEcrRpt, WriteEcrRpt);
  RegisterStreamableClass<tEcrRptTecFs2600PLU>(ReadEcrRpt, WriteEcrRpt);
  // A derived reader has its own entry beside its parent's, as its type is a class of its own to
  // the streams.
  RegisterStreamableClass<tEcrRptTecFs2600PLUByDept>(ReadEcrRpt, WriteEcrRpt);
  RegisterStreamableClass<tEcrRptTecFs2600PluGrp>(ReadEcrRpt, WriteEcrRpt);
  RegisterStreamableClass<tEcrRptTecFs2600PLUStck>(ReadEcrRpt, WriteEcrRpt);
}
