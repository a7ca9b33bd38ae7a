#pragma once

// What the tests of the Fs2600 program tables share: a model holding the
// tables a test names, and a table's first record as its writer makes it.

#include "TecPrgTest.h"
#include "models/fs2600/EcrTecFs2600.h"
#include "models/fs2600/program/EcrPrgTecFs2600Dm.h"

class Fs2600PrgTest : public TecPrgTest {
public:
  Fs2600PrgTest() { RegisterTecFs2600(); }

  // The record a row of Values alone makes (the table's key 0 or empty
  // unless given), as the first record of the first send block, in hex.
  QByteArray FirstRecord(tEcrPrgTec& prg, const TValues& values) {
    Empty(prg);
    TTable& table = prg.OpenTable();
    table.Append();
    TField& key = table.Fields(0);
    key.SetValue(key.DataType() == TFieldType::Alpha ? QVariant(QString()) : QVariant(0));
    for (const auto& [name, value] : values) table.FieldByName(name).SetValue(value);
    table.Post();
    const std::vector<QByteArray> blocks = Send(prg);
    if (blocks.empty()) return "no block";
    return Spaced(blocks[0].left(prg.GetBlockRecSize(0)));
  }
  // Appends Count rows numbered from 1 with nothing else set.
  static void AddNumberedRows(tEcrPrg& prg, int count) {
    TTable& table = prg.OpenTable();
    for (int n = 1; n <= count; ++n) {
      table.Append();
      if (TField* number = table.FindField(QStringLiteral("Number"))) number->SetAsInteger(n);
      table.Post();
    }
  }
};
