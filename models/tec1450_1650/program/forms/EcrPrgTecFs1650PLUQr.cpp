/*
 * Lays out the Fs1650 PLU listing as four-line blocks, each closed by a rule under the detail
 * band.
 */
#include "models/tec1450_1650/program/forms/EcrPrgTecFs1650PLUQr.h"

TFrmEcrPrgTecFs1650PLUQr::TFrmEcrPrgTecFs1650PLUQr()
    : TFrmEcrPrgTec1650BlockQr(QStringLiteral("PLU"), 14, 4) {
  DetailBand1()->Frame().bottom = true;
  // The empty pair holds the second place of the first line, keeping "Tare No" third, level with
  // "Unit Wght Code" below.
  AddLines({
      {{"PLU Name", "PLU Name"}, {}, {"Tare No", "Tare No"}, {"Food Stamp", "Food Stamp"}, {"Tax 1", "Tax 1"}},
      {{"PLU Code", "PLU Code"}, {"Link-Dept", "Link-Dept"}, {"Unit Wght Code", "Unit Weight Code"},
       {"Scale Entry", "Scale Entry"}, {"Tax 2", "Tax 2"}},
      {{"Preset Price", "Preset Price"}, {"Whole Pkg Qty", "Whole Pkg Qty"}, {"SI 1", "SI 1"}, {"Lock", "Lock"},
       {"Tax 3", "Tax 3"}},
      {{"Price Status", "Price Status"}, {"PLU Grp", "PLU Grp"}, {"SI 2", "SI 2"}, {"Set Menu", "Set Menu"},
       {"Tax 4", "Tax 4"}},
  });
}
