#pragma once

// What the tests of the Fs1650 and Ma1650 program tables share: a model
// holding the tables a test names, a fixed clock, records and blocks.

#include "TecPrgTest.h"
#include "models/tec1450_1650/program/EcrPrgTec1650Registry.h"
#include "tec/program/EcrPrgTecDmSale.h"

class Tec1650Test : public TecPrgTest {
public:
  Tec1650Test() {
    RegisterEcrPrgTec1650Tables();
    tEcrPrgTecPLUPrstPrc::Clock() = [this] { return now; };
  }
  ~Tec1650Test() override {
    tEcrPrgTecPLUPrstPrc::Clock() = [] { return QDateTime::currentDateTime(); };
  }

  // The record of the first row after setting Values, as the writer makes it, in hex.
  static QByteArray Record(tEcrPrgTec& prg, const TValues& values) {
    SetFirstRow(prg, values);
    TTable& table = prg.OpenTable();
    auto block = std::make_unique<TEcrBlock>();
    block->fill(0);
    int pos = 0;
    TecSending = true;
    prg.WriteRecord(*block, table, pos, -1);
    return Hex(*block, 0, prg.PrgRecSize());
  }

  QDateTime now{QDate(2026, 3, 10), QTime(10, 55, 30)};
};
