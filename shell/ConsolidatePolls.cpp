/*
 * Adds up the stored polls of one report over ranges of dates, stores and machines into a
 * temporary poll, shows it, can export it, and deletes it again. ConsolidatePoll drives this: it
 * builds a qualifying query and an insert statement from the report's lists and table definition,
 * then writes the poll and its rows in one transaction. A "Misc Info 3" of -1 marks the temporary
 * poll, which keeps it out of other sums and lets RemoveConsolidationLeftovers find it later. A
 * lock held while the poll exists tells one still in use from a leftover.
 */
#include "shell/ConsolidatePolls.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <stdexcept>

#include "comm/UnstoredAnswers.h"
#include "framework/AllPolls.h"
#include "framework/EcrRpt.h"
#include "framework/EcrUnit.h"
#include "framework/ObjPerst.h"
#include "framework/PollExportSeam.h"
#include "platform/Exception.h"
#include "platform/Messages.h"
#include "platform/db/Database.h"
#include "platform/db/DbSql.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"

namespace {

const QString kPollId = QStringLiteral("Poll Id");

// Matches a part anywhere in the text, so "GLU" also catches a class name holding "GLUClsd";
// EqualsAny needs the whole name.
bool ContainsAny(const QString& text, std::initializer_list<const char*> parts) {
  for (const char* part : parts)
    if (text.contains(QLatin1StringView(part), Qt::CaseInsensitive)) return true;
  return false;
}

bool EqualsAny(const QString& text, std::initializer_list<const char*> names) {
  for (const char* name : names)
    if (text.compare(QLatin1StringView(name), Qt::CaseInsensitive) == 0) return true;
  return false;
}

// A report may give no list at all, and a null list then holds nothing. Case is ignored, so a list
// need not spell a field as the table does.
bool ListHas(const QStringList* list, const QString& name) {
  return list && list->contains(name, Qt::CaseInsensitive);
}

bool IsText(TFieldType type) { return type == TFieldType::Alpha || type == TFieldType::Memo; }

// These types are added up when the report has no fields list, except where the field belongs to
// the primary index and so serves as a key.
bool IsSummable(TFieldType type) {
  return type == TFieldType::Short || type == TFieldType::Long || type == TFieldType::Number ||
         type == TFieldType::Money;
}

bool IsDateOrTime(TFieldType type) {
  return type == TFieldType::Date || type == TFieldType::Time || type == TFieldType::Timestamp;
}

// Binds only the parameters the statement names. QualifyingPollsSql leaves out :PollType, :Area or
// :EcrClass when it does not filter on them, so one call serves each form of the text. A new
// filter parameter needs a line here as well as in the query.
void BindQualifying(TQuery& query, const TPollHeader& clicked, const TConsolidateRanges& ranges) {
  const QStringList names = query.ParameterNames();
  auto bind = [&](const char* name, const QVariant& value) {
    if (names.contains(QLatin1StringView(name), Qt::CaseInsensitive)) query.BindValue(QLatin1StringView(name), value);
  };
  // The whole end day, to its last millisecond and beyond: before the next day's midnight.
  bind("StartDate", QDateTime(ranges.startDate, QTime(0, 0)));
  bind("DayAfterEnd", QDateTime(ranges.endDate.addDays(1), QTime(0, 0)));
  bind("FirstStore", ranges.firstStore);
  bind("LastStore", ranges.lastStore);
  bind("FirstMachine", ranges.firstMachine);
  bind("LastMachine", ranges.lastMachine);
  bind("EcrClass", clicked.ecrClass);
  bind("EcrRptClass", clicked.rptClass);
  bind("PollType", ranges.pollType);
  bind("Area", ranges.area);
}

// The consolidated poll's statement: its report rows made by the engine from
// the qualifying polls' rows, in one statement.
struct TConsolidationSql {
  // Its parameters are still open: :NewPollId and those of the qualifying query set inside it.
  // ExecWithPoll binds both kinds, and needs the same clicked poll and ranges the query was built
  // from.
  QString insert;
  // The text fields the descriptor step fills (a report without a fields list).
  QStringList descriptors;
  // The index fields a descriptor is found by.
  QStringList descriptorKeys;
};

// Turns the report's lists into one INSERT ... SELECT over the stored rows; where the report has
// no lists, the table definition decides. For example, a table of Poll Id, Dept, Name (text) and
// Qty with the primary index Poll Id, Dept is grouped by Dept, gets SUM(Qty) and leaves Name to
// FillDescriptors: two polls with Qty 4 and 6 for Dept 3 give one row with 10.
TConsolidationSql BuildConsolidationSql(const tEcrRpt& rpt, const TTableDef& def, const QString& stored,
                                        const QString& qualifying) {
  auto col = [&stored](const QString& name) { return DbSql::Quote(stored) + u'.' + DbSql::Quote(name); };
  const QStringList* fieldsList = rpt.SQLFieldsList();
  const QStringList* groupList = rpt.SQLGroupList();
  const QStringList* sumList = rpt.SQLSumFieldsList();
  const TIndexDef* primary = def.PrimaryIndex();
  auto isIndexField = [primary](const QString& name) {
    return primary && primary->fields.contains(name, Qt::CaseInsensitive);
  };

  TConsolidationSql sql;
  QStringList group;
  // The report's own group list wins, and names the table lacks are passed over. Without a group
  // list or a fields list, the primary index gives the groups, less the table's first field: that
  // one is taken to be the poll id, and grouping by it would keep the polls apart.
  if (groupList && !groupList->isEmpty()) {
    for (const QString& name : *groupList)
      if (const TFieldDef* f = def.FindField(name)) group << col(f->name);
  } else if (!fieldsList && primary && primary->fields.size() > 1) {
    for (const QString& name : primary->fields)
      if (!def.fields.isEmpty() && name.compare(def.fields.first().name, Qt::CaseInsensitive) != 0)
        if (const TFieldDef* f = def.FindField(name)) group << col(f->name);
  }

  // The two lists run side by side: a name added to targets needs its expression at the same place
  // in items. The poll id comes first, as a parameter, so the new rows carry the temporary poll's
  // number and not that of their source.
  QStringList targets{DbSql::Quote(kPollId)};
  QStringList items{QStringLiteral(":NewPollId")};
  bool aggregated = !group.isEmpty();
  struct TItem {
    QString field;
    QString expr;
    bool summed;
    bool grouped;
  };
  std::vector<TItem> chosen;
  // A report's fields are taken in the order of its list. The poll id is skipped because it is
  // already placed, and so is a name the table does not have.
  if (fieldsList) {
    for (const QString& name : *fieldsList) {
      const TFieldDef* f = def.FindField(name);
      if (!f || f->name.compare(kPollId, Qt::CaseInsensitive) == 0) continue;
      const bool grouped = ListHas(groupList, f->name);
      // A text that is not grouped would only carry its own name.
      if (IsText(f->type) && !grouped) continue;
      chosen.push_back({f->name, col(f->name), ListHas(sumList, f->name), grouped});
    }
  } else {
    // Starts at the second field, since the first is taken to be the poll id that targets already
    // names.
    for (int i = 1; i < def.fields.size(); ++i) {
      const TFieldDef& f = def.fields[i];
      const bool index = isIndexField(f.name);
      // Such a field is neither summed nor described; the insert does not name it, so the new row
      // leaves it unset.
      if (f.type == TFieldType::Logical && !index) continue;
      if (IsText(f.type) && !index) {
        sql.descriptors << f.name;
        continue;
      }
      // An index field is a key even when it is a number, so it is never summed here.
      chosen.push_back({f.name, col(f.name), IsSummable(f.type) && !index, group.contains(col(f.name))});
    }
    // The front field of the index is left out because the text is looked for in other polls.
    // Dates and times are left out too, so a row of another day can supply it.
    if (primary)
      for (int i = 1; i < primary->fields.size(); ++i)
        if (const TFieldDef* f = def.FindField(primary->fields[i]); f && !IsDateOrTime(f->type))
          sql.descriptorKeys << f->name;
  }
  // One sum is enough to collapse the rows, with or without groups. A sum and no group gives a
  // single total row.
  for (const TItem& item : chosen) aggregated = aggregated || item.summed;
  // The running row number of a report with a fields list, unless the rows
  // are grouped by their "Number" (a customer's): that number is kept.
  const TFieldDef* number = fieldsList ? def.FindField(rpt.SQLNumberField()) : nullptr;
  if (number && ListHas(groupList, number->name)) number = nullptr;
  // The number goes in right after the poll id, at index 1 of both lists, and the replacement
  // after the loop relies on that place. It follows the order of the groups: groups 10, 20 and 30
  // become rows 1, 2 and 3.
  if (number) {
    targets << DbSql::Quote(number->name);
    items << (QStringLiteral("row_number() OVER (ORDER BY %1)")
                  .arg(group.isEmpty() ? QStringLiteral("MIN(%1.rowid)").arg(DbSql::Quote(stored)) : group.join(", ")));
    if (!group.isEmpty() || aggregated) aggregated = true;
  }
  for (const TItem& item : chosen) {
    // This column already has the running number, so its stored value is not taken as well.
    if (number && item.field.compare(number->name, Qt::CaseInsensitive) == 0) continue;
    targets << DbSql::Quote(item.field);
    if (item.summed)
      items << QStringLiteral("SUM(%1)").arg(item.expr);
    else if (aggregated && !item.grouped)
      // One value of the group (every engine asks for an aggregate here).
      items << QStringLiteral("MAX(%1)").arg(item.expr);
    else
      items << item.expr;
  }
  // With no group and no sum, each stored row is copied as a row of its own. MIN in the ordering
  // would make the select an aggregate and collapse them into one, so the plain rowid takes its
  // place.
  if (number && !aggregated) items[1] = QStringLiteral("row_number() OVER (ORDER BY %1.rowid)").arg(DbSql::Quote(stored));
  sql.insert = QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %1 WHERE %4 IN (%5)")
                   .arg(DbSql::Quote(stored), targets.join(", "), items.join(", "), col(kPollId), qualifying);
  // Ordering by the same fields has the rows inserted in the order of their keys.
  if (!group.isEmpty()) sql.insert += QStringLiteral(" GROUP BY ") + group.join(", ") + QStringLiteral(" ORDER BY ") + group.join(", ");
  return sql;
}

// Runs a statement built around the qualifying query. BindQualifying does not know :NewPollId, so
// it is bound here, if the text has it. ConsolidatePoll takes the returned count as the number of
// report rows written.
int ExecWithPoll(TDatabase& db, const QString& text, const TPollHeader& clicked, const TConsolidateRanges& ranges,
                 int32_t newPollId) {
  TQuery query(db, text);
  BindQualifying(query, clicked, ranges);
  if (query.ParameterNames().contains(QStringLiteral("NewPollId"), Qt::CaseInsensitive))
    query.BindValue(QStringLiteral("NewPollId"), newPollId);
  return query.ExecSql();
}

// Writes the temporary poll's own row, using ordinary columns to carry the ranges. Stores 1 to 5
// and machines 2 to 4 are kept as Machine Id "1", Store Number 5, Machine Number 2 and Z Counter
// 4; Poll Date and Ecr Date hold the start and end dates. The -1 in the last column is the mark by
// which other queries here know a temporary poll.
void AddConsolidatedPollRow(TDatabase& db, const QString& polls, const TPollHeader& clicked,
                            const TConsolidateRanges& ranges, int32_t pollId) {
  const QStringList columns = {"Poll Id",   "EcrClass",     "EcrRptClass",    "Report Name", "Poll Date",
                               "Ecr Date",  "Machine Id",   "Store Number",   "Machine Number", "Z Counter",
                               "Poll Type", "Polled Area",  "Misc Info 3"};
  QStringList parameters;
  for (int i = 0; i < columns.size(); ++i) parameters << QStringLiteral(":V%1").arg(i);
  TQuery insert(db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                        .arg(DbSql::Quote(polls), DbSql::QuoteList(columns), parameters.join(", ")));
  const QVariantList values = {pollId,
                               clicked.ecrClass,
                               clicked.rptClass,
                               clicked.reportName,
                               QDateTime(ranges.startDate, QTime(0, 0)),
                               QDateTime(ranges.endDate, QTime(0, 0)),
                               QString::number(ranges.firstStore),
                               ranges.lastStore,
                               ranges.firstMachine,
                               ranges.lastMachine,
                               ranges.pollType,
                               ranges.area,
                               -1};
  // Values and columns pair by position alone, so a column added above needs its value at the same
  // place in the list.
  for (int i = 0; i < values.size(); ++i) insert.BindValue(QStringLiteral("V%1").arg(i), values[i]);
  insert.ExecSql();
}

// The key-capture report: a pair of rows per distinct key and text met in
// the qualifying polls, the second counting how often it was met.
int WriteKeyCaptureRows(TDatabase& db, const QString& stored, const QString& qualifying, const TPollHeader& clicked,
                        const TConsolidateRanges& ranges, int32_t pollId) {
  auto q = [](const char* name) { return DbSql::Quote(QLatin1StringView(name)); };
  // COALESCE stands in both the select and the GROUP BY, so rows with a null text count together
  // with those whose text is empty. The lowest rowid of each pair serves only to keep the pairs in
  // the order they were first met.
  TQuery pairs(db, QStringLiteral("SELECT %1, COALESCE(%2, ''), count(*), MIN(rowid) FROM %3 WHERE %4 IN (%5) AND %6 > 0 "
                                  "GROUP BY %1, COALESCE(%2, '') ORDER BY MIN(rowid)")
                       .arg(q("SKSN"), q("Text"), DbSql::Quote(stored), q("Poll Id"), qualifying, q("Entry No")));
  BindQualifying(pairs, clicked, ranges);
  pairs.Open();
  TQuery insert(db, QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6, %7) VALUES (:PollId, :Index, :EntryNo, :Sksn, "
                                   ":Text, :ConsolNum)")
                        .arg(DbSql::Quote(stored), q("Poll Id"), q("Index"), q("Entry No"), q("SKSN"), q("Text"),
                             q("ConsolNum")));
  // Each pair uses up two index numbers: the first gets 1 and 2, the second 3 and 4. Two pairs
  // therefore return 4 rows.
  int n = 1, rows = 0;
  for (pairs.First(); !pairs.Eof(); pairs.Next(), n += 2) {
    // The first row of a pair has entry number 0 and no key, text or count; the second has entry
    // number 1 and carries all three. The order of the values must match the bindings in the loop
    // below.
    const QVariantList first = {pollId, n, 0, QVariant(), QVariant(), QVariant()};
    const QVariantList second = {pollId, n + 1, 1, pairs.Fields(0).AsString(), pairs.Fields(1).AsString(),
                                 pairs.Fields(2).AsInteger()};
    for (const QVariantList* row : {&first, &second}) {
      insert.BindValue(QStringLiteral("PollId"), (*row)[0]);
      insert.BindValue(QStringLiteral("Index"), (*row)[1]);
      insert.BindValue(QStringLiteral("EntryNo"), (*row)[2]);
      insert.BindValue(QStringLiteral("Sksn"), (*row)[3]);
      insert.BindValue(QStringLiteral("Text"), (*row)[4]);
      insert.BindValue(QStringLiteral("ConsolNum"), (*row)[5]);
      insert.ExecSql();
      ++rows;
    }
  }
  return rows;
}

