#include "framework/AllPolls.h"

#include <QFile>
#include <algorithm>
#include <limits>

#include "framework/EcrFnct.h"
#include "framework/EcrUnitDialogs.h"
#include "framework/GlobalValues.h"
#include "framework/PolledDataServices.h"
#include "framework/TblScn.h"
#include "platform/Waits.h"
#include "platform/db/Database.h"
#include "platform/db/DbErrors.h"
#include "platform/db/DbRowCount.h"
#include "platform/db/DbSchema.h"
#include "platform/db/DbSql.h"
#include "platform/db/DbValue.h"
#include "platform/db/Table.h"

namespace {

struct TAllPollsColumn {
  const char* name;
  TFieldType type;
  int code;
  int size;  // alpha width
};

const TAllPollsColumn kColumns[] = {
    {"Poll Id", TFieldType::AutoInc, kTblScnAutoInc, 0},       {"EcrRptClass", TFieldType::Alpha, kTblScnAlpha, 32},
    {"Report Name", TFieldType::Alpha, kTblScnAlpha, 24},      {"EcrClass", TFieldType::Alpha, kTblScnAlpha, 24},
    {"Poll Date", TFieldType::Timestamp, kTblScnTimestamp, 0}, {"Ecr Date", TFieldType::Timestamp, kTblScnTimestamp, 0},
    {"From Date", TFieldType::Timestamp, kTblScnTimestamp, 0}, {"To Date", TFieldType::Timestamp, kTblScnTimestamp, 0},
    {"Poll Type", TFieldType::Alpha, kTblScnAlpha, 16},        {"Polled Area", TFieldType::Alpha, kTblScnAlpha, 16},
    {"Machine Id", TFieldType::Alpha, kTblScnAlpha, 24},       {"Store Number", TFieldType::Long, kTblScnLong, 0},
    {"Machine Number", TFieldType::Long, kTblScnLong, 0},      {"Z Counter", TFieldType::Long, kTblScnLong, 0},
    {"Data Type", TFieldType::Alpha, kTblScnAlpha, 24},        {"ROM", TFieldType::Long, kTblScnLong, 0},
    {"Misc Info 1", TFieldType::Long, kTblScnLong, 0},         {"Misc Info 2", TFieldType::Long, kTblScnLong, 0},
    {"Misc Info 3", TFieldType::Long, kTblScnLong, 0},         {"Misc Info 4", TFieldType::Long, kTblScnLong, 0},
    {"Misc Info 5", TFieldType::Long, kTblScnLong, 0},         {"Misc Data 1", TFieldType::Alpha, kTblScnAlpha, 32},
    {"Misc Data 2", TFieldType::Alpha, kTblScnAlpha, 32},      {"Misc Data 3", TFieldType::Alpha, kTblScnAlpha, 32},
};

// The highest "Poll Id" of the report tables (every table but AllPolls with
// such a column).
qint64 HighestReportPollId(TDatabase& db, const QString& allPolls) {
  qint64 highest = 0;
  for (const QString& name : db.TableNames()) {
    if (name.compare(allPolls, Qt::CaseInsensitive) == 0) continue;
    const TFieldDef* field = db.TableDefinition(name).FindField(QStringLiteral("Poll Id"));
    if (!field) continue;
    const QVariant value = db.ScalarValue(
        QStringLiteral("SELECT max(CAST(%1 AS INTEGER)) FROM %2").arg(DbSql::Quote(field->name), DbSql::Quote(name)),
        {}, QStringLiteral("Reading the polls of \"%1\"").arg(name));
    if (value.isValid() && !value.isNull()) highest = std::max(highest, value.toLongLong());
  }
  return highest;
}

// A report table (any table but AllPolls with a "Poll Id" column) that holds
// rows; empty when there is none.
QString ReportTableWithPolls(TDatabase& db) {
  for (const QString& name : db.TableNames()) {
    if (name.compare(QLatin1StringView(kAllPollsTable), Qt::CaseInsensitive) == 0) continue;
    if (!db.TableDefinition(name).FindField(QStringLiteral("Poll Id"))) continue;
    if (db.ScalarValue(QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM %1 LIMIT 1)").arg(DbSql::Quote(name)), {},
                       QStringLiteral("Looking for polls"))
            .toLongLong() > 0)
      return name;
  }
  return {};
}

}  // namespace

void AllPollsFieldList(TTblScnRecords& records) {
  records.Table(QLatin1StringView(kAllPollsFile), 24, 5);
  for (const TAllPollsColumn& c : kColumns)
    records.Field(QLatin1StringView(c.name), c.code, c.type == TFieldType::Alpha ? c.size : 1);
  records.Index(QString(), {1, 2}, 0, kTblScnPrimary);
  records.Index(QStringLiteral("Machine Id"), {11, 5}, 256, kTblScnCaseInsensitive);
  records.Index(QStringLiteral("Ecr Date"), {6}, 6, 0);
  records.Index(QStringLiteral("Poll Date"), {5}, 5, 0);
  records.Index(QStringLiteral("Report Name"), {3}, 257, kTblScnCaseInsensitive);
}

