#pragma once

// What the tests of the 1450 program tables share: a register model holding
// the tables a test names, with the model's sale lists, and the helpers that
// write, send and receive their records.

#include "TecTest.h"
#include "models/tec1450_1650/program/EcrPrgTec1450Registry.h"
#include "models/tec1450_1650/program/EcrPrgTecFs1450Dm.h"
#include "models/tec1450_1650/program/EcrPrgTecMa1450Dm.h"
#include "tec/program/EcrPrgTecDmSale.h"

using TValues = std::vector<std::pair<QString, QVariant>>;

class Tec1450Test : public TecTest {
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
    tTecTestModel::PrgMakers() = {MakerOf<tEcrPrgTecPLUSale>(), MakerOf<T>()...};
    model = NewComponent<tTecTestModel>(nullptr);
  }
  template <class T>
  T& Prg() {
    return *static_cast<T*>(model->FindPrgByClass(T::StaticClass()->Name()));
  }
  tEcrPrg& Sale() { return *model->FindPrgByClass(QStringLiteral("tEcrPrgTecPLUSale")); }

  void AddList(int number, const QDateTime& begin, const QDateTime& end, const QByteArray& items) {
    Sale().OpenTable().AppendRecord({number, QStringLiteral("List %1").arg(number), begin, end, items});
  }
  void AddList(int number, const QDateTime& begin, const QDateTime& end, const QList<TSaleItem>& items) {
    AddList(number, begin, end, WriteSaleItems(items));
  }

  // Appends a row with every field at its zero and then Values.
  static void AddRow(tEcrPrg& prg, const TValues& values) {
    TTable& table = prg.OpenTable();
    table.Append();
    for (int i = 0; i < table.FieldCount(); ++i)
      table.Fields(i).SetValue(tEcrPrgTecTable::ZeroOf(table.Fields(i).DataType()));
    for (const auto& [name, value] : values) table.FieldByName(name).SetValue(value);
    table.Post();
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
  // A received block: the link's front (29 bytes in block 1, 23 later), the records, DLE ETX and a check byte.
  static QByteArray Received(bool first, const QByteArray& records) {
    return QByteArray::fromHex("1002") + QByteArray(first ? 27 : 21, '0') + records + QByteArray::fromHex("100300");
  }
  QStringList Rows(tEcrPrg& prg, const QStringList& fields) {
    TTable& table = prg.OpenTable();
    QStringList rows;
    for (table.First(); !table.Eof(); table.Next()) {
      QStringList values;
      for (const QString& f : fields) values << table.FieldByName(f).AsString();
      rows << values.join(u'|');
    }
    return rows;
  }
  // The send file's blocks.
  std::vector<QByteArray> Send(tEcrPrg& prg) {
    prg.WriteSendFile(work.File(), true);
    int32_t count = 0;
    return work.Read(count);
  }
  std::vector<int> SendLengths(tEcrPrg& prg) {
    std::vector<int> lengths;
    for (const QByteArray& b : Send(prg)) lengths.push_back(int(b.size()));
    return lengths;
  }
  static QByteArray Spaced(const char* hex) { return QByteArray::fromHex(hex).toHex(' ').toUpper(); }
  static QByteArray Bytes(const QByteArray& b, int pos, int len) { return b.mid(pos, len).toHex(' ').toUpper(); }

  QDateTime now{QDate(2024, 5, 6), QTime(10, 0)};
  std::unique_ptr<tTecTestModel> model;
  TTecWorkFile work;
};
