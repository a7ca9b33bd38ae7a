#pragma once

// What the Ma1535 program table tests share: rows into a program's table,
// its send blocks as the work file holds them, and received records into it.

#include "Ma1535Test.h"
#include "models/ma1535/program/EcrPrgTecMA1535Dm.h"
#include "platform/db/Table.h"

using TValues = std::vector<std::pair<const char*, QVariant>>;

class Ma1535PrgTest : public Ma1535Test {
protected:
  // Rows of Values into the program's table, in place of what it held.
  void Fill(tEcrPrg& prg, const std::vector<TValues>& rows) {
    TTable& table = prg.OpenTable();
    while (table.RecordCount() > 0) {
      table.First();
      table.Delete();
    }
    for (const TValues& row : rows) {
      table.Append();
      for (const auto& [name, value] : row) table.FieldByName(QLatin1StringView(name)).SetValue(value);
      table.Post();
    }
    table.Close();
  }
  // The program's send blocks as its work file holds them.
  std::vector<QByteArray> Send(tEcrPrg& prg, int32_t& count, qint64* size = nullptr) {
    prg.WriteSendFile(work.File(), true);
    if (size) *size = work.File().size();
    return work.Read(count);
  }
  void Receive(tEcrPrg& prg, const std::vector<QByteArray>& records) {
    work.Write(records);
    prg.ReadRcvdFile(work.File());
  }
  QStringList Rows(tEcrPrg& prg, const QStringList& columns) {
    TTable& table = prg.OpenTable();
    QStringList rows;
    for (table.First(); !table.Eof(); table.Next()) {
      QStringList values;
      for (const QString& c : columns) values << table.FieldByName(c).AsString();
      rows << values.join(u'|');
    }
    table.Close();
    return rows;
  }
};

