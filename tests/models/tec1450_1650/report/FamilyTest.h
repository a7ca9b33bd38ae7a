#pragma once

// What the reader tests of the 1450/1650 family share: machines of the four
// models, report blocks as the registers frame them, and the stored rows.

#include <map>

#include "TecTest.h"
#include "models/tec1450_1650/report/EcrTec1450.h"
#include "tec/report/EcrRptTec.h"

// Packed BCD, unsigned, right-aligned in Len bytes at Pos.
inline void PutBcd(QByteArray& b, int pos, int len, uint64_t v) {
  for (int i = pos + len - 1; i >= pos; --i, v /= 100) b[i] = static_cast<char>((v % 100 / 10) << 4 | v % 10);
}

// Signed packed BCD: the last byte holds the last digit and the sign (0xD negative).
inline void PutSigned(QByteArray& b, int pos, int len, int64_t v) {
  const bool negative = v < 0;
  uint64_t m = negative ? static_cast<uint64_t>(-v) : static_cast<uint64_t>(v);
  b[pos + len - 1] = static_cast<char>((m % 10) << 4 | (negative ? 0xD : 0xC));
  PutBcd(b, pos, len - 1, m / 10);
}

// A 16-byte total entry at Pos: five bytes not read, the amount (six bytes)
// in cents, the count (five bytes).
inline void PutEntry(QByteArray& record, int pos, int64_t cents, int64_t count) {
  PutSigned(record, pos + 5, 6, cents);
  PutSigned(record, pos + 11, 5, count);
}

class FamilyTest : public TecTest {
protected:
  FamilyTest() {
    RegisterTec1450Family();
    Reset();
  }
  ~FamilyTest() override { m_machines.clear(); }

  // Forgets the machines and every stored table: the next read is the first.
  void Reset() {
    m_machines.clear();
    CloseEcrDatabases();
    TDatabase& db = DataDb();
    for (const QString& table : db.TableNames()) db.DeleteTable(table);
  }

  // The report of that class in the model that lists it, in a machine of its own.
  tEcrRptTec& Report(const char* rptClass) {
    for (const char* model : {"tEcrTecFs1450", "tEcrTecMa1450", "tEcrTecFs1650", "tEcrTecMa1650"}) {
      std::unique_ptr<tMachine>& machine = m_machines[model];
      if (!machine) {
        machine = NewComponent<tMachine>(nullptr);
        machine->SetMachineId(QString::fromLatin1(model));
        machine->SetEcr(NewComponentOf<tEcr>(FindStreamableClass(QString::fromLatin1(model)), nullptr));
      }
      if (tEcrRpt* rpt = machine->GetEcr()->FindRptByClass(QString::fromLatin1(rptClass)))
        return *static_cast<tEcrRptTec*>(rpt);
    }
    throw Exception(QStringLiteral("no model lists %1").arg(QString::fromLatin1(rptClass)));
  }

  void Read(tEcrRpt& rpt, const std::vector<QByteArray>& blocks) {
    work.Write(blocks);
    rpt.ReadRptFile(work.File());
  }
  void ExpectReadFails(tEcrRpt& rpt, const std::vector<QByteArray>& blocks, const char* message) {
    try {
      Read(rpt, blocks);
      ADD_FAILURE() << "the read did not fail";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), QString::fromLatin1(message));
    }
  }

  // Each row of the table as its columns' texts joined by "|"; none when the
  // table does not exist.
  QStringList Rows(const QString& table, const QStringList& columns) {
    QStringList rows;
    if (!DataDb().TableExists(table)) return rows;
    TTable t(DataDb(), table);
    t.Open();
    for (t.First(); !t.Eof(); t.Next()) {
      QStringList values;
      for (const QString& c : columns) values << t.FieldByName(c).AsString();
      rows << values.join(u'|');
    }
    return rows;
  }
  int PollCount() {
    if (!DataDb().TableExists(QStringLiteral("AllPolls"))) return 0;
    TTable t(DataDb(), QStringLiteral("AllPolls"));
    t.Open();
    return t.RecordCount();
  }
  int ZCounter() {
    TTable t(DataDb(), QStringLiteral("AllPolls"));
    t.Open();
    t.Last();
    return t.FieldByName("Z Counter").AsInteger();
  }

  TWorkFile work;

private:
  std::map<std::string, std::unique_ptr<tMachine>> m_machines;
};
