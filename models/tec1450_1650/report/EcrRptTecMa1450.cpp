/*
 * Ties the Ma1450's cashier report to the layout shared with the Ma1650, names the options dialog
 * of both its reports and registers them for streaming.
 */
#include "models/tec1450_1650/report/EcrRptTecMa1450.h"

#include "framework/ObjPerst.h"

TW_DEFINE_CLASS(tEcrRptTecMa1450, tEcrRptTec)
TW_DEFINE_CLASS(tEcrRptTecMa1450Cashier, tEcrRptTecMa1450)
TW_DEFINE_CLASS(tEcrRptTecMa1450Financial, tEcrRptTecMa1450)

// --- cashier ---

const TEcrOptionsDialogClass* tEcrRptTecMa1450Cashier::GetOptFrmClass() const {
  return TecRptOptionsDialog(QStringLiteral("TfmEcrRptOptTec1450"));
}

// Passing true selects the Ma1450's name for the one total that differs, "NSwoTx/Cus".
// MaCashierLayout returns by value, so the static keeps the object that the reference points to.
const EcrRptTecFamily::TCashierLayout& tEcrRptTecMa1450Cashier::Layout() const {
  static const EcrRptTecFamily::TCashierLayout layout = EcrRptTecFamily::MaCashierLayout(true);
  return layout;
}

// --- financial ---

const TEcrOptionsDialogClass* tEcrRptTecMa1450Financial::GetOptFrmClass() const {
  return TecRptOptionsDialog(QStringLiteral("TfmEcrRptOptTec1450"));
}

void RegisterEcrRptTecMa1450() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  RegisterStreamableClass<tEcrRptTecMa1450Cashier>(ReadEcrRpt, WriteEcrRpt);
  RegisterStreamableClass<tEcrRptTecMa1450Financial>(ReadEcrRpt, WriteEcrRpt);
}
