// Packing an Fs1450 PLU table into send blocks (tEcrPrgTec::WriteSendFile,
// with the model's sale lists consulted) against a raw SQLite scan of the
// same rows, and replaying a received work file of as many PLU records
// (tEcrPrg::ReadRcvdFile) against raw SQLite inserts of the same rows in one
// transaction. Everything runs in one process.
//   pack_bench [rows [rounds]]     (default 10000 rows, 3 rounds)
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <algorithm>
#include <cstdio>

#include "BenchClock.h"
#include "BenchRoot.h"
#include "tests/support/WorkFile.h"
#include "framework/EcrFnct.h"
#include "framework/EcrPrg.h"
#include "framework/GlobalValues.h"
#include "framework/MachineUnit.h"
#include "framework/ObjPerst.h"
#include "framework/TblScn.h"
#include "models/tec1450_1650/program/EcrPrgTec1450Registry.h"
#include "models/tec1450_1650/program/EcrPrgTecFs1450Dm.h"
#include "platform/Messages.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "tec/program/EcrPrgTecDmSale.h"
#include "tec/report/EcrTecUnit.h"

namespace {

class tBenchPackModel : public tEcrTec {
  TW_DECLARE_CLASS(tBenchPackModel)

public:
  explicit tBenchPackModel(TBare) : tEcrTec(TBare{}) {}
  void Create(TComponent* owner) override {
    tEcrTec::Create(owner);
    AddPrg(NewComponent<tEcrPrgTecPLUSale>(this));
    AddPrg(NewComponent<tEcrPrgTecFs1450PLU>(this));
  }
  QString GetModelName() const override { return QStringLiteral("Fs1450"); }
};
TW_DEFINE_CLASS(tBenchPackModel, tEcrTec)

const char* const kColumns[] = {"PLU Code", "PLU Name", "Link-Dept", "Preset Price", "SI 1", "SI 2",
                                "Food Stamp", "Lock", "Set Menu", "Price Status", "Tax 1", "Tax 2",
                                "Tax 3", "Tax 4", "Whole Pkg Qty", "PLU Grp"};

// PLU n: code n + 1000, department n % 99 + 1, price n cents, some flags.
QVariantList PluValues(int n) {
  return {double(n + 1000), QStringLiteral("ITEM %1").arg(n), n % 99 + 1, n / 100.0, n % 2 == 0, false, n % 3 == 0,
          false, false, true, true, false, false, false, n % 10, n % 99};
}

QByteArray PluRecord(int n) {
  QByteArray r(47, '\0');
  int64_t code = n + 1000;
  for (int i = 6; i >= 0; --i, code /= 100) r[i] = static_cast<char>((code % 100 / 10) << 4 | code % 10);
  const QByteArray name = QStringLiteral("ITEM %1").arg(n).toLatin1().leftJustified(16, ' ');
  r.replace(7, 16, name);
  r[23] = static_cast<char>(((n % 99 + 1) / 10) << 4 | (n % 99 + 1) % 10);
  int64_t cents = n;
  for (int i = 26; i >= 24; --i, cents /= 100) r[i] = static_cast<char>((cents % 100 / 10) << 4 | cents % 10);
  r[28] = static_cast<char>(0x80);
  r[29] = 0x01;
  return r;
}

// Received blocks of five records, framed as the link stores them.
void WriteWorkFile(QFile& file, int rows) {
  std::vector<QByteArray> blocks;
  for (int n = 0; n < rows; n += 5) {
    const bool first = n == 0;
    QByteArray b = QByteArray::fromHex("1002") + QByteArray(first ? 27 : 21, '0');
    for (int i = n; i < std::min(rows, n + 5); ++i) b += PluRecord(i);
    blocks.push_back(b + QByteArray::fromHex("100300"));
  }
  WriteWorkBlocks(file, blocks);
}

QString ColumnList() {
  QStringList names;
  for (const char* c : kColumns) names << QStringLiteral("\"%1\"").arg(QLatin1StringView(c));
  return names.join(QStringLiteral(", "));
}

// Reads every value of every row, as a plain scan does.
double RawScan(const QString& file, const QString& table) {
  const QString connection = QStringLiteral("raw-scan");
  double checksum = 0;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    db.setDatabaseName(file);
    db.open();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT %1 FROM \"%2\" ORDER BY \"PLU Code\"").arg(ColumnList(), table)))
      std::fprintf(stderr, "raw scan failed: %s\n", qPrintable(q.lastError().text()));
    while (q.next())
      for (int i = 0; i < int(std::size(kColumns)); ++i) checksum += q.value(i).toString().size();
  }
  QSqlDatabase::removeDatabase(connection);
  return checksum;
}

