// Replaying a received department report into its tables (tEcrRpt::ReadRptFile:
// the poll's AllPolls row and one report row per record, and the refresh of
// the report table's backup, which takes in the rows of the read before)
// against what that must store by hand: raw SQLite inserts of the same rows
// in one transaction plus a raw copy of the previous read's rows into a
// backup file. Both run in the same process, each in a folder of its own.
//   replay_bench [rows [rounds]]     (default 5000 rows, 3 rounds)
#include <QCoreApplication>
#include <QDir>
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
#include "platform/db/Database.h"
#include "platform/db/DbSql.h"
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

// What a read must store at the least, by hand: the rows of the previous
// read copied into the backup's table (one INSERT ... SELECT in a
// transaction of the backup's file) and the poll's rows inserted into the
// data's table (a header row and one row per record in one transaction).
// Both files are kept as the data's are (WAL, an open connection), and the
// data table holds every earlier read, as the report table does.
class TRawStore {
public:
  explicit TRawStore(const QString& folder) {
    QDir().mkpath(folder + QStringLiteral("/Backup"));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConnection);
    db.setDatabaseName(folder + QStringLiteral("/tables.sqlite"));
    db.open();
    QSqlQuery q(db);
    Exec(q, QStringLiteral("PRAGMA journal_mode=WAL"));
    Exec(q, QStringLiteral("ATTACH DATABASE '%1/Backup/tables.sqlite' AS backup").arg(folder));
    Exec(q, QStringLiteral("PRAGMA backup.journal_mode=WAL"));
    for (const char* schema : {"main", "backup"})
      Exec(q, QStringLiteral("CREATE TABLE %1.dept (\"Poll Id\" INTEGER, \"Number\" INTEGER, \"Code\" INTEGER, "
                             "\"GS Amount\" REAL, \"GS Count\" REAL, \"Data Type\" INTEGER, "
                             "PRIMARY KEY (\"Poll Id\", \"Number\", \"Code\"))")
                  .arg(QLatin1StringView(schema)));
  }
  ~TRawStore() { QSqlDatabase::removeDatabase(kConnection); }

  void CopyToBackup(int pollId) {
    QSqlDatabase db = QSqlDatabase::database(kConnection);
    QSqlQuery q(db);
    db.transaction();
    q.prepare(QStringLiteral("INSERT INTO backup.dept SELECT * FROM main.dept WHERE \"Poll Id\" = ?"));
    q.bindValue(0, pollId);
    if (!q.exec()) std::fprintf(stderr, "raw backup copy failed: %s\n", qPrintable(q.lastError().text()));
    db.commit();
  }

  void Insert(int pollId, int rows) {
    QSqlDatabase db = QSqlDatabase::database(kConnection);
    QSqlQuery q(db);
    db.transaction();
    q.prepare(QStringLiteral("INSERT INTO dept (\"Poll Id\", \"Number\") VALUES (?, 0)"));
    q.bindValue(0, pollId);
    q.exec();
    q.prepare(
        QStringLiteral("INSERT INTO dept (\"Poll Id\", \"Number\", \"Code\", \"GS Amount\", \"GS Count\", "
                       "\"Data Type\") VALUES (?, ?, ?, ?, ?, ?)"));
    for (int n = 0; n < rows; ++n) {
      q.bindValue(0, pollId);
      q.bindValue(1, n + 13);
      q.bindValue(2, n % 100);
      q.bindValue(3, n / 100.0);
      q.bindValue(4, n / 100.0);
      q.bindValue(5, 0);
      if (!q.exec()) std::fprintf(stderr, "raw insert failed: %s\n", qPrintable(q.lastError().text()));
    }
    db.commit();
  }

private:
  static void Exec(QSqlQuery& q, const QString& sql) {
    if (!q.exec(sql)) std::fprintf(stderr, "%s failed: %s\n", qPrintable(sql), qPrintable(q.lastError().text()));
  }
  inline static const QString kConnection = QStringLiteral("raw-replay");
};

// The rows of the report table in the data and in its backup.
std::pair<qint64, qint64> StoredRows(TDatabase& db, const QString& table) {
  const QString sql = QStringLiteral("SELECT count(*) FROM %1").arg(DbSql::Quote(table));
  TDatabase& backup = EcrDatabase(db.Folder() + QStringLiteral("/Backup"));
  return {db.ScalarValue(sql, {}, sql).toLongLong(), backup.ScalarValue(sql, {}, sql).toLongLong()};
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
  TRawStore raw(rawFolder.path());

  // A first read of each makes the tables and gives the timed reads a
  // previous read whose rows the backup takes in.
  rpt->ReadRptFile(work);
  raw.Insert(0, rows);
  double best = 1e9, bestRaw = 1e9, bestInserts = 0, bestCopy = 0;
  for (int round = 1; round <= rounds; ++round) {
    best = std::min(best, Seconds([&] { rpt->ReadRptFile(work); }));
    const double copy = Seconds([&] { raw.CopyToBackup(round - 1); });
    const double inserts = Seconds([&] { raw.Insert(round, rows); });
    if (copy + inserts < bestRaw) bestRaw = copy + inserts, bestInserts = inserts, bestCopy = copy;
  }
  // The backup is one read behind the data: it holds every read but the last.
  TDatabase& db = rpt->Database();
  const auto [stored, backedUp] = StoredRows(db, db.RequireTable(rpt->TableName()));
  const bool backupRight = backedUp == stored - rows;
  machine.reset();
  CloseEcrDatabases();
  FinalizeGlobalValues();
  UnloadTblScnDll();
  std::printf("%d department rows replayed from a work file, the backup taking in the %d of the previous read, "
              "best of %d rounds\n",
              rows, rows, rounds);
  std::printf("raw inserts %.3f s + raw backup copy %.3f s = %.3f s, replay %.3f s, ratio %.2f\n", bestInserts,
              bestCopy, bestRaw, best, best / bestRaw);
  if (!backupRight) {
    std::printf("the backup holds %lld rows, the data %lld: it should hold %lld\n", static_cast<long long>(backedUp),
                static_cast<long long>(stored), static_cast<long long>(stored - rows));
    return 1;
  }
  return 0;
}
