#pragma once

// What the tests of the TEC layer share: a fresh installation per test and a
// register model of the brand that owns the tables and reports a test gives it.

#include <gtest/gtest.h>

#include <QFileInfo>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "framework/EcrFnct.h"
#include "framework/EcrPrg.h"
#include "framework/EcrRpt.h"
#include "framework/GlobalValues.h"
#include "framework/MachineUnit.h"
#include "framework/TblScn.h"
#include "platform/Messages.h"
#include "platform/Registry.h"
#include "platform/db/Database.h"
#include "platform/db/DbAliases.h"
#include "platform/db/Table.h"
#include "support/RootVariable.h"
#include "support/TempDir.h"
#include "support/WorkFile.h"
#include "tec/report/EcrTecUnit.h"

// A TEC model whose programs and reports are made by the factories a test
// sets before it makes the model.
class tTecTestModel : public tEcrTec {
  TW_DECLARE_CLASS(tTecTestModel)

public:
  using TMaker = std::function<std::unique_ptr<TComponent>(tTecTestModel*)>;
  static std::vector<TMaker>& PrgMakers();
  static std::vector<TMaker>& RptMakers();

  explicit tTecTestModel(TBare) : tEcrTec(TBare{}) {}
  void Create(TComponent* owner) override;
  QString GetModelName() const override { return ModelNameForTests(); }
  void GetModel(tEcr*& ecr) override { ecr = this; }

  // "Fs1450" unless a test says otherwise.
  static QString& ModelNameForTests();
};

// A maker of a program or report class for the model above.
template <class T>
tTecTestModel::TMaker MakerOf() {
  return [](tTecTestModel* model) -> std::unique_ptr<TComponent> { return NewComponent<T>(model); };
}

// A places root, data alias and table-definition library of its own, the
// messages read back, and everything the units keep for the run released
// afterwards.
class TecTest : public ::testing::Test {
protected:
  TecTest();
  ~TecTest() override;

  TDatabase& DataDb() { return EcrDatabase(GetAliasName()); }
  TDatabase& ProgDb() { return EcrDatabase(GetProgDatabaseName()); }

  TestTempDir dir;
  TRootVariable root{dir.path()};
  ScriptedMessages messages;
};

// A machine of each register model a test asks for, named after its model
// class and made the first time it is asked for.
class TModelMachines {
public:
  tEcr& Model(const char* modelClass) {
    std::unique_ptr<tMachine>& machine = m_machines[modelClass];
    if (!machine) {
      machine = NewComponent<tMachine>(nullptr);
      machine->SetMachineId(QString::fromLatin1(modelClass));
      machine->SetEcr(NewComponentOf<tEcr>(FindStreamableClass(QString::fromLatin1(modelClass)), nullptr));
    }
    return *machine->GetEcr();
  }

private:
  std::map<std::string, std::unique_ptr<tMachine>> m_machines;
};

// The rows of a table in key order, each the given columns' texts joined by "|".
QStringList TableRows(TDatabase& db, const QString& table, const QStringList& columns);

// A report reader's test: machine "Front" of the test model, made once the
// test has named its reports and programs, and work files read through it.
class TecRptTest : public TecTest {
protected:
  // Makes the machine with the makers the test has set.
  void MakeMachine();
  // The work file of Blocks read by the model's report numbered from 1.
  void Read(int report, const std::vector<QByteArray>& blocks);
  QStringList Rows(const QString& table, const QStringList& columns) { return TableRows(DataDb(), table, columns); }

  std::unique_ptr<tMachine> machine;
  TWorkFile work;
};

inline void PrintTo(const QString& s, std::ostream* os) {
  *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& list, std::ostream* os) {
  *os << '[' << list.join(QStringLiteral("\", \"")).toStdString() << ']';
}

inline QByteArray Hex(const TEcrBlock& block, int pos, int len) {
  return QByteArray(reinterpret_cast<const char*>(block.data()) + pos, len).toHex(' ').toUpper();
}

// Signed packed BCD of V in Len bytes from Pos, the sign (C plus, D minus)
// in the last nibble, as the report records hold amounts and counts.
inline void PutSignedBcd(QByteArray& r, int pos, int len, int64_t v) {
  const bool negative = v < 0;
  uint64_t m = negative ? -v : v;
  r[pos + len - 1] = static_cast<char>((m % 10) << 4 | (negative ? 0xD : 0xC));
  m /= 10;
  for (int i = pos + len - 2; i >= pos; --i, m /= 100) r[i] = static_cast<char>((m % 100 / 10) << 4 | m % 10);
}

// A report block read in X: mark, the records from 30, DLE ETX and a check byte.
inline QByteArray XBlock(char mark, const QList<QByteArray>& records = {}) {
  QByteArray b(30, '\0');
  b[0] = 0x10, b[1] = 0x02, b[4] = '1', b[9] = 'X', b[12] = mark;
  for (const QByteArray& r : records) b += r;
  return b + QByteArray::fromHex("100300");
}

// A report's data block: 30 bytes of frame in front of the record, three behind.
inline QByteArray DataBlock(char mark, const QByteArray& record) {
  QByteArray b(30, '\0');
  b[0] = 0x10, b[1] = 0x02, b[4] = '1', b[9] = 'Z', b[12] = mark;
  return b + record + QByteArray::fromHex("100300");
}

// The header block of a report.
inline QByteArray HeaderBlock() {
  QByteArray h(60, '\0');
  h[0] = 0x10, h[1] = 0x02, h[4] = '1', h[9] = 'Z', h[12] = 'F';
  h[57] = 0x10, h[58] = 0x03;
  return h;
}
