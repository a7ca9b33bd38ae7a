// Replaying a received report into its tables (tEcrRpt::ReadRptFile:
// the poll's AllPolls row and one report row per record, and the refresh of
// the report table's backup, which takes in the rows of the read before)
// against what that must store by hand: raw SQLite inserts of the same rows
// in one transaction plus a raw copy of the previous read's rows into a
// backup file. The raw side's tables are made with the statements the
// replay's tables were made with (the same columns, types and indexes), and
// its inserts write the very values the replay stored for one poll (its
// AllPolls row and all its report rows, read before timing), so the ratio
// measures the replay's own cost and not the width of the rows. Both run in
// the same process, each in a folder of its own. Three reports: the brand's
// department report and the TEC 1350's PLU report of that many rows each,
// and the 1350's financial report, one wide row a poll.
//   replay_bench [rows [rounds]]     (default 5000 rows, 3 rounds)
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "BenchClock.h"
#include "BenchRoot.h"
#include "framework/EcrFnct.h"
#include "framework/EcrPrg.h"
#include "framework/GlobalValues.h"
#include "framework/MachineUnit.h"
#include "framework/ObjPerst.h"
#include "framework/TblScn.h"
#include "models/tec1350/EcrTec1350.h"
#include "platform/Messages.h"
#include "platform/db/Database.h"
#include "platform/db/DbSql.h"
#include "tec/report/EcrRptTecDept.h"
#include "tec/report/EcrTecUnit.h"
#include "tests/support/WorkFile.h"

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

// A 1350 report block: "1" at 4, the mode letter at 9, the flag at 11, the
// records from 25, DLE ETX and the check byte.
QByteArray Block1350(char flag, const QByteArray& records) {
  QByteArray b(25, '\0');
  b[0] = 0x10, b[1] = 0x02, b[4] = '1', b[9] = '1', b[11] = flag;
  return b + records + QByteArray::fromHex("100300");
}

// The first part and the header of a 1350 report (register date 2026-12-17).
std::vector<QByteArray> Head1350() {
  QByteArray header = Block1350('"', QByteArray(18, '\0'));
  header.replace(16, 3, QByteArray::fromHex("261217"));
  return {Block1350('&', QByteArray(4, '\0')), header};
}

// Signed packed BCD of V, Len bytes at Pos of R.
void PutSigned(QByteArray& r, int pos, int len, int64_t v) {
  r[pos + len - 1] = static_cast<char>((v % 10) << 4 | 0xC);
  v /= 10;
  for (int i = pos + len - 2; i >= pos; --i, v /= 100) r[i] = static_cast<char>((v % 100 / 10) << 4 | v % 10);
}

// The 1350's PLU report of Rows PLUs: a marker with the code, then its totals.
void WritePluWorkFile(QFile& file, int rows) {
  QByteArray records;
  for (int n = 1; n <= rows; ++n) {
    QByteArray marker(16, '\0'), totals(16, '\0');
    marker[0] = '4', marker[14] = static_cast<char>((n / 1000 % 10) << 4 | n / 100 % 10);
    marker[15] = static_cast<char>((n / 10 % 10) << 4 | n % 10);
    totals[0] = '1';
    PutSigned(totals, 5, 6, n);
    PutSigned(totals, 11, 5, n);
    records += marker + totals;
  }
  std::vector<QByteArray> blocks = Head1350();
  for (qsizetype at = 0; at < records.size(); at += 16 * 14) blocks.push_back(Block1350(' ', records.mid(at, 16 * 14)));
  blocks.push_back(Block1350('$', {}));
  WriteWorkBlocks(file, blocks);
}

// The 1350's daily financial report: six slices of 74 items.
void WriteFinancialWorkFile(QFile& file) {
  QByteArray record(6 * 224, '\0');
  for (int item = 2; item < 74; ++item) {
    PutSigned(record, 16 * item + 5, 6, item * 101);
    PutSigned(record, 16 * item + 11, 5, item);
  }
  std::vector<QByteArray> blocks = Head1350();
  for (int b = 0; b < 6; ++b) blocks.push_back(Block1350(' ', record.mid(224 * b, 224)));
  blocks.push_back(Block1350('$', {}));
  WriteWorkBlocks(file, blocks);
}

