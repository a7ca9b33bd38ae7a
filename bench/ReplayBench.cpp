// Replaying a received department report into its tables (tEcrRpt::ReadRptFile:
// the poll's AllPolls row and one report row per record) against raw SQLite
// inserts of the same rows in one transaction. Both run in the same process,
// each in a folder of its own.
//   replay_bench [rows [rounds]]     (default 5000 rows, 3 rounds)
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <algorithm>
#include <cstdio>

#include "BenchRoot.h"
#include "tests/support/WorkFile.h"
#include "framework/EcrFnct.h"
#include "framework/EcrPrg.h"
#include "framework/GlobalValues.h"
#include "framework/MachineUnit.h"
#include "framework/ObjPerst.h"
#include "framework/TblScn.h"
#include "platform/Messages.h"
#include "tec/report/EcrRptTecDept.h"
#include "tec/report/EcrTecUnit.h"

namespace {

class tBenchTecModel : public tEcrTec {
  TW_DECLARE_CLASS(tBenchTecModel)

public:
  explicit tBenchTecModel(TBare) : tEcrTec(TBare{}) {}
  void Create(TComponent* owner) override {
    tEcrTec::Create(owner);
    AddPrg(NewComponent<tEcrPrg>(this));
    AddRpt(NewComponent<tEcrRptTecDept>(this));
  }
  QString GetModelName() const override { return QStringLiteral("Fs1650"); }
};
TW_DEFINE_CLASS(tBenchTecModel, tEcrTec)

// Department record n: gross sales of department n % 100 with n cents and n / 100 items.
void PutRecord(QByteArray& block, int n) {
  QByteArray r(16, '\0');
  r[0] = '3', r[2] = 0x03, r[4] = static_cast<char>((n % 100 / 10) << 4 | n % 10);
  auto put = [&r](int pos, int len, int64_t v) {
    r[pos + len - 1] = static_cast<char>((v % 10) << 4 | 0xC);
    v /= 10;
    for (int i = pos + len - 2; i >= pos; --i, v /= 100) r[i] = static_cast<char>((v % 100 / 10) << 4 | v % 10);
  };
  put(5, 6, n);
  put(11, 5, n);
  block += r;
}

QByteArray Frame(char mark) {
  QByteArray b(30, '\0');
  b[0] = 0x10, b[1] = 0x02, b[4] = '1', b[9] = 'X', b[12] = mark;
  return b;
}

void WriteWorkFile(QFile& file, int rows) {
  std::vector<QByteArray> blocks;
  QByteArray header = Frame('F');
  header.append(30, '\0');
  blocks.push_back(header + QByteArray::fromHex("100300"));
  for (int n = 0; n < rows; n += tEcrRptTecDept::kMaxRecs) {
    QByteArray b = Frame(n + tEcrRptTecDept::kMaxRecs >= rows ? 'E' : 'M');
    for (int i = n; i < std::min(rows, n + tEcrRptTecDept::kMaxRecs); ++i) PutRecord(b, i);
    blocks.push_back(b + QByteArray::fromHex("100300"));
  }
  WriteWorkBlocks(file, blocks);
}

double Seconds(const std::function<void()>& run) {
  QElapsedTimer timer;
  timer.start();
  run();
  return timer.nsecsElapsed() / 1e9;
}

void RawInserts(const QString& folder, int rows) {
  const QString connection = QStringLiteral("raw-replay");
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    db.setDatabaseName(folder + QStringLiteral("/raw.sqlite"));
    db.open();
    QSqlQuery q(db);
    q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    q.exec(QStringLiteral("DROP TABLE IF EXISTS dept"));
    q.exec(
        QStringLiteral("CREATE TABLE dept (\"Poll Id\" INTEGER, \"Number\" INTEGER, \"Code\" INTEGER, "
                       "\"GS Amount\" REAL, \"GS Count\" REAL, \"Data Type\" INTEGER, "
                       "PRIMARY KEY (\"Poll Id\", \"Number\", \"Code\"))"));
    db.transaction();
    q.exec(QStringLiteral("INSERT INTO dept (\"Poll Id\", \"Number\") VALUES (1, 0)"));
    q.prepare(
        QStringLiteral("INSERT INTO dept (\"Poll Id\", \"Number\", \"Code\", \"GS Amount\", \"GS Count\", "
                       "\"Data Type\") VALUES (?, ?, ?, ?, ?, ?)"));
    for (int n = 0; n < rows; ++n) {
      q.bindValue(0, 1);
      q.bindValue(1, n + 13);
      q.bindValue(2, n % 100);
      q.bindValue(3, n / 100.0);
      q.bindValue(4, n / 100.0);
      q.bindValue(5, 0);
      if (!q.exec()) std::fprintf(stderr, "raw insert failed: %s\n", qPrintable(q.lastError().text()));
    }
    db.commit();
  }
  QSqlDatabase::removeDatabase(connection);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int rows = argc > 1 ? std::max(1, atoi(argv[1])) : 5000;
  const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
  QTemporaryDir root;
  PrepareBenchRoot(root.path(), TW_TBLSCN_LIBRARY);
  ScriptedMessages messages;
  RegisterMachineUnit();
  RegisterEcrRptTec();
  RegisterStreamableClass<tBenchTecModel>(ReadEcr, WriteEcr);

  QTemporaryFile work;
  work.open();
  WriteWorkFile(work, rows);
  auto machine = NewComponent<tMachine>(nullptr);
  machine->SetMachineId(QStringLiteral("Bench"));
  machine->SetEcr(NewComponent<tBenchTecModel>(nullptr));
  auto* rpt = static_cast<tEcrRptTecDept*>(machine->GetEcr()->Rpt(1));
  QTemporaryDir rawFolder;

  double best = 1e9, bestRaw = 1e9;
  for (int round = 0; round < rounds; ++round) {
    best = std::min(best, Seconds([&] { rpt->ReadRptFile(work); }));
    bestRaw = std::min(bestRaw, Seconds([&] { RawInserts(rawFolder.path(), rows); }));
  }
  machine.reset();
  CloseEcrDatabases();
  FinalizeGlobalValues();
  UnloadTblScnDll();
  std::printf("%d department rows replayed from a work file, best of %d rounds\n", rows, rounds);
  std::printf("%-34s %9s %9s %7s\n", "", "raw s", "replay s", "ratio");
  std::printf("%-34s %9.3f %9.3f %7.2f\n", "replay into the report table", bestRaw, best, best / bestRaw);
  return 0;
}
