/*
 * Writes poll and program work files in the test models' record layout, feeds them to the readers
 * under test, and inspects the resulting SQLite files from outside. StorePoll and ReceiveProgram
 * each encode their rows into a temporary file and hand it to the report's or the program's own
 * reader. Check and PollCount open connections of their own, so they see what another process
 * would. SetUp comes before the rest, since it sets the places root and registers the models. The
 * writers put redundancy into the data, a header as long as the row count and one name for a whole
 * program, and Check relies on it.
 */
#include "StoreWork.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <QUuid>
#include <map>

#include "../EcrTestModels.h"
#include "framework/EcrFnct.h"
#include "framework/MachineUnit.h"
#include "platform/Places.h"
#include "platform/Registry.h"
#include "tests/support/WorkFile.h"

namespace StoreWork {

void SetUp(const QString& root, const QString& library) {
  qputenv(Places::kRootVariable, root.toLocal8Bit());
  TRegistry registry(TRegRoot::LocalMachine);
  // When the key cannot be opened, the value is left unwritten and no error is raised.
  if (registry.OpenKey(QStringLiteral("Software\\Borland\\Database Engine"), true))
    registry.WriteString(QStringLiteral("DLLPath"), QFileInfo(library).absolutePath());
  RegisterTestModels();
}

std::unique_ptr<tMachine> NewMachine(const QString& id, bool store) {
  auto machine = NewComponent<tMachine>(nullptr);
  machine->SetMachineId(id);
  machine->SetStoreNumber(1);
  machine->SetMachineNumber(10);
  machine->SetEcr(NewComponent<tTestLeaf>(nullptr));
  if (store) {
    OpenMachineFile();
    // The machine file gets a bare pointer; ownership stays with the unique_ptr that goes back to
    // the caller.
    MachineFile()->SetObject(machine.get());
    MachineFile()->Insert();
  }
  return machine;
}

// The first block is the header, one byte for each row; the rows follow in blocks of up to ten.
// With 25 rows that is a 25-byte header, then blocks of 10, 10 and 5 records.
void WritePoll(QFile& file, int rows, int firstCode) {
  std::vector<QByteArray> blocks{QByteArray(rows, '\x01')};
  TEcrBlock block{};
  int pos = 0;
  for (int i = 0; i < rows; ++i) {
    // Codes wrap at 10000, so firstCode 9999 gives 9999, 0, 1; the amounts rise by 100 a row.
    tTestRpt::EncodeRecord(block, pos, (firstCode + i) % 10000, 100 * (i + 1));
    pos += tTestRpt::kRecSize;
    // The second condition writes out a last block that is not full. With 20 rows both hold at the
    // last row, and the block still goes out once.
    if (pos == 10 * tTestRpt::kRecSize || i + 1 == rows) {
      blocks.emplace_back(reinterpret_cast<const char*>(block.data()), pos);
      block.fill(0);
      pos = 0;
    }
  }
  WriteWorkBlocks(file, blocks);
}

// No header here, and three records to a block: 40 records make 13 full blocks and one of a single
// record.
void WriteProgram(QFile& file, int records, int generation) {
  std::vector<QByteArray> blocks;
  TEcrBlock block{};
  int pos = 0;
  const QString name = QStringLiteral("G%1").arg(generation);
  for (int i = 0; i < records; ++i) {
    tTestPrg::EncodeRecord(block, pos, i + 1, name, generation);
    pos += tTestPrg::kRecSize;
    if (pos == 3 * tTestPrg::kRecSize || i + 1 == records) {
      blocks.emplace_back(reinterpret_cast<const char*>(block.data()), pos);
      block.fill(0);
      pos = 0;
    }
  }
  WriteWorkBlocks(file, blocks);
}

void StorePoll(tEcrRpt& rpt, int rows, int firstCode) {
  QTemporaryFile work;
  work.open();
  WritePoll(work, rows, firstCode);
  rpt.ReadRptFile(work);
}

void ReceiveProgram(tEcrPrg& prg, int records, int generation) {
  QTemporaryFile work;
  work.open();
  WriteProgram(work, records, generation);
  prg.ReadRcvdFile(work);
}

namespace {

// A connection of its own to a database file, as another program has; gone with the object.
class TLook {
public:
  // Qt keeps connections in one table by name, so a fresh UUID keeps two looks in one process
  // apart.
  explicit TLook(const QString& file) : m_name(QUuid::createUuid().toString()) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    db.setDatabaseName(file);
    // In milliseconds: a read that meets another program's lock waits up to 30 seconds before it
    // fails.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=30000"));
    // The size is tested first because SQLite would create a missing file on opening, and a look
    // must not change the folder.
    m_open = QFileInfo(file).size() > 0 && db.open();
  }
  ~TLook() {
    {
      // The inner scope ends this handle before removeDatabase, which Qt requires; queries made
      // through the object must be gone by then too.
      QSqlDatabase db = QSqlDatabase::database(m_name, false);
      db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
  }
  bool Open() const { return m_open; }
  QSqlQuery Query(const QString& sql) {
    QSqlQuery q(QSqlDatabase::database(m_name, false));
    q.setForwardOnly(true);
    // A failed statement yields no rows, so callers carry on as if the result were empty; the
    // error comes out through Errors.
    if (!q.exec(sql)) m_errors << sql + QStringLiteral(": ") + q.lastError().text();
    return q;
  }
  bool HasTable(const QString& name) {
    QSqlQuery q = Query(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = '%1'").arg(name));
    return q.next() && q.value(0).toInt() > 0;
  }
  QStringList& Errors() { return m_errors; }

private:
  QString m_name;
  bool m_open = false;
  QStringList m_errors;
};

}  // namespace

QStringList Check(const QString& dataFolder, int programRecords) {
  QStringList problems;
  {
    TLook data(dataFolder + QStringLiteral("/tables.sqlite"));
    if (data.Open()) {
      QSqlQuery integrity = data.Query(QStringLiteral("PRAGMA integrity_check"));
      while (integrity.next())
        if (integrity.value(0).toString() != QStringLiteral("ok")) problems << "integrity: " + integrity.value(0).toString();
      // Both tables must be read from one state. Without the transaction, a poll stored between
      // the two queries would show up as report rows of a poll that is not stored.
      data.Query(QStringLiteral("BEGIN"));
      std::map<qint64, qint64> expected;
      if (data.HasTable(QStringLiteral("AllPolls"))) {
        QSqlQuery polls = data.Query(QStringLiteral("SELECT \"Poll Id\", \"Z Counter\" FROM \"AllPolls\""));
        while (polls.next()) expected[polls.value(0).toLongLong()] = polls.value(1).toLongLong();
      }
      if (data.HasTable(QStringLiteral("tTestRpt"))) {
        QSqlQuery rows = data.Query(QStringLiteral("SELECT \"Poll Id\", count(*) FROM \"tTestRpt\" GROUP BY \"Poll Id\""));
        while (rows.next()) {
          const qint64 poll = rows.value(0).toLongLong();
          const qint64 count = rows.value(1).toLongLong();
          const auto it = expected.find(poll);
          if (it == expected.end())
            problems << QStringLiteral("%1 report rows of poll %2, which is not stored").arg(count).arg(poll);
          else if (it->second != count)
            problems << QStringLiteral("poll %1 has %2 of its %3 rows").arg(poll).arg(count).arg(it->second);
          // Polls met here are taken out, so what stays in the map has no report rows at all.
          if (it != expected.end()) expected.erase(it);
        }
      }
      // A poll whose header is empty rightly has no rows, hence the test for a count above zero.
      for (const auto& [poll, count] : expected)
        if (count > 0) problems << QStringLiteral("poll %1 has none of its %2 rows").arg(poll).arg(count);
      data.Query(QStringLiteral("COMMIT"));
    }
    problems << data.Errors();
  }
  {
    TLook programs(dataFolder + QStringLiteral("/Program Data/tables.sqlite"));
    if (programs.Open()) {
      QSqlQuery integrity = programs.Query(QStringLiteral("PRAGMA integrity_check"));
      while (integrity.next())
        if (integrity.value(0).toString() != QStringLiteral("ok"))
          problems << "program integrity: " + integrity.value(0).toString();
      if (programs.HasTable(QStringLiteral("Default.tTestPrg"))) {
        // One statement sees one state, so the three figures belong together. With one distinct
        // name, the smallest name is the name of the whole table.
        QSqlQuery table = programs.Query(
            QStringLiteral("SELECT count(*), count(DISTINCT \"Name\"), min(\"Name\") FROM \"Default.tTestPrg\""));
        if (table.next()) {
          const int rows = table.value(0).toInt();
          const int names = table.value(1).toInt();
          const QString name = table.value(2).toString();
          // Two states pass: the single "Default" row, or exactly programRecords rows of one
          // generation. Forty rows split between G100003 and G100004 give two names and are
          // reported.
          const bool defaults = rows == 1 && name == QStringLiteral("Default");
          const bool received = rows == programRecords && names == 1 && name.startsWith(u'G');
          if (!defaults && !received)
            problems << QStringLiteral("program table of %1 rows and %2 generations").arg(rows).arg(names);
        }
      }
    }
    problems << programs.Errors();
  }
  return problems;
}

int PollCount(const QString& dataFolder) {
  TLook data(dataFolder + QStringLiteral("/tables.sqlite"));
  // A writer killed before it made the file or the table has stored nothing, which counts as zero
  // and not as an error.
  if (!data.Open() || !data.HasTable(QStringLiteral("AllPolls"))) return 0;
  QSqlQuery q = data.Query(QStringLiteral("SELECT count(*) FROM \"AllPolls\""));
  return q.next() ? q.value(0).toInt() : 0;
}

}  // namespace StoreWork
