/*
 * Serves a grid with poll rows read from the database in pages that are kept in memory. The view's
 * calls to data go through Row, which finds the page or reads it with one query. Where and OrderBy
 * supply the same filter and order to the page query, RowOf and PollIdsBetween, so a row number
 * means the same poll in each of them. A new order, filter or reload drops the pages inside a
 * model reset, and the row count taken under the present filter bounds the paging.
 */
#include "shell/AllPollsGrid.h"

#include <QBrush>
#include <QDateTime>
#include <QGuiApplication>
#include <QLocale>
#include <QPalette>
#include <algorithm>

#include "platform/db/Database.h"
#include "platform/db/DbRowCount.h"
#include "platform/db/DbSql.h"
#include "platform/db/DbValue.h"
#include "platform/db/Query.h"
#include "shell/AllPollsDmU.h"
#include "platform/ShownDates.h"

namespace {

// Row 250 lies on page 2, which covers rows 200 to 299.
constexpr int kPageRows = 100;
// Pages kept; a grid shows a page or two at a time.
constexpr int kKeptPages = 40;

const QString kPollId = QStringLiteral("Poll Id");

// The same five names are tested by IsFinancialPart, and the two lists must agree. An entry's
// place gives its parameter: the first is bound as :Part0.
const char* const kPartClasses[] = {"tEcrRptCrs3000Memo", "tEcrRptCrs3000Receipts", "tEcrRptCrs3000Rcpts",
                                    "tEcrRptCrs3000SysBal", "tEcrRptCrs3000TblSrvc"};

// Asks the query which parameters it has, so it can be called for queries built with or without
// the filter.
void BindParts(TQuery& query) {
  const QStringList names = query.ParameterNames();
  for (int i = 0; i < int(std::size(kPartClasses)); ++i) {
    // The pattern is in lower case because Where lowers the column: the first class is bound as
    // "%tecrrptcrs3000memo%".
    const QString name = QStringLiteral("Part%1").arg(i);
    if (names.contains(name, Qt::CaseInsensitive))
      query.BindValue(name, QStringLiteral("%") + QString::fromLatin1(kPartClasses[i]).toLower() + u'%');
  }
  if (names.contains(QStringLiteral("Sales"), Qt::CaseInsensitive))
    query.BindValue(QStringLiteral("Sales"), QStringLiteral("Sales"));
}

}  // namespace

TPollsGridModel::TPollsGridModel(TDatabase& db, const QString& pollsTable, QObject* parent)
    : QAbstractTableModel(parent), m_db(db), m_table(pollsTable), m_columns(PollGridColumns()), m_order{kPollId} {
  Count();
}

// COALESCE keeps rows whose class or name is null: a comparison with null gives null, which WHERE
// would treat as not matching, and the poll would vanish from the grid.
QString TPollsGridModel::Where() const {
  if (!m_hideParts) return {};
  QStringList parts;
  for (int i = 0; i < int(std::size(kPartClasses)); ++i)
    parts << QStringLiteral("lower(COALESCE(%1, '')) LIKE :Part%2").arg(DbSql::Quote(QStringLiteral("EcrRptClass"))).arg(i);
  return QStringLiteral(" WHERE NOT (%1) AND COALESCE(%2, '') <> :Sales")
      .arg(parts.join(QStringLiteral(" OR ")), DbSql::Quote(QStringLiteral("Report Name")));
}

// The direction applies to each key, the tie-breaker included, so the descending order is the
// exact reverse of the ascending one. Row depends on this when it reads from the end.
QString TPollsGridModel::OrderBy(bool descending) const {
  const QString direction = descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC");
  QStringList keys;
  for (int i = 0; i < m_order.size(); ++i) {
    // The flag list may be shorter than the field list; fields beyond it are ordered with case.
    const bool nocase = i < m_orderCaseInsensitive.size() && m_orderCaseInsensitive[i];
    keys << DbSql::Quote(m_order[i]) + (nocase ? QStringLiteral(" COLLATE NOCASE") : QString()) + direction;
  }
  // Without a deciding last key, rows with equal values could come in a different order in each
  // query, and pages would then repeat or skip polls.
  if (!m_order.contains(kPollId, Qt::CaseInsensitive)) keys << DbSql::Quote(kPollId) + direction;
  return QStringLiteral(" ORDER BY ") + keys.join(QStringLiteral(", "));
}

