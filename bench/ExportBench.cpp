// Exporting a PLU poll of many rows through the poll export (the poll looked
// up in AllPolls.DB, its rows read in key order and turned into lines by
// their field types, appended to the file) against writing the very same
// lines from a raw SQLite scan of the rows with the column types known in
// advance. Both write into a fresh file each round.
//   export_bench [rows [rounds]]     (default 10000 rows, 3 rounds)
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

#include "BenchClock.h"
#include "framework/AllPolls.h"
#include "platform/Places.h"
#include "platform/db/Database.h"
#include "platform/db/DbAliases.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/db/TableDef.h"
#include "shell/PollExport.h"

namespace {

// Times one poll export against a hand-written scan that has to produce the same bytes. main
// points the program's places and aliases at a temporary folder, Fill builds the tables once, and
// each round then runs both writers over those rows and keeps the better time of each side. The
// outputs of the last round are compared byte for byte, and the exit code is 0 only when they
// agree, so a change to the exported text shows up here as well as a change in speed. Fill,
// RawExport and the export call must all use this one poll id.
constexpr int kPollId = 1;

void Fill(TDatabase& db, int rows) {
  CreateTable(db, AllPollsEngineDef());
  TTableDef plu;
  plu.name = QStringLiteral("tEcrRptTecPLU");
  plu.AddField("Poll Id", TFieldType::Long)
      .AddField("Number", TFieldType::Long)
      .AddField("Code", TFieldType::Number)
      .AddField("LinkDp", TFieldType::Long)
      .AddField("GS Amt", TFieldType::Money)
      .AddField("GS Item", TFieldType::Number)
      .AddIndex("", {"Poll Id", "Number", "Code", "LinkDp"});
  CreateTable(db, plu);
  // One transaction spans the poll row and all the PLU rows, since both queries run on this
  // connection; without it SQLite would commit every insert separately.
  TTransaction transaction(db);
  TQuery poll(db, QStringLiteral("INSERT INTO \"AllPolls\" (\"Poll Id\", \"EcrRptClass\", \"Report Name\", \"Store "
                                 "Number\", \"Machine Number\", \"Z Counter\", \"Poll Date\") VALUES (:Id, "
                                 "'tEcrRptTecPLU', 'PLU', 1, 2, 3, '2026-12-17 08:00:00.000')"));
  poll.BindValue(QStringLiteral("Id"), kPollId);
  poll.ExecSql();
  QSqlQuery insert(db.Connection());
  // No column list is given, so the six positions must follow the order of the AddField calls
  // above.
  insert.prepare(QStringLiteral("INSERT INTO \"tEcrRptTecPLU\" VALUES (?, ?, ?, ?, ?, ?)"));
  for (int i = 0; i < rows; ++i) {
    insert.bindValue(0, kPollId);
    // Number differs in each row, which keeps the four-part key unique although LinkDp repeats
    // every 40 rows.
    insert.bindValue(1, i + 1);
    insert.bindValue(2, 1000000.0 + i * 7);
    insert.bindValue(3, i % 40);
    // Gives amounts with cents: row 0 has 0.01, row 1 has 1.26, and row 997 starts again at 0.01.
    insert.bindValue(4, (i % 997) * 1.25 + 0.01);
    insert.bindValue(5, double(i % 13) + 0.5);
    if (!insert.exec()) std::fprintf(stderr, "insert failed: %s\n", qPrintable(insert.lastError().text()));
  }
  transaction.Commit();
}

// The same lines as type 0 of the poll export, from a raw scan on a
// connection opened before the timing starts.
void RawExport(QSqlDatabase& db, const QString& out) {
  QSqlQuery q(db);
  q.setForwardOnly(true);
  // The ORDER BY names the same four fields as the index in Fill; any other order would make the
  // two files differ.
  q.prepare(QStringLiteral("SELECT \"Poll Id\", \"Number\", \"Code\", \"LinkDp\", \"GS Amt\", \"GS Item\" FROM "
                           "\"tEcrRptTecPLU\" WHERE \"Poll Id\" = ? ORDER BY \"Poll Id\", \"Number\", \"Code\", "
                           "\"LinkDp\""));
  q.bindValue(0, kPollId);
  if (!q.exec()) std::fprintf(stderr, "raw scan failed: %s\n", qPrintable(q.lastError().text()));
  QByteArray text;
  QString line;
  while (q.next()) {
    line.clear();
    line += QString::number(q.value(0).toLongLong());
    line += u',';
    line += QString::number(q.value(1).toLongLong());
    line += u',';
    // Fifteen significant digits hide the binary rounding of a double: 1000007 prints without a
    // decimal point, and 1.26 stays 1.26.
    line += QString::number(q.value(2).toDouble(), 'g', 15);
    line += u',';
    line += QString::number(q.value(3).toLongLong());
    line += u',';
    line += QString::number(q.value(4).toDouble(), 'g', 15);
    line += u',';
    line += QString::number(q.value(5).toDouble(), 'g', 15);
    line += QStringLiteral("\r\n");
    // Lines gather in memory and go to the file in a single write after the scan.
    text += line.toUtf8();
  }
  QFile file(out);
  file.open(QIODevice::WriteOnly | QIODevice::Append);
  file.write(text);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // atoi gives 0 for text that is no number, which the lower bound turns into 1.
  const int rows = argc > 1 ? std::max(1, atoi(argv[1])) : 10000;
  const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
  QTemporaryDir root;
  qputenv(Places::kRootVariable, root.path().toLocal8Bit());
  SetAliasFileName(root.path() + QStringLiteral("/Aliases.ini"));
  const QString folder = root.path() + QStringLiteral("/data");
  QByteArray exported, raw;
  // Starting values above any real time, so the first round replaces them.
  double exportTime = 1e9, rawTime = 1e9;
  {
    TDatabase db(folder);
    Fill(db, rows);
    const QString connection = QStringLiteral("raw-scan");
    QSqlDatabase rawDb = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    // A second connection to the file of db; it sees the rows because Fill has committed them.
    rawDb.setDatabaseName(db.FileName());
    rawDb.open();
    for (int r = 0; r < rounds; ++r) {
      // The round number in the name gives every round new files, so appending never adds to an
      // earlier round's output.
      const QString a = root.path() + QStringLiteral("/export%1.txt").arg(r);
      const QString b = root.path() + QStringLiteral("/raw%1.txt").arg(r);
      rawTime = std::min(rawTime, Seconds([&] { RawExport(rawDb, b); }));
      exportTime = std::min(exportTime, Seconds([&] { PollExport::ExportPolls(db, {kPollId}, 0, a); }));
      QFile fa(a), fb(b);
      fa.open(QIODevice::ReadOnly);
      fb.open(QIODevice::ReadOnly);
      exported = fa.readAll();
      raw = fb.readAll();
    }
    rawDb.close();
    // The handle is emptied first because Qt warns when a connection is removed while a
    // QSqlDatabase still refers to it.
    rawDb = QSqlDatabase();
    QSqlDatabase::removeDatabase(connection);
  }
  if (exported != raw) std::fprintf(stderr, "the two files differ (%lld and %lld bytes)\n", qint64(exported.size()),
                                    qint64(raw.size()));
  std::printf("%-38s %9s %9s %7s\n", "", "raw s", "export s", "ratio");
  std::printf("%-38s %9.3f %9.3f %7.2f\n", qPrintable(QStringLiteral("export of %1 PLU rows vs raw scan").arg(rows)),
              rawTime, exportTime, exportTime / rawTime);
  return exported == raw ? 0 : 1;
}
