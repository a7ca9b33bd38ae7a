/*
 * Offers a PLU range up to 9999 with one daily area, and stores the choices as the owner's
 * options.
 */
#include "models/tec1350/report/forms/EcrRptOptTec1350PLU.h"

#include <QDoubleSpinBox>
#include <cmath>

#include "framework/EcrFnct.h"
#include "tec/report/EcrRptTec.h"

TfmEcrRptOptTec1350PLU::TfmEcrRptOptTec1350PLU(tEcrFnct& owner, QWidget* parent)
    : TfmEcrRptOptTec1450Range(owner, QStringLiteral("fmEcrRptOptTec1350PLU"),
                               {QStringLiteral("Read Reports (X)"), QStringLiteral("Reset Reports (Z)")},
                               QStringLiteral("PLU Range"), 9999, false, parent) {
  rgArea()->SetItems({QStringLiteral("Daily")});
}

void TfmEcrRptOptTec1350PLU::btnAcceptClick() {
  // Calls TfmEcrRptOpt directly, past TfmEcrRptOptTec1450Range, so nothing that class adds on
  // accept runs here.
  TfmEcrRptOpt::btnAcceptClick();
}

void TfmEcrRptOptTec1350PLU::SaveOptions() {
  // Text still being typed becomes the box's value first.
  OvcFrom()->interpretText();
  OvcTo()->interpretText();
  tEcrFnct& o = Owner();
  const int range = rgRange()->ItemIndex();
  o.SetIntOpt(RptOptArea, rgArea()->ItemIndex());
  o.SetIntOpt(RptOptMode, rgMode()->ItemIndex());
  o.SetInt64Opt(RptOptSelOn, range);
  // Choice 0 stores both ends as 0, whatever the boxes hold.
  o.SetInt64Opt(RptOptSelFrom, range != 0 ? std::llround(OvcFrom()->value()) : 0);
  o.SetInt64Opt(RptOptSelTo, range != 0 ? std::llround(OvcTo()->value()) : 0);
}