// A table of the data as the last read left it: the statements that made it
// and its indexes, its columns, and the rows one poll stored there, in the
// order they were stored.
struct TPollRows {
  QString table;
  QStringList create;
  QStringList columns;
  int pollIdColumn = -1;
  std::vector<QVariantList> rows;
};

QString ColumnList(const QStringList& columns) {
  QStringList quoted;
  for (const QString& c : columns) quoted << DbSql::Quote(c);
  return quoted.join(QStringLiteral(", "));
}

TPollRows ReadPollRows(TDatabase& db, const QString& name, const QVariant& pollId) {
  TPollRows t;
  t.table = db.RequireTable(name);
  const QString what = QStringLiteral("Reading the poll's rows of \"%1\"").arg(t.table);
  // The table before its indexes; the backup's triggers are the replay's own
  // way of refreshing the backup, not part of what is stored.
  QSqlQuery schema = db.Exec(QStringLiteral("SELECT sql FROM sqlite_master WHERE tbl_name = ? AND type IN "
                                            "('table', 'index') AND sql IS NOT NULL ORDER BY type = 'index', name"),
                             {t.table}, what);
  while (schema.next()) t.create << schema.value(0).toString();
  QSqlQuery info = db.Exec(QStringLiteral("PRAGMA table_info(%1)").arg(DbSql::Quote(t.table)), {}, what);
  while (info.next()) t.columns << info.value(1).toString();
  t.pollIdColumn = int(t.columns.indexOf(QStringLiteral("Poll Id")));
  QSqlQuery rows =
      db.Exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY rowid")
                  .arg(ColumnList(t.columns), DbSql::Quote(t.table), DbSql::Quote(QStringLiteral("Poll Id"))),
              {pollId}, what);
  while (rows.next()) {
    QVariantList row;
    row.reserve(t.columns.size());
    for (int i = 0; i < t.columns.size(); ++i) row << rows.value(i);
    t.rows.push_back(std::move(row));
  }
  return t;
}

// What a read must store at the least, by hand: the rows of the previous
// read copied into the backup's table (one INSERT ... SELECT in a
// transaction of the backup's file) and the poll's rows inserted into the
// data's tables (its AllPolls row and its report rows, the very values the
// replay stored for a poll, in one transaction). The tables are made as the
// data's are (the same columns, types and indexes), both files are kept as
// the data's are (WAL, an open connection), and the report table holds every
// earlier read, as the data's does.
class TRawStore {
public:
  TRawStore(const QString& folder, TPollRows report, TPollRows polls)
      : m_report(std::move(report)), m_polls(std::move(polls)) {
    QDir().mkpath(folder + QStringLiteral("/Backup"));
    MakeTables(folder + QStringLiteral("/tables.sqlite"), m_report.create + m_polls.create);
    MakeTables(folder + QStringLiteral("/Backup/tables.sqlite"), m_report.create);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConnection);
    db.setDatabaseName(folder + QStringLiteral("/tables.sqlite"));
    db.open();
    QSqlQuery q(db);
    Exec(q, QStringLiteral("PRAGMA journal_mode=WAL"));
    Exec(q, QStringLiteral("ATTACH DATABASE '%1/Backup/tables.sqlite' AS backup").arg(folder));
    Exec(q, QStringLiteral("PRAGMA backup.journal_mode=WAL"));
  }
  ~TRawStore() { QSqlDatabase::removeDatabase(kConnection); }

  int Columns() const { return int(m_report.columns.size()); }
  int ReportRows() const { return int(m_report.rows.size()); }

  void CopyToBackup(int pollId) {
    QSqlDatabase db = QSqlDatabase::database(kConnection);
    QSqlQuery q(db);
    db.transaction();
    q.prepare(QStringLiteral("INSERT INTO backup.%1 SELECT * FROM main.%1 WHERE %2 = ?")
                  .arg(DbSql::Quote(m_report.table), DbSql::Quote(QStringLiteral("Poll Id"))));
    q.bindValue(0, pollId);
    if (!q.exec()) std::fprintf(stderr, "raw backup copy failed: %s\n", qPrintable(q.lastError().text()));
    db.commit();
  }

  void Insert(int pollId) {
    QSqlDatabase db = QSqlDatabase::database(kConnection);
    QSqlQuery q(db);
    db.transaction();
    InsertRows(q, m_polls, pollId);
    InsertRows(q, m_report, pollId);
    db.commit();
  }