void RawInserts(const QString& folder, int rows) {
  const QString connection = QStringLiteral("raw-insert");
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    db.setDatabaseName(folder + QStringLiteral("/raw.sqlite"));
    db.open();
    QSqlQuery q(db);
    q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    q.exec(QStringLiteral("DROP TABLE IF EXISTS plu"));
    QStringList defs;
    for (const char* c : kColumns) defs << QStringLiteral("\"%1\"").arg(QLatin1StringView(c));
    q.exec(QStringLiteral("CREATE TABLE plu (%1, \"DtModified\", \"DtDeleted\", \"DtAdded\", PRIMARY KEY (\"PLU Code\"))")
               .arg(defs.join(QStringLiteral(", "))));
    q.exec(QStringLiteral("CREATE INDEX plu_name ON plu (\"PLU Name\")"));
    q.exec(QStringLiteral("CREATE INDEX plu_dept ON plu (\"Link-Dept\", \"PLU Code\")"));
    db.transaction();
    q.prepare(QStringLiteral("INSERT INTO plu (%1, \"DtModified\", \"DtDeleted\", \"DtAdded\") VALUES (%2?, ?, ?)")
                  .arg(ColumnList(), QStringLiteral("?, ").repeated(int(std::size(kColumns)))));
    const QString stamp = QDateTime::currentDateTime().toString(Qt::ISODateWithMs);
    for (int n = 0; n < rows; ++n) {
      const QVariantList values = PluValues(n);
      for (int i = 0; i < values.size(); ++i) q.bindValue(i, values.at(i));
      q.bindValue(values.size(), stamp);
      q.bindValue(values.size() + 1, stamp);
      q.bindValue(values.size() + 2, stamp);
      if (!q.exec()) std::fprintf(stderr, "raw insert failed: %s\n", qPrintable(q.lastError().text()));
    }
    db.commit();
  }
  QSqlDatabase::removeDatabase(connection);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int rows = argc > 1 ? std::max(1, atoi(argv[1])) : 10000;
  const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
  QTemporaryDir root;
  PrepareBenchRoot(root.path(), TW_TBLSCN_LIBRARY);
  ScriptedMessages messages;
  RegisterMachineUnit();
  RegisterEcrTecUnit();
  RegisterEcrPrgTec1450();
  RegisterStreamableClass<tBenchPackModel>(ReadEcr, WriteEcr);

  auto model = NewComponent<tBenchPackModel>(nullptr);
  auto* plu = static_cast<tEcrPrgTecFs1450PLU*>(model->Prg(2));
  // A sale list is active, holding a few PLUs, as a shop would have one.
  const QDateTime now = QDateTime::currentDateTime();
  QList<TSaleItem> items;
  for (int n = 0; n < 20; ++n) items.append({QString::number(n * 7 + 1000000), QStringLiteral("X"), "$1.00", "$0.50"});
  model->Prg(1)->OpenTable().AppendRecord({1, QStringLiteral("Week"), now.addDays(-1), now.addDays(1),
                                           WriteSaleItems(items)});
  {
    TTable& table = plu->OpenTable();
    TTransaction fill(*table.Database());
    for (int n = 0; n < rows; ++n) {
      table.Append();
      const QVariantList values = PluValues(n);
      for (int i = 0; i < values.size(); ++i) table.FieldByName(QLatin1StringView(kColumns[i])).SetValue(values.at(i));
      table.Post();
    }
    fill.Commit();
    table.Close();
  }
  const QString dbFile = plu->Database().Folder() + QStringLiteral("/tables.sqlite");
  const QString stored = plu->PrgTableName();

  QTemporaryFile send;
  send.open();
  QTemporaryFile received;
  received.open();
  WriteWorkFile(received, rows);
  QTemporaryDir rawFolder;

  double pack = 1e9, scan = 1e9, replay = 1e9, inserts = 1e9;
  for (int round = 0; round < rounds; ++round) {
    pack = std::min(pack, Seconds([&] { plu->WriteSendFile(send, true); }));
    scan = std::min(scan, Seconds([&] { RawScan(dbFile, stored); }));
  }
  for (int round = 0; round < rounds; ++round) {
    replay = std::min(replay, Seconds([&] { plu->ReadRcvdFile(received); }));
    inserts = std::min(inserts, Seconds([&] { RawInserts(rawFolder.path(), rows); }));
  }
  const int32_t sentBlocks = [&] {
    send.seek(0);
    return EcrWorkFile::ReadInt32(send);
  }();
  const int32_t kept = plu->GetRecCount();
  model.reset();
  CloseEcrDatabases();
  FinalizeGlobalValues();
  UnloadTblScnDll();
  std::printf("%d Fs1450 PLU rows (%d send blocks, %d rows after the replay), best of %d rounds\n", rows,
              sentBlocks, kept, rounds);
  std::printf("%-38s %9s %9s %7s\n", "", "raw s", "table s", "ratio");
  std::printf("%-38s %9.3f %9.3f %7.2f\n", "pack into send blocks vs raw scan", scan, pack, pack / scan);
  std::printf("%-38s %9.3f %9.3f %7.2f\n", "replay received blocks vs raw inserts", inserts, replay,
              replay / inserts);
  return 0;
}