void TPollsGridModel::Count() {
  m_pages.clear();
  // Every poll shown: the count the database keeps, not a walk over years of polls.
  if (!m_hideParts) {
    m_rows = static_cast<int>(DbRowCount::Rows(m_db, m_table));
    return;
  }
  // The kept count covers the whole table, so with the filter on the rows have to be counted by a
  // query.
  TQuery query(m_db, QStringLiteral("SELECT count(*) FROM %1%2").arg(DbSql::Quote(m_table), Where()));
  BindParts(query);
  query.Open();
  m_rows = query.Eof() ? 0 : query.Fields(0).AsInteger();
}

void TPollsGridModel::Reload() {
  beginResetModel();
  Count();
  endResetModel();
}

// Reordering leaves the number of rows as it is, so the pages are dropped without a new count. An
// empty field list falls back to "Poll Id".
void TPollsGridModel::SetOrder(const QStringList& fields, const QList<bool>& caseInsensitive) {
  beginResetModel();
  m_order = fields.isEmpty() ? QStringList{kPollId} : fields;
  m_orderCaseInsensitive = caseInsensitive;
  m_pages.clear();
  endResetModel();
}

void TPollsGridModel::SetHideFinancialParts(bool hide) {
  beginResetModel();
  m_hideParts = hide;
  Count();
  endResetModel();
}

// A valid parent means a cell, and cells of a table have no children.
int TPollsGridModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : m_rows;
}

int TPollsGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(m_columns.size());
}

// Gives null for a row outside the count or one the page did not deliver. The pointer leads into
// the kept pages, so it is to be used before another call, which may drop them.
const std::vector<QVariant>* TPollsGridModel::Row(int row) const {
  if (row < 0 || row >= m_rows) return nullptr;
  const int page = row / kPageRows;
  auto it = m_pages.find(page);
  if (it == m_pages.end()) {
    // All pages go at once when the limit is met, which holds memory to 40 pages, or 4000 rows,
    // without tracking their use.
    if (m_pages.size() >= kKeptPages) m_pages.clear();
    const int first = page * kPageRows;
    const int last = std::min(m_rows, first + kPageRows) - 1;
    // From the nearer end: an offset costs the rows it passes over.
    const bool fromEnd = first > m_rows - 1 - last;
    // With 1050 rows, page 9 is rows 900 to 999 and has 50 rows after it: it is read descending
    // with offset 50 instead of ascending with offset 900.
    const int offset = fromEnd ? m_rows - 1 - last : first;
    TQuery query(m_db, QStringLiteral("SELECT %1 FROM %2%3%4 LIMIT :Rows OFFSET :Offset")
                           .arg(DbSql::QuoteList(m_columns), DbSql::Quote(m_table), Where(), OrderBy(fromEnd)));
    BindParts(query);
    query.BindValue(QStringLiteral("Rows"), last - first + 1);
    query.BindValue(QStringLiteral("Offset"), offset);
    query.Open();
    ++m_pageReads;
    TPage read;
    for (query.First(); !query.Eof(); query.Next()) {
      std::vector<QVariant> values;
      values.reserve(m_columns.size());
      for (int c = 0; c < query.FieldCount(); ++c) values.push_back(query.StoredValue(c));
      read.rows.push_back(std::move(values));
    }
    // A page read from the end arrives last row first and is turned round to match the grid's
    // order.
    if (fromEnd) std::reverse(read.rows.begin(), read.rows.end());
    it = m_pages.insert(page, std::move(read));
  }
  // The page can hold fewer rows than were counted, for instance when polls were deleted since the
  // count.
  const int at = row - page * kPageRows;
  return at < int(it->rows.size()) ? &it->rows[at] : nullptr;
}