// Gives the new rows their texts, one field at a time, from the row with the highest rowid that
// has the same keys in another poll, whether that poll qualifies or not. If Dept 3 is "Food" in an
// earlier row and "Grocery" in a later one, the new row gets "Grocery". COALESCE keeps the row's
// own value when nothing is found. The insert must have run first, as the rows are found by the
// new poll id.
void FillDescriptors(TDatabase& db, const QString& stored, const TConsolidationSql& sql, int32_t pollId) {
  for (const QString& field : sql.descriptors) {
    // Without this condition a new row could find itself, still lacking its text, as the latest
    // match.
    QStringList match{QStringLiteral("o.%1 <> :NewPollId").arg(DbSql::Quote(kPollId))};
    for (const QString& key : sql.descriptorKeys)
      match << QStringLiteral("o.%1 = %2.%1").arg(DbSql::Quote(key), DbSql::Quote(stored));
    TQuery update(db, QStringLiteral("UPDATE %1 SET %2 = COALESCE((SELECT o.%2 FROM %1 AS o WHERE %3 ORDER BY o.rowid "
                                     "DESC LIMIT 1), %1.%2) WHERE %1.%4 = :NewPollId")
                          .arg(DbSql::Quote(stored), DbSql::Quote(field), match.join(QStringLiteral(" AND ")),
                               DbSql::Quote(kPollId)));
    update.BindValue(QStringLiteral("NewPollId"), pollId);
    update.ExecSql();
  }
}

