// Packing an Fs1450 PLU table into send blocks (tEcrPrgTec::WriteSendFile,
// with the model's sale lists consulted) against a raw SQLite scan of the
// same rows, and replaying a received work file of as many PLU records
// (tEcrPrg::ReadRcvdFile) against raw SQLite inserts of the same rows in one
// transaction; then packing a Ma1535 PLU table of 5,000 rows into its send
// file (one record a block, the sale lists consulted) against writing the
// same send file from a raw SQLite scan, with no table layer. Everything
// runs in one process.
//   pack_bench [rows [rounds]]     (default 10000 rows, 3 rounds)
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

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
#include "models/ma1535/program/EcrPrgTecMA1535Dm.h"
#include "platform/Messages.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "tec/program/EcrPrgTecDmSale.h"
#include "tec/report/EcrTecUnit.h"

namespace {

// Times packing and replaying PLU tables through the program's table layer against the same work
// done on bare SQLite. Two small models, each with a sale list and a PLU program, are filled with
// generated rows, and the raw side opens the database file on connections of its own. The Fs1450
// half packs against a plain scan, then replays a generated work file against plain inserts. The
// Ma1535 half writes one send file in two ways and reports whether the bytes agree. Each loop
// keeps the best time.
class tBenchPackModel : public tEcrTec {
  TW_DECLARE_CLASS(tBenchPackModel)

public:
  explicit tBenchPackModel(TBare) : tEcrTec(TBare{}) {}
  void Create(TComponent* owner) override {
    tEcrTec::Create(owner);
    // The sale list is added before the PLU program: main reaches it as Prg(1) and casts Prg(2) to
    // the PLU type.
    AddPrg(NewComponent<tEcrPrgTecPLUSale>(this));
    AddPrg(NewComponent<tEcrPrgTecFs1450PLU>(this));
  }
  QString GetModelName() const override { return QStringLiteral("Fs1450"); }
};
TW_DEFINE_CLASS(tBenchPackModel, tEcrTec)

class tBenchMa1535PackModel : public tEcrTec {
  TW_DECLARE_CLASS(tBenchMa1535PackModel)

public:
  explicit tBenchMa1535PackModel(TBare) : tEcrTec(TBare{}) {}
  void Create(TComponent* owner) override {
    tEcrTec::Create(owner);
    // Same order as in the other model, as main again uses Prg(1) for the sale list and Prg(2) for
    // the PLU table.
    AddPrg(NewComponent<tEcrPrgTecMA1535PLUSale>(this));
    AddPrg(NewComponent<tEcrPrgTecMa1535PLU>(this));
  }
  QString GetModelName() const override { return QStringLiteral("Ma1535"); }
};
TW_DEFINE_CLASS(tBenchMa1535PackModel, tEcrTec)

constexpr int kMaPlus = 5000;

// The Ma1535 PLU table's values in the order its record holds them.
const char* const kMaColumns[] = {"PLU Code",  "PLU Name",     "Price1",   "Price2",      "Price3",   "Tax1",
                                  "Tax2",      "Tax3",         "Tax4",     "Food Stamp",  "Group No", "Link Dept No",
                                  "Negative",  "HiCone",       "MandM",    "Scale",       "Manual Tare",
                                  "FS Print",  "Halo",         "Lalo",     "Link PLU1",   "Link PLU2",
                                  "Link PLU3", "Tare Table",   "Wt Code"};

// Values stand in the order of kMaColumns, since both the fill and RawMaPack go by position. For n
// = 12: code 1012, prices 0.12, 0.24 and 0, Tax1, Tax3, HiCone and FS Print set, group 4,
// department 13, Halo 5 and Lalo 3.
QVariantList MaPluValues(int n) {
  return {double(n + 1000), QStringLiteral("ITEM %1").arg(n), n / 100.0, n / 50.0, 0.0, n % 2 == 0, false, n % 3 == 0,
          false, n % 5 == 0, n % 9 + 1, n % 40 + 1, false, n % 4 == 0, false, n % 7 == 0, false, true, 5, 3, 0, 0, 0,
          n % 3, 1};
}

// Works from the last byte back, two decimal digits a byte with the tens in the high half. 1012 in
// seven bytes becomes five zero bytes, then 10 12 in hex. Digits that do not fit are dropped from
// the front, and the value must not be negative.
void PutBcd(char* at, int bytes, int64_t value) {
  for (int i = bytes - 1; i >= 0; --i, value /= 100) at[i] = static_cast<char>((value % 100 / 10) << 4 | value % 10);
}

// The Ma1535's send file written straight from a scan of its PLU table.
void RawMaPack(const QString& file, const QString& table, QFile& out) {
  // The inner block ends the query and the handle before removeDatabase is called, which Qt
  // requires of a connection being removed.
  const QString connection = QStringLiteral("raw-ma-pack");
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    db.setDatabaseName(file);
    db.open();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    QStringList names;
    // Selecting by this list makes q.value(i) the column kMaColumns[i]; the fixed indexes below
    // depend on that.
    for (const char* c : kMaColumns) names << QStringLiteral("\"%1\"").arg(QLatin1StringView(c));
    if (!q.exec(QStringLiteral("SELECT %1 FROM \"%2\" ORDER BY \"PLU Code\", \"Number\"")
                    .arg(names.join(QStringLiteral(", ")), table)))
      std::fprintf(stderr, "raw scan failed: %s\n", qPrintable(q.lastError().text()));
    // The same file is used in every round, so it is emptied and rewound first.
    out.resize(0);
    out.seek(0);
    // Holds the place of the block count, which is known only after the scan and is written over
    // this zero at the end.
    EcrWorkFile::WriteInt32(out, 0);
    int32_t blocks = 0;
    // Layout by offset: code 0 to 6, name 7 to 24, three prices 25 to 36, status 37, group 38,
    // department 39, flags 40, Halo and Lalo 41, and five one-byte numbers 42 to 46.
    char r[47];
    while (q.next()) {
      std::memset(r, 0, sizeof r);
      PutBcd(r, 7, q.value(0).toLongLong());
      // Pads or cuts to exactly 18 bytes, the number that memcpy then reads.
      const QByteArray name = q.value(1).toString().toLatin1().leftJustified(18, ' ', true);
      std::memcpy(r + 7, name.constData(), 18);
      // Prices are stored in cents. Rounding matters: 0.29 * 100 is slightly below 29 as a double,
      // and plain truncation would give 28.
      for (int i = 0; i < 3; ++i) PutBcd(r + 25 + 4 * i, 4, std::llround(q.value(2 + i).toDouble() * 100));
      int status = 0;
      // Tax1 to Tax4 and Food Stamp count 1, 2, 4, 8 and 16, and the sum is then written as
      // decimal digits. For n = 10, Tax1 and Food Stamp give 17, stored as the byte 0x17.
      for (int i = 0; i < 5; ++i) status += q.value(5 + i).toBool() ? 1 << i : 0;
      PutBcd(r + 37, 1, status);
      PutBcd(r + 38, 1, q.value(10).toInt());
      PutBcd(r + 39, 1, q.value(11).toInt());
      // Columns 12 to 14 form the high half of the byte and 15 to 17 the low half. For n = 28,
      // HiCone gives 2, and Scale with FS Print gives 1 + 4, so the byte is 0x25.
      int tens = 0, units = 0;
      for (int i = 0; i < 3; ++i) {
        tens += q.value(12 + i).toBool() ? 1 << i : 0;
        units += q.value(15 + i).toBool() ? 1 << i : 0;
      }
      r[40] = static_cast<char>(tens << 4 | units);
      // One digit in each half: Halo 5 and Lalo 3 make 0x53.
      r[41] = static_cast<char>(q.value(18).toInt() << 4 | q.value(19).toInt());
      for (int i = 0; i < 5; ++i) PutBcd(r + 42 + i, 1, q.value(20 + i).toInt());
      // Each block is a single record with its length in front.
      EcrWorkFile::WriteInt32(out, 47);
      out.write(r, 47);
      ++blocks;
    }
    out.seek(0);
    EcrWorkFile::WriteInt32(out, blocks);
  }
  QSqlDatabase::removeDatabase(connection);
}

