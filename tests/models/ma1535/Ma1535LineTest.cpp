/*
 * Reads back what a session over the simulated line left in the data database and compares it with
 * what the simulator sent. Polls gives the poll ids of a report class, StoredRows fetches the rows
 * of one such poll, and SameRows checks them against the expected rows by position. A table that
 * does not exist yet counts as empty, so a test can also ask after a read that stored nothing.
 */
#include "Ma1535LineTest.h"

#include <cmath>

#include "framework/AllPolls.h"
#include "platform/db/Database.h"
#include "platform/db/DbSql.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"

std::vector<TecSimMa1535::TRow> Ma1535LineTest::StoredRows(const QString& table, int32_t pollId,
                                                            const TecSimMa1535::TRow& like) {
  std::vector<TecSimMa1535::TRow> rows;
  TDatabase& db = DataDb();
  const QString stored = db.FindTable(table);
  if (stored.isEmpty()) return rows;
  TTable t(db, stored);
  t.Open();
  for (t.First(); !t.Eof(); t.Next()) {
    // The table holds the rows of several polls, so those of other polls are passed over.
    if (t.FieldByName(QStringLiteral("Poll Id")).AsInteger() != pollId) continue;
    TecSimMa1535::TRow row;
    // The row given as like sets both the columns and their types: a text value is read as a
    // string, any other as a double.
    for (const auto& [column, value] : like)
      row[column] = value.typeId() == QMetaType::QString ? QVariant(t.FieldByName(column).AsString())
                                                         : QVariant(t.FieldByName(column).AsFloat());
    rows.push_back(row);
  }
  return rows;
}

::testing::AssertionResult Ma1535LineTest::SameRows(const std::vector<TecSimMa1535::TRow>& stored,
                                                    const std::vector<TecSimMa1535::TRow>& expected) {
  // Equal sizes are needed before the loop, which indexes both lists with the same r.
  if (stored.size() != expected.size())
    return ::testing::AssertionFailure() << stored.size() << " rows stored, " << expected.size() << " sent";
  for (size_t r = 0; r < stored.size(); ++r)
    for (const auto& [column, want] : expected[r]) {
      // The lookup has no fallback, so like must have named each column of the expected rows.
      const QVariant got = stored[r].at(column);
      // Half a unit of the fourth decimal is allowed: 1.23454 matches 1.2345, but 1.2346 does not.
      const bool same = want.typeId() == QMetaType::QString ? got.toString() == want.toString()
                                                            : std::fabs(got.toDouble() - want.toDouble()) < 0.00005;
      if (!same)
        return ::testing::AssertionFailure() << "row " << r << " \"" << column.toStdString() << "\": stored "
                                             << got.toString().toStdString() << ", sent "
                                             << want.toString().toStdString();
    }
  return ::testing::AssertionSuccess();
}

std::vector<std::pair<int32_t, bool>> Ma1535LineTest::Polls(const QString& cls) {
  std::vector<std::pair<int32_t, bool>> polls;
  TDatabase& db = DataDb();
  const QString allPolls = db.FindTable(QStringLiteral("AllPolls"));
  if (allPolls.isEmpty()) return polls;
  // Column names such as Poll Id contain a space and must be quoted in the SQL.
  auto q = [](const char* name) { return DbSql::Quote(QLatin1StringView(name)); };
  TQuery query(db, QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = :Class ORDER BY %1")
                       .arg(q("Poll Id"), q(kResetNotConfirmedColumn), DbSql::Quote(allPolls), q("EcrRptClass")));
  query.BindValue(QStringLiteral("Class"), cls);
  query.Open();
  for (query.First(); !query.Eof(); query.Next())
    polls.emplace_back(query.Fields(0).AsInteger(), query.Fields(1).AsInteger() == 1);
  return polls;
}