// Both deletes share one transaction, so the poll's row and its report rows go together or stay
// together.
void RemovePoll(TDatabase& db, const QString& stored, const QString& polls, int32_t pollId) {
  TTransaction transaction(db);
  for (const QString& table : {stored, polls}) {
    TQuery rows(db, QStringLiteral("DELETE FROM %1 WHERE %2 = :PollId").arg(DbSql::Quote(table), DbSql::Quote(kPollId)));
    rows.BindValue(QStringLiteral("PollId"), pollId);
    rows.ExecSql();
  }
  transaction.Commit();
}

// The name depends only on the folder and the poll id, so programs that work on the same database
// folder meet at the same file.
QString LockPath(const QString& folder, int32_t pollId) {
  return QDir(folder).filePath(QStringLiteral("Consolidation-%1.lock").arg(pollId));
}

// The lock of one temporary poll, held by its program while the poll exists.
// The system lets go of it when the program ends, however it ends.
class TConsolidationLock {
public:
  TConsolidationLock() = default;
  ~TConsolidationLock() { Release(); }
  // A copy would share the descriptor, and both objects would then remove the file and close it.
  TConsolidationLock(const TConsolidationLock&) = delete;
  TConsolidationLock& operator=(const TConsolidationLock&) = delete;

  // False when it is held elsewhere (or cannot be made).
  bool Take(const QString& folder, int32_t pollId) {
    // One object holds one lock at a time, so an earlier one is given up first.
    Release();
    m_path = LockPath(folder, pollId);
    // O_CLOEXEC keeps a program started from this one from inheriting the descriptor, which would
    // hold the lock on after this program has ended.
    m_fd = ::open(QFile::encodeName(m_path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (m_fd < 0) return false;
    // LOCK_NB answers at once instead of waiting for the holder. A flock belongs to one opening of
    // the file, so a second Take for the same poll fails even within the same program. That is how
    // a poll this program is still showing is kept from its own search for leftovers.
    if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0) return true;
    ::close(m_fd);
    // With -1 here Release does nothing, so the file that belongs to the real holder is not
    // removed.
    m_fd = -1;
    return false;
  }
  void Release() {
    if (m_fd < 0) return;
    QFile::remove(m_path);
    ::close(m_fd);
    m_fd = -1;
  }

private:
  QString m_path;
  int m_fd = -1;
};

// Makes a register object of the class just to ask for its model name. If the class cannot be made
// or gives an empty name, the class name itself is returned, so a message can still say which
// register is meant.
QString ModelNameOf(const QString& ecrClass) {
  try {
    if (std::unique_ptr<tEcr> model = NewComponentOf<tEcr>(FindStreamableClass(ecrClass), nullptr))
      if (!model->ModelName().isEmpty()) return model->ModelName();
  } catch (const std::exception&) {
    // A class this build does not have: its name says what it was.
  }
  return ecrClass;
}

// The polls of the clicked poll's report in the date, store and machine
// ranges that the consolidation does not add up, with why.
QStringList LeftOutPolls(TDatabase& db, const QString& polls, const TPollHeader& clicked,
                         const TConsolidateRanges& ranges, const QString& qualifying) {
  auto col = [&polls](const char* name) { return DbSql::Quote(polls) + u'.' + DbSql::Quote(QLatin1StringView(name)); };
  // Takes the polls with the same report name in the ranges and drops the ones the qualifying
  // query finds. The outer and the inner text use the same parameter names, so one binding serves
  // both. COALESCE is needed because a null "Misc Info 3" compared with -1 gives null, which would
  // drop an ordinary poll.
  TQuery query(db, QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7 FROM %8 WHERE (%3 >= :StartDate) AND "
                                  "(%3 < :DayAfterEnd) AND (%9 BETWEEN :FirstStore AND :LastStore) AND (%10 BETWEEN "
                                  ":FirstMachine AND :LastMachine) AND lower(%11) = lower(:ReportName) AND "
                                  "(COALESCE(%12, 0) <> -1) AND %1 NOT IN (%13) ORDER BY %1")
                       .arg(col("Poll Id"), col("Machine Id"), col("Poll Date"), col("EcrClass"), col("EcrRptClass"),
                            col("Poll Type"), col("Polled Area"), DbSql::Quote(polls), col("Store Number"))
                       .arg(col("Machine Number"), col("Report Name"), col("Misc Info 3"), qualifying));
  BindQualifying(query, clicked, ranges);
  query.BindValue(QStringLiteral("ReportName"), clicked.reportName);
  query.Open();
  QStringList lines;
  const QString clickedModel = ModelNameOf(clicked.ecrClass);
  for (query.First(); !query.Eof(); query.Next()) {
    const QString ecrClass = query.Fields(3).AsString();
    const QString rptClass = query.Fields(4).AsString();
    const QString type = query.Fields(5).AsString();
    const QString area = query.Fields(6).AsString();
    // The first comparison that differs gives the reason, so a poll that differs in several ways
    // still gets one line. The general wording at the end is for a poll the query refused but
    // these comparisons cannot tell apart.
    QString why;
    if (rptClass != clicked.rptClass)
      why = QStringLiteral("its report is of another kind (%1, not %2)").arg(rptClass, clicked.rptClass);
    else if (ecrClass != clicked.ecrClass)
      why = QStringLiteral("it was read from a register of model %1; only the polls of the model of the poll "
                           "clicked (%2) add up together")
                .arg(ModelNameOf(ecrClass), clickedModel);
    else if (type.compare(ranges.pollType, Qt::CaseInsensitive) != 0 &&
             ranges.pollType.compare(QLatin1StringView("ALL"), Qt::CaseInsensitive) != 0)
      why = QStringLiteral("it is a poll of type %1, and the Poll Type asked for is %2").arg(type, ranges.pollType);
    else if (area.compare(ranges.area, Qt::CaseInsensitive) != 0 &&
             ranges.area.compare(QLatin1StringView("ALL"), Qt::CaseInsensitive) != 0)
      why = QStringLiteral("it is a poll of %1, and the Poll Area asked for is %2").arg(area, ranges.area);
    else
      why = QStringLiteral("it does not qualify");
    lines << QStringLiteral("Poll %1 of machine %2 on %3: %4.")
                 .arg(query.Fields(0).AsInteger())
                 .arg(query.Fields(1).AsString(),
                      query.Fields(2).AsDateTime().toString(QStringLiteral("MM/dd/yyyy hh:mm")), why);
  }
  return lines;
}

