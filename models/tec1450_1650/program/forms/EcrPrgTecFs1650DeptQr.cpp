/*
 * Lays out the Fs1650 department listing by handing the block report base a table of caption and
 * field pairs.
 */
#include "models/tec1450_1650/program/forms/EcrPrgTecFs1650DeptQr.h"

TFrmEcrPrgTecFs1650DeptQr::TFrmEcrPrgTecFs1650DeptQr()
    : TFrmEcrPrgTec1650BlockQr(QStringLiteral("Department"), 20, 4) {
  // The second name is the one looked up, so it may differ from the caption: "Negative" prints
  // "PosNeg".
  AddLines({
      {{"Name", "Name"}, {"Single", "Single"}, {"Scale Entry", "Scale Entry"}, {"RKP 1", "RKP 1"}, {"Tax 1", "Tax1"},
       {"HALO", "HALO"}},
      {{"Number", "Number"}, {"LinkMGP", "LinkMGP"}, {"Income", "Income"}, {"Validation", "Validation"},
       {"RKP 2", "RKP 2"}, {"Tax 2", "Tax2"}, {"LALO", "LALO"}},
      {{"Code", "Code"}, {"LinkGP", "LinkGP"}, {"Negative", "PosNeg"}, {"SI 1", "SI 1"}, {"RKP 3", "RKP 3"},
       {"Tax 3", "Tax3"}},
      {{"Unit Price", "Unit Price"}, {"Preset", "Price"}, {"Food Stamp", "Food Stamp"}, {"SI 2", "SI 2"},
       {"RKP 4", "RKP 4"}, {"Tax 4", "Tax4"}},
  });
}