private:
  // As the replay's own tables do, the rows go to SQLite directly where Qt's
  // SQLite is the one linked here: through Qt the bookkeeping of a row's
  // bound values costs more than storing the row.
  static void InsertRows(QSqlQuery& q, const TPollRows& t, int pollId) {
    const QStringList marks(t.columns.size(), QStringLiteral("?"));
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(DbSql::Quote(t.table), ColumnList(t.columns), marks.join(QStringLiteral(", ")));
    if (sqlite3* native = NativeConnection()) {
      sqlite3_stmt* statement = nullptr;
      sqlite3_prepare16_v3(native, sql.utf16(), int(sql.size() * 2), 0, &statement, nullptr);
      for (const QVariantList& row : t.rows) {
        for (int i = 0; i < row.size(); ++i)
          BindNative(statement, i + 1, i == t.pollIdColumn ? QVariant(pollId) : row[i]);
        if (sqlite3_step(statement) != SQLITE_DONE)
          std::fprintf(stderr, "raw insert failed: %s\n", sqlite3_errmsg(native));
        sqlite3_reset(statement);
      }
      sqlite3_finalize(statement);
      return;
    }
    q.prepare(sql);
    for (const QVariantList& row : t.rows) {
      for (int i = 0; i < row.size(); ++i) q.bindValue(i, i == t.pollIdColumn ? QVariant(pollId) : row[i]);
      if (!q.exec()) std::fprintf(stderr, "raw insert failed: %s\n", qPrintable(q.lastError().text()));
    }
  }

  static sqlite3* NativeConnection() {
    QSqlDatabase db = QSqlDatabase::database(kConnection);
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || std::strcmp(handle.typeName(), "sqlite3*") != 0) return nullptr;
    static const bool sameLibrary = [&db] {
      QSqlQuery query(db);
      return query.exec(QStringLiteral("SELECT sqlite_source_id()")) && query.next() &&
             query.value(0).toString() == QLatin1String(sqlite3_sourceid());
    }();
    return sameLibrary ? *static_cast<sqlite3* const*>(handle.constData()) : nullptr;
  }

  // The value as the replay stored it: SQL null, a whole number, a real or text.
  static void BindNative(sqlite3_stmt* statement, int position, const QVariant& value) {
    if (value.isNull()) {
      sqlite3_bind_null(statement, position);
    } else if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int) {
      sqlite3_bind_int64(statement, position, value.toLongLong());
    } else if (value.typeId() == QMetaType::Double) {
      sqlite3_bind_double(statement, position, value.toDouble());
    } else {
      const QString text = value.toString();
      sqlite3_bind_text16(statement, position, text.utf16(), int(text.size() * 2), SQLITE_TRANSIENT);
    }
  }

  static void MakeTables(const QString& file, const QStringList& statements) {
    const QString connection = QStringLiteral("raw-replay-setup");
    {
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
      db.setDatabaseName(file);
      db.open();
      QSqlQuery q(db);
      for (const QString& sql : statements) Exec(q, sql);
    }
    QSqlDatabase::removeDatabase(connection);
  }

  static void Exec(QSqlQuery& q, const QString& sql) {
    if (!q.exec(sql)) std::fprintf(stderr, "%s failed: %s\n", qPrintable(sql), qPrintable(q.lastError().text()));
  }
  inline static const QString kConnection = QStringLiteral("raw-replay");
  const TPollRows m_report;
  const TPollRows m_polls;
};

// The rows of the report table in the data and in its backup.
std::pair<qint64, qint64> StoredRows(TDatabase& db, const QString& table) {
  const QString sql = QStringLiteral("SELECT count(*) FROM %1").arg(DbSql::Quote(table));
  TDatabase& backup = EcrDatabase(db.Folder() + QStringLiteral("/Backup"));
  return {db.ScalarValue(sql, {}, sql).toLongLong(), backup.ScalarValue(sql, {}, sql).toLongLong()};
}