QString LeftOutText(const QStringList& lines) {
  // Of 23 lines the first 20 are shown, followed by "... and 3 more."
  constexpr qsizetype kShown = 20;
  QString text = QStringLiteral("These polls of the report in the ranges were left out of the consolidation:\n") +
                 lines.mid(0, kShown).join(u'\n');
  if (lines.size() > kShown) text += QStringLiteral("\n... and %1 more.").arg(lines.size() - kShown);
  return text;
}

// The table a write failed on, named in the words of the report.
class EConsolidationWrite : public Exception {
public:
  // The type matters as well as the text: ConsolidatePoll catches this class alone around its
  // transaction and turns it into a message, while other exceptions pass on to its caller.
  EConsolidationWrite(const QString& table, const std::exception& e)
      : Exception(QStringLiteral("%1 %2: %3").arg(QLatin1StringView(kErrorWritingSqlTable), table,
                                                 QString::fromUtf8(e.what()))) {}
};

template <typename F>
auto Writing(const QString& table, F&& write) {
  // The result of the write is handed back unchanged; only a std::exception is replaced, by one
  // that names the table and keeps the first one's words.
  try {
    return write();
  } catch (const std::exception& e) {
    throw EConsolidationWrite(table, e);
  }
}

}  // namespace

// Checks the four typed numbers and the two dates, which must already be in ranges, and gathers
// all the problems instead of stopping at the first. The numbers are stored only when nothing is
// wrong, so a refusal leaves ranges as it was.
bool ReadConsolidateRanges(const QString& firstStore, const QString& lastStore, const QString& firstMachine,
                           const QString& lastMachine, TConsolidateRanges& ranges, QStringList* whyOut) {
  const QString texts[4] = {firstStore.trimmed(), lastStore.trimmed(), firstMachine.trimmed(), lastMachine.trimmed()};
  static const char* const names[4] = {"First Store", "Last Store", "First Machine", "Last Machine"};
  bool ok[4] = {};
  int values[4] = {};
  QStringList why;
  for (int i = 0; i < 4; ++i) {
    // A number too large for an int fails here as well and is reported as not being a whole
    // number. An empty text also fails, and gets its own wording.
    values[i] = texts[i].toInt(&ok[i]);
    if (texts[i].isEmpty())
      why << QStringLiteral("The %1 is missing: enter a whole number.").arg(QLatin1StringView(names[i]));
    else if (!ok[i])
      why << QStringLiteral("The %1 \"%2\" is not a whole number.").arg(QLatin1StringView(names[i]), texts[i]);
  }
  // Index 0 starts the pair of stores and 2 the pair of machines. A pair is compared only when
  // both of its texts were read: First Store 5 with Last Store 3 gives "The Last Store (3) is
  // below the First Store (5)."
  for (int first : {0, 2})
    if (ok[first] && ok[first + 1] && values[first + 1] < values[first])
      why << QStringLiteral("The %1 (%2) is below the %3 (%4).")
                 .arg(QLatin1StringView(names[first + 1]))
                 .arg(values[first + 1])
                 .arg(QLatin1StringView(names[first]))
                 .arg(values[first]);
  if (!ranges.startDate.isValid() || !ranges.endDate.isValid())
    why << QStringLiteral("The Start Date and the End Date must both be dates.");
  else if (ranges.endDate < ranges.startDate)
    why << QStringLiteral("The End Date (%1) is before the Start Date (%2).")
               .arg(ranges.endDate.toString(QStringLiteral("MM/dd/yyyy")),
                    ranges.startDate.toString(QStringLiteral("MM/dd/yyyy")));
  // The caller's list is replaced on success too, then by an empty one, so no old reasons remain
  // in it.
  if (whyOut) *whyOut = why;
  if (!why.isEmpty()) return false;
  ranges.firstStore = values[0];
  ranges.lastStore = values[1];
  ranges.firstMachine = values[2];
  ranges.lastMachine = values[3];
  return true;
}