QVariant TPollsGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const std::vector<QVariant>* row = Row(index.row());
  if (!row || index.column() >= int(row->size())) return {};
  if (role == Qt::BackgroundRole || role == Qt::ForegroundRole) {
    // Column 0 is "Poll Id", so the selection follows the poll and not its row when the order
    // changes.
    if (!m_selected.contains((*row)[0].toInt())) return {};
    const QPalette palette = QGuiApplication::palette();
    return role == Qt::BackgroundRole ? QBrush(palette.highlight()) : QBrush(palette.highlightedText());
  }
  if (role != Qt::DisplayRole) return {};
  const QVariant& value = (*row)[index.column()];
  if (value.isNull()) return QString();
  const QString& column = m_columns[index.column()];
  // Goes by the column's name: "Poll Date", "Ecr Date", "From Date" and "To Date" are reformatted.
  // Text that does not parse as a timestamp is shown as stored.
  if (column.endsWith(QLatin1StringView("Date"))) {
    const QDateTime stamp = DbValue::ParseTimestamp(value.toString());
    if (stamp.isValid()) return ShownDateTime(stamp);
  }
  return value;
}

QVariant TPollsGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Horizontal) return section < m_columns.size() ? QVariant(m_columns[section]) : QVariant();
  return section + 1;
}

int32_t TPollsGridModel::PollIdAt(int row) const {
  const std::vector<QVariant>* values = Row(row);
  return values ? (*values)[0].toInt() : 0;
}

// Numbers all shown rows in the inner query and picks the poll outside it; a condition on the poll
// inside would leave one row, numbered 0. row_number counts from 1, hence the minus 1, and mid(1)
// cuts the leading space of the order text.
int TPollsGridModel::RowOf(int32_t pollId) const {
  TQuery query(m_db, QStringLiteral("SELECT n FROM (SELECT %1 AS id, row_number() OVER (%2) - 1 AS n FROM %3%4) "
                                    "AS ordered WHERE id = :PollId")
                         .arg(DbSql::Quote(kPollId), OrderBy(false).mid(1), DbSql::Quote(m_table), Where()));
  BindParts(query);
  query.BindValue(QStringLiteral("PollId"), pollId);
  query.Open();
  return query.Eof() ? -1 : query.Fields(0).AsInteger();
}

// Reads the numbers alone with its own query, leaving the pages as they are. Rows 3 to 5 become a
// limit of 3 at offset 3; a range past the end gives fewer numbers.
std::vector<int32_t> TPollsGridModel::PollIdsBetween(int first, int last) const {
  std::vector<int32_t> ids;
  if (last < first) return ids;
  TQuery query(m_db, QStringLiteral("SELECT %1 FROM %2%3%4 LIMIT :Rows OFFSET :Offset")
                         .arg(DbSql::Quote(kPollId), DbSql::Quote(m_table), Where(), OrderBy(false)));
  BindParts(query);
  query.BindValue(QStringLiteral("Rows"), last - first + 1);
  query.BindValue(QStringLiteral("Offset"), first);
  query.Open();
  for (query.First(); !query.Eof(); query.Next()) ids.push_back(query.Fields(0).AsInteger());
  return ids;
}

std::vector<int32_t> TPollsGridModel::SelectedInOrder() const {
  // The order of the selection list: by "Poll Id", whatever the grid's order.
  std::vector<int32_t> ids(m_selected.begin(), m_selected.end());
  // QSet has no defined order, so the numbers must be sorted.
  std::sort(ids.begin(), ids.end());
  return ids;
}

void TPollsGridModel::SetSelected(const QSet<int32_t>& selected) {
  m_selected = selected;
  // With no rows there is no valid last index to name. The row count and the pages are unaffected,
  // so no reset is needed.
  if (m_rows > 0) emit dataChanged(index(0, 0), index(m_rows - 1, columnCount() - 1), {Qt::BackgroundRole});
}