// This order is shared by PluValues, the fill loop in main and the raw statements, which all match
// values to columns by position.
const char* const kColumns[] = {"PLU Code", "PLU Name", "Link-Dept", "Preset Price", "SI 1", "SI 2",
                                "Food Stamp", "Lock", "Set Menu", "Price Status", "Tax 1", "Tax 2",
                                "Tax 3", "Tax 4", "Whole Pkg Qty", "PLU Grp"};

// PLU n: code n + 1000, department n % 99 + 1, price n cents, some flags.
QVariantList PluValues(int n) {
  return {double(n + 1000), QStringLiteral("ITEM %1").arg(n), n % 99 + 1, n / 100.0, n % 2 == 0, false, n % 3 == 0,
          false, false, true, true, false, false, false, n % 10, n % 99};
}

// Builds one received record in the byte layout that the replay reads, with the same code, name,
// department and price as PluValues(n). For n = 98 the code ends in the bytes 10 98, the
// department byte is 0x99 and the price bytes are 00 00 98.
QByteArray PluRecord(int n) {
  QByteArray r(47, '\0');
  int64_t code = n + 1000;
  for (int i = 6; i >= 0; --i, code /= 100) r[i] = static_cast<char>((code % 100 / 10) << 4 | code % 10);
  // Padding to 16 bytes keeps the replace below from changing the record's length.
  const QByteArray name = QStringLiteral("ITEM %1").arg(n).toLatin1().leftJustified(16, ' ');
  r.replace(7, 16, name);
  // The department runs from 1 to 99, so it always fits one byte of two digits.
  r[23] = static_cast<char>(((n % 99 + 1) / 10) << 4 | (n % 99 + 1) % 10);
  int64_t cents = n;
  // Three bytes hold six digits, so from n = 1000000 on the upper digits of the price are lost.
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
    // The opening of the first block is six characters longer than that of the others; the filler
    // is the character 0, not a zero byte.
    QByteArray b = QByteArray::fromHex("1002") + QByteArray(first ? 27 : 21, '0');
    // The last block may be short: 12 rows make blocks of 5, 5 and 2 records.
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
  // Adds up the text lengths so that every value read is used; main ignores the result.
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
    // SQLite cannot switch to WAL inside a transaction, so this comes before db.transaction().
    q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    // The file stays from round to round, so the table is dropped and each round inserts into an
    // empty one.
    q.exec(QStringLiteral("DROP TABLE IF EXISTS plu"));
    QStringList defs;
    for (const char* c : kColumns) defs << QStringLiteral("\"%1\"").arg(QLatin1StringView(c));
    // The primary key and the two indexes below have to be kept up on every insert, which is part
    // of the time measured.
    q.exec(QStringLiteral("CREATE TABLE plu (%1, \"DtModified\", \"DtDeleted\", \"DtAdded\", PRIMARY KEY (\"PLU Code\"))")
               .arg(defs.join(QStringLiteral(", "))));
    q.exec(QStringLiteral("CREATE INDEX plu_name ON plu (\"PLU Name\")"));
    q.exec(QStringLiteral("CREATE INDEX plu_dept ON plu (\"Link-Dept\", \"PLU Code\")"));
    db.transaction();
    // Sixteen repeated placeholders and three for the stamps make the nineteen that the column
    // list needs.
    q.prepare(QStringLiteral("INSERT INTO plu (%1, \"DtModified\", \"DtDeleted\", \"DtAdded\") VALUES (%2?, ?, ?)")
                  .arg(ColumnList(), QStringLiteral("?, ").repeated(int(std::size(kColumns)))));
    const QString stamp = QDateTime::currentDateTime().toString(Qt::ISODateWithMs);
    for (int n = 0; n < rows; ++n) {
      const QVariantList values = PluValues(n);
      for (int i = 0; i < values.size(); ++i) q.bindValue(i, values.at(i));
      // values.size() is 16, so the stamps take positions 16 to 18, after the last PLU column.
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
  RegisterEcrPrgTecMA1535Dm();
  RegisterStreamableClass<tBenchMa1535PackModel>(ReadEcr, WriteEcr);

  auto model = NewComponent<tBenchPackModel>(nullptr);
  auto* plu = static_cast<tEcrPrgTecFs1450PLU*>(model->Prg(2));
  // A sale list is active, holding a few PLUs, as a shop would have one.
  const QDateTime now = QDateTime::currentDateTime();
  QList<TSaleItem> items;
  // These codes run from 1000000 to 1000133, clear of the Ma1535 codes 1000 to 5999. RawMaPack
  // knows nothing of sales, so the two send files can be expected to agree only while no listed
  // code is a stored PLU.
  for (int n = 0; n < 20; ++n) items.append({QString::number(n * 7 + 1000000), QStringLiteral("X"), "$1.00", "$0.50"});
  model->Prg(1)->OpenTable().AppendRecord({1, QStringLiteral("Week"), now.addDays(-1), now.addDays(1),
                                           WriteSaleItems(items)});
  {
    TTable& table = plu->OpenTable();
    // The fill is committed and the table closed before anything is timed; the raw connections see
    // only committed rows.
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
  // The raw side opens this file directly, for the Fs1450 table here and for the Ma1535 table
  // later.
  const QString dbFile = plu->Database().Folder() + QStringLiteral("/tables.sqlite");
  const QString stored = plu->PrgTableName();

  QTemporaryFile send;
  send.open();
  QTemporaryFile received;
  received.open();
  WriteWorkFile(received, rows);
  QTemporaryDir rawFolder;

  double pack = 1e9, scan = 1e9, replay = 1e9, inserts = 1e9;
  // Packing and scanning finish before the replay loop starts, because the replay writes to the
  // same table and they are to time the rows as filled.
  for (int round = 0; round < rounds; ++round) {
    pack = std::min(pack, Seconds([&] { plu->WriteSendFile(send, true); }));
    scan = std::min(scan, Seconds([&] { RawScan(dbFile, stored); }));
  }
  for (int round = 0; round < rounds; ++round) {
    // The records carry the codes already stored, n + 1000, so the replay meets a filled table
    // while RawInserts starts from an empty one.
    replay = std::min(replay, Seconds([&] { plu->ReadRcvdFile(received); }));
    inserts = std::min(inserts, Seconds([&] { RawInserts(rawFolder.path(), rows); }));
  }
  // The send file begins with its block count, so reading the first integer is enough.
  const int32_t sentBlocks = [&] {
    send.seek(0);
    return EcrWorkFile::ReadInt32(send);
  }();
  const int32_t kept = plu->GetRecCount();

  auto maModel = NewComponent<tBenchMa1535PackModel>(nullptr);
  auto* maPlu = maModel->Prg(2);
  maModel->Prg(1)->OpenTable().AppendRecord({1, QStringLiteral("Week"), now.addDays(-1), now.addDays(1),
                                             WriteSaleItems(items)});
  {
    TTable& table = maPlu->OpenTable();
    TTransaction fill(*table.Database());
    for (int n = 0; n < kMaPlus; ++n) {
      table.Append();
      const QVariantList values = MaPluValues(n);
      for (int i = 0; i < values.size(); ++i) table.FieldByName(QLatin1StringView(kMaColumns[i])).SetValue(values.at(i));
      // Number is not among kMaColumns, so it is set on its own; the raw scan uses it as its
      // second sort field.
      table.FieldByName(QStringLiteral("Number")).SetAsInteger(n + 1);
      table.Post();
    }
    fill.Commit();
    table.Close();
  }
  QTemporaryFile maSend;
  maSend.open();
  QTemporaryFile maRaw;
  maRaw.open();
  double maPack = 1e9, maRawPack = 1e9;
  for (int round = 0; round < rounds; ++round) {
    maPack = std::min(maPack, Seconds([&] { maPlu->WriteSendFile(maSend, true); }));
    maRawPack = std::min(maRawPack, Seconds([&] { RawMaPack(dbFile, maPlu->PrgTableName(), maRaw); }));
  }
  // Both files are read from the start; they hold the output of the last round.
  maSend.seek(0);
  maRaw.seek(0);
  const bool same = maSend.readAll() == maRaw.readAll();
  // The models go first, as their programs work on tables of the databases closed next; the
  // library is unloaded last.
  maModel.reset();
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
  std::printf("%d Ma1535 PLU rows, the same send file both ways: %s\n", kMaPlus, same ? "yes" : "NO");
  std::printf("%-38s %9.3f %9.3f %7.2f\n", "Ma1535 send file vs raw scan and write", maRawPack, maPack,
              maPack / maRawPack);
  return 0;
}