QString OptionsNotOkText(const QStringList& why) {
  return why.isEmpty() ? QString::fromLatin1(kOptionsNotOk)
                       : QLatin1StringView(kOptionsNotOk) + QStringLiteral("\n\n") + why.join(u'\n');
}

namespace {

// The temporary polls are found through an index that holds them alone, so
// that years of polls are not read through at every start and every opening
// of the browser; it is made the first time (reading the polls once).
void EnsureTemporaryPollIndex(TDatabase& db, const QString& polls) {
  // Lower case gives the same index name however the table's name is spelled; the lookup below
  // compares it exactly.
  const QString name = QStringLiteral("__tw_consolidation_%1").arg(polls.toLower());
  const QString what = QStringLiteral("Finding the temporary polls of consolidations");
  // Once the index exists, a call ends after this one read and changes nothing in the database.
  if (db.ScalarValue(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = ?"), {name},
                     what)
          .toInt() > 0)
    return;
  // SQLite uses a partial index only for a query whose own condition implies the index's. The
  // search in RemoveConsolidationLeftovers must therefore go on testing the same column against a
  // literal -1.
  db.Exec(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3) WHERE %4 = -1")
              .arg(DbSql::Quote(name), DbSql::Quote(polls), DbSql::Quote(kPollId),
                   DbSql::Quote(QStringLiteral("Misc Info 3"))),
          {}, what);
}

}  // namespace