// Times the replay of Work into Rpt (Rows report rows a poll) against the
// raw store of the same rows, prints the measure's line and answers whether
// the replay stored what it should.
bool Measure(const char* what, tEcrRpt& rpt, QFile& work, int rows, int rounds) {
  // A first read of each makes the tables and gives the timed reads a
  // previous read whose rows the backup takes in. The raw side stores the
  // rows the replay stored, in tables of the same shape.
  rpt.ReadRptFile(work);
  TDatabase& db = rpt.Database();
  const QString pollsStored = db.RequireTable(QStringLiteral("AllPolls"));
  const QVariant pollId = db.ScalarValue(
      QStringLiteral("SELECT max(%1) FROM %2").arg(DbSql::Quote(QStringLiteral("Poll Id")), DbSql::Quote(pollsStored)),
      {}, QStringLiteral("Reading the last poll"));
  QTemporaryDir rawFolder;
  TRawStore raw(rawFolder.path(), ReadPollRows(db, rpt.TableName(), pollId), ReadPollRows(db, pollsStored, pollId));
  if (raw.ReportRows() != rows) {
    std::printf("the first read of the %s stored %d report rows, not %d\n", what, raw.ReportRows(), rows);
    return false;
  }
  const qint64 storedBefore = StoredRows(db, db.RequireTable(rpt.TableName())).first;
  raw.Insert(0);
  double best = 1e9, bestRaw = 1e9, bestInserts = 0, bestCopy = 0;
  for (int round = 1; round <= rounds; ++round) {
    best = std::min(best, Seconds([&] { rpt.ReadRptFile(work); }));
    const double copy = Seconds([&] { raw.CopyToBackup(round - 1); });
    const double inserts = Seconds([&] { raw.Insert(round); });
    if (copy + inserts < bestRaw) bestRaw = copy + inserts, bestInserts = inserts, bestCopy = copy;
  }
  // The backup is one read behind the data: it holds every read but the last.
  const auto [stored, backedUp] = StoredRows(db, db.RequireTable(rpt.TableName()));
  const bool backupRight = stored == storedBefore + int64_t{rows} * rounds && backedUp == stored - rows;
  std::printf("%d %s rows of %d columns replayed from a work file, the backup taking in the %d of the "
              "previous read, best of %d rounds\n",
              rows, what, raw.Columns(), rows, rounds);
  std::printf("raw inserts %.3f s + raw backup copy %.3f s = %.3f s, replay %.3f s, ratio %.2f\n", bestInserts,
              bestCopy, bestRaw, best, best / bestRaw);
  if (!backupRight) {
    std::printf("the backup holds %lld rows, the data %lld: it should hold %lld\n", static_cast<long long>(backedUp),
                static_cast<long long>(stored), static_cast<long long>(stored - rows));
    return false;
  }
  return true;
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
  RegisterTec1350();
  RegisterStreamableClass<tBenchTecModel>(ReadEcr, WriteEcr);

  bool good = true;
  {
    QTemporaryFile work;
    work.open();
    WriteWorkFile(work, rows);
    auto machine = NewComponent<tMachine>(nullptr);
    machine->SetMachineId(QStringLiteral("Bench"));
    machine->SetEcr(NewComponent<tBenchTecModel>(nullptr));
    good = Measure("department", *machine->GetEcr()->Rpt(1), work, rows, rounds) && good;
  }
  {
    auto machine = NewComponent<tMachine>(nullptr);
    machine->SetMachineId(QStringLiteral("Bench1350"));
    machine->SetEcr(NewComponent<tEcrTec1350>(nullptr));
    tEcr& ecr = *machine->GetEcr();
    QTemporaryFile plu, financial;
    plu.open();
    financial.open();
    const int plus = std::min(rows, 9999);
    WritePluWorkFile(plu, plus);
    WriteFinancialWorkFile(financial);
    good = Measure("1350 PLU", *ecr.FindRptByClass(QStringLiteral("tEcrRptTec1350PLU")), plu, plus, rounds) && good;
    good = Measure("1350 financial", *ecr.FindRptByClass(QStringLiteral("tEcrRptTec1350Financial")), financial, 1,
                   rounds) &&
           good;
  }
  CloseEcrDatabases();
  FinalizeGlobalValues();
  UnloadTblScnDll();
  return good ? 0 : 1;
}
