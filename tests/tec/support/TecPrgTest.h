#pragma once

// What the tests of TEC program tables share: a model holding the tables a
// test names, and the helpers that fill, send and receive their rows.

#include "TecTest.h"
#include "tec/program/EcrPrgTecDmTable.h"

using TValues = std::vector<std::pair<QString, QVariant>>;

class TecPrgTest : public TecTest {
public:
  // A model holding one program of each maker, in that order.
  void MakeModelOf(std::vector<tTecTestModel::TMaker> makers) {
    tTecTestModel::PrgMakers() = std::move(makers);
    model = NewComponent<tTecTestModel>(nullptr);
  }
  template <class T>
  T& Prg() {
    return *static_cast<T*>(model->FindPrgByClass(T::StaticClass()->Name()));
  }
  // A model holding one program of each class, in that order.
  template <class... T>
  void MakeModel() {
    MakeModelOf({MakerOf<T>()...});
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

  // Appends a row with every field at its zero and then Values.
  static void AddRow(tEcrPrg& prg, const TValues& values) {
    TTable& table = prg.OpenTable();
    table.Append();
    SetZeros(table);
    for (const auto& [name, value] : values) table.FieldByName(name).SetValue(value);
    table.Post();
  }
  // Sets Values in the table's first row (a new row of zeros when the table
  // is empty).
  static void SetFirstRow(tEcrPrg& prg, const TValues& values) {
    TTable& table = prg.OpenTable();
    if (table.IsEmpty()) {
      table.Append();
      SetZeros(table);
    } else {
      table.Edit();
    }
    for (const auto& [name, value] : values) table.FieldByName(name).SetValue(value);
    table.Post();
  }
  // A received block: the link's front (29 bytes in block 1, 23 later), the
  // records, DLE ETX and a check byte.
  static QByteArray Received(bool first, const QByteArray& records) {
    return QByteArray::fromHex("1002") + QByteArray(first ? 27 : 21, '0') + records + QByteArray::fromHex("100300");
  }
  // Replays Blocks as a received work file.
  void Receive(tEcrPrg& prg, const std::vector<QByteArray>& blocks) {
    work.Write(blocks);
    prg.ReadRcvdFile(work.File());
  }
  // The rows of the table in its current order, each the given fields' texts joined by "|".
  static QStringList Rows(tEcrPrg& prg, const QStringList& fields) {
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
  // The lengths of the send blocks (the blocks themselves in Blocks).
  std::vector<int> SendLengths(tEcrPrg& prg, std::vector<QByteArray>* blocks = nullptr) {
    const std::vector<QByteArray> sent = Send(prg);
    if (blocks) *blocks = sent;
    return Lengths(sent);
  }
  static QByteArray Spaced(const char* hex) { return QByteArray::fromHex(hex).toHex(' ').toUpper(); }
  static QByteArray Spaced(const QByteArray& bytes) { return bytes.toHex(' ').toUpper(); }

  std::unique_ptr<tTecTestModel> model;
  TWorkFile work;

private:
  static void SetZeros(TTable& table) {
    for (int i = 0; i < table.FieldCount(); ++i)
      table.Fields(i).SetValue(tEcrPrgTecTable::ZeroOf(table.Fields(i).DataType()));
  }
};
