/*
 * Fills a report's table and the list of polls with made-up data by direct SQL, the values
 * depending only on the poll, row and field numbers, so runs with equal arguments differ only in
 * their poll ids. The report first opens its own table, which supplies the stored name and the
 * field list that the INSERT is built from. An unknown report name or a table that does not open
 * gives an empty string, before anything is inserted.
 */
#pragma once

// A data folder of many polls for the polled-data benchmarks, written
// straight into the tables in one transaction (making it is not measured):
// polls of a report of the Fs1450, spread over two years, four stores and
// three machines, with Rows report rows each.

#include <QDate>
#include <QDateTime>
#include <QSqlQuery>
#include <QStringList>
#include <memory>

#include "framework/AllPolls.h"
#include "framework/EcrRpt.h"
#include "framework/EcrUnit.h"
#include "framework/GlobalValues.h"
#include "framework/ObjPerst.h"
#include "framework/PolledDataServices.h"
#include "platform/db/Database.h"
#include "platform/db/DbSchema.h"
#include "platform/db/DbSql.h"
#include "platform/db/DbValue.h"
#include "platform/db/Table.h"

inline const QDate kBenchFirstDay(2025, 1, 1);

// Adds Polls polls of the model's report named Report; answers the report table's stored name.
inline QString AddBenchPolls(tEcr& model, const QString& report, int polls, int rows) {
  tEcrRpt* rpt = nullptr;
  for (int i = 1; i <= model.RptCount() && !rpt; ++i)
    if (model.Rpt(i)->RptName() == report) rpt = model.Rpt(i);
  if (!rpt) return {};
  std::unique_ptr<TTable> table;
  rpt->OpenRptTable(table);
  if (!table || !table->Active()) return {};
  const QString stored = table->StoredName();
  const TTableDef def = table->Definition();
  table->Close();
  OpenAllPollsTable(GetAliasName());
  TDatabase& db = EcrDatabase(GetAliasName());
  const QString pollsTable = dmAllPolls()->tblAllPolls()->StoredName();
  const int32_t firstId = ReservePollId(db);

  TTransaction transaction(db);
  QSqlQuery poll(db.Connection());
  poll.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                   .arg(DbSql::Quote(pollsTable),
                        DbSql::QuoteList({"Poll Id", "EcrRptClass", "Report Name", "EcrClass", "Poll Date",
                                          "Poll Type", "Polled Area", "Machine Id", "Store Number", "Machine Number"})));
  // Columns and marks grow together from def.fields, and the binding loop below walks the same
  // list, so values and columns stay in step.
  QStringList columns, marks;
  for (const TFieldDef& f : def.fields) {
    columns << f.name;
    marks << QStringLiteral("?");
  }
  QSqlQuery row(db.Connection());
  row.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(DbSql::Quote(stored), DbSql::QuoteList(columns), marks.join(QStringLiteral(", "))));
  for (int p = 0; p < polls; ++p) {
    const int32_t id = firstId + p;
    // The store changes with each poll and the machine after every four: p = 5 gives store 2,
    // machine 2. All twelve pairs recur every 12 polls.
    const int store = 1 + p % 4, machine = 1 + (p / 4) % 3;
    poll.addBindValue(id);
    poll.addBindValue(rpt->ClassName());
    poll.addBindValue(rpt->RptName());
    poll.addBindValue(model.ClassName());
    // Day 730 wraps to the first day. The hour runs from 8 to 19 in the same cycle of 12 as store
    // and machine, so each machine keeps one hour: M2-2 polls at 13:00.
    poll.addBindValue(DbValue::TimestampText(QDateTime(kBenchFirstDay.addDays(p % 730), QTime(8 + p % 12, 0))));
    poll.addBindValue(QStringLiteral("X"));
    poll.addBindValue(QStringLiteral("AREA 1"));
    poll.addBindValue(QStringLiteral("M%1-%2").arg(store).arg(machine));
    poll.addBindValue(store);
    poll.addBindValue(machine);
    poll.exec();
    for (int r = 0; r < rows; ++r) {
      for (int f = 0; f < def.fields.size(); ++f) {
        const TFieldDef& field = def.fields[f];
        // The report's first field must be its poll id. Amounts depend on poll and field, not on
        // the row: p = 100, f = 3 gives 6.25.
        if (f == 0)
          row.addBindValue(id);
        else if (field.type == TFieldType::Alpha)
          row.addBindValue(QStringLiteral("N%1").arg(r).left(std::max(1, field.size)));
        else if (field.type == TFieldType::Short || field.type == TFieldType::Long || field.type == TFieldType::AutoInc)
          row.addBindValue(field.name == QLatin1StringView("Data Type") ? 0 : r + 1);
        else if (field.type == TFieldType::Number || field.type == TFieldType::Money)
          row.addBindValue(double((p + f) % 97) + 0.25);
        else
          row.addBindValue(QVariant());
      }
      row.exec();
    }
  }
  // Both statements are reset before the commit, so neither is still active on the connection.
  poll.finish();
  row.finish();
  // Ids after the first were counted up here: from firstId 1, 100 polls end at id 100 and 101 is
  // passed.
  DbSchema::RaiseSequence(db, pollsTable, firstId + polls);
  transaction.Commit();
  db.AnythingChanged();
  return stored;
}