// Deletes temporary polls whose lock is free and returns how many went. A database without the
// polls table, or one open for reading only, gives 0. ConsolidatePoll calls it before it makes a
// poll of its own.
int RemoveConsolidationLeftovers(TDatabase& db) {
  const QString polls = db.FindTable(QLatin1StringView(kAllPollsTable));
  if (polls.isEmpty() || db.ReadOnly()) return 0;
  EnsureTemporaryPollIndex(db, polls);
  TQuery temporary(db, QStringLiteral("SELECT %1 FROM %2 WHERE %3 = -1")
                           .arg(DbSql::Quote(kPollId), DbSql::Quote(polls), DbSql::Quote(QStringLiteral("Misc Info 3"))));
  temporary.Open();
  std::vector<int32_t> ids;
  for (temporary.First(); !temporary.Eof(); temporary.Next()) ids.push_back(temporary.Fields(0).AsInteger());
  // The ids are gathered and the cursor closed before the first delete, so the search is not still
  // reading a table that is being changed.
  temporary.Close();
  if (ids.empty()) return 0;
  // Every table that keeps rows by poll: a "Poll Id" is never handed out
  // twice, so only the temporary poll's rows carry its number.
  QStringList tables;
  for (const QString& table : db.TableNames()) {
    try {
      if (db.TableDefinition(table).FindField(kPollId)) tables << table;
    } catch (const std::exception&) {
      // A table whose definition cannot be read is none of a report's.
    }
  }
  int removed = 0;
  for (int32_t id : ids) {
    // Free: the program that made it has ended. Held: still shown somewhere.
    TConsolidationLock lock;
    if (!lock.Take(db.Folder(), id)) continue;
    // Each poll has a transaction of its own, so a failure at a later one does not undo those
    // already removed. The lock is declared before it and so is released only after the
    // transaction has ended.
    TTransaction transaction(db);
    for (const QString& table : tables) {
      TQuery rows(db, QStringLiteral("DELETE FROM %1 WHERE %2 = :PollId").arg(DbSql::Quote(table), DbSql::Quote(kPollId)));
      rows.BindValue(QStringLiteral("PollId"), id);
      rows.ExecSql();
    }
    transaction.Commit();
    ++removed;
  }
  return removed;
}

// Tells whether polls of this kind of report can be added up, judged by parts of the class names
// without regard to case. The first test looks at the report class alone; the others apply a list
// of refused reports to one family of registers. A report that none of them names is accepted.
bool CanConsolidate(const TPollHeader& poll) {
  const QString& rpt = poll.rptClass;
  const QString& ecr = poll.ecrClass;
  if (ContainsAny(rpt, {"tEcrRptCrs3000Financial", "tEcrRptCrs3000Fncl"})) return false;
  if (ecr.contains(QLatin1StringView("CRS"), Qt::CaseInsensitive) &&
      (EqualsAny(rpt, {"tEcrRptCrs3000Ej", "tEcrRptCrs3000Invt", "tEcrRptCrs3000ProductMix", "tEcrRptCrs3000ClkPnchs"}) ||
       ContainsAny(rpt, {"OpnOrdTrk"})))
    return false;
  if (ecr.contains(QLatin1StringView("Sam"), Qt::CaseInsensitive) &&
      (ContainsAny(rpt, {"OpnTbl"}) || EqualsAny(rpt, {"tEcrRptSam1000EJ", "tEcrRptSam1000PrdMixGrp"})))
    return false;
  if (ecr.contains(QLatin1StringView("Sharp"), Qt::CaseInsensitive) &&
      (ContainsAny(rpt, {"CustomerSales", "CustSales", "DepartmentTransZ", "DeptTransZ", "DepartTransZ", "GLU",
                         "GLUClsd", "PLUstk", "DrvThru", "DrvThruClsd", "ClsdDrvThru", "IngrdntStck", "EmplTim",
                         "PluStck"}) ||
       poll.reportName.compare(QLatin1StringView("T-Log"), Qt::CaseInsensitive) == 0))
    return false;
  if (ecr.contains(QLatin1StringView("Tec"), Qt::CaseInsensitive) &&
      ContainsAny(rpt, {"ClkDaily", "ClkWkly", "ClkPrdc", "InDrawer"}))
    return false;
  return true;
}

