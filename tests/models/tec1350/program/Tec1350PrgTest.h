#pragma once

// What the tests of the 1350 program tables share: a model holding the
// tables a test names, the register's received blocks, and a table's records
// as its writer makes them.

#include "TecPrgTest.h"
#include "models/tec1350/EcrTec1350.h"
#include "models/tec1350/program/EcrPrgTec1350Dm.h"

class Tec1350PrgTest : public TecPrgTest {
public:
  Tec1350PrgTest() {
    RegisterTec1350();
    tEcrPrgTecPLUPrstPrc::Clock() = [this] { return now; };
  }
  ~Tec1350PrgTest() override { tEcrPrgTecPLUPrstPrc::Clock() = [] { return QDateTime::currentDateTime(); }; }

  // A received block: DLE STX, the register's 23-byte head, the records,
  // DLE ETX and the check byte.
  static QByteArray Received1350(const QByteArray& records) {
    return QByteArray::fromHex("1002") + QByteArray(23, '\0') + records + QByteArray::fromHex("100300");
  }
  // The records of every send block, one after the other, in hex.
  QByteArray SentRecords(tEcrPrg& prg) {
    QByteArray all;
    for (const QByteArray& block : Send(prg)) all += block;
    return Spaced(all);
  }
  // The records the table's one row makes after Values are set in it.
  QByteArray RowRecord(tEcrPrg& prg, const TValues& values) {
    SetFirstRow(prg, values);
    return SentRecords(prg);
  }

  QDateTime now{QDate(2024, 5, 6), QTime(14, 7, 31)};
};
