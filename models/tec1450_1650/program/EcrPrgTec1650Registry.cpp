/*
 * Makes the program-table classes of both 1650 registers known for streaming, running the common
 * registration ahead of the three 1650 ones.
 */
#include "models/tec1450_1650/program/EcrPrgTec1650Registry.h"

#include "models/tec1450_1650/program/EcrPrgTecFs1650Dm.h"
#include "models/tec1450_1650/program/EcrPrgTecMa1650Dm.h"
#include "tec/program/EcrPrgTecDmRates.h"
#include "tec/program/EcrPrgTecDmRegistry.h"

void RegisterEcrPrgTec1650Tables() {
  RegisterEcrPrgTecCommon();
  RegisterEcrPrgTec1650Dm();
  RegisterEcrPrgTecFs1650Dm();
  RegisterEcrPrgTecMa1650Dm();
}