// Returns a bare select of one column with its parameters left open. Callers set it inside IN
// (...) or add LIMIT 1 to it, so nothing such as an ORDER BY may follow its conditions. The "Tec"
// test for the model respects case, so the "tEcr" at the start of a class name does not count as a
// match.
QString QualifyingPollsSql(const TPollHeader& clicked, const TConsolidateRanges& ranges, const QString& pollsTable) {
  auto col = [&pollsTable](const char* name) {
    return DbSql::Quote(pollsTable) + u'.' + DbSql::Quote(QLatin1StringView(name));
  };
  QStringList where = {
      QStringLiteral("(%1 >= :StartDate)").arg(col("Poll Date")),
      QStringLiteral("(%1 < :DayAfterEnd)").arg(col("Poll Date")),
      QStringLiteral("(%1 BETWEEN :FirstStore AND :LastStore)").arg(col("Store Number")),
      QStringLiteral("(%1 BETWEEN :FirstMachine AND :LastMachine)").arg(col("Machine Number")),
  };
  // A report class of the brand's base is shared by several models: only the clicked poll's model adds up.
  if (clicked.rptClass.contains(QLatin1StringView("Tec"))) where << QStringLiteral("(%1 = :EcrClass)").arg(col("EcrClass"));
  where << QStringLiteral("(%1 = :EcrRptClass)").arg(col("EcrRptClass"));
  // "ALL", in any case, means no filter: the condition is left out, and its parameter with it,
  // which BindQualifying allows for.
  if (ranges.pollType.compare(QLatin1StringView("ALL"), Qt::CaseInsensitive) != 0)
    where << QStringLiteral("(%1 = :PollType)").arg(col("Poll Type"));
  if (ranges.area.compare(QLatin1StringView("ALL"), Qt::CaseInsensitive) != 0)
    where << QStringLiteral("(%1 = :Area)").arg(col("Polled Area"));
  // Another consolidation's temporary poll is no poll of the register.
  where << QStringLiteral("(COALESCE(%1, 0) <> -1)").arg(col("Misc Info 3"));
  return QStringLiteral("SELECT %1 FROM %2 WHERE %3")
      .arg(col("Poll Id"), DbSql::Quote(pollsTable), where.join(QStringLiteral(" AND ")));
}

