#pragma once

// The TEC printout fixture with the Fs2600's report classes and printouts.

#include "TecPrintoutTest.h"
#include "models/fs2600/EcrTecFs2600.h"

class Fs2600PrintoutTest : public TecPrintoutTest {
protected:
  Fs2600PrintoutTest() { RegisterTecFs2600(); }

  QStringList PrintLines(int pollId, bool zeroSkip) {
    ZeroSkip = zeroSkip;
    return Lines(Print(pollId));
  }
};