TTableDef AllPollsEngineDef() {
  TTableDef def;
  def.name = QLatin1StringView(kAllPollsFile);
  for (const TAllPollsColumn& c : kColumns) def.AddField(QLatin1StringView(c.name), c.type, c.size);
  def.AddField(QStringLiteral("Misc Data 4"), TFieldType::Alpha, 100);
  // The primary index's name is empty, not null: the engine records it.
  def.AddIndex(QStringLiteral(""), {QStringLiteral("Poll Id"), QStringLiteral("EcrRptClass")}, true);
  def.AddIndex(QStringLiteral("Report Name"), {QStringLiteral("Report Name")}, false, true);
  def.AddIndex(QStringLiteral("Poll Date"), {QStringLiteral("Poll Date")});
  def.AddIndex(QStringLiteral("Ecr Date"), {QStringLiteral("Ecr Date")});
  def.AddIndex(QStringLiteral("Machine Id"), {QStringLiteral("Machine Id"), QStringLiteral("Poll Date")}, false, true);
  return def;
}

void OpenAllPollsTable(const QString& databaseName) {
  TdmAllPolls& module = EnsureAllPollsModule();
  TTable* table = module.tblAllPolls();
  if (table && table->Active()) return;

  std::unique_ptr<TEcrWaitWindow> wait =
      CurrentEcrDialogs().ShowWaitMessage(QStringLiteral("Opening New Table... Please Wait"));
  struct TAfter {
    std::unique_ptr<TEcrWaitWindow>& wait;
    ~TAfter() {
      wait.reset();
      ProcessMessages();
    }
  } after{wait};
  ProcessMessages();

  TDatabase& db = EcrDatabase(databaseName);
  if (!table || table->Database() != &db) {
    module.SetAllPollsTable(std::make_unique<TTable>(db, QLatin1StringView(kAllPollsTable)));
    table = module.tblAllPolls();
  }
  if (!db.TableExists(QLatin1StringView(kAllPollsTable))) {
    // The polls' rows without their list: the list was lost, not never made.
    const QString withPolls = ReportTableWithPolls(db);
    if (!withPolls.isEmpty())
      ConfirmEmptyTable(QLatin1StringView(kAllPollsFile), db.Folder(), QStringLiteral("the polls of %1").arg(withPolls));
  }
  RunTblScnDefinition(
      TblScnStart(db.Folder()),
      [](TTblScnRegistrar& registrar) { registrar.Register(AllPollsFieldList, QLatin1StringView(kAllPollsFile)); },
      TTblScnErrorMode::Raise);
  db.SchemaChanged();
  try {
    table->Open();
  } catch (const std::exception&) {
    // A stored table that cannot be opened is never replaced.
    if (db.TableExists(QLatin1StringView(kAllPollsTable))) throw;
    EnsureTable(db, AllPollsEngineDef());
    table->Open();
  }
  // The browser shows how many polls there are each time it opens: from here
  // on the database keeps that count (counted once on a folder that never
  // kept it), so years of polls open as quickly as a week's.
  if (!db.ReadOnly()) {
    try {
      DbRowCount::Rows(db, table->StoredName());
    } catch (const std::exception&) {
      // Another program holds the folder's write now: the browser counts when it opens.
    }
  }
}

int32_t ReservePollId(TDatabase& db) {
  // The number goes to the caller only, who stores its poll (or its
  // consolidation) with a commit that waits for the disk and so puts this one
  // there too. Lost in a crash before then, it was given to nothing stored.
  const TUnsyncedCommits unsynced(db);
  TTransaction transaction(db);
  const QString stored = db.RequireTable(QLatin1StringView(kAllPollsTable));
  const qint64 sequence = DbSchema::Sequence(db, stored);
  qint64 last = std::max(
      sequence, db.ScalarValue(QStringLiteral("SELECT max(rowid) FROM %1").arg(DbSql::Quote(stored)), {},
                               QStringLiteral("Reading the polls"))
                    .toLongLong());
  // A table that never handed out a number may stand in for a lost one whose
  // polls still have rows in the report tables.
  if (sequence == 0) last = std::max(last, HighestReportPollId(db, stored));
  if (last >= std::numeric_limits<int32_t>::max())
    throw EDbError(QStringLiteral("AllPolls.DB has no \"Poll Id\" left to give."));
  DbSchema::RaiseSequence(db, stored, last + 1);
  transaction.Commit();
  return static_cast<int32_t>(last + 1);
}

QDateTime LatestPollDate(const QString& machineId) {
  TDatabase& db = EcrDatabase(GetAliasName());
  const QString table = db.FindTable(QLatin1StringView(kAllPollsTable));
  if (table.isEmpty()) return {};
  // Stored timestamps sort as text in time order.
  const QVariant latest =
      db.ScalarValue(QStringLiteral("SELECT MAX(%1) FROM %2 WHERE %3 = ?")
                         .arg(DbSql::Quote(QStringLiteral("Poll Date")), DbSql::Quote(table),
                              DbSql::Quote(QStringLiteral("Machine Id"))),
                     {machineId}, QStringLiteral("Finding the latest poll of ") + machineId);
  return latest.isNull() ? QDateTime() : DbValue::ParseTimestamp(latest.toString());
}
