/*
 * Lays out one department as a block of five lines, some with five cells and some with six. Each
 * cell pairs a printed heading with the field it is read from.
 */
#include "models/tec1450_1650/program/forms/EcrPrgTecMa1650DeptQr.h"

TFrmEcrPrgTecMa1650DeptQr::TFrmEcrPrgTecMa1650DeptQr()
    : TFrmEcrPrgTec1650BlockQr(QStringLiteral("Department"), 20, 5) {
  // The two texts may differ: "Negative" reads PosNeg, "Preset" reads Price, and the cigarette and
  // alcohol ages read "Age 2" and "Age 1".
  AddLines({
      {{"Name", "Name"}, {"Single", "Single"}, {"Gasoline", "Gasoline"}, {"Tax Symbol", "Tax Symbol"},
       {"Tax 1", "Tax1"}},
      {{"Number", "Number"}, {"LinkMGP", "LinkMGP"}, {"Income", "Income"}, {"Validation", "Validation"},
       {"Canada Non Tax", "Canada"}, {"Tax 2", "Tax2"}},
      {{"Code", "Code"}, {"LinkGP", "LinkGP"}, {"Negative", "PosNeg"}, {"SI 1", "SI 1"}, {"Cigarette Age", "Age 2"},
       {"Tax 3", "Tax3"}},
      {{"Sub Link", "Sub Link"}, {"Food Stamp", "Food Stamp"}, {"SI 2", "SI 2"}, {"Alcohol Age", "Age 1"},
       {"Tax 4", "Tax4"}},
      {{"Unit Price", "Unit Price"}, {"Preset", "Price"}, {"Scale Entry", "Scale Entry"}, {"Tare 3", "Tare 3"},
       {"HALO", "HALO"}, {"LALO", "LALO"}},
  });
}
