#pragma once

// What the tests of the Fs1650 and Ma1650 program tables share: a model
// holding the tables a test names, a fixed clock, records and blocks.

#include "TecTest.h"
#include "models/tec1450_1650/program/EcrPrgTec1650Registry.h"
#include "tec/program/EcrPrgTecDmSale.h"

using TValues = std::vector<std::pair<QString, QVariant>>;

class Tec1650Test : public TecTest {
public:
  Tec1650Test() {
    RegisterEcrPrgTec1650Tables();
    tEcrPrgTecPLUPrstPrc::Clock() = [this] { return now; };
  }
  ~Tec1650Test() override {
    tEcrPrgTecPLUPrstPrc::Clock() = [] { return QDateTime::currentDateTime(); };
  }

  // A model holding one program of each class, in that order.
  template <class... T>
  void MakeModel() {
    tTecTestModel::PrgMakers() = {MakerOf<T>()...};
    model = NewComponent<tTecTestModel>(nullptr);
  }
  template <class T>
  T& Prg() {
    return *static_cast<T*>(model->FindPrgByClass(T::StaticClass()->Name()));
  }
  template <class T>
  T& Make() {
    MakeModel<T>();
    return Prg<T>();
  }

  // Leaves the program's table without rows.
  static void Empty(tEcrPrg& prg) {
    TTable& table = prg.OpenTable();
    prg.Database().EmptyTable(prg.PrgTableName());
    table.Refresh();
  }
  // Sets Values in the table's first row (a new row of zeros when the table
  // is empty).
  static void SetFirstRow(tEcrPrg& prg, const TValues& values) {
    TTable& table = prg.OpenTable();
    if (table.IsEmpty()) {
      table.Append();
      for (int i = 0; i < table.FieldCount(); ++i)
        table.Fields(i).SetValue(tEcrPrgTecTable::ZeroOf(table.Fields(i).DataType()));
    } else {
      table.Edit();
    }
    for (const auto& [name, value] : values) table.FieldByName(name).SetValue(value);
    table.Post();
  }
  // Appends a row of zeros with Values.
  static void AddRow(tEcrPrg& prg, const TValues& values) {
    TTable& table = prg.OpenTable();
    table.Append();
    for (int i = 0; i < table.FieldCount(); ++i)
      table.Fields(i).SetValue(tEcrPrgTecTable::ZeroOf(table.Fields(i).DataType()));
    for (const auto& [name, value] : values) table.FieldByName(name).SetValue(value);
    table.Post();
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
  // A received block: the link's front (29 bytes in block 1, 23 later), the
  // records, DLE ETX and a check byte.
  static QByteArray Received(bool first, const QByteArray& records) {
    return QByteArray::fromHex("1002") + QByteArray(first ? 27 : 21, '0') + records + QByteArray::fromHex("100300");
  }
  void Receive(tEcrPrg& prg, const std::vector<QByteArray>& blocks) {
    work.Write(blocks);
    prg.ReadRcvdFile(work.File());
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
  // The send blocks of the program.
  std::vector<QByteArray> Send(tEcrPrg& prg) {
    prg.WriteSendFile(work.File(), true);
    int32_t count = 0;
    return work.Read(count);
  }
  static std::vector<int> Lengths(const std::vector<QByteArray>& blocks) {
    std::vector<int> lengths;
    for (const QByteArray& b : blocks) lengths.push_back(int(b.size()));
    return lengths;
  }
  static QByteArray Spaced(const char* hex) { return QByteArray::fromHex(hex).toHex(' ').toUpper(); }
  static QByteArray Spaced(const QByteArray& bytes) { return bytes.toHex(' ').toUpper(); }

  QDateTime now{QDate(2026, 3, 10), QTime(10, 55, 30)};
  std::unique_ptr<tTecTestModel> model;
  TTecWorkFile work;
};
