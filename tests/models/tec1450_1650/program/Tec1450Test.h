#pragma once

// What the tests of the 1450 program tables share: a register model holding
// the tables a test names, with the model's sale lists, and the helpers that
// write, send and receive their records.

#include "TecPrgTest.h"
#include "models/tec1450_1650/program/EcrPrgTec1450Registry.h"
#include "models/tec1450_1650/program/EcrPrgTecFs1450Dm.h"
#include "models/tec1450_1650/program/EcrPrgTecMa1450Dm.h"
#include "tec/program/EcrPrgTecDmSale.h"

class Tec1450Test : public TecPrgTest {
protected:
  Tec1450Test() {
    RegisterEcrPrgTec1450();
    tEcrPrgTecPLUPrstPrc::Clock() = [this] { return now; };
  }
  ~Tec1450Test() override {
    model.reset();
    tEcrPrgTecPLUPrstPrc::Clock() = [] { return QDateTime::currentDateTime(); };
  }

  // A model holding the sale lists and one program of each class named; the programs.
  template <class... T>
  void MakeModel() {
    MakeModelOf({MakerOf<tEcrPrgTecPLUSale>(), MakerOf<T>()...});
  }
  tEcrPrg& Sale() { return *model->FindPrgByClass(QStringLiteral("tEcrPrgTecPLUSale")); }

  void AddList(int number, const QDateTime& begin, const QDateTime& end, const QByteArray& items) {
    Sale().OpenTable().AppendRecord({number, QStringLiteral("List %1").arg(number), begin, end, items});
  }
  void AddList(int number, const QDateTime& begin, const QDateTime& end, const QList<TSaleItem>& items) {
    AddList(number, begin, end, WriteSaleItems(items));
  }

  // The record the writer makes of the table's row at Position (the first by default).
  static QByteArray Record(tEcrPrgTec& prg, int position = 0) {
    TTable& table = prg.OpenTable();
    table.MoveTo(position);
    auto block = std::make_unique<TEcrBlock>();
    block->fill(0);
    int pos = 0;
    prg.WriteRecord(*block, table, pos, -1);
    return Hex(*block, 0, prg.PrgRecSize());
  }
  static QByteArray Bytes(const QByteArray& b, int pos, int len) { return b.mid(pos, len).toHex(' ').toUpper(); }

  QDateTime now{QDate(2024, 5, 6), QTime(10, 0)};
};