// Runs a consolidation from check to clean-up. The temporary poll is committed before it is shown,
// and removed again whether showing it succeeds or throws. A refusal or a failed write returns
// early with a message in the outcome; done is set only at the very end. A caller may pass its own
// report object, otherwise one is found for the clicked poll.
TConsolidateOutcome ConsolidatePoll(const TPollHeader& clicked, const TConsolidateRanges& ranges,
                                    const TConsolidateSteps& steps, tEcrRpt* given) {
  auto status = [&steps](const char* text) {
    if (steps.status) steps.status(QLatin1StringView(text));
  };
  TConsolidateOutcome outcome;
  auto refuse = [&outcome](const char* text) {
    outcome.message = QLatin1StringView(text);
    CurrentMessages().Show(TMsgKind::Plain, outcome.message);
    return outcome;
  };
  if (!CanConsolidate(clicked)) return refuse(kCannotConsolidate);

  status("Starting Consolidation...");
  status("Retrieving Report Object...");
  // Declared out here because rpt may refer to the report it holds, which must last until the
  // function returns.
  TPollReport found;
  if (!given) found = FindPollReport(clicked);
  tEcrRpt& rpt = given ? *given : *found.rpt;
  status("Initializing Report Table...");
  TTable& polls = SharedAllPolls();
  TDatabase& db = *polls.Database();
  // What a consolidation that was killed left behind goes first.
  RemoveConsolidationLeftovers(db);
  QString stored = db.FindTable(rpt.TableName());
  if (stored.isEmpty()) {
    // Made, or put back from its backup, as a printout of it would.
    std::unique_ptr<TTable> table;
    rpt.OpenRptTable(table);
    if (!table || !table->Active()) return outcome;  // the user has been told
    stored = table->StoredName();
  }
  const TTableDef def = db.TableDefinition(stored);
  const QString pollsStored = polls.StoredName();
  const QString savedIndex = polls.IndexName();
  // Puts the shared cursor's index back on every way out, exceptions included. The destructor
  // swallows errors because it may run while another exception is already on its way. It refers to
  // savedIndex, which must therefore be declared before it.
  struct TIndexBack {
    TTable& polls;
    const QString& saved;
    ~TIndexBack() {
      try {
        polls.SetIndexName(saved);
      } catch (const std::exception&) {
      }
    }
  } indexBack{polls, savedIndex};
  polls.SetIndexName(QString());

  status("Retrieving Qualifing Polls...");
  const QString qualifying = QualifyingPollsSql(clicked, ranges, pollsStored);
  // Key-capture reports get their rows from WriteKeyCaptureRows; the insert statement built below
  // is then not run, no descriptors are filled and nothing is exported.
  const bool keyCapture = clicked.rptClass.contains(QLatin1StringView("KeyCapture"), Qt::CaseInsensitive);
  const TConsolidationSql sql = BuildConsolidationSql(rpt, def, stored, qualifying);
  const bool descriptors = !keyCapture && !rpt.SQLFieldsList() && !sql.descriptors.isEmpty();
  // The steps are told before the write: no window message runs while it holds the database.
  status("Adding Report Fields To SQL...");
  status("Adding Poll IDs To SQL...");
  status("Adding Group By's To SQL...");
  status("Creating New Report Record...");
  if (descriptors) status("Finding Appropriate Descriptors...");
  int32_t pollId = 0;
  // Declared outside the try block so that it is held through the display and the removal, until
  // the function returns. Released any earlier, the poll could be taken for a leftover while still
  // on show.
  TConsolidationLock lock;
  try {
    // The poll and its rows are written as one change, from the polls that
    // qualify at that moment: the check and the sums read the same polls.
    TTransaction transaction(db);
    // One row is enough to know that something qualifies. Without this check a sum with no groups
    // would still write a row, made of nulls.
    TQuery any(db, qualifying + QStringLiteral(" LIMIT 1"));
    BindQualifying(any, clicked, ranges);
    any.Open();
    const bool none = any.Eof();
    any.Close();
    if (none) {
      // Nothing has been written yet; the commit ends the transaction before the message is shown,
      // so the database is not held while the user reads it.
      transaction.Commit();
      return refuse(kNoReportsInRanges);
    }
    // Collected inside the transaction, from the same polls the sums will read, but shown only
    // after the commit.
    outcome.leftOut = LeftOutPolls(db, pollsStored, clicked, ranges, qualifying);
    pollId = ReservePollId(db);
    // Held before the poll exists, for as long as it does.
    if (!lock.Take(db.Folder(), pollId))
      throw EConsolidationWrite(pollsStored, std::runtime_error("the lock of the temporary poll cannot be taken"));
    // The poll's row goes in before its report rows. Its -1 mark keeps it out of the qualifying
    // query, so the new rows cannot be added into themselves.
    Writing(pollsStored, [&] { AddConsolidatedPollRow(db, pollsStored, clicked, ranges, pollId); });
    // The count is that of the insert alone; rows updated by FillDescriptors are not added to it.
    outcome.rows = Writing(stored, [&] {
      const int rows = keyCapture ? WriteKeyCaptureRows(db, stored, qualifying, clicked, ranges, pollId)
                                  : ExecWithPoll(db, sql.insert, clicked, ranges, pollId);
      if (descriptors) FillDescriptors(db, stored, sql, pollId);
      return rows;
    });
    Writing(stored, [&] { transaction.Commit(); });
  } catch (const EConsolidationWrite& e) {
    // Nothing of the temporary poll was kept: the change was not committed.
    outcome.message = e.Message();
    // No poll exists after a failed write, so the outcome names none, even if a number had been
    // reserved.
    outcome.pollId = 0;
    CurrentMessages().Show(TMsgKind::Error, outcome.message);
    return outcome;
  }
  if (!outcome.leftOut.isEmpty()) CurrentMessages().Show(TMsgKind::Information, LeftOutText(outcome.leftOut));
  // The rows are already written at this point, so the progress steps follow one after another,
  // one for each row.
  if (steps.showProgress) steps.showProgress();
  if (steps.progressStep)
    for (int i = 0; i < outcome.rows; ++i) steps.progressStep();
  outcome.pollId = pollId;
  // An exception from the display or the export is kept here so that the temporary poll is removed
  // before the caller sees it.
  std::exception_ptr failure;
  try {
    status("Displaying Report...");
    // The rows are deleted soon after this returns, so whatever shows the report must have
    // finished reading them by then.
    if (steps.display)
      steps.display(rpt, pollId);
    else
      rpt.Present(false, pollId);
    LinkMoment("ConsolidationShown");
    // The export reads the temporary poll by its id, so it too has to happen before the removal.
    if (ranges.exportToFile && !keyCapture) {
      status("Preparing To Export...");
      TPollExportRequest request;
      request.sender = TPollExportSender::Consolidation;
      request.pollIds = {pollId};
      request.fileName = steps.exportFileName;
      request.type = steps.exportType;
      ExportPolls(request);
    }
  } catch (...) {
    failure = std::current_exception();
  }
  status("Deleting Temporary Report...");
  status("Closing Tables...");
  // This run wrote to these two tables only, so there is no need to go through every table as
  // RemoveConsolidationLeftovers does.
  RemovePoll(db, stored, pollsStored, pollId);
  // The shared cursor goes back to the clicked poll, off the row just removed.
  polls.FindKey({clicked.pollId});
  if (failure) std::rethrow_exception(failure);
  outcome.done = true;
  return outcome;
}
