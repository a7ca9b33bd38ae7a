#pragma once

// Registers the program-table classes of the Fs1650 (6) and the Ma1650 (12)
// for streaming, with the common TEC tables they sit beside; once. The model
// classes call it before a model of either register is read or made.
void RegisterEcrPrgTec1650Tables();
