/*
 * Ties the Ma1535 editor classes to the names by which the TEC form registry finds them, each name
 * being the class name spelled out as a string. Class and string must change together with the
 * name the program table gives: a name with no window of its own gets the generic grid in
 * RegisterMa1535ProgramForms. A static flag makes a second call return without registering again.
 */
#include "models/ma1535/forms/EcrPrgTecMa1535Editors.h"

#include "models/ma1535/forms/EcrPrgTec1535OptionsFM.h"
#include "models/ma1535/forms/EcrPrgTec1535PluGrd.h"
#include "models/ma1535/forms/EcrPrgTec1535TableEditorsFM.h"
#include "tec/program/forms/EcrPrgTecForms.h"

void RegisterMa1535Editors() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  RegisterTecEditor<TfrmEcrPrgTec1535PluGrd>(QStringLiteral("TfrmEcrPrgTec1535PluGrd"));
  RegisterTecEditor<TFrmEcrPrgTec1535RptOptDM>(QStringLiteral("TFrmEcrPrgTec1535RptOptDM"));
  RegisterTecEditor<TFrmEcrPrgTec1535SysOptDM>(QStringLiteral("TFrmEcrPrgTec1535SysOptDM"));
  RegisterTecEditor<TFrmEcrPrgTec1535PercentPresetFM>(QStringLiteral("TFrmEcrPrgTec1535PercentPresetFM"));
  RegisterTecEditor<TFrmEcrPrgTec1535BarCode>(QStringLiteral("TFrmEcrPrgTec1535BarCode"));
  // Registered as a detail form, through a different call from the editors around it.
  RegisterTecDetailForm<TFrmEcrPrg1535MediaKeyFM>(QStringLiteral("TFrmEcrPrg1535MediaKeyFM"));
  RegisterTecEditor<TFrmEcrPrgTec1535TareTable>(QStringLiteral("TFrmEcrPrgTec1535TareTable"));
  RegisterTecEditor<TFrmEcrPrg1535AgeLimitFM>(QStringLiteral("TFrmEcrPrg1535AgeLimitFM"));
  RegisterTecEditor<TFrmEcrPrgTec1535ChgDiscPreset>(QStringLiteral("TFrmEcrPrgTec1535ChgDiscPreset"));
  RegisterTecEditor<TFrmEcrPrgTec1535CouponStatus>(QStringLiteral("TFrmEcrPrgTec1535CouponStatus"));
  RegisterTecEditor<TFrmEcrPrgTec1535MediaKey2>(QStringLiteral("TFrmEcrPrgTec1535MediaKey2"));
  RegisterTecEditor<TFrmEcrPrgTec1535FCXChange>(QStringLiteral("TFrmEcrPrgTec1535FCXChange"));
  RegisterTecEditor<TFrmEcrPrgTec1535EFT>(QStringLiteral("TFrmEcrPrgTec1535EFT"));
}
