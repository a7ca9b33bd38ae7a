/*
 * Lays out one PLU as a block of seven lines with five cells each, where a cell pairs a printed
 * heading with its field. The frame's bottom line separates one PLU from the next.
 */
#include "models/tec1450_1650/program/forms/EcrPrgTecMa1650PLUQr.h"

TFrmEcrPrgTecMa1650PLUQr::TFrmEcrPrgTecMa1650PLUQr()
    : TFrmEcrPrgTec1650BlockQr(QStringLiteral("PLU"), 14, 7) {
  DetailBand1()->Frame().bottom = true;
  // Empty cells keep the later ones in their column, so "Tax 4" stays under "Tax 3". Here "Age
  // Limit 1" is the cigarette age and "Age Limit 2" the alcohol age.
  AddLines({
      {{"PLU Name", "PLU Name"}, {}, {"M and M Table", "MandM"}, {"HI-CONE", "Hi Cone"},
       {"Canada Qty", "Canada Quantity"}},
      {{"PLU Code", "PLU Code"}, {"Unit Price", "Unit Price"}, {"Quantity Entry", "Quantity Entry"}, {"Lock", "Lock"},
       {"Cig Age", "Age Limit 1"}},
      {{"Preset Price", "Preset Price"}, {"PLU Grp", "PLU Grp"}, {"SI 1", "SI 1"}, {"Delete PLU", "Delete"},
       {"Alcohol Age", "Age Limit 2"}},
      {{"Price Status", "Price Status"}, {"Tare No", "Tare No"}, {"SI 2", "SI 2"}, {"Price Print", "Price Print"},
       {"Tax 1", "Tax 1"}},
      {{"Link-Dept", "Link-Dept"}, {"Unit Wght Code", "Unit Weight Code"}, {"Food Stamp", "Food Stamp"},
       {"Tare 3 Entry", "Tare 3 Entry"}, {"Tax 2", "Tax 2"}},
      {{"Whole Pkg Qty", "Whole Pkg Qty"}, {"Link-PLU", "Link-PLU"}, {"Scale Entry", "Scale Entry"},
       {"Tax Symbol \"F\"", "Tax Symbol"}, {"Tax 3", "Tax 3"}},
      {{}, {}, {}, {}, {"Tax 4", "Tax 4"}},
  });
}
