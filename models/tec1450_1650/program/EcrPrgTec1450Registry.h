#pragma once

// Registers the program table classes of the Fs1450 and the Ma1450 (and the
// common TEC tables) for streaming; does nothing the second time. The model
// classes of the two registers call it before they are read or made.
void RegisterEcrPrgTec1450();
